/*
 * Paints the backup and restore wizards' pictures (logo, title, pointing hand, button faces,
 * archive illustration) onto transparent pixmaps with QPainter. Each public function starts from
 * tela(), turns on antialiasing and combines the shared helpers: disco for a floppy disk, freccia
 * for an arrow and scritta for text, all in the three fixed colours. Every size and position
 * scales with the requested size. faccia paints its face twice, so that an icon has a blue normal
 * state and a faded grey disabled state.
 */
#include "backup/figure.h"

#include <QPainter>
#include <QPainterPath>

namespace figurebackup {

namespace {

const QColor kBlu(0, 0, 128);
const QColor kRosso(192, 0, 0);
const QColor kGrigio(128, 128, 128);

QPixmap tela(QSize d)
{
    // expandedTo keeps a zero or negative requested size from giving a null pixmap: QSize(0, 20)
    // becomes 1×20, so the painting functions always have a device to draw on.
    QPixmap pm(d.expandedTo(QSize(1, 1)));
    pm.fill(Qt::transparent);
    return pm;
}

// A floppy disk in the square r.
void disco(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(c);
    QPainterPath corpo;
    // s is the cut corner at the top right: for a 50-pixel square it is 6 pixels, and the path
    // skips that corner diagonally.
    const qreal s = r.width() * 0.12;
    corpo.moveTo(r.topLeft());
    corpo.lineTo(r.right() - s, r.top());
    corpo.lineTo(r.right(), r.top() + s);
    corpo.lineTo(r.bottomRight());
    corpo.lineTo(r.bottomLeft());
    corpo.closeSubpath();
    p.drawPath(corpo);
    p.setBrush(QColor(200, 200, 200));
    // The grey rectangle is the shutter at the top edge; the white one below is the label on the
    // lower half.
    p.drawRect(QRectF(r.left() + r.width() * 0.25, r.top(), r.width() * 0.45, r.height() * 0.3));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(r.left() + r.width() * 0.15, r.top() + r.height() * 0.5, r.width() * 0.7, r.height() * 0.45));
}

void freccia(QPainter &p, QPointF da, QPointF a, const QColor &c, qreal spessore)
{
    p.setPen(QPen(c, spessore, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(da, a);
    // l runs from the tip back toward the start, so each wing, turned 35° either way from it,
    // leans back from the tip. Each wing is 2.5 times the line's thickness, e.g. 7.5 pixels for a
    // 3-pixel line.
    const QLineF l(a, da);
    QLineF ala1 = l;
    ala1.setLength(spessore * 2.5);
    ala1.setAngle(l.angle() + 35);
    QLineF ala2 = l;
    ala2.setLength(spessore * 2.5);
    ala2.setAngle(l.angle() - 35);
    p.drawLine(ala1);
    p.drawLine(ala2);
}

void scritta(QPainter &p, const QRectF &r, const QString &t, const QColor &c, qreal altezza, bool grassetto,
             Qt::Alignment allineamento = Qt::AlignCenter)
{
    QFont f(QStringLiteral("Liberation Sans"));
    // The pixel size is truncated and never below 6: a height of 5.4 gives 6, and 10.8 gives 10.
    f.setPixelSize(qMax(6, int(altezza)));
    f.setBold(grassetto);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, allineamento | Qt::TextWordWrap, t);
}

void disegnoFaccia(QPainter &p, Faccia tipo, const QRectF &q, const QColor &c)
{
    switch (tipo) {
    case Faccia::Esci: {
        p.setPen(QPen(c, 1.5));
        p.setBrush(QColor(160, 100, 40));
        // The door is trimmed by 20% of the width on each side; the knob sits near its right edge,
        // at the vertical centre.
        p.drawRect(q.adjusted(q.width() * 0.2, 0, -q.width() * 0.2, 0));
        p.setBrush(c);
        p.drawEllipse(QPointF(q.right() - q.width() * 0.32, q.center().y()), 1.5, 1.5);
        break;
    }
    case Faccia::Avanti:
        freccia(p, QPointF(q.left(), q.center().y()), QPointF(q.right(), q.center().y()), c, q.height() * 0.15);
        break;
    case Faccia::Indietro:
        freccia(p, QPointF(q.right(), q.center().y()), QPointF(q.left(), q.center().y()), c, q.height() * 0.15);
        break;
    case Faccia::Cartella: {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(255, 204, 0));
        QPainterPath c1;
        c1.moveTo(q.left(), q.top() + q.height() * 0.2);
        c1.lineTo(q.left() + q.width() * 0.4, q.top() + q.height() * 0.2);
        c1.lineTo(q.left() + q.width() * 0.5, q.top() + q.height() * 0.32);
        c1.lineTo(q.right(), q.top() + q.height() * 0.32);
        c1.lineTo(q.right(), q.bottom() - q.height() * 0.1);
        c1.lineTo(q.left(), q.bottom() - q.height() * 0.1);
        c1.closeSubpath();
        p.drawPath(c1);
        break;
    }
    case Faccia::File:
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(q.adjusted(q.width() * 0.2, 0, -q.width() * 0.2, 0));
        for (int i = 1; i <= 3; ++i) {
            // The three lines of text fall at 1/4.5, 2/4.5 and 3/4.5 of the height, leaving the
            // lower part of the sheet blank.
            const qreal y = q.top() + q.height() * i / 4.5;
            p.drawLine(QPointF(q.left() + q.width() * 0.3, y), QPointF(q.right() - q.width() * 0.3, y));
        }
        break;
    case Faccia::Backup:
    case Faccia::Ripristino:
        // Backup and Ripristino share the same picture, a blue disk inset by 10% on every side.
        disco(p, q.adjusted(q.width() * 0.1, q.height() * 0.1, -q.width() * 0.1, -q.height() * 0.1), kBlu);
        break;
    }
}

} // namespace

QPixmap logo(QSize d)
{
    QPixmap pm = tela(d);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Each disk's side is 62% of the shorter side, so the blue one (top left) and the red one
    // (bottom right) overlap. For 64×64, l is about 39.7 and the red disk starts near (22.3,
    // 22.3).
    const qreal l = qMin(pm.width(), pm.height()) * 0.62;
    disco(p, QRectF(2, 2, l, l), kBlu);
    disco(p, QRectF(pm.width() - l - 2, pm.height() - l - 2, l, l), kRosso);
    return pm;
}

QPixmap titolo(QSize d)
{
    QPixmap pm = tela(d);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    scritta(p, QRectF(0, 0, pm.width(), pm.height()), QStringLiteral("Gestione backup"), QColor(255, 0, 0),
            pm.height() * 0.6, true, Qt::AlignLeft | Qt::AlignVCenter);
    return pm;
}

QPixmap mano(QSize d, bool versoDestra)
{
    QPixmap pm = tela(d);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // For a left-pointing hand the coordinates are mirrored about the vertical axis, so the same
    // right-pointing drawing below lands flipped.
    if (!versoDestra) {
        p.translate(pm.width(), 0);
        p.scale(-1, 1);
    }
    const qreal w = pm.width(), h = pm.height();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 220, 180));
    // The fist, then the pointing finger to the right.
    p.drawRoundedRect(QRectF(w * 0.08, h * 0.3, w * 0.45, h * 0.5), 4, 4);
    p.drawRoundedRect(QRectF(w * 0.45, h * 0.32, w * 0.5, h * 0.14), 3, 3);
    p.setBrush(QColor(0, 0, 160));
    // The blue rectangle at the left edge is the cuff.
    p.drawRect(QRectF(0, h * 0.35, w * 0.1, h * 0.4));
    return pm;
}

QIcon faccia(Faccia tipo, const QString &parole, QSize d)
{
    QIcon icona;
    // Each pass paints a pixmap of its own, and p.end() finishes that painting before the pixmap
    // goes into the icon.
    for (const bool attivo : {true, false}) {
        QPixmap pm = tela(d);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = attivo ? kBlu : kGrigio;
        const qreal lato = pm.height() * 0.7;
        // Only Avanti puts its picture after the words, on the right; every other face has it on
        // the left.
        const bool figuraDopo = tipo == Faccia::Avanti;
        // The picture is a square 70% of the height, centred vertically, 4 pixels in from its
        // side. For 100×30, lato is 21 and Avanti's square starts at x = 75.
        const QRectF q(figuraDopo ? pm.width() - lato - 4 : 4, (pm.height() - lato) / 2, lato, lato);
        if (!attivo)
            p.setOpacity(0.45);
        disegnoFaccia(p, tipo, q, c);
        p.setOpacity(1);
        const QRectF testo = figuraDopo ? QRectF(2, 0, pm.width() - lato - 8, pm.height())
                                        : QRectF(lato + 8, 0, pm.width() - lato - 10, pm.height());
        // The text is 36% of the height, capped at 13: a 30-pixel face gives 10.8, truncated to 10
        // by scritta.
        scritta(p, testo, parole, c, qMin(pm.height() * 0.36, 13.0), true);
        p.end();
        icona.addPixmap(pm, attivo ? QIcon::Normal : QIcon::Disabled);
    }
    return icona;
}

QPixmap illustrazione(backup::Archivio archivio, bool ripristino, QSize d)
{
    QPixmap pm = tela(d);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = pm.width(), h = pm.height();
    // The disks are 32% of the shorter side, at the bottom left; the red one is 80% of the blue
    // one's size and overlaps it.
    const qreal l = qMin(w, h) * 0.32;
    disco(p, QRectF(w * 0.06, h - l - 4, l, l), kBlu);
    disco(p, QRectF(w * 0.06 + l * 0.55, h - l * 0.8 - 4, l * 0.8, l * 0.8), kRosso);

    // The archive's own picture at the top right.
    const QRectF a(w * 0.5, h * 0.06, w * 0.42, h * 0.42);
    p.setPen(QPen(Qt::black, 1));
    // Anno shows a payment slip; the registry cards are told apart by colour, yellowish for
    // Intestatari and greenish for Esecutori.
    if (archivio == backup::Archivio::Anno) {
        // A payment slip: a long form with two boxes.
        p.setBrush(QColor(230, 240, 255));
        p.drawRect(a.adjusted(0, a.height() * 0.25, 0, -a.height() * 0.25));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(a.left() + 3, a.center().y() - 4, a.width() * 0.3, 8));
        p.drawRect(QRectF(a.left() + a.width() * 0.4, a.center().y() - 4, a.width() * 0.55, 8));
    } else {
        // A registry card with a head and shoulders.
        p.setBrush(archivio == backup::Archivio::Intestatari ? QColor(255, 245, 200) : QColor(220, 255, 220));
        p.drawRect(a);
        p.setBrush(kGrigio);
        p.drawEllipse(QRectF(a.left() + a.width() * 0.12, a.top() + a.height() * 0.18, a.width() * 0.25,
                             a.width() * 0.25));
        p.drawRect(QRectF(a.left() + a.width() * 0.07, a.top() + a.height() * 0.55, a.width() * 0.35,
                          a.height() * 0.3));
        for (int i = 0; i < 3; ++i) {
            const qreal y = a.top() + a.height() * (0.3 + 0.2 * i);
            p.drawLine(QPointF(a.left() + a.width() * 0.5, y), QPointF(a.right() - 4, y));
        }
    }

    // The arrow between the archive and the disks.
    const QPointF alto(w * 0.7, h * 0.52), basso(w * 0.45, h - l * 0.7);
    // A restore's arrow runs from the disks up to the archive, a backup's the other way; its
    // thickness is 3% of the width, at least 2.
    if (ripristino)
        freccia(p, basso, alto, QColor(0, 128, 0), qMax(2.0, w * 0.03));
    else
        freccia(p, alto, basso, QColor(0, 128, 0), qMax(2.0, w * 0.03));
    return pm;
}

} // namespace figurebackup
