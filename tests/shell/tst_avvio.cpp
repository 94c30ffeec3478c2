#include "avvioprova.h"

#include "file/altrui.h"
#include "file/programfolder.h"

// The program's start, as users meet it: the real program, copied where a
// test lays it out (or installed by scripts/install), started as the
// superuser or as another user. A program that another user could have
// rewritten never starts; Qt takes nothing from beside the executable; the
// arguments are what the program takes, or it says what is wrong with
// them; and a folder whose name is no UTF-8 is that very folder.

class TestAvvio : public QObject, private ProvaAvvio
{
    Q_OBJECT

private slots:
    void init() { prepara(); }
    void cleanup() { pulisci(); }
    void controlloAllAvvio_data();
    void controlloAllAvvio();
    void nienteAccantoAllEseguibile();
    void rifiutoInUnaFinestra_data();
    void rifiutoInUnaFinestra();
    void rifiutoCollegamento_data();
    void rifiutoCollegamento();
    void gruppoPrimarioCondiviso();
    void argomenti_data();
    void argomenti();
    void cartellaDiLavoroPiantata_data();
    void cartellaDiLavoroPiantata();
    void nessunDescrittoreDellaCartella();
    void nomeNonUtf8_data();
    void nomeNonUtf8();
    void nomeNonUtf8NeiMessaggi();
};

void TestAvvio::controlloAllAvvio_data()
{
    // The program lies in a/b/quorvale under the test's folder; the data
    // folder, with no password store, is dati (the user's own): a start that
    // gets past the check says that dati is no data folder and ends.
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("comePrivato"); // started by the user with a private group
    QTest::addColumn<QString>("colpevole"); // what the refusal names; empty: it starts
    QTest::newRow("installato dall'amministratore") << "" << false << "";
    QTest::newRow("eseguibile scrivibile da tutti") << "eseguibile 0777" << false << "a/b/quorvale";
    QTest::newRow("eseguibile del gruppo, che ha altri") << "eseguibile gruppo" << false << "a/b/quorvale";
    QTest::newRow("eseguibile di un altro utente") << "eseguibile altrui" << false << "a/b/quorvale";
    QTest::newRow("cartella scrivibile da tutti") << "b 0777" << false << "a/b";
    QTest::newRow("cartella con lo sticky scrivibile da tutti") << "b 1777" << false << "a/b";
    QTest::newRow("cartella di un altro utente") << "b altrui" << false << "a/b";
    QTest::newRow("cartella sopra scrivibile da tutti") << "a 0777" << false << "a";
    QTest::newRow("cartella sopra protetta dallo sticky") << "a 1777" << false << "";
    QTest::newRow("gruppo privato, maschera 002") << "privato" << true << "";
    QTest::newRow("gruppo con altri, maschera 002") << "privato con altri" << true << "a/b";
}

// The executable and every folder above it are asked whether someone
// besides the runner and the superuser may have written them: one line
// names what fails, the same text shows in a window, and the program ends
// with 1 having read nothing beside itself (no lock file appears in the
// data folder).
void TestAvvio::controlloAllAvvio()
{
    QFETCH(QString, caso);
    QFETCH(bool, comePrivato);
    QFETCH(QString, colpevole);
    SOLO_SUPERUTENTE();
    if (caso.contains(QLatin1String("gruppo")) || caso == QLatin1String("privato con altri"))
        QVERIFY2(altrui::gruppoConAltri(kGruppoConAltri), "nobody's group has no one else in it here");
    const Utente chi = comePrivato ? utentePrivato() : kSuperutente;
    if (comePrivato && chi.uid == 0)
        QSKIP("no user of this system has a private group of its own");
    const uid_t proprietario = chi.uid;
    const gid_t gruppo = chi.gruppi.front();
    const mode_t modo = comePrivato ? 0775 : 0755;

    cartella(QStringLiteral("a"), 0, 0, caso == QLatin1String("a 0777")   ? 0777
                                         : caso == QLatin1String("a 1777") ? 01777
                                                                           : 0755);
    uid_t proprietarioB = proprietario;
    mode_t modoB = modo;
    if (caso == QLatin1String("b altrui"))
        proprietarioB = kTitolare.uid;
    else if (caso.startsWith(QLatin1String("b ")))
        modoB = caso == QLatin1String("b 0777") ? 0777 : 01777;
    const QString b = cartella(QStringLiteral("a/b"), proprietarioB,
                               caso == QLatin1String("privato con altri") ? kGruppoConAltri : gruppo, modoB);
    uid_t proprietarioE = proprietario;
    gid_t gruppoE = gruppo;
    mode_t modoE = modo;
    if (caso == QLatin1String("eseguibile 0777"))
        modoE = 0777;
    else if (caso == QLatin1String("eseguibile gruppo"))
        std::tie(gruppoE, modoE) = std::make_pair(kGruppoConAltri, mode_t(0775));
    else if (caso == QLatin1String("eseguibile altrui"))
        proprietarioE = kTitolare.uid;
    const QString programma = b + QStringLiteral("/quorvale");
    copiaProgramma(programma, proprietarioE, gruppoE, modoE);
    const QString dati = cartella(QStringLiteral("dati"), chi.uid, chi.gruppi.front(), 0755);

    QProcess p;
    avvia(p, programma, {dati}, chi);
    const Esito e = attendi(p);
    QVERIFY(e.finito);
    QCOMPARE(e.codice, 1);
    QCOMPARE(e.boxes.size(), 1);
    QCOMPARE(QDir(dati).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    if (colpevole.isEmpty()) {
        QCOMPARE(e.boxes[0].titolo, kTitoloNonValida);
        return;
    }
    const QString testo = testoRifiuto(m_tmp->filePath(colpevole), colpevole.endsWith(QLatin1String("quorvale")));
    QCOMPARE(e.errore.section(QLatin1Char('\n'), 0, 0), testo);
    QCOMPARE(e.boxes[0].titolo, kTitoloRifiuto);
    QCOMPARE(e.boxes[0].testo, testo);
}

// A qt.conf and plugin folders planted beside the executable are never
// opened, listed or even looked at: the preloaded library watches every
// call that names something in the executable's folder, and only the
// executable itself may be named.
void TestAvvio::nienteAccantoAllEseguibile()
{
    const QString b = cartella(QStringLiteral("programma"));
    const QString programma = b + QStringLiteral("/quorvale");
    copiaProgramma(programma);
    // Read, this would send the toolkit looking for its plugins elsewhere.
    for (const char *conf : {"qt.conf", "qt6.conf"}) {
        QFile f(b + QLatin1Char('/') + QLatin1String(conf));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Paths]\nPrefix=/nessuna\nPlugins=/nessuna/plugins\n");
    }
    for (const char *sotto : {"platforms", "platformthemes", "generic", "styles", "imageformats", "iconengines"}) {
        QVERIFY(QDir(b).mkdir(QLatin1String(sotto)));
        QFile f(b + QLatin1Char('/') + QLatin1String(sotto) + QStringLiteral("/libqoffscreen.so"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("non una libreria");
    }
    const QString dati = cartella(QStringLiteral("dati"));
    const QString registro = m_tmp->filePath(QStringLiteral("registro"));

    QProcess p;
    avvia(p, programma, {dati}, questoUtente(),
          {{QStringLiteral("QUORVALE_SONDA_OSSERVA"), b}, {QStringLiteral("QUORVALE_SONDA_REGISTRO"), registro}});
    const Esito e = attendi(p);
    QVERIFY(e.finito);
    QCOMPARE(e.codice, 1);
    QCOMPARE(e.boxes.size(), 1);
    QCOMPARE(e.boxes[0].titolo, kTitoloNonValida);
    QFile f(registro);
    QStringList nominati;
    if (f.open(QIODevice::ReadOnly))
        nominati = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!nominati.isEmpty()); // the probe watched: the start-time check names the executable
    QStringList altri;
    for (const QString &riga : std::as_const(nominati))
        if (!riga.endsWith(QLatin1Char(' ') + programma))
            altri << riga;
    QVERIFY2(altri.isEmpty(), qPrintable(altri.join(QStringLiteral("; "))));
}

void TestAvvio::rifiutoInUnaFinestra_data()
{
    QTest::addColumn<QString>("colpevole"); // what others may write: the folder holding the program, or the program
    QTest::addColumn<bool>("desktop");
    QTest::newRow("cartella del programma, con il desktop") << "cartella" << true;
    QTest::newRow("programma, con il desktop") << "programma" << true;
    QTest::newRow("cartella del programma, senza desktop") << "cartella" << false;
}

// As any user meets it: a program in a folder of this user's that others
// may write, or one that others may write itself, says why it does not
// start in one line on the terminal and, where there is a desktop, in a
// window; it reads nothing beside the executable meanwhile (a qt.conf and
// plugins are planted there), and touches nothing in the data folder.
void TestAvvio::rifiutoInUnaFinestra()
{
    QFETCH(QString, colpevole);
    QFETCH(bool, desktop);
    const bool cartellaAperta = colpevole == QLatin1String("cartella");
    const QString b = cartellaMia(QStringLiteral("aperta"), cartellaAperta ? 0777 : 0755);
    const QString programma = b + QStringLiteral("/quorvale");
    copiaMia(programma, cartellaAperta ? 0755 : 0777);
    QFile conf(b + QStringLiteral("/qt.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("[Paths]\nPrefix=/nessuna\nPlugins=/nessuna/plugins\n");
    conf.close();
    QVERIFY(QDir(b).mkpath(QStringLiteral("platforms")));
    QFile finto(b + QStringLiteral("/platforms/libqoffscreen.so"));
    QVERIFY(finto.open(QIODevice::WriteOnly));
    finto.write("non una libreria");
    finto.close();
    const QString dati = cartellaDati(QStringLiteral("dati"));
    const QStringList prima = contenuto(dati);
    const QString registro = m_tmp->filePath(QStringLiteral("registro"));

    QList<QPair<QString, QString>> variabili{{QStringLiteral("QUORVALE_SONDA_OSSERVA"), b},
                                              {QStringLiteral("QUORVALE_SONDA_REGISTRO"), registro}};
    if (!desktop)
        variabili.append({QStringLiteral("QT_QPA_PLATFORM"), QString()});
    QProcess p;
    QProcessEnvironment env = ambienteConSonda(QStringLiteral(QUORVALE_SONDA_AVVIO), m_casa);
    for (const auto &[nome, valore] : std::as_const(variabili))
        env.insert(nome, valore);
    if (!desktop)
        for (const char *v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(v));
    p.setProcessEnvironment(env);
    p.start(programma, {dati});
    const Esito e = attendi(p);
    QVERIFY(e.finito);
    QCOMPARE(e.codice, 1);
    const QString testo = testoRifiuto(cartellaAperta ? b : programma, !cartellaAperta);
    QCOMPARE(e.errore.section(QLatin1Char('\n'), 0, 0), testo);
    if (desktop) {
        QCOMPARE(e.boxes.size(), 1);
        QCOMPARE(e.boxes[0].titolo, kTitoloRifiuto);
        QCOMPARE(e.boxes[0].testo, testo);
        QCOMPARE(e.boxes[0].pulsanti, QStringLiteral("OK"));
        QVERIFY(e.boxes[0].icona);
    } else {
        QVERIFY(e.boxes.isEmpty());
        QCOMPARE(e.errore, testo + QLatin1Char('\n'));
    }
    QCOMPARE(contenuto(dati), prima);
    QFile f(registro);
    QStringList altri;
    if (f.open(QIODevice::ReadOnly))
        for (const QString &riga : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!riga.endsWith(QLatin1Char(' ') + programma))
                altri << riga;
    QVERIFY2(altri.isEmpty(), qPrintable(altri.join(QStringLiteral("; "))));
}

void TestAvvio::rifiutoCollegamento_data()
{
    QTest::addColumn<bool>("cartellaSulPercorso");
    QTest::newRow("una cartella sul percorso") << true;
    QTest::newRow("il programma stesso") << false;
}

// A link found where the system had named a folder, or the program itself,
// while the start was checked: the refusal names what it found there.
void TestAvvio::rifiutoCollegamento()
{
    QFETCH(bool, cartellaSulPercorso);
    const QString vera = cartellaMia(QStringLiteral("vera"));
    copiaMia(vera + QStringLiteral("/quorvale"));
    const QString collegamento = m_tmp->filePath(cartellaSulPercorso ? QStringLiteral("spostata")
                                                                      : QStringLiteral("quorvale"));
    QVERIFY(QFile::link(cartellaSulPercorso ? vera : vera + QStringLiteral("/quorvale"), collegamento));
    const QString programma = cartellaSulPercorso ? collegamento + QStringLiteral("/quorvale") : collegamento;

    const cartella::Controllo c = cartella::controllaPercorso(nativo(programma));
    QCOMPARE(c.esito, cartella::Controllo::Esito::Collegamento);
    const QString riprovare = QStringLiteral(": il programma è stato spostato o sostituito durante l'avvio. Avviarlo "
                                             "di nuovo; se il messaggio si ripete, rivolgersi all'amministratore.");
    QCOMPARE(QString::fromUtf8(cartella::rifiutoAvvio(c)),
             QStringLiteral("Quorvale non viene avviato: ")
                 + (cartellaSulPercorso ? QStringLiteral("al posto della cartella %1, sul percorso del programma %2, "
                                                         "ora c'è un collegamento simbolico")
                                              .arg(nomefile::inMessaggio(collegamento),
                                                   nomefile::inMessaggio(programma))
                                        : QStringLiteral("al posto del programma %1 ora c'è un collegamento simbolico")
                                              .arg(nomefile::inMessaggio(programma)))
                 + riprovare);
}

// A user whose primary group others are in (users, say), with the mask
// 002: the install into the home folder's program folder gives what it
// makes the user's write alone, and the program starts there.
void TestAvvio::gruppoPrimarioCondiviso()
{
    SOLO_SUPERUTENTE();
    const Utente utente{4324, {kGruppoConAltri}};
    m_casa = cartella(QStringLiteral("casa-4324"), utente.uid, kGruppoConAltri, 0755);
    ::umask(002);
    QString detto;
    const bool fatto = installa({}, utente, {}, &detto);
    QProcess p;
    avvia(p, m_casa + QStringLiteral("/Quorvale/quorvale"), {}, utente,
          {{QStringLiteral("QUORVALE_SONDA_FINESTRE"), QStringLiteral("1")}});
    ::umask(022);
    QVERIFY2(fatto, qPrintable(detto));
    QByteArray uscita;
    const bool accesso = attendiAccesso(p, &uscita);
    p.kill();
    p.waitForFinished(60000);
    QVERIFY2(accesso, p.readAllStandardError().constData());
    QVERIFY(boxes(uscita).isEmpty());
}

void TestAvvio::argomenti_data()
{
    QTest::addColumn<QStringList>("argomenti"); // "dati" stands for a data folder
    QTest::addColumn<int>("codice");
    QTest::addColumn<QString>("detto"); // with 2: what the terminal says before the usage (@: the data folder)
    const QString troppe = QStringLiteral("quorvale: troppe cartelle dei dati (se ne indica al più una): %1\n");
    const QString sconosciuta = QStringLiteral("quorvale: opzione sconosciuta: %1\n");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << QString();
    QTest::newRow("-h dopo una cartella") << QStringList{"dati", "-h"} << 0 << QString();
    QTest::newRow("due cartelle") << QStringList{"dati", "dati"} << 2 << troppe.arg("@ @");
    QTest::newRow("-- e tre cartelle") << QStringList{"--", "dati", "-x", "dati"} << 2
                                       << troppe.arg("@ -x @");
    QTest::newRow("una cartella di troppo non in UTF-8")
        << QStringList{"dati", nomefile::daSistema("caf\xe9 1")} << 2 << troppe.arg("@ $'caf\\351 1'");
    QTest::newRow("un'opzione sconosciuta") << QStringList{"--sconosciuta"} << 2 << sconosciuta.arg("--sconosciuta");
    QTest::newRow("un'opzione sconosciuta con una cartella")
        << QStringList{"--cartella=dati"} << 2 << sconosciuta.arg("--cartella=@");
    QTest::newRow("un'opzione non in UTF-8 dopo una cartella")
        << QStringList{"dati", nomefile::daSistema("--cart\xe9lla")} << 2 << sconosciuta.arg("$'--cart\\351lla'");
    QTest::newRow("opzioni e cartelle di troppo")
        << QStringList{"-x", "dati", "--y", "dati"} << 2
        << QStringLiteral("quorvale: opzioni sconosciute: -x --y\n") + troppe.arg("@ @");
    // Each word as the shell writes it: where one ends and the next begins
    // shows.
    QTest::newRow("cartelle con spazi e apostrofo")
        << QStringList{"/srv/studio d'Anna", "x y"} << 2 << troppe.arg("'/srv/studio d'\\''Anna' 'x y'");
    QTest::newRow("opzioni con uno spazio")
        << QStringList{"--x", "--y z"} << 2 << QStringLiteral("quorvale: opzioni sconosciute: --x '--y z'\n");
    QTest::newRow("un argomento vuoto") << QStringList{"dati", ""} << 2 << troppe.arg("@ ''");
    QTest::newRow("-- e una cartella senza archivio") << QStringList{"--", "dati"} << 1 << QString();
    // After "--", "--help" is a folder's name (in the folder started from).
    QTest::newRow("-- e una cartella di nome --help") << QStringList{"--", "--help"} << 1 << QString();
}

// The arguments: the usage on request (code 0, and nothing else done);
// anything but one data folder is said on the terminal (what is wrong,
// each argument as the shell writes it, then the usage) and in a window
// with the program's icon, with every argument written so, and the program
// ends with 2 touching nothing.
void TestAvvio::argomenti()
{
    QFETCH(QStringList, argomenti);
    QFETCH(int, codice);
    QFETCH(QString, detto);
    const QString dati = cartellaMia(QStringLiteral("dati"));
    for (QString &a : argomenti)
        a.replace(QLatin1String("dati"), dati);
    detto.replace(QLatin1Char('@'), dati);
    QProcess p;
    if (argomenti.contains(QStringLiteral("--help")) && argomenti.constFirst() == QLatin1String("--")) {
        const QString lavoro = cartellaMia(QStringLiteral("lavoro"));
        cartellaMia(QStringLiteral("lavoro/--help"));
        p.setWorkingDirectory(lavoro);
    }
    // The runtime folder of a session, so that the terminal holds what the
    // program says and nothing the toolkit says of a missing one. A name
    // that is no UTF-8 as a user types it in the shell.
    const bool inUtf8 = std::all_of(argomenti.cbegin(), argomenti.cend(),
                                    [](const QString &a) { return nomefile::inUtf8(a); });
    const Utente chi = inUtf8 ? utenteComune() : questoUtente();
    const QList<QPair<QString, QString>> sessione{
        {QStringLiteral("XDG_RUNTIME_DIR"), cartella(QStringLiteral("runtime"), chi.uid, chi.gruppi.front(), 0700)}};
    if (inUtf8)
        avvia(p, kEseguibile, argomenti, chi, sessione);
    else
        avviaDallaShell(p, kEseguibile, argomenti, QString(), sessione);
    const Esito e = attendi(p);
    QVERIFY(e.finito);
    QCOMPARE(e.codice, codice);
    const QString uso = QStringLiteral(
        "Uso: quorvale [CARTELLA]\n\nAvvia Quorvale sulla cartella dei dati CARTELLA (gli archivi, le anagrafiche, i "
        "margini di stampa e l'archivio delle password);\nsenza CARTELLA, sulla cartella del programma stesso. Una "
        "cartella dei dati si prepara con l'installazione, nella cartella dei sorgenti del programma:\n%1 (vedere il "
        "README).\n").arg(comandoPer(QStringLiteral("CARTELLA"), cartellaEseguibile(), chi.uid));
    switch (codice) {
    case 0:
        QCOMPARE(e.uscita, uso);
        QCOMPARE(e.errore, QString());
        break;
    case 2: {
        QCOMPARE(e.errore, detto + uso);
        QCOMPARE(e.boxes.size(), 1);
        // The first window of the program, and still its own.
        QVERIFY(e.boxes[0].icona);
        QStringList mostrati;
        for (const QString &a : std::as_const(argomenti))
            mostrati << installazione::perLaShell(a);
        QCOMPARE(e.boxes[0].testo,
                 QStringLiteral("Quorvale non riconosce gli argomenti con cui è stato avviato: %1\n\nSi avvia con al "
                                "più un argomento, la cartella dei dati: quorvale CARTELLA, oppure senza argomenti "
                                "sulla cartella del programma stesso (quorvale --help lo spiega).\n\nIl programma "
                                "verrà ora terminato.")
                     .arg(mostrati.join(QLatin1Char(' '))));
        break;
    }
    default:
        QCOMPARE(e.boxes.size(), 1);
        QCOMPARE(e.boxes[0].titolo, kTitoloNonValida);
        break;
    }
    QCOMPARE(QDir(dati).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestAvvio::cartellaDiLavoroPiantata_data()
{
    QTest::addColumn<bool>("installazione");
    QTest::newRow("programma") << false;
    QTest::newRow("strumento d'installazione") << true;
}

// A member of a shared folder made ":/non-existent" there a pipe, the name
// the toolkit hands the font library, which reads it relative to the
// working folder: a start from that folder reaches the sign-in window, and
// the install tool its end, as from anywhere else; a data folder (or the
// install's folders) named relative to it are still the ones there.
void TestAvvio::cartellaDiLavoroPiantata()
{
    QFETCH(bool, installazione);
    const QString condivisa = cartellaMia(QStringLiteral("condivisa"));
    QCOMPARE(::mkdir(nativo(condivisa + QStringLiteral("/:")).constData(), 0755), 0);
    QCOMPARE(::mkfifo(nativo(condivisa + QStringLiteral("/:/non-existent")).constData(), 0666), 0);
    QProcess p;
    p.setWorkingDirectory(condivisa);
    if (installazione) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_casa);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUORVALE_BUILD_DIR "/quorvale_installa"),
                {QStringLiteral("--from"), QStringLiteral(QUORVALE_BUILD_DIR "/program"), QStringLiteral("--store"),
                 QStringLiteral(QUORVALE_BUILD_DIR "/install/unins000.dll"), QStringLiteral("--program"),
                 QStringLiteral("programma"), QStringLiteral("--data"), QStringLiteral("dati")});
        // The end of the install is the event waited for.
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardError().constData());
        QVERIFY(QFileInfo(condivisa + QStringLiteral("/programma/quorvale")).isExecutable());
        QVERIFY(QFileInfo::exists(condivisa + QStringLiteral("/dati/unins000.dll")));
        return;
    }
    cartellaDati(QStringLiteral("condivisa/dati"));
    avvia(p, kEseguibile, {QStringLiteral("dati")}, Utente{::geteuid(), {::getegid()}},
          {{QStringLiteral("QUORVALE_SONDA_FINESTRE"), QStringLiteral("1")}});
    QByteArray uscita;
    const bool accesso = attendiAccesso(p, &uscita);
    const bool bloccata = bloccoTenuto(condivisa + QStringLiteral("/dati"));
    p.kill();
    p.waitForFinished(60000);
    QVERIFY2(accesso, p.readAllStandardError().constData());
    QVERIFY(boxes(uscita).isEmpty());
    QVERIFY(bloccata);
}

// Once the program runs, it holds nothing open on the data folder itself
// (only the lock file): its descriptors, looked at when the sign-in window
// shows.
void TestAvvio::nessunDescrittoreDellaCartella()
{
    const QString dati = cartellaDati(QStringLiteral("dati"));
    QProcess p;
    avvia(p, kEseguibile, {dati}, Utente{::geteuid(), {::getegid()}},
          {{QStringLiteral("QUORVALE_SONDA_FINESTRE"), QStringLiteral("1")}});
    QByteArray uscita;
    const bool accesso = attendiAccesso(p, &uscita);
    QStringList aperti;
    const QString fd = QStringLiteral("/proc/%1/fd").arg(p.processId());
    for (const QString &n : QDir(fd).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        aperti << QFile::symLinkTarget(fd + QLatin1Char('/') + n);
    p.kill();
    p.waitForFinished(60000);
    QVERIFY2(accesso, p.readAllStandardError().constData());
    QVERIFY(!aperti.isEmpty()); // the process was looked at
    QVERIFY2(!aperti.contains(dati), qPrintable(aperti.join(QLatin1Char(' '))));
}

void TestAvvio::nomeNonUtf8_data()
{
    QTest::addColumn<QString>("come");
    QTest::newRow("indicata per intero") << "per intero";
    QTest::newRow("indicata dalla cartella di lavoro") << "dalla cartella di lavoro";
    QTest::newRow("cartella del programma") << "del programma";
}

// A data folder whose name is no UTF-8 (a Latin-1 name from an old disk),
// named in full, relative to the folder the program is started from, or
// the program's own folder: the program works in that very folder (its
// store, its lock), never in the folder whose name merely looks alike,
// though one stands beside it with a store of its own. A second start on
// it names it, and the lock file, as the shell writes them.
void TestAvvio::nomeNonUtf8()
{
    QFETCH(QString, come);
    const QString sopra = cartellaMia(QStringLiteral("vecchio disco"));
    for (const QString &c : {latino1(sopra), gemella(sopra)})
        QCOMPARE(::mkdir(nativo(c).constData(), 0755), 0);
    const bool relativa = come == QLatin1String("dalla cartella di lavoro");
    const QString dati = latino1(sopra) + (relativa ? QStringLiteral("/studio") : QString());
    const QString gemellaDati = gemella(sopra) + (relativa ? QStringLiteral("/studio") : QString());
    for (const QString &c : {dati, gemellaDati}) {
        QVERIFY(::mkdir(nativo(c).constData(), 0755) == 0 || errno == EEXIST);
        QVERIFY(archiviopassword::scrivi(c + QStringLiteral("/unins000.dll"), QStringLiteral("BRAVISSIMOQUEL")));
    }
    QString programma = kEseguibile;
    QStringList argomenti{dati};
    if (relativa) {
        argomenti = QStringList{QStringLiteral("studio")};
    } else if (come == QLatin1String("del programma")) {
        programma = dati + QStringLiteral("/quorvale");
        argomenti.clear();
        copiaMia(programma);
    }
    const QList<QByteArray> gemellaPrima = alberoInByte(gemella(sopra));

    QProcess p;
    avviaDallaShell(p, programma, argomenti, relativa ? latino1(sopra) : QString());
    QByteArray uscita;
    const bool accesso = attendiAccesso(p, &uscita);
    const bool bloccata = bloccoTenuto(dati, p.processId());
    QProcess seconda;
    avviaDallaShell(seconda, programma, argomenti, relativa ? latino1(sopra) : QString());
    const Esito e = attendi(seconda);
    p.kill();
    p.waitForFinished(60000);
    QVERIFY2(accesso, p.readAllStandardError().constData());
    QVERIFY(boxes(uscita).isEmpty());
    QVERIFY(bloccata);
    QCOMPARE(alberoInByte(gemella(sopra)), gemellaPrima);
    QVERIFY(e.finito);
    QCOMPARE(e.codice, 1);
    QCOMPARE(e.boxes.size(), 1);
    QCOMPARE(e.boxes[0].titolo, kTitoloInUso);
    const QString mostrata = nomefile::mostrato(dati);
    QVERIFY(mostrata.startsWith(QStringLiteral("$'"))
            && mostrata.endsWith(QStringLiteral("caf\\351") + (relativa ? QStringLiteral("/studio'") : QStringLiteral("'"))));
    QVERIFY2(e.boxes[0].testo.startsWith(QStringLiteral("Quorvale è già in esecuzione sulla cartella dei dati %1: ")
                                             .arg(mostrata))
                 && e.boxes[0].testo.contains(QStringLiteral("tiene bloccato il file %1;")
                                                  .arg(nomefile::mostrato(dati + QStringLiteral("/.quorvale.lock")))),
             qPrintable(e.boxes[0].testo));
}

// What the program says of a folder whose name is no UTF-8, the shell's
// way, in a window as on the terminal: a folder named at the start that is
// no data folder (the one whose name merely looks alike is, and gets
// nothing; the install's command is no use there, and the message says
// what comes first), the same folder with a damaged store, and a program
// in such a folder that others may write.
void TestAvvio::nomeNonUtf8NeiMessaggi()
{
    const QString sopra = cartellaMia(QStringLiteral("vecchio disco"));
    for (const QString &c : {latino1(sopra), gemella(sopra)})
        QCOMPARE(::mkdir(nativo(c).constData(), 0755), 0);
    QVERIFY(archiviopassword::scrivi(gemella(sopra) + QStringLiteral("/unins000.dll"),
                                     QStringLiteral("BRAVISSIMOQUEL")));
    const QList<QByteArray> prima = alberoInByte(sopra);
    QProcess p;
    avviaDallaShell(p, kEseguibile, {latino1(sopra)});
    Esito e = attendi(p);
    QVERIFY(e.finito);
    QCOMPARE(e.codice, 1);
    QCOMPARE(e.boxes.size(), 1);
    QCOMPARE(e.boxes[0].titolo, kTitoloNonValida);
    const QString mostrata = nomefile::mostrato(latino1(sopra));
    // The install's command, with the new name to be given in the
    // folder's place.
    const QString comando = comandoPer(QStringLiteral("NUOVO_NOME"), cartellaEseguibile(), ::geteuid());
    const QString primaRinominare = QStringLiteral(
        " Il nome %1 però non è in UTF-8 (ha un byte di un'altra codifica, come i nomi venuti da dischi o archivi di "
        "vecchi sistemi) e l'installazione non lo accetta, perché la voce che crea nel menu delle applicazioni "
        "richiede UTF-8: prima la cartella va rinominata con un nome in UTF-8 (con mv), e nel comando va scritto il "
        "nuovo nome al posto di NUOVO_NOME.").arg(mostrata);
    QCOMPARE(e.boxes[0].testo,
             QStringLiteral("La cartella %1, indicata all'avvio come cartella dei dati, non contiene l'archivio delle "
                            "password unins000.dll: non è una cartella dei dati di Quorvale, oppure l'archivio è stato "
                            "eliminato.\n\nControllare di aver indicato la cartella giusta. Una cartella dei dati si "
                            "prepara con l'installazione di questo programma: chi lo installa (l'amministratore, per "
                            "una cartella condivisa con i colleghi) dà, nella cartella dei sorgenti del programma, il "
                            "comando:\n\n%2\n\nIl comando crea nella cartella l'archivio delle password con la "
                            "password iniziale (vedere il README).%3\n\nIl programma verrà ora terminato.")
                 .arg(mostrata, comando, primaRinominare));
    QCOMPARE(alberoInByte(sopra), prima);

    // A damaged store there.
    {
        QFile archivio;
        const int fd = ::open(nativo(latino1(sopra) + QStringLiteral("/unins000.dll")).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        QVERIFY(archivio.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        archivio.write("[Uninstall]\r\nSettings=   \r\n");
    }
    QProcess danneggiato;
    avviaDallaShell(danneggiato, kEseguibile, {latino1(sopra)});
    e = attendi(danneggiato);
    QVERIFY(e.finito);
    QCOMPARE(e.codice, 1);
    QCOMPARE(e.boxes.size(), 1);
    QCOMPARE(e.boxes[0].titolo, kTitoloDanneggiato);
    QVERIFY2(e.boxes[0].testo.startsWith(QStringLiteral("L'archivio delle password unins000.dll della cartella dei "
                                                        "dati %1 è danneggiato")
                                             .arg(mostrata))
                 && e.boxes[0].testo.contains(QStringLiteral("il comando dell'installazione:\n\n%1\n\nIl comando ne crea "
                                                             "uno nuovo con la password iniziale (vedere il README).%2")
                                                  .arg(comando, primaRinominare)),
             qPrintable(e.boxes[0].testo));

    // Others may write the folder holding the program.
    QCOMPARE(::chmod(nativo(latino1(sopra)).constData(), 0777), 0);
    const QString programma = latino1(sopra) + QStringLiteral("/quorvale");
    copiaMia(programma);
    QProcess rifiutato;
    avviaDallaShell(rifiutato, programma, {});
    e = attendi(rifiutato);
    QVERIFY(e.finito);
    QCOMPARE(e.codice, 1);
    const QString testo = testoRifiuto(mostrata, false);
    QCOMPARE(e.errore.section(QLatin1Char('\n'), 0, 0), testo);
    QCOMPARE(e.boxes.size(), 1);
    QCOMPARE(e.boxes[0].titolo, kTitoloRifiuto);
    QCOMPARE(e.boxes[0].testo, testo);
}

QTEST_MAIN(TestAvvio)
#include "tst_avvio.moc"
