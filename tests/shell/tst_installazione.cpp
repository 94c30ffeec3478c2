#include "ganci.h"
#include "programmareale.h"

#include "common/altrui.h"
#include "shell/archiviopassword.h"
#include "shell/installazione.h"
#include "shell/scrambler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// scripts/install and scripts/run, copied into sources of their own (so
// that a folder wrongly accepted inside the sources is made there, never in
// the real ones) and run on a build folder of their own, whose install tool
// is the real one: the program's files go into a program folder that only
// the installer may write, a data folder gets the password store it lacks,
// and the data stay as they were. The install itself also runs in this
// process, where other users' moves are pinned at an exact file call.

namespace {

const QStringList kPropri = {QStringLiteral("quorvale"), QStringLiteral("Guida.pdf"),
                             QStringLiteral("F24_ICI_predeterminato.pdf")};
const QString kIcona = QStringLiteral("quorvale.png");
const QString kPassword = QStringLiteral("unins000.dll");

// What a user's program folder holds after some years of work, byte by
// byte, the password changed.
const QList<QPair<QString, QByteArray>> kDati = {
    {QStringLiteral("2030.ccp"), QByteArray(960, 'A')},
    {QStringLiteral("2031.ccp"), QByteArray(955, 'B')},
    {QStringLiteral("Intestatari.idb"), QByteArray(849, 'C')},
    {QStringLiteral("Esecutori.edb"), QByteArray(1960, 'D')},
    {QStringLiteral("Cedolarini.ini"), QByteArray("[Margini]\r\nSinistro=+1,5\r\n")},
    {QStringLiteral(".quorvale.lock"), QByteArray()},
    {QStringLiteral("unins000.dll"), QByteArray("[Uninstall]\r\nSettings=la password scelta\r\n")},
    {QStringLiteral("appunti.txt"), QByteArray("del titolare")},
};

// Users with no account; a group with others in it (nobody's own).
const Utente kUtente{4310, {4310}};
const Utente kMembro{4311, {4311, 4312}};
constexpr gid_t kGruppoMembri = 4312;
constexpr gid_t kGruppoConAltri = 65534;
// The owner (or group) left as made: the installer's own.
constexpr uid_t kInstallatore = uid_t(-1);

QByteArray nativo(const QString &percorso) { return QFile::encodeName(percorso); }

QByteArray leggi(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<manca>");
}

void scrivi(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(dati), dati.size());
}

struct stat stato(const QString &percorso)
{
    struct stat st {};
    ::lstat(nativo(percorso).constData(), &st);
    return st;
}

void prepara(const QString &percorso, uid_t uid, gid_t gid, mode_t modo)
{
    QCOMPARE(::lchown(nativo(percorso).constData(), uid, gid), 0);
    if (!S_ISLNK(stato(percorso).st_mode))
        QCOMPARE(::chmod(nativo(percorso).constData(), modo), 0);
}

QStringList voci(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                    QDir::Name);
}

// Every entry of a folder with its owner, group, mode and bytes.
QStringList istantanea(const QString &cartella)
{
    QStringList v;
    for (const QString &n : voci(cartella)) {
        const struct stat st = stato(cartella + QLatin1Char('/') + n);
        v << QStringLiteral("%1 %2:%3 %4 %5")
                 .arg(n)
                 .arg(st.st_uid)
                 .arg(st.st_gid)
                 .arg(st.st_mode, 0, 8)
                 .arg(QString::fromLatin1(leggi(cartella + QLatin1Char('/') + n).toHex()));
    }
    return v;
}

// The password a store gives back, unscrambled.
QString passwordDi(const QString &file)
{
    const QString cifrata = archiviopassword::leggi(file);
    const QString prima = archiviopassword::normalizza(archiviopassword::kPredefinita);
    return DecodificaPassword(prima, cifrata);
}

#define SOLO_SUPERUTENTE()                                                                                            \
    if (::geteuid() != 0)                                                                                             \
        QSKIP("other users can be taken only by the superuser");

} // namespace

class TestInstallazione : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void primaVolta_data();
    void primaVolta();
    void datiIntatti();
    void rifiuti_data();
    void rifiuti();
    void attraversoUnCollegamento();
    void gruppiEModi_data();
    void gruppiEModi();
    void gruppoNonConcesso();
    void voceDelMenu();
    void voceMenuCitata_data();
    void voceMenuCitata();
    void cartellaDatiCondivisa();
    void membroCheMetteUnCollegamento();
    void membroCheSpostaLaCartella();
    void runVerificaPrimaDiCostruire_data();
    void runVerificaPrimaDiCostruire();

private:
    // A build whose program folder holds this generation of the program's
    // files (the executable a script that says how it was started), a
    // password store with a changed password and, as an earlier version
    // left there, a data file.
    void costruisci(int generazione);
    // Runs a script of the copied sources with these arguments and this
    // environment besides the build folder, as the user u; its exit code.
    int esegui(const QString &script, const QStringList &argomenti, const QStringList &ambiente = {},
               const Utente *u = nullptr);
    int installa(const QStringList &argomenti, const QStringList &ambiente = {}, const Utente *u = nullptr)
    {
        return esegui(QStringLiteral("install"), argomenti, ambiente, u);
    }
    QByteArray file(const QString &nome, int generazione) const;
    // The install, in this process: the program into programma, the store
    // into dati.
    bool installaQui(const QString &programma, const QString &dati, QString *errore);

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_sorgenti;
    QString m_build;
    QString m_casa;
    QString m_uscita;
};

void TestInstallazione::init()
{
    ::umask(022);
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    QCOMPARE(::chmod(nativo(m_tmp->path()).constData(), 0755), 0);
    // The sources, as cloned into a user's folder.
    m_sorgenti = m_tmp->filePath(QStringLiteral("clone/Quorvale"));
    QVERIFY(QDir().mkpath(m_sorgenti + QStringLiteral("/scripts")));
    for (const char *s : {"install", "run"}) {
        const QString copia = m_sorgenti + QStringLiteral("/scripts/") + QLatin1String(s);
        QVERIFY(QFile::copy(QFileInfo(QStringLiteral(QUORVALE_SCRIPT_INSTALL)).dir().filePath(QLatin1String(s)),
                            copia));
        QCOMPARE(::chmod(nativo(copia).constData(), 0755), 0);
    }
    // Setting up and building only say that they ran.
    for (const char *s : {"setup", "build"}) {
        const QString copia = m_sorgenti + QStringLiteral("/scripts/") + QLatin1String(s);
        scrivi(copia, QByteArray("#!/bin/sh\necho ") + s + " >> \"$QUORVALE_PROVA_PASSI\"\n");
        QCOMPARE(::chmod(nativo(copia).constData(), 0755), 0);
    }
    m_build = m_tmp->filePath(QStringLiteral("build"));
    QVERIFY(QDir().mkpath(m_build));
    QVERIFY(QFile::link(QStringLiteral(QUORVALE_STRUMENTO_INSTALLA), m_build + QStringLiteral("/quorvale_installa")));
    costruisci(1);
    m_casa = m_tmp->filePath(QStringLiteral("casa"));
    QVERIFY(QDir().mkpath(m_casa));
}

void TestInstallazione::cleanup()
{
    ganci::azzera();
    m_tmp.reset();
}

QByteArray TestInstallazione::file(const QString &nome, int generazione) const
{
    if (nome == kPropri.first())
        return QStringLiteral("#!/bin/sh\n# quorvale, build %1\nprintf '%s\\n' \"$0\" \"$@\" > \"$QUORVALE_PROVA_AVVIO\"\n")
            .arg(generazione)
            .toUtf8();
    return QStringLiteral("%1, build %2\n").arg(nome).arg(generazione).toUtf8();
}

void TestInstallazione::costruisci(int generazione)
{
    const QDir programma(m_build + QStringLiteral("/program"));
    QVERIFY(QDir().mkpath(programma.path()));
    for (const QString &nome : kPropri)
        scrivi(programma.filePath(nome), file(nome, generazione));
    // Readable by others, but runnable by its owner only: the install gives
    // it its own mode.
    QCOMPARE(::chmod(nativo(programma.filePath(QStringLiteral("quorvale"))).constData(), 0744), 0);
    scrivi(programma.filePath(kPassword), "[Uninstall]\r\nSettings=una password cambiata\r\n");
    scrivi(programma.filePath(QStringLiteral("2029.ccp")), QByteArray(320, 'Z'));
}

int TestInstallazione::esegui(const QString &script, const QStringList &argomenti, const QStringList &ambiente,
                              const Utente *u)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"QUORVALE_FOLDER", "XDG_DATA_HOME"})
        env.remove(QLatin1String(v));
    env.insert(QStringLiteral("QUORVALE_BUILD_DIR"), m_build);
    env.insert(QStringLiteral("HOME"), m_casa);
    env.insert(QStringLiteral("XDG_DATA_DIRS"), m_tmp->filePath(QStringLiteral("sistema")));
    env.insert(QStringLiteral("QUORVALE_PROVA_PASSI"), m_tmp->filePath(QStringLiteral("passi")));
    env.insert(QStringLiteral("QUORVALE_PROVA_AVVIO"), m_tmp->filePath(QStringLiteral("avvio")));
    for (QString v : ambiente) {
        v.replace(QLatin1Char('@'), m_tmp->path());
        env.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
    }
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_tmp->path());
    if (u)
        comeUtente(p, *u);
    QStringList a = argomenti;
    for (QString &x : a)
        x.replace(QLatin1Char('@'), m_tmp->path());
    p.start(m_sorgenti + QStringLiteral("/scripts/") + script, a);
    if (!p.waitForFinished(60000))
        return -1;
    m_uscita = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool TestInstallazione::installaQui(const QString &programma, const QString &dati, QString *errore)
{
    installazione::Richiesta r;
    r.origine = m_build + QStringLiteral("/program");
    r.programma = programma;
    r.dati = dati;
    QStringList avvisi;
    return installazione::installa(r, errore, &avvisi);
}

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

    QVERIFY2(installa(argomenti, ambiente) == 0, qPrintable(m_uscita));
    QStringList attese = kPropri + QStringList{kIcona, kPassword};
    attese.sort();
    QCOMPARE(voci(dove), attese);
    for (const QString &nome : kPropri)
        QCOMPARE(leggi(dove + QLatin1Char('/') + nome), file(nome, 1));
    QCOMPARE(stato(dove + QStringLiteral("/quorvale")).st_mode & 07777, mode_t(0755));
    for (const QString &nome : QStringList{QStringLiteral("Guida.pdf"), kIcona, kPassword})
        QCOMPARE(stato(dove + QLatin1Char('/') + nome).st_mode & 07777, mode_t(0644));
    QVERIFY(leggi(dove + QLatin1Char('/') + kIcona).startsWith("\x89PNG"));
    QCOMPARE(leggi(dove + QLatin1Char('/') + kPassword), installazione::archivioPasswordNuovo());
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

void TestInstallazione::rifiuti_data()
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
    QTest::newRow("da fare dove altri scrivono") << "sopra 0777 da fare" << "sopra/Quorvale" << "a folder made in @/sopra could be replaced by other users";
}

// A folder that a clean build or a deleted build folder would take, a build
// that lacks a file, something else in the folder's place, or a folder
// that a user besides the installer may write: the install says why, naming
// the folder, and nothing is made or replaced.
void TestInstallazione::rifiuti()
{
    QFETCH(QString, caso);
    QFETCH(QString, cartella);
    QFETCH(QString, messaggio);
    if (caso.contains(QLatin1String("altrui")) || caso == QLatin1String("gruppo"))
        SOLO_SUPERUTENTE();
    const QString dove = m_tmp->filePath(cartella);
    if (caso == QLatin1String("incompleta") || caso == QLatin1String("0777") || caso == QLatin1String("gruppo")
        || caso == QLatin1String("altrui") || caso == QLatin1String("sopra 0777")) {
        QVERIFY(QDir().mkpath(dove));
        scrivi(dove + QStringLiteral("/quorvale"), "vecchio");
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
        prepara(dove, kInstallatore, kInstallatore, 0777);
    else if (caso == QLatin1String("gruppo"))
        prepara(dove, 0, kGruppoConAltri, 0775);
    else if (caso == QLatin1String("altrui"))
        prepara(dove, kUtente.uid, kUtente.uid, 0755);
    else if (caso.startsWith(QLatin1String("sopra 0777"))) {
        QVERIFY(QDir().mkpath(m_tmp->filePath(QStringLiteral("sopra"))));
        prepara(m_tmp->filePath(QStringLiteral("sopra")), kInstallatore, kInstallatore, 0777);
    }
    if (caso == QLatin1String("gruppo"))
        QVERIFY2(altrui::gruppoConAltri(kGruppoConAltri), "nobody's group has no one else in it here");
    const QStringList prima = voci(m_tmp->path());
    const QStringList primaDentro = QFileInfo(dove).isDir() ? istantanea(dove) : QStringList();

    QVERIFY(installa({dove}) != 0);
    messaggio.replace(QLatin1Char('@'), m_tmp->path());
    QVERIFY2(m_uscita.startsWith(QStringLiteral("scripts/install: ")) && m_uscita.contains(messaggio),
             qPrintable(m_uscita));
    QCOMPARE(voci(m_tmp->path()), prima);
    if (QFileInfo(dove).isDir())
        QCOMPARE(istantanea(dove), primaDentro);
    else if (!QFileInfo(dove).isSymLink())
        QVERIFY(!QFileInfo::exists(dove) || QFileInfo(dove).isFile());
    QVERIFY(!QFileInfo::exists(m_sorgenti + QStringLiteral("/dati")));
}

// ~/Quorvale a link of the user's to a folder of mode 0755: the install
// goes by the folder's own mode, not the link's (0777), and gives the
// program's files the program's modes.
void TestInstallazione::attraversoUnCollegamento()
{
    const QString vera = m_tmp->filePath(QStringLiteral("disco/Quorvale"));
    QVERIFY(QDir().mkpath(vera));
    QVERIFY(QFile::link(vera, m_casa + QStringLiteral("/Quorvale")));
    QCOMPARE(installa({}), 0);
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
    // The superuser's own group has no one else in it: it may write.
    QTest::newRow("gruppo che scrive, senza altri") << 0 << 0775 << 022 << 0775 << 0664;
    QTest::newRow("gruppo che scrive senza poter cercare") << int(kGruppoConAltri) << 0765 << 022 << 0755 << 0644;
    QTest::newRow("cartella setgid di un gruppo") << int(kGruppoConAltri) << 02755 << 022 << 0755 << 0644;
    QTest::newRow("maschera 077") << 0 << 0755 << 077 << 0700 << 0600;
    QTest::newRow("maschera 002, gruppo privato") << 0 << 0775 << 002 << 0775 << 0664;
}

// Every file the install makes gets the folder's group and the mode the
// program gives its own: read and write for each class that may write the
// folder (write and search), what the mask leaves for the others, and run
// where read for the executable.
void TestInstallazione::gruppiEModi()
{
    QFETCH(int, gruppo);
    QFETCH(int, modoCartella);
    QFETCH(int, maschera);
    QFETCH(int, modoEseguibile);
    QFETCH(int, modoFile);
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
        QCOMPARE(int(st.st_mode & 07777), nome == kPropri.first() ? modoEseguibile : modoFile);
    }
}

// A user who is not a member of the folder's group: the install cannot give
// the files that group, says so, and replaces nothing.
void TestInstallazione::gruppoNonConcesso()
{
    SOLO_SUPERUTENTE();
    const QString dove = m_tmp->filePath(QStringLiteral("Quorvale"));
    QVERIFY(QDir().mkpath(dove));
    scrivi(dove + QStringLiteral("/quorvale"), "vecchio");
    prepara(dove + QStringLiteral("/quorvale"), kUtente.uid, kUtente.uid, 0755);
    prepara(dove, kUtente.uid, 4399, 0755);
    const QStringList prima = istantanea(dove);
    QVERIFY(installa({dove}, {}, &kUtente) != 0);
    QVERIFY2(m_uscita.contains(QStringLiteral("cannot give %1/quorvale the group 4399 of its folder").arg(dove)),
             qPrintable(m_uscita));
    QCOMPARE(istantanea(dove), prima);
}

// A user's install gives the program an entry in that user's applications
// menu, which starts the installed program on its folder; an install into
// another folder keeps the one entry current.
void TestInstallazione::voceDelMenu()
{
    SOLO_SUPERUTENTE();
    m_casa = m_tmp->filePath(QStringLiteral("utente"));
    QVERIFY(QDir().mkpath(m_casa));
    prepara(m_casa, kUtente.uid, kUtente.uid, 0755);
    const QString voce = m_casa + QStringLiteral("/.local/share/applications/quorvale.desktop");
    for (const QString &cartella : {QStringLiteral("Quorvale"), QStringLiteral("Altra cartella")}) {
        QVERIFY2(installa({QStringLiteral("~/") + cartella}, {}, &kUtente) == 0, qPrintable(m_uscita));
        const QString programma = m_casa + QLatin1Char('/') + cartella;
        QCOMPARE(leggi(voce), installazione::voceMenu(programma + QStringLiteral("/quorvale"), QString(),
                                                      programma + QLatin1Char('/') + kIcona));
        const struct stat st = stato(voce);
        QCOMPARE(st.st_uid, kUtente.uid);
        QCOMPARE(st.st_mode & 07777, mode_t(0644));
    }
    QCOMPARE(voci(QFileInfo(voce).path()), QStringList{QStringLiteral("quorvale.desktop")});
}

void TestInstallazione::voceMenuCitata_data()
{
    QTest::addColumn<QString>("dati");
    QTest::addColumn<QString>("exec"); // the Exec line as the file holds it
    QTest::newRow("nessuna cartella dei dati") << "" << "Exec=/opt/q/quorvale";
    QTest::newRow("spazi") << "/srv/Studio Rossi" << "Exec=/opt/q/quorvale \"/srv/Studio Rossi\"";
    QTest::newRow("percentuale") << "/srv/100%" << "Exec=/opt/q/quorvale /srv/100%%";
    QTest::newRow("dollaro e virgolette") << "/srv/a$b\"c" << "Exec=/opt/q/quorvale \"/srv/a\\\\$b\\\\\"c\"";
    QTest::newRow("barra rovesciata") << "/srv/a\\b" << "Exec=/opt/q/quorvale \"/srv/a\\\\\\\\b\"";
    QTest::newRow("a capo") << "/srv/a\nb" << "";
}

// The Exec line of the menu entry, quoted and escaped as the freedesktop.org
// Desktop Entry format asks, so that the desktop starts the program on the
// very folder; a name that no entry can hold gives no entry.
void TestInstallazione::voceMenuCitata()
{
    QFETCH(QString, dati);
    QFETCH(QString, exec);
    const QByteArray voce = installazione::voceMenu(QStringLiteral("/opt/q/quorvale"), dati,
                                                    QStringLiteral("/opt/q/quorvale.png"));
    if (exec.isEmpty()) {
        QVERIFY(voce.isEmpty());
        return;
    }
    const QStringList righe = QString::fromUtf8(voce).split(QLatin1Char('\n'));
    QCOMPARE(righe.first(), QStringLiteral("[Desktop Entry]"));
    for (const QString &r : {exec, QStringLiteral("Icon=/opt/q/quorvale.png"), QStringLiteral("TryExec=/opt/q/quorvale"),
                             QStringLiteral("Type=Application"), QStringLiteral("Name=Quorvale")})
        QVERIFY2(righe.contains(r), qPrintable(r + QStringLiteral(" in ") + righe.join(QLatin1Char('|'))));
}

// The superuser installs the program apart from a group's data folder: the
// program's files where only the superuser writes, the password store (and
// nothing else) in the data folder, for the group, and the entry in
// everyone's menu. A later install never touches the store.
void TestInstallazione::cartellaDatiCondivisa()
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
    QCOMPARE(leggi(m_tmp->filePath(QStringLiteral("sistema/applications/quorvale.desktop"))),
             installazione::voceMenu(programma + QStringLiteral("/quorvale"), studio,
                                     programma + QLatin1Char('/') + kIcona));

    scrivi(studio + QLatin1Char('/') + kPassword, "[Uninstall]\r\nSettings=del gruppo\r\n");
    costruisci(2);
    QVERIFY2(installa({QStringLiteral("--data"), studio, programma}) == 0, qPrintable(m_uscita));
    QCOMPARE(leggi(studio + QLatin1Char('/') + kPassword), QByteArray("[Uninstall]\r\nSettings=del gruppo\r\n"));
    QCOMPARE(leggi(programma + QStringLiteral("/Guida.pdf")), file(QStringLiteral("Guida.pdf"), 2));
}

// A member of the data folder's group puts a link to a file of the
// superuser's at the store's name right before the superuser's install
// makes the store: the link is never written through, the file keeps its
// bytes, owner and mode, and the link stays as the member left it.
void TestInstallazione::membroCheMetteUnCollegamento()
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
    QVERIFY2(installaQui(m_tmp->filePath(QStringLiteral("programma")), studio, &errore), qPrintable(errore));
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
// superuser's in its place right after the install found it: the store goes
// into the folder the install found, never into the one the link names.
void TestInstallazione::membroCheSpostaLaCartella()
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
    ganci::allaChiamata(
        ganci::Momento::Dopo, [nome](const ganci::Chiamata &c) { return ganci::ricerca(c) && c.percorso == nome; },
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

void TestInstallazione::runVerificaPrimaDiCostruire_data()
{
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<QString>("casa");      // under the temporary folder
    QTest::addColumn<QString>("messaggio"); // empty: it installs and starts; @ the temporary folder
    QTest::newRow("--folder= con la tilde") << QStringList{"--folder=~/Dati"} << "casa" << "";
    QTest::newRow("sorgenti clonati come cartella del programma")
        << QStringList{} << "clone" << "@/clone/Quorvale, the program folder, holds these very sources";
    QTest::newRow("un file al posto della cartella")
        << QStringList{"--folder", "@/casa/un file"} << "casa" << "@/casa/un file, the program folder, is a file";
}

// scripts/run checks the folder before it sets anything up or builds: a
// folder it cannot use is refused at once, saying what to do; one it can
// use is installed and the program started there.
void TestInstallazione::runVerificaPrimaDiCostruire()
{
    QFETCH(QStringList, argomenti);
    QFETCH(QString, casa);
    QFETCH(QString, messaggio);
    scrivi(m_casa + QStringLiteral("/un file"), "un file");
    const int esito = esegui(QStringLiteral("run"), argomenti, {QStringLiteral("HOME=@/") + casa});
    const QByteArray passi = leggi(m_tmp->filePath(QStringLiteral("passi")));
    if (!messaggio.isEmpty()) {
        QVERIFY(esito != 0);
        messaggio.replace(QLatin1Char('@'), m_tmp->path());
        QVERIFY2(m_uscita.contains(messaggio), qPrintable(m_uscita));
        QCOMPARE(passi, QByteArray("<manca>"));
        return;
    }
    QVERIFY2(esito == 0, qPrintable(m_uscita));
    QCOMPARE(passi, QByteArray("setup\nbuild\n"));
    QCOMPARE(leggi(m_tmp->filePath(QStringLiteral("avvio"))), nativo(m_casa + QStringLiteral("/Dati/quorvale\n")));
}

QTEST_MAIN(TestInstallazione)
#include "tst_installazione.moc"
