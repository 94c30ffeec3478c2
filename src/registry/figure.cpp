/*
 * Paints the three small pictures of the registry windows on a transparent pixmap of the requested
 * size, with antialiasing. Every figure is laid out in fractions of the width and height, so it
 * scales with the size the caller passes.
 */
#include "registry/figure.h"

#include <QPainter>
#include <QPainterPath>

namespace figureregistro {

QPixmap disegno(Figura figura, int larghezza, int altezza)
{
    // Sizes below 1 are raised to 1, so a zero or negative request still gives a pixmap the
    // painter can draw on.
    QPixmap pm(qMax(1, larghezza), qMax(1, altezza));
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal l = pm.width(), a = pm.height();
    // r is the drawing area inside a margin of 10% on the left and right and 15% at the top and
    // bottom. At 22×22 pixels it spans x 2.2 to 19.8 and y 3.3 to 18.7.
    const QRectF r(l * 0.1, a * 0.15, l * 0.8, a * 0.7);

    // A value outside the three cases draws nothing, so the pixmap comes back still transparent.
    switch (figura) {
    case Figura::Telefono: {
        // A handset lying over the cradle.
        p.setPen(QPen(QColor(40, 40, 40), qMax(1.0, l * 0.06)));
        p.setBrush(QColor(60, 60, 60));
        QPainterPath cornetta;
        cornetta.moveTo(r.left(), r.top() + r.height() * 0.35);
        // The top edge of the handset curves through a control point above r and the lower edge
        // returns through a lower one. Together they make a thick arc over the cradle, which is
        // drawn next in the bottom 45% of r.
        cornetta.quadTo(r.center().x(), r.top() - r.height() * 0.15, r.right(), r.top() + r.height() * 0.35);
        cornetta.lineTo(r.right() - r.width() * 0.18, r.top() + r.height() * 0.5);
        cornetta.quadTo(r.center().x(), r.top() + r.height() * 0.25, r.left() + r.width() * 0.18,
                        r.top() + r.height() * 0.5);
        cornetta.closeSubpath();
        p.drawPath(cornetta);
        p.setBrush(QColor(200, 30, 30));
        p.drawRoundedRect(QRectF(r.left() + r.width() * 0.15, r.top() + r.height() * 0.55, r.width() * 0.7,
                                 r.height() * 0.45), 2, 2);
        break;
    }
    case Figura::Busta: {
        p.setPen(QPen(QColor(0, 0, 128), qMax(1.0, l * 0.05)));
        p.setBrush(QColor(255, 255, 224));
        p.drawRect(r);
        // The two lines from the top corners to the centre of r draw the flap.
        p.drawLine(r.topLeft(), QPointF(r.center().x(), r.center().y()));
        p.drawLine(r.topRight(), QPointF(r.center().x(), r.center().y()));
        break;
    }
    case Figura::Documento: {
        const QRectF foglio(l * 0.2, a * 0.08, l * 0.6, a * 0.84);
        p.setPen(QPen(QColor(0, 0, 128), qMax(1.0, l * 0.04)));
        p.setBrush(Qt::white);
        p.drawRect(foglio);
        QFont f = p.font();
        f.setBold(true);
        // The letter's pixel size is 45% of the pixmap height, and never below 6.
        f.setPixelSize(qMax(6, int(a * 0.45)));
        p.setFont(f);
        p.setPen(QColor(0, 0, 160));
        p.drawText(foglio, Qt::AlignCenter, QStringLiteral("W"));
        break;
    }
    }
    return pm;
}

} // namespace figureregistro
