#include "ganci.h"
#include "installazioneprova.h"

// What stands at the password store's name of a data folder: judged by
// what it holds, as the program reads it at the sign-in, in the folder the
// install holds; anything the program could not use is refused before
// anything is made.

class TestInstallazioneArchivio : public QObject, protected ProvaInstallazione
{
    Q_OBJECT

private slots:
    void init() { preparaProva(); }
    void cleanup()
    {
        ganci::azzera();
        chiudiProva();
    }
    void archivioGiudicatoNellaCartellaTenuta();
    void archivioOccupato_data();
    void archivioOccupato();
    void archivioDanneggiato_data();
    void archivioDanneggiato();
};

// What stands at the store's name is judged in the data folder the install
// holds, never by its path looked up again: a member who puts another folder
// with a good store at the data folder's name, right after the install found
// a folder at the store's name, has the install refuse all the same.
void TestInstallazioneArchivio::archivioGiudicatoNellaCartellaTenuta()
{
    const QString studio = m_tmp->filePath(QStringLiteral("srv/studio"));
    const QString store = studio + QLatin1Char('/') + kPassword;
    QVERIFY(QDir().mkpath(store));
    const QString spostata = m_tmp->filePath(QStringLiteral("srv/spostata"));
    const QByteArray nome = ganci::nomeIntero(studio);
    const QByteArray nomeStore = nome + '/' + nativo(kPassword);
    // Once the store could not be made, at the next lookup of the folder's
    // name.
    ganci::allaChiamata(
        ganci::Momento::Dopo,
        [nomeStore](const ganci::Chiamata &c) {
            return (QByteArray(c.funzione).startsWith("link") || (c.flag & O_CREAT)) && c.percorso == nomeStore;
        },
        [&] {
            ganci::allaChiamata(
                ganci::Momento::Prima,
                [nome](const ganci::Chiamata &c) { return ganci::ricerca(c) && c.percorso == nome; },
                [&] {
                    ::rename(nativo(studio).constData(), nativo(spostata).constData());
                    ::mkdir(nativo(studio).constData(), 0755);
                    QFile::copy(archivioIniziale(), store);
                });
        });
    QString errore;
    QVERIFY(!installaQui(m_tmp->filePath(QStringLiteral("programma")), studio, &errore));
    QVERIFY2(errore.startsWith(QStringLiteral("no password store was made in %1: %2 is there already and is not one "
                                              "the program can use (a folder)")
                                   .arg(studio, store)),
             qPrintable(errore));
    QVERIFY(QFileInfo(store).isDir());
    QVERIFY(!QFileInfo::exists(spostata));
}

void TestInstallazioneArchivio::archivioOccupato_data()
{
    QTest::addColumn<QString>("cosa");
    QTest::newRow("collegamento pendente") << "a symbolic link of user";
    QTest::newRow("cartella") << "a folder";
}

// Something at the store's name of a data folder that is no store the
// program could use: the check and the install refuse it, naming it and
// saying what to do, never that the program is installed, and nothing is
// made.
void TestInstallazioneArchivio::archivioOccupato()
{
    QFETCH(QString, cosa);
    const QString studio = m_tmp->filePath(QStringLiteral("studio"));
    QVERIFY(QDir().mkpath(studio));
    const QString store = studio + QLatin1Char('/') + kPassword;
    if (cosa == QLatin1String("a folder"))
        QVERIFY(QDir().mkdir(store));
    else
        QVERIFY(QFile::link(m_tmp->filePath(QStringLiteral("manca")), store));
    const QStringList prima = albero(m_tmp->path());
    // Said by the check as by the install, before anything is made.
    for (const bool controllo : {true, false}) {
        QStringList argomenti{QStringLiteral("--data"), studio, m_tmp->filePath(QStringLiteral("programma"))};
        if (controllo)
            argomenti.prepend(QStringLiteral("--check"));
        QCOMPARE(installa(argomenti), 1);
        QVERIFY2(m_uscita.contains(QStringLiteral("scripts/install: no password store was made in %1: %2 is there "
                                                  "already and is not one the program can use (%3")
                                       .arg(studio, store, cosa))
                     && !m_uscita.contains(QStringLiteral("is installed")),
                 qPrintable(m_uscita));
        QFile::remove(m_tmp->filePath(QStringLiteral("passi")));
        QCOMPARE(albero(m_tmp->path()), prima);
    }
}

void TestInstallazioneArchivio::archivioDanneggiato_data()
{
    QTest::addColumn<QByteArray>("contenuto");
    QTest::addColumn<QString>("perche"); // empty: a store the program uses
    QTest::newRow("vuoto") << QByteArray() << "it is empty";
    QTest::newRow("non un profilo") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10) << "it is damaged";
    QTest::newRow("senza la sezione") << QByteArray("Settings=ABCDEF\r\n") << "it is damaged";
    QTest::newRow("soli spazi") << QByteArray("[Uninstall]\r\nSettings=   \r\n") << "it is damaged";
    QTest::newRow("più lungo di quanto si tiene")
        << QByteArray("[Uninstall]\r\nSettings=" + QByteArray(256, 'A') + "\r\n") << "it is damaged";
    QTest::newRow("un carattere che la cifratura non scrive")
        << QByteArray("[Uninstall]\r\nSettings=ABC\xe9\r\n") << "it is damaged";
    QTest::newRow("spazi tra virgolette") << QByteArray("[Uninstall]\r\nSettings=\"   \"\r\n") << "it is damaged";
    QTest::newRow("un DEL") << QByteArray("[Uninstall]\r\nSettings=ABC\x7f\r\n") << "it is damaged";
    QTest::newRow("tra virgolette, nomi senza maiuscole")
        << QByteArray("[uninstall]\r\n settings = \" A B \"\r\n") << "";
}

// What stands at the store's name is judged by what it holds, as the
// program reads it at the sign-in: a store it would call damaged is refused
// by the check and the install alike, before anything is made, naming it
// and saying what to do; the command given, run word for word, lets the
// install make a new one with the first password. A store the program uses
// stays as it is.
void TestInstallazioneArchivio::archivioDanneggiato()
{
    QFETCH(QByteArray, contenuto);
    QFETCH(QString, perche);
    const QString studio = m_tmp->filePath(QStringLiteral("Studio d'Amico"));
    const QString programma = m_tmp->filePath(QStringLiteral("programma"));
    QVERIFY(QDir().mkpath(studio));
    QCOMPARE(::chmod(nativo(studio).constData(), 0770), 0);
    const QString store = studio + QLatin1Char('/') + kPassword;
    scrivi(store, contenuto);
    // The program's own judgement of it.
    QCOMPARE(archiviopassword::integro(archiviopassword::leggi(store)), perche.isEmpty());
    const QStringList prima = albero(m_tmp->path());
    const QStringList argomenti{QStringLiteral("--data"), studio, programma};
    if (perche.isEmpty()) {
        QVERIFY2(installa(argomenti) == 0, qPrintable(m_uscita));
        QCOMPARE(leggi(store), contenuto);
        return;
    }
    const QString comando = QStringLiteral("rm '%1/Studio d'\\''Amico/unins000.dll'").arg(m_tmp->path());
    for (const bool controllo : {true, false}) {
        QCOMPARE(installa(controllo ? QStringList{QStringLiteral("--check")} + argomenti : argomenti), 1);
        QCOMPARE(m_uscita, QStringLiteral("scripts/install: %1, the password store of %2, holds no password the "
                                          "program can use (%3), and the program will not start there: with the "
                                          "program closed, delete it (%4), then install again, which makes a new "
                                          "one with the first password\n")
                               .arg(store, studio, perche, comando));
        QVERIFY(m_risposta.isEmpty());
        QFile::remove(m_tmp->filePath(QStringLiteral("passi")));
        QCOMPARE(albero(m_tmp->path()), prima);
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), comando});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAll().constData());
    QVERIFY2(installa(argomenti) == 0, qPrintable(m_uscita));
    QCOMPARE(passwordDi(store), QStringLiteral("BRAVISSIMOQUEL"));
}

QTEST_MAIN(TestInstallazioneArchivio)
#include "tst_installazionearchivio.moc"
