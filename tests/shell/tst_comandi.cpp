#include "programmareale.h"

#include "file/installazione.h"
#include "shell/archiviopassword.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// The commands the README gives and the scripts that set up and run the
// tests, as their users meet them: each README command is read from the
// README itself and run by bash as it stands, against menu entries that the
// install really writes, in a home folder of the test's own; scripts/test
// and scripts/setup are copied into sources of their own and run with the
// tools they call stood in for where they would act on the system.

namespace {

constexpr char kProvaSalti[] = "QUORVALE_PROVA_SALTI";

QByteArray nativo(const QString &percorso) { return QFile::encodeName(percorso); }

void scrivi(const QString &percorso, const QByteArray &dati, bool eseguibile = false)
{
    QVERIFY(QDir().mkpath(QFileInfo(percorso).path()));
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(dati), dati.size());
    f.close();
    QCOMPARE(::chmod(nativo(percorso).constData(), eseguibile ? 0755 : 0644), 0);
}

// The README's command lines (a code block's lines, indented) that hold
// every one of these pieces.
QStringList comandiDelReadme(const QStringList &pezzi)
{
    QFile f(QStringLiteral(QUORVALE_README));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList comandi;
    for (const QString &riga : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (!riga.startsWith(QLatin1String("    ")))
            continue;
        const QString comando = riga.trimmed();
        if (std::all_of(pezzi.cbegin(), pezzi.cend(), [&comando](const QString &p) { return comando.contains(p); }))
            comandi << comando;
    }
    return comandi;
}

struct Esito
{
    int codice = -1;
    QString uscita, errori;
};

// Runs a command in bash, as pasted into a terminal, in this environment.
Esito bash(const QString &comando, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"), comando});
    Esito e;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return e;
    e.codice = p.exitCode();
    e.uscita = QString::fromUtf8(p.readAllStandardOutput());
    e.errori = QString::fromUtf8(p.readAllStandardError());
    return e;
}

QStringList righe(const QString &testo)
{
    QStringList r = testo.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    r.sort();
    return r;
}

} // namespace

// Run by scripts/test in the skip line's test: cases that skip as an
// ordinary user, for needing the superuser or for something else, one that
// passes and one that fails.
class ProvaSalti : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qgetenv(kProvaSalti) == "iniziale" && ::geteuid() != 0)
            QSKIP("no private CUPS scheduler: it needs the superuser (a mount namespace for cups-pdf's settings)");
    }
    void altriUtenti_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("uno") << 1;
        QTest::newRow("due") << 2;
    }
    void altriUtenti()
    {
        if (::geteuid() != 0)
            QSKIP("other users can be taken only by the superuser");
    }
    void altraCartella()
    {
        if (::geteuid() != 0)
            QSKIP("only the superuser can give a folder to another user");
    }
    void altroMotivo() { QSKIP("pdftotext is not installed"); }
    void comeRoot()
    {
        if (::geteuid() == 0)
            QSKIP("file permissions do not bind the superuser");
    }
    void passa() { QVERIFY(true); }
    void fallisce()
    {
        if (qgetenv(kProvaSalti) == "fallisce")
            QFAIL("a failure of its own");
    }
};

class TestComandi : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void vociDiUnaCartella_data();
    void vociDiUnaCartella();
    void lanciatoriDelProgrammaVecchio_data();
    void lanciatoriDelProgrammaVecchio();
    void saltiPerIlSuperutente();
    void pacchettiInstallati_data();
    void pacchettiInstallati();

private:
    // The program's files as the build lays them out, and the first store.
    void costruisci();
    // Installs the program into programma, on the data folder dati (none:
    // its own), with its entry in the applications folder menu.
    void installa(const QString &programma, const QString &dati, const QString &menu);
    QProcessEnvironment ambiente(const QString &casa) const;

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_casa;
};

void TestComandi::init()
{
    ::umask(022);
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    QCOMPARE(::chmod(nativo(m_tmp->path()).constData(), 0755), 0);
    m_casa = m_tmp->filePath(QStringLiteral("casa"));
    QVERIFY(QDir().mkpath(m_casa));
}

QProcessEnvironment TestComandi::ambiente(const QString &casa) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), casa);
    for (const char *v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DESKTOP_DIR", "CDPATH"})
        env.remove(QLatin1String(v));
    return env;
}

void TestComandi::costruisci()
{
    const QString origine = m_tmp->filePath(QStringLiteral("build/program"));
    for (const QString &nome : installazione::fileDelProgramma())
        scrivi(origine + QLatin1Char('/') + nome, nome.toUtf8() + '\n', nome == QLatin1String("quorvale"));
    QVERIFY(archiviopassword::scrivi(m_tmp->filePath(QStringLiteral("build/unins000.dll")),
                                     archiviopassword::normalizza(archiviopassword::kPredefinita)));
}

void TestComandi::installa(const QString &programma, const QString &dati, const QString &menu)
{
    if (!dati.isEmpty()) {
        QVERIFY(QDir().mkpath(dati));
        QCOMPARE(::chmod(nativo(dati).constData(), 02770), 0);
    }
    installazione::Richiesta r;
    r.origine = m_tmp->filePath(QStringLiteral("build/program"));
    r.archivio = m_tmp->filePath(QStringLiteral("build/unins000.dll"));
    r.programma = programma;
    r.dati = dati;
    r.menu = menu;
    r.casa = m_casa;
    QString errore;
    QStringList avvisi;
    QVERIFY2(installazione::installa(r, &errore, &avvisi), qPrintable(errore));
    const QString voce = menu + QLatin1Char('/')
                         + installazione::nomeVoceMenu(dati.isEmpty() ? programma : dati, m_casa);
    QVERIFY2(QFileInfo::exists(voce), qPrintable(avvisi.join(QLatin1Char('\n'))));
}

void TestComandi::vociDiUnaCartella_data()
{
    QTest::addColumn<QString>("cartella"); // after "cartella=", as a reader writes it; "": as the README has it
    QTest::addColumn<QStringList>("voci"); // the data folders of the entries named: "~/" yours, "/" everyone's
    QTest::addColumn<bool>("senzaCartelle"); // neither applications folder exists
    QTest::newRow("come nel README") << "" << QStringList{QStringLiteral("~/Quorvale")} << false;
    QTest::newRow("un'altra che comincia allo stesso modo")
        << "~/QuorvaleProve" << QStringList{QStringLiteral("~/QuorvaleProve")} << false;
    QTest::newRow("spazio e accento") << "~/\"Studio Città\"" << QStringList{QStringLiteral("~/Studio Città")}
                                      << false;
    QTest::newRow("caratteri da citare") << "~/'100% a$b'" << QStringList{QStringLiteral("~/100% a$b")} << false;
    QTest::newRow("di un gruppo") << "@/opt/quorvale"
                                  << QStringList{QStringLiteral("/srv/quorvale"), QStringLiteral("/srv/altro")}
                                  << false;
    QTest::newRow("barra finale") << "@/opt/quorvale/"
                                  << QStringList{QStringLiteral("/srv/quorvale"), QStringLiteral("/srv/altro")}
                                  << false;
    QTest::newRow("nessuna voce") << "~/Nessuna" << QStringList{} << false;
    QTest::newRow("cartelle mancanti") << "" << QStringList{} << true;
}

// The removal's search, as the README gives it, names exactly the entries
// that start the program of the folder written after "cartella=", as the
// README writes folders (with ~, quoted where a name has blanks): not
// those of a folder whose name begins the same, nor of another program
// folder on the same data folders; a missing applications folder is
// passed over quietly, and finding nothing is said by the exit code alone.
void TestComandi::vociDiUnaCartella()
{
    QFETCH(QString, cartella);
    QFETCH(QStringList, voci);
    QFETCH(bool, senzaCartelle);
    const QStringList comandi = comandiDelReadme({QStringLiteral("TryExec="), QStringLiteral("quorvale*.desktop")});
    QCOMPARE(comandi.size(), 1);
    QString comando = comandi.first();
    const QString sistemaNelReadme = QStringLiteral("/usr/local/share/applications/");
    const QString comeNelReadme = QStringLiteral("cartella=~/Quorvale;");
    QVERIFY2(comando.startsWith(comeNelReadme) && comando.contains(sistemaNelReadme), qPrintable(comando));

    // Everyone's applications folder is the test's own.
    const QString sistema = m_tmp->filePath(QStringLiteral("sistema/applications"));
    const QString mie = m_casa + QStringLiteral("/.local/share/applications");
    comando.replace(sistemaNelReadme, sistema + QLatin1Char('/'));
    if (!cartella.isEmpty())
        comando.replace(comeNelReadme, QStringLiteral("cartella=%1;").arg(cartella.replace(QLatin1Char('@'),
                                                                                          m_tmp->path())));
    if (!senzaCartelle) {
        costruisci();
        for (const char *p : {"Quorvale", "QuorvaleProve", "Studio Città", "100% a$b"})
            installa(m_casa + QLatin1Char('/') + QString::fromUtf8(p), QString(), mie);
        const QString opt = m_tmp->filePath(QStringLiteral("opt/quorvale"));
        for (const char *d : {"srv/quorvale", "srv/altro"})
            installa(opt, m_tmp->filePath(QLatin1String(d)), sistema);
        installa(opt + QLatin1Char('2'), m_tmp->filePath(QStringLiteral("srv/terzo")), sistema);
        installa(opt + QStringLiteral(" vecchio"), m_tmp->filePath(QStringLiteral("srv/quarto")), sistema);
    }
    QStringList attese;
    for (const QString &v : std::as_const(voci)) {
        if (v.startsWith(QLatin1String("~/")))
            attese << mie + QLatin1Char('/') + installazione::nomeVoceMenu(m_casa + v.mid(1), m_casa);
        else
            attese << sistema + QLatin1Char('/') + installazione::nomeVoceMenu(m_tmp->path() + v, m_casa);
    }
    attese.sort();

    const Esito e = bash(comando, ambiente(m_casa));
    QCOMPARE(e.errori, QString());
    QCOMPARE(righe(e.uscita), attese);
    QCOMPARE(e.codice, attese.isEmpty() ? 1 : 0);
}

void TestComandi::lanciatoriDelProgrammaVecchio_data()
{
    QTest::addColumn<QString>("desktop");    // the desktop's folder, as user-dirs.dirs names it ("": none named)
    QTest::addColumn<QString>("nonDesktop"); // a folder of the home that is not the desktop's
    QTest::addColumn<bool>("senzaCartelle");
    QTest::newRow("desktop italiano") << "Scrivania" << "Desktop" << false;
    QTest::newRow("desktop inglese") << "" << "Scrivania" << false;
    QTest::newRow("cartelle mancanti") << "Scrivania" << "Desktop" << true;
}

// The move's search, as the README gives it, finds every menu entry and
// desktop launcher that starts the old shared folder's program, in the
// desktop's own folder whatever its language, and nothing else: not the
// new entry, which names that folder as its data, nor the launcher of
// another program; a missing folder is passed over quietly.
void TestComandi::lanciatoriDelProgrammaVecchio()
{
    QFETCH(QString, desktop);
    QFETCH(QString, nonDesktop);
    QFETCH(bool, senzaCartelle);
    const QStringList comandi = comandiDelReadme({QStringLiteral("xdg-user-dir DESKTOP")});
    QCOMPARE(comandi.size(), 1);
    const QString comando = comandi.first();
    QVERIFY2(comando.startsWith(QLatin1String("p=/srv/quorvale/quorvale;")), qPrintable(comando));

    if (!desktop.isEmpty())
        scrivi(m_casa + QStringLiteral("/.config/user-dirs.dirs"),
               "XDG_DESKTOP_DIR=\"$HOME/" + desktop.toUtf8() + "\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documenti\"\n");
    const QString cartellaDesktop = m_casa + QLatin1Char('/') + (desktop.isEmpty() ? QStringLiteral("Desktop") : desktop);
    const QString mie = m_casa + QStringLiteral("/.local/share/applications");
    const QByteArray vecchia = installazione::voceMenu(QStringLiteral("/srv/quorvale/quorvale"), QString(),
                                                       QStringLiteral("/srv/quorvale/quorvale.png"));
    const QByteArray aMano = "[Desktop Entry]\nType=Application\nName=ICI\nExec=/srv/quorvale/quorvale\n";
    QStringList attese;
    if (!senzaCartelle) {
        // The entry of the earlier install, a copy of it and a launcher
        // made by hand: the old program's.
        scrivi(mie + QStringLiteral("/quorvale.desktop"), vecchia);
        scrivi(cartellaDesktop + QStringLiteral("/Quorvale.desktop"), vecchia);
        scrivi(cartellaDesktop + QStringLiteral("/ICI.desktop"), aMano);
        attese << mie + QStringLiteral("/quorvale.desktop") << cartellaDesktop + QStringLiteral("/Quorvale.desktop")
               << cartellaDesktop + QStringLiteral("/ICI.desktop");
        // The new entry, and launchers of other programs.
        scrivi(mie + QStringLiteral("/quorvale-srv-quorvale.desktop"),
               installazione::voceMenu(QStringLiteral("/opt/quorvale/quorvale"), QStringLiteral("/srv/quorvale"),
                                       QStringLiteral("/opt/quorvale/quorvale.png")));
        scrivi(cartellaDesktop + QStringLiteral("/prove.desktop"),
               installazione::voceMenu(QStringLiteral("/srv/quorvale/quorvale2"), QString(),
                                       QStringLiteral("/srv/quorvale/quorvale.png")));
        scrivi(cartellaDesktop + QStringLiteral("/altra.desktop"),
               installazione::voceMenu(QStringLiteral("/srv/quorvale-prove/quorvale"), QString(),
                                       QStringLiteral("/srv/quorvale/quorvale.png")));
        // Not the desktop's folder.
        scrivi(m_casa + QLatin1Char('/') + nonDesktop + QStringLiteral("/ICI.desktop"), aMano);
    } else {
        QVERIFY(QDir().mkpath(m_casa + QStringLiteral("/.config")));
    }
    attese.sort();

    const Esito e = bash(comando, ambiente(m_casa));
    QCOMPARE(e.errori, QString());
    QCOMPARE(righe(e.uscita), attese);
    QCOMPARE(e.codice, attese.isEmpty() ? 1 : 0);
}

// scripts/test, run as an ordinary user, ends by saying how many cases
// skipped for needing the superuser, those only, whether the tests pass or
// not; run as the superuser, nothing skips for that, and it says nothing.
// Its CTest runs test programs of this one's own.
void TestComandi::saltiPerIlSuperutente()
{
    const QString sorgenti = m_tmp->filePath(QStringLiteral("sorgenti"));
    const QString build = m_tmp->filePath(QStringLiteral("build"));
    QVERIFY(QDir().mkpath(build));
    QFile copia(QStringLiteral(QUORVALE_SCRIPTS "/test"));
    QVERIFY(copia.open(QIODevice::ReadOnly));
    scrivi(sorgenti + QStringLiteral("/scripts/test"), copia.readAll(), true);
    // Setting up and building are done.
    for (const char *s : {"setup", "build"})
        scrivi(sorgenti + QStringLiteral("/scripts/") + QLatin1String(s), "#!/bin/sh\nexit 0\n", true);
    const QString programma = QCoreApplication::applicationFilePath();
    QByteArray ctest;
    // Every case; every case, with the program skipped at its start; the
    // failing case alone.
    for (const auto &[modo, caso] : {std::pair{"salti", ""}, std::pair{"iniziale", ""}, std::pair{"fallisce", "fallisce"}})
        ctest += QStringLiteral("add_test(prova/%1 \"%2\" %4)\nset_tests_properties(prova/%1 PROPERTIES ENVIRONMENT "
                                "\"%3=%1\")\n")
                     .arg(QLatin1String(modo), programma, QLatin1String(kProvaSalti), QLatin1String(caso))
                     .toUtf8();
    scrivi(build + QStringLiteral("/CTestTestfile.cmake"), ctest);

    // As an ordinary user: the superuser hands the build folder to one.
    const Utente comune = ::geteuid() == 0 ? Utente{4323, {4323}} : questoUtente();
    QList<const Utente *> utenti{&comune};
    const Utente superutente{0, {0}};
    if (::geteuid() == 0) {
        QCOMPARE(::chown(nativo(build).constData(), comune.uid, comune.gruppi.front()), 0);
        utenti << &superutente;
    }
    for (const Utente *u : std::as_const(utenti)) {
        QProcess p;
        QProcessEnvironment env = ambiente(m_casa);
        env.insert(QStringLiteral("QUORVALE_BUILD_DIR"), build);
        env.remove(QLatin1String(kProvaSalti));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_tmp->path());
        comeUtente(p, *u);
        p.start(sorgenti + QStringLiteral("/scripts/test"), {});
        QVERIFY(p.waitForFinished(300000));
        const QString uscita = QString::fromUtf8(p.readAllStandardOutput());
        // The failing test's failure, then the count: two rows, a case and
        // a whole program skipped at its start.
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 8, qPrintable(uscita));
        QVERIFY2(uscita.contains(QLatin1String("a failure of its own")), qPrintable(uscita));
        const QString ultima = uscita.trimmed().section(QLatin1Char('\n'), -1);
        if (u->uid == 0)
            QVERIFY2(!uscita.contains(QLatin1String("skipped because")), qPrintable(uscita));
        else
            QCOMPARE(ultima, QStringLiteral("4 test cases were skipped because they need the superuser: they run "
                                            "when scripts/test runs as root, as in CI."));
    }
}

void TestComandi::pacchettiInstallati_data()
{
    QTest::addColumn<QString>("stato"); // one package's, as dpkg-query gives it ("": unknown to it)
    QTest::addColumn<int>("esitoApt");
    QTest::addColumn<bool>("installa");
    QTest::newRow("installato") << "install ok installed" << 0 << false;
    QTest::newRow("trigger da eseguire") << "install ok triggers-pending" << 0 << false;
    QTest::newRow("trigger attesi") << "install ok triggers-awaited" << 0 << false;
    QTest::newRow("bloccato alla sua versione") << "hold ok installed" << 0 << false;
    QTest::newRow("spacchettato soltanto") << "install ok unpacked" << 0 << true;
    QTest::newRow("configurato a metà") << "install ok half-configured" << 0 << true;
    QTest::newRow("installato a metà") << "install reinstreq half-installed" << 0 << true;
    QTest::newRow("rimosso, con la configurazione") << "deinstall ok config-files" << 0 << true;
    QTest::newRow("mancante") << "" << 0 << true;
    QTest::newRow("apt non riesce") << "" << 100 << true;
}

// scripts/setup installs only what is missing, and a package that waits
// for its triggers while another run of the package manager ends is not
// missing; what it installs, apt installs waiting for such a run to end,
// and the script says so, and says what to do when that fails.
void TestComandi::pacchettiInstallati()
{
    QFETCH(QString, stato);
    QFETCH(int, esitoApt);
    QFETCH(bool, installa);
    const QString sorgenti = m_tmp->filePath(QStringLiteral("sorgenti"));
    QFile copia(QStringLiteral(QUORVALE_SCRIPTS "/setup"));
    QVERIFY(copia.open(QIODevice::ReadOnly));
    scrivi(sorgenti + QStringLiteral("/scripts/setup"), copia.readAll(), true);
    // The package manager's tools: every package installed but xdg-utils,
    // whose state the row gives; what apt-get is asked, written down.
    const QString strumenti = m_tmp->filePath(QStringLiteral("strumenti"));
    const QString apt = m_tmp->filePath(QStringLiteral("apt"));
    scrivi(strumenti + QStringLiteral("/dpkg-query"),
           "#!/bin/sh\nfor p; do :; done\n"
           "if [ \"$p\" = xdg-utils ]; then s=\"$QUORVALE_PROVA_STATO\"; else s='install ok installed'; fi\n"
           "if [ -z \"$s\" ]; then echo \"dpkg-query: no packages found matching $p\" >&2; exit 1; fi\n"
           "printf '%s' \"$s\"\n",
           true);
    scrivi(strumenti + QStringLiteral("/apt-get"),
           "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$QUORVALE_PROVA_APT\"\nexit \"$QUORVALE_PROVA_ESITO\"\n", true);
    scrivi(strumenti + QStringLiteral("/sudo"), "#!/bin/sh\nexec \"$@\"\n", true);

    QProcess p;
    QProcessEnvironment env = ambiente(m_casa);
    env.insert(QStringLiteral("PATH"), strumenti + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("QUORVALE_PROVA_STATO"), stato);
    env.insert(QStringLiteral("QUORVALE_PROVA_APT"), apt);
    env.insert(QStringLiteral("QUORVALE_PROVA_ESITO"), QString::number(esitoApt));
    p.setProcessEnvironment(env);
    p.start(sorgenti + QStringLiteral("/scripts/setup"), {});
    QVERIFY(p.waitForFinished(60000));
    const QString uscita = QString::fromUtf8(p.readAllStandardOutput());
    const QString errori = QString::fromUtf8(p.readAllStandardError());
    QFile chiesto(apt);
    const QStringList chiamate =
        chiesto.open(QIODevice::ReadOnly) ? QString::fromUtf8(chiesto.readAll()).split(QLatin1Char('\n'),
                                                                                         Qt::SkipEmptyParts)
                                          : QStringList();
    QCOMPARE(p.exitCode(), esitoApt == 0 ? 0 : 1);
    if (!installa) {
        QCOMPARE(chiamate, QStringList());
        QCOMPARE(uscita, QString());
        QCOMPARE(errori, QString());
        return;
    }
    // Each call of apt waits for the package manager's lock, minutes.
    static const QRegularExpression attesa(QStringLiteral("(^| )-o DPkg::Lock::Timeout=([0-9]+) "));
    QCOMPARE(chiamate.size(), esitoApt == 0 ? 2 : 1);
    for (const QString &c : chiamate) {
        const QRegularExpressionMatch m = attesa.match(c);
        QVERIFY2(m.hasMatch() && m.captured(2).toInt() >= 300, qPrintable(c));
    }
    QVERIFY2(chiamate.first().endsWith(QLatin1String(" update")), qPrintable(chiamate.first()));
    if (esitoApt == 0)
        QVERIFY2(chiamate.last().endsWith(QLatin1String(" install -y --no-install-recommends xdg-utils")),
                 qPrintable(chiamate.last()));
    QVERIFY2(uscita.startsWith(QLatin1String("Installing: xdg-utils\n"))
                 && uscita.contains(QLatin1String("this waits for it to end, up to 10 minutes")),
             qPrintable(uscita));
    if (esitoApt == 0)
        QCOMPARE(errori, QString());
    else
        QCOMPARE(errori, QStringLiteral("scripts/setup: apt-get update did not succeed (its messages are above), so "
                                        "these packages are still missing:\n  xdg-utils\nIf another run of the "
                                        "package manager held its lock for more than 10 minutes, run your command "
                                        "again once that run has ended.\n"));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kProvaSalti)) {
        ProvaSalti t;
        return QTest::qExec(&t, argc, argv);
    }
    TestComandi t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_comandi.moc"
