/*
 * Draws the blank pre-determined form with QPainter in centimetre coordinates scaled by k device
 * units per centimetre, through Pennello, which also shifts every y by dy so one routine serves
 * both copies. The boxes are not hand-placed: caselle() derives them from
 * stampaf24::tabellaCopia(0), so a position changed in the print's table moves its box too.
 * disegna draws the first copy, a dashed cut line and the second copy kSecondaCopiaCm lower.
 * banda, miniatura and scriviPdf each only set a scale and origin and then call disegna.
 */
#include "f24/modellof24.h"

#include "f24/stampaf24.h"

#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

namespace modellof24 {

namespace {

const QColor kInchiostro(0, 96, 96);       // the form's teal print
const QColor kFascia(0, 128, 128);

// Drawing in centimetres on a device of k units per centimetre.
class Pennello
{
public:
    Pennello(QPainter &p, double k, double dy) : m_p(p), m_k(k), m_dy(dy) {}

    QRectF r(double x, double y, double w, double h) const
    {
        // x cm becomes x*k units, and dy is added to y before scaling; with the PDF's k =
        // 1200/2.54, about 472.44, 1 cm is about 472 units.
        return QRectF(x * m_k, (y + m_dy) * m_k, w * m_k, h * m_k);
    }

    void riquadro(double x, double y, double w, double h, bool fondo = true, double spessore = 0.02)
    {
        m_p.setPen(QPen(kInchiostro, spessore * m_k));
        // A white fill hides whatever was drawn under the box; without fondo only the outline is
        // drawn.
        m_p.setBrush(fondo ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
        m_p.drawRect(r(x, y, w, h));
    }

    void fascia(double x, double y, double w, double h, const QString &t)
    {
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(kFascia);
        m_p.drawRect(r(x, y, w, h));
        // The caption is inset 0.15 cm on each side, hence the width w - 0.3.
        testo(x + 0.15, y, w - 0.3, h, 7.5, true, t, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    }

    void linea(double x1, double y1, double x2, double y2, double spessore = 0.02, Qt::PenStyle stile = Qt::SolidLine)
    {
        m_p.setPen(QPen(kInchiostro, spessore * m_k, stile));
        m_p.drawLine(QPointF(x1 * m_k, (y1 + m_dy) * m_k), QPointF(x2 * m_k, (y2 + m_dy) * m_k));
    }

    void testo(double x, double y, double w, double h, double punti, bool grassetto, const QString &t,
               const QColor &c = kInchiostro, int allineamento = Qt::AlignLeft | Qt::AlignTop)
    {
        QFont f(QStringLiteral("Arial"));
        // Points become pixels as punti/72 inch times 2.54 cm times k: 7 pt at k = 472.44 gives
        // about 116.7, so 117 px. qMax keeps tiny scales such as a miniature from asking for size
        // 0.
        f.setPixelSize(qMax(1, qRound(punti * 2.54 / 72.0 * m_k)));
        f.setBold(grassetto);
        m_p.setFont(f);
        m_p.setPen(c);
        // Word wrap is always on, so a caption wider than its rectangle breaks onto further lines
        // inside it.
        m_p.drawText(r(x, y, w, h), allineamento | Qt::TextWordWrap, t);
    }

    void riquadro(const QRectF &cm, bool fondo = true) { riquadro(cm.x(), cm.y(), cm.width(), cm.height(), fondo); }

private:
    QPainter &m_p;
    double m_k;
    double m_dy;
};

// How far a box reaches above the top of the text printed in it.
constexpr double kSopraTesto = 0.12;
// A box is 0.55 cm tall and starts 0.12 above the text's top, so it reaches 0.43 below that top.
constexpr double kAltezzaCasella = 0.55;
// A mark's box: around the "X" at (x, y).
constexpr double kMargineSpunta = 0.08;
// A mark's box is 0.4 wide and 0.42 tall, its corner 0.08 left of and above the X's position.
constexpr double kLatoSpunta = 0.4;
constexpr double kAltezzaSpunta = 0.42;
// The right edge of the form's personal-data box.
constexpr double kFineAnagrafici = 19.9;
constexpr double kAltezzaAnagrafici = 0.5;

// Boxes of the free texts printed right-aligned: their width; they reach
// 0.15 cm past the text's end.
const QHash<QString, double> &larghezzeADestra()
{
    static const QHash<QString, double> l = {
        {QStringLiteral("txtNumImm"), 0.8},
        {QStringLiteral("txtCodTrib"), 1.85},
        {QStringLiteral("txtAnno"), 1.95},
    };
    return l;
}
constexpr double kOltreADestra = 0.15;

// The advance of a digit in the print's font, in cm: the width of the
// characters that go in the boxes (every digit is as wide as "0").
double larghezzaCifra(const QString &nome, double punti, bool grassetto)
{
    // A 1×1 image at 1440 dots per inch serves as the metrics device, so the width is measured at
    // one fixed resolution whatever the screen; it is built once.
    static QImage dispositivo = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(qRound(1440 / 0.0254));
        img.setDotsPerMeterY(qRound(1440 / 0.0254));
        return img;
    }();
    QFont f(nome);
    f.setPointSizeF(punti);
    f.setBold(grassetto);
    // Dots divided by 1440 give inches, times 2.54 give cm: an advance of 864 dots is 0.6 in, or
    // 1.524 cm.
    return QFontMetricsF(f, &dispositivo).horizontalAdvance(QLatin1Char('0')) / 1440.0 * 2.54;
}

// One row of boxed characters at xs (the characters' left edges), each
// larghezza wide: boxes centred on the characters, edge to edge, each
// boundary halfway between two neighbours.
void rigaDiCaselle(QList<Casella> &out, const QString &campo, const QList<double> &xs, double y, double larghezza)
{
    QList<double> centri;
    for (double x : xs)
        centri.append(x + larghezza / 2);
    for (int i = 0; i < centri.size(); ++i) {
        // The first box takes its step from the gap to the second centre; a lone box, with no
        // index 1, takes 0.4. The last box reuses its step before.
        const double passoPrima = i > 0 ? centri[i] - centri[i - 1] : centri.value(1, centri[i] + 0.4) - centri[i];
        const double passoDopo = i + 1 < centri.size() ? centri[i + 1] - centri[i] : passoPrima;
        // Each boundary lies halfway between two centres, so neighbouring boxes share an edge:
        // centres 0.35 apart give boxes 0.35 wide whatever the digit width.
        const double sinistra = centri[i] - passoPrima / 2, destra = centri[i] + passoDopo / 2;
        out.append({campo, QRectF(sinistra, y - kSopraTesto, destra - sinistra, kAltezzaCasella)});
    }
}

// Fixed heading texts and lines of one copy; no data go here.
void intestazione(Pennello &d)
{
    d.testo(1.1, 0.55, 6, 0.4, 7, true, QStringLiteral("MODELLO DI PAGAMENTO UNIFICATO"));
    d.testo(1.1, 0.9, 4, 1.3, 34, true, QStringLiteral("F24"));
    d.testo(4.2, 1.2, 5, 0.5, 10, true, QStringLiteral("PREDETERMINATO"));
    d.testo(4.2, 1.65, 6, 0.5, 7, false, QStringLiteral("versamento dell'imposta comunale sugli immobili"));

    d.riquadro(10.2, 0.55, 2.2, 1.9, false, 0.04);
    d.testo(10.2, 0.55, 2.2, 1.9, 26, true, QStringLiteral("ICI"), kInchiostro, Qt::AlignCenter);

    d.testo(13.0, 0.55, 7, 0.4, 7, true, QStringLiteral("DELEGA IRREVOCABILE A:"));
    d.linea(13.0, 1.25, 19.9, 1.25);
    d.testo(13.0, 1.3, 3, 0.3, 5.5, false, QStringLiteral("AGENZIA"));
    d.linea(13.0, 1.85, 19.9, 1.85);
    d.testo(13.0, 1.9, 3, 0.3, 5.5, false, QStringLiteral("PROV."));
    d.testo(13.0, 2.3, 7, 0.35, 6, true, QStringLiteral("PER L'ACCREDITO ALLA TESORERIA COMPETENTE"));
}

void contribuente(Pennello &d)
{
    d.fascia(0.9, 2.85, 19.2, 0.4, QStringLiteral("CONTRIBUENTE"));

    d.testo(1.1, 3.55, 3.1, 0.5, 6.5, true, QStringLiteral("CODICE FISCALE"));

    d.testo(4.38, 4.08, 8, 0.25, 5, false, QStringLiteral("cognome, denominazione o ragione sociale"));
    d.testo(13.6, 4.08, 3, 0.25, 5, false, QStringLiteral("nome"));
    d.testo(1.1, 4.4, 3.1, 0.5, 6.5, true, QStringLiteral("DATI ANAGRAFICI"));
}

void motivo(Pennello &d)
{
    d.fascia(0.9, 5.2, 19.2, 0.4, QStringLiteral("MOTIVO DEL PAGAMENTO"));

    struct Didascalia { double x, w; const char *testo; };
    // Captions are bottom-aligned in a band from 5.85 to 6.70 cm, so captions that wrap onto
    // several lines all end 0.1 cm above the row's boxes, which start at 6.92 - 0.12 = 6.80.
    const Didascalia didascalie[] = {
        {1.2, 1.5, "codice comune"}, {3.2, 0.8, "Ravv."}, {3.95, 0.8, "Immob. variati"},
        {4.75, 0.7, "Acc."}, {5.45, 0.65, "Saldo"}, {6.15, 0.8, "numero immobili"},
        {7.3, 1.8, "codice tributo"}, {9.7, 1.9, "anno di riferimento"},
        {13.5, 2.1, "detrazione ICI abitaz. principale"}, {17.3, 2.5, "importi a debito versati"},
    };
    for (const Didascalia &c : didascalie)
        d.testo(c.x, 5.85, c.w, 0.85, 5.5, false, QString::fromUtf8(c.testo), kInchiostro,
                Qt::AlignHCenter | Qt::AlignBottom);

    d.testo(13.0, 7.65, 4.2, 0.4, 6.5, true, QStringLiteral("SALDO"), kInchiostro, Qt::AlignRight | Qt::AlignVCenter);
    d.testo(17.3, 7.6, 0.5, 0.5, 9, true, QStringLiteral("+"), kInchiostro, Qt::AlignCenter);
    // No item of the print's table fills this box, so it is drawn here rather than coming from
    // caselle().
    d.riquadro(17.8, 7.6, 1.9, 0.5);
    d.testo(15.8, 8.2, 4, 0.3, 5, false, QStringLiteral("EURO"), kInchiostro, Qt::AlignRight | Qt::AlignTop);
}

void firma(Pennello &d)
{
    d.testo(1.85, 10.17, 9.5, 0.4, 6, false,
            QStringLiteral("Versamento da parte di erede, genitore, tutore o curatore fallimentare"));
    d.testo(12.0, 9.7, 2, 0.3, 6, true, QStringLiteral("FIRMA"));
    d.linea(12.0, 10.5, 19.9, 10.5);

    d.fascia(0.9, 10.9, 19.2, 0.4,
             QStringLiteral("ESTREMI DEL VERSAMENTO (DA COMPILARE A CURA DI BANCA/POSTE/AGENTE DELLA RISCOSSIONE)"));
    struct Campo { double x, w; const char *testo; };
    const Campo campi[] = {
        {1.1, 3.0, "DATA"}, {4.4, 6.0, "CODICE BANCA/POSTE/AGENTE DELLA RISCOSSIONE"},
        {10.7, 4.0, "AZIENDA"}, {15.0, 4.9, "CAB/SPORTELLO"},
    };
    for (const Campo &c : campi) {
        d.testo(c.x, 11.4, c.w, 0.3, 5, false, QString::fromUtf8(c.testo));
        d.riquadro(c.x, 11.7, c.w, 0.55);
    }
}

// Every box the print fills, the line between surname and first name, and
// the commas between euros and cents.
void caselleDelModulo(Pennello &d)
{
    // Boxes are grouped by field in table order, so a field's boxes can be picked by position.
    QHash<QString, QList<QRectF>> perCampo;
    for (const Casella &c : caselle()) {
        // Drawn white after the rest of the copy, so each box covers anything beneath it.
        d.riquadro(c.riquadro);
        perCampo[c.campo].append(c.riquadro);
    }
    // With no such box, value(0) gives an empty rectangle and the dividing line has no length.
    const QRectF anagrafici = perCampo.value(QStringLiteral("txtAnagrafici")).value(0);
    d.linea(13.5, anagrafici.top(), 13.5, anagrafici.bottom());
    // euro is the count of euro boxes; the comma goes in the gap left by the row break between the
    // last euro box and the first cent box. For txtDebito that gap is 19.17 - 0.135 - (18.85 +
    // 0.1) = 0.085 cm, whatever the digit width. Fewer boxes than euro + 1 draw no comma.
    auto virgola = [&](const QString &campo, int euro) {
        const QList<QRectF> r = perCampo.value(campo);
        if (r.size() <= euro)
            return;
        const QRectF &ultima = r.at(euro - 1), &cent = r.at(euro);
        d.testo(ultima.right(), ultima.top(), cent.left() - ultima.right(), ultima.height(), 8, true,
                QStringLiteral(","), kInchiostro, Qt::AlignCenter);
    };
    // 6 and 8 match the euro positions listed for these fields in stampaf24.
    virgola(QStringLiteral("txtDetrazione"), 6);
    virgola(QStringLiteral("txtDebito"), 8);
}

void copia(QPainter &p, double k, double dy, const QString &destinatario)
{
    Pennello d(p, k, dy);
    // The outline is drawn first and without fill, so it hides nothing drawn after it.
    d.riquadro(0.8, 0.35, 19.4, 12.1, false, 0.035);
    intestazione(d);
    contribuente(d);
    motivo(d);
    firma(d);
    caselleDelModulo(d);
    // The copy's recipient sits at 12.5 cm, just below the outline, which ends at 0.35 + 12.1 =
    // 12.45.
    d.testo(0.9, 12.5, 19.2, 0.3, 5.5, true, destinatario, kInchiostro, Qt::AlignRight | Qt::AlignTop);
}

} // namespace

// A Carattere item sets the font that sizes every boxed field after it, so the table must give a
// font before its first boxed field.
QList<Casella> caselle()
{
    QList<Casella> out;
    QString nome;
    double punti = 0;
    bool grassetto = false;
    // Only the first copy's positions are read; the second copy's boxes come from drawing the same
    // list dy lower.
    for (const modulo::Voce &v : stampaf24::tabellaCopia(0)) {
        switch (v.tipo) {
        case modulo::Voce::Carattere:
            nome = v.nome;
            punti = v.dimensione;
            grassetto = v.grassetto;
            break;
        case modulo::Voce::Caselle: {
            // Rows of boxes, broken where a position is not printed (the
            // comma between euros and cents).
            const double larghezza = larghezzaCifra(nome, punti, grassetto);
            QList<double> xs;
            double y = 0;
            // Flushes the collected row; y is that of the row's last cell.
            auto chiudi = [&] {
                if (!xs.isEmpty())
                    rigaDiCaselle(out, v.campo, xs, y, larghezza);
                xs.clear();
            };
            for (const modulo::Cella &c : v.celle) {
                // A skipped cell (the comma) ends one row and starts the next, so the euros and
                // the cents form separate rows with a gap between them.
                if (c.salta) {
                    chiudi();
                    continue;
                }
                xs.append(c.x);
                y = c.y;
            }
            chiudi();
            break;
        }
        case modulo::Voce::Spunta:
            // chkRavvedimento at (3.38, 6.92) gets a box from 3.30 to 3.70 across and 6.84 to 7.26
            // down.
            out.append({v.campo, QRectF(v.x - kMargineSpunta, v.y - kMargineSpunta, kLatoSpunta, kAltezzaSpunta)});
            break;
        case modulo::Voce::Unione: {
            // Only the first part's field names the box.
            const QString campo = v.parti.value(0).campo;
            if (v.allineamento == modulo::Allineamento::Destra) {
                // txtAnno at x 11.50 with width 1.95 gives a box from 9.70 to 11.65, under its
                // caption starting at 9.7. A field missing from the width table gets width 0.
                const double l = larghezzeADestra().value(campo);
                out.append({campo, QRectF(v.x + kOltreADestra - l, v.y - kSopraTesto, l, kAltezzaCasella)});
            } else {
                // Any other alignment runs from 0.08 before x to the data box's right edge:
                // txtAnagrafici at 4.38 spans 4.30 to 19.9.
                out.append({campo, QRectF(v.x - kMargineSpunta, v.y - kMargineSpunta, kFineAnagrafici - v.x + kMargineSpunta,
                                          kAltezzaAnagrafici)});
            }
            break;
        }
        default:
            break;
        }
    }
    return out;
}

void disegna(QPainter &p, double k)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The whole A4 sheet is filled white before both copies are drawn.
    p.fillRect(QRectF(0, 0, kLarghezzaCm * k, kAltezzaCm * k), Qt::white);
    copia(p, k, 0, QStringLiteral("COPIA PER LA BANCA/POSTE/AGENTE DELLA RISCOSSIONE"));
    Pennello taglio(p, k, 0);
    // The cut line at 12.95 lies between the first copy's last text and the second copy's outline
    // at 0.35 + 13.05 = 13.40.
    taglio.linea(0.3, 12.95, 20.7, 12.95, 0.015, Qt::DashLine);
    copia(p, k, kSecondaCopiaCm, QStringLiteral("COPIA PER IL SOGGETTO CHE EFFETTUA IL VERSAMENTO"));
    p.restore();
}

QPixmap banda(QSize dimensione)
{
    // The heading of the first copy, from 0.8 to 20.2 cm across and 0.35 to
    // 2.6 cm down, stretched to the size.
    const double k = dimensione.width() / 19.4;
    QPixmap pm(dimensione);
    pm.fill(Qt::white);
    QPainter p(&pm);
    // The vertical scale stretches the 2.25 cm band to the height: 90 pixels at k = 20 gives 2.
    p.scale(1.0, dimensione.height() / (2.25 * k));
    p.translate(-0.8 * k, -0.35 * k);
    disegna(p, k);
    return pm;
}

QPixmap miniatura(QSize dimensione)
{
    // The smaller ratio fits the whole sheet: 210×210 gives k = min(10, 7.07); the sheet is then
    // 148.5 wide and is centred 30.7 in.
    const double k = qMin(dimensione.width() / kLarghezzaCm, dimensione.height() / kAltezzaCm);
    QPixmap pm(dimensione);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.translate((dimensione.width() - kLarghezzaCm * k) / 2, (dimensione.height() - kAltezzaCm * k) / 2);
    disegna(p, k);
    p.setPen(QColor(128, 128, 128));
    p.setBrush(Qt::NoBrush);
    // The -1 keeps the grey frame's right and bottom edges inside the pixmap.
    p.drawRect(QRectF(0, 0, kLarghezzaCm * k - 1, kAltezzaCm * k - 1));
    return pm;
}

bool scriviPdf(const QString &file, QString *errore)
{
    // The PDF is written beside the target and renamed only once it is complete and non-empty.
    const QString temporaneo = file + QStringLiteral(".tmp");
    {
        QPdfWriter pdf(temporaneo);
        pdf.setTitle(QStringLiteral("Mod. F24 predeterminato ICI"));
        pdf.setCreator(QStringLiteral("Quorvale"));
        // 1200 dots per inch makes k = 1200/2.54 device units per centimetre.
        pdf.setResolution(1200);
        // Zero margins put the painter's origin at the sheet's corner, as disegna expects.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter));
        QPainter p;
        if (!p.begin(&pdf)) {
            if (errore)
                *errore = QStringLiteral("impossibile scrivere %1").arg(temporaneo);
            return false;
        }
        disegna(p, 1200 / 2.54);
        p.end();
    }
    if (QFile(temporaneo).size() == 0) {
        if (errore)
            *errore = QStringLiteral("modulo vuoto");
        return false;
    }
    // QFile::rename does not overwrite, so the old file is removed first.
    QFile::remove(file);
    if (!QFile::rename(temporaneo, file)) {
        if (errore)
            *errore = QStringLiteral("impossibile scrivere %1").arg(file);
        return false;
    }
    return true;
}

} // namespace modellof24
