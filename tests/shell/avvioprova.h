#pragma once

#include "programmareale.h"

#include "file/installazione.h"
#include "file/nomefile.h"
#include "shell/archiviopassword.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

// The fixture of the tests of the program's start: the real program,
// copied where a test lays it out (or installed by scripts/install),
// started as the superuser or as another user, in a temporary folder of
// its own for each test function.

inline const QString kEseguibile = QStringLiteral(QUORVALE_ESEGUIBILE);

// The build folder the tests install the program from: the tests' own,
// whose executable has no debugging sections, where the test has one.
// The executable a test copies where it lays the program out: that
// folder's, or else the program's own.
#ifdef QUORVALE_BUILD_PROVA
inline const QString kBuildDaInstallare = QStringLiteral(QUORVALE_BUILD_PROVA);
inline const QString kEseguibileDaCopiare = QStringLiteral(QUORVALE_BUILD_PROVA "/program/quorvale");
#else
inline const QString kBuildDaInstallare = QStringLiteral(QUORVALE_BUILD_DIR);
inline const QString kEseguibileDaCopiare = kEseguibile;
#endif

inline QByteArray nativo(const QString &percorso) { return nomefile::perSistema(percorso); }

// A user whose own group has no one else in it, and a group that has
// others (nobody's own group). A group counts as the user's own only when
// the user database says so (the user's primary group, named as the user,
// with no one else listed, and no other account's primary group): one of
// the system's users, then, or none ({0}).
inline const Utente kSuperutente{0, {0}};
inline Utente utentePrivato()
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
inline const Utente kTitolare{4321, {4321, kStudio}};
inline const Utente kCollega{4322, {4322, kStudio}};

inline const QString kTitoloNonInstallato = QStringLiteral("Programma non installato correttamente");
inline const QString kTitoloInUso = QStringLiteral("Quorvale già in esecuzione");
inline const QString kTitoloRifiuto = QStringLiteral("Quorvale non avviato");
inline const QString kTitoloNonValida = QStringLiteral("Cartella dei dati non valida");
inline const QString kTitoloSenzaAccesso = QStringLiteral("Cartella dei dati non accessibile");
inline const QString kTitoloDanneggiato = QStringLiteral("Archivio delle password danneggiato");

// The refusal of a program that others could have changed: what it found
// (the program itself, or a folder above it), and what to do.
inline QString testoRifiuto(const QString &colpevole, bool ilProgramma)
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
inline Utente utenteComune();
inline QString comandoPer(const QString &dati, const QString &programma, uid_t esecutore = utenteComune().uid)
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
inline QString cartellaEseguibile()
{
    return QFileInfo(kEseguibile).absolutePath();
}

// A folder named at the start that holds no password store.
inline QString testoNonValida(const QString &cartella)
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
inline QStringList contenuto(const QString &cartella)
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
inline Utente utenteComune()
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

// The user database of a start, for the users who may not enter a data
// folder: anna is listed among the members of studio, carla has it as her
// primary group, bruno and dario are not in it.
inline const QByteArray kUtentiSistema = "root:x:0:0:root:/root:/bin/sh\n"
                                         "anna:x:4321:4321::/nonexistent:/bin/sh\n"
                                         "bruno:x:4322:4322::/nonexistent:/bin/sh\n"
                                         "dario:x:4323:4323::/nonexistent:/bin/sh\n"
                                         "carla:x:4324:4320::/nonexistent:/bin/sh\n";
inline const QByteArray kGruppiSistema = "root:x:0:\n"
                                         "studio:x:4320:anna\n"
                                         "anna:x:4321:\n"
                                         "bruno:x:4322:\n"
                                         "dario:x:4323:\n";

// Runs comando with bash as u, where sudo runs what follows it as it is
// (as the superuser, who runs the tests then): whether it succeeded.
inline bool comandoRiuscito(const QString &comando, const Utente &u)
{
    QProcess bash;
    bash.setProcessChannelMode(QProcess::ForwardedChannels);
    comeUtente(bash, u);
    bash.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QStringLiteral("sudo() { \"$@\"; }; ") + comando});
    return bash.waitForFinished(60000) && bash.exitStatus() == QProcess::NormalExit && bash.exitCode() == 0;
}

// What each test of the start is given: init() calls prepara(), cleanup()
// pulisci().
class ProvaAvvio
{
protected:
    // A temporary folder of the test's own, which other users can reach,
    // with a home folder in it for every user the program is started as.
    void prepara();
    void pulisci();
    // A folder under the test's own, made with this owner, group and mode
    // (-1: as made, the runner's own).
    QString cartella(const QString &nome, uid_t uid = uid_t(-1), gid_t gid = gid_t(-1), mode_t modo = 0755);
    // A copy of the program at percorso, with this owner, group and mode.
    void copiaProgramma(const QString &percorso, uid_t uid = uid_t(-1), gid_t gid = gid_t(-1), mode_t modo = 0755);
    // Starts programma as u with these arguments and extra variables.
    void avvia(QProcess &p, const QString &programma, const QStringList &argomenti, const Utente &u,
               const QList<QPair<QString, QString>> &variabili = {});
    Esito attendi(QProcess &p);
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

inline void ProvaAvvio::prepara()
{
    ::umask(022);
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    // Other users must reach what lies below.
    QCOMPARE(::chmod(nativo(m_tmp->path()).constData(), 0755), 0);
    m_casa = cartella(QStringLiteral("casa"), uid_t(-1), gid_t(-1), 01777);
}

inline void ProvaAvvio::pulisci()
{
    rimuoviAlbero(m_tmp->path());
}

inline QString ProvaAvvio::cartella(const QString &nome, uid_t uid, gid_t gid, mode_t modo)
{
    const QString p = m_tmp->filePath(nome);
    QDir().mkpath(p);
    if (::chown(nativo(p).constData(), uid, gid) != 0 || ::chmod(nativo(p).constData(), modo) != 0)
        qWarning("cannot prepare %s", qPrintable(p));
    return p;
}

inline void ProvaAvvio::copiaProgramma(const QString &percorso, uid_t uid, gid_t gid, mode_t modo)
{
    QVERIFY(QFile::copy(kEseguibileDaCopiare, percorso));
    QCOMPARE(::chown(nativo(percorso).constData(), uid, gid), 0);
    QCOMPARE(::chmod(nativo(percorso).constData(), modo), 0);
}

inline void ProvaAvvio::avvia(QProcess &p, const QString &programma, const QStringList &argomenti,
                              const Utente &u, const QList<QPair<QString, QString>> &variabili)
{
    QProcessEnvironment env = ambienteConSonda(QStringLiteral(QUORVALE_SONDA_AVVIO), m_casa);
    for (const auto &[nome, valore] : variabili)
        env.insert(nome, valore);
    p.setProcessEnvironment(env);
    comeUtente(p, u);
    p.start(programma, argomenti);
}

inline Esito ProvaAvvio::attendi(QProcess &p)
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

inline QString ProvaAvvio::cartellaMia(const QString &nome, mode_t modo)
{
    const QString p = m_tmp->filePath(nome);
    if (!QDir().mkpath(p) || ::chmod(nativo(p).constData(), modo) != 0)
        qWarning("cannot prepare %s", qPrintable(p));
    return p;
}

inline void ProvaAvvio::copiaMia(const QString &percorso, mode_t modo)
{
    // By its bytes: a name that is no UTF-8 too.
    QFile origine(kEseguibileDaCopiare);
    QVERIFY(origine.open(QIODevice::ReadOnly));
    QFile copia;
    const int fd = ::open(nativo(percorso).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
    QVERIFY(copia.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    QCOMPARE(copia.write(origine.readAll()), origine.size());
    copia.close();
    QCOMPARE(::chmod(nativo(percorso).constData(), modo), 0);
}

inline QString ProvaAvvio::cartellaDati(const QString &nome)
{
    const QString c = cartellaMia(nome);
    if (!archiviopassword::scrivi(c + QStringLiteral("/unins000.dll"), QStringLiteral("BRAVISSIMOQUEL")))
        qWarning("cannot write the store in %s", qPrintable(c));
    return c;
}

inline void ProvaAvvio::avviaDallaShell(QProcess &p, const QString &programma, const QStringList &argomenti,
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

inline void ProvaAvvio::comeElencato(QProcess &p, uid_t uid, gid_t gid, const std::vector<gid_t> &altri)
{
    const QString passwd = m_tmp->filePath(QStringLiteral("passwd"));
    const QString group = m_tmp->filePath(QStringLiteral("group"));
    for (const auto &[file, righe] : {std::pair{passwd, kUtentiSistema}, std::pair{group, kGruppiSistema}}) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(righe) == righe.size());
    }
    comeUtenteDelSistema(p, uid, gid, altri, passwd, group, cartella(QStringLiteral("vuota")));
}

inline bool ProvaAvvio::installa(const QStringList &argomenti, const Utente &u,
                                 const QList<QPair<QString, QString>> &variabili, QString *detto)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVALE_BUILD_DIR"), kBuildDaInstallare);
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
