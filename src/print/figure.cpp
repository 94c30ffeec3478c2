/*
 * Draws the small pictures of the print dialogs with QPainter, at whatever size the caller asks
 * for. Each square icon works on a grid of lato/16 units (lato/14 for salva), so the shapes scale
 * with the size. The slip miniature instead places its lines and boxes as fractions of its width
 * and height.
 */
#include "print/figure.h"

#include <QPainter>

namespace figure {

namespace {

// Each side is clamped to at least 1 pixel, so a zero or negative size still gives a usable
// pixmap. The transparent fill lets only the drawn shapes show.
QPixmap vuota(int l, int a)
{
    QPixmap p(qMax(1, l), qMax(1, a));
    p.fill(Qt::transparent);
    return p;
}

} // namespace

QPixmap stampante(int lato)
{
    QPixmap p = vuota(lato, lato);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // For example, lato 32 gives u = 2, so the body spans 28 by 12 pixels and the pen is 1.2 wide.
    // Below lato 27 the pen width stays at 1.
    const double u = lato / 16.0;
    g.setPen(QPen(Qt::black, qMax(1.0, u * 0.6)));
    g.setBrush(Qt::white);
    g.drawRect(QRectF(4 * u, 1 * u, 8 * u, 5 * u));        // sheet in
    g.setBrush(QColor(160, 160, 160));
    g.drawRoundedRect(QRectF(1 * u, 6 * u, 14 * u, 6 * u), u, u); // body
    g.setBrush(Qt::white);
    // The outgoing sheet (rows 10 to 15) overlaps the body (rows 6 to 12). Drawing it after the
    // body puts it in front.
    g.drawRect(QRectF(4 * u, 10 * u, 8 * u, 5 * u));       // sheet out
    g.setBrush(QColor(0, 160, 0));
    // The green light sits at the body's right end, halfway down it.
    g.drawEllipse(QPointF(12.5 * u, 8 * u), u * 0.8, u * 0.8);
    return p;
}

QPixmap moduloPrestampato(int larghezza, int altezza)
{
    QPixmap p(qMax(1, larghezza), qMax(1, altezza));
    p.fill(Qt::white);
    QPainter g(&p);
    // The positions use the requested size, not the clamped pixmap size.
    const double w = larghezza, h = altezza;
    const QColor inchiostro(0, 90, 170);
    g.setPen(QPen(inchiostro, 1));
    g.drawRect(QRectF(w * 0.03, h * 0.08, w * 0.94, h * 0.84));
    g.drawLine(QPointF(w * 0.30, h * 0.08), QPointF(w * 0.30, h * 0.92)); // receipt | main part
    // Rows of boxes.
    for (int r = 0; r < 5; ++r) {
        // The five rows start at 16%, 30%, 44%, 58% and 72% of the height. Each row is 7% tall.
        const double y = h * (0.16 + r * 0.14);
        // Eight receipt boxes end at 26.3% of the width, left of the divider at 30%. The twenty
        // boxes of the main part run from 34% to 93.4%, inside the frame's right edge at 97%.
        for (int k = 0; k < 8; ++k)
            g.drawRect(QRectF(w * (0.05 + k * 0.028), y, w * 0.022, h * 0.07));
        for (int k = 0; k < 20; ++k)
            g.drawRect(QRectF(w * (0.34 + k * 0.030), y, w * 0.024, h * 0.07));
    }
    QFont f = g.font();
    // Text height is one twelfth of the height, but never below 6 pixels; for example, altezza 120
    // gives 10 pixels.
    f.setPixelSize(qMax(6, altezza / 12));
    f.setBold(true);
    g.setFont(f);
    g.drawText(QRectF(w * 0.32, h * 0.82, w * 0.6, h * 0.09), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("TD 123"));
    return p;
}

QPixmap righello(int lato)
{
    QPixmap p = vuota(lato, lato);
    QPainter g(&p);
    const double u = lato / 16.0;
    g.setPen(QPen(Qt::black, qMax(1.0, u * 0.5)));
    g.setBrush(Qt::white);
    g.drawRect(QRectF(3 * u, 1 * u, 11 * u, 14 * u));  // sheet
    g.setBrush(QColor(255, 220, 120));
    g.drawRect(QRectF(1 * u, 1 * u, 2 * u, 14 * u));   // ruler
    // Seven ticks, one every two units, from row 2 to row 14 of the ruler.
    for (int i = 0; i < 7; ++i)
        g.drawLine(QPointF(1 * u, (2 + 2 * i) * u), QPointF(2 * u, (2 + 2 * i) * u));
    // The dashed red lines mark a left margin at column 6 and a top margin at row 4 on the sheet.
    g.setPen(QPen(QColor(192, 0, 0), qMax(1.0, u * 0.6), Qt::DashLine));
    g.drawLine(QPointF(6 * u, 1 * u), QPointF(6 * u, 15 * u));
    g.drawLine(QPointF(3 * u, 4 * u), QPointF(14 * u, 4 * u));
    return p;
}

QPixmap salva(int lato)
{
    QPixmap p = vuota(lato, lato);
    QPainter g(&p);
    const double u = lato / 14.0;
    g.setPen(QPen(Qt::black, qMax(1.0, u * 0.5)));
    g.setBrush(QColor(0, 0, 128));
    g.drawRect(QRectF(1 * u, 1 * u, 12 * u, 12 * u));
    g.setBrush(Qt::white);
    g.drawRect(QRectF(3 * u, 1 * u, 8 * u, 5 * u));
    g.setBrush(QColor(192, 192, 192));
    g.drawRect(QRectF(4 * u, 8 * u, 6 * u, 5 * u));
    return p;
}

QPixmap punto(int lato)
{
    QPixmap p = vuota(lato, lato);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0, 0, 128));
    // The dot is inset 20% on each side, so its diameter is 60% of lato.
    g.drawEllipse(QRectF(lato * 0.2, lato * 0.2, lato * 0.6, lato * 0.6));
    return p;
}

} // namespace figure
