#include "ambiente.h"
#include "ganci.h"
#include "../backup/guidata.h"

#include "platform/copiaunica.h"
#include "utentecomune.h"
#include "print/frmimposta.h"
#include "registry/frmesecutori.h"
#include "registry/frmintestatari.h"
#include "shell/archiviopassword.h"
#include "shell/avvio.h"
#include "slips/frmcedolarini.h"
#include "slips/frmselezione.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

// Something that is not a plain file at the name of a file the program
// opens: a named pipe, a socket, a folder, a character device, or a plain
// file that has other names (a hard link to a file only the superuser may
// read, or to another archive of the folder made by a colleague). The
// program never opens it (so it never waits on a pipe nor touches a device,
// and never reads or writes another file through a second name), says what
// it says of a file it cannot read (and that the file has other names), and
// leaves it where it is. Only the one-copy lock file is replaced; a folder
// in its place refuses the start. Nor is anything swapped in between the
// look at a file and its opening ever opened.

namespace {

// Every open of the thing planted (a look-up as a path only is no open),
// counted. A pipe is given a writer of the test's own for the length of
// each open, so that an open that would wait for one returns at once and
// the count fails the test instead of a hang.
struct Sorveglianza
{
    QByteArray nome;
    dev_t dev = 0;
    ino_t ino = 0;
    int aperture = 0;
    int scritture = 0; // of the aperture, those for writing
    int scrittore = -1;
    ganci::Chiamata chiamata; // the open under way
};

// Whether the call opens (not merely looks up) the object at nome, or a
// descriptor's file through its /proc name.
bool aperturaDi(const ganci::Chiamata &c, const QByteArray &nome)
{
    return QByteArray(c.funzione).startsWith("open") && !ganci::ricerca(c)
           && (c.percorso == nome || c.percorso.startsWith("/proc/self/fd/"));
}

// What such an open reaches now.
bool apre(const ganci::Chiamata &c, struct stat *st)
{
    return c.percorso.startsWith("/proc/self/fd/") ? ::stat(c.percorso.constData(), st) == 0
                                                   : ::lstat(c.percorso.constData(), st) == 0;
}

// Counts the opens of the thing, looked at right before each open, after
// any other hook of that moment (a swap) ran.
void sorveglia(Sorveglianza *s)
{
    ganci::allaChiamata(
        ganci::Momento::Prima,
        [s](const ganci::Chiamata &c) {
            s->chiamata = c;
            return aperturaDi(c, s->nome);
        },
        [s] {
            struct stat st;
            if (apre(s->chiamata, &st) && st.st_dev == s->dev && st.st_ino == s->ino) {
                ++s->aperture;
                if ((s->chiamata.flag & O_ACCMODE) != O_RDONLY)
                    ++s->scritture;
                if (S_ISFIFO(st.st_mode))
                    s->scrittore = ::open(s->nome.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            }
        });
    ganci::allaChiamata(
        ganci::Momento::Dopo, [s](const ganci::Chiamata &c) { return aperturaDi(c, s->nome); },
        [s] {
            if (s->scrittore >= 0)
                ::close(s->scrittore);
            s->scrittore = -1;
            sorveglia(s); // the next open
        });
}

enum class Cosa { Fifo, Socket, Cartella, Dispositivo, AltroNome, AltroArchivio };

bool secondoNome(Cosa cosa)
{
    return cosa == Cosa::AltroNome || cosa == Cosa::AltroArchivio;
}

// What the user does with the file the thing stands for.
enum class Uso {
    SfogliaAnno,        // browsing the slips of a year
    NuovoCedolarino,    // saving a new slip
    EliminaCedolarino,  // deleting the slip on screen (the thing put there after it was shown)
    BackupAnno,         // a backup of the year
    SfogliaRegistro,    // browsing the holder registry
    SalvaRegistro,      // saving a new card of the payer registry
    Password,           // the start, which reads the password store
    Margini,            // the margin dialog: read when it opens, written by "Applica"
    SorgenteRipristino, // the backup chosen for a restore
    DestinazioneBackup, // the name a backup would take in the chosen folder
    Blocco,             // the one-copy lock file, at the start
    BloccoNuovo,        // the file a start makes to replace the lock file (none there yet)
};

const QString P = msg::kParagrafo;
const QString kAnno = QStringLiteral("2009.ccp");
const QString kCopia = QStringLiteral("Cedolarini_ICI_anno_2009.bkb");
// The archive a colleague gives a second name, and the superuser's file
// that a member gives one.
const QString kAltroArchivio = QStringLiteral("2024.ccp");
const QString kSegreto = QStringLiteral("riservata/segreto");

QByteArray cedolarini(int quanti)
{
    QByteArray b;
    for (int i = 1; i <= quanti; ++i) {
        SchedaCedolarino s;
        s.imposta(QStringLiteral("CC"), QString::number(100 + i));
        s.imposta(QStringLiteral("Intestatario01"), QStringLiteral("INTESTATARIO %1").arg(i));
        s.imposta(QStringLiteral("Acconto"), SchedaCedolarino::vero());
        s.imposta(QStringLiteral("Saldo"), SchedaCedolarino::falso());
        s.imposta(QStringLiteral("Ravvedimento"), SchedaCedolarino::falso());
        b += s.codifica();
    }
    return b;
}

// Puts the thing at percorso (a second name of originale, for the hard
// links). False when the system refuses to make it.
bool pianta(Cosa cosa, const QString &percorso, const QString &originale = QString())
{
    const QByteArray p = QFile::encodeName(percorso);
    switch (cosa) {
    case Cosa::AltroNome:
    case Cosa::AltroArchivio:
        return ::link(QFile::encodeName(originale).constData(), p.constData()) == 0;
    case Cosa::Fifo:
        return ::mkfifo(p.constData(), 0666) == 0;
    case Cosa::Socket: {
        struct sockaddr_un indirizzo = {};
        indirizzo.sun_family = AF_UNIX;
        if (size_t(p.size()) >= sizeof indirizzo.sun_path)
            return false;
        qstrcpy(indirizzo.sun_path, p.constData());
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool fatto = s >= 0 && ::bind(s, reinterpret_cast<sockaddr *>(&indirizzo), sizeof indirizzo) == 0;
        if (s >= 0)
            ::close(s);
        return fatto;
    }
    case Cosa::Cartella:
        return ::mkdir(p.constData(), 0777) == 0;
    case Cosa::Dispositivo: // what /dev/null is
        return ::mknod(p.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    }
    return false;
}

QStringList voci(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// What stands at a path: its kind and mode, owner, identity, names and
// device number, and what a folder holds.
QString stato(const QString &percorso)
{
    struct stat st;
    if (::lstat(QFile::encodeName(percorso).constData(), &st) != 0)
        return QStringLiteral("assente");
    const QString s = QStringLiteral("%1 %2:%3 %4:%5 %6 %7")
                          .arg(QString::number(st.st_mode, 8), QString::number(st.st_uid),
                               QString::number(st.st_gid), QString::number(st.st_dev), QString::number(st.st_ino),
                               QString::number(st.st_nlink), QString::number(st.st_rdev));
    return S_ISDIR(st.st_mode) ? s + QLatin1Char(' ') + voci(percorso).join(u',') : s;
}

FrmCedolarini *finestraCedolarini()
{
    FrmCedolarini *w = frmCedolarini();
    w->lblFile->setText(QStringLiteral("2009"));
    w->mostra();
    return w;
}

// The year's backup wizard, the chooser answering with scelta.
bool guidaDellAnno(Ambiente &a, bool ripristino, const QString &scelta)
{
    frmSelezione()->txtAnno->setText(QStringLiteral("2009"));
    frmSelezione()->mostra();
    a.scelte.percorsi = {scelta};
    return guidaAnno(ripristino);
}

struct Messaggio
{
    QString titolo;
    QString testo;
};

// The message the program gives for the file it cannot read or write;
// none where the start goes on.
Messaggio atteso(Uso uso, Cosa cosa, const Ambiente &a)
{
    const QString protezione = QStringLiteral("Accertarsi che il file di archivio non abbia attributi di protezione.");
    const QString nonSalvati = QStringLiteral("Il sistema non permette di salvare i dati.") + P + protezione;
    const QString erroreCopia =
        QStringLiteral("Si è verificato un errore durante la copia del file: nessun file è stato modificato.");
    // What is said of a file with other names, after the usual message.
    const QString altriNomi = secondoNome(cosa)
                                  ? P + "Il file ha anche altri nomi (collegamenti fisici): leggerlo o modificarlo "
                                        "vorrebbe dire leggere o modificare anche un altro file, e il programma non "
                                        "lo usa. Far eliminare il nome in più da chi lo ha creato o "
                                        "dall'amministratore del sistema."
                                  : QString();
    switch (uso) {
    case Uso::SfogliaAnno:
    case Uso::SfogliaRegistro:
        return {QStringLiteral("Attenzione: messaggio di errore"),
                QStringLiteral("Impossibile aprire il file.") + altriNomi};
    case Uso::NuovoCedolarino:
    case Uso::SalvaRegistro:
        return {QStringLiteral("Messaggio di errore"), nonSalvati + altriNomi};
    case Uso::EliminaCedolarino:
        return {QStringLiteral("Messaggio di errore"),
                QStringLiteral("Impossibile eliminare il cedolarino corrente.") + P + protezione + altriNomi};
    case Uso::BackupAnno:
        return {QStringLiteral("Backup non riuscito"),
                QStringLiteral("Impossibile effettuare il backup.") + P + erroreCopia + altriNomi};
    case Uso::DestinazioneBackup:
        // A plain file is there: only replacing it is refused.
        return {QStringLiteral("Backup non riuscito"),
                QStringLiteral("Impossibile effettuare il backup.") + P
                    + (secondoNome(cosa) ? erroreCopia + altriNomi
                                         : QStringLiteral("Accertarsi che la cartella e il file di destinazione non "
                                                          "siano protetti dalla scrittura."))};
    case Uso::SorgenteRipristino:
        return {QStringLiteral("Ripristino non riuscito"),
                QStringLiteral("Impossibile effettuare il ripristino.") + P
                    + "Accertarsi che il file di backup selezionato esista e sia leggibile." + altriNomi};
    case Uso::Password:
        return {QStringLiteral("Programma non installato correttamente"),
                QStringLiteral("Alcuni file necessari al funzionamento del software risultano danneggiati o "
                               "mancanti.")
                    + P + "Si consiglia di disinstallare il software e procedere nuovamente alla sua installazione."
                    + P + "Se il problema persiste, contattare l'autore." + P + "Il programma verrà ora terminato."};
    case Uso::Margini:
        return {QStringLiteral("Margini non salvati"),
                QStringLiteral("Non è stato possibile scrivere il file delle impostazioni \"Cedolarini.ini\": i "
                               "margini di stampa non sono stati salvati.")};
    case Uso::Blocco:
    case Uso::BloccoNuovo:
        if (uso == Uso::Blocco && cosa != Cosa::Cartella)
            return {};
        return {QStringLiteral("Blocco della cartella non utilizzabile"),
                QStringLiteral("Quorvale non può verificare che nessun'altra copia sia in esecuzione sulla stessa "
                               "cartella dei dati: questo utente non può usare né sostituire il file ")
                    + a.percorso(uso == Uso::Blocco ? copiaunica::nomeFile() : copiaunica::nomeFileNuovo())
                    + QStringLiteral(".") + P
                    + "Per non danneggiare gli archivi il programma non viene avviato. Se nessuna copia di Quorvale "
                      "è aperta su questa cartella, far eliminare quel file da chi ne ha il permesso (il suo "
                      "proprietario, il proprietario della cartella o l'amministratore del sistema) e avviare di "
                      "nuovo il programma."};
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Cosa)
Q_DECLARE_METATYPE(Uso)

class TestNonRegolari : public QObject
{
    Q_OBJECT

private slots:
    void alPostoDiUnFile_data();
    void alPostoDiUnFile();
    void scambiatoPrimaDellApertura_data();
    void scambiatoPrimaDellApertura();
};

void TestNonRegolari::alPostoDiUnFile_data()
{
    QTest::addColumn<Cosa>("cosa");
    QTest::addColumn<Uso>("uso");
    const QList<QPair<const char *, Cosa>> cose = {{"pipe con nome", Cosa::Fifo},
                                                   {"socket", Cosa::Socket},
                                                   {"cartella", Cosa::Cartella},
                                                   {"dispositivo a caratteri", Cosa::Dispositivo},
                                                   {"secondo nome di un file del superutente", Cosa::AltroNome},
                                                   {"secondo nome di un altro archivio", Cosa::AltroArchivio}};
    const QList<QPair<const char *, Uso>> usi = {
        {"archivio dell'anno, consultazione", Uso::SfogliaAnno},
        {"archivio dell'anno, nuovo cedolarino", Uso::NuovoCedolarino},
        {"archivio dell'anno, eliminazione", Uso::EliminaCedolarino},
        {"archivio dell'anno, backup", Uso::BackupAnno},
        {"intestatari, consultazione", Uso::SfogliaRegistro},
        {"esecutori, nuova scheda", Uso::SalvaRegistro},
        {"password", Uso::Password},
        {"margini", Uso::Margini},
        {"copia scelta per il ripristino", Uso::SorgenteRipristino},
        {"nome della copia di backup", Uso::DestinazioneBackup},
        {"blocco della cartella", Uso::Blocco},
        {"sostituto del blocco", Uso::BloccoNuovo}};
    for (const auto &c : cose)
        for (const auto &u : usi)
            QTest::addRow("%s: %s", c.first, u.first) << c.second << u.second;
}

void TestNonRegolari::alPostoDiUnFile()
{
    QFETCH(Cosa, cosa);
    QFETCH(Uso, uso);
    Ambiente a;
    QTemporaryDir altrove;
    // The file that the hard links name: another archive of the folder, in
    // which a colleague, who runs the program, saves; or the superuser's,
    // which only the superuser may read, given a name by a member of the
    // group who owns the folder where the superuser runs the program.
    QString originale;
    QByteArray originali;
    if (cosa == Cosa::AltroArchivio) {
        originale = a.percorso(kAltroArchivio);
        originali = cedolarini(3);
        a.scrivi(kAltroArchivio, originali);
    } else if (cosa == Cosa::AltroNome) {
        if (::geteuid() != 0)
            QSKIP("the superuser's files can be made only by the superuser");
        originale = altrove.filePath(kSegreto);
        originali = cedolarini(4);
        QVERIFY(QDir().mkpath(QFileInfo(originale).path()));
        QFile f(originale);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(originali);
        f.close();
        QCOMPARE(::chmod(QFile::encodeName(originale).constData(), 0600), 0);
        QCOMPARE(::chmod(QFile::encodeName(QFileInfo(originale).path()).constData(), 0700), 0);
        // The folder of the program is the member's, shared with the group.
        QCOMPARE(::chown(QFile::encodeName(a.cartella()).constData(), 60941, 60941), 0);
        QCOMPARE(::chmod(QFile::encodeName(a.cartella()).constData(), 0770), 0);
    }

    // Where the thing goes, and what else is there.
    QString nome;
    QString cartella = a.cartella();
    switch (uso) {
    case Uso::SfogliaAnno:
    case Uso::NuovoCedolarino:
    case Uso::EliminaCedolarino:
    case Uso::BackupAnno:
        nome = kAnno;
        break;
    case Uso::SfogliaRegistro:
        nome = QStringLiteral("Intestatari.idb");
        break;
    case Uso::SalvaRegistro:
        nome = QStringLiteral("Esecutori.edb");
        break;
    case Uso::Password:
        nome = archiviopassword::kFile;
        break;
    case Uso::Margini:
        nome = QStringLiteral("Cedolarini.ini");
        break;
    case Uso::SorgenteRipristino:
        nome = QStringLiteral("copia.bkb");
        cartella = altrove.path();
        a.scrivi(kAnno, cedolarini(2));
        break;
    case Uso::DestinazioneBackup:
        nome = kCopia;
        cartella = altrove.path();
        a.scrivi(kAnno, cedolarini(2));
        break;
    case Uso::Blocco:
        nome = copiaunica::nomeFile();
        break;
    case Uso::BloccoNuovo:
        nome = copiaunica::nomeFileNuovo();
        break;
    }
    const QString percorso = cartella + QLatin1Char('/') + nome;
    // A colleague runs the program, and gives the names.
    std::optional<UtenteComune> collega;
    if (cosa == Cosa::AltroArchivio) {
        collega.emplace(QStringList{a.cartella(), altrove.path()});
        if (!collega->attivo())
            QSKIP("another user cannot be taken here");
    }
    const QString statoOriginale = originale.isEmpty() ? QString() : stato(originale);

    // Deleting needs a slip on screen: it was shown from the archive, which
    // then gave way to the thing.
    FrmCedolarini *cedolarino = nullptr;
    if (uso == Uso::EliminaCedolarino) {
        a.scrivi(kAnno, cedolarini(2));
        cedolarino = finestraCedolarini();
        clic(cedolarino, "cmdPrimo");
        QCOMPARE(cedolarino->lblPosizione->text(), QStringLiteral(" 1"));
        QVERIFY(QFile::remove(percorso));
    }
    if (!pianta(cosa, percorso, originale)) {
        if (cosa == Cosa::Dispositivo && ::geteuid() != 0)
            QSKIP("a device can be made only by the superuser");
        if (cosa == Cosa::Dispositivo)
            QSKIP("the system refuses to make a device here");
        QFAIL("cannot make the thing");
    }
    const QString prima = stato(percorso);
    const QStringList vociPrima = voci(a.cartella());
    const QStringList altrePrima = voci(altrove.path());
    Sorveglianza sorvegliato;
    struct stat st;
    QCOMPARE(::lstat(QFile::encodeName(percorso).constData(), &st), 0);
    sorvegliato.nome = ganci::nomeIntero(percorso);
    sorvegliato.dev = st.st_dev;
    sorvegliato.ino = st.st_ino;
    sorveglia(&sorvegliato);
    const auto senzaGanci = qScopeGuard([] { ganci::azzera(); });

    bool avviato = true;
    switch (uso) {
    case Uso::SfogliaAnno:
        clic(finestraCedolarini(), "cmdPrimo");
        break;
    case Uso::NuovoCedolarino: {
        FrmCedolarini *w = finestraCedolarini();
        w->txtCC->setText(QStringLiteral("109"));
        clic(w, "imgSalva");
        QVERIFY(w->lblPosizione->text().isEmpty());
        break;
    }
    case Uso::EliminaCedolarino:
        a.messaggi.accoda(msg::Risposta::Si); // yes, delete it
        clic(cedolarino, "imgGuida");
        QCOMPARE(cedolarino->lblPosizione->text(), QStringLiteral(" 1"));
        QCOMPARE(cedolarino->txtCC->text(), QStringLiteral("101"));
        break;
    case Uso::BackupAnno:
    case Uso::DestinazioneBackup:
        QVERIFY(guidaDellAnno(a, false, altrove.path()));
        // A copy already there with other names is refused before the
        // question whether to replace it.
        if (uso == Uso::DestinazioneBackup && secondoNome(cosa))
            QCOMPARE(a.messaggi.mostrati.size(), 1);
        break;
    case Uso::SorgenteRipristino:
        // A copy with other names is refused before anything is asked.
        if (!secondoNome(cosa))
            a.messaggi.accoda(msg::Risposta::Si); // yes, replace the archive
        QVERIFY(guidaDellAnno(a, true, percorso));
        QCOMPARE(a.leggi(kAnno), cedolarini(2));
        if (secondoNome(cosa))
            QCOMPARE(a.messaggi.mostrati.size(), 1);
        break;
    case Uso::SfogliaRegistro:
        frmIntestatari()->mostra();
        clic(frmIntestatari(), "cmdPrimo");
        break;
    case Uso::SalvaRegistro:
        frmEsecutori()->mostra();
        frmEsecutori()->txtEsecutore->setText(QStringLiteral("NUOVO"));
        clic(frmEsecutori(), "cmdSalva");
        QVERIFY(frmEsecutori()->lblPosizione->text().isEmpty());
        break;
    case Uso::Password:
        avviato = avviaProgramma();
        break;
    case Uso::Margini: {
        // Read as missing: the dialog opens on its first values, quietly.
        FrmImposta *f = frmImposta();
        f->mostra();
        QVERIFY(a.messaggi.mostrati.isEmpty());
        QCOMPARE(f->cboSegnoSup->currentText(), QStringLiteral("+"));
        QCOMPARE(f->txtCmSup->text(), QStringLiteral("0"));
        QTest::mouseClick(f->cmdApplica, Qt::LeftButton);
        break;
    }
    case Uso::Blocco:
    case Uso::BloccoNuovo:
        avviato = riservaCartellaDati();
        break;
    }
    ganci::azzera(); // what follows looks at the thing itself

    collega.reset();
    const Messaggio m = atteso(uso, cosa, a);
    const bool sostituito = uso == Uso::Blocco && cosa != Cosa::Cartella;
    if (m.titolo.isEmpty()) {
        QVERIFY(a.messaggi.mostrati.isEmpty());
    } else {
        QVERIFY(!a.messaggi.mostrati.isEmpty());
        QCOMPARE(a.messaggi.ultimo().titolo, m.titolo);
        QCOMPARE(a.messaggi.ultimo().testo, m.testo);
    }
    QCOMPARE(avviato, uso != Uso::Password && uso != Uso::BloccoNuovo && !(uso == Uso::Blocco && !sostituito));

    // The thing stays as it was, and nothing is left beside it; the lock's
    // name alone now names a plain file, which this start holds.
    if (sostituito) {
        QVERIFY(QFileInfo(percorso).isFile());
        QVERIFY(!QFileInfo(percorso).isSymLink());
        QVERIFY(copiaunica::tenuta(a.cartella()));
    } else {
        QCOMPARE(stato(percorso), prima);
    }
    QCOMPARE(voci(a.cartella()), vociPrima);
    QCOMPARE(voci(altrove.path()), altrePrima);
    // Never opened: no device touched, no wait on a pipe. A lock file with
    // other names is opened for reading alone, to tell whether a copy holds
    // it before its name is given to a new file.
    if (sostituito && secondoNome(cosa)) {
        QCOMPARE(sorvegliato.scritture, 0);
    } else {
        QCOMPARE(sorvegliato.aperture, 0);
    }
    // The file the second name names is as it was, whatever name it keeps.
    if (secondoNome(cosa)) {
        QCOMPARE(stato(originale).section(QLatin1Char(' '), 0, 2),
                 statoOriginale.section(QLatin1Char(' '), 0, 2)); // its mode, owner and identity
        QFile f(originale);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), originali);
    }
}

void TestNonRegolari::scambiatoPrimaDellApertura_data()
{
    QTest::addColumn<Cosa>("cosa");
    QTest::addColumn<Uso>("uso");
    const QList<QPair<const char *, Cosa>> cose = {{"pipe con nome", Cosa::Fifo},
                                                   {"dispositivo a caratteri", Cosa::Dispositivo}};
    const QList<QPair<const char *, Uso>> usi = {{"archivio dell'anno, consultazione", Uso::SfogliaAnno},
                                                 {"archivio dell'anno, nuovo cedolarino", Uso::NuovoCedolarino},
                                                 {"archivio dell'anno, backup", Uso::BackupAnno},
                                                 {"intestatari, consultazione", Uso::SfogliaRegistro},
                                                 {"password", Uso::Password},
                                                 {"margini", Uso::Margini},
                                                 {"copia scelta per il ripristino", Uso::SorgenteRipristino},
                                                 {"blocco della cartella", Uso::Blocco}};
    for (const auto &c : cose)
        for (const auto &u : usi)
            QTest::addRow("%s: %s", c.first, u.first) << c.second << u.second;
}

// The file is a plain one when the program looks at it; another user then
// exchanges it with a pipe or a device of theirs beside it, right before
// the program opens it for reading or writing (by its name or through the
// descriptor it looked with). What the program opens is the file it
// looked at, now under the other name, or nothing: the thing is never
// opened, and stays as it was.
void TestNonRegolari::scambiatoPrimaDellApertura()
{
    QFETCH(Cosa, cosa);
    QFETCH(Uso, uso);
    Ambiente a;
    QTemporaryDir altrove;
    QString nome = kAnno;
    QString cartella = a.cartella();
    QByteArray contenuto = cedolarini(2);
    switch (uso) {
    case Uso::SfogliaRegistro:
        nome = QStringLiteral("Intestatari.idb");
        contenuto = QByteArray(2 * 849, 'A');
        break;
    case Uso::Password:
        nome = archiviopassword::kFile;
        QVERIFY(archiviopassword::scrivi(a.percorso(nome), QStringLiteral("BRAVISSIMOQUEL")));
        contenuto = a.leggi(nome);
        break;
    case Uso::Margini:
        nome = QStringLiteral("Cedolarini.ini");
        contenuto = "[Margini]\r\nSinistro=+1,0\r\n";
        break;
    case Uso::SorgenteRipristino:
        nome = QStringLiteral("copia.bkb");
        cartella = altrove.path();
        a.scrivi(kAnno, cedolarini(1));
        break;
    case Uso::Blocco:
        // Made, as it should be, by an earlier start that has ended.
        nome = copiaunica::nomeFile();
        QVERIFY(riservaCartellaDati());
        copiaunica::rilascia();
        contenuto = a.leggi(nome);
        break;
    default:
        break;
    }
    const QString percorso = cartella + QLatin1Char('/') + nome;
    const QString accanto = cartella + QStringLiteral("/cosa");
    if (uso != Uso::Password && uso != Uso::Blocco) {
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
    }
    if (!pianta(cosa, accanto)) {
        if (cosa == Cosa::Dispositivo && ::geteuid() != 0)
            QSKIP("a device can be made only by the superuser");
        if (cosa == Cosa::Dispositivo)
            QSKIP("the system refuses to make a device here");
        QFAIL("cannot make the thing");
    }
    const QString prima = stato(accanto);
    FrmCedolarini *w = nullptr;
    if (uso == Uso::SfogliaAnno || uso == Uso::NuovoCedolarino)
        w = finestraCedolarini();
    if (uso == Uso::SfogliaRegistro)
        frmIntestatari()->mostra();
    FrmImposta *margini = nullptr;

    // The exchange comes right before the first opening of the file.
    struct stat st;
    QCOMPARE(::lstat(QFile::encodeName(percorso).constData(), &st), 0);
    const QByteArray intero = ganci::nomeIntero(percorso);
    bool scambiato = false;
    ganci::allaChiamata(
        ganci::Momento::Prima,
        [&, dev = st.st_dev, ino = st.st_ino](const ganci::Chiamata &c) {
            struct stat aperto;
            return aperturaDi(c, intero) && apre(c, &aperto) && aperto.st_dev == dev && aperto.st_ino == ino;
        },
        [&] {
            scambiato = ::renameat2(AT_FDCWD, QFile::encodeName(percorso).constData(), AT_FDCWD,
                                    QFile::encodeName(accanto).constData(), RENAME_EXCHANGE)
                        == 0;
        });
    Sorveglianza sorvegliato;
    QCOMPARE(::lstat(QFile::encodeName(accanto).constData(), &st), 0);
    sorvegliato.nome = intero;
    sorvegliato.dev = st.st_dev;
    sorvegliato.ino = st.st_ino;
    sorveglia(&sorvegliato);
    const auto senzaGanci = qScopeGuard([] { ganci::azzera(); });

    switch (uso) {
    case Uso::SfogliaAnno:
        clic(w, "cmdPrimo");
        break;
    case Uso::NuovoCedolarino:
        w->txtCC->setText(QStringLiteral("109"));
        clic(w, "imgSalva");
        break;
    case Uso::BackupAnno:
        QVERIFY(guidaDellAnno(a, false, altrove.path()));
        break;
    case Uso::SfogliaRegistro:
        clic(frmIntestatari(), "cmdPrimo");
        break;
    case Uso::Password:
        avviaProgramma();
        break;
    case Uso::Margini:
        margini = frmImposta();
        margini->mostra();
        QTest::mouseClick(margini->cmdApplica, Qt::LeftButton);
        break;
    case Uso::SorgenteRipristino:
        a.messaggi.accoda(msg::Risposta::Si); // yes, replace the archive
        QVERIFY(guidaDellAnno(a, true, percorso));
        break;
    case Uso::Blocco:
        riservaCartellaDati();
        break;
    default:
        break;
    }
    ganci::azzera();

    // The exchange came, and the thing, now at the file's name, was never
    // opened (the lock's name alone may have been given to a new file).
    QVERIFY(scambiato);
    QCOMPARE(sorvegliato.aperture, 0);
    if (uso == Uso::Blocco)
        QVERIFY(stato(percorso) == prima || QFileInfo(percorso).isFile());
    else
        QCOMPARE(stato(percorso), prima);
    // The file looked at is whole under the other name (a new slip may have
    // gone into it: the file it opened).
    const QByteArray ora = [&] {
        QFile f(accanto);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(QFileInfo(accanto).isFile());
    QCOMPARE(ora.left(contenuto.size()), contenuto);
}

QTEST_MAIN(TestNonRegolari)
#include "tst_nonregolari.moc"
