#include "ambiente.h"
#include "copiaunicaprova.h"
#include "ganci.h"

#include "file/altrui.h"
#include "file/descrittore.h"
#include "shell/avvio.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <algorithm>
#include <memory>
#include <vector>

// Starts that meet at the data folder's lock: users starting at the same
// instant, starts let go within microseconds of each other, a start that
// meets another one replacing the lock file, or one that makes it in the
// very instant: exactly one copy runs. The other copies are the real
// program (copiaunicaprova.h), or copies of this process that take the
// lock as the program does.

namespace {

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

// Lays out the start line at percorso, a file every racer may read, and
// holds it write-locked: its descriptor, whose closing lets them go (-1,
// and the test failed, when it cannot).
int lineaDiPartenza(const QString &percorso)
{
    QFile::remove(percorso);
    creaFile(percorso, 0, 0, 0644);
    if (QTest::currentTestFailed())
        return -1;
    const int linea = ::open(nativo(percorso).constData(), O_RDWR | O_CLOEXEC);
    struct flock l = {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    if (linea < 0 || ::fcntl(linea, F_OFD_SETLK, &l) != 0) {
        if (linea >= 0)
            ::close(linea);
        QTest::qFail("the start line cannot be held", __FILE__, __LINE__);
        return -1;
    }
    return linea;
}

} // namespace

class TestGaraBlocco : public QObject
{
    Q_OBJECT

private slots:
    void init() { ::umask(022); }
    void avviiContemporanei_data();
    void avviiContemporanei();
    void garaSerrata_data();
    void garaSerrata();
    void garaConLaSostituzione_data();
    void garaConLaSostituzione();
    void bloccoFattoNelFrattempo_data();
    void bloccoFattoNelFrattempo();
};

void TestGaraBlocco::avviiContemporanei_data()
{
    QTest::addColumn<bool>("bloccoInadatto");
    QTest::newRow("cartella nuova") << false;
    QTest::newRow("blocco da sostituire") << true;
}

// Two users start at the same instant: both starts are held right before
// they take the folder's lock, and let go together (the system wakes them
// at once). Exactly one gets in; the other says whose copy runs.
void TestGaraBlocco::avviiContemporanei()
{
    QFETCH(bool, bloccoInadatto);
    SOLO_SUPERUTENTE();
    CartellaCondivisa c;
    FERMATI_SE_FALLITO(c.prepara());
    if (bloccoInadatto)
        FERMATI_SE_FALLITO(creaFile(c.blocco(), kProprietario.uid, kProprietario.uid, 0644));
    const QString partenza = casa() + QStringLiteral("/partenza");
    int linea = -1;
    FERMATI_SE_FALLITO(linea = lineaDiPartenza(partenza));
    const auto via = qScopeGuard([&linea] {
        if (linea >= 0)
            ::close(linea);
    });
    const QList<QPair<QString, QString>> sonda{{QStringLiteral("QUORVALE_SONDA_PARTENZA"), partenza}};
    QProcess a, b;
    avvia(a, c.cartella(), kProprietario, QString(), false, sonda);
    avvia(b, c.cartella(), kSocio, QString(), false, sonda);
    QVERIFY(a.waitForStarted(60000));
    QVERIFY(b.waitForStarted(60000));
    // Both wait at the line (or one ended before it, which fails below):
    // off they go.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return (allaPartenza(pid_t(a.processId()), partenza) && allaPartenza(pid_t(b.processId()), partenza))
                   || a.state() == QProcess::NotRunning || b.state() == QProcess::NotRunning;
        },
        60000));
    QCOMPARE(a.state(), QProcess::Running);
    QCOMPARE(b.state(), QProcess::Running);
    ::close(linea);
    linea = -1;
    QTRY_VERIFY_WITH_TIMEOUT(a.state() == QProcess::NotRunning || b.state() == QProcess::NotRunning, 60000);
    QProcess &rifiutato = a.state() == QProcess::NotRunning ? a : b;
    QProcess &avviato = &rifiutato == &a ? b : a;
    FERMATI_SE_FALLITO(verificaRifiutato(rifiutato, kTitoloInUso,
                                         testoInUso(c.cartella(), (&avviato == &a ? kProprietario : kSocio).uid,
                                                    (&avviato == &a ? kSocio : kProprietario).uid)));
    FERMATI_SE_FALLITO(verificaAvviato(avviato, c.cartella()));
    ferma(avviato);
}

void TestGaraBlocco::garaSerrata_data()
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

// The same, closer and more often: six starts of three users, copies of
// this process that take the lock as the program does, each waiting at the
// lock's door, let go within microseconds of each other, many times over,
// on a fresh folder and on one where the lock file must be replaced first.
void TestGaraBlocco::garaSerrata()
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
        int linea = -1;
        FERMATI_SE_FALLITO(linea = lineaDiPartenza(partenza));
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

void TestGaraBlocco::garaConLaSostituzione_data()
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
void TestGaraBlocco::garaConLaSostituzione()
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

void TestGaraBlocco::bloccoFattoNelFrattempo_data()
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
void TestGaraBlocco::bloccoFattoNelFrattempo()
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

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestGaraBlocco prova;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prova, argc, argv);
}

#include "tst_garablocco.moc"
