/*
 * Checks the password scrambler and the store shipped in the program folder. CodificaPassword and
 * DecodificaPassword must round-trip text within the printable range 32 to 126, dropping any other
 * character, and must append to an output string when one is passed. SemePassword must change with
 * key characters outside that range. The shipped store must equal the default password scrambled
 * with itself as key.
 */
#include "shell/archiviopassword.h"
#include "shell/scrambler.h"

#include <QTest>

class TestScrambler : public QObject
{
    Q_OBJECT

private slots:
    void andataERitorno_data();
    void andataERitorno();
    void stessaChiaveStessoRisultato();
    void chiaveFuoriAlfabetoCambiaIlSeme();
    void archivioDistribuito();
};

void TestScrambler::andataERitorno_data()
{
    QTest::addColumn<QString>("chiave");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("atteso");

    // Builds every character from 32 (blank) to 126 (tilde), 95 in all, the range the scrambler
    // keeps.
    const QString tutti = [] {
        QString s;
        for (int c = 32; c <= 126; ++c)
            s.append(QChar(c));
        return s;
    }();
    QTest::newRow("password predefinita") << "BRAVISSIMOQUEL" << "BRAVISSIMOQUEL" << "BRAVISSIMOQUEL";
    QTest::newRow("tutto l'alfabeto") << "CHIAVE" << tutti << tutti;
    QTest::newRow("testo vuoto") << "CHIAVE" << "" << "";
    QTest::newRow("chiave vuota") << "" << "ABC def" << "ABC def";
    // Tab, the control character and the accented letters drop out, so these nine characters keep
    // five: a, b, blank, c and tilde.
    QTest::newRow("tab e accentate cadono") << "K" << QString::fromUtf8("a\tbè c\x01~é") << "ab c~";
    QTest::newRow("solo caratteri fuori") << "K" << QString::fromUtf8("àèìòù\t\r\n") << "";
}

void TestScrambler::andataERitorno()
{
    QFETCH(QString, chiave);
    QFETCH(QString, testo);
    QFETCH(QString, atteso);

    const QString cifrato = CodificaPassword(chiave, testo);
    // The scrambled text is as long as the kept characters and stays inside the range, so decoding
    // it gives atteso back.
    QCOMPARE(cifrato.size(), atteso.size());
    for (QChar c : cifrato)
        QVERIFY(c.unicode() >= 32 && c.unicode() <= 126);
    QCOMPARE(DecodificaPassword(chiave, cifrato), atteso);

    // Both procedures append to what the result already holds.
    QString r = QStringLiteral("x");
    CodificaPassword(chiave, testo, r);
    QCOMPARE(r, QStringLiteral("x") + cifrato);
}

void TestScrambler::stessaChiaveStessoRisultato()
{
    const QString testo = QStringLiteral("UNA PASSWORD LUNGA ABBASTANZA");
    // Scrambling is deterministic for a given key and text, and it changes the text.
    QCOMPARE(CodificaPassword(testo, testo), CodificaPassword(testo, testo));
    QVERIFY(CodificaPassword(testo, testo) != testo);
    // Another key gives another text of the same length.
    const QString altra = DecodificaPassword(QStringLiteral("ALTRA"), CodificaPassword(testo, testo));
    QCOMPARE(altra.size(), testo.size());
    QVERIFY(altra != testo);
}

void TestScrambler::chiaveFuoriAlfabetoCambiaIlSeme()
{
    // A tab or an accented letter in the key changes the seed, so those characters are not ignored
    // the way they are in the text.
    QVERIFY(SemePassword(QStringLiteral("AB")) != SemePassword(QStringLiteral("A\tB")));
    QVERIFY(SemePassword(QStringLiteral("PERCHE")) != SemePassword(QString::fromUtf8("PERCHÈ")));
    QVERIFY(SemePassword(QString()) == SemePassword(QString()));
    // Long keys of the highest code stay within 32 bits (no overflow trap).
    SemePassword(QString(1000, QChar(0xFF)));
}

void TestScrambler::archivioDistribuito()
{
    // The path comes from the QUORVALE_PROGRAM_DIR macro, and the failure message prints it.
    const QString file = QStringLiteral(QUORVALE_PROGRAM_DIR) + QStringLiteral("/unins000.dll");
    QVERIFY2(QFileInfo::exists(file), qPrintable(file));
    const QString cifrata = archiviopassword::leggi(file);
    QVERIFY(!cifrata.trimmed().isEmpty());
    QCOMPARE(DecodificaPassword(QStringLiteral("BRAVISSIMOQUEL"), cifrata), QStringLiteral("BRAVISSIMOQUEL"));
    QCOMPARE(cifrata, CodificaPassword(QStringLiteral("BRAVISSIMOQUEL"), QStringLiteral("BRAVISSIMOQUEL")));
    // The guide ships beside it.
    QFile guida(QStringLiteral(QUORVALE_PROGRAM_DIR) + QStringLiteral("/Guida.pdf"));
    QVERIFY(guida.open(QIODevice::ReadOnly));
    // A PDF file begins with the bytes "%PDF-", so five bytes are enough to tell the guide is one.
    QVERIFY(guida.read(5) == "%PDF-");
}

// Only a core application is created, since no widget is used.
QTEST_GUILESS_MAIN(TestScrambler)
#include "tst_scrambler.moc"
