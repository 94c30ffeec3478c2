/*
 * Holds the F24 print's table of items: where each field of the F24 window goes on one copy of the
 * form, in cm, moved down by dy. tabella joins the first copy, with an empty item opening the job,
 * to the second copy 13.05 cm lower. modellof24::caselle reads tabellaCopia(0) as well, so a
 * position edited here moves both the printed data and the blank form's box. The rest maps control
 * names to the captions used in the two warnings.
 */
#include "f24/stampaf24.h"

#include "platform/messages.h"

#include <QHash>

using modulo::Allineamento;
using modulo::Cella;
using modulo::Voce;
using modulo::celleInRiga;

namespace stampaf24 {

namespace {

const QString kCourier = QStringLiteral("Courier New");
const QString kVerdana = QStringLiteral("Verdana");

Cella punto(double x, double y)
{
    Cella c;
    c.x = x;
    c.y = y;
    return c;
}

// An amount in boxes: the euro boxes, the comma's position (not printed),
// the two cent boxes.
QList<Cella> celleImporto(const QList<double> &euro, const QList<double> &centesimi, double y)
{
    // For txtDetrazione this gives 6 euro cells, one skipped cell and 2 cent cells: 9 in all, as
    // in colonneDetrazione. The skipped cell's x of 0 is never read by caselle(), which skips it.
    QList<Cella> celle = celleInRiga(euro, y);
    Cella virgola = punto(0, y);
    virgola.salta = true;
    celle.append(virgola);
    celle.append(celleInRiga(centesimi, y));
    return celle;
}

// Euro boxes are 0.20 apart and cent boxes 0.27; the jump from the last euro to the first cent is
// 0.32 in both amounts.
const QList<double> kEuroDetrazione = {13.65, 13.85, 14.05, 14.25, 14.45, 14.65};
const QList<double> kCentDetrazione = {14.97, 15.24};
const QList<double> kEuroDebito = {17.45, 17.65, 17.85, 18.05, 18.25, 18.45, 18.65, 18.85};
const QList<double> kCentDebito = {19.17, 19.44};

} // namespace

QList<double> colonneCodFisc()
{
    // 16 columns, so at most 16 characters of the code have a box.
    return {4.38, 4.86, 5.34, 5.82, 6.30, 6.78, 7.26, 7.75, 8.26, 8.74, 9.22, 9.70, 10.18, 10.66, 11.14, 11.62};
}

QList<double> colonneDetrazione()
{
    // The 0 stands at the comma's place, as the skipped cell does in the table.
    return kEuroDetrazione + QList<double>{0} + kCentDetrazione;
}

QList<double> colonneDebito()
{
    return kEuroDebito + QList<double>{0} + kCentDebito;
}

QList<Voce> tabellaCopia(double dy)
{
    // The payment-reason row: 6.92 cm on the first copy, 19.97 on the second.
    const double riga = 6.92 + dy;
    // Each font also sizes the blank form's boxes: caselle() measures the digit of the font that
    // comes before a boxed field.
    return {
        Voce::font(kCourier, 10, true, true),
        Voce::caselle(QStringLiteral("txtCodFisc"), Allineamento::Sinistra, celleInRiga(colonneCodFisc(), 3.63 + dy)),
        Voce::font(kVerdana, 8, false),
        Voce::campoIn(4.38, 4.41 + dy, QStringLiteral("txtAnagrafici")),
        Voce::caselle(QStringLiteral("txtCodice"), Allineamento::Sinistra,
                      celleInRiga({1.32, 1.67, 2.02, 2.37}, riga)),
        Voce::spunta(QStringLiteral("chkRavvedimento"), punto(3.38, riga)),
        Voce::spunta(QStringLiteral("chkVariati"), punto(4.15, riga)),
        Voce::spunta(QStringLiteral("chkAcconto"), punto(4.90, riga)),
        Voce::spunta(QStringLiteral("chkSaldo"), punto(5.67, riga)),
        Voce::campoADestra(6.80, riga, QStringLiteral("txtNumImm")),
        Voce::campoADestra(9.00, riga, QStringLiteral("txtCodTrib")),
        Voce::campoADestra(11.50, riga, QStringLiteral("txtAnno")),
        Voce::caselle(QStringLiteral("txtDetrazione"), Allineamento::Destra,
                      celleImporto(kEuroDetrazione, kCentDetrazione, riga)),
        Voce::caselle(QStringLiteral("txtDebito"), Allineamento::Destra,
                      celleImporto(kEuroDebito, kCentDebito, riga)),
        Voce::spunta(QStringLiteral("chkVersamento"), punto(1.32, 10.22 + dy)),
    };
}

QList<Voce> tabella()
{
    QList<Voce> prima = tabellaCopia(0);
    prima.insert(1, Voce::testoQui(QString(), false)); // opens the job; shows nothing
    // kSecondaCopia and modellof24's kSecondaCopiaCm are separate constants, both 13.05; they must
    // stay equal for the second copy's data to land in its boxes.
    return prima + tabellaCopia(kSecondaCopia);
}

QString nomeCampo(const QString &controllo)
{
    static const QHash<QString, QString> nomi = {
        {QStringLiteral("txtCodFisc"), QStringLiteral("Codice fiscale")},
        {QStringLiteral("txtAnagrafici"), QStringLiteral("Dati anagrafici")},
        {QStringLiteral("txtCodice"), QStringLiteral("codice comune")},
        {QStringLiteral("txtNumImm"), QStringLiteral("numero immobili")},
        {QStringLiteral("txtCodTrib"), QStringLiteral("codice tributo")},
        {QStringLiteral("txtAnno"), QStringLiteral("anno di riferimento")},
        {QStringLiteral("txtDetrazione"), QStringLiteral("detrazione ICI abitaz. principale")},
        {QStringLiteral("txtDebito"), QStringLiteral("importi a debito versati")},
    };
    // An unknown control falls back to its own name: "chkSaldo" stays "chkSaldo".
    return nomi.value(controllo, controllo);
}

void avvisaCampoTroppoLungo(const modulo::Eccedenza &e)
{
    // The message reports the field's caption, the value's length and the box count: a
    // 17-character tax code against 16 boxes reads 17 and 16.
    msg::mostra(QStringLiteral("Il campo \"%1\" contiene %2 caratteri, ma il modulo ne accoglie %3:"
                               " stampato cos\u00ec, il Mod. F24 riporterebbe un valore sbagliato.")
                        .arg(nomeCampo(e.campo))
                        .arg(e.valore.size())
                        .arg(e.caselle)
                    + msg::kParagrafo
                    + QStringLiteral("Correggere il campo nella finestra del Mod. F24 e ripetere la stampa."),
                QStringLiteral("Impossibile eseguire la stampa"), msg::Icona::Esclamazione);
}

void avvisaImportoNonValido(const QString &controllo, const QString &valore)
{
    // The two-argument arg fills %1 and %2 in one pass, so a % inside the typed value is not taken
    // as a further placeholder.
    msg::mostra(QStringLiteral("Il campo \"%1\" contiene \"%2\", che non \u00e8 un importo valido.")
                        .arg(nomeCampo(controllo), valore)
                    + msg::kParagrafo
                    + QStringLiteral("Correggere il campo nella finestra del Mod. F24 e ripetere la stampa."),
                QStringLiteral("Impossibile eseguire la stampa"), msg::Icona::Esclamazione);
}

} // namespace stampaf24
