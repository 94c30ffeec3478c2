#pragma once

#include "common/formprint.h"

#include <QString>

class QWidget;

// Controls of a loaded window found by their names, for the prints that read
// another window's fields as it stands on screen.
namespace controlli {

// The loaded window with this object name, or null.
QWidget *finestra(const QString &nome);
// The text of a named control (text box, label, combo box, multi-line box).
QString testo(QWidget *finestra, const QString &controllo);
// The value of a named check box: 0, 1 or 2 (grey); 0 when there is none.
int spunta(QWidget *finestra, const QString &controllo);
// A print source over a window's controls.
modulo::Sorgente sorgente(QWidget *finestra);

} // namespace controlli
