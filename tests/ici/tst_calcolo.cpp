/*
 * Drives the ICI calculation functions through Qt data-driven tests: each *_data slot fills a
 * table of text inputs and expected texts, and its paired slot fetches one row at a time and
 * compares what the function returns. Inputs are seven-string lists that the ingressi helper
 * reorders into the field order of ici::Ingressi, so every unica-rata and acconto-saldo row shares
 * one column layout.
 */
#include "ici/calcoloici.h"

#include <QTest>

// The ICI arithmetic on the texts of the boxes.
class TestCalcolo : public QObject
{
    Q_OBJECT

private slots:
    void coefficiente_data();
    void coefficiente();
    void unicaRata_data();
    void unicaRata();
    void accontoSaldo_data();
    void accontoSaldo();
    void accontoSaldoNonApplicabile_data();
    void accontoSaldoNonApplicabile();
};

namespace {
// Inputs in the order R, K, M, P, A, D, N.
ici::Ingressi ingressi(const QStringList &v)
{
    // Row index 4 becomes the first field, then 0, 1, 3, 2, 6, 5. The row names show months at
    // index 2, the deduction at index 5 and the co-residents count at index 6. For example, the
    // base row {"1000","100","12","100","5","103,29","1"} yields
    // {"5","1000","100","100","12","1","103,29"}.
    return {v.at(4), v.at(0), v.at(1), v.at(3), v.at(2), v.at(6), v.at(5)};
}
}

void TestCalcolo::coefficiente_data()
{
    // The rows expect surrounding blanks to be ignored, a lower-case letter not to match, and an
    // unknown or empty category to give an empty coefficient.
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<QString>("coefficiente");
    QTest::newRow("A") << "A" << "100";
    QTest::newRow("B") << "B" << "100";
    QTest::newRow("C") << "C" << "100";
    QTest::newRow("D") << "D" << "50";
    QTest::newRow("A/10") << "A/10" << "50";
    QTest::newRow("C/1") << "C/1" << "34";
    QTest::newRow("blank ai lati") << " C/1 " << "34";
    QTest::newRow("minuscola") << "a" << "";
    QTest::newRow("nessuna") << "" << "";
}

void TestCalcolo::coefficiente()
{
    QFETCH(QString, categoria);
    QFETCH(QString, coefficiente);
    QCOMPARE(ici::coefficienteCategoria(categoria), coefficiente);
}

void TestCalcolo::unicaRata_data()
{
    QTest::addColumn<QStringList>("valori");
    QTest::addColumn<QString>("detrazione");
    QTest::addColumn<QString>("imposta");
    // The base row nets 422,00 after a deduction of 103,29, and the 0,50 row nets 525,00, so the
    // gross tax of those inputs is 525. The net goes to whole units with halves rounding up: 524,5
    // becomes 525 and -12,5 becomes -12.
    QTest::newRow("testi iniziali") << QStringList{"0,00", "100", "12", "100", "0", "0,00", "1"} << "0,00" << "0,00";
    QTest::newRow("base") << QStringList{"1000", "100", "12", "100", "5", "103,29", "1"} << "103,29" << "422,00";
    // Co-residents share the deduction: 103,29 / 2 = 51,645 rounds to 51,65, and 525 - 51,65 =
    // 473,35 gives 473.
    QTest::newRow("due coabitanti: 51,645 sale")
        << QStringList{"1000", "100", "12", "100", "5", "103,29", "2"} << "51,65" << "473,00";
    QTest::newRow("sei mesi") << QStringList{"1000", "100", "6", "100", "5", "103,29", "1"} << "51,65" << "211,00";
    QTest::newRow("tre coabitanti") << QStringList{"1000", "100", "12", "100", "5", "100,00", "3"} << "33,33"
                                    << "492,00";
    // The deduction scales by months, 103,29 × 7 / 12 = 60,2525 → 60,25; the 50 at index 3 leaves
    // it untouched.
    QTest::newRow("sette mesi, meta") << QStringList{"1000", "100", "7", "50", "6", "103,29", "1"} << "60,25"
                                      << "123,00";
    QTest::newRow("918,75 sale") << QStringList{"2500", "50", "12", "100", "7", "0,00", "1"} << "0,00" << "919,00";
    QTest::newRow("netto negativo") << QStringList{"100", "100", "12", "100", "4", "103,29", "1"} << "103,29"
                                    << "-61,00";
    QTest::newRow("-12,5 sale a -12") << QStringList{"0,00", "100", "12", "100", "0", "12,50", "1"} << "12,50"
                                      << "-12,00";
    QTest::newRow("524,5 sale a 525") << QStringList{"1000", "100", "12", "100", "5", "0,50", "1"} << "0,50"
                                      << "525,00";
    // A deduction text with two commas does not convert and counts as 0, so the gross 525,00 comes
    // back unchanged.
    QTest::newRow("testo non numerico vale 0") << QStringList{"1000", "100", "12", "100", "5", "1,2,3", "1"}
                                               << "0,00" << "525,00";
    // A count of 0 gives the same results as a count of 1.
    QTest::newRow("zero coabitanti contano uno") << QStringList{"1000", "100", "12", "100", "5", "103,29", "0"}
                                                 << "103,29" << "422,00";
}

void TestCalcolo::unicaRata()
{
    QFETCH(QStringList, valori);
    QFETCH(QString, detrazione);
    QFETCH(QString, imposta);
    const ici::UnicaRata r = ici::calcolaUnicaRata(ingressi(valori));
    QCOMPARE(r.detrazione, detrazione);
    QCOMPARE(r.imposta, imposta);
}

void TestCalcolo::accontoSaldo_data()
{
    QTest::addColumn<QStringList>("valori");
    QTest::addColumn<QStringList>("attesi");  // deduction advance, balance; tax advance, balance
    QTest::newRow("testi iniziali") << QStringList{"0,00", "100", "12", "100", "0", "0,00", "1"}
                                    << QStringList{"0,00", "0,00", "0,00", "0,00"};
    QTest::newRow("base: 51,645 sale") << QStringList{"1000", "100", "12", "100", "5", "103,29", "1"}
                                       << QStringList{"51,65", "51,65", "211,00", "211,00"};
    QTest::newRow("due coabitanti") << QStringList{"1000", "100", "12", "100", "5", "103,29", "2"}
                                    << QStringList{"25,82", "25,82", "237,00", "237,00"};
    // The advance takes the months past six, 103,29 × 3 / 12 = 25,8225 → 25,82, and the balance
    // takes six, 51,65.
    QTest::newRow("nove mesi") << QStringList{"1000", "100", "9", "100", "5", "103,29", "1"}
                               << QStringList{"25,82", "51,65", "105,00", "211,00"};
    QTest::newRow("sette mesi, meta") << QStringList{"1000", "100", "7", "50", "6", "103,29", "1"}
                                      << QStringList{"8,61", "51,65", "18,00", "106,00"};
    // The gross 918,75 gives 459,375 per half, and each half rounds on its own to 459, so the
    // halves sum to 918 instead of the single payment's 919.
    QTest::newRow("459,375 due volte") << QStringList{"2500", "50", "12", "100", "7", "0,00", "1"}
                                       << QStringList{"0,00", "0,00", "459,00", "459,00"};
    QTest::newRow("rate negative") << QStringList{"100", "100", "12", "100", "4", "103,29", "1"}
                                   << QStringList{"51,65", "51,65", "-31,00", "-31,00"};
    QTest::newRow("-6,25 sale a -6") << QStringList{"0,00", "100", "12", "100", "0", "12,50", "1"}
                                     << QStringList{"6,25", "6,25", "-6,00", "-6,00"};
}

void TestCalcolo::accontoSaldo()
{
    QFETCH(QStringList, valori);
    QFETCH(QStringList, attesi);
    const ici::AccontoSaldo r = ici::calcolaAccontoSaldo(ingressi(valori));
    // Every row of this table has more than six months, so the split must be applicable before its
    // four texts are compared.
    QVERIFY(r.applicabile);
    QCOMPARE((QStringList{r.detrazioneAcconto, r.detrazioneSaldo, r.impostaAcconto, r.impostaSaldo}), attesi);
}

void TestCalcolo::accontoSaldoNonApplicabile_data()
{
    QTest::addColumn<QString>("mesi");
    QTest::addColumn<bool>("applicabile");
    // Up to six months the split is expected not to apply, and the text 06 counts as six; seven is
    // the first applicable case.
    QTest::newRow("1") << "1" << false;
    QTest::newRow("6") << "6" << false;
    QTest::newRow("06") << "06" << false;
    QTest::newRow("7") << "7" << true;
}

void TestCalcolo::accontoSaldoNonApplicabile()
{
    QFETCH(QString, mesi);
    QFETCH(bool, applicabile);
    const ici::AccontoSaldo r =
        ici::calcolaAccontoSaldo(ingressi({"1000", "100", mesi, "100", "5", "103,29", "1"}));
    QCOMPARE(r.applicabile, applicabile);
    // Only the applicable row has split amounts worth checking: 103,29 / 12 = 8,6075 gives 8,61.
    if (mesi == QLatin1String("7")) {
        // One month of advance, six of balance.
        QCOMPARE(r.detrazioneSaldo, QStringLiteral("51,65"));
        QCOMPARE(r.detrazioneAcconto, QStringLiteral("8,61"));
    }
}

QTEST_MAIN(TestCalcolo)
#include "tst_calcolo.moc"
