#include "ganci.h"
#include "installazioneprova.h"

#include <dlfcn.h>

// The superuser's install for a group's data folder: the program apart,
// where only root writes and the group may reach it, the store for the
// group, a data folder that others may write or the group cannot reach
// refused; what members do meanwhile never turns the install against root.

// The folder whose ACLs cannot be read, and the error their reading gives
// (0: read as ever).
QByteArray g_aclIlleggibile;
int g_erroreAcl = 0;

extern "C" acl_t acl_get_file(const char *percorso, acl_type_t tipo)
{
    if (g_erroreAcl) {
        char dove[4096];
        const ssize_t n = ::readlink(percorso, dove, sizeof dove);
        if (QByteArray(percorso) == g_aclIlleggibile || (n > 0 && QByteArray(dove, int(n)) == g_aclIlleggibile)) {
            errno = g_erroreAcl;
            return nullptr;
        }
    }
    static const auto vera = reinterpret_cast<acl_t (*)(const char *, acl_type_t)>(::dlsym(RTLD_NEXT, "acl_get_file"));
    return vera(percorso, tipo);
}

class TestInstallazioneGruppo : public QObject, protected ProvaInstallazione
{
    Q_OBJECT

private slots:
    void init() { preparaProva(); }
    void cleanup()
    {
        ganci::azzera();
        chiudiProva();
    }
    void cartellaDatiCondivisa();
    void aclIlleggibile_data();
    void aclIlleggibile();
    void programmaPerIlGruppo_data();
    void programmaPerIlGruppo();
    void membroCheMetteUnCollegamento();
    void membroCheSpostaLaCartella();
};

// The superuser installs the program apart from a group's data folder: the
// program's files where only the superuser writes, the password store (and
// nothing else) in the data folder, for the group, and the entry in
// everyone's menu. A later install never touches the store.
void TestInstallazioneGruppo::cartellaDatiCondivisa()
{
    SOLO_SUPERUTENTE();
    const QString programma = m_tmp->filePath(QStringLiteral("opt/quorvale"));
    const QString studio = m_tmp->filePath(QStringLiteral("srv/studio"));
    QVERIFY(QDir().mkpath(studio));
    prepara(studio, 0, kGruppoMembri, 02770);
    QVERIFY2(installa({QStringLiteral("--data"), studio, programma}) == 0, qPrintable(m_uscita));
    QStringList attese = kPropri + QStringList{kIcona};
    attese.sort();
    QCOMPARE(voci(programma), attese);
    QCOMPARE(voci(studio), QStringList{kPassword});
    const struct stat st = stato(studio + QLatin1Char('/') + kPassword);
    QCOMPARE(st.st_gid, kGruppoMembri);
    QCOMPARE(st.st_mode & 07777, mode_t(0664));
    QCOMPARE(passwordDi(studio + QLatin1Char('/') + kPassword), QStringLiteral("BRAVISSIMOQUEL"));
    const QString applicazioni = m_tmp->filePath(QStringLiteral("sistema/applications"));
    const auto voceDi = [&](const QString &dati) {
        return installazione::voceMenu(programma + QStringLiteral("/quorvale"), dati,
                                       programma + QLatin1Char('/') + kIcona, QStringLiteral("Quorvale (%1)").arg(dati));
    };
    const QString nomeStudio = installazione::nomeVoceMenu(studio, QString());
    QCOMPARE(voci(applicazioni), QStringList{nomeStudio});
    QCOMPARE(leggi(applicazioni + QLatin1Char('/') + nomeStudio), voceDi(studio));
    QVERIFY2(!m_uscita.contains(QStringLiteral("outside its group")), qPrintable(m_uscita));

    // A reinstall after an update: the store and the entry are the
    // group's own; the entry an earlier version wrote for this very install
    // under the one name it had goes.
    scrivi(studio + QLatin1Char('/') + kPassword, "[Uninstall]\r\nSettings=del gruppo\r\n");
    scrivi(applicazioni + QStringLiteral("/quorvale.desktop"),
           installazione::voceMenu(programma + QStringLiteral("/quorvale"), studio, programma + QLatin1Char('/') + kIcona));
    costruisci(2);
    QVERIFY2(installa({QStringLiteral("--data"), studio, programma}) == 0, qPrintable(m_uscita));
    QCOMPARE(leggi(studio + QLatin1Char('/') + kPassword), QByteArray("[Uninstall]\r\nSettings=del gruppo\r\n"));
    QCOMPARE(leggi(programma + QStringLiteral("/Guida.pdf")), file(QStringLiteral("Guida.pdf"), 2));
    QCOMPARE(voci(applicazioni), QStringList{nomeStudio});

    // A second group's folder beside it, left open to others by an earlier
    // recipe: its own entry, the first one kept, and a word on the modes.
    // An entry of the earlier version's for another install stays.
    const QString altro = m_tmp->filePath(QStringLiteral("srv/altro"));
    QVERIFY(QDir().mkpath(altro));
    prepara(altro, 0, kGruppoMembri, 02775);
    const QByteArray estranea = installazione::voceMenu(QStringLiteral("/opt/vecchio/quorvale"), studio,
                                                        QStringLiteral("/opt/vecchio/quorvale.png"));
    scrivi(applicazioni + QStringLiteral("/quorvale.desktop"), estranea);
    QVERIFY2(installa({QStringLiteral("--data"), altro, programma}) == 0, qPrintable(m_uscita));
    QVERIFY2(m_uscita.contains(QStringLiteral("%1 may be read by users outside its group").arg(altro)),
             qPrintable(m_uscita));
    const QString nomeAltro = installazione::nomeVoceMenu(altro, QString());
    QStringList attese2 = {nomeStudio, nomeAltro, QStringLiteral("quorvale.desktop")};
    attese2.sort();
    QCOMPARE(voci(applicazioni), attese2);
    QCOMPARE(leggi(applicazioni + QLatin1Char('/') + nomeStudio), voceDi(studio));
    QCOMPARE(leggi(applicazioni + QLatin1Char('/') + nomeAltro), voceDi(altro));
    QCOMPARE(leggi(applicazioni + QStringLiteral("/quorvale.desktop")), estranea);
    valida(applicazioni);
}

void TestInstallazioneGruppo::aclIlleggibile_data()
{
    QTest::addColumn<int>("errore"); // what reading the data folder's ACLs gives
    QTest::addColumn<bool>("rifiutata");
    QTest::newRow("errore di lettura") << EIO << true;
    QTest::newRow("file system senza ACL") << EOPNOTSUPP << false;
}

// A data folder whose ACLs cannot be read may let anyone in: it counts as
// open to users outside its group, and is refused with the command that
// clears them. A file system without ACLs has none.
void TestInstallazioneGruppo::aclIlleggibile()
{
    QFETCH(int, errore);
    QFETCH(bool, rifiutata);
    const QString studio = m_tmp->filePath(QStringLiteral("studio"));
    QVERIFY(QDir().mkpath(studio));
    QCOMPARE(::chmod(nativo(studio).constData(), 02770), 0);
    installazione::Richiesta r;
    r.programma = m_tmp->filePath(QStringLiteral("programma"));
    r.dati = studio;
    QString motivo;
    QStringList avvisi;
    g_aclIlleggibile = ganci::nomeIntero(studio);
    g_erroreAcl = errore;
    const bool va = installazione::verifica(r, &motivo, &avvisi);
    g_erroreAcl = 0;
    QCOMPARE(va, !rifiutata);
    if (rifiutata)
        QVERIFY2(motivo.startsWith(QStringLiteral("%1, the data folder, may be written by users outside its group")
                                       .arg(studio))
                     && motivo.contains(QStringLiteral("(an ACL that cannot be read, a default ACL that cannot be "
                                                       "read)"))
                     && motivo.contains(QStringLiteral("setfacl -R -b %1").arg(studio)),
                 qPrintable(motivo));
    else
        QVERIFY2(avvisi.isEmpty(), qPrintable(avvisi.join(QLatin1Char('\n'))));
}

void TestInstallazioneGruppo::programmaPerIlGruppo_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("programma"); // under the temporary folder
    QTest::addColumn<QString>("dati");      // under the temporary folder
    QTest::addColumn<QString>("messaggio"); // empty: installed; @ the temporary folder
    const QString perIlProgramma = QStringLiteral(
        "the program is not installed into @/%1: the members of group 4312, the group of @/studio, for whom the "
        "menu entry is made, could not start it: ");
    const QString perIDati = QStringLiteral(
        "@/%1, the data folder, is not installed: the members of its group 4312, for whom the menu entry is made, "
        "could not reach it: ");
    QTest::newRow("sotto una cartella chiusa")
        << "chiusa" << "chiusa/quorvale" << "studio"
        << perIlProgramma.arg("chiusa/quorvale")
               + "@/chiusa (mode 0700, owner root, group root) does not let them pass. Install it in a folder they "
                 "may reach, for instance with scripts/install --data @/studio /opt/quorvale";
    QTest::newRow("sotto una cartella del solo gruppo root")
        << "chiusa 0750" << "chiusa/quorvale" << "studio"
        << perIlProgramma.arg("chiusa/quorvale")
               + "@/chiusa (mode 0750, owner root, group root) does not let them pass. Install it in a folder they "
                 "may reach, for instance with scripts/install --data @/studio /opt/quorvale";
    QTest::newRow("la cartella del programma chiusa")
        << "programma chiuso" << "opt/quorvale" << "studio"
        << perIlProgramma.arg("opt/quorvale")
               + "@/opt/quorvale (mode 0700, owner root, group root) does not let them pass. Open it to them with "
                 "chmod 755 @/opt/quorvale, then install again";
    QTest::newRow("una maschera ACL che toglie il passaggio al gruppo")
        << "maschera" << "chiusa/quorvale" << "studio"
        << perIlProgramma.arg("chiusa/quorvale")
               + "@/chiusa (mode 0740, owner root, group root) does not let them pass. Install it in a folder they "
                 "may reach, for instance with scripts/install --data @/studio /opt/quorvale";
    QTest::newRow("dati sotto una cartella chiusa")
        << "chiusa" << "opt/quorvale" << "chiusa/studio"
        << perIDati.arg("chiusa/studio")
               + "@/chiusa (mode 0700, owner root, group root) does not let them pass. Make the data folder where "
                 "they may reach it (the README's recipe makes /srv/quorvale), then install naming it";
    QTest::newRow("dati chiusi al gruppo")
        << "dati chiusi" << "opt/quorvale" << "studio"
        << perIDati.arg("studio")
               + "@/studio (mode 0700, owner root, group 4312) does not let them pass. Open it to them with chmod "
                 "2770 @/studio, then install again";
    QTest::newRow("chiusa, ma non al gruppo") << "acl" << "chiusa/quorvale" << "studio" << "";
    QTest::newRow("maschera 077") << "077" << "opt/quorvale" << "studio" << "";
}

// Root's install for a group's data folder gives everyone's menu an entry
// that the group's members start on that folder: a program folder, or a
// data folder, that they cannot reach (under a folder closed to them, such
// as /root or an administrator's home) is refused before anything is made,
// by the check as by the install, naming what stops them and what to do;
// run as said, the command opens the way. What the install makes for them
// is open to them, whatever the mask.
void TestInstallazioneGruppo::programmaPerIlGruppo()
{
    QFETCH(QString, caso);
    QFETCH(QString, programma);
    QFETCH(QString, dati);
    QFETCH(QString, messaggio);
    SOLO_SUPERUTENTE();
    const QString chiusa = m_tmp->filePath(QStringLiteral("chiusa"));
    if (caso.startsWith(QLatin1String("chiusa")) || caso == QLatin1String("acl") || caso == QLatin1String("maschera")) {
        QVERIFY(QDir().mkpath(chiusa));
        prepara(chiusa, 0, 0, caso == QLatin1String("chiusa 0750") ? 0750 : 0700);
    }
    const QString studio = m_tmp->filePath(dati);
    QVERIFY(QDir().mkpath(studio));
    prepara(studio, 0, kGruppoMembri, caso == QLatin1String("dati chiusi") ? 0700 : 02770);
    const QString dove = m_tmp->filePath(programma);
    if (caso == QLatin1String("programma chiuso")) {
        QVERIFY(QDir().mkpath(dove));
        prepara(dove, 0, 0, 0700);
    }
    // The group may pass by a named entry of its own; or it has one, but
    // the mask takes its search away.
    const char *testoAcl = caso == QLatin1String("acl")        ? "u::rwx,g::---,o::---,g:4312:--x,m::--x"
                           : caso == QLatin1String("maschera") ? "u::rwx,g::---,o::---,g:4312:--x,m::r--"
                                                               : nullptr;
    if (testoAcl) {
        const int fatto = impostaAcl(chiusa, ACL_TYPE_ACCESS, testoAcl);
        if (fatto == EOPNOTSUPP)
            QSKIP("the temporary folder's file system has no ACLs");
        QCOMPARE(fatto, 0);
    }
    const QStringList prima = albero(m_tmp->path());
    if (!messaggio.isEmpty()) {
        messaggio.replace(QLatin1Char('@'), m_tmp->path());
        for (const bool controllo : {true, false}) {
            QStringList argomenti{QStringLiteral("--data"), studio, dove};
            if (controllo)
                argomenti.prepend(QStringLiteral("--check"));
            QCOMPARE(installa(argomenti), 1);
            QCOMPARE(m_uscita, QStringLiteral("scripts/install: ") + messaggio + QLatin1Char('\n'));
            QFile::remove(m_tmp->filePath(QStringLiteral("passi")));
            QCOMPARE(albero(m_tmp->path()), prima);
        }
        // A command the refusal gives, word for word, lets the group in.
        const qsizetype con = messaggio.indexOf(QLatin1String("with chmod "));
        if (con < 0)
            return;
        const QString comando = messaggio.mid(con + 5, messaggio.indexOf(QLatin1String(", then")) - con - 5);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), comando});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAll().constData());
    }
    ::umask(caso == QLatin1String("077") ? 077 : 022);
    const int esito = installa({QStringLiteral("--data"), studio, dove});
    ::umask(022);
    QVERIFY2(esito == 0, qPrintable(m_uscita));
    // The folders made, the program's files and the entry: open to all.
    for (QString c = dove; c != m_tmp->path(); c = QFileInfo(c).path())
        if (!c.endsWith(QLatin1String("/chiusa")))
            QCOMPARE(stato(c).st_mode & 07777, mode_t(0755));
    for (const QString &nome : kPropri + QStringList{kIcona})
        QCOMPARE(stato(dove + QLatin1Char('/') + nome).st_mode & 07777,
                 nome == kPropri.first() ? mode_t(0755) : mode_t(0644));
    const QString applicazioni = m_tmp->filePath(QStringLiteral("sistema/applications"));
    QCOMPARE(stato(applicazioni).st_mode & 07777, mode_t(0755));
    QCOMPARE(stato(applicazioni + QLatin1Char('/') + installazione::nomeVoceMenu(studio, QString())).st_mode & 07777,
             mode_t(0644));
}

// A member of the data folder's group puts a link to a file of the
// superuser's at the store's name right before the superuser's install
// makes the store: the link is never written through, the file keeps its
// bytes, owner and mode, and the link stays as the member left it. The
// install fails, naming the link: no store was made, and the program
// would not start there.
void TestInstallazioneGruppo::membroCheMetteUnCollegamento()
{
    SOLO_SUPERUTENTE();
    const QString studio = m_tmp->filePath(QStringLiteral("studio"));
    QVERIFY(QDir().mkpath(studio));
    prepara(studio, 0, kGruppoMembri, 02770);
    const QString segreto = m_tmp->filePath(QStringLiteral("segreto"));
    scrivi(segreto, "del superutente");
    prepara(segreto, 0, 0, 0600);
    const QString store = studio + QLatin1Char('/') + kPassword;
    const QByteArray nome = ganci::nomeIntero(studio);
    ganci::allaChiamata(
        ganci::Momento::Prima,
        [nome](const ganci::Chiamata &c) {
            return (c.flag & O_TMPFILE) == O_TMPFILE && (c.percorso == nome || c.percorso == nome + "/.");
        },
        [&] {
            QFile::link(segreto, store);
            ::lchown(nativo(store).constData(), kMembro.uid, kGruppoMembri);
        });
    QString errore;
    const QString programma = m_tmp->filePath(QStringLiteral("programma"));
    QVERIFY(!installaQui(programma, studio, &errore));
    // The program folder this install made goes with it.
    QVERIFY(!QFileInfo::exists(programma) && !QFileInfo(programma).isSymLink());
    QVERIFY2(errore.startsWith(QStringLiteral("no password store was made in %1: %2 is there already").arg(studio, store))
                 && errore.contains(QStringLiteral("a symbolic link of user 4311 to %1").arg(segreto)),
             qPrintable(errore));
    QCOMPARE(ganci::inAttesa(), 0);
    QCOMPARE(leggi(segreto), QByteArray("del superutente"));
    const struct stat st = stato(segreto);
    QCOMPARE(st.st_uid, uid_t(0));
    QCOMPARE(st.st_gid, gid_t(0));
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
    QCOMPARE(QFileInfo(store).symLinkTarget(), segreto);
    QCOMPARE(voci(studio), QStringList{kPassword});
}

// A member moves the data folder away and puts a link to a folder of the
// superuser's in its place right after the install found it to make the
// store: the store goes into the folder the install found, never into the
// one the link names.
void TestInstallazioneGruppo::membroCheSpostaLaCartella()
{
    SOLO_SUPERUTENTE();
    const QString srv = m_tmp->filePath(QStringLiteral("srv"));
    const QString studio = srv + QStringLiteral("/studio");
    QVERIFY(QDir().mkpath(studio));
    prepara(srv, 0, kGruppoMembri, 0770);
    prepara(studio, kMembro.uid, kGruppoMembri, 02770);
    const QString segreta = m_tmp->filePath(QStringLiteral("segreta"));
    QVERIFY(QDir().mkpath(segreta));
    prepara(segreta, 0, 0, 0700);
    const QString spostata = srv + QStringLiteral("/spostata");
    const QByteArray nome = ganci::nomeIntero(studio);
    // Once the install makes things (its first unnamed file), having judged
    // the folders.
    bool giudicato = false;
    ganci::allaChiamata(
        ganci::Momento::Dopo,
        [nome, &giudicato](const ganci::Chiamata &c) {
            if ((c.flag & O_TMPFILE) == O_TMPFILE)
                giudicato = true;
            return giudicato && ganci::ricerca(c) && c.percorso == nome;
        },
        [&] {
            ::rename(nativo(studio).constData(), nativo(spostata).constData());
            QFile::link(segreta, studio);
            ::lchown(nativo(studio).constData(), kMembro.uid, kGruppoMembri);
        });
    QString errore;
    QVERIFY2(installaQui(m_tmp->filePath(QStringLiteral("programma")), studio, &errore), qPrintable(errore));
    QCOMPARE(ganci::inAttesa(), 0);
    QCOMPARE(voci(segreta), QStringList());
    QCOMPARE(voci(spostata), QStringList{kPassword});
}

QTEST_MAIN(TestInstallazioneGruppo)
#include "tst_installazionegruppo.moc"
