#include "avvioprova.h"

// What the program is started with, as users meet it: the real program
// started from the test or from a shell. Its arguments are what it takes,
// or it says what is wrong with them, each written as the shell writes it;
// and a data folder whose name is no UTF-8 is that very folder, which the
// messages name as the shell writes it.

class TestArgomenti : public QObject, private ProvaAvvio
{
    Q_OBJECT

private slots:
    void init() { prepara(); }
    void cleanup() { pulisci(); }
    void argomenti_data();
    void argomenti();
    void nomeNonUtf8_data();
    void nomeNonUtf8();
    void nomeNonUtf8NeiMessaggi();
};

void TestArgomenti::argomenti_data()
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
void TestArgomenti::argomenti()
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

void TestArgomenti::nomeNonUtf8_data()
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
void TestArgomenti::nomeNonUtf8()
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
void TestArgomenti::nomeNonUtf8NeiMessaggi()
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

QTEST_MAIN(TestArgomenti)
#include "tst_argomenti.moc"
