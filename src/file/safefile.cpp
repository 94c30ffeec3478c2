#include "file/safefile.h"

#include "file/descrittore.h"
#include "file/nomefile.h"

#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filesicuro {

namespace {
struct Guasto { int occorrenza = 0; int visti = 0; int numeroErrore = EIO; };
QHash<int, Guasto> g_guasti;
QStringList g_nomiFissati;

} // namespace

QString parteCasuale()
{
    if (!g_nomiFissati.isEmpty())
        return g_nomiFissati.takeFirst();
    static const char cifre[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString parte;
    for (int i = 0; i < 6; ++i)
        parte += QLatin1Char(cifre[QRandomGenerator::system()->bounded(int(sizeof(cifre) - 1))]);
    return parte;
}

namespace {

// The folder where writes are refused, if any.
bool g_vietataAttiva = false;
cammino::Posto::Id g_vietata;

const QString &prefissoTemporanei()
{
    static const QString p = QStringLiteral(".quorvale-temp.");
    return p;
}

bool errore(int numero)
{
    errno = numero;
    return false;
}

int fallisce(int numero)
{
    errno = numero;
    return -1;
}

// The errno for something that is not a plain file.
int nonRegolare(const struct stat &st)
{
    return S_ISLNK(st.st_mode) ? ELOOP : S_ISDIR(st.st_mode) ? EISDIR : EPERM;
}

// Opens anew, for reading or writing (flag), the file judged (visto) that
// the path descriptor percorso holds: through the descriptor itself, so
// that nothing put at its name meanwhile can be opened instead. Where /proc
// is not mounted, by its name nome in cartella (see apriRegolare). The
// descriptor, or -1 with errno set.
int riapri(int percorso, int flag, int cartella, const QByteArray &nome, const struct stat &visto)
{
    const int modo = (flag & (O_ACCMODE | O_APPEND)) | O_NOCTTY | O_CLOEXEC;
    Descrittore fd(::open(percorsoDescrittore(percorso).constData(), modo));
    if (!fd.valido() && errno == ENOENT && ::access("/proc/self/fd", X_OK) != 0) {
        fd.prendi(::openat(cartella, nome.constData(), modo | O_NOFOLLOW | O_NONBLOCK));
        const int stato = fd.valido() ? ::fcntl(fd.fd, F_GETFL) : -1;
        if (stato >= 0)
            ::fcntl(fd.fd, F_SETFL, stato & ~O_NONBLOCK);
    }
    if (!fd.valido())
        return -1;
    struct stat aperto;
    if (::fstat(fd.fd, &aperto) != 0)
        return -1;
    if (!stessoFile(aperto, visto))
        return fallisce(S_ISREG(aperto.st_mode) ? EBUSY : nonRegolare(aperto));
    return fd.lascia();
}

// The file judged, held by the path descriptor percorso, as flag asks: that
// descriptor itself (O_PATH), or the file opened anew through it, the path
// descriptor closed.
int daPercorso(Descrittore percorso, int flag, int cartella, const QByteArray &nome, const struct stat &visto)
{
    if (flag & O_PATH)
        return percorso.lascia();
    return riapri(percorso.fd, flag, cartella, nome, visto);
}

// The plain file at the place reached, as apriRegolare opens it (flag), of
// the owner a link of another user requires and no larger than massimo
// (when given); *st, when given, gets its status. A link put at the name
// after the walk: EACCES.
int apriNelPosto(const cammino::Posto &posto, int flag, qint64 massimo = -1, struct stat *st = nullptr)
{
    struct stat visto;
    Descrittore percorso(apriRegolare(posto.cartella(), posto.nome(), O_PATH, &visto));
    if (!percorso.valido())
        return fallisce(errno == ELOOP ? EACCES : errno);
    if (!posto.proprietarioAmmesso(visto.st_uid))
        return fallisce(EACCES);
    if (massimo >= 0 && visto.st_size > massimo)
        return fallisce(EFBIG);
    if (st)
        *st = visto;
    return daPercorso(std::move(percorso), flag, posto.cartella(), posto.nome(), visto);
}

// Locks a new temporary file for as long as it is being written. Where the
// file system gives no locks there is none: the clean-up then goes by the
// file's age alone.
void bloccaTemporaneo(int fd)
{
    struct flock l = tuttoIlFile(F_WRLCK);
    ::fcntl(fd, F_OFD_SETLK, &l);
}

// An ACL, freed with its holder.
struct Acl
{
    acl_t a = nullptr;
    explicit Acl(acl_t x) : a(x) {}
    ~Acl()
    {
        if (a)
            acl_free(a);
    }
    Acl(const Acl &) = delete;
    Acl &operator=(const Acl &) = delete;
};

// The access ACL of the open file (opened for reading, or as a path only).
acl_t aclDi(int fd)
{
    acl_t a = acl_get_fd(fd);
    if (a || errno != EBADF)
        return a;
    return acl_get_file(percorsoDescrittore(fd).constData(), ACL_TYPE_ACCESS);
}

// Gives the new file fd what the old file (open as vecchio) has, for
// everyone who shares its folder: owner (where allowed), group, then the
// permission bits, since a change of owner or group may clear the special
// ones, and last the ACL, which sets the bits it covers to what they were.
bool comeIlVecchio(int fd, int vecchio)
{
    struct stat v;
    struct stat nuovo;
    if (::fstat(vecchio, &v) != 0 || ::fstat(fd, &nuovo) != 0)
        return false;
    mode_t modo = v.st_mode & 07777;
    if (nuovo.st_uid != v.st_uid && ::fchown(fd, v.st_uid, v.st_gid) == 0) {
        nuovo.st_uid = v.st_uid;
        nuovo.st_gid = v.st_gid;
    }
    if (nuovo.st_uid != v.st_uid)
        modo &= ~mode_t(S_ISUID); // the old owner's, not this user's
    if (nuovo.st_gid != v.st_gid && ::fchown(fd, uid_t(-1), v.st_gid) != 0) {
        // A group this user is not in. The file may then belong to the
        // user's own group only where that group's members, and the old
        // group's, get what everyone else gets anyway.
        const mode_t gruppo = (v.st_mode >> 3) & 07;
        const mode_t altri = v.st_mode & 07;
        if ((gruppo & ~altri) != 0)
            return errore(EPERM);
        modo &= ~mode_t(S_ISGID);
    }
    if (::fchmod(fd, modo) != 0)
        return false;
    // Entries beyond the permission bits (a colleague given access by name).
    const Acl acl(aclDi(vecchio));
    if (!acl.a || acl_equiv_mode(acl.a, nullptr) == 0)
        return true;
    return acl_set_fd(fd, acl.a) == 0;
}

// Whether a file's last change is within the last ten minutes (either way:
// the clock of a file server may run ahead of this one).
bool recente(const struct stat &st)
{
    constexpr long long kSecondi = 10 * 60;
    return std::llabs(static_cast<long long>(std::time(nullptr)) - static_cast<long long>(st.st_mtime)) < kSecondi;
}

// Whether nome is one that FileTemporaneo makes for a file that
// nomeRiscritto accepts: the prefix, that name, "." and six letters and digits.
bool eTemporaneo(const QString &nome, const std::function<bool(const QString &)> &nomeRiscritto)
{
    constexpr int kCasuali = 6;
    const QString &prefisso = prefissoTemporanei();
    if (!nome.startsWith(prefisso) || nome.size() < prefisso.size() + kCasuali + 2
        || nome.at(nome.size() - kCasuali - 1) != QLatin1Char('.'))
        return false;
    for (int i = nome.size() - kCasuali; i < nome.size(); ++i) {
        const char16_t c = nome.at(i).unicode();
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return nomeRiscritto(nome.mid(prefisso.size(), nome.size() - prefisso.size() - kCasuali - 1));
}

// Removes the temporary file nome of the open folder when it is a plain
// file nobody is writing; the file removed is the very one looked at. Only
// its name goes, so one with other names (no rewrite's, then) loses that
// name alone.
bool rimuoviSeAbbandonato(int cartella, const QByteArray &nome)
{
    struct stat prima;
    const Descrittore percorso(apriRegolare(cartella, nome, O_PATH, &prima, true));
    if (!percorso.valido() || recente(prima))
        return false;
    const Descrittore fd(riapri(percorso.fd, O_RDONLY, cartella, nome, prima));
    struct stat aperto;
    if (!fd.valido() || ::fstat(fd.fd, &aperto) != 0 || recente(aperto))
        return false;
    // A read lock is refused while anyone holds the write lock of a
    // temporary file being written; a file system without locks leaves the
    // age alone to tell.
    struct flock l = tuttoIlFile(F_RDLCK);
    const bool libero =
        ::fcntl(fd.fd, F_OFD_SETLK, &l) == 0 || errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP;
    struct stat ora;
    return libero && ::fstatat(cartella, nome.constData(), &ora, AT_SYMLINK_NOFOLLOW) == 0 && stessoFile(ora, aperto)
           && ::unlinkat(cartella, nome.constData(), 0) == 0;
}
} // namespace

void iniettaGuasto(Passo passo, int occorrenza, int numeroErrore)
{
    g_guasti[static_cast<int>(passo)] = Guasto{occorrenza, 0, numeroErrore};
}

void azzeraGuasti()
{
    g_guasti.clear();
    g_nomiFissati.clear();
}

void fissaNomiTemporanei(const QStringList &parti) { g_nomiFissati = parti; }

bool guasto(Passo passo)
{
    auto it = g_guasti.find(static_cast<int>(passo));
    if (it == g_guasti.end())
        return false;
    ++it->visti;
    if (it->visti == it->occorrenza) {
        errno = it->numeroErrore;
        g_guasti.erase(it);
        return true;
    }
    return false;
}

QList<QByteArray> nomiNellaCartella(int cartella)
{
    QList<QByteArray> nomi;
    Descrittore elenco(::openat(cartella, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR *d = elenco.valido() ? ::fdopendir(elenco.fd) : nullptr;
    if (!d)
        return nomi;
    elenco.lascia(); // the listing's now
    while (const struct dirent *voce = ::readdir(d)) {
        const QByteArray nome(voce->d_name);
        if (nome != "." && nome != "..")
            nomi.append(nome);
    }
    ::closedir(d);
    return nomi;
}

bool haIlNome(int fd, int cartella, const QByteArray &nome)
{
    struct stat a;
    struct stat b;
    return ::fstat(fd, &a) == 0 && ::fstatat(cartella, nome.constData(), &b, AT_SYMLINK_NOFOLLOW) == 0
           && stessoFile(a, b);
}

bool nominaSeLibero(int fd, int cartella, const QByteArray &da, const QByteArray &a)
{
    if (::renameat2(cartella, da.constData(), cartella, a.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that rename: a second name fails where the name
    // is taken. Where a file cannot have one either, it is not named.
    if (::linkat(cartella, da.constData(), cartella, a.constData(), 0) != 0)
        return false;
    // The old name goes only while it names this very file: anything put
    // there meanwhile stays.
    int numeroErrore = EBUSY;
    if (haIlNome(fd, cartella, da)) {
        if (::unlinkat(cartella, da.constData(), 0) == 0)
            return true;
        numeroErrore = errno;
    }
    // Still with two names, it would be refused as any file with other
    // names is: it goes from the new name again.
    if (haIlNome(fd, cartella, a))
        ::unlinkat(cartella, a.constData(), 0);
    return errore(numeroErrore);
}

mode_t mascheraCreazione()
{
    QFile stato(QStringLiteral("/proc/self/status"));
    if (stato.open(QIODevice::ReadOnly)) {
        for (const QByteArray &riga : stato.readAll().split('\n')) {
            if (!riga.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint maschera = riga.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return mode_t(maschera & 0777);
        }
    }
    return 077; // unknown: private
}

mode_t modoNuovo(uid_t proprietarioCartella, gid_t gruppoCartella, mode_t modoCartella, uid_t proprietario,
                 gid_t gruppo, Uso uso, mode_t maschera)
{
    // Writing in a folder takes both its write and its search bit.
    const bool scriveIlProprietario = (modoCartella & 0300) == 0300;
    const bool scriveIlGruppo = (modoCartella & 0030) == 0030;
    const bool scrivonoTutti = (modoCartella & 0003) == 0003;
    mode_t modo = 0;
    // The file's owner made it, so may write the folder (unless it is the
    // folder's owner, who has its own bits).
    if (proprietario != proprietarioCartella || scriveIlProprietario)
        modo |= 0600;
    if ((scriveIlGruppo && gruppo == gruppoCartella) || scrivonoTutti)
        modo |= 0060;
    if (scrivonoTutti)
        modo |= 0006;
    if (uso == Uso::Dati)
        modo |= 0666 & ~maschera;
    return modo;
}

bool aclPredefinita(int cartella)
{
    const Acl acl(acl_get_file(percorsoDescrittore(cartella).constData(), ACL_TYPE_DEFAULT));
    if (acl.a)
        return acl_entries(acl.a) > 0;
    if (errno != ENOENT)
        return false;
    // Without /proc: the folder opened for reading tells it.
    const Descrittore fd(::openat(cartella, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.valido() && ::fgetxattr(fd.fd, "system.posix_acl_default", nullptr, 0) > 0;
}

namespace {
// preparaNuovo, for a folder known to have a default ACL or not, under
// the file-creation mask maschera.
bool daiPermessi(int fd, int cartella, Uso uso, bool acl, mode_t maschera)
{
    struct stat c;
    struct stat f;
    if (::fstat(cartella, &c) != 0 || ::fstat(fd, &f) != 0)
        return false;
    // The superuser's file goes to the folder's owner, who can then use it.
    if (::geteuid() == 0 && f.st_uid != c.st_uid && (c.st_mode & 0300) == 0300
        && ::fchown(fd, c.st_uid, c.st_gid) == 0) {
        f.st_uid = c.st_uid;
        f.st_gid = c.st_gid;
    }
    if (f.st_gid != c.st_gid && ::fchown(fd, uid_t(-1), c.st_gid) == 0)
        f.st_gid = c.st_gid;
    if (acl)
        return true;
    return ::fchmod(fd, modoNuovo(c.st_uid, c.st_gid, c.st_mode, f.st_uid, f.st_gid, uso, maschera)) == 0;
}

// Makes the file nome in the open folder with mode modo, prepared by
// prepara before it gets its name (see creaNuovo).
int creaPreparato(int cartella, const QByteArray &nome, mode_t modo, const std::function<bool(int)> &prepara)
{
    Descrittore fd(::openat(cartella, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, modo));
    if (fd.valido()) {
        errno = 0;
        if (!prepara(fd.fd))
            return fallisce(errno ? errno : EIO);
        if (::linkat(AT_FDCWD, percorsoDescrittore(fd.fd).constData(), cartella, nome.constData(),
                     AT_SYMLINK_FOLLOW)
            == 0)
            return fd.lascia();
        // Without /proc the file is made under its name below.
        if (errno != ENOENT || ::access("/proc/self/fd", X_OK) == 0)
            return -1;
        fd.chiudi();
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return -1;
    }
    // A file system that makes no unnamed files (network and FUSE ones):
    // made under its name, exclusively and never through a link.
    fd.prendi(::openat(cartella, nome.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, modo));
    if (!fd.valido())
        return -1;
    errno = 0;
    if (!prepara(fd.fd)) {
        const int numeroErrore = errno ? errno : EIO;
        if (haIlNome(fd.fd, cartella, nome))
            ::unlinkat(cartella, nome.constData(), 0);
        return fallisce(numeroErrore);
    }
    return fd.lascia();
}
} // namespace

bool preparaNuovo(int fd, int cartella, Uso uso)
{
    return daiPermessi(fd, cartella, uso, aclPredefinita(cartella), mascheraCreazione());
}

int creaNuovo(int cartella, const QByteArray &nome, Uso uso, const std::function<bool(int)> &prima,
              std::optional<mode_t> maschera)
{
    // Under a default ACL the file takes it as the system gives it.
    const bool acl = aclPredefinita(cartella);
    const mode_t m = maschera ? *maschera : mascheraCreazione();
    return creaPreparato(cartella, nome, acl ? 0666 : 0600,
                         [&](int fd) { return (!prima || prima(fd)) && daiPermessi(fd, cartella, uso, acl, m); });
}

void vietaScritture(const QString &cartella)
{
    g_vietataAttiva = false;
    if (cartella.isEmpty())
        return;
    // A folder the walker cannot reach cannot be written through it either.
    struct stat st;
    const Descrittore fd(cammino::apriCartella(cartella));
    if (fd.valido() && ::fstat(fd.fd, &st) == 0) {
        g_vietata = idFile(st);
        g_vietataAttiva = true;
    }
}

bool scritturaVietata(const cammino::Posto &posto)
{
    // The folders where the name was looked up: the path's own, each a link
    // at its end led to, and so the folder reached.
    return g_vietataAttiva && posto.cartelleDelNome().contains(g_vietata);
}

QString nomeTemporaneo(const QString &percorso, const QString &parte)
{
    const QFileInfo fi(percorso);
    return fi.path() + QLatin1Char('/') + prefissoTemporanei() + fi.fileName() + QLatin1Char('.') + parte;
}

int apriRegolare(int cartella, const QByteArray &nome, int flag, struct stat *st, bool altriNomi)
{
    struct stat visto;
    Descrittore percorso(::openat(cartella, nome.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!percorso.valido() || ::fstat(percorso.fd, &visto) != 0)
        return -1;
    if (!S_ISREG(visto.st_mode))
        return fallisce(nonRegolare(visto));
    if (visto.st_nlink > 1 && !altriNomi)
        return fallisce(EMLINK);
    if (st)
        *st = visto;
    return daPercorso(std::move(percorso), flag, cartella, nome, visto);
}

int apriInLettura(const cammino::Posto &posto, qint64 massimo)
{
    return apriNelPosto(posto, O_RDONLY, massimo);
}

int apriInLettura(const QString &percorso, qint64 massimo)
{
    cammino::Posto posto;
    if (!cammino::raggiungi(percorso, &posto))
        return -1;
    return apriInLettura(posto, massimo);
}

bool leggiTutto(const QString &percorso, QByteArray *dati, qint64 massimo)
{
    dati->clear();
    const Descrittore fd(apriInLettura(percorso, massimo));
    return fd.valido() && leggiTutto(fd.fd, dati, massimo);
}

bool leggiTutto(int fd, QByteArray *dati, qint64 massimo)
{
    dati->clear();
    // Up to one byte beyond the bound, however the file grew since it was
    // judged: a file longer than the bound is not read on.
    struct stat st;
    const qint64 attesi = ::fstat(fd, &st) == 0 ? std::min<qint64>(st.st_size, massimo) : 0;
    QByteArray letti(attesi + 1, Qt::Uninitialized);
    qint64 n = 0;
    while (n < letti.size()) {
        const ssize_t r = ::read(fd, letti.data() + n, size_t(letti.size() - n));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return false;
        if (r == 0)
            break;
        n += r;
        if (n == letti.size() && n <= massimo)
            letti.resize(std::min<qint64>(massimo + 1, 2 * letti.size()));
    }
    if (n > massimo)
        return errore(EFBIG);
    letti.truncate(n);
    *dati = letti;
    return true;
}

FileTemporaneo::~FileTemporaneo() { scarta(); }

bool FileTemporaneo::crea(const cammino::Posto &posto, int vecchio)
{
    scarta();
    m_scompiglio = Scompiglio();
    if (guasto(Passo::Apertura))
        return false;
    if (!posto.valido())
        return errore(ENOENT);
    if (scritturaVietata(posto))
        return errore(EACCES);
    struct stat v;
    if (vecchio >= 0 && ::fstat(vecchio, &v) != 0)
        return false;
    // A file given another name since it was opened is not replaced: the
    // other name would keep what it held.
    if (vecchio >= 0 && v.st_nlink > 1)
        return errore(EMLINK);
    m_cartella.prendi(posto.duplicaCartella());
    if (!m_cartella.valido())
        return false;
    m_destinazione = posto.nome();
    m_nuovo = vecchio < 0;
    m_vecchio = m_nuovo ? IdFile() : idFile(v);
    const auto blocca = [](int fd) {
        bloccaTemporaneo(fd);
        return true;
    };
    // Enough tries that only a folder where nothing can be created fails.
    for (int tentativo = 0; tentativo < 100; ++tentativo) {
        const QByteArray nome = nomefile::perSistema(
            QFileInfo(nomeTemporaneo(nomefile::daSistema(posto.nome()), parteCasuale())).fileName());
        m_fd.prendi(!m_nuovo ? creaPreparato(m_cartella.fd, nome, 0600,
                                             [&](int nuovo) { return blocca(nuovo) && comeIlVecchio(nuovo, vecchio); })
                             : creaNuovo(m_cartella.fd, nome, Uso::Dati, blocca));
        if (!m_fd.valido()) {
            if (errno == EEXIST)
                continue;
            scarta();
            return false;
        }
        m_nome = nome;
        if (!m_file.open(m_fd.fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
            scarta();
            return errore(EIO);
        }
        return true;
    }
    scarta();
    return errore(EEXIST);
}

namespace {
// The file that a rewrite at the place reached replaces, opened: what the
// new file takes its owner, group, mode and ACL from, and the only file it
// may replace (*vecchio not valid when there is none and one may be made
// there). Opened for reading where this user may (its ACL is read from
// it), as a path only otherwise. False, with errno set, when the place may
// not be rewritten.
bool apriVecchio(const cammino::Posto &posto, Descrittore *vecchio)
{
    struct stat st;
    vecchio->chiudi();
    Descrittore percorso(apriNelPosto(posto, O_PATH, -1, &st));
    if (!percorso.valido())
        return errno == ENOENT && (posto.creabile() || errore(EACCES));
    vecchio->prendi(riapri(percorso.fd, O_RDONLY, posto.cartella(), posto.nome(), st));
    if (vecchio->valido())
        return true;
    if (errno != EACCES)
        return false;
    vecchio->prendi(percorso.lascia());
    return true;
}
} // namespace

bool FileTemporaneo::crea(const QString &percorso)
{
    cammino::Posto posto;
    Descrittore vecchio;
    return cammino::raggiungi(percorso, &posto) && apriVecchio(posto, &vecchio) && crea(posto, vecchio.fd);
}

bool FileTemporaneo::nostro(const QByteArray &nome) const
{
    return m_fd.valido() && m_cartella.valido() && haIlNome(m_fd.fd, m_cartella.fd, nome);
}

bool FileTemporaneo::mettiNuovo()
{
    // Only where nothing stands: whatever was put at the name meanwhile
    // stays, and the rewrite is refused.
    struct stat ora;
    if (::fstatat(m_cartella.fd, m_destinazione.constData(), &ora, AT_SYMLINK_NOFOLLOW) == 0)
        return errore(EBUSY);
    if (errno != ENOENT)
        return false;
    if (!nominaSeLibero(m_fd.fd, m_cartella.fd, m_nome, m_destinazione))
        return errore(errno == EEXIST ? EBUSY : errno);
    m_nome.clear(); // no longer this object's to remove
    return true;
}

bool FileTemporaneo::rimettiDopoLoScambio()
{
    const char *temporaneo = m_nome.constData();
    const char *destinazione = m_destinazione.constData();
    if (::renameat2(m_cartella.fd, temporaneo, m_cartella.fd, destinazione, RENAME_EXCHANGE) != 0
        && errno == ENOENT) // the new file was taken from the target's name meanwhile
        ::renameat2(m_cartella.fd, temporaneo, m_cartella.fd, destinazione, RENAME_NOREPLACE);
    // Put back when the temporary name holds the new file again: whatever
    // stood at the target's name is back there.
    if (nostro(m_nome))
        return errore(EBUSY);
    // Someone moved the names again in between. What now stands at the
    // temporary name is no rewrite's: it gets a name the clean-up of
    // temporary files never removes.
    QString recuperato;
    struct stat qui;
    if (::fstatat(m_cartella.fd, temporaneo, &qui, AT_SYMLINK_NOFOLLOW) == 0) {
        for (int tentativo = 0; tentativo < 100; ++tentativo) {
            const QByteArray salvo = m_destinazione + ".recuperato." + nomefile::perSistema(parteCasuale());
            if (::renameat2(m_cartella.fd, temporaneo, m_cartella.fd, salvo.constData(), RENAME_NOREPLACE) == 0) {
                recuperato = nomefile::daSistema(salvo);
                break;
            }
            if (errno != EEXIST)
                break;
        }
    }
    m_nome.clear(); // not this object's file, whatever now stands there
    descriviScompiglio();
    m_scompiglio.recuperato = recuperato;
    return errore(ENOTRECOVERABLE);
}

void FileTemporaneo::descriviScompiglio()
{
    m_scompiglio = Scompiglio();
    m_scompiglio.cartella = nomefile::daSistema(percorsoReale(m_cartella.fd));
    m_scompiglio.destinazione = nomefile::daSistema(m_destinazione);
    struct stat nuovo;
    if (::fstat(m_fd.fd, &nuovo) != 0)
        return;
    for (const QByteArray &nome : nomiNellaCartella(m_cartella.fd)) {
        struct stat st;
        if (::fstatat(m_cartella.fd, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (stessoFile(st, nuovo))
            m_scompiglio.nuovo << nomefile::daSistema(nome);
        else if (idFile(st) == m_vecchio)
            m_scompiglio.vecchio << nomefile::daSistema(nome);
    }
    m_scompiglio.nuovo.sort();
    m_scompiglio.vecchio.sort();
}

bool FileTemporaneo::metti()
{
    if (!m_fd.valido())
        return false;
    if (!chiudi(m_file))
        return false;
    if (guasto(Passo::Rinomina))
        return false;
    const char *temporaneo = m_nome.constData();
    const char *destinazione = m_destinazione.constData();
    const int cartella = m_cartella.fd;
    if (m_nuovo) {
        if (!mettiNuovo())
            return false;
    } else if (::renameat2(cartella, temporaneo, cartella, destinazione, RENAME_EXCHANGE) == 0) {
        // The two names exchanged in one step: what stood at the target's
        // name, now under the temporary's, goes only if it is the file that
        // was opened. Anything else goes back to its name, and the new file
        // back to the temporary's, to be removed with the object.
        struct stat uscito;
        if (::fstatat(cartella, temporaneo, &uscito, AT_SYMLINK_NOFOLLOW) != 0 || idFile(uscito) != m_vecchio)
            return rimettiDopoLoScambio();
        // (Only someone who may remove names in this folder anyway could
        // put another file at this name between the look and the removal.)
        ::unlinkat(cartella, temporaneo, 0);
        m_nome.clear();
    } else if (errno == ENOENT) {
        return errore(EBUSY); // nothing at the target's name any more
    } else if (errno == EINVAL || errno == ENOSYS) {
        // A file system that cannot exchange two names (some network and
        // FUSE ones): the name is checked to name the file opened right
        // before the new file is renamed over it. A name swapped in that
        // very instant would be replaced: only the exchange leaves no
        // moment between the check and the replacement.
        struct stat ora;
        if (::fstatat(cartella, destinazione, &ora, AT_SYMLINK_NOFOLLOW) != 0)
            return errore(errno == ENOENT ? EBUSY : errno);
        if (idFile(ora) != m_vecchio)
            return errore(EBUSY);
        if (::renameat(cartella, temporaneo, cartella, destinazione) != 0)
            return false;
        m_nome.clear();
    } else {
        return false;
    }
    // In place: the file is no longer this object's.
    scarta();
    return true;
}

void FileTemporaneo::scarta()
{
    const int numeroErrore = errno;
    if (m_file.isOpen())
        m_file.close();
    // Only the file this object made, should its name have been taken.
    if (!m_nome.isEmpty() && nostro(m_nome))
        ::unlinkat(m_cartella.fd, m_nome.constData(), 0);
    m_nome.clear();
    m_fd.chiudi();
    m_cartella.chiudi();
    errno = numeroErrore;
}

bool apri(QFile &f, const cammino::Posto &posto, QIODevice::OpenMode modo, bool *creato, qint64 massimo)
{
    if (creato)
        *creato = false;
    if (guasto(Passo::Apertura))
        return false;
    if (!posto.valido())
        return errore(ENOENT);
    Descrittore fd;
    if (!(modo & QIODevice::WriteOnly)) {
        fd.prendi(apriInLettura(posto, massimo));
    } else {
        // A write: never into a folder where writes are refused, and a new
        // file made for all who share the folder.
        if (scritturaVietata(posto))
            return errore(EACCES);
        const int flag =
            ((modo & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY) | ((modo & QIODevice::Append) ? O_APPEND : 0);
        fd.prendi(apriNelPosto(posto, flag, massimo));
        if (!fd.valido() && errno == ENOENT && !(modo & QIODevice::ExistingOnly)) {
            if (!posto.creabile())
                return errore(EACCES);
            fd.prendi(creaNuovo(posto.cartella(), posto.nome(), Uso::Dati));
            if (fd.valido() && creato)
                *creato = true;
            else if (!fd.valido() && errno == EEXIST)
                fd.prendi(apriNelPosto(posto, flag, massimo));
        }
        // Emptied only once known to be the file it should be.
        if (fd.valido() && (modo & QIODevice::Truncate) && ::ftruncate(fd.fd, 0) != 0)
            return false;
    }
    if (!fd.valido())
        return false;
    if (!f.open(fd.fd, modo & ~QIODevice::Truncate, QFileDevice::AutoCloseHandle))
        return errore(EIO);
    fd.lascia(); // the file's now
    return true;
}

bool scrivi(QFile &f, const QByteArray &dati)
{
    if (guasto(Passo::Scrittura))
        return false;
    return f.write(dati) == dati.size();
}

bool scriviA(QFile &f, qint64 posizione, const QByteArray &dati)
{
    if (!f.seek(posizione))
        return false;
    return scrivi(f, dati);
}

bool svuota(QFile &f)
{
    if (guasto(Passo::Flush))
        return false;
    if (!f.flush())
        return false;
    return ::fsync(f.handle()) == 0;
}

bool chiudi(QFile &f)
{
    if (!f.isOpen())
        return true;
    const bool ok = svuota(f);
    const int numeroErrore = errno;
    const bool chiusuraGuasta = guasto(Passo::Chiusura);
    f.close();
    if (!ok)
        errno = numeroErrore;
    return ok && !chiusuraGuasta && f.error() == QFileDevice::NoError;
}

int rimuoviRimasti(int cartella, const std::function<bool(const QString &)> &nomeRiscritto)
{
    // Without the folder's lock a copy may be refused a write anywhere
    // (through a link to the program folder, say): it removes nothing.
    if (g_vietataAttiva)
        return 0;
    int rimossi = 0;
    for (const QByteArray &nome : nomiNellaCartella(cartella))
        if (eTemporaneo(nomefile::daSistema(nome), nomeRiscritto) && rimuoviSeAbbandonato(cartella, nome))
            ++rimossi;
    return rimossi;
}

int rimuoviRimasti(const QString &cartella, const std::function<bool(const QString &)> &nomeRiscritto)
{
    const Descrittore fd(cammino::apriCartella(cartella));
    return fd.valido() ? rimuoviRimasti(fd.fd, nomeRiscritto) : 0;
}

bool rimuovi(const QString &percorso)
{
    if (guasto(Passo::Rimozione))
        return false;
    cammino::Posto posto;
    if (!cammino::raggiungi(percorso, &posto))
        return false;
    if (scritturaVietata(posto))
        return errore(EACCES);
    // Looked at, not opened: a name is all that goes.
    struct stat st;
    if (::fstatat(posto.cartella(), posto.nome().constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISREG(st.st_mode))
        return errore(S_ISLNK(st.st_mode) ? EACCES : nonRegolare(st)); // a link: put there after the walk
    if (!posto.proprietarioAmmesso(st.st_uid))
        return errore(EACCES);
    return ::unlinkat(posto.cartella(), posto.nome().constData(), 0) == 0;
}

bool riscrivi(const cammino::Posto &posto, const std::function<bool(QFile &)> &riempi, QString *errore,
              Scompiglio *scompiglio)
{
    FileTemporaneo tmp;
    Descrittore vecchio;
    auto fallito = [&](const QString &cosa) {
        const int numeroErrore = errno;
        if (errore)
            *errore = cosa;
        if (scompiglio)
            *scompiglio = tmp.scompiglio();
        tmp.scarta();
        vecchio.chiudi();
        errno = numeroErrore;
        return false;
    };
    if (!posto.valido()) {
        errno = ENOENT;
        return fallito(QStringLiteral("apertura"));
    }
    if (scritturaVietata(posto)) {
        errno = EACCES;
        return fallito(QStringLiteral("apertura"));
    }
    if (!apriVecchio(posto, &vecchio) || !tmp.crea(posto, vecchio.fd))
        return fallito(QStringLiteral("apertura"));
    vecchio.chiudi();
    errno = 0;
    if (!riempi(tmp.file())) {
        if (errno == 0)
            errno = ECANCELED;
        return fallito(QStringLiteral("scrittura"));
    }
    if (!chiudi(tmp.file()))
        return fallito(QStringLiteral("chiusura"));
    if (!tmp.metti())
        return fallito(QStringLiteral("rinomina"));
    return true;
}

bool scriviTutto(const cammino::Posto &posto, const QByteArray &dati, QString *errore)
{
    return riscrivi(posto, [&](QFile &f) { return scrivi(f, dati); }, errore);
}

bool scriviTutto(const QString &percorso, const QByteArray &dati, QString *errore)
{
    cammino::Posto posto;
    if (!cammino::raggiungi(percorso, &posto)) {
        if (errore)
            *errore = QStringLiteral("apertura");
        return false;
    }
    return scriviTutto(posto, dati, errore);
}

struct flock tuttoIlFile(short tipo)
{
    struct flock l = {};
    l.l_type = tipo;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 0;
    return l;
}

} // namespace filesicuro
