#include "platform/shell.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace shell {

namespace {
ServizioReale g_reale;
Servizio *g_servizio = &g_reale;
}

Servizio &servizio() { return *g_servizio; }
void installa(Servizio *s) { g_servizio = s ? s : &g_reale; }

bool ServizioReale::apriDocumento(const QString &percorso)
{
    QFileInfo fi(percorso);
    if (!fi.exists() || !fi.isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
}

bool ServizioReale::apriUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

bool ServizioRegistrato::apriDocumento(const QString &percorso)
{
    documenti.append(percorso);
    return esito && QFileInfo(percorso).isFile();
}

} // namespace shell
