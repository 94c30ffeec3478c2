#include "ganci.h"
#include "programmareale.h"

#include "file/altrui.h"
#include "shell/archiviopassword.h"
#include "file/installazione.h"
#include "file/nomefile.h"
#include "shell/scrambler.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <acl/libacl.h>
#include <sys/acl.h>

#include <algorithm>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

// scripts/install and scripts/run, copied into sources of their own (so
// that a folder wrongly accepted inside the sources is made there, never in
// the real ones) and run on a build folder of their own, whose install tool
// is the real one: the program's files go into a program folder that only
// the installer may write, a data folder gets the password store it lacks,
// and the data stay as they were. The install itself also runs in this
// process, where other users' moves are pinned at an exact file call.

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

QByteArray nativo(const QString &percorso) { return QFile::encodeName(percorso); }

// Gives the object at percorso the ACL of this type written as testo: 0,
// else the error (EOPNOTSUPP where its file system has no ACLs).
int impostaAcl(const QString &percorso, acl_type_t tipo, const char *testo)
{
    acl_t a = acl_from_text(testo);
    if (!a)
        return EINVAL;
    const int fatto = acl_set_file(nativo(percorso).constData(), tipo, a);
    const int numero = errno;
    acl_free(a);
    return fatto == 0 ? 0 : numero;
}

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

// Every entry below a folder, links not followed, with its owner, group
// and mode: nothing made, moved or changed anywhere below.
QStringList albero(const QString &cartella)
{
    QStringList v;
    QDirIterator it(cartella, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const struct stat st = stato(p);
        v << QStringLiteral("%1 %2:%3 %4").arg(p).arg(st.st_uid).arg(st.st_gid).arg(st.st_mode, 0, 8);
    }
    v.sort();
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
    void gruppoNonConcesso_data();
    void gruppoNonConcesso();
    void mascheraDiUnGruppoCondiviso();
    void voceDelMenu();
    void nomiDelleVoci_data();
    void nomiDelleVoci();
    void voceMenuCitata_data();
    void voceMenuCitata();
    void cartellaDatiCondivisa();
    void cartellaDatiAperta_data();
    void cartellaDatiAperta();
    void aclIlleggibile_data();
    void aclIlleggibile();
    void programmaPerIlGruppo_data();
    void programmaPerIlGruppo();
    void membroCheMetteUnCollegamento();
    void fileApertoComunque();
    void membroCheSpostaLaCartella();
    void archivioGiudicatoNellaCartellaTenuta();
    void archivioOccupato_data();
    void archivioOccupato();
    void archivioDanneggiato_data();
    void archivioDanneggiato();
    void reinstallazioneFallita();
    void voceImpedita();
    void voceNonScritta();
    void runVerificaPrimaDiCostruire_data();
    void runVerificaPrimaDiCostruire();
    void sudo_data();
    void sudo();
    void superutenteSenzaCartella_data();
    void superutenteSenzaCartella();
    void opzioneSbagliata_data();
    void opzioneSbagliata();
    void daUnaCartellaRimossa_data();
    void daUnaCartellaRimossa();
    void nienteAccantoAlloStrumento();
    void nomeNonUtf8NelMenu_data();
    void nomeNonUtf8NelMenu();
    void nomeNonUtf8SenzaVoce();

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
    QString archivioIniziale() const { return m_build + QStringLiteral("/install/unins000.dll"); }
    // The install, in this process: the program into programma, the store
    // into dati.
    bool installaQui(const QString &programma, const QString &dati, QString *errore);
    void valida(const QString &applicazioni);
    // Who installs into the home folder's own program folder: this user,
    // or, for the superuser (who has none), a user who owns the home folder.
    const Utente *diCasa();

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_sorgenti;
    QString m_build;
    QString m_casa;
    QString m_uscita;
    QByteArray m_risposta; // what the last script said on its standard output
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
    // Setting up and building only say that they ran, and for what.
    for (const char *s : {"setup", "build"}) {
        const QString copia = m_sorgenti + QStringLiteral("/scripts/") + QLatin1String(s);
        scrivi(copia, QByteArray("#!/bin/sh\necho ") + s + " \"$@\" >> \"$QUORVALE_PROVA_PASSI\"\n");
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
    rimuoviAlbero(m_tmp->path());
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
    scrivi(programma.filePath(kIcona), file(kIcona, generazione));
    scrivi(programma.filePath(kPassword), "[Uninstall]\r\nSettings=una password cambiata\r\n");
    scrivi(programma.filePath(QStringLiteral("2029.ccp")), QByteArray(320, 'Z'));
    // The store the build makes for the install, with the first password.
    QVERIFY(QDir().mkpath(m_build + QStringLiteral("/install")));
    QFile::remove(archivioIniziale());
    QVERIFY(archiviopassword::scrivi(archivioIniziale(), archiviopassword::normalizza(archiviopassword::kPredefinita)));
}

int TestInstallazione::esegui(const QString &script, const QStringList &argomenti, const QStringList &ambiente,
                              const Utente *u)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No platform setting and no display, as over ssh: the install tool
    // needs none. Not through sudo, even when the tests are run so (as CI
    // may), unless a test says so; nor as the test command's own build.
    for (const char *v : {"QUORVALE_FOLDER", "XDG_DATA_HOME", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY",
                          "SUDO_USER", "QUORVALE_BUILD_FOR_TESTS"})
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
    const QString eseguito = m_sorgenti + QStringLiteral("/scripts/") + script;
    if (std::all_of(a.cbegin(), a.cend(), [](const QString &x) { return nomefile::inUtf8(x); })) {
        p.start(eseguito, a);
    } else {
        // A name that is no UTF-8 goes as its bytes, as a user types it in
        // the shell.
        QString comando = QStringLiteral("exec \"$0\"");
        for (const QString &x : std::as_const(a))
            comando += QLatin1Char(' ') + parolaDellaShell(x);
        p.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), comando, eseguito});
    }
    if (!p.waitForFinished(60000))
        return -1;
    m_uscita = QString::fromLocal8Bit(p.readAllStandardError());
    m_risposta = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

const Utente *TestInstallazione::diCasa()
{
    if (::geteuid() != 0)
        return nullptr;
    prepara(m_casa, kUtente.uid, kUtente.uid, 0755);
    return &kUtente;
}

bool TestInstallazione::installaQui(const QString &programma, const QString &dati, QString *errore)
{
    installazione::Richiesta r;
    r.origine = m_build + QStringLiteral("/program");
    r.archivio = archivioIniziale();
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
void TestInstallazione::rifiuti()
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

// A user who is not a member of the folder's group (the program folder's,
// one a setgid folder passes on, a group's data folder): the check and the
// install say so, as its cause, and replace nothing.
void TestInstallazione::gruppoNonConcesso_data()
{
    QTest::addColumn<int>("gruppo");
    QTest::newRow("gruppo sconosciuto") << 4399;
    QTest::newRow("gruppo del sistema") << int(kGruppoConAltri);
}

void TestInstallazione::gruppoNonConcesso()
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

// Each install has an entry of its own, named and titled by its data
// folder, so that installs on different folders stand side by side and a
// reinstall replaces its own: the user's own ~/Quorvale is "Quorvale", as
// ever; another folder of the user's (say, one under /tmp that a test
// took) shows its folder, and leaves that entry as it was. Each is a valid
// desktop entry.
void TestInstallazione::voceDelMenu()
{
    SOLO_SUPERUTENTE();
    m_casa = m_tmp->filePath(QStringLiteral("utente"));
    QVERIFY(QDir().mkpath(m_casa));
    prepara(m_casa, kUtente.uid, kUtente.uid, 0755);
    const QString applicazioni = m_casa + QStringLiteral("/.local/share/applications");
    const QString altra = m_tmp->filePath(QStringLiteral("prova-1/Studio Città"));
    QVERIFY(QDir().mkpath(QFileInfo(altra).path()));
    prepara(QFileInfo(altra).path(), kUtente.uid, kUtente.uid, 0755);
    const struct {
        QString argomento, programma, titolo;
    } casi[] = {
        {QStringLiteral("~/Quorvale"), m_casa + QStringLiteral("/Quorvale"), QStringLiteral("Quorvale")},
        {altra, altra, QStringLiteral("Quorvale (%1)").arg(altra)},
        {QStringLiteral("~/Altra"), m_casa + QStringLiteral("/Altra"), QStringLiteral("Quorvale (~/Altra)")},
    };
    QMap<QString, QByteArray> attese;
    for (int giro = 0; giro < 2; ++giro) {
        for (const auto &c : casi) {
            QVERIFY2(installa({c.argomento}, {}, &kUtente) == 0, qPrintable(m_uscita));
            const QString file = installazione::nomeVoceMenu(c.programma, m_casa);
            const QString voce = applicazioni + QLatin1Char('/') + file;
            attese[file] = installazione::voceMenu(c.programma + QStringLiteral("/quorvale"), QString(),
                                                   c.programma + QLatin1Char('/') + kIcona, c.titolo);
            QCOMPARE(leggi(voce), attese[file]);
            QVERIFY2(m_uscita.contains(voce), qPrintable(m_uscita));
            const struct stat st = stato(voce);
            QCOMPARE(st.st_uid, kUtente.uid);
            QCOMPARE(st.st_mode & 07777, mode_t(0644));
        }
    }
    // Side by side, each as its install left it.
    QCOMPARE(attese.size(), qsizetype(std::size(casi)));
    QCOMPARE(voci(applicazioni), QStringList(attese.keys()));
    for (auto it = attese.cbegin(); it != attese.cend(); ++it)
        QCOMPARE(leggi(applicazioni + QLatin1Char('/') + it.key()), it.value());
    valida(applicazioni);
}

// Every entry of an applications folder passes the desktop's own check.
void TestInstallazione::valida(const QString &applicazioni)
{
    const QString validatore = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validatore.isEmpty())
        QSKIP("desktop-file-validate is missing: scripts/setup --test installs it");
    for (const QString &v : voci(applicazioni)) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(validatore, {applicazioni + QLatin1Char('/') + v});
        QVERIFY(p.waitForFinished(60000));
        const QByteArray detto = p.readAll();
        QVERIFY2(p.exitCode() == 0 && detto.isEmpty(), detto.constData());
    }
}

void TestInstallazione::nomiDelleVoci_data()
{
    QTest::addColumn<QString>("dati");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("titolo");
    QTest::newRow("la propria del singolo") << "/home/anna/Quorvale" << "quorvale.desktop" << "Quorvale";
    QTest::newRow("un'altra della propria casa")
        << "/home/anna/Studio" << "quorvale-home-anna-Studio.desktop" << "Quorvale (~/Studio)";
    QTest::newRow("di un gruppo") << "/srv/quorvale" << "quorvale-srv-quorvale.desktop" << "Quorvale (/srv/quorvale)";
    QTest::newRow("trattino") << "/srv/a-b" << "quorvale-srv-a_2db.desktop" << "Quorvale (/srv/a-b)";
    QTest::newRow("trattino basso come un carattere sostituito")
        << "/srv/a_2db" << "quorvale-srv-a_5f2db.desktop" << "Quorvale (/srv/a_2db)";
    QTest::newRow("due livelli") << "/srv/a/b" << "quorvale-srv-a-b.desktop" << "Quorvale (/srv/a/b)";
    QTest::newRow("spazio e accento") << "/srv/Città 2" << "quorvale-srv-Citt_c3_a0_202.desktop"
                                      << "Quorvale (/srv/Città 2)";
    QTest::newRow("Quorvale altrove") << "/tmp/Quorvale" << "quorvale-tmp-Quorvale.desktop" << "Quorvale (/tmp/Quorvale)";
}

// An entry's file name and title tell its data folder apart: two folders
// never share a name, and only the user's own ~/Quorvale is "Quorvale".
void TestInstallazione::nomiDelleVoci()
{
    QFETCH(QString, dati);
    QFETCH(QString, nome);
    QFETCH(QString, titolo);
    QCOMPARE(installazione::nomeVoceMenu(dati, QStringLiteral("/home/anna")), nome);
    QCOMPARE(installazione::titoloVoceMenu(dati, QStringLiteral("/home/anna")), titolo);
    // A path too long for a file name gives one that is not, and tells
    // paths that differ at their end apart.
    const QString lungo = QStringLiteral("/srv/") + QString(300, QLatin1Char('x'));
    const QString a = installazione::nomeVoceMenu(lungo + QStringLiteral("/a"), QString());
    QVERIFY(QFile::encodeName(a).size() < 255);
    QVERIFY(a != installazione::nomeVoceMenu(lungo + QStringLiteral("/b"), QString()));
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

void TestInstallazione::aclIlleggibile_data()
{
    QTest::addColumn<int>("errore"); // what reading the data folder's ACLs gives
    QTest::addColumn<bool>("rifiutata");
    QTest::newRow("errore di lettura") << EIO << true;
    QTest::newRow("file system senza ACL") << EOPNOTSUPP << false;
}

// A data folder whose ACLs cannot be read may let anyone in: it counts as
// open to users outside its group, and is refused with the command that
// clears them. A file system without ACLs has none.
void TestInstallazione::aclIlleggibile()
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

void TestInstallazione::cartellaDatiAperta_data()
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
void TestInstallazione::cartellaDatiAperta()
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

void TestInstallazione::programmaPerIlGruppo_data()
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
void TestInstallazione::programmaPerIlGruppo()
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

// A member moves the data folder away and puts a link to a folder of the
// superuser's in its place right after the install found it to make the
// store: the store goes into the folder the install found, never into the
// one the link names.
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

// What stands at the store's name is judged in the data folder the install
// holds, never by its path looked up again: a member who puts another folder
// with a good store at the data folder's name, right after the install found
// a folder at the store's name, has the install refuse all the same.
void TestInstallazione::archivioGiudicatoNellaCartellaTenuta()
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

void TestInstallazione::archivioOccupato_data()
{
    QTest::addColumn<QString>("cosa");
    QTest::newRow("collegamento pendente") << "a symbolic link of user";
    QTest::newRow("cartella") << "a folder";
}

// Something at the store's name of a data folder that is no store the
// program could use: the check and the install refuse it, naming it and
// saying what to do, never that the program is installed, and nothing is
// made.
void TestInstallazione::archivioOccupato()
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

void TestInstallazione::archivioDanneggiato_data()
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
    QTest::newRow("tra virgolette, nomi senza maiuscole")
        << QByteArray("[uninstall]\r\n settings = \" A B \"\r\n") << "";
}

// What stands at the store's name is judged by what it holds, as the
// program reads it at the sign-in: a store it would call damaged is refused
// by the check and the install alike, before anything is made, naming it
// and saying what to do; the command given, run word for word, lets the
// install make a new one with the first password. A store the program uses
// stays as it is.
void TestInstallazione::archivioDanneggiato()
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

// A folder at the menu entry's name, which no rename replaces: the check
// and the install refuse it before anything is made, naming it and the
// command that takes it away; run word for word, the install goes ahead
// and writes the entry.
void TestInstallazione::voceImpedita()
{
    const QString applicazioni = m_casa + QStringLiteral("/.local/share/applications");
    const QString voce = applicazioni + QStringLiteral("/quorvale.desktop");
    QVERIFY(QDir().mkpath(voce + QStringLiteral("/vecchia")));
    const Utente *chi = diCasa();
    if (chi)
        for (const QString &c : {m_casa + QStringLiteral("/.local"), m_casa + QStringLiteral("/.local/share"),
                                 applicazioni, voce, voce + QStringLiteral("/vecchia")})
            prepara(c, chi->uid, chi->uid, 0755);
    const QStringList prima = albero(m_tmp->path());
    const QString comando = QStringLiteral("rm -r %1").arg(voce);
    for (const bool controllo : {true, false}) {
        QCOMPARE(installa(controllo ? QStringList{QStringLiteral("--check")} : QStringList{},
                          {QStringLiteral("QUORVALE_PROVA_PASSI=/dev/null")}, chi),
                 1);
        QCOMPARE(m_uscita, QStringLiteral("scripts/install: the program is not installed: its entry in the "
                                          "applications menu cannot be made in %1: %2, the entry's own name, is a "
                                          "folder. Remove it (%3), then install again\n")
                               .arg(applicazioni, voce, comando));
        QVERIFY(m_risposta.isEmpty());
        QCOMPARE(albero(m_tmp->path()), prima);
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (chi)
        comeUtente(p, *chi);
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), comando});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAll().constData());
    QVERIFY2(installa({}, {}, chi) == 0, qPrintable(m_uscita));
    QVERIFY(QFileInfo(voce).isFile());
    QVERIFY(m_risposta.startsWith("Quorvale is installed in "));
}

// An entry that cannot be written at the very end, once the folders were
// judged (a folder put at its name meanwhile), leaves the program
// installed without it, and the install says so, failing: never that the
// entry, or the install, was made.
void TestInstallazione::voceNonScritta()
{
    const QString dove = m_tmp->filePath(QStringLiteral("Quorvale"));
    const QString applicazioni = m_tmp->filePath(QStringLiteral("applicazioni"));
    const QString voce = applicazioni + QLatin1Char('/') + installazione::nomeVoceMenu(dove, QString());
    const QByteArray eseguibile = ganci::nomeIntero(m_tmp->path()) + "/Quorvale/quorvale";
    ganci::allaChiamata(
        ganci::Momento::Dopo,
        [eseguibile](const ganci::Chiamata &c) {
            return QByteArray(c.funzione).startsWith("rename") && c.percorso == eseguibile;
        },
        [&] { QVERIFY(QDir().mkpath(voce)); });
    installazione::Richiesta r;
    r.origine = m_build + QStringLiteral("/program");
    r.archivio = archivioIniziale();
    r.programma = dove;
    r.menu = applicazioni;
    QString errore;
    QStringList avvisi;
    QVERIFY(!installazione::installa(r, &errore, &avvisi));
    QCOMPARE(ganci::inAttesa(), 0);
    QVERIFY2(errore.startsWith(QStringLiteral("the program is installed in %1, but its entry in the applications menu "
                                              "could not be made in %2: cannot replace %3: ")
                                   .arg(dove, applicazioni, voce))
                 && errore.endsWith(QStringLiteral(". Start it with %1/quorvale").arg(dove)),
             qPrintable(errore));
    QVERIFY2(avvisi.isEmpty(), qPrintable(avvisi.join(QLatin1Char('\n'))));
    QCOMPARE(leggi(dove + QStringLiteral("/quorvale")), file(QStringLiteral("quorvale"), 1));
    QVERIFY(QFileInfo(voce).isDir());
}

void TestInstallazione::runVerificaPrimaDiCostruire_data()
{
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<QString>("casa");      // under the temporary folder
    QTest::addColumn<QString>("messaggio"); // empty: it installs and starts; @ the temporary folder
    QTest::addColumn<QByteArray>("passi");  // what was set up and built
    QTest::newRow("--folder= con la tilde")
        << QStringList{"--folder=~/Dati"} << "casa" << "" << QByteArray("setup\nbuild quorvale_installa\nbuild quorvale\n");
    QTest::newRow("sorgenti clonati come cartella del programma")
        << QStringList{} << "clone" << "@/clone/Quorvale, the program folder, holds these very sources"
        << QByteArray("<manca>");
    QTest::newRow("un file al posto della cartella")
        << QStringList{"--folder", "@/casa/un file"} << "casa" << "@/casa/un file, the program folder, is a file"
        << QByteArray("<manca>");
    QTest::newRow("una cartella aperta a tutti")
        << QStringList{"--folder", "~/aperta"} << "casa"
        << "@/casa/aperta may be written by users other than you and root (mode 0777"
        << QByteArray("setup\nbuild quorvale_installa\n");
    QTest::newRow("il superutente da solo, senza cartella")
        << QStringList{} << "casa" << "" << QByteArray("setup\nbuild quorvale_installa\nbuild quorvale\n");
}

// scripts/run judges the folder before it builds the program: what needs
// no build at all (the sources themselves, a file in its place) before it
// sets anything up, the install's own rules with the install tool alone;
// a folder it cannot use is refused, saying what to do, and one it can use
// is installed and the program started there.
void TestInstallazione::runVerificaPrimaDiCostruire()
{
    QFETCH(QStringList, argomenti);
    QFETCH(QString, casa);
    QFETCH(QString, messaggio);
    QFETCH(QByteArray, passi);
    const bool delSuperutente = QByteArray(QTest::currentDataTag()).startsWith("il superutente");
    if (delSuperutente && ::geteuid() != 0)
        QSKIP("root logged in on its own: it needs the superuser");
    scrivi(m_casa + QStringLiteral("/un file"), "un file");
    QVERIFY(QDir().mkpath(m_casa + QStringLiteral("/aperta")));
    QCOMPARE(::chmod(nativo(m_casa + QStringLiteral("/aperta")).constData(), 0777), 0);
    // Root names its folder: the home folder's is a user's.
    const Utente *chi = argomenti.isEmpty() && !delSuperutente && ::geteuid() == 0 ? &kUtente : nullptr;
    const int esito = esegui(QStringLiteral("run"), argomenti, {QStringLiteral("HOME=@/") + casa}, chi);
    QCOMPARE(leggi(m_tmp->filePath(QStringLiteral("passi"))), passi);
    if (!messaggio.isEmpty()) {
        QVERIFY(esito != 0);
        messaggio.replace(QLatin1Char('@'), m_tmp->path());
        QVERIFY2(m_uscita.contains(messaggio), qPrintable(m_uscita));
        QCOMPARE(voci(m_casa + QStringLiteral("/aperta")), QStringList());
        return;
    }
    QVERIFY2(esito == 0, qPrintable(m_uscita));
    // Root logged in on its own gets what any user gets: ~/Quorvale, its
    // own menu's entry, the program started there.
    const QString cartella = m_casa + (delSuperutente ? QStringLiteral("/Quorvale") : QStringLiteral("/Dati"));
    QCOMPARE(leggi(m_tmp->filePath(QStringLiteral("avvio"))), nativo(cartella + QStringLiteral("/quorvale\n")));
    const QString voce = m_casa + QStringLiteral("/.local/share/applications/")
                         + installazione::nomeVoceMenu(cartella, m_casa);
    QCOMPARE(leggi(voce), installazione::voceMenu(cartella + QStringLiteral("/quorvale"), QString(),
                                                  cartella + QLatin1Char('/') + kIcona,
                                                  installazione::titoloVoceMenu(cartella, m_casa)));
}

void TestInstallazione::sudo_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<QString>("messaggio"); // empty: it goes on
    QTest::addColumn<QByteArray>("passi");  // what was set up, built and tested
    QTest::newRow("run") << "run" << QStringList{} << "scripts/run: run it as yourself (i49nessuno), without sudo"
                         << QByteArray("<manca>");
    QTest::newRow("build") << "build" << QStringList{"quorvale"}
                           << "scripts/build: run it as yourself (i49nessuno), without sudo" << QByteArray("<manca>");
    QTest::newRow("test, come CI") << "test" << QStringList{} << ""
                                   << QByteArray("setup --test\ncmake configure\ncmake --build\nctest\n");
    QTest::newRow("install --data") << "install" << QStringList{"--data", "@/studio", "@/opt/quorvale"} << ""
                                    << QByteArray("<manca>");
    QTest::newRow("install --check") << "install" << QStringList{"--check", "@/opt/quorvale"} << ""
                                     << QByteArray("<manca>");
}

// Through sudo (root, for a user who is not), scripts/run and scripts/build
// stop before anything is set up, built or made, saying to run them as
// oneself; the test command (as CI may run it) and the administrator's
// install go on, and the install's check builds nothing into the user's
// build folder.
void TestInstallazione::sudo()
{
    QFETCH(QString, script);
    QFETCH(QStringList, argomenti);
    QFETCH(QString, messaggio);
    QFETCH(QByteArray, passi);
    if (::geteuid() != 0)
        QSKIP("a run through sudo needs the superuser");
    // The real build and test commands, on a CMake and a CTest that only
    // say that they ran.
    for (const char *s : {"build", "test"}) {
        const QString copia = m_sorgenti + QStringLiteral("/scripts/") + QLatin1String(s);
        QVERIFY(QFile::remove(copia) || !QFileInfo::exists(copia));
        QVERIFY(QFile::copy(QFileInfo(QStringLiteral(QUORVALE_SCRIPT_INSTALL)).dir().filePath(QLatin1String(s)), copia));
    }
    const QString bin = m_tmp->filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    for (const char *s : {"cmake", "ctest"}) {
        scrivi(bin + QLatin1Char('/') + QLatin1String(s),
               QByteArray("#!/bin/sh\ncase \"$1\" in -S) a=configure ;; *) a=\"$1\" ;; esac\necho ") + s
                   + (qstrcmp(s, "cmake") == 0 ? " $a" : "") + " >> \"$QUORVALE_PROVA_PASSI\"\n");
        QCOMPARE(::chmod(nativo(bin + QLatin1Char('/') + QLatin1String(s)).constData(), 0755), 0);
    }
    QVERIFY(QDir().mkpath(m_tmp->filePath(QStringLiteral("studio"))));
    const int esito = esegui(script, argomenti,
                             {QStringLiteral("SUDO_USER=i49nessuno"),
                              QStringLiteral("PATH=") + bin + QLatin1Char(':') + qEnvironmentVariable("PATH")});
    QCOMPARE(leggi(m_tmp->filePath(QStringLiteral("passi"))), passi);
    if (!messaggio.isEmpty()) {
        QCOMPARE(esito, 1);
        QVERIFY2(m_uscita.startsWith(messaggio), qPrintable(m_uscita));
        QVERIFY(!QFileInfo::exists(m_tmp->filePath(QStringLiteral("casa/Quorvale"))));
        return;
    }
    QVERIFY2(esito == 0, qPrintable(m_uscita));
    if (argomenti.contains(QStringLiteral("--data")))
        QCOMPARE(voci(m_tmp->filePath(QStringLiteral("studio"))), QStringList{kPassword});
}

void TestInstallazione::superutenteSenzaCartella_data()
{
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<QStringList>("ambiente");
    QTest::addColumn<QString>("inizio");  // how the refusal begins
    QTest::addColumn<QString>("esempio"); // the command the refusal gives, @ the temporary folder
    const QString attraversoSudo = QStringLiteral(
        "through sudo, name the program folder: without one the program would go into root's own ~/Quorvale, for "
        "root alone, and nothing was made. To install the program for yourself, run scripts/install as yourself, "
        "without sudo.");
    const QString perIlGruppo = QStringLiteral(
        "with --data, root names the program folder too: the program of a group's data folder lies apart, where "
        "only root writes and the group may reach it, and nothing was made.");
    QTest::newRow("nessuna cartella, attraverso sudo")
        << QStringList{} << QStringList{"SUDO_USER=i49nessuno"} << attraversoSudo
        << "sudo scripts/install --data /srv/quorvale /opt/quorvale";
    QTest::newRow("la sola cartella dei dati") << QStringList{"--data", "@/studio"} << QStringList{} << perIlGruppo
                                               << "scripts/install --data @/studio /opt/quorvale";
    QTest::newRow("la sola cartella dei dati, attraverso sudo")
        << QStringList{"--data", "@/studio"} << QStringList{"SUDO_USER=i49nessuno"} << perIlGruppo
        << "sudo scripts/install --data @/studio /opt/quorvale";
    QTest::newRow("solo il controllo") << QStringList{"--check", "--data", "@/studio"} << QStringList{}
                                       << perIlGruppo << "scripts/install --data @/studio /opt/quorvale";
}

// Root names the program folder through sudo (its own ~/Quorvale would be
// root's program alone) and for a group's data folder (whose program lies
// apart, for the group): named by neither an argument nor QUORVALE_FOLDER,
// it is refused at once, with nothing made (no /root/Quorvale, no menu
// entry), saying to name one and how, as the reader runs it.
void TestInstallazione::superutenteSenzaCartella()
{
    QFETCH(QStringList, argomenti);
    QFETCH(QStringList, ambiente);
    QFETCH(QString, inizio);
    QFETCH(QString, esempio);
    if (::geteuid() != 0)
        QSKIP("the refusal is the superuser's: it needs the superuser");
    QVERIFY(QDir().mkpath(m_tmp->filePath(QStringLiteral("studio"))));
    prepara(m_tmp->filePath(QStringLiteral("studio")), 0, kGruppoMembri, 02770);
    const QStringList prima = albero(m_tmp->path());
    QCOMPARE(installa(argomenti, ambiente), 1);
    esempio.replace(QLatin1Char('@'), m_tmp->path());
    QVERIFY2(m_uscita.startsWith(QStringLiteral("scripts/install: ") + inizio)
                 && m_uscita.contains(QStringLiteral(": ") + esempio + QStringLiteral(" (README")),
             qPrintable(m_uscita));
    QCOMPARE(leggi(m_tmp->filePath(QStringLiteral("passi"))), QByteArray("<manca>"));
    QCOMPARE(albero(m_tmp->path()), prima);
}

void TestInstallazione::opzioneSbagliata_data()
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
void TestInstallazione::opzioneSbagliata()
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

void TestInstallazione::daUnaCartellaRimossa_data()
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
void TestInstallazione::daUnaCartellaRimossa()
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

void TestInstallazione::nomeNonUtf8NelMenu_data()
{
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<QString>("cartella"); // the folder refused
    QTest::addColumn<QString>("cosa");
    QTest::addColumn<QString>("perche"); // what the message says of the name
    const QString nonUtf8 = QStringLiteral(
        "has a name that is not valid UTF-8 (a byte of another encoding, as names from old disks and archives have), "
        "and the menu entry that the install writes, which is UTF-8, cannot name it: nothing was installed. Rename "
        "it to a name in UTF-8 (with mv) and install naming it so");
    QTest::newRow("cartella dei dati") << QStringList{"--data", latino1("@/srv"), "@/opt/quorvale"} << latino1("@/srv")
                                       << "the data folder" << nonUtf8;
    QTest::newRow("cartella del programma") << QStringList{"--data", "@/srv/studio", latino1("@/opt")}
                                            << latino1("@/opt") << "the program folder" << nonUtf8;
    QTest::newRow("un carattere di controllo")
        << QStringList{"--data", "@/srv/a\tb", "@/opt/quorvale"} << "@/srv/a\tb" << "the data folder"
        << QStringLiteral("has a control character in its name (a tab or a line break, say), which the menu entry "
                          "that the install writes cannot hold: nothing was installed. Rename it (with mv) and "
                          "install naming it so");
}

// A folder whose name is no UTF-8 (a Latin-1 name from an old disk) cannot
// be named in a menu entry, which is UTF-8: the install that would write one
// (everyone's entry of the superuser's install of a data folder, a user's
// own entry) is refused before anything is made, saying why and what to
// do, and so is its check; no entry is written, and the folder whose name
// merely looks alike, made by a member beforehand, gets nothing either.
void TestInstallazione::nomeNonUtf8NelMenu()
{
    QFETCH(QStringList, argomenti);
    QFETCH(QString, cartella);
    QFETCH(QString, cosa);
    QFETCH(QString, perche);
    for (QString &a : argomenti)
        a.replace(QLatin1Char('@'), m_tmp->path());
    const QString srv = m_tmp->filePath(QStringLiteral("srv"));
    const QString opt = m_tmp->filePath(QStringLiteral("opt"));
    QVERIFY(QDir().mkpath(srv + QStringLiteral("/studio")));
    QVERIFY(QDir().mkpath(opt));
    for (const QString &c : {latino1(srv), latino1(opt), gemella(srv), gemella(opt)})
        QCOMPARE(::mkdir(nomefile::perSistema(c).constData(), 0755), 0);
    scrivi(gemella(srv) + QLatin1Char('/') + kPassword, "[Uninstall]\r\nSettings=della gemella\r\n");
    const QList<QByteArray> prima = alberoInByte(m_tmp->path());
    cartella.replace(QLatin1Char('@'), m_tmp->path());
    const QString atteso = QStringLiteral("scripts/install: %1, %2, %3").arg(nomefile::mostrato(cartella), cosa, perche);
    QVERIFY(atteso.contains(QStringLiteral("/caf\\351'")) || atteso.contains(QStringLiteral("/a\\tb'")));
    for (const bool controllo : {true, false}) {
        QCOMPARE(installa(controllo ? QStringList{QStringLiteral("--check")} + argomenti : argomenti), 1);
        QVERIFY2(m_uscita.startsWith(atteso), qPrintable(m_uscita));
        QVERIFY2(m_risposta.isEmpty(), m_risposta.constData());
        QFile::remove(m_tmp->filePath(QStringLiteral("passi")));
        QCOMPARE(alberoInByte(m_tmp->path()), prima);
    }
}

// The superuser's install through sudo without a data folder writes no
// menu entry: a program folder whose name is no UTF-8 is taken as it is,
// and the program goes there, not into the folder whose name merely looks
// alike. The end says where, as the shell writes the name, and its command
// starts the program installed there, word for word.
void TestInstallazione::nomeNonUtf8SenzaVoce()
{
    if (::geteuid() != 0)
        QSKIP("only the superuser's install through sudo goes without a menu entry: it needs the superuser");
    const QString opt = m_tmp->filePath(QStringLiteral("opt"));
    const QString cartella = latino1(opt);
    QVERIFY(QDir().mkpath(opt));
    QCOMPARE(::mkdir(nomefile::perSistema(gemella(opt)).constData(), 0755), 0);
    scrivi(gemella(opt) + QLatin1Char('/') + kPassword, "[Uninstall]\r\nSettings=della gemella\r\n");
    const QList<QByteArray> gemellaPrima = alberoInByte(gemella(opt));
    QVERIFY2(installa({cartella}, {QStringLiteral("SUDO_USER=i49nessuno")}) == 0, qPrintable(m_uscita));
    QList<QByteArray> attese;
    for (const QString &n : kPropri + QStringList{kIcona, kPassword})
        attese << nomefile::perSistema(cartella + QLatin1Char('/') + n);
    QList<QByteArray> trovati;
    for (const QByteArray &riga : alberoInByte(cartella))
        trovati << riga.left(riga.indexOf(' '));
    std::sort(attese.begin(), attese.end());
    std::sort(trovati.begin(), trovati.end());
    QCOMPARE(trovati, attese);
    QCOMPARE(alberoInByte(gemella(opt)), gemellaPrima);
    QVERIFY(!QFileInfo::exists(m_tmp->filePath(QStringLiteral("sistema"))));
    QVERIFY(!QFileInfo::exists(m_casa + QStringLiteral("/.local")));
    const QByteArray comando = nomefile::perSistema(nomefile::mostrato(cartella + QStringLiteral("/quorvale")));
    QCOMPARE(m_risposta, "Quorvale is installed in " + nomefile::perSistema(nomefile::mostrato(cartella))
                             + ": start it with " + comando + '\n');
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVALE_PROVA_AVVIO"), m_tmp->filePath(QStringLiteral("avvio")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QString::fromUtf8(comando)});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(leggi(m_tmp->filePath(QStringLiteral("avvio"))), nomefile::perSistema(cartella) + "/quorvale\n");
}

QTEST_MAIN(TestInstallazione)
#include "tst_installazione.moc"
