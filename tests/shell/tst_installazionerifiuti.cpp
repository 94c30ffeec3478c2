#include "installazioneprova.h"

// What the install refuses, before anything is made: a folder a clean
// build would take, something else in its place, one that others may write,
// one whose group the installer may not give, an option it does not know,
// and a relative name it cannot tell.

class TestInstallazioneRifiuti : public QObject, protected ProvaInstallazione
{
    Q_OBJECT

private slots:
    void init() { preparaProva(); }
    void cleanup()
    {
        chiudiProva();
    }
    void rifiuti_data();
    void rifiuti();
    void gruppoNonConcesso_data();
    void gruppoNonConcesso();
    void opzioneSbagliata_data();
    void opzioneSbagliata();
    void daUnaCartellaRimossa_data();
    void daUnaCartellaRimossa();
};

void TestInstallazioneRifiuti::rifiuti_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("cartella");  // under the temporary folder
    QTest::addColumn<QString>("messaggio"); // what the refusal says, @ the temporary folder
    QTest::newRow("nella cartella di build") << "" << "build/utente" << "@/build/utente, the program folder, is inside @/build";
    QTest::newRow("nei sorgenti") << "" << "clone/Quorvale/dati" << "is inside @/clone/Quorvale";
    QTest::newRow("i sorgenti stessi") << "" << "clone/Quorvale" << "@/clone/Quorvale, the program folder, holds these very sources";
    QTest::newRow("build incompleta") << "incompleta" << "Quorvale" << "@/build/program/Guida.pdf is missing";
    QTest::newRow("un file al suo posto") << "file" << "Quorvale" << "@/Quorvale, the program folder, is a file, not a folder";
    QTest::newRow("un collegamento pendente") << "pendente" << "Quorvale"
                                              << "@/Quorvale, the program folder, is a symbolic link to @/manca, which does not exist";
    QTest::newRow("un collegamento a un file") << "a un file" << "Quorvale"
                                               << "@/Quorvale, the program folder, is a symbolic link to @/un file, which is not a folder";
    QTest::newRow("un collegamento di un altro utente") << "collegamento altrui" << "Quorvale"
                                                        << "@/Quorvale is a symbolic link of user 4310 to @/vera";
    QTest::newRow("scrivibile da tutti") << "0777" << "Quorvale" << "@/Quorvale may be written by users other than you and root (mode 0777";
    QTest::newRow("del gruppo, che ha altri") << "gruppo" << "Quorvale" << "@/Quorvale may be written by users other than you and root (mode 0775";
    QTest::newRow("di un altro utente") << "altrui" << "Quorvale" << "@/Quorvale belongs to user 4310";
    QTest::newRow("cartella sopra scrivibile da tutti") << "sopra 0777" << "sopra/Quorvale" << "@/sopra may be written by users other than you and root (mode 0777";
    QTest::newRow("da fare dove altri scrivono") << "sopra 0777 da fare" << "sopra/Quorvale/programma" << "a folder made in @/sopra could be replaced by other users";
    QTest::newRow("ACL predefinita che apre i file ad altri") << "acl" << "Quorvale"
                                                              << "@/Quorvale/quorvale would be writable by users other than you and root through "
                                                                 "the default ACL of its folder: remove that ACL with setfacl -k @/Quorvale";
    QTest::newRow("cartella condivisa di una versione precedente")
        << "condivisa" << "Quorvale"
        << "@/Quorvale holds the data of an earlier install that shared the program with them: move it as the README's "
           "\"Moving from an earlier shared folder\" says";
}

// A folder that a clean build or a deleted build folder would take, a build
// that lacks a file, something else in the folder's place, or a folder
// that a user besides the installer may write: the install says why, naming
// the folder, and nothing is made or replaced.
void TestInstallazioneRifiuti::rifiuti()
{
    QFETCH(QString, caso);
    QFETCH(QString, cartella);
    QFETCH(QString, messaggio);
    if (caso.contains(QLatin1String("altrui")) || caso == QLatin1String("gruppo") || caso == QLatin1String("condivisa"))
        SOLO_SUPERUTENTE();
    const QString dove = m_tmp->filePath(cartella);
    if (caso == QLatin1String("incompleta") || caso == QLatin1String("0777") || caso == QLatin1String("gruppo")
        || caso == QLatin1String("altrui") || caso == QLatin1String("sopra 0777") || caso == QLatin1String("acl")
        || caso == QLatin1String("condivisa")) {
        QVERIFY(QDir().mkpath(dove));
        scrivi(dove + QStringLiteral("/quorvale"), "vecchio");
    }
    if (caso == QLatin1String("acl")) {
        // New files open to a user besides the installer: the folder itself
        // is as any other.
        const int fatto = impostaAcl(dove, ACL_TYPE_DEFAULT, "u::rwx,g::rx,o::rx,u:4310:rwx,m::rwx");
        if (fatto == EOPNOTSUPP)
            QSKIP("the temporary folder's file system has no ACLs");
        QCOMPARE(fatto, 0);
    }
    if (caso == QLatin1String("condivisa")) {
        // As the earlier README's recipe left it: the program among the
        // group's data, the folder written by the group.
        for (const auto &[nome, dati] : kDati)
            scrivi(dove + QLatin1Char('/') + nome, dati);
        for (const QString &nome : kPropri)
            scrivi(dove + QLatin1Char('/') + nome, file(nome, 0));
        prepara(dove, 0, kGruppoConAltri, 02775);
    }
    if (caso == QLatin1String("incompleta"))
        QVERIFY(QFile::remove(m_build + QStringLiteral("/program/Guida.pdf")));
    else if (caso == QLatin1String("file"))
        scrivi(dove, "un file");
    else if (caso == QLatin1String("pendente"))
        QVERIFY(QFile::link(m_tmp->filePath(QStringLiteral("manca")), dove));
    else if (caso == QLatin1String("a un file")) {
        scrivi(m_tmp->filePath(QStringLiteral("un file")), "un file");
        QVERIFY(QFile::link(m_tmp->filePath(QStringLiteral("un file")), dove));
    } else if (caso == QLatin1String("collegamento altrui")) {
        QVERIFY(QDir().mkpath(m_tmp->filePath(QStringLiteral("vera"))));
        QVERIFY(QFile::link(m_tmp->filePath(QStringLiteral("vera")), dove));
        prepara(dove, kUtente.uid, kUtente.uid, 0);
    } else if (caso == QLatin1String("0777"))
        prepara(dove, ::geteuid(), ::getegid(), 0777);
    else if (caso == QLatin1String("gruppo"))
        prepara(dove, 0, kGruppoConAltri, 0775);
    else if (caso == QLatin1String("altrui"))
        prepara(dove, kUtente.uid, kUtente.uid, 0755);
    else if (caso.startsWith(QLatin1String("sopra 0777"))) {
        QVERIFY(QDir().mkpath(m_tmp->filePath(QStringLiteral("sopra"))));
        prepara(m_tmp->filePath(QStringLiteral("sopra")), ::geteuid(), ::getegid(), 0777);
    }
    if (caso == QLatin1String("gruppo"))
        QVERIFY2(altrui::gruppoConAltri(kGruppoConAltri), "nobody's group has no one else in it here");
    const QStringList prima = albero(m_tmp->path());
    const QStringList primaDentro = QFileInfo(dove).isDir() ? istantanea(dove) : QStringList();
    messaggio.replace(QLatin1Char('@'), m_tmp->path());
    // An earlier shared folder: the steps of its move, and the install
    // that names it as the data folder.
    const QString comando = caso == QLatin1String("condivisa") ? QStringLiteral("--data %1 ").arg(dove) : messaggio;

    // The check before a build refuses as the install does, for the same
    // reason (a build's missing file aside, which it does not look at).
    for (const bool controllo : {true, false}) {
        if (controllo && caso == QLatin1String("incompleta"))
            continue;
        QVERIFY(installa(controllo ? QStringList{QStringLiteral("--check"), dove} : QStringList{dove}) != 0);
        QVERIFY2(m_uscita.startsWith(QStringLiteral("scripts/install: ")) && m_uscita.contains(messaggio)
                     && m_uscita.contains(comando),
                 qPrintable(m_uscita));
        QFile::remove(m_tmp->filePath(QStringLiteral("passi")));
        QCOMPARE(albero(m_tmp->path()), prima);
        if (QFileInfo(dove).isDir())
            QCOMPARE(istantanea(dove), primaDentro);
    }
}

// A user who is not a member of the folder's group (the program folder's,
// one a setgid folder passes on, a group's data folder): the check and the
// install say so, as its cause, and replace nothing.
void TestInstallazioneRifiuti::gruppoNonConcesso_data()
{
    QTest::addColumn<int>("gruppo");
    QTest::newRow("gruppo sconosciuto") << 4399;
    QTest::newRow("gruppo del sistema") << int(kGruppoConAltri);
}

void TestInstallazioneRifiuti::gruppoNonConcesso()
{
    QFETCH(int, gruppo);
    SOLO_SUPERUTENTE();
    const struct group *g = ::getgrgid(gid_t(gruppo));
    const QString nome = g ? QString::fromLocal8Bit(g->gr_name) : QString::number(gruppo);
    const QString dove = m_tmp->filePath(QStringLiteral("Quorvale"));
    QVERIFY(QDir().mkpath(dove));
    scrivi(dove + QStringLiteral("/quorvale"), "vecchio");
    prepara(dove + QStringLiteral("/quorvale"), kUtente.uid, kUtente.uid, 0755);
    prepara(dove, kUtente.uid, gid_t(gruppo), 0755);
    // A folder to be made where the setgid bit passes that group on.
    const QString sopra = m_tmp->filePath(QStringLiteral("sopra"));
    QVERIFY(QDir().mkpath(sopra));
    prepara(sopra, kUtente.uid, gid_t(gruppo), 02755);
    // A group's data folder, for the user's own install beside it.
    const QString studio = m_tmp->filePath(QStringLiteral("studio"));
    QVERIFY(QDir().mkpath(studio));
    prepara(studio, 0, gid_t(gruppo), 0770);
    const QString proprio = m_tmp->filePath(QStringLiteral("proprio"));
    QVERIFY(QDir().mkpath(proprio));
    prepara(proprio, kUtente.uid, kUtente.uid, 0755);
    const QStringList prima = albero(m_tmp->path());
    const QString perche = QStringLiteral(": the files the install makes there must have that group, and only its "
                                          "members and root may give it to them. Install as a member of %1, or "
                                          "choose a folder of a group of yours\n")
                               .arg(nome);
    const struct {
        QStringList argomenti;
        QString cartella;
    } casi[] = {
        {{dove}, QStringLiteral("the group of %1").arg(dove)},
        {{sopra + QStringLiteral("/Quorvale")}, QStringLiteral("which a folder above %1/Quorvale passes on to it").arg(sopra)},
        {{QStringLiteral("--data"), studio, proprio + QStringLiteral("/Quorvale")}, QStringLiteral("the group of %1").arg(studio)},
    };
    for (const auto &c : casi) {
        // The check says it as the install does, before anything is made.
        for (const bool controllo : {true, false}) {
            QVERIFY(installa(controllo ? QStringList{QStringLiteral("--check")} + c.argomenti : c.argomenti,
                             {QStringLiteral("QUORVALE_PROVA_PASSI=/dev/null")}, &kUtente)
                    != 0);
            QCOMPARE(m_uscita, QStringLiteral("scripts/install: you are not a member of group %1, %2").arg(nome, c.cartella)
                                   + perche);
            QCOMPARE(albero(m_tmp->path()), prima);
        }
    }
    QCOMPARE(leggi(dove + QStringLiteral("/quorvale")), QByteArray("vecchio"));
}

void TestInstallazioneRifiuti::opzioneSbagliata_data()
{
    QTest::addColumn<bool>("strumento"); // the install tool itself, or scripts/install
    QTest::addColumn<QStringList>("argomenti");
    QTest::newRow("--dati") << false << QStringList{"--dati", "@/studio", "@/programma"};
    QTest::newRow("--dati=") << false << QStringList{"--dati=@/studio", "@/programma"};
    QTest::newRow("--dta con --check") << false << QStringList{"--check", "--dta", "@/studio", "@/programma"};
    QTest::newRow("strumento: --dati") << true
                                       << QStringList{"--from", "@/build/program", "--store", "@/build/install/unins000.dll",
                                                      "--program", "@/programma", "--dati", "@/studio"};
    QTest::newRow("strumento: --check con --store")
        << true << QStringList{"--check", "--program", "@/programma", "--store", "@/build/install/unins000.dll"};
    QTest::newRow("strumento: valore mancante") << true << QStringList{"--from", "@/build/program", "--program"};
}

// A misspelt or misplaced option is never ignored: the usage, exit code 2,
// and nothing made.
void TestInstallazioneRifiuti::opzioneSbagliata()
{
    QFETCH(bool, strumento);
    QFETCH(QStringList, argomenti);
    const QStringList prima = albero(m_tmp->path());
    int esito = -1;
    if (strumento) {
        for (QString &a : argomenti)
            a.replace(QLatin1Char('@'), m_tmp->path());
        QProcess p;
        p.start(QStringLiteral(QUORVALE_STRUMENTO_INSTALLA), argomenti);
        QVERIFY(p.waitForFinished(60000));
        esito = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        m_uscita = QString::fromLocal8Bit(p.readAllStandardError());
    } else {
        esito = installa(argomenti);
    }
    QCOMPARE(esito, 2);
    QVERIFY2(m_uscita.contains(QStringLiteral("usage: ")), qPrintable(m_uscita));
    QCOMPARE(albero(m_tmp->path()), prima);
}

void TestInstallazioneRifiuti::daUnaCartellaRimossa_data()
{
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<QString>("relativo"); // the name refused
    QTest::newRow("cartella del programma") << QStringList{"--check", "--program", "Quorvale"} << "Quorvale";
    QTest::newRow("cartella dei dati") << QStringList{"--check", "--data", "dati", "--program", "@/programma"}
                                       << "dati";
}

// Started from a folder that was removed meanwhile, the install tool cannot
// tell what a relative name means: it refuses it, saying why and what to
// do, and judges nothing, never taking the name from the folder it moved to
// (the home folder, where the judgement would pass).
void TestInstallazioneRifiuti::daUnaCartellaRimossa()
{
    QFETCH(QStringList, argomenti);
    QFETCH(QString, relativo);
    for (QString &a : argomenti)
        a.replace(QLatin1Char('@'), m_tmp->path());
    const QString rimossa = m_tmp->filePath(QStringLiteral("rimossa"));
    QVERIFY(QDir().mkpath(rimossa));
    const QStringList prima = albero(m_tmp->path());
    QProcess p;
    p.setWorkingDirectory(rimossa);
    p.start(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"),
                                                   QStringLiteral("rmdir -- \"$0\" && exec \"$@\""), rimossa,
                                                   QStringLiteral(QUORVALE_STRUMENTO_INSTALLA)}
                                           + argomenti);
    QVERIFY(p.waitForFinished(60000));
    const QString uscita = QString::fromLocal8Bit(p.readAllStandardError());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(uscita, QStringLiteral("scripts/install: cannot tell which folder %1 is: the folder the install was "
                                    "started in no longer exists. Name it by its whole path, or start the install "
                                    "again from a folder that exists\n")
                         .arg(relativo));
    QVERIFY(!QFileInfo::exists(rimossa));
    QCOMPARE(albero(m_tmp->path()), prima.filter(QRegularExpression(QStringLiteral("^(?!%1 )")
                                                                        .arg(QRegularExpression::escape(rimossa)))));
}

QTEST_MAIN(TestInstallazioneRifiuti)
#include "tst_installazionerifiuti.moc"
