/*
 * Tests Assegno and the helpers in assegno. Amounts are integers in ten-thousandths of a euro;
 * only whole euros are worded, in upper or lower case, and nothing is worded from a million
 * million euros up. The other tests cover reading typed text into a double, formatting with dot
 * thousand separators, and turning a double into the integer currency.
 */
#include "ambiente.h"

#include "slips/assegno.h"

#include <QTest>

class TestAssegno : public QObject
{
    Q_OBJECT

private slots:
    void parola_data();
    void parola();
    void minuscole();
    void lettura_data();
    void lettura();
    void formatoMigliaia();
};

// Whole euros into the unit Assegno takes: euro(21) = 210000.
static qint64 euro(qint64 e) { return e * 10000; }

void TestAssegno::parola_data()
{
    QTest::addColumn<qint64>("valuta");
    QTest::addColumn<QString>("parola");

    // The tens drop their vowel before UNO and OTTO (VENTUNO, TRENTOTTO) but CENTO keeps its own
    // (CENTOUNO). Zero and negative amounts give the empty string yet still count as converted.
    const QList<QPair<qint64, const char *>> tabella = {
        {0, ""}, {1, "UNO"}, {21, "VENTUNO"}, {28, "VENTOTTO"}, {38, "TRENTOTTO"}, {99, "NOVANTANOVE"},
        {100, "CENTO"}, {101, "CENTOUNO"}, {108, "CENTOOTTO"}, {121, "CENTOVENTUNO"}, {200, "DUECENTO"},
        {1000, "MILLE"}, {1001, "MILLEUNO"}, {1100, "MILLECENTO"}, {2001, "DUEMILAUNO"},
        {21000, "VENTUNOMILA"}, {28000, "VENTOTTOMILA"}, {101000, "CENTOUNOMILA"},
        {999999, "NOVECENTONOVANTANOVEMILANOVECENTONOVANTANOVE"}, {1000000, "UNMILIONE"},
        {1001000, "UNMILIONEMILLE"}, {2001000, "DUEMILIONIMILLE"}, {21000000, "VENTUNOMILIONI"},
        {99999999, "NOVANTANOVEMILIONINOVECENTONOVANTANOVEMILANOVECENTONOVANTANOVE"},
        {999999999, "NOVECENTONOVANTANOVEMILIONINOVECENTONOVANTANOVEMILANOVECENTONOVANTANOVE"},
        {1000000000, "UNMILIARDO"}, {2500000000LL, "DUEMILIARDICINQUECENTOMILIONI"},
        {-5, ""}, {20, "VENTI"}, {19, "DICIANNOVE"}, {54454454, "CINQUANTAQUATTROMILIONIQUATTROCENTOCINQUANTAQUATTROMILAQUATTROCENTOCINQUANTAQUATTRO"},
    };
    for (const auto &riga : tabella)
        QTest::newRow(qPrintable(QString::number(riga.first))) << euro(riga.first) << QString::fromLatin1(riga.second);
    // Fractions are dropped: 15000 is 1.5 euros and reads UNO, and 9900 is 0.99 euros and reads
    // like zero.
    QTest::newRow("1,5") << qint64(15000) << "UNO";
    QTest::newRow("0,99") << qint64(9900) << "";
}

void TestAssegno::parola()
{
    QFETCH(qint64, valuta);
    QFETCH(QString, parola);
    bool convertito = false;
    QCOMPARE(Assegno(valuta, true, &convertito), parola);
    QVERIFY(convertito);
}

void TestAssegno::minuscole()
{
    QCOMPARE(Assegno(euro(21), false), QStringLiteral("ventuno"));
    // The longest words of eight digits fit the 120-character box.
    QCOMPARE(Assegno(euro(54454454)).size(), 83);
    // A million million euros and more cannot be worded.
    bool convertito = true;
    QCOMPARE(Assegno(euro(1000000000000LL), true, &convertito), QString());
    QVERIFY(!convertito);
    // One milliard euros and above is eccedente even though it is still worded; 999999999 euros
    // plus 9999 ten-thousandths is the largest amount below it.
    QVERIFY(assegno::eccedente(euro(1000000000)));
    QVERIFY(!assegno::eccedente(euro(999999999) + 9999));
}

// valoreTesto skips blanks anywhere, takes one leading minus and one decimal point, and stops at
// the first other character while keeping what it has read: "12,5" gives 12 and "1.2.3" gives 1.2.
void TestAssegno::lettura_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<double>("valore");
    QTest::newRow("vuoto") << "" << 0.0;
    QTest::newRow("cifre") << "123" << 123.0;
    QTest::newRow("blank saltati") << " 1 2 3 " << 123.0;
    QTest::newRow("punto decimale") << "12.5" << 12.5;
    QTest::newRow("si ferma") << "12,5" << 12.0;
    QTest::newRow("segno") << "-5" << -5.0;
    QTest::newRow("solo segno") << "-" << 0.0;
    QTest::newRow("lettere") << "ABC" << 0.0;
    QTest::newRow("secondo punto") << "1.2.3" << 1.2;
}

void TestAssegno::lettura()
{
    QFETCH(QString, testo);
    QFETCH(double, valore);
    QCOMPARE(assegno::valoreTesto(testo), valore);
}

void TestAssegno::formatoMigliaia()
{
    Ambiente a;
    QCOMPARE(assegno::formatoMigliaia(euro(1000000000)), QStringLiteral("1.000.000.000"));
    // 5000 is half a euro, and the half euro is rounded up: 2.500.000.001.
    QCOMPARE(assegno::formatoMigliaia(euro(2500000000LL) + 5000), QStringLiteral("2.500.000.001"));
    // A double is formatted even when no qint64 could hold it. inValuta refuses 1e20 but accepts
    // 922337203685477, whose ten-thousandths still fit in a qint64.
    QCOMPARE(assegno::formatoMigliaia(1e20), QStringLiteral("100.000.000.000.000.000.000"));
    qint64 v = 0;
    QVERIFY(!assegno::inValuta(1e20, &v));
    QVERIFY(assegno::inValuta(922337203685477.0, &v));
}

QTEST_MAIN(TestAssegno)
#include "tst_assegno.moc"
