#include "platform/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>

namespace shell {

namespace {
ServizioReale g_reale;
Servizio *g_servizio = &g_reale;
}

Servizio &servizio() { return *g_servizio; }
void installa(Servizio *s) { g_servizio = s ? s : &g_reale; }

namespace {

// What xdg-mime answers, trimmed; empty when it fails.
QString chiediXdgMime(const QStringList &argomenti)
{
    QProcess p;
    p.start(QStringLiteral("xdg-mime"), QStringList{QStringLiteral("query")} + argomenti);
    if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

} // namespace

QString applicazionePredefinita(const QString &tipoMime)
{
    return chiediXdgMime({QStringLiteral("default"), tipoMime});
}

bool ServizioReale::haApplicazione(const QString &percorso)
{
    // The file's type as the desktop's opener will see it.
    QString tipo = chiediXdgMime({QStringLiteral("filetype"), percorso}).section(QLatin1Char(';'), 0, 0);
    if (tipo.isEmpty())
        tipo = QMimeDatabase().mimeTypeForFile(percorso).name();
    return !tipo.isEmpty() && !applicazionePredefinita(tipo).isEmpty();
}

bool ServizioReale::apriDocumento(const QString &percorso)
{
    QFileInfo fi(percorso);
    if (!fi.exists() || !fi.isFile() || !haApplicazione(fi.absoluteFilePath()))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
}

bool ServizioReale::haGestore(const QString &schema)
{
    return !schema.isEmpty()
           && !applicazionePredefinita(QStringLiteral("x-scheme-handler/") + schema.toLower()).isEmpty();
}

bool ServizioReale::apriUrl(const QUrl &url)
{
    // Handed to a desktop with no handler for it, the URL would go nowhere
    // while the hand-off reports success, and the opener's complaints
    // would fill the terminal.
    if (!url.isValid() || !haGestore(url.scheme()))
        return false;
    return QDesktopServices::openUrl(url);
}

bool ServizioRegistrato::apriUrl(const QUrl &url)
{
    if (!haGestore(url.scheme()))
        return false;
    urls.append(url);
    return esito;
}

bool ServizioRegistrato::apriDocumento(const QString &percorso)
{
    documenti.append(percorso);
    return esito && applicazione && QFileInfo(percorso).isFile();
}

} // namespace shell
