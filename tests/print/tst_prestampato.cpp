// The slip printed onto the pre-printed form, through its print dialog.

#include "ambiente.h"
#include "cedolarinofinto.h"
#include "stampaattesa.h"

#include "common/lookup.h"
#include "common/window.h"
#include "print/frmstampach8bisl1.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using stampa::Carattere;
using stampa::Operazione;

using Campi = QMap<QString, QString>;

namespace {

// Tests the slip printed onto the pre-printed form. Each case fills the slip through
// cedolarinoFinto, opens the print dialog and presses its print button. It then checks the
// operations that amb.stampa recorded (texts, rectangles, images, begin and end), the count of
// finished documents, the messages shown, and that the dialog has closed. Positions are in
// centimetres and are compared within 1e-4 by vicino; testoIn looks up the text printed at one
// spot. Margins come from the [Margini] section of Cedolarini.ini or from the dialog's labels, and
// they shift every expected position by their values.
bool vicino(double a, double b) { return qAbs(a - b) < 1e-4; }

// The text printed at (x, y) cm, or a null string when nothing is there.
QString testoIn(const QList<Operazione> &ops, double x, double y)
{
    // The first match in print order wins if two texts share a spot. The null return lets callers
    // tell "nothing printed here" apart from a printed blank or empty string.
    for (const Operazione &o : ops)
        if (vicino(o.xCm(), x) && vicino(o.yCm(), y))
            return o.testo;
    return QString();
}

// Opens the print dialog over the slip and presses "Stampa ... senza grafica".
void stampaCedolarino()
{
    // Callers assert right after the click, so the whole print must be done by the time mouseClick
    // returns.
    FrmStampaCH8bisL1 *d = frmStampaCH8bisL1();
    QTest::mouseClick(d->cmdStampa, Qt::LeftButton);
}

} // namespace

class TstPrestampato : public QObject
{
    Q_OBJECT

private slots:
    void cedolarinoCompletoConMargini();
    void casiLimite_data();
    void casiLimite();
    void margini_data();
    void margini();
    void stampanteScelta();
    void campoTroppoLungo_data();
    void campoTroppoLungo();
    void lavoroNonRiuscito_data();
    void lavoroNonRiuscito();
    void sceltaFileAnnullata();
    void operazioneFallitaSaltata();
    void dialogoSenzaStampanti();
    void annullaEPassaggioAllaGrafica();
    void linkMargini();
};

void TstPrestampato::cedolarinoCompletoConMargini()
{
    Ambiente amb;
    amb.scrivi("Cedolarini.ini", "[Margini]\r\nSinistro=+1,5\r\nSuperiore=-0,5\r\n");
    cedolarinoFinto()->imposta(cedolarinoCompleto());

    FrmStampaCH8bisL1 *d = frmStampaCH8bisL1();
    QCOMPARE(d->lblSinistro->text(), QStringLiteral("+1,5"));
    QCOMPARE(d->lblSuperiore->text(), QStringLiteral("-0,5"));
    stampaCedolarino();

    QVERIFY(amb.messaggi.mostrati.isEmpty());
    QVERIFY(!Finestra::esiste<FrmStampaCH8bisL1>());
    QCOMPARE(amb.stampa.documentiFiniti, 1);
    const Operazione &inizio = amb.stampa.operazioni.first();
    QCOMPARE(inizio.tipo, Operazione::Inizio);
    QCOMPARE(inizio.stampante, QStringLiteral("Stampante di prova"));
    QCOMPARE(inizio.pagina.formato, 5);
    QCOMPARE(inizio.pagina.orientamento, stampa::Orientamento::Orizzontale);
    QCOMPARE(amb.stampa.operazioni.last().tipo, Operazione::Fine);
    // Nothing but text is drawn on the pre-printed form.
    QVERIFY(amb.stampa.rettangoli().isEmpty());
    QVERIFY(amb.stampa.immagini().isEmpty());

    const QList<Operazione> testi = amb.stampa.testi();
    const QList<Atteso> attesi = stampaAttesa();
    // Both sizes are checked before the pairwise loop, so a missing or extra text fails here
    // instead of indexing past the end of either list.
    QCOMPARE(testi.size(), 234);
    QCOMPARE(attesi.size(), 234);
    for (int i = 0; i < attesi.size(); ++i) {
        // Items are numbered from 2 in the failure messages because print 1 of the layout draws
        // nothing, as the note in operazioneFallitaSaltata records.
        const QByteArray dove = QByteArray("print ") + QByteArray::number(i + 2);
        QVERIFY2(testi[i].testo == attesi[i].testo, dove + ": " + testi[i].testo.toUtf8());
        QVERIFY2(testi[i].carattere == attesi[i].font, dove + ": " + testi[i].carattere.nome.toUtf8());
        QVERIFY2(vicino(testi[i].xCm(), attesi[i].x + 1.5), dove + " x " + QByteArray::number(testi[i].xCm()));
        QVERIFY2(vicino(testi[i].yCm(), attesi[i].y - 0.5), dove + " y " + QByteArray::number(testi[i].yCm()));
        QCOMPARE(testi[i].inchiostro, QColor(Qt::black));
    }
}

// Each row checks only the spots it lists, and xs, ys and testi are parallel lists of equal
// length. A null expected text means nothing is printed there, while a blank such as " " means a
// blank was printed.
void TstPrestampato::casiLimite_data()
{
    QTest::addColumn<Campi>("campi");
    QTest::addColumn<QList<double>>("xs");
    QTest::addColumn<QList<double>>("ys");
    QTest::addColumn<QStringList>("testi"); // a null text: nothing printed there

    const QString niente;
    // Boxes past the last digit of the account still print a blank " ", not nothing.
    QTest::newRow("account of 6 digits")
        << QMap<QString, QString>{{"txtCC", "123456"}}
        << QList<double>{3.18, 5.37, 5.83, 6.28, 18.72, 19.15}
        << QList<double>{0.63, 0.63, 0.63, 0.63, 0.63, 0.63}
        << QStringList{"1", "6", " ", " ", "6", " "};
    // The total is trimmed and right-aligned in both copies, from 8.16 and from 24.73: its digits
    // fill the rightmost boxes and the boxes before them print blanks.
    QTest::newRow("total 350 right-aligned")
        << QMap<QString, QString>{{"txtCifre", " 350 "}}
        << QList<double>{8.16, 10.38, 10.81, 11.24, 24.73, 26.50, 26.95, 27.39, 27.81}
        << QList<double>{0.63, 0.63, 0.63, 0.63, 0.63, 0.63, 0.63, 0.63, 0.63}
        << QStringList{" ", "3", "5", "0", " ", " ", "3", "5", "0"};
    // The minus sign takes a box of its own, just left of the digits.
    QTest::newRow("negative total")
        << QMap<QString, QString>{{"txtCifre", "-35"}}
        << QList<double>{26.95, 27.39, 27.81}
        << QList<double>{0.63, 0.63, 0.63}
        << QStringList{"-", "3", "5"};
    // The amount in words and its cents are joined by a slash and printed in two places, at y 1.30
    // and 1.25.
    QTest::newRow("words with cents")
        << QMap<QString, QString>{{"Display", "CENTOVENTI"}, {"txtCentCifra02", "50"}}
        << QList<double>{2.68, 16.54} << QList<double>{1.30, 1.25}
        << QStringList{"CENTOVENTI/50", "CENTOVENTI/50"};
    // With no words the text starts at the slash.
    QTest::newRow("empty words, cents 00")
        << QMap<QString, QString>{{"txtCentCifra02", "00"}}
        << QList<double>{2.68, 16.54} << QList<double>{1.30, 1.25}
        << QStringList{"/00", "/00"};
    // With no fields at all, the words line prints a bare slash, the postcode line a bare "CAP"
    // and the amount fields lone commas. The holder and payer lines and the tick boxes print
    // nothing, and boxed fields such as the account print blanks.
    QTest::newRow("empty slip")
        << QMap<QString, QString>{}
        << QList<double>{2.68, 16.54, 5.38, 3.03, 3.03, 1.20, 2.68, 2.48, 6.93, 23.19, 22.30, 23.65, 3.18, 28.70}
        << QList<double>{1.30, 1.25, 3.43, 5.48, 6.98, 8.15, 2.07, 2.75, 6.48, 6.86, 5.82, 5.82, 0.63, 2.07}
        << QStringList{"/", "/", "CAP", ",", ",", ",", niente, niente, niente, niente, niente, niente, " ", " "};
    // The holder's surrounding spaces are trimmed on the line at 2.68. The value is also spread
    // one character per box from 13.93, where its inner spaces print blanks, and the empty second
    // line still prints a blank box at 13.93, 2.65.
    QTest::newRow("holder trimmed, second line empty")
        << QMap<QString, QString>{{"txtIntestatario01", "  COMUNE DI ROMA  "}}
        << QList<double>{2.68, 13.93, 16.56, 17.92, 19.67, 20.21, 13.93}
        << QList<double>{2.07, 2.07, 2.07, 2.07, 2.07, 2.07, 2.65}
        << QStringList{"COMUNE DI ROMA", "C", " ", " ", "A", " ", " "};
    // An empty municipality leaves its boxes empty (null at 26.46), while the postcode still
    // appears as "CAP 00100" and in its own boxes.
    QTest::newRow("postcode without municipality")
        << QMap<QString, QString>{{"txtUbiCap", "00100"}, {"txtComune", ""}}
        << QList<double>{5.38, 26.46, 26.94, 28.70}
        << QList<double>{3.43, 4.15, 4.15, 4.15}
        << QStringList{"CAP 00100", niente, "0", "0"};
    // A 4-digit postcode fills its boxes from the left and leaves the last box blank.
    QTest::newRow("municipality of 28, postcode of 4")
        << QMap<QString, QString>{{"txtComune", "ABCDEFGHIJKLMNOPQRSTUVWXYZAB"}, {"txtUbiCap", "1234"}}
        << QList<double>{26.01, 26.46, 27.83, 28.28, 28.70}
        << QList<double>{4.15, 4.15, 4.15, 4.15, 4.15}
        << QStringList{"B", niente, "3", "4", " "};
    // Euros without cents print as "1234," and cents without euros as ",5". A single-character
    // cents or year value fills the first of its two boxes and leaves the second blank.
    QTest::newRow("amounts: euros only, short cents")
        << QMap<QString, QString>{{"txtTerreni", "1234"}, {"txtAreeCent", "5"}, {"txtAnnoImposta", "7"}}
        << QList<double>{3.03, 3.03, 25.12, 26.46, 27.83, 28.33, 28.75, 20.56, 20.96}
        << QList<double>{5.48, 5.98, 5.28, 5.28, 5.28, 5.82, 5.82, 5.82, 5.82}
        << QStringList{"1234,", ",5", " ", "1", "4", "5", " ", "7", " "};
    // Of the values 0, 1 and 2, only 1 prints an X, in both copies of a box.
    QTest::newRow("grey and unticked boxes print no X")
        << QMap<QString, QString>{{"chkAcconto", "2"}, {"chkSaldo", "1"}, {"chkRavvedimento", "0"}}
        << QList<double>{6.93, 6.93, 6.93, 22.30, 23.65, 23.19}
        << QList<double>{6.48, 6.98, 7.60, 5.82, 5.82, 6.86}
        << QStringList{niente, "X", niente, niente, "X", niente};
    // A 120-character payer is printed whole on a single line in both places, neither cut nor
    // wrapped.
    QTest::newRow("long payer on one line")
        << QMap<QString, QString>{{"txtEsecutore", QString(120, QLatin1Char('W'))}}
        << QList<double>{2.48, 15.46} << QList<double>{2.75, 3.15}
        << QStringList{QString(120, QLatin1Char('W')), QString(120, QLatin1Char('W'))};
}

void TstPrestampato::casiLimite()
{
    QFETCH(Campi, campi);
    QFETCH(QList<double>, xs);
    QFETCH(QList<double>, ys);
    QFETCH(QStringList, testi);
    Ambiente amb;
    cedolarinoFinto()->imposta(campi);
    stampaCedolarino();

    QVERIFY(amb.messaggi.mostrati.isEmpty());
    QCOMPARE(amb.stampa.documentiFiniti, 1);
    QVERIFY(!Finestra::esiste<FrmStampaCH8bisL1>());
    const QList<Operazione> ops = amb.stampa.testi();
    for (int i = 0; i < xs.size(); ++i) {
        const QString t = testoIn(ops, xs[i], ys[i]);
        // QString's == treats null and empty as equal, so nullness is compared separately to keep
        // "nothing printed" distinct from an empty text.
        QVERIFY2(t == testi[i] && t.isNull() == testi[i].isNull(),
                 qPrintable(QStringLiteral("at %1, %2: \"%3\"").arg(xs[i]).arg(ys[i]).arg(t)));
    }
}

// Rows give margin texts as typed into the dialog's labels and the locale's decimal mark. A comma
// is read as the decimal mark even in a point locale. "1.5" with a point yields 0, as does any
// text that is not a number. Each margin falls back to 0 on its own, independently of the other.
void TstPrestampato::margini_data()
{
    QTest::addColumn<QString>("sinistro");
    QTest::addColumn<QString>("superiore");
    QTest::addColumn<QString>("decimale");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::newRow("none") << "" << "" << "," << 0.0 << 0.0;
    QTest::newRow("comma locale") << "+1,5" << "-0,5" << "," << 1.5 << -0.5;
    QTest::newRow("point locale") << "+1,5" << "-0,5" << "." << 1.5 << -0.5;
    QTest::newRow("hundredths") << "+1,15" << "+0,10" << "," << 1.15 << 0.1;
    QTest::newRow("left not a number") << "abc" << "-0,5" << "," << 0.0 << -0.5;
    QTest::newRow("top not a number") << "-2,0" << "1.5" << "," << -2.0 << 0.0;
}

void TstPrestampato::margini()
{
    QFETCH(QString, sinistro);
    QFETCH(QString, superiore);
    QFETCH(QString, decimale);
    QFETCH(double, dx);
    QFETCH(double, dy);
    Ambiente amb;
    amb.locale.decimale = decimale;
    // The thousands mark is set to the other character so the two separators never coincide.
    amb.locale.migliaia = decimale == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
    // One account digit and one building-count digit give four known spots to check, two for each
    // field.
    cedolarinoFinto()->imposta(QStringLiteral("txtCC"), QStringLiteral("1"));
    cedolarinoFinto()->imposta(QStringLiteral("txtNumFab"), QStringLiteral("9"));
    FrmStampaCH8bisL1 *d = frmStampaCH8bisL1();
    // The labels are changed after the dialog opens, so the print takes the margins from the
    // labels' text.
    d->lblSinistro->setText(sinistro);
    d->lblSuperiore->setText(superiore);
    stampaCedolarino();

    const QList<Operazione> ops = amb.stampa.testi();
    QCOMPARE(testoIn(ops, 3.18 + dx, 0.63 + dy), QStringLiteral("1"));
    QCOMPARE(testoIn(ops, 16.54 + dx, 0.63 + dy), QStringLiteral("1"));
    QCOMPARE(testoIn(ops, 23.77 + dx, 5.28 + dy), QStringLiteral("9"));
    QCOMPARE(testoIn(ops, 6.82 + dx, 5.48 + dy), QStringLiteral("9"));
}

// The three names differ only in prefix or case, so the choice must pass through exactly. "ufficio
// LASER", picked by index, must reach the job and become the current printer.
void TstPrestampato::stampanteScelta()
{
    Ambiente amb;
    amb.stampa.nomi = {QStringLiteral("Laser"), QStringLiteral("Ufficio laser"), QStringLiteral("ufficio LASER")};
    amb.stampa.nomePredefinita = QStringLiteral("Laser");
    FrmStampaCH8bisL1 *d = frmStampaCH8bisL1();
    QCOMPARE(d->cboPrinters->count(), 3);
    QCOMPARE(d->cboPrinters->currentText(), QStringLiteral("Laser"));
    d->cboPrinters->setCurrentIndex(2);
    stampaCedolarino();
    QCOMPARE(amb.stampa.operazioni.first().stampante, QStringLiteral("ufficio LASER"));
    QCOMPARE(stampa::stampante().corrente(), QStringLiteral("ufficio LASER"));

    // Opened again, the dialog starts from the printer chosen last.
    d = frmStampaCH8bisL1();
    QCOMPARE(d->cboPrinters->currentText(), QStringLiteral("ufficio LASER"));
}

// Each row's value is longer than its field allows. nome is the field's label, which must appear
// in quotes in the warning; it is empty for the row whose value fits once its spaces are trimmed.
void TstPrestampato::campoTroppoLungo_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valore");
    QTest::addColumn<QString>("nome");
    QTest::newRow("total of 9") << "txtCifre" << "123456789" << "di Euro";
    QTest::newRow("account of 9") << "txtCC" << "123456789" << "sul C/C n.";
    QTest::newRow("tax code of 17") << "txtCodFisc" << "RSSMRA70A01H501UX" << "Codice fiscale del contribuente";
    QTest::newRow("land of 8") << "txtTerreni" << "12345678" << "Terreni agricoli";
    QTest::newRow("cents of 3") << "txtAltriCent" << "123" << "Altri fabbricati (centesimi)";
    QTest::newRow("buildings of 5") << "txtNumFab" << "12345" << "Numero dei fabbricati";
    QTest::newRow("holder of 35") << "txtIntestatario02" << QString(35, QLatin1Char('A')) << "Intestato a (seconda riga)";
    QTest::newRow("fits once trimmed") << "txtCifre" << "  12345678  " << "";
}

void TstPrestampato::campoTroppoLungo()
{
    QFETCH(QString, campo);
    QFETCH(QString, valore);
    QFETCH(QString, nome);
    Ambiente amb;
    cedolarinoFinto()->imposta(campo, valore);
    stampaCedolarino();
    QVERIFY(!Finestra::esiste<FrmStampaCH8bisL1>());
    if (nome.isEmpty()) {
        QVERIFY(amb.messaggi.mostrati.isEmpty());
        QCOMPARE(amb.stampa.documentiFiniti, 1);
        return;
    }
    // Lengths are checked before the job begins, so a field that is too long leaves no operation
    // at all and a single exclamation message naming the field.
    QVERIFY(amb.stampa.operazioni.isEmpty()); // nothing printed at all
    QCOMPARE(amb.messaggi.mostrati.size(), 1);
    QVERIFY2(amb.messaggi.ultimo().testo.contains(QLatin1Char('"') + nome + QLatin1Char('"')),
             qPrintable(amb.messaggi.ultimo().testo));
    QCOMPARE(amb.messaggi.ultimo().icona, msg::Icona::Esclamazione);
}

void TstPrestampato::lavoroNonRiuscito_data()
{
    QTest::addColumn<bool>("inizio");
    QTest::newRow("job cannot begin") << true;
    QTest::newRow("job cannot end") << false;
}

// A failure at the start or at the end of the job gives the same critical message, and the dialog
// closes either way.
void TstPrestampato::lavoroNonRiuscito()
{
    QFETCH(bool, inizio);
    Ambiente amb;
    amb.stampa.rifiutaInizio = inizio;
    amb.stampa.rifiutaFine = !inizio;
    cedolarinoFinto()->imposta(cedolarinoCompleto());
    stampaCedolarino();
    QCOMPARE(amb.messaggi.mostrati.size(), 1);
    const msg::Richiesta &r = amb.messaggi.ultimo();
    QCOMPARE(r.testo, QStringLiteral("Accertarsi che la stampante sia collegata al computer e che sia configurata correttamente."));
    QCOMPARE(r.titolo, QStringLiteral("Impossibile eseguire la stampa"));
    QCOMPARE(r.icona, msg::Icona::Critica);
    QVERIFY(!Finestra::esiste<FrmStampaCH8bisL1>());
    // Even when only the end fails, after the texts were sent, no document counts as finished.
    QCOMPARE(amb.stampa.documentiFiniti, 0);
}

void TstPrestampato::sceltaFileAnnullata()
{
    // Cancelling the PDF printer's file chooser is no failure: no message.
    Ambiente amb;
    // The job's start reports a cancel rather than a failure, so nothing is printed and no message
    // appears.
    amb.stampa.annullaInizio = true;
    cedolarinoFinto()->imposta(cedolarinoCompleto());
    stampaCedolarino();
    QVERIFY(amb.messaggi.mostrati.isEmpty());
    QVERIFY(!Finestra::esiste<FrmStampaCH8bisL1>());
    QCOMPARE(amb.stampa.documentiFiniti, 0);
}

// falliscaOperazione makes one operation fail, and printing goes on past it without any message.
void TstPrestampato::operazioneFallitaSaltata()
{
    Ambiente amb;
    cedolarinoFinto()->imposta(cedolarinoCompleto());
    amb.stampa.falliscaOperazione = 16; // print 17, the last euro box of the receipt (print 1 draws nothing)
    stampaCedolarino();
    QVERIFY(amb.messaggi.mostrati.isEmpty());
    QCOMPARE(amb.stampa.documentiFiniti, 1);
    const QList<Operazione> ops = amb.stampa.testi();
    // The result is one text fewer than the 234 of a full print.
    QCOMPARE(ops.size(), 233);
    // The failed box stays empty while its neighbour and later items, such as the words at 2.68,
    // 1.30 and the box at 28.75, 6.86, still print.
    QVERIFY(testoIn(ops, 11.24, 0.63).isNull());
    QCOMPARE(testoIn(ops, 10.81, 0.63), QStringLiteral("6"));
    QCOMPARE(testoIn(ops, 2.68, 1.30), kParole + "/50");
    QCOMPARE(testoIn(ops, 28.75, 6.86), QStringLiteral("9"));
}

// With no printers at all, merely opening the dialog shows the "cannot print" message and closes
// it, and nothing is printed.
void TstPrestampato::dialogoSenzaStampanti()
{
    Ambiente amb;
    amb.stampa.nomi.clear();
    amb.stampa.nomePredefinita.clear();
    frmStampaCH8bisL1();
    QCOMPARE(amb.messaggi.mostrati.size(), 1);
    QCOMPARE(amb.messaggi.ultimo().titolo, QStringLiteral("Impossibile eseguire la stampa"));
    QVERIFY(!Finestra::esiste<FrmStampaCH8bisL1>());
    QVERIFY(amb.stampa.operazioni.isEmpty());
}

// Cancel closes the dialog without printing. The graphics button then shows the frmGrafica window
// as modal while this dialog stays open, and closes this dialog afterwards.
void TstPrestampato::annullaEPassaggioAllaGrafica()
{
    Ambiente amb;
    {
        FrmStampaCH8bisL1 *d = frmStampaCH8bisL1();
        QTest::mouseClick(d->cmdAnnulla, Qt::LeftButton);
        QVERIFY(!Finestra::esiste<FrmStampaCH8bisL1>());
    }

    // The plain-paper dialog is shown modal; this one closes after it.
    class GraficaFinta : public Finestra
    {
    public:
        GraficaFinta() : Finestra(QStringLiteral("frmGrafica")) {}
    };
    // apriGrafica is a static hook, set here to return a window named frmGrafica and reset to
    // nullptr after the click so later tests are not affected by it.
    FrmStampaCH8bisL1::apriGrafica = [] { return Finestra::istanza<GraficaFinta>(); };
    bool vista = false, ancoraAperto = false;
    // The zero-delay timer runs inside the modal loop of the graphics window. It records what is
    // open at that moment and unloads the window so the click can return.
    QTimer::singleShot(0, [&] {
        auto *g = qobject_cast<Finestra *>(controlli::finestra("frmGrafica"));
        vista = g && g->isVisible() && g->modale();
        ancoraAperto = Finestra::esiste<FrmStampaCH8bisL1>();
        if (g)
            g->scarica();
    });
    QTest::mouseClick(frmStampaCH8bisL1()->cmdGrafica, Qt::LeftButton);
    FrmStampaCH8bisL1::apriGrafica = nullptr;
    // QTRY_VERIFY waits for the timer callback to have run in the event loop.
    QTRY_VERIFY(vista);
    QVERIFY(ancoraAperto);
    QVERIFY(!Finestra::esiste<FrmStampaCH8bisL1>());
    QVERIFY(amb.stampa.operazioni.isEmpty());
}

// Pressing lblImposta with the right button turns its text yellow (RGB 255, 255, 0), and releasing
// it opens frmImposta modally. After that window is cancelled, the label is RGB 192, 0, 0 and the
// print dialog is still open.
void TstPrestampato::linkMargini()
{
    Ambiente amb;
    FrmStampaCH8bisL1 *d = frmStampaCH8bisL1();
    bool aperto = false;
    QColor inPressione;
    QTest::mousePress(d->lblImposta, Qt::RightButton);
    inPressione = d->lblImposta->palette().color(QPalette::WindowText);
    // The timer is armed before the release because the release enters the modal loop and only
    // returns once frmImposta is closed.
    QTimer::singleShot(0, [&] {
        auto *f = qobject_cast<Finestra *>(controlli::finestra("frmImposta"));
        aperto = f && f->isVisible() && f->modale();
        if (f)
            QTest::mouseClick(f->findChild<QPushButton *>("cmdAnnulla"), Qt::LeftButton);
    });
    QTest::mouseRelease(d->lblImposta, Qt::RightButton);
    QTRY_VERIFY(aperto);
    QCOMPARE(inPressione, QColor(255, 255, 0));
    QCOMPARE(d->lblImposta->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    QVERIFY(Finestra::esiste<FrmStampaCH8bisL1>());
}

QTEST_MAIN(TstPrestampato)
#include "tst_prestampato.moc"
