/*
 * Draws each picture of the shell at run time with QPainter, so no image files are needed. Each
 * public function makes a canvas with tela, turns on smoothing with lisciato, draws shapes and
 * text, and returns the pixmap. Most pictures take their size from the caller and place everything
 * at fractions of the width and height, so one drawing scales to any size. Private helpers draw
 * single motifs into a given rectangle and several public pictures reuse them: padlock, cross,
 * printer, calculator, globe and question mark. faccia sets a motif and a caption side by side for
 * button faces, and every font comes from fontPx.
 */
#include "shell/disegni.h"

#include "common/controls.h"
#include "common/fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>
#include <functional>

namespace disegni {

namespace {

// Shared palette: navy for banners, borders and text, dark blue for the password logo's name,
// yellow for the program icon and the menu title, dark red for the exit cross.
const QColor kNavy(0, 0, 128);
const QColor kBluScuro(0, 0, 96);
const QColor kGiallo(255, 230, 60);
const QColor kRossoScuro(192, 0, 0);

// Blank canvas of size d filled with fondo, which is transparent by default so motifs keep their
// outline on any background. expandedTo keeps each side at least one pixel, so a zero or negative
// size still gives a pixmap, e.g. QSize(0, 18) becomes 1 x 18.
QPixmap tela(QSize d, const QColor &fondo = Qt::transparent)
{
    QPixmap pm(d.expandedTo(QSize(1, 1)));
    pm.fill(fondo);
    return pm;
}

// The render hints belong to one painter only, so each drawing calls this right after opening its
// own painter.
void lisciato(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Sizes are in pixels rather than points, so text scales with the pixmap and not with the screen's
// resolution. qMax keeps the size positive, because callers pass rounded fractions of small
// heights: qRound(2 * 0.15) is 0 and becomes 1. caratteri::impostaSostituti is called before each
// QFont is built.
QFont fontPx(const QString &nome, int pixel, bool grassetto = false, bool corsivo = false)
{
    caratteri::impostaSostituti();
    QFont f(nome);
    f.setPixelSize(qMax(1, pixel));
    f.setBold(grassetto);
    f.setItalic(corsivo);
    return f;
}

// Rich text laid into a rectangle.
void testoRicco(QPainter &p, const QRectF &r, const QString &html, const QFont &f)
{
    // The layout uses the rectangle's width and no margin, so lines wrap at r's edges and the
    // first line starts at r's top-left corner.
    QTextDocument doc;
    doc.setDefaultFont(f);
    doc.setDocumentMargin(0);
    doc.setTextWidth(r.width());
    doc.setHtml(html);
    // Black unless the text says otherwise, whatever the desktop's colours:
    // drawContents would take the application palette's text colour.
    QAbstractTextDocumentLayout::PaintContext contesto;
    contesto.palette.setColor(QPalette::Text, Qt::black);
    // The clip is in document coordinates, hence the origin (0, 0). Together with setClipRect
    // after the translate, it hides any text that runs past r's bottom instead of letting it spill
    // onto nearby drawings.
    contesto.clip = QRectF(0, 0, r.width(), r.height());
    // save and restore undo the translate and the clip, so the caller's painter is unchanged
    // afterwards.
    p.save();
    p.translate(r.topLeft());
    p.setClipRect(contesto.clip);
    doc.documentLayout()->draw(&p, contesto);
    p.restore();
}

// A bold serif '?' at 95% of r's height is drawn twice. The first copy is shifted one pixel down
// and right in a darker shade as a shadow. The second copy, in colore, covers it everywhere except
// along that offset edge.
void disegnaPuntoInterrogativo(QPainter &p, const QRectF &r, const QColor &colore)
{
    QFont f = fontPx(QStringLiteral("DejaVu Serif"), qRound(r.height() * 0.95), true);
    p.setFont(f);
    p.setPen(colore.darker(160));
    p.drawText(r.translated(1, 1), Qt::AlignCenter, QStringLiteral("?"));
    p.setPen(colore);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
}

// Padlock in r. A grey shackle, the upper half of an ellipse with two legs running down from its
// middle (36% of the height) to 48%. Then a gold gradient body from 44% to 96% of the height,
// drawn after the shackle so it hides the leg ends. Last, a dark keyhole: a circle with a narrow
// bar below. Pen widths and corner radii follow w, so the shape scales with r.
void disegnaLucchetto(QPainter &p, const QRectF &r)
{
    const double w = r.width(), h = r.height();
    QPen arco(QColor(110, 110, 120), w * 0.11);
    arco.setCapStyle(Qt::FlatCap);
    p.setPen(arco);
    p.setBrush(Qt::NoBrush);
    const QRectF archetto(r.left() + w * 0.26, r.top() + h * 0.06, w * 0.48, h * 0.6);
    // Angles are in sixteenths of a degree, so 0 to 180 * 16 is the upper half, from the right
    // side anticlockwise to the left.
    p.drawArc(archetto, 0, 180 * 16);
    p.drawLine(QPointF(archetto.left(), archetto.center().y()), QPointF(archetto.left(), r.top() + h * 0.48));
    p.drawLine(QPointF(archetto.right(), archetto.center().y()), QPointF(archetto.right(), r.top() + h * 0.48));
    const QRectF corpo(r.left() + w * 0.14, r.top() + h * 0.44, w * 0.72, h * 0.52);
    QLinearGradient g(corpo.topLeft(), corpo.bottomRight());
    g.setColorAt(0, QColor(255, 215, 80));
    g.setColorAt(1, QColor(190, 130, 20));
    p.setPen(QPen(QColor(120, 80, 0), 1));
    p.setBrush(g);
    p.drawRoundedRect(corpo, w * 0.08, w * 0.08);
    p.setBrush(QColor(60, 40, 0));
    p.setPen(Qt::NoPen);
    const QPointF foro(corpo.center().x(), corpo.top() + corpo.height() * 0.4);
    p.drawEllipse(foro, w * 0.06, w * 0.06);
    p.drawRect(QRectF(foro.x() - w * 0.025, foro.y(), w * 0.05, corpo.height() * 0.35));
}

// Two round-capped strokes, each a fifth of r's width thick and inset by that same fifth, so the
// caps stay inside r. For example, r 20 wide gives a 4-pixel pen and a line from (4,4) to (16,16),
// with caps reaching 2 and 18.
void disegnaCroce(QPainter &p, const QRectF &r, const QColor &colore)
{
    QPen pen(colore, r.width() * 0.2);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const double m = r.width() * 0.2;
    p.drawLine(r.topLeft() + QPointF(m, m), r.bottomRight() - QPointF(m, m));
    p.drawLine(QPointF(r.right() - m, r.top() + m), QPointF(r.left() + m, r.bottom() - m));
}

// Printer: a paper sheet on top, then a grey body drawn over its lower part, then a printed sheet
// coming out below with three grey lines at 75%, 82% and 89% of the height, then a green light at
// the right.
void disegnaStampante(QPainter &p, const QRectF &r)
{
    const double w = r.width(), h = r.height();
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(r.left() + w * 0.25, r.top() + h * 0.05, w * 0.5, h * 0.35));
    p.setBrush(QColor(150, 150, 160));
    p.drawRoundedRect(QRectF(r.left() + w * 0.05, r.top() + h * 0.35, w * 0.9, h * 0.4), 3, 3);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(r.left() + w * 0.25, r.top() + h * 0.62, w * 0.5, h * 0.33));
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (int i = 1; i <= 3; ++i)
        p.drawLine(QPointF(r.left() + w * 0.3, r.top() + h * (0.68 + i * 0.07)),
                   QPointF(r.left() + w * 0.7, r.top() + h * (0.68 + i * 0.07)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 180, 0));
    p.drawEllipse(QPointF(r.left() + w * 0.82, r.top() + h * 0.45), w * 0.04, w * 0.04);
}

// Calculator: a dark body inset 12% on each side and a green display from 7% to 27% of the height
// showing a fixed "1,50". Below it, a 4 x 4 key grid from 33% of the height, with the right column
// orange. Each key is its cell shrunk by one pixel per side. For example, a body 60 wide and h 80
// give 12 x 12 cells and 10 x 10 keys with 2-pixel gaps.
void disegnaCalcolatrice(QPainter &p, const QRectF &r)
{
    const double w = r.width(), h = r.height();
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    p.setBrush(QColor(70, 70, 80));
    p.drawRoundedRect(r.adjusted(w * 0.12, 0, -w * 0.12, 0), w * 0.08, w * 0.08);
    const QRectF corpo = r.adjusted(w * 0.12, 0, -w * 0.12, 0);
    p.setBrush(QColor(190, 220, 180));
    p.drawRect(QRectF(corpo.left() + corpo.width() * 0.1, corpo.top() + h * 0.07, corpo.width() * 0.8, h * 0.2));
    p.setPen(QColor(30, 60, 30));
    p.setFont(fontPx(QStringLiteral("DejaVu Sans Mono"), qRound(h * 0.15), true));
    // The text box is 75% of the body's width, against the display's 80%, so the right-aligned
    // digits keep a small gap from the display's right edge.
    p.drawText(QRectF(corpo.left() + corpo.width() * 0.1, corpo.top() + h * 0.07, corpo.width() * 0.75, h * 0.2),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("1,50"));
    const double kw = corpo.width() * 0.8 / 4, kh = h * 0.6 / 4;
    for (int riga = 0; riga < 4; ++riga)
        for (int col = 0; col < 4; ++col) {
            const QRectF tasto(corpo.left() + corpo.width() * 0.1 + col * kw + 1,
                               corpo.top() + h * 0.33 + riga * kh + 1, kw - 2, kh - 2);
            p.setPen(Qt::NoPen);
            p.setBrush(col == 3 ? QColor(230, 120, 30) : QColor(225, 225, 230));
            p.drawRoundedRect(tasto, 2, 2);
        }
}

// Globe: the ocean is a radial gradient with its light spot up-left of the centre. Then two green
// land shapes: a closed outline of three Bézier curves that ends where it began, and an ellipse.
// Last, a translucent white meridian ellipse and equator, drawn over the land.
void disegnaMappamondo(QPainter &p, const QRectF &r)
{
    QRadialGradient g(r.center() - QPointF(r.width() * 0.15, r.height() * 0.15), r.width() * 0.6);
    g.setColorAt(0, QColor(120, 190, 255));
    g.setColorAt(1, QColor(0, 70, 160));
    p.setPen(QPen(QColor(0, 40, 100), 1));
    p.setBrush(g);
    p.drawEllipse(r);
    p.setBrush(QColor(60, 160, 60));
    p.setPen(Qt::NoPen);
    QPainterPath terra;
    const double w = r.width(), h = r.height();
    terra.moveTo(r.left() + w * 0.3, r.top() + h * 0.2);
    terra.cubicTo(r.left() + w * 0.5, r.top() + h * 0.15, r.left() + w * 0.6, r.top() + h * 0.35,
                  r.left() + w * 0.45, r.top() + h * 0.45);
    terra.cubicTo(r.left() + w * 0.35, r.top() + h * 0.55, r.left() + w * 0.5, r.top() + h * 0.8,
                  r.left() + w * 0.35, r.top() + h * 0.85);
    terra.cubicTo(r.left() + w * 0.2, r.top() + h * 0.7, r.left() + w * 0.15, r.top() + h * 0.35,
                  r.left() + w * 0.3, r.top() + h * 0.2);
    p.drawPath(terra);
    QPainterPath terra2;
    terra2.addEllipse(QRectF(r.left() + w * 0.6, r.top() + h * 0.5, w * 0.25, h * 0.2));
    p.drawPath(terra2);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 110), 1));
    p.drawEllipse(QRectF(r.left() + w * 0.3, r.top(), w * 0.4, h));
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
}

// A picture button face: a drawing at the left and a caption beside it.
QPixmap faccia(QSize d, const QColor &fondo, const std::function<void(QPainter &, const QRectF &)> &icona,
               const QString &testo, const QColor &coloreTesto, int pixelTesto)
{
    // The caller's fondo fills the whole face, so the button looks the same whether or not the
    // drawing covers it.
    QPixmap pm = tela(d, fondo);
    QPainter p(&pm);
    lisciato(p);
    // The drawing's side is 80% of the height but at most 40% of the width, so narrow faces keep
    // room for the caption. For example, 120 x 40 gives 32 and 60 x 40 gives 24. The drawing
    // starts 10% of the height from the left and is centred vertically.
    const double lato = qMin(d.height() * 0.8, d.width() * 0.4);
    const QRectF ri(d.height() * 0.1, (d.height() - lato) / 2.0, lato, lato);
    icona(p, ri);
    p.setPen(coloreTesto);
    p.setFont(fontPx(QStringLiteral("Verdana"), pixelTesto, true));
    // The caption takes the rest of the width, from 4 pixels right of the drawing to 2 pixels
    // short of the edge, and wraps onto more lines when it does not fit.
    p.drawText(QRectF(ri.right() + 4, 0, d.width() - ri.right() - 6, d.height()),
               Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, testo);
    return pm;
}

} // namespace

// The same pixmap is given for the Normal, Disabled and Active modes, so Qt shows it as it is
// instead of making a greyed version when the button is disabled.
QIcon iconaFissa(const QPixmap &immagine)
{
    QIcon i;
    i.addPixmap(immagine, QIcon::Normal);
    i.addPixmap(immagine, QIcon::Disabled);
    i.addPixmap(immagine, QIcon::Active);
    return i;
}

// Fixed 32 x 32 icon: a yellow rounded square with a navy border and a bold navy 'Q' in the
// middle. Here the painter is ended explicitly before the pixmap goes into the QIcon.
QIcon iconaProgramma()
{
    QPixmap pm = tela(QSize(32, 32));
    QPainter p(&pm);
    lisciato(p);
    p.setPen(QPen(kNavy, 1));
    p.setBrush(kGiallo);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    p.setPen(kNavy);
    p.setFont(fontPx(QStringLiteral("DejaVu Serif"), 24, true));
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("Q"));
    p.end();
    return QIcon(pm);
}

// Logo: a yellow gradient rounded panel inset 3 pixels, with the name in bold italic serif at 62%
// of the panel's height. The name is drawn twice: a translucent white copy offset by (2, 2) as a
// highlight, then dark blue on top.
QPixmap logoPassword(QSize d)
{
    QPixmap pm = tela(d, Qt::white);
    QPainter p(&pm);
    lisciato(p);
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(d)).adjusted(3, 3, -3, -3);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(255, 245, 150));
    g.setColorAt(1, QColor(255, 215, 0));
    p.setPen(QPen(QColor(200, 160, 0), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 6, 6);
    QFont f = fontPx(QStringLiteral("DejaVu Serif"), qRound(r.height() * 0.62), true, true);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 160));
    p.drawText(r.translated(2, 2), Qt::AlignCenter, QStringLiteral("Quorvale"));
    p.setPen(kBluScuro);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("Quorvale"));
    return pm;
}

// White panel with two rich-text paragraphs, the second one opening with a bold dark-red word. The
// text keeps 8 pixels from the sides and 6 from top and bottom, and testoRicco clips whatever runs
// past the panel's height.
QPixmap informazioniPassword(QSize d)
{
    QPixmap pm = tela(d, Qt::white);
    QPainter p(&pm);
    lisciato(p);
    const QString html = QStringLiteral(
        "<p style='margin:0 0 6px 0'>E' possibile proteggere l'accesso al programma con una password "
        "scelta dall'utente.</p>"
        "<p style='margin:0'><span style='color:#c00000; font-weight:bold'>Attenzione:</span> "
        "per il primo accesso dopo ogni installazione del software, utilizzare la password "
        "&quot;bravissimoquel&quot; (senza virgolette).</p>");
    testoRicco(p, QRectF(8, 6, d.width() - 16, d.height() - 12), html, fontPx(QStringLiteral("Verdana"), 11));
    return pm;
}

// The padlock fills the whole lato x lato canvas on a transparent ground.
QPixmap lucchetto(int lato)
{
    QPixmap pm = tela(QSize(lato, lato));
    QPainter p(&pm);
    lisciato(p);
    disegnaLucchetto(p, QRectF(0, 0, lato, lato));
    return pm;
}

// Key turned 35 degrees anticlockwise. The translate, rotate, translate sequence puts the pivot at
// the canvas centre (s/2, s/2) instead of the top-left corner. The ring, shaft and two teeth go
// into one path, and simplified() with winding fill merges them into a single outline with no
// inner edges where they overlap. The white hole is drawn afterwards, on top of that outline.
QPixmap chiave(int lato)
{
    QPixmap pm = tela(QSize(lato, lato));
    QPainter p(&pm);
    lisciato(p);
    const double s = lato;
    p.translate(s / 2, s / 2);
    p.rotate(-35);
    p.translate(-s / 2, -s / 2);
    QLinearGradient g(0, 0, s, s);
    g.setColorAt(0, QColor(255, 220, 90));
    g.setColorAt(1, QColor(180, 120, 10));
    p.setPen(QPen(QColor(110, 70, 0), 1));
    p.setBrush(g);
    QPainterPath path;
    path.addEllipse(QRectF(s * 0.05, s * 0.3, s * 0.4, s * 0.4));
    path.addRect(QRectF(s * 0.42, s * 0.44, s * 0.52, s * 0.12));
    path.addRect(QRectF(s * 0.72, s * 0.56, s * 0.07, s * 0.14));
    path.addRect(QRectF(s * 0.85, s * 0.56, s * 0.07, s * 0.18));
    path.setFillRule(Qt::WindingFill);
    p.drawPath(path.simplified());
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(s * 0.14, s * 0.42, s * 0.14, s * 0.16));
    return pm;
}

// A page with five ruled lines and "***" in its lower part, with a padlock drawn last so it lies
// over the page's lower-right corner.
QPixmap lucchettoPagina(int lato)
{
    QPixmap pm = tela(QSize(lato, lato));
    QPainter p(&pm);
    lisciato(p);
    const double s = lato;
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(s * 0.05, s * 0.05, s * 0.55, s * 0.8));
    p.setPen(QPen(QColor(120, 120, 200), 1));
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(s * 0.12, s * (0.18 + i * 0.12)), QPointF(s * 0.52, s * (0.18 + i * 0.12)));
    p.setPen(QColor(0, 0, 0));
    p.setFont(fontPx(QStringLiteral("DejaVu Sans"), qRound(s * 0.22), true));
    p.drawText(QRectF(s * 0.05, s * 0.55, s * 0.55, s * 0.3), Qt::AlignCenter, QStringLiteral("***"));
    disegnaLucchetto(p, QRectF(s * 0.45, s * 0.4, s * 0.55, s * 0.6));
    return pm;
}

// The background is opaque here, in the colour the caller passes, unlike the transparent ground of
// the other small icons.
QPixmap puntoInterrogativo(int lato, const QColor &colore, const QColor &sfondo)
{
    QPixmap pm = tela(QSize(lato, lato), sfondo);
    QPainter p(&pm);
    lisciato(p);
    disegnaPuntoInterrogativo(p, QRectF(0, 0, lato, lato), colore);
    return pm;
}

// Menu logo: a horizontal gradient from navy through mid blue to near-white. The title is in bold
// italic at half the height, drawn as a dark shadow shifted 2 pixels and then in yellow. A white
// subtitle sits below at 66% of the height, and a stack of coins stands at the right.
QPixmap logoMenu(QSize d)
{
    QPixmap pm = tela(d, Qt::white);
    QPainter p(&pm);
    lisciato(p);
    QLinearGradient g(0, 0, d.width(), 0);
    g.setColorAt(0, kNavy);
    g.setColorAt(0.6, QColor(30, 60, 170));
    g.setColorAt(1, QColor(230, 236, 250));
    p.fillRect(pm.rect(), g);
    const double h = d.height();
    p.setFont(fontPx(QStringLiteral("DejaVu Serif"), qRound(h * 0.5), true, true));
    p.setPen(QColor(0, 0, 40));
    p.drawText(QRectF(h * 0.35 + 2, 2, d.width(), h * 0.7), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorvale"));
    p.setPen(kGiallo);
    p.drawText(QRectF(h * 0.35, 0, d.width(), h * 0.7), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorvale"));
    p.setFont(fontPx(QStringLiteral("Verdana"), qRound(h * 0.17)));
    p.setPen(Qt::white);
    p.drawText(QRectF(h * 0.37, h * 0.66, d.width(), h * 0.3), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Cedolarini postali I.C.I. e modelli F24"));
    // A stack of coins at the right.
    for (int i = 0; i < 5; ++i) {
        // Each coin is an ellipse 0.1 h higher than the one before, and each later coin is drawn
        // over the earlier ones. For example, h 100 puts the tops at 62, 52, 42, 32 and 22, each
        // coin 22 high.
        const QRectF moneta(d.width() - h * 1.1, h * (0.62 - i * 0.1), h * 0.7, h * 0.22);
        p.setPen(QPen(QColor(140, 100, 0), 1));
        p.setBrush(QColor(240, 200, 60));
        p.drawEllipse(moneta);
    }
    return pm;
}

// Fixed 1251 x 18 navy strip with the text in white bold Verdana, starting at 12 pixels.
QPixmap bannerMenu(const QString &testo)
{
    QPixmap pm = tela(QSize(1251, 18), kNavy);
    QPainter p(&pm);
    lisciato(p);
    QFont f = fontPx(QStringLiteral("Verdana"), 12, true);
    QFontMetrics fm(f);
    // Shrink until the whole text fits in the banner.
    while (fm.horizontalAdvance(testo) > 1245 && f.pixelSize() > 6) {
        f.setPixelSize(f.pixelSize() - 1);
        fm = QFontMetrics(f);
    }
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(3, 0, 1248, 18), Qt::AlignLeft | Qt::AlignVCenter, testo);
    return pm;
}

// 72 x 72 RGB32 tile, so it is fully opaque. For each dot, two steps of a linear congruential
// generator give its x and its y. The bits from 8 upward, modulo 72, keep both in 0..71, and the
// bits from 20 upward, modulo 36, give a grey of 200..235. Dots that land on the same pixel
// overwrite each other, so fewer than 260 may show.
QPixmap tesseraSfondo()
{
    QImage img(72, 72, QImage::Format_RGB32);
    img.fill(Qt::white);
    // A fixed speckle pattern, the same at every run.
    quint32 stato = 0x1234567u;
    for (int i = 0; i < 260; ++i) {
        stato = stato * 1664525u + 1013904223u;
        const int x = (stato >> 8) % 72;
        stato = stato * 1664525u + 1013904223u;
        const int y = (stato >> 8) % 72;
        const int tono = 200 + static_cast<int>((stato >> 20) % 36);
        img.setPixelColor(x, y, QColor(tono, tono, tono));
    }
    return QPixmap::fromImage(img);
}

// A postal payment slip, with a dashed line between the stub and the body, green headings and five
// labelled rows. An F24 form is drawn afterwards and overlaps the slip's right edge (slip 3%–63%
// of the width, form 58%–96%).
QPixmap areaCedolarini(QSize d)
{
    QPixmap pm = tela(d, QColor(236, 236, 236));
    QPainter p(&pm);
    lisciato(p);
    const double w = d.width(), h = d.height();
    // The payment slip.
    const QRectF slip(w * 0.03, h * 0.1, w * 0.6, h * 0.62);
    p.setPen(QPen(QColor(0, 90, 60), 1.5));
    p.setBrush(QColor(225, 245, 235));
    p.drawRect(slip);
    p.setPen(QPen(QColor(0, 90, 60), 1, Qt::DashLine));
    p.drawLine(QPointF(slip.left() + slip.width() * 0.3, slip.top()), QPointF(slip.left() + slip.width() * 0.3, slip.bottom()));
    p.setPen(QColor(0, 90, 60));
    p.setFont(fontPx(QStringLiteral("Verdana"), qRound(h * 0.065), true));
    p.drawText(QRectF(slip.left() + 6, slip.top() + 4, slip.width() * 0.28, h * 0.1), Qt::AlignLeft, QStringLiteral("C/C POSTALE"));
    p.drawText(QRectF(slip.left() + slip.width() * 0.32, slip.top() + 4, slip.width() * 0.66, h * 0.1), Qt::AlignLeft,
               QStringLiteral("CONTI CORRENTI POSTALI - I.C.I."));
    p.setFont(fontPx(QStringLiteral("Verdana"), qRound(h * 0.045)));
    const char *voci[] = {"sul C/C n.", "di Euro", "IMPORTO IN LETTERE", "INTESTATO A", "ESEGUITO DA"};
    for (int i = 0; i < 5; ++i) {
        // The rows are 9% of the height apart, starting 16% below the slip's top. Each row has its
        // label in the body, a faint line from 66% of the body to 8 pixels before its end, and a
        // matching line on the stub. drawText at a point puts the baseline at y, so each line sits
        // one pixel under its label.
        const double y = slip.top() + h * (0.16 + i * 0.09);
        p.setPen(QColor(0, 90, 60));
        p.drawText(QPointF(slip.left() + slip.width() * 0.33, y), QString::fromLatin1(voci[i]));
        p.setPen(QPen(QColor(0, 90, 60, 120), 1));
        p.drawLine(QPointF(slip.left() + slip.width() * 0.66, y + 1), QPointF(slip.right() - 8, y + 1));
        p.drawLine(QPointF(slip.left() + 6, y + 1), QPointF(slip.left() + slip.width() * 0.27, y + 1));
    }
    // The F24 form, overlapping at the right.
    const QRectF f24(w * 0.58, h * 0.28, w * 0.38, h * 0.66);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRect(f24);
    p.setBrush(QColor(200, 220, 245));
    p.drawRect(QRectF(f24.left(), f24.top(), f24.width(), f24.height() * 0.14));
    p.setPen(kNavy);
    p.setFont(fontPx(QStringLiteral("Verdana"), qRound(h * 0.08), true));
    p.drawText(QRectF(f24.left(), f24.top(), f24.width(), f24.height() * 0.14), Qt::AlignCenter, QStringLiteral("F24"));
    p.setPen(QPen(QColor(150, 150, 170), 1));
    for (int r = 0; r < 6; ++r) {
        // Six rows of twelve boxes split the form's width, less 6-pixel margins on each side, into
        // equal slots. Each box is one pixel narrower than its slot, which leaves a gap.
        const double y = f24.top() + f24.height() * (0.24 + r * 0.12);
        for (int c = 0; c < 12; ++c)
            p.drawRect(QRectF(f24.left() + 6 + c * (f24.width() - 12) / 12.0, y, (f24.width() - 12) / 12.0 - 1, f24.height() * 0.07));
    }
    return pm;
}

QPixmap areaAnagrafica(QSize d)
{
    QPixmap pm = tela(d, QColor(236, 236, 236));
    QPainter p(&pm);
    lisciato(p);
    const double w = d.width(), h = d.height();
    // The figures are listed from the outer, smaller ones to the full-size middle one, so each
    // later figure is drawn over its neighbours.
    const QColor vesti[] = {QColor(40, 90, 170), QColor(180, 50, 50), QColor(60, 140, 70), QColor(200, 140, 30), QColor(110, 60, 150)};
    const double xs[] = {0.2, 0.8, 0.35, 0.65, 0.5};
    const double scale[] = {0.8, 0.8, 0.9, 0.9, 1.0};
    for (int i = 0; i < 5; ++i) {
        // s is half the height times the figure's scale. Bodies stand on a common base at 98% of
        // the height, and heads are centred 1.15 s above it. So the tallest head's top is at h *
        // (0.98 - 0.5 * 1.45) = 0.255 h.
        const double s = h * 0.5 * scale[i];
        const double cx = w * xs[i];
        const double base = h * 0.98;
        p.setPen(QPen(vesti[i].darker(140), 1));
        p.setBrush(vesti[i]);
        p.drawRoundedRect(QRectF(cx - s * 0.45, base - s * 0.9, s * 0.9, s * 0.95), s * 0.3, s * 0.3);
        p.setBrush(QColor(245, 205, 170));
        p.setPen(QPen(QColor(170, 120, 90), 1));
        p.drawEllipse(QPointF(cx, base - s * 1.15), s * 0.28, s * 0.3);
    }
    return pm;
}

QPixmap areaCalcolatrice(QSize d)
{
    QPixmap pm = tela(d, QColor(236, 236, 236));
    QPainter p(&pm);
    lisciato(p);
    // The square is 90% of the shorter side. The x expression reduces to (width - lato) / 2, so
    // the square is centred both ways. For example, 200 x 100 gives lato 90 placed at (55, 5).
    const double lato = qMin(d.width(), d.height()) * 0.9;
    disegnaCalcolatrice(p, QRectF((d.width() - lato * 0.9) / 2.0 - lato * 0.05, (d.height() - lato) / 2.0, lato, lato));
    return pm;
}

QPixmap areaBanconote(QSize d)
{
    QPixmap pm = tela(d, QColor(236, 236, 236));
    QPainter p(&pm);
    lisciato(p);
    const double w = d.width(), h = d.height();
    const QColor colori[] = {QColor(90, 160, 210), QColor(220, 150, 80), QColor(120, 180, 110)};
    const int valori[] = {20, 50, 100};
    // Three notes fanned about a point just below the centre, turned by -14, -2 and 10 degrees.
    // save and restore undo each turn before the next note, and later notes cover earlier ones.
    // Each note shows its value top-left, "EURO" bottom-right and a ring in the middle.
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(w * 0.5, h * 0.52);
        p.rotate(-14 + i * 12);
        const QRectF b(-w * 0.36, -h * 0.26, w * 0.72, h * 0.5);
        p.setPen(QPen(colori[i].darker(150), 1));
        p.setBrush(colori[i]);
        p.drawRoundedRect(b, 3, 3);
        p.setPen(colori[i].darker(170));
        p.setFont(fontPx(QStringLiteral("Verdana"), qRound(h * 0.18), true));
        p.drawText(b.adjusted(6, 2, -6, -2), Qt::AlignLeft | Qt::AlignTop, QString::number(valori[i]));
        p.setFont(fontPx(QStringLiteral("Verdana"), qRound(h * 0.14), true));
        p.drawText(b.adjusted(6, 2, -6, -2), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("EURO"));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(b.center(), b.height() * 0.25, b.height() * 0.25);
        p.restore();
    }
    return pm;
}

QPixmap iconaGuida(int lato)
{
    QPixmap pm = tela(QSize(lato, lato));
    QPainter p(&pm);
    lisciato(p);
    // A blue disc inset one pixel, with its highlight up-left, and a white question mark inset 15%
    // at the sides and 12% at top and bottom. The corners outside the disc stay transparent.
    const QRectF r(1, 1, lato - 2, lato - 2);
    QRadialGradient g(r.center() - QPointF(lato * 0.15, lato * 0.15), lato * 0.6);
    g.setColorAt(0, QColor(110, 160, 255));
    g.setColorAt(1, QColor(0, 40, 180));
    p.setPen(QPen(QColor(0, 20, 110), 1));
    p.setBrush(g);
    p.drawEllipse(r);
    disegnaPuntoInterrogativo(p, r.adjusted(lato * 0.15, lato * 0.12, -lato * 0.15, -lato * 0.12), Qt::white);
    return pm;
}

QPixmap iconaEsci(int lato)
{
    QPixmap pm = tela(QSize(lato, lato));
    QPainter p(&pm);
    lisciato(p);
    // The cross fills the whole square on a transparent ground.
    disegnaCroce(p, QRectF(0, 0, lato, lato), kRossoScuro);
    return pm;
}

QPixmap bannerGuida(QSize d)
{
    QPixmap pm = tela(d, kNavy);
    QPainter p(&pm);
    lisciato(p);
    // The help icon is 75% of the strip's height, 8 pixels from the left and centred vertically.
    // The white title follows 10 pixels after it.
    const int lato = qRound(d.height() * 0.75);
    p.drawPixmap(QPoint(8, (d.height() - lato) / 2), iconaGuida(lato));
    p.setPen(Qt::white);
    p.setFont(fontPx(QStringLiteral("Verdana"), qRound(d.height() * 0.42), true));
    p.drawText(QRectF(lato + 18, 0, d.width() - lato - 20, d.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Guida in linea"));
    return pm;
}

QPixmap iconaPdf(int lato)
{
    QPixmap pm = tela(QSize(lato, lato));
    QPainter p(&pm);
    lisciato(p);
    const double s = lato;
    // The sheet's top-right corner is cut off by a diagonal. The red band runs from 5% to 75% of
    // the width, so it sticks out past the sheet's left edge at 15%.
    QPainterPath foglio;
    foglio.moveTo(s * 0.15, s * 0.02);
    foglio.lineTo(s * 0.65, s * 0.02);
    foglio.lineTo(s * 0.85, s * 0.22);
    foglio.lineTo(s * 0.85, s * 0.98);
    foglio.lineTo(s * 0.15, s * 0.98);
    foglio.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawPath(foglio);
    p.setBrush(QColor(200, 20, 20));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(s * 0.05, s * 0.5, s * 0.7, s * 0.3));
    p.setPen(Qt::white);
    p.setFont(fontPx(QStringLiteral("DejaVu Sans"), qRound(s * 0.24), true));
    p.drawText(QRectF(s * 0.05, s * 0.5, s * 0.7, s * 0.3), Qt::AlignCenter, QStringLiteral("PDF"));
    return pm;
}

QPixmap pulsanteStampa(QSize d)
{
    // Grey face with the printer at the left and the caption at 32% of the face's height.
    return faccia(d, QColor(236, 236, 236), disegnaStampante, QStringLiteral("Stampa"), Qt::black,
                  qRound(d.height() * 0.32));
}

QPixmap pulsanteChiudi(QSize d)
{
    // The lambda fixes the colour, so disegnaCroce fits the two-argument drawing that faccia
    // expects.
    return faccia(d, QColor(236, 236, 236),
                  [](QPainter &p, const QRectF &r) { disegnaCroce(p, r, QColor(220, 0, 0)); },
                  QStringLiteral("Chiudi"), Qt::black, qRound(d.height() * 0.32));
}

QPixmap pannelloSeparatore(QSize d)
{
    QPixmap pm = tela(d, Qt::white);
    QPainter p(&pm);
    lisciato(p);
    // A 40-pixel calculator at (8, 8) with a bold navy heading wrapping beside it. Below them,
    // three rich-text paragraphs fill the rest, 10 pixels from the sides.
    const int lato = 40;
    disegnaCalcolatrice(p, QRectF(8, 8, lato, lato));
    p.setPen(kNavy);
    p.setFont(fontPx(QStringLiteral("Verdana"), 13, true));
    p.drawText(QRectF(lato + 18, 8, d.width() - lato - 26, lato), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               QStringLiteral("Uso della virgola come separatore decimale"));
    const QString html = QStringLiteral(
        "<p style='margin:0 0 5px 0'>Questo programma è stato sviluppato secondo le convenzioni numeriche italiane, "
        "per cui è necessario che il simbolo separatore dei valori decimali sia la virgola.</p>"
        "<p style='margin:0 0 5px 0'>Utilizzare il pulsante sottostante per verificare che nel sistema operativo le "
        "impostazioni del separatore decimale siano corrette.</p>"
        "<p style='margin:0'>Nel caso in cui venga riscontrato un simbolo separatore diverso dalla virgola, il "
        "programma provvederà ad effettuare la correzione previa conferma dell'utente.</p>");
    testoRicco(p, QRectF(10, lato + 16, d.width() - 20, d.height() - lato - 20), html,
               fontPx(QStringLiteral("Verdana"), 11));
    return pm;
}

QPixmap mappamondo(int lato)
{
    QPixmap pm = tela(QSize(lato, lato));
    QPainter p(&pm);
    lisciato(p);
    // Inset by one pixel so the outline is not cut off by the canvas border.
    disegnaMappamondo(p, QRectF(1, 1, lato - 2, lato - 2));
    return pm;
}

QPixmap faccinaSeparatore(QSize d)
{
    QPixmap pm = tela(d, QColor(236, 236, 236));
    QPainter p(&pm);
    lisciato(p);
    p.setPen(kNavy);
    p.setFont(fontPx(QStringLiteral("Verdana"), qRound(d.height() * 0.24), true));
    // The newline splits the caption into two centred lines, each at 24% of the face's height.
    p.drawText(QRectF(4, 2, d.width() - 8, d.height() - 4), Qt::AlignCenter,
               QStringLiteral("Controlla / Imposta\nseparatore decimale"));
    return pm;
}

QPixmap piccoloGuida(QSize d)
{
    QPixmap pm = tela(d, QColor(236, 236, 236));
    QPainter p(&pm);
    lisciato(p);
    const int lato = qRound(qMin(d.width(), d.height()) * 0.8);
    // The icon is 80% of the shorter side, centred with integer halving, so it may sit half a
    // pixel off centre.
    p.drawPixmap(QPoint((d.width() - lato) / 2, (d.height() - lato) / 2), iconaGuida(lato));
    return pm;
}

QPixmap piccoloChiudi(QSize d)
{
    QPixmap pm = tela(d, QColor(236, 236, 236));
    QPainter p(&pm);
    lisciato(p);
    const double lato = qMin(d.width(), d.height()) * 0.8;
    // The cross is 80% of the shorter side. It is kept in doubles, so it is centred exactly.
    disegnaCroce(p, QRectF((d.width() - lato) / 2, (d.height() - lato) / 2, lato, lato), QColor(220, 0, 0));
    return pm;
}

} // namespace disegni
