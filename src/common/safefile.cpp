#include "common/safefile.h"

#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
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
        // The mode of the file it replaces, or of a new file under the
        // user's file-creation mask.
        struct stat st;
        const mode_t modo = ::stat(QFile::encodeName(percorso).constData(), &st) == 0
                                ? st.st_mode & 0777
                                : 0666 & ~mascheraCreazione();
        if (::fchmod(fd, modo) != 0 || !f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            const int numeroErrore = errno;
            ::close(fd);
            ::unlink(QFile::encodeName(nome).constData());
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
    return std::rename(QFile::encodeName(da).constData(), QFile::encodeName(a).constData()) == 0;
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
            ::unlink(QFile::encodeName(tmp).constData());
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

} // namespace filesicuro
