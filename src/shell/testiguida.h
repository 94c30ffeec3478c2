#pragma once

#include <QStringList>

// The help topics of the shell's windows.
namespace testiguida {

QString titoloPassword();
QStringList password();          // the sign-in window
QStringList cambioPassword();    // the password change
QString titoloMenu();
QStringList menu();
QString titoloSeparatore();
QStringList separatore();

} // namespace testiguida
