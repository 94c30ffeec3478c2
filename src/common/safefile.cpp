#include "common/safefile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <acl/libacl.h>
#include <sys/acl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filesicuro {

namespace {
struct Guasto { int occorrenza = 0; int visti = 0; int numeroErrore = EIO; };
QHash<int, Guasto> g_guasti;
QStringList g_nomiFissati;

// The random part of a temporary file's name.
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

// The canonical path of the folder where writes are refused, if any.
QString g_vietata;

const QString &prefissoTemporanei()
{
    static const QString p = QStringLiteral(".quorvale-temp.");
    return p;
}

QByteArray nativo(const QString &percorso)
{
    return QFile::encodeName(percorso);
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

// Gives the new file fd what the file at percorso has, for everyone who
// shares its folder: owner (where allowed), group, then the permission
// bits, since a change of owner or group may clear the special ones, and
// last the ACL, which sets the bits it covers to what they were.
bool comeIlVecchio(int fd, const QString &percorso)
{
    struct stat vecchio;
    if (::stat(nativo(percorso).constData(), &vecchio) != 0)
        return false;
    struct stat nuovo;
    if (::fstat(fd, &nuovo) != 0)
        return false;
    mode_t modo = vecchio.st_mode & 07777;
    if (nuovo.st_uid != vecchio.st_uid && ::fchown(fd, vecchio.st_uid, vecchio.st_gid) == 0) {
        nuovo.st_uid = vecchio.st_uid;
        nuovo.st_gid = vecchio.st_gid;
    }
    if (nuovo.st_uid != vecchio.st_uid)
        modo &= ~mode_t(S_ISUID); // the old owner's, not this user's
    if (nuovo.st_gid != vecchio.st_gid && ::fchown(fd, uid_t(-1), vecchio.st_gid) != 0) {
        // A group this user is not in. The file may then belong to the
        // user's own group only where that group's members, and the old
        // group's, get what everyone else gets anyway.
        const mode_t gruppo = (vecchio.st_mode >> 3) & 07;
        const mode_t altri = vecchio.st_mode & 07;
        if ((gruppo & ~altri) != 0) {
            errno = EPERM;
            return false;
        }
        modo &= ~mode_t(S_ISGID);
    }
    if (::fchmod(fd, modo) != 0)
        return false;
    // Entries beyond the permission bits (a colleague given access by name).
    const Acl acl(acl_get_file(nativo(percorso).constData(), ACL_TYPE_ACCESS));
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

bool stessoFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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

// Removes the temporary file at percorso when it is a plain file nobody is
// writing; the file removed is the very one looked at.
bool rimuoviSeAbbandonato(const QString &percorso)
{
    const QByteArray nativo = QFile::encodeName(percorso);
    struct stat prima;
    if (::lstat(nativo.constData(), &prima) != 0 || !S_ISREG(prima.st_mode) || recente(prima))
        return false;
    const int fd = ::open(nativo.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool rimosso = false;
    struct stat aperto;
    if (::fstat(fd, &aperto) == 0 && S_ISREG(aperto.st_mode) && stessoFile(aperto, prima) && !recente(aperto)) {
        // A read lock is refused while anyone holds the write lock of a
        // temporary file being written; a file system without locks
        // leaves the age alone to tell.
        struct flock l = tuttoIlFile(F_RDLCK);
        const bool libero = ::fcntl(fd, F_OFD_SETLK, &l) == 0 || errno == ENOLCK || errno == EINVAL
                            || errno == EOPNOTSUPP;
        struct stat ora;
        if (libero && ::lstat(nativo.constData(), &ora) == 0 && stessoFile(ora, aperto))
            rimosso = ::unlink(nativo.constData()) == 0;
    }
    ::close(fd);
    return rimosso;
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

bool aclPredefinita(const QString &cartella)
{
    const Acl acl(acl_get_file(nativo(cartella).constData(), ACL_TYPE_DEFAULT));
    return acl.a && acl_entries(acl.a) > 0;
}

namespace {
// preparaNuovo, for a folder known to have a default ACL or not.
bool daiPermessi(int fd, const QString &cartella, Uso uso, bool acl)
{
    struct stat c;
    struct stat f;
    if (::stat(nativo(cartella).constData(), &c) != 0 || ::fstat(fd, &f) != 0)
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
    return ::fchmod(fd, modoNuovo(c.st_uid, c.st_gid, c.st_mode, f.st_uid, f.st_gid, uso, mascheraCreazione())) == 0;
}

// Makes the file nome in cartella with mode modo, prepared by prepara
// before it gets its name (see creaNuovo).
int creaPreparato(const QString &cartella, const QString &nome, mode_t modo, const std::function<bool(int)> &prepara)
{
    const QByteArray destinazione = nativo(cartella + QLatin1Char('/') + nome);
    int fd = ::open(nativo(cartella).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, modo);
    if (fd >= 0) {
        if (!prepara(fd)) {
            const int numeroErrore = errno;
            ::close(fd);
            errno = numeroErrore ? numeroErrore : EIO;
            return -1;
        }
        char descrittore[64];
        std::snprintf(descrittore, sizeof descrittore, "/proc/self/fd/%d", fd);
        if (::linkat(AT_FDCWD, descrittore, AT_FDCWD, destinazione.constData(), AT_SYMLINK_FOLLOW) == 0)
            return fd;
        const int numeroErrore = errno;
        ::close(fd);
        errno = numeroErrore;
        // Without /proc the file is made under its name below.
        if (numeroErrore != ENOENT || ::access("/proc/self/fd", X_OK) == 0)
            return -1;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return -1;
    }
    // A file system that makes no unnamed files.
    fd = ::open(destinazione.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, modo);
    if (fd < 0)
        return -1;
    if (!prepara(fd)) {
        const int numeroErrore = errno;
        ::unlink(destinazione.constData());
        ::close(fd);
        errno = numeroErrore ? numeroErrore : EIO;
        return -1;
    }
    return fd;
}
} // namespace

bool preparaNuovo(int fd, const QString &cartella, Uso uso)
{
    return daiPermessi(fd, cartella, uso, aclPredefinita(cartella));
}

int creaNuovo(const QString &cartella, const QString &nome, Uso uso, const std::function<bool(int)> &prima)
{
    // Under a default ACL the file takes it as the system gives it.
    const bool acl = aclPredefinita(cartella);
    return creaPreparato(cartella, nome, acl ? 0666 : 0600,
                         [&](int fd) { return (!prima || prima(fd)) && daiPermessi(fd, cartella, uso, acl); });
}

void vietaScritture(const QString &cartella)
{
    g_vietata.clear();
    if (cartella.isEmpty())
        return;
    const QString canonica = QFileInfo(cartella).canonicalFilePath();
    g_vietata = canonica.isEmpty() ? QDir::cleanPath(QFileInfo(cartella).absoluteFilePath()) : canonica;
}

bool scritturaVietata(const QString &percorso)
{
    if (g_vietata.isEmpty() || percorso.isEmpty())
        return false;
    const QString cartella = QFileInfo(percorso).absolutePath();
    const QString canonica = QFileInfo(cartella).canonicalFilePath();
    return (canonica.isEmpty() ? QDir::cleanPath(cartella) : canonica) == g_vietata;
}

QString nomeTemporaneo(const QString &percorso, const QString &parte)
{
    const QFileInfo fi(percorso);
    return fi.absolutePath() + QLatin1Char('/') + prefissoTemporanei() + fi.fileName() + QLatin1Char('.') + parte;
}

FileTemporaneo::~FileTemporaneo() { scarta(); }

bool FileTemporaneo::crea(const QString &percorso)
{
    scarta();
    if (guasto(Passo::Apertura))
        return false;
    if (scritturaVietata(percorso)) {
        errno = EACCES;
        return false;
    }
    const QString cartella = QFileInfo(percorso).absolutePath();
    struct stat vecchio;
    const bool rifacimento = ::stat(nativo(percorso).constData(), &vecchio) == 0;
    const auto blocca = [](int fd) {
        bloccaTemporaneo(fd);
        return true;
    };
    // Enough tries that only a folder where nothing can be created fails.
    for (int tentativo = 0; tentativo < 100; ++tentativo) {
        const QString nome = nomeTemporaneo(percorso, parteCasuale());
        const QString breve = QFileInfo(nome).fileName();
        const int fd = rifacimento ? creaPreparato(cartella, breve, 0600,
                                                  [&](int nuovo) { return blocca(nuovo) && comeIlVecchio(nuovo, percorso); })
                                   : creaNuovo(cartella, breve, Uso::Dati, blocca);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        m_fd = fd;
        m_percorso = nome;
        if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
            scarta();
            errno = EIO;
            return false;
        }
        return true;
    }
    errno = EEXIST;
    return false;
}

bool FileTemporaneo::metti(const QString &destinazione)
{
    if (m_fd < 0)
        return false;
    if (!chiudi(m_file))
        return false;
    if (guasto(Passo::Rinomina))
        return false;
    if (std::rename(nativo(m_percorso).constData(), nativo(destinazione).constData()) != 0)
        return false;
    // In place: the file is no longer this object's to remove.
    m_percorso.clear();
    scarta();
    return true;
}

void FileTemporaneo::scarta()
{
    const int numeroErrore = errno;
    if (m_file.isOpen())
        m_file.close();
    if (!m_percorso.isEmpty())
        ::unlink(nativo(m_percorso).constData());
    m_percorso.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    errno = numeroErrore;
}

bool apri(QFile &f, QIODevice::OpenMode modo)
{
    if (guasto(Passo::Apertura))
        return false;
    if (!(modo & QIODevice::WriteOnly))
        return f.open(modo);
    // A write: through links that may send one, never into a folder where
    // writes are refused, and a new file made for all who share the folder.
    const QString nome = f.fileName();
    const QString reale = percorsoReale(nome);
    if (reale.isEmpty())
        return false;
    if (scritturaVietata(nome) || scritturaVietata(reale)) {
        errno = EACCES;
        return false;
    }
    int flag = O_NOFOLLOW | O_CLOEXEC | ((modo & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY);
    if (modo & QIODevice::Truncate)
        flag |= O_TRUNC;
    if (modo & QIODevice::Append)
        flag |= O_APPEND;
    int fd = ::open(nativo(reale).constData(), flag);
    if (fd < 0 && errno == ENOENT && !(modo & QIODevice::ExistingOnly)) {
        const QFileInfo fi(reale);
        fd = creaNuovo(fi.absolutePath(), fi.fileName(), Uso::Dati);
        if (fd < 0 && errno == EEXIST)
            fd = ::open(nativo(reale).constData(), flag);
    }
    if (fd < 0)
        return false;
    if (!f.open(fd, modo, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        errno = EIO;
        return false;
    }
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
    const bool chiusuraGuasta = guasto(Passo::Chiusura);
    f.close();
    return ok && !chiusuraGuasta && f.error() == QFileDevice::NoError;
}

int rimuoviRimasti(const QString &cartella, const std::function<bool(const QString &)> &nomeRiscritto)
{
    if (scritturaVietata(cartella + QStringLiteral("/.")))
        return 0;
    int rimossi = 0;
    const QDir d(cartella);
    const QStringList voci = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &nome : voci)
        if (eTemporaneo(nome, nomeRiscritto) && rimuoviSeAbbandonato(d.filePath(nome)))
            ++rimossi;
    return rimossi;
}

bool rimuovi(const QString &percorso)
{
    if (guasto(Passo::Rimozione))
        return false;
    if (scritturaVietata(percorso)) {
        errno = EACCES;
        return false;
    }
    return QFile::remove(percorso);
}

QString percorsoReale(const QString &percorso)
{
    // As many links as the system itself follows before it gives up.
    constexpr int kMassimoCollegamenti = 40;
    QString corrente = percorso;
    for (int i = 0; i <= kMassimoCollegamenti; ++i) {
        const QByteArray nome = nativo(corrente);
        struct stat st;
        if (::lstat(nome.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return corrente;
        QByteArray destinazione(st.st_size > 0 ? st.st_size + 1 : 4096, '\0');
        const ssize_t n = ::readlink(nome.constData(), destinazione.data(), destinazione.size());
        if (n < 0 || n >= destinazione.size())
            return corrente;
        destinazione.truncate(n);
        const QString prossimo = QFile::decodeName(destinazione);
        // A relative target is read from the link's own folder.
        const QString seguente =
            prossimo.startsWith(QLatin1Char('/')) ? prossimo : QFileInfo(corrente).path() + QLatin1Char('/') + prossimo;
        // Someone else's link, to a file not of its owner: not followed.
        if (st.st_uid != ::geteuid()) {
            struct stat puntato;
            if (::lstat(nativo(seguente).constData(), &puntato) != 0 || puntato.st_uid != st.st_uid) {
                errno = EACCES;
                return QString();
            }
        }
        corrente = seguente;
    }
    errno = ELOOP;
    return QString();
}

bool scriviTutto(const QString &destinazione, const QByteArray &dati, QString *errore)
{
    // The file a link names is the one rewritten, so that the link stays.
    const QString percorso = percorsoReale(destinazione);
    FileTemporaneo tmp;
    auto fallito = [&](const QString &cosa) {
        const int numeroErrore = errno;
        if (errore)
            *errore = cosa;
        tmp.scarta();
        errno = numeroErrore;
        return false;
    };
    if (percorso.isEmpty())
        return fallito(QStringLiteral("apertura"));
    if (scritturaVietata(destinazione)) {
        errno = EACCES;
        return fallito(QStringLiteral("apertura"));
    }
    if (!tmp.crea(percorso))
        return fallito(QStringLiteral("apertura"));
    if (!scrivi(tmp.file(), dati))
        return fallito(QStringLiteral("scrittura"));
    if (!chiudi(tmp.file()))
        return fallito(QStringLiteral("chiusura"));
    if (!tmp.metti(percorso))
        return fallito(QStringLiteral("rinomina"));
    return true;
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
