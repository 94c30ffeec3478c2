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

void termina()
{
    Finestra::scaricaTutte();
    servizio().termina();
}

void ServizioReale::termina() { QCoreApplication::exit(0); }

} // namespace applicazione
