#include "platform/copiaunica.h"
#include "platform/sessionegrafica.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The program itself (the quorvale executable, in a program folder of its
// own) started with and without a graphical session.

namespace {

const QString kCartellaDati = QStringLiteral(QUORVALE_PROGRAM_DIR);

// A display nobody serves here: its socket is not there.
const QString kDisplayMuto = QStringLiteral(":4917");

} // namespace

class TestSessioneGrafica : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void senzaSessione_data();
    void senzaSessione();
    void piattaformaIndicata();

private:
    // The environment of this test less everything that names a session,
    // with private runtime, cache and configuration folders.
    QProcessEnvironment ambiente() const;

    QTemporaryDir m_cartella;
    QTemporaryDir m_casa;
    QString m_programma;
};

void TestSessioneGrafica::initTestCase()
{
    QVERIFY(m_cartella.isValid() && m_casa.isValid());
    m_programma = m_cartella.filePath(QStringLiteral("quorvale"));
    QVERIFY(QFile::copy(QStringLiteral(QUORVALE_ESEGUIBILE), m_programma));
    QVERIFY(QFile::setPermissions(m_programma, QFile::permissions(m_programma) | QFile::ExeOwner));
    QVERIFY(QFile::copy(QDir(kCartellaDati).filePath(QStringLiteral("unins000.dll")),
                        m_cartella.filePath(QStringLiteral("unins000.dll"))));
}

QProcessEnvironment TestSessioneGrafica::ambiente() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                          "QT_QPA_PLATFORMTHEME"})
        env.remove(QString::fromLatin1(v));
    const QDir casa(m_casa.path());
    for (const char *sotto : {"runtime", "cache", "config"})
        casa.mkpath(QString::fromLatin1(sotto));
    QFile::setPermissions(casa.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("HOME"), casa.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), casa.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), casa.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), casa.filePath(QStringLiteral("config")));
    return env;
}

void TestSessioneGrafica::senzaSessione_data()
{
    QTest::addColumn<QString>("variabile");
    QTest::addColumn<QString>("valore");
    QTest::newRow("no display named") << QString() << QString();
    QTest::newRow("a display that does not answer") << "DISPLAY" << kDisplayMuto;
    QTest::newRow("a platform that does not exist") << "QT_QPA_PLATFORM" << "nessuna";
}

// One line on the standard error, the last, then code 1 with a normal exit
// (not the toolkit's abort); nothing in the program folder is touched. When
// a display or a platform was named, what the toolkit says of it comes
// first: it tells why that one could not be used.
void TestSessioneGrafica::senzaSessione()
{
    QFETCH(QString, variabile);
    QFETCH(QString, valore);
    if (variabile == QLatin1String("DISPLAY") && QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + valore.mid(1)))
        QSKIP("that display is served on this machine");
    const QStringList prima = QDir(m_cartella.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                                | QDir::NoDotAndDotDot);

    QProcessEnvironment env = ambiente();
    if (!variabile.isEmpty())
        env.insert(variabile, valore);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_casa.path());
    p.start(m_programma, QStringList());
    QVERIFY(p.waitForFinished(60000));

    const QString errore = QString::fromLocal8Bit(p.readAllStandardError());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    const QString riga = QString::fromUtf8(sessionegrafica::kMessaggio) + QLatin1Char('\n');
    QCOMPARE(riga, QStringLiteral("Quorvale ha bisogno di una sessione grafica: avviarlo dal desktop.\n"));
    if (variabile.isEmpty()) {
        QCOMPARE(errore, riga);
    } else {
        QVERIFY2(errore.endsWith(riga), qPrintable(errore));
        QVERIFY2(errore.contains(valore), qPrintable(errore));
        QVERIFY2(!errore.contains(QLatin1String("Reinstalling")), qPrintable(errore));
    }
    QCOMPARE(QDir(m_cartella.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                               | QDir::NoDotAndDotDot),
             prima);
}

// A platform named on purpose is used: the program starts (its lock is
// taken once the application stands) and says nothing.
void TestSessioneGrafica::piattaformaIndicata()
{
    const QString lucchetto = m_cartella.filePath(copiaunica::nomeFile());
    QFile::remove(lucchetto);
    QProcessEnvironment env = ambiente();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_casa.path());
    p.start(m_programma, QStringList());
    QVERIFY(p.waitForStarted(30000));
    const bool avviato = QTest::qWaitFor(
        [&] { return QFileInfo::exists(lucchetto) || p.state() == QProcess::NotRunning; }, 60000);
    const bool inCorso = p.state() == QProcess::Running;
    p.kill();
    p.waitForFinished(30000);
    QVERIFY(avviato);
    QVERIFY2(inCorso, p.readAllStandardError().constData());
    QVERIFY(!QString::fromLocal8Bit(p.readAllStandardError()).contains(QString::fromUtf8(sessionegrafica::kMessaggio)));
}

QTEST_GUILESS_MAIN(TestSessioneGrafica)
#include "tst_sessionegrafica.moc"
