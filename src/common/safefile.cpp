#include "common/safefile.h"

#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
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

bool scriviTutto(const QString &percorso, const QByteArray &dati, QString *errore)
{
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
