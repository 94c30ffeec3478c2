#pragma once

#include "common/formprint.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>

// The pictures of the plain-paper slip and the small previews of its two
// sides shown by the print dialog.
namespace grafica {

// The vertical ICI strip of the right-hand part: 30 x 177 pixels, grey, the
// word ICI in white reading from bottom to top.
QImage figuraScrittaICI01();
// The ICI band across the receipt: 391 x 65 pixels, white, the word ICI
// three times in very light grey, the middle one in outline.
QImage figuraScrittaICI02();
// The euro sign: 35 x 33 pixels, white on black.
QImage figuraEuro();

// The picture of a name the front tables use (empty image for an unknown name).
QImage figura(const QString &nome);

// Draws item tables, as the printer would with no margins, onto an image of
// the given size: the area regioneCm (slip coordinates) is fitted into it.
QImage disegnaAnteprima(const QList<QList<modulo::Voce>> &blocchi, const modulo::Sorgente &sorgente,
                        const QRectF &regioneCm, const QSize &dimensione);

// The previews of the printed front (an empty slip) and of the printed back,
// 331 x 115 pixels.
QImage anteprimaFronte();
QImage anteprimaRetro();

} // namespace grafica
