/*
 * Draws the calculator's icons at run time on square, transparent pixmaps. Every coordinate is a
 * fraction of the side, so each shape keeps its proportions at any size. A shared helper makes the
 * blank canvas, and each function paints one antialiased shape on it and returns the pixmap.
 */
#include "ici/disegniici.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace disegniici {

namespace {
QPixmap tela(int lato)
{
    // A side of zero or less still gives a 1x1 pixmap. The transparent fill keeps everything
    // outside the shape see-through.
    QPixmap pm(qMax(lato, 1), qMax(lato, 1));
    pm.fill(Qt::transparent);
    return pm;
}
}

QPixmap ingranaggio(int lato)
{
    QPixmap pm = tela(lato);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(lato / 2.0, lato / 2.0);
    const double esterno = lato * 0.46, interno = lato * 0.34, foro = lato * 0.14;
    QPainterPath ruota;
    const int denti = 8;
    // There are 16 steps: even steps at the outer radius form the 8 teeth and odd steps at the
    // inner radius form the gaps. Step i spans pi/8 centred on i·pi/8, so step 0 runs from -pi/16
    // to pi/16. For a side of 100, the teeth reach 46, the gaps 34 and the hole 14.
    for (int i = 0; i < denti * 2; ++i) {
        const double r = (i % 2 == 0) ? esterno : interno;
        const double a0 = (i - 0.5) * M_PI / denti, a1 = (i + 0.5) * M_PI / denti;
        const QPointF p0 = c + QPointF(r * qCos(a0), r * qSin(a0));
        const QPointF p1 = c + QPointF(r * qCos(a1), r * qSin(a1));
        if (i == 0)
            ruota.moveTo(p0);
        else
            ruota.lineTo(p0);
        ruota.lineTo(p1);
    }
    ruota.closeSubpath();
    ruota.addEllipse(c, foro, foro);
    // Under the odd-even rule the circle inside the outline is left unfilled, so the gear shows a
    // hole at its centre.
    ruota.setFillRule(Qt::OddEvenFill);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(150, 150, 160));
    p.drawPath(ruota);
    return pm;
}

QPixmap trasferimento(int lato)
{
    QPixmap pm = tela(lato);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double l = lato;
    QPainterPath freccia;
    // A downward arrow: the tip is at the bottom centre, the head spans 0.1 to 0.9 at half height,
    // and the shaft is 0.32 to 0.68 wide up to the top.
    freccia.moveTo(l * 0.5, l * 0.95);
    freccia.lineTo(l * 0.1, l * 0.5);
    freccia.lineTo(l * 0.32, l * 0.5);
    freccia.lineTo(l * 0.32, l * 0.05);
    freccia.lineTo(l * 0.68, l * 0.05);
    freccia.lineTo(l * 0.68, l * 0.5);
    freccia.lineTo(l * 0.9, l * 0.5);
    freccia.closeSubpath();
    p.setPen(QPen(QColor(0, 100, 0), 1));
    p.setBrush(QColor(0, 170, 0));
    p.drawPath(freccia);
    return pm;
}

QPixmap documento(int lato)
{
    QPixmap pm = tela(lato);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double l = lato;
    const QRectF foglio(l * 0.12, l * 0.04, l * 0.76, l * 0.92);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(Qt::white);
    p.drawRect(foglio);
    // The blue mark starts at 0.02, left of the page's 0.12. It is drawn after the page, so it
    // covers the page's left edge.
    const QRectF marchio(l * 0.02, l * 0.3, l * 0.56, l * 0.46);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 80, 170));
    p.drawRect(marchio);
    QFont f(QStringLiteral("Arial"));
    // The letter is never smaller than 6 pixels. A side of 16 gives qRound(6.4) = 6, and a side of
    // 32 gives 13.
    f.setPixelSize(qMax(6, qRound(l * 0.4)));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(marchio, Qt::AlignCenter, QStringLiteral("W"));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    // Grey text lines on the right of the page, 0.14 of the side apart, from 0.2 until they reach
    // 0.9.
    for (double y = l * 0.2; y < l * 0.9; y += l * 0.14)
        p.drawLine(QPointF(l * 0.62, y), QPointF(l * 0.82, y));
    return pm;
}

} // namespace disegniici
