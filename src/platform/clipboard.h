#pragma once

#include <QString>

// The system clipboard, the one place that reads and writes it.
namespace appunti {

// Empties the clipboard and puts a plain text on it.
void copiaTesto(const QString &testo);

// The plain text on the clipboard (empty when none); with selezione, the
// text of the mouse selection, where the system has one.
QString testo(bool selezione = false);
bool haSelezione();

} // namespace appunti
