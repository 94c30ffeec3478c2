#include "file/installazione.h"

#include "file/altrui.h"
#include "file/cammino.h"
#include "file/archiviofile.h"
#include "file/descrittore.h"
#include "file/nomefile.h"
#include "file/programfolder.h"
#include "file/safefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

#include <acl/libacl.h>
#include <sys/acl.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace installazione {

namespace {

const QString kPrefissoInstallazione = QStringLiteral(".quorvale-install.");
// What an install killed half-way left is removed by a later one, once it
// is this old.
constexpr time_t kEtaRimasti = 10 * 60;
// The longest of the build's files that is read: far beyond the program's
// executable, its guide and its form.
constexpr qint64 kByteFileProgramma = qint64(1) << 30;

QString spiega(int numero) { return QString::fromLocal8Bit(std::strerror(numero)); }

using altrui::nomeGruppo;
using altrui::nomeUtente;

// A path's bytes, and the path as a message shows it.
QByteArray nativo(const QString &percorso) { return nomefile::perSistema(percorso); }
QString mostrato(const QString &percorso) { return nomefile::mostrato(percorso); }

// Where the symbolic link nome of the open folder cartella leads, as a
// message shows it ("?" when it cannot be read).
QString destinazioneMostrata(int cartella, const QByteArray &nome)
{
    const QByteArray d = destinazioneCollegamento(cartella, nome.constData());
    return d.isEmpty() ? QStringLiteral("?") : nomefile::mostrato(d);
}

// What stands at nome in the open folder cartella, when the walk could not
// reach it as a folder (numero: why).
QString descriviNonCartella(int cartella, const QByteArray &nome, const QString &percorso, int numero)
{
    struct stat st;
    if (::fstatat(cartella, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return QStringLiteral("%1: %2").arg(mostrato(percorso), spiega(errno));
    if (S_ISLNK(st.st_mode)) {
        const QString dove = destinazioneMostrata(cartella, nome);
        if (numero == EACCES)
            return QStringLiteral("%1 is a symbolic link of user %2 to %3, which is not followed: only a link of "
                                  "yours, of root or of the owner of what it leads to is")
                .arg(mostrato(percorso), nomeUtente(st.st_uid), dove);
        if (numero == ENOENT)
            return QStringLiteral("%1 is a symbolic link to %2, which does not exist: remove the link, or make "
                                  "the folder it leads to")
                .arg(mostrato(percorso), dove);
        return QStringLiteral("%1 is a symbolic link to %2, which is not a folder (%3)")
            .arg(mostrato(percorso), dove, spiega(numero));
    }
    if (S_ISREG(st.st_mode))
        return QStringLiteral("%1 is a file, not a folder: move it away or choose another folder")
            .arg(mostrato(percorso));
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1 is not a folder (a pipe, a socket or a device)").arg(mostrato(percorso));
    return QStringLiteral("%1: %2").arg(mostrato(percorso), spiega(numero));
}

// What the install made (folders, files where nothing stood), so that an
// install that fails takes it away again: each name with the folder it was
// made in and the file it named, removed only while it still names that
// file (a folder only when empty), the last made first. Undone when it
// ends, unless kept.
class Fatti
{
public:
    Fatti() = default;
    Fatti(const Fatti &) = delete;
    Fatti &operator=(const Fatti &) = delete;
    ~Fatti() { disfa(); }

    void annota(int cartella, const QByteArray &nome)
    {
        struct stat st;
        if (::fstatat(cartella, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return;
        Voce v;
        v.cartella.prendi(::fcntl(cartella, F_DUPFD_CLOEXEC, 0));
        v.nome = nome;
        v.id = idFile(st);
        v.eCartella = S_ISDIR(st.st_mode);
        if (v.cartella.valido())
            m_voci.push_back(std::move(v));
    }
    void tieni() { m_voci.clear(); }

private:
    void disfa()
    {
        const int numero = errno;
        for (auto it = m_voci.rbegin(); it != m_voci.rend(); ++it) {
            struct stat st;
            if (::fstatat(it->cartella.fd, it->nome.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
                && idFile(st) == it->id)
                ::unlinkat(it->cartella.fd, it->nome.constData(), it->eCartella ? AT_REMOVEDIR : 0);
        }
        m_voci.clear();
        errno = numero;
    }

    struct Voce
    {
        Descrittore cartella;
        QByteArray nome;
        IdFile id;
        bool eCartella = false;
    };
    std::vector<Voce> m_voci;
};

// Whether a folder may be made in the open folder sopra (its path).
using Creabile = std::function<bool(int sopra, const QString &percorso, QString *errore)>;

// What raggiungi hands back, judging only, for a folder that is missing and
// would be made.
constexpr int kDaFare = -2;

// Gives the folder nome, just made in the open folder sopra, the mode modo
// that the user's mask may have narrowed (its setgid bit, passed on from
// sopra, stays).
bool modoEsatto(int sopra, const QByteArray &nome, mode_t modo)
{
    const Descrittore fd(::openat(sopra, nome.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0)
        return false;
    return (st.st_mode & 0777) == modo || ::fchmod(fd.fd, (st.st_mode & 07000) | modo) == 0;
}

// Reaches the folder percorso names through the walker (a link under its
// rule), making what is missing with the mode modo, one folder at a time,
// each relative to the folder above it, once creabile (when given) allows
// it; what it makes goes into *fatti. A descriptor (O_PATH), or -1 with
// *errore. With soloGiudica, nothing is made: a missing folder that would
// be made (the first of them allowed by creabile) gives kDaFare, and
// *antenato (when given) the folder it would be made in.
int raggiungi(const QString &percorso, mode_t modo, QString *errore, const Creabile &creabile = {},
              bool soloGiudica = false, Fatti *fatti = nullptr, Descrittore *antenato = nullptr)
{
    int fd = cammino::apriCartella(percorso);
    if (fd >= 0)
        return fd;
    int numero = errno;
    const QFileInfo fi(percorso);
    const QString padre = fi.path();
    if (padre == percorso || fi.fileName().isEmpty()) {
        *errore = QStringLiteral("%1: %2").arg(mostrato(percorso), spiega(numero));
        return -1;
    }
    const int su = raggiungi(padre, modo, errore, creabile, soloGiudica, fatti, antenato);
    if (su == kDaFare)
        return kDaFare; // made inside a folder of the install's own
    const Descrittore sopra(su);
    if (sopra.fd < 0)
        return -1;
    const QByteArray nome = nativo(fi.fileName());
    if (numero == ENOENT) {
        // The rule is asked before anything is made.
        if (creabile && !creabile(sopra.fd, padre, errore))
            return -1;
        struct stat st;
        if (soloGiudica && ::fstatat(sopra.fd, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
            && errno == ENOENT) {
            if (antenato)
                antenato->prendi(::fcntl(sopra.fd, F_DUPFD_CLOEXEC, 0));
            return kDaFare;
        }
        if (!soloGiudica) {
            if (::mkdirat(sopra.fd, nome.constData(), modo) == 0) {
                if (fatti)
                    fatti->annota(sopra.fd, nome);
                if (!modoEsatto(sopra.fd, nome, modo)) {
                    *errore = QStringLiteral("cannot set the mode of the folder %1: %2").arg(mostrato(percorso), spiega(errno));
                    return -1;
                }
            } else if (errno != EEXIST) {
                *errore = QStringLiteral("cannot make the folder %1: %2").arg(mostrato(percorso), spiega(errno));
                return -1;
            }
        }
    }
    fd = cammino::apriCartella(percorso);
    if (fd >= 0)
        return fd;
    numero = errno;
    *errore = descriviNonCartella(sopra.fd, nome, percorso, numero);
    return -1;
}

// Whether the open folder, as the system reaches it, and every folder
// above it, are written by nobody but this user and the superuser; else
// *errore says which and why, after cosa (what is refused). With
// soloIlCammino, only its name is asked about, not what it holds.
bool soloNostra(int fd, const QString &percorso, const QString &cosa, QString *errore, bool soloIlCammino = false)
{
    const QByteArray reale = percorsoReale(fd);
    if (reale.isEmpty()) {
        *errore = QStringLiteral("%1: cannot tell where %2 lies (/proc is needed)").arg(cosa, mostrato(percorso));
        return false;
    }
    const cartella::Controllo c = cartella::controllaPercorso(reale, fd, soloIlCammino);
    const QString dove = nomefile::mostrato(c.dove);
    switch (c.esito) {
    case cartella::Controllo::Esito::Sicuro:
        return true;
    case cartella::Controllo::Esito::AltriScrivono: {
        const uid_t io = altrui::esecutore();
        QString perche;
        if (c.stato.st_uid != io && c.stato.st_uid != 0)
            perche = QStringLiteral("belongs to user %1").arg(nomeUtente(c.stato.st_uid));
        else
            perche = QStringLiteral("may be written by users other than you and root (mode %1, group %2%3)")
                         .arg(c.stato.st_mode & 07777, 4, 8, QLatin1Char('0'))
                         .arg(nomeGruppo(c.stato.st_gid),
                              S_ISDIR(c.stato.st_mode) ? QStringLiteral(", or an ACL") : QString());
        *errore = QStringLiteral("%1: %2 %3, so another user could replace what is put there. Choose a folder "
                                 "that only you may write, with only folders of yours or of root above it")
                      .arg(cosa, dove, perche);
        return false;
    }
    case cartella::Controllo::Esito::Collegamento:
    case cartella::Controllo::Esito::Cambiato:
        *errore = QStringLiteral("%1: %2 changed while it was checked: try again").arg(cosa, mostrato(percorso));
        return false;
    case cartella::Controllo::Esito::Illeggibile:
        break;
    }
    *errore = QStringLiteral("%1: cannot check %2: %3").arg(cosa, dove, spiega(c.errore));
    return false;
}

// The rule for making a folder of the program (or of the menu): the folder
// above must be safe on its way, and let no one else replace the new
// folder's name (the sticky bit protecting it counts), so that nothing is
// made where the install would then refuse to go on.
Creabile creabilePrivata(const QString &cosa, mode_t modo)
{
    return [cosa, modo](int sopra, const QString &percorso, QString *errore) {
        if (!soloNostra(sopra, percorso, cosa, errore, true))
            return false;
        struct stat cartella;
        if (::fstat(sopra, &cartella) != 0) {
            *errore = QStringLiteral("%1: %2").arg(mostrato(percorso), spiega(errno));
            return false;
        }
        struct stat nuova {};
        nuova.st_uid = altrui::esecutore();
        nuova.st_gid = cartella.st_gid;
        nuova.st_mode = S_IFDIR | modo;
        if (!altrui::scrivibileDaAltri(nuova, &cartella))
            return true;
        *errore = QStringLiteral("%1: a folder made in %2 could be replaced by other users (%2 has mode %3, group "
                                 "%4). Choose a folder that only you may write, with only folders of yours or of "
                                 "root above it")
                      .arg(cosa, mostrato(percorso))
                      .arg(cartella.st_mode & 07777, 4, 8, QLatin1Char('0'))
                      .arg(nomeGruppo(cartella.st_gid));
        return false;
    };
}

bool scriviTuttoFd(int fd, const QByteArray &dati)
{
    qsizetype fatto = 0;
    while (fatto < dati.size()) {
        const ssize_t n = ::write(fd, dati.constData() + fatto, size_t(dati.size() - fatto));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        fatto += n;
    }
    return ::fsync(fd) == 0;
}

// Gives the new file fd the group of the open folder cartella: a change
// the system refuses is an error (the file would not be the group's), and
// *rifiuto is then its errno.
bool gruppoDellaCartella(int fd, int cartella, int *rifiuto)
{
    struct stat f;
    struct stat c;
    if (::fstat(fd, &f) != 0 || ::fstat(cartella, &c) != 0)
        return false;
    if (f.st_gid == c.st_gid)
        return true;
    if (::fchown(fd, uid_t(-1), c.st_gid) == 0)
        return true;
    *rifiuto = errno;
    return false;
}

// Whether the install runs through sudo: as root, for a user who is not
// (root's own shell may run sudo too, and stays root logged in on its
// own).
bool attraversoSudo()
{
    if (altrui::esecutore() != 0)
        return false;
    const QByteArray chi = qgetenv("SUDO_USER");
    return !chi.isEmpty() && chi != "root";
}

// Whether the installer may give a file the group gid: the superuser, or
// a member of it (its own group or one of its others).
bool membro(gid_t gid) { return altrui::esecutore() == 0 || altrui::haIlGruppo(gid); }

// The group of a folder made in the open folder sopra: sopra's own where
// its setgid bit passes it on, else the installer's.
gid_t gruppoDellaNuova(int sopra)
{
    struct stat st;
    if (::fstat(sopra, &st) == 0 && (st.st_mode & S_ISGID))
        return st.st_gid;
    return ::getegid();
}

// The installer is no member of the group gruppo of the folder cartella
// (to be made, daFare, in a folder whose setgid bit passes that group on),
// whose files must have that group.
QString gruppoRifiutato(const QString &cartella, gid_t gruppo, bool daFare = false)
{
    const QString di = daFare ? QStringLiteral("which a folder above %1 passes on to it").arg(mostrato(cartella))
                              : QStringLiteral("the group of %1").arg(mostrato(cartella));
    return QStringLiteral("you are not a member of group %1, %2: the files the install makes there must have that "
                          "group, and only its members and root may give it to them. Install as a member of %1, or "
                          "choose a folder of a group of yours")
        .arg(nomeGruppo(gruppo), di);
}

// The permissions of one ACL entry: 4 read, 2 write, 1 search or run.
mode_t permessi(acl_entry_t voce)
{
    acl_permset_t p;
    if (acl_get_permset(voce, &p) != 0)
        return 0;
    return (acl_get_perm(p, ACL_READ) == 1 ? 4 : 0) | (acl_get_perm(p, ACL_WRITE) == 1 ? 2 : 0)
           | (acl_get_perm(p, ACL_EXECUTE) == 1 ? 1 : 0);
}

// The ACL of the open object fd of this type, or null where it has none
// beyond its permission bits (an access ACL) or none at all (a default
// one), or where it cannot be read (*illeggibile then true, when given).
// Freed by the caller.
acl_t aclDi(int fd, acl_type_t tipo, bool *illeggibile = nullptr)
{
    acl_t a = acl_get_file(percorsoDescrittore(fd).constData(), tipo);
    if (illeggibile)
        *illeggibile = !a && altrui::aclIgnota();
    if (a && (tipo == ACL_TYPE_ACCESS ? acl_equiv_mode(a, nullptr) == 0 : acl_entries(a) <= 0)) {
        acl_free(a);
        return nullptr;
    }
    return a;
}

// The mask entry's permissions of an ACL (07 where it has none).
mode_t mascheraAcl(acl_t a)
{
    acl_entry_t voce;
    for (int quale = ACL_FIRST_ENTRY; acl_get_entry(a, quale, &voce) == 1; quale = ACL_NEXT_ENTRY) {
        acl_tag_t tipo;
        if (acl_get_tag_type(voce, &tipo) == 0 && tipo == ACL_MASK)
            return permessi(voce);
    }
    return 07;
}

// The named user or group of an ACL entry, as a message shows it.
QString chiNellaVoce(acl_entry_t voce, acl_tag_t tipo)
{
    void *q = acl_get_qualifier(voce);
    if (!q)
        return QStringLiteral("?");
    const QString chi = tipo == ACL_USER ? QStringLiteral("user %1").arg(nomeUtente(*static_cast<uid_t *>(q)))
                                         : QStringLiteral("group %1").arg(nomeGruppo(*static_cast<gid_t *>(q)));
    acl_free(q);
    return chi;
}

// The person a command that the install gives is for, who runs it as it
// is written: the installer; through sudo, the user who ran sudo (its
// SUDO_UID and SUDO_GID, and that user's groups), who needs sudo again for
// what only root may do; root logged in on its own needs it for nothing.
struct Lettore
{
    bool superutente = false;
    uid_t uid = uid_t(-1); // -1: not known, and counted as no one's
    std::vector<gid_t> gruppi;
};

Lettore lettore()
{
    Lettore l;
    const uid_t io = altrui::esecutore();
    if (io != 0) {
        l.uid = io;
        l.gruppi = altrui::gruppi();
        return l;
    }
    if (!attraversoSudo()) {
        l.superutente = true;
        return l;
    }
    const auto numero = [](const char *variabile, unsigned long *valore) {
        bool ok = false;
        *valore = qEnvironmentVariable(variabile).toULong(&ok);
        return ok;
    };
    unsigned long uid = 0;
    unsigned long gid = 0;
    const QByteArray nome = qgetenv("SUDO_USER");
    struct passwd voce;
    struct passwd *trovata = nullptr;
    std::vector<char> spazio(16384);
    ::getpwnam_r(nome.constData(), &voce, spazio.data(), spazio.size(), &trovata);
    if (numero("SUDO_UID", &uid))
        l.uid = uid_t(uid);
    else if (trovata)
        l.uid = trovata->pw_uid;
    if (numero("SUDO_GID", &gid))
        l.gruppi.push_back(gid_t(gid));
    else if (trovata)
        l.gruppi.push_back(trovata->pw_gid);
    // That user's groups, as a new session of theirs has them.
    if (trovata && trovata->pw_uid == l.uid && !l.gruppi.empty()) {
        int n = 64;
        std::vector<gid_t> gruppi(static_cast<size_t>(n));
        if (::getgrouplist(nome.constData(), l.gruppi.front(), gruppi.data(), &n) < 0 && n > 0) {
            gruppi.resize(static_cast<size_t>(n));
            if (::getgrouplist(nome.constData(), l.gruppi.front(), gruppi.data(), &n) < 0)
                n = 0;
        }
        l.gruppi.insert(l.gruppi.end(), gruppi.begin(), gruppi.begin() + qMax(n, 0));
    }
    return l;
}

// Whether the reader l may do bits (4 read, 2 write, 1 search) on the open
// object fd, st its status: as the system judges a user by its bits and
// its ACL (its owner's entry, a named user's entry under the mask, the
// entries of its groups under the mask, else the others' entry).
bool lettorePuo(const Lettore &l, int fd, const struct stat &st, mode_t bits)
{
    if (l.superutente)
        return true;
    const bool nelGruppo = std::find(l.gruppi.begin(), l.gruppi.end(), st.st_gid) != l.gruppi.end();
    if (l.uid == st.st_uid)
        return ((st.st_mode >> 6) & bits) == bits;
    acl_t a = aclDi(fd, ACL_TYPE_ACCESS);
    if (!a) {
        const mode_t concessi = nelGruppo ? st.st_mode >> 3 : st.st_mode;
        return (concessi & bits) == bits;
    }
    mode_t maschera = 07;
    mode_t altri = 0;
    bool utente = false;
    mode_t perUtente = 0;
    acl_entry_t voce;
    std::vector<mode_t> diGruppo;
    for (int quale = ACL_FIRST_ENTRY; acl_get_entry(a, quale, &voce) == 1; quale = ACL_NEXT_ENTRY) {
        acl_tag_t tipo;
        if (acl_get_tag_type(voce, &tipo) != 0)
            continue;
        if (tipo == ACL_MASK) {
            maschera = permessi(voce);
        } else if (tipo == ACL_OTHER) {
            altri = permessi(voce);
        } else if (tipo == ACL_USER) {
            const auto *q = static_cast<uid_t *>(acl_get_qualifier(voce));
            if (q && *q == l.uid) {
                utente = true;
                perUtente = permessi(voce);
            }
            if (q)
                acl_free(const_cast<uid_t *>(q));
        } else if (tipo == ACL_GROUP_OBJ) {
            if (nelGruppo)
                diGruppo.push_back(permessi(voce));
        } else if (tipo == ACL_GROUP) {
            const auto *q = static_cast<gid_t *>(acl_get_qualifier(voce));
            if (q && std::find(l.gruppi.begin(), l.gruppi.end(), *q) != l.gruppi.end())
                diGruppo.push_back(permessi(voce));
            if (q)
                acl_free(const_cast<gid_t *>(q));
        }
    }
    acl_free(a);
    if (utente)
        return (perUtente & maschera & bits) == bits;
    if (diGruppo.empty())
        return (altri & bits) == bits;
    return std::any_of(diGruppo.begin(), diGruppo.end(), [&](mode_t p) { return (p & maschera & bits) == bits; });
}

// Whether a member of the group gid who is not the owner may do bit (1:
// search or run) on the open object fd, st its status.
bool gruppoPuo(int fd, const struct stat &st, gid_t gid, mode_t bit)
{
    Lettore membro;
    membro.gruppi.push_back(gid);
    return lettorePuo(membro, fd, st, bit);
}

// The reader's sudo for a command that changes what belongs to the user
// proprietario (chmod, setfacl): none for its owner, nor for root logged in
// on its own.
QString sudoPerCambiare(uid_t proprietario)
{
    const Lettore l = lettore();
    return l.superutente || l.uid == proprietario ? QString() : QStringLiteral("sudo ");
}

// How deep the questions below look into a folder before they give up,
// counting what they cannot look at as needing sudo.
constexpr int kProfonditaMassima = 8;

// Whether everything from the open object fd down (a folder with all it
// holds) belongs to the user uid.
bool tuttoDi(int fd, uid_t uid, int profondita = 0)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_uid != uid)
        return false;
    if (!S_ISDIR(st.st_mode))
        return true;
    if (profondita >= kProfonditaMassima)
        return false;
    // A folder that cannot be listed cannot be told.
    const Descrittore cartella(::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (cartella.fd < 0)
        return false;
    for (const QByteArray &nome : filesicuro::nomiNellaCartella(cartella.fd)) {
        const Descrittore voce(::openat(cartella.fd, nome.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (voce.fd < 0 || !tuttoDi(voce.fd, uid, profondita + 1))
            return false;
    }
    return true;
}

// The reader's sudo for a command that changes the open folder fd with
// all it holds (chmod -R, setfacl -R).
QString sudoPerCambiareTutto(int fd)
{
    const Lettore l = lettore();
    return l.superutente || tuttoDi(fd, l.uid) ? QString() : QStringLiteral("sudo ");
}

// Whether the reader l may remove the name nome from the open folder
// cartella (rm, and for a folder rm -r, with all it holds): write and
// search in the folder, and where its sticky bit is set, the name or the
// folder its own.
bool puoTogliere(const Lettore &l, int cartella, const QByteArray &nome, int profondita = 0)
{
    if (l.superutente)
        return true;
    struct stat c;
    struct stat st;
    if (::fstat(cartella, &c) != 0 || !lettorePuo(l, cartella, c, 03)
        || ::fstatat(cartella, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if ((c.st_mode & S_ISVTX) && st.st_uid != l.uid && c.st_uid != l.uid)
        return false;
    if (!S_ISDIR(st.st_mode))
        return true;
    if (profondita >= kProfonditaMassima)
        return false;
    const Descrittore dentro(::openat(cartella, nome.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dentro.fd < 0)
        return false;
    const QList<QByteArray> nomi = filesicuro::nomiNellaCartella(dentro.fd);
    if (!nomi.isEmpty() && !lettorePuo(l, dentro.fd, st, 05))
        return false;
    for (const QByteArray &n : nomi)
        if (!puoTogliere(l, dentro.fd, n, profondita + 1))
            return false;
    return true;
}

// The reader's sudo for removing nome from the open folder cartella.
QString sudoPerTogliere(int cartella, const QByteArray &nome)
{
    return puoTogliere(lettore(), cartella, nome) ? QString() : QStringLiteral("sudo ");
}

// The first folder on the way to the open folder fd, itself included, that
// the members of the group gid may not pass (dove empty when they pass them
// all), with its status; or the step that could not be looked at, and why.
struct Passaggio
{
    QByteArray dove;
    struct stat stato {};
    int errore = 0;
};

Passaggio chiusaAlGruppo(int fd, gid_t gid)
{
    Passaggio p;
    const QByteArray reale = percorsoReale(fd);
    if (reale.isEmpty()) {
        p.errore = errno ? errno : ENOENT;
        p.dove = percorsoDescrittore(fd);
        return p;
    }
    Descrittore passo(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    p.dove = "/";
    const QList<QByteArray> nomi = reale.split('/');
    for (qsizetype i = 0;; ++i) {
        if (passo.fd < 0 || ::fstat(passo.fd, &p.stato) != 0) {
            p.errore = errno;
            return p;
        }
        if (!S_ISDIR(p.stato.st_mode)) {
            p.errore = ENOTDIR;
            return p;
        }
        if (!gruppoPuo(passo.fd, p.stato, gid, 1))
            return p;
        while (i < nomi.size() && nomi.at(i).isEmpty())
            ++i;
        if (i >= nomi.size())
            return Passaggio{};
        p.dove = (p.dove == "/" ? QByteArray() : p.dove) + '/' + nomi.at(i);
        passo.prendi(::openat(passo.fd, nomi.at(i).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    }
}

// The folder that does not let a group pass, as a message says it: its
// path, mode, owner and group.
QString chiusaDetta(const Passaggio &p)
{
    return QStringLiteral("%1 (mode %2, owner %3, group %4)")
        .arg(mostrato(nomefile::daSistema(p.dove)),
             QStringLiteral("%1").arg(p.stato.st_mode & 07777, 4, 8, QLatin1Char('0')), nomeUtente(p.stato.st_uid),
             nomeGruppo(p.stato.st_gid));
}

// Whether the members of the group gid pass every folder on the way to the
// open folder fd, itself included: else false, with *chiusa the folder
// that stops them and *essa whether that is cartella itself (when it is
// open), or, where a step could not be looked at, *errore saying so after
// cosa.
bool gruppoPassa(int fd, const Descrittore &cartella, gid_t gid, const QString &cosa, Passaggio *chiusa, bool *essa,
                 QString *errore)
{
    *chiusa = chiusaAlGruppo(fd, gid);
    if (chiusa->dove.isEmpty())
        return true;
    if (chiusa->errore)
        *errore = QStringLiteral("%1: cannot check %2: %3")
                      .arg(cosa, mostrato(nomefile::daSistema(chiusa->dove)), spiega(chiusa->errore));
    *essa = cartella.valido() && chiusa->dove == percorsoReale(cartella.fd);
    return false;
}

// Who outside the group of the open data folder may write it (write and
// search: by the others' bits, by an ACL entry of a user or a group, or by
// a default ACL that would open its new files to them) or else read it.
struct Apertura
{
    bool scrivono = false;
    bool perModo = false; // the others' bits say so
    bool perAcl = false;  // an ACL says so
    QStringList come;     // how, as a message says it
};

Apertura apertura(int fd, const struct stat &st)
{
    Apertura scrittura;
    Apertura lettura;
    if ((st.st_mode & 0003) == 0003) {
        scrittura.perModo = true;
        scrittura.come << QStringLiteral("mode %1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    } else if (st.st_mode & 0007) {
        lettura.perModo = true;
        lettura.come << QStringLiteral("mode %1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    }
    acl_entry_t voce;
    bool illeggibile = false;
    if (acl_t a = aclDi(fd, ACL_TYPE_ACCESS, &illeggibile)) {
        const mode_t maschera = mascheraAcl(a);
        for (int quale = ACL_FIRST_ENTRY; acl_get_entry(a, quale, &voce) == 1; quale = ACL_NEXT_ENTRY) {
            acl_tag_t tipo;
            if (acl_get_tag_type(voce, &tipo) != 0 || (tipo != ACL_USER && tipo != ACL_GROUP))
                continue;
            const mode_t p = permessi(voce) & maschera;
            Apertura &a2 = (p & 03) == 03 ? scrittura : lettura;
            if (p) {
                a2.perAcl = true;
                a2.come << QStringLiteral("an ACL entry of %1").arg(chiNellaVoce(voce, tipo));
            }
        }
        acl_free(a);
    }
    // What cannot be looked at counts as open to them.
    if (illeggibile) {
        scrittura.perAcl = true;
        scrittura.come << QStringLiteral("an ACL that cannot be read");
    }
    // New files open to them: through the default ACL's entries of users
    // and groups, or its others' entry where others may enter the folder.
    if (acl_t a = aclDi(fd, ACL_TYPE_DEFAULT, &illeggibile)) {
        const mode_t maschera = mascheraAcl(a);
        bool apre = false;
        for (int quale = ACL_FIRST_ENTRY; acl_get_entry(a, quale, &voce) == 1; quale = ACL_NEXT_ENTRY) {
            acl_tag_t tipo;
            if (acl_get_tag_type(voce, &tipo) != 0)
                continue;
            if ((tipo == ACL_USER || tipo == ACL_GROUP) && (permessi(voce) & maschera & 02))
                apre = true;
            if (tipo == ACL_OTHER && (permessi(voce) & 02) && (st.st_mode & 0001))
                apre = true;
        }
        acl_free(a);
        if (apre) {
            scrittura.perAcl = true;
            scrittura.come << QStringLiteral("its default ACL, for the files made in it");
        }
    } else if (illeggibile) {
        scrittura.perAcl = true;
        scrittura.come << QStringLiteral("a default ACL that cannot be read");
    }
    if (scrittura.perModo || scrittura.perAcl) {
        scrittura.scrivono = true;
        return scrittura;
    }
    return lettura;
}

// The commands that close the open data folder fd, named percorso, to
// those that a refusal or a warning names.
QString chiudi(const Apertura &a, int fd, const QString &percorso)
{
    QStringList comandi;
    const QString sudo = sudoPerCambiareTutto(fd);
    if (a.perAcl)
        comandi << sudo + QStringLiteral("setfacl -R -b ") + perLaShell(percorso);
    if (a.perModo)
        comandi << sudo + QStringLiteral("chmod -R o= ") + perLaShell(percorso);
    QString detto = comandi.join(QStringLiteral(" and then "));
    if (a.perAcl)
        detto += QStringLiteral(" (setfacl is in the Debian package acl)");
    return detto;
}

// What stands at the store's name in the open folder cartella, which the
// install did not make, when it is not a store the program can use there:
// a plain file with one name that the walker reaches (a link under its
// rule), no larger than a store, holding a password the program reads as
// it signs in. Empty when it is one.
QString nonUnArchivio(int cartella, const QString &percorsoCartella)
{
    const QString file = QDir(percorsoCartella).filePath(archiviopassword::kFile);
    const QByteArray n = nativo(archiviopassword::kFile);
    // From the folder held, never looked up again by its path, under the
    // walker's rule for a link there.
    cammino::Posto posto;
    const Descrittore fd(cammino::raggiungi(cartella, n, &posto)
                             ? filesicuro::apriInLettura(posto, archiviopassword::kByteMassimi)
                             : -1);
    QByteArray contenuto;
    if (fd.fd >= 0 && filesicuro::leggiTutto(fd.fd, &contenuto, archiviopassword::kByteMassimi)) {
        if (archiviopassword::integro(archiviopassword::cifrataIn(contenuto)))
            return QString();
        return QStringLiteral("%1, the password store of %2, holds no password the program can use (%3), and the "
                              "program will not start there: with the program closed, delete it (%4rm %5), then "
                              "install again, which makes a new one with the first password")
            .arg(mostrato(file), mostrato(percorsoCartella),
                 contenuto.isEmpty() ? QStringLiteral("it is empty") : QStringLiteral("it is damaged"),
                 sudoPerTogliere(cartella, n), perLaShell(file));
    }
    const int numero = errno;
    struct stat st;
    QString cosa;
    if (::fstatat(cartella, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        cosa = spiega(errno);
    else if (S_ISLNK(st.st_mode)) {
        cosa = QStringLiteral("a symbolic link of user %1 to %2 (%3)")
                   .arg(nomeUtente(st.st_uid), destinazioneMostrata(cartella, n), spiega(numero));
    } else if (S_ISDIR(st.st_mode))
        cosa = QStringLiteral("a folder");
    else if (!S_ISREG(st.st_mode))
        cosa = QStringLiteral("a pipe, a socket or a device");
    else
        cosa = spiega(numero);
    return QStringLiteral("no password store was made in %1: %2 is there already and is not one the program can "
                          "use (%3). The program will not start on %1 until it is removed: have it removed, then "
                          "install again")
        .arg(mostrato(percorsoCartella), mostrato(file), cosa);
}

// A file of the program that the default ACL of its folder (the open
// folder cartella, named percorsoCartella) opens to others.
QString apertoDallAcl(const QString &file, int cartella, const QString &percorsoCartella)
{
    struct stat c {};
    ::fstat(cartella, &c);
    return QStringLiteral("%1 would be writable by users other than you and root through the default ACL of its "
                          "folder: remove that ACL with %2setfacl -k %3 (setfacl is in the Debian package acl), "
                          "then install again")
        .arg(mostrato(file), sudoPerCambiare(c.st_uid), perLaShell(percorsoCartella));
}

// Whether a file the install makes in the open folder cartella would be
// writable by others through the folder's default ACL: foreseen, for a
// judgement that makes nothing, from the entries a new file takes (read
// and write; the mask, where there is one, is the group's class).
bool aclApreINuovi(int cartella)
{
    struct stat c;
    if (::fstat(cartella, &c) != 0)
        return true;
    acl_t a = acl_get_file(percorsoDescrittore(cartella).constData(), ACL_TYPE_DEFAULT);
    if (!a)
        return altrui::aclIgnota();
    mode_t bit = 0;
    mode_t gruppo = 0;
    mode_t maschera = 0;
    bool conMaschera = false;
    bool esteso = false;
    acl_entry_t voce;
    for (int quale = ACL_FIRST_ENTRY; acl_get_entry(a, quale, &voce) == 1; quale = ACL_NEXT_ENTRY) {
        acl_tag_t tipo;
        acl_permset_t permessi;
        if (acl_get_tag_type(voce, &tipo) != 0 || acl_get_permset(voce, &permessi) != 0)
            continue;
        const mode_t rw = (acl_get_perm(permessi, ACL_READ) == 1 ? 4 : 0) | (acl_get_perm(permessi, ACL_WRITE) == 1 ? 2 : 0);
        switch (tipo) {
        case ACL_USER_OBJ:
            bit |= rw << 6;
            break;
        case ACL_GROUP_OBJ:
            gruppo = rw;
            break;
        case ACL_MASK:
            maschera = rw;
            conMaschera = true;
            break;
        case ACL_OTHER:
            bit |= rw;
            break;
        default:
            esteso = true;
        }
    }
    acl_free(a);
    struct stat nuovo {};
    nuovo.st_uid = altrui::esecutore();
    nuovo.st_gid = c.st_gid;
    nuovo.st_mode = S_IFREG | bit | ((conMaschera ? maschera : gruppo) << 3);
    return altrui::scrivibileDaAltri(nuovo, nullptr, esteso);
}

// Makes the file nome in the open folder cartella (named percorsoCartella)
// new, as the program makes its files, but under the mask maschera in place
// of the installer's, with dati in it; with eseguibile, runnable by every
// class that may read it. With sostituisci (a file of the program, in the
// installer's own folder), it replaces what stands at nome in one rename,
// and must be writable by nobody else; without, a file already there stays
// and *esisteva says so. A file made where nothing stood goes into *fatti.
bool scriviFile(int cartella, const QString &percorsoCartella, const QString &nome, const QByteArray &dati,
                bool eseguibile, bool sostituisci, mode_t maschera, QString *errore, Fatti *fatti,
                bool *esisteva = nullptr)
{
    const QString file = QDir(percorsoCartella).filePath(nome);
    QByteArray temporaneo;
    if (sostituisci)
        temporaneo = nativo(kPrefissoInstallazione + nome + QLatin1Char('.') + filesicuro::parteCasuale());
    const QByteArray nomeNuovo = sostituisci ? temporaneo : nativo(nome);
    int rifiuto = 0;
    const Descrittore nuovo(filesicuro::creaNuovo(
        cartella, nomeNuovo, filesicuro::Uso::Dati,
        [&](int fd) { return gruppoDellaCartella(fd, cartella, &rifiuto) && scriviTuttoFd(fd, dati); }, maschera));
    if (nuovo.fd < 0) {
        const int numero = errno;
        if (!sostituisci && numero == EEXIST && esisteva) {
            *esisteva = true;
            return true;
        }
        struct stat c {};
        ::fstat(cartella, &c);
        *errore = rifiuto ? gruppoRifiutato(percorsoCartella, c.st_gid)
                          : QStringLiteral("cannot write %1: %2").arg(mostrato(file), spiega(numero));
        return false;
    }
    const auto togli = [&] {
        if (sostituisci)
            ::unlinkat(cartella, temporaneo.constData(), 0);
    };
    struct stat st;
    if (::fstat(nuovo.fd, &st) != 0
        || (eseguibile && ::fchmod(nuovo.fd, (st.st_mode & 07777) | ((st.st_mode & 0444) >> 2)) != 0)) {
        *errore = QStringLiteral("cannot set the mode of %1: %2").arg(mostrato(file), spiega(errno));
        togli();
        return false;
    }
    // A program's file is judged by the outcome: a default ACL of the
    // folder may have opened it to others, or the file system kept none of
    // the mode given.
    if (sostituisci && altrui::scrivibileDaAltri(nuovo.fd, cartella)) {
        if (filesicuro::aclPredefinita(cartella))
            *errore = apertoDallAcl(file, cartella, percorsoCartella);
        else if (altrui::scrivibileDaAltri(nuovo.fd))
            *errore = QStringLiteral("%1 is writable by users other than you and root (mode %2, owner %3, group %4) "
                                     "although the install gave it to you alone: the file system of %5 does not "
                                     "keep the owners and modes given to its files. Choose a folder on a file "
                                     "system that keeps them")
                          .arg(mostrato(file),
                               QStringLiteral("%1").arg(::fstat(nuovo.fd, &st) == 0 ? st.st_mode & 07777 : 0, 4, 8,
                                                        QLatin1Char('0')),
                               nomeUtente(st.st_uid), nomeGruppo(st.st_gid), mostrato(percorsoCartella));
        else
            *errore = QStringLiteral("%1 changed while the program was installed there: try again")
                          .arg(mostrato(percorsoCartella));
        togli();
        return false;
    }
    struct stat prima;
    const bool nuovoNome = !sostituisci
                           || (::fstatat(cartella, nativo(nome).constData(), &prima, AT_SYMLINK_NOFOLLOW) != 0
                               && errno == ENOENT);
    if (sostituisci && ::renameat(cartella, temporaneo.constData(), cartella, nativo(nome).constData()) != 0) {
        *errore = QStringLiteral("cannot replace %1: %2").arg(mostrato(file), spiega(errno));
        togli();
        return false;
    }
    if (nuovoNome && fatti)
        fatti->annota(cartella, nativo(nome));
    if (esisteva)
        *esisteva = false;
    return true;
}

// Removes what installs killed half-way left in the installer's own
// folder: plain files named exactly as scriviFile names its temporary
// files, for the files it installs, old enough not to be another install's
// at work.
void rimuoviRimasti(int cartella, const QStringList &nomi)
{
    QStringList alternative;
    for (const QString &n : nomi)
        alternative << QRegularExpression::escape(n);
    const QRegularExpression forma(QStringLiteral("^%1(%2)\\.[A-Za-z0-9]{6}$")
                                       .arg(QRegularExpression::escape(kPrefissoInstallazione),
                                            alternative.join(QLatin1Char('|'))));
    const time_t ora = std::time(nullptr);
    for (const QByteArray &nome : filesicuro::nomiNellaCartella(cartella)) {
        if (!forma.match(nomefile::daSistema(nome)).hasMatch())
            continue;
        struct stat st;
        if (::fstatat(cartella, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && ora - st.st_mtime >= kEtaRimasti)
            ::unlinkat(cartella, nome.constData(), 0);
    }
}

void sincronizza(int cartella)
{
    const int fd = ::openat(cartella, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// An argument of a desktop entry's Exec key, quoted as the freedesktop.org
// Desktop Entry format asks, then escaped as every string value is.
QString argomentoExec(const QString &a)
{
    static const QString riservati = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString r;
    bool cita = false;
    for (QChar c : a) {
        if (riservati.contains(c))
            cita = true;
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            r += QLatin1Char('\\');
        r += c;
    }
    if (cita)
        r = QLatin1Char('"') + r + QLatin1Char('"');
    else
        r = a;
    return r.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

QString valoreStringa(const QString &v)
{
    return QString(v).replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

bool scrivibileInVoce(const QString &v)
{
    for (QChar c : v)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

} // namespace

QStringList fileDelProgramma()
{
    return {QStringLiteral("quorvale"), QStringLiteral("Guida.pdf"), QStringLiteral("F24_ICI_predeterminato.pdf"),
            kIcona};
}

namespace {

// The data folder as the entry's title shows it: the home folder as ~.
QString mostrata(const QString &dati, const QString &casa)
{
    const QString c = QDir::cleanPath(casa);
    if (!casa.isEmpty() && c != QLatin1String("/") && dati.startsWith(c + QLatin1Char('/')))
        return QStringLiteral("~") + dati.mid(c.size());
    return dati;
}

bool propriaDelSingolo(const QString &dati, const QString &casa)
{
    return !casa.isEmpty() && dati == QDir::cleanPath(casa) + QStringLiteral("/Quorvale");
}

} // namespace

QString nomeVoceMenu(const QString &dati, const QString &casa)
{
    const QString d = QDir::cleanPath(dati);
    if (propriaDelSingolo(d, casa))
        return kVoceMenu;
    // The path, one name per folder level: letters and digits stay, a
    // slash is "-", every other byte "_" and its hex digits, so that two
    // folders never share a name. A path too long for a file name is cut,
    // and the digest of the whole tells it apart.
    QByteArray nome = "quorvale";
    for (const char c : nativo(d)) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            nome += c;
        else if (c == '/')
            nome += '-';
        else
            nome += '_' + QByteArray(1, c).toHex();
    }
    constexpr qsizetype kLunghezza = 200;
    if (nome.size() > kLunghezza)
        nome = nome.left(kLunghezza) + '_'
               + QCryptographicHash::hash(nativo(d), QCryptographicHash::Sha256).toHex().left(16);
    return QString::fromLatin1(nome) + QStringLiteral(".desktop");
}

QString titoloVoceMenu(const QString &dati, const QString &casa)
{
    const QString d = QDir::cleanPath(dati);
    if (propriaDelSingolo(d, casa))
        return QStringLiteral("Quorvale");
    return QStringLiteral("Quorvale (%1)").arg(mostrata(d, casa));
}

QByteArray voceMenu(const QString &eseguibile, const QString &dati, const QString &icona, const QString &titolo)
{
    if (!scrivibileInVoce(eseguibile) || !scrivibileInVoce(dati) || !scrivibileInVoce(icona)
        || !scrivibileInVoce(titolo))
        return QByteArray();
    QString exec = argomentoExec(eseguibile);
    if (!dati.isEmpty())
        exec += QLatin1Char(' ') + argomentoExec(dati);
    const QString voce = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=%1\n"
                                        "GenericName=Versamenti ICI\n"
                                        "Comment=Bollettini postali, modello F24 e archivi dei versamenti ICI\n"
                                        "Icon=%2\n"
                                        "TryExec=%3\n"
                                        "Exec=%4\n"
                                        "Terminal=false\n"
                                        "Categories=Office;Finance;\n")
                             .arg(valoreStringa(titolo), valoreStringa(icona), valoreStringa(eseguibile),
                                  valoreStringa(exec));
    return voce.toUtf8();
}

namespace {

// The data files a folder of the program holds as its users work: such a
// folder given as the program folder is an earlier version's shared one.
bool tieneDati(int cartella)
{
    static const QRegularExpression dati(
        QStringLiteral("^([0-9]{4}\\.ccp|Intestatari\\.idb|Esecutori\\.edb|Cedolarini\\.ini|unins000\\.dll|\\.quorvale\\.lock)$"));
    const QList<QByteArray> nomi = filesicuro::nomiNellaCartella(cartella);
    return std::any_of(nomi.cbegin(), nomi.cend(),
                       [](const QByteArray &nome) { return dati.match(nomefile::daSistema(nome)).hasMatch(); });
}

// Judges the program folder, open: soloNostra, and for a folder that holds
// data (a folder an earlier version shared with the program inside), where
// the program belongs instead.
bool programmaQui(int cartella, const QString &programma, const QString &fuori, QString *errore)
{
    if (soloNostra(cartella, programma, fuori, errore))
        return true;
    if (tieneDati(cartella))
        *errore += QStringLiteral(".\n%1 holds the data of an earlier install that shared the program with them: "
                                  "move it as the README's \"Moving from an earlier shared folder\" says. It "
                                  "becomes the data folder of a program installed apart, where only root writes "
                                  "(for instance %2scripts/install --data %1 /opt/quorvale); then the old "
                                  "program's files are removed from it and it is closed to users outside its group")
                       .arg(perLaShell(programma), sudoPerCambiare(0));
    return false;
}

QString fuoriDa(const QString &programma)
{
    return QStringLiteral("the program is not installed into %1").arg(mostrato(programma));
}

// The entry formerly written as quorvale.desktop for this very install
// (the same Exec line), replaced by its own: removed, so that it neither
// shows twice nor hides another install's entry of that name.
void togliVoceVecchia(int cartellaMenu, const QByteArray &voce)
{
    QByteArray exec;
    for (const QByteArray &riga : voce.split('\n'))
        if (riga.startsWith("Exec="))
            exec = riga;
    const QByteArray nome = nativo(kVoceMenu);
    struct stat st;
    const Descrittore fd(filesicuro::apriRegolare(cartellaMenu, nome, O_RDONLY, &st));
    if (fd.fd < 0 || exec.isEmpty() || st.st_size > 65536)
        return;
    QByteArray vecchia(qsizetype(st.st_size), '\0');
    if (::pread(fd.fd, vecchia.data(), size_t(vecchia.size()), 0) != st.st_size)
        return;
    if (vecchia.split('\n').contains(exec))
        ::unlinkat(cartellaMenu, nome.constData(), 0);
}

// The mode of a data folder that the install makes: the installer's alone
// (a group's is made as the README says, before the install).
constexpr mode_t kModoCartellaDati = 0700;

// The group the data folder dati has, or would have when the install
// makes it; -1 where that cannot be told.
gid_t gruppoDeiDati(const QString &dati)
{
    QString errore;
    Descrittore sopra;
    const int fd = raggiungi(QDir::cleanPath(dati), kModoCartellaDati, &errore, {}, true, nullptr, &sopra);
    if (fd == kDaFare)
        return gruppoDellaNuova(sopra.fd);
    const Descrittore cartella(fd);
    struct stat st;
    return cartella.fd >= 0 && ::fstat(cartella.fd, &st) == 0 ? st.st_gid : gid_t(-1);
}

// The install of a request as it is judged once: whether it is everyone's
// (the superuser's for a group's data folder: the program apart, for the
// folder's group, its entry in everyone's menu), and so the applications
// folder its entry goes into. Root logged in on its own with a data folder
// of its own private group installs for itself, as any user does.
struct Piano : Richiesta
{
    bool diTutti = false;
};

Piano pianoDi(const Richiesta &r)
{
    Piano p;
    static_cast<Richiesta &>(p) = r;
    p.diTutti = altrui::esecutore() == 0 && !r.dati.isEmpty()
                && (attraversoSudo() || altrui::gruppoConAltri(gruppoDeiDati(r.dati)));
    if (p.diTutti) {
        if (!r.menuDiTutti.isEmpty())
            p.menu = r.menuDiTutti;
        p.casa.clear();
    }
    return p;
}

// Whether the menu entry of r can name its folders: an entry is UTF-8 text
// of lines, so an install that writes one is refused, before anything is
// made, for a folder whose name is not UTF-8 (a Latin-1 name from an old
// disk, say) or holds a control character, rather than name another
// folder or go without its entry.
bool nominabileNelMenu(const Piano &r, QString *errore)
{
    if (r.menu.isEmpty())
        return true;
    const auto nominabile = [&](const QString &cartella, const char *cosa, const char *altrimenti) {
        if (!nomefile::inUtf8(cartella)) {
            *errore = QStringLiteral("%1, the %2, has a name that is not valid UTF-8 (a byte of another encoding, as "
                                     "names from old disks and archives have), and the menu entry that the install "
                                     "writes, which is UTF-8, cannot name it: nothing was installed. Rename it to a "
                                     "name in UTF-8 (with mv) and install naming it so%3")
                          .arg(mostrato(cartella), QLatin1String(cosa), QLatin1String(altrimenti));
            return false;
        }
        if (!scrivibileInVoce(cartella)) {
            *errore = QStringLiteral("%1, the %2, has a control character in its name (a tab or a line break, say), "
                                     "which the menu entry that the install writes cannot hold: nothing was "
                                     "installed. Rename it (with mv) and install naming it so%3")
                          .arg(mostrato(cartella), QLatin1String(cosa), QLatin1String(altrimenti));
            return false;
        }
        return true;
    };
    return nominabile(QDir::cleanPath(r.programma), "program folder", ", or choose another program folder")
           && (r.dati.isEmpty() || nominabile(QDir::cleanPath(r.dati), "data folder", ""));
}

// The mask under which the program's own files and the menu entry are made,
// whatever the installer's: only the installer writes them, everyone may
// read them.
constexpr mode_t kMascheraProgramma = 022;

// The mask under which the password store is made: read and write for each
// class that may write the data folder (a group sharing it), as the
// program makes its files there, and for the others at most what the
// installer's mask lets them read.
mode_t mascheraArchivio()
{
    return filesicuro::mascheraCreazione() | 022;
}

// The mode of the folders made for the program (and its menu entry): for
// everyone's install, open to all, whatever the installer's mask; else
// what the installer's mask leaves. Only the installer writes them.
mode_t modoCartelle(const Piano &p)
{
    return p.diTutti ? mode_t(0755) : 0755 & ~filesicuro::mascheraCreazione();
}

// Where the menu entry goes, and why the program would not be installed
// without it.
QString cartellaDelMenu(const Piano &p) { return QDir::cleanPath(p.menu); }
QString senzaVoce(const Piano &p)
{
    return QStringLiteral("the program is not installed: its entry in the applications menu cannot be made in %1")
        .arg(mostrato(cartellaDelMenu(p)));
}

// Whether the installer may make and replace names in the open folder fd,
// as the install will (write and search, on a file system that takes
// writes): else *errore says so after cosa, naming the folder and what to
// do.
bool scriviamoNella(int fd, const QString &cosa, QString *errore)
{
    if (::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) == 0)
        return true;
    const int numero = errno;
    struct stat st {};
    ::fstat(fd, &st);
    const QString cartella = nomefile::daSistema(percorsoReale(fd));
    const QString modo = QStringLiteral("%1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    const uid_t io = altrui::esecutore();
    if (numero != EACCES)
        *errore = QStringLiteral("%1: %2 cannot be written (%3)").arg(cosa, mostrato(cartella), spiega(numero));
    else if (st.st_uid == io)
        *errore = QStringLiteral("%1: you may not write %2 (mode %3), which is yours: give yourself the right with "
                                 "chmod u+wx %4, then install again")
                      .arg(cosa, mostrato(cartella), modo, perLaShell(cartella));
    else
        *errore = QStringLiteral("%1: %2 belongs to user %3 (mode %4), and you may not write it: have it given to "
                                 "you (sudo chown %5: %6), then install again")
                      .arg(cosa, mostrato(cartella), nomeUtente(st.st_uid), modo, nomeUtente(io),
                           perLaShell(cartella));
    return false;
}

// Whether the menu entry of r, for the data folder dati, can be written:
// its folder reached (or to be made, under the rule of the program's own
// folders) and written by nobody else, and no folder standing at the
// entry's name, which no rename replaces.
bool voceScrivibile(const Piano &p, const QString &dati, QString *errore)
{
    if (p.menu.isEmpty())
        return true;
    const QString menu = cartellaDelMenu(p);
    const QString cosa = senzaVoce(p);
    const mode_t modo = modoCartelle(p);
    Descrittore sopra;
    const int fd = raggiungi(menu, modo, errore, creabilePrivata(cosa, modo), true, nullptr, &sopra);
    // The entry gets the group of its folder (of the folder it is made
    // in, where its setgid bit passes it on).
    const auto delGruppo = [&](const QString &percorso, gid_t gruppo, bool daFare) {
        if (membro(gruppo))
            return true;
        *errore = cosa + QStringLiteral(": ") + gruppoRifiutato(percorso, gruppo, daFare);
        return false;
    };
    if (fd == kDaFare)
        return scriviamoNella(sopra.fd, cosa, errore)
               && delGruppo(menu, gruppoDellaNuova(sopra.fd), true);
    const Descrittore cartella(fd);
    if (fd < 0 || !soloNostra(cartella.fd, menu, cosa, errore)) {
        if (!errore->startsWith(cosa))
            *errore = cosa + QStringLiteral(": ") + *errore;
        return false;
    }
    struct stat suo;
    if (!scriviamoNella(cartella.fd, cosa, errore) || ::fstat(cartella.fd, &suo) != 0
        || !delGruppo(menu, suo.st_gid, false))
        return false;
    const QString nome = nomeVoceMenu(dati, p.casa);
    const QString voce = QDir(menu).filePath(nome);
    struct stat st;
    if (::fstatat(cartella.fd, nativo(nome).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISDIR(st.st_mode)) {
        *errore = QStringLiteral("%1: %2, the entry's own name, is a folder. Remove it (%3rm -r %4), then install "
                                 "again")
                      .arg(cosa, mostrato(voce), sudoPerTogliere(cartella.fd, nativo(nome)), perLaShell(voce));
        return false;
    }
    return true;
}

} // namespace

namespace {

// One set of rules for --check and for the install itself, which asks it
// before it makes anything.
bool verificaPiano(const Piano &r, QString *errore, QStringList *avvisi)
{
    if (!nominabileNelMenu(r, errore))
        return false;
    const QString programma = QDir::cleanPath(r.programma);
    const QString fuori = fuoriDa(programma);
    const mode_t modo = modoCartelle(r);
    Descrittore sopraProgramma;
    const int fd = raggiungi(programma, modo, errore, creabilePrivata(fuori, modo), true, nullptr, &sopraProgramma);
    if (fd == -1)
        return false;
    const Descrittore cartella(fd >= 0 ? fd : -1);
    const QString eseguibile = QDir(programma).filePath(fileDelProgramma().constFirst());
    struct stat st;
    if (cartella.valido()) {
        if (!programmaQui(cartella.fd, programma, fuori, errore))
            return false;
        if (aclApreINuovi(cartella.fd)) {
            *errore = apertoDallAcl(eseguibile, cartella.fd, programma);
            return false;
        }
    }
    // The program's files get the program folder's group.
    const gid_t gruppoProgramma = cartella.valido() ? (::fstat(cartella.fd, &st) == 0 ? st.st_gid : gid_t(-1))
                                                    : gruppoDellaNuova(sopraProgramma.fd);
    if (!membro(gruppoProgramma)) {
        *errore = gruppoRifiutato(programma, gruppoProgramma, !cartella.valido());
        return false;
    }

    // The data folder: the program folder itself, or the one named.
    const QString dati = r.dati.isEmpty() ? programma : QDir::cleanPath(r.dati);
    Descrittore cartellaDati;
    Descrittore sopraDati;
    if (r.dati.isEmpty()) {
        if (cartella.valido())
            cartellaDati.prendi(::fcntl(cartella.fd, F_DUPFD_CLOEXEC, 0));
    } else {
        const int d = raggiungi(dati, kModoCartellaDati, errore, {}, true, nullptr, &sopraDati);
        if (d == -1)
            return false;
        if (d >= 0)
            cartellaDati.prendi(d);
    }
    gid_t gruppoDati = r.dati.isEmpty() ? gruppoProgramma : gid_t(-1);
    if (cartellaDati.valido()) {
        if (::fstat(cartellaDati.fd, &st) != 0) {
            *errore = QStringLiteral("%1: %2").arg(mostrato(dati), spiega(errno));
            return false;
        }
        gruppoDati = st.st_gid;
        if (!r.dati.isEmpty()) {
            // A data folder of a group is the group's alone: others may not
            // even read its slips, and never replace a file there.
            const Apertura a = apertura(cartellaDati.fd, st);
            if (a.scrivono) {
                *errore = QStringLiteral("%1, the data folder, may be written by users outside its group %2 (%3), "
                                         "who could replace its password store or an archive: close it to them "
                                         "with %4, then install again")
                              .arg(mostrato(dati), nomeGruppo(st.st_gid), a.come.join(QStringLiteral(", ")),
                                   chiudi(a, cartellaDati.fd, dati));
                return false;
            }
            if (!a.come.isEmpty())
                avvisi->append(QStringLiteral("%1 may be read by users outside its group %2 (%3): close it to "
                                              "them with %4")
                                   .arg(mostrato(dati), nomeGruppo(st.st_gid), a.come.join(QStringLiteral(", ")),
                                        chiudi(a, cartellaDati.fd, dati)));
            // The store gets the data folder's group.
            if (!membro(st.st_gid)) {
                *errore = gruppoRifiutato(dati, st.st_gid);
                return false;
            }
        }
        // What stands at the store's name must be a store the program can
        // use.
        struct stat occupato;
        if (::fstatat(cartellaDati.fd, nativo(archiviopassword::kFile).constData(), &occupato, AT_SYMLINK_NOFOLLOW)
            == 0) {
            const QString motivo = nonUnArchivio(cartellaDati.fd, dati);
            if (!motivo.isEmpty()) {
                *errore = motivo;
                return false;
            }
        }
    } else if (!r.dati.isEmpty()) {
        gruppoDati = gruppoDellaNuova(sopraDati.fd);
    }

    // Everyone's menu entry starts the program on the data folder for its
    // group: its members must reach both. The folders the install makes
    // are open to them; those there already are looked at.
    if (r.diTutti) {
        Passaggio chiusa;
        bool essa = false;
        if (!gruppoPassa(cartella.valido() ? cartella.fd : sopraProgramma.fd, cartella, gruppoDati, fuori, &chiusa,
                         &essa, errore)) {
            if (chiusa.errore)
                return false;
            const QString cheFare
                = essa ? QStringLiteral("Open it to them with %1chmod 755 %2, then install again")
                             .arg(sudoPerCambiare(chiusa.stato.st_uid), perLaShell(nomefile::daSistema(chiusa.dove)))
                       : QStringLiteral("Install it in a folder they may reach, for instance with %1scripts/install "
                                        "--data %2 /opt/quorvale")
                             .arg(sudoPerCambiare(0), perLaShell(dati));
            *errore = QStringLiteral("%1: the members of group %2, the group of %3, for whom the menu entry is "
                                     "made, could not start it: %4 does not let them pass. %5")
                          .arg(fuori, nomeGruppo(gruppoDati), mostrato(dati), chiusaDetta(chiusa), cheFare);
            return false;
        }
        const QString cosa = QStringLiteral("%1, the data folder, is not installed").arg(mostrato(dati));
        if (!gruppoPassa(cartellaDati.valido() ? cartellaDati.fd : sopraDati.fd, cartellaDati, gruppoDati, cosa,
                         &chiusa, &essa, errore)) {
            if (chiusa.errore)
                return false;
            const QString cheFare
                = essa ? QStringLiteral("Open it to them with %1chmod 2770 %2, then install again")
                             .arg(sudoPerCambiare(chiusa.stato.st_uid), perLaShell(nomefile::daSistema(chiusa.dove)))
                       : QStringLiteral("Make the data folder where they may reach it (the README's recipe makes "
                                        "/srv/quorvale), then install naming it");
            *errore = QStringLiteral("%1: the members of its group %2, for whom the menu entry is made, could not "
                                     "reach it: %3 does not let them pass. %4")
                          .arg(cosa, nomeGruppo(gruppoDati), chiusaDetta(chiusa), cheFare);
            return false;
        }
    }
    return voceScrivibile(r, dati, errore);
}

} // namespace

bool verifica(const Richiesta &r, QString *errore, QStringList *avvisi)
{
    return verificaPiano(pianoDi(r), errore, avvisi);
}

QString perLaShell(const QString &parola)
{
    // A name that is no text is written as the shell's $'...' escapes.
    const QString mostrata = nomefile::mostrato(parola);
    if (mostrata != parola)
        return mostrata;
    static const QString comuni = QStringLiteral("/._+-,:@%=");
    bool tale = !parola.isEmpty();
    for (QChar c : parola)
        if (!(c.isLetterOrNumber() || comuni.contains(c)))
            tale = false;
    if (tale)
        return parola;
    return QLatin1Char('\'') + QString(parola).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

QString comandoCartellaDati(const QString &dati, const QString &programma)
{
    // The install of a program folder of root's is root's too: through
    // sudo, but for root itself logged in on its own.
    struct stat st;
    const Descrittore fd(cammino::apriCartella(programma));
    const bool delSuperutente = fd.fd >= 0 && ::fstat(fd.fd, &st) == 0 && st.st_uid == 0;
    return (delSuperutente ? sudoPerCambiare(0) : QString()) + QStringLiteral("scripts/install --data ")
           + nomefile::segnato(perLaShell(dati)) + QLatin1Char(' ') + nomefile::segnato(perLaShell(programma));
}

bool installa(const Richiesta &richiesta, QString *errore, QStringList *avvisi)
{
    const Piano r = pianoDi(richiesta);
    // The build's files, read through the walker: a link there that is not
    // the builder's own leads nowhere.
    QList<QPair<QString, QByteArray>> propri;
    const auto leggiDellaBuild = [&](const QString &file, QByteArray *dati, qint64 massimo) {
        if (filesicuro::leggiTutto(file, dati, massimo))
            return true;
        *errore = errno == ENOENT
                      ? QStringLiteral("%1 is missing: build the program first (scripts/build quorvale)")
                            .arg(mostrato(file))
                      : QStringLiteral("cannot read %1: %2").arg(mostrato(file), spiega(errno));
        return false;
    };
    for (const QString &nome : fileDelProgramma()) {
        QByteArray dati;
        if (!leggiDellaBuild(QDir(r.origine).filePath(nome), &dati, kByteFileProgramma))
            return false;
        propri.append({nome, dati});
    }
    QByteArray password;
    if (!leggiDellaBuild(r.archivio, &password, archiviopassword::kByteMassimi))
        return false;
    // What would be refused is refused before anything is made.
    if (!verificaPiano(r, errore, avvisi))
        return false;
    // What is made from here on goes again if the install fails.
    Fatti fatti;

    const QString programma = QDir::cleanPath(r.programma);
    const QString fuori = fuoriDa(programma);
    const mode_t modo = modoCartelle(r);
    const Descrittore cartella(raggiungi(programma, modo, errore, creabilePrivata(fuori, modo), false, &fatti));
    if (cartella.fd < 0 || !programmaQui(cartella.fd, programma, fuori, errore))
        return false;
    QStringList nomi;
    for (const auto &p : std::as_const(propri))
        nomi << p.first;
    rimuoviRimasti(cartella.fd, nomi + QStringList{kVoceMenu});
    for (const auto &[nome, dati] : std::as_const(propri))
        if (!scriviFile(cartella.fd, programma, nome, dati, nome == fileDelProgramma().constFirst(), true,
                        kMascheraProgramma, errore, &fatti))
            return false;
    sincronizza(cartella.fd);

    // The password store, only where the data folder has none: made new
    // there, never replacing anything. What stands at its name must be a
    // store the program can use.
    const QString dati = r.dati.isEmpty() ? programma : QDir::cleanPath(r.dati);
    const Descrittore cartellaDati(r.dati.isEmpty() ? ::fcntl(cartella.fd, F_DUPFD_CLOEXEC, 0)
                                                     : raggiungi(dati, kModoCartellaDati, errore, {}, false, &fatti));
    if (cartellaDati.fd < 0)
        return false;
    bool esisteva = false;
    if (!scriviFile(cartellaDati.fd, dati, archiviopassword::kFile, password, false, false, mascheraArchivio(), errore,
                    &fatti, &esisteva))
        return false;
    if (esisteva) {
        const QString motivo = nonUnArchivio(cartellaDati.fd, dati);
        if (!motivo.isEmpty()) {
            *errore = motivo;
            return false;
        }
    } else {
        sincronizza(cartellaDati.fd);
    }
    fatti.tieni();

    if (r.menu.isEmpty())
        return true;
    // Judged above: what fails now (a full disk, say) leaves the program
    // installed without its entry, and says so.
    const QString menu = cartellaDelMenu(r);
    const auto senza = [&](const QString &motivo) {
        *errore = QStringLiteral("the program is installed in %1, but its entry in the applications menu could not "
                                 "be made in %2: %3. Start it with %4")
                      .arg(mostrato(programma), mostrato(menu), motivo,
                           perLaShell(QDir(programma).filePath(fileDelProgramma().constFirst()))
                               + (r.dati.isEmpty() ? QString() : QLatin1Char(' ') + perLaShell(dati)));
        return false;
    };
    QString motivo;
    const QString suaCartella = QStringLiteral("its folder");
    const Descrittore cartellaMenu(raggiungi(menu, modo, &motivo, creabilePrivata(suaCartella, modo)));
    if (cartellaMenu.fd < 0 || !soloNostra(cartellaMenu.fd, menu, suaCartella, &motivo))
        return senza(motivo);
    const QString titolo = titoloVoceMenu(dati, r.casa);
    const QString nomeVoce = nomeVoceMenu(dati, r.casa);
    const QByteArray voce = voceMenu(QDir(programma).filePath(fileDelProgramma().constFirst()),
                                     r.dati.isEmpty() ? QString() : dati, QDir(programma).filePath(kIcona), titolo);
    if (voce.isEmpty())
        return senza(QStringLiteral("a folder's name holds a control character"));
    rimuoviRimasti(cartellaMenu.fd, {nomeVoce});
    if (!scriviFile(cartellaMenu.fd, menu, nomeVoce, voce, false, true, kMascheraProgramma, &motivo, nullptr))
        return senza(motivo);
    if (nomeVoce != kVoceMenu)
        togliVoceVecchia(cartellaMenu.fd, voce);
    sincronizza(cartellaMenu.fd);
    avvisi->append(QStringLiteral("the applications menu has the entry \"%1\" (%2)")
                       .arg(titolo, mostrato(QDir(menu).filePath(nomeVoce))));
    return true;
}

} // namespace installazione
