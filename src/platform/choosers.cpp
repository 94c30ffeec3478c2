/*
 * Routes the three choosers through a replaceable service; installa with null restores the real
 * one, which opens the toolkit's static file dialogs.
 */
#include "platform/choosers.h"

#include <QApplication>
#include <QFileDialog>

namespace chooser {

namespace {
ServizioReale g_reale;
Servizio *g_servizio = &g_reale;
}

Servizio &servizio() { return *g_servizio; }
void installa(Servizio *s) { g_servizio = s ? s : &g_reale; }

QString ServizioReale::cartella(const QString &titolo, const QString &iniziale)
{
    // Each dialog is parented to the active window when there is one; an empty path from the
    // dialog means the user cancelled.
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), titolo, iniziale);
}

QString ServizioReale::apriFile(const QString &titolo, const QString &cartella, const QString &filtro)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), titolo, cartella, filtro);
}

QString ServizioReale::salvaFile(const QString &titolo, const QString &iniziale, const QString &filtro)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), titolo, iniziale, filtro);
}

} // namespace chooser
