#include "common/safefile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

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

// The user's file-creation mask, read without changing it.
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

// The descriptors that hold the locks of this process's temporary files,
// by the files' paths.
QHash<QString, int> g_blocchi;

// Locks a new temporary file for as long as it is being written. The lock
// belongs to the open file, which a second descriptor keeps open after the
// file itself is closed, until the rename. Where the file system gives no
// locks there is none: the clean-up then goes by the file's age alone.
void blocca(int fd, const QString &nome)
{
    struct flock l = tuttoIlFile(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &l) != 0)
        return;
    const int tiene = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (tiene >= 0)
        g_blocchi.insert(nome, tiene);
}

void sblocca(const QString &nome)
{
    const auto it = g_blocchi.find(nome);
    if (it == g_blocchi.end())
        return;
    const int numeroErrore = errno;
    ::close(*it);
    g_blocchi.erase(it);
    errno = numeroErrore;
}

// Gives the new file fd what the file at percorso has, for everyone who
// shares its folder: owner (where allowed), group, then the permission
// bits, since a change of owner or group may clear the special ones.
bool comeIlVecchio(int fd, const QString &percorso)
{
    struct stat vecchio;
    if (::stat(QFile::encodeName(percorso).constData(), &vecchio) != 0)
        return ::fchmod(fd, 0666 & ~mascheraCreazione()) == 0;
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
    return ::fchmod(fd, modo) == 0;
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

// Whether nome is one that creaTemporaneo makes for a file that
// nomeRiscritto accepts: "." + that name + "." + six letters and digits.
bool nomeTemporaneo(const QString &nome, const std::function<bool(const QString &)> &nomeRiscritto)
{
    constexpr int kCasuali = 6;
    if (nome.size() < kCasuali + 3 || nome.front() != QLatin1Char('.')
        || nome.at(nome.size() - kCasuali - 1) != QLatin1Char('.'))
        return false;
    for (int i = nome.size() - kCasuali; i < nome.size(); ++i) {
        const char16_t c = nome.at(i).unicode();
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return nomeRiscritto(nome.mid(1, nome.size() - kCasuali - 2));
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

bool creaTemporaneo(const QString &percorso, QFile &f, QString *temporaneo)
{
    if (guasto(Passo::Apertura))
        return false;
    const QFileInfo fi(percorso);
    const QString inizio = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QLatin1Char('.');
    // Enough tries that only a folder where nothing can be created fails.
    for (int tentativo = 0; tentativo < 100; ++tentativo) {
        const QString nome = inizio + parteCasuale();
        const int fd = ::open(QFile::encodeName(nome).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        blocca(fd, nome);
        if (!comeIlVecchio(fd, percorso) || !f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            const int numeroErrore = errno;
            ::close(fd);
            scarta(nome);
            errno = numeroErrore ? numeroErrore : EIO;
            return false;
        }
        *temporaneo = nome;
        return true;
    }
    errno = EEXIST;
    return false;
}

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

bool apri(QFile &f, QIODevice::OpenMode modo)
{
    if (guasto(Passo::Apertura))
        return false;
    return f.open(modo);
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

bool rinomina(const QString &da, const QString &a)
{
    if (guasto(Passo::Rinomina))
        return false;
    if (std::rename(QFile::encodeName(da).constData(), QFile::encodeName(a).constData()) != 0)
        return false;
    sblocca(da);
    return true;
}

void scarta(const QString &temporaneo)
{
    const int numeroErrore = errno;
    ::unlink(QFile::encodeName(temporaneo).constData());
    sblocca(temporaneo);
    errno = numeroErrore;
}

int rimuoviRimasti(const QString &cartella, const std::function<bool(const QString &)> &nomeRiscritto)
{
    int rimossi = 0;
    const QDir d(cartella);
    const QStringList voci = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &nome : voci)
        if (nomeTemporaneo(nome, nomeRiscritto) && rimuoviSeAbbandonato(d.filePath(nome)))
            ++rimossi;
    return rimossi;
}

bool rimuovi(const QString &percorso)
{
    if (guasto(Passo::Rimozione))
        return false;
    return QFile::remove(percorso);
}

QString percorsoReale(const QString &percorso)
{
    // As many links as the system itself follows before it gives up.
    constexpr int kMassimoCollegamenti = 40;
    QString corrente = percorso;
    for (int i = 0; i <= kMassimoCollegamenti; ++i) {
        const QByteArray nativo = QFile::encodeName(corrente);
        struct stat st;
        if (::lstat(nativo.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return corrente;
        QByteArray destinazione(st.st_size > 0 ? st.st_size + 1 : 4096, '\0');
        const ssize_t n = ::readlink(nativo.constData(), destinazione.data(), destinazione.size());
        if (n < 0 || n >= destinazione.size())
            return corrente;
        destinazione.truncate(n);
        const QString nome = QFile::decodeName(destinazione);
        // A relative target is read from the link's own folder.
        corrente = nome.startsWith(QLatin1Char('/')) ? nome : QFileInfo(corrente).path() + QLatin1Char('/') + nome;
    }
    errno = ELOOP;
    return QString();
}

bool scriviTutto(const QString &destinazione, const QByteArray &dati, QString *errore)
{
    // The file a link names is the one rewritten, so that the link stays.
    const QString percorso = percorsoReale(destinazione);
    if (percorso.isEmpty()) {
        if (errore)
            *errore = QStringLiteral("apertura");
        return false;
    }
    QFile f;
    QString tmp;
    auto fallito = [&](const QString &cosa) {
        const int numeroErrore = errno;
        if (errore)
            *errore = cosa;
        if (f.isOpen())
            f.close();
        if (!tmp.isEmpty())
            scarta(tmp);
        errno = numeroErrore;
        return false;
    };
    if (!creaTemporaneo(percorso, f, &tmp))
        return fallito(QStringLiteral("apertura"));
    if (!scrivi(f, dati))
        return fallito(QStringLiteral("scrittura"));
    if (!chiudi(f))
        return fallito(QStringLiteral("chiusura"));
    if (!rinomina(tmp, percorso))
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
