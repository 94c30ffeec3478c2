// The slip drawn whole on plain paper: its dialog, the front and the back
// as recorded by the printer double, compared with the item tables and with
// positions of the layout.

#include "ambiente.h"
#include "graficaprova.h"

#include "common/lookup.h"
#include "print/fronte.h"
#include "print/frmgrafica.h"
#include "print/graficafigure.h"
#include "print/margini.h"
#include "print/retro.h"

#include <QComboBox>
#include <QPointer>
#include <QTest>

using stampa::Operazione;

namespace {

// ---- What the tables say the printer must receive --------------------------

struct Attesa
{
    // x2 and y2 matter only for outlines and pictures. Text entries leave them at 0, and confronta
    // does not read them.
    Operazione::Tipo tipo;
    double x, y, x2 = 0, y2 = 0;  // cm
    QString testo;
    stampa::Carattere carattere;
};

// Expands item tables into the printer operations they stand for, margins
// added: text items where the text is not empty, every outline, every picture.
QList<Attesa> espandi(const QList<QList<modulo::Voce>> &blocchi, const modulo::Sorgente &s, double L,
                      double T10)
{
    QList<Attesa> out;
    // The font c and the cursor cx, cy carry over between items and between tables. A Carattere
    // item sets the font for every later text until the next one. A Testo without its own position
    // prints where the previous text left the cursor.
    stampa::Carattere c;
    double cx = 0, cy = 0;
    // Empty texts add no entry, so an empty field or an empty join yields no operation at all.
    auto testo = [&](const QString &t) {
        if (!t.isEmpty())
            out.append({Operazione::Testo, cx, cy, 0, 0, t, c});
    };
    auto riquadro = [&](double x1, double y1, double x2, double y2) {
        // Only x1 gets L added here; callers pass x2 already offset, or absolute when the item
        // says so. Every y gets T10.
        out.append({Operazione::Rettangolo, L + x1, T10 + y1, x2, T10 + y2, QString(), {}});
    };
    for (const auto &tabella : blocchi) {
        for (const modulo::Voce &v : tabella) {
            switch (v.tipo) {
            case modulo::Voce::Carattere:
                c.nome = v.nome;
                c.dimensione = v.dimensione;
                c.grassetto = v.grassetto;
                break;
            case modulo::Voce::Testo:
                if (v.conPosizione) {
                    cx = L + v.x;
                    cy = T10 + v.y;
                }
                testo(v.testo);
                // Without a line end the next text goes on right after it.
                if (!v.aCapo)
                    cx += stampa::sistema().larghezzaTesto(QString(), v.testo, c) / stampa::kTwipPerCm;
                break;
            case modulo::Voce::Unione:
                cx = L + v.x;
                cy = T10 + v.y;
                testo(modulo::testoUnione(v.parti, s));
                break;
            case modulo::Voce::Caselle: {
                // testoCaselle pads or cuts the field to exactly the cell count, so t.mid(i, 1) is
                // one character per cell. A blank is not empty, so blank cells print too, and each
                // cell adds its outline after its text.
                const QString t = modulo::testoCaselle(s.testo(v.campo), int(v.celle.size()), v.allineamento);
                for (int i = 0; i < v.celle.size(); ++i) {
                    const modulo::Cella &ce = v.celle[i];
                    cx = L + ce.x;
                    cy = T10 + ce.y;
                    testo(t.mid(i, 1));
                    riquadro(ce.x1, ce.y1, L + ce.x2, ce.y2);
                }
                break;
            }
            case modulo::Voce::Spunta: {
                const modulo::Cella &ce = v.celle.first();
                cx = L + ce.x;
                cy = T10 + ce.y;
                // Only the value 1 prints the X; 0 and 2 print nothing. The outline is still drawn
                // when the cell has one.
                if (s.spunta(v.campo) == 1)
                    testo(QStringLiteral("X"));
                if (ce.riquadro)
                    riquadro(ce.x1, ce.y1, L + ce.x2, ce.y2);
                break;
            }
            case modulo::Voce::Riquadro:
                // With x2Assoluto, x2 is kept without the left margin. This is how the top rule
                // ends at 40 cm whatever L is, as fronteETabelle checks.
                riquadro(v.x, v.y, v.x2Assoluto ? v.x2 : L + v.x2, v.y2);
                break;
            case modulo::Voce::Figura: {
                const QImage img = grafica::figura(v.figura);
                // Without a given size, pixels are turned into cm as pixels × 100 / dots per
                // metre. Example: 331 px at 11811 dots/m gives about 2.80 cm.
                const double w = v.larghezza > 0 ? v.larghezza : img.width() * 100.0 / img.dotsPerMeterX();
                const double h = v.altezza > 0 ? v.altezza : img.height() * 100.0 / img.dotsPerMeterY();
                out.append({Operazione::Immagine, L + v.x, T10 + v.y, L + v.x + w, T10 + v.y + h, QString(), {}});
                break;
            }
            }
        }
    }
    return out;
}

QList<Operazione> disegni(const stampa::SistemaRegistrato &s)
{
    // Drops the job's Inizio and Fine records and keeps the drawing operations in their recorded
    // order.
    QList<Operazione> out;
    for (const Operazione &o : s.operazioni)
        if (o.tipo != Operazione::Inizio && o.tipo != Operazione::Fine)
            out.append(o);
    return out;
}

// Absolute tolerance in cm: 1e-4 for the item-by-item comparison, 1e-3 where positions are looked
// up by hand.
bool vicino(double a, double b, double tolleranza = 1e-4) { return std::abs(a - b) <= tolleranza; }

// Compares the recorded drawing with the expected one, item by item.
void confronta(const QList<Operazione> &registrate, const QList<Attesa> &attese)
{
    // Pairs are compared up to the shorter list first, so the first differing item is reported
    // with its index, text and position. The size check comes last.
    for (int i = 0; i < std::min(registrate.size(), attese.size()); ++i) {
        const Operazione &r = registrate[i];
        const Attesa &a = attese[i];
        const QByteArray dove = QStringLiteral("item %1 \"%2\" at %3,%4")
                                    .arg(i).arg(a.testo).arg(a.x).arg(a.y).toUtf8();
        QVERIFY2(r.tipo == a.tipo, dove.constData());
        QVERIFY2(vicino(r.xCm(), a.x) && vicino(r.yCm(), a.y), dove.constData());
        if (a.tipo == Operazione::Testo) {
            QCOMPARE(r.testo, a.testo);
            QVERIFY2(r.carattere.nome == a.carattere.nome && r.carattere.dimensione == a.carattere.dimensione
                         && r.carattere.grassetto == a.carattere.grassetto,
                     dove.constData());
            // Every text must be upright, plain and black, whatever font is expected.
            QVERIFY(!r.carattere.corsivo && !r.carattere.sottolineato && !r.carattere.barrato);
            QCOMPARE(r.inchiostro, QColor(Qt::black));
        } else {
            // For outlines and pictures, the far corner is compared as well.
            QVERIFY2(vicino(r.x2Cm(), a.x2) && vicino(r.y2Cm(), a.y2), dove.constData());
        }
    }
    QCOMPARE(registrate.size(), attese.size());
}

// The text printed at a position (cm), or null when none.
const Operazione *testoIn(const QList<Operazione> &ops, double x, double y)
{
    // Returns the first text within 1e-3 cm of the point; a second text at the same spot is never
    // seen.
    for (const Operazione &o : ops)
        if (o.tipo == Operazione::Testo && vicino(o.xCm(), x, 1e-3) && vicino(o.yCm(), y, 1e-3))
            return &o;
    return nullptr;
}

// The characters printed in a row of cells (a blank for a cell left empty).
QString riga(const QList<Operazione> &ops, const QList<double> &xs, double y)
{
    QString t;
    for (double x : xs) {
        const Operazione *o = testoIn(ops, x, y);
        // A position with no print adds "?", so a missing print differs from a printed blank in
        // the compared string.
        t += o ? o->testo : QStringLiteral("?");
    }
    return t;
}

// The character x positions of right-hand columns da to a, counted from 1. Example: (26, 32) gives
// seven values.
QList<double> caratteriColonne(int da, int a)
{
    QList<double> xs;
    for (int n = da; n <= a; ++n)
        xs.append(grafica::colonneDestra()[n - 1].carattere);
    return xs;
}

void clicca(QAbstractButton *b)
{
    // Clicks 6 px in from the left edge at mid-height, instead of at the widget's centre.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// Opens the dialog (modeless: the tests drive it directly) and prints a side.
void stampaLato(bool fronte, const QString &stampante = QString())
{
    FrmGrafica *f = frmGrafica();
    f->mostra();
    // Changes the printer only when one is named; otherwise the dialog's current choice stays. A
    // side must be chosen before cmdStampa, because the button starts disabled.
    if (!stampante.isEmpty())
        f->cboPrinters->setCurrentText(stampante);
    clicca(fronte ? f->optCompleto : f->optRetro);
    clicca(f->cmdStampa);
}

} // namespace

class TstGrafica : public QObject
{
    Q_OBJECT

private slots:
    void dialogo();
    void fronteETabelle_data();
    void fronteETabelle();
    void senzaStampanti();
    void retroETabelle();
    void posizioniDelModulo_data();
    void posizioniDelModulo();
    void righeDiCaselle_data();
    void righeDiCaselle();
    void testoCaselleTaglia_data();
    void testoCaselleTaglia();
    void caselleX_data();
    void caselleX();
    void testiUniti_data();
    void testiUniti();
    void guastoNelDisegno_data();
    void guastoNelDisegno();
    void lavoroNonIniziatoONonConcluso_data();
    void lavoroNonIniziatoONonConcluso();
    void valoreTroppoLungo();
};

void TstGrafica::dialogo()
{
    Ambiente env;
    FrmGrafica *f = frmGrafica();
    f->mostra();
    QCOMPARE(f->windowTitle(), QStringLiteral(" Stampa cedolarino I.C.I. completo di grafica"));
    // One combo entry per printer name in the environment, with the default already selected.
    QCOMPARE(f->cboPrinters->count(), env.stampa.nomi.size());
    QCOMPARE(f->cboPrinters->currentText(), QStringLiteral("Stampante di prova"));
    QVERIFY(!f->cmdStampa->isEnabled());
    // No side is chosen at first, so both buttons start disabled.
    QVERIFY(!f->cmdCedolarino->isEnabled());

    // The preview is read from cmdCedolarino's icon in its Disabled mode at the pictures' 331×115
    // size, since that button stays disabled.
    auto anteprima = [f] {
        return f->cmdCedolarino->icon().pixmap(QSize(331, 115), QIcon::Disabled).toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    auto immagine = [](Figura *fig) { return fig->pixmap().toImage().convertToFormat(QImage::Format_RGB32); };
    QCOMPARE(immagine(f->imgNero).size(), QSize(331, 115));
    QVERIFY(immagine(f->imgNero) != immagine(f->imgRosso));

    clicca(f->optRetro);
    QVERIFY(f->cmdStampa->isEnabled());
    // Choosing a side shows that side's picture in the preview and paints the chosen option's
    // label in RGB 192,0,0, the other in black.
    QCOMPARE(anteprima(), immagine(f->imgRosso));
    QCOMPARE(f->optRetro->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    QCOMPARE(f->optCompleto->palette().color(QPalette::WindowText), QColor(Qt::black));

    clicca(f->optCompleto);
    QCOMPARE(anteprima(), immagine(f->imgNero));
    QCOMPARE(f->optCompleto->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    QCOMPARE(f->optRetro->palette().color(QPalette::WindowText), QColor(Qt::black));

    // Cancel closes without printing.
    QPointer<FrmGrafica> p(f);
    clicca(f->cmdAnnulla);
    lasciaScorrere();
    // The QPointer is null only once the dialog object is destroyed, not merely hidden.
    QVERIFY(p.isNull());
    QVERIFY(env.stampa.operazioni.isEmpty());
}

void TstGrafica::fronteETabelle_data()
{
    QTest::addColumn<QString>("sinistro");
    QTest::addColumn<QString>("superiore");
    QTest::addColumn<double>("L");
    QTest::addColumn<double>("T");
    // Margins are stored as text with a sign and a decimal comma. An unreadable value counts as 0,
    // and with no margins saved both are 0.
    QTest::newRow("no margins saved") << QString() << QString() << 0.0 << 0.0;
    QTest::newRow("+1,5 and -0,5") << "+1,5" << "-0,5" << 1.5 << -0.5;
    QTest::newRow("unreadable left") << "abc" << "+2,25" << 0.0 << 2.25;
}

void TstGrafica::fronteETabelle()
{
    QFETCH(QString, sinistro);
    QFETCH(QString, superiore);
    QFETCH(double, L);
    QFETCH(double, T);
    Ambiente env;
    // The first row writes no margins at all, so the defaults are what gets checked.
    if (!sinistro.isEmpty()) {
        margini::scrivi(margini::kSezione, margini::kSinistro, sinistro);
        margini::scrivi(margini::kSezione, margini::kSuperiore, superiore);
    }
    slipFinto()->riempiCompleto();

    // Printing to a printer other than the default checks that the chosen name reaches the job's
    // Inizio record.
    stampaLato(true, QStringLiteral("Ufficio laser"));

    // One page, Legal landscape, on the chosen printer, ended and sent.
    QCOMPARE(env.stampa.operazioni.first().tipo, Operazione::Inizio);
    QCOMPARE(env.stampa.operazioni.first().stampante, QStringLiteral("Ufficio laser"));
    QCOMPARE(env.stampa.operazioni.first().pagina.formato, stampa::kFormatoLegal);
    QCOMPARE(env.stampa.operazioni.first().pagina.orientamento, stampa::Orientamento::Orizzontale);
    QCOMPARE(env.stampa.operazioni.last().tipo, Operazione::Fine);
    QCOMPARE(env.stampa.documentiFiniti, 1);
    QVERIFY(env.messaggi.mostrati.isEmpty());
    lasciaScorrere();
    QVERIFY(!Finestra::esiste<FrmGrafica>());

    const QList<Operazione> ops = disegni(env.stampa);
    const modulo::Sorgente s = controlli::sorgente(slipFinto());
    // Table y values are measured from a 10 cm base, so an item is expected at T + 10 + its y.
    // Example: the top rule's 0.2 with T = -0.5 gives 9.7.
    confronta(ops, espandi(grafica::fronte(), s, L, float(T + 10)));

    // The top rule always ends 40 cm from the printable area's left edge;
    // the closing rule ends at 40 cm from the left margin.
    QCOMPARE(ops.first().tipo, Operazione::Rettangolo);
    // With L = 1.5, the first rule runs from 1.5 to 40 and the last from 14.5 to 41.5: only the
    // closing rule's end follows the margin.
    QVERIFY(vicino(ops.first().xCm(), L) && vicino(ops.first().x2Cm(), 40) && vicino(ops.first().yCm(), T + 10.2));
    QCOMPARE(ops.last().tipo, Operazione::Rettangolo);
    QVERIFY(vicino(ops.last().xCm(), L + 13) && vicino(ops.last().x2Cm(), L + 40)
            && vicino(ops.last().yCm(), T + 18.06));
}

void TstGrafica::senzaStampanti()
{
    Ambiente env;
    // With no printer names the dialog gives up during set-up: one message, and the window is gone
    // afterwards.
    env.stampa.nomi.clear();
    frmGrafica()->mostraModale();  // returns at once: the set-up closed it
    QCOMPARE(env.messaggi.mostrati.size(), 1);
    QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Impossibile eseguire la stampa"));
    lasciaScorrere();
    QVERIFY(!Finestra::esiste<FrmGrafica>());
}

void TstGrafica::retroETabelle()
{
    Ambiente env;
    margini::scrivi(margini::kSezione, margini::kSinistro, QStringLiteral("+1,5"));
    slipFinto()->riempiCompleto();
    stampaLato(false);

    QCOMPARE(env.stampa.documentiFiniti, 1);
    const QList<Operazione> ops = disegni(env.stampa);
    // The back is one table. With the left margin at 1.5 and no top margin saved, T10 is just the
    // 10 cm base.
    confronta(ops, espandi({grafica::retro()}, controlli::sorgente(slipFinto()), 1.5, 10));
    QCOMPARE(ops.size(), 27);
    // Table x 22.0 plus L 1.5.
    QVERIFY(testoIn(ops, 23.5, 10));  // AVVERTENZE, moved by the left margin
    QVERIFY(testoIn(ops, 22.5, 13.7));
    QVERIFY(testoIn(ops, 23.5, 10)->carattere.grassetto);
    QVERIFY(!testoIn(ops, 18.65, 18.6)->carattere.grassetto);
}

// Positions read off the layout, independently of the tables.
void TstGrafica::posizioniDelModulo_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // No margins are saved, so each y already includes the 10 cm base. Example: 10.73 is table y
    // 0.73.
    QTest::newRow("receipt account caption") << "sul C/C n." << 2.1 << 10.73;
    QTest::newRow("right account caption") << "sul C/C n." << 15.0 << 10.73;
    QTest::newRow("tax code caption") << "CODICE FISCALE:" << 19.20 << 14.85;
    QTest::newRow("code line") << "123 >" << 27.78 << 18.84;
    QTest::newRow("model code") << "TD     123" << 13.8 << 11.42;
    // The fourth character of txtIntestatario01, "COMUNE DI ROMA - ICI", is U, in the fourth box.
    QTest::newRow("holder, 4th character") << "U" << 15.23 << 12.07;
    // txtNumFab "2" is right-aligned into the last of the four building boxes, which starts at
    // 23.18.
    QTest::newRow("one-digit buildings in the wide cell") << "2" << 23.18 << 15.38;
    // chkAcconto is ticked by riempiCompleto, so its X prints; the mark at 21.82 is also the first
    // building box's x.
    QTest::newRow("advance mark") << "X" << 21.82 << 15.94;
    QTest::newRow("receipt advance mark") << "X" << 6.93 << 16.78;
}

void TstGrafica::posizioniDelModulo()
{
    QFETCH(QString, testo);
    QFETCH(double, x);
    QFETCH(double, y);
    Ambiente env;
    slipFinto()->riempiCompleto();
    stampaLato(true);
    const QList<Operazione> ops = disegni(env.stampa);
    const Operazione *o = testoIn(ops, x, y);
    QVERIFY(o);
    QCOMPARE(o->testo, testo);
}

void TstGrafica::righeDiCaselle_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valore");
    QTest::addColumn<QList<double>>("xs");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("atteso");

    // These box x positions are read off the layout, not taken from the tables.
    const QList<double> contoRicevuta = {3.06, 3.49, 3.92, 4.35, 4.80, 5.23, 5.66, 6.09};
    const QList<double> cifreRicevuta = {8.21, 8.64, 9.07, 9.50, 9.95, 10.38, 10.81, 11.24};
    const QList<double> cifreDestra = {24.78, 25.21, 25.64, 26.07, 26.50, 26.95, 27.39, 27.81};
    const QList<double> euroPerTipo = caratteriColonne(26, 32);

    // Spaces around the value are trimmed before alignment: " 12345 " fills five of the eight
    // boxes, then three blanks.
    QTest::newRow("account, blanks around, left")
        << "txtCC" << " 12345 " << contoRicevuta << 10.58 << "12345   ";
    // An empty field still prints all eight boxes, as blanks.
    QTest::newRow("account empty: empty boxes") << "txtCC" << "" << contoRicevuta << 10.58 << "        ";
    QTest::newRow("amount right-aligned") << "txtCifre" << "150" << cifreRicevuta << 10.58 << "     150";
    // The minus sign takes a box like a digit.
    QTest::newRow("amount with minus, right part")
        << "txtCifre" << "-150" << cifreDestra << 10.58 << "    -150";
    QTest::newRow("cents, one digit") << "txtCentCifra" << "5" << QList<double>{28.33, 28.76} << 10.58 << "5 ";
    // Only the outer blanks are trimmed; the inner double space stays.
    QTest::newRow("holder row 2, 34 columns")
        << "txtIntestatario02" << "  SERVIZIO  TRIBUTI " << caratteriColonne(1, 34) << 12.65
        << QStringLiteral("SERVIZIO  TRIBUTI").leftJustified(34);
    // The value is printed as typed, with no upper-casing.
    QTest::newRow("municipality keeps lower case")
        << "txtComune" << "roma" << caratteriColonne(1, 28) << 14.15 << QStringLiteral("roma").leftJustified(28);
    QTest::newRow("postcode left-aligned, columns 30-34")
        << "txtUbiCap" << "001" << caratteriColonne(30, 34) << 14.15 << "001  ";
    // Tax code in columns 19–34: an 11-character value leaves five trailing blanks.
    QTest::newRow("tax code, 11 characters")
        << "txtCodFisc" << "01234567890" << caratteriColonne(19, 34) << 14.82 << "01234567890     ";
    QTest::newRow("receipt tax code comb")
        << "txtCodFisc" << "ABC" << QList<double>{1.1, 1.51, 1.89, 2.3} << 14.4 << "ABC ";
    QTest::newRow("tax year, one digit") << "txtAnnoImposta" << "7" << QList<double>{20.06, 20.50} << 15.94 << "7 ";
    QTest::newRow("land euros") << "txtTerreni" << "1234" << euroPerTipo << 15.38 << "   1234";
    // " 12 " is trimmed, then right-aligned behind five blanks.
    QTest::newRow("building land, blanks around") << "txtAree" << " 12 " << euroPerTipo << 15.94 << "     12";
    QTest::newRow("other buildings cents") << "txtAltriCent" << "5" << QList<double>{27.98, 28.42} << 17.06 << "5 ";
    QTest::newRow("deduction with sign")
        << "txtDetrazione" << "-15" << caratteriColonne(15, 20) << 16.48 << "   -15";
    QTest::newRow("deduction cents") << "txtDetrazioneCent" << "29" << QList<double>{22.77, 23.20} << 16.48 << "29";
    // "1 2" keeps its inner blank and right-aligns to " 1 2".
    QTest::newRow("buildings, inner blank")
        << "txtNumFab" << "1 2" << QList<double>{21.82, 22.26, 22.69, 23.18} << 15.38 << " 1 2";
}

void TstGrafica::righeDiCaselle()
{
    QFETCH(QString, campo);
    QFETCH(QString, valore);
    QFETCH(QList<double>, xs);
    QFETCH(double, y);
    QFETCH(QString, atteso);
    Ambiente env;
    // Only this field is written, so every other field stays empty during the print.
    slipFinto()->scrivi(campo, valore);
    stampaLato(true);
    QCOMPARE(riga(disegni(env.stampa), xs, y), atteso);
}

void TstGrafica::testoCaselleTaglia_data()
{
    QTest::addColumn<QString>("valore");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("destra");
    QTest::addColumn<QString>("atteso");
    // A cut keeps the end under right alignment and the start under left: "123456789" in 8 boxes
    // gives "23456789" or "12345678". Only the space character is trimmed, so a tab stays.
    QTest::newRow("left, padded") << " 123 " << 8 << false << "123     ";
    QTest::newRow("right, padded") << " 150" << 8 << true << "     150";
    QTest::newRow("left, cut at the end") << "123456789" << 8 << false << "12345678";
    QTest::newRow("right, cut at the start") << "123456789" << 8 << true << "23456789";
    QTest::newRow("only spaces are blanks") << "\t1 " << 3 << false << "\t1 ";
    QTest::newRow("empty") << "" << 2 << true << "  ";
}

void TstGrafica::testoCaselleTaglia()
{
    QFETCH(QString, valore);
    QFETCH(int, n);
    QFETCH(bool, destra);
    QFETCH(QString, atteso);
    QCOMPARE(modulo::testoCaselle(valore, n, destra ? modulo::Allineamento::Destra : modulo::Allineamento::Sinistra),
             atteso);
}

void TstGrafica::caselleX_data()
{
    QTest::addColumn<int>("valore");
    QTest::newRow("clear") << 0;
    QTest::newRow("ticked") << 1;
    QTest::newRow("grey") << 2;
}

void TstGrafica::caselleX()
{
    QFETCH(int, valore);
    Ambiente env;
    // All three boxes get the same state.
    for (const QString &c : {QStringLiteral("chkAcconto"), QStringLiteral("chkSaldo"),
                             QStringLiteral("chkRavvedimento")})
        slipFinto()->spunta(c, valore);
    stampaLato(true);
    const QList<Operazione> ops = disegni(env.stampa);

    // Receipt boxes (6.93: advance, balance, late payment) and right-hand marks.
    const QList<QPointF> posizioni = {{6.93, 16.78}, {6.93, 17.38}, {6.93, 17.98},
                                      {21.82, 15.94}, {23.17, 15.94}, {22.77, 17.06}};
    for (const QPointF &p : posizioni) {
        const Operazione *o = testoIn(ops, p.x(), p.y());
        // Each position has an X exactly when the value is 1; a grey box (2) prints none.
        QCOMPARE(o != nullptr, valore == 1);
        if (o)
            QCOMPARE(o->testo, QStringLiteral("X"));
    }
    // Boxes are drawn whatever the value: the receipt's, the right-hand ones.
    int riquadri = 0;
    const QList<QRectF> attesi = {QRectF(QPointF(6.81, 16.71), QPointF(7.2, 17.1)),
                                  QRectF(QPointF(6.81, 17.31), QPointF(7.2, 17.7)),
                                  QRectF(QPointF(6.81, 17.9), QPointF(7.2, 18.31)),
                                  QRectF(QPointF(21.72, 15.89), QPointF(22.12, 16.36)),
                                  QRectF(QPointF(23.02, 15.89), QPointF(23.52, 16.36)),
                                  QRectF(QPointF(22.69, 17.06), QPointF(23.09, 17.43))};
    // Counts the expected outlines found with all four corners within 1e-3 cm. An outline drawn
    // twice would push the count above six.
    for (const QRectF &r : attesi)
        for (const Operazione &o : ops)
            if (o.tipo == Operazione::Rettangolo && vicino(o.xCm(), r.left(), 1e-3) && vicino(o.yCm(), r.top(), 1e-3)
                && vicino(o.x2Cm(), r.right(), 1e-3) && vicino(o.y2Cm(), r.bottom(), 1e-3))
                ++riquadri;
    QCOMPARE(riquadri, attesi.size());
}

void TstGrafica::testiUniti_data()
{
    QTest::addColumn<QString>("campoA");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("campoB");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QPointF>("dove");
    QTest::addColumn<QString>("atteso");  // empty: nothing printed there

    // No margins are saved, so these y values include the 10 cm base.
    const QPointF titolare(2.98, 11.97), luogo(5.58, 13.48), terreni(3.03, 15.78), detrazione(1.3, 18.38);
    const QPointF lettere(2.68, 11.25), lettereDestra(16.54, 11.25);
    // Each part is trimmed and joined with one space. An empty part drops out with its separator,
    // and two empty parts print nothing.
    QTest::newRow("holder, both lines") << "txtIntestatario01" << " COMUNE DI ROMA " << "txtIntestatario02"
                                        << "ICI " << titolare << "COMUNE DI ROMA ICI";
    QTest::newRow("holder, second line only")
        << "txtIntestatario01" << "" << "txtIntestatario02" << "TRIBUTI" << titolare << "TRIBUTI";
    QTest::newRow("holder, both empty") << "txtIntestatario01" << "" << "txtIntestatario02" << "" << titolare << "";
    QTest::newRow("place and postcode") << "txtComune" << "ROMA" << "txtUbiCap" << "00100" << luogo << "ROMA 00100";
    QTest::newRow("postcode alone") << "txtComune" << "" << "txtUbiCap" << "00100" << luogo << "00100";
    // Amounts join with a comma that prints even when both parts are empty: "" and "" give ",".
    QTest::newRow("euros and cents") << "txtTerreni" << "150" << "txtTerreniCent" << "00" << terreni << "150,00";
    QTest::newRow("euros, no cents") << "txtTerreni" << "150" << "txtTerreniCent" << "" << terreni << "150,";
    QTest::newRow("no euros, no cents") << "txtTerreni" << "" << "txtTerreniCent" << "" << terreni << ",";
    QTest::newRow("cents only") << "txtDetrazione" << "" << "txtDetrazioneCent" << "50" << detrazione << ",50";
    // Words and cents join with "/", which also prints when both parts are empty; the trailing
    // blank of "CENTO " is trimmed.
    QTest::newRow("words and cents") << "Display" << "CENTO " << "txtCentCifra02" << "00" << lettere << "CENTO/00";
    QTest::newRow("no words, right part")
        << "Display" << "" << "txtCentCifra02" << "" << lettereDestra << "/";
}

void TstGrafica::testiUniti()
{
    QFETCH(QString, campoA);
    QFETCH(QString, a);
    QFETCH(QString, campoB);
    QFETCH(QString, b);
    QFETCH(QPointF, dove);
    QFETCH(QString, atteso);
    Ambiente env;
    slipFinto()->scrivi(campoA, a);
    slipFinto()->scrivi(campoB, b);
    stampaLato(true);
    const QList<Operazione> ops = disegni(env.stampa);
    const Operazione *o = testoIn(ops, dove.x(), dove.y());
    // A missing print compares as an empty string, which is what the rows expecting nothing give.
    QCOMPARE(o ? o->testo : QString(), atteso);
}

// A drawing operation the printer refuses: in the left-hand receipt only
// that item is lost; inside the right-hand upper half the rest of that half
// is lost and the lower half prints in full.
void TstGrafica::guastoNelDisegno_data()
{
    QTest::addColumn<int>("blocco");   // block of the front where the failure falls
    QTest::addColumn<int>("posto");    // its drawing operation within the block, from 0
    QTest::addColumn<bool>("ferma");   // the block ends there
    QTest::newRow("receipt caption, skipped") << 0 << 10 << false;
    QTest::newRow("receipt account cell, skipped") << 1 << 2 << false;
    QTest::newRow("upper half, account cell: half ends") << 3 << 5 << true;
    QTest::newRow("upper half, holder row: half ends") << 3 << 60 << true;
    QTest::newRow("lower half, tax code: half ends") << 4 << 40 << true;
}

void TstGrafica::guastoNelDisegno()
{
    QFETCH(int, blocco);
    QFETCH(int, posto);
    QFETCH(bool, ferma);
    Ambiente env;
    slipFinto()->riempiCompleto();
    const modulo::Sorgente s = controlli::sorgente(slipFinto());

    const QList<QList<modulo::Voce>> blocchi = grafica::fronte();
    // inizio and fine count the expected operations before the chosen block and through it, so
    // inizio + posto is the failing drawing's index.
    const int inizio = int(espandi(blocchi.mid(0, blocco), s, 0, 10).size());
    const int fine = int(espandi(blocchi.mid(0, blocco + 1), s, 0, 10).size());
    // The chosen place must fall inside the block.
    QVERIFY(inizio + posto < fine);
    QList<Attesa> attese = espandi(blocchi, s, 0, 10);
    // For a block that stops, everything from the failed item to the block's end is dropped;
    // otherwise only that item is.
    if (ferma)
        attese.remove(inizio + posto, fine - inizio - posto);
    else
        attese.removeAt(inizio + posto);

    // One more than the drawing index, so the recorder refuses exactly the drawing at inizio +
    // posto that the comparison below leaves out.
    env.stampa.falliscaOperazione = inizio + posto + 1;
    stampaLato(true);
    confronta(disegni(env.stampa), attese);
    // A refused drawing does not end the job early: the job still finishes once, with no message.
    QCOMPARE(env.stampa.documentiFiniti, 1);
    QVERIFY(env.messaggi.mostrati.isEmpty());
}

void TstGrafica::lavoroNonIniziatoONonConcluso_data()
{
    QTest::addColumn<bool>("fronte");
    QTest::addColumn<bool>("inizio");  // the job cannot begin (else: cannot end)
    QTest::newRow("front, cannot begin") << true << true;
    QTest::newRow("front, cannot end") << true << false;
    QTest::newRow("back, cannot begin") << false << true;
    QTest::newRow("back, cannot end") << false << false;
}

void TstGrafica::lavoroNonIniziatoONonConcluso()
{
    QFETCH(bool, fronte);
    QFETCH(bool, inizio);
    Ambiente env;
    slipFinto()->riempiCompleto();
    (inizio ? env.stampa.rifiutaInizio : env.stampa.rifiutaFine) = true;
    stampaLato(fronte);

    QCOMPARE(env.messaggi.mostrati.size(), 1);
    const msg::Richiesta &m = env.messaggi.ultimo();
    QCOMPARE(m.testo, QStringLiteral("Accertarsi che la stampante sia collegata al computer e che sia "
                                     "configurata correttamente."));
    QCOMPARE(m.titolo, QStringLiteral("Impossibile eseguire la stampa"));
    QCOMPARE(m.icona, msg::Icona::Critica);
    // A refused start or end leaves no finished document, and the dialog is gone afterwards.
    QCOMPARE(env.stampa.documentiFiniti, 0);
    lasciaScorrere();
    QVERIFY(!Finestra::esiste<FrmGrafica>());
    // The next print starts a fresh job.
    env.stampa.rifiutaInizio = env.stampa.rifiutaFine = false;
    // Clears the recorded operations so the retry starts from empty.
    env.stampa.operazioni.clear();
    stampaLato(fronte);
    QCOMPARE(env.stampa.documentiFiniti, 1);
}

void TstGrafica::valoreTroppoLungo()
{
    Ambiente env;
    slipFinto()->riempiCompleto();
    // Nine characters for eight boxes (a calculator's minus sign).
    slipFinto()->scrivi(QStringLiteral("txtCifre"), QStringLiteral("-12345678"));
    stampaLato(true);

    QCOMPARE(env.messaggi.mostrati.size(), 1);
    QVERIFY(env.messaggi.ultimo().testo.contains(QStringLiteral("\"di Euro\"")));
    QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Impossibile eseguire la stampa"));
    QCOMPARE(env.messaggi.ultimo().icona, msg::Icona::Esclamazione);
    QVERIFY(env.stampa.operazioni.isEmpty());
    lasciaScorrere();
    QVERIFY(!Finestra::esiste<FrmGrafica>());

    // The back carries no slip data and prints all the same.
    stampaLato(false);
    QCOMPARE(env.stampa.documentiFiniti, 1);

    // Exactly as many characters as boxes, blanks around them, is fine.
    env.messaggi.azzera();
    slipFinto()->scrivi(QStringLiteral("txtCifre"), QStringLiteral(" 12345678 "));
    stampaLato(true);
    QVERIFY(env.messaggi.mostrati.isEmpty());
    // documentiFiniti keeps counting within one environment: the back made 1, this print makes 2.
    QCOMPARE(env.stampa.documentiFiniti, 2);
}

QTEST_MAIN(TstGrafica)
#include "tst_grafica.moc"
