#pragma once

#include <QPixmap>

// The pictures of the registry windows that the slip windows do not have:
// the telephone of the dial buttons, the envelope of the mail buttons and
// the word-processor page of the export.
namespace figureregistro {

enum class Figura { Telefono, Busta, Documento };

QPixmap disegno(Figura figura, int larghezza, int altezza);

} // namespace figureregistro
