#include "avvioprova.h"

#include "file/altrui.h"
#include "file/programfolder.h"

// The program's start, as users meet it: the real program, copied where a
// test lays it out (or installed by scripts/install), started as the
// superuser or as another user. A program that another user could have
// rewritten never starts, and Qt takes nothing from beside the
// executable.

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
    void cartellaDiLavoroPiantata_data();
    void cartellaDiLavoroPiantata();
    void nessunDescrittoreDellaCartella();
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
        p.start(kBuildDaInstallare + QStringLiteral("/quorvale_installa"),
                {QStringLiteral("--from"), kBuildDaInstallare + QStringLiteral("/program"), QStringLiteral("--store"),
                 kBuildDaInstallare + QStringLiteral("/install/unins000.dll"), QStringLiteral("--program"),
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

QTEST_MAIN(TestAvvio)
#include "tst_avvio.moc"
