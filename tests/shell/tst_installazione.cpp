#include "ganci.h"
#include "installazioneprova.h"

// The install of a user's own program folder: the program's files go into a
// folder that only the installer may write, with the modes and groups the
// install gives them, the password store comes only where there is none,
// and the data stay as they were.

class TestInstallazione : public QObject, protected ProvaInstallazione
{
    Q_OBJECT

private slots:
    void init() { preparaProva(); }
    void cleanup()
    {
        ganci::azzera();
        chiudiProva();
    }
    void primaVolta_data();
    void primaVolta();
    void datiIntatti();
    void attraversoUnCollegamento();
    void gruppiEModi_data();
    void gruppiEModi();
    void mascheraDiUnGruppoCondiviso();
    void reinstallazioneFallita();
    void fileApertoComunque();
    void nienteAccantoAlloStrumento();
};

void TestInstallazione::primaVolta_data()
{
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<QStringList>("ambiente");
    QTest::addColumn<QString>("cartella"); // under the temporary folder
    QTest::newRow("cartella indicata") << QStringList{"@/altrove/Studio Rossi"} << QStringList{}
                                       << "altrove/Studio Rossi";
    QTest::newRow("QUORVALE_FOLDER") << QStringList{} << QStringList{"QUORVALE_FOLDER=@/condivisa/quorvale"}
                                     << "condivisa/quorvale";
    QTest::newRow("cartella personale") << QStringList{} << QStringList{} << "casa/Quorvale";
    QTest::newRow("l'argomento prima di QUORVALE_FOLDER")
        << QStringList{"@/argomento"} << QStringList{"QUORVALE_FOLDER=@/variabile"} << "argomento";
    QTest::newRow("tilde nell'argomento") << QStringList{"~/Con tilde"} << QStringList{} << "casa/Con tilde";
    QTest::newRow("tilde in QUORVALE_FOLDER") << QStringList{} << QStringList{"QUORVALE_FOLDER=~/Variabile"}
                                              << "casa/Variabile";
    QTest::newRow("percorso relativo") << QStringList{"relativo/Quorvale"} << QStringList{} << "relativo/Quorvale";
}

// A first run makes the folder and puts the program's files there, with the
// program's own mode, and a password store holding the first password,
// whatever the build's store holds; nothing else: no data file of the
// build's folder, no temporary file.
void TestInstallazione::primaVolta()
{
    QFETCH(QStringList, argomenti);
    QFETCH(QStringList, ambiente);
    QFETCH(QString, cartella);
    const QString dove = m_tmp->filePath(cartella);
    // Named by neither, the folder is the installer's own.
    const Utente *chi = argomenti.isEmpty() && ambiente.isEmpty() ? diCasa() : nullptr;

    QVERIFY2(installa(argomenti, ambiente, chi) == 0, qPrintable(m_uscita));
    QStringList attese = kPropri + QStringList{kIcona, kPassword};
    attese.sort();
    QCOMPARE(voci(dove), attese);
    for (const QString &nome : kPropri)
        QCOMPARE(leggi(dove + QLatin1Char('/') + nome), file(nome, 1));
    QCOMPARE(stato(dove + QStringLiteral("/quorvale")).st_mode & 07777, mode_t(0755));
    for (const QString &nome : QStringList{QStringLiteral("Guida.pdf"), kIcona, kPassword})
        QCOMPARE(stato(dove + QLatin1Char('/') + nome).st_mode & 07777, mode_t(0644));
    QCOMPARE(leggi(dove + QLatin1Char('/') + kIcona), file(kIcona, 1));
    QCOMPARE(leggi(dove + QLatin1Char('/') + kPassword), leggi(archivioIniziale()));
    QCOMPARE(passwordDi(dove + QLatin1Char('/') + kPassword), QStringLiteral("BRAVISSIMOQUEL"));
    QVERIFY(!QFileInfo::exists(m_tmp->filePath(QStringLiteral("variabile"))));
    // The data file the build's folder holds is named, not copied.
    QVERIFY2(m_uscita.contains(QStringLiteral("2029.ccp")), qPrintable(m_uscita));
}

// Installing again, after a rebuild, replaces the program's files and
// leaves every data file and the password store byte for byte. The old
// executable is replaced by a new file, not written over: a copy of the
// program that runs keeps its own. A store deleted since comes back with
// the first password, as the README says.
void TestInstallazione::datiIntatti()
{
    const QString dove = m_tmp->filePath(QStringLiteral("Quorvale"));
    QCOMPARE(installa({dove}), 0);
    for (const auto &[nome, dati] : kDati)
        scrivi(dove + QLatin1Char('/') + nome, dati);
    // What a killed install left ten minutes ago goes; a younger one stays.
    const QString vecchio = dove + QStringLiteral("/.quorvale-install.Guida.pdf.Ab12Cd");
    const QString giovane = dove + QStringLiteral("/.quorvale-install.quorvale.Ef34Gh");
    scrivi(vecchio, "vecchio");
    scrivi(giovane, "giovane");
    const struct timespec tempi[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 11 * 60, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, nativo(vecchio).constData(), tempi, 0), 0);
    const QString inUso = m_tmp->filePath(QStringLiteral("in uso"));
    QCOMPARE(::link(nativo(dove + QStringLiteral("/quorvale")).constData(), nativo(inUso).constData()), 0);
    const ino_t primo = stato(dove + QStringLiteral("/quorvale")).st_ino;

    costruisci(2);
    QCOMPARE(installa({dove}), 0);
    for (const auto &[nome, dati] : kDati)
        QCOMPARE(leggi(dove + QLatin1Char('/') + nome), dati);
    for (const QString &nome : kPropri)
        QCOMPARE(leggi(dove + QLatin1Char('/') + nome), file(nome, 2));
    QVERIFY(stato(dove + QStringLiteral("/quorvale")).st_ino != primo);
    QCOMPARE(leggi(inUso), file(QStringLiteral("quorvale"), 1));
    QStringList attese = kPropri + QStringList{kIcona, QFileInfo(giovane).fileName()};
    for (const auto &[nome, dati] : kDati)
        attese << nome;
    attese.sort();
    QCOMPARE(voci(dove), attese);

    QVERIFY(QFile::remove(dove + QLatin1Char('/') + kPassword));
    QCOMPARE(installa({dove}), 0);
    QCOMPARE(passwordDi(dove + QLatin1Char('/') + kPassword), QStringLiteral("BRAVISSIMOQUEL"));
}

// ~/Quorvale a link of the user's to a folder of mode 0755: the install
// goes by the folder's own mode, not the link's (0777), and gives the
// program's files the program's modes.
void TestInstallazione::attraversoUnCollegamento()
{
    const QString vera = m_tmp->filePath(QStringLiteral("disco/Quorvale"));
    QVERIFY(QDir().mkpath(vera));
    QVERIFY(QFile::link(vera, m_casa + QStringLiteral("/Quorvale")));
    const Utente *chi = diCasa();
    if (chi)
        prepara(vera, chi->uid, chi->gruppi.front(), 0755);
    QVERIFY2(installa({}, {}, chi) == 0, qPrintable(m_uscita));
    QStringList attese = kPropri + QStringList{kIcona, kPassword};
    attese.sort();
    QCOMPARE(voci(vera), attese);
    QCOMPARE(stato(vera).st_mode & 07777, mode_t(0755));
    QCOMPARE(stato(vera + QStringLiteral("/quorvale")).st_mode & 07777, mode_t(0755));
    for (const QString &nome : QStringList{QStringLiteral("Guida.pdf"), QStringLiteral("F24_ICI_predeterminato.pdf"),
                                           kIcona, kPassword})
        QCOMPARE(stato(vera + QLatin1Char('/') + nome).st_mode & 07777, mode_t(0644));
}

void TestInstallazione::gruppiEModi_data()
{
    QTest::addColumn<int>("gruppo");
    QTest::addColumn<int>("modoCartella");
    QTest::addColumn<int>("maschera");
    QTest::addColumn<int>("modoEseguibile");
    QTest::addColumn<int>("modoFile");
    QTest::addColumn<int>("modoArchivio");
    // The superuser's own group has no one else in it: it may write.
    QTest::newRow("gruppo che scrive, senza altri") << 0 << 0775 << 022 << 0775 << 0664 << 0664;
    QTest::newRow("gruppo che scrive senza poter cercare") << int(kGruppoConAltri) << 0765 << 022 << 0755 << 0644 << 0644;
    QTest::newRow("cartella setgid di un gruppo") << int(kGruppoConAltri) << 02755 << 022 << 0755 << 0644 << 0644;
    QTest::newRow("maschera 077") << 0 << 0755 << 077 << 0755 << 0644 << 0600;
    QTest::newRow("maschera 002, gruppo privato") << 0 << 0775 << 002 << 0775 << 0664 << 0664;
    QTest::newRow("maschera 000") << 0 << 0755 << 0 << 0755 << 0644 << 0644;
}

// Every file the install makes gets the folder's group. The program's own
// files get read and write for each class that may write the folder (write
// and search) and read for everyone, whatever the mask: only the installer
// writes them, and anyone may run the program. The password store, a data
// file, is made as the program makes its files, but for the classes that may
// not write the folder the mask leaves at most read.
void TestInstallazione::gruppiEModi()
{
    QFETCH(int, gruppo);
    QFETCH(int, modoCartella);
    QFETCH(int, maschera);
    QFETCH(int, modoEseguibile);
    QFETCH(int, modoFile);
    QFETCH(int, modoArchivio);
    SOLO_SUPERUTENTE();
    const QString dove = m_tmp->filePath(QStringLiteral("Quorvale"));
    QVERIFY(QDir().mkpath(dove));
    prepara(dove, 0, gid_t(gruppo), mode_t(modoCartella));
    ::umask(mode_t(maschera));
    const int esito = installa({dove});
    ::umask(022);
    QVERIFY2(esito == 0, qPrintable(m_uscita));
    for (const QString &nome : kPropri + QStringList{kIcona, kPassword}) {
        const struct stat st = stato(dove + QLatin1Char('/') + nome);
        QCOMPARE(st.st_gid, gid_t(gruppo));
        QCOMPARE(int(st.st_mode & 07777),
                 nome == kPropri.first() ? modoEseguibile : nome == kPassword ? modoArchivio : modoFile);
    }
}

// A user whose primary group has others in it (such as users), with the
// mask 002 that gives that group write: the check and the install agree,
// and the install gives what it makes only the user's write, so the
// program may start there.
void TestInstallazione::mascheraDiUnGruppoCondiviso()
{
    SOLO_SUPERUTENTE();
    const Utente utente{4313, {kGruppoConAltri}};
    prepara(m_casa, utente.uid, kGruppoConAltri, 0755);
    const QString dove = m_casa + QStringLiteral("/Quorvale");
    ::umask(002);
    const int controllo = installa({QStringLiteral("--check")}, {QStringLiteral("QUORVALE_PROVA_PASSI=/dev/null")}, &utente);
    const QString detto = m_uscita;
    const int esito = installa({}, {}, &utente);
    ::umask(022);
    QVERIFY2(controllo == 0, qPrintable(detto));
    QVERIFY2(esito == 0, qPrintable(m_uscita));
    QCOMPARE(stato(dove).st_mode & 07777, mode_t(0755));
    for (const QString &nome : kPropri + QStringList{kIcona, kPassword}) {
        const struct stat st = stato(dove + QLatin1Char('/') + nome);
        QCOMPARE(st.st_uid, utente.uid);
        QCOMPARE(st.st_mode & 07777, nome == kPropri.first() ? mode_t(0755) : mode_t(0644));
    }
    const QString voce = m_casa + QStringLiteral("/.local/share/applications/quorvale.desktop");
    QCOMPARE(stato(voce).st_mode & 07777, mode_t(0644));
}

// A reinstall that fails half-way, once the new executable has taken the
// old one's name (a folder put at the guide's name meanwhile): the
// executable stays, whole and runnable, the one this install put there;
// the files not reached keep the old ones, the store its bytes, and no
// temporary file is left.
void TestInstallazione::reinstallazioneFallita()
{
    const QString dove = m_tmp->filePath(QStringLiteral("Quorvale"));
    QString errore;
    QVERIFY2(installaQui(dove, QString(), &errore), qPrintable(errore));
    const QByteArray archivio = leggi(dove + QLatin1Char('/') + kPassword);
    costruisci(2);
    const QByteArray eseguibile = ganci::nomeIntero(dove + QStringLiteral("/quorvale"));
    ganci::allaChiamata(
        ganci::Momento::Dopo,
        [eseguibile](const ganci::Chiamata &c) {
            return QByteArray(c.funzione).startsWith("rename") && c.percorso == eseguibile;
        },
        [&] {
            QFile::remove(dove + QStringLiteral("/Guida.pdf"));
            QVERIFY(QDir(dove).mkpath(QStringLiteral("Guida.pdf/dentro")));
        });
    QVERIFY(!installaQui(dove, QString(), &errore));
    QCOMPARE(ganci::inAttesa(), 0);
    QVERIFY2(errore.startsWith(QStringLiteral("cannot replace %1/Guida.pdf: ").arg(dove)), qPrintable(errore));
    QCOMPARE(leggi(dove + QStringLiteral("/quorvale")), file(QStringLiteral("quorvale"), 2));
    QCOMPARE(stato(dove + QStringLiteral("/quorvale")).st_mode & 07777, mode_t(0755));
    QCOMPARE(leggi(dove + QStringLiteral("/F24_ICI_predeterminato.pdf")),
             file(QStringLiteral("F24_ICI_predeterminato.pdf"), 1));
    QCOMPARE(leggi(dove + QLatin1Char('/') + kIcona), file(kIcona, 1));
    QCOMPARE(leggi(dove + QLatin1Char('/') + kPassword), archivio);
    QStringList attese = kPropri + QStringList{kIcona, kPassword};
    attese.sort();
    QCOMPARE(voci(dove), attese);
}

// A program's file that comes out writable by others although the install
// gave it to its installer alone (as on a file system that keeps no modes;
// here its mode is opened right after the file gets its name): the refusal
// names that cause, not a default ACL that the folder does not have, and
// the folders this install made go with it.
void TestInstallazione::fileApertoComunque()
{
    const QString programma = m_tmp->filePath(QStringLiteral("nuova/Quorvale"));
    QByteArray temporaneo;
    ganci::allaChiamata(
        ganci::Momento::Dopo,
        [&temporaneo](const ganci::Chiamata &c) {
            if (qstrcmp(c.funzione, "linkat") != 0 || !c.percorso.contains("/.quorvale-install.quorvale."))
                return false;
            temporaneo = c.percorso;
            return true;
        },
        [&] { ::chmod(temporaneo.constData(), 0666); });
    QString errore;
    QVERIFY(!installaQui(programma, QString(), &errore));
    QCOMPARE(ganci::inAttesa(), 0);
    QVERIFY2(errore.startsWith(QStringLiteral("%1/quorvale is writable by users other than you and root (mode 0777")
                                   .arg(programma))
                 && errore.contains(QStringLiteral("the file system of %1 does not keep the owners and modes").arg(programma))
                 && !errore.contains(QStringLiteral("ACL")),
             qPrintable(errore));
    QVERIFY(!QFileInfo::exists(m_tmp->filePath(QStringLiteral("nuova"))));
}

// The install tool, as root runs it, trusts nothing beside itself: a
// qt.conf and plugin folders planted beside it are never opened, listed or
// looked at (the preloaded library watches every call that names something
// in its folder), and it needs no platform setting nor a display (none is
// given here, as in every run of the scripts above).
void TestInstallazione::nienteAccantoAlloStrumento()
{
    const QString strumento = m_build + QStringLiteral("/quorvale_installa");
    QVERIFY(QFile::remove(strumento));
    QVERIFY(QFile::copy(QStringLiteral(QUORVALE_STRUMENTO_INSTALLA), strumento));
    QCOMPARE(::chmod(nativo(strumento).constData(), 0755), 0);
    for (const char *conf : {"qt.conf", "qt6.conf"})
        scrivi(m_build + QLatin1Char('/') + QLatin1String(conf), "[Paths]\nPrefix=/nessuna\nPlugins=/nessuna/plugins\n");
    for (const char *sotto : {"platforms", "platformthemes", "generic", "styles", "imageformats", "iconengines"}) {
        QVERIFY(QDir(m_build).mkdir(QLatin1String(sotto)));
        scrivi(m_build + QLatin1Char('/') + QLatin1String(sotto) + QStringLiteral("/libqoffscreen.so"), "non una libreria");
    }
    const QString registro = m_tmp->filePath(QStringLiteral("registro"));
    QProcess p;
    QProcessEnvironment env = ambienteConSonda(QStringLiteral(QUORVALE_SONDA_AVVIO), m_casa);
    for (const char *v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(v));
    env.insert(QStringLiteral("QUORVALE_SONDA_OSSERVA"), m_build);
    env.insert(QStringLiteral("QUORVALE_SONDA_REGISTRO"), registro);
    p.setProcessEnvironment(env);
    p.start(strumento, {QStringLiteral("--from"), m_build + QStringLiteral("/program"), QStringLiteral("--store"),
                        archivioIniziale(), QStringLiteral("--program"), m_tmp->filePath(QStringLiteral("Quorvale"))});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardError().constData());
    QCOMPARE(leggi(m_tmp->filePath(QStringLiteral("Quorvale/Guida.pdf"))), file(QStringLiteral("Guida.pdf"), 1));
    QStringList altri;
    bool visto = false;
    for (const QString &riga : QString::fromUtf8(leggi(registro)).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString nome = riga.section(QLatin1Char(' '), 1);
        // What the install reads from the build: its files, and the
        // walker's steps to them.
        const auto sotto = [&](const QString &c) { return nome == c || nome.startsWith(c + QLatin1Char('/')); };
        if (sotto(m_build + QStringLiteral("/program")) || sotto(m_build + QStringLiteral("/install")))
            visto = true;
        else if (nome == strumento)
            continue;
        else
            altri << riga;
    }
    QVERIFY(visto); // the probe watched
    QVERIFY2(altri.isEmpty(), qPrintable(altri.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestInstallazione)
#include "tst_installazione.moc"
