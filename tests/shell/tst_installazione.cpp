#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// scripts/install, run on a build folder of its own: the program's files go
// into the user's program folder, and the data there stay as they were.

namespace {

const QString kScript = QStringLiteral(QUORVALE_SCRIPT_INSTALL);
const QStringList kPropri = {QStringLiteral("quorvale"), QStringLiteral("Guida.pdf"),
                             QStringLiteral("F24_ICI_predeterminato.pdf")};
const QString kPassword = QStringLiteral("unins000.dll");

// What a user's program folder holds after some years of work, byte by
// byte, the password changed.
const QList<QPair<QString, QByteArray>> kDati = {
    {QStringLiteral("2030.ccp"), QByteArray(960, 'A')},
    {QStringLiteral("2031.ccp"), QByteArray(955, 'B')},
    {QStringLiteral("Intestatari.idb"), QByteArray(849, 'C')},
    {QStringLiteral("Esecutori.edb"), QByteArray(1960, 'D')},
    {QStringLiteral("Cedolarini.ini"), QByteArray("[Margini]\r\nSinistro=+1,5\r\n")},
    {QStringLiteral(".quorvale.lock"), QByteArray()},
    {QStringLiteral("unins000.dll"), QByteArray("[Uninstall]\r\nSettings=la password scelta\r\n")},
    {QStringLiteral("appunti.txt"), QByteArray("del titolare")},
};

QByteArray leggi(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<manca>");
}

void scrivi(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(dati), dati.size());
}

ino_t inode(const QString &percorso)
{
    struct stat st {};
    return ::stat(QFile::encodeName(percorso).constData(), &st) == 0 ? st.st_ino : 0;
}

QStringList voci(const QString &cartella)
{
    QStringList v = QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    v.sort();
    return v;
}

} // namespace

class TestInstallazione : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void primaVolta_data();
    void primaVolta();
    void datiIntatti();
    void rifiuti_data();
    void rifiuti();

private:
    // A build whose program folder holds this generation of the program's
    // files, a default password store and, as an earlier version left
    // there, a data file.
    void costruisci(int generazione);
    // Runs the script with these arguments and this environment besides
    // the build folder; its exit code.
    int installa(const QStringList &argomenti, const QStringList &ambiente = {});
    QString file(const QString &nome, int generazione) const;

    QTemporaryDir m_tmp;
    QString m_build;
    QString m_uscita;
};

void TestInstallazione::init()
{
    QVERIFY(m_tmp.isValid());
    m_build = m_tmp.filePath(QStringLiteral("build"));
    QDir(m_build).removeRecursively();
    costruisci(1);
}

QString TestInstallazione::file(const QString &nome, int generazione) const
{
    return QStringLiteral("%1, build %2\n").arg(nome).arg(generazione);
}

void TestInstallazione::costruisci(int generazione)
{
    const QDir programma(m_build + QStringLiteral("/program"));
    QVERIFY(QDir().mkpath(programma.path()));
    for (const QString &nome : kPropri)
        scrivi(programma.filePath(nome), file(nome, generazione).toUtf8());
    QVERIFY(QFile::setPermissions(programma.filePath(QStringLiteral("quorvale")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    scrivi(programma.filePath(kPassword), "[Uninstall]\r\nSettings=la password iniziale\r\n");
    scrivi(programma.filePath(QStringLiteral("2029.ccp")), QByteArray(320, 'Z'));
}

int TestInstallazione::installa(const QStringList &argomenti, const QStringList &ambiente)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QUORVALE_FOLDER"));
    env.insert(QStringLiteral("QUORVALE_BUILD_DIR"), m_build);
    for (const QString &v : ambiente)
        env.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    p.start(kScript, argomenti);
    if (!p.waitForFinished(60000))
        return -1;
    m_uscita = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void TestInstallazione::primaVolta_data()
{
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<QStringList>("ambiente");
    QTest::addColumn<QString>("cartella"); // under the temporary folder
    QTest::newRow("cartella indicata") << QStringList{"@/altrove/Studio Rossi"} << QStringList{}
                                       << "altrove/Studio Rossi";
    QTest::newRow("QUORVALE_FOLDER") << QStringList{} << QStringList{"QUORVALE_FOLDER=@/condivisa/quorvale"}
                                     << "condivisa/quorvale";
    QTest::newRow("cartella personale") << QStringList{} << QStringList{"HOME=@/casa"} << "casa/Quorvale";
}

// A first run makes the folder and puts the program's files there, the
// default password among them, and nothing else: no data file of the
// build's folder, no temporary file.
void TestInstallazione::primaVolta()
{
    QFETCH(QStringList, argomenti);
    QFETCH(QStringList, ambiente);
    QFETCH(QString, cartella);
    for (QString &a : argomenti)
        a.replace(QLatin1Char('@'), m_tmp.path());
    for (QString &a : ambiente)
        a.replace(QLatin1Char('@'), m_tmp.path());
    const QString dove = m_tmp.filePath(cartella);
    QDir(m_tmp.filePath(cartella.section(QLatin1Char('/'), 0, 0))).removeRecursively();

    QCOMPARE(installa(argomenti, ambiente), 0);
    QStringList attese = kPropri + QStringList{kPassword};
    attese.sort();
    QCOMPARE(voci(dove), attese);
    for (const QString &nome : kPropri)
        QCOMPARE(leggi(dove + QLatin1Char('/') + nome), file(nome, 1).toUtf8());
    QCOMPARE(leggi(dove + QLatin1Char('/') + kPassword), leggi(m_build + QStringLiteral("/program/") + kPassword));
    QVERIFY(QFileInfo(dove + QStringLiteral("/quorvale")).isExecutable());
    // The data file the build's folder holds is named, not copied.
    QVERIFY2(m_uscita.contains(QStringLiteral("2029.ccp")), qPrintable(m_uscita));
}

// Installing again, after a rebuild, replaces the program's files and
// leaves every data file and the password store byte for byte. The old
// executable is replaced by a new file, not written over: a copy of the
// program that runs keeps its own.
void TestInstallazione::datiIntatti()
{
    const QString dove = m_tmp.filePath(QStringLiteral("Quorvale"));
    QDir(dove).removeRecursively();
    QCOMPARE(installa({dove}), 0);
    for (const auto &[nome, dati] : kDati)
        scrivi(dove + QLatin1Char('/') + nome, dati);
    const QString inUso = m_tmp.filePath(QStringLiteral("in uso"));
    QFile::remove(inUso);
    // A second name for the executable installed first, as a running
    // program holds it.
    QCOMPARE(::link(QFile::encodeName(dove + QStringLiteral("/quorvale")).constData(),
                    QFile::encodeName(inUso).constData()),
             0);
    const ino_t primo = inode(dove + QStringLiteral("/quorvale"));

    costruisci(2);
    QCOMPARE(installa({dove}), 0);
    for (const auto &[nome, dati] : kDati)
        QCOMPARE(leggi(dove + QLatin1Char('/') + nome), dati);
    for (const QString &nome : kPropri)
        QCOMPARE(leggi(dove + QLatin1Char('/') + nome), file(nome, 2).toUtf8());
    QVERIFY(inode(dove + QStringLiteral("/quorvale")) != primo);
    QCOMPARE(leggi(inUso), file(QStringLiteral("quorvale"), 1).toUtf8());
    QStringList attese = kPropri;
    for (const auto &[nome, dati] : kDati)
        attese << nome;
    attese.sort();
    QCOMPARE(voci(dove), attese);
}

void TestInstallazione::rifiuti_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("nella cartella di build") << "build";
    QTest::newRow("nei sorgenti") << "sorgenti";
    QTest::newRow("build incompleta") << "incompleta";
}

// A folder that a clean build or a deleted build folder would take, or a
// build that lacks a file: nothing is made and nothing replaced.
void TestInstallazione::rifiuti()
{
    QFETCH(QString, caso);
    QString dove = m_tmp.filePath(QStringLiteral("Quorvale"));
    QDir(dove).removeRecursively();
    if (caso == QLatin1String("build")) {
        dove = m_build + QStringLiteral("/utente");
    } else if (caso == QLatin1String("sorgenti")) {
        dove = QFileInfo(kScript).absolutePath() + QStringLiteral("/../dati-di-prova-installazione");
    } else {
        QVERIFY(QDir().mkpath(dove));
        scrivi(dove + QStringLiteral("/quorvale"), "vecchio");
        QVERIFY(QFile::remove(m_build + QStringLiteral("/program/Guida.pdf")));
    }
    const QStringList prima = QFileInfo::exists(dove) ? voci(dove) : QStringList();
    QVERIFY(installa({dove}) != 0);
    QVERIFY(!m_uscita.isEmpty());
    if (caso == QLatin1String("incompleta")) {
        QCOMPARE(voci(dove), prima);
        QCOMPARE(leggi(dove + QStringLiteral("/quorvale")), QByteArray("vecchio"));
    } else {
        QVERIFY(!QFileInfo::exists(dove));
    }
}

QTEST_MAIN(TestInstallazione)
#include "tst_installazione.moc"
