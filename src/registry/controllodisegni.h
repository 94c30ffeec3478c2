#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The pictures of the three checker dialogs, drawn by the program itself.
namespace disegniControllo {

enum class Logo { PartitaIva, CodiceFiscale, CartaCredito };

// The logo above the box.
QPixmap logo(Logo tipo, QSize dimensione);
// The large check button: one picture while enabled, another while disabled.
QIcon pulsanteControllo(QSize dimensione);
// The copy icon (two sheets) and the new icon (a blank sheet).
QPixmap copia(int lato);
QPixmap nuovo(int lato);

} // namespace disegniControllo
