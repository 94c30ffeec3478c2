#pragma once

#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

// The blank pre-determined F24 form for ICI, as the program draws it: an A4
// sheet with the form twice, one copy above the other. Its boxes stand where
// the F24 print puts the data (copy 1 at the print's positions, copy 2 13.05
// cm lower), so the data printed on a sheet of it land in place.
namespace modellof24 {

constexpr double kLarghezzaCm = 21.0;   // A4
constexpr double kAltezzaCm = 29.7;
constexpr double kSecondaCopiaCm = 13.05;

// A box of the form that the F24 print fills, in cm on the first copy (the
// second copy's stands kSecondaCopiaCm lower).
struct Casella
{
    QString campo;     // the F24 window's control whose data go in it
    QRectF riquadro;   // the outline, through the middle of its line
};

// The boxes, laid out from the F24 print's own item table: each box of a
// boxed field centred on the character the print puts there, the boxes of a
// row edge to edge; a mark's box around its "X"; a free text's box from its
// start (or, right-aligned, past its end) over the form's width for it.
QList<Casella> caselle();

// Draws the sheet with its top-left corner at the painter's origin, at
// pxPerCm device units per centimetre.
void disegna(QPainter &p, double pxPerCm);

// The heading band of the form, fitted to the size.
QPixmap banda(QSize dimensione);
// The whole sheet in miniature.
QPixmap miniatura(QSize dimensione);

// Writes the sheet as a one-page PDF; false with a reason when it cannot.
bool scriviPdf(const QString &file, QString *errore = nullptr);

} // namespace modellof24
