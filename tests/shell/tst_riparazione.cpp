#include "avvioprova.h"

// A data folder named at the start that is not there, or that holds no
// usable password store, as users meet it: the real program, installed by
// scripts/install or run from the build. A window says so and how a store
// is made, and the command it gives works as written.

class TestRiparazione : public QObject, private ProvaAvvio
{
    Q_OBJECT

private slots:
    void init() { prepara(); }
    void cleanup() { pulisci(); }
    void cartellaDatiMancante();
    void cartellaSenzaArchivio_data();
    void cartellaSenzaArchivio();
    void archivioDanneggiato_data();
    void archivioDanneggiato();
    void riparazioneComeDetta();
};

// A data folder named at the start that is not there: a message, and the
// program ends touching nothing.
void TestRiparazione::cartellaDatiMancante()
{
    const QString dati = m_tmp->filePath(QStringLiteral("dati mancanti"));
    QProcess p;
    avvia(p, kEseguibile, {dati}, questoUtente());
    const Esito e = attendi(p);
    QVERIFY(e.finito);
    QCOMPARE(e.codice, 1);
    QCOMPARE(e.boxes.size(), 1);
    QCOMPARE(e.boxes[0].titolo, QStringLiteral("Quorvale"));
    QCOMPARE(e.boxes[0].testo, QStringLiteral("Impossibile aprire la cartella %1, indicata all'avvio come cartella "
                                              "dei dati: non esiste, non è una cartella oppure non si ha il "
                                              "permesso di accedervi.\n\nIl programma verrà ora terminato.")
                                   .arg(dati));
    QVERIFY(!QFileInfo::exists(dati));
}

void TestRiparazione::cartellaSenzaArchivio_data()
{
    QTest::addColumn<bool>("relativa");
    QTest::newRow("indicata per intero") << false;
    QTest::newRow("indicata dalla cartella di lavoro") << true;
}

// A folder that holds no data of the program (the user's documents, say):
// the window names it, says that it is no data folder and how one is
// prepared; the program ends with 1 and leaves nothing there. Named
// relative to the folder the program is started from, it is that one.
void TestRiparazione::cartellaSenzaArchivio()
{
    QFETCH(bool, relativa);
    const QString documenti = cartellaMia(QStringLiteral("casa utente/Documenti"));
    QFile lettera(documenti + QStringLiteral("/lettera.txt"));
    QVERIFY(lettera.open(QIODevice::WriteOnly));
    lettera.write("Gentile cliente");
    lettera.close();
    const QStringList prima = contenuto(documenti);

    QProcess p;
    if (relativa)
        p.setWorkingDirectory(m_tmp->filePath(QStringLiteral("casa utente")));
    avvia(p, kEseguibile, {relativa ? QStringLiteral("Documenti") : documenti}, utenteComune());
    const Esito e = attendi(p);
    QVERIFY(e.finito);
    QCOMPARE(e.codice, 1);
    QCOMPARE(e.boxes.size(), 1);
    QCOMPARE(e.boxes[0].titolo, kTitoloNonValida);
    QCOMPARE(e.boxes[0].testo, testoNonValida(documenti));
    QCOMPARE(contenuto(documenti), prima);
}

void TestRiparazione::archivioDanneggiato_data()
{
    QTest::addColumn<bool>("indicata");
    QTest::newRow("cartella dei dati indicata") << true;
    QTest::newRow("cartella del programma") << false;
}

// A password store that holds no usable password ends the program with 1:
// in a data folder named at the start, a window names the store and says
// how a new one is made; in a program folder of one's own, the stop message
// of an installation gone wrong.
void TestRiparazione::archivioDanneggiato()
{
    QFETCH(bool, indicata);
    const QString cartella = cartellaMia(QStringLiteral("propria"));
    QString programma = kEseguibile;
    if (!indicata) {
        programma = cartella + QStringLiteral("/quorvale");
        copiaMia(programma);
    }
    QFile archivio(cartella + QStringLiteral("/unins000.dll"));
    QVERIFY(archivio.open(QIODevice::WriteOnly));
    archivio.write("[Uninstall]\r\nSettings=   \r\n");
    archivio.close();

    QProcess p;
    avvia(p, programma, indicata ? QStringList{cartella} : QStringList(), utenteComune());
    const Esito e = attendi(p);
    QVERIFY(e.finito);
    QCOMPARE(e.codice, 1);
    QCOMPARE(e.boxes.size(), 1);
    if (!indicata) {
        QCOMPARE(e.boxes[0].titolo, kTitoloNonInstallato);
        return;
    }
    QCOMPARE(e.boxes[0].titolo, kTitoloDanneggiato);
    QCOMPARE(e.boxes[0].testo,
             QStringLiteral("L'archivio delle password unins000.dll della cartella dei dati %1 è danneggiato o non "
                            "può essere letto da questo utente: non contiene una password che il programma possa "
                            "usare.\n\nChi amministra la cartella lo elimini, con il programma chiuso, e dia di "
                            "nuovo, nella cartella dei sorgenti del programma, il comando dell'installazione:\n\n%2"
                            "\n\nIl comando ne crea uno nuovo con la password iniziale (vedere il README).\n\nIl "
                            "programma verrà ora terminato.")
                 .arg(cartella, comandoPer(cartella, cartellaEseguibile())));
}

// The repair a window gives for a data folder's store works as written:
// the program installed apart (by the superuser, for a group's folder), its
// store damaged, then deleted, the window names the command each time,
// which, run word for word in the program's sources, makes a new store for
// that very program (the menu entry still starts it on that folder,
// nothing goes into a program folder of the installer's own) and the
// program starts again, up to its sign-in window.
void TestRiparazione::riparazioneComeDetta()
{
    const bool superutente = ::geteuid() == 0;
    const QString programma = m_tmp->filePath(QStringLiteral("opt/quorvale"));
    if (!superutente)
        cartellaMia(QStringLiteral("opt"));
    const QString dati = superutente ? cartella(QStringLiteral("srv/studio"), 0, kStudio, 02770)
                                     : cartellaMia(QStringLiteral("srv/studio"), 0700);
    const Utente chi = superutente ? kTitolare : questoUtente();
    QString detto;
    QVERIFY2(installa({QStringLiteral("--data"), dati, programma}, questoUtente(), {}, &detto), qPrintable(detto));
    const QString archivio = dati + QStringLiteral("/unins000.dll");
    const QString eseguibile = programma + QStringLiteral("/quorvale");
    // The store damaged, then deleted: each window says the same command,
    // a paragraph of its own.
    QString comando;
    for (const bool danneggiato : {true, false}) {
        QVERIFY(QFile::remove(archivio));
        if (danneggiato) {
            QFile f(archivio);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Uninstall]\r\nSettings=   \r\n");
        }
        QProcess p;
        avvia(p, eseguibile, {dati}, chi);
        const Esito e = attendi(p);
        QVERIFY(e.finito);
        QCOMPARE(e.codice, 1);
        QCOMPARE(e.boxes.size(), 1);
        QCOMPARE(e.boxes[0].titolo, danneggiato ? kTitoloDanneggiato : kTitoloNonValida);
        comando.clear();
        for (const QString &paragrafo : e.boxes[0].testo.split(QStringLiteral("\n\n")))
            if (paragrafo.startsWith(QLatin1String("scripts/install ")) || paragrafo.startsWith(QLatin1String("sudo ")))
                comando = paragrafo;
        QCOMPARE(comando, comandoPer(dati, programma, chi.uid));
    }

    // Deleted, as the window says, and the command run in the sources, by
    // the superuser through sudo (here a sudo that runs it as it is).
    const QString bin = cartellaMia(QStringLiteral("bin"));
    QFile sudo(bin + QStringLiteral("/sudo"));
    QVERIFY(sudo.open(QIODevice::WriteOnly));
    sudo.write("#!/bin/sh\nexec \"$@\"\n");
    sudo.close();
    QCOMPARE(::chmod(nativo(sudo.fileName()).constData(), 0755), 0);
    QProcess riparazione;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVALE_BUILD_DIR"), kBuildDaInstallare);
    env.insert(QStringLiteral("XDG_DATA_DIRS"), m_tmp->filePath(QStringLiteral("share")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_casa + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("HOME"), m_casa);
    env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    for (const char *v : {"QUORVALE_FOLDER", "SUDO_USER"})
        env.remove(QLatin1String(v));
    riparazione.setProcessEnvironment(env);
    riparazione.setProcessChannelMode(QProcess::MergedChannels);
    riparazione.setWorkingDirectory(QFileInfo(QStringLiteral(QUORVALE_SCRIPT_INSTALL)).absolutePath()
                                    + QStringLiteral("/.."));
    riparazione.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), comando});
    QVERIFY(riparazione.waitForFinished(120000));
    QVERIFY2(riparazione.exitStatus() == QProcess::NormalExit && riparazione.exitCode() == 0,
             riparazione.readAll().constData());

    QVERIFY(QFileInfo(archivio).isFile());
    QVERIFY(!QFileInfo::exists(m_casa + QStringLiteral("/Quorvale")));
    const QString applicazioni = superutente ? m_tmp->filePath(QStringLiteral("share/applications"))
                                             : m_casa + QStringLiteral("/.local/share/applications");
    QFile voce(applicazioni + QLatin1Char('/') + installazione::nomeVoceMenu(dati, m_casa));
    QVERIFY(voce.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(voce.readAll())
                .split(QLatin1Char('\n'))
                .contains(QStringLiteral("Exec=%1 %2").arg(eseguibile, dati)));
    QCOMPARE(QDir(applicazioni).entryList(QDir::Files), QStringList{QFileInfo(voce).fileName()});
    QProcess dopo;
    avvia(dopo, eseguibile, {dati}, chi, {{QStringLiteral("QUORVALE_SONDA_FINESTRE"), QStringLiteral("1")}});
    QByteArray uscita;
    const bool accesso = attendiAccesso(dopo, &uscita);
    dopo.kill();
    dopo.waitForFinished(60000);
    QVERIFY2(accesso, dopo.readAllStandardError().constData());
    QVERIFY(boxes(uscita).isEmpty());
}

QTEST_MAIN(TestRiparazione)
#include "tst_riparazione.moc"
