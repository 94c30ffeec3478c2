#include "common/safefile.h"

#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace filesicuro {

namespace {
struct Guasto { int occorrenza = 0; int visti = 0; int numeroErrore = EIO; };
QHash<int, Guasto> g_guasti;
}

void iniettaGuasto(Passo passo, int occorrenza, int numeroErrore)
{
    g_guasti[static_cast<int>(passo)] = Guasto{occorrenza, 0, numeroErrore};
}

void azzeraGuasti() { g_guasti.clear(); }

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
    const QFileInfo fi(percorso);
    const QString tmp = fi.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + fi.fileName()
                        + QStringLiteral(".scrittura");
    QFile f(tmp);
    auto fallito = [&](const QString &cosa) {
        const int numeroErrore = errno;
        if (errore)
            *errore = cosa;
        if (f.isOpen())
            f.close();
        QFile::remove(tmp);
        errno = numeroErrore;
        return false;
    };
    if (!apri(f, QIODevice::WriteOnly | QIODevice::Truncate))
        return fallito(QStringLiteral("apertura"));
    if (fi.exists())
        f.setPermissions(QFile(percorso).permissions());
    if (!scrivi(f, dati))
        return fallito(QStringLiteral("scrittura"));
    if (!chiudi(f))
        return fallito(QStringLiteral("chiusura"));
    if (!rinomina(tmp, percorso))
        return fallito(QStringLiteral("rinomina"));
    return true;
}

} // namespace filesicuro
