#include "ganci.h"
#include "installazioneprova.h"

// The install's entries in the applications menu: one per data folder,
// named and titled by it, quoted as the desktop reads them, judged before
// anything is made, and never naming a folder whose name no entry can
// hold.

class TestInstallazioneMenu : public QObject, protected ProvaInstallazione
{
    Q_OBJECT

private slots:
    void init() { preparaProva(); }
    void cleanup()
    {
        ganci::azzera();
        chiudiProva();
    }
    void voceDelMenu();
    void nomiDelleVoci_data();
    void nomiDelleVoci();
    void voceMenuCitata_data();
    void voceMenuCitata();
    void voceImpedita();
    void cartellaDelMenuRifiutata_data();
    void cartellaDelMenuRifiutata();
    void voceNonScritta();
    void nomeNonUtf8NelMenu_data();
    void nomeNonUtf8NelMenu();
    void nomeNonUtf8SenzaVoce();
};

// Each install has an entry of its own, named and titled by its data
// folder, so that installs on different folders stand side by side and a
// reinstall replaces its own: the user's own ~/Quorvale is "Quorvale", as
// ever; another folder of the user's (say, one under /tmp that a test
// took) shows its folder, and leaves that entry as it was. Each is a valid
// desktop entry.
void TestInstallazioneMenu::voceDelMenu()
{
    SOLO_SUPERUTENTE();
    m_casa = m_tmp->filePath(QStringLiteral("utente"));
    QVERIFY(QDir().mkpath(m_casa));
    prepara(m_casa, kUtente.uid, kUtente.uid, 0755);
    const QString applicazioni = m_casa + QStringLiteral("/.local/share/applications");
    const QString altra = m_tmp->filePath(QStringLiteral("prova-1/Studio Città"));
    QVERIFY(QDir().mkpath(QFileInfo(altra).path()));
    prepara(QFileInfo(altra).path(), kUtente.uid, kUtente.uid, 0755);
    const struct {
        QString argomento, programma, titolo;
    } casi[] = {
        {QStringLiteral("~/Quorvale"), m_casa + QStringLiteral("/Quorvale"), QStringLiteral("Quorvale")},
        {altra, altra, QStringLiteral("Quorvale (%1)").arg(altra)},
        {QStringLiteral("~/Altra"), m_casa + QStringLiteral("/Altra"), QStringLiteral("Quorvale (~/Altra)")},
    };
    QMap<QString, QByteArray> attese;
    for (int giro = 0; giro < 2; ++giro) {
        for (const auto &c : casi) {
            QVERIFY2(installa({c.argomento}, {}, &kUtente) == 0, qPrintable(m_uscita));
            const QString file = installazione::nomeVoceMenu(c.programma, m_casa);
            const QString voce = applicazioni + QLatin1Char('/') + file;
            attese[file] = installazione::voceMenu(c.programma + QStringLiteral("/quorvale"), QString(),
                                                   c.programma + QLatin1Char('/') + kIcona, c.titolo);
            QCOMPARE(leggi(voce), attese[file]);
            QVERIFY2(m_uscita.contains(voce), qPrintable(m_uscita));
            const struct stat st = stato(voce);
            QCOMPARE(st.st_uid, kUtente.uid);
            QCOMPARE(st.st_mode & 07777, mode_t(0644));
        }
    }
    // Side by side, each as its install left it.
    QCOMPARE(attese.size(), qsizetype(std::size(casi)));
    QCOMPARE(voci(applicazioni), QStringList(attese.keys()));
    for (auto it = attese.cbegin(); it != attese.cend(); ++it)
        QCOMPARE(leggi(applicazioni + QLatin1Char('/') + it.key()), it.value());
    valida(applicazioni);
}

void TestInstallazioneMenu::nomiDelleVoci_data()
{
    QTest::addColumn<QString>("dati");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("titolo");
    QTest::newRow("la propria del singolo") << "/home/anna/Quorvale" << "quorvale.desktop" << "Quorvale";
    QTest::newRow("un'altra della propria casa")
        << "/home/anna/Studio" << "quorvale-home-anna-Studio.desktop" << "Quorvale (~/Studio)";
    QTest::newRow("di un gruppo") << "/srv/quorvale" << "quorvale-srv-quorvale.desktop" << "Quorvale (/srv/quorvale)";
    QTest::newRow("trattino") << "/srv/a-b" << "quorvale-srv-a_2db.desktop" << "Quorvale (/srv/a-b)";
    QTest::newRow("trattino basso come un carattere sostituito")
        << "/srv/a_2db" << "quorvale-srv-a_5f2db.desktop" << "Quorvale (/srv/a_2db)";
    QTest::newRow("due livelli") << "/srv/a/b" << "quorvale-srv-a-b.desktop" << "Quorvale (/srv/a/b)";
    QTest::newRow("spazio e accento") << "/srv/Città 2" << "quorvale-srv-Citt_c3_a0_202.desktop"
                                      << "Quorvale (/srv/Città 2)";
    QTest::newRow("Quorvale altrove") << "/tmp/Quorvale" << "quorvale-tmp-Quorvale.desktop" << "Quorvale (/tmp/Quorvale)";
}

// An entry's file name and title tell its data folder apart: two folders
// never share a name, and only the user's own ~/Quorvale is "Quorvale".
void TestInstallazioneMenu::nomiDelleVoci()
{
    QFETCH(QString, dati);
    QFETCH(QString, nome);
    QFETCH(QString, titolo);
    QCOMPARE(installazione::nomeVoceMenu(dati, QStringLiteral("/home/anna")), nome);
    QCOMPARE(installazione::titoloVoceMenu(dati, QStringLiteral("/home/anna")), titolo);
    // A path too long for a file name gives one that is not, and tells
    // paths that differ at their end apart.
    const QString lungo = QStringLiteral("/srv/") + QString(300, QLatin1Char('x'));
    const QString a = installazione::nomeVoceMenu(lungo + QStringLiteral("/a"), QString());
    QVERIFY(QFile::encodeName(a).size() < 255);
    QVERIFY(a != installazione::nomeVoceMenu(lungo + QStringLiteral("/b"), QString()));
}

void TestInstallazioneMenu::voceMenuCitata_data()
{
    QTest::addColumn<QString>("dati");
    QTest::addColumn<QString>("exec"); // the Exec line as the file holds it
    QTest::newRow("nessuna cartella dei dati") << "" << "Exec=/opt/q/quorvale";
    QTest::newRow("spazi") << "/srv/Studio Rossi" << "Exec=/opt/q/quorvale \"/srv/Studio Rossi\"";
    QTest::newRow("percentuale") << "/srv/100%" << "Exec=/opt/q/quorvale /srv/100%%";
    QTest::newRow("dollaro e virgolette") << "/srv/a$b\"c" << "Exec=/opt/q/quorvale \"/srv/a\\\\$b\\\\\"c\"";
    QTest::newRow("barra rovesciata") << "/srv/a\\b" << "Exec=/opt/q/quorvale \"/srv/a\\\\\\\\b\"";
    QTest::newRow("a capo") << "/srv/a\nb" << "";
}

// The Exec line of the menu entry, quoted and escaped as the freedesktop.org
// Desktop Entry format asks, so that the desktop starts the program on the
// very folder; a name that no entry can hold gives no entry.
void TestInstallazioneMenu::voceMenuCitata()
{
    QFETCH(QString, dati);
    QFETCH(QString, exec);
    const QByteArray voce = installazione::voceMenu(QStringLiteral("/opt/q/quorvale"), dati,
                                                    QStringLiteral("/opt/q/quorvale.png"));
    if (exec.isEmpty()) {
        QVERIFY(voce.isEmpty());
        return;
    }
    const QStringList righe = QString::fromUtf8(voce).split(QLatin1Char('\n'));
    QCOMPARE(righe.first(), QStringLiteral("[Desktop Entry]"));
    for (const QString &r : {exec, QStringLiteral("Icon=/opt/q/quorvale.png"), QStringLiteral("TryExec=/opt/q/quorvale"),
                             QStringLiteral("Type=Application"), QStringLiteral("Name=Quorvale")})
        QVERIFY2(righe.contains(r), qPrintable(r + QStringLiteral(" in ") + righe.join(QLatin1Char('|'))));
}

// A folder at the menu entry's name, which no rename replaces: the check
// and the install refuse it before anything is made, naming it and the
// command that takes it away; run word for word, the install goes ahead
// and writes the entry.
void TestInstallazioneMenu::voceImpedita()
{
    const QString applicazioni = m_casa + QStringLiteral("/.local/share/applications");
    const QString voce = applicazioni + QStringLiteral("/quorvale.desktop");
    QVERIFY(QDir().mkpath(voce + QStringLiteral("/vecchia")));
    const Utente *chi = diCasa();
    if (chi)
        for (const QString &c : {m_casa + QStringLiteral("/.local"), m_casa + QStringLiteral("/.local/share"),
                                 applicazioni, voce, voce + QStringLiteral("/vecchia")})
            prepara(c, chi->uid, chi->uid, 0755);
    const QStringList prima = albero(m_tmp->path());
    const QString comando = QStringLiteral("rm -r %1").arg(voce);
    for (const bool controllo : {true, false}) {
        QCOMPARE(installa(controllo ? QStringList{QStringLiteral("--check")} : QStringList{},
                          {QStringLiteral("QUORVALE_PROVA_PASSI=/dev/null")}, chi),
                 1);
        QCOMPARE(m_uscita, QStringLiteral("scripts/install: the program is not installed: its entry in the "
                                          "applications menu cannot be made in %1: %2, the entry's own name, is a "
                                          "folder. Remove it (%3), then install again\n")
                               .arg(applicazioni, voce, comando));
        QVERIFY(m_risposta.isEmpty());
        QCOMPARE(albero(m_tmp->path()), prima);
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (chi)
        comeUtente(p, *chi);
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), comando});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAll().constData());
    QVERIFY2(installa({}, {}, chi) == 0, qPrintable(m_uscita));
    QVERIFY(QFileInfo(voce).isFile());
    QVERIFY(m_risposta.startsWith("Quorvale is installed in "));
}

void TestInstallazioneMenu::cartellaDelMenuRifiutata_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("gruppo"); // -1: the installer's own
    QTest::addColumn<QString>("perche"); // @ the applications folder, # its group
    QTest::newRow("scrivibile da altri")
        << 0777 << -1
        << "@ may be written by users other than you and root (mode 0777, group #, or an ACL), so another user could "
           "replace what is put there. Choose a folder that only you may write, with only folders of yours or of root "
           "above it";
    QTest::newRow("di un gruppo dell'installatore che non ha")
        << 0755 << 4399
        << "you are not a member of group #, the group of @: the files the install makes there must have that group, "
           "and only its members and root may give it to them. Install as a member of #, or choose a folder of a "
           "group of yours";
}

// An applications folder where the entry could not be made as the
// install makes it (others may write it, or its group is not the
// installer's): the check and the install say so, each once and whole,
// before anything is made.
void TestInstallazioneMenu::cartellaDelMenuRifiutata()
{
    QFETCH(int, modo);
    QFETCH(int, gruppo);
    QFETCH(QString, perche);
    if (gruppo >= 0 && ::geteuid() != 0)
        QSKIP("a folder of a group its owner is not in is made only by the superuser");
    const QString applicazioni = m_casa + QStringLiteral("/.local/share/applications");
    QVERIFY(QDir().mkpath(applicazioni));
    const Utente *chi = diCasa();
    const uid_t uid = chi ? chi->uid : ::geteuid();
    const gid_t suo = chi ? chi->gruppi.front() : ::getegid();
    for (const QString &c : {m_casa + QStringLiteral("/.local"), m_casa + QStringLiteral("/.local/share")})
        prepara(c, uid, suo, 0755);
    prepara(applicazioni, uid, gruppo >= 0 ? gid_t(gruppo) : suo, mode_t(modo));
    perche.replace(QLatin1Char('@'), applicazioni).replace(QLatin1Char('#'), altrui::nomeGruppo(gruppo >= 0 ? gid_t(gruppo) : suo));
    const QStringList prima = albero(m_tmp->path());
    for (const bool controllo : {true, false}) {
        QCOMPARE(installa(controllo ? QStringList{QStringLiteral("--check")} : QStringList{},
                          {QStringLiteral("QUORVALE_PROVA_PASSI=/dev/null")}, chi),
                 1);
        QCOMPARE(m_uscita, QStringLiteral("scripts/install: the program is not installed: its entry in the "
                                          "applications menu cannot be made in %1: %2\n")
                               .arg(applicazioni, perche));
        QVERIFY(m_risposta.isEmpty());
        QCOMPARE(albero(m_tmp->path()), prima);
    }
}

// An entry that cannot be written at the very end, once the folders were
// judged (a folder put at its name meanwhile), leaves the program
// installed without it, and the install says so, failing: never that the
// entry, or the install, was made.
void TestInstallazioneMenu::voceNonScritta()
{
    const QString dove = m_tmp->filePath(QStringLiteral("Quorvale"));
    const QString applicazioni = m_tmp->filePath(QStringLiteral("applicazioni"));
    const QString voce = applicazioni + QLatin1Char('/')
                         + installazione::nomeVoceMenu(m_tmp->filePath(QStringLiteral("Studio d'Anna")), QString());
    const QByteArray eseguibile = ganci::nomeIntero(m_tmp->path()) + "/Quorvale/quorvale";
    ganci::allaChiamata(
        ganci::Momento::Dopo,
        [eseguibile](const ganci::Chiamata &c) {
            return QByteArray(c.funzione).startsWith("rename") && c.percorso == eseguibile;
        },
        [&] { QVERIFY(QDir().mkpath(voce)); });
    // A data folder of the installer's own, apart, whose name the shell
    // reads only in quotes.
    const QString dati = m_tmp->filePath(QStringLiteral("Studio d'Anna"));
    QVERIFY(QDir().mkpath(dati));
    QCOMPARE(::chmod(nativo(dati).constData(), 0700), 0);
    installazione::Richiesta r;
    r.origine = m_build + QStringLiteral("/program");
    r.archivio = archivioIniziale();
    r.programma = dove;
    r.dati = dati;
    r.menu = applicazioni;
    QString errore;
    QStringList avvisi;
    QVERIFY(!installazione::installa(r, &errore, &avvisi));
    QCOMPARE(ganci::inAttesa(), 0);
    const QString avvio = QStringLiteral("%1/quorvale '%2/Studio d'\\''Anna'").arg(dove, m_tmp->path());
    QVERIFY2(errore.startsWith(QStringLiteral("the program is installed in %1, but its entry in the applications menu "
                                              "could not be made in %2: cannot replace %3: ")
                                   .arg(dove, applicazioni, voce))
                 && errore.endsWith(QStringLiteral(". Start it with ") + avvio),
             qPrintable(errore));
    // Run as written, it starts the program installed on that folder.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVALE_PROVA_AVVIO"), m_tmp->filePath(QStringLiteral("avvio")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), avvio});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(leggi(m_tmp->filePath(QStringLiteral("avvio"))), nativo(dove + QStringLiteral("/quorvale\n") + dati + QLatin1Char('\n')));
    QVERIFY2(avvisi.isEmpty(), qPrintable(avvisi.join(QLatin1Char('\n'))));
    QCOMPARE(leggi(dove + QStringLiteral("/quorvale")), file(QStringLiteral("quorvale"), 1));
    QVERIFY(QFileInfo(voce).isDir());
}

void TestInstallazioneMenu::nomeNonUtf8NelMenu_data()
{
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<QString>("cartella"); // the folder refused
    QTest::addColumn<QString>("cosa");
    QTest::addColumn<QString>("perche"); // what the message says of the name
    const QString nonUtf8 = QStringLiteral(
        "has a name that is not valid UTF-8 (a byte of another encoding, as names from old disks and archives have), "
        "and the menu entry that the install writes, which is UTF-8, cannot name it: nothing was installed. Rename "
        "it to a name in UTF-8 (with mv) and install naming it so");
    QTest::newRow("cartella dei dati") << QStringList{"--data", latino1("@/srv"), "@/opt/quorvale"} << latino1("@/srv")
                                       << "the data folder" << nonUtf8;
    QTest::newRow("cartella del programma") << QStringList{"--data", "@/srv/studio", latino1("@/opt")}
                                            << latino1("@/opt") << "the program folder" << nonUtf8;
    QTest::newRow("un carattere di controllo")
        << QStringList{"--data", "@/srv/a\tb", "@/opt/quorvale"} << "@/srv/a\tb" << "the data folder"
        << QStringLiteral("has a control character in its name (a tab or a line break, say), which the menu entry "
                          "that the install writes cannot hold: nothing was installed. Rename it (with mv) and "
                          "install naming it so");
}

// A folder whose name is no UTF-8 (a Latin-1 name from an old disk) cannot
// be named in a menu entry, which is UTF-8: the install that would write one
// (everyone's entry of the superuser's install of a data folder, a user's
// own entry) is refused before anything is made, saying why and what to
// do, and so is its check; no entry is written, and the folder whose name
// merely looks alike, made by a member beforehand, gets nothing either.
void TestInstallazioneMenu::nomeNonUtf8NelMenu()
{
    QFETCH(QStringList, argomenti);
    QFETCH(QString, cartella);
    QFETCH(QString, cosa);
    QFETCH(QString, perche);
    for (QString &a : argomenti)
        a.replace(QLatin1Char('@'), m_tmp->path());
    const QString srv = m_tmp->filePath(QStringLiteral("srv"));
    const QString opt = m_tmp->filePath(QStringLiteral("opt"));
    QVERIFY(QDir().mkpath(srv + QStringLiteral("/studio")));
    QVERIFY(QDir().mkpath(opt));
    for (const QString &c : {latino1(srv), latino1(opt), gemella(srv), gemella(opt)})
        QCOMPARE(::mkdir(nomefile::perSistema(c).constData(), 0755), 0);
    scrivi(gemella(srv) + QLatin1Char('/') + kPassword, "[Uninstall]\r\nSettings=della gemella\r\n");
    const QList<QByteArray> prima = alberoInByte(m_tmp->path());
    cartella.replace(QLatin1Char('@'), m_tmp->path());
    const QString atteso = QStringLiteral("scripts/install: %1, %2, %3").arg(nomefile::mostrato(cartella), cosa, perche);
    QVERIFY(atteso.contains(QStringLiteral("/caf\\351'")) || atteso.contains(QStringLiteral("/a\\tb'")));
    for (const bool controllo : {true, false}) {
        QCOMPARE(installa(controllo ? QStringList{QStringLiteral("--check")} + argomenti : argomenti), 1);
        QVERIFY2(m_uscita.startsWith(atteso), qPrintable(m_uscita));
        QVERIFY2(m_risposta.isEmpty(), m_risposta.constData());
        QFile::remove(m_tmp->filePath(QStringLiteral("passi")));
        QCOMPARE(alberoInByte(m_tmp->path()), prima);
    }
}

// The superuser's install through sudo without a data folder writes no
// menu entry: a program folder whose name is no UTF-8 is taken as it is,
// and the program goes there, not into the folder whose name merely looks
// alike. The end says where, as the shell writes the name, and its command
// starts the program installed there, word for word.
void TestInstallazioneMenu::nomeNonUtf8SenzaVoce()
{
    if (::geteuid() != 0)
        QSKIP("only the superuser's install through sudo goes without a menu entry: it needs the superuser");
    const QString opt = m_tmp->filePath(QStringLiteral("opt"));
    const QString cartella = latino1(opt);
    QVERIFY(QDir().mkpath(opt));
    QCOMPARE(::mkdir(nomefile::perSistema(gemella(opt)).constData(), 0755), 0);
    scrivi(gemella(opt) + QLatin1Char('/') + kPassword, "[Uninstall]\r\nSettings=della gemella\r\n");
    const QList<QByteArray> gemellaPrima = alberoInByte(gemella(opt));
    QVERIFY2(installa({cartella}, {QStringLiteral("SUDO_USER=i49nessuno")}) == 0, qPrintable(m_uscita));
    QList<QByteArray> attese;
    for (const QString &n : kPropri + QStringList{kIcona, kPassword})
        attese << nomefile::perSistema(cartella + QLatin1Char('/') + n);
    QList<QByteArray> trovati;
    for (const QByteArray &riga : alberoInByte(cartella))
        trovati << riga.left(riga.indexOf(' '));
    std::sort(attese.begin(), attese.end());
    std::sort(trovati.begin(), trovati.end());
    QCOMPARE(trovati, attese);
    QCOMPARE(alberoInByte(gemella(opt)), gemellaPrima);
    QVERIFY(!QFileInfo::exists(m_tmp->filePath(QStringLiteral("sistema"))));
    QVERIFY(!QFileInfo::exists(m_casa + QStringLiteral("/.local")));
    const QByteArray comando = nomefile::perSistema(nomefile::mostrato(cartella + QStringLiteral("/quorvale")));
    QCOMPARE(m_risposta, "Quorvale is installed in " + nomefile::perSistema(nomefile::mostrato(cartella))
                             + ": start it with " + comando + '\n');
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVALE_PROVA_AVVIO"), m_tmp->filePath(QStringLiteral("avvio")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QString::fromUtf8(comando)});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(leggi(m_tmp->filePath(QStringLiteral("avvio"))), nomefile::perSistema(cartella) + "/quorvale\n");
}

QTEST_MAIN(TestInstallazioneMenu)
#include "tst_installazionemenu.moc"
