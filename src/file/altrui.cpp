#include "file/altrui.h"

#include "file/descrittore.h"

#include <acl/libacl.h>
#include <sys/acl.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <unistd.h>

namespace altrui {

namespace {

// Whether the bits let someone in the class write: a file's write bit, a
// folder's write and search bits (both are needed to make or remove a name).
bool scrive(const struct stat &st, mode_t scrittura, mode_t ricerca)
{
    if (S_ISDIR(st.st_mode))
        return (st.st_mode & (scrittura | ricerca)) == (scrittura | ricerca);
    return (st.st_mode & scrittura) != 0;
}

bool proprioOComune(uid_t uid, uid_t io) { return uid == io || uid == 0; }

// Whether the object's own bits let others write it.
bool bitAperti(const struct stat &st, bool conAcl)
{
    if (scrive(st, S_IWOTH, S_IXOTH))
        return true;
    if (!scrive(st, S_IWGRP, S_IXGRP))
        return false;
    // Under an ACL the group's bits are the mask of named users and groups.
    return conAcl || gruppoConAltri(st.st_gid);
}

std::vector<char> buffer(int nome)
{
    const long n = ::sysconf(nome);
    return std::vector<char>(n > 0 ? size_t(n) : size_t(16384));
}

// Whether the group is plainly the runner's own: the runner's primary
// group, named as the runner, with no one else listed in it. Only the
// runner's entry and the group's are asked for, never a list of every
// user: where a directory service will not list them, the users whose
// primary group a group is cannot be known, so any other group may hold
// someone else.
bool gruppoProprio(gid_t gid, uid_t io)
{
    struct passwd p;
    struct passwd *utente = nullptr;
    std::vector<char> bp = buffer(_SC_GETPW_R_SIZE_MAX);
    while (::getpwuid_r(io, &p, bp.data(), bp.size(), &utente) == ERANGE)
        bp.resize(bp.size() * 2);
    if (!utente || utente->pw_gid != gid || !utente->pw_name)
        return false;
    struct group g;
    struct group *gruppo = nullptr;
    std::vector<char> bg = buffer(_SC_GETGR_R_SIZE_MAX);
    while (::getgrgid_r(gid, &g, bg.data(), bg.size(), &gruppo) == ERANGE)
        bg.resize(bg.size() * 2);
    if (!gruppo || !gruppo->gr_name || std::strcmp(gruppo->gr_name, utente->pw_name) != 0)
        return false;
    // Anyone else listed, whether the system knows that user or not.
    for (char **m = gruppo->gr_mem; m && *m; ++m)
        if (std::strcmp(*m, utente->pw_name) != 0)
            return false;
    return true;
}

} // namespace

uid_t esecutore()
{
    // An id that cannot be set leaves the file-system user as it is and
    // tells it.
    return uid_t(::setfsuid(uid_t(-1)));
}

QString nomeUtente(uid_t uid)
{
    const struct passwd *p = ::getpwuid(uid);
    return p && p->pw_name ? QString::fromLocal8Bit(p->pw_name) : QString::number(uid);
}

QString nomeGruppo(gid_t gid)
{
    const struct group *g = ::getgrgid(gid);
    return g && g->gr_name ? QString::fromLocal8Bit(g->gr_name) : QString::number(gid);
}

bool gruppoConAltri(gid_t gid)
{
    // The system's user and group lists do not change under a running
    // program often enough to ask them at every look.
    static std::mutex guardia;
    static std::map<std::pair<gid_t, uid_t>, bool> noti;
    const uid_t io = esecutore();
    const std::lock_guard<std::mutex> chiave(guardia);
    const auto chiaveGruppo = std::make_pair(gid, io);
    const auto it = noti.find(chiaveGruppo);
    if (it != noti.end())
        return it->second;
    const bool altri = !gruppoProprio(gid, io);
    noti.emplace(chiaveGruppo, altri);
    return altri;
}

bool scrivibileDaAltri(const struct stat &st, const struct stat *cartella, bool conAcl)
{
    const uid_t io = esecutore();
    if (!proprioOComune(st.st_uid, io))
        return true;
    if (!S_ISLNK(st.st_mode) && !(S_ISDIR(st.st_mode) && cartella) && bitAperti(st, conAcl))
        return true;
    if (!cartella)
        return false;
    if (!proprioOComune(cartella->st_uid, io))
        return true;
    // The folder's ACL does not reach here: asked about with its own folder
    // when it matters.
    return bitAperti(*cartella, false) && !(cartella->st_mode & S_ISVTX);
}

namespace {
// Whether the open object carries an ACL beyond its permission bits.
bool haAcl(int fd, const struct stat &st)
{
    if (S_ISLNK(st.st_mode))
        return false;
    acl_t a = acl_get_file(percorsoDescrittore(fd).constData(), ACL_TYPE_ACCESS);
    if (!a)
        return false;
    const bool esteso = acl_equiv_mode(a, nullptr) != 0;
    acl_free(a);
    return esteso;
}
} // namespace

bool scrivibileDaAltri(int fd, int cartella)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return true;
    if (cartella < 0)
        return scrivibileDaAltri(st, nullptr, haAcl(fd, st));
    struct stat c;
    if (::fstat(cartella, &c) != 0)
        return true;
    if (S_ISDIR(c.st_mode) && haAcl(cartella, c) && scrive(c, S_IWGRP, S_IXGRP) && !(c.st_mode & S_ISVTX))
        return true;
    return scrivibileDaAltri(st, &c, haAcl(fd, st));
}

} // namespace altrui
