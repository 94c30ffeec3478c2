/*
 * Checks the registry's number checks, with no window: VAT numbers with their office lookup,
 * tax-code check characters, and card numbers by Luhn sum and type. Each test slot reads one row
 * of its _data table and compares the function's results with that row's expected values, so
 * adding a case means adding a row.
 */
#include "registry/controllonumeri.h"

#include <QTest>

class TestControlliNumeri : public QObject
{
    Q_OBJECT

private slots:
    void partitaIva_data();
    void partitaIva();
    void uffici_data();
    void uffici();
    void codiceFiscale_data();
    void codiceFiscale();
    void carta_data();
    void carta();
};

void TestControlliNumeri::partitaIva_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<int>("esito");
    QTest::addColumn<QString>("ufficio");

    // Outcomes are compared as int, so the table needs no metatype for EsitoIva.
    const int errato = int(EsitoIva::Errato), sbagliato = int(EsitoIva::Sbagliato), esatto = int(EsitoIva::Esatto);
    QTest::newRow("somma 2, Torino") << "00000000018" << esatto << "Torino";
    // A doubled 9 gives 18, which must count as 9 (1 + 8) in the digit sum for the number to pass.
    QTest::newRow("9 raddoppiato somma 9") << "09000000019" << esatto << "Torino";
    QTest::newRow("ufficio 120") << "12345671205" << esatto << "Bologna 2";
    QTest::newRow("ufficio 121") << "12345671213" << esatto << "Napoli 2";
    QTest::newRow("ufficio 103 sconosciuto") << "12345671031" << sbagliato << "";
    // All zeros passes the digit check, but office 000 has no name, so the result is SBAGLIATO.
    QTest::newRow("tutti zeri, ufficio 000") << "00000000000" << sbagliato << "";
    // An ERRATO result leaves the office empty, whatever digits 8 to 10 hold.
    QTest::newRow("cifra di controllo errata") << "00000000019" << errato << "";
    QTest::newRow("vera, ufficio 015") << "00743110157" << esatto << "Milano 1";
    QTest::newRow("vera, ufficio 100") << "01114601006" << esatto << "Roma 2";
    // A character that is not a digit would count as 0 and pass.
    QTest::newRow("lettera come cifra di controllo") << "8000000100A" << errato << "";
    QTest::newRow("lettera in testa") << "A0000000018" << errato << "";
    QTest::newRow("blank in testa") << " 0000000001" << errato << "";
}

void TestControlliNumeri::partitaIva()
{
    QFETCH(QString, numero);
    QFETCH(int, esito);
    QFETCH(QString, ufficio);
    const RisultatoIva r = VerificaPartitaIva(numero);
    QCOMPARE(int(r.esito), esito);
    QCOMPARE(r.ufficio, ufficio);
}

void TestControlliNumeri::uffici_data()
{
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("ufficio");
    QTest::newRow("001") << "001" << "Torino";
    QTest::newRow("040") << "040" << "Forlì";
    QTest::newRow("066") << "066" << "L'Aquila";
    QTest::newRow("096") << "096" << "Monza (Milano 2)";
    QTest::newRow("099") << "099" << "Chiavari (Genova 2)";
    QTest::newRow("102") << "102" << "Napoli 2";
    QTest::newRow("120") << "120" << "Bologna 2";
    // Codes without a name all give an empty string: 000, the gaps 103 and 119, 122 past the last
    // one, and a code written without leading zeros.
    QTest::newRow("000") << "000" << "";
    QTest::newRow("103") << "103" << "";
    QTest::newRow("119") << "119" << "";
    QTest::newRow("122") << "122" << "";
    QTest::newRow("senza zeri") << "1" << "";
}

void TestControlliNumeri::uffici()
{
    QFETCH(QString, codice);
    QFETCH(QString, ufficio);
    QCOMPARE(UfficioIva(codice), ufficio);
}

void TestControlliNumeri::codiceFiscale_data()
{
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("atteso"); // the check character, empty when none
    QTest::addColumn<bool>("corretto");
    QTest::newRow("esempio") << "ABCDEF12G34H567S" << "S" << true;
    QTest::newRow("ultima lettera diversa") << "ABCDEF12G34H567T" << "S" << false;
    // A digit in last place is compared with the computed S and fails.
    QTest::newRow("ultima una cifra") << "ABCDEF12G34H5670" << "S" << false;
    QTest::newRow("valori 1 e 0") << "AAAAAA00A00A000I" << "I" << true;
    QTest::newRow("minuscole") << "abcdef12g34h567s" << "S" << true;
    QTest::newRow("reale") << "RSSMRA85T10A562S" << "S" << true;
    QTest::newRow("reale 2") << "MRTMTT91D08F205J" << "J" << true;
    QTest::newRow("asterisco") << "ABCDEF*2G34H567S" << "" << false;
    // Fifteen characters still yield S from the characters present, yet the code is not correct
    // without its sixteenth.
    QTest::newRow("quindici caratteri") << "ABCDEF12G34H567" << "S" << false;
}

void TestControlliNumeri::codiceFiscale()
{
    QFETCH(QString, codice);
    QFETCH(QString, atteso);
    QFETCH(bool, corretto);
    const QChar c = CarattereControlloCF(codice);
    // A null QChar is mapped to an empty string, so the table can express "no check character".
    QCOMPARE(c.isNull() ? QString() : QString(c), atteso);
    QCOMPARE(CodiceFiscaleCorretto(codice), corretto);
}

void TestControlliNumeri::carta_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<bool>("luhn");
    QTest::addColumn<QString>("tipo");
    // The type comes from the leading digits and the length, apart from Luhn, so a number can fail
    // Luhn and still get a type.
    QTest::newRow("Visa") << "4000000000000002" << true << "Visa";
    QTest::newRow("Luhn errato") << "4000000000000001" << false << "Visa";
    QTest::newRow("13 cifre") << "4000000000006" << true << "sconosciuto";
    QTest::newRow("BankCard 16") << "5610000000000001" << true << "Australian BankCard";
    // The 5610 prefix is a BankCard only at 16 digits; at 15 digits the type is unknown.
    QTest::newRow("5610 in 15") << "561000000000001" << true << "sconosciuto";
    QTest::newRow("American Diners") << "30000000000004" << true << "American Diners Club";
    QTest::newRow("Diners") << "36000000000008" << true << "Diners Club";
    QTest::newRow("Carte Blanche") << "38000000000006" << true << "Carte Blanche";
    QTest::newRow("Amex 34") << "340000000000009" << true << "American Express";
    QTest::newRow("Amex 37") << "378282246310005" << true << "American Express";
    QTest::newRow("JCB per il 3") << "3528000000000007" << true << "JCB";
    QTest::newRow("JCB 1800") << "180000000000002" << true << "JCB";
    // JCB 2131 and EnRoute 2149 get their type even though their Luhn check fails.
    QTest::newRow("JCB 2131") << "213100000000003" << false << "JCB";
    QTest::newRow("Discover") << "6011000000000004" << true << "Discover";
    QTest::newRow("EnRoute 2014") << "201400000000009" << true << "EnRoute";
    QTest::newRow("EnRoute 2149") << "214900000000000" << false << "EnRoute";
    QTest::newRow("Master Card") << "5100000000000008" << true << "Master Card";
    QTest::newRow("Master Card 55") << "5500000000000004" << true << "Master Card";
    // 51 and 55 are Master Card prefixes; 56 is not.
    QTest::newRow("56 non Master") << "5600000000000003" << true << "sconosciuto";
    QTest::newRow("9 senza tipo") << "9000000000000001" << true << "sconosciuto";
    // Hyphens are not skipped: each counts as 0 in the Luhn sum, and the 14-character string
    // matches no type.
    QTest::newRow("trattini contano 0") << "4000-0000-0002" << true << "sconosciuto";
}

void TestControlliNumeri::carta()
{
    QFETCH(QString, numero);
    QFETCH(bool, luhn);
    QFETCH(QString, tipo);
    QCOMPARE(ControlloLuhn(numero), luhn);
    QCOMPARE(TipoCarta(numero), tipo);
}

// Only plain functions are tested, so no GUI application is created.
QTEST_GUILESS_MAIN(TestControlliNumeri)
#include "tst_controlli_numeri.moc"
