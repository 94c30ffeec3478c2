/*
 * Drives the backup and restore wizards of the year, holders and executors archives from start to
 * end. Each test builds an Ambiente, queues the paths the file chooser will return in
 * a.scelte.percorsi and the answers the message boxes will give in a.messaggi. It then scripts the
 * pages by name with a Copione and shows the start page modally. The queues must be filled and
 * avvia called before mostraModale, and finito afterwards tells whether every scripted page was
 * reached. Faults set with filesicuro::iniettaGuasto, or a folder changed after it was chosen,
 * check that a failed copy leaves the page open and the files as they were.
 */
#include "ambiente.h"
#include "guidata.h"

#include "backup/pagine.h"
#include "file/safefile.h"
#include "shell/frmhelpform.h"
#include "slips/frmselezione.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <unistd.h>

using backup::Archivio;
using filesicuro::Passo;

// Needed for Archivio to serve as a QTest data column and to be read back with QFETCH.
Q_DECLARE_METATYPE(Archivio)

namespace {

// The separator the wizard's labels and messages put between paragraphs; expected texts are built
// with it, and splitting the help text on it counts that text's paragraphs.
const QString P = msg::kParagrafo;

// The year chooser open on 2009, as it stays beneath the year archive's wizard.
void sceltaAnno2009()
{
    // Every title, text and file name these tests expect for Archivio::Anno carries 2009, so this
    // must run before the year archive's start page is shown.
    frmSelezione()->txtAnno->setText(QStringLiteral("2009"));
    frmSelezione()->mostra();
}

QString nomeVivo(Archivio a)
{
    // Each enumerator has its own case; the empty result after the switch is reached only by a
    // value outside them.
    switch (a) {
    case Archivio::Anno: return QStringLiteral("2009.ccp");
    case Archivio::Intestatari: return QStringLiteral("Intestatari.idb");
    case Archivio::Esecutori: return QStringLiteral("Esecutori.edb");
    }
    return QString();
}

QString nomeCopiaOggi(Archivio a)
{
    // The name expected for a copy made today, computed with the same function and date the wizard
    // uses, with 2009 as the year argument.
    return backup::nomeCopia(a, QStringLiteral("2009"), QDate::currentDate());
}

EditorFinto *apriEditore(Archivio a)
{
    // Stays null for Archivio::Anno, which has no editor here; callers test for null and then
    // check the year chooser instead.
    EditorFinto *e = nullptr;
    if (a == Archivio::Intestatari)
        e = Finestra::istanza<FrmIntestatariFinto>();
    else if (a == Archivio::Esecutori)
        e = Finestra::istanza<FrmEsecutoriFinto>();
    if (e)
        e->mostra();
    return e;
}

bool editoreVuoto(EditorFinto *e)
{
    // Empty means every line edit is blank, the position label is blank and cmdCasa is disabled; a
    // successful restore is expected to leave the editor so, a refused or failed one not.
    for (QLineEdit *t : e->findChildren<QLineEdit *>())
        if (!t->text().isEmpty())
            return false;
    return e->lblPosizione->text().isEmpty() && !e->cmdCasa->isEnabled();
}

// Page names without loading the pages.
QString nomePagina(Archivio a, int quale)
{
    // Rows are picked by int(a) and columns by quale: 0 the start page, 1 the backup page, 2 the
    // restore page. The tests pair the ClientiIN row with Intestatari and ClientiES with
    // Esecutori, so nomePagina(Archivio::Esecutori, 2) gives "frmRipClientiES01".
    static const char *nomi[3][3] = {{"frmBakFatt00", "frmBakFatt01", "frmRipFatt01"},
                                     {"frmBakClientiIN", "frmBakClientiIN01", "frmRipClientiIN01"},
                                     {"frmBakClientiES", "frmBakClientiES01", "frmRipClientiES01"}};
    return QString::fromLatin1(nomi[int(a)][quale]);
}

// The start page with one choice made and Avanti pressed.
Copione::Azione avanti(const char *opzione)
{
    // The option name is captured by value; every caller passes a string literal, which outlives
    // the action. The action can be a Copione step or be called directly at the end of a longer
    // one.
    return [opzione](QWidget *w) {
        scegli(w, opzione);
        clic(w, "cmdAvanti");
    };
}

bool nessunaPagina()
{
    // Only start and copy pages count; the year chooser and an editor may stay loaded. True once
    // the wizard has unloaded every page it made.
    for (Finestra *f : Finestra::caricate())
        if (qobject_cast<PaginaInizio *>(f) || qobject_cast<PaginaCopia *>(f))
            return false;
    return true;
}

} // namespace

// Each private slot is a test; a slot ending in _data fills the rows its namesake runs once each.
class TestProcedura : public QObject
{
    Q_OBJECT

private slots:
    void esciSubito();
    void sequenzaPagine();
    void backup_data();
    void backup();
    void backupGuasti_data();
    void backupGuasti();
    void ripristino_data();
    void ripristino();
    void ripristinoSenzaArchivio();
    void ripristinoGuasti_data();
    void ripristinoGuasti();
};

// Leaving from the start page writes nothing, shows no message, unloads the pages and brings the
// year chooser back.
void TestProcedura::esciSubito()
{
    Ambiente a;
    sceltaAnno2009();
    QString info, opzione;
    Copione copione;
    copione.poi(QStringLiteral("frmBakFatt00"), [&](QWidget *w) {
        // Texts are read while the page is up, since once it closes the page is unloaded and can
        // no longer be asked.
        info = testoDi(w, "lblInfo01");
        opzione = testoDi(w, "optBakDDT");
        clic(w, "cmdEsci");
    });
    copione.avvia();
    frmBakFatt00()->mostraModale();
    QVERIFY(copione.finito());
    QCOMPARE(info, QStringLiteral("Benvenuti nella procedura guidata che vi consentirà di effettuare una copia di "
                                  "sicurezza dei cedolarini I.C.I. relativi all'anno 2009 o di ripristinare un "
                                  "file di backup creato in precedenza."));
    QCOMPARE(opzione, QStringLiteral("Effettua il backup dell'archivio cedolarini I.C.I. dell'anno 2009."));
    // Nothing written anywhere; the chooser is back.
    QVERIFY(QDir(a.cartella()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    QVERIFY(a.messaggi.mostrati.isEmpty());
    QVERIFY(nessunaPagina());
    QVERIFY(frmSelezione()->isVisible());
}

// Walks start page, help, backup page, back, restore page, back and exit, checking each page's
// state on the way.
void TestProcedura::sequenzaPagine()
{
    Ambiente a;
    sceltaAnno2009();
    QString titoloGuida, testoGuida;
    Copione copione;
    copione
        .poi(QStringLiteral("frmBakFatt00"),
             [&](QWidget *w) {
                 auto *bak = figlio<QRadioButton>(w, "optBakDDT");
                 auto *rip = figlio<QRadioButton>(w, "optRipDDT");
                 QCOMPARE(w->windowTitle(), QStringLiteral("Gestione backup archivio cedolarini I.C.I."));
                 // An option not chosen is dark blue and a chosen one red; Avanti and imgDex stay
                 // off until a choice is made.
                 QCOMPARE(coloreTesto(bak), colore::bluScuro);
                 QVERIFY(!figlio(w, "cmdAvanti")->isEnabled());
                 QVERIFY(!figlio(w, "imgDex")->isVisible());
                 scegli(w, "optBakDDT");
                 QCOMPARE(coloreTesto(bak), colore::rosso);
                 QCOMPARE(coloreTesto(rip), colore::bluScuro);
                 QVERIFY(figlio(w, "cmdAvanti")->isEnabled());
                 QVERIFY(figlio(w, "imgDex")->isVisible());
                 scegli(w, "optRipDDT");
                 QCOMPARE(coloreTesto(bak), colore::bluScuro);
                 QCOMPARE(coloreTesto(rip), colore::rosso);
                 scegli(w, "optBakDDT");
                 // The help topic over the page, which keeps its choice.
                 clic(w, "imgGuida");
                 QVERIFY(bak->isChecked());
                 QCOMPARE(coloreTesto(bak), colore::rosso);
                 clic(w, "cmdAvanti");
             })
        .poi(QStringLiteral("frmHelpForm"),
             [&](QWidget *w) {
                 titoloGuida = testoDi(w, "lblTitolo");
                 testoGuida = frmHelpForm()->txtTesto->testo();
                 clic(w, "cmdChiudi");
             })
        .poi(QStringLiteral("frmBakFatt01"),
             [&](QWidget *w) {
                 // By the time the backup page is up the start page no longer exists; Indietro
                 // makes a fresh one.
                 QVERIFY(!Finestra::esiste<FrmBakFatt00>());
                 QCOMPARE(w->windowTitle(), QStringLiteral("Creazione backup cedolarini I.C.I. anno solare 2009"));
                 QCOMPARE(testoDi(w, "lblCartella"), QStringLiteral("Nessuna cartella selezionata"));
                 QVERIFY(!figlio(w, "cmdEffettua")->isEnabled());
                 QVERIFY(figlio(w, "imgMano01")->isVisible());
                 QVERIFY(!figlio(w, "imgMano02")->isVisible());
                 clic(w, "cmdIndietro");
             })
        .poi(QStringLiteral("frmBakFatt00"),
             [&](QWidget *w) {
                 // A fresh start page, with the back button's wording of the backup choice.
                 QCOMPARE(testoDi(w, "optBakDDT"),
                          QStringLiteral("Effettua il backup dell'archivio cedolarini relativo all'anno solare 2009."));
                 QVERIFY(testoDi(w, "lblInfo01").contains(QStringLiteral("all'anno 2009 o di")));
                 QVERIFY(!figlio<QRadioButton>(w, "optBakDDT")->isChecked());
                 QVERIFY(!figlio<QRadioButton>(w, "optRipDDT")->isChecked());
                 QVERIFY(!figlio(w, "cmdAvanti")->isEnabled());
                 QVERIFY(!figlio(w, "imgDex")->isVisible());
                 scegli(w, "optRipDDT");
                 clic(w, "cmdAvanti");
             })
        .poi(QStringLiteral("frmRipFatt01"),
             [&](QWidget *w) {
                 // The restore page starts with no file chosen and its copy button disabled, as
                 // the backup page does with its folder.
                 QCOMPARE(w->windowTitle(), QStringLiteral("Ripristino backup cedolarini I.C.I. anno solare 2009"));
                 QCOMPARE(testoDi(w, "lblCartella"), QStringLiteral("Nessun file di backup selezionato"));
                 QVERIFY(!figlio(w, "cmdEffettua")->isEnabled());
                 clic(w, "cmdIndietro");
             })
        .poi(QStringLiteral("frmBakFatt00"), [&](QWidget *w) { clic(w, "cmdEsci"); });
    copione.avvia();
    frmBakFatt00()->mostraModale();
    QVERIFY(copione.finito());
    QVERIFY(nessunaPagina());
    QVERIFY(frmSelezione()->isVisible());
    QCOMPARE(titoloGuida, QStringLiteral("Copia di sicurezza dei dati"));
    // The help text for this topic is four paragraphs.
    QCOMPARE(testoGuida.split(P).size(), 4);
    QVERIFY(testoGuida.startsWith(QStringLiteral("E' buona norma fare di tanto in tanto una copia di sicurezza")));
    // The backup page's set-up created the missing archive empty.
    QVERIFY(QFileInfo::exists(a.percorso(QStringLiteral("2009.ccp"))));
    QCOMPARE(QFileInfo(a.percorso(QStringLiteral("2009.ccp"))).size(), 0);
    QVERIFY(a.messaggi.mostrati.isEmpty());
}

void TestProcedura::backup_data()
{
    QTest::addColumn<Archivio>("archivio");
    QTest::addColumn<QByteArray>("dati");
    QTest::addColumn<QString>("schede");
    QTest::addColumn<QString>("titoloInizio");
    QTest::addColumn<QString>("opzione");
    QTest::addColumn<QString>("testa");
    QTest::addColumn<QString>("avviso");
    QByteArray anno;
    // 800 bytes cycling through the letters a to z, which the page counts as 2 records for the
    // year archive.
    for (int i = 0; i < 800; ++i)
        anno += char('a' + i % 26);
    QTest::newRow("anno") << Archivio::Anno << anno << "2" << "Gestione backup archivio cedolarini I.C.I."
                          << "Effettua il backup dell'archivio cedolarini I.C.I. dell'anno 2009."
                          << "L'archivio cedolarini I.C.I. relativo all'anno solare 2009 misura "
                          << "ATTENZIONE: nella cartella di destinazione specificata è già presente una copia di "
                             "backup dell'archivio cedolarini relativo all'anno solare 2009.";
    // 849 * 2 + 100 = 1798 bytes counted as 2 records: the trailing 100 bytes do not make a third.
    // The leading and trailing blanks in the option text are part of what the label must show.
    QTest::newRow("intestatari") << Archivio::Intestatari << QByteArray(849 * 2 + 100, '\xe8') << "2"
                                 << "Gestione backup archivio intestatari"
                                 << " Effettua il backup dell'archivio intestatari corrente. "
                                 << "L'archivio intestatari misura "
                                 << "ATTENZIONE: nella cartella di destinazione specificata è già presente una copia "
                                    "di backup dell'archivio intestatari effettuata in data odierna.";
    // 980 * 3 = 2940 bytes, counted as 3 records.
    QTest::newRow("esecutori") << Archivio::Esecutori << QByteArray(980 * 3, '\0') << "3"
                               << "Gestione backup archivio esecutori"
                               << " Effettua il backup dell'archivio esecutori corrente. "
                               << "L'archivio esecutori misura "
                               << "ATTENZIONE: nella cartella di destinazione specificata è già presente una copia "
                                  "di backup dell'archivio esecutori effettuata in data odierna.";
}

void TestProcedura::backup()
{
    QFETCH(Archivio, archivio);
    QFETCH(QByteArray, dati);
    QFETCH(QString, schede);
    QFETCH(QString, titoloInizio);
    QFETCH(QString, opzione);
    QFETCH(QString, testa);
    QFETCH(QString, avviso);
    Ambiente a;
    QTemporaryDir destinazione;
    if (archivio == Archivio::Anno)
        sceltaAnno2009();
    a.scrivi(nomeVivo(archivio), dati);
    // Full path of the copy the first run must create in the destination folder.
    const QString copia = destinazione.filePath(nomeCopiaOggi(archivio));

    // First copy: choose a folder, cancel the chooser, choose again, copy.
    a.scelte.percorsi = {destinazione.path(), QString(), destinazione.path()};
    Copione primo;
    primo.poi(nomePagina(archivio, 0), [&](QWidget *w) {
             QCOMPARE(w->windowTitle(), titoloInizio);
             QCOMPARE(testoDi(w, "optBakDDT"), opzione);
             // The start page's title and option text are checked before the backup choice is made
             // and Avanti pressed.
             avanti("optBakDDT")(w);
         })
        .poi(nomePagina(archivio, 1), [&](QWidget *w) {
            // Built as head, size in bytes, record count, paragraph, instructions; for the holders
            // row this begins "L'archivio intestatari misura 1798 byte e contiene 2 schede.".
            QCOMPARE(testoDi(w, "lblInfo01"),
                     testa + QString::number(dati.size()) + " byte e contiene " + schede + " schede." + P
                         + "Per effettuare il backup è necessario selezionare la cartella dove si vuole salvare la "
                           "copia di sicurezza del file, dopodiché fare clic sul pulsante Effettua backup.");
            clic(w, "cmdSelect");
            QCOMPARE(testoDi(w, "lblCartella"), destinazione.path());
            QVERIFY(figlio(w, "cmdEffettua")->isEnabled());
            QVERIFY(figlio(w, "imgMano02")->isVisible());
            QVERIFY(!figlio(w, "imgMano01")->isVisible());
            // The second queued path is empty, which the page treats as a cancelled chooser: the
            // label goes back to its placeholder and the copy button is disabled again.
            clic(w, "cmdSelect");
            QCOMPARE(testoDi(w, "lblCartella"), QStringLiteral("Nessuna cartella selezionata"));
            QVERIFY(!figlio(w, "cmdEffettua")->isEnabled());
            QVERIFY(figlio(w, "imgMano01")->isVisible());
            QVERIFY(!figlio(w, "imgMano02")->isVisible());
            clic(w, "cmdSelect");
            // The third path chooses the folder again; the copy then closes the wizard, as
            // nessunaPagina shows below.
            clic(w, "cmdEffettua");
        });
    primo.avvia();
    paginaInizio(archivio)->mostraModale();
    QVERIFY(primo.finito());
    QVERIFY(nessunaPagina());
    // The first chooser opened carries the backup page's title.
    QCOMPARE(a.scelte.titoli.value(0), QStringLiteral("Seleziona una cartella per il backup :"));
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Creazione del file di backup effettuata con successo."));
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Salvataggio terminato"));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Informazione);
    // Exactly one file in the destination, so nothing temporary was left beside the copy.
    QCOMPARE(QDir(destinazione.path()).entryList(QDir::Files | QDir::Hidden), QStringList{nomeCopiaOggi(archivio)});
    QFile f(copia);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), dati);
    f.close();
    QVERIFY(!QGuiApplication::overrideCursor());

    // A second copy into the same folder meets the prompt: No keeps the old
    // copy and the page, Yes replaces the copy.
    const QByteArray nuovi = dati + "nuovi";
    // Different live content, so a replaced copy can be told from the old one.
    a.scrivi(nomeVivo(archivio), nuovi);
    a.messaggi.azzera();
    // Answers are taken in order: No for the first overwrite prompt, Yes for the second.
    a.messaggi.accoda(msg::Risposta::No);
    a.messaggi.accoda(msg::Risposta::Si);
    // A single path: the second press of cmdEffettua uses the folder already chosen, without a new
    // selection.
    a.scelte.percorsi = {destinazione.path()};
    QByteArray dopoNo;
    Copione secondo;
    secondo.poi(nomePagina(archivio, 0), avanti("optBakDDT"))
        .poi(nomePagina(archivio, 1), [&](QWidget *w) {
            clic(w, "cmdSelect");
            clic(w, "cmdEffettua");
            QFile c(copia);
            c.open(QIODevice::ReadOnly);
            dopoNo = c.readAll();
            // After No the old copy is unchanged, and the page stays up with its button enabled
            // for another try.
            QVERIFY(w->isVisible());
            QVERIFY(figlio(w, "cmdEffettua")->isEnabled());
            clic(w, "cmdEffettua");
        });
    secondo.avvia();
    paginaInizio(archivio)->mostraModale();
    QVERIFY(secondo.finito());
    QCOMPARE(dopoNo, dati);
    // Three messages: the prompt answered No, the prompt answered Yes and the success message.
    QCOMPARE(a.messaggi.mostrati.size(), 3);
    const msg::Richiesta &domanda = a.messaggi.mostrati.at(0);
    QCOMPARE(domanda.testo, avviso + P + "Si vuole sovrascrivere la copia esistente?");
    QCOMPARE(domanda.titolo, QStringLiteral("File di backup esistente"));
    QCOMPARE(domanda.icona, msg::Icona::Domanda);
    QCOMPARE(domanda.pulsanti, msg::Pulsanti::SiNo);
    // Yes is the prompt's default button.
    QCOMPARE(domanda.predefinita, msg::Risposta::Si);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Salvataggio terminato"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), nuovi);
    // The live file is never touched by a backup.
    QCOMPARE(a.leggi(nomeVivo(archivio)), nuovi);
}

void TestProcedura::backupGuasti_data()
{
    // caso names the way the copy is made to fail; the fault columns matter only for "guasto" and
    // are zero elsewhere.
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("passo");
    QTest::addColumn<int>("occorrenza");
    QTest::addColumn<int>("numeroErrore");
    QTest::addColumn<QString>("riga");
    const QString altro = QStringLiteral("Si è verificato un errore durante la copia del file: nessun file è stato "
                                         "modificato.");
    const QString protetta = QStringLiteral("Accertarsi che la cartella e il file di destinazione non siano "
                                            "protetti dalla scrittura.");
    const QString percorso = QStringLiteral("Accertarsi che il percorso della cartella di destinazione sia valido.");
    // The copy reads the live file (first opening), then writes a temporary
    // file (second opening), which is renamed over the old copy.
    QTest::newRow("lettura dell'archivio") << "guasto" << int(Passo::Apertura) << 1 << EIO << altro;
    QTest::newRow("apertura del temporaneo") << "guasto" << int(Passo::Apertura) << 2 << EIO << altro;
    QTest::newRow("scrittura") << "guasto" << int(Passo::Scrittura) << 1 << EIO << altro;
    QTest::newRow("flush") << "guasto" << int(Passo::Flush) << 1 << EIO << altro;
    QTest::newRow("chiusura") << "guasto" << int(Passo::Chiusura) << 1 << EIO << altro;
    QTest::newRow("rinomina") << "guasto" << int(Passo::Rinomina) << 1 << EIO << altro;
    // A full disk at flush gets the same generic line as an I/O error; only the errors of the next
    // rows have lines of their own.
    QTest::newRow("disco pieno") << "guasto" << int(Passo::Flush) << 1 << ENOSPC << altro;
    QTest::newRow("cartella protetta") << "guasto" << int(Passo::Apertura) << 2 << EROFS << protetta;
    QTest::newRow("unità non pronta")
        << "guasto" << int(Passo::Apertura) << 2 << ENOMEDIUM
        << "Accertarsi che il dischetto sia stato inserito nell'apposito drive.";
    // The three cases below change the folder itself rather than a step of the copy.
    QTest::newRow("cartella in sola lettura") << "solaLettura" << 0 << 0 << 0 << protetta;
    QTest::newRow("una cartella al posto della copia") << "cartellaAlPosto" << 0 << 0 << 0 << protetta;
    QTest::newRow("cartella rimossa") << "cartellaRimossa" << 0 << 0 << 0 << percorso;
}

void TestProcedura::backupGuasti()
{
    QFETCH(QString, caso);
    QFETCH(int, passo);
    QFETCH(int, occorrenza);
    QFETCH(int, numeroErrore);
    QFETCH(QString, riga);
    // Permission bits do not stop the superuser, so a read-only folder would not make the copy
    // fail.
    if (caso == QLatin1String("solaLettura") && ::geteuid() == 0)
        QSKIP("file permissions do not bind the superuser");
    Ambiente a;
    QTemporaryDir base;
    const QString cartella = base.filePath(QStringLiteral("copie"));
    QDir().mkpath(cartella);
    const QString copia = cartella + QLatin1Char('/') + nomeCopiaOggi(Archivio::Intestatari);
    a.scrivi(nomeVivo(Archivio::Intestatari), QByteArray(849, 'n'));
    // Only in fault cases does an old copy already sit in the folder, so the overwrite prompt
    // comes before the failure and two messages are shown.
    if (caso == QLatin1String("guasto")) {
        QFile f(copia);
        f.open(QIODevice::WriteOnly);
        f.write("copia di ieri");
    }
    a.scelte.percorsi = {cartella};

    bool restaAperta = false;
    Copione copione;
    copione.poi(QStringLiteral("frmBakClientiIN"), avanti("optBakDDT"))
        .poi(QStringLiteral("frmBakClientiIN01"), [&](QWidget *w) {
            clic(w, "cmdSelect");
            // Every change is made after the folder was chosen, so the selection succeeds and only
            // the copy meets the failure.
            if (caso == QLatin1String("guasto"))
                filesicuro::iniettaGuasto(Passo(passo), occorrenza, numeroErrore);
            else if (caso == QLatin1String("solaLettura"))
                QFile::setPermissions(cartella, QFile::ReadOwner | QFile::ExeOwner);
            else if (caso == QLatin1String("cartellaAlPosto"))
                QDir().mkdir(copia);
            else if (caso == QLatin1String("cartellaRimossa"))
                QDir(cartella).removeRecursively();
            clic(w, "cmdEffettua");
            // The page stays as it was, ready for another try.
            restaAperta = w->isVisible() && testoDi(w, "lblCartella") == cartella
                          && figlio(w, "cmdEffettua")->isEnabled();
            clic(w, "cmdEsci");
        });
    copione.avvia();
    frmBakClientiIN()->mostraModale();
    // Write permission is given back before any check can return, so the temporary folder can
    // still be removed.
    QFile::setPermissions(cartella, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(copione.finito());
    QVERIFY(restaAperta);
    // The failure message is the last one shown, after the prompt when there was one.
    const msg::Richiesta &fallito = a.messaggi.ultimo();
    QCOMPARE(fallito.testo, QStringLiteral("Impossibile effettuare il backup.") + P + riga);
    QCOMPARE(fallito.titolo, QStringLiteral("Backup non riuscito"));
    QCOMPARE(fallito.icona, msg::Icona::Esclamazione);
    QVERIFY(!QGuiApplication::overrideCursor());
    if (caso == QLatin1String("guasto")) {
        // The old copy is exactly as it was, and nothing else is left behind.
        QCOMPARE(a.messaggi.mostrati.size(), 2);
        QFile f(copia);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("copia di ieri"));
        QCOMPARE(QDir(cartella).entryList(QDir::Files | QDir::Hidden), QStringList{nomeCopiaOggi(Archivio::Intestatari)});
    } else {
        // No old copy, so no prompt: the failure is the only message, and no regular file stands
        // at the copy's path, even where a folder was put there.
        QCOMPARE(a.messaggi.mostrati.size(), 1);
        QVERIFY(!QFileInfo(copia).isFile());
    }
}

void TestProcedura::ripristino_data()
{
    QTest::addColumn<Archivio>("archivio");
    QTest::addColumn<QString>("testa");
    QTest::addColumn<QString>("domanda");
    QTest::addColumn<QString>("successo");
    QTest::newRow("anno") << Archivio::Anno
                          << "L'archivio cedolarini I.C.I. attualmente in uso relativo all'anno solare 2009 misura "
                          << "Attenzione: si sta per sovrascrivere il file di archivio attualmente in uso relativo ai "
                             "cedolarini dell'anno solare 2009 con la copia di backup selezionata."
                          << "l file di backup relativo ai cedolarini dell'anno solare 2009 è stato ripristinato con "
                             "successo.";
    const QString domanda = QStringLiteral("Attenzione: si sta per sovrascrivere il file di archivio attualmente in "
                                           "uso con la copia di backup selezionata.");
    // Holders and executors share the confirmation wording and the success text; only the year
    // archive names its year in both.
    QTest::newRow("intestatari") << Archivio::Intestatari << "L'archivio intestatari attualmente in uso misura "
                                 << domanda << "File di backup ripristinato con successo.";
    QTest::newRow("esecutori") << Archivio::Esecutori << "L'archivio esecutori attualmente in uso misura "
                               << domanda << "File di backup ripristinato con successo.";
}

void TestProcedura::ripristino()
{
    QFETCH(Archivio, archivio);
    QFETCH(QString, testa);
    QFETCH(QString, domanda);
    QFETCH(QString, successo);
    Ambiente a;
    QTemporaryDir altrove;
    if (archivio == Archivio::Anno)
        sceltaAnno2009();
    // Opened before the wizard so the test can see that a refused restore leaves the editor alone
    // and a completed one clears it.
    EditorFinto *editore = apriEditore(archivio);
    const int lunghezza = backup::lunghezzaRecord(archivio);
    // Two whole records plus 7 bytes: the page reports 2 records, whatever the record length is.
    const QByteArray vivo(lunghezza * 2 + 7, 'v');
    const QByteArray salvata = copiaProva(archivio, 5);
    a.scrivi(nomeVivo(archivio), vivo);
    const QString scelta = altrove.filePath(nomeCopiaOggi(archivio));
    {
        QFile f(scelta);
        f.open(QIODevice::WriteOnly);
        f.write(salvata);
    }
    a.scelte.percorsi = {scelta, scelta};
    // Only the first confirmation is answered No; the second, with no answer queued, lets the
    // restore go on.
    a.messaggi.accoda(msg::Risposta::No);

    QString info;
    QByteArray dopoNo;
    bool sceltaRimasta = false, editoreIntatto = false;
    Copione copione;
    copione.poi(nomePagina(archivio, 0), avanti("optRipDDT"))
        .poi(nomePagina(archivio, 2), [&](QWidget *w) {
            info = testoDi(w, "lblInfo01");
            clic(w, "cmdSelect");
            QCOMPARE(testoDi(w, "lblCartella"), scelta);
            QVERIFY(figlio(w, "cmdEffettua")->isEnabled());
            QVERIFY(figlio(w, "imgMano02")->isVisible());
            // No at the question: nothing changes.
            clic(w, "cmdEffettua");
            // Read straight after the refusal, while the page is still up, to show the live file
            // was not touched.
            dopoNo = a.leggi(nomeVivo(archivio));
            sceltaRimasta = w->isVisible() && testoDi(w, "lblCartella") == scelta;
            // With no editor, as for the year archive, there is nothing to disturb.
            editoreIntatto = !editore || !editoreVuoto(editore);
            clic(w, "cmdEffettua");
        });
    copione.avvia();
    paginaInizio(archivio)->mostraModale();
    QVERIFY(copione.finito());
    QVERIFY(nessunaPagina());
    // The last four characters of the copy's name, so the instructions name the extension that
    // archive's copies carry.
    const QString estensione = nomeCopiaOggi(archivio).right(4);
    QCOMPARE(info, testa + QString::number(vivo.size()) + " byte e contiene 2 schede." + P
                       + "Per effettuare il ripristino di una copia di sicurezza precedentemente salvata è necessario "
                         "selezionare il file di backup con estensione "
                       + estensione + ", dopodiché fare clic sul pulsante Effettua ripristino.");
    QCOMPARE(a.scelte.titoli.value(0), QStringLiteral("Selezionare un file di backup e premere Apri"));
    QCOMPARE(dopoNo, vivo);
    QVERIFY(sceltaRimasta);
    QVERIFY(editoreIntatto);

    // The question twice, then the success message; at(1) is the second question, checked for its
    // wording and buttons.
    QCOMPARE(a.messaggi.mostrati.size(), 3);
    const msg::Richiesta &d = a.messaggi.mostrati.at(1);
    QCOMPARE(d.testo, domanda + P + "Si vuole proprio sovrascrivere il file esistente?");
    QCOMPARE(d.titolo, QStringLiteral("Conferma ripristino"));
    QCOMPARE(d.icona, msg::Icona::Domanda);
    QCOMPARE(d.pulsanti, msg::Pulsanti::SiNo);
    QCOMPARE(a.messaggi.ultimo().testo, successo);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Ripristino terminato"));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Informazione);
    QCOMPARE(a.leggi(nomeVivo(archivio)), salvata);
    QVERIFY(!QGuiApplication::overrideCursor());
    // The editor stays open but cleared; for the year archive the chooser keeps 2009.
    if (editore) {
        QVERIFY(editore->isVisible());
        QVERIFY(editoreVuoto(editore));
    } else {
        QCOMPARE(frmSelezione()->txtAnno->text(), QStringLiteral("2009"));
    }
}

void TestProcedura::ripristinoSenzaArchivio()
{
    // The live file gone while the page is open: no question, the copy
    // creates it.
    Ambiente a;
    QTemporaryDir altrove;
    EditorFinto *editore = apriEditore(Archivio::Intestatari);
    const QString scelta = altrove.filePath(QStringLiteral("vecchia.bki"));
    {
        QFile f(scelta);
        f.open(QIODevice::WriteOnly);
        f.write(copiaProva(Archivio::Intestatari, 1));
    }
    a.scelte.percorsi = {scelta};
    Copione copione;
    copione.poi(QStringLiteral("frmBakClientiIN"), avanti("optRipDDT"))
        .poi(QStringLiteral("frmRipClientiIN01"), [&](QWidget *w) {
            // Removed after the page has opened, so the page set itself up with the file still
            // there.
            QFile::remove(a.percorso(QStringLiteral("Intestatari.idb")));
            clic(w, "cmdSelect");
            clic(w, "cmdEffettua");
        });
    copione.avvia();
    frmBakClientiIN()->mostraModale();
    QVERIFY(copione.finito());
    // With nothing to overwrite there is no confirmation: the success message is the only one.
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Ripristino terminato"));
    QCOMPARE(a.leggi(QStringLiteral("Intestatari.idb")), copiaProva(Archivio::Intestatari, 1));
    QVERIFY(editoreVuoto(editore));
}

void TestProcedura::ripristinoGuasti_data()
{
    // A flat list read three numbers at a time; an empty list injects no fault.
    QTest::addColumn<QList<int>>("guasti");   // step, occurrence, errno: three numbers a fault
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("riga");        // empty: the restore succeeds
    const QString altro = QStringLiteral("Si è verificato un errore durante la copia del file: il file di archivio "
                                         "attualmente in uso non è stato modificato.");
    const int A = int(Passo::Apertura), S = int(Passo::Scrittura), F = int(Passo::Flush),
              C = int(Passo::Chiusura), R = int(Passo::Rinomina);
    // After the question a failure with no message of its own is tried once
    // more: the second try fails at another step.
    QTest::newRow("apertura, poi scrittura") << QList<int>{A, 2, EIO, S, 1, EIO} << "" << altro;
    // The first try stops at write 1 and never renames, so the retry's rename is rename 1.
    QTest::newRow("scrittura, poi rinomina") << QList<int>{S, 1, EIO, R, 1, EIO} << "" << altro;
    QTest::newRow("flush, poi rinomina") << QList<int>{F, 1, ENOSPC, R, 1, EIO} << "" << altro;
    QTest::newRow("chiusura, poi rinomina") << QList<int>{C, 1, EIO, R, 1, EIO} << "" << altro;
    // Occurrences count across both tries: the first try uses write 1 and fails at rename 1, so
    // the retry fails at write 2.
    QTest::newRow("rinomina, poi scrittura") << QList<int>{R, 1, EIO, S, 2, EIO} << "" << altro;
    // A single fault: the automatic retry succeeds and the restore completes.
    QTest::newRow("un guasto solo: il secondo tentativo riesce") << QList<int>{S, 1, EIO} << "" << "";
    // A single fault is enough here: a failure with a message of its own is not tried again, since
    // a retry would have succeeded as in the row above.
    QTest::newRow("cartella del programma protetta")
        << QList<int>{A, 2, EACCES} << ""
        << "Accertarsi che la cartella del programma e il file di archivio attualmente in uso non siano protetti "
           "dalla scrittura.";
    QTest::newRow("dischetto tolto")
        << QList<int>{A, 1, ENOMEDIUM} << ""
        << "Accertarsi che il dischetto sia stato inserito nell'apposito drive.";
    // The chosen path names a file that was never written, as if typed in by hand.
    QTest::newRow("file di backup inesistente")
        << QList<int>{} << "inesistente" << "Accertarsi che il file di backup selezionato esista e sia leggibile.";
    QTest::newRow("cartella del programma rimossa")
        << QList<int>{} << "cartellaRimossa" << "Accertarsi che il percorso del file di archivio sia valido.";
}

void TestProcedura::ripristinoGuasti()
{
    QFETCH(QList<int>, guasti);
    QFETCH(QString, caso);
    QFETCH(QString, riga);
    Ambiente a;
    QTemporaryDir altrove;
    EditorFinto *editore = apriEditore(Archivio::Esecutori);
    const QByteArray vivo(980, 'v');
    a.scrivi(QStringLiteral("Esecutori.edb"), vivo);
    QString scelta = altrove.filePath(QStringLiteral("copia.bke"));
    {
        QFile f(scelta);
        f.open(QIODevice::WriteOnly);
        f.write(copiaProva(Archivio::Esecutori, 2));
    }
    // The copy written above stays on disk, but the path handed to the page is another one.
    if (caso == QLatin1String("inesistente"))
        scelta = altrove.filePath(QStringLiteral("digitato.bke"));
    a.scelte.percorsi = {scelta};

    bool restaAperta = false;
    Copione copione;
    copione.poi(QStringLiteral("frmBakClientiES"), avanti("optRipDDT"))
        .poi(QStringLiteral("frmRipClientiES01"), [&](QWidget *w) {
            clic(w, "cmdSelect");
            // Faults are set after the file was chosen; i + 2 < size reads whole triples only.
            for (int i = 0; i + 2 < guasti.size(); i += 3)
                filesicuro::iniettaGuasto(Passo(guasti.at(i)), guasti.at(i + 1), guasti.at(i + 2));
            if (caso == QLatin1String("cartellaRimossa"))
                QDir(a.cartella()).removeRecursively();
            clic(w, "cmdEffettua");
            // Only failing rows leave the page by hand; a successful restore closes the wizard
            // itself.
            if (!riga.isEmpty()) {
                restaAperta = w->isVisible() && testoDi(w, "lblCartella") == scelta
                              && figlio(w, "cmdEffettua")->isEnabled();
                clic(w, "cmdEsci");
            }
        });
    copione.avvia();
    frmBakClientiES()->mostraModale();
    QVERIFY(copione.finito());
    QVERIFY(!QGuiApplication::overrideCursor());
    if (riga.isEmpty()) {
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Ripristino terminato"));
        QCOMPARE(a.leggi(QStringLiteral("Esecutori.edb")), copiaProva(Archivio::Esecutori, 2));
        QVERIFY(editoreVuoto(editore));
        return;
    }
    QVERIFY(restaAperta);
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Impossibile effettuare il ripristino.") + P + riga);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Ripristino non riuscito"));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);
    // With the program folder removed there is no live file left to read back.
    if (caso != QLatin1String("cartellaRimossa")) {
        QCOMPARE(a.leggi(QStringLiteral("Esecutori.edb")), vivo);
        // Only the live file remains in the program folder: no temporary file was left behind.
        QCOMPARE(QDir(a.cartella()).entryList(QDir::Files | QDir::Hidden), QStringList{"Esecutori.edb"});
    }
    // A failed restore leaves the open editor's contents in place.
    QVERIFY(!editoreVuoto(editore));
}

// Creates the application and runs every test slot of TestProcedura, each data slot's rows in
// turn.
QTEST_MAIN(TestProcedura)
#include "tst_procedura.moc"
