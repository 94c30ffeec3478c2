#include "ambiente.h"
#include "ganci.h"
#include "programmareale.h"
#include "utentecomune.h"
#include "../slips/schede_prova.h"

#include "file/altrui.h"
#include "file/descrittore.h"
#include "platform/copiaunica.h"
#include "file/programfolder.h"
#include "shell/archiviopassword.h"
#include "shell/avvio.h"
#include "shell/frmpassword.h"
#include "slips/frmcedolarini.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <poll.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

// One copy of the program per program folder. The other copies are the real
// program, installed where only the superuser writes and started on the
// folder under test as its data folder, as this user or as other users,
// with a small library preloaded that writes each of its message boxes on
// its standard output and answers it (and, when asked, makes its lock calls
// fail as on a file system without locks).

namespace {

const QString kArchivio = QStringLiteral("2009.ccp");

// Two users share a folder through a group; a third may only read it.
constexpr gid_t kGruppo = 4300;
const Utente kSuperutente{0, {0}};
const Utente kProprietario{4301, {4301, kGruppo}};
const Utente kSocio{4302, {4302, kGruppo}};
const Utente kLettore{4303, {4303}};

const QString kTitoloInUso = QStringLiteral("Quorvale già in esecuzione");
const QString kTitoloInservibile = QStringLiteral("Blocco della cartella non utilizzabile");
const QString kTitoloSenzaBlocchi = QStringLiteral("Blocco della cartella non disponibile");

// What a start kept out says: the data folder, the user whose copy holds
// it (seen by the reader, as the user running the start), and what to do.
QString testoInUso(const QString &cartella, uid_t titolare, uid_t lettore = ::geteuid())
{
    const struct passwd *pw = ::getpwuid(titolare);
    const QString nome = pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(titolare);
    const QString p = QStringLiteral("\r\n\r\n");
    const QString inizio = QStringLiteral("Quorvale è già in esecuzione sulla cartella dei dati ") + cartella;
    const QString fine = p
                         + QStringLiteral("La copia aperta tiene bloccato il file ") + cartella
                         + QStringLiteral("/.quorvale.lock; il blocco cessa da sé quando viene chiusa.");
    const QString seconda = QStringLiteral("Per non danneggiare gli archivi non è possibile aprirne una seconda copia "
                                           "sulla stessa cartella: ");
    if (titolare == lettore)
        return inizio + QStringLiteral(": l'ha avviato questo stesso utente (") + nome
               + QStringLiteral("), in questa o in un'altra sessione.") + p + seconda
               + QStringLiteral("utilizzare la copia già aperta, oppure chiuderla e avviare di nuovo il programma.")
               + fine;
    return inizio + QStringLiteral(": l'ha avviato l'utente ") + nome + QStringLiteral(".") + p + seconda
           + QStringLiteral("chiedere all'utente ") + nome
           + QStringLiteral(" di chiudere la sua copia quando ha finito, e avviare di nuovo il programma.") + fine;
}

QString testoInservibile(const QString &file)
{
    return QStringLiteral("Quorvale non può verificare che nessun'altra copia sia in esecuzione sulla stessa "
                          "cartella dei dati: questo utente non può usare né sostituire il file ")
           + file
           + QStringLiteral(".\r\n\r\nPer non danneggiare gli archivi il programma non viene avviato. Se nessuna "
                            "copia di Quorvale è aperta su questa cartella, far eliminare quel file da chi ne ha il "
                            "permesso (il suo proprietario, il proprietario della cartella o l'amministratore del "
                            "sistema) e avviare di nuovo il programma.");
}

QString testoSenzaBlocchi(const QString &cartella)
{
    return QStringLiteral("Il file system della cartella dei dati non consente di bloccare il file ") + cartella
           + QStringLiteral("/.quorvale.lock: Quorvale non può impedire che un'altra copia, di questo o di un altro "
                            "utente, venga avviata sulla stessa cartella.\r\n\r\nDue copie aperte insieme possono "
                            "danneggiare gli archivi. Avviare ugualmente il programma? Rispondere Sì soltanto se si "
                            "è certi che nessun'altra copia sarà aperta su questa cartella finché questa resta in "
                            "uso.");
}

QByteArray nativo(const QString &percorso) { return QFile::encodeName(percorso); }

// The line a copy writes into the lock file it holds: its user's number,
// its process and when that started (empty when the process is not there).
QByteArray rigaTitolare(uid_t uid, qint64 pid)
{
    QFile stato(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stato.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QByteArray();
    const QByteArray s = stato.read(4096);
    const QList<QByteArray> campi = s.mid(s.lastIndexOf(')') + 2).split(' ');
    if (campi.size() < 20)
        return QByteArray();
    return QByteArray::number(qulonglong(uid)) + ' ' + QByteArray::number(pid) + ' ' + campi.at(19) + '\n';
}

// The user a process runs as, as its entry in /proc tells.
uid_t proprietarioDi(qint64 pid)
{
    struct stat st {};
    return ::stat(("/proc/" + QByteArray::number(pid)).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

// A data folder the real program is started on: unless told otherwise, it
// gets the password file, so that a start that gets in waits at the sign-in
// window.
void portaProgramma(const QString &cartella, bool password = true)
{
    if (password)
        QVERIFY(archiviopassword::scrivi(cartella + QLatin1Char('/') + archiviopassword::kFile,
                                         QStringLiteral("BRAVISSIMOQUEL")));
}

// A home for the users the program is started as (what the toolkit keeps
// there goes there, never into the folder under test).
QString casa()
{
    static QTemporaryDir d;
    ::chmod(nativo(d.path()).constData(), 01777);
    return d.path();
}

// Starts the real program on a data folder as a user (under this process's
// file-creation mask, 022).
void avvia(QProcess &p, const QString &cartella, const Utente &u, const QString &risposta = QString(),
           bool senzaBlocchi = false, const QList<QPair<QString, QString>> &sonda = {})
{
    QProcessEnvironment env = ambienteConSonda(QStringLiteral(QUORVALE_SONDA_AVVIO), casa());
    for (const auto &[nome, valore] : sonda)
        env.insert(nome, valore);
    if (!risposta.isEmpty())
        env.insert(QStringLiteral("QUORVALE_SONDA_RISPOSTA"), risposta);
    if (senzaBlocchi)
        env.insert(QStringLiteral("QUORVALE_SONDA_SENZA_BLOCCHI"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    comeUtente(p, u);
    p.start(QStringLiteral(QUORVALE_ESEGUIBILE), {cartella});
}

// A start that got in: it holds the lock and waits at the sign-in window,
// having said nothing.
void verificaAvviato(QProcess &p, const QString &cartella)
{
    QTRY_VERIFY_WITH_TIMEOUT(bloccoTenuto(cartella, p.processId()) || p.state() == QProcess::NotRunning, 60000);
    QCOMPARE(p.state(), QProcess::Running);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QString());
}

// A start that was refused: one message, and the program ended with 1.
void verificaRifiutato(QProcess &p, const QString &titolo, const QString &testo,
                       const QString &pulsanti = QStringLiteral("OK"))
{
    QVERIFY(p.state() == QProcess::NotRunning || p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    const QList<Box> b = boxes(p.readAllStandardOutput());
    QCOMPARE(b.size(), 1);
    QCOMPARE(b[0].titolo, titolo);
    QCOMPARE(b[0].testo, QString(testo).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    QCOMPARE(b[0].pulsanti, pulsanti);
    QCOMPARE(p.exitCode(), 1);
}

void ferma(QProcess &p)
{
    p.kill();
    p.waitForFinished(60000);
}

// Every entry of a folder: its name, owner, group, mode,
// file and bytes (a file replaced by another shows).
QStringList istantanea(const QString &cartella)
{
    QStringList voci;
    QDirIterator it(cartella, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString p = it.next();
        struct stat st;
        if (::lstat(nativo(p).constData(), &st) != 0)
            continue;
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        voci << QStringLiteral("%1 %2:%3 %4 %5 %6")
                    .arg(it.fileName())
                    .arg(st.st_uid)
                    .arg(st.st_gid)
                    .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))
                    .arg(st.st_ino)
                    .arg(QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex()));
    }
    voci.sort();
    return voci;
}

struct Stato
{
    uid_t uid;
    gid_t gid;
    mode_t modo;
};

Stato statoDi(const QString &percorso)
{
    struct stat st = {};
    ::lstat(nativo(percorso).constData(), &st);
    return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

void prepara(const QString &percorso, uid_t uid, gid_t gid, mode_t modo)
{
    QVERIFY(::chown(nativo(percorso).constData(), uid, gid) == 0);
    QVERIFY(::chmod(nativo(percorso).constData(), modo) == 0);
}

// Makes a file as a user with the mask 022 would (what an earlier start made).
void creaFile(const QString &percorso, uid_t uid, gid_t gid, mode_t modo)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    prepara(percorso, uid, gid, modo);
}

// Opens a file as a user would (the file-system ids only).
int apriCome(const Utente &u, const QString &percorso, int modo)
{
    ::setfsgid(u.gruppi.front());
    ::setfsuid(u.uid);
    const int fd = ::open(nativo(percorso).constData(), modo | O_NOFOLLOW);
    const int errore = errno;
    ::setfsuid(0);
    ::setfsgid(0);
    errno = errore;
    return fd;
}

// A folder shared by the owner and a second user through a group, not
// setgid (only the superuser can make one).
struct CartellaCondivisa
{
    QTemporaryDir dir;
    QString cartella() const { return dir.path(); }
    QString blocco() const { return dir.filePath(copiaunica::nomeFile()); }

    void prepara(mode_t modo = 0770, bool password = true)
    {
        portaProgramma(cartella(), password);
        ::prepara(cartella(), kProprietario.uid, kGruppo, modo);
    }
};

FrmCedolarini *finestraCedolarini()
{
    FrmCedolarini *w = frmCedolarini();
    w->lblFile->setText(QStringLiteral("2009"));
    w->mostra();
    return w;
}

QString posizione(QWidget *w) { return controllo<QLabel>(w, "lblPosizione")->text(); }
void scrivi(QWidget *w, const char *nome, const QString &t) { controllo<QLineEdit>(w, nome)->setText(t); }

// A racer: a copy of this process, forked and become one of the users,
// that waits at the start line (a read lock on the line's file, which the
// test holds write-locked and lets go when every racer waits: the system
// wakes them all at once), takes the folder's lock, writes what it got (the
// number of the outcome), and holds on until the test lets it go.
class Concorrente
{
public:
    Concorrente(const QString &cartella, const QString &partenza, const Utente &u)
    {
        int esito[2], tieni[2];
        if (::pipe2(esito, O_CLOEXEC) != 0)
            return;
        if (::pipe2(tieni, O_CLOEXEC) != 0) {
            ::close(esito[0]);
            ::close(esito[1]);
            return;
        }
        const QByteArray linea = nativo(partenza);
        m_pid = ::fork();
        if (m_pid == 0) {
            // Its ends of the two pipes as its input and output, and
            // nothing else of the test's.
            if (::dup2(tieni[0], 0) < 0 || ::dup2(esito[1], 1) < 0 || ::close_range(3, ~0U, 0) != 0)
                ::_exit(2);
            if (::setgroups(u.gruppi.size(), u.gruppi.data()) != 0 || ::setgid(u.gruppi.front()) != 0
                || ::setuid(u.uid) != 0)
                ::_exit(99);
            ::_exit(corri(cartella, linea));
        }
        ::close(esito[1]);
        ::close(tieni[0]);
        m_esito = esito[0];
        m_tieni = tieni[1];
    }
    ~Concorrente()
    {
        if (m_tieni >= 0)
            ::close(m_tieni);
        if (m_esito >= 0)
            ::close(m_esito);
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    Concorrente(const Concorrente &) = delete;
    Concorrente &operator=(const Concorrente &) = delete;

    pid_t pid() const { return m_pid; }

    // The outcome it wrote (empty if it ended first, or said nothing for a
    // minute).
    QByteArray esito() const
    {
        QByteArray riga;
        char c;
        pollfd p{m_esito, POLLIN, 0};
        while (::poll(&p, 1, 60000) == 1 && ::read(m_esito, &c, 1) == 1 && c != '\n')
            riga += c;
        return riga;
    }

    // Lets it go: whether it then ended, as it should.
    bool lascia()
    {
        ::close(m_tieni);
        m_tieni = -1;
        int stato = 0;
        if (!QTest::qWaitFor([&] { return ::waitpid(m_pid, &stato, WNOHANG) == m_pid; }, 60000))
            return false;
        m_pid = -1;
        return WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
    }

private:
    static int corri(const QString &cartella, const QByteArray &linea)
    {
        const int partenza = ::open(linea.constData(), O_RDONLY | O_CLOEXEC);
        if (partenza < 0)
            return 2;
        struct flock l = {};
        l.l_type = F_RDLCK;
        l.l_whence = SEEK_SET;
        if (::fcntl(partenza, F_OFD_SETLKW, &l) != 0)
            return 2;
        const copiaunica::Risultato r = copiaunica::riserva(cartella);
        const QByteArray esito = QByteArray::number(int(r.esito)) + '\n';
        if (::write(1, esito.constData(), size_t(esito.size())) != esito.size())
            return 2;
        char c;
        while (::read(0, &c, 1) > 0) {
        }
        return 0;
    }

    pid_t m_pid = -1;
    int m_esito = -1; // what it writes
    int m_tieni = -1; // its input, held open until it may go
};

// Whether a racer waits at the start line: asleep in its lock call
// (F_OFD_SETLKW) on the line's file, as its own entry of /proc tells (the
// call it is in, while it sleeps; "running" while it runs).
bool allaPartenza(pid_t pid, const QString &partenza)
{
    const QByteArray proc = "/proc/" + QByteArray::number(pid);
    QFile f(QString::fromLatin1(proc + "/syscall"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // "number fd command ...", the arguments in hexadecimal.
    const QList<QByteArray> c = f.readAll().trimmed().split(' ');
    bool numero = false, descrittore = false, comando = false;
    if (c.size() < 3 || c[0].toLong(&numero) != SYS_fcntl || !numero
        || c[2].toLong(&comando, 16) != F_OFD_SETLKW || !comando)
        return false;
    const long fd = c[1].toLong(&descrittore, 16);
    struct stat linea, suo;
    return descrittore && ::stat(nativo(partenza).constData(), &linea) == 0
           && ::stat((proc + "/fd/" + QByteArray::number(fd)).constData(), &suo) == 0
           && suo.st_dev == linea.st_dev && suo.st_ino == linea.st_ino;
}

// A helper's failure ends the test function at once.
#define FERMATI_SE_FALLITO(chiamata)                                                                                  \
    do {                                                                                                              \
        chiamata;                                                                                                     \
        if (QTest::currentTestFailed())                                                                               \
            return;                                                                                                   \
    } while (false)

#define SOLO_SUPERUTENTE()                                                                                            \
    if (::geteuid() != 0)                                                                                             \
        QSKIP("other users can be taken only by the superuser");

} // namespace

class TestCopiaUnica : public QObject
{
    Q_OBJECT

private slots:
    void init() { ::umask(022); }
    void secondaCopiaRifiutata_data();
    void secondaCopiaRifiutata();
    void dueUtenti_data();
    void dueUtenti();
    void bloccoLasciato_data();
    void bloccoLasciato();
    void lettoreNonTieneFuori();
    void avviiContemporanei_data();
    void avviiContemporanei();
    void garaSerrata_data();
    void garaSerrata();
    void senzaBlocchi_data();
    void senzaBlocchi();
    void bloccoDiUnaCopiaTerminata();
    void cartellaSoloLettura_data();
    void cartellaSoloLettura();
    void collegamentoAlPostoDelBlocco_data();
    void collegamentoAlPostoDelBlocco();
    void garaConLaSostituzione_data();
    void garaConLaSostituzione();
    void nuovoLasciato_data();
    void nuovoLasciato();
    void superutenteEPoiIlProprietario();
    void copiaApertaBloccoFuoriModo_data();
    void copiaApertaBloccoFuoriModo();
    void titolareNominato_data();
    void titolareNominato();
    void bloccoFattoNelFrattempo_data();
    void bloccoFattoNelFrattempo();
};

void TestCopiaUnica::secondaCopiaRifiutata_data()
{
    QTest::addColumn<bool>("altroUtente");
    QTest::newRow("stesso utente") << false;
    QTest::newRow("altro utente, cartella condivisa") << true;
}

// The second copy says so and ends; the first, at work meanwhile, finds
// every file as it left it, and its saves, appends and deletions land.
void TestCopiaUnica::secondaCopiaRifiutata()
{
    QFETCH(bool, altroUtente);
    if (altroUtente)
        SOLO_SUPERUTENTE();
    Ambiente a;
    a.scrivi(kArchivio, archivioProva(3));
    FERMATI_SE_FALLITO(portaProgramma(a.cartella()));
    if (altroUtente)
        QCOMPARE(::chmod(nativo(a.cartella()).constData(), 0777), 0);

    QVERIFY(riservaCartellaDati());
    QVERIFY(a.messaggi.mostrati.isEmpty());
    FrmCedolarini *w = finestraCedolarini();
    clic(w, "cmdPrimo");
    clic(w, "cmdAvanti");
    scrivi(w, "txtEsecutore", QStringLiteral("MODIFICATO"));
    const QStringList prima = istantanea(a.cartella());

    QProcess seconda;
    avvia(seconda, a.cartella(), altroUtente ? kSocio : questoUtente());
    FERMATI_SE_FALLITO(verificaRifiutato(seconda, kTitoloInUso,
                                         testoInUso(a.cartella(), ::geteuid(), (altroUtente ? kSocio : questoUtente()).uid)));
    QCOMPARE(istantanea(a.cartella()), prima);

    // The first copy: slip 2 saved, a new slip appended, slip 1 deleted.
    clic(w, "imgSalva");
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Salvataggio terminato"));
    clic(w, "imgNuovo");
    scrivi(w, "txtCC", QStringLiteral("777"));
    scrivi(w, "txtEsecutore", QStringLiteral("NUOVO"));
    clic(w, "imgSalva");
    QCOMPARE(posizione(w), QStringLiteral(" 4"));
    clic(w, "cmdPrimo");
    a.messaggi.accoda(msg::Risposta::Si);
    clic(w, "imgGuida");
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Cancellazione terminata"));

    SchedaCedolarino salvata;
    QVERIFY(salvata.decodifica(schedaProva(2)));
    salvata.imposta(QStringLiteral("Esecutore"), QStringLiteral("MODIFICATO"));
    SchedaCedolarino nuova;
    nuova.imposta(QStringLiteral("CC"), QStringLiteral("777"));
    nuova.imposta(QStringLiteral("CentCifra"), QStringLiteral("00"));
    nuova.imposta(QStringLiteral("Esecutore"), QStringLiteral("NUOVO"));
    nuova.imposta(QStringLiteral("AnnoImposta"), QDate::currentDate().toString(QStringLiteral("yy")));
    for (const char *c : {"Acconto", "Saldo", "Ravvedimento"})
        nuova.imposta(QLatin1String(c), SchedaCedolarino::falso());
    QCOMPARE(a.leggi(kArchivio), salvata.codifica() + schedaProva(3) + nuova.codifica());
}

void TestCopiaUnica::dueUtenti_data()
{
    QTest::addColumn<bool>("prima_il_proprietario");
    QTest::addColumn<int>("modoCartella");
    QTest::addColumn<int>("modoBlocco");
    QTest::newRow("cartella del gruppo, il proprietario per primo") << true << 0770 << 0660;
    QTest::newRow("cartella del gruppo, l'altro utente per primo") << false << 0770 << 0660;
    QTest::newRow("cartella di tutti, il proprietario per primo") << true << 0777 << 0666;
    QTest::newRow("cartella di tutti, l'altro utente per primo") << false << 0777 << 0666;
}

// Two users who share a folder, each with the mask 022: whoever starts
// second is refused, and once the first has ended, gets in on the same lock
// file, which the first made for every user who may write the folder.
void TestCopiaUnica::dueUtenti()
{
    QFETCH(bool, prima_il_proprietario);
    QFETCH(int, modoCartella);
    QFETCH(int, modoBlocco);
    SOLO_SUPERUTENTE();
    CartellaCondivisa c;
    FERMATI_SE_FALLITO(c.prepara(mode_t(modoCartella)));
    const Utente &primo = prima_il_proprietario ? kProprietario : kSocio;
    const Utente &secondo = prima_il_proprietario ? kSocio : kProprietario;

    QProcess p1;
    avvia(p1, c.cartella(), primo);
    FERMATI_SE_FALLITO(verificaAvviato(p1, c.cartella()));
    const Stato s = statoDi(c.blocco());
    QCOMPARE(s.uid, primo.uid);
    QCOMPARE(s.gid, kGruppo);
    QCOMPARE(int(s.modo), modoBlocco);
    const QStringList prima = istantanea(c.cartella());

    QProcess p2;
    avvia(p2, c.cartella(), secondo);
    FERMATI_SE_FALLITO(verificaRifiutato(p2, kTitoloInUso, testoInUso(c.cartella(), primo.uid, secondo.uid)));
    QCOMPARE(istantanea(c.cartella()), prima);

    ferma(p1);
    QProcess p3;
    avvia(p3, c.cartella(), secondo);
    FERMATI_SE_FALLITO(verificaAvviato(p3, c.cartella()));
    // The same lock file, now saying whose copy holds it.
    const QRegularExpression contenuto(QStringLiteral(" \\S+$"));
    QCOMPARE(istantanea(c.cartella()).replaceInStrings(contenuto, QString()),
             QStringList(prima).replaceInStrings(contenuto, QString()));
    QFile blocco(c.blocco());
    QVERIFY(blocco.open(QIODevice::ReadOnly));
    QVERIFY(blocco.readAll().startsWith(QByteArray::number(secondo.uid) + ' ' + QByteArray::number(p3.processId())
                                        + ' '));
    QProcess p4;
    avvia(p4, c.cartella(), primo);
    FERMATI_SE_FALLITO(verificaRifiutato(p4, kTitoloInUso, testoInUso(c.cartella(), secondo.uid, primo.uid)));
    ferma(p3);
}

void TestCopiaUnica::bloccoLasciato_data()
{
    QTest::addColumn<uid_t>("proprietarioBlocco");
    QTest::addColumn<int>("modoBlocco");
    QTest::addColumn<int>("modoCartella");
    QTest::addColumn<bool>("avviaIlProprietario");
    QTest::addColumn<bool>("sostituibile");
    // What earlier starts left: a file of the superuser or of one of the two
    // users, made with the mask 022 or read-only; whoever may write the
    // folder takes it over, and the other user is then kept out.
    QTest::newRow("del superutente, 0644") << uid_t(0) << 0644 << 0770 << true << true;
    QTest::newRow("del superutente, 0644, l'altro utente") << uid_t(0) << 0644 << 0770 << false << true;
    QTest::newRow("dell'altro utente, 0644") << kSocio.uid << 0644 << 0770 << true << true;
    QTest::newRow("del proprietario, 0644, l'altro utente") << kProprietario.uid << 0644 << 0770 << false << true;
    QTest::newRow("del proprietario, sola lettura") << kProprietario.uid << 0444 << 0770 << true << true;
    QTest::newRow("del proprietario, sola lettura, cartella di tutti")
        << kProprietario.uid << 0444 << 0777 << false << true;
    // One that cannot even be read, or that the folder's sticky bit keeps
    // from being replaced: the start says which file to remove.
    QTest::newRow("del superutente, 0600") << uid_t(0) << 0600 << 0770 << true << false;
    QTest::newRow("del superutente, cartella con il bit sticky") << uid_t(0) << 0644 << 01770 << false << false;
}

void TestCopiaUnica::bloccoLasciato()
{
    QFETCH(uid_t, proprietarioBlocco);
    QFETCH(int, modoBlocco);
    QFETCH(int, modoCartella);
    QFETCH(bool, avviaIlProprietario);
    QFETCH(bool, sostituibile);
    SOLO_SUPERUTENTE();
    CartellaCondivisa c;
    FERMATI_SE_FALLITO(c.prepara(mode_t(modoCartella)));
    FERMATI_SE_FALLITO(creaFile(c.blocco(), proprietarioBlocco, proprietarioBlocco, mode_t(modoBlocco)));
    const Utente &chi = avviaIlProprietario ? kProprietario : kSocio;
    const Utente &altro = avviaIlProprietario ? kSocio : kProprietario;

    if (!sostituibile) {
        const QStringList prima = istantanea(c.cartella());
        QProcess p;
        avvia(p, c.cartella(), chi);
        FERMATI_SE_FALLITO(verificaRifiutato(p, kTitoloInservibile, testoInservibile(c.blocco())));
        QCOMPARE(istantanea(c.cartella()), prima);
        // As the message says: the file removed, the next start gets in.
        QVERIFY(QFile::remove(c.blocco()));
    }
    QProcess p1;
    avvia(p1, c.cartella(), chi);
    FERMATI_SE_FALLITO(verificaAvviato(p1, c.cartella()));
    const Stato s = statoDi(c.blocco());
    QCOMPARE(s.uid, chi.uid);
    QCOMPARE(s.gid, kGruppo);
    QCOMPARE(int(s.modo), (modoCartella & 07) == 07 ? 0666 : 0660);
    QVERIFY(!QFileInfo::exists(c.cartella() + QLatin1Char('/') + copiaunica::nomeFileNuovo()));

    QProcess p2;
    avvia(p2, c.cartella(), altro);
    FERMATI_SE_FALLITO(verificaRifiutato(p2, kTitoloInUso, testoInUso(c.cartella(), chi.uid, altro.uid)));
    ferma(p1);
}

// A user who may only read the folder, holding a read lock on a lock file
// it could read (made with the mask 022), does not keep the owner out; and
// the file the owner's start leaves it cannot open at all.
void TestCopiaUnica::lettoreNonTieneFuori()
{
    SOLO_SUPERUTENTE();
    CartellaCondivisa c;
    FERMATI_SE_FALLITO(c.prepara(0755));
    FERMATI_SE_FALLITO(creaFile(c.blocco(), kProprietario.uid, kProprietario.uid, 0644));
    const int fd = apriCome(kLettore, c.blocco(), O_RDONLY);
    QVERIFY(fd >= 0);
    struct flock l = {};
    l.l_type = F_RDLCK;
    l.l_whence = SEEK_SET;
    QCOMPARE(::fcntl(fd, F_OFD_SETLK, &l), 0);

    QProcess p;
    avvia(p, c.cartella(), kProprietario);
    FERMATI_SE_FALLITO(verificaAvviato(p, c.cartella()));
    QCOMPARE(int(statoDi(c.blocco()).modo), 0600);
    QCOMPARE(apriCome(kLettore, c.blocco(), O_RDONLY), -1);
    QCOMPARE(errno, EACCES);
    ::close(fd);
    ferma(p);
}

void TestCopiaUnica::avviiContemporanei_data()
{
    QTest::addColumn<bool>("bloccoInadatto");
    QTest::newRow("cartella nuova") << false;
    QTest::newRow("blocco da sostituire") << true;
}

// Two users start at the same instant, again and again: exactly one gets in.
void TestCopiaUnica::avviiContemporanei()
{
    QFETCH(bool, bloccoInadatto);
    SOLO_SUPERUTENTE();
    CartellaCondivisa c;
    FERMATI_SE_FALLITO(c.prepara());
    for (int volta = 0; volta < 10; ++volta) {
        QFile::remove(c.blocco());
        if (bloccoInadatto)
            FERMATI_SE_FALLITO(creaFile(c.blocco(), kProprietario.uid, kProprietario.uid, 0644));
        QProcess a, b;
        avvia(a, c.cartella(), kProprietario);
        avvia(b, c.cartella(), kSocio);
        QTRY_VERIFY_WITH_TIMEOUT(a.state() == QProcess::NotRunning || b.state() == QProcess::NotRunning, 60000);
        QProcess &rifiutato = a.state() == QProcess::NotRunning ? a : b;
        QProcess &avviato = &rifiutato == &a ? b : a;
        FERMATI_SE_FALLITO(verificaRifiutato(rifiutato, kTitoloInUso,
                                             testoInUso(c.cartella(), (&avviato == &a ? kProprietario : kSocio).uid,
                                                        (&avviato == &a ? kSocio : kProprietario).uid)));
        FERMATI_SE_FALLITO(verificaAvviato(avviato, c.cartella()));
        ferma(avviato);
    }
}

void TestCopiaUnica::garaSerrata_data()
{
    QTest::addColumn<int>("modoBlocco");
    QTest::addColumn<gid_t>("gruppoBlocco");
    QTest::newRow("cartella nuova") << 0 << gid_t(0);
    // Left with the mask 022: it gives the group and others of the owner's
    // own group a reading, no one else a writing.
    QTest::newRow("blocco da sostituire") << 0644 << kProprietario.gruppi.front();
    // The same with the folder's group: right for the owner (it gives
    // nothing to those who may not write the folder), to be replaced by the
    // others, who cannot write it.
    QTest::newRow("blocco del proprietario, da sostituire per gli altri") << 0644 << kGruppo;
}

// The same, closer: six starts of three users, each waiting at the lock's
// door, let go within microseconds of each other, many times over, on a
// fresh folder and on one where the lock file must be replaced first.
void TestCopiaUnica::garaSerrata()
{
    QFETCH(int, modoBlocco);
    QFETCH(gid_t, gruppoBlocco);
    SOLO_SUPERUTENTE();
    CartellaCondivisa c;
    FERMATI_SE_FALLITO(c.prepara(0777));
    const Utente altro{4304, {4304}};
    const Utente *utenti[] = {&kProprietario, &kSocio, &altro};
    const QString partenza = casa() + QStringLiteral("/partenza");
    for (int volta = 0; volta < 15; ++volta) {
        QFile::remove(c.blocco());
        if (modoBlocco != 0)
            FERMATI_SE_FALLITO(creaFile(c.blocco(), kProprietario.uid, gruppoBlocco, mode_t(modoBlocco)));
        QFile::remove(partenza);
        FERMATI_SE_FALLITO(creaFile(partenza, 0, 0, 0644));
        const int linea = ::open(nativo(partenza).constData(), O_RDWR | O_CLOEXEC);
        struct flock l = {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        QCOMPARE(::fcntl(linea, F_OFD_SETLK, &l), 0);
        std::vector<std::unique_ptr<Concorrente>> gara;
        for (int i = 0; i < 6; ++i) {
            gara.push_back(std::make_unique<Concorrente>(c.cartella(), partenza, *utenti[i % 3]));
            QVERIFY(gara.back()->pid() > 0);
        }
        // Every racer waits at the line: off they go.
        const auto tuttiAllaPartenza = [&] {
            return std::all_of(gara.cbegin(), gara.cend(),
                               [&](const auto &p) { return allaPartenza(p->pid(), partenza); });
        };
        QVERIFY(QTest::qWaitFor(tuttiAllaPartenza, 60000));
        ::close(linea);
        QStringList esiti;
        for (auto &p : gara)
            esiti << QString::fromLatin1(p->esito());
        esiti.sort();
        const QString riservata = QString::number(int(copiaunica::Esito::Riservata));
        const QString inUso = QString::number(int(copiaunica::Esito::InUso));
        QCOMPARE(esiti, QStringList({riservata, inUso, inUso, inUso, inUso, inUso}));
        QVERIFY(bloccoTenuto(c.cartella()));
        QVERIFY(!QFileInfo::exists(c.cartella() + QLatin1Char('/') + copiaunica::nomeFileNuovo()));
        for (auto &p : gara)
            QVERIFY(p->lascia());
    }
}

void TestCopiaUnica::senzaBlocchi_data()
{
    QTest::addColumn<QString>("risposta");
    QTest::newRow("risposta predefinita") << QString();
    QTest::newRow("Sì") << QStringLiteral("Sì");
}

// A file system without locks: one question, No by default; refused, the
// program ends touching nothing; accepted, it goes on (here to the message
// of a folder whose password store is damaged), leaving no lock file
// either.
void TestCopiaUnica::senzaBlocchi()
{
    QFETCH(QString, risposta);
    QTemporaryDir d;
    {
        QFile danneggiato(d.filePath(archiviopassword::kFile));
        QVERIFY(danneggiato.open(QIODevice::WriteOnly));
        danneggiato.write("[Uninstall]\r\nSettings=\r\n");
    }
    const QStringList prima = istantanea(d.path());

    QProcess p;
    avvia(p, d.path(), questoUtente(), risposta, true);
    QVERIFY(p.waitForFinished(60000));
    const QList<Box> b = boxes(p.readAllStandardOutput());
    QVERIFY(!b.isEmpty());
    QCOMPARE(b[0].titolo, kTitoloSenzaBlocchi);
    QCOMPARE(b[0].testo, testoSenzaBlocchi(d.path()).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    QCOMPARE(b[0].pulsanti, QStringLiteral("Sì/No"));
    QCOMPARE(b[0].predefinito, QStringLiteral("No"));
    if (risposta.isEmpty()) {
        QCOMPARE(b.size(), 1);
        QCOMPARE(p.exitCode(), 1);
    } else {
        QCOMPARE(b.size(), 2);
        QCOMPARE(b[1].titolo, QStringLiteral("Archivio delle password danneggiato"));
        QCOMPARE(p.exitCode(), 1);
    }
    QCOMPARE(istantanea(d.path()), prima);
}

// A copy that was killed leaves its lock behind as a file, not as a lock:
// the next start takes it.
void TestCopiaUnica::bloccoDiUnaCopiaTerminata()
{
    Ambiente a;
    FERMATI_SE_FALLITO(portaProgramma(a.cartella()));
    QProcess prima;
    avvia(prima, a.cartella(), questoUtente());
    FERMATI_SE_FALLITO(verificaAvviato(prima, a.cartella()));

    // While it runs, this start is the second copy.
    QVERIFY(!riservaCartellaDati());
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().titolo, kTitoloInUso);
    QCOMPARE(a.messaggi.ultimo().testo, testoInUso(a.cartella(), questoUtente().uid));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);

    ferma(prima);
    QVERIFY(QFileInfo::exists(a.percorso(copiaunica::nomeFile())));
    QVERIFY(riservaCartellaDati());
    QCOMPARE(a.messaggi.mostrati.size(), 1);

    // And now the copy started after is the one refused.
    QProcess dopo;
    avvia(dopo, a.cartella(), questoUtente());
    FERMATI_SE_FALLITO(verificaRifiutato(dopo, kTitoloInUso, testoInUso(a.cartella(), ::geteuid(), questoUtente().uid)));
}

void TestCopiaUnica::cartellaSoloLettura_data()
{
    QTest::addColumn<QString>("blocco");
    QTest::newRow("senza file di blocco") << "nessuno";
    QTest::newRow("blocco lasciato da una copia terminata") << "lasciato";
    QTest::newRow("blocco tenuto da un'altra copia") << "tenuto";
}

// A folder the user may only read starts and browses as it always did,
// unless a copy that may write it runs where this user can see its lock.
void TestCopiaUnica::cartellaSoloLettura()
{
    QFETCH(QString, blocco);
    Ambiente a;
    QVERIFY(archiviopassword::scrivi(a.percorso(archiviopassword::kFile), QStringLiteral("BRAVISSIMOQUEL")));
    a.scrivi(kArchivio, archivioProva(3));
    QProcess altra;
    if (blocco == QLatin1String("lasciato")) {
        a.scrivi(copiaunica::nomeFile(), QByteArray());
    } else if (blocco == QLatin1String("tenuto")) {
        FERMATI_SE_FALLITO(portaProgramma(a.cartella()));
        avvia(altra, a.cartella(), questoUtente());
        FERMATI_SE_FALLITO(verificaAvviato(altra, a.cartella()));
    }
    for (const QString &v : a.voci())
        QVERIFY(QFile::setPermissions(a.percorso(v), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QVERIFY(QFile::setPermissions(a.cartella(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // The folder can be emptied again at the end, by an ordinary user too.
    const auto riapri = qScopeGuard([&a] {
        QFile::setPermissions(a.cartella(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    UtenteComune utente({a.cartella()});
    QVERIFY(utente.attivo());
    const QStringList prima = istantanea(a.cartella());

    if (blocco == QLatin1String("tenuto")) {
        QVERIFY(!riservaCartellaDati());
        // The other copy is this user's, seen by the reader the test runs as
        // (an ordinary user when the test runs as root, else this same one).
        QCOMPARE(a.messaggi.ultimo().testo, testoInUso(a.cartella(), questoUtente().uid, altrui::esecutore()));
        QCOMPARE(istantanea(a.cartella()), prima);
        ferma(altra);
        return;
    }
    QVERIFY(riservaCartellaDati());
    QVERIFY(avviaProgramma());
    QVERIFY(frmPassword()->isVisible());
    FrmCedolarini *w = finestraCedolarini();
    clic(w, "cmdUltimo");
    QCOMPARE(posizione(w), QStringLiteral(" 3"));
    QCOMPARE(controllo<QLineEdit>(w, "txtCC")->text(), QStringLiteral("103"));
    clic(w, "cmdIndietro");
    QCOMPARE(controllo<QLineEdit>(w, "txtCC")->text(), QStringLiteral("102"));
    QVERIFY(a.messaggi.mostrati.isEmpty());
    QCOMPARE(istantanea(a.cartella()), prima);
}

void TestCopiaUnica::collegamentoAlPostoDelBlocco_data()
{
    QTest::addColumn<bool>("esistente");
    QTest::newRow("a un file altrui") << true;
    QTest::newRow("a un file mancante") << false;
}

// A link planted at the lock's name is never followed: the file it names
// is neither made nor opened; the link, which no copy can hold, is replaced
// by a lock file, and the start holds it.
void TestCopiaUnica::collegamentoAlPostoDelBlocco()
{
    QFETCH(bool, esistente);
    Ambiente a;
    QTemporaryDir altrove;
    const QString bersaglio = altrove.filePath(QStringLiteral("dati"));
    if (esistente) {
        QFile f(bersaglio);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("dati altrui");
        f.close();
        QVERIFY(QFile::setPermissions(bersaglio, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    QVERIFY(QFile::link(bersaglio, a.percorso(copiaunica::nomeFile())));

    QVERIFY(riservaCartellaDati());
    QVERIFY(a.messaggi.mostrati.isEmpty());
    QVERIFY(!QFileInfo(a.percorso(copiaunica::nomeFile())).isSymLink());
    QVERIFY(bloccoTenuto(a.cartella()));
    QCOMPARE(QFileInfo::exists(bersaglio), esistente);
    if (esistente) {
        QFile f(bersaglio);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("dati altrui"));
        QCOMPARE(int(statoDi(bersaglio).modo), 0600);
    }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestCopiaUnica prova;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prova, argc, argv);
}

#include "tst_copiaunica.moc"

void TestCopiaUnica::garaConLaSostituzione_data()
{
    QTest::addColumn<QString>("pausa");
    // The replacing start is held between its read lock on the old file and
    // the rename: the rival, the old file's owner, must not get in through
    // the old file meanwhile.
    QTest::newRow("sostituzione trattenuta") << QStringLiteral("QUORVALE_SONDA_PAUSA_SOSTITUZIONE");
    // The old file's owner is held between opening the old file and
    // locking it, while the other replaces it: the lock it then takes is on
    // a file that no longer has the name.
    QTest::newRow("blocco trattenuto") << QStringLiteral("QUORVALE_SONDA_PAUSA_BLOCCO");
}

// Two starts meet while one replaces a lock file the other can use (made by
// the second user, 0640: the owner can only read it): whichever way they
// interleave, exactly one copy runs.
void TestCopiaUnica::garaConLaSostituzione()
{
    QFETCH(QString, pausa);
    SOLO_SUPERUTENTE();
    CartellaCondivisa c;
    FERMATI_SE_FALLITO(c.prepara());
    FERMATI_SE_FALLITO(creaFile(c.blocco(), kSocio.uid, kGruppo, 0640));
    QTemporaryDir segnali;
    QCOMPARE(::chmod(nativo(segnali.path()).constData(), 01777), 0);
    const QString segnale = segnali.filePath(QStringLiteral("in pausa"));
    const bool sostituzione = pausa == QLatin1String("QUORVALE_SONDA_PAUSA_SOSTITUZIONE");
    // The one held, and the one that comes meanwhile.
    const Utente &trattenuto = sostituzione ? kProprietario : kSocio;
    const Utente &rivale = sostituzione ? kSocio : kProprietario;

    // The held start goes on once the file "via" is there: once the rival
    // waits for the replacement, or once it runs, holding the new file.
    const QString via = segnali.filePath(QStringLiteral("via"));
    QProcess primo, secondo;
    avvia(primo, c.cartella(), trattenuto, QString(), false,
          {{pausa, via}, {QStringLiteral("QUORVALE_SONDA_SEGNALE"), segnale}});
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(segnale), 60000);
    if (sostituzione) {
        // The rival waits for the replacement, then finds the new file held.
        avvia(secondo, c.cartella(), rivale, QString(), false,
              {{QStringLiteral("QUORVALE_SONDA_SEGNALE_ATTESA"), via}});
        FERMATI_SE_FALLITO(verificaRifiutato(secondo, kTitoloInUso, testoInUso(c.cartella(), trattenuto.uid, rivale.uid)));
        FERMATI_SE_FALLITO(verificaAvviato(primo, c.cartella()));
    } else {
        avvia(secondo, c.cartella(), rivale);
        FERMATI_SE_FALLITO(verificaAvviato(secondo, c.cartella()));
        QVERIFY(QFile(via).open(QIODevice::WriteOnly));
        FERMATI_SE_FALLITO(verificaRifiutato(primo, kTitoloInUso, testoInUso(c.cartella(), rivale.uid, trattenuto.uid)));
    }
    QVERIFY(primo.state() == QProcess::Running || secondo.state() == QProcess::Running);
    ferma(primo);
    ferma(secondo);
}

void TestCopiaUnica::nuovoLasciato_data()
{
    QTest::addColumn<QString>("fase");
    QTest::newRow("ucciso mentre gli dà il modo") << QStringLiteral("fchmod");
    QTest::newRow("ucciso mentre gli dà il nome") << QStringLiteral("linkat");
    QTest::newRow("ucciso mentre sostituisce il blocco") << QStringLiteral("renameat");
    QTest::newRow("lasciato da una versione precedente, 0600") << QString();
}

// A start killed at any step of making ".quorvale.lock.new" keeps no one
// out: the other user's next start gets in, and the file it left goes.
void TestCopiaUnica::nuovoLasciato()
{
    QFETCH(QString, fase);
    SOLO_SUPERUTENTE();
    CartellaCondivisa c;
    FERMATI_SE_FALLITO(c.prepara());
    const QString nuovo = c.cartella() + QLatin1Char('/') + copiaunica::nomeFileNuovo();
    if (fase.isEmpty()) {
        FERMATI_SE_FALLITO(creaFile(nuovo, kSocio.uid, kSocio.gruppi.front(), 0600));
        // A start at work gives it its mode within moments: one older than
        // two whole seconds is taken as left behind.
        struct stat st;
        QCOMPARE(::stat(nativo(nuovo).constData(), &st), 0);
        QTRY_VERIFY_WITH_TIMEOUT(std::time(nullptr) - st.st_ctime > 2, 60000);
    } else {
        QProcess ucciso;
        avvia(ucciso, c.cartella(), kSocio, QString(), false, {{QStringLiteral("QUORVALE_SONDA_UCCIDI"), fase}});
        QVERIFY(ucciso.waitForFinished(60000));
        QCOMPARE(ucciso.exitStatus(), QProcess::CrashExit);
        QVERIFY(!bloccoTenuto(c.cartella()));
    }
    QProcess dopo;
    avvia(dopo, c.cartella(), kProprietario);
    FERMATI_SE_FALLITO(verificaAvviato(dopo, c.cartella()));
    QVERIFY(!QFileInfo::exists(nuovo));
    ferma(dopo);
}

// A start as the superuser leaves the lock file to the folder's owner, who
// then starts as ever.
void TestCopiaUnica::superutenteEPoiIlProprietario()
{
    SOLO_SUPERUTENTE();
    CartellaCondivisa c;
    FERMATI_SE_FALLITO(c.prepara(0750));
    QProcess radice;
    avvia(radice, c.cartella(), kSuperutente);
    FERMATI_SE_FALLITO(verificaAvviato(radice, c.cartella()));
    ferma(radice);
    const Stato s = statoDi(c.blocco());
    QCOMPARE(s.uid, kProprietario.uid);
    QCOMPARE(s.gid, kGruppo);
    QCOMPARE(uint(s.modo), 0600u);
    QProcess proprietario;
    avvia(proprietario, c.cartella(), kProprietario);
    FERMATI_SE_FALLITO(verificaAvviato(proprietario, c.cartella()));
    ferma(proprietario);
}

void TestCopiaUnica::copiaApertaBloccoFuoriModo_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("leggibile");
    QTest::newRow("aperto a tutti") << 0666 << true;
    QTest::newRow("leggibile da tutti") << 0644 << true;
    QTest::newRow("del solo proprietario") << 0600 << false;
}

// While a copy runs, its lock file is given a mode it should not have: a
// second start, of the other user, touches nothing (not even the
// replacement's ".quorvale.lock.new", at whose naming the probe would kill
// it) and says that the program runs, or, where it cannot even read the
// file, that it cannot tell.
void TestCopiaUnica::copiaApertaBloccoFuoriModo()
{
    QFETCH(int, modo);
    QFETCH(bool, leggibile);
    SOLO_SUPERUTENTE();
    CartellaCondivisa c;
    FERMATI_SE_FALLITO(c.prepara());
    QProcess primo;
    avvia(primo, c.cartella(), kProprietario);
    FERMATI_SE_FALLITO(verificaAvviato(primo, c.cartella()));
    QCOMPARE(::chmod(nativo(c.blocco()).constData(), mode_t(modo)), 0);
    const QStringList prima = istantanea(c.cartella());

    QProcess secondo;
    avvia(secondo, c.cartella(), kSocio, QString(), false,
          {{QStringLiteral("QUORVALE_SONDA_UCCIDI"), QStringLiteral("linkat")}});
    if (leggibile)
        FERMATI_SE_FALLITO(
            verificaRifiutato(secondo, kTitoloInUso, testoInUso(c.cartella(), kProprietario.uid, kSocio.uid)));
    else
        FERMATI_SE_FALLITO(verificaRifiutato(secondo, kTitoloInservibile, testoInservibile(c.blocco())));
    QCOMPARE(istantanea(c.cartella()), prima);
    QVERIFY(bloccoTenuto(c.cartella()));
    ferma(primo);
}

void TestCopiaUnica::titolareNominato_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("una copia di questo utente") << "copia";
    QTest::newRow("una copia che non dice chi l'ha avviata") << "versione precedente";
    // Lines a member wrote into the file, naming a live process with its
    // start time but not the user it runs as.
    QTest::newRow("un altro utente scritto con un processo di questo") << "altro utente";
    QTest::newRow("questo utente scritto con un processo di un altro") << "processo altrui";
}

// A start kept out names the data folder and the user whose copy holds it,
// as that copy wrote it in the lock file; a copy that wrote nothing there
// (an older version) is a copy of this or another user, and so is one whose
// line names a user that the process written there does not run as (any
// member may write the file).
void TestCopiaUnica::titolareNominato()
{
    QFETCH(QString, caso);
    Ambiente a;
    FERMATI_SE_FALLITO(portaProgramma(a.cartella()));
    const Utente io{::geteuid(), {::getegid()}};
    if (caso == QLatin1String("copia")) {
        QProcess prima;
        avvia(prima, a.cartella(), io);
        FERMATI_SE_FALLITO(verificaAvviato(prima, a.cartella()));
        QVERIFY(!riservaCartellaDati());
        QCOMPARE(a.messaggi.ultimo().testo, testoInUso(a.cartella(), io.uid));
        ferma(prima);
        return;
    }
    QByteArray riga;
    QProcess estraneo;
    const auto fermaEstraneo = qScopeGuard([&] { ferma(estraneo); });
    if (caso == QLatin1String("altro utente")) {
        riga = rigaTitolare(kSocio.uid, ::getpid());
    } else if (caso == QLatin1String("processo altrui")) {
        qint64 pid = 1;
        if (::geteuid() == 0) {
            comeUtente(estraneo, kSocio);
            estraneo.start(QStringLiteral("sleep"), {QStringLiteral("600")});
            QVERIFY(estraneo.waitForStarted(60000));
            pid = estraneo.processId();
        }
        if (proprietarioDi(pid) == io.uid || proprietarioDi(pid) == uid_t(-1))
            QSKIP("no process of another user can be seen here: one is started only by the superuser");
        riga = rigaTitolare(io.uid, pid);
    }
    if (caso != QLatin1String("versione precedente"))
        QVERIFY(!riga.isEmpty());
    a.scrivi(copiaunica::nomeFile(), riga);
    QVERIFY(QFile::setPermissions(a.percorso(copiaunica::nomeFile()),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const Descrittore blocco(::open(nativo(a.percorso(copiaunica::nomeFile())).constData(), O_RDWR | O_CLOEXEC));
    QVERIFY(blocco.fd >= 0);
    struct flock l = {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    QCOMPARE(::fcntl(blocco.fd, F_OFD_SETLK, &l), 0);
    QProcess dopo;
    avvia(dopo, a.cartella(), io);
    verificaRifiutato(dopo, kTitoloInUso,
                      QStringLiteral(
                          "Quorvale è già in esecuzione sulla cartella dei dati %1, avviato da questo o da un altro "
                          "utente.\r\n\r\nPer non danneggiare gli archivi non è possibile aprirne una seconda copia "
                          "sulla stessa cartella: utilizzare la copia già aperta, oppure chiedere a chi l'ha aperta di "
                          "chiuderla, e avviare di nuovo il programma.\r\n\r\nLa copia aperta tiene bloccato il file "
                          "%1/.quorvale.lock; il blocco cessa da sé quando viene chiusa.")
                          .arg(a.cartella()));
}

void TestCopiaUnica::bloccoFattoNelFrattempo_data()
{
    QTest::addColumn<bool>("senzaScambio");
    QTest::newRow("rinomina che non sostituisce") << false;
    QTest::newRow("file system senza quella rinomina") << true;
}

// A start that finds no lock file gives its new one the lock's name only
// where nothing stands: another start's lock file, made and held right
// before the name is given, stays, and this start is kept out. So too on a
// file system without the no-replace rename (NFS, some FUSE ones), where
// the new file gets the name as a second name, which fails where the name
// is taken.
void TestCopiaUnica::bloccoFattoNelFrattempo()
{
    QFETCH(bool, senzaScambio);
    ganci::senzaScambio(senzaScambio);
    const auto senzaGanci = qScopeGuard([] { ganci::azzera(); });
    Ambiente a;
    const QString blocco = a.percorso(copiaunica::nomeFile());
    // The other start's file, held as a copy holds it, saying whose it is.
    Descrittore altro;
    const QByteArray riga = rigaTitolare(altrui::esecutore(), ::getpid());
    QVERIFY(!riga.isEmpty());
    const QByteArray intero = ganci::nomeIntero(blocco);
    ganci::allaChiamata(
        ganci::Momento::Prima,
        [intero](const ganci::Chiamata &c) {
            const QByteArray f(c.funzione);
            return (f.startsWith("rename") || f.startsWith("link")) && c.percorso == intero;
        },
        [&] {
            altro.prendi(::open(nativo(blocco).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            struct flock l = {};
            l.l_type = F_WRLCK;
            l.l_whence = SEEK_SET;
            if (altro.valido() && ::fcntl(altro.fd, F_OFD_SETLK, &l) == 0
                && ::write(altro.fd, riga.constData(), size_t(riga.size())) != riga.size())
                altro.chiudi();
        });

    QVERIFY(!riservaCartellaDati());
    QCOMPARE(ganci::inAttesa(), 0);
    QVERIFY(altro.valido());
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().titolo, kTitoloInUso);
    QCOMPARE(a.messaggi.ultimo().testo, testoInUso(a.cartella(), altrui::esecutore(), altrui::esecutore()));
    QVERIFY(!copiaunica::tenuta(a.cartella()));
    struct stat aperto, alNome;
    QCOMPARE(::fstat(altro.fd, &aperto), 0);
    QCOMPARE(::lstat(nativo(blocco).constData(), &alNome), 0);
    QVERIFY(stessoFile(aperto, alNome));
    QCOMPARE(a.leggi(copiaunica::nomeFile()), riga);
    QCOMPARE(a.voci(), QStringList{copiaunica::nomeFile()});
}
