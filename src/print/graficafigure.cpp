/*
 * Paints the slip's three pictures as bold text paths on small fixed-size images, and renders item
 * tables into a small preview image. disegnaAnteprima walks the items of each block in order,
 * keeping one current font and one current text position that Carattere, Testo and Unione items
 * change. It fits slip centimetres onto an image four times larger and then scales it down. The
 * two previews pass the front's five blocks, or the back's single block, with a source whose
 * fields read as empty text and unmarked, and whose pictures come from figura.
 */
#include "print/graficafigure.h"

#include "common/fonts.h"
#include "print/fronte.h"
#include "print/retro.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace grafica {

namespace {

// Pictures are drawn at 96 pixels per inch, so that one printed at its own
// size keeps its design size (35 x 33 pixels: 0.93 x 0.87 cm).
constexpr int kPuntiPerMetro96 = 3780;

// An RGB32 image starts with undefined pixels, so the fill is required. The resolution set here is
// what disegnaAnteprima later uses to turn pixels back into centimetres.
QImage nuovaFigura(int larghezza, int altezza, const QColor &sfondo)
{
    QImage img(larghezza, altezza, QImage::Format_RGB32);
    img.setDotsPerMeterX(kPuntiPerMetro96);
    img.setDotsPerMeterY(kPuntiPerMetro96);
    img.fill(sfondo);
    return img;
}

// The size is set in pixels, not points, so the lettering is tied to the picture's pixel grid
// whatever resolution the image carries.
QFont fontScritta(double pixel)
{
    caratteri::impostaSostituti();
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(qRound(pixel));
    f.setBold(true);
    return f;
}

// The path of a text centred on a point.
QPainterPath testoCentrato(const QString &testo, const QFont &f, const QPointF &centro)
{
    // addText puts the baseline at the origin. The path is then moved so that the centre of its
    // ink bounds, not the font's ascent and descent, lands on centro.
    QPainterPath p;
    p.addText(0, 0, f, testo);
    const QRectF r = p.boundingRect();
    p.translate(centro - r.center());
    return p;
}

} // namespace

QImage figuraScrittaICI01()
{
    QImage img = nuovaFigura(30, 177, QColor(209, 210, 212));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn along the strip, turned to read from bottom to top.
    p.translate(15, 88.5);
    // The rotation comes after the move to the strip's centre (15, 88.5 of 30 x 177), so the word
    // turns about that centre. In the other order it would swing out of the image.
    p.rotate(-90);
    p.fillPath(testoCentrato(QStringLiteral("ICI"), fontScritta(26), QPointF(0, 0)), Qt::white);
    return img;
}

QImage figuraScrittaICI02()
{
    const QColor grigio(231, 231, 233);
    QImage img = nuovaFigura(391, 65, Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont f = fontScritta(58);
    // The three words are centred at x 65, 195.5 and 326 (130.5 apart across 391 pixels) and at y
    // 32.5, half the height.
    for (int i = 0; i < 3; ++i) {
        const QPainterPath testo = testoCentrato(QStringLiteral("ICI"), f, QPointF(65 + 130.5 * i, 32.5));
        if (i == 1) {
            QPen pen(grigio);
            pen.setWidthF(1.5);
            p.strokePath(testo, pen);
        } else {
            p.fillPath(testo, grigio);
        }
    }
    return img;
}

QImage figuraEuro()
{
    QImage img = nuovaFigura(35, 33, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(testoCentrato(QStringLiteral("€"), fontScritta(27), QPointF(17.5, 16.5)), Qt::white);
    return img;
}

// Names must match exactly. Any other name gives a null image, which disegnaAnteprima skips
// without drawing.
QImage figura(const QString &nome)
{
    if (nome == kScrittaICI01)
        return figuraScrittaICI01();
    if (nome == kScrittaICI02)
        return figuraScrittaICI02();
    if (nome == kEuro)
        return figuraEuro();
    return QImage();
}

QImage disegnaAnteprima(const QList<QList<modulo::Voce>> &blocchi, const modulo::Sorgente &s,
                        const QRectF &regione, const QSize &dimensione)
{
    // Drawn four times larger, then reduced smoothly.
    constexpr int kSovra = 4;
    const QSize grande = dimensione * kSovra;
    // k is pixels per centimetre, the smaller of the two fits so the whole region shows. For 331 x
    // 115 (1324 x 460 oversampled) and a region 30.2 x 10.7 cm, k = min(43.8, 43.0) = 43.0.
    const double k = std::min(grande.width() / regione.width(), grande.height() / regione.height());

    QImage img(grande, QImage::Format_RGB32);
    img.fill(Qt::white);
    // Point sizes follow the image's resolution: k pixels a centimetre.
    img.setDotsPerMeterX(qRound(k * 100));
    img.setDotsPerMeterY(qRound(k * 100));

    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The region is centred on the free axis and shifted by its own top-left corner. With k 43.0,
    // a left edge of -0.2 and a top of -0.7, slip point (0, 0) lands near pixel (21.4, 30.1).
    const QPointF origine((grande.width() - regione.width() * k) / 2 - regione.left() * k,
                          (grande.height() - regione.height() * k) / 2 - regione.top() * k);
    auto punto = [&](double x, double y) { return origine + QPointF(x * k, y * k); };

    caratteri::impostaSostituti();
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(10);
    QPointF posizione = punto(0, 0);

    // drawText takes a baseline, so the ascent is added to draw from the top of posizione. A line
    // break returns to slip x 0, not to the item's x. Without a break, the next unpositioned Testo
    // continues after this text's width.
    auto testo = [&](const QString &t, bool aCapo) {
        p.setFont(f);
        p.setPen(Qt::black);
        const QFontMetricsF fm(f, &img);
        p.drawText(posizione + QPointF(0, fm.ascent()), t);
        if (aCapo)
            posizione = QPointF(punto(0, 0).x(), posizione.y() + fm.height());
        else
            posizione.rx() += fm.horizontalAdvance(t);
    };
    auto riquadro = [&](double x1, double y1, double x2, double y2) {
        QPen pen(Qt::black);
        pen.setWidthF(std::max(1.0, 0.01 * k));
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const QPointF a = punto(x1, y1), b = punto(x2, y2);
        // A box with equal coordinates on one axis is drawn as a line rather than an empty
        // rectangle.
        if (x1 == x2 || y1 == y2)
            p.drawLine(a, b);
        else
            p.drawRect(QRectF(a, b).normalized());
    };
    auto cella = [&](const modulo::Cella &c, const QString &carattere, bool conCarattere) {
        if (conCarattere) {
            // The character is drawn with a line break, so posizione is moved by every cell.
            posizione = punto(c.x, c.y);
            testo(carattere, true);
        }
        if (c.riquadro)
            riquadro(c.x1, c.y1, c.x2, c.y2);
    };

    for (const QList<modulo::Voce> &tabella : blocchi) {
        for (const modulo::Voce &v : tabella) {
            switch (v.tipo) {
            case modulo::Voce::Carattere:
                // The font is replaced whole and stays in force for every later text item, across
                // blocks too.
                f = QFont(v.nome);
                f.setPointSizeF(v.dimensione);
                f.setBold(v.grassetto);
                break;
            case modulo::Voce::Testo:
                if (v.conPosizione)
                    posizione = punto(v.x, v.y);
                testo(v.testo, v.aCapo);
                break;
            case modulo::Voce::Unione:
                posizione = punto(v.x, v.y);
                testo(modulo::testoUnione(v.parti, s), v.aCapo);
                break;
            case modulo::Voce::Caselle: {
                // A source without a text function counts as empty text. testoCaselle spreads the
                // field over the cells with the given count and alignment, and cell i takes
                // character i.
                const QString t = modulo::testoCaselle(s.testo ? s.testo(v.campo) : QString(),
                                                       static_cast<int>(v.celle.size()), v.allineamento);
                for (int i = 0; i < v.celle.size(); ++i)
                    cella(v.celle[i], t.mid(i, 1), true);
                break;
            }
            case modulo::Voce::Spunta:
                // Only the first cell is used. The X appears only when the mark reads exactly 1,
                // and the box is drawn either way.
                cella(v.celle.first(), QStringLiteral("X"), s.spunta && s.spunta(v.campo) == 1);
                break;
            case modulo::Voce::Riquadro:
                riquadro(v.x, v.y, v.x2, v.y2);
                break;
            case modulo::Voce::Figura: {
                const QImage im = s.figura ? s.figura(v.figura) : QImage();
                if (im.isNull())
                    break;
                double w = v.larghezza, h = v.altezza;
                // A missing size means the picture's own size. For example, 35 pixels at 3780 dots
                // per metre gives 35 * 100 / 3780 = 0.93 cm. An image without a resolution is
                // taken as 96 dpi.
                if (w <= 0 || h <= 0) {
                    w = im.width() * 100.0 / (im.dotsPerMeterX() > 0 ? im.dotsPerMeterX() : kPuntiPerMetro96);
                    h = im.height() * 100.0 / (im.dotsPerMeterY() > 0 ? im.dotsPerMeterY() : kPuntiPerMetro96);
                }
                p.drawImage(QRectF(punto(v.x, v.y), QSizeF(w * k, h * k)), im);
                break;
            }
            }
        }
    }
    p.end();
    // Smooth reduction by four averages the oversampled pixels into antialiased ones. The
    // resolution is then reset from the oversampled k-based value to 96 dpi.
    QImage piccola = img.scaled(dimensione, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    piccola.setDotsPerMeterX(kPuntiPerMetro96);
    piccola.setDotsPerMeterY(kPuntiPerMetro96);
    return piccola;
}

namespace {

modulo::Sorgente sorgenteVuota()
{
    modulo::Sorgente s;
    // Empty texts and 0 marks leave every cell without a character or an X.
    s.testo = [](const QString &) { return QString(); };
    s.spunta = [](const QString &) { return 0; };
    s.figura = [](const QString &nome) { return figura(nome); };
    return s;
}

const QSize kDimensioneAnteprima(331, 115);
// Both sides show the slip's area of the sheet, as printed.
const QRectF kAreaCedolarino(-0.2, -0.7, 30.2, 10.7);

} // namespace

QImage anteprimaFronte()
{
    // The same five blocks, in the same order, that fronte returns.
    return disegnaAnteprima({fronteCornice(), fronteRicevutaImporti(), fronteRicevutaDati(),
                             accreditoVersamento(), accreditoICI()},
                            sorgenteVuota(), kAreaCedolarino, kDimensioneAnteprima);
}

QImage anteprimaRetro()
{
    return disegnaAnteprima({retro()}, sorgenteVuota(), kAreaCedolarino, kDimensioneAnteprima);
}

} // namespace grafica
