#pragma once

#include "installazioneprova.h"

// The commands that the install and the program's windows give, each run
// word for word by the one it is given to, as that one runs it: root
// logged in on its own (on a machine that may have no sudo), an ordinary
// user without sudo rights, or an administrator who ran the install
// through sudo (and whose sudo runs a command as root). A command carries
// sudo where that reader needs it and nowhere else, names its folders so
// that a shell reads them as they are, and once run, the install or the
// start that gave it goes ahead.

enum Lettore { SuperutenteDaSolo, UtenteSenzaSudo, Amministratore };

// The administrator, who may use sudo; a colleague of the group that
// shares a data folder (kMembro, of kGruppoMembri) starts the program.
inline const Utente kAmministratore{4314, {4314}};

// A password store the program's own build makes, with the first password.
inline const QString kArchivioIniziale = QStringLiteral(QUORVALE_BUILD_PROVA "/install/unins000.dll");

// The users as the system lists them, for every process the tests start
// as the superuser: the colleague is a member of studio, the group of the
// shared data folder.
inline const QByteArray kUtentiSistema = "root:x:0:0:root:/root:/bin/sh\n"
                                  "utente:x:4310:4310::/nonexistent:/bin/sh\n"
                                  "membro:x:4311:4311::/nonexistent:/bin/sh\n"
                                  "amministratore:x:4314:4314::/nonexistent:/bin/sh\n";
inline const QByteArray kGruppiSistema = "root:x:0:\n"
                                  "utente:x:4310:\n"
                                  "membro:x:4311:\n"
                                  "studio:x:4312:membro\n"
                                  "amministratore:x:4314:\n";

// Where a command of the table is given: by the install, or by a window of
// the program.
enum class Origine { Installazione, Finestre };

// The table of the commands given, and the run of each as its reader runs
// it: the programs of the install's commands and of the windows' each take
// their own rows.
class ProvaComandi : protected ProvaInstallazione
{
protected:
    static void tabella(Origine origine);
    void provaComando();

private:
    // Who the reader is, as a user the tests can take.
    Utente utente(Lettore l) const;
    QString casaDi(Lettore l) const;
    // The environment of a command run by l: its home, a build folder
    // (the test's own, or with vero the program's real one), and a sudo
    // as l has it (none at all, one that refuses, or one that runs the
    // command as root).
    QProcessEnvironment ambiente(Lettore l, bool vero) const;
    // Runs comando with /bin/sh in the sources, as l; true when it ends
    // with 0. *uscita: what it said.
    bool esegueCome(const QString &comando, Lettore l, bool vero, QString *uscita) const;
    // The real program in programma, started as u on dati: the box it
    // showed (its title and text) before it ended, or, with avviato, whether
    // it came to its sign-in window.
    bool avvia(const QString &programma, const QString &dati, const Utente &u, QString *titolo, QString *testo,
               bool *avviato) const;
    QString cartella(const QString &nome, uid_t uid, gid_t gid, mode_t modo) const;
    // The process will run as u, with the system's users as the tests list
    // them (as the superuser; an ordinary user runs it as itself).
    void comeNelSistema(QProcess &p, const Utente &u) const;
};

inline void ProvaComandi::comeNelSistema(QProcess &p, const Utente &u) const
{
    if (::geteuid() == 0)
        comeUtenteDelSistema(p, u.uid, u.gruppi.front(), u.gruppi, m_tmp->filePath(QStringLiteral("passwd")),
                             m_tmp->filePath(QStringLiteral("group")), m_tmp->filePath(QStringLiteral("vuota")));
}

inline Utente ProvaComandi::utente(Lettore l) const
{
    switch (l) {
    case SuperutenteDaSolo:
        return {0, {0}};
    case UtenteSenzaSudo:
        return ::geteuid() == 0 ? kUtente : questoUtente();
    case Amministratore:
        return kAmministratore;
    }
    return questoUtente();
}

inline QString ProvaComandi::casaDi(Lettore l) const
{
    return l == SuperutenteDaSolo ? m_tmp->filePath(QStringLiteral("radice"))
           : l == Amministratore  ? m_tmp->filePath(QStringLiteral("amministratore"))
                                  : m_casa;
}

inline QProcessEnvironment ProvaComandi::ambiente(Lettore l, bool vero) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"QUORVALE_FOLDER", "XDG_DATA_HOME", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY",
                          "SUDO_USER", "SUDO_UID", "SUDO_GID", "SUDO_COMMAND", "QUORVALE_BUILD_FOR_TESTS"})
        env.remove(QLatin1String(v));
    env.insert(QStringLiteral("QUORVALE_BUILD_DIR"), vero ? QStringLiteral(QUORVALE_BUILD_PROVA) : m_build);
    env.insert(QStringLiteral("HOME"), casaDi(l));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), m_tmp->filePath(QStringLiteral("sistema")));
    env.insert(QStringLiteral("QUORVALE_PROVA_PASSI"), QStringLiteral("/dev/null"));
    const QString sudo = m_tmp->filePath(l == SuperutenteDaSolo ? QStringLiteral("sudo-assente")
                                         : l == UtenteSenzaSudo ? QStringLiteral("sudo-negato")
                                                                : QStringLiteral("sudo-ammesso"));
    env.insert(QStringLiteral("PATH"), sudo + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    return env;
}

inline bool ProvaComandi::esegueCome(const QString &comando, Lettore l, bool vero, QString *uscita) const
{
    QProcess p;
    p.setProcessEnvironment(ambiente(l, vero));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(m_sorgenti);
    comeNelSistema(p, utente(l));
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), comando});
    const bool finito = p.waitForFinished(120000);
    *uscita = QStringLiteral("$ ") + comando + QLatin1Char('\n') + QString::fromLocal8Bit(p.readAll());
    return finito && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

inline bool ProvaComandi::avvia(const QString &programma, const QString &dati, const Utente &u, QString *titolo,
                            QString *testo, bool *avviato) const
{
    QProcess p;
    QProcessEnvironment env = ambienteConSonda(QStringLiteral(QUORVALE_SONDA_AVVIO), m_casa);
    env.insert(QStringLiteral("QUORVALE_SONDA_FINESTRE"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    comeNelSistema(p, u);
    p.start(programma + QStringLiteral("/quorvale"), {dati});
    // Up to the sign-in window, or to its end.
    QByteArray uscita;
    *avviato = attendiAccesso(p, &uscita);
    if (*avviato)
        p.kill();
    // It may have ended while its words were awaited.
    const bool finito = p.state() == QProcess::NotRunning || p.waitForFinished(120000);
    uscita += p.readAllStandardOutput();
    const QList<Box> visti = boxes(uscita);
    if (!visti.isEmpty()) {
        *titolo = visti.first().titolo;
        *testo = visti.first().testo;
    } else {
        *testo = QStringLiteral("(no window; exit %1) ").arg(p.exitCode()) + QString::fromUtf8(uscita)
                 + QString::fromUtf8(p.readAllStandardError());
    }
    return finito;
}

inline QString ProvaComandi::cartella(const QString &nome, uid_t uid, gid_t gid, mode_t modo) const
{
    const QString c = m_tmp->filePath(nome);
    if (!QDir().mkpath(c))
        return QString();
    if (::geteuid() == 0 && ::chown(nativo(c).constData(), uid, gid) != 0)
        return QString();
    return ::chmod(nativo(c).constData(), modo) == 0 ? c : QString();
}

inline void ProvaComandi::tabella(Origine origine)
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("lettore");
    QTest::addColumn<QString>("comando"); // as given, @ the temporary folder
    if (origine == Origine::Installazione) {
        // What the install gives its installer.
        QTest::newRow("dati aperti a tutti, amministratore") << "aperti" << int(Amministratore)
                                                             << "sudo chmod -R o= @/srv/studio";
        QTest::newRow("dati aperti a tutti, superutente da solo") << "aperti" << int(SuperutenteDaSolo)
                                                                  << "chmod -R o= @/srv/studio";
        QTest::newRow("dati propri aperti a tutti, utente") << "aperti propri" << int(UtenteSenzaSudo)
                                                            << "chmod -R o= @/casa/studio";
        QTest::newRow("una voce ACL, amministratore") << "acl" << int(Amministratore)
                                                      << "sudo setfacl -R -b @/srv/studio";
        QTest::newRow("archivio del superutente nella cartella dell'utente")
            << "archivio altrui" << int(UtenteSenzaSudo) << "rm @/casa/studio/unins000.dll";
        QTest::newRow("archivio danneggiato del gruppo, amministratore")
            << "archivio del gruppo" << int(Amministratore) << "sudo rm @/srv/studio/unins000.dll";
        QTest::newRow("programma chiuso al gruppo, amministratore")
            << "programma chiuso" << int(Amministratore) << "sudo chmod 755 @/opt/quorvale";
        QTest::newRow("dati chiusi al gruppo, amministratore") << "dati chiusi" << int(Amministratore)
                                                               << "sudo chmod 2770 @/srv/studio";
        QTest::newRow("dati chiusi al gruppo, superutente da solo") << "dati chiusi" << int(SuperutenteDaSolo)
                                                                    << "chmod 2770 @/srv/studio";
        QTest::newRow("ACL predefinita del programma, utente") << "acl predefinita" << int(UtenteSenzaSudo)
                                                               << "setfacl -k @/casa/Quorvale";
        QTest::newRow("una cartella al posto della voce, utente")
            << "voce impedita" << int(UtenteSenzaSudo) << "rm -r @/casa/.local/share/applications/quorvale.desktop";
        QTest::newRow("menu non scrivibile, utente") << "menu chiuso" << int(UtenteSenzaSudo)
                                                     << "chmod u+wx @/casa/.local/share/applications";
        QTest::newRow("menu da fare in una cartella non scrivibile, utente")
            << "menu da fare" << int(UtenteSenzaSudo) << "chmod u+wx @/casa/.local/share";
        QTest::newRow("menu del superutente, per l'amministratore")
            << "menu del superutente" << int(Amministratore) << "sudo chown utente: @/casa/.local/share/applications";
        return;
    }
    // What the windows of the program give.
    QTest::newRow("dati non validi, superutente da solo")
        << "non valida" << int(SuperutenteDaSolo) << "scripts/install --data @/radice/dati @/radice/Quorvale";
    QTest::newRow("dati non validi, utente") << "non valida" << int(UtenteSenzaSudo)
                                             << "scripts/install --data @/casa/dati @/casa/Quorvale";
    QTest::newRow("dati non validi, amministratore")
        << "non valida" << int(Amministratore) << "sudo scripts/install --data @/srv/studio @/opt/quorvale";
    QTest::newRow("archivio di soli spazi, amministratore")
        << "danneggiato" << int(Amministratore) << "sudo scripts/install --data @/srv/studio @/opt/quorvale";
    QTest::newRow("archivio con un DEL, utente") << "danneggiato" << int(UtenteSenzaSudo)
                                                 << "scripts/install --data @/casa/dati @/casa/Quorvale";
    QTest::newRow("cartella del gruppo non accessibile, amministratore")
        << "non accessibile" << int(Amministratore) << "sudo chmod 2770 @/srv/studio";
    QTest::newRow("cartella propria non accessibile, utente") << "non accessibile" << int(UtenteSenzaSudo)
                                                              << "chmod 2770 @/casa/dati";
    QTest::newRow("cartella sopra chiusa, amministratore") << "sopra chiusa" << int(Amministratore)
                                                           << "sudo chmod o+x @/srv";
    QTest::newRow("cartella sopra chiusa, per un .., amministratore")
        << "sopra chiusa .." << int(Amministratore) << "sudo chmod o+x @/srv";
}

inline void ProvaComandi::provaComando()
{
    QFETCH(QString, caso);
    QFETCH(int, lettore);
    QFETCH(QString, comando);
    const Lettore l = Lettore(lettore);
    const bool superutente = ::geteuid() == 0;
    if (!superutente && l != UtenteSenzaSudo)
        QSKIP("root, and other users than this one, can be taken only by the superuser");
    comando.replace(QLatin1Char('@'), m_tmp->path());

    // The sudo each reader has: none at all, one that refuses, one that
    // runs the command as root.
    const QString assente = cartella(QStringLiteral("sudo-assente"), 0, 0, 0755);
    scrivi(assente + QStringLiteral("/sudo"), "#!/bin/sh\necho \"sh: 1: sudo: not found\" >&2\nexit 127\n");
    const QString negato = cartella(QStringLiteral("sudo-negato"), 0, 0, 0755);
    scrivi(negato + QStringLiteral("/sudo"),
           "#!/bin/sh\necho \"$(id -un 2>/dev/null || id -u) is not in the sudoers file.\" >&2\nexit 1\n");
    for (const QString &s : {assente, negato})
        QCOMPARE(::chmod(nativo(s + QStringLiteral("/sudo")).constData(), 0755), 0);
    if (superutente) {
        scrivi(m_tmp->filePath(QStringLiteral("passwd")), kUtentiSistema);
        scrivi(m_tmp->filePath(QStringLiteral("group")), kGruppiSistema);
        QVERIFY(!cartella(QStringLiteral("vuota"), 0, 0, 0755).isEmpty());
        const QString ammesso = cartella(QStringLiteral("sudo-ammesso"), 0, 0, 0755);
        QVERIFY(QFile::copy(QStringLiteral(QUORVALE_SUDO_PROVA), ammesso + QStringLiteral("/sudo")));
        prepara(ammesso + QStringLiteral("/sudo"), 0, 0, 04755);
        prepara(cartella(QStringLiteral("amministratore"), 0, 0, 0755), kAmministratore.uid,
                kAmministratore.gruppi.front(), 0755);
        QVERIFY(QDir().mkpath(casaDi(SuperutenteDaSolo)));
        prepara(casaDi(SuperutenteDaSolo), 0, 0, 0700);
        prepara(m_casa, kUtente.uid, kUtente.uid, 0755);
    }
    const Utente io = utente(l);
    const Utente lui = utente(UtenteSenzaSudo);
    const QString opt = m_tmp->filePath(QStringLiteral("opt/quorvale"));
    const QString srv = m_tmp->filePath(QStringLiteral("srv"));
    const QString studio = srv + QStringLiteral("/studio");
    // The install as the reader runs it (through its sudo, for the
    // administrator): its exit code, and what it said.
    const auto installaCome = [&](const QStringList &argomenti, bool vero, QString *detto) {
        QString riga = l == Amministratore ? QStringLiteral("sudo scripts/install") : QStringLiteral("scripts/install");
        for (const QString &a : argomenti)
            riga += QLatin1Char(' ') + parolaDellaShell(a);
        return esegueCome(riga, l, vero, detto);
    };

    // What gives the command, run again once the command is run: an
    // install, or a start of the program.
    std::function<bool(QString *)> prova;
    // A start: the program installed in programma (by the reader, as the
    // window's command means it), started by chi on dati.
    QString programma;
    QString dati;
    Utente chi = io;
    QString titolo;
    const auto avvio = [&](QString *detto) {
        QString t;
        QString testo;
        bool avviato = false;
        if (!avvia(programma, dati, chi, &t, &testo, &avviato)) {
            *detto = QStringLiteral("(the start did not end) ") + testo;
            return false;
        }
        titolo = t;
        *detto = testo;
        return avviato;
    };

    if (caso == QLatin1String("aperti") || caso == QLatin1String("acl")) {
        QVERIFY(QDir().mkpath(studio));
        prepara(studio, 0, kGruppoMembri, caso == QLatin1String("acl") ? 02770 : 02777);
        scrivi(studio + QStringLiteral("/2030.ccp"), QByteArray(320, 'A'));
        prepara(studio + QStringLiteral("/2030.ccp"), kMembro.uid, kGruppoMembri, 0666);
        if (caso == QLatin1String("acl")) {
            const int fatto = impostaAcl(studio, ACL_TYPE_ACCESS, "u::rwx,g::rwx,o::---,u:4310:rwx,m::rwx");
            if (fatto == EOPNOTSUPP)
                QSKIP("the temporary folder's file system has no ACLs");
            QCOMPARE(fatto, 0);
        }
        prova = [&](QString *d) { return installaCome({QStringLiteral("--data"), studio, opt}, false, d); };
    } else if (caso == QLatin1String("aperti propri")) {
        const QString proprio = cartella(QStringLiteral("casa/studio"), lui.uid, lui.gruppi.front(), 0777);
        scrivi(proprio + QStringLiteral("/2030.ccp"), QByteArray(320, 'A'));
        prepara(proprio + QStringLiteral("/2030.ccp"), lui.uid, lui.gruppi.front(), 0666);
        prova = [&, proprio](QString *d) {
            return installaCome({QStringLiteral("--data"), proprio, m_casa + QStringLiteral("/Quorvale")}, false, d);
        };
    } else if (caso == QLatin1String("archivio altrui") || caso == QLatin1String("archivio del gruppo")) {
        // A damaged store of root's (an earlier run as root left it).
        const bool delGruppo = caso == QLatin1String("archivio del gruppo");
        const QString d = delGruppo ? studio : cartella(QStringLiteral("casa/studio"), lui.uid, lui.gruppi.front(), 0700);
        QVERIFY(QDir().mkpath(d));
        if (delGruppo)
            prepara(d, 0, kGruppoMembri, 02770);
        scrivi(d + QStringLiteral("/unins000.dll"), "[Uninstall]\r\nSettings=   \r\n");
        if (superutente)
            prepara(d + QStringLiteral("/unins000.dll"), 0, delGruppo ? kGruppoMembri : 0, 0644);
        const QString p = delGruppo ? opt : m_casa + QStringLiteral("/Quorvale");
        prova = [&, d, p](QString *detto) { return installaCome({QStringLiteral("--data"), d, p}, false, detto); };
    } else if (caso == QLatin1String("programma chiuso") || caso == QLatin1String("dati chiusi")) {
        QVERIFY(QDir().mkpath(studio));
        prepara(studio, 0, kGruppoMembri, caso == QLatin1String("dati chiusi") ? 02700 : 02770);
        if (caso == QLatin1String("programma chiuso")) {
            QVERIFY(QDir().mkpath(opt));
            prepara(opt, 0, 0, 0700);
        }
        prova = [&](QString *d) { return installaCome({QStringLiteral("--data"), studio, opt}, false, d); };
    } else if (caso == QLatin1String("acl predefinita")) {
        const QString p = cartella(QStringLiteral("casa/Quorvale"), lui.uid, lui.gruppi.front(), 0755);
        const int fatto = impostaAcl(p, ACL_TYPE_DEFAULT, "u::rwx,g::rx,o::rx,u:4399:rwx,m::rwx");
        if (fatto == EOPNOTSUPP)
            QSKIP("the temporary folder's file system has no ACLs");
        QCOMPARE(fatto, 0);
        prova = [&](QString *d) { return installaCome({}, false, d); };
    } else if (caso.startsWith(QLatin1String("voce")) || caso.startsWith(QLatin1String("menu"))) {
        const QString share = m_casa + QStringLiteral("/.local/share");
        const QString applicazioni = share + QStringLiteral("/applications");
        QVERIFY(QDir().mkpath(caso == QLatin1String("menu da fare") ? share : applicazioni));
        for (const QString &c : {m_casa + QStringLiteral("/.local"), share, applicazioni})
            if (QFileInfo::exists(c))
                prepara(c, lui.uid, lui.gruppi.front(), 0755);
        if (caso == QLatin1String("voce impedita")) {
            const QString voce = applicazioni + QStringLiteral("/quorvale.desktop");
            QVERIFY(QDir().mkpath(voce + QStringLiteral("/vecchia")));
            prepara(voce, lui.uid, lui.gruppi.front(), 0755);
            prepara(voce + QStringLiteral("/vecchia"), lui.uid, lui.gruppi.front(), 0755);
        } else if (caso == QLatin1String("menu chiuso")) {
            prepara(applicazioni, lui.uid, lui.gruppi.front(), 0555);
        } else if (caso == QLatin1String("menu da fare")) {
            prepara(share, lui.uid, lui.gruppi.front(), 0555);
        } else {
            // Left to root by an earlier run of the install through sudo.
            prepara(applicazioni, 0, 0, 0755);
        }
        // The user installs; the administrator, who gets the command, is
        // another.
        prova = [&](QString *d) {
            QProcess p;
            p.setProcessEnvironment(ambiente(UtenteSenzaSudo, false));
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.setWorkingDirectory(m_sorgenti);
            comeNelSistema(p, lui);
            p.start(m_sorgenti + QStringLiteral("/scripts/install"), QStringList());
            const bool finito = p.waitForFinished(120000);
            *d = QString::fromLocal8Bit(p.readAll());
            return finito && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        };
    } else {
        // The windows: the real program, installed as the reader installs
        // it, started on a data folder.
        QString detto;
        if (l == Amministratore) {
            // Root's program, for a group's data folder, started by a
            // colleague.
            programma = opt;
            dati = studio;
            chi = kMembro;
            QVERIFY2(installaCome({programma}, true, &detto), qPrintable(detto));
            QVERIFY(QDir().mkpath(studio));
            prepara(srv, 0, 0, caso.startsWith(QLatin1String("sopra chiusa")) ? 02750 : 0755);
            prepara(studio, 0, kGruppoMembri, caso == QLatin1String("non accessibile") ? 02700 : 02770);
        } else {
            programma = (l == SuperutenteDaSolo ? casaDi(l) : m_casa) + QStringLiteral("/Quorvale");
            dati = cartella(QFileInfo(casaDi(l)).fileName() + QStringLiteral("/dati"), io.uid, io.gruppi.front(),
                            0700);
            QVERIFY(!dati.isEmpty());
            QVERIFY2(installaCome({}, true, &detto), qPrintable(detto));
        }
        const QString store = dati + QStringLiteral("/unins000.dll");
        if (caso == QLatin1String("danneggiato")) {
            scrivi(store, l == Amministratore ? QByteArray("[Uninstall]\r\nSettings=\"   \"\r\n")
                                              : QByteArray("[Uninstall]\r\nSettings=ABC\x7f\r\n"));
            if (superutente)
                prepara(store, l == Amministratore ? 0 : io.uid, l == Amministratore ? kGruppoMembri : io.gruppi.front(), 0660);
        } else if (caso != QLatin1String("non valida")) {
            QVERIFY(QFile::copy(kArchivioIniziale, store));
            if (superutente)
                prepara(store, l == Amministratore ? 0 : io.uid, l == Amministratore ? kGruppoMembri : io.gruppi.front(), 0660);
            else
                QCOMPARE(::chmod(nativo(store).constData(), 0660), 0);
        }
        // A folder of the user's own that the user may not enter.
        if (caso == QLatin1String("non accessibile") && l != Amministratore)
            QCOMPARE(::chmod(nativo(dati).constData(), 0), 0);
        if (caso == QLatin1String("sopra chiusa .."))
            dati = srv + QStringLiteral("/../srv/studio");
        prova = avvio;
    }

    // The command as given, nothing but it: no sudo for a reader who needs
    // none.
    QString detto;
    QVERIFY2(!prova(&detto), qPrintable(detto));
    QVERIFY2(detto.contains(comando) && (comando.startsWith(QLatin1String("sudo "))
                                         || !detto.contains(QStringLiteral("sudo ") + comando)),
             qPrintable(QStringLiteral("expected: ") + comando + QStringLiteral("\ngiven: ") + detto));
    if (caso == QLatin1String("dati chiusi"))
        QVERIFY2(detto.contains(QStringLiteral("(mode 2700, owner root, group studio)")), qPrintable(detto));
    if (caso.startsWith(QLatin1String("sopra chiusa")))
        QVERIFY2(detto.contains(QStringLiteral("permessi 2750")), qPrintable(detto));
    // A damaged store the window names goes first, as it says.
    if (caso == QLatin1String("danneggiato")) {
        QCOMPARE(titolo, QStringLiteral("Archivio delle password danneggiato"));
        QVERIFY(QFile::remove(dati + QStringLiteral("/unins000.dll")));
    }

    // Run word for word by its reader, it lets the install or the start go
    // ahead.
    QString uscita;
    QVERIFY2(esegueCome(comando, l, !programma.isEmpty(), &uscita), qPrintable(uscita));
    QVERIFY2(prova(&detto), qPrintable(uscita + QLatin1Char('\n') + detto));

    // Root logged in on its own gave its program a data folder of its own:
    // its entry is in its own menu, none in everyone's.
    if (caso == QLatin1String("non valida") && l == SuperutenteDaSolo) {
        const QString voce = casaDi(l) + QStringLiteral("/.local/share/applications/")
                             + installazione::nomeVoceMenu(dati, casaDi(l));
        QVERIFY2(QFileInfo(voce).isFile(), qPrintable(uscita));
        QVERIFY(!QFileInfo::exists(m_tmp->filePath(QStringLiteral("sistema/applications"))));
    }
}
