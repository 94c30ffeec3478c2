#include "ambiente.h"
#include "ganci.h"
#include "../backup/guidata.h"

#include "common/recordfile.h"
#include "platform/profile.h"
#include "print/frmimposta.h"
#include "registry/frmesecutori.h"
#include "registry/frmfindintestatario.h"
#include "reports/frmfindvalori.h"
#include "reports/frmriepiloghi.h"
#include "reports/frmselezione01.h"
#include "shell/archiviopassword.h"
#include "shell/avvio.h"
#include "slips/archivio.h"
#include "slips/frmcedolarini.h"
#include "slips/frmselezione.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Files far larger than the program could have written: each is refused as
// soon as it is opened, with the message for a file that cannot be read (or
// that is damaged), and nothing the program does needs memory that grows
// with a file's size. The huge files are sparse, so they take no room on
// the disk, and the operations run under a limit on the address space a
// little above what the test program maps already: a file read whole, or
// room made for its records by its size, would fail to get the memory and
// end the test program.

namespace {

const QString P = msg::kParagrafo;
const QString kTroppoGrande =
    QStringLiteral("Il file è più grande di qualunque archivio che il programma possa aver scritto (al massimo "
                   "1.000.000 di schede): è danneggiato, o non è un archivio del programma, e non viene letto.");
constexpr qint64 kGiB = qint64(1) << 30;
// A member of a shared folder's group.
constexpr uid_t kMembro = 60941;

// What the process maps now, in bytes.
qint64 mappati()
{
    QFile stato(QStringLiteral("/proc/self/status"));
    if (!stato.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &riga : stato.readAll().split('\n'))
        if (riga.startsWith("VmSize:"))
            return riga.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

// While it lives, the process may map no more than margine bytes beyond
// what it maps now. Not under AddressSanitizer, whose own mappings would
// not fit.
class LimiteMemoria
{
public:
    explicit LimiteMemoria(qint64 margine)
    {
#if defined(__SANITIZE_ADDRESS__)
        Q_UNUSED(margine);
        return;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
        Q_UNUSED(margine);
        return;
#endif
#endif
        const qint64 ora = mappati();
        if (ora <= 0 || ::getrlimit(RLIMIT_AS, &m_prima) != 0)
            return;
        struct rlimit limite = m_prima;
        limite.rlim_cur = rlim_t(ora + margine);
        if (m_prima.rlim_max != RLIM_INFINITY && limite.rlim_cur > m_prima.rlim_max)
            limite.rlim_cur = m_prima.rlim_max;
        m_attivo = ::setrlimit(RLIMIT_AS, &limite) == 0;
    }
    ~LimiteMemoria()
    {
        if (m_attivo)
            ::setrlimit(RLIMIT_AS, &m_prima);
    }
    LimiteMemoria(const LimiteMemoria &) = delete;
    LimiteMemoria &operator=(const LimiteMemoria &) = delete;

private:
    struct rlimit m_prima = {};
    bool m_attivo = false;
};

// A sparse file of so many bytes (its own data at the start).
void sparso(const QString &percorso, qint64 byte, const QByteArray &inizio = QByteArray())
{
    QFile f(percorso);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(percorso));
    QCOMPARE(f.write(inizio), inizio.size());
    QVERIFY(f.resize(byte));
}

// So many records of a year archive (what they hold does not matter here).
QByteArray record(int quanti)
{
    return QByteArray(quanti * SchedaCedolarino::kLunghezza, 'A');
}

// Where the program is driven.
enum class Uso {
    Avvio,           // the start reads the password store
    ElencoAnno,      // the search list of a year
    Riepilogo,       // the yearly summary
    ElencoRegistro,  // the list of the holder registry
    Backup,          // a backup of the year
    Ripristino,      // a restore of the year from the copy chosen
    Margini,         // the margin dialog reads the settings, "Applica" writes them
};

// How the huge file stands there.
enum class Come {
    File,             // at the file's own name
    CollegamentoAltrui, // a link of another user to a file of theirs
    DopoLApertura,    // put at the name right after the program opened the file as it was
};

FrmRiepiloghi *apriRiepiloghi()
{
    FrmSelezione01 *s = frmSelezione01();
    s->mostra();
    s->txtAnno->setText(QStringLiteral("2009"));
    QTest::mouseClick(s->cmdAnno, Qt::LeftButton);
    lasciaScorrere();
    return frmRiepiloghi();
}

} // namespace

Q_DECLARE_METATYPE(Uso)
Q_DECLARE_METATYPE(Come)

class TestGrandi : public QObject
{
    Q_OBJECT

private slots:
    void limiti_data();
    void limiti();
    void schedeOltreIlLimite();
    void salvataggioAlLimite_data();
    void salvataggioAlLimite();
    void sottoUnLimiteDiMemoria_data();
    void sottoUnLimiteDiMemoria();
};

void TestGrandi::limiti_data()
{
    QTest::addColumn<int>("lunghezza");
    QTest::newRow("archivio dell'anno") << int(SchedaCedolarino::kLunghezza);
    QTest::newRow("intestatari") << 849;
    QTest::newRow("esecutori") << 980;
}

// A record file is read up to a million whole records and a partial one;
// one byte more and it is not opened. The settings files and the password
// store are read up to their own bounds, and never written past them.
void TestGrandi::limiti()
{
    QFETCH(int, lunghezza);
    QTemporaryDir d;
    const QString file = d.filePath(QStringLiteral("archivio"));
    sparso(file, schede::byteMassimi(lunghezza));
    {
        schede::FileSchede f(file, lunghezza);
        QVERIFY(f.apri());
        QCOMPARE(f.numeroSchede(), schede::kSchedeMassime);
    }
    sparso(file, schede::byteMassimi(lunghezza) + 1);
    {
        schede::FileSchede f(file, lunghezza);
        QVERIFY(!f.apri());
        QCOMPARE(f.ultimoErrore(), EFBIG);
    }

    // The settings (the password store: its own, smaller bound).
    const QString impostazioni = d.filePath(QStringLiteral("impostazioni.ini"));
    for (const qint64 massimo : {profilo::kByteMassimi, archiviopassword::kByteMassimi}) {
        const QByteArray riga = "[Margini]\r\nSinistro=+1,0\r\n";
        const QByteArray pieno = riga + QByteArray(massimo - riga.size(), ';');
        QFile f(impostazioni);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pieno);
        f.close();
        QCOMPARE(profilo::leggi(impostazioni, QStringLiteral("Margini"), QStringLiteral("Sinistro"), QString(), 256,
                                massimo),
                 QStringLiteral("+1,0"));
        // A longer value would make the file longer than is read back.
        QVERIFY(!profilo::scrivi(impostazioni, QStringLiteral("Margini"), QStringLiteral("Sinistro"),
                                 QStringLiteral("+12,5"), massimo));
        QCOMPARE(errno, EFBIG);
        QVERIFY(f.open(QIODevice::Append));
        f.write(";");
        f.close();
        QCOMPARE(profilo::leggi(impostazioni, QStringLiteral("Margini"), QStringLiteral("Sinistro"),
                                QStringLiteral("nessuno"), 256, massimo),
                 QStringLiteral("nessuno"));
        QVERIFY(!profilo::scrivi(impostazioni, QStringLiteral("Margini"), QStringLiteral("Sinistro"),
                                 QStringLiteral("+2"), massimo));
        QCOMPARE(QFileInfo(impostazioni).size(), massimo + 1);
    }
}

// No slip goes past the millionth; the last one may still be written over.
// A file grown past the bound after it was opened is read no further.
void TestGrandi::schedeOltreIlLimite()
{
    QTemporaryDir d;
    const QString file = d.filePath(QStringLiteral("2009.ccp"));
    const int lunghezza = SchedaCedolarino::kLunghezza;
    sparso(file, schede::kSchedeMassime * lunghezza);
    schede::FileSchede f(file, lunghezza);
    QVERIFY(f.apri());
    QVERIFY(!f.aggiungi(record(1)));
    QCOMPARE(f.ultimoErrore(), EFBIG);
    QCOMPARE(QFileInfo(file).size(), schede::kSchedeMassime * lunghezza);
    QVERIFY(f.apri());
    QVERIFY(f.scrivi(schede::kSchedeMassime, record(1)));
    QVERIFY(f.apri());
    QByteArray letto;
    QVERIFY(f.leggi(schede::kSchedeMassime, &letto));
    QCOMPARE(letto, record(1));
    QVERIFY(::truncate(QFile::encodeName(file).constData(), 4 * schede::byteMassimi(lunghezza)) == 0);
    QCOMPARE(f.numeroSchede(), schede::kSchedeMassime);
}

void TestGrandi::salvataggioAlLimite_data()
{
    QTest::addColumn<bool>("registro");
    QTest::addColumn<qint64>("schede");
    QTest::newRow("cedolarino, archivio al limite") << false << schede::kSchedeMassime;
    QTest::newRow("cedolarino, archivio oltre il limite") << false << schede::kSchedeMassime + 1;
    QTest::newRow("scheda degli esecutori, archivio al limite") << true << schede::kSchedeMassime;
    QTest::newRow("scheda degli esecutori, archivio oltre il limite") << true << schede::kSchedeMassime + 1;
}

// A new slip or card saved as the user does into an archive that already
// holds as many records as the program allows, or more: refused, saying
// why, and the archive stays as it was.
void TestGrandi::salvataggioAlLimite()
{
    QFETCH(bool, registro);
    QFETCH(qint64, schede);
    Ambiente a;
    const QString nome = registro ? QStringLiteral("Esecutori.edb") : QStringLiteral("2009.ccp");
    const int lunghezza = registro ? 980 : SchedaCedolarino::kLunghezza;
    sparso(a.percorso(nome), schede * lunghezza);
    if (registro) {
        frmEsecutori()->mostra();
        frmEsecutori()->txtEsecutore->setText(QStringLiteral("NUOVO"));
        clic(frmEsecutori(), "cmdSalva");
        QVERIFY(frmEsecutori()->lblPosizione->text().isEmpty());
    } else {
        FrmCedolarini *w = frmCedolarini();
        w->lblFile->setText(QStringLiteral("2009"));
        w->mostra();
        w->txtCC->setText(QStringLiteral("109"));
        clic(w, "imgSalva");
        QVERIFY(w->lblPosizione->text().isEmpty());
    }
    const QString perche = schede > schede::kSchedeMassime
                               ? kTroppoGrande
                               : QStringLiteral("L'archivio ha raggiunto la dimensione massima che il programma "
                                                "gestisce (1.000.000 di schede): non può riceverne altre.");
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Messaggio di errore"));
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Il sistema non permette di salvare i dati.") + P
                                            + "Accertarsi che il file di archivio non abbia attributi di protezione."
                                            + P + perche);
    QCOMPARE(QFileInfo(a.percorso(nome)).size(), schede * lunghezza);
}

void TestGrandi::sottoUnLimiteDiMemoria_data()
{
    QTest::addColumn<Uso>("uso");
    QTest::addColumn<Come>("come");
    QTest::newRow("avvio: archivio delle password di 8 GiB") << Uso::Avvio << Come::File;
    QTest::newRow("elenco dell'anno: archivio di 1 TiB") << Uso::ElencoAnno << Come::File;
    QTest::newRow("elenco dell'anno: collegamento di un altro utente al suo file di 1 TiB")
        << Uso::ElencoAnno << Come::CollegamentoAltrui;
    QTest::newRow("elenco dell'anno: file di 1 TiB messo al suo posto dopo l'apertura")
        << Uso::ElencoAnno << Come::DopoLApertura;
    QTest::newRow("riepilogo: archivio di 1 TiB") << Uso::Riepilogo << Come::File;
    QTest::newRow("riepilogo: collegamento di un altro utente al suo file di 1 TiB")
        << Uso::Riepilogo << Come::CollegamentoAltrui;
    QTest::newRow("riepilogo: file di 1 TiB messo al suo posto dopo l'apertura")
        << Uso::Riepilogo << Come::DopoLApertura;
    QTest::newRow("elenco degli intestatari: archivio di 1 TiB") << Uso::ElencoRegistro << Come::File;
    QTest::newRow("elenco degli intestatari: file di 1 TiB messo al suo posto dopo l'apertura")
        << Uso::ElencoRegistro << Come::DopoLApertura;
    QTest::newRow("backup: archivio di 8 GiB") << Uso::Backup << Come::File;
    QTest::newRow("ripristino: copia di 8 GiB") << Uso::Ripristino << Come::File;
    QTest::newRow("margini: impostazioni di 8 GiB") << Uso::Margini << Come::File;
}

void TestGrandi::sottoUnLimiteDiMemoria()
{
    QFETCH(Uso, uso);
    QFETCH(Come, come);
    if (come == Come::CollegamentoAltrui && ::geteuid() != 0)
        QSKIP("other users' files can be made only by the superuser");
    Ambiente a;
    QTemporaryDir altrove;
    const auto senzaGanci = qScopeGuard([] { ganci::azzera(); });

    QString nome = QStringLiteral("2009.ccp");
    QString cartella = a.cartella();
    qint64 byte = 8 * kGiB;
    QByteArray inizio = record(3);
    switch (uso) {
    case Uso::Avvio:
        nome = archiviopassword::kFile;
        inizio = "[Uninstall]\r\nSettings=";
        break;
    case Uso::ElencoAnno:
    case Uso::Riepilogo:
        byte = 1024 * kGiB;
        break;
    case Uso::ElencoRegistro:
        nome = QStringLiteral("Intestatari.idb");
        byte = 1024 * kGiB;
        inizio = QByteArray(3 * 849, 'A');
        break;
    case Uso::Ripristino:
        nome = QStringLiteral("copia.bkb");
        cartella = altrove.path();
        a.scrivi(QStringLiteral("2009.ccp"), record(2));
        break;
    case Uso::Margini:
        nome = QStringLiteral("Cedolarini.ini");
        inizio = "[Margini]\r\nSinistro=+1,0\r\n";
        break;
    case Uso::Backup:
        break;
    }
    const QString percorso = cartella + QLatin1Char('/') + nome;
    const QString grande = come == Come::File ? percorso : altrove.filePath(QStringLiteral("grande"));
    sparso(grande, byte, inizio);
    if (come == Come::CollegamentoAltrui) {
        QCOMPARE(::chown(QFile::encodeName(grande).constData(), kMembro, kMembro), 0);
        QVERIFY(QFile::link(grande, percorso));
        QCOMPARE(::lchown(QFile::encodeName(percorso).constData(), kMembro, kMembro), 0);
    }
    if (come == Come::DopoLApertura) {
        // The archive as it was, until it is first opened for use.
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(inizio);
        f.close();
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(percorso).constData(), &st), 0);
        const QByteArray intero = ganci::nomeIntero(percorso);
        ganci::allaChiamata(
            ganci::Momento::Dopo,
            [intero, dev = st.st_dev, ino = st.st_ino](const ganci::Chiamata &c) {
                struct stat aperto;
                const bool apertura = QByteArray(c.funzione).startsWith("open") && !ganci::ricerca(c);
                const bool perNome = c.percorso == intero && ::stat(intero.constData(), &aperto) == 0;
                const bool perDescrittore = c.percorso.startsWith("/proc/self/fd/")
                                            && ::stat(c.percorso.constData(), &aperto) == 0;
                return apertura && (perNome || perDescrittore) && aperto.st_dev == dev && aperto.st_ino == ino;
            },
            [&] { ::rename(QFile::encodeName(grande).constData(), QFile::encodeName(percorso).constData()); });
    }
    if (uso == Uso::ElencoAnno)
        frmCedolarini()->lblFile->setText(QStringLiteral("2009"));
    const qint64 dimensione = QFileInfo(percorso).size();

    bool avviato = true;
    int righe = -1;
    {
        LimiteMemoria limite(kGiB);
        switch (uso) {
        case Uso::Avvio:
            avviato = avviaProgramma();
            break;
        case Uso::ElencoAnno: {
            FrmFindValori *w = frmFindValori();
            w->mostra();
            righe = w->List1->count();
            break;
        }
        case Uso::Riepilogo: {
            FrmRiepiloghi *r = apriRiepiloghi();
            righe = r->txtPagatore->count();
            break;
        }
        case Uso::ElencoRegistro: {
            FrmFindIntestatario *w = frmFindIntestatario();
            w->mostra();
            righe = w->lstCausali->count();
            break;
        }
        case Uso::Backup:
            frmSelezione()->txtAnno->setText(QStringLiteral("2009"));
            frmSelezione()->mostra();
            a.scelte.percorsi = {altrove.path()};
            QVERIFY(guidaAnno(false));
            break;
        case Uso::Ripristino:
            frmSelezione()->txtAnno->setText(QStringLiteral("2009"));
            frmSelezione()->mostra();
            a.scelte.percorsi = {percorso};
            // Refused before anything is asked, the archive in use untouched.
            QVERIFY(guidaAnno(true));
            QCOMPARE(a.messaggi.mostrati.size(), 1);
            break;
        case Uso::Margini: {
            FrmImposta *f = frmImposta();
            f->mostra();
            QVERIFY(a.messaggi.mostrati.isEmpty());
            QCOMPARE(f->txtCmSup->text(), QStringLiteral("0"));
            QTest::mouseClick(f->cmdApplica, Qt::LeftButton);
            break;
        }
        }
    }
    if (QTest::currentTestFailed())
        return;

    // Refused with the message for a file that cannot be read, or is damaged.
    if (come == Come::DopoLApertura) {
        // Opened as it was, then found grown when read again: nothing shown.
        QCOMPARE(ganci::inAttesa(), 0);
        QCOMPARE(righe, 0);
        QVERIFY(a.messaggi.mostrati.isEmpty());
        return;
    }
    QVERIFY(!a.messaggi.mostrati.isEmpty());
    const msg::Richiesta m = a.messaggi.ultimo();
    switch (uso) {
    case Uso::Avvio:
        QVERIFY(!avviato);
        QCOMPARE(m.titolo, QStringLiteral("Programma non installato correttamente"));
        break;
    case Uso::ElencoAnno:
    case Uso::Riepilogo:
    case Uso::ElencoRegistro:
        QCOMPARE(m.titolo, QStringLiteral("Attenzione: messaggio di errore"));
        QCOMPARE(m.testo, QStringLiteral("Impossibile aprire il file.") + P + kTroppoGrande);
        QCOMPARE(righe, 0);
        break;
    case Uso::Backup:
        QCOMPARE(m.testo, QStringLiteral("Impossibile effettuare il backup.") + P
                              + "Si è verificato un errore durante la copia del file: nessun file è stato modificato."
                              + P + kTroppoGrande);
        QCOMPARE(QDir(altrove.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        break;
    case Uso::Ripristino:
        QCOMPARE(m.testo, QStringLiteral("Impossibile effettuare il ripristino.") + P
                              + "Accertarsi che il file di backup selezionato esista e sia leggibile." + P
                              + kTroppoGrande);
        QCOMPARE(a.leggi(QStringLiteral("2009.ccp")), record(2));
        break;
    case Uso::Margini:
        QCOMPARE(m.titolo, QStringLiteral("Margini non salvati"));
        break;
    }
    QCOMPARE(QFileInfo(percorso).size(), dimensione);
}

QTEST_MAIN(TestGrandi)
#include "tst_grandi.moc"
