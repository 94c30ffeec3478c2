#include "ambiente.h"
#include "utentecomune.h"
#include "../backup/guidata.h"

#include "backup/copia.h"
#include "common/cammino.h"
#include "common/recordeditor.h"
#include "common/safefile.h"
#include "platform/copiaunica.h"
#include "print/margini.h"
#include "shell/archiviopassword.h"
#include "shell/avvio.h"
#include "shell/frmcambiapw.h"
#include "shell/frmpassword.h"
#include "shell/scrambler.h"
#include "slips/archivio.h"
#include "slips/frmcedolarini.h"
#include "slips/frmselezione.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <acl/libacl.h>
#include <sys/acl.h>

// Every fsync of this process, by the device and inode of the file synced.
QStringList g_sincronizzati;

QString identita(const struct stat &st)
{
    return QStringLiteral("%1:%2").arg(st.st_dev).arg(st.st_ino);
}

extern "C" int fsync(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) == 0)
        g_sincronizzati << identita(st);
    using Fsync = int (*)(int);
    static const Fsync vero = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    return vero(fd);
}

// Every whole-file rewrite of the program against the ways its file may be
// kept: a file of the program folder, a symbolic link to a file in another
// folder, and such a link whose folder may not be written.

namespace {

// How the rewritten file is kept. A link of another user ("Altrui") names a
// file only the superuser may read, in a folder of the superuser's; a link of
// the owner of the file it names ("DelProprietario") is followed, whoever
// runs the program. SenzaBlocco: a file of the program folder, where the
// program started without the folder's lock (a user who may not write the
// folder) and so writes nothing.
enum class Tipo { Regolare, Collegamento, CartellaProtetta, CollegamentoAltrui, CollegamentoDelProprietario, SenzaBlocco };
enum class Riscrittura { Eliminazione, Salvataggio, Impostazioni, Password, Ripristino, Backup };

const QString P = msg::kParagrafo;

QByteArray cedolarino(int i)
{
    SchedaCedolarino s;
    s.imposta(QStringLiteral("CC"), QString::number(100 + i));
    s.imposta(QStringLiteral("Intestatario01"), QStringLiteral("INTESTATARIO %1").arg(i));
    s.imposta(QStringLiteral("Acconto"), SchedaCedolarino::vero());
    s.imposta(QStringLiteral("Saldo"), SchedaCedolarino::falso());
    s.imposta(QStringLiteral("Ravvedimento"), SchedaCedolarino::falso());
    return s.codifica();
}

QByteArray cedolarini(std::initializer_list<int> numeri)
{
    QByteArray b;
    for (int i : numeri)
        b += cedolarino(i);
    return b;
}

QString nomeFile(Riscrittura r)
{
    switch (r) {
    case Riscrittura::Impostazioni: return margini::kFile;
    case Riscrittura::Password: return archiviopassword::kFile;
    default: return QStringLiteral("2009.ccp");
    }
}

FrmCedolarini *finestraCedolarini()
{
    FrmCedolarini *w = frmCedolarini();
    w->lblFile->setText(QStringLiteral("2009"));
    w->mostra();
    return w;
}

// A caption label pressed and released, as the user does.
void premiERilascia(QWidget *w)
{
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(2, 2));
}

QString scritta(const QString &password, const QByteArray &store)
{
    QTemporaryDir d;
    QFile f(d.filePath(QStringLiteral("store")));
    f.open(QIODevice::WriteOnly);
    f.write(store);
    f.close();
    return DecodificaPassword(password, archiviopassword::leggi(f.fileName()));
}

// Runs one rewrite as the user does: *riuscita tells whether the program
// reported success, *dopo what the file then holds (the password store is
// checked by reading it back). A restore takes the copy copia; a backup goes
// into cartellaCopie. Where the file cannot even be read (illeggibile), the
// slip cannot be shown, nor the password asked for.
void esegui(Riscrittura riscrittura, Ambiente &a, const QString &copia, const QString &cartellaCopie, bool *riuscita,
            QByteArray *dopo, bool illeggibile = false)
{
    switch (riscrittura) {
    case Riscrittura::Eliminazione: {
        FrmCedolarini *w = finestraCedolarini();
        clic(w, "cmdPrimo");
        if (illeggibile)
            QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Impossibile aprire il file."));
        clic(w, "cmdAvanti");
        a.messaggi.azzera();
        clic(w, "imgGuida");
        *riuscita = a.messaggi.ultimo().titolo == QLatin1String("Cancellazione terminata");
        if (!*riuscita && illeggibile)
            QVERIFY(a.messaggi.ultimo().testo.startsWith(QStringLiteral("La cancellazione può essere applicata "
                                                                        "soltanto ad un cedolarino")));
        else if (!*riuscita)
            QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Impossibile eliminare il cedolarino corrente.") + P
                                                    + "Accertarsi che il file di archivio non abbia attributi di "
                                                      "protezione.");
        *dopo = cedolarini({1, 3});
        break;
    }
    case Riscrittura::Salvataggio: {
        // A loaded slip is written in place: the folder need not be writable.
        FrmCedolarini *w = finestraCedolarini();
        clic(w, "cmdPrimo");
        clic(w, "cmdAvanti");
        a.messaggi.azzera();
        w->txtCC->setText(QStringLiteral("109"));
        clic(w, "imgSalva");
        *riuscita = a.messaggi.ultimo().titolo == QLatin1String("Salvataggio terminato");
        // Slip 2 as the window builds it, between slips 1 and 3.
        SchedaCedolarino s;
        RaccogliScheda(w, s);
        QCOMPARE(s.valore(QStringLiteral("CC")), QStringLiteral("109"));
        *dopo = cedolarino(1) + s.codifica() + cedolarino(3);
        break;
    }
    case Riscrittura::Impostazioni:
        *riuscita = margini::scrivi(margini::kSezione, margini::kSinistro, QStringLiteral("+2,5"));
        *dopo = "[Margini]\r\nSinistro=+2,5\r\n";
        break;
    case Riscrittura::Password: {
        if (illeggibile) {
            QVERIFY(!avviaProgramma());
            QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Programma non installato correttamente"));
            *riuscita = false;
            break;
        }
        QVERIFY(avviaProgramma());
        premiERilascia(frmPassword()->lblCambia);
        lasciaScorrere();
        QVERIFY(Finestra::esiste<FrmCambiaPW>());
        FrmCambiaPW *f = frmCambiaPW();
        f->txtOldPW->setText(QStringLiteral("bravissimoquel"));
        f->txtNewPW->setText(QStringLiteral("altrapassword"));
        f->txtConfirmNew->setText(QStringLiteral("altrapassword"));
        a.messaggi.azzera();
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        lasciaScorrere();
        *riuscita = a.messaggi.ultimo().titolo == QLatin1String("Modifica completata");
        if (!*riuscita)
            QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Modifica password non riuscita"));
        break;
    }
    case Riscrittura::Ripristino: {
        frmSelezione()->txtAnno->setText(QStringLiteral("2009"));
        frmSelezione()->mostra();
        a.scelte.percorsi = {copia};
        QVERIFY(guidaAnno(true));
        *riuscita = a.messaggi.ultimo().titolo == QLatin1String("Ripristino terminato");
        if (!*riuscita)
            QCOMPARE(a.messaggi.ultimo().testo,
                     QStringLiteral("Impossibile effettuare il ripristino.") + P
                         + "Accertarsi che la cartella del programma e il file di archivio attualmente in uso non "
                           "siano protetti dalla scrittura.");
        *dopo = cedolarini({7, 8});
        break;
    }
    case Riscrittura::Backup: {
        frmSelezione()->txtAnno->setText(QStringLiteral("2009"));
        frmSelezione()->mostra();
        a.scelte.percorsi = {cartellaCopie};
        QVERIFY(guidaAnno(false));
        *riuscita = a.messaggi.ultimo().titolo == QLatin1String("Salvataggio terminato");
        *dopo = a.leggi(QStringLiteral("2009.ccp"));
        break;
    }
    }
}

} // namespace

Q_DECLARE_METATYPE(Tipo)
Q_DECLARE_METATYPE(Riscrittura)

class TestRiscritture : public QObject
{
    Q_OBJECT

private slots:
    void collegamenti();
    void riscritture_data();
    void riscritture();
    void collegamentiPiantati_data();
    void collegamentiPiantati();
    void senzaBloccoCopiaAltrove();
    void descrittori();
    void sincronizzati();
    void aclConservata();
};

void TestRiscritture::collegamenti()
{
    QTemporaryDir d;
    const QString dati = d.filePath(QStringLiteral("dati"));
    QDir().mkpath(dati);
    const QString file = dati + QStringLiteral("/2009.ccp");
    QFile::link(QStringLiteral("dati/2009.ccp"), d.filePath(QStringLiteral("relativo")));
    QFile::link(d.filePath(QStringLiteral("relativo")), d.filePath(QStringLiteral("catena")));
    QFile::link(dati + QStringLiteral("/manca.ccp"), d.filePath(QStringLiteral("pendente")));
    QFile::link(d.filePath(QStringLiteral("giro2")), d.filePath(QStringLiteral("giro1")));
    QFile::link(d.filePath(QStringLiteral("giro1")), d.filePath(QStringLiteral("giro2")));

    // Where the walker arrives: the folder (by its identity) and the name.
    const auto arrivo = [](const QString &percorso) {
        cammino::Posto p;
        if (!cammino::raggiungi(percorso, &p))
            return QStringLiteral("errno %1").arg(errno);
        struct stat st;
        ::fstat(p.cartella(), &st);
        return QStringLiteral("%1/%2").arg(identita(st), QString::fromUtf8(p.nome()));
    };
    struct stat cartellaDati;
    QCOMPARE(::stat(QFile::encodeName(dati).constData(), &cartellaDati), 0);
    QCOMPARE(arrivo(file), identita(cartellaDati) + QStringLiteral("/2009.ccp")); // not there yet: as given
    QCOMPARE(arrivo(d.filePath(QStringLiteral("catena"))), identita(cartellaDati) + QStringLiteral("/2009.ccp"));
    QCOMPARE(arrivo(d.filePath(QStringLiteral("pendente"))), identita(cartellaDati) + QStringLiteral("/manca.ccp"));
    QCOMPARE(arrivo(d.filePath(QStringLiteral("giro1"))), QStringLiteral("errno %1").arg(ELOOP));

    // A rewrite through a chain of links writes the last file and keeps
    // both links; through a dangling link it creates the file named.
    QVERIFY(filesicuro::scriviTutto(d.filePath(QStringLiteral("catena")), "uno"));
    QVERIFY(QFileInfo(d.filePath(QStringLiteral("catena"))).isSymLink());
    QVERIFY(QFileInfo(d.filePath(QStringLiteral("relativo"))).isSymLink());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("uno"));
    QVERIFY(filesicuro::scriviTutto(d.filePath(QStringLiteral("pendente")), "due"));
    QVERIFY(QFileInfo(d.filePath(QStringLiteral("pendente"))).isSymLink());
    QVERIFY(QFileInfo::exists(dati + QStringLiteral("/manca.ccp")));
    QVERIFY(!filesicuro::scriviTutto(d.filePath(QStringLiteral("giro1")), "tre"));
    QCOMPARE(QDir(dati).entryList(QDir::Files | QDir::Hidden), (QStringList{"2009.ccp", "manca.ccp"}));
}

void TestRiscritture::riscritture_data()
{
    QTest::addColumn<Tipo>("tipo");
    QTest::addColumn<Riscrittura>("riscrittura");
    const QList<QPair<const char *, Tipo>> tipi = {
        {"file", Tipo::Regolare}, {"collegamento", Tipo::Collegamento},
        {"collegamento, cartella protetta", Tipo::CartellaProtetta},
        {"collegamento di un altro utente", Tipo::CollegamentoAltrui},
        {"collegamento del proprietario del file", Tipo::CollegamentoDelProprietario},
        {"avvio senza il blocco della cartella", Tipo::SenzaBlocco}};
    const QList<QPair<const char *, Riscrittura>> riscritture = {
        {"eliminazione", Riscrittura::Eliminazione}, {"salvataggio", Riscrittura::Salvataggio},
        {"impostazioni", Riscrittura::Impostazioni}, {"password", Riscrittura::Password},
        {"ripristino", Riscrittura::Ripristino}};
    for (const auto &t : tipi)
        for (const auto &r : riscritture)
            QTest::addRow("%s: %s", t.first, r.first) << t.second << r.second;
}

void TestRiscritture::riscritture()
{
    QFETCH(Tipo, tipo);
    QFETCH(Riscrittura, riscrittura);
    Ambiente a;
    QTemporaryDir altrove;
    const QString cartellaDati = altrove.filePath(QStringLiteral("disco"));
    QDir().mkpath(cartellaDati);
    const QString nome = nomeFile(riscrittura);
    const QString vivo = a.percorso(nome);
    const bool collegamento = tipo != Tipo::Regolare && tipo != Tipo::SenzaBlocco;
    const bool altri = tipo == Tipo::CollegamentoAltrui || tipo == Tipo::CollegamentoDelProprietario
                       || tipo == Tipo::SenzaBlocco;
    if (altri && ::geteuid() != 0)
        QSKIP("other users' files can be made only by the superuser");
    const QString reale = collegamento ? cartellaDati + QLatin1Char('/') + nome : vivo;

    // The file as it was, where it really is.
    QByteArray prima;
    switch (riscrittura) {
    case Riscrittura::Eliminazione:
    case Riscrittura::Salvataggio:
    case Riscrittura::Ripristino:
        prima = cedolarini({1, 2, 3});
        break;
    case Riscrittura::Impostazioni:
        prima = "[Margini]\r\nSinistro=+1,0\r\n";
        break;
    case Riscrittura::Password:
        QVERIFY(archiviopassword::scrivi(reale, QStringLiteral("BRAVISSIMOQUEL")));
        {
            QFile f(reale);
            QVERIFY(f.open(QIODevice::ReadOnly));
            prima = f.readAll();
        }
        break;
    case Riscrittura::Backup:
        QFAIL("the backup copy is checked by collegamentiPiantati, not here");
    }
    if (riscrittura != Riscrittura::Password) {
        QFile f(reale);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(prima);
    }
    if (collegamento)
        QVERIFY(QFile::link(reale, vivo));
    constexpr uid_t kAltro = 60941;
    if (tipo == Tipo::CollegamentoAltrui) {
        QCOMPARE(::chmod(QFile::encodeName(reale).constData(), 0600), 0);
        QCOMPARE(::chmod(QFile::encodeName(cartellaDati).constData(), 0700), 0);
        QCOMPARE(::lchown(QFile::encodeName(vivo).constData(), kAltro, kAltro), 0);
    }
    if (tipo == Tipo::CollegamentoDelProprietario) {
        QCOMPARE(::chown(QFile::encodeName(reale).constData(), kAltro, kAltro), 0);
        QCOMPARE(::lchown(QFile::encodeName(vivo).constData(), kAltro, kAltro), 0);
    }
    if (tipo == Tipo::SenzaBlocco) {
        // Started by a user who may only read the folder.
        QCOMPARE(::chmod(QFile::encodeName(a.cartella()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(vivo).constData(), 0666), 0);
        QCOMPARE(::seteuid(kAltro), 0);
        const bool avviato = riservaCartellaProgramma();
        QCOMPARE(::seteuid(0), 0);
        QVERIFY(avviato);
        QVERIFY(!copiaunica::tenuta(a.cartella()));
    }
    const QString copia = altrove.filePath(QStringLiteral("copia.bkb"));
    if (riscrittura == Riscrittura::Ripristino) {
        QFile f(copia);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(cedolarini({7, 8}));
    }

    std::optional<UtenteComune> utente;
    if (!altri)
        utente.emplace(QStringList{a.cartella(), altrove.path()});
    const bool protetta = tipo == Tipo::CartellaProtetta;
    if (protetta) {
        if (!utente->attivo())
            QSKIP("file permissions cannot be made to bind here");
        QFile::setPermissions(cartellaDati, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
    }
    // Writable again at the end, so that the folder can be removed.
    const auto rimetti = qScopeGuard([&] {
        if (protetta)
            QFile::setPermissions(cartellaDati, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    });

    QByteArray dopo;      // what the file holds when the rewrite went through
    bool riuscita = false;
    // A link of another user to a file not of that user is not followed
    // at all: the file is neither read nor written.
    esegui(riscrittura, a, copia, QString(), &riuscita, &dopo, tipo == Tipo::CollegamentoAltrui);
    if (QTest::currentTestFailed())
        return;

    // Only a rewrite that needs a new file beside the target fails, and only
    // where that folder may not be written.
    const bool rifiutata = tipo == Tipo::CollegamentoAltrui || tipo == Tipo::SenzaBlocco;
    QCOMPARE(riuscita, !rifiutata && (!protetta || riscrittura == Riscrittura::Salvataggio));
    QFile f(reale);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray ora = f.readAll();
    if (riscrittura == Riscrittura::Password) {
        QCOMPARE(scritta(QStringLiteral("ALTRAPASSWORD"), ora) == QLatin1String("ALTRAPASSWORD"), riuscita);
        if (!riuscita)
            QCOMPARE(ora, prima);
    } else {
        QCOMPARE(ora, riuscita ? dopo : prima);
    }
    // The link is where it was and still names the same file; nothing is
    // left beside the file.
    if (collegamento) {
        QVERIFY(QFileInfo(vivo).isSymLink());
        QCOMPARE(QFileInfo(vivo).symLinkTarget(), reale);
    }
    QCOMPARE(QDir(QFileInfo(reale).path()).entryList({nome.section(QLatin1Char('.'), 0, 0) + QLatin1Char('*'),
                                                      QStringLiteral(".*")},
                                                     QDir::Files | QDir::Hidden),
             QStringList{nome});
}

void TestRiscritture::collegamentiPiantati_data()
{
    QTest::addColumn<Riscrittura>("riscrittura");
    QTest::newRow("backup") << Riscrittura::Backup;
    QTest::newRow("ripristino") << Riscrittura::Ripristino;
    QTest::newRow("impostazioni") << Riscrittura::Impostazioni;
    QTest::newRow("password") << Riscrittura::Password;
    QTest::newRow("eliminazione") << Riscrittura::Eliminazione;
}

// Another user who may write into the folder (a shared backup folder, a
// group folder) plants links where the temporary file of a rewrite may go:
// at the fixed names earlier versions used, and at the very name the
// program is about to try. The rewrite goes through all the same, and the
// file the links name is never opened.
void TestRiscritture::collegamentiPiantati()
{
    QFETCH(Riscrittura, riscrittura);
    Ambiente a;
    QTemporaryDir altrove;
    const QString vittima = altrove.filePath(QStringLiteral("file di un altro"));
    const QByteArray suoi = "dati che non sono del programma\n";
    {
        QFile f(vittima);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(suoi);
    }
    const QString copie = altrove.filePath(QStringLiteral("copie"));
    QVERIFY(QDir().mkpath(copie));
    const QString copia = altrove.filePath(QStringLiteral("copia.bkb"));
    {
        QFile f(copia);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(cedolarini({7, 8}));
    }

    // The file rewritten, as it was.
    const bool inCopie = riscrittura == Riscrittura::Backup;
    const QString nome = inCopie ? QStringLiteral("Cedolarini_ICI_anno_2009.bkb") : nomeFile(riscrittura);
    const QString cartella = inCopie ? copie : a.cartella();
    a.scrivi(QStringLiteral("2009.ccp"), cedolarini({1, 2, 3}));
    if (riscrittura == Riscrittura::Impostazioni)
        a.scrivi(nome, "[Margini]\r\nSinistro=+1,0\r\n");
    if (riscrittura == Riscrittura::Password)
        QVERIFY(archiviopassword::scrivi(a.percorso(nome), QStringLiteral("BRAVISSIMOQUEL")));
    if (inCopie) {
        QFile f(cartella + QLatin1Char('/') + nome);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("copia di ieri");
        a.messaggi.accoda(msg::Risposta::Si); // replace it
    }

    const QStringList piantati = {QLatin1Char('.') + nome + QStringLiteral(".scrittura"),
                                  nome.section(QLatin1Char('.'), 0, -2) + QStringLiteral(".tmp"),
                                  QLatin1Char('.') + nome + QStringLiteral(".AAAAAA"),
                                  QFileInfo(filesicuro::nomeTemporaneo(nome, QStringLiteral("AAAAAA"))).fileName()};
    for (const QString &p : piantati)
        QVERIFY(QFile::link(vittima, cartella + QLatin1Char('/') + p));
    const QStringList prima = QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    filesicuro::fissaNomiTemporanei({QStringLiteral("AAAAAA"), QStringLiteral("BBBBBB")});

    bool riuscita = false;
    QByteArray dopo;
    esegui(riscrittura, a, copia, copie, &riuscita, &dopo);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(riuscita);
    QFile f(cartella + QLatin1Char('/') + nome);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray ora = f.readAll();
    if (riscrittura == Riscrittura::Password)
        QCOMPARE(scritta(QStringLiteral("ALTRAPASSWORD"), ora), QStringLiteral("ALTRAPASSWORD"));
    else
        QCOMPARE(ora, dopo);
    // The other user's file is as it was, the links are where they were,
    // and nothing else is left in the folder.
    QFile v(vittima);
    QVERIFY(v.open(QIODevice::ReadOnly));
    QCOMPARE(v.readAll(), suoi);
    for (const QString &p : piantati)
        QCOMPARE(QFileInfo(cartella + QLatin1Char('/') + p).symLinkTarget(), vittima);
    QCOMPARE(QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), prima);
}

// Without the folder's lock nothing is written in the program folder, but a
// backup into another folder is made as ever.
void TestRiscritture::senzaBloccoCopiaAltrove()
{
    if (::geteuid() != 0)
        QSKIP("another user can be taken only by the superuser");
    Ambiente a;
    QTemporaryDir copie;
    a.scrivi(QStringLiteral("2009.ccp"), cedolarini({1, 2}));
    QCOMPARE(::chmod(QFile::encodeName(a.cartella()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(copie.path()).constData(), 0777), 0);
    QCOMPARE(::seteuid(60941), 0);
    const bool avviato = riservaCartellaProgramma();
    QCOMPARE(::seteuid(0), 0);
    QVERIFY(avviato);
    bool riuscita = false;
    QByteArray dopo;
    esegui(Riscrittura::Backup, a, QString(), copie.path(), &riuscita, &dopo);
    QVERIFY(riuscita);
    QFile f(copie.filePath(QStringLiteral("Cedolarini_ICI_anno_2009.bkb")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), cedolarini({1, 2}));
}

// Rewrites by the thousand, some failing half-way, leave no descriptor open.
void TestRiscritture::descrittori()
{
    QTemporaryDir d;
    const QString file = d.filePath(QStringLiteral("Cedolarini.ini"));
    const auto aperti = [] {
        return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
    };
    QVERIFY(filesicuro::scriviTutto(file, "prima"));
    const qsizetype prima = aperti();
    const filesicuro::Passo passi[] = {filesicuro::Passo::Scrittura, filesicuro::Passo::Flush,
                                       filesicuro::Passo::Chiusura, filesicuro::Passo::Rinomina};
    for (int i = 0; i < 1100; ++i) {
        if (i % 10 == 0)
            filesicuro::iniettaGuasto(passi[(i / 10) % 4]);
        filesicuro::scriviTutto(file, QByteArray::number(i));
        filesicuro::azzeraGuasti();
    }
    QCOMPARE(aperti(), prima);
    QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Cedolarini.ini")});
}

// What is renamed over a file has reached the disk first: the file in place
// after every rewrite (the temporary file renamed, or the archive written in
// place) was synced.
void TestRiscritture::sincronizzati()
{
    Ambiente a;
    a.scrivi(QStringLiteral("2009.ccp"), cedolarini({1, 2, 3}));
    const QList<Riscrittura> riscritture = {Riscrittura::Eliminazione, Riscrittura::Impostazioni,
                                            Riscrittura::Password, Riscrittura::Salvataggio};
    for (const Riscrittura r : riscritture) {
        if (r == Riscrittura::Password)
            QVERIFY(archiviopassword::scrivi(a.percorso(nomeFile(r)), QStringLiteral("BRAVISSIMOQUEL")));
        g_sincronizzati.clear();
        bool riuscita = false;
        QByteArray dopo;
        esegui(r, a, QString(), QString(), &riuscita, &dopo);
        Finestra::scaricaTutte();
        QVERIFY(riuscita);
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(a.percorso(nomeFile(r))).constData(), &st), 0);
        QVERIFY2(g_sincronizzati.contains(identita(st)), qPrintable(nomeFile(r)));
    }
}

// A colleague given access to a file by name keeps it through every
// rewrite, as the group and the mode are kept.
void TestRiscritture::aclConservata()
{
    Ambiente a;
    a.scrivi(QStringLiteral("2009.ccp"), cedolarini({1, 2, 3}));
    a.scrivi(margini::kFile, "[Margini]\r\nSinistro=+1,0\r\n");
    const QString testo = QStringLiteral("u::rw-,u:60942:rw-,g::r--,m::rw-,o::---");
    for (const QString &n : {QStringLiteral("2009.ccp"), margini::kFile}) {
        acl_t acl = acl_from_text(testo.toLatin1().constData());
        QVERIFY(acl);
        QCOMPARE(acl_set_file(QFile::encodeName(a.percorso(n)).constData(), ACL_TYPE_ACCESS, acl), 0);
        acl_free(acl);
    }
    const auto leggiAcl = [&](const QString &n) {
        acl_t acl = acl_get_file(QFile::encodeName(a.percorso(n)).constData(), ACL_TYPE_ACCESS);
        char *t = acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE | TEXT_NUMERIC_IDS);
        const QString s = QString::fromLatin1(t);
        acl_free(t);
        acl_free(acl);
        return s;
    };
    const QString prima = leggiAcl(QStringLiteral("2009.ccp"));
    QVERIFY(prima.contains(QStringLiteral("u:60942:rw-")));
    for (const Riscrittura r : {Riscrittura::Eliminazione, Riscrittura::Impostazioni}) {
        bool riuscita = false;
        QByteArray dopo;
        esegui(r, a, QString(), QString(), &riuscita, &dopo);
        Finestra::scaricaTutte();
        QVERIFY(riuscita);
        QCOMPARE(a.leggi(nomeFile(r)), dopo);
        QCOMPARE(leggiAcl(nomeFile(r)), prima);
    }
}

QTEST_MAIN(TestRiscritture)
#include "tst_riscritture.moc"
