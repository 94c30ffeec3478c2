#include "file/altrui.h"

#include "file/descrittore.h"

#include <acl/libacl.h>
#include <sys/acl.h>

#include <algorithm>
#include <cerrno>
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

// The largest buffer a lookup of the user or group database is given: an
// entry longer than this is taken as none.
constexpr size_t kBufferMassimo = size_t(1) << 24;

std::vector<char> buffer(int nome)
{
    const long n = ::sysconf(nome);
    return std::vector<char>(n > 0 ? size_t(n) : size_t(16384));
}

// The user database's entry of uid, its strings in b: false when there is
// none (or the database cannot be asked).
bool voceUtente(uid_t uid, struct passwd *p, std::vector<char> *b)
{
    *b = buffer(_SC_GETPW_R_SIZE_MAX);
    struct passwd *esito = nullptr;
    int numero = 0;
    while ((numero = ::getpwuid_r(uid, p, b->data(), b->size(), &esito)) == ERANGE && b->size() < kBufferMassimo)
        b->resize(b->size() * 2);
    return numero == 0 && esito;
}

// The group database's entry of gid, the same way.
bool voceGruppo(gid_t gid, struct group *g, std::vector<char> *b)
{
    *b = buffer(_SC_GETGR_R_SIZE_MAX);
    struct group *esito = nullptr;
    int numero = 0;
    while ((numero = ::getgrgid_r(gid, g, b->data(), b->size(), &esito)) == ERANGE && b->size() < kBufferMassimo)
        b->resize(b->size() * 2);
    return numero == 0 && esito;
}

// Whether an account besides io and the superuser has gid as its primary
// group, among the accounts the system lists. Where it cannot list them all (an error, or a
// list without io's own account, as a directory service that lists only
// the local accounts gives), some account may have it: true.
bool primarioDiAltri(gid_t gid, uid_t io)
{
    bool trovatoIo = false;
    bool altri = false;
    bool errore = false;
    std::vector<char> b = buffer(_SC_GETPW_R_SIZE_MAX);
    ::setpwent();
    for (;;) {
        struct passwd p;
        struct passwd *voce = nullptr;
        const int numero = ::getpwent_r(&p, b.data(), b.size(), &voce);
        if (numero == ERANGE && b.size() < kBufferMassimo) {
            b.resize(b.size() * 2); // the same entry again, in a larger buffer
            continue;
        }
        if (numero == ENOENT)
            break; // the list's end
        if (numero != 0 || !voce) {
            errore = true;
            break;
        }
        if (voce->pw_uid == io) {
            trovatoIo = true;
        } else if (voce->pw_gid == gid && voce->pw_uid != 0) {
            altri = true;
            break;
        }
    }
    ::endpwent();
    return altri || errore || !trovatoIo;
}

// Whether the group is plainly the runner's own: the runner's primary
// group, named as the runner, with no one else listed in it, and no other
// account's primary group. The users whose primary group a group is are
// known only from the list of every account: where the system cannot give
// it (a directory service that will not list every user), any group may
// hold someone else.
bool gruppoProprio(gid_t gid, uid_t io)
{
    struct passwd p;
    std::vector<char> bp;
    if (!voceUtente(io, &p, &bp) || p.pw_gid != gid || !p.pw_name)
        return false;
    struct group g;
    std::vector<char> bg;
    if (!voceGruppo(gid, &g, &bg) || !g.gr_name || std::strcmp(g.gr_name, p.pw_name) != 0)
        return false;
    // Anyone else listed, whether the system knows that user or not.
    for (char **m = g.gr_mem; m && *m; ++m)
        if (std::strcmp(*m, p.pw_name) != 0)
            return false;
    return !primarioDiAltri(gid, io);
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
    struct passwd p;
    std::vector<char> b;
    return voceUtente(uid, &p, &b) && p.pw_name ? QString::fromLocal8Bit(p.pw_name) : QString::number(uid);
}

QString nomeGruppo(gid_t gid)
{
    struct group g;
    std::vector<char> b;
    return voceGruppo(gid, &g, &b) && g.gr_name ? QString::fromLocal8Bit(g.gr_name) : QString::number(gid);
}

QByteArray casaUtente(uid_t uid)
{
    struct passwd p;
    std::vector<char> b;
    return voceUtente(uid, &p, &b) && p.pw_dir ? QByteArray(p.pw_dir) : QByteArray();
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

std::vector<gid_t> gruppi()
{
    std::vector<gid_t> tutti{::getegid()};
    const int n = ::getgroups(0, nullptr);
    if (n <= 0)
        return tutti;
    std::vector<gid_t> altri(static_cast<size_t>(n));
    const int letti = ::getgroups(n, altri.data());
    if (letti > 0)
        tutti.insert(tutti.end(), altri.begin(), altri.begin() + letti);
    return tutti;
}

bool haIlGruppo(gid_t gid)
{
    const std::vector<gid_t> tutti = gruppi();
    return std::find(tutti.begin(), tutti.end(), gid) != tutti.end();
}

bool aclIgnota() { return errno != ENOTSUP && errno != EOPNOTSUPP; }

bool elencatoNelGruppo(uid_t uid, gid_t gid)
{
    struct passwd p;
    std::vector<char> bp;
    if (!voceUtente(uid, &p, &bp))
        return false;
    if (p.pw_gid == gid)
        return true;
    struct group g;
    std::vector<char> bg;
    if (!p.pw_name || !voceGruppo(gid, &g, &bg))
        return false;
    for (char **m = g.gr_mem; m && *m; ++m)
        if (std::strcmp(*m, p.pw_name) == 0)
            return true;
    return false;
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
// Whether the open object carries an ACL beyond its permission bits. One
// that cannot be read may let anyone in, as far as its mask (the group's
// bits) allows: it counts as one. A file system without ACLs has none.
bool haAcl(int fd, const struct stat &st)
{
    if (S_ISLNK(st.st_mode))
        return false;
    acl_t a = acl_get_file(percorsoDescrittore(fd).constData(), ACL_TYPE_ACCESS);
    if (!a)
        return aclIgnota();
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
