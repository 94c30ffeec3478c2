/*
 * Places each slip field on the pre-printed form as lists of print items (Voce) for the form
 * printer, with positions in centimetres. Each list names the window's controls, such as "txtCC",
 * and pairs them either with a row of boxes (caselle), a single point (campoIn, spunta) or a
 * joined text (unione). Order inside a list matters: font entries are put before the items meant
 * to use them, and tabella chains the three parts in printing order. When a value needs more boxes
 * than a field has, nomeCampo turns the control name into the label the user sees, and
 * avvisaCampoTroppoLungo reports the overflow.
 */
#include "print/prestampato.h"

#include "platform/messages.h"

#include <QHash>

using modulo::Allineamento;
using modulo::Cella;
using modulo::Parte;
using modulo::Voce;
using modulo::celleInRiga;

namespace prestampato {

namespace {

const QString kCourier = QStringLiteral("Courier New");
const QString kVerdana = QStringLiteral("Verdana");
const QString kArial = QStringLiteral("Arial");

// A cell with only its position set, used for the tick marks, which need a point and no box width.
Cella punto(double x, double y)
{
    Cella c;
    c.x = x;
    c.y = y;
    return c;
}

// Joins the euro field and the cents field with a literal comma, for the receipt part, where
// amounts are printed as one text instead of in boxes.
QList<Parte> importo(const QString &euro, const QString &centesimi)
{
    return {Parte::di(euro), Parte::lett(QStringLiteral(",")), Parte::di(centesimi)};
}

// The amount in words: the Display field, a slash, then the cents field txtCentCifra02.
QList<Parte> inLettere()
{
    return {Parte::di(QStringLiteral("Display")), Parte::lett(QStringLiteral("/")),
            Parte::di(QStringLiteral("txtCentCifra02"))};
}

// Main part, lower half.
const QList<double> kColonneCodFisc = {21.95, 22.38, 22.81, 23.29, 23.77, 24.20, 24.68, 25.12,
                                       25.58, 26.01, 26.46, 26.94, 27.40, 27.83, 28.28, 28.70};
// These seven x positions are entries 8 to 14 of kColonneCodFisc (25.12 to 27.83), so the euro
// boxes line up under those tax-code boxes.
const QList<double> kColonneEuro = {25.12, 25.58, 26.01, 26.46, 26.94, 27.40, 27.83};
// The two cents boxes (28.33, 28.75) sit slightly right of the last two tax-code boxes (28.28,
// 28.70), so they are not a slice of that list.
const QList<double> kColonneCent = {28.33, 28.75};
// Six euro boxes for the deduction. Its first two positions also carry the two-digit tax year in
// tabellaInferiore.
const QList<double> kColonneDetrazione = {20.56, 20.96, 21.38, 21.82, 22.25, 22.67};
const QList<double> kColonneDetrazioneCent = {23.20, 23.64};

} // namespace

// The last 16 of these 34 positions (entries 19 to 34, from 21.95 to 28.70) equal kColonneCodFisc.
// The 34 boxes match the 34-character holder fields of the registry card.
QList<double> colonneIntestatario()
{
    return {13.93, 14.38, 14.83, 15.23, 15.68, 16.12, 16.56, 16.99, 17.43, 17.92, 18.36, 18.80,
            19.23, 19.67, 20.21, 20.61, 21.04, 21.52, 21.95, 22.38, 22.81, 23.29, 23.77, 24.20,
            24.68, 25.12, 25.58, 26.01, 26.46, 26.94, 27.40, 27.83, 28.28, 28.70};
}

// The receipt repeats the main part's data in small type. The holder, payer, town and amounts are
// single texts at a point. Only the account number, the amount in figures and the tax code use
// boxes.
QList<Voce> tabellaRicevuta()
{
    return {
        Voce::font(kCourier, 10, true, true),
        Voce::testoQui(QString(), false), // opens the job; shows nothing
        Voce::caselle(QStringLiteral("txtCC"), Allineamento::Sinistra,
                      celleInRiga({3.18, 3.60, 4.04, 4.49, 4.92, 5.37, 5.83, 6.28}, 0.63)),
        Voce::caselle(QStringLiteral("txtCifre"), Allineamento::Destra,
                      celleInRiga({8.16, 8.59, 9.02, 9.50, 9.95, 10.38, 10.81, 11.24}, 0.63)),
        Voce::font(kVerdana, 8, false),
        Voce::unione(2.68, 1.30, inLettere()),
        Voce::font(kArial, 6, false),
        Voce::unione(2.68, 2.07, {Parte::di(QStringLiteral("txtIntestatario01")), Parte::lett(QStringLiteral(" ")),
                                  Parte::di(QStringLiteral("txtIntestatario02"))}),
        Voce::campoIn(2.48, 2.75, QStringLiteral("txtEsecutore")),
        Voce::font(kVerdana, 8, false),
        Voce::unione(5.38, 3.43, {Parte::di(QStringLiteral("txtComune")), Parte::lett(QStringLiteral(" CAP ")),
                                  Parte::di(QStringLiteral("txtUbiCap"))}),
        Voce::caselle(QStringLiteral("txtCodFisc"), Allineamento::Sinistra,
                      celleInRiga({0.69, 1.10, 1.51, 1.89, 2.30, 2.69, 3.12, 3.50, 3.87, 4.28, 4.69, 5.09,
                                   5.50, 5.89, 6.28, 6.68}, 4.38)),
        Voce::font(kArial, 6, false),
        Voce::unione(3.03, 5.48, importo(QStringLiteral("txtTerreni"), QStringLiteral("txtTerreniCent"))),
        Voce::campoIn(6.82, 5.48, QStringLiteral("txtNumFab")),
        Voce::unione(3.03, 5.98, importo(QStringLiteral("txtAree"), QStringLiteral("txtAreeCent"))),
        Voce::campoIn(6.53, 5.98, QStringLiteral("txtAnnoImposta")),
        Voce::unione(3.03, 6.48, importo(QStringLiteral("txtAbitazione"), QStringLiteral("txtAbitazioneCent"))),
        Voce::spunta(QStringLiteral("chkAcconto"), punto(6.93, 6.48)),
        Voce::unione(3.03, 6.98, importo(QStringLiteral("txtAltri"), QStringLiteral("txtAltriCent"))),
        Voce::spunta(QStringLiteral("chkSaldo"), punto(6.93, 6.98)),
        Voce::unione(1.20, 8.15, importo(QStringLiteral("txtDetrazione"), QStringLiteral("txtDetrazioneCent"))),
        Voce::spunta(QStringLiteral("chkRavvedimento"), punto(6.93, 7.60)),
    };
}

// The upper half boxes both holder lines across all 34 columns. The town takes columns 1 to 28 and
// the postcode columns 30 to 34, leaving column 29 empty between them. This matches the 28 and 5
// character widths the payer card gives those fields.
QList<Voce> tabellaSuperiore()
{
    const QList<double> col = colonneIntestatario();
    return {
        Voce::font(kCourier, 10, true, true),
        Voce::caselle(QStringLiteral("txtCC"), Allineamento::Sinistra,
                      celleInRiga({16.54, 16.97, 17.40, 17.83, 18.29, 18.72, 19.15, 19.58}, 0.63)),
        Voce::caselle(QStringLiteral("txtCifre"), Allineamento::Destra,
                      celleInRiga({24.73, 25.16, 25.59, 26.07, 26.50, 26.95, 27.39, 27.81}, 0.63)),
        Voce::font(kVerdana, 8, false),
        Voce::unione(16.54, 1.25, inLettere()),
        Voce::font(kCourier, 10, true),
        Voce::caselle(QStringLiteral("txtIntestatario01"), Allineamento::Sinistra, celleInRiga(col, 2.07)),
        Voce::caselle(QStringLiteral("txtIntestatario02"), Allineamento::Sinistra, celleInRiga(col, 2.65)),
        Voce::font(kVerdana, 8, false),
        Voce::campoIn(15.46, 3.15, QStringLiteral("txtEsecutore")),
        Voce::font(kCourier, 10, true),
        Voce::caselle(QStringLiteral("txtComune"), Allineamento::Sinistra, celleInRiga(col.mid(0, 28), 4.15)),
        Voce::caselle(QStringLiteral("txtUbiCap"), Allineamento::Sinistra, celleInRiga(col.mid(29, 5), 4.15)),
    };
}

// Euro parts use Destra alignment and cents use Sinistra, each on its own box row. txtDetrazione
// and txtAbitazione share row 6.34 but use separate columns (20.56–22.67 and 25.12–27.83). The
// number of buildings uses tax-code positions 2 to 5 (22.38–23.77) on row 5.28.
QList<Voce> tabellaInferiore()
{
    return {
        Voce::font(kCourier, 10, true),
        Voce::spunta(QStringLiteral("chkRavvedimento"), punto(23.19, 6.86)),
        Voce::caselle(QStringLiteral("txtCodFisc"), Allineamento::Sinistra, celleInRiga(kColonneCodFisc, 4.72)),
        Voce::caselle(QStringLiteral("txtAnnoImposta"), Allineamento::Sinistra,
                      celleInRiga(kColonneDetrazione.mid(0, 2), 5.82)),
        Voce::spunta(QStringLiteral("chkAcconto"), punto(22.30, 5.82)),
        Voce::spunta(QStringLiteral("chkSaldo"), punto(23.65, 5.82)),
        Voce::caselle(QStringLiteral("txtTerreni"), Allineamento::Destra, celleInRiga(kColonneEuro, 5.28)),
        Voce::caselle(QStringLiteral("txtTerreniCent"), Allineamento::Sinistra, celleInRiga(kColonneCent, 5.28)),
        Voce::caselle(QStringLiteral("txtAree"), Allineamento::Destra, celleInRiga(kColonneEuro, 5.82)),
        Voce::caselle(QStringLiteral("txtAreeCent"), Allineamento::Sinistra, celleInRiga(kColonneCent, 5.82)),
        Voce::caselle(QStringLiteral("txtDetrazione"), Allineamento::Destra, celleInRiga(kColonneDetrazione, 6.34)),
        Voce::caselle(QStringLiteral("txtDetrazioneCent"), Allineamento::Sinistra,
                      celleInRiga(kColonneDetrazioneCent, 6.34)),
        Voce::caselle(QStringLiteral("txtAbitazione"), Allineamento::Destra, celleInRiga(kColonneEuro, 6.34)),
        Voce::caselle(QStringLiteral("txtAbitazioneCent"), Allineamento::Sinistra,
                      celleInRiga(kColonneCent, 6.34)),
        Voce::caselle(QStringLiteral("txtNumFab"), Allineamento::Destra, celleInRiga(kColonneCodFisc.mid(1, 4), 5.28)),
        Voce::caselle(QStringLiteral("txtAltri"), Allineamento::Destra, celleInRiga(kColonneEuro, 6.86)),
        Voce::caselle(QStringLiteral("txtAltriCent"), Allineamento::Sinistra, celleInRiga(kColonneCent, 6.86)),
    };
}

QList<Voce> tabella()
{
    // Receipt first, so the job opens with the receipt's first font and its empty opening text.
    return tabellaRicevuta() + tabellaSuperiore() + tabellaInferiore();
}

QString nomeCampo(const QString &controllo)
{
    // Built once on first use. It covers only the boxed and text fields: tick boxes and the amount
    // in words have no entry.
    static const QHash<QString, QString> nomi = {
        {QStringLiteral("txtCC"), QStringLiteral("sul C/C n.")},
        {QStringLiteral("txtCifre"), QStringLiteral("di Euro")},
        {QStringLiteral("txtIntestatario01"), QStringLiteral("Intestato a (prima riga)")},
        {QStringLiteral("txtIntestatario02"), QStringLiteral("Intestato a (seconda riga)")},
        {QStringLiteral("txtComune"), QStringLiteral("Comune di ubicazione degli immobili")},
        {QStringLiteral("txtUbiCap"), QStringLiteral("CAP")},
        {QStringLiteral("txtCodFisc"), QStringLiteral("Codice fiscale del contribuente")},
        {QStringLiteral("txtAnnoImposta"), QStringLiteral("Anno d'imposta")},
        {QStringLiteral("txtNumFab"), QStringLiteral("Numero dei fabbricati")},
        {QStringLiteral("txtTerreni"), QStringLiteral("Terreni agricoli")},
        {QStringLiteral("txtTerreniCent"), QStringLiteral("Terreni agricoli (centesimi)")},
        {QStringLiteral("txtAree"), QStringLiteral("Aree fabbricabili")},
        {QStringLiteral("txtAreeCent"), QStringLiteral("Aree fabbricabili (centesimi)")},
        {QStringLiteral("txtAbitazione"), QStringLiteral("Abitazione principale")},
        {QStringLiteral("txtAbitazioneCent"), QStringLiteral("Abitazione principale (centesimi)")},
        {QStringLiteral("txtAltri"), QStringLiteral("Altri fabbricati")},
        {QStringLiteral("txtAltriCent"), QStringLiteral("Altri fabbricati (centesimi)")},
        {QStringLiteral("txtDetrazione"), QStringLiteral("Detrazione")},
        {QStringLiteral("txtDetrazioneCent"), QStringLiteral("Detrazione (centesimi)")},
    };
    // An unknown control is returned unchanged, so a message about "chkSaldo" names "chkSaldo".
    return nomi.value(controllo, controllo);
}

void avvisaCampoTroppoLungo(const modulo::Eccedenza &e)
{
    // Example: an account number of 9 characters against 8 boxes gives "Il campo "sul C/C n."
    // contiene 9 caratteri, ma il modulo ne accoglie 8". The count is QString::size, in UTF-16
    // units.
    msg::mostra(QStringLiteral("Il campo \"%1\" contiene %2 caratteri, ma il modulo ne accoglie %3:"
                               " stampato cos\u00ec, il cedolarino riporterebbe un valore sbagliato.")
                        .arg(nomeCampo(e.campo))
                        .arg(e.valore.size())
                        .arg(e.caselle)
                    + msg::kParagrafo
                    + QStringLiteral("Correggere il campo nella finestra del cedolarino e ripetere la stampa."),
                QStringLiteral("Impossibile eseguire la stampa"), msg::Icona::Esclamazione);
}

} // namespace prestampato
