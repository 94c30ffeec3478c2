/*
 * Draws every picture of the slip windows with QPainter onto a transparent pixmap of the requested
 * size, so each image matches the pixel size it is shown at. disegno picks the drawing by Figura,
 * and the helpers foglio, freccia and testoCentrato draw the shapes that several pictures share.
 * Most pictures are laid out as fractions of a centred square, so they keep their proportions in
 * any box. The arrows, the postal mark, the logo and the settings text use the whole box instead.
 */
#include "slips/disegni.h"

#include <QPainter>
#include <QPainterPath>

namespace disegni {

namespace {

// These colours are shared by several figures; kBlu also fills the arrows, the help disc and the
// euro disc.
const QColor kBlu(0, 0, 128);
const QColor kRosso(192, 0, 0);
const QColor kGiallo(255, 204, 0);

// Draws a white sheet with its top-right corner folded. The fold is 30% of the width, so a
// 20-pixel-wide sheet folds 6 pixels, and the two extra lines draw the crease of the fold.
void foglio(QPainter &p, const QRectF &r)
{
    QPainterPath path;
    const qreal piega = r.width() * 0.3;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - piega, r.top());
    path.lineTo(r.right(), r.top() + piega);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::black, 1));
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - piega, r.top()), QPointF(r.right() - piega, r.top() + piega));
    p.drawLine(QPointF(r.right() - piega, r.top() + piega), QPointF(r.right(), r.top() + piega));
}

// Draws a blue triangle pointing right or left, spanning 40% of the box width and 60% of its
// height. With barra set, a bar stands at the tip, giving the first and last arrows.
void freccia(QPainter &p, const QRectF &r, bool destra, bool barra)
{
    p.setBrush(kBlu);
    p.setPen(Qt::NoPen);
    const qreal cy = r.center().y();
    QPolygonF t;
    if (destra)
        t << QPointF(r.left() + r.width() * 0.3, r.top() + r.height() * 0.2)
          << QPointF(r.left() + r.width() * 0.7, cy)
          << QPointF(r.left() + r.width() * 0.3, r.bottom() - r.height() * 0.2);
    else
        t << QPointF(r.right() - r.width() * 0.3, r.top() + r.height() * 0.2)
          << QPointF(r.right() - r.width() * 0.7, cy)
          << QPointF(r.right() - r.width() * 0.3, r.bottom() - r.height() * 0.2);
    p.drawPolygon(t);
    if (barra) {
        // For a right arrow, the tip is at 70% and the bar runs from 72% to 80%. For a left arrow,
        // the tip is at 30% and the bar runs from 20% to 28%, so the bar never overlaps the
        // triangle.
        const qreal x = destra ? r.left() + r.width() * 0.72 : r.left() + r.width() * 0.2;
        p.drawRect(QRectF(x, r.top() + r.height() * 0.2, r.width() * 0.08, r.height() * 0.6));
    }
}

void testoCentrato(QPainter &p, const QRectF &r, const QString &t, const QColor &c, qreal frazione, bool grassetto = true)
{
    // The pixel size follows the box height: a 20-pixel box with frazione 0.3 gives 6 pixels, and
    // any smaller result is raised to 6.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(qMax(6, int(r.height() * frazione)));
    f.setBold(grassetto);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, t);
}

} // namespace

QPixmap disegno(Figura figura, int larghezza, int altezza)
{
    // A zero or negative size still produces a 1×1 pixmap, so the painter always has a device.
    QPixmap pm(qMax(1, larghezza), qMax(1, altezza));
    // The transparent fill lets the window colour show around the shapes.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A one-pixel margin on every side keeps 1-pixel pens inside the pixmap.
    const QRectF r(1, 1, pm.width() - 2, pm.height() - 2);
    const qreal m = qMin(r.width(), r.height());
    // q is the largest square centred in r. For a 40×20 pixmap, r is 38×18 at (1,1), m is 18, and
    // q starts at x 11, y 1.
    const QRectF q(r.center().x() - m / 2, r.center().y() - m / 2, m, m);

    switch (figura) {
    case Figura::Nuovo:
        // Nuovo is a sheet with a yellow disc overlapping its top-left corner.
        foglio(p, q.adjusted(m * 0.15, m * 0.05, -m * 0.15, -m * 0.05));
        p.setBrush(kGiallo);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(q.left(), q.top(), m * 0.35, m * 0.35));
        break;
    case Figura::Salva:
        p.setBrush(kBlu);
        p.setPen(QPen(Qt::black, 1));
        // Salva is a blue square with a white label slot at the top and a grey shutter near the
        // bottom.
        p.drawRect(q.adjusted(m * 0.1, m * 0.1, -m * 0.1, -m * 0.1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(q.left() + m * 0.25, q.top() + m * 0.1, m * 0.5, m * 0.35));
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(QRectF(q.left() + m * 0.3, q.top() + m * 0.6, m * 0.4, m * 0.3));
        break;
    case Figura::Cerca:
        p.setBrush(QColor(220, 240, 255));
        // Pen widths scale with m but are kept at least 1 or 2 pixels wide, so the strokes stay
        // visible in small icons.
        p.setPen(QPen(Qt::black, qMax(1.0, m * 0.06)));
        p.drawEllipse(QRectF(q.left() + m * 0.1, q.top() + m * 0.1, m * 0.5, m * 0.5));
        // The handle starts near the lens's lower-right edge and runs to 10% from the square's
        // corner.
        p.setPen(QPen(QColor(120, 60, 0), qMax(2.0, m * 0.12), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(q.left() + m * 0.55, q.top() + m * 0.55), QPointF(q.right() - m * 0.1, q.bottom() - m * 0.1));
        break;
    case Figura::ModelloF24:
        foglio(p, q.adjusted(m * 0.1, m * 0.05, -m * 0.1, -m * 0.05));
        // The F24 text is centred in the whole square q, not in the sheet, so it sits in the
        // middle of the icon.
        testoCentrato(p, q, QStringLiteral("F24"), kRosso, 0.3);
        break;
    case Figura::Stampa:
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(q.left() + m * 0.25, q.top() + m * 0.05, m * 0.5, m * 0.35));
        p.setBrush(QColor(160, 160, 160));
        // The grey body lies between the paper above and the output sheet below; the lower sheet
        // is drawn last so it covers part of the body.
        p.drawRoundedRect(QRectF(q.left() + m * 0.05, q.top() + m * 0.35, m * 0.9, m * 0.4), 3, 3);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(q.left() + m * 0.25, q.top() + m * 0.65, m * 0.5, m * 0.3));
        break;
    case Figura::Calcolatrice: {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(80, 80, 80));
        // c is the calculator body, and the display and keys are laid out as fractions of c.
        const QRectF c = q.adjusted(m * 0.15, m * 0.05, -m * 0.15, -m * 0.05);
        p.drawRoundedRect(c, 3, 3);
        p.setBrush(QColor(200, 230, 200));
        p.drawRect(QRectF(c.left() + c.width() * 0.1, c.top() + c.height() * 0.08, c.width() * 0.8, c.height() * 0.2));
        p.setBrush(Qt::white);
        // Draws a 3×3 grid of keys. Columns start at 10%, 38% and 66% of c's width and are each
        // 22% wide; rows start at 38%, 58% and 78% of its height and are each 14% high.
        for (int riga = 0; riga < 3; ++riga)
            for (int col = 0; col < 3; ++col)
                p.drawRect(QRectF(c.left() + c.width() * (0.1 + col * 0.28), c.top() + c.height() * (0.38 + riga * 0.2),
                                  c.width() * 0.22, c.height() * 0.14));
        break;
    }
    case Figura::Elimina:
        p.setPen(QPen(kRosso, qMax(2.0, m * 0.14), Qt::SolidLine, Qt::RoundCap));
        // Elimina is a red cross spanning 20% to 80% of the square in both directions.
        p.drawLine(q.topLeft() + QPointF(m * 0.2, m * 0.2), q.bottomRight() - QPointF(m * 0.2, m * 0.2));
        p.drawLine(QPointF(q.right() - m * 0.2, q.top() + m * 0.2), QPointF(q.left() + m * 0.2, q.bottom() - m * 0.2));
        break;
    case Figura::Importa:
    case Figura::Esporta: {
        // The sheet sits at the right of the square, leaving the left side free for the arrow.
        foglio(p, q.adjusted(m * 0.3, m * 0.05, -m * 0.05, -m * 0.05));
        p.setPen(QPen(QColor(0, 128, 0), qMax(2.0, m * 0.12), Qt::SolidLine, Qt::RoundCap));
        const qreal y = q.center().y();
        // Importa puts the arrowhead at the right end, pointing into the sheet. Esporta draws the
        // same shaft with the head at the left end, pointing away from it.
        if (figura == Figura::Importa) {
            p.drawLine(QPointF(q.left() + m * 0.05, y), QPointF(q.left() + m * 0.6, y));
            p.drawLine(QPointF(q.left() + m * 0.45, y - m * 0.15), QPointF(q.left() + m * 0.6, y));
            p.drawLine(QPointF(q.left() + m * 0.45, y + m * 0.15), QPointF(q.left() + m * 0.6, y));
        } else {
            p.drawLine(QPointF(q.left() + m * 0.6, y), QPointF(q.left() + m * 0.05, y));
            p.drawLine(QPointF(q.left() + m * 0.2, y - m * 0.15), QPointF(q.left() + m * 0.05, y));
            p.drawLine(QPointF(q.left() + m * 0.2, y + m * 0.15), QPointF(q.left() + m * 0.05, y));
        }
        break;
    }
    case Figura::Controlla:
        p.setPen(QPen(QColor(0, 128, 0), qMax(2.0, m * 0.14), Qt::SolidLine, Qt::RoundCap));
        // A check mark: a short stroke down to (40%, 80% of the square) and a long stroke up to
        // the top-right.
        p.drawLine(QPointF(q.left() + m * 0.15, q.center().y()), QPointF(q.left() + m * 0.4, q.bottom() - m * 0.2));
        p.drawLine(QPointF(q.left() + m * 0.4, q.bottom() - m * 0.2), QPointF(q.right() - m * 0.1, q.top() + m * 0.15));
        break;
    case Figura::Guida:
        p.setBrush(kBlu);
        p.setPen(Qt::NoPen);
        // The disc is inset by a pixel so its antialiased edge is not clipped.
        p.drawEllipse(q.adjusted(1, 1, -1, -1));
        testoCentrato(p, q, QStringLiteral("?"), Qt::white, 0.7);
        break;
    case Figura::Chiudi:
        p.setBrush(kRosso);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(q.adjusted(1, 1, -1, -1), 3, 3);
        p.setPen(QPen(Qt::white, qMax(2.0, m * 0.12), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(q.topLeft() + QPointF(m * 0.3, m * 0.3), q.bottomRight() - QPointF(m * 0.3, m * 0.3));
        p.drawLine(QPointF(q.right() - m * 0.3, q.top() + m * 0.3), QPointF(q.left() + m * 0.3, q.bottom() - m * 0.3));
        break;
    case Figura::Primo:
        // The arrows are drawn in r rather than q, so they stretch over the button's full width
        // and height.
        freccia(p, r, false, true);
        break;
    case Figura::Indietro:
        freccia(p, r, false, false);
        break;
    case Figura::Avanti:
        freccia(p, r, true, false);
        break;
    case Figura::Ultimo:
        freccia(p, r, true, true);
        break;
    case Figura::Euro:
        p.setBrush(kBlu);
        p.setPen(Qt::NoPen);
        p.drawEllipse(q.adjusted(1, 1, -1, -1));
        // A yellow sign, sized at 60% of the square, on a blue disc.
        testoCentrato(p, q, QString(QChar(0x20AC)), kGiallo, 0.6);
        break;
    case Figura::MarchioPostale: {
        p.setBrush(kGiallo);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(r, 4, 4);
        // An envelope.
        const QRectF b(r.left() + r.height() * 0.2, r.top() + r.height() * 0.2, r.height() * 0.9, r.height() * 0.6);
        p.setBrush(Qt::white);
        p.setPen(QPen(kBlu, 1.5));
        p.drawRect(b);
        // Two lines from the top corners to the centre draw the flap.
        p.drawLine(b.topLeft(), QPointF(b.center().x(), b.center().y()));
        p.drawLine(b.topRight(), QPointF(b.center().x(), b.center().y()));
        testoCentrato(p, r.adjusted(r.height() * 1.2, 0, 0, 0), QStringLiteral("CONTI CORRENTI"), kBlu, 0.35);
        break;
    }
    case Figura::Calendario: {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(q.adjusted(m * 0.05, m * 0.1, -m * 0.05, -m * 0.05));
        p.setBrush(kRosso);
        p.drawRect(QRectF(q.left() + m * 0.05, q.top() + m * 0.1, m * 0.9, m * 0.22));
        // The text box starts 30% down, below the red band.
        testoCentrato(p, q.adjusted(0, m * 0.3, 0, 0), QStringLiteral("31"), Qt::black, 0.4);
        break;
    }
    case Figura::Logo: {
        // A diagonal gradient from dark to lighter blue fills the whole box.
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(0, 0, 128));
        g.setColorAt(1, QColor(64, 96, 192));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(r, 8, 8);
        testoCentrato(p, r, QStringLiteral("Quorvale"), Qt::white, 0.45);
        break;
    }
    case Figura::Backup:
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(200, 200, 200));
        // Backup is a grey tray with a yellow sheet standing above it.
        p.drawRect(q.adjusted(m * 0.1, m * 0.4, -m * 0.1, -m * 0.1));
        p.setBrush(kGiallo);
        p.drawRect(q.adjusted(m * 0.25, m * 0.1, -m * 0.25, -m * 0.45));
        break;
    case Figura::FoglioCalcolo:
        p.setPen(QPen(QColor(0, 110, 0), 1));
        p.setBrush(Qt::white);
        p.drawRect(q.adjusted(m * 0.1, m * 0.1, -m * 0.1, -m * 0.1));
        // Three inner lines each way, at 30%, 50% and 70%, split the 10%–90% box into a 4×4 grid.
        for (int i = 1; i < 4; ++i) {
            p.drawLine(QPointF(q.left() + m * 0.1, q.top() + m * (0.1 + i * 0.2)), QPointF(q.right() - m * 0.1, q.top() + m * (0.1 + i * 0.2)));
            p.drawLine(QPointF(q.left() + m * (0.1 + i * 0.2), q.top() + m * 0.1), QPointF(q.left() + m * (0.1 + i * 0.2), q.bottom() - m * 0.1));
        }
        break;
    case Figura::Impostazioni:
        // Impostazioni draws only sample digits with a decimal comma, sized by r's height.
        testoCentrato(p, r, QStringLiteral("0,00"), kBlu, 0.6);
        break;
    case Figura::Margini:
        foglio(p, q.adjusted(m * 0.15, m * 0.05, -m * 0.15, -m * 0.05));
        p.setPen(QPen(kRosso, 1, Qt::DashLine));
        // The dashed red rectangle inside the sheet shows the margins.
        p.drawRect(q.adjusted(m * 0.25, m * 0.2, -m * 0.3, -m * 0.15));
        break;
    }
    // Painting is ended before the pixmap is returned, so the painter no longer holds it.
    p.end();
    return pm;
}

} // namespace disegni
