/*
 * Forwards the clipboard functions to the installed service, which is the real one unless a double
 * is installed; installa with null goes back to the real one.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace appunti {

namespace {
ServizioReale g_reale;
Servizio *g_servizio = &g_reale;
}

Servizio &servizio() { return *g_servizio; }
void installa(Servizio *s) { g_servizio = s ? s : &g_reale; }

void copiaTesto(const QString &t) { servizio().copiaTesto(t); }
QString testo(bool selezione) { return servizio().testo(selezione); }
bool haSelezione() { return servizio().haSelezione(); }

void ServizioReale::copiaTesto(const QString &testo)
{
    QClipboard *c = QGuiApplication::clipboard();
    // Without an application clipboard the copy does nothing, just as reading gives an empty text
    // and haSelezione gives false.
    if (!c)
        return;
    c->clear();
    c->setText(testo);
}

QString ServizioReale::testo(bool selezione)
{
    QClipboard *c = QGuiApplication::clipboard();
    return c ? c->text(selezione ? QClipboard::Selection : QClipboard::Clipboard) : QString();
}

bool ServizioReale::haSelezione()
{
    QClipboard *c = QGuiApplication::clipboard();
    return c && c->supportsSelection();
}

} // namespace appunti
