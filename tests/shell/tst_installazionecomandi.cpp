#include "installazioneprova.h"

// scripts/run and the scripts through sudo: the folder judged before
// anything is built, a run through sudo stopped before anything is made,
// and root told to name the program folder where it must.

class TestInstallazioneComandi : public QObject, protected ProvaInstallazione
{
    Q_OBJECT

private slots:
    void init() { preparaProva(); }
    void cleanup()
    {
        chiudiProva();
    }
    void runVerificaPrimaDiCostruire_data();
    void runVerificaPrimaDiCostruire();
    void sudo_data();
    void sudo();
    void superutenteSenzaCartella_data();
    void superutenteSenzaCartella();
};

void TestInstallazioneComandi::runVerificaPrimaDiCostruire_data()
{
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<QString>("casa");      // under the temporary folder
    QTest::addColumn<QString>("messaggio"); // empty: it installs and starts; @ the temporary folder
    QTest::addColumn<QByteArray>("passi");  // what was set up and built
    QTest::newRow("--folder= con la tilde")
        << QStringList{"--folder=~/Dati"} << "casa" << "" << QByteArray("setup\nbuild quorvale_installa\nbuild quorvale\n");
    QTest::newRow("sorgenti clonati come cartella del programma")
        << QStringList{} << "clone" << "@/clone/Quorvale, the program folder, holds these very sources"
        << QByteArray("<manca>");
    QTest::newRow("un file al posto della cartella")
        << QStringList{"--folder", "@/casa/un file"} << "casa" << "@/casa/un file, the program folder, is a file"
        << QByteArray("<manca>");
    QTest::newRow("una cartella aperta a tutti")
        << QStringList{"--folder", "~/aperta"} << "casa"
        << "@/casa/aperta may be written by users other than you and root (mode 0777"
        << QByteArray("setup\nbuild quorvale_installa\n");
    QTest::newRow("il superutente da solo, senza cartella")
        << QStringList{} << "casa" << "" << QByteArray("setup\nbuild quorvale_installa\nbuild quorvale\n");
}

// scripts/run judges the folder before it builds the program: what needs
// no build at all (the sources themselves, a file in its place) before it
// sets anything up, the install's own rules with the install tool alone;
// a folder it cannot use is refused, saying what to do, and one it can use
// is installed and the program started there.
void TestInstallazioneComandi::runVerificaPrimaDiCostruire()
{
    QFETCH(QStringList, argomenti);
    QFETCH(QString, casa);
    QFETCH(QString, messaggio);
    QFETCH(QByteArray, passi);
    const bool delSuperutente = QByteArray(QTest::currentDataTag()).startsWith("il superutente");
    if (delSuperutente && ::geteuid() != 0)
        QSKIP("root logged in on its own: it needs the superuser");
    scrivi(m_casa + QStringLiteral("/un file"), "un file");
    QVERIFY(QDir().mkpath(m_casa + QStringLiteral("/aperta")));
    QCOMPARE(::chmod(nativo(m_casa + QStringLiteral("/aperta")).constData(), 0777), 0);
    // Root names its folder: the home folder's is a user's.
    const Utente *chi = argomenti.isEmpty() && !delSuperutente && ::geteuid() == 0 ? &kUtente : nullptr;
    const int esito = esegui(QStringLiteral("run"), argomenti, {QStringLiteral("HOME=@/") + casa}, chi);
    QCOMPARE(leggi(m_tmp->filePath(QStringLiteral("passi"))), passi);
    if (!messaggio.isEmpty()) {
        QVERIFY(esito != 0);
        messaggio.replace(QLatin1Char('@'), m_tmp->path());
        QVERIFY2(m_uscita.contains(messaggio), qPrintable(m_uscita));
        QCOMPARE(voci(m_casa + QStringLiteral("/aperta")), QStringList());
        return;
    }
    QVERIFY2(esito == 0, qPrintable(m_uscita));
    // Root logged in on its own gets what any user gets: ~/Quorvale, its
    // own menu's entry, the program started there.
    const QString cartella = m_casa + (delSuperutente ? QStringLiteral("/Quorvale") : QStringLiteral("/Dati"));
    QCOMPARE(leggi(m_tmp->filePath(QStringLiteral("avvio"))), nativo(cartella + QStringLiteral("/quorvale\n")));
    const QString voce = m_casa + QStringLiteral("/.local/share/applications/")
                         + installazione::nomeVoceMenu(cartella, m_casa);
    QCOMPARE(leggi(voce), installazione::voceMenu(cartella + QStringLiteral("/quorvale"), QString(),
                                                  cartella + QLatin1Char('/') + kIcona,
                                                  installazione::titoloVoceMenu(cartella, m_casa)));
}

void TestInstallazioneComandi::sudo_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<QString>("chi");       // who ran sudo
    QTest::addColumn<QString>("messaggio"); // empty: it goes on
    QTest::addColumn<QByteArray>("passi");  // what was set up, built and tested
    QTest::newRow("run") << "run" << QStringList{} << "i49nessuno"
                         << "scripts/run: run it as yourself (i49nessuno), without sudo" << QByteArray("<manca>");
    QTest::newRow("build") << "build" << QStringList{"quorvale"} << "i49nessuno"
                           << "scripts/build: run it as yourself (i49nessuno), without sudo" << QByteArray("<manca>");
    QTest::newRow("test, come CI") << "test" << QStringList{} << "i49nessuno" << ""
                                   << QByteArray("setup --test\ncmake configure\ncmake --build\nctest\n");
    QTest::newRow("install --data") << "install" << QStringList{"--data", "@/studio", "@/opt/quorvale"}
                                    << "i49nessuno" << "" << QByteArray("<manca>");
    QTest::newRow("install --check") << "install" << QStringList{"--check", "@/opt/quorvale"} << "i49nessuno" << ""
                                     << QByteArray("<manca>");
    // Root's own shell may run sudo too: it stays root logged in on its
    // own, which builds and installs for itself.
    QTest::newRow("run, dalla shell del superutente")
        << "run" << QStringList{"--folder", "@/casa/Quorvale"} << "root" << ""
        << QByteArray("setup\ncmake configure\ncmake --build\ncmake configure\ncmake --build\n");
    QTest::newRow("build, dalla shell del superutente") << "build" << QStringList{"quorvale"} << "root" << ""
                                                        << QByteArray("cmake configure\ncmake --build\n");
}

// Through sudo (root, for a user who is not), scripts/run and scripts/build
// stop before anything is set up, built or made, saying to run them as
// oneself; the test command (as CI may run it) and the administrator's
// install go on, and the install's check builds nothing into the user's
// build folder. Run by sudo from root's own shell, they are root's own, as
// when root is logged in on its own.
void TestInstallazioneComandi::sudo()
{
    QFETCH(QString, script);
    QFETCH(QStringList, argomenti);
    QFETCH(QString, chi);
    QFETCH(QString, messaggio);
    QFETCH(QByteArray, passi);
    if (::geteuid() != 0)
        QSKIP("a run through sudo needs the superuser");
    // The real build and test commands, on a CMake and a CTest that only
    // say that they ran.
    for (const char *s : {"build", "test"}) {
        const QString copia = m_sorgenti + QStringLiteral("/scripts/") + QLatin1String(s);
        QVERIFY(QFile::remove(copia) || !QFileInfo::exists(copia));
        QVERIFY(QFile::copy(QFileInfo(QStringLiteral(QUORVALE_SCRIPT_INSTALL)).dir().filePath(QLatin1String(s)), copia));
    }
    const QString bin = m_tmp->filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    for (const char *s : {"cmake", "ctest"}) {
        scrivi(bin + QLatin1Char('/') + QLatin1String(s),
               QByteArray("#!/bin/sh\ncase \"$1\" in -S) a=configure ;; *) a=\"$1\" ;; esac\necho ") + s
                   + (qstrcmp(s, "cmake") == 0 ? " $a" : "") + " >> \"$QUORVALE_PROVA_PASSI\"\n");
        QCOMPARE(::chmod(nativo(bin + QLatin1Char('/') + QLatin1String(s)).constData(), 0755), 0);
    }
    QVERIFY(QDir().mkpath(m_tmp->filePath(QStringLiteral("studio"))));
    const int esito = esegui(script, argomenti,
                             {QStringLiteral("SUDO_USER=") + chi,
                              QStringLiteral("PATH=") + bin + QLatin1Char(':') + qEnvironmentVariable("PATH")});
    QCOMPARE(leggi(m_tmp->filePath(QStringLiteral("passi"))), passi);
    if (!messaggio.isEmpty()) {
        QCOMPARE(esito, 1);
        QVERIFY2(m_uscita.startsWith(messaggio), qPrintable(m_uscita));
        QVERIFY(!QFileInfo::exists(m_tmp->filePath(QStringLiteral("casa/Quorvale"))));
        return;
    }
    QVERIFY2(esito == 0, qPrintable(m_uscita));
    if (argomenti.contains(QStringLiteral("--data")))
        QCOMPARE(voci(m_tmp->filePath(QStringLiteral("studio"))), QStringList{kPassword});
}

void TestInstallazioneComandi::superutenteSenzaCartella_data()
{
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<QStringList>("ambiente");
    QTest::addColumn<QString>("inizio");  // how the refusal begins
    QTest::addColumn<QString>("esempio"); // the command the refusal gives, @ the temporary folder
    const QString attraversoSudo = QStringLiteral(
        "through sudo, name the program folder: without one the program would go into root's own ~/Quorvale, for "
        "root alone, and nothing was made. To install the program for yourself, run scripts/install as yourself, "
        "without sudo.");
    const QString perIlGruppo = QStringLiteral(
        "with --data, root names the program folder too: the program of a group's data folder lies apart, where "
        "only root writes and the group may reach it, and nothing was made.");
    QTest::newRow("nessuna cartella, attraverso sudo")
        << QStringList{} << QStringList{"SUDO_USER=i49nessuno"} << attraversoSudo
        << "sudo scripts/install --data /srv/quorvale /opt/quorvale";
    QTest::newRow("la sola cartella dei dati") << QStringList{"--data", "@/studio"} << QStringList{} << perIlGruppo
                                               << "scripts/install --data @/studio /opt/quorvale";
    QTest::newRow("la sola cartella dei dati, attraverso sudo")
        << QStringList{"--data", "@/studio"} << QStringList{"SUDO_USER=i49nessuno"} << perIlGruppo
        << "sudo scripts/install --data @/studio /opt/quorvale";
    QTest::newRow("solo il controllo") << QStringList{"--check", "--data", "@/studio"} << QStringList{}
                                       << perIlGruppo << "scripts/install --data @/studio /opt/quorvale";
    QTest::newRow("una cartella con spazio e apostrofo, attraverso sudo")
        << QStringList{"--data", "@/studio d'Anna"} << QStringList{"SUDO_USER=i49nessuno"} << perIlGruppo
        << "sudo scripts/install --data @/studio\\ d\\'Anna /opt/quorvale";
}

// Root names the program folder through sudo (its own ~/Quorvale would be
// root's program alone) and for a group's data folder (whose program lies
// apart, for the group): named by neither an argument nor QUORVALE_FOLDER,
// it is refused at once, with nothing made (no /root/Quorvale, no menu
// entry), saying to name one and how, as the reader runs it.
void TestInstallazioneComandi::superutenteSenzaCartella()
{
    QFETCH(QStringList, argomenti);
    QFETCH(QStringList, ambiente);
    QFETCH(QString, inizio);
    QFETCH(QString, esempio);
    if (::geteuid() != 0)
        QSKIP("the refusal is the superuser's: it needs the superuser");
    for (const QString &a : argomenti)
        if (a.startsWith(QLatin1Char('@'))) {
            const QString studio = QString(a).replace(QLatin1Char('@'), m_tmp->path());
            QVERIFY(QDir().mkpath(studio));
            prepara(studio, 0, kGruppoMembri, 02770);
        }
    const QStringList prima = albero(m_tmp->path());
    QCOMPARE(installa(argomenti, ambiente), 1);
    esempio.replace(QLatin1Char('@'), m_tmp->path());
    QVERIFY2(m_uscita.startsWith(QStringLiteral("scripts/install: ") + inizio)
                 && m_uscita.contains(QStringLiteral(": ") + esempio + QStringLiteral(" (README")),
             qPrintable(m_uscita));
    QCOMPARE(leggi(m_tmp->filePath(QStringLiteral("passi"))), QByteArray("<manca>"));
    QCOMPARE(albero(m_tmp->path()), prima);
    // The example names the folder as the shell reads it: its words, word
    // for word, are the install's arguments.
    QProcess p;
    p.start(QStringLiteral("/bin/bash"),
            {QStringLiteral("-c"), QStringLiteral("sudo() { \"$@\"; }; scripts/install() { printf '%s\\n' \"$@\"; }; ")
                                       + esempio});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QStringList parole{QStringLiteral("--data"), argomenti.value(argomenti.indexOf(QStringLiteral("--data")) + 1),
                       QStringLiteral("/opt/quorvale")};
    if (!argomenti.contains(QStringLiteral("--data")))
        parole[1] = QStringLiteral("/srv/quorvale");
    parole[1].replace(QLatin1Char('@'), m_tmp->path());
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), parole.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

QTEST_MAIN(TestInstallazioneComandi)
#include "tst_installazionecomandi.moc"
