#pragma once

#include <QString>

// The system clipboard, the one place that writes it.
namespace appunti {

// Empties the clipboard and puts a plain text on it.
void copiaTesto(const QString &testo);

} // namespace appunti
