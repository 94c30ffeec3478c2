#include "desktopprova.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>

// The tests through the desktop's real tools send what is written on the
// terminal to a file while they run, so that a tool's chatter is caught;
// when such a test fails, the reason must still be seen. A test program of
// its own, run here as a child, fails while the terminal is captured, and
// its output is read.

namespace {

constexpr char kVariabile[] = "QUORVALE_PROVA_TERMINALE";
const QByteArray kDelFiglio = "scritto da un processo figlio";

// Writes on the terminal through a process of its own, as a desktop tool
// does, and on the test's own standard error.
void scriviSulTerminale(const QByteArray &testo)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s\\n' \"$1\""),
                                        QStringLiteral("sh"), QString::fromUtf8(kDelFiglio)});
    QVERIFY(p.waitForFinished(60000));
    std::fprintf(stderr, "%s\n", testo.constData());
}

} // namespace

// The child's cases: each writes on the captured terminal, then passes or
// fails.
class Catturato : public QObject
{
    Q_OBJECT

private slots:
    void fallisceDuranteLaCattura()
    {
        TerminaleCatturato terminale;
        scriviSulTerminale("prima del fallimento");
        QCOMPARE(1 + 1, 3);
    }

    // The capture ended, then the check of what was written fails: all of
    // it is shown, however long.
    void fallisceDopoLaCattura()
    {
        TerminaleCatturato terminale;
        scriviSulTerminale(QByteArray(3000, 'x') + "fine del lungo testo");
        QCOMPARE(terminale.scritto(), QByteArray());
    }

    void passa()
    {
        TerminaleCatturato terminale;
        scriviSulTerminale("di un caso che passa");
        QCOMPARE(1 + 1, 2);
    }
};

class TestTerminale : public QObject
{
    Q_OBJECT

private slots:
    void mostratoSeFallisce_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("fallisce");
        QTest::addColumn<QByteArrayList>("visti");
        QTest::addColumn<QByteArrayList>("nascosti");
        QTest::newRow("durante la cattura")
            << "fallisceDuranteLaCattura" << true
            << QByteArrayList{kDelFiglio, "prima del fallimento",
                              "FAIL!  : Catturato::fallisceDuranteLaCattura() Compared values are not the same"}
            << QByteArrayList{};
        QTest::newRow("dopo la cattura")
            << "fallisceDopoLaCattura" << true
            << QByteArrayList{kDelFiglio, QByteArray(3000, 'x') + "fine del lungo testo",
                              "FAIL!  : Catturato::fallisceDopoLaCattura() Compared values are not the same"}
            << QByteArrayList{};
        QTest::newRow("passa") << "passa" << false << QByteArrayList{"PASS   : Catturato::passa()"}
                               << QByteArrayList{kDelFiglio, "di un caso che passa"};
    }

    // A failure shows what was written meanwhile, the test's own report of
    // it among it; a test that passes shows nothing of it.
    void mostratoSeFallisce()
    {
        QFETCH(QString, caso);
        QFETCH(bool, fallisce);
        QFETCH(QByteArrayList, visti);
        QFETCH(QByteArrayList, nascosti);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kVariabile), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(), {caso});
        QVERIFY(p.waitForFinished(60000));
        const QByteArray uscita = p.readAll();
        QCOMPARE(p.exitCode(), fallisce ? 1 : 0);
        for (const QByteArray &v : visti)
            QVERIFY2(uscita.contains(v), uscita.constData());
        for (const QByteArray &n : nascosti)
            QVERIFY2(!uscita.contains(n), uscita.constData());
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kVariabile)) {
        Catturato t;
        return QTest::qExec(&t, argc, argv);
    }
    TestTerminale t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_terminale.moc"
