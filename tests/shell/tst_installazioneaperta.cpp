#include "installazioneprova.h"

// A group's data folder that users outside the group may write (its mode,
// an ACL entry, a default ACL) is refused by the check and the install
// alike, with the command that closes it; one they may only read is
// installed, with a warning.

class TestInstallazioneAperta : public QObject, protected ProvaInstallazione
{
    Q_OBJECT

private slots:
    void init() { preparaProva(); }
    void cleanup()
    {
        chiudiProva();
    }
    void cartellaDatiAperta_data();
    void cartellaDatiAperta();
};

void TestInstallazioneAperta::cartellaDatiAperta_data()
{
    QTest::addColumn<QString>("nome");        // the data folder, under the temporary folder
    QTest::addColumn<bool>("perSudo");        // installed through sudo
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("acl");         // the folder's own ACL, as text; empty: none
    QTest::addColumn<QString>("predefinita"); // its default ACL; empty: none
    QTest::addColumn<bool>("rifiutata");      // else: installed, with a warning
    QTest::addColumn<QString>("come");        // what the message says lets them in
    QTest::addColumn<QString>("comando");     // what closes it, @ the temporary folder
    QTest::newRow("scrivibile da tutti") << "studio" << false << 02777 << "" << "" << true << "(mode 2777)"
                                         << "chmod -R o= @/studio";
    QTest::newRow("scrivibile da tutti, con lo sticky bit") << "studio" << false << 01777 << "" << "" << true
                                                            << "(mode 1777)" << "chmod -R o= @/studio";
    QTest::newRow("scrivibile e attraversabile da tutti, non leggibile")
        << "studio" << false << 0773 << "" << "" << true << "(mode 0773)" << "chmod -R o= @/studio";
    QTest::newRow("una voce ACL di un utente")
        << "studio" << false << 02770 << "u::rwx,g::rwx,o::---,u:4310:rwx,m::rwx" << "" << true
        << "(an ACL entry of user 4310)" << "setfacl -R -b @/studio";
    QTest::newRow("una voce ACL che scrive senza leggere")
        << "studio" << false << 02770 << "u::rwx,g::rwx,o::---,u:4310:-wx,m::rwx" << "" << true
        << "(an ACL entry of user 4310)" << "setfacl -R -b @/studio";
    QTest::newRow("un'ACL predefinita che apre i file nuovi")
        << "studio" << false << 02770 << "" << "u::rwx,g::rwx,o::---,g:4399:rw-,m::rwx" << true
        << "(its default ACL, for the files made in it)" << "setfacl -R -b @/studio";
    QTest::newRow("leggibile da tutti") << "studio" << false << 02775 << "" << "" << false << "(mode 2775)"
                                        << "chmod -R o= @/studio";
    QTest::newRow("una voce ACL che legge") << "studio" << false << 02770 << "u::rwx,g::rwx,o::---,u:4310:r-x,m::rwx"
                                            << "" << false << "(an ACL entry of user 4310)" << "setfacl -R -b @/studio";
    QTest::newRow("una voce che scrive, ma la maschera no")
        << "studio" << false << 02770 << "u::rwx,g::r-x,o::---,u:4310:rwx,m::r-x" << "" << false
        << "(an ACL entry of user 4310)" << "setfacl -R -b @/studio";
    QTest::newRow("spazio e apostrofo, attraverso sudo")
        << "Studio d'Amico e soci" << true << 02777 << "" << "" << true << "(mode 2777)"
        << "sudo chmod -R o= '@/Studio d'\\''Amico e soci'";
    QTest::newRow("ACL, spazio e apostrofo, attraverso sudo")
        << "Studio d'Amico e soci" << true << 02770 << "u::rwx,g::rwx,o::---,u:4310:rwx,m::rwx" << "" << true
        << "(an ACL entry of user 4310)" << "sudo setfacl -R -b '@/Studio d'\\''Amico e soci'";
}

// A data folder apart that users outside its group may write (its mode, an
// ACL entry, a default ACL that opens the files made there) is refused by
// the check and the install alike, before anything is made, naming the
// folder and the command that closes it: run as said, through sudo where
// the install was, it does, and the install goes ahead. One that they may
// only read is said by both, and installed.
void TestInstallazioneAperta::cartellaDatiAperta()
{
    QFETCH(QString, nome);
    QFETCH(bool, perSudo);
    QFETCH(int, modo);
    QFETCH(QString, acl);
    QFETCH(QString, predefinita);
    QFETCH(bool, rifiutata);
    QFETCH(QString, come);
    QFETCH(QString, comando);
    if (perSudo && ::geteuid() != 0)
        QSKIP("an install through sudo needs the superuser");
    const QString studio = m_tmp->filePath(nome);
    const QString programma = m_tmp->filePath(QStringLiteral("programma"));
    QVERIFY(QDir().mkpath(studio));
    QCOMPARE(::chmod(nativo(studio).constData(), mode_t(modo)), 0);
    for (const auto &[testo, tipo] : {std::pair{acl, ACL_TYPE_ACCESS}, std::pair{predefinita, ACL_TYPE_DEFAULT}}) {
        if (testo.isEmpty())
            continue;
        const int fatto = impostaAcl(studio, tipo, testo.toLatin1().constData());
        if (fatto == EOPNOTSUPP)
            QSKIP("the temporary folder's file system has no ACLs");
        QCOMPARE(fatto, 0);
    }
    // sudo as it runs a command for the one it lets be root.
    const QString bin = m_tmp->filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    scrivi(bin + QStringLiteral("/sudo"), "#!/bin/sh\nexec \"$@\"\n");
    QCOMPARE(::chmod(nativo(bin + QStringLiteral("/sudo")).constData(), 0755), 0);
    const QStringList ambiente = perSudo ? QStringList{QStringLiteral("SUDO_USER=i49nessuno")} : QStringList{};
    const QStringList prima = albero(m_tmp->path());
    comando.replace(QLatin1Char('@'), m_tmp->path());
    const QString detto = rifiutata ? QStringLiteral("%1, the data folder, may be written by users outside its group ").arg(studio)
                                    : QStringLiteral("%1 may be read by users outside its group ").arg(studio);
    for (const bool controllo : {true, false}) {
        QStringList argomenti{QStringLiteral("--data"), studio, programma};
        if (controllo)
            argomenti.prepend(QStringLiteral("--check"));
        const int esito = installa(argomenti, ambiente);
        QVERIFY2(m_uscita.contains(detto) && m_uscita.contains(come)
                     && m_uscita.contains(QStringLiteral(" with ") + comando),
                 qPrintable(m_uscita));
        QFile::remove(m_tmp->filePath(QStringLiteral("passi")));
        if (!rifiutata) {
            QVERIFY2(esito == 0, qPrintable(m_uscita));
            continue;
        }
        QCOMPARE(esito, 1);
        QCOMPARE(albero(m_tmp->path()), prima);
    }
    if (!rifiutata) {
        QCOMPARE(voci(studio), QStringList{kPassword});
        return;
    }
    // The command, word for word, closes it.
    if (comando.contains(QLatin1String("setfacl"))
        && QStandardPaths::findExecutable(QStringLiteral("setfacl")).isEmpty())
        QSKIP("setfacl is missing (scripts/setup --test installs it): the refusal was seen, its command not run");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), comando});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAll().constData());
    QVERIFY2(installa({QStringLiteral("--data"), studio, programma}, ambiente) == 0, qPrintable(m_uscita));
    QVERIFY2(!m_uscita.contains(QStringLiteral("outside its group")), qPrintable(m_uscita));
    QCOMPARE(voci(studio), QStringList{kPassword});
}

QTEST_MAIN(TestInstallazioneAperta)
#include "tst_installazioneaperta.moc"
