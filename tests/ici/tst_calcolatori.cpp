/*
 * Drives the ICI calculator windows frmICI and frmICI02 through their shared CalcolatoreICI type,
 * by typing keys, pressing Enter, moving the focus, dropping text and clicking buttons. Each test
 * or loop pass builds an Ambiente first, and the checks read the messages shown from its messaggi.
 * apri opens and activates a window, because much of the behaviour under test happens on focus
 * changes. The result boxes differ by window: one tax box and one deduction box in frmICI, two of
 * each in frmICI02. Many tests preload them with "12,34" to see which actions reset them to
 * "0,00".
 */
#include "ambiente.h"

#include "ici/frmici.h"
#include "ici/frmici02.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

// The two calculators driven through their boxes: keys, limits, leaving a
// box, the category and the computation. Every behaviour but the
// computation is the same in both, so most tests run on each.
class TestCalcolatori : public QObject
{
    Q_OBJECT

private slots:
    void calcolo_data();
    void calcolo();
    void accontoSaldoRifiutato();
    void tasti_data();
    void tasti();
    void anelloInvio();
    void limiti_data();
    void limiti();
    void numeroEnorme();
    void uscita_data();
    void uscita();
    void piuVirgoleEPoiDiNuovo();
    void riportoOltreIlLimite_data();
    void riportoOltreIlLimite();
    void categoria_data();
    void categoria();
    void coloreFuoco();
    void chiusuraColFuoco_data();
    void chiusuraColFuoco();
};

namespace {

// Title of the messages that refuse a typed character.
const QString kCarattere = QStringLiteral("Attenzione: carattere non valido");
// Title of the messages that refuse a value, whether it is typed over a limit or left with several
// commas.
const QString kValore = QStringLiteral("Attenzione: valore numerico non valido");

// Shows the window and waits for it to become active. If it does not, the helper only warns, and
// the focus-based checks that follow may then fail.
CalcolatoreICI *apri(const QString &quale)
{
    CalcolatoreICI *w = quale == QLatin1String("frmICI") ? static_cast<CalcolatoreICI *>(frmICI())
                                                         : static_cast<CalcolatoreICI *>(frmICI02());
    w->mostra();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("the calculator did not become active");
    return w;
}

QLineEdit *casella(QWidget *w, const QString &nome)
{
    // A wrong name stops the whole run with qFatal instead of letting a test use a null box.
    auto *c = w->findChild<QLineEdit *>(nome);
    if (!c)
        qFatal("no box %s", qPrintable(nome));
    return c;
}

// The tax results and the deduction results of a window.
QStringList imposte(const QString &quale)
{
    // In frmICI02 the two boxes of each kind are named with the suffixes 01 and 02.
    return quale == QLatin1String("frmICI") ? QStringList{"txtRisultato"}
                                            : QStringList{"txtRisultato01", "txtRisultato02"};
}
QStringList detrazioni(const QString &quale)
{
    return quale == QLatin1String("frmICI") ? QStringList{"txtRisDetrazione"}
                                            : QStringList{"txtRisDetrazione01", "txtRisDetrazione02"};
}
// Returns the texts in the order of the names given, so lists can be compared whole.
QStringList testi(QWidget *w, const QStringList &nomi)
{
    QStringList out;
    for (const QString &n : nomi)
        out << casella(w, n)->text();
    return out;
}
void scriviRisultati(QWidget *w, const QStringList &nomi, const QString &testo)
{
    for (const QString &n : nomi)
        casella(w, n)->setText(testo);
}

// Replaces a box's text by typing, the way the user does, then presses Enter.
void compila(QWidget *w, const QString &nome, const QString &testo)
{
    // Selecting everything first makes the typed text replace the old one. An empty text is typed
    // as one Backspace over the selection. Return then leaves the box, which moves the focus on as
    // anelloInvio shows.
    QLineEdit *c = casella(w, nome);
    c->setFocus(Qt::MouseFocusReason);
    c->selectAll();
    if (testo.isEmpty())
        QTest::keyClick(c, Qt::Key_Backspace);
    else
        QTest::keyClicks(c, testo);
    QTest::keyClick(c, Qt::Key_Return);
}

// The order matches the R, K, M, P, A, D, N columns of calcolo_data.
const QStringList kIngressi = {"txtRendita", "txtFattore", "txtMesi", "txtPossesso",
                               "txtAliquota", "txtDetrazione", "txtProprietari"};

} // namespace

// Each expected list holds the deduction results first and then the tax results. With two
// cohabitants the 103,29 deduction is halved to 51,645 and shown as 51,65. A zero base with a
// 12,50 deduction gives -12,00. A deduction typed as ",5" is used as 0,50.
void TestCalcolatori::calcolo_data()
{
    QTest::addColumn<QString>("finestra");
    QTest::addColumn<QStringList>("valori");  // R, K, M, P, A, D, N as typed
    QTest::addColumn<QStringList>("attesi");  // deduction results, then tax results
    QTest::newRow("unica, base") << "frmICI" << QStringList{"1000", "100", "12", "100", "5", "103,29", "1"}
                                 << QStringList{"103,29", "422,00"};
    QTest::newRow("unica, due coabitanti") << "frmICI" << QStringList{"1000", "100", "12", "100", "5", "103,29", "2"}
                                           << QStringList{"51,65", "473,00"};
    QTest::newRow("unica, -12,5 sale") << "frmICI" << QStringList{"0,00", "100", "12", "100", "0", "12,50", "1"}
                                       << QStringList{"12,50", "-12,00"};
    QTest::newRow("unica, decimali da completare")
        << "frmICI" << QStringList{"1000,5", "100", "12", "100", "5", ",5", "1"} << QStringList{"0,50", "525,00"};
    QTest::newRow("acconto e saldo, nove mesi")
        << "frmICI02" << QStringList{"1000", "100", "9", "100", "5", "103,29", "1"}
        << QStringList{"25,82", "51,65", "105,00", "211,00"};
    QTest::newRow("acconto e saldo, negative")
        << "frmICI02" << QStringList{"100", "100", "12", "100", "4", "103,29", "1"}
        << QStringList{"51,65", "51,65", "-31,00", "-31,00"};
}

void TestCalcolatori::calcolo()
{
    QFETCH(QString, finestra);
    QFETCH(QStringList, valori);
    QFETCH(QStringList, attesi);
    Ambiente a;
    CalcolatoreICI *w = apri(finestra);

    // Untouched, the window computes zero everywhere.
    QTest::mouseClick(w->cmdCalcola, Qt::LeftButton);
    for (const QString &t : testi(w, detrazioni(finestra) + imposte(finestra)))
        QCOMPARE(t, QStringLiteral("0,00"));

    for (int i = 0; i < kIngressi.size(); ++i)
        compila(w, kIngressi.at(i), valori.at(i));
    // The box being edited is left as the button takes the click.
    casella(w, QStringLiteral("txtDetrazione"))->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(w->cmdCalcola, Qt::LeftButton);
    QCOMPARE(testi(w, detrazioni(finestra) + imposte(finestra)), attesi);
    // Again: the same texts.
    QTest::mouseClick(w->cmdCalcola, Qt::LeftButton);
    QCOMPARE(testi(w, detrazioni(finestra) + imposte(finestra)), attesi);
    QVERIFY(a.messaggi.mostrati.isEmpty());
}

void TestCalcolatori::accontoSaldoRifiutato()
{
    Ambiente a;
    FrmICI02 *w = static_cast<FrmICI02 *>(apri(QStringLiteral("frmICI02")));
    // Six months is the case the two-instalment window refuses.
    compila(w, QStringLiteral("txtMesi"), QStringLiteral("6"));
    scriviRisultati(w, {"txtRisultato01", "txtRisDetrazione02"}, QStringLiteral("9,99"));
    // Clears earlier messages so that only the message from the click is counted.
    a.messaggi.azzera();
    QTest::mouseClick(w->cmdCalcola, Qt::LeftButton);
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    const msg::Richiesta &m = a.messaggi.ultimo();
    QCOMPARE(m.testo, QStringLiteral("Poiché i mesi di possesso dell'immobile non sono più di 6 (sei), è necessario "
                                     "effettuare il pagamento in un'unica rata.\r\n\r\nSi prega, quindi, di "
                                     "utilizzare l'apposita funzione del software per il calcolo dell'I.C.I. "
                                     "annuale."));
    QCOMPARE(m.titolo, QStringLiteral("Attenzione: pagamento in due rate non applicabile"));
    QCOMPARE(m.icona, msg::Icona::Informazione);
    QVERIFY(!m.beep);
    // The refusal leaves every result box as it was: the two preset "9,99" stay, and the others
    // keep "0,00".
    QCOMPARE(testi(w, {"txtRisultato01", "txtRisultato02", "txtRisDetrazione01", "txtRisDetrazione02"}),
             (QStringList{"9,99", "0,00", "0,00", "9,99"}));
}

// Each row is added once per window. The lambda prefixes the row name with the window's name and
// fills the window column. A refused key leaves the text typed before it, so "5." ends as "5".
void TestCalcolatori::tasti_data()
{
    QTest::addColumn<QString>("finestra");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("tasti");
    QTest::addColumn<QString>("testo");      // the box's text afterwards (it starts empty)
    QTest::addColumn<QString>("messaggio");  // the message shown, empty for none
    QTest::addColumn<bool>("azzeraDetrazioni");

    const QString decimali = QStringLiteral("Utilizzare la virgola (e NON il punto) per esprimere i decimali.");
    const QString centesimi =
        QStringLiteral("Utilizzare la virgola (e NON il punto) per esprimere i centesimi di euro.");
    for (const QString f : {"frmICI", "frmICI02"}) {
        auto riga = [&](const char *nome) -> QTestData & { return QTest::addRow("%s %s", qPrintable(f), nome) << f; };
        riga("punto nell'aliquota") << "txtAliquota" << "5." << "5" << decimali << false;
        riga("punto nel coefficiente") << "txtFattore" << "5." << "5" << decimali << false;
        riga("punto nella percentuale") << "txtPossesso" << "5." << "5" << decimali << false;
        riga("punto nella rendita") << "txtRendita" << "5." << "5" << centesimi << false;
        riga("punto nelle detrazioni") << "txtDetrazione" << "5." << "5" << centesimi << true;
        riga("lettera nell'aliquota") << "txtAliquota" << "x" << ""
                                      << "Indicare l'aliquota ICI utilizzando solo valori numerici." << false;
        riga("lettera nella rendita")
            << "txtRendita" << "a" << ""
            << "Indicare la rendita catastale utilizzando solo valori numerici e la virgola per separare i "
               "centesimi di euro."
            << false;
        riga("lettera nel coefficiente")
            << "txtFattore" << "a" << ""
            << "Indicare il coefficiente di moltiplicazione utilizzando solo valori numerici." << false;
        riga("lettera nella percentuale") << "txtPossesso" << "a" << ""
                                          << "Indicare la percentuale di possesso utilizzando solo valori numerici."
                                          << false;
        riga("lettera nelle detrazioni")
            << "txtDetrazione" << "a" << ""
            << "Indicare il totale delle detrazioni utilizzando solo valori numerici e la virgola per separare i "
               "centesimi di euro."
            << true;
        riga("virgola nei mesi") << "txtMesi" << "1," << "1"
                                 << "Indicare i mesi di possesso utilizzando solo valori numerici." << false;
        riga("punto nei proprietari")
            << "txtProprietari" << "2." << "2"
            << "Indicare il numero di proprietari coabitanti utilizzando solo valori numerici." << false;
        // A comma right after a comma is refused at the key, while ",1,5," is kept whole with no
        // message. Several commas are refused only when the box is left, as the rows of
        // uscita_data show.
        riga("virgola due volte") << "txtRendita" << "25,," << "25," << "La virgola è già stata utilizzata." << false;
        riga("virgola iniziale e dopo 1,5") << "txtRendita" << ",1,5," << ",1,5," << "" << false;
        riga("cifre nei mesi") << "txtMesi" << "7" << "7" << "" << false;
    }
}

void TestCalcolatori::tasti()
{
    QFETCH(QString, finestra);
    QFETCH(QString, nome);
    QFETCH(QString, tasti);
    QFETCH(QString, testo);
    QFETCH(QString, messaggio);
    QFETCH(bool, azzeraDetrazioni);
    Ambiente a;
    CalcolatoreICI *w = apri(finestra);
    // Presets the results so the check below can tell which ones the typing resets.
    scriviRisultati(w, imposte(finestra) + detrazioni(finestra), QStringLiteral("12,34"));
    QLineEdit *c = casella(w, nome);
    c->setFocus(Qt::MouseFocusReason);
    c->setText(QString());
    QTest::keyClicks(c, tasti);

    QCOMPARE(c->text(), testo);
    // The focus stays in the box after a refused key.
    QCOMPARE(c->hasFocus(), true);
    if (messaggio.isEmpty()) {
        QVERIFY(a.messaggi.mostrati.isEmpty());
    } else {
        QCOMPARE(a.messaggi.mostrati.size(), 1);
        QCOMPARE(a.messaggi.ultimo().testo, messaggio);
        QCOMPARE(a.messaggi.ultimo().titolo, kCarattere);
        QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);
        QVERIFY(!a.messaggi.ultimo().beep);
    }
    // Any character typed resets the tax results; the deduction box also the deductions.
    for (const QString &t : testi(w, imposte(finestra)))
        QCOMPARE(t, QStringLiteral("0,00"));
    for (const QString &t : testi(w, detrazioni(finestra)))
        QCOMPARE(t, azzeraDetrazioni ? QStringLiteral("0,00") : QStringLiteral("12,34"));
}

void TestCalcolatori::anelloInvio()
{
    for (const QString f : {"frmICI", "frmICI02"}) {
        Ambiente a;
        CalcolatoreICI *w = apri(f);
        scriviRisultati(w, imposte(f) + detrazioni(f), QStringLiteral("12,34"));
        // Enter moves through these eight controls in this order and goes from txtDetrazione back
        // to txtAliquota, so eight presses end where they started.
        const QList<QWidget *> anello = {w->txtAliquota, w->txtRendita, w->txtCategoria, w->txtFattore,
                                         w->txtPossesso, w->txtMesi, w->txtProprietari, w->txtDetrazione};
        w->txtAliquota->setFocus(Qt::MouseFocusReason);
        for (int i = 0; i < anello.size(); ++i) {
            QCOMPARE(QApplication::focusWidget(), anello.at(i));
            QTest::keyClick(anello.at(i), Qt::Key_Return);
        }
        QCOMPARE(QApplication::focusWidget(), w->txtAliquota);
        // Enter resets nothing and shows nothing; the untouched boxes keep their texts.
        for (const QString &t : testi(w, imposte(f) + detrazioni(f)))
            QCOMPARE(t, QStringLiteral("12,34"));
        // The defaults left in the input boxes by a whole round of Enter, in kIngressi order.
        QCOMPARE(testi(w, kIngressi), (QStringList{"0,00", "100", "12", "100", "0", "0,00", "1"}));
        QVERIFY(a.messaggi.mostrati.isEmpty());
    }
}

// When a key pushes a value over its limit, the box is emptied, or set to "0" for the rate, and
// one message is shown. In "aliquota 10000", "1000" is accepted and the last "0" is refused. Only
// the integer part is compared with the limit, so 1000,75 and 100,5 pass while 1001 and 101 do
// not.
void TestCalcolatori::limiti_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("tasti");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("messaggio");  // empty: no message

    const QString aliquota = QStringLiteral("Attenzione: l'aliquota I.C.I. non può essere superiore a 1000.");
    const QString rendita =
        QStringLiteral("Attenzione: la rendita catastale non può essere superiore a 500 milioni di euro.");
    const QString fattore =
        QStringLiteral("Attenzione: il coefficiente di moltiplicazione non può essere superiore a 500 milioni.");
    const QString possesso = QStringLiteral("Attenzione: la percentuale di possesso non può essere superiore a 100.");
    const QString mesi = QStringLiteral("Attenzione: i mesi di possesso non possono essere più di 12.");
    const QString proprietari =
        QStringLiteral("Attenzione: i proprietari coabitanti non possono essere più di 10000.");
    const QString detrazione =
        QStringLiteral("Attenzione: il totale delle detrazioni non può essere superiore a 500 milioni di euro.");
    QTest::newRow("aliquota 1000") << "txtAliquota" << "1000" << "1000" << "";
    QTest::newRow("aliquota 10000") << "txtAliquota" << "10000" << "0" << aliquota;
    QTest::newRow("aliquota 1001") << "txtAliquota" << "1001" << "0" << aliquota;
    QTest::newRow("aliquota 1000,75") << "txtAliquota" << "1000,75" << "1000,75" << "";
    QTest::newRow("rendita 500000000") << "txtRendita" << "500000000" << "500000000" << "";
    QTest::newRow("rendita 500000001") << "txtRendita" << "500000001" << "" << rendita;
    QTest::newRow("rendita 500000000,99") << "txtRendita" << "500000000,99" << "500000000,99" << "";
    QTest::newRow("fattore 500000001") << "txtFattore" << "500000001" << "" << fattore;
    QTest::newRow("detrazione 500000001") << "txtDetrazione" << "500000001" << "" << detrazione;
    QTest::newRow("possesso 100,5") << "txtPossesso" << "100,5" << "100,5" << "";
    QTest::newRow("possesso 101") << "txtPossesso" << "101" << "" << possesso;
    // For months, the key "3" after "1" already breaches the limit of 12, so "13" ends empty. In
    // "120", the "0" after "12" is the breach.
    QTest::newRow("mesi 13 rifiutato al 3") << "txtMesi" << "13" << "" << mesi;
    QTest::newRow("mesi 12 e un'altra cifra") << "txtMesi" << "120" << "" << mesi;
    QTest::newRow("proprietari 10000") << "txtProprietari" << "10000" << "10000" << "";
    QTest::newRow("proprietari 10001") << "txtProprietari" << "10001" << "" << proprietari;
}

void TestCalcolatori::limiti()
{
    QFETCH(QString, nome);
    QFETCH(QString, tasti);
    QFETCH(QString, testo);
    QFETCH(QString, messaggio);
    for (const QString f : {"frmICI", "frmICI02"}) {
        Ambiente a;
        CalcolatoreICI *w = apri(f);
        QLineEdit *c = casella(w, nome);
        c->setFocus(Qt::MouseFocusReason);
        c->setText(QString());
        QTest::keyClicks(c, tasti);
        QCOMPARE(c->text(), testo);
        QVERIFY(c->hasFocus());
        if (messaggio.isEmpty()) {
            QVERIFY(a.messaggi.mostrati.isEmpty());
        } else {
            QCOMPARE(a.messaggi.mostrati.size(), 1);  // one breach, one message
            QCOMPARE(a.messaggi.ultimo().testo, messaggio);
            QCOMPARE(a.messaggi.ultimo().titolo, kValore);
            QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);
        }
    }
}

// A number far beyond any limit (10^352, beyond a double) reaching a box
// written or dropped, not typed: the same limit message as a typed one.
void TestCalcolatori::numeroEnorme()
{
    const QString enorme = QLatin1Char('1') + QString(352, QLatin1Char('0'));
    const QString rendita =
        QStringLiteral("Attenzione: la rendita catastale non può essere superiore a 500 milioni di euro.");
    for (const QString f : {"frmICI", "frmICI02"}) {
        for (const bool trascinato : {false, true}) {
            Ambiente a;
            CalcolatoreICI *w = apri(f);
            QLineEdit *c = casella(w, QStringLiteral("txtRendita"));
            c->setFocus(Qt::MouseFocusReason);
            c->setText(QString());
            if (trascinato) {
                // Sends a drag-enter and then a drop at the box's right end with the text as a
                // copy, so the number arrives by a drop and not by keys.
                QMimeData dati;
                dati.setText(enorme);
                const QPoint fondo(c->width() - 2, c->height() / 2);
                QDragEnterEvent entra(fondo, Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(c, &entra);
                QDropEvent lascia(fondo, Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(c, &lascia);
            } else {
                // Writing the text directly goes through the same limit check as a drop.
                c->setText(enorme);
            }
            QCOMPARE(a.messaggi.mostrati.size(), 1);
            QCOMPARE(a.messaggi.ultimo().testo, rendita);
            QCOMPARE(c->text(), QString());
        }
    }
}

// Rent and deduction are written with two decimals and rounded half up: 250,567 becomes 250,57,
// 250,999 becomes 251,00, 0,005 becomes 0,01, and 0250,50 loses its leading zero. Empty, blank or
// a bare comma becomes "0,00". Several commas empty the box, show the message and keep the focus
// in it.
void TestCalcolatori::uscita_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("lasciato");
    QTest::addColumn<QString>("dopo");
    QTest::addColumn<QString>("messaggio");  // the several-commas message, empty for none

    const QString importo =
        QStringLiteral("L'importo digitato contiene più di una virgola. Si prega di effettuare la correzione.");
    for (const char *box : {"txtRendita", "txtDetrazione"}) {
        auto riga = [&](const char *caso) -> QTestData & { return QTest::addRow("%s %s", box, caso) << QString::fromLatin1(box); };
        riga("vuoto") << "" << "0,00" << "";
        riga("blank") << "   " << "0,00" << "";
        riga("virgola sola") << "," << "0,00" << "";
        riga("250") << "250" << "250,00" << "";
        riga("250,5") << "250,5" << "250,50" << "";
        riga("250,25") << "250,25" << "250,25" << "";
        riga("250,567") << "250,567" << "250,57" << "";
        riga("250,999") << "250,999" << "251,00" << "";
        riga("0250,50") << "0250,50" << "250,50" << "";
        riga("0,004") << "0,004" << "0,00" << "";
        riga("0,005") << "0,005" << "0,01" << "";
        riga(",5") << ",5" << "0,50" << "";
        riga("250,") << "250," << "250,00" << "";
        riga("1,2,3") << "1,2,3" << "" << importo;
        riga("25,3,") << "25,3," << "" << importo;
        riga("intatto") << "0,00" << "0,00" << "";
    }
    // The rate keeps at most four decimals and drops trailing zeros: 7,123456 becomes 7,1235 and
    // 7,00 becomes 7.
    QTest::newRow("aliquota vuota") << "txtAliquota" << "" << "0" << "";
    QTest::newRow("aliquota virgola") << "txtAliquota" << "," << "0" << "";
    QTest::newRow("aliquota 7,00") << "txtAliquota" << "7,00" << "7" << "";
    QTest::newRow("aliquota 7,123456") << "txtAliquota" << "7,123456" << "7,1235" << "";
    QTest::newRow("aliquota 0") << "txtAliquota" << "0" << "0" << "";
    QTest::newRow("aliquota 7,5,1")
        << "txtAliquota" << "7,5,1" << ""
        << "L'aliquota I.C.I. digitata contiene più di una virgola. Si prega di effettuare la correzione.";
    QTest::newRow("fattore vuoto") << "txtFattore" << "" << "100" << "";
    QTest::newRow("fattore virgola") << "txtFattore" << "," << "100" << "";
    QTest::newRow("fattore 0") << "txtFattore" << "0" << "0" << "";
    QTest::newRow("fattore 7,5,1") << "txtFattore" << "7,5,1" << ""
                                   << "Il coefficiente di moltiplicazione digitato contiene più di una virgola. Si "
                                      "prega di effettuare la correzione.";
    // A bare "0" in possession becomes 100, while "00" or "0,0" become "0". For months, "0" and
    // "00" become 12, but "06" is kept as typed.
    QTest::newRow("possesso vuoto") << "txtPossesso" << "" << "100" << "";
    QTest::newRow("possesso 0") << "txtPossesso" << "0" << "100" << "";
    QTest::newRow("possesso virgola") << "txtPossesso" << "," << "100" << "";
    QTest::newRow("possesso 00") << "txtPossesso" << "00" << "0" << "";
    QTest::newRow("possesso 0,0") << "txtPossesso" << "0,0" << "0" << "";
    QTest::newRow("possesso 50,5") << "txtPossesso" << "50,5" << "50,5" << "";
    QTest::newRow("possesso 7,5,1") << "txtPossesso" << "7,5,1" << ""
                                    << "La percentuale di possesso digitata contiene più di una virgola. Si prega di "
                                       "effettuare la correzione.";
    QTest::newRow("mesi vuoto") << "txtMesi" << "" << "12" << "";
    QTest::newRow("mesi 0") << "txtMesi" << "0" << "12" << "";
    QTest::newRow("mesi 00") << "txtMesi" << "00" << "12" << "";
    QTest::newRow("mesi 06") << "txtMesi" << "06" << "06" << "";
    QTest::newRow("proprietari vuoto") << "txtProprietari" << "" << "1" << "";
    QTest::newRow("proprietari 0") << "txtProprietari" << "0" << "1" << "";
    QTest::newRow("proprietari 3") << "txtProprietari" << "3" << "3" << "";
}

void TestCalcolatori::uscita()
{
    QFETCH(QString, nome);
    QFETCH(QString, lasciato);
    QFETCH(QString, dopo);
    QFETCH(QString, messaggio);
    for (const QString f : {"frmICI", "frmICI02"}) {
        Ambiente a;
        CalcolatoreICI *w = apri(f);
        scriviRisultati(w, imposte(f) + detrazioni(f), QStringLiteral("12,34"));
        QLineEdit *c = casella(w, nome);
        c->setFocus(Qt::MouseFocusReason);
        c->setText(lasciato);
        // Leave by clicking into another box.
        QLineEdit *altra = c == w->txtMesi ? w->txtProprietari : w->txtMesi;
        altra->setFocus(Qt::MouseFocusReason);

        QCOMPARE(c->text(), dopo);
        if (messaggio.isEmpty()) {
            QVERIFY(a.messaggi.mostrati.isEmpty());
            QCOMPARE(QApplication::focusWidget(), altra);
            // Once left, the box goes back to a white background from the light yellow it has
            // while it holds the focus.
            QCOMPARE(sfondo(c), colore::bianco);
        } else {
            QCOMPARE(a.messaggi.mostrati.size(), 1);
            QCOMPARE(a.messaggi.ultimo().testo, messaggio);
            QCOMPARE(a.messaggi.ultimo().titolo, kValore);
            QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);
            QCOMPARE(QApplication::focusWidget(), c);
        }
        // Leaving never touches the results, nor the box that took the focus.
        for (const QString &t : testi(w, imposte(f) + detrazioni(f)))
            QCOMPARE(t, QStringLiteral("12,34"));
        // Taking the focus does not rewrite the other box's default.
        QCOMPARE(altra->text(), altra == w->txtMesi ? QStringLiteral("12") : QStringLiteral("1"));
    }
}

void TestCalcolatori::piuVirgoleEPoiDiNuovo()
{
    Ambiente a;
    CalcolatoreICI *w = apri(QStringLiteral("frmICI"));
    w->txtPossesso->setFocus(Qt::MouseFocusReason);
    w->txtPossesso->setText(QString());
    // Typed with Return afterwards, the several-comma text is cleared on leaving, and the focus is
    // kept in the box.
    QTest::keyClicks(w->txtPossesso, QStringLiteral("7,5,1"));
    QTest::keyClick(w->txtPossesso, Qt::Key_Return);
    QCOMPARE(w->txtPossesso->text(), QString());
    QCOMPARE(QApplication::focusWidget(), w->txtPossesso);
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    // Left again while empty: the default.
    QTest::keyClick(w->txtPossesso, Qt::Key_Return);
    QCOMPARE(w->txtPossesso->text(), QStringLiteral("100"));
    QCOMPARE(QApplication::focusWidget(), w->txtMesi);
    // 00 becomes 0, and 100 only when left again with that 0.
    compila(w, QStringLiteral("txtPossesso"), QStringLiteral("00"));
    QCOMPARE(w->txtPossesso->text(), QStringLiteral("0"));
    w->txtPossesso->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(w->txtPossesso, Qt::Key_Return);
    QCOMPARE(w->txtPossesso->text(), QStringLiteral("100"));
    QCOMPARE(a.messaggi.mostrati.size(), 1);
}

// Each value is within its limit as typed, but the rounding on leaving pushes it past the limit.
void TestCalcolatori::riportoOltreIlLimite_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("lasciato");
    QTest::addColumn<QString>("dopo");
    QTest::newRow("rendita") << "txtRendita" << "500000000,999" << ",00";
    QTest::newRow("detrazione") << "txtDetrazione" << "500000000,999" << ",00";
    QTest::newRow("possesso") << "txtPossesso" << "100,99999" << "";
    QTest::newRow("fattore") << "txtFattore" << "500000000,99999" << "";
    QTest::newRow("aliquota") << "txtAliquota" << "1000,99999" << "0";
}

void TestCalcolatori::riportoOltreIlLimite()
{
    QFETCH(QString, nome);
    QFETCH(QString, lasciato);
    QFETCH(QString, dopo);
    Ambiente a;
    CalcolatoreICI *w = apri(QStringLiteral("frmICI02"));
    QLineEdit *c = casella(w, nome);
    c->setFocus(Qt::MouseFocusReason);
    // Writing the text directly shows nothing. The limit message comes only when the focus moves
    // to txtMesi, and the focus is then sent back to the box.
    c->setText(lasciato);
    QVERIFY(a.messaggi.mostrati.isEmpty());
    w->txtMesi->setFocus(Qt::MouseFocusReason);
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().titolo, kValore);
    QVERIFY(a.messaggi.ultimo().testo.startsWith(QStringLiteral("Attenzione: ")));
    QCOMPARE(c->text(), dopo);
    QCOMPARE(QApplication::focusWidget(), c);
}

void TestCalcolatori::categoria_data()
{
    // One Down press from no choice selects the first of the six categories.
    QTest::addColumn<int>("passi");  // arrow-down presses from no choice
    QTest::addColumn<QString>("scelta");
    QTest::addColumn<QString>("coefficiente");
    QTest::newRow("A") << 1 << "A" << "100";
    QTest::newRow("B") << 2 << "B" << "100";
    QTest::newRow("D") << 4 << "D" << "50";
    QTest::newRow("A/10") << 5 << "A/10" << "50";
    QTest::newRow("C/1") << 6 << "C/1" << "34";
}

void TestCalcolatori::categoria()
{
    QFETCH(int, passi);
    QFETCH(QString, scelta);
    QFETCH(QString, coefficiente);
    for (const QString f : {"frmICI", "frmICI02"}) {
        Ambiente a;
        CalcolatoreICI *w = apri(f);
        QCOMPARE(w->txtCategoria->currentIndex(), -1);
        QCOMPARE(w->txtCategoria->count(), 6);
        // A coefficient typed beforehand, so the check below can show that the category overwrites
        // it.
        compila(w, QStringLiteral("txtFattore"), QStringLiteral("77"));
        scriviRisultati(w, imposte(f) + detrazioni(f), QStringLiteral("12,34"));
        w->txtCategoria->setFocus(Qt::MouseFocusReason);
        for (int i = 0; i < passi; ++i)
            QTest::keyClick(w->txtCategoria, Qt::Key_Down);
        QCOMPARE(w->txtCategoria->currentText(), scelta);
        QCOMPARE(w->txtFattore->text(), coefficiente);
        // Changing the category resets the tax results but leaves the deductions at "12,34".
        for (const QString &t : testi(w, imposte(f)))
            QCOMPARE(t, QStringLiteral("0,00"));
        for (const QString &t : testi(w, detrazioni(f)))
            QCOMPARE(t, QStringLiteral("12,34"));
        // Enter moves on to the coefficient.
        QTest::keyClick(w->txtCategoria, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->txtFattore);
        QVERIFY(a.messaggi.mostrati.isEmpty());
    }
}

void TestCalcolatori::coloreFuoco()
{
    Ambiente a;
    CalcolatoreICI *w = apri(QStringLiteral("frmICI"));
    w->txtRendita->setFocus(Qt::MouseFocusReason);
    // The light yellow marks the box with the focus.
    QCOMPARE(sfondo(w->txtRendita), colore::gialloChiaro);
    w->txtCategoria->setFocus(Qt::MouseFocusReason);
    QCOMPARE(sfondo(w->txtRendita), colore::bianco);
    // The category box keeps a white button colour even while it holds the focus.
    QCOMPARE(w->txtCategoria->palette().color(QPalette::Button), colore::bianco);
    w->txtFattore->setFocus(Qt::MouseFocusReason);
    QCOMPARE(sfondo(w->txtFattore), colore::gialloChiaro);
    QCOMPARE(w->txtCategoria->palette().color(QPalette::Button), colore::bianco);
}

// A window that goes with the focus in a box takes the focus with it: the
// box's leaving rule neither writes into it nor shows its message, however
// the window goes.
void TestCalcolatori::chiusuraColFuoco_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("lasciato");  // a text the leaving rule would change or refuse
    QTest::newRow("rendita") << "txtRendita" << "1,2,3";
    QTest::newRow("detrazione") << "txtDetrazione" << "1,2,3";
    QTest::newRow("aliquota") << "txtAliquota" << "7,5,1";
    QTest::newRow("fattore") << "txtFattore" << "7,5,1";
    QTest::newRow("possesso") << "txtPossesso" << "7,5,1";
    QTest::newRow("mesi") << "txtMesi" << "";
    QTest::newRow("proprietari") << "txtProprietari" << "";
}

void TestCalcolatori::chiusuraColFuoco()
{
    QFETCH(QString, nome);
    QFETCH(QString, lasciato);
    // The three ways the window goes: its close button, unloading all windows, and a plain delete.
    enum class Via { Chiudi, FineProgramma, Distrutta };
    for (const QString f : {"frmICI", "frmICI02"}) {
        for (Via via : {Via::Chiudi, Via::FineProgramma, Via::Distrutta}) {
            Ambiente a;
            CalcolatoreICI *w = apri(f);
            QLineEdit *c = casella(w, nome);
            c->setFocus(Qt::MouseFocusReason);
            c->setText(lasciato);
            QCOMPARE(QApplication::focusWidget(), c);
            // Counts any text change after this point, including a write by the leaving rule as
            // the window goes.
            QSignalSpy scritture(c, &QLineEdit::textChanged);
            // Becomes null once the window is destroyed, so the check below can tell that it is
            // gone.
            QPointer<CalcolatoreICI> finestra(w);
            switch (via) {
            case Via::Chiudi:
                w->cmdChiudi->click();
                break;
            case Via::FineProgramma:
                Finestra::scaricaTutte();
                break;
            case Via::Distrutta:
                delete w;
                break;
            }
            // The checks run after lasciaScorrere, so any work queued while closing would already
            // show in the spy or the messages.
            lasciaScorrere();
            QVERIFY(!finestra);
            QCOMPARE(scritture.size(), 0);
            QVERIFY(a.messaggi.mostrati.isEmpty());
            QCOMPARE(QApplication::focusWidget(), nullptr);
        }
    }
}

QTEST_MAIN(TestCalcolatori)
#include "tst_calcolatori.moc"
