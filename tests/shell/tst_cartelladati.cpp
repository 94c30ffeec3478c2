#include "avvioprova.h"

#include "file/altrui.h"

// The data folder named at the start, as users meet it: the real program,
// installed by scripts/install or run from the build, started as the
// superuser or as another user. The data folder is where the program
// works, for every user who shares it; a folder that a user may not reach
// is said in a window that says what to do, and what it says to do works.

class TestCartellaDati : public QObject, private ProvaAvvio
{
    Q_OBJECT

private slots:
    void init() { prepara(); }
    void cleanup() { pulisci(); }
    void dueUtentiSullaCartellaDati();
    void cartellaSenzaAccesso_data();
    void cartellaSenzaAccesso();
    void cartellaSopraChiusa_data();
    void cartellaSopraChiusa();
};

// The way of sharing the README gives: the superuser installs the program
// where only the superuser writes, with the group's folder as its data
// folder (which gets the password store, and nothing of the program), and
// everyone's menu entry. Each colleague starts what the entry starts: the
// program works in the data folder, for one colleague at a time, and
// writes nothing beside itself.
void TestCartellaDati::dueUtentiSullaCartellaDati()
{
    SOLO_SUPERUTENTE();
    const QString programma = m_tmp->filePath(QStringLiteral("opt/quorvale"));
    const QString studio = cartella(QStringLiteral("srv/studio"), 0, kStudio, 02770);
    const QString sistema = cartella(QStringLiteral("share"));
    QProcess installa;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVALE_BUILD_DIR"), kBuildDaInstallare);
    env.insert(QStringLiteral("XDG_DATA_DIRS"), sistema + QStringLiteral(":/usr/share"));
    env.insert(QStringLiteral("HOME"), m_casa);
    env.remove(QStringLiteral("QUORVALE_FOLDER"));
    installa.setProcessEnvironment(env);
    installa.start(QStringLiteral(QUORVALE_SCRIPT_INSTALL), {QStringLiteral("--data"), studio, programma});
    QVERIFY(installa.waitForFinished(120000));
    QVERIFY2(installa.exitCode() == 0, installa.readAllStandardError().constData());

    QStringList propri = {QStringLiteral("F24_ICI_predeterminato.pdf"), QStringLiteral("Guida.pdf"),
                          QStringLiteral("quorvale"), QStringLiteral("quorvale.png")};
    const auto voci = [](const QString &c) {
        return QDir(c).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    };
    QCOMPARE(voci(programma), propri);
    QCOMPARE(voci(studio), QStringList{QStringLiteral("unins000.dll")});
    struct stat st;
    QCOMPARE(::stat(nativo(studio + QStringLiteral("/unins000.dll")).constData(), &st), 0);
    QCOMPARE(st.st_gid, kStudio);
    QCOMPARE(st.st_mode & 0060, mode_t(0060));
    QFile voce(sistema + QStringLiteral("/applications/") + installazione::nomeVoceMenu(studio, QString()));
    QVERIFY(voce.open(QIODevice::ReadOnly));
    const QString eseguibile = programma + QStringLiteral("/quorvale");
    QVERIFY(QString::fromUtf8(voce.readAll())
                .split(QLatin1Char('\n'))
                .contains(QStringLiteral("Exec=%1 %2").arg(eseguibile, studio)));

    QProcess titolare;
    avvia(titolare, eseguibile, {studio}, kTitolare);
    const QString blocco = studio + QStringLiteral("/.quorvale.lock");
    QTRY_VERIFY_WITH_TIMEOUT(bloccoTenuto(studio, titolare.processId()) || titolare.state() == QProcess::NotRunning, 60000);
    QCOMPARE(titolare.state(), QProcess::Running);
    for (const Utente *altro : {&kCollega, &kSuperutente}) {
        QProcess p;
        avvia(p, eseguibile, {studio}, *altro);
        const Esito e = attendi(p);
        QVERIFY(e.finito);
        QCOMPARE(e.codice, 1);
        QCOMPARE(e.boxes.size(), 1);
        QCOMPARE(e.boxes[0].titolo, kTitoloInUso);
        QVERIFY(e.boxes[0].testo.contains(blocco));
    }
    titolare.kill();
    titolare.waitForFinished(60000);
    QCOMPARE(QString::fromUtf8(titolare.readAllStandardOutput()), QString());

    QProcess collega;
    avvia(collega, eseguibile, {studio}, kCollega);
    QTRY_VERIFY_WITH_TIMEOUT(bloccoTenuto(studio, collega.processId()) || collega.state() == QProcess::NotRunning, 60000);
    QCOMPARE(collega.state(), QProcess::Running);
    collega.kill();
    collega.waitForFinished(60000);
    QCOMPARE(QString::fromUtf8(collega.readAllStandardOutput()), QString());
    QCOMPARE(voci(programma), propri);
    QCOMPARE(voci(studio), (QStringList{QStringLiteral(".quorvale.lock"), QStringLiteral("unins000.dll")}));
}

void TestCartellaDati::cartellaSenzaAccesso_data()
{
    QTest::addColumn<QString>("utente");
    QTest::addColumn<uint>("uid");
    QTest::addColumn<uint>("gid");               // the session's own group
    QTest::addColumn<bool>("sessioneConStudio"); // studio among the session's others (else none)
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("nome");    // the folder's, in the test's folder
    QTest::addColumn<QString>("cheFare"); // @: the folder; #: the test's folder
    const QString sessione = QStringLiteral(
        "L'utente %1 fa parte del gruppo studio, ma questa sessione è cominciata prima che vi fosse aggiunto, e "
        "l'aggiunta vale soltanto per le sessioni iniziate dopo: chiudere la sessione (uscire dal desktop), accedere "
        "di nuovo e avviare di nuovo il programma.");
    const QString permessi = QStringLiteral(
        "%1, ma i permessi della cartella non gli consentono di entrarvi: chiedere a chi possiede la cartella o "
        "all'amministratore del sistema di correggerli (per la cartella di un gruppo, come spiega il README: %2).");
    const QString membro = QStringLiteral("L'utente %1 fa già parte del gruppo studio in questa sessione");
    const QString proprio = QStringLiteral("La cartella appartiene all'utente %1");
    QTest::newRow("non elencato nel gruppo")
        << "bruno" << 4322u << 4322u << false << 02770 << "studio"
        << "L'utente bruno non fa parte del gruppo studio: chiedere all'amministratore del sistema di aggiungerlo al "
           "gruppo studio.";
    QTest::newRow("tra i membri, sessione di prima") << "anna" << 4321u << 4321u << false << 02770 << "studio"
                                                      << sessione.arg(QStringLiteral("anna"));
    QTest::newRow("gruppo primario, sessione di prima") << "carla" << 4324u << 4324u << false << 02770 << "studio"
                                                         << sessione.arg(QStringLiteral("carla"));
    QTest::newRow("nel gruppo in questa sessione")
        << "anna" << 4321u << 4321u << true << 02700 << "studio"
        << permessi.arg(membro.arg(QStringLiteral("anna")), QStringLiteral("sudo chmod 2770 @"));
    // The group as the session's own, none among its others.
    QTest::newRow("gruppo primario in questa sessione")
        << "carla" << 4324u << 4320u << false << 02700 << "studio"
        << permessi.arg(membro.arg(QStringLiteral("carla")), QStringLiteral("sudo chmod 2770 @"));
    QTest::newRow("nel gruppo, nome con spazio e apostrofo")
        << "anna" << 4321u << 4321u << true << 02700 << "studio d'Anna"
        << permessi.arg(membro.arg(QStringLiteral("anna")), QStringLiteral("sudo chmod 2770 '#/studio d'\\''Anna'"));
    // As an ordinary user: this user, on a folder of its own.
    QTest::newRow("proprietario") << "dario" << 4323u << 4323u << false << 0 << "studio"
                                  << permessi.arg(proprio, QStringLiteral("chmod 2770 @"));
    QTest::newRow("proprietario, nome con spazio e apostrofo")
        << "dario" << 4323u << 4323u << false << 0 << "studio d'Anna"
        << permessi.arg(proprio, QStringLiteral("chmod 2770 '#/studio d'\\''Anna'"));
}

// A user who may not look inside the data folder: the window names the
// user, the folder and its group, and says what to do as the user database
// tells the cases apart (not in the group: ask to be added; listed, but in
// a session begun before: log in again; in the group in this session, as
// one of its others or as its own, or the folder's owner: the folder's
// permissions), and nothing else; the program ends with 1 and writes
// nothing there. The command the window gives reads in a shell as that
// folder, whatever its name holds: run as written, by the owner or through
// sudo, it opens that very folder to its group.
void TestCartellaDati::cartellaSenzaAccesso()
{
    QFETCH(QString, utente);
    QFETCH(uint, uid);
    QFETCH(uint, gid);
    QFETCH(bool, sessioneConStudio);
    QFETCH(int, modo);
    QFETCH(QString, nome);
    QFETCH(QString, cheFare);
    const bool proprietario = uid == 4323;
    const bool superutente = ::geteuid() == 0;
    if (!superutente && !proprietario)
        QSKIP("other users can be taken only by the superuser");
    const QString dati = cartellaDati(nome);
    QString gruppo = QStringLiteral("studio");
    if (superutente) {
        QCOMPARE(::chown(nativo(dati).constData(), proprietario ? uid : 0, kStudio), 0);
    } else {
        utente = altrui::nomeUtente(::geteuid());
        gruppo = altrui::nomeGruppo(::getegid());
    }
    if (proprietario)
        cheFare = cheFare.arg(utente);
    cheFare.replace(QLatin1Char('@'), dati).replace(QLatin1Char('#'), m_tmp->path());
    QCOMPARE(::chmod(nativo(dati).constData(), mode_t(modo)), 0);

    QProcess p;
    p.setProcessEnvironment(ambienteConSonda(QStringLiteral(QUORVALE_SONDA_AVVIO), m_casa));
    if (superutente)
        comeElencato(p, uid, gid, sessioneConStudio ? std::vector<gid_t>{kStudio} : std::vector<gid_t>{});
    p.start(kEseguibile, {dati});
    const Esito e = attendi(p);
    // The command given, by whoever it is for: the owner, or the superuser.
    const QString testo = e.boxes.value(0).testo;
    const qsizetype inizio = testo.indexOf(QLatin1String("README: "));
    const qsizetype fine = testo.indexOf(QLatin1String(").\n\n"), inizio);
    bool riuscito = false;
    struct stat dopo {};
    if (inizio >= 0 && fine > inizio) {
        riuscito = comandoRiuscito(testo.mid(inizio + 8, fine - inizio - 8),
                                   superutente && proprietario ? Utente{uid, {gid_t(uid)}} : questoUtente());
        ::stat(nativo(dati).constData(), &dopo);
    }
    QCOMPARE(::chmod(nativo(dati).constData(), 0755), 0);
    QVERIFY2(e.finito && e.codice == 1, qPrintable(QString::number(e.codice) + QLatin1Char(' ') + e.errore));
    QCOMPARE(e.boxes.size(), 1);
    QCOMPARE(e.boxes[0].titolo, kTitoloSenzaAccesso);
    QCOMPARE(e.boxes[0].testo,
             QStringLiteral("L'utente %1 non ha il permesso di accedere alla cartella dei dati %2, indicata "
                            "all'avvio, che appartiene al gruppo %3.\n\n%4\n\nIl programma verrà ora terminato.")
                 .arg(utente, dati, gruppo, cheFare));
    QCOMPARE(QDir(dati).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("unins000.dll")});
    if (inizio >= 0) {
        QVERIFY(riuscito);
        // Read, written and searched by owner and group, nobody else; the
        // setgid bit stays only for a member of the group.
        QCOMPARE(dopo.st_mode & 0777, mode_t(0770));
    }
}

void TestCartellaDati::cartellaSopraChiusa_data()
{
    QTest::addColumn<QString>("sopra");       // the folder closed to the user, in the test's folder
    QTest::addColumn<uint>("proprietario");   // its owner, and the user who starts (4323: the same)
    QTest::addColumn<uint>("gruppo");
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("chi");     // its owner and group as the window names them
    QTest::addColumn<QString>("comando"); // #: the test's folder
    QTest::newRow("di un altro utente") << "admin" << 4321u << 4321u << 0700 << "proprietario anna, gruppo anna"
                                        << "sudo chmod o+x #/admin";
    // The user is judged by the group's bits; the name is quoted for the shell.
    QTest::newRow("del gruppo dell'utente, nome con spazio e apostrofo")
        << "casa d'Anna" << 4321u << uint(kStudio) << 0705 << "proprietario anna, gruppo studio"
        << "sudo chmod g+x '#/casa d'\\''Anna'";
    // As an ordinary user: this user, on a folder of its own.
    QTest::newRow("dell'utente stesso") << "chiusa" << 4323u << 4323u << 0600 << "proprietario %1, gruppo %2"
                                        << "chmod u+x #/chiusa";
}

// A data folder that the user may not reach, since a folder above it may
// not be passed (a folder in the home folder of whoever prepared it): the
// window names that folder, its owner, group and mode, and says what to do:
// have it opened to the user, with the command for the class of users the
// user falls in, or the data folder moved; the program ends with 1.
void TestCartellaDati::cartellaSopraChiusa()
{
    QFETCH(QString, sopra);
    QFETCH(uint, proprietario);
    QFETCH(uint, gruppo);
    QFETCH(int, modo);
    QFETCH(QString, chi);
    QFETCH(QString, comando);
    const bool suo = proprietario == 4323;
    const bool superutente = ::geteuid() == 0;
    if (!superutente && !suo)
        QSKIP("other users can be taken only by the superuser");
    const QString chiusa = m_tmp->filePath(sopra);
    const QString dati = cartellaDati(sopra + QStringLiteral("/studio/dati"));
    QString utente = QStringLiteral("dario");
    if (superutente) {
        QCOMPARE(::chown(nativo(chiusa).constData(), proprietario, gruppo), 0);
        QCOMPARE(::chown(nativo(dati).constData(), 0, kStudio), 0);
        QCOMPARE(::chmod(nativo(dati).constData(), 02770), 0);
        if (!suo)
            utente = QStringLiteral("bruno");
    } else {
        utente = altrui::nomeUtente(::geteuid());
    }
    if (suo)
        chi = chi.arg(utente, superutente ? utente : altrui::nomeGruppo(::getegid()));
    comando.replace(QLatin1Char('#'), m_tmp->path());
    QCOMPARE(::chmod(nativo(chiusa).constData(), mode_t(modo)), 0);

    QProcess p;
    p.setProcessEnvironment(ambienteConSonda(QStringLiteral(QUORVALE_SONDA_AVVIO), m_casa));
    if (superutente)
        comeElencato(p, suo ? 4323 : 4322, suo ? 4323 : 4322, suo ? std::vector<gid_t>{} : std::vector<gid_t>{kStudio});
    p.start(kEseguibile, {dati});
    const Esito e = attendi(p);
    QCOMPARE(::chmod(nativo(chiusa).constData(), 0755), 0);
    QVERIFY2(e.finito && e.codice == 1, qPrintable(QString::number(e.codice) + QLatin1Char(' ') + e.errore));
    QCOMPARE(e.boxes.size(), 1);
    QCOMPARE(e.boxes[0].titolo, QStringLiteral("Quorvale"));
    QCOMPARE(e.boxes[0].testo,
             QStringLiteral("Impossibile aprire la cartella %1, indicata all'avvio come cartella dei dati: l'utente "
                            "%2 non ha il permesso di attraversare la cartella %3, che la contiene (%4, permessi "
                            "%5).\n\nChiedere a chi possiede la cartella %3 o all'amministratore del sistema di "
                            "consentire di attraversarla (ad esempio con %6), oppure, meglio per la cartella di un "
                            "gruppo, di spostare la cartella dei dati dove il gruppo può arrivare, ad esempio in /srv "
                            "(come spiega il README).\n\nIl programma verrà ora terminato.")
                 .arg(dati, utente, chiusa, chi, QString::number(modo, 8).rightJustified(4, QLatin1Char('0')),
                      comando));
    QCOMPARE(QDir(dati).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("unins000.dll")});
}

QTEST_MAIN(TestCartellaDati)
#include "tst_cartelladati.moc"
