/*
 * Exercises the shared decimal-comma helpers with Qt data-driven tests. It covers rounding,
 * number-to-text, the two readings of a box's text, and completing decimals on a string and on a
 * QLineEdit. It also covers the key filter of an amount box. The filter test builds a real, active
 * window with an Ambiente whose messaggi collect the messages shown, then sends key presses. It
 * checks the box text, the reset of a result box, the focus move and the last message.
 */
#include "ambiente.h"

#include "common/controls.h"
#include "common/importi.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <limits>

// The decimal-comma helpers the calculators, the F24 window and the
// summaries share.
class TestImporti : public QObject
{
    Q_OBJECT

private slots:
    void arrotonda_data();
    void arrotonda();
    void testoNumero_data();
    void testoNumero();
    void letture_data();
    void letture();
    void completaDecimali_data();
    void completaDecimali();
    void filtroImporto_data();
    void filtroImporto();
};

void TestImporti::arrotonda_data()
{
    QTest::addColumn<double>("valore");
    QTest::addColumn<int>("decimali");
    QTest::addColumn<double>("atteso");
    // Halves round toward plus infinity whatever the sign, so -2,5 gives -2 and -12,5 gives -12,
    // while -2,6 still gives -3.
    QTest::newRow("2,5 su") << 2.5 << 0 << 3.0;
    QTest::newRow("-2,5 verso piu infinito") << -2.5 << 0 << -2.0;
    QTest::newRow("-2,6") << -2.6 << 0 << -3.0;
    QTest::newRow("-12,5") << -12.5 << 0 << -12.0;
    QTest::newRow("-11,5 floor") << -11.5 << 0 << -11.0;
    QTest::newRow("0,125 a 2") << 0.125 << 2 << 0.13;
    // The double nearest 1,005 lies just below the half and rounds down, while 51,645 is expected
    // to reach 51,65.
    QTest::newRow("1,005 sotto la meta") << 1.005 << 2 << 1.0;
    QTest::newRow("51,645 scritto e riletto") << 51.645 << 2 << 51.65;
    QTest::newRow("7,123456 a 4") << 7.123456 << 4 << 7.1235;
    QTest::newRow("918,75 a 0") << 918.75 << 0 << 919.0;
}

void TestImporti::arrotonda()
{
    QFETCH(double, valore);
    QFETCH(int, decimali);
    QFETCH(double, atteso);
    QCOMPARE(Arrotonda(valore, qint16(decimali)), atteso);
}

void TestImporti::testoNumero_data()
{
    QTest::addColumn<double>("valore");
    QTest::addColumn<QString>("atteso");
    // The expected texts keep at most 15 significant digits, use a comma and never an exponent,
    // and drop trailing zeros. They write -0 as 0, so one third gives 33,3333333333333.
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("meno zero") << -0.0 << "0";
    QTest::newRow("intero") << 422.0 << "422";
    QTest::newRow("mezzo") << 0.5 << "0,5";
    QTest::newRow("negativo") << -61.0 << "-61";
    QTest::newRow("negativo decimale") << -12.5 << "-12,5";
    // 103,29 / 2 is a hair below 51,645: 15 significant digits give 51,645.
    QTest::newRow("15 cifre") << 103.29 / 2 << "51,645";
    QTest::newRow("un terzo") << 100.0 / 3 << "33,3333333333333";
    QTest::newRow("piccolo, senza esponente") << 0.00001 << "0,00001";
    QTest::newRow("grande, senza esponente") << 1.5e17 << "150000000000000000";
    QTest::newRow("grande arrotondato a 15 cifre") << 1234567890123456789.0 << "1234567890123460000";
}

void TestImporti::testoNumero()
{
    QFETCH(double, valore);
    QFETCH(QString, atteso);
    QCOMPARE(TestoNumero(valore), atteso);
}

void TestImporti::letture_data()
{
    // Both readings of a box's text: with the decimal comma (a text that does
    // not convert is marked), and the plain reading of the limit checks.
    QTest::addColumn<QString>("testo");
    QTest::addColumn<bool>("converte");
    QTest::addColumn<double>("decimale");
    QTest::addColumn<double>("piano");
    // The decimal reading accepts blanks around the text, a sign, and a leading or trailing comma.
    // It fails on a dot, a second comma, letters, an exponent or a value beyond a double, but not
    // on 500000001. The plain reading takes leading digits with a dot as separator: 1,2,3 gives 1,
    // 12abc gives 12, 1e9 gives 1, and a 1 with 352 zeros gives infinity.
    QTest::newRow("vuoto") << "" << false << 0.0 << 0.0;
    QTest::newRow("virgola sola") << "," << false << 0.0 << 0.0;
    QTest::newRow("intero") << "250" << true << 250.0 << 250.0;
    QTest::newRow("decimali") << "1000,75" << true << 1000.75 << 1000.0;
    QTest::newRow("virgola iniziale") << ",5" << true << 0.5 << 0.0;
    QTest::newRow("virgola finale") << "25," << true << 25.0 << 25.0;
    QTest::newRow("zeri iniziali") << "0250,50" << true << 250.5 << 250.0;
    QTest::newRow("due virgole") << "1,2,3" << false << 0.0 << 1.0;
    QTest::newRow("virgola finale dopo decimali") << "25,3," << false << 0.0 << 25.0;
    QTest::newRow("blank ai lati") << "  7,5 " << true << 7.5 << 7.0;
    QTest::newRow("segno") << "-61" << true << -61.0 << -61.0;
    QTest::newRow("punto") << "1.5" << false << 0.0 << 1.5;
    QTest::newRow("lettere dopo") << "12abc" << false << 0.0 << 12.0;
    QTest::newRow("oltre il limite") << "500000001" << true << 500000001.0 << 500000001.0;
    QTest::newRow("oltre ogni numero") << QLatin1Char('1') + QString(352, QLatin1Char('0')) << false << 0.0
                                       << std::numeric_limits<double>::infinity();
    QTest::newRow("potenza di dieci") << "1e9" << false << 0.0 << 1.0;
}

void TestImporti::letture()
{
    QFETCH(QString, testo);
    QFETCH(bool, converte);
    QFETCH(double, decimale);
    QFETCH(double, piano);
    // The sentinel must survive a failed conversion, which shows that the output is written only
    // on success.
    double v = -999.0;
    QCOMPARE(LeggiDecimale(testo, &v), converte);
    QCOMPARE(v, converte ? decimale : -999.0);
    QCOMPARE(ValorePiano(testo), piano);
}

void TestImporti::completaDecimali_data()
{
    QTest::addColumn<QString>("prima");
    QTest::addColumn<QString>("dopo");
    QTest::addColumn<int>("posVirgola");
    // posVirgola is the index just past the first comma, or 0 when there is none: 250,5 gives 4
    // and ,5 gives 1. A text without a comma gains ,00, even when empty. Only a single digit after
    // the first comma is padded; no digit, two or more digits, or a second comma leave the text as
    // it was.
    QTest::newRow("senza virgola") << "250" << "250,00" << 0;
    QTest::newRow("vuoto") << "" << ",00" << 0;
    QTest::newRow("un decimale") << "250,5" << "250,50" << 4;
    QTest::newRow("virgola e una cifra") << ",5" << ",50" << 1;
    QTest::newRow("virgola sola") << "," << "," << 1;
    QTest::newRow("virgola finale") << "25," << "25," << 3;
    QTest::newRow("due decimali") << "250,25" << "250,25" << 4;
    QTest::newRow("tre decimali") << "250,567" << "250,567" << 4;
    QTest::newRow("negativo") << "-12" << "-12,00" << 0;
    QTest::newRow("piu virgole: conta la prima") << "1,2,3" << "1,2,3" << 2;
    QTest::newRow("piu virgole, la prima penultima") << "1,2," << "1,2," << 2;
}

void TestImporti::completaDecimali()
{
    QFETCH(QString, prima);
    QFETCH(QString, dopo);
    QFETCH(int, posVirgola);
    int pos = -1;
    QCOMPARE(CompletaDecimali(prima, &pos), dopo);
    QCOMPARE(pos, posVirgola);

    // On a box: written back only when it changes.
    QLineEdit casella(prima);
    int cambi = 0;
    // The counter is captured by reference and lives as long as the box, so the connection never
    // outlives it.
    connect(&casella, &QLineEdit::textChanged, [&cambi] { ++cambi; });
    int posBox = -1;
    CompletaDecimali(&casella, posBox);
    QCOMPARE(casella.text(), dopo);
    QCOMPARE(cambi, prima == dopo ? 0 : 1);
    QCOMPARE(posBox, posVirgola);
}

namespace {
// Sends one key press, with no release, directly to the widget: \r maps to Return, \b to
// Backspace, and any other character to Key_unknown carrying only its text.
void digitaCarattere(QWidget *w, QChar c)
{
    QKeyEvent e(QEvent::KeyPress, c == QLatin1Char('\r') ? Qt::Key_Return
                                   : c == QLatin1Char('\b') ? Qt::Key_Backspace
                                                            : Qt::Key_unknown,
                Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &e);
}
}

void TestImporti::filtroImporto_data()
{
    QTest::addColumn<QString>("prima");
    QTest::addColumn<QString>("tasti");
    QTest::addColumn<QString>("dopo");
    QTest::addColumn<QString>("messaggio");   // the last message shown, empty for none
    QTest::addColumn<bool>("azzera");         // the result box went back to "0,00"
    QTest::addColumn<bool>("avanti");         // the focus moved to the next box

    // The rows expect the dot message for a dot and altro for any character that is neither a
    // digit nor a comma. The comma message comes only for a comma right after a comma. Every key
    // but Return resets the result box to 0,00, and only Return moves the focus on.
    const QString punto = importi::kPuntoCentesimi;
    const QString altro = QStringLiteral("altro");
    QTest::newRow("cifre") << "" << "123" << "123" << "" << true << false;
    QTest::newRow("virgola in una casella vuota") << "" << "," << "," << "" << true << false;
    QTest::newRow("virgola dopo 1,5") << "1,5" << "," << "1,5," << "" << true << false;
    QTest::newRow("seconda virgola di fila") << "25," << "," << "25," << importi::kVirgolaUsata << true << false;
    QTest::newRow("punto") << "25" << "." << "25" << punto << true << false;
    QTest::newRow("lettera") << "25" << "a" << "25" << altro << true << false;
    QTest::newRow("blank") << "25" << " " << "25" << altro << true << false;
    QTest::newRow("segno") << "25" << "-" << "25" << altro << true << false;
    QTest::newRow("lettera accentata") << "25" << "è" << "25" << altro << true << false;
    QTest::newRow("Backspace") << "25" << "\b" << "2" << "" << true << false;
    QTest::newRow("Invio") << "25" << "\r" << "25" << "" << false << true;
}

void TestImporti::filtroImporto()
{
    QFETCH(QString, prima);
    QFETCH(QString, tasti);
    QFETCH(QString, dopo);
    QFETCH(QString, messaggio);
    QFETCH(bool, azzera);
    QFETCH(bool, avanti);
    Ambiente a;
    QWidget finestra;
    auto *casella = new CasellaTesto(QStringLiteral("txtDebito"), &finestra);
    auto *successiva = new QLineEdit(&finestra);
    auto *risultato = new QLineEdit(QStringLiteral("422,00"), &finestra);
    // The window must be shown and active, otherwise hasFocus on the next box stays false even
    // after Return.
    finestra.show();
    finestra.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&finestra));
    // The filter gets the box that takes the focus on Return, the result boxes to reset, the dot
    // message, the text for other characters and the message title.
    FiltroImporto(casella, MembroImporto{successiva, {risultato}, importi::kPuntoCentesimi, QStringLiteral("altro"),
                                         QStringLiteral("Attenzione:")});
    casella->setText(prima);
    casella->setFocus();
    // Puts the cursor at the end with nothing selected, so typed characters append and Backspace
    // removes the last one.
    casella->end(false);
    for (QChar c : tasti)
        digitaCarattere(casella, c);

    QCOMPARE(casella->text(), dopo);
    QCOMPARE(risultato->text(), azzera ? QStringLiteral("0,00") : QStringLiteral("422,00"));
    QCOMPARE(successiva->hasFocus(), avanti);
    // An empty expected message means nothing was shown. Otherwise exactly one message was shown,
    // with that title, an exclamation icon, a lone Ok button and no beep.
    if (messaggio.isEmpty()) {
        QVERIFY(a.messaggi.mostrati.isEmpty());
    } else {
        QCOMPARE(a.messaggi.mostrati.size(), 1);
        QCOMPARE(a.messaggi.ultimo().testo, messaggio);
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Attenzione:"));
        QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);
        QCOMPARE(a.messaggi.ultimo().pulsanti, msg::Pulsanti::Ok);
        QVERIFY(!a.messaggi.ultimo().beep);
    }
}

QTEST_MAIN(TestImporti)
#include "tst_importi.moc"
