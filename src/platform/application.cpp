/*
 * Keeps the ending service behind a replaceable pointer, the real one by default; termina unloads
 * every window before asking the installed service to end.
 */
#include "platform/application.h"

#include "common/window.h"

#include <QApplication>

namespace applicazione {

namespace {
ServizioReale g_reale;
Servizio *g_servizio = &g_reale;
}

Servizio &servizio() { return *g_servizio; }
void installa(Servizio *s) { g_servizio = s ? s : &g_reale; }

void termina(int codice)
{
    Finestra::scaricaTutte();
    servizio().termina(codice);
}

void ServizioReale::termina(int codice) { QCoreApplication::exit(codice); }

} // namespace applicazione
