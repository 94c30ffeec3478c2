/*
 * Describes the front of the plain-paper slip as lists of drawing entries in page units, with the
 * left receipt in x 0 to 13 and the credit copy from about 13.8 on. fronte() returns five blocks
 * in drawing order: the frame and receipt captions, the receipt's amount row, the receipt's data,
 * the credit copy's account and holder rows, and the credit copy's tax boxes. Within a block, a
 * font entry applies to the entries after it, so the order of entries matters. Data fields are
 * named by control name and are placed in one of three ways: as one string at a point, as joined
 * parts, or as a comb of cells with one character each. The credit copy sets its combs on the
 * 34-column grid from colonneDestra.
 */
#include "print/fronte.h"

namespace grafica {

using modulo::Allineamento;
using modulo::Cella;
using modulo::Parte;
using modulo::Voce;

namespace {

// The font families used by every block.
const QString kTahoma = QStringLiteral("Tahoma");
const QString kArial = QStringLiteral("Arial");
const QString kVerdana = QStringLiteral("Verdana");
const QString kCourier = QStringLiteral("Courier New");

// A cell whose character stands at (cx, cy) with its box (x1, y1)-(x2, y2).
Cella cella(double cx, double cy, double x1, double y1, double x2, double y2)
{
    Cella c;
    c.x = cx;
    c.y = cy;
    // A cell made here draws its box; punto does not set riquadro and gives only a character
    // position.
    c.riquadro = true;
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    return c;
}

// A row of cells given by box left, box right and character x.
struct Posizione
{
    // sinistra and destra are the box edges; carattere is the x where the character is drawn.
    double sinistra, destra, carattere;
};

// Every cell shares the box top alto, the box bottom basso and the character line yCarattere. For
// example, {2.96, 3.36, 3.06} with 0.53, 1.00 and 0.58 puts a box from (2.96, 0.53) to (3.36,
// 1.00), with its character at (3.06, 0.58).
QList<Cella> riga(const QList<Posizione> &posizioni, double alto, double basso, double yCarattere)
{
    QList<Cella> out;
    for (const Posizione &p : posizioni)
        out.append(cella(p.carattere, yCarattere, p.sinistra, alto, p.destra, basso));
    return out;
}

// A character position without a box (an "X" whose box is drawn apart).
Cella punto(double x, double y)
{
    Cella c;
    c.x = x;
    c.y = y;
    return c;
}

// Clearing aCapo lets the following testoQui entry carry on right after this text, on the same
// line.
Voce senzaACapo(Voce v)
{
    v.aCapo = false;
    return v;
}

// "Banco" and, straight after it, a bold "Posta": one word in two weights.
void bancoPosta(QList<Voce> &t, double x, double y)
{
    // The last font entry goes back to regular weight, so the entries after "Posta" are not bold.
    t << senzaACapo(Voce::testoIn(x, y, QStringLiteral("Banco")))
      << Voce::font(kTahoma, 7, true)
      << Voce::testoQui(QStringLiteral("Posta"))
      << Voce::font(kTahoma, 7, false);
}

// euros + "," + cents, each trimmed, the whole trimmed again.
QList<Parte> importo(const QString &euro, const QString &centesimi)
{
    // For txtTerreni and txtTerreniCent, this gives the euros, a comma, then the cents.
    return {Parte::di(euro), Parte::lett(QStringLiteral(",")), Parte::di(centesimi)};
}

QList<Parte> unite(const QString &a, const QString &b)
{
    return {Parte::di(a), Parte::lett(QStringLiteral(" ")), Parte::di(b)};
}

QList<Parte> inLettere()
{
    // The amount in words: the Display field, a slash, then txtCentCifra02.
    return {Parte::di(QStringLiteral("Display")), Parte::lett(QStringLiteral("/")),
            Parte::di(QStringLiteral("txtCentCifra02"))};
}

Voce spuntaInRiquadro(const QString &campo, double cx, double cy, double x1, double y1, double x2, double y2)
{
    return Voce::spunta(campo, cella(cx, cy, x1, y1, x2, y2));
}

} // namespace

const QList<Colonna> &colonneDestra()
{
    // The 34 columns of the credit copy. Most boxes are 0.40 wide with the character 0.10 in,
    // while the steps between them vary from 0.42 to 0.46. For example, column 1 has its box from
    // 13.83 to 14.23 and its character at 13.93.
    static const QList<Colonna> colonne = {
        {13.83, 14.23, 13.93}, {14.28, 14.68, 14.38}, {14.73, 15.12, 14.83}, {15.14, 15.53, 15.23},
        {15.58, 15.98, 15.68}, {16.02, 16.42, 16.12}, {16.46, 16.86, 16.56}, {16.89, 17.29, 16.99},
        {17.33, 17.73, 17.43}, {17.77, 18.17, 17.87}, {18.21, 18.61, 18.31}, {18.65, 19.05, 18.75},
        {19.08, 19.48, 19.18}, {19.52, 19.92, 19.62}, {19.96, 20.36, 20.06}, {20.40, 20.80, 20.50},
        {20.84, 21.24, 20.94}, {21.28, 21.68, 21.38}, {21.72, 22.12, 21.82}, {22.16, 22.56, 22.26},
        {22.59, 22.99, 22.69}, {23.02, 23.42, 23.12}, {23.45, 23.85, 23.55}, {23.88, 24.28, 23.98},
        {24.31, 24.71, 24.41}, {24.74, 25.14, 24.84}, {25.20, 25.60, 25.30}, {25.63, 26.03, 25.73},
        {26.06, 26.46, 26.16}, {26.49, 26.89, 26.59}, {26.92, 27.32, 27.02}, {27.35, 27.75, 27.45},
        {27.78, 28.18, 27.88}, {28.22, 28.62, 28.32},
    };
    return colonne;
}

QList<Cella> celleColonne(int da, int a, double alto, double basso, double yCarattere)
{
    QList<Cella> out;
    const QList<Colonna> &c = colonneDestra();
    // n runs from da to a inclusive and counts from 1, so da and a must lie between 1 and 34.
    // celleColonne(30, 34, ...) gives five cells, from box 26.49 to box 28.62.
    for (int n = da; n <= a; ++n) {
        const Colonna &col = c[n - 1];
        out.append(cella(col.carattere, yCarattere, col.sinistra, alto, col.destra, basso));
    }
    return out;
}

QString lineaTaglio()
{
    QString s;
    // 250 dashes with a space between each pair: 499 characters, with no leading or trailing
    // space.
    for (int i = 0; i < 250; ++i) {
        if (i)
            s += QLatin1Char(' ');
        s += QLatin1Char('-');
    }
    return s;
}

QList<Voce> fronteCornice()
{
    QList<Voce> t;

    // Frame and pictures, under everything else.
    Voce regolaAlta = Voce::riquadro(0, 0.2, 40, 0.2);
    regolaAlta.x2Assoluto = true;  // always runs to the right edge of the printable area
    // The second box has equal x values, so it is the vertical divider at x 13 between the receipt
    // and the credit copy.
    t << regolaAlta
      << Voce::riquadro(13, -0.2, 13, 9.8)
      << Voce::figuraIn(kScrittaICI01, 17.9, 4.77, 0.4, 2.7)
      << Voce::figuraIn(kScrittaICI02, 1.7, 2.5, 9.7, 1.7);

    t << Voce::font(kTahoma, 7, false, true);
    // The cut line, at y -0.5, lies above the two headings at -0.2.
    t << Voce::testoIn(0, -0.5, lineaTaglio())
      << Voce::testoIn(1, -0.2, QStringLiteral("CONTI CORRENTI POSTALI - Ricevuta di Versamento"));
    bancoPosta(t, 11.2, -0.2);
    t << Voce::testoIn(13.8, -0.2, QStringLiteral("CONTI CORRENTI POSTALI - Ricevuta di Accredito"));
    // The credit copy's "BancoPosta" sits 16 units to the right of the receipt's, at the same
    // height.
    bancoPosta(t, 27.2, -0.2);

    // Receipt captions.
    t << Voce::font(kTahoma, 5, false) << Voce::testoIn(2.1, 0.73, QStringLiteral("sul C/C n."))
      << Voce::font(kTahoma, 7, false) << Voce::testoIn(7, 0.73, QStringLiteral("di Euro"))
      << Voce::font(kTahoma, 8, true) << Voce::testoIn(11.57, 0.73, QStringLiteral(","))
      << Voce::font(kTahoma, 8, false)
      << Voce::font(kTahoma, 6, false) << Voce::testoIn(1, 2, QStringLiteral("INTESTATO A (1):"))
      << Voce::testoIn(1, 2.8, QStringLiteral("ESEGUITO DA"))
      << Voce::font(kTahoma, 4, true)
      << Voce::testoIn(2.88, 3.02,
                       QStringLiteral("cognome e nome o ragione sociale o denominazione del contribuente"
                                      "    CAP    comune di domicilio fiscale       via e numero civico"))
      << Voce::font(kTahoma, 4, false)
      << Voce::font(kTahoma, 6, false)
      << Voce::testoIn(1, 3.58, QStringLiteral("COMUNE DI UBICAZIONE DEGLI IMMOBILI (2)"))
      << Voce::testoIn(9.95, 3.83, QStringLiteral("CAP UBICAZIONE (3)"))
      << Voce::font(kTahoma, 5, true)
      << Voce::testoIn(2.78, 4.08, QStringLiteral("CODICE FISCALE DEL CONTRIBUENTE"))
      << Voce::font(kTahoma, 5, false)
      << Voce::font(kTahoma, 6, true)
      << Voce::testoIn(1, 5.25, QStringLiteral("IMPORTI RIFERITI A (4):"))
      << Voce::font(kTahoma, 6, false)
      << Voce::font(kTahoma, 5, false)
      << Voce::testoIn(2.8, 5.78, QStringLiteral("€"))
      << Voce::testoIn(1, 5.78, QStringLiteral("Terreni agricoli"))
      << Voce::testoIn(2.8, 6.28, QStringLiteral("€"))
      << Voce::testoIn(1, 6.28, QStringLiteral("Aree fabbricabili"))
      << Voce::testoIn(2.8, 6.78, QStringLiteral("€"))
      << Voce::testoIn(1, 6.78, QStringLiteral("Abitazione principale"))
      << Voce::testoIn(2.8, 7.28, QStringLiteral("€"))
      << Voce::testoIn(1, 7.28, QStringLiteral("Altri fabbricati"))
      << Voce::testoIn(1, 8.38, QStringLiteral("€"))
      << Voce::testoIn(1, 7.75, QStringLiteral("Detrazione (8)"))
      << Voce::testoIn(1, 8.03, QStringLiteral("per l'abitazione principale"))
      << Voce::testoIn(4.61, 7.9, QStringLiteral("RAVVEDIMENTO (9)"))
      << Voce::testoIn(4.51, 5.78, QStringLiteral("Numero dei fabbricati (5)"))
      << Voce::testoIn(4.51, 6.28, QStringLiteral("Anno d'imposta (6)"))
      << Voce::testoIn(4.51, 6.78, QStringLiteral("Versamento in acconto (7)"))
      << Voce::testoIn(4.51, 7.28, QStringLiteral("Versamento a saldo (7)"))
      << Voce::testoIn(8.7, 7.56, QStringLiteral("BOLLO DELL'UFF. POSTALE"));

    // Euro signs before the two account lines, at their own size.
    t << Voce::figuraIn(kEuro, 1, 0.48) << Voce::figuraIn(kEuro, 13.8, 0.48);
    return t;
}

QList<Voce> fronteRicevutaImporti()
{
    // Boxes 0.40 wide from y 0.53 to 1.00, characters 0.10 in, at y 0.58.
    auto posizioni = [](const QList<double> &sinistre) {
        QList<Posizione> p;
        for (double s : sinistre)
            p.append({s, s + 0.40, s + 0.10});
        return p;
    };
    // Eight boxes for the account number. txtCC is aligned left, so it fills from the first box.
    const QList<Posizione> conto = posizioni({2.96, 3.39, 3.82, 4.25, 4.70, 5.13, 5.56, 5.99});
    // txtCifre is aligned right, so the units digit lands in the box at 11.14, just before the
    // comma caption at 11.57.
    const QList<Posizione> cifre = posizioni({8.11, 8.54, 8.97, 9.40, 9.85, 10.28, 10.71, 11.14});
    // Two cents boxes, after the comma.
    const QList<Posizione> centesimi = posizioni({11.66, 12.09});

    QList<Voce> t;
    // Digits are drawn in bold Courier New; the regular font entry after the combs ends that bold.
    t << Voce::font(kCourier, 10, true, true)
      << Voce::caselle(QStringLiteral("txtCC"), Allineamento::Sinistra, riga(conto, 0.53, 1.00, 0.58))
      << Voce::caselle(QStringLiteral("txtCifre"), Allineamento::Destra, riga(cifre, 0.53, 1.00, 0.58))
      << Voce::caselle(QStringLiteral("txtCentCifra"), Allineamento::Sinistra,
                       riga(centesimi, 0.53, 1.00, 0.58))
      << Voce::font(kCourier, 10, false)
      << Voce::font(kVerdana, 8, false)
      << Voce::unione(2.68, 1.25, inLettere())
      << Voce::riquadro(2.68, 1.60, 12.49, 1.60)
      << Voce::font(kTahoma, 5, false, true)
      << Voce::testoIn(7, 1.62, QStringLiteral("importo in lettere"))
      << Voce::font(kArial, 6, false);
    return t;
}

QList<Voce> fronteRicevutaDati()
{
    QList<Voce> t;
    // Holder, payer, municipality and postcode on their rules.
    t << Voce::unione(2.98, 1.97, unite(QStringLiteral("txtIntestatario01"), QStringLiteral("txtIntestatario02")))
      << Voce::riquadro(2.98, 2.22, 12.49, 2.22)
      << Voce::campoIn(2.78, 2.75, QStringLiteral("txtEsecutore"))
      << Voce::riquadro(2.78, 3, 12.49, 3)
      << Voce::font(kVerdana, 8, false)
      << Voce::unione(5.58, 3.48, unite(QStringLiteral("txtComune"), QStringLiteral("txtUbiCap")))
      << Voce::riquadro(5.58, 3.83, 12.49, 3.83);

    // Tax code comb: baseline, then each character followed by the tick at
    // its slot's left edge (tall at odd slots, short at even ones), then the
    // closing tick.
    t << Voce::riquadro(1, 4.79, 7.38, 4.79);
    // Character x positions for the 16 characters of the tax code.
    const double caratteri[16] = {1.1, 1.51, 1.89, 2.3, 2.69, 3.12, 3.5, 3.87,
                                  4.28, 4.69, 5.09, 5.5, 5.89, 6.28, 6.68, 7.08};
    // The tick x positions, one at the left edge of each slot.
    const double tacche[16] = {1, 1.4, 1.8, 2.19, 2.58, 3, 3.4, 3.77,
                               4.18, 4.59, 4.99, 5.4, 5.79, 6.18, 6.58, 6.98};
    QList<Cella> pettine;
    for (int i = 0; i < 16; ++i) {
        // When i is even, the tick runs from 4.29 (0.50 tall); when i is odd, it runs from 4.49
        // (0.30 tall). So i = 0 puts a tall tick at x 1 and a character at (1.1, 4.4), and i = 1
        // puts a short tick at x 1.4.
        const double alto = (i % 2 == 0) ? 4.29 : 4.49;
        // With x1 equal to x2, the cell's box collapses to a vertical line, which forms the tick.
        pettine.append(cella(caratteri[i], 4.4, tacche[i], alto, tacche[i], 4.79));
    }
    // The closing tick at 7.38 is full height and meets the end of the baseline.
    t << Voce::caselle(QStringLiteral("txtCodFisc"), Allineamento::Sinistra, pettine)
      << Voce::riquadro(7.38, 4.29, 7.38, 4.79);

    // Amounts by kind, number of buildings, tax year, deduction, boxes.
    t << Voce::font(kArial, 6, false)
      << Voce::unione(3.03, 5.78, importo(QStringLiteral("txtTerreni"), QStringLiteral("txtTerreniCent")))
      << Voce::riquadro(3, 6.03, 4.31, 6.03)
      << Voce::campoIn(6.82, 5.78, QStringLiteral("txtNumFab"))
      << Voce::riquadro(6.82, 6.03, 7.38, 6.03)
      << Voce::font(kArial, 6, false)
      << Voce::unione(3.03, 6.28, importo(QStringLiteral("txtAree"), QStringLiteral("txtAreeCent")))
      << Voce::riquadro(3, 6.53, 4.31, 6.53)
      << Voce::campoIn(6.53, 6.28, QStringLiteral("txtAnnoImposta"))
      << Voce::riquadro(6.53, 6.53, 7.38, 6.53)
      << Voce::font(kArial, 6, false)
      << Voce::unione(3.03, 6.78, importo(QStringLiteral("txtAbitazione"), QStringLiteral("txtAbitazioneCent")))
      << Voce::riquadro(3, 7.03, 4.31, 7.03)
      << spuntaInRiquadro(QStringLiteral("chkAcconto"), 6.93, 6.78, 6.81, 6.71, 7.2, 7.1)
      << Voce::font(kArial, 6, false)
      << Voce::unione(3.03, 7.28, importo(QStringLiteral("txtAltri"), QStringLiteral("txtAltriCent")))
      << Voce::riquadro(3, 7.53, 4.31, 7.53)
      << spuntaInRiquadro(QStringLiteral("chkSaldo"), 6.93, 7.38, 6.81, 7.31, 7.2, 7.7)
      << Voce::font(kArial, 6, false)
      << Voce::unione(1.3, 8.38, importo(QStringLiteral("txtDetrazione"), QStringLiteral("txtDetrazioneCent")))
      << Voce::riquadro(1.2, 8.63, 2.51, 8.63)
      << spuntaInRiquadro(QStringLiteral("chkRavvedimento"), 6.93, 7.98, 6.81, 7.9, 7.2, 8.31)
      << Voce::riquadro(4.51, 7.8, 7.3, 8.41);
    return t;
}

QList<Voce> accreditoVersamento()
{
    // Eight account boxes, each 0.40 wide with the character 0.10 in.
    const QList<Posizione> conto = {
        {16.44, 16.84, 16.54}, {16.87, 17.27, 16.97}, {17.30, 17.70, 17.40}, {17.73, 18.13, 17.83},
        {18.19, 18.59, 18.29}, {18.62, 19.02, 18.72}, {19.05, 19.45, 19.15}, {19.48, 19.88, 19.58},
    };
    // The amount boxes, filled from the right. The last one is 0.38 wide (27.71 to 28.09), so the
    // units digit sits next to the comma caption at 28.15.
    const QList<Posizione> cifre = {
        {24.68, 25.08, 24.78}, {25.11, 25.51, 25.21}, {25.54, 25.94, 25.64}, {25.97, 26.37, 26.07},
        {26.40, 26.80, 26.50}, {26.85, 27.25, 26.95}, {27.29, 27.69, 27.39}, {27.71, 28.09, 27.81},
    };
    // The two cents boxes, the first also 0.38 wide.
    const QList<Posizione> centesimi = {{28.25, 28.63, 28.33}, {28.66, 29.06, 28.76}};

    // The holder rows use all 34 columns. The municipality uses columns 1 to 28 and its postcode
    // columns 30 to 34, which leaves column 29 blank between them.
    QList<Voce> t;
    // Account, amount and words.
    t << Voce::font(kTahoma, 7, false, true)
      << Voce::testoIn(15, 0.73, QStringLiteral("sul C/C n."))
      << Voce::testoIn(23.5, 0.73, QStringLiteral("di Euro"))
      << Voce::font(kCourier, 10, true)
      << Voce::caselle(QStringLiteral("txtCC"), Allineamento::Sinistra, riga(conto, 0.53, 1.00, 0.58))
      << Voce::caselle(QStringLiteral("txtCifre"), Allineamento::Destra, riga(cifre, 0.53, 1.00, 0.58))
      << Voce::font(kTahoma, 6, true)  // the comma keeps the amount's bold
      << Voce::testoIn(28.15, 0.73, QStringLiteral(","))
      << Voce::font(kCourier, 10, true)
      << Voce::caselle(QStringLiteral("txtCentCifra"), Allineamento::Sinistra,
                       riga(centesimi, 0.53, 1.00, 0.58))
      << Voce::font(kVerdana, 8, false)
      << Voce::unione(16.54, 1.25, inLettere())
      << Voce::riquadro(16.54, 1.60, 29.06, 1.60)
      << Voce::font(kTahoma, 5, false)
      << Voce::testoIn(22, 1.62, QStringLiteral("importo in lettere"))
      << Voce::font(kTahoma, 8, true)
      << Voce::testoIn(13.8, 1.42, QStringLiteral("TD     123"))
      << Voce::font(kTahoma, 5, false)
      << Voce::testoIn(13.8, 1.78, QStringLiteral("INTESTATO A (1):"))
      << Voce::font(kCourier, 10, true);

    // Holder rows on the 34 columns.
    t << Voce::caselle(QStringLiteral("txtIntestatario01"), Allineamento::Sinistra,
                       celleColonne(1, 34, 2.02, 2.49, 2.07))
      << Voce::caselle(QStringLiteral("txtIntestatario02"), Allineamento::Sinistra,
                       celleColonne(1, 34, 2.60, 3.07, 2.65));

    // Payer, municipality and postcode.
    t << Voce::font(kTahoma, 5, false)
      << Voce::testoIn(13.83, 3.35, QStringLiteral("ESEGUITO DA"))
      << Voce::riquadro(15.46, 3.60, 28.62, 3.60)
      << Voce::font(kTahoma, 5, true)
      << Voce::testoIn(15.60, 3.63,
                       QStringLiteral("cognome e nome o ragione sociale o denominazione del contribuente"
                                      "         CAP        comune di domicilio fiscale"
                                      "               via e numero civico"))
      << Voce::font(kVerdana, 8, false)
      << Voce::campoIn(15.46, 3.25, QStringLiteral("txtEsecutore"))
      << Voce::font(kTahoma, 5, false)
      << Voce::testoIn(13.83, 3.87, QStringLiteral("COMUNE DI UBICAZIONE DEGLI IMMOBILI (2)"))
      << Voce::testoIn(26.49, 3.87, QStringLiteral("CAP UBICAZIONE (3)"))
      << Voce::font(kCourier, 10, true)
      << Voce::caselle(QStringLiteral("txtComune"), Allineamento::Sinistra, celleColonne(1, 28, 4.10, 4.57, 4.15))
      << Voce::caselle(QStringLiteral("txtUbiCap"), Allineamento::Sinistra, celleColonne(30, 34, 4.10, 4.57, 4.15));
    return t;
}

QList<Voce> accreditoICI()
{
    QList<Voce> t;
    // This Tahoma 7 entry matches the starting value of dimensione below, so the first caption,
    // which is size 7, needs no font entry of its own.
    t << Voce::font(kTahoma, 7, false);

    // Captions: Tahoma at the sizes given, the last one Arial 10.
    struct Didascalia
    {
        // dimensione is the Tahoma point size; x and y give where the caption is drawn.
        double dimensione, x, y;
        const char *testo;
    };
    static const Didascalia didascalie[] = {
        {7, 19.20, 4.85, "CODICE FISCALE:"},
        {4, 18.95, 5.91, "ANNO"},
        {4, 19.05, 6.11, "(6)"},
        {4, 20.94, 5.91, "ACCONTO"},
        {4, 21.15, 6.11, "(7)"},
        {4, 22.35, 5.91, "SALDO"},
        {4, 22.45, 6.11, "(7)"},
        {5, 23.90, 5.36, "Terreni"},
        {5, 23.80, 5.54, "agricoli (4)"},
        {8, 27.78, 5.55, ","},
        {5, 18.56, 6.47, "Detrazione per"},
        {5, 18.54, 6.67, "abitaz. princ. (8)"},
        {5, 24.00, 5.91, "Aree"},
        {5, 23.83, 6.11, "fabbr. (4)"},
        {8, 27.78, 6.07, ","},
        {8, 27.78, 6.67, ","},
        {8, 27.78, 7.22, ","},
        {8, 22.58, 6.65, ","},
        {5, 23.78, 6.47, "Abitazione"},
        {5, 23.78, 6.67, "princ. (4)"},
        {5, 19.00, 5.46, "Numero dei fabbricati (5)"},
        {5, 24.03, 7.00, "Altri"},
        {5, 23.83, 7.20, "fabbr. (4)"},
        {5, 14.68, 7.56, "BOLLO DELL'UFF. POSTALE"},
        {5, 20.36, 7.56, "IMPORTANTE: NON SCRIVERE NELLA ZONA SOTTOSTANTE"},
        {5, 15.00, 7.84, "codice bancoposta"},
        {5, 22.20, 7.84, "importo in euro"},
        {5, 26.00, 7.84, "numero conto"},
        {7, 19.00, 7.11, "RAVVEDIMENTO (9)"},
        {5, 28.20, 7.84, "td"},
    };
    double dimensione = 7;
    for (const Didascalia &d : didascalie) {
        // A font entry is emitted only when the size changes. "CODICE FISCALE:" at size 7 adds
        // none, and "ANNO" at size 4 adds one that its "(6)" then reuses.
        if (d.dimensione != dimensione) {
            t << Voce::font(kTahoma, d.dimensione, false);
            dimensione = d.dimensione;
        }
        // The captions are stored as UTF-8 char literals and converted on each call.
        t << Voce::testoIn(d.x, d.y, QString::fromUtf8(d.testo));
    }
    // Added after the loop, so the last Tahoma size from the table does not apply to this caption.
    t << Voce::font(kArial, 10, false) << Voce::testoIn(27.78, 8.84, QStringLiteral("123 >"));

    // Tax code, tax year and the three marks.
    t << Voce::font(kCourier, 10, true)
      << Voce::spunta(QStringLiteral("chkRavvedimento"), punto(22.77, 7.06))
      << Voce::riquadro(18.40, 4.77, 21.68, 5.24)
      << Voce::caselle(QStringLiteral("txtCodFisc"), Allineamento::Sinistra, celleColonne(19, 34, 4.77, 5.24, 4.82))
      << Voce::caselle(QStringLiteral("txtAnnoImposta"), Allineamento::Sinistra,
                       celleColonne(15, 16, 5.89, 6.36, 5.94))
      << Voce::riquadro(18.40, 5.89, 19.86, 6.36)
      << Voce::riquadro(18.40, 6.45, 19.86, 6.92)
      << Voce::riquadro(21.72, 5.89, 22.12, 6.36)
      << Voce::riquadro(20.84, 5.89, 21.68, 6.36)
      << Voce::riquadro(22.16, 5.89, 23.04, 6.36)
      << Voce::riquadro(23.02, 5.89, 23.52, 6.36)
      << Voce::riquadro(23.62, 5.33, 24.71, 5.80)
      << Voce::riquadro(23.62, 5.89, 24.71, 6.36)
      << Voce::spunta(QStringLiteral("chkAcconto"), punto(21.82, 5.94))
      << Voce::spunta(QStringLiteral("chkSaldo"), punto(23.17, 5.94));

    // Amounts by kind of property: euros on columns 26 to 32, cents just
    // right of columns 33 and 34.
    const QList<Posizione> centesimi = {{27.88, 28.28, 27.98}, {28.32, 28.72, 28.42}};
    // Captures t by reference and appends to it. The euros are aligned right on columns 26 to 32,
    // so the units digit ends at column 32 (27.35 to 27.75), before the comma caption at 27.78.
    // The cents go in the two boxes at 27.88 and 28.32.
    auto importoPerTipo = [&](const QString &euro, const QString &cent, double alto, double basso, double y) {
        t << Voce::caselle(euro, Allineamento::Destra, celleColonne(26, 32, alto, basso, y))
          << Voce::caselle(cent, Allineamento::Sinistra, riga(centesimi, alto, basso, y));
    };
    // The rows run down from 5.33, with each box 0.47 tall and the character 0.05 below the box
    // top.
    importoPerTipo(QStringLiteral("txtTerreni"), QStringLiteral("txtTerreniCent"), 5.33, 5.80, 5.38);
    importoPerTipo(QStringLiteral("txtAree"), QStringLiteral("txtAreeCent"), 5.89, 6.36, 5.94);

    // Deduction: columns 15 to 20, characters 0.03 below the box top; its
    // cents 0.10 right of columns 21 and 22, characters 0.08 in.
    t << Voce::caselle(QStringLiteral("txtDetrazione"), Allineamento::Destra, celleColonne(15, 20, 6.45, 6.92, 6.48))
      << Voce::caselle(QStringLiteral("txtDetrazioneCent"), Allineamento::Sinistra,
                       riga({{22.69, 23.09, 22.77}, {23.12, 23.52, 23.20}}, 6.45, 6.92, 6.48))
      << Voce::riquadro(23.62, 6.45, 24.71, 6.92);
    // The same row as the deduction, but its characters sit at 6.50, not at 6.48.
    importoPerTipo(QStringLiteral("txtAbitazione"), QStringLiteral("txtAbitazioneCent"), 6.45, 6.92, 6.50);

    // Number of buildings: columns 19 to 22, the last box wider.
    QList<Cella> fabbricati = celleColonne(19, 22, 5.33, 5.80, 5.38);
    // Column 22 is widened from 23.42 to 23.52, and its character moves from 23.12 to 23.18 to
    // stay inside the box.
    fabbricati[3].x2 = 23.52;
    fabbricati[3].x = 23.18;
    t << Voce::riquadro(18.40, 5.33, 21.68, 5.80)
      << Voce::caselle(QStringLiteral("txtNumFab"), Allineamento::Destra, fabbricati)
      << Voce::riquadro(23.62, 7.01, 24.71, 7.48);
    importoPerTipo(QStringLiteral("txtAltri"), QStringLiteral("txtAltriCent"), 7.01, 7.48, 7.06);

    // The frame around the bottom row, the box around the "ravvedimento" mark at (22.77, 7.06),
    // and a rule at y 8.06 across the whole credit copy from x 13 to x 40.
    t << Voce::riquadro(18.40, 7.01, 23.52, 7.48)
      << Voce::riquadro(22.69, 7.06, 23.09, 7.43)
      << Voce::riquadro(13, 8.06, 40, 8.06);
    return t;
}

QList<QList<Voce>> fronte()
{
    // The blocks come in drawing order, with the frame and captions first.
    return {fronteCornice(), fronteRicevutaImporti(), fronteRicevutaDati(), accreditoVersamento(), accreditoICI()};
}

} // namespace grafica
