/*
 * Tests profilo::leggi and profilo::scrivi on INI-style files written into the Ambiente's folder.
 * The reading rows fix the parsing rules: section and key names are matched without regard to
 * case, blanks are trimmed, matching quotes are stripped, the first occurrence wins, lines may end
 * in CRLF or LF, bytes are read as Windows-1252 and values are cut at 255 characters. The writing
 * tests check that an edit changes only the one line, that a new key goes at the end of its
 * section and that a missing file and section are created. Through filesicuro::iniettaGuasto they
 * also check that a failure at each step of the safe write leaves the old file as it was.
 */
#include "ambiente.h"

#include "file/safefile.h"
#include "platform/profile.h"

#include <QTest>

class TestProfilo : public QObject
{
    Q_OBJECT

private slots:
    void lettura_data();
    void lettura();
    void scritturaLasciaIlResto();
    void scritturaCreaFileESezione();
    void scritturaFallitaLasciaIlFile();
};

void TestProfilo::lettura_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("sezione");
    QTest::addColumn<QString>("chiave");
    QTest::addColumn<QString>("atteso");

    QTest::newRow("semplice") << QByteArray("[Margini]\r\nSinistro=+1,5\r\n") << "Margini" << "Sinistro" << "+1,5";
    QTest::newRow("nomi senza maiuscole") << QByteArray("[MARGINI]\r\nsinistro=2\r\n") << "margini" << "SINISTRO" << "2";
    // Blanks around the section name, the key and the value are all trimmed.
    QTest::newRow("blank intorno") << QByteArray("[ A ]\r\n  k  =   valore con blank   \r\n") << "A" << "k" << "valore con blank";
    QTest::newRow("virgolette doppie") << QByteArray("[A]\r\nk=\" x \"\r\n") << "A" << "k" << " x ";
    QTest::newRow("virgolette semplici") << QByteArray("[A]\r\nk='y'\r\n") << "A" << "k" << "y";
    // Quotes that do not match are kept as part of the value.
    QTest::newRow("virgolette spaiate restano") << QByteArray("[A]\r\nk=\"y'\r\n") << "A" << "k" << "\"y'";
    QTest::newRow("chiave assente") << QByteArray("[A]\r\nj=1\r\n") << "A" << "k" << "";
    // A key with the same name in another section does not count; the result is empty.
    QTest::newRow("altra sezione") << QByteArray("[B]\r\nk=1\r\n[A]\r\nj=2\r\n") << "A" << "k" << "";
    QTest::newRow("prima occorrenza") << QByteArray("[A]\r\nk=1\r\nk=2\r\n") << "A" << "k" << "1";
    QTest::newRow("righe LF") << QByteArray("[A]\nk=lf\n") << "A" << "k" << "lf";
    // Only the first "=" splits key from value.
    QTest::newRow("uguale nel valore") << QByteArray("[A]\r\nk=a=b\r\n") << "A" << "k" << "a=b";
    // Bytes 0xE9 and 0x80 are read as the Windows-1252 characters é and €.
    QTest::newRow("windows-1252") << QByteArray("[A]\r\nk=perch\xe9 \x80\r\n") << "A" << "k" << QString::fromUtf8("perché €");
    // 300 characters are cut to 255.
    QTest::newRow("taglio a 255") << (QByteArray("[A]\r\nk=") + QByteArray(300, 'z') + "\r\n") << "A" << "k" << QString(255, QLatin1Char('z'));
}

void TestProfilo::lettura()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, sezione);
    QFETCH(QString, chiave);
    QFETCH(QString, atteso);
    Ambiente a;
    a.scrivi(QStringLiteral("p.ini"), file);
    QCOMPARE(profilo::leggi(a.percorso(QStringLiteral("p.ini")), sezione, chiave), atteso);
}

void TestProfilo::scritturaLasciaIlResto()
{
    Ambiente a;
    const QByteArray prima("; commento\r\n[Uninstall]\r\nAltro = 1\r\nsettings=vecchio\r\n\r\n[Dopo]\r\nx=y\r\n");
    a.scrivi(QStringLiteral("p.ini"), prima);
    // Section and key are found regardless of case; the line is rewritten with the key as given
    // ("Settings"), while the other lines, "Altro = 1" included, keep their bytes.
    QVERIFY(profilo::scrivi(a.percorso(QStringLiteral("p.ini")), QStringLiteral("UNINSTALL"),
                            QStringLiteral("Settings"), QStringLiteral("nuovo")));
    QCOMPARE(a.leggi(QStringLiteral("p.ini")),
             QByteArray("; commento\r\n[Uninstall]\r\nAltro = 1\r\nSettings=nuovo\r\n\r\n[Dopo]\r\nx=y\r\n"));

    // A new key goes at the end of its section, before the blank line.
    QVERIFY(profilo::scrivi(a.percorso(QStringLiteral("p.ini")), QStringLiteral("Uninstall"),
                            QStringLiteral("Nuova"), QStringLiteral("1")));
    QCOMPARE(a.leggi(QStringLiteral("p.ini")),
             QByteArray("; commento\r\n[Uninstall]\r\nAltro = 1\r\nSettings=nuovo\r\nNuova=1\r\n\r\n[Dopo]\r\nx=y\r\n"));
}

void TestProfilo::scritturaCreaFileESezione()
{
    Ambiente a;
    const QString p = a.percorso(QStringLiteral("nuovo.ini"));
    QVERIFY(profilo::scrivi(p, QStringLiteral("Margini"), QStringLiteral("Sinistro"), QStringLiteral("+1,5")));
    // A new section is appended after the existing ones, with CRLF line ends.
    QVERIFY(profilo::scrivi(p, QStringLiteral("Margini F24"), QStringLiteral("Sinistro"), QStringLiteral("-0,5")));
    QCOMPARE(a.leggi(QStringLiteral("nuovo.ini")),
             QByteArray("[Margini]\r\nSinistro=+1,5\r\n[Margini F24]\r\nSinistro=-0,5\r\n"));
    QCOMPARE(profilo::leggi(p, QStringLiteral("Margini F24"), QStringLiteral("Sinistro")), QStringLiteral("-0,5"));
    // A value that begins and ends with a blank survives between quotes.
    QVERIFY(profilo::scrivi(p, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("\" a b \"")));
    QCOMPARE(profilo::leggi(p, QStringLiteral("A"), QStringLiteral("k")), QStringLiteral(" a b "));
}

void TestProfilo::scritturaFallitaLasciaIlFile()
{
    const filesicuro::Passo passi[] = {filesicuro::Passo::Apertura, filesicuro::Passo::Scrittura,
                                       filesicuro::Passo::Flush, filesicuro::Passo::Chiusura,
                                       filesicuro::Passo::Rinomina};
    // A fresh Ambiente for each step, so every step starts from the same file.
    for (auto passo : passi) {
        Ambiente a;
        const QByteArray prima("[A]\r\nk=1\r\n");
        a.scrivi(QStringLiteral("p.ini"), prima);
        filesicuro::iniettaGuasto(passo);
        QVERIFY(!profilo::scrivi(a.percorso(QStringLiteral("p.ini")), QStringLiteral("A"),
                                 QStringLiteral("k"), QStringLiteral("2")));
        QCOMPARE(a.leggi(QStringLiteral("p.ini")), prima);
        // Hidden files are listed too, so no temporary file from the failed write is left beside
        // p.ini.
        QCOMPARE(QDir(a.cartella()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("p.ini")});
    }
}

QTEST_MAIN(TestProfilo)
#include "tst_profile.moc"
