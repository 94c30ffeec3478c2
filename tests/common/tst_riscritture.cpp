#include "ambiente.h"
#include "ganci.h"
#include "utentecomune.h"
#include "../backup/guidata.h"

#include "backup/copia.h"
#include "file/cammino.h"
#include "common/recordeditor.h"
#include "file/safefile.h"
#include "platform/copiaunica.h"
#include "platform/profile.h"
#include "print/margini.h"
#include "shell/archiviopassword.h"
#include "shell/avvio.h"
#include "shell/frmcambiapw.h"
#include "shell/frmpassword.h"
#include "shell/scrambler.h"
#include "slips/archivio.h"
#include "slips/frmcedolarini.h"
#include "slips/frmselezione.h"
#include "registry/frmesecutori.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <tuple>

#include <dlfcn.h>
#include <fcntl.h>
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
// folder) and so writes nothing; SenzaBloccoCollegamento: the same, the file
// being a link of the user running the program to a file in another folder,
// which anyone may write.
enum class Tipo {
    Regolare,
    Collegamento,
    CartellaProtetta,
    CollegamentoAltrui,
    CollegamentoDelProprietario,
    SenzaBlocco,
    SenzaBloccoCollegamento
};
enum class Riscrittura { Eliminazione, Salvataggio, Impostazioni, Password, Ripristino, Backup };

// What a user who is not the superuser meets, through links that are
// followed and a copy that is protected.
enum class Caso {
    CollegamentoAUnCollega,   // the user's own link to a file of a colleague
    CollegamentoDelSuperutente, // a link of the superuser's on the way to the backup folder
    CopiaDiSolaLettura,         // an older backup its owner made read-only
};

// How a member moves the names of two archives while a rewrite of one
// puts its new file in place.
enum class Scambio {
    PrimaDellaSostituzione,  // the two archives exchanged right before
    DopoLaSostituzione,      // the two archives exchanged right after
    VecchioConAltroArchivio, // right after, the old file (under the temporary's name) exchanged with the other archive
    PrimaDelRitorno,         // exchanged right before, and again right before the rewrite exchanges its names back
};

const QString P = msg::kParagrafo;

// A member of a shared folder's group, who is not the user running the
// program (the superuser, in these tests).
constexpr uid_t kMembro = 60941;

QByteArray nomeFs(const QString &percorso)
{
    return QFile::encodeName(percorso);
}

void scriviFile(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(percorso));
    QCOMPARE(f.write(dati), dati.size());
}

QByteArray leggiFile(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(illeggibile)");
}

// Owner, group and mode of the file itself (a link: the link's).
QString proprieta(const QString &percorso)
{
    struct stat st;
    if (::lstat(nomeFs(percorso).constData(), &st) != 0)
        return QStringLiteral("(assente)");
    return QStringLiteral("%1:%2 %3").arg(st.st_uid).arg(st.st_gid).arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
}

QStringList voci(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Exchanges two names of a folder at once, as another user may.
void scambia(const QString &uno, const QString &altro)
{
    if (::renameat2(AT_FDCWD, nomeFs(uno).constData(), AT_FDCWD, nomeFs(altro).constData(), RENAME_EXCHANGE) != 0)
        qWarning("cannot exchange %s and %s: %s", qPrintable(uno), qPrintable(altro), std::strerror(errno));
}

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

// The program started on the folder by a member who may only read it: it
// runs without the folder's lock, and so writes nothing there.
void avviaComeLettore(const Ambiente &a)
{
    QCOMPARE(::chmod(nomeFs(a.cartella()).constData(), 0755), 0);
    QCOMPARE(::seteuid(kMembro), 0);
    const bool avviato = riservaCartellaDati();
    QCOMPARE(::seteuid(0), 0);
    QVERIFY(avviato);
    QVERIFY(!copiaunica::tenuta(a.cartella()));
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
// slip cannot be shown, nor the password asked for. alVia runs as the
// operation itself begins: right before the click that saves or deletes the
// slip already shown, right before the margins are written, and as the
// overwrite of the archive by a restore is confirmed. A deletion or a
// restore that fails says why in its message, followed by motivo (a restore
// with motivo says it alone).
void esegui(Riscrittura riscrittura, Ambiente &a, const QString &copia, const QString &cartellaCopie, bool *riuscita,
            QByteArray *dopo, bool illeggibile = false, const std::function<void()> &alVia = {},
            const QString &motivo = QString())
{
    switch (riscrittura) {
    case Riscrittura::Eliminazione: {
        FrmCedolarini *w = finestraCedolarini();
        clic(w, "cmdPrimo");
        if (illeggibile)
            QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Impossibile aprire il file."));
        clic(w, "cmdAvanti");
        a.messaggi.azzera();
        if (alVia)
            alVia();
        clic(w, "imgGuida");
        *riuscita = a.messaggi.ultimo().titolo == QLatin1String("Cancellazione terminata");
        if (!*riuscita && illeggibile)
            QVERIFY(a.messaggi.ultimo().testo.startsWith(QStringLiteral("La cancellazione può essere applicata "
                                                                        "soltanto ad un cedolarino")));
        else if (!*riuscita)
            QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Impossibile eliminare il cedolarino corrente.") + P
                                                    + "Accertarsi che il file di archivio non abbia attributi di "
                                                      "protezione."
                                                    + motivo);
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
        if (alVia)
            alVia();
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
        if (alVia)
            alVia();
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
        if (alVia)
            a.messaggi.mentreAperto = [&](const msg::Richiesta &r) {
                if (r.titolo == QLatin1String("Conferma ripristino"))
                    alVia();
            };
        const bool guidata = guidaAnno(true);
        a.messaggi.mentreAperto = nullptr;
        QVERIFY(guidata);
        *riuscita = a.messaggi.ultimo().titolo == QLatin1String("Ripristino terminato");
        if (!*riuscita)
            QCOMPARE(a.messaggi.ultimo().testo,
                     QStringLiteral("Impossibile effettuare il ripristino.")
                         + (motivo.isEmpty() ? P
                                                   + "Accertarsi che la cartella del programma e il file di archivio "
                                                     "attualmente in uso non siano protetti dalla scrittura."
                                             : motivo));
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
Q_DECLARE_METATYPE(Scambio)
Q_DECLARE_METATYPE(Caso)

class TestRiscritture : public QObject
{
    Q_OBJECT

private slots:
    void collegamenti();
    void catenaDiCollegamenti_data();
    void catenaDiCollegamenti();
    void collegamentoDopoIlCammino();
    void archivioTolto();
    void primoSalvataggio_data();
    void primoSalvataggio();
    void riscritture_data();
    void riscritture();
    void collegamentiPiantati_data();
    void collegamentiPiantati();
    void senzaBloccoCopiaAltrove();
    void descrittori();
    void sincronizzati();
    void aclConservata();
    void cartellaScambiata_data();
    void cartellaScambiata();
    void archivioScambiato_data();
    void archivioScambiato();
    void collegamentoPendenteAltrui_data();
    void collegamentoPendenteAltrui();
    void senzaBloccoAttraversoCollegamento_data();
    void senzaBloccoAttraversoCollegamento();
    void letturaAttraversoCollegamentoAltrui_data();
    void letturaAttraversoCollegamentoAltrui();
    void archiviScambiati_data();
    void archiviScambiati();
    void comeUnUtente_data();
    void comeUnUtente();
    void senzaBloccoNienteRimosso_data();
    void senzaBloccoNienteRimosso();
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

void TestRiscritture::catenaDiCollegamenti_data()
{
    // The owners of the first link, of the link it names, and of the file
    // that one names; whether the file is reached.
    QTest::addColumn<QString>("primo");
    QTest::addColumn<QString>("secondo");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("seguito");
    QTest::newRow("due collegamenti di un utente al suo file") << "membro" << "membro" << "membro" << true;
    QTest::newRow("collegamento di un utente a quello di un altro, al file di questo")
        << "membro" << "altro" << "altro" << false;
    QTest::newRow("collegamento di un utente a quello di un altro, al file del primo")
        << "membro" << "altro" << "membro" << false;
    QTest::newRow("collegamento del superutente a quello di un utente, al suo file")
        << "root" << "membro" << "membro" << true;
    QTest::newRow("collegamento di un utente a quello del superutente, al file dell'utente")
        << "membro" << "root" << "membro" << true;
    QTest::newRow("collegamento di un utente a quello del superutente, al file di un altro")
        << "membro" << "root" << "altro" << false;
}

// A chain of links is followed only where each link of another user leads,
// in the end, to a file of that user's: two users' links in a row reach
// the file of neither, since the first one's owner could not have written
// it.
void TestRiscritture::catenaDiCollegamenti()
{
    if (::geteuid() != 0)
        QSKIP("other users' links can be made only by the superuser");
    QFETCH(QString, primo);
    QFETCH(QString, secondo);
    QFETCH(QString, file);
    QFETCH(bool, seguito);
    const auto uid = [](const QString &chi) {
        return chi == QLatin1String("root") ? uid_t(0) : chi == QLatin1String("membro") ? kMembro : kMembro + 1;
    };
    QTemporaryDir d;
    const QString reale = d.filePath(QStringLiteral("file"));
    scriviFile(reale, "contenuto");
    QCOMPARE(::chown(nomeFs(reale).constData(), uid(file), uid(file)), 0);
    const QString uno = d.filePath(QStringLiteral("uno"));
    const QString due = d.filePath(QStringLiteral("due"));
    QVERIFY(QFile::link(reale, due));
    QVERIFY(QFile::link(due, uno));
    QCOMPARE(::lchown(nomeFs(due).constData(), uid(secondo), uid(secondo)), 0);
    QCOMPARE(::lchown(nomeFs(uno).constData(), uid(primo), uid(primo)), 0);

    QByteArray letti;
    const bool letto = filesicuro::leggiTutto(uno, &letti, 100);
    QCOMPARE(letto, seguito);
    if (!seguito)
        QCOMPARE(errno, EACCES);
    QCOMPARE(filesicuro::scriviTutto(uno, "nuovo"), seguito);
    QCOMPARE(leggiFile(reale), seguito ? QByteArray("nuovo") : QByteArray("contenuto"));
    QCOMPARE(voci(d.path()), (QStringList{QStringLiteral("due"), QStringLiteral("file"), QStringLiteral("uno")}));
}

// Another member puts a link at the archive's name right after the walk
// reached it, as a new slip is saved: the archive is then opened as it
// stands at its name, never through a link, so the save is refused and the
// file the link names is not written.
void TestRiscritture::collegamentoDopoIlCammino()
{
    const auto senzaGanci = qScopeGuard([] { ganci::azzera(); });
    Ambiente a;
    QTemporaryDir altrove;
    const QString anno = a.percorso(QStringLiteral("2009.ccp"));
    a.scrivi(QStringLiteral("2009.ccp"), cedolarini({1, 2}));
    const QString vittima = altrove.filePath(QStringLiteral("vittima"));
    scriviFile(vittima, "dati di un altro file\n");
    FrmCedolarini *w = finestraCedolarini();
    w->txtCC->setText(QStringLiteral("109"));
    a.messaggi.azzera();
    // The walk looks the archive up by its name, as a path only; right after
    // that the archive is moved aside and the link takes its name.
    const QByteArray intero = ganci::nomeIntero(anno);
    bool messo = false;
    ganci::allaChiamata(
        ganci::Momento::Dopo, [intero](const ganci::Chiamata &c) { return ganci::ricerca(c) && c.percorso == intero; },
        [&] {
            messo = ::rename(nomeFs(anno).constData(), nomeFs(anno + QStringLiteral(".spostato")).constData()) == 0
                    && ::symlink(nomeFs(vittima).constData(), nomeFs(anno).constData()) == 0
                    && (::geteuid() != 0 || ::lchown(nomeFs(anno).constData(), kMembro, kMembro) == 0);
        });
    clic(w, "imgSalva");
    QVERIFY(messo);
    QCOMPARE(ganci::inAttesa(), 0);

    QVERIFY(w->lblPosizione->text().isEmpty());
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Messaggio di errore"));
    QCOMPARE(leggiFile(vittima), QByteArray("dati di un altro file\n"));
    QCOMPARE(QFileInfo(anno).symLinkTarget(), vittima);
    QCOMPARE(a.leggi(QStringLiteral("2009.ccp.spostato")), cedolarini({1, 2}));
}

// The registry is removed right after it was opened for a new card: the
// card is not "saved" into a file that no name reaches any more, and no
// registry is made anew.
void TestRiscritture::archivioTolto()
{
    const auto senzaGanci = qScopeGuard([] { ganci::azzera(); });
    Ambiente a;
    const QString registro = a.percorso(QStringLiteral("Esecutori.edb"));
    a.scrivi(QStringLiteral("Esecutori.edb"), QByteArray(980, 'A'));
    struct stat st;
    QCOMPARE(::stat(nomeFs(registro).constData(), &st), 0);
    frmEsecutori()->mostra();
    frmEsecutori()->txtEsecutore->setText(QStringLiteral("NUOVO"));
    a.messaggi.azzera();
    // The registry opened for writing (by its name, or through the
    // descriptor it was looked at with).
    const QByteArray intero = ganci::nomeIntero(registro);
    bool tolto = false;
    ganci::allaChiamata(
        ganci::Momento::Dopo,
        [intero, id = st](const ganci::Chiamata &c) {
            struct stat aperto;
            const bool perDescrittore = c.percorso.startsWith("/proc/self/fd/");
            return QByteArray(c.funzione).startsWith("open") && !ganci::ricerca(c)
                   && (c.flag & O_ACCMODE) != O_RDONLY && (perDescrittore || c.percorso == intero)
                   && ::stat(c.percorso.constData(), &aperto) == 0 && stessoFile(aperto, id);
        },
        [&] { tolto = ::unlink(nomeFs(registro).constData()) == 0; });
    clic(frmEsecutori(), "cmdSalva");
    QVERIFY(tolto);
    QCOMPARE(ganci::inAttesa(), 0);

    QVERIFY(frmEsecutori()->lblPosizione->text().isEmpty());
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Messaggio di errore"));
    QVERIFY(!QFileInfo::exists(registro));
}

void TestRiscritture::primoSalvataggio_data()
{
    QTest::addColumn<Riscrittura>("riscrittura");
    QTest::addColumn<bool>("senzaScambio");
    QTest::addColumn<bool>("temporaneoSostituito");
    for (const bool senza : {false, true}) {
        const char *sistema = senza ? ", senza scambio dei nomi" : "";
        QTest::addRow("impostazioni%s", sistema) << Riscrittura::Impostazioni << senza << false;
        QTest::addRow("nuova copia di backup%s", sistema) << Riscrittura::Backup << senza << false;
    }
    QTest::newRow("impostazioni, senza scambio dei nomi, temporaneo sostituito")
        << Riscrittura::Impostazioni << true << true;
    QTest::newRow("nuova copia di backup, senza scambio dei nomi, temporaneo sostituito")
        << Riscrittura::Backup << true << true;
}

// A file made new (the settings written the first time, a backup copy
// under a new name) takes its name only where nothing stands: a colleague's
// file put at that name right before the new one takes it stays, and the
// write is refused. So too on a file system without the no-replace rename
// (NFS, some FUSE ones), where the new file is given its name as a second
// name, which fails where the name is taken. There the new file has two
// names for a moment: a colleague's file put at its temporary name then is
// not removed in its stead, and the new file loses the name it took (with
// two names it would be refused).
void TestRiscritture::primoSalvataggio()
{
    QFETCH(Riscrittura, riscrittura);
    QFETCH(bool, senzaScambio);
    QFETCH(bool, temporaneoSostituito);
    ganci::senzaScambio(senzaScambio);
    const auto senzaGanci = qScopeGuard([] { ganci::azzera(); });
    Ambiente a;
    QTemporaryDir copie;
    a.scrivi(QStringLiteral("2009.ccp"), cedolarini({1, 2}));
    const bool backup = riscrittura == Riscrittura::Backup;
    const QString cartella = backup ? copie.path() : a.cartella();
    const QString nome = backup ? QStringLiteral("Cedolarini_ICI_anno_2009.bkb") : nomeFile(riscrittura);
    const QString bersaglio = cartella + QLatin1Char('/') + nome;
    const QStringList prima = voci(cartella);
    // Right before the new file takes the name (renamed, or linked), or
    // right after it got it as a second name.
    QString delCollega = bersaglio;
    const QByteArray intero = ganci::nomeIntero(bersaglio);
    ganci::allaChiamata(
        temporaneoSostituito ? ganci::Momento::Dopo : ganci::Momento::Prima,
        [intero, temporaneoSostituito](const ganci::Chiamata &c) {
            const QByteArray f(c.funzione);
            return (temporaneoSostituito ? f == "linkat" : f.startsWith("rename") || f.startsWith("link"))
                   && c.percorso == intero;
        },
        [&] {
            if (!temporaneoSostituito) {
                scriviFile(bersaglio, "del collega");
                return;
            }
            const QStringList t =
                QDir(cartella).entryList({QStringLiteral(".quorvale-temp.*")}, QDir::Files | QDir::Hidden);
            delCollega = t.size() == 1 ? cartella + QLatin1Char('/') + t.first() : QString();
            const QString altrove = cartella + QStringLiteral("/del collega");
            scriviFile(altrove, "del collega");
            ::rename(nomeFs(altrove).constData(), nomeFs(delCollega).constData());
        });

    bool riuscita = false;
    QByteArray dopo;
    esegui(riscrittura, a, QString(), copie.path(), &riuscita, &dopo);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(ganci::inAttesa(), 0);
    QVERIFY(!riuscita);
    QCOMPARE(leggiFile(delCollega), QByteArray("del collega"));
    QStringList attese = prima + QStringList{QFileInfo(delCollega).fileName()};
    attese.sort();
    QCOMPARE(voci(cartella), attese);
    QCOMPARE(a.leggi(QStringLiteral("2009.ccp")), cedolarini({1, 2}));
}

void TestRiscritture::riscritture_data()
{
    QTest::addColumn<Tipo>("tipo");
    QTest::addColumn<Riscrittura>("riscrittura");
    QTest::addColumn<bool>("senzaFileSenzaNome");
    QTest::addColumn<bool>("senzaScambio");
    const QList<QPair<const char *, Tipo>> tipi = {
        {"file", Tipo::Regolare}, {"collegamento", Tipo::Collegamento},
        {"collegamento, cartella protetta", Tipo::CartellaProtetta},
        {"collegamento di un altro utente", Tipo::CollegamentoAltrui},
        {"collegamento del proprietario del file", Tipo::CollegamentoDelProprietario},
        {"avvio senza il blocco della cartella", Tipo::SenzaBlocco},
        {"avvio senza il blocco, collegamento proprio a un file altrove", Tipo::SenzaBloccoCollegamento}};
    const QList<QPair<const char *, Riscrittura>> riscritture = {
        {"eliminazione", Riscrittura::Eliminazione}, {"salvataggio", Riscrittura::Salvataggio},
        {"impostazioni", Riscrittura::Impostazioni}, {"password", Riscrittura::Password},
        {"ripristino", Riscrittura::Ripristino}};
    // Each again on a file system that makes no unnamed files, where the
    // temporary file is made under its name, and on one that cannot
    // exchange two names, where it is renamed over the old file.
    const QList<std::tuple<const char *, bool, bool>> sistemi = {
        {"", false, false}, {", senza file senza nome", true, false}, {", senza scambio dei nomi", false, true}};
    for (const auto &[sistema, senzaNome, senzaScambio] : sistemi)
        for (const auto &t : tipi)
            for (const auto &r : riscritture)
                QTest::addRow("%s: %s%s", t.first, r.first, sistema)
                    << t.second << r.second << senzaNome << senzaScambio;
}

void TestRiscritture::riscritture()
{
    QFETCH(Tipo, tipo);
    QFETCH(Riscrittura, riscrittura);
    QFETCH(bool, senzaFileSenzaNome);
    QFETCH(bool, senzaScambio);
    ganci::senzaFileSenzaNome(senzaFileSenzaNome);
    ganci::senzaScambio(senzaScambio);
    const auto senzaGanci = qScopeGuard([] { ganci::azzera(); });
    Ambiente a;
    QTemporaryDir altrove;
    const QString cartellaDati = altrove.filePath(QStringLiteral("disco"));
    QDir().mkpath(cartellaDati);
    const QString nome = nomeFile(riscrittura);
    const QString vivo = a.percorso(nome);
    const bool collegamento = tipo != Tipo::Regolare && tipo != Tipo::SenzaBlocco;
    const bool senzaBlocco = tipo == Tipo::SenzaBlocco || tipo == Tipo::SenzaBloccoCollegamento;
    const bool altri = tipo == Tipo::CollegamentoAltrui || tipo == Tipo::CollegamentoDelProprietario || senzaBlocco;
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
    if (senzaBlocco) {
        // Started by a user who may only read the folder.
        QCOMPARE(::chmod(QFile::encodeName(a.cartella()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(vivo).constData(), 0666), 0);
        QCOMPARE(::seteuid(kAltro), 0);
        const bool avviato = riservaCartellaDati();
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
    const bool rifiutata = tipo == Tipo::CollegamentoAltrui || senzaBlocco;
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
    QTest::addColumn<bool>("senzaFileSenzaNome");
    const QList<QPair<const char *, Riscrittura>> riscritture = {
        {"backup", Riscrittura::Backup},           {"ripristino", Riscrittura::Ripristino},
        {"impostazioni", Riscrittura::Impostazioni}, {"password", Riscrittura::Password},
        {"eliminazione", Riscrittura::Eliminazione}};
    // Each again on a file system that makes no unnamed files: the
    // temporary file is then made under the very name a link was planted at.
    for (const bool senzaNome : {false, true})
        for (const auto &r : riscritture)
            QTest::addRow("%s%s", r.first, senzaNome ? ", senza file senza nome" : "") << r.second << senzaNome;
}

// Another user who may write into the folder (a shared backup folder, a
// group folder) plants links where the temporary file of a rewrite may go:
// at the fixed names earlier versions used, and at the very name the
// program is about to try. The rewrite goes through all the same, and the
// file the links name is never opened.
void TestRiscritture::collegamentiPiantati()
{
    QFETCH(Riscrittura, riscrittura);
    QFETCH(bool, senzaFileSenzaNome);
    ganci::senzaFileSenzaNome(senzaFileSenzaNome);
    const auto senzaGanci = qScopeGuard([] { ganci::azzera(); });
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
    // Whether a temporary file was made under its name.
    bool conNome = false;
    ganci::allaChiamata(
        ganci::Momento::Prima,
        [](const ganci::Chiamata &c) { return (c.flag & O_CREAT) && c.percorso.contains("/.quorvale-temp."); },
        [&] { conNome = true; });

    bool riuscita = false;
    QByteArray dopo;
    esegui(riscrittura, a, copia, copie, &riuscita, &dopo);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(riuscita);
    QCOMPARE(conNome, senzaFileSenzaNome);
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
    QCOMPARE(::chmod(QFile::encodeName(copie.path()).constData(), 0777), 0);
    avviaComeLettore(a);
    if (QTest::currentTestFailed())
        return;
    bool riuscita = false;
    QByteArray dopo;
    esegui(Riscrittura::Backup, a, QString(), copie.path(), &riuscita, &dopo);
    QVERIFY(riuscita);
    QFile f(copie.filePath(QStringLiteral("Cedolarini_ICI_anno_2009.bkb")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), cedolarini({1, 2}));
}

// Rewrites by the thousand, some failing half-way, leave no descriptor open;
// nor do rewrites whose temporary names are taken, rewrites refused before
// or after their temporary file is made, record files whose deletion or
// write fails at any step, saves, deletions, backups and settings that
// succeed, and reads and rewrites refused for what the file is.
void TestRiscritture::descrittori()
{
    using filesicuro::Passo;
    QTemporaryDir d;
    const QString file = d.filePath(QStringLiteral("Cedolarini.ini"));
    // The descriptors that lead to the test's folder, to what it holds, or
    // to a folder above it (the walk's steps): the process's others (the
    // toolkit's, the system's) come and go as they will.
    const QByteArray cartella = QFile::encodeName(QFileInfo(d.path()).canonicalFilePath());
    const auto aperti = [&cartella] {
        qsizetype n = 0;
        const QDir descrittori(QStringLiteral("/proc/self/fd"));
        for (const QString &fd : descrittori.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            char dove[4096];
            const ssize_t l = ::readlink(QByteArray("/proc/self/fd/" + fd.toLatin1()).constData(), dove, sizeof dove);
            if (l <= 0 || size_t(l) == sizeof dove)
                continue;
            const QByteArray p(dove, l);
            if (p.startsWith(cartella + '/') || cartella == p || cartella.startsWith(p == "/" ? p : p + '/'))
                ++n;
        }
        return n;
    };
    const auto leggi = [](const QString &percorso) {
        QFile f(percorso);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("illeggibile");
    };
    QVERIFY(filesicuro::scriviTutto(file, "prima"));

    // What the folder holds besides: a year archive; a pipe at the name of
    // another; names that temporary files of the settings file and of a new
    // file would take, held by a file, a folder or a link.
    const QString archivio = d.filePath(QStringLiteral("2030.ccp"));
    const QByteArray schede = cedolarini({1, 2, 3});
    {
        QFile f(archivio);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(schede);
    }
    const QString tubo = d.filePath(QStringLiteral("2031.ccp"));
    QCOMPARE(::mkfifo(QFile::encodeName(tubo).constData(), 0644), 0);
    const QString nuovo = d.filePath(QStringLiteral("Esecutori.edb"));
    QStringList presi;
    for (int i = 0; i < 100; ++i)
        presi << QStringLiteral("Pr%1").arg(i, 4, 10, QLatin1Char('0'));
    for (const QString &bersaglio : {file, nuovo}) {
        for (int i = 0; i < presi.size(); ++i) {
            const QString preso = filesicuro::nomeTemporaneo(bersaglio, presi.at(i));
            if (i % 3 == 1) {
                QVERIFY(QDir().mkdir(preso));
            } else if (i % 3 == 2) {
                QVERIFY(QFile::link(archivio, preso));
            } else {
                QFile f(preso);
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
        }
    }
    const QStringList voci = QDir(d.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                      | QDir::NoDotAndDotDot);
    const qsizetype prima = aperti();

    const Passo passi[] = {Passo::Apertura, Passo::Scrittura, Passo::Flush, Passo::Chiusura, Passo::Rinomina};
    for (int i = 0; i < 1100; ++i) {
        if (i % 10 == 0)
            filesicuro::iniettaGuasto(passi[(i / 10) % 5]);
        filesicuro::scriviTutto(file, QByteArray::number(i));
        filesicuro::azzeraGuasti();
    }
    QCOMPARE(aperti(), prima);

    // Names taken: a few, then a free one; or every name tried. The new
    // file is made new each time.
    for (const QString &bersaglio : {file, nuovo}) {
        for (const int quanti : {3, 100}) {
            QFile::remove(nuovo);
            const QByteArray vecchi = leggi(bersaglio);
            const QByteArray dati = QByteArray::number(quanti) + " nomi presi";
            filesicuro::fissaNomiTemporanei(presi.mid(0, quanti));
            const bool scritto = filesicuro::scriviTutto(bersaglio, dati);
            filesicuro::azzeraGuasti();
            QVERIFY(scritto || quanti == 100);
            QCOMPARE(leggi(bersaglio), scritto ? dati : vecchi);
        }
    }
    QFile::remove(nuovo);
    QCOMPARE(aperti(), prima);

    // Refused before the temporary file: a pipe at the name; a folder where
    // writes are refused.
    QVERIFY(!filesicuro::scriviTutto(tubo, "mai"));
    QCOMPARE(errno, EPERM);
    filesicuro::vietaScritture(d.path());
    QVERIFY(!filesicuro::scriviTutto(file, "mai"));
    QCOMPARE(errno, EACCES);
    filesicuro::vietaScritture(QString());
    // Refused after it: the target gave way to another file meanwhile.
    for (const QString &bersaglio : {file, nuovo}) {
        filesicuro::FileTemporaneo t;
        QVERIFY(t.crea(bersaglio));
        QVERIFY(filesicuro::scrivi(t.file(), "mai"));
        const QString altro = d.filePath(QStringLiteral("altro"));
        {
            QFile f(altro);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("messo al suo posto");
        }
        QCOMPARE(::rename(QFile::encodeName(altro).constData(), QFile::encodeName(bersaglio).constData()), 0);
        QVERIFY(!t.metti());
        QCOMPARE(errno, EBUSY);
    }
    QVERIFY(QFile::remove(nuovo));
    QCOMPARE(aperti(), prima);

    // A record file's deletion or write failing at each of its steps, and
    // a first write into a new archive.
    for (const Passo passo : passi) {
        schede::FileSchede f(archivio, SchedaCedolarino::kLunghezza);
        QVERIFY(f.apri());
        filesicuro::iniettaGuasto(passo);
        QVERIFY(!f.elimina(2));
        filesicuro::azzeraGuasti();
    }
    for (const Passo passo : {Passo::Scrittura, Passo::Flush, Passo::Chiusura}) {
        for (const QString &percorso : {archivio, nuovo}) {
            schede::FileSchede f(percorso, SchedaCedolarino::kLunghezza);
            QVERIFY(f.apri());
            filesicuro::iniettaGuasto(passo);
            QVERIFY(!f.scrivi(1, cedolarino(9)));
            filesicuro::azzeraGuasti();
        }
    }
    QCOMPARE(aperti(), prima);
    QCOMPARE(leggi(archivio), schede);
    QCOMPARE(leggi(file), QByteArray("messo al suo posto"));
    QCOMPARE(QDir(d.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), voci);

    // What succeeds: a slip written over and one appended in place, a
    // deletion, a backup and a line of the settings, each a few times.
    const QString copia = d.filePath(QStringLiteral("copia.bkb"));
    for (int i = 0; i < 3; ++i) {
        schede::FileSchede f(archivio, SchedaCedolarino::kLunghezza);
        QVERIFY(f.apri());
        QVERIFY(f.scrivi(1, cedolarino(1)));
        QVERIFY(f.apri());
        QVERIFY(f.aggiungi(cedolarino(9)));
        QVERIFY(f.apri());
        QVERIFY(f.elimina(4));
        QCOMPARE(backup::copia(backup::Archivio::Anno, archivio, copia), backup::codice::Riuscito);
        QVERIFY(profilo::scrivi(file, margini::kSezione, margini::kSinistro, QString::number(i)));
    }
    QVERIFY(QFile::remove(copia));
    QCOMPARE(leggi(archivio), schede);
    QCOMPARE(aperti(), prima);

    // What is refused for what the file is: one with another name, one
    // longer than any archive, a pipe, and (as the superuser) a file a link
    // of another user names. And a slip written into an archive that got a
    // second name after it was opened.
    const QString conNomi = d.filePath(QStringLiteral("2032.ccp"));
    const QString grande = d.filePath(QStringLiteral("2033.ccp"));
    const QString collegato = d.filePath(QStringLiteral("2034.ccp"));
    scriviFile(conNomi, schede);
    QCOMPARE(::link(nomeFs(conNomi).constData(), nomeFs(d.filePath(QStringLiteral("altro nome"))).constData()), 0);
    scriviFile(grande, QByteArray());
    QVERIFY(::truncate(QFile::encodeName(grande).constData(), schede::byteMassimi(SchedaCedolarino::kLunghezza) + 1)
            == 0);
    QStringList rifiutati{conNomi, grande, tubo};
    if (::geteuid() == 0) {
        QVERIFY(QFile::link(archivio, collegato));
        QCOMPARE(::lchown(QFile::encodeName(collegato).constData(), kMembro, kMembro), 0);
        rifiutati << collegato;
    }
    for (const QString &p : rifiutati) {
        schede::FileSchede f(p, SchedaCedolarino::kLunghezza);
        QVERIFY2(!f.apri(), qPrintable(p));
        QByteArray dati;
        QVERIFY(!filesicuro::leggiTutto(p, &dati, 1 << 20));
        QVERIFY(backup::copia(backup::Archivio::Anno, p, copia) != backup::codice::Riuscito);
        if (p != grande)
            QVERIFY(!filesicuro::scriviTutto(p, "mai"));
    }
    {
        schede::FileSchede f(archivio, SchedaCedolarino::kLunghezza);
        QVERIFY(f.apri());
        const QString secondo = d.filePath(QStringLiteral("secondo nome"));
        QCOMPARE(::link(QFile::encodeName(archivio).constData(), QFile::encodeName(secondo).constData()), 0);
        QVERIFY(!f.scrivi(1, cedolarino(8)));
        QCOMPARE(f.ultimoErrore(), EMLINK);
        QVERIFY(!f.elimina(1));
        QVERIFY(QFile::remove(secondo));
    }
    QCOMPARE(aperti(), prima);
    QCOMPARE(leggi(archivio), schede);
    QCOMPARE(leggi(conNomi), schede);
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

void TestRiscritture::cartellaScambiata_data()
{
    QTest::addColumn<Riscrittura>("riscrittura");
    QTest::addColumn<bool>("delMembro");
    QTest::addColumn<bool>("primaDelControllo");
    QTest::addColumn<int>("volta");
    // volta: which lookup of the member's file, from the start of the
    // operation, is the one of the walk whose place the write uses (the
    // margins read the file first, reaching it and opening it as a path,
    // then rewrite it).
    const QList<std::tuple<const char *, Riscrittura, int>> riscritture = {
        {"salvataggio", Riscrittura::Salvataggio, 1},
        {"eliminazione", Riscrittura::Eliminazione, 1},
        {"impostazioni", Riscrittura::Impostazioni, 3},
        {"ripristino", Riscrittura::Ripristino, 1}};
    for (const bool primaDelControllo : {false, true})
        for (const bool delMembro : {true, false})
            for (const auto &[nome, r, volta] : riscritture)
                QTest::addRow("%s, collegamento %s: %s", primaDelControllo ? "prima del controllo" : "dopo il controllo",
                              delMembro ? "del membro" : "proprio", nome)
                    << r << delMembro << primaDelControllo << volta;
}

// A member of the group keeps the file in a folder of theirs, and the
// program folder's file is a link to it (the member's link, or one of the
// user who runs the program). The member swaps that folder with a link of
// theirs to a folder of the superuser's that holds a file of the same name,
// at an exact moment of a rewrite:
// - right after the program looked the file up in the member's folder: the
//   folder was checked and every later step is made in the folder reached,
//   so the rewrite lands in the member's file, under its new name;
// - right after it looked the program folder's link up: the walk then meets
//   the member's link to the superuser's folder and refuses.
// Either way the superuser's file is as it was. Through the member's link
// the file opened must be the member's as well; the link of the user who
// runs the program leaves the walk alone to keep the superuser's file out.
void TestRiscritture::cartellaScambiata()
{
    if (::geteuid() != 0)
        QSKIP("other users' files can be made only by the superuser");
    QFETCH(Riscrittura, riscrittura);
    QFETCH(bool, delMembro);
    QFETCH(bool, primaDelControllo);
    QFETCH(int, volta);
    const auto senzaGanci = qScopeGuard([] { ganci::azzera(); });
    Ambiente a;
    QTemporaryDir altrove;
    const QString nome = nomeFile(riscrittura);
    const QString membro = altrove.filePath(QStringLiteral("membro"));
    const QString dir = membro + QStringLiteral("/dir");
    const QString alt = membro + QStringLiteral("/alt");
    const QString riservata = altrove.filePath(QStringLiteral("riservata"));
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(QDir().mkpath(riservata));
    const bool archivio = riscrittura != Riscrittura::Impostazioni;
    const QByteArray suoi = archivio ? cedolarini({1, 2, 3}) : QByteArray("[Margini]\r\nSinistro=+1,0\r\n");
    // The superuser's archive holds the same slips, so that the checks of
    // the slip on screen cannot tell the two files apart.
    const QByteArray riservati = archivio ? cedolarini({1, 2, 3}) : QByteArray("[Margini]\r\nSinistro=+3,0\r\n");
    scriviFile(dir + QLatin1Char('/') + nome, suoi);
    scriviFile(riservata + QLatin1Char('/') + nome, riservati);
    QCOMPARE(::chmod(nomeFs(riservata).constData(), 0700), 0);
    QCOMPARE(::chmod(nomeFs(riservata + QLatin1Char('/') + nome).constData(), 0600), 0);
    for (const QString &p : {membro, dir, dir + QLatin1Char('/') + nome})
        QCOMPARE(::chown(nomeFs(p).constData(), kMembro, kMembro), 0);
    QVERIFY(QFile::link(riservata, alt));
    QCOMPARE(::lchown(nomeFs(alt).constData(), kMembro, kMembro), 0);
    const QString vivo = a.percorso(nome);
    QVERIFY(QFile::link(dir + QLatin1Char('/') + nome, vivo));
    if (delMembro)
        QCOMPARE(::lchown(nomeFs(vivo).constData(), kMembro, kMembro), 0);
    const QString proprietaVivo = proprieta(vivo);
    const QString proprietaRiservati = proprieta(riservata + QLatin1Char('/') + nome);
    QCOMPARE(proprietaRiservati, QStringLiteral("0:0 0600"));
    const QString copia = altrove.filePath(QStringLiteral("copia.bkb"));
    scriviFile(copia, cedolarini({7, 8}));

    const auto alVia = [&] {
        const auto scambio = [&] { scambia(dir, alt); };
        if (primaDelControllo) {
            ganci::allaChiamata(ganci::Momento::Dopo, vivo, scambio);
            return;
        }
        ganci::allaChiamata(
            ganci::Momento::Dopo,
            [nome = ganci::nomeIntero(dir + QLatin1Char('/') + nome), volta, n = 0](const ganci::Chiamata &c) mutable {
                return ganci::ricerca(c) && c.percorso == nome && ++n == volta;
            },
            scambio);
    };
    bool riuscita = false;
    QByteArray dopo;
    esegui(riscrittura, a, copia, QString(), &riuscita, &dopo, false, alVia);
    if (QTest::currentTestFailed())
        return;

    // The swap came: the member's folder is now "alt", "dir" their link.
    QCOMPARE(ganci::inAttesa(), 0);
    QCOMPARE(QFileInfo(dir).symLinkTarget(), riservata);
    // The superuser's file is as it was, and alone in its folder.
    QCOMPARE(leggiFile(riservata + QLatin1Char('/') + nome), riservati);
    QCOMPARE(proprieta(riservata + QLatin1Char('/') + nome), proprietaRiservati);
    QCOMPARE(voci(riservata), QStringList{nome});
    // The program folder's link is as it was.
    QCOMPARE(QFileInfo(vivo).symLinkTarget(), dir + QLatin1Char('/') + nome);
    QCOMPARE(proprieta(vivo), proprietaVivo);
    // The member's file holds the rewrite when it went on; it is still
    // theirs, and nothing is left beside it.
    QCOMPARE(riuscita, !primaDelControllo);
    QCOMPARE(leggiFile(alt + QLatin1Char('/') + nome), riuscita ? dopo : suoi);
    QCOMPARE(proprieta(alt + QLatin1Char('/') + nome).section(QLatin1Char(' '), 0, 0),
             QStringLiteral("%1:%1").arg(kMembro));
    QCOMPARE(voci(alt), QStringList{nome});
    if (!riuscita && riscrittura == Riscrittura::Salvataggio)
        QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Il sistema non permette di salvare i dati.") + P
                                                + "Accertarsi che il file di archivio non abbia attributi di "
                                                  "protezione.");
}

void TestRiscritture::archivioScambiato_data()
{
    QTest::addColumn<Riscrittura>("riscrittura");
    QTest::addColumn<bool>("rimesso");
    QTest::addColumn<bool>("senzaScambio");
    const QList<QPair<const char *, Riscrittura>> riscritture = {{"eliminazione", Riscrittura::Eliminazione},
                                                                 {"impostazioni", Riscrittura::Impostazioni},
                                                                 {"ripristino", Riscrittura::Ripristino}};
    // Again on a file system that cannot exchange two names.
    for (const bool senzaScambio : {false, true}) {
        const char *sistema = senzaScambio ? ", senza scambio dei nomi" : "";
        for (const auto &r : riscritture) {
            QTest::addRow("%s%s", r.first, sistema) << r.second << false << senzaScambio;
            QTest::addRow("%s, rimesso prima della rinomina%s", r.first, sistema) << r.second << true << senzaScambio;
        }
    }
}

// The group's file in the program folder is swapped, right before the
// temporary file of a rewrite is made, with a member's link to a file of the
// superuser's that only the superuser may read. The rewrite puts the new
// file only where the file it opened still is: it is refused, and both files
// stay as they were. When the member swaps the names back before the rename
// (rimesso), the rewrite goes through, and the new file has the owner, group
// and mode of the file opened, not of the one the link named meanwhile.
void TestRiscritture::archivioScambiato()
{
    if (::geteuid() != 0)
        QSKIP("other users' files can be made only by the superuser");
    QFETCH(Riscrittura, riscrittura);
    QFETCH(bool, rimesso);
    QFETCH(bool, senzaScambio);
    ganci::senzaScambio(senzaScambio);
    const auto senzaGanci = qScopeGuard([] { ganci::azzera(); });
    Ambiente a;
    QTemporaryDir altrove;
    const QString nome = nomeFile(riscrittura);
    const bool archivio = riscrittura != Riscrittura::Impostazioni;
    const QByteArray delGruppo = archivio ? cedolarini({1, 2, 3}) : QByteArray("[Margini]\r\nSinistro=+1,0\r\n");
    const QByteArray riservati = archivio ? cedolarini({4, 5}) : QByteArray("[Margini]\r\nSinistro=+3,0\r\n");
    const QString vivo = a.percorso(nome);
    a.scrivi(nome, delGruppo);
    QCOMPARE(::chown(nomeFs(vivo).constData(), 0, 60942), 0);
    QCOMPARE(::chmod(nomeFs(vivo).constData(), 0664), 0);
    const QString riservata = altrove.filePath(QStringLiteral("riservata"));
    const QString riservato = riservata + QLatin1Char('/') + nome;
    QVERIFY(QDir().mkpath(riservata));
    scriviFile(riservato, riservati);
    QCOMPARE(::chmod(nomeFs(riservata).constData(), 0700), 0);
    QCOMPARE(::chmod(nomeFs(riservato).constData(), 0600), 0);
    const QString scambio = a.percorso(QStringLiteral("scambio"));
    QVERIFY(QFile::link(riservato, scambio));
    QCOMPARE(::lchown(nomeFs(scambio).constData(), kMembro, kMembro), 0);
    const QString copia = altrove.filePath(QStringLiteral("copia.bkb"));
    scriviFile(copia, cedolarini({7, 8}));
    const QStringList prima = a.voci();

    bool riuscita = false;
    QByteArray dopo;
    esegui(riscrittura, a, copia, QString(), &riuscita, &dopo, false, [&] {
        ganci::primaDelTemporaneo([&] {
            scambia(vivo, scambio);
            // Back once the temporary file, made and given its owner, group
            // and mode, takes its name in the folder.
            if (rimesso)
                ganci::allaChiamata(
                    ganci::Momento::Dopo,
                    [](const ganci::Chiamata &c) {
                        return qstrcmp(c.funzione, "linkat") == 0 && c.percorso.contains("/.quorvale-temp.");
                    },
                    [&] { scambia(vivo, scambio); });
        });
    });
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(ganci::inAttesa(), 0);
    QCOMPARE(riuscita, rimesso);
    if (rimesso) {
        QCOMPARE(a.leggi(nome), dopo);
        QCOMPARE(proprieta(vivo), QStringLiteral("0:60942 0664"));
        QCOMPARE(QFileInfo(scambio).symLinkTarget(), riservato);
        QCOMPARE(leggiFile(riservato), riservati);
        QCOMPARE(proprieta(riservato), QStringLiteral("0:0 0600"));
        QCOMPARE(a.voci(), prima);
        return;
    }
    // The program folder's name is still the member's link, the group's
    // file (now under the other name) and the superuser's as they were, and
    // no temporary file is left.
    QCOMPARE(QFileInfo(vivo).symLinkTarget(), riservato);
    QCOMPARE(proprieta(vivo).section(QLatin1Char(' '), 0, 0), QStringLiteral("%1:%1").arg(kMembro));
    QCOMPARE(leggiFile(scambio), delGruppo);
    QCOMPARE(proprieta(scambio), QStringLiteral("0:60942 0664"));
    QCOMPARE(leggiFile(riservato), riservati);
    QCOMPARE(proprieta(riservato), QStringLiteral("0:0 0600"));
    QCOMPARE(voci(riservata), QStringList{nome});
    QCOMPARE(a.voci(), prima);
}

void TestRiscritture::collegamentoPendenteAltrui_data()
{
    QTest::addColumn<Riscrittura>("riscrittura");
    QTest::newRow("impostazioni") << Riscrittura::Impostazioni;
    QTest::newRow("ripristino") << Riscrittura::Ripristino;
}

// A member's link in the program folder names a missing file in a folder
// only the superuser may write: nothing is ever made there through it.
void TestRiscritture::collegamentoPendenteAltrui()
{
    if (::geteuid() != 0)
        QSKIP("other users' files can be made only by the superuser");
    QFETCH(Riscrittura, riscrittura);
    Ambiente a;
    QTemporaryDir altrove;
    const QString nome = nomeFile(riscrittura);
    const QString riservata = altrove.filePath(QStringLiteral("riservata"));
    QVERIFY(QDir().mkpath(riservata));
    QCOMPARE(::chmod(nomeFs(riservata).constData(), 0700), 0);
    const QString vivo = a.percorso(nome);
    QVERIFY(QFile::link(riservata + QLatin1Char('/') + nome, vivo));
    QCOMPARE(::lchown(nomeFs(vivo).constData(), kMembro, kMembro), 0);
    const QString copia = altrove.filePath(QStringLiteral("copia.bkb"));
    scriviFile(copia, cedolarini({7, 8}));

    bool riuscita = false;
    QByteArray dopo;
    esegui(riscrittura, a, copia, QString(), &riuscita, &dopo);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(!riuscita);
    QCOMPARE(voci(riservata), QStringList());
    QCOMPARE(QFileInfo(vivo).symLinkTarget(), riservata + QLatin1Char('/') + nome);
}

void TestRiscritture::senzaBloccoAttraversoCollegamento_data()
{
    QTest::addColumn<bool>("cartellaCollegata");
    QTest::newRow("cartella delle copie collegata alla cartella del programma") << true;
    QTest::newRow("copia collegata a un file nella cartella del programma") << false;
}

// Without the folder's lock nothing is written in the program folder, not
// even through a link elsewhere that leads there: a backup whose folder is a
// link to the program folder, or whose copy is a link to a file in it.
void TestRiscritture::senzaBloccoAttraversoCollegamento()
{
    if (::geteuid() != 0)
        QSKIP("another user can be taken only by the superuser");
    QFETCH(bool, cartellaCollegata);
    Ambiente a;
    QTemporaryDir altrove;
    a.scrivi(QStringLiteral("2009.ccp"), cedolarini({1, 2}));
    avviaComeLettore(a);
    if (QTest::currentTestFailed())
        return;
    const QString copie = altrove.filePath(QStringLiteral("copie"));
    const QString nomeCopia = QStringLiteral("Cedolarini_ICI_anno_2009.bkb");
    if (cartellaCollegata) {
        QVERIFY(QFile::link(a.cartella(), copie));
    } else {
        QVERIFY(QDir().mkpath(copie));
        QVERIFY(QFile::link(a.percorso(nomeCopia), copie + QLatin1Char('/') + nomeCopia));
    }
    const QStringList prima = a.voci();

    bool riuscita = false;
    QByteArray dopo;
    esegui(Riscrittura::Backup, a, QString(), copie, &riuscita, &dopo);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(!riuscita);
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Impossibile effettuare il backup.") + P
                                            + "Accertarsi che la cartella e il file di destinazione non siano "
                                              "protetti dalla scrittura.");
    QCOMPARE(a.voci(), prima);
    QCOMPARE(a.leggi(QStringLiteral("2009.ccp")), cedolarini({1, 2}));
}

void TestRiscritture::letturaAttraversoCollegamentoAltrui_data()
{
    QTest::addColumn<Riscrittura>("riscrittura");
    QTest::newRow("backup dell'archivio") << Riscrittura::Backup;
    QTest::newRow("ripristino della copia") << Riscrittura::Ripristino;
}

// A member's link to a file only the superuser may read is not followed for
// a read either: the year's archive that is such a link is not copied into a
// backup, and a copy chosen for a restore that is such a link is not read.
void TestRiscritture::letturaAttraversoCollegamentoAltrui()
{
    if (::geteuid() != 0)
        QSKIP("other users' files can be made only by the superuser");
    QFETCH(Riscrittura, riscrittura);
    Ambiente a;
    QTemporaryDir altrove;
    const QString riservata = altrove.filePath(QStringLiteral("riservata"));
    const QString riservato = riservata + QStringLiteral("/segreti.ccp");
    QVERIFY(QDir().mkpath(riservata));
    // Slips as a copy holds them, so that only the link tells them apart.
    scriviFile(riservato, cedolarini({4, 5}));
    QCOMPARE(::chmod(nomeFs(riservato).constData(), 0600), 0);
    QCOMPARE(::chmod(nomeFs(riservata).constData(), 0700), 0);
    const QString copie = altrove.filePath(QStringLiteral("copie"));
    QVERIFY(QDir().mkpath(copie));
    const bool backup = riscrittura == Riscrittura::Backup;
    const QString collegamento = backup ? a.percorso(QStringLiteral("2009.ccp")) : altrove.filePath("copia.bkb");
    QVERIFY(QFile::link(riservato, collegamento));
    QCOMPARE(::lchown(nomeFs(collegamento).constData(), kMembro, kMembro), 0);
    if (!backup)
        a.scrivi(QStringLiteral("2009.ccp"), cedolarini({1, 2, 3}));

    frmSelezione()->txtAnno->setText(QStringLiteral("2009"));
    frmSelezione()->mostra();
    a.scelte.percorsi = {backup ? copie : collegamento};
    QVERIFY(guidaAnno(!backup));

    if (backup) {
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Backup non riuscito"));
        QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Impossibile effettuare il backup.") + P
                                                + "Si è verificato un errore durante la copia del file: nessun "
                                                  "file è stato modificato.");
        QCOMPARE(voci(copie), QStringList());
    } else {
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Ripristino non riuscito"));
        QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Impossibile effettuare il ripristino.") + P
                                                + "Accertarsi che il file di backup selezionato esista e sia "
                                                  "leggibile.");
        QCOMPARE(a.leggi(QStringLiteral("2009.ccp")), cedolarini({1, 2, 3}));
    }
    QCOMPARE(leggiFile(riservato), cedolarini({4, 5}));
}

void TestRiscritture::archiviScambiati_data()
{
    QTest::addColumn<Riscrittura>("riscrittura");
    QTest::addColumn<Scambio>("scambio");
    const QList<QPair<const char *, Riscrittura>> riscritture = {{"eliminazione", Riscrittura::Eliminazione},
                                                                 {"ripristino", Riscrittura::Ripristino}};
    const QList<QPair<const char *, Scambio>> scambi = {
        {"archivi scambiati prima della sostituzione", Scambio::PrimaDellaSostituzione},
        {"archivi scambiati dopo la sostituzione", Scambio::DopoLaSostituzione},
        {"vecchio file scambiato con l'altro archivio", Scambio::VecchioConAltroArchivio},
        {"archivi scambiati prima della sostituzione e prima del ritorno", Scambio::PrimaDelRitorno}};
    for (const auto &r : riscritture)
        for (const auto &c : scambi)
            QTest::addRow("%s: %s", r.first, c.first) << r.second << c.second;
}

// A member of the group exchanges the names of two archives of the folder,
// or of the old file a rewrite took the place of and the other archive, at
// the moment the rewrite of one puts its new file in place. Whatever the
// names, neither archive loses a record: a rewrite that finds another file
// at its name puts everything back and is refused, and only the file it
// opened is ever removed. Where the member exchanges them again before the
// rewrite exchanges its names back, nothing can be put back: the message
// says where the new file and the old one now are, and the old one, which
// came out under the temporary's name, gets a name no clean-up removes.
void TestRiscritture::archiviScambiati()
{
    QFETCH(Riscrittura, riscrittura);
    QFETCH(Scambio, scambio);
    const auto senzaGanci = qScopeGuard([] { ganci::azzera(); });
    Ambiente a;
    QTemporaryDir altrove;
    const QString anno = a.percorso(QStringLiteral("2009.ccp"));
    const QString altro = a.percorso(QStringLiteral("2008.ccp"));
    a.scrivi(QStringLiteral("2009.ccp"), cedolarini({1, 2, 3}));
    a.scrivi(QStringLiteral("2008.ccp"), cedolarini({4, 5}));
    const QString copia = altrove.filePath(QStringLiteral("copia.bkb"));
    scriviFile(copia, cedolarini({7, 8}));
    const QStringList prima = a.voci();
    const QByteArray nomeAnno = ganci::nomeIntero(anno);
    filesicuro::fissaNomiTemporanei({QStringLiteral("AAAAAA"), QStringLiteral("BBBBBB")});
    // The step that puts the new file at the archive's name.
    const auto sostituzione = [nomeAnno](const ganci::Chiamata &c) {
        return QByteArray(c.funzione).startsWith("rename") && c.percorso == nomeAnno;
    };
    const auto alVia = [&] {
        if (scambio == Scambio::PrimaDellaSostituzione) {
            ganci::allaChiamata(ganci::Momento::Prima, sostituzione, [&] { scambia(anno, altro); });
        } else if (scambio == Scambio::PrimaDelRitorno) {
            ganci::allaChiamata(ganci::Momento::Prima, sostituzione, [&, sostituzione] {
                scambia(anno, altro);
                ganci::allaChiamata(ganci::Momento::Prima, sostituzione, [&] { scambia(anno, altro); });
            });
        } else if (scambio == Scambio::DopoLaSostituzione) {
            ganci::allaChiamata(ganci::Momento::Dopo, sostituzione, [&] { scambia(anno, altro); });
        } else {
            ganci::allaChiamata(ganci::Momento::Dopo, sostituzione, [&] {
                const QStringList temporanei = QDir(a.cartella())
                                                   .entryList({QStringLiteral(".quorvale-temp.2009.ccp.*")},
                                                              QDir::Files | QDir::Hidden);
                if (temporanei.size() == 1)
                    scambia(a.percorso(temporanei.first()), altro);
            });
        }
    };
    const QString recuperato = QStringLiteral("2009.ccp.recuperato.BBBBBB");
    const QString motivo =
        scambio != Scambio::PrimaDelRitorno
            ? QString()
            : P + "Durante l'operazione un altro utente ha spostato i file della cartella "
                  + QFileInfo(a.cartella()).canonicalFilePath()
                  + " e non è stato possibile rimetterli come erano: la nuova versione di «2009.ccp» si trova ora "
                    "nel file «2008.ccp»; la versione precedente si trova nel file «"
                  + recuperato + "»." + P
                  + "Prima di continuare a lavorare, rimettere ciascun file al suo nome insieme a chi condivide la "
                    "cartella o con l'aiuto dell'amministratore del sistema.";
    bool riuscita = false;
    QByteArray dopo;
    esegui(riscrittura, a, copia, QString(), &riuscita, &dopo, false, alVia, motivo);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(ganci::inAttesa(), 0);
    // Each archive's records are whole, at the name the member left them
    // under; the rewrite went through only where the file it took the place
    // of was the one it opened.
    QCOMPARE(riuscita, scambio == Scambio::DopoLaSostituzione);
    switch (scambio) {
    case Scambio::PrimaDellaSostituzione:
        QCOMPARE(a.leggi(QStringLiteral("2009.ccp")), cedolarini({4, 5}));
        QCOMPARE(a.leggi(QStringLiteral("2008.ccp")), cedolarini({1, 2, 3}));
        break;
    case Scambio::DopoLaSostituzione:
        QCOMPARE(a.leggi(QStringLiteral("2009.ccp")), cedolarini({4, 5}));
        QCOMPARE(a.leggi(QStringLiteral("2008.ccp")), dopo);
        break;
    case Scambio::VecchioConAltroArchivio:
        QCOMPARE(a.leggi(QStringLiteral("2009.ccp")), cedolarini({4, 5}));
        QCOMPARE(a.leggi(QStringLiteral("2008.ccp")), cedolarini({1, 2, 3}));
        break;
    case Scambio::PrimaDelRitorno:
        QCOMPARE(a.leggi(QStringLiteral("2009.ccp")), cedolarini({4, 5}));
        QCOMPARE(a.leggi(QStringLiteral("2008.ccp")), dopo);
        QCOMPARE(a.leggi(recuperato), cedolarini({1, 2, 3}));
        QCOMPARE(a.voci(), QStringList(prima + QStringList{recuperato}));
        return;
    }
    QCOMPARE(a.voci(), prima);
}

void TestRiscritture::comeUnUtente_data()
{
    QTest::addColumn<Caso>("caso");
    QTest::addColumn<Riscrittura>("riscrittura");
    QTest::newRow("collegamento proprio a un file di un collega: salvataggio")
        << Caso::CollegamentoAUnCollega << Riscrittura::Salvataggio;
    QTest::newRow("collegamento proprio a un file di un collega: eliminazione")
        << Caso::CollegamentoAUnCollega << Riscrittura::Eliminazione;
    QTest::newRow("collegamento del superutente sulla via della cartella delle copie: backup")
        << Caso::CollegamentoDelSuperutente << Riscrittura::Backup;
    QTest::newRow("copia resa di sola lettura dal suo proprietario: backup")
        << Caso::CopiaDiSolaLettura << Riscrittura::Backup;
}

// Run as a user other than the superuser (the files the user may use are
// handed over to "nobody"): a link of the user's own to a colleague's file
// is followed, and so is one of the superuser's on the way (a home moved
// to another disk, say); a backup copy its owner made read-only is not
// replaced.
void TestRiscritture::comeUnUtente()
{
    if (::geteuid() != 0)
        QSKIP("other users' files can be made only by the superuser");
    QFETCH(Caso, caso);
    QFETCH(Riscrittura, riscrittura);
    Ambiente a;
    QTemporaryDir altrove;
    QCOMPARE(::chmod(nomeFs(altrove.path()).constData(), 0755), 0);
    const QString collega = altrove.filePath(QStringLiteral("collega"));
    const QString radice = altrove.filePath(QStringLiteral("radice"));
    const QString reali = altrove.filePath(QStringLiteral("copie"));
    for (const QString &c : {collega, radice, reali})
        QVERIFY(QDir().mkpath(c));
    const QString nomeCopia = QStringLiteral("Cedolarini_ICI_anno_2009.bkb");
    const QString vecchiaCopia = reali + QLatin1Char('/') + nomeCopia;
    QString cartellaCopie = reali;
    QString archivio = a.percorso(QStringLiteral("2009.ccp"));
    switch (caso) {
    case Caso::CollegamentoAUnCollega:
        // The colleague's folder and file, which everyone may write.
        archivio = collega + QStringLiteral("/2009.ccp");
        scriviFile(archivio, cedolarini({1, 2, 3}));
        QCOMPARE(::chown(nomeFs(collega).constData(), kMembro, kMembro), 0);
        QCOMPARE(::chmod(nomeFs(collega).constData(), 0777), 0);
        QCOMPARE(::chown(nomeFs(archivio).constData(), kMembro, kMembro), 0);
        QCOMPARE(::chmod(nomeFs(archivio).constData(), 0666), 0);
        QVERIFY(QFile::link(archivio, a.percorso(QStringLiteral("2009.ccp"))));
        break;
    case Caso::CollegamentoDelSuperutente:
        a.scrivi(QStringLiteral("2009.ccp"), cedolarini({1, 2, 3}));
        cartellaCopie = radice + QStringLiteral("/copie");
        QVERIFY(QFile::link(reali, cartellaCopie));
        break;
    case Caso::CopiaDiSolaLettura:
        a.scrivi(QStringLiteral("2009.ccp"), cedolarini({1, 2, 3}));
        scriviFile(vecchiaCopia, "copia di ieri");
        QCOMPARE(::chmod(nomeFs(vecchiaCopia).constData(), 0444), 0);
        a.messaggi.accoda(msg::Risposta::Si); // replace it
        break;
    }
    // The program folder (the link in it too) and the backup folder are the
    // user's.
    UtenteComune utente(QStringList{a.cartella(), reali});
    if (!utente.attivo())
        QSKIP("file permissions cannot be made to bind here");

    bool riuscita = false;
    QByteArray dopo;
    esegui(riscrittura, a, QString(), cartellaCopie, &riuscita, &dopo);
    if (QTest::currentTestFailed())
        return;

    if (caso == Caso::CopiaDiSolaLettura) {
        QVERIFY(!riuscita);
        QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Impossibile effettuare il backup.") + P
                                                + "Accertarsi che la cartella e il file di destinazione non siano "
                                                  "protetti dalla scrittura.");
        QCOMPARE(leggiFile(vecchiaCopia), QByteArray("copia di ieri"));
        QCOMPARE(voci(reali), QStringList{nomeCopia});
        return;
    }
    QVERIFY(riuscita);
    if (riscrittura == Riscrittura::Backup) {
        QCOMPARE(leggiFile(vecchiaCopia), cedolarini({1, 2, 3}));
    } else {
        QCOMPARE(leggiFile(archivio), dopo);
        QCOMPARE(QFileInfo(a.percorso(QStringLiteral("2009.ccp"))).symLinkTarget(), archivio);
        QCOMPARE(voci(collega), QStringList{QStringLiteral("2009.ccp")});
    }
}

void TestRiscritture::senzaBloccoNienteRimosso_data()
{
    QTest::addColumn<Riscrittura>("riscrittura");
    QTest::newRow("ripristino su un archivio collegato a un'altra cartella") << Riscrittura::Ripristino;
    QTest::newRow("backup in un'altra cartella") << Riscrittura::Backup;
}

// A copy that runs without the program folder's lock removes nothing,
// anywhere: not what a killed rewrite left beside an archive that is a link
// into another folder, before its restore is refused; nor what a killed
// backup left in the backup folder, where the backup is made.
void TestRiscritture::senzaBloccoNienteRimosso()
{
    if (::geteuid() != 0)
        QSKIP("another user can be taken only by the superuser");
    QFETCH(Riscrittura, riscrittura);
    Ambiente a;
    QTemporaryDir altrove;
    const QString disco = altrove.filePath(QStringLiteral("disco"));
    const QString copie = altrove.filePath(QStringLiteral("copie"));
    QVERIFY(QDir().mkpath(disco));
    QVERIFY(QDir().mkpath(copie));
    const bool ripristino = riscrittura == Riscrittura::Ripristino;
    if (ripristino) {
        scriviFile(disco + QStringLiteral("/2009.ccp"), cedolarini({1, 2, 3}));
        QVERIFY(QFile::link(disco + QStringLiteral("/2009.ccp"), a.percorso(QStringLiteral("2009.ccp"))));
    } else {
        a.scrivi(QStringLiteral("2009.ccp"), cedolarini({1, 2, 3}));
    }
    const QString copia = altrove.filePath(QStringLiteral("copia.bkb"));
    scriviFile(copia, cedolarini({7, 8}));
    // What a rewrite killed an hour ago left, where the file goes.
    const QString cartella = ripristino ? disco : copie;
    const QString rimasto = filesicuro::nomeTemporaneo(
        cartella + (ripristino ? QStringLiteral("/2009.ccp") : QStringLiteral("/Cedolarini_ICI_anno_2009.bkb")),
        QStringLiteral("Ab12Cd"));
    scriviFile(rimasto, "rimasto");
    const struct timespec ora[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, nomeFs(rimasto).constData(), ora, AT_SYMLINK_NOFOLLOW), 0);
    // Started by a user who may only read the program folder.
    avviaComeLettore(a);
    if (QTest::currentTestFailed())
        return;
    const QStringList prima = voci(cartella);

    bool riuscita = false;
    QByteArray dopo;
    esegui(riscrittura, a, copia, copie, &riuscita, &dopo);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(riuscita, !ripristino);
    QCOMPARE(leggiFile(rimasto), QByteArray("rimasto"));
    if (ripristino)
        QCOMPARE(voci(cartella), prima);
    else
        QCOMPARE(voci(cartella), prima + QStringList{QStringLiteral("Cedolarini_ICI_anno_2009.bkb")});
}

QTEST_MAIN(TestRiscritture)
#include "tst_riscritture.moc"
