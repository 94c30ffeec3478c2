#include "programmareale.h"

#include "file/altrui.h"
#include "file/programfolder.h"
#include "file/installazione.h"
#include "file/nomefile.h"
#include "shell/archiviopassword.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// The program's start, as users meet it: the real program, copied where a
// test lays it out (or installed by scripts/install), started as the
// superuser or as another user. A program that another user could have
// rewritten never starts; Qt takes nothing from beside the executable; and
// a data folder named at the start is where the program works, for every
// user who shares it.

namespace {

const QString kEseguibile = QStringLiteral(QUORVALE_ESEGUIBILE);

QByteArray nativo(const QString &percorso) { return nomefile::perSistema(percorso); }

// A user whose own group has no one else in it, and a group that has
// others (nobody's own group). A group counts as the user's own only when
// the user database says so (the user's primary group, named as the user,
// with no one else listed, and no other account's primary group): one of
// the system's users, then, or none ({0}).
const Utente kSuperutente{0, {0}};
Utente utentePrivato()
{
    const auto soloSuo = [](uid_t uid, gid_t gid) {
        bool solo = true;
        ::setpwent();
        while (const struct passwd *altro = ::getpwent())
            solo = solo && (altro->pw_uid == uid || altro->pw_uid == 0 || altro->pw_gid != gid);
        ::endpwent();
        return solo;
    };
    for (const char *nome : {"bin", "daemon", "sys"}) {
        const struct passwd *p = ::getpwnam(nome);
        const struct group *g = p ? ::getgrgid(p->pw_gid) : nullptr;
        if (g && qstrcmp(g->gr_name, nome) == 0 && (!g->gr_mem || !*g->gr_mem)) {
            const Utente u{p->pw_uid, {p->pw_gid}};
            if (soloSuo(u.uid, u.gruppi.front()))
                return u;
        }
    }
    return kSuperutente;
}
constexpr gid_t kGruppoConAltri = 65534;
// Two colleagues who share a data folder through a group.
constexpr gid_t kStudio = 4320;
const Utente kTitolare{4321, {4321, kStudio}};
const Utente kCollega{4322, {4322, kStudio}};

const QString kTitoloNonInstallato = QStringLiteral("Programma non installato correttamente");
const QString kTitoloInUso = QStringLiteral("Quorvale già in esecuzione");
const QString kTitoloRifiuto = QStringLiteral("Quorvale non avviato");
const QString kTitoloNonValida = QStringLiteral("Cartella dei dati non valida");
const QString kTitoloSenzaAccesso = QStringLiteral("Cartella dei dati non accessibile");
const QString kTitoloDanneggiato = QStringLiteral("Archivio delle password danneggiato");

// The refusal of a program that others could have changed: what it found
// (the program itself, or a folder above it), and what to do.
QString testoRifiuto(const QString &colpevole, bool ilProgramma)
{
    return QStringLiteral("Quorvale non viene avviato: ")
           + (ilProgramma ? QStringLiteral("il programma %1 può essere modificato")
                          : QStringLiteral("la cartella %1 può essere modificata"))
                 .arg(colpevole)
           + QStringLiteral(" da utenti diversi da chi avvia il programma e dall'amministratore, che potrebbero aver "
                            "sostituito il programma. Avviare la copia di Quorvale installata dall'amministratore (nel "
                            "menu delle applicazioni, la voce \"Quorvale\" seguita dalla cartella dei dati tra "
                            "parentesi) o rivolgersi all'amministratore. Chi ha i sorgenti del programma lo installi "
                            "con scripts/install in una cartella in cui possono scrivere soltanto chi lo installa e "
                            "l'amministratore, e lo avvii da lì.");
}

// The command that prepares a data folder for the program in the folder
// programma, as the windows of the program run by esecutore (the user
// the tests start it as, unless told) give it:
// through sudo where that folder is root's, but for root logged in on its
// own; a path with a blank in single quotes.
Utente utenteComune();
QString comandoPer(const QString &dati, const QString &programma, uid_t esecutore = utenteComune().uid)
{
    struct stat st {};
    ::stat(QFile::encodeName(programma).constData(), &st);
    const auto parola = [](const QString &p) { return p.contains(QLatin1Char(' ')) ? QLatin1Char('\'') + p + QLatin1Char('\'') : p; };
    const QByteArray perSudo = qgetenv("SUDO_USER");
    const bool radice = esecutore == 0 && (perSudo.isEmpty() || perSudo == "root");
    return (st.st_uid == 0 && !radice ? QStringLiteral("sudo ") : QString()) + QStringLiteral("scripts/install --data ")
           + parola(dati) + QLatin1Char(' ') + parola(programma);
}

// The folder of the program the tests start.
QString cartellaEseguibile()
{
    return QFileInfo(kEseguibile).absolutePath();
}

// A folder named at the start that holds no password store.
QString testoNonValida(const QString &cartella)
{
    return QStringLiteral("La cartella %1, indicata all'avvio come cartella dei dati, non contiene l'archivio delle "
                          "password unins000.dll: non è una cartella dei dati di Quorvale, oppure l'archivio è stato "
                          "eliminato.\n\nControllare di aver indicato la cartella giusta. Una cartella dei dati si "
                          "prepara con l'installazione di questo programma: chi lo installa (l'amministratore, per "
                          "una cartella condivisa con i colleghi) dà, nella cartella dei sorgenti del programma, il "
                          "comando:\n\n%2\n\nIl comando crea nella cartella l'archivio delle password con la "
                          "password iniziale (vedere il README).\n\nIl programma verrà ora terminato.")
        .arg(cartella, comandoPer(cartella, cartellaEseguibile()));
}

// What a folder holds, with each file's bytes.
QStringList contenuto(const QString &cartella)
{
    QStringList voci;
    for (const QString &n : QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                     | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile f(cartella + QLatin1Char('/') + n);
        voci << n + QLatin1Char(' ') + QString::fromLatin1((f.open(QIODevice::ReadOnly) ? f.readAll() : "?").toHex());
    }
    return voci;
}

// This user as the program meets it; the superuser meets permissions as
// another user does, one with no group but its own.
Utente utenteComune()
{
    return ::geteuid() == 0 ? Utente{4323, {4323}} : Utente{::geteuid(), {::getegid()}};
}

// How a start ended.
struct Esito
{
    bool finito = false;
    int codice = -1;
    QString errore; // standard error
    QString uscita; // standard output
    QList<Box> boxes;
};

#define SOLO_SUPERUTENTE()                                                                                            \
    if (::geteuid() != 0)                                                                                             \
        QSKIP("other users can be taken only by the superuser");

} // namespace

class TestAvvio : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void controlloAllAvvio_data();
    void controlloAllAvvio();
    void nienteAccantoAllEseguibile();
    void cartellaDatiMancante();
    void dueUtentiSullaCartellaDati();
    void rifiutoInUnaFinestra_data();
    void rifiutoInUnaFinestra();
    void rifiutoCollegamento_data();
    void rifiutoCollegamento();
    void cartellaSenzaAccesso_data();
    void cartellaSenzaAccesso();
    void cartellaSopraChiusa_data();
    void cartellaSopraChiusa();
    void cartellaSenzaArchivio_data();
    void cartellaSenzaArchivio();
    void archivioDanneggiato_data();
    void archivioDanneggiato();
    void riparazioneComeDetta_data();
    void riparazioneComeDetta();
    void gruppoPrimarioCondiviso();
    void argomenti_data();
    void argomenti();
    void cartellaDiLavoroPiantata_data();
    void cartellaDiLavoroPiantata();
    void nessunDescrittoreDellaCartella();
    void nomeNonUtf8_data();
    void nomeNonUtf8();
    void nomeNonUtf8NeiMessaggi();

private:
    // A folder under the test's own, made with this owner, group and mode
    // (-1: as made, the runner's own).
    QString cartella(const QString &nome, uid_t uid = uid_t(-1), gid_t gid = gid_t(-1), mode_t modo = 0755);
    // A copy of the program at percorso, with this owner, group and mode.
    void copiaProgramma(const QString &percorso, uid_t uid = uid_t(-1), gid_t gid = gid_t(-1), mode_t modo = 0755);
    // Starts programma as u with these arguments and extra variables.
    void avvia(QProcess &p, const QString &programma, const QStringList &argomenti, const Utente &u,
               const QList<QPair<QString, QString>> &variabili = {});
    Esito attendi(QProcess &p);
    // Waits for the sign-in window of a start with QUORVALE_SONDA_FINESTRE
    // set; what the start wrote meanwhile goes into *uscita.
    bool attendiAccesso(QProcess &p, QByteArray *uscita);
    // A folder of this user (whoever runs the tests), with this mode.
    QString cartellaMia(const QString &nome, mode_t modo = 0755);
    // A copy of the program of this user at percorso.
    void copiaMia(const QString &percorso, mode_t modo = 0755);
    // A data folder of this user holding the password store.
    QString cartellaDati(const QString &nome);
    // Runs scripts/install of the sources as u, with these arguments and
    // extra variables besides the build folder, a home folder and the
    // menus under the test's folder; false, with what it said, on failure.
    bool installa(const QStringList &argomenti, const Utente &u, const QList<QPair<QString, QString>> &variabili = {},
                  QString *detto = nullptr);
    // The process will run as the user uid, with gid as its session's own
    // group and altri as its others, as the superuser makes it: with the
    // user database of the test's users (kUtentiSistema) in place of the
    // system's.
    void comeElencato(QProcess &p, uid_t uid, gid_t gid, const std::vector<gid_t> &altri);
    // Starts programma as this user, from the working folder lavoro (empty:
    // the test's own), with these arguments, each named as the bytes given,
    // as a user types a name that is no UTF-8 in the shell, and extra variables.
    void avviaDallaShell(QProcess &p, const QString &programma, const QStringList &argomenti,
                         const QString &lavoro = QString(), const QList<QPair<QString, QString>> &variabili = {});

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_casa;
};

void TestAvvio::init()
{
    ::umask(022);
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    // Other users must reach what lies below.
    QCOMPARE(::chmod(nativo(m_tmp->path()).constData(), 0755), 0);
    m_casa = cartella(QStringLiteral("casa"), uid_t(-1), gid_t(-1), 01777);
}

void TestAvvio::cleanup()
{
    rimuoviAlbero(m_tmp->path());
}

QString TestAvvio::cartella(const QString &nome, uid_t uid, gid_t gid, mode_t modo)
{
    const QString p = m_tmp->filePath(nome);
    QDir().mkpath(p);
    if (::chown(nativo(p).constData(), uid, gid) != 0 || ::chmod(nativo(p).constData(), modo) != 0)
        qWarning("cannot prepare %s", qPrintable(p));
    return p;
}

void TestAvvio::copiaProgramma(const QString &percorso, uid_t uid, gid_t gid, mode_t modo)
{
    QVERIFY(QFile::copy(kEseguibile, percorso));
    QCOMPARE(::chown(nativo(percorso).constData(), uid, gid), 0);
    QCOMPARE(::chmod(nativo(percorso).constData(), modo), 0);
}

void TestAvvio::avvia(QProcess &p, const QString &programma, const QStringList &argomenti, const Utente &u,
                      const QList<QPair<QString, QString>> &variabili)
{
    QProcessEnvironment env = ambienteConSonda(QStringLiteral(QUORVALE_SONDA_AVVIO), m_casa);
    for (const auto &[nome, valore] : variabili)
        env.insert(nome, valore);
    p.setProcessEnvironment(env);
    comeUtente(p, u);
    p.start(programma, argomenti);
}

Esito TestAvvio::attendi(QProcess &p)
{
    Esito e;
    e.finito = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit;
    e.codice = p.exitCode();
    e.errore = QString::fromUtf8(p.readAllStandardError());
    const QByteArray uscita = p.readAllStandardOutput();
    e.uscita = QString::fromUtf8(uscita);
    e.boxes = boxes(uscita);
    return e;
}

void TestAvvio::controlloAllAvvio_data()
{
    // The program lies in a/b/quorvale under the test's folder; the data
    // folder, with no password store, is dati (the user's own): a start that
    // gets past the check says that dati is no data folder and ends.
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("comePrivato"); // started by the user with a private group
    QTest::addColumn<QString>("colpevole"); // what the refusal names; empty: it starts
    QTest::newRow("installato dall'amministratore") << "" << false << "";
    QTest::newRow("eseguibile scrivibile da tutti") << "eseguibile 0777" << false << "a/b/quorvale";
    QTest::newRow("eseguibile del gruppo, che ha altri") << "eseguibile gruppo" << false << "a/b/quorvale";
    QTest::newRow("eseguibile di un altro utente") << "eseguibile altrui" << false << "a/b/quorvale";
    QTest::newRow("cartella scrivibile da tutti") << "b 0777" << false << "a/b";
    QTest::newRow("cartella con lo sticky scrivibile da tutti") << "b 1777" << false << "a/b";
    QTest::newRow("cartella di un altro utente") << "b altrui" << false << "a/b";
    QTest::newRow("cartella sopra scrivibile da tutti") << "a 0777" << false << "a";
    QTest::newRow("cartella sopra protetta dallo sticky") << "a 1777" << false << "";
    QTest::newRow("gruppo privato, maschera 002") << "privato" << true << "";
    QTest::newRow("gruppo con altri, maschera 002") << "privato con altri" << true << "a/b";
}

// The executable and every folder above it are asked whether someone
// besides the runner and the superuser may have written them: one line
// names what fails, the same text shows in a window, and the program ends
// with 1 having read nothing beside itself (no lock file appears in the
// data folder).
void TestAvvio::controlloAllAvvio()
{
    QFETCH(QString, caso);
    QFETCH(bool, comePrivato);
    QFETCH(QString, colpevole);
    SOLO_SUPERUTENTE();
    if (caso.contains(QLatin1String("gruppo")) || caso == QLatin1String("privato con altri"))
        QVERIFY2(altrui::gruppoConAltri(kGruppoConAltri), "nobody's group has no one else in it here");
    const Utente chi = comePrivato ? utentePrivato() : kSuperutente;
    if (comePrivato && chi.uid == 0)
        QSKIP("no user of this system has a private group of its own");
    const uid_t proprietario = chi.uid;
    const gid_t gruppo = chi.gruppi.front();
    const mode_t modo = comePrivato ? 0775 : 0755;

    cartella(QStringLiteral("a"), 0, 0, caso == QLatin1String("a 0777")   ? 0777
                                         : caso == QLatin1String("a 1777") ? 01777
                                                                           : 0755);
    uid_t proprietarioB = proprietario;
    mode_t modoB = modo;
    if (caso == QLatin1String("b altrui"))
        proprietarioB = kTitolare.uid;
    else if (caso.startsWith(QLatin1String("b ")))
        modoB = caso == QLatin1String("b 0777") ? 0777 : 01777;
    const QString b = cartella(QStringLiteral("a/b"), proprietarioB,
                               caso == QLatin1String("privato con altri") ? kGruppoConAltri : gruppo, modoB);
    uid_t proprietarioE = proprietario;
    gid_t gruppoE = gruppo;
    mode_t modoE = modo;
    if (caso == QLatin1String("eseguibile 0777"))
        modoE = 0777;
    else if (caso == QLatin1String("eseguibile gruppo"))
        std::tie(gruppoE, modoE) = std::make_pair(kGruppoConAltri, mode_t(0775));
    else if (caso == QLatin1String("eseguibile altrui"))
        proprietarioE = kTitolare.uid;
    const QString programma = b + QStringLiteral("/quorvale");
    copiaProgramma(programma, proprietarioE, gruppoE, modoE);
    const QString dati = cartella(QStringLiteral("dati"), chi.uid, chi.gruppi.front(), 0755);

    QProcess p;
    avvia(p, programma, {dati}, chi);
    const Esito e = attendi(p);
    QVERIFY(e.finito);
    QCOMPARE(e.codice, 1);
    QCOMPARE(e.boxes.size(), 1);
    QCOMPARE(QDir(dati).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    if (colpevole.isEmpty()) {
        QCOMPARE(e.boxes[0].titolo, kTitoloNonValida);
        return;
    }
    const QString testo = testoRifiuto(m_tmp->filePath(colpevole), colpevole.endsWith(QLatin1String("quorvale")));
    QCOMPARE(e.errore.section(QLatin1Char('\n'), 0, 0), testo);
    QCOMPARE(e.boxes[0].titolo, kTitoloRifiuto);
    QCOMPARE(e.boxes[0].testo, testo);
}

// A qt.conf and plugin folders planted beside the executable are never
// opened, listed or even looked at: the preloaded library watches every
// call that names something in the executable's folder, and only the
// executable itself may be named.
void TestAvvio::nienteAccantoAllEseguibile()
{
    const QString b = cartella(QStringLiteral("programma"));
    const QString programma = b + QStringLiteral("/quorvale");
    copiaProgramma(programma);
    // Read, this would send the toolkit looking for its plugins elsewhere.
    for (const char *conf : {"qt.conf", "qt6.conf"}) {
        QFile f(b + QLatin1Char('/') + QLatin1String(conf));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Paths]\nPrefix=/nessuna\nPlugins=/nessuna/plugins\n");
    }
    for (const char *sotto : {"platforms", "platformthemes", "generic", "styles", "imageformats", "iconengines"}) {
        QVERIFY(QDir(b).mkdir(QLatin1String(sotto)));
        QFile f(b + QLatin1Char('/') + QLatin1String(sotto) + QStringLiteral("/libqoffscreen.so"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("non una libreria");
    }
    const QString dati = cartella(QStringLiteral("dati"));
    const QString registro = m_tmp->filePath(QStringLiteral("registro"));

    QProcess p;
    avvia(p, programma, {dati}, questoUtente(),
          {{QStringLiteral("QUORVALE_SONDA_OSSERVA"), b}, {QStringLiteral("QUORVALE_SONDA_REGISTRO"), registro}});
    const Esito e = attendi(p);
    QVERIFY(e.finito);
    QCOMPARE(e.codice, 1);
    QCOMPARE(e.boxes.size(), 1);
    QCOMPARE(e.boxes[0].titolo, kTitoloNonValida);
    QFile f(registro);
    QStringList nominati;
    if (f.open(QIODevice::ReadOnly))
        nominati = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!nominati.isEmpty()); // the probe watched: the start-time check names the executable
    QStringList altri;
    for (const QString &riga : std::as_const(nominati))
        if (!riga.endsWith(QLatin1Char(' ') + programma))
            altri << riga;
    QVERIFY2(altri.isEmpty(), qPrintable(altri.join(QStringLiteral("; "))));
}

// A data folder named at the start that is not there: a message, and the
// program ends touching nothing.
void TestAvvio::cartellaDatiMancante()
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

// The way of sharing the README gives: the superuser installs the program
// where only the superuser writes, with the group's folder as its data
// folder (which gets the password store, and nothing of the program), and
// everyone's menu entry. Each colleague starts what the entry starts: the
// program works in the data folder, for one colleague at a time, and
// writes nothing beside itself.
void TestAvvio::dueUtentiSullaCartellaDati()
{
    SOLO_SUPERUTENTE();
    const QString programma = m_tmp->filePath(QStringLiteral("opt/quorvale"));
    const QString studio = cartella(QStringLiteral("srv/studio"), 0, kStudio, 02770);
    const QString sistema = cartella(QStringLiteral("share"));
    QProcess installa;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVALE_BUILD_DIR"), QStringLiteral(QUORVALE_BUILD_DIR));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), sistema + QStringLiteral(":/usr/share"));
    env.insert(QStringLiteral("HOME"), m_casa);
    env.remove(QStringLiteral("QUORVALE_FOLDER"));
    installa.setProcessEnvironment(env);
    installa.start(QStringLiteral(QUORVALE_SCRIPT_INSTALL), {QStringLiteral("--data"), studio, programma});
    QVERIFY(installa.waitForFinished(120000));
    QVERIFY2(installa.exitCode() == 0, installa.readAllStandardError().constData());

    QStringList propri = {QStringLiteral("F24_ICI_predeterminato.pdf"), QStringLiteral("Guida.pdf"),
                          QStringLiteral("quorvale"), QStringLiteral("quorvale.png")};
    const auto voci = [](const QString &c) {
        return QDir(c).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    };
    QCOMPARE(voci(programma), propri);
    QCOMPARE(voci(studio), QStringList{QStringLiteral("unins000.dll")});
    struct stat st;
    QCOMPARE(::stat(nativo(studio + QStringLiteral("/unins000.dll")).constData(), &st), 0);
    QCOMPARE(st.st_gid, kStudio);
    QCOMPARE(st.st_mode & 0060, mode_t(0060));
    QFile voce(sistema + QStringLiteral("/applications/") + installazione::nomeVoceMenu(studio, QString()));
    QVERIFY(voce.open(QIODevice::ReadOnly));
    const QString eseguibile = programma + QStringLiteral("/quorvale");
    QVERIFY(QString::fromUtf8(voce.readAll())
                .split(QLatin1Char('\n'))
                .contains(QStringLiteral("Exec=%1 %2").arg(eseguibile, studio)));

    QProcess titolare;
    avvia(titolare, eseguibile, {studio}, kTitolare);
    const QString blocco = studio + QStringLiteral("/.quorvale.lock");
    QTRY_VERIFY_WITH_TIMEOUT(bloccoTenuto(studio, titolare.processId()) || titolare.state() == QProcess::NotRunning, 60000);
    QCOMPARE(titolare.state(), QProcess::Running);
    for (const Utente *altro : {&kCollega, &kSuperutente}) {
        QProcess p;
        avvia(p, eseguibile, {studio}, *altro);
        const Esito e = attendi(p);
        QVERIFY(e.finito);
        QCOMPARE(e.codice, 1);
        QCOMPARE(e.boxes.size(), 1);
        QCOMPARE(e.boxes[0].titolo, kTitoloInUso);
        QVERIFY(e.boxes[0].testo.contains(blocco));
    }
    titolare.kill();
    titolare.waitForFinished(60000);
    QCOMPARE(QString::fromUtf8(titolare.readAllStandardOutput()), QString());

    QProcess collega;
    avvia(collega, eseguibile, {studio}, kCollega);
    QTRY_VERIFY_WITH_TIMEOUT(bloccoTenuto(studio, collega.processId()) || collega.state() == QProcess::NotRunning, 60000);
    QCOMPARE(collega.state(), QProcess::Running);
    collega.kill();
    collega.waitForFinished(60000);
    QCOMPARE(QString::fromUtf8(collega.readAllStandardOutput()), QString());
    QCOMPARE(voci(programma), propri);
    QCOMPARE(voci(studio), (QStringList{QStringLiteral(".quorvale.lock"), QStringLiteral("unins000.dll")}));
}


QString TestAvvio::cartellaMia(const QString &nome, mode_t modo)
{
    const QString p = m_tmp->filePath(nome);
    if (!QDir().mkpath(p) || ::chmod(nativo(p).constData(), modo) != 0)
        qWarning("cannot prepare %s", qPrintable(p));
    return p;
}

void TestAvvio::copiaMia(const QString &percorso, mode_t modo)
{
    // By its bytes: a name that is no UTF-8 too.
    QFile origine(kEseguibile);
    QVERIFY(origine.open(QIODevice::ReadOnly));
    QFile copia;
    const int fd = ::open(nativo(percorso).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
    QVERIFY(copia.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    QCOMPARE(copia.write(origine.readAll()), origine.size());
    copia.close();
    QCOMPARE(::chmod(nativo(percorso).constData(), modo), 0);
}

QString TestAvvio::cartellaDati(const QString &nome)
{
    const QString c = cartellaMia(nome);
    if (!archiviopassword::scrivi(c + QStringLiteral("/unins000.dll"), QStringLiteral("BRAVISSIMOQUEL")))
        qWarning("cannot write the store in %s", qPrintable(c));
    return c;
}

void TestAvvio::avviaDallaShell(QProcess &p, const QString &programma, const QStringList &argomenti,
                                const QString &lavoro, const QList<QPair<QString, QString>> &variabili)
{
    QProcessEnvironment env = ambienteConSonda(QStringLiteral(QUORVALE_SONDA_AVVIO), m_casa);
    for (const auto &[nome, valore] : variabili)
        env.insert(nome, valore);
    // The library is preloaded into the program, not into the shell.
    env.insert(QStringLiteral("QUORVALE_PROVA_SONDA"), env.value(QStringLiteral("LD_PRELOAD")));
    env.remove(QStringLiteral("LD_PRELOAD"));
    env.insert(QStringLiteral("QUORVALE_SONDA_FINESTRE"), QStringLiteral("1"));
    QString comando;
    if (!lavoro.isEmpty())
        comando += QStringLiteral("cd ") + parolaDellaShell(lavoro) + QStringLiteral(" && ");
    comando += QStringLiteral("export LD_PRELOAD=\"$QUORVALE_PROVA_SONDA\"; exec ") + parolaDellaShell(programma);
    for (const QString &a : argomenti)
        comando += QLatin1Char(' ') + parolaDellaShell(a);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), comando});
}

bool TestAvvio::attendiAccesso(QProcess &p, QByteArray *uscita)
{
    const QByteArray accesso = QByteArrayLiteral("finestra\x1f" "frmPassword\x1e");
    QDeadlineTimer scadenza(60000);
    while (!uscita->contains(accesso) && !scadenza.hasExpired()) {
        if (!p.waitForReadyRead(int(std::max<qint64>(scadenza.remainingTime(), 1))))
            break; // ended, or the time is up
        *uscita += p.readAllStandardOutput();
    }
    *uscita += p.readAllStandardOutput();
    return uscita->contains(accesso);
}

void TestAvvio::rifiutoInUnaFinestra_data()
{
    QTest::addColumn<QString>("colpevole"); // what others may write: the folder holding the program, or the program
    QTest::addColumn<bool>("desktop");
    QTest::newRow("cartella del programma, con il desktop") << "cartella" << true;
    QTest::newRow("programma, con il desktop") << "programma" << true;
    QTest::newRow("cartella del programma, senza desktop") << "cartella" << false;
}

// As any user meets it: a program in a folder of this user's that others
// may write, or one that others may write itself, says why it does not
// start in one line on the terminal and, where there is a desktop, in a
// window; it reads nothing beside the executable meanwhile (a qt.conf and
// plugins are planted there), and touches nothing in the data folder.
void TestAvvio::rifiutoInUnaFinestra()
{
    QFETCH(QString, colpevole);
    QFETCH(bool, desktop);
    const bool cartellaAperta = colpevole == QLatin1String("cartella");
    const QString b = cartellaMia(QStringLiteral("aperta"), cartellaAperta ? 0777 : 0755);
    const QString programma = b + QStringLiteral("/quorvale");
    copiaMia(programma, cartellaAperta ? 0755 : 0777);
    QFile conf(b + QStringLiteral("/qt.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("[Paths]\nPrefix=/nessuna\nPlugins=/nessuna/plugins\n");
    conf.close();
    QVERIFY(QDir(b).mkpath(QStringLiteral("platforms")));
    QFile finto(b + QStringLiteral("/platforms/libqoffscreen.so"));
    QVERIFY(finto.open(QIODevice::WriteOnly));
    finto.write("non una libreria");
    finto.close();
    const QString dati = cartellaDati(QStringLiteral("dati"));
    const QStringList prima = contenuto(dati);
    const QString registro = m_tmp->filePath(QStringLiteral("registro"));

    QList<QPair<QString, QString>> variabili{{QStringLiteral("QUORVALE_SONDA_OSSERVA"), b},
                                              {QStringLiteral("QUORVALE_SONDA_REGISTRO"), registro}};
    if (!desktop)
        variabili.append({QStringLiteral("QT_QPA_PLATFORM"), QString()});
    QProcess p;
    QProcessEnvironment env = ambienteConSonda(QStringLiteral(QUORVALE_SONDA_AVVIO), m_casa);
    for (const auto &[nome, valore] : std::as_const(variabili))
        env.insert(nome, valore);
    if (!desktop)
        for (const char *v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(v));
    p.setProcessEnvironment(env);
    p.start(programma, {dati});
    const Esito e = attendi(p);
    QVERIFY(e.finito);
    QCOMPARE(e.codice, 1);
    const QString testo = testoRifiuto(cartellaAperta ? b : programma, !cartellaAperta);
    QCOMPARE(e.errore.section(QLatin1Char('\n'), 0, 0), testo);
    if (desktop) {
        QCOMPARE(e.boxes.size(), 1);
        QCOMPARE(e.boxes[0].titolo, kTitoloRifiuto);
        QCOMPARE(e.boxes[0].testo, testo);
        QCOMPARE(e.boxes[0].pulsanti, QStringLiteral("OK"));
        QVERIFY(e.boxes[0].icona);
    } else {
        QVERIFY(e.boxes.isEmpty());
        QCOMPARE(e.errore, testo + QLatin1Char('\n'));
    }
    QCOMPARE(contenuto(dati), prima);
    QFile f(registro);
    QStringList altri;
    if (f.open(QIODevice::ReadOnly))
        for (const QString &riga : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!riga.endsWith(QLatin1Char(' ') + programma))
                altri << riga;
    QVERIFY2(altri.isEmpty(), qPrintable(altri.join(QStringLiteral("; "))));
}

void TestAvvio::rifiutoCollegamento_data()
{
    QTest::addColumn<bool>("cartellaSulPercorso");
    QTest::newRow("una cartella sul percorso") << true;
    QTest::newRow("il programma stesso") << false;
}

// A link found where the system had named a folder, or the program itself,
// while the start was checked: the refusal names what it found there.
void TestAvvio::rifiutoCollegamento()
{
    QFETCH(bool, cartellaSulPercorso);
    const QString vera = cartellaMia(QStringLiteral("vera"));
    copiaMia(vera + QStringLiteral("/quorvale"));
    const QString collegamento = m_tmp->filePath(cartellaSulPercorso ? QStringLiteral("spostata")
                                                                      : QStringLiteral("quorvale"));
    QVERIFY(QFile::link(cartellaSulPercorso ? vera : vera + QStringLiteral("/quorvale"), collegamento));
    const QString programma = cartellaSulPercorso ? collegamento + QStringLiteral("/quorvale") : collegamento;

    const cartella::Controllo c = cartella::controllaPercorso(nativo(programma));
    QCOMPARE(c.esito, cartella::Controllo::Esito::Collegamento);
    const QString riprovare = QStringLiteral(": il programma è stato spostato o sostituito durante l'avvio. Avviarlo "
                                             "di nuovo; se il messaggio si ripete, rivolgersi all'amministratore.");
    QCOMPARE(QString::fromUtf8(cartella::rifiutoAvvio(c)),
             QStringLiteral("Quorvale non viene avviato: ")
                 + (cartellaSulPercorso ? QStringLiteral("al posto della cartella %1, sul percorso del programma %2, "
                                                         "ora c'è un collegamento simbolico")
                                              .arg(nomefile::inMessaggio(collegamento),
                                                   nomefile::inMessaggio(programma))
                                        : QStringLiteral("al posto del programma %1 ora c'è un collegamento simbolico")
                                              .arg(nomefile::inMessaggio(programma)))
                 + riprovare);
}

namespace {

// The user database of a start, for the users who may not enter a data
// folder: anna is listed among the members of studio, carla has it as her
// primary group, bruno and dario are not in it.
const QByteArray kUtentiSistema = "root:x:0:0:root:/root:/bin/sh\n"
                                  "anna:x:4321:4321::/nonexistent:/bin/sh\n"
                                  "bruno:x:4322:4322::/nonexistent:/bin/sh\n"
                                  "dario:x:4323:4323::/nonexistent:/bin/sh\n"
                                  "carla:x:4324:4320::/nonexistent:/bin/sh\n";
const QByteArray kGruppiSistema = "root:x:0:\n"
                                  "studio:x:4320:anna\n"
                                  "anna:x:4321:\n"
                                  "bruno:x:4322:\n"
                                  "dario:x:4323:\n";

// The process will run as the user uid, with the group gid as its own and
// altri as the others of its session (none: an empty list, gid then only
// its own), with the user database of passwd and group in place of the
// system's, in a mount namespace of its own: the system's files stay as
// they are for everyone else. vuota: an empty folder.
void comeUtenteDelSistema(QProcess &p, uid_t uid, gid_t gid, const std::vector<gid_t> &altri,
                          const QString &passwd, const QString &group, const QString &vuota)
{
    const std::vector<gid_t> gruppi = altri;
    const QByteArray pw = QFile::encodeName(passwd), gr = QFile::encodeName(group), nulla = QFile::encodeName(vuota);
    p.setChildProcessModifier([gruppi, uid, gid, pw, gr, nulla] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount(pw.constData(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0
            || ::mount(gr.constData(), "/etc/group", nullptr, MS_BIND, nullptr) != 0)
            ::_exit(98);
        // A caching daemon of the user database is not asked.
        for (const char *nscd : {"/run/nscd", "/var/run/nscd"})
            if (::access(nscd, F_OK) == 0 && ::mount(nulla.constData(), nscd, nullptr, MS_BIND, nullptr) != 0)
                ::_exit(98);
        if (::setgroups(gruppi.size(), gruppi.data()) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(99);
    });
}

// Runs comando with bash as u, where sudo runs what follows it as it is
// (as the superuser, who runs the tests then): whether it succeeded.
bool comandoRiuscito(const QString &comando, const Utente &u)
{
    QProcess bash;
    bash.setProcessChannelMode(QProcess::ForwardedChannels);
    comeUtente(bash, u);
    bash.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QStringLiteral("sudo() { \"$@\"; }; ") + comando});
    return bash.waitForFinished(60000) && bash.exitStatus() == QProcess::NormalExit && bash.exitCode() == 0;
}

} // namespace

void TestAvvio::comeElencato(QProcess &p, uid_t uid, gid_t gid, const std::vector<gid_t> &altri)
{
    const QString passwd = m_tmp->filePath(QStringLiteral("passwd"));
    const QString group = m_tmp->filePath(QStringLiteral("group"));
    for (const auto &[file, righe] : {std::pair{passwd, kUtentiSistema}, std::pair{group, kGruppiSistema}}) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(righe) == righe.size());
    }
    comeUtenteDelSistema(p, uid, gid, altri, passwd, group, cartella(QStringLiteral("vuota")));
}

void TestAvvio::cartellaSenzaAccesso_data()
{
    QTest::addColumn<QString>("utente");
    QTest::addColumn<uint>("uid");
    QTest::addColumn<uint>("gid");               // the session's own group
    QTest::addColumn<bool>("sessioneConStudio"); // studio among the session's others (else none)
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("nome");    // the folder's, in the test's folder
    QTest::addColumn<QString>("cheFare"); // @: the folder; #: the test's folder
    const QString sessione = QStringLiteral(
        "L'utente %1 fa parte del gruppo studio, ma questa sessione è cominciata prima che vi fosse aggiunto, e "
        "l'aggiunta vale soltanto per le sessioni iniziate dopo: chiudere la sessione (uscire dal desktop), accedere "
        "di nuovo e avviare di nuovo il programma.");
    const QString permessi = QStringLiteral(
        "%1, ma i permessi della cartella non gli consentono di entrarvi: chiedere a chi possiede la cartella o "
        "all'amministratore del sistema di correggerli (per la cartella di un gruppo, come spiega il README: %2).");
    const QString membro = QStringLiteral("L'utente %1 fa già parte del gruppo studio in questa sessione");
    const QString proprio = QStringLiteral("La cartella appartiene all'utente %1");
    QTest::newRow("non elencato nel gruppo")
        << "bruno" << 4322u << 4322u << false << 02770 << "studio"
        << "L'utente bruno non fa parte del gruppo studio: chiedere all'amministratore del sistema di aggiungerlo al "
           "gruppo studio.";
    QTest::newRow("tra i membri, sessione di prima") << "anna" << 4321u << 4321u << false << 02770 << "studio"
                                                      << sessione.arg(QStringLiteral("anna"));
    QTest::newRow("gruppo primario, sessione di prima") << "carla" << 4324u << 4324u << false << 02770 << "studio"
                                                         << sessione.arg(QStringLiteral("carla"));
    QTest::newRow("nel gruppo in questa sessione")
        << "anna" << 4321u << 4321u << true << 02700 << "studio"
        << permessi.arg(membro.arg(QStringLiteral("anna")), QStringLiteral("sudo chmod 2770 @"));
    // The group as the session's own, none among its others.
    QTest::newRow("gruppo primario in questa sessione")
        << "carla" << 4324u << 4320u << false << 02700 << "studio"
        << permessi.arg(membro.arg(QStringLiteral("carla")), QStringLiteral("sudo chmod 2770 @"));
    QTest::newRow("nel gruppo, nome con spazio e apostrofo")
        << "anna" << 4321u << 4321u << true << 02700 << "studio d'Anna"
        << permessi.arg(membro.arg(QStringLiteral("anna")), QStringLiteral("sudo chmod 2770 '#/studio d'\\''Anna'"));
    // As an ordinary user: this user, on a folder of its own.
    QTest::newRow("proprietario") << "dario" << 4323u << 4323u << false << 0 << "studio"
                                  << permessi.arg(proprio, QStringLiteral("chmod 2770 @"));
    QTest::newRow("proprietario, nome con spazio e apostrofo")
        << "dario" << 4323u << 4323u << false << 0 << "studio d'Anna"
        << permessi.arg(proprio, QStringLiteral("chmod 2770 '#/studio d'\\''Anna'"));
}

// A user who may not look inside the data folder: the window names the
// user, the folder and its group, and says what to do as the user database
// tells the cases apart (not in the group: ask to be added; listed, but in
// a session begun before: log in again; in the group in this session, as
// one of its others or as its own, or the folder's owner: the folder's
// permissions), and nothing else; the program ends with 1 and writes
// nothing there. The command the window gives reads in a shell as that
// folder, whatever its name holds: run as written, by the owner or through
// sudo, it opens that very folder to its group.
void TestAvvio::cartellaSenzaAccesso()
{
    QFETCH(QString, utente);
    QFETCH(uint, uid);
    QFETCH(uint, gid);
    QFETCH(bool, sessioneConStudio);
    QFETCH(int, modo);
    QFETCH(QString, nome);
    QFETCH(QString, cheFare);
    const bool proprietario = uid == 4323;
    const bool superutente = ::geteuid() == 0;
    if (!superutente && !proprietario)
        QSKIP("other users can be taken only by the superuser");
    const QString dati = cartellaDati(nome);
    QString gruppo = QStringLiteral("studio");
    if (superutente) {
        QCOMPARE(::chown(nativo(dati).constData(), proprietario ? uid : 0, kStudio), 0);
    } else {
        utente = altrui::nomeUtente(::geteuid());
        gruppo = altrui::nomeGruppo(::getegid());
    }
    if (proprietario)
        cheFare = cheFare.arg(utente);
    cheFare.replace(QLatin1Char('@'), dati).replace(QLatin1Char('#'), m_tmp->path());
    QCOMPARE(::chmod(nativo(dati).constData(), mode_t(modo)), 0);

    QProcess p;
    p.setProcessEnvironment(ambienteConSonda(QStringLiteral(QUORVALE_SONDA_AVVIO), m_casa));
    if (superutente)
        comeElencato(p, uid, gid, sessioneConStudio ? std::vector<gid_t>{kStudio} : std::vector<gid_t>{});
    p.start(kEseguibile, {dati});
    const Esito e = attendi(p);
    // The command given, by whoever it is for: the owner, or the superuser.
    const QString testo = e.boxes.value(0).testo;
    const qsizetype inizio = testo.indexOf(QLatin1String("README: "));
    const qsizetype fine = testo.indexOf(QLatin1String(").\n\n"), inizio);
    bool riuscito = false;
    struct stat dopo {};
    if (inizio >= 0 && fine > inizio) {
        riuscito = comandoRiuscito(testo.mid(inizio + 8, fine - inizio - 8),
                                   superutente && proprietario ? Utente{uid, {gid_t(uid)}} : questoUtente());
        ::stat(nativo(dati).constData(), &dopo);
    }
    QCOMPARE(::chmod(nativo(dati).constData(), 0755), 0);
    QVERIFY2(e.finito && e.codice == 1, qPrintable(QString::number(e.codice) + QLatin1Char(' ') + e.errore));
    QCOMPARE(e.boxes.size(), 1);
    QCOMPARE(e.boxes[0].titolo, kTitoloSenzaAccesso);
    QCOMPARE(e.boxes[0].testo,
             QStringLiteral("L'utente %1 non ha il permesso di accedere alla cartella dei dati %2, indicata "
                            "all'avvio, che appartiene al gruppo %3.\n\n%4\n\nIl programma verrà ora terminato.")
                 .arg(utente, dati, gruppo, cheFare));
    QCOMPARE(QDir(dati).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("unins000.dll")});
    if (inizio >= 0) {
        QVERIFY(riuscito);
        // Read, written and searched by owner and group, nobody else; the
        // setgid bit stays only for a member of the group.
        QCOMPARE(dopo.st_mode & 0777, mode_t(0770));
    }
}

void TestAvvio::cartellaSopraChiusa_data()
{
    QTest::addColumn<QString>("sopra");       // the folder closed to the user, in the test's folder
    QTest::addColumn<uint>("proprietario");   // its owner, and the user who starts (4323: the same)
    QTest::addColumn<uint>("gruppo");
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("chi");     // its owner and group as the window names them
    QTest::addColumn<QString>("comando"); // #: the test's folder
    QTest::newRow("di un altro utente") << "admin" << 4321u << 4321u << 0700 << "proprietario anna, gruppo anna"
                                        << "sudo chmod o+x #/admin";
    // The user is judged by the group's bits; the name is quoted for the shell.
    QTest::newRow("del gruppo dell'utente, nome con spazio e apostrofo")
        << "casa d'Anna" << 4321u << uint(kStudio) << 0705 << "proprietario anna, gruppo studio"
        << "sudo chmod g+x '#/casa d'\\''Anna'";
    // As an ordinary user: this user, on a folder of its own.
    QTest::newRow("dell'utente stesso") << "chiusa" << 4323u << 4323u << 0600 << "proprietario %1, gruppo %2"
                                        << "chmod u+x #/chiusa";
}

// A data folder that the user may not reach, since a folder above it may
// not be passed (a folder in the home folder of whoever prepared it): the
// window names that folder, its owner, group and mode, and says what to do:
// have it opened to the user, with the command for the class of users the
// user falls in, or the data folder moved; the program ends with 1.
void TestAvvio::cartellaSopraChiusa()
{
    QFETCH(QString, sopra);
    QFETCH(uint, proprietario);
    QFETCH(uint, gruppo);
    QFETCH(int, modo);
    QFETCH(QString, chi);
    QFETCH(QString, comando);
    const bool suo = proprietario == 4323;
    const bool superutente = ::geteuid() == 0;
    if (!superutente && !suo)
        QSKIP("other users can be taken only by the superuser");
    const QString chiusa = m_tmp->filePath(sopra);
    const QString dati = cartellaDati(sopra + QStringLiteral("/studio/dati"));
    QString utente = QStringLiteral("dario");
    if (superutente) {
        QCOMPARE(::chown(nativo(chiusa).constData(), proprietario, gruppo), 0);
        QCOMPARE(::chown(nativo(dati).constData(), 0, kStudio), 0);
        QCOMPARE(::chmod(nativo(dati).constData(), 02770), 0);
        if (!suo)
            utente = QStringLiteral("bruno");
    } else {
        utente = altrui::nomeUtente(::geteuid());
    }
    if (suo)
        chi = chi.arg(utente, superutente ? utente : altrui::nomeGruppo(::getegid()));
    comando.replace(QLatin1Char('#'), m_tmp->path());
    QCOMPARE(::chmod(nativo(chiusa).constData(), mode_t(modo)), 0);

    QProcess p;
    p.setProcessEnvironment(ambienteConSonda(QStringLiteral(QUORVALE_SONDA_AVVIO), m_casa));
    if (superutente)
        comeElencato(p, suo ? 4323 : 4322, suo ? 4323 : 4322, suo ? std::vector<gid_t>{} : std::vector<gid_t>{kStudio});
    p.start(kEseguibile, {dati});
    const Esito e = attendi(p);
    QCOMPARE(::chmod(nativo(chiusa).constData(), 0755), 0);
    QVERIFY2(e.finito && e.codice == 1, qPrintable(QString::number(e.codice) + QLatin1Char(' ') + e.errore));
    QCOMPARE(e.boxes.size(), 1);
    QCOMPARE(e.boxes[0].titolo, QStringLiteral("Quorvale"));
    QCOMPARE(e.boxes[0].testo,
             QStringLiteral("Impossibile aprire la cartella %1, indicata all'avvio come cartella dei dati: l'utente "
                            "%2 non ha il permesso di attraversare la cartella %3, che la contiene (%4, permessi "
                            "%5).\n\nChiedere a chi possiede la cartella %3 o all'amministratore del sistema di "
                            "consentire di attraversarla (ad esempio con %6), oppure, meglio per la cartella di un "
                            "gruppo, di spostare la cartella dei dati dove il gruppo può arrivare, ad esempio in /srv "
                            "(come spiega il README).\n\nIl programma verrà ora terminato.")
                 .arg(dati, utente, chiusa, chi, QString::number(modo, 8).rightJustified(4, QLatin1Char('0')),
                      comando));
    QCOMPARE(QDir(dati).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("unins000.dll")});
}

void TestAvvio::cartellaSenzaArchivio_data()
{
    QTest::addColumn<bool>("relativa");
    QTest::newRow("indicata per intero") << false;
    QTest::newRow("indicata dalla cartella di lavoro") << true;
}

// A folder that holds no data of the program (the user's documents, say):
// the window names it, says that it is no data folder and how one is
// prepared; the program ends with 1 and leaves nothing there. Named
// relative to the folder the program is started from, it is that one.
void TestAvvio::cartellaSenzaArchivio()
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

void TestAvvio::archivioDanneggiato_data()
{
    QTest::addColumn<bool>("indicata");
    QTest::newRow("cartella dei dati indicata") << true;
    QTest::newRow("cartella del programma") << false;
}

// A password store that holds no usable password ends the program with 1:
// in a data folder named at the start, a window names the store and says
// how a new one is made; in a program folder of one's own, the stop message
// of an installation gone wrong.
void TestAvvio::archivioDanneggiato()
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

bool TestAvvio::installa(const QStringList &argomenti, const Utente &u,
                         const QList<QPair<QString, QString>> &variabili, QString *detto)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVALE_BUILD_DIR"), QStringLiteral(QUORVALE_BUILD_DIR));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), m_tmp->filePath(QStringLiteral("share")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_casa + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("HOME"), m_casa);
    for (const char *v : {"QUORVALE_FOLDER", "SUDO_USER"})
        env.remove(QLatin1String(v));
    for (const auto &[nome, valore] : variabili)
        env.insert(nome, valore);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    comeUtente(p, u);
    p.start(QStringLiteral(QUORVALE_SCRIPT_INSTALL), argomenti);
    const bool finito = p.waitForFinished(120000);
    const QString uscita = QString::fromLocal8Bit(p.readAll());
    if (detto)
        *detto = uscita;
    return finito && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void TestAvvio::riparazioneComeDetta_data()
{
    QTest::addColumn<bool>("danneggiato"); // else: deleted
    QTest::newRow("archivio danneggiato") << true;
    QTest::newRow("archivio eliminato") << false;
}

// The repair a window gives for a data folder's store works as written:
// the program installed apart (by the superuser, for a group's folder), its
// store damaged or deleted, the window names the command, which, run word
// for word in the program's sources, makes a new store for that very
// program (the menu entry still starts it on that folder, nothing goes
// into a program folder of the installer's own) and the program starts
// again, up to its sign-in window.
void TestAvvio::riparazioneComeDetta()
{
    QFETCH(bool, danneggiato);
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
    QVERIFY(QFile::remove(archivio));
    if (danneggiato) {
        QFile f(archivio);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Uninstall]\r\nSettings=   \r\n");
    }
    const QString eseguibile = programma + QStringLiteral("/quorvale");
    QProcess p;
    avvia(p, eseguibile, {dati}, chi);
    const Esito e = attendi(p);
    QVERIFY(e.finito);
    QCOMPARE(e.codice, 1);
    QCOMPARE(e.boxes.size(), 1);
    QCOMPARE(e.boxes[0].titolo, danneggiato ? kTitoloDanneggiato : kTitoloNonValida);
    // The command is a paragraph of its own.
    QString comando;
    for (const QString &paragrafo : e.boxes[0].testo.split(QStringLiteral("\n\n")))
        if (paragrafo.startsWith(QLatin1String("scripts/install ")) || paragrafo.startsWith(QLatin1String("sudo ")))
            comando = paragrafo;
    QCOMPARE(comando, comandoPer(dati, programma, chi.uid));

    // Deleted, as the window says, and the command run in the sources, by
    // the superuser through sudo (here a sudo that runs it as it is).
    QFile::remove(archivio);
    const QString bin = cartellaMia(QStringLiteral("bin"));
    QFile sudo(bin + QStringLiteral("/sudo"));
    QVERIFY(sudo.open(QIODevice::WriteOnly));
    sudo.write("#!/bin/sh\nexec \"$@\"\n");
    sudo.close();
    QCOMPARE(::chmod(nativo(sudo.fileName()).constData(), 0755), 0);
    QProcess riparazione;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVALE_BUILD_DIR"), QStringLiteral(QUORVALE_BUILD_DIR));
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

// A user whose primary group others are in (users, say), with the mask
// 002: the install into the home folder's program folder gives what it
// makes the user's write alone, and the program starts there.
void TestAvvio::gruppoPrimarioCondiviso()
{
    SOLO_SUPERUTENTE();
    const Utente utente{4324, {kGruppoConAltri}};
    m_casa = cartella(QStringLiteral("casa-4324"), utente.uid, kGruppoConAltri, 0755);
    ::umask(002);
    QString detto;
    const bool fatto = installa({}, utente, {}, &detto);
    QProcess p;
    avvia(p, m_casa + QStringLiteral("/Quorvale/quorvale"), {}, utente,
          {{QStringLiteral("QUORVALE_SONDA_FINESTRE"), QStringLiteral("1")}});
    ::umask(022);
    QVERIFY2(fatto, qPrintable(detto));
    QByteArray uscita;
    const bool accesso = attendiAccesso(p, &uscita);
    p.kill();
    p.waitForFinished(60000);
    QVERIFY2(accesso, p.readAllStandardError().constData());
    QVERIFY(boxes(uscita).isEmpty());
}

void TestAvvio::argomenti_data()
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
    QTest::newRow("-- e una cartella senza archivio") << QStringList{"--", "dati"} << 1 << QString();
    // After "--", "--help" is a folder's name (in the folder started from).
    QTest::newRow("-- e una cartella di nome --help") << QStringList{"--", "--help"} << 1 << QString();
}

// The arguments: the usage on request (code 0, and nothing else done);
// anything but one data folder is said on the terminal (what is wrong, each
// name as the shell writes one that is no UTF-8, then the usage) and in a
// window with the program's icon, and the program ends with 2 touching
// nothing.
void TestAvvio::argomenti()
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
            mostrati << nomefile::mostrato(a);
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

void TestAvvio::cartellaDiLavoroPiantata_data()
{
    QTest::addColumn<bool>("installazione");
    QTest::newRow("programma") << false;
    QTest::newRow("strumento d'installazione") << true;
}

// A member of a shared folder made ":/non-existent" there a pipe, the name
// the toolkit hands the font library, which reads it relative to the
// working folder: a start from that folder reaches the sign-in window, and
// the install tool its end, as from anywhere else; a data folder (or the
// install's folders) named relative to it are still the ones there.
void TestAvvio::cartellaDiLavoroPiantata()
{
    QFETCH(bool, installazione);
    const QString condivisa = cartellaMia(QStringLiteral("condivisa"));
    QCOMPARE(::mkdir(nativo(condivisa + QStringLiteral("/:")).constData(), 0755), 0);
    QCOMPARE(::mkfifo(nativo(condivisa + QStringLiteral("/:/non-existent")).constData(), 0666), 0);
    QProcess p;
    p.setWorkingDirectory(condivisa);
    if (installazione) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_casa);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUORVALE_BUILD_DIR "/quorvale_installa"),
                {QStringLiteral("--from"), QStringLiteral(QUORVALE_BUILD_DIR "/program"), QStringLiteral("--store"),
                 QStringLiteral(QUORVALE_BUILD_DIR "/install/unins000.dll"), QStringLiteral("--program"),
                 QStringLiteral("programma"), QStringLiteral("--data"), QStringLiteral("dati")});
        // The end of the install is the event waited for.
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardError().constData());
        QVERIFY(QFileInfo(condivisa + QStringLiteral("/programma/quorvale")).isExecutable());
        QVERIFY(QFileInfo::exists(condivisa + QStringLiteral("/dati/unins000.dll")));
        return;
    }
    cartellaDati(QStringLiteral("condivisa/dati"));
    avvia(p, kEseguibile, {QStringLiteral("dati")}, Utente{::geteuid(), {::getegid()}},
          {{QStringLiteral("QUORVALE_SONDA_FINESTRE"), QStringLiteral("1")}});
    QByteArray uscita;
    const bool accesso = attendiAccesso(p, &uscita);
    const bool bloccata = bloccoTenuto(condivisa + QStringLiteral("/dati"));
    p.kill();
    p.waitForFinished(60000);
    QVERIFY2(accesso, p.readAllStandardError().constData());
    QVERIFY(boxes(uscita).isEmpty());
    QVERIFY(bloccata);
}

// Once the program runs, it holds nothing open on the data folder itself
// (only the lock file): its descriptors, looked at when the sign-in window
// shows.
void TestAvvio::nessunDescrittoreDellaCartella()
{
    const QString dati = cartellaDati(QStringLiteral("dati"));
    QProcess p;
    avvia(p, kEseguibile, {dati}, Utente{::geteuid(), {::getegid()}},
          {{QStringLiteral("QUORVALE_SONDA_FINESTRE"), QStringLiteral("1")}});
    QByteArray uscita;
    const bool accesso = attendiAccesso(p, &uscita);
    QStringList aperti;
    const QString fd = QStringLiteral("/proc/%1/fd").arg(p.processId());
    for (const QString &n : QDir(fd).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        aperti << QFile::symLinkTarget(fd + QLatin1Char('/') + n);
    p.kill();
    p.waitForFinished(60000);
    QVERIFY2(accesso, p.readAllStandardError().constData());
    QVERIFY(!aperti.isEmpty()); // the process was looked at
    QVERIFY2(!aperti.contains(dati), qPrintable(aperti.join(QLatin1Char(' '))));
}

void TestAvvio::nomeNonUtf8_data()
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
void TestAvvio::nomeNonUtf8()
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
void TestAvvio::nomeNonUtf8NeiMessaggi()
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

QTEST_MAIN(TestAvvio)
#include "tst_avvio.moc"
