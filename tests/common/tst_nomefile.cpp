#include "file/nomefile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

// A file's name as its bytes: every name read from the system comes back as
// its very bytes, two names never read as the same text, and a message
// shows a name that is no UTF-8 text as the shell writes it.

class TestNomeFile : public QObject
{
    Q_OBJECT

private slots:
    void nomi_data();
    void nomi();
    void attraversoIlToolkit();
};

void TestNomeFile::nomi_data()
{
    QTest::addColumn<QByteArray>("byte");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QString>("mostrato");
    QTest::newRow("ascii") << QByteArray("/srv/quorvale") << true << "/srv/quorvale";
    QTest::newRow("accento") << QByteArray("/srv/Citt\xc3\xa0 2") << true << "/srv/Città 2";
    QTest::newRow("quattro byte") << QByteArray("/srv/\xf0\x9f\x93\x81") << true << "/srv/\U0001F4C1";
    QTest::newRow("U+FFFD scritto davvero") << QByteArray("/srv/caf\xef\xbf\xbd") << true << "/srv/caf\uFFFD";
    QTest::newRow("latin-1") << QByteArray("/srv/caf\xe9") << false << "$'/srv/caf\\351'";
    QTest::newRow("un altro byte latin-1") << QByteArray("/srv/caf\xe8") << false << "$'/srv/caf\\350'";
    QTest::newRow("continuazione sola") << QByteArray("\x80x") << false << "$'\\200x'";
    QTest::newRow("sequenza troncata in fondo") << QByteArray("a\xc3") << false << "$'a\\303'";
    QTest::newRow("sequenza troncata prima di altro") << QByteArray("\xe2\x82x\xc3\xa0") << false << "$'\\342\\202xà'";
    QTest::newRow("forma troppo lunga") << QByteArray("\xc0\xaf") << false << "$'\\300\\257'";
    QTest::newRow("NUL in forma troppo lunga") << QByteArray("a\xc0\x80") << false << "$'a\\300\\200'";
    QTest::newRow("byte 0xFF") << QByteArray("/srv/caf\xff") << false << "$'/srv/caf\\377'";
    QTest::newRow("byte 0xFF e 0xFE") << QByteArray("\xff\xfe/x\xfe\xff") << false << "$'\\377\\376/x\\376\\377'";
    QTest::newRow("continuazione sola in fondo") << QByteArray("a\x80") << false << "$'a\\200'";
    QTest::newRow("quattro byte troncati in fondo") << QByteArray("a\xf0\x9f\x93") << false << "$'a\\360\\237\\223'";
    QTest::newRow("surrogato scritto in UTF-8") << QByteArray("\xed\xa0\x80\xed\xb3\xa9") << false
                                                << "$'\\355\\240\\200\\355\\263\\251'";
    QTest::newRow("oltre U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false << "$'\\364\\220\\200\\200'";
    QTest::newRow("a capo e tabulazione") << QByteArray("/a b/c\n\td") << true << "$'/a b/c\\n\\td'";
    QTest::newRow("escape e altri di controllo") << QByteArray("\x1b\x01\r\x7f") << true << "$'\\E\\001\\r\\177'";
    QTest::newRow("apice e barra rovesciata") << QByteArray("/a'b\\c\xe9") << false << "$'/a\\'b\\\\c\\351'";
}

// Each name, whatever its bytes, comes back as those bytes, and only a name
// that is UTF-8 text reads as that text; a name that is not shows as bash's
// printf %q writes it (so it may be copied into a terminal), any other as
// it is.
void TestNomeFile::nomi()
{
    QFETCH(QByteArray, byte);
    QFETCH(bool, utf8);
    QFETCH(QString, mostrato);
    const QString nome = nomefile::daSistema(byte);
    QCOMPARE(nomefile::perSistema(nome), byte);
    QCOMPARE(nomefile::inUtf8(nome), utf8);
    QCOMPARE(nomefile::inUtf8(byte), utf8);
    if (utf8)
        QCOMPARE(nome, QString::fromUtf8(byte));
    QCOMPARE(nomefile::mostrato(nome), mostrato);
    QCOMPARE(nomefile::mostrato(byte), mostrato);
    if (!mostrato.startsWith(QStringLiteral("$'")))
        return;
    QProcess bash;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    bash.setProcessEnvironment(env);
    bash.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QStringLiteral("IFS= read -r -d '' n; printf %q \"$n\"")});
    QVERIFY(bash.waitForStarted());
    bash.write(byte);
    bash.closeWriteChannel();
    QVERIFY(bash.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(bash.readAllStandardOutput()), mostrato);
}

// What the file code asks of the toolkit's own path functions keeps every
// byte of such a name: they work on the text, never converting it.
void TestNomeFile::attraversoIlToolkit()
{
    const QString nome = nomefile::daSistema("/srv//./caf\xe9/../caf\xe9/archivio");
    QCOMPARE(nomefile::perSistema(QDir::cleanPath(nome)), QByteArray("/srv/caf\xe9/archivio"));
    const QFileInfo fi(QDir::cleanPath(nome));
    QCOMPARE(nomefile::perSistema(fi.path()), QByteArray("/srv/caf\xe9"));
    QCOMPARE(nomefile::perSistema(QDir(fi.path()).filePath(QStringLiteral("unins000.dll"))),
             QByteArray("/srv/caf\xe9/unins000.dll"));
    QVERIFY(nomefile::daSistema("/srv/caf\xe9") != nomefile::daSistema("/srv/caf\xef\xbf\xbd"));
}

QTEST_MAIN(TestNomeFile)
#include "tst_nomefile.moc"
