/*
 * Draws the checker dialogs' pictures at run time with QPainter, each into its own transparent
 * pixmap, so no image files are needed. The helpers in the unnamed namespace are shared: tela
 * makes the blank canvas, lisciato turns on smoothing, fontPx builds the lettering font, and
 * foglio and segnoSpunta draw the sheet and tick shapes. logo picks text and colours by the enum
 * value, then draws a gradient plate, a small card and the caption. pulsanteControllo turns two
 * drawings of the check button into one QIcon by state, and copia and nuovo build square icons out
 * of sheets.
 */
#include "registry/controllodisegni.h"

#include "common/fonts.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace disegniControllo {

namespace {

// A zero or negative size is raised to 1x1, so the painter always gets a real pixmap. The
// transparent fill lets the area outside the rounded shapes show the widget behind.
QPixmap tela(QSize d)
{
    QPixmap pm(d.expandedTo(QSize(1, 1)));
    pm.fill(Qt::transparent);
    return pm;
}

void lisciato(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

// The pixel size is kept at 1 or more, because a small height rounded by the callers can come to
// 0. For example, a button 3 px high gives round(1 x 0.3) = 0, which becomes 1.
QFont fontPx(const QString &nome, int pixel, bool grassetto = true)
{
    caratteri::impostaSostituti();
    QFont f(nome);
    f.setPixelSize(qMax(1, pixel));
    f.setBold(grassetto);
    return f;
}

// A sheet of paper with a folded corner.
void foglio(QPainter &p, const QRectF &r, const QColor &carta)
{
    // The fold takes 30% of the sheet's width. A sheet 20 px wide loses a 6 x 6 corner at its top
    // right.
    const double piega = r.width() * 0.3;
    QPainterPath f;
    f.moveTo(r.left(), r.top());
    f.lineTo(r.right() - piega, r.top());
    f.lineTo(r.right(), r.top() + piega);
    f.lineTo(r.right(), r.bottom());
    f.lineTo(r.left(), r.bottom());
    f.closeSubpath();
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(carta);
    p.drawPath(f);
    // The fold triangle is drawn after the outline, in a darker grey, so it sits on top of the cut
    // corner.
    QPainterPath angolo;
    angolo.moveTo(r.right() - piega, r.top());
    angolo.lineTo(r.right() - piega, r.top() + piega);
    angolo.lineTo(r.right(), r.top() + piega);
    p.setBrush(QColor(200, 200, 200));
    p.drawPath(angolo);
}

void segnoSpunta(QPainter &p, const QRectF &r, const QColor &c)
{
    QPainterPath v;
    v.moveTo(r.left(), r.top() + r.height() * 0.55);
    v.lineTo(r.left() + r.width() * 0.38, r.bottom());
    v.lineTo(r.right(), r.top());
    // The stroke is 18% of the tick's height but never thinner than 2 px, so the tick stays
    // visible on small buttons.
    p.setPen(QPen(c, qMax(2.0, r.height() * 0.18), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(v);
}

QPixmap disegnoPulsante(QSize d, bool attivo)
{
    QPixmap pm = tela(d);
    QPainter p(&pm);
    lisciato(p);
    // The shape is inset by 1 px on each side so the 1.5 px border is not clipped at the pixmap's
    // edge.
    const QRectF r(1, 1, d.width() - 2, d.height() - 2);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, attivo ? QColor(250, 250, 250) : QColor(224, 224, 224));
    g.setColorAt(1, attivo ? QColor(200, 214, 232) : QColor(200, 200, 200));
    p.setPen(QPen(attivo ? QColor(0, 0, 128) : QColor(150, 150, 150), 1.5));
    p.setBrush(g);
    p.drawRoundedRect(r, 6, 6);
    // Worked example: a 40 px high button gives r 38 px high, a tick 22.8 px square starting 11.4
    // px from the left, and a 11 px font from round(11.4).
    const double lato = r.height() * 0.6;
    const QRectF segno(r.left() + r.height() * 0.3, r.center().y() - lato / 2, lato, lato);
    segnoSpunta(p, segno, attivo ? QColor(0, 150, 0) : QColor(160, 160, 160));
    p.setFont(fontPx(QStringLiteral("Verdana"), qRound(r.height() * 0.3)));
    p.setPen(attivo ? QColor(0, 0, 128) : QColor(140, 140, 140));
    // The text box starts after the tick plus a gap and ends short of the right edge, and the word
    // is centred inside it.
    p.drawText(QRectF(segno.right() + r.height() * 0.2, r.top(), r.right() - segno.right() - r.height() * 0.4,
                      r.height()),
               Qt::AlignCenter, QStringLiteral("Controlla"));
    return pm;
}

} // namespace

QPixmap logo(Logo tipo, QSize d)
{
    QPixmap pm = tela(d);
    QPainter p(&pm);
    lisciato(p);
    const QRectF r(1, 1, d.width() - 2, d.height() - 2);
    QString testo;
    QColor fondo, scritta;
    // The three cases cover every value of Logo. Only the caption, the plate colour and the
    // lettering colour differ between them.
    switch (tipo) {
    case Logo::PartitaIva:
        testo = QStringLiteral("Partita IVA");
        fondo = QColor(0, 0, 128);
        scritta = QColor(255, 230, 60);
        break;
    case Logo::CodiceFiscale:
        testo = QStringLiteral("Codice fiscale");
        fondo = QColor(0, 110, 70);
        scritta = Qt::white;
        break;
    case Logo::CartaCredito:
        testo = QStringLiteral("Carta di credito");
        fondo = QColor(120, 0, 0);
        scritta = QColor(255, 230, 60);
        break;
    }
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, fondo.lighter(150));
    g.setColorAt(1, fondo);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 8, 8);

    // A small card at the left: the shape of what is checked.
    const double h = r.height() * 0.62;
    // The card is 62% of the plate's height and 1.58 times as wide as it is high. A 50 px logo
    // gives a 48 px plate and a card about 29.8 x 47 px.
    const QRectF carta(r.left() + r.height() * 0.2, r.center().y() - h / 2, h * 1.58, h);
    p.setBrush(QColor(245, 245, 245));
    p.drawRoundedRect(carta, 3, 3);
    p.setBrush(fondo);
    p.drawRect(QRectF(carta.left(), carta.top() + carta.height() * 0.2, carta.width(), carta.height() * 0.18));
    p.setPen(QPen(QColor(90, 90, 90), 1));
    for (int i = 0; i < 3; ++i) {
        const double y = carta.top() + carta.height() * (0.55 + i * 0.14);
        p.drawLine(QPointF(carta.left() + carta.width() * 0.1, y), QPointF(carta.right() - carta.width() * 0.3, y));
    }

    p.setFont(fontPx(QStringLiteral("Verdana"), qRound(r.height() * 0.34)));
    p.setPen(scritta);
    p.drawText(QRectF(carta.right() + r.height() * 0.2, r.top(), r.right() - carta.right() - r.height() * 0.3,
                      r.height()),
               Qt::AlignCenter, testo);
    return pm;
}

QIcon pulsanteControllo(QSize d)
{
    QIcon i;
    const QPixmap attivo = disegnoPulsante(d, true);
    // The same enabled picture serves Normal and Active, so hover or focus does not change the
    // button's look. The grey picture is shown only while the button is disabled.
    i.addPixmap(attivo, QIcon::Normal);
    i.addPixmap(attivo, QIcon::Active);
    i.addPixmap(disegnoPulsante(d, false), QIcon::Disabled);
    return i;
}

QPixmap copia(int lato)
{
    QPixmap pm = tela(QSize(lato, lato));
    QPainter p(&pm);
    lisciato(p);
    const double s = lato * 0.62;
    // The back sheet is drawn first in grey and the white front sheet second, so the front one
    // covers it. The three rule lines then fall on the front sheet.
    foglio(p, QRectF(lato * 0.08, lato * 0.06, s * 0.8, s), QColor(235, 235, 235));
    foglio(p, QRectF(lato * 0.32, lato * 0.3, s * 0.8, s), Qt::white);
    p.setPen(QPen(QColor(0, 0, 128), 1));
    for (int i = 0; i < 3; ++i) {
        const double y = lato * (0.52 + i * 0.1);
        p.drawLine(QPointF(lato * 0.4, y), QPointF(lato * 0.7, y));
    }
    return pm;
}

QPixmap nuovo(int lato)
{
    QPixmap pm = tela(QSize(lato, lato));
    QPainter p(&pm);
    lisciato(p);
    foglio(p, QRectF(lato * 0.18, lato * 0.08, lato * 0.62, lato * 0.84), Qt::white);
    return pm;
}

} // namespace disegniControllo
