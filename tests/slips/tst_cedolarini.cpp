/*
 * Drives the slip window FrmCedolarini through its controls as a user would. Each test works
 * against archive files prepared in an Ambiente and then checks the file bytes, the messages
 * shown, the position label and the box contents. apriFinestra opens the window on 2009, so every
 * test reads and writes 2009.ccp. a.messaggi records each message with its text, title, icon,
 * buttons and default, counts beeps, and takes queued answers. filesicuro::iniettaGuasto makes a
 * chosen occurrence of a file step fail. The tests use it to show that a failed save or deletion
 * leaves the archive's bytes unchanged and reports kM6 or kM10.
 */
#include "ambiente.h"
#include "schede_prova.h"

#include "file/safefile.h"
#include "shell/frmmenu.h"
#include "slips/frmcedolarini.h"

#include <QCheckBox>
#include <QDate>
#include <QFontMetricsF>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cerrno>

using filesicuro::Passo;

namespace {

// The file of the year apriFinestra puts in lblFile.
const QString kArchivio = QStringLiteral("2009.ccp");

// The slip window on the year 2009, as the year chooser opens it.
FrmCedolarini *apriFinestra()
{
    // Both labels are set before mostra, so the window shows 2009's archive from the start.
    FrmCedolarini *w = frmCedolarini();
    w->lblFile->setText(QStringLiteral("2009"));
    w->lblArchivio->setText(QStringLiteral("Archivio anno 2009"));
    w->mostra();
    w->activateWindow();
    // Later focus checks need an active window. Here the failure only gives a warning, and those
    // checks then fail by themselves.
    if (!QTest::qWaitForWindowActive(w))
        qWarning("the slip window did not become active");
    return w;
}

QString testo(QWidget *w, const char *nome) { return controllo<QLineEdit>(w, nome)->text(); }
QString posizione(QWidget *w) { return controllo<QLabel>(w, "lblPosizione")->text(); }
// scrivi sets the text directly, as another window's write would, with no key events, so typing
// filters and limits are bypassed; digita types key by key and goes through them.
void scrivi(QWidget *w, const char *nome, const QString &t) { controllo<QLineEdit>(w, nome)->setText(t); }
void digita(QWidget *w, const char *nome, const QString &t) { QTest::keyClicks(controllo(w, nome), t); }

// A caption label pressed and released runs its tool, as the user does.
void strumento(QWidget *w, const char *etichetta)
{
    QTest::mousePress(controllo(w, etichetta), Qt::LeftButton);
    QTest::mouseRelease(controllo(w, etichetta), Qt::LeftButton);
}

// kM6 is the save failure and kM10 the deletion failure. Their paragraphs are split by CR LF
// pairs, which the comparisons must match byte for byte.
const QString kM6 = QStringLiteral("Il sistema non permette di salvare i dati.\r\n\r\n"
                                   "Accertarsi che il file di archivio non abbia attributi di protezione.");
const QString kM10 = QStringLiteral("Impossibile eliminare il cedolarino corrente.\r\n\r\n"
                                    "Accertarsi che il file di archivio non abbia attributi di protezione.");

} // namespace

class TestCedolarini : public QObject
{
    Q_OBJECT

private slots:
    void salvaNuovaPoiSovrascrive();
    void salvaCampiRichiesti_data();
    void salvaCampiRichiesti();
    void salvaNumeroFuoriArchivio();
    void guastiSalvataggio_data();
    void guastiSalvataggio();
    void discoPienoAnnoNuovo_data();
    void discoPienoAnnoNuovo();
    void elimina_data();
    void elimina();
    void eliminaRifiutata();
    void eliminaConCopiaResidua();
    void guastiEliminazione_data();
    void guastiEliminazione();
    void archivioSoloLettura();
    void navigazione();
    void navigazioneArchivioVuoto();
    void nuovaScheda();
    void filtri_data();
    void filtri();
    void anelloInvio();
    void centesimi();
    void centesimiAlSalvataggio();
    void scrittureDaAltreFinestre();
    void importoInLettere();
    void importoInLettereLeggibile_data();
    void importoInLettereLeggibile();
    void chiusuraTornaAlMenu_data();
    void chiusuraTornaAlMenu();
};

// A new slip is appended after the 4 records and becomes number 5, shown as " 5" with a leading
// blank. Typed torino is stored upper case. The empty euro cents become 00, the tax year takes the
// current year's two digits, and the unticked boxes store falso.
void TestCedolarini::salvaNuovaPoiSovrascrive()
{
    Ambiente a;
    a.scrivi(kArchivio, archivioProva(4));
    FrmCedolarini *w = apriFinestra();
    // digita types, so the filters apply; that is why Comune arrives upper case.
    digita(w, "txtCC", QStringLiteral("555"));
    digita(w, "txtCifre", QStringLiteral("123"));
    digita(w, "txtComune", QStringLiteral("torino"));
    controllo<QCheckBox>(w, "chkAcconto")->setChecked(true);
    strumento(w, "lblSalva");

    QCOMPARE(a.messaggi.ultimo().testo,
             QStringLiteral("I dati relativi al versamento I.C.I. sul C/C n. 555 sono stati inseriti in archivio."));
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Salvataggio terminato"));
    QCOMPARE(posizione(w), QStringLiteral(" 5"));
    SchedaCedolarino attesa;
    attesa.imposta(QStringLiteral("CC"), QStringLiteral("555"));
    attesa.imposta(QStringLiteral("Cifre"), QStringLiteral("123"));
    attesa.imposta(QStringLiteral("CentCifra"), QStringLiteral("00"));
    attesa.imposta(QStringLiteral("Comune"), QStringLiteral("TORINO"));
    attesa.imposta(QStringLiteral("AnnoImposta"), QDate::currentDate().toString(QStringLiteral("yy")));
    attesa.imposta(QStringLiteral("Acconto"), QStringLiteral("vero"));
    attesa.imposta(QStringLiteral("Saldo"), QStringLiteral("falso"));
    attesa.imposta(QStringLiteral("Ravvedimento"), QStringLiteral("falso"));
    // Only the new record is added at the end; the first four keep their bytes.
    QCOMPARE(a.leggi(kArchivio), archivioProva(4) + attesa.codifica());

    // Saved again, the slip overwrites its record.
    scrivi(w, "txtComune", QStringLiteral("  ASTI "));
    clic(w, "imgSalva");
    QCOMPARE(a.messaggi.ultimo().testo,
             QStringLiteral("Le modifiche apportate al cedolarino I.C.I. corrente sono state inserite in archivio."));
    // The blanks around ASTI, set without typing, are trimmed when stored.
    attesa.imposta(QStringLiteral("Comune"), QStringLiteral("ASTI"));
    QCOMPARE(a.leggi(kArchivio), archivioProva(4) + attesa.codifica());
    QCOMPARE(posizione(w), QStringLiteral(" 5"));
}

// A slip is saved only when some field other than the CAP or the number of buildings holds text
// that is not blank. The Saldo box ticked in every row, the default cents and the default tax year
// do not count. Saved with no account, the message names an empty account number, hence the two
// blanks in m5vuoto.
void TestCedolarini::salvaCampiRichiesti_data()
{
    QTest::addColumn<QString>("casella");
    QTest::addColumn<QString>("valore");
    QTest::addColumn<bool>("salva");
    QTest::addColumn<QString>("messaggio");

    const QString m5vuoto = QStringLiteral("I dati relativi al versamento I.C.I. sul C/C n.  sono stati inseriti in archivio.");
    QTest::newRow("nulla") << "" << "" << false << "";
    QTest::newRow("solo CAP") << "txtUbiCap" << "10100" << false << "";
    QTest::newRow("solo fabbricati") << "txtNumFab" << "3" << false << "";
    QTest::newRow("conto di blank") << "txtCC" << "   " << false << "";
    QTest::newRow("intestatario") << "txtIntestatario02" << "ROSSI" << true << m5vuoto;
    QTest::newRow("codice fiscale") << "txtCodFisc" << "X" << true << m5vuoto;
    QTest::newRow("euro") << "txtCifre" << "5" << true << m5vuoto;
}

void TestCedolarini::salvaCampiRichiesti()
{
    QFETCH(QString, casella);
    QFETCH(QString, valore);
    QFETCH(bool, salva);
    QFETCH(QString, messaggio);
    Ambiente a;
    FrmCedolarini *w = apriFinestra();
    controllo<QCheckBox>(w, "chkSaldo")->setChecked(true);
    if (!casella.isEmpty())
        scrivi(w, qPrintable(casella), valore);
    // Focus is moved away first, so the check below shows the refusal bringing it back to the
    // account box.
    controllo(w, "txtNumFab")->setFocus();
    clic(w, "imgSalva");
    if (salva) {
        QCOMPARE(a.messaggi.ultimo().testo, messaggio);
        // A single 320-byte record in a file that did not exist before.
        QCOMPARE(a.leggi(kArchivio).size(), 320);
    } else {
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Salvataggio non applicabile"));
        QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Informazione);
        QVERIFY(!QFile::exists(a.percorso(kArchivio)));
        QCOMPARE(QApplication::focusWidget(), controllo(w, "txtCC"));
    }
}

// The label says 9 while the file holds 3 records, as if the archive had shrunk after the slip was
// loaded. The save is refused with one beep, the file is untouched, and the form keeps its text
// and number.
void TestCedolarini::salvaNumeroFuoriArchivio()
{
    Ambiente a;
    a.scrivi(kArchivio, archivioProva(3));
    FrmCedolarini *w = apriFinestra();
    scrivi(w, "txtCC", QStringLiteral("777"));
    controllo<QLabel>(w, "lblPosizione")->setText(QStringLiteral(" 9"));
    clic(w, "imgSalva");
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Archivio modificato"));
    QCOMPARE(a.messaggi.beeps, 1);
    QCOMPARE(a.leggi(kArchivio), archivioProva(3));
    QCOMPARE(testo(w, "txtCC"), QStringLiteral("777"));
    QCOMPARE(posizione(w), QStringLiteral(" 9"));
}

// Each failing step is tried for the append of a new slip and for the overwrite of a loaded one;
// in the second case cmdUltimo loads record 2.
void TestCedolarini::guastiSalvataggio_data()
{
    QTest::addColumn<int>("passo");
    QTest::addColumn<bool>("caricata");
    for (bool caricata : {false, true}) {
        const char *modo = caricata ? "sovrascrittura" : "aggiunta";
        QTest::addRow("apertura, %s", modo) << int(Passo::Apertura) << caricata;
        QTest::addRow("scrittura, %s", modo) << int(Passo::Scrittura) << caricata;
        QTest::addRow("flush, %s", modo) << int(Passo::Flush) << caricata;
        QTest::addRow("chiusura, %s", modo) << int(Passo::Chiusura) << caricata;
    }
}

void TestCedolarini::guastiSalvataggio()
{
    QFETCH(int, passo);
    QFETCH(bool, caricata);
    Ambiente a;
    // A trailing partial record too: an append would start over it.
    const QByteArray prima = archivioProva(2) + QByteArray(60, 'Z');
    a.scrivi(kArchivio, prima);
    FrmCedolarini *w = apriFinestra();
    if (caricata)
        clic(w, "cmdUltimo");
    scrivi(w, "txtEsecutore", QStringLiteral("BIANCHI"));
    // Messages from opening and loading are cleared, so the counts below see only the save.
    a.messaggi.azzera();

    filesicuro::iniettaGuasto(Passo(passo));
    clic(w, "imgSalva");
    // Whatever step fails, the file must equal its earlier bytes, partial tail included, so the
    // failed save has written nothing that stays.
    QCOMPARE(a.leggi(kArchivio), prima);
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo, kM6);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Messaggio di errore"));
    // No icon here, while the deletion failure carries Informazione.
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Nessuna);
    QCOMPARE(a.messaggi.beeps, 1);
    // A failed append leaves the slip without a number (empty label); a failed overwrite keeps
    // number 2.
    QCOMPARE(posizione(w), caricata ? QStringLiteral(" 2") : QString());
    QCOMPARE(testo(w, "txtEsecutore"), QStringLiteral("BIANCHI"));
}

void TestCedolarini::discoPienoAnnoNuovo_data()
{
    QTest::addColumn<int>("passo");
    QTest::addColumn<int>("numeroErrore");
    QTest::addColumn<QString>("motivo");
    const QString pieno =
        QStringLiteral("Il sistema segnala che il disco è pieno: liberare spazio sul disco e riprovare.");
    QTest::newRow("scrittura, disco pieno") << int(Passo::Scrittura) << ENOSPC << pieno;
    QTest::newRow("flush, disco pieno") << int(Passo::Flush) << ENOSPC << pieno;
    QTest::newRow("flush, quota esaurita")
        << int(Passo::Flush) << EDQUOT
        << QStringLiteral("Il sistema segnala che è esaurito lo spazio su disco concesso all'utente: liberare "
                          "spazio sul disco e riprovare.");
}

// The first save of a new year on a full disk: refused with the reason the
// system gave, and no empty archive of that year left behind.
void TestCedolarini::discoPienoAnnoNuovo()
{
    QFETCH(int, passo);
    QFETCH(int, numeroErrore);
    QFETCH(QString, motivo);
    Ambiente a;
    FrmCedolarini *w = apriFinestra();
    scrivi(w, "txtEsecutore", QStringLiteral("BIANCHI"));
    a.messaggi.azzera();
    // The 1 makes only the first occurrence fail, so the second save below meets no fault. The
    // third argument sets the error number reported, and its own sentence follows kM6 after
    // msg::kParagrafo.
    filesicuro::iniettaGuasto(Passo(passo), 1, numeroErrore);
    clic(w, "imgSalva");
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo, kM6 + msg::kParagrafo + motivo);
    // The empty list also rules out any other file left by the failed write.
    QVERIFY(!a.voci().contains(kArchivio));
    QCOMPARE(a.voci(), QStringList());
    QCOMPARE(testo(w, "txtEsecutore"), QStringLiteral("BIANCHI"));
    // With room again, the same save goes through.
    clic(w, "imgSalva");
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Salvataggio terminato"));
    QCOMPARE(a.voci(), QStringList{kArchivio});
}

// After a deletion the form shows the record before the deleted one: deleting 3 of 5 shows number
// 2, account 102. Deleting the first shows the new first, account 102, and deleting the last shows
// number 4. Deleting the only record empties the form.
void TestCedolarini::elimina_data()
{
    QTest::addColumn<int>("quante");
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("resta");
    QTest::addColumn<QString>("mostrata");   // lblPosizione afterwards
    QTest::addColumn<QString>("conto");      // txtCC afterwards

    QTest::newRow("prima di 5") << 5 << 1 << archivioProva({2, 3, 4, 5}) << " 1" << "102";
    QTest::newRow("terza di 5") << 5 << 3 << archivioProva({1, 2, 4, 5}) << " 2" << "102";
    QTest::newRow("ultima di 5") << 5 << 5 << archivioProva({1, 2, 3, 4}) << " 4" << "104";
    QTest::newRow("unica") << 1 << 1 << QByteArray() << "" << "";
}

void TestCedolarini::elimina()
{
    QFETCH(int, quante);
    QFETCH(int, n);
    QFETCH(QByteArray, resta);
    QFETCH(QString, mostrata);
    QFETCH(QString, conto);
    Ambiente a;
    a.scrivi(kArchivio, archivioProva(quante));
    FrmCedolarini *w = apriFinestra();
    // cmdPrimo and then n − 1 presses of cmdAvanti load record n; n = 3 gives account 103.
    clic(w, "cmdPrimo");
    for (int i = 1; i < n; ++i)
        clic(w, "cmdAvanti");
    QCOMPARE(testo(w, "txtCC"), QString::number(100 + n));
    a.messaggi.azzera();

    // No answer is queued and the deletion goes ahead, in line with the question's default Si; a
    // second message confirms it.
    strumento(w, "lblGuida");
    QCOMPARE(a.messaggi.mostrati.size(), 2);
    const msg::Richiesta domanda = a.messaggi.mostrati.at(0);
    QCOMPARE(domanda.testo, QStringLiteral("Si vuole proprio cancellare il cedolarino I.C.I. n. %1?").arg(n));
    QCOMPARE(domanda.titolo, QStringLiteral("Conferma eliminazione cedolarino"));
    QCOMPARE(domanda.pulsanti, msg::Pulsanti::SiNo);
    QCOMPARE(domanda.predefinita, msg::Risposta::Si);
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Il cedolarino I.C.I. è stato rimosso dall'archivio."));
    QCOMPARE(a.leggi(kArchivio), resta);
    QVERIFY(QFile::exists(a.percorso(kArchivio)));
    QCOMPARE(a.voci(), QStringList{kArchivio}); // no copy left beside it
    QCOMPARE(posizione(w), mostrata);
    QCOMPARE(testo(w, "txtCC"), conto);
}

void TestCedolarini::eliminaRifiutata()
{
    Ambiente a;
    a.scrivi(kArchivio, archivioProva(3));
    FrmCedolarini *w = apriFinestra();

    // A new slip cannot be deleted.
    clic(w, "imgGuida");
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Operazione non applicabile"));
    QCOMPARE(a.messaggi.ultimo().testo,
             QStringLiteral("La cancellazione può essere applicata soltanto ad un cedolarino I.C.I. già presente in "
                            "archivio.\r\n\r\nSe si vuole semplicemente vuotare tutti i campi di testo, fare clic su Nuovo."));

    // Answered No: nothing changes.
    clic(w, "cmdUltimo");
    // The queued No answers the next question, the confirmation of deletion.
    a.messaggi.accoda(msg::Risposta::No);
    clic(w, "imgGuida");
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Conferma eliminazione cedolarino"));
    QCOMPARE(a.leggi(kArchivio), archivioProva(3));
    QCOMPARE(posizione(w), QStringLiteral(" 3"));

    // A number outside the archive (the archive shrank meanwhile) removes
    // nothing: the slip is no longer the one stored.
    controllo<QLabel>(w, "lblPosizione")->setText(QStringLiteral(" 7"));
    a.messaggi.azzera();
    clic(w, "imgGuida");
    // The same refusal as for a save out of range: one beep, and all 3 records remain.
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Archivio modificato"));
    QCOMPARE(a.messaggi.beeps, 1);
    QCOMPARE(a.leggi(kArchivio), archivioProva(3));
}

// From a new slip the first cmdAvanti loads record 1 and the second record 2, which is deleted,
// leaving records 1 and 3. 2009.tmp holds nine records, so any use of it would show in the result.
void TestCedolarini::eliminaConCopiaResidua()
{
    Ambiente a;
    a.scrivi(kArchivio, archivioProva(3));
    a.scrivi(QStringLiteral("2009.tmp"), archivioProva(9));
    FrmCedolarini *w = apriFinestra();
    clic(w, "cmdAvanti");
    clic(w, "cmdAvanti");
    clic(w, "imgGuida");
    QCOMPARE(a.leggi(kArchivio), archivioProva({1, 3}));
    // A copy an older version left is neither used nor removed.
    QCOMPARE(a.leggi(QStringLiteral("2009.tmp")), archivioProva(9));
    QCOMPARE(a.voci(), (QStringList{"2009.ccp", "2009.tmp"}));
}

// A deletion opens both the archive and a copy and writes in two stretches, so the second
// occurrence of Apertura and of Scrittura is a case of its own; a rename ends the process.
void TestCedolarini::guastiEliminazione_data()
{
    QTest::addColumn<int>("passo");
    QTest::addColumn<int>("occorrenza");
    QTest::newRow("apertura dell'archivio") << int(Passo::Apertura) << 1;
    QTest::newRow("apertura della copia") << int(Passo::Apertura) << 2;
    QTest::newRow("scrittura") << int(Passo::Scrittura) << 1;
    QTest::newRow("scrittura del secondo tratto") << int(Passo::Scrittura) << 2;
    QTest::newRow("flush") << int(Passo::Flush) << 1;
    QTest::newRow("chiusura") << int(Passo::Chiusura) << 1;
    QTest::newRow("rinomina") << int(Passo::Rinomina) << 1;
}

void TestCedolarini::guastiEliminazione()
{
    QFETCH(int, passo);
    QFETCH(int, occorrenza);
    Ambiente a;
    a.scrivi(kArchivio, archivioProva(5));
    FrmCedolarini *w = apriFinestra();
    // Three presses from a new slip load record 3, account 103.
    for (int i = 0; i < 3; ++i)
        clic(w, "cmdAvanti");
    a.messaggi.azzera();

    filesicuro::iniettaGuasto(Passo(passo), occorrenza);
    clic(w, "imgGuida");
    QCOMPARE(a.leggi(kArchivio), archivioProva(5));
    QCOMPARE(a.voci(), QStringList{kArchivio}); // no copy left beside it
    QCOMPARE(a.messaggi.mostrati.size(), 2); // the question, then the failure
    QCOMPARE(a.messaggi.ultimo().testo, kM10);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Messaggio di errore"));
    // Unlike the save failure, this one carries the Informazione icon.
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Informazione);
    QCOMPARE(a.messaggi.beeps, 1);
    // The form stays on record 3 with its data.
    QCOMPARE(posizione(w), QStringLiteral(" 3"));
    QCOMPARE(testo(w, "txtCC"), QStringLiteral("103"));
}

void TestCedolarini::archivioSoloLettura()
{
    Ambiente a;
    a.scrivi(kArchivio, archivioProva(2));
    FrmCedolarini *w = apriFinestra();
    // Refused for writing, the archive is still opened for reading and browsed.
    filesicuro::iniettaGuasto(Passo::Apertura);
    clic(w, "cmdUltimo");
    QCOMPARE(testo(w, "txtCC"), QStringLiteral("102"));
    QVERIFY(a.messaggi.mostrati.isEmpty());

    // The file is made read-only. If this user can still open it for writing, as root can, no
    // refusal could be shown and the rest is skipped.
    QFile::setPermissions(a.percorso(kArchivio), QFile::ReadOwner | QFile::ReadUser);
    QFile prova(a.percorso(kArchivio));
    if (prova.open(QIODevice::ReadWrite))
        QSKIP("The file system lets this user write a read-only file");
    clic(w, "cmdPrimo");
    QCOMPARE(testo(w, "txtCC"), QStringLiteral("101"));
    clic(w, "cmdUltimo");

    // Overwrite, new save and deletion each fail with their own message, and the file keeps its
    // two records.
    scrivi(w, "txtComune", QStringLiteral("ROMA"));
    clic(w, "imgSalva");
    QCOMPARE(a.messaggi.ultimo().testo, kM6);
    clic(w, "imgNuovo");
    scrivi(w, "txtCC", QStringLiteral("1"));
    clic(w, "imgSalva");
    QCOMPARE(a.messaggi.ultimo().testo, kM6);
    clic(w, "cmdUltimo");
    clic(w, "imgGuida");
    QCOMPARE(a.messaggi.ultimo().testo, kM10);
    QCOMPARE(a.leggi(kArchivio), archivioProva(2));
}

void TestCedolarini::navigazione()
{
    Ambiente a;
    // Slip 2 holds neither "vero" nor "falso" for the advance: the box keeps its state.
    QByteArray dati = archivioProva(3);
    // Record 2 starts at byte 320, its Acconto field 305 bytes in, 5 bytes wide.
    dati.replace(320 + 305, 5, "VERO ");
    a.scrivi(kArchivio, dati);
    FrmCedolarini *w = apriFinestra();
    auto *acconto = controllo<QCheckBox>(w, "chkAcconto");

    // cmdAvanti at the last record and cmdIndietro at the first stay where they are, without a
    // message.
    const QList<QPair<const char *, int>> passi = {
        {"cmdAvanti", 1},   // from a new slip, next is the first
        {"cmdUltimo", 3}, {"cmdAvanti", 3}, {"cmdIndietro", 2}, {"cmdPrimo", 1}, {"cmdIndietro", 1},
    };
    for (const auto &p : passi) {
        clic(w, p.first);
        QCOMPARE(posizione(w), QStringLiteral(" %1").arg(p.second));
        QCOMPARE(testo(w, "txtCC"), QString::number(100 + p.second));
    }
    // Record 1 has its advance ticked (odd number), so the box is ticked before moving to record
    // 2.
    QVERIFY(acconto->isChecked());
    clic(w, "cmdAvanti");
    QVERIFY(acconto->isChecked()); // "VERO" is not "vero"
    // Record 2's amount is 20 euros and 50 cents: Display holds the words and txtCentCifra02
    // repeats the cents.
    QCOMPARE(testo(w, "txtCifre"), QStringLiteral("20"));
    QCOMPARE(testo(w, "Display"), QStringLiteral("VENTI"));
    QCOMPARE(testo(w, "txtCentCifra02"), QStringLiteral("50"));
    QVERIFY(controllo(w, "cmdControlla")->isEnabled()); // a 16-character tax code

    // From a new slip, previous also shows the first.
    clic(w, "imgNuovo");
    clic(w, "cmdIndietro");
    QCOMPARE(posizione(w), QStringLiteral(" 1"));
    QVERIFY(a.messaggi.mostrati.isEmpty());
}

// Each button gets a fresh Ambiente with no archive. Every press clears the form, even of text
// just typed, and leaves an empty 2009.ccp. Each button except cmdIndietro warns that the archive
// is empty.
void TestCedolarini::navigazioneArchivioVuoto()
{
    for (const char *pulsante : {"cmdPrimo", "cmdAvanti", "cmdUltimo", "cmdIndietro"}) {
        Ambiente a;
        FrmCedolarini *w = apriFinestra();
        scrivi(w, "txtCC", QStringLiteral("12"));
        clic(w, pulsante);
        if (QByteArray(pulsante) == "cmdIndietro") {
            QVERIFY(a.messaggi.mostrati.isEmpty());
        } else {
            QCOMPARE(a.messaggi.mostrati.size(), 1);
            QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("L'archivio non contiene nessun cedolarino."));
            QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Attenzione!"));
            QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);
        }
        QCOMPARE(testo(w, "txtCC"), QString());
        QCOMPARE(posizione(w), QString());
        QVERIFY(QFile::exists(a.percorso(kArchivio)));
        QCOMPARE(a.leggi(kArchivio), QByteArray());
    }
}

// imgNuovo empties every text box except the two cents boxes, set to 00, and the tax year, set to
// the current year's two digits. It unticks all three boxes, clears the position, keeps the year
// label, disables cmdControlla and puts focus on the account, all without writing to the file.
void TestCedolarini::nuovaScheda()
{
    Ambiente a;
    a.scrivi(kArchivio, archivioProva(1));
    FrmCedolarini *w = apriFinestra();
    clic(w, "cmdPrimo");
    controllo<QCheckBox>(w, "chkSaldo")->setChecked(true);
    clic(w, "imgNuovo");

    for (QLineEdit *e : w->findChildren<QLineEdit *>()) {
        const QString nome = e->objectName();
        const QString atteso = nome == QLatin1String("txtCentCifra") || nome == QLatin1String("txtCentCifra02")
                                   ? QStringLiteral("00")
                               : nome == QLatin1String("txtAnnoImposta") ? QDate::currentDate().toString(QStringLiteral("yy"))
                                                                         : QString();
        QCOMPARE(e->text(), atteso);
    }
    for (const char *c : {"chkAcconto", "chkSaldo", "chkRavvedimento"})
        QVERIFY(!controllo<QCheckBox>(w, c)->isChecked());
    QCOMPARE(posizione(w), QString());
    QCOMPARE(controllo<QLabel>(w, "lblFile")->text(), QStringLiteral("2009"));
    QVERIFY(!controllo(w, "cmdControlla")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), controllo(w, "txtCC"));
    QCOMPARE(a.leggi(kArchivio), archivioProva(1));
}

// Each row types keys into one box and gives the text left, the number of warnings and the box
// that has focus afterwards. Letters go upper case. Amount boxes drop letters, blanks, dots and
// commas with one warning each, and Esc counts the same. A comma in the euro box moves focus to
// its cents box. Length limits cut silently: 8 digits for the euros, 5 characters for the CAP. The
// tax code box puts an asterisk in place of what it refuses, without a warning.
void TestCedolarini::filtri_data()
{
    QTest::addColumn<QString>("casella");
    QTest::addColumn<QString>("tasti");
    QTest::addColumn<QString>("risultato");
    QTest::addColumn<int>("avvisi");
    QTest::addColumn<QString>("fuoco");

    const QString cifre = QStringLiteral("Digitare solo valori numerici.");
    QTest::newRow("maiuscole") << "txtComune" << QString::fromUtf8("aè1x-z") << QString::fromUtf8("Aè1X-Z") << 0 << "txtComune";
    QTest::newRow("CAP senza regola di cifre") << "txtUbiCap" << "1x" << "1X" << 0 << "txtUbiCap";
    QTest::newRow("lettera in un importo") << "txtTerreni" << "1a2" << "12" << 1 << "txtTerreni";
    QTest::newRow("blank punto virgola") << "txtTerreni" << "1 .," << "1" << 3 << "txtTerreni";
    QTest::newRow("Esc") << "txtNumFab" << "4\x1b" << "4" << 1 << "txtNumFab";
    QTest::newRow("Backspace") << "txtDetrazione" << "12\b3" << "13" << 0 << "txtDetrazione";
    QTest::newRow("limite di cifre") << "txtCifre" << "123456789" << "12345678" << 0 << "txtCifre";
    QTest::newRow("limite di testo") << "txtUbiCap" << "1234567" << "12345" << 0 << "txtUbiCap";
    QTest::newRow("virgola degli euro") << "txtCifre" << "12," << "12" << 1 << "txtCentCifra";
    QTest::newRow("punto degli euro") << "txtCifre" << "1." << "1" << 1 << "txtCifre";
    QTest::newRow("codice fiscale mascherato") << "txtCodFisc" << "ab.c" << "AB*C" << 0 << "txtCodFisc";
    QTest::newRow("codice fiscale accenti") << "txtCodFisc" << QString::fromUtf8("à É") << QString::fromUtf8("**É") << 0 << "txtCodFisc";
}

void TestCedolarini::filtri()
{
    QFETCH(QString, casella);
    QFETCH(QString, tasti);
    QFETCH(QString, risultato);
    QFETCH(int, avvisi);
    QFETCH(QString, fuoco);
    Ambiente a;
    FrmCedolarini *w = apriFinestra();
    auto *box = controllo<QLineEdit>(w, qPrintable(casella));
    box->clear();
    box->setFocus();
    // digitaTasti sends characters beyond ASCII as text, so accented letters reach the filter too.
    digitaTasti(box, tasti);
    QCOMPARE(box->text(), risultato);
    QCOMPARE(a.messaggi.mostrati.size(), avvisi);
    // The comma in the euro box is the only row with another warning text; the cents box it moves
    // to keeps the new slip's 00.
    if (casella == QLatin1String("txtCifre") && tasti.endsWith(QLatin1Char(','))) {
        QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Non è necessario utilizzare la virgola.\r\n\r\n"
                                                           "Inserire i centesimi di euro nell'apposita casella."));
        QCOMPARE(testo(w, "txtCentCifra"), QStringLiteral("00"));
    } else if (avvisi) {
        QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Digitare solo valori numerici."));
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Attenzione: carattere non valido"));
    }
    QCOMPARE(QApplication::focusWidget(), controllo(w, qPrintable(fuoco)));
}

void TestCedolarini::anelloInvio()
{
    Ambiente a;
    FrmCedolarini *w = apriFinestra();
    const QList<CasellaTesto *> anello = w->anello();
    // 20 boxes in the ring; (i + 1) % 20 makes the box after the last one the first, index 19
    // going to 0.
    QCOMPARE(anello.size(), 20);
    for (int i = 0; i < anello.size(); ++i) {
        CasellaTesto *c = anello.at(i);
        c->setFocus();
        // The box with focus is pale yellow, and it turns grey once Return has moved focus on.
        QCOMPARE(sfondo(c), QColor(255, 255, 192));
        const QString prima = c->text();
        QTest::keyClick(c, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), anello.at((i + 1) % anello.size()));
        QCOMPARE(c->text(), prima);
        QCOMPARE(sfondo(c), QColor(224, 224, 224));
    }
    QCOMPARE(anello.at(1)->objectName(), QStringLiteral("txtCifre"));
    QCOMPARE(anello.at(2)->objectName(), QStringLiteral("txtIntestatario01"));
    QVERIFY(a.messaggi.mostrati.isEmpty());
}

void TestCedolarini::centesimi()
{
    Ambiente a;
    FrmCedolarini *w = apriFinestra();
    auto *aree = controllo<QLineEdit>(w, "txtAreeCent");
    auto *altri = controllo<QLineEdit>(w, "txtAltriCent");

    // Written by another window, one digit stays one digit...
    altri->setText(QStringLiteral("7"));
    QCOMPARE(altri->text(), QStringLiteral("7"));
    // ... until the user enters and leaves the box.
    altri->setFocus();
    aree->setFocus();
    QCOMPARE(altri->text(), QStringLiteral("70"));

    // Leaving a cents box that holds a single digit adds a zero and reads it as tenths: 5 becomes
    // 50, while 05 and an empty box stay as they are.
    for (const QString &t : {QStringLiteral("5"), QStringLiteral("05"), QString()}) {
        aree->setFocus();
        aree->clear();
        QTest::keyClicks(aree, t);
        altri->setFocus();
        QCOMPARE(aree->text(), t == QLatin1String("5") ? QStringLiteral("50") : t);
        QCOMPARE(sfondo(aree), QColor(224, 224, 224));
    }
    // The euro box is not completed.
    auto *cifre = controllo<QLineEdit>(w, "txtCifre");
    cifre->setFocus();
    QTest::keyClicks(cifre, QStringLiteral("5"));
    aree->setFocus();
    QCOMPARE(cifre->text(), QStringLiteral("5"));
}

// The save tool takes no focus: the cents box being typed is completed
// before the slip is read, as leaving it would.
void TestCedolarini::centesimiAlSalvataggio()
{
    Ambiente a;
    FrmCedolarini *w = apriFinestra();
    digita(w, "txtCC", QStringLiteral("555"));
    auto *terreni = controllo<QLineEdit>(w, "txtTerreniCent");
    terreni->setFocus();
    QTest::keyClicks(terreni, QStringLiteral("5"));
    strumento(w, "lblSalva");
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Salvataggio terminato"));
    QCOMPARE(terreni->text(), QStringLiteral("50"));
    SchedaCedolarino attesa;
    attesa.imposta(QStringLiteral("CC"), QStringLiteral("555"));
    attesa.imposta(QStringLiteral("CentCifra"), QStringLiteral("00"));
    attesa.imposta(QStringLiteral("TerreniCent"), QStringLiteral("50"));
    attesa.imposta(QStringLiteral("AnnoImposta"), QDate::currentDate().toString(QStringLiteral("yy")));
    attesa.imposta(QStringLiteral("Acconto"), QStringLiteral("falso"));
    attesa.imposta(QStringLiteral("Saldo"), QStringLiteral("falso"));
    attesa.imposta(QStringLiteral("Ravvedimento"), QStringLiteral("falso"));
    QCOMPARE(a.leggi(kArchivio), attesa.codifica());

    // A value another window wrote into a box the user is not in stays.
    controllo<QLineEdit>(w, "txtAreeCent")->setText(QStringLiteral("7"));
    strumento(w, "lblSalva");
    QCOMPARE(testo(w, "txtAreeCent"), QStringLiteral("7"));
}

void TestCedolarini::scrittureDaAltreFinestre()
{
    Ambiente a;
    FrmCedolarini *w = apriFinestra();
    const QString lungo(150, QLatin1Char('E'));
    scrivi(w, "txtEsecutore", lungo);
    scrivi(w, "txtCifre", QStringLiteral("123456789"));
    scrivi(w, "txtCentCifra", QStringLiteral("7"));
    scrivi(w, "txtTerreniCent", QStringLiteral("5"));
    // A tax code that is set directly is still masked: the final dash becomes an asterisk, and the
    // 16 characters enable cmdControlla.
    scrivi(w, "txtCodFisc", QStringLiteral("RSSMRA80A01H501-"));

    QCOMPARE(testo(w, "txtEsecutore"), lungo);
    QCOMPARE(testo(w, "txtCifre"), QStringLiteral("123456789"));
    QCOMPARE(testo(w, "Display"),
             QStringLiteral("CENTOVENTITREMILIONIQUATTROCENTOCINQUANTASEIMILASETTECENTOOTTANTANOVE"));
    QCOMPARE(testo(w, "txtCentCifra02"), QStringLiteral("7"));
    QCOMPARE(testo(w, "txtTerreniCent"), QStringLiteral("5"));
    QCOMPARE(testo(w, "txtCodFisc"), QStringLiteral("RSSMRA80A01H501*"));
    QVERIFY(controllo(w, "cmdControlla")->isEnabled());
    QVERIFY(a.messaggi.mostrati.isEmpty());

    // The store cuts to the field widths.
    clic(w, "imgSalva");
    SchedaCedolarino s;
    QVERIFY(s.decodifica(a.leggi(kArchivio)));
    // Esecutore is 120 bytes wide (86 to 206) and Cifre 8, so the record keeps the first 120
    // characters and the first eight digits, and the cents digit 7 is stored as it stands.
    QCOMPARE(s.valore(QStringLiteral("Esecutore")), QString(120, QLatin1Char('E')));
    QCOMPARE(s.valore(QStringLiteral("Cifre")), QStringLiteral("12345678"));
    QCOMPARE(s.valore(QStringLiteral("CentCifra")), QStringLiteral("7"));

    // The exports hand on the trimmed texts.
    scrivi(w, "txtIntestatario01", QStringLiteral("  COMUNE DI ASTI "));
    // Each export pairs a box's name with its trimmed text: 3 entries for the holder, ending with
    // txtCC, and 16 for the executor, ending with the euro cents.
    const auto intestatario = w->campiEsportazioneIntestatario();
    QCOMPARE(intestatario.size(), 3);
    QCOMPARE(intestatario.at(0), qMakePair(QStringLiteral("txtIntestatario01"), QStringLiteral("COMUNE DI ASTI")));
    QCOMPARE(intestatario.at(2).first, QStringLiteral("txtCC"));
    const auto esecutore = w->campiEsportazioneEsecutore();
    QCOMPARE(esecutore.size(), 16);
    QCOMPARE(esecutore.at(3), qMakePair(QStringLiteral("txtCodFisc"), QStringLiteral("RSSMRA80A01H501*")));
    QCOMPARE(esecutore.last(), qMakePair(QStringLiteral("txtCentCifra"), QStringLiteral("7")));
}

// Display follows each keystroke in txtCifre: 1, 12 and 123 give UNO, DODICI and CENTOVENTITRE,
// and clearing the box clears the words.
void TestCedolarini::importoInLettere()
{
    Ambiente a;
    FrmCedolarini *w = apriFinestra();
    auto *cifre = controllo<QLineEdit>(w, "txtCifre");
    cifre->setFocus();
    const QStringList attese = {QStringLiteral("UNO"), QStringLiteral("DODICI"), QStringLiteral("CENTOVENTITRE")};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(cifre, char('1' + i));
        QCOMPARE(testo(w, "Display"), attese.at(i));
    }
    cifre->clear();
    QCOMPARE(testo(w, "Display"), QString());
    QVERIFY(a.messaggi.mostrati.isEmpty());

    // A milliard and more: the warning, then the words all the same.
    scrivi(w, "txtCifre", QStringLiteral("1000000000"));
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Attenzione: 1.000.000.000 non è un importo valido."));
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Cifra eccedente il limite massimo"));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Critica);
    // This warning comes without a beep, unlike the refusals of save and deletion.
    QCOMPARE(a.messaggi.beeps, 0);
    QCOMPARE(testo(w, "Display"), QStringLiteral("UNMILIARDO"));

    // Too large to word, or beyond the currency: the warning, and no words.
    for (const QString &t : {QStringLiteral("1000000000000"), QStringLiteral("99999999999999999999")}) {
        a.messaggi.azzera();
        scrivi(w, "txtCifre", t);
        QCOMPARE(a.messaggi.mostrati.size(), 1);
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Cifra eccedente il limite massimo"));
        QCOMPARE(testo(w, "Display"), QString());
    }
    // Twenty nines become the double 1e20, which is why the last warning shows
    // 100.000.000.000.000.000.000.
    QCOMPARE(a.messaggi.ultimo().testo,
             QStringLiteral("Attenzione: 100.000.000.000.000.000.000 non è un importo valido."));
    // The oversized amounts only warn; the termination count stays 0.
    QCOMPARE(a.applicazione.terminazioni, 0);
}

// Display shrinks its font for longer words. Three digits keep the box's own 9.75 points. Seven or
// eight digits get a smaller size, at least 7 points, that still fits the whole words. Nine digits
// stop at 7 points and the words run past the box.
void TestCedolarini::importoInLettereLeggibile_data()
{
    QTest::addColumn<QString>("cifre");
    QTest::addColumn<double>("punti");   // the size the words are shown at; 0: smaller than the box's own
    QTest::addColumn<bool>("intere");    // the whole words within the box
    QTest::newRow("short: the box's own size") << "250" << 9.75 << true;
    QTest::newRow("seven digits: smaller, whole") << "1777777" << 0.0 << true;
    QTest::newRow("eight digits: smaller, whole") << "77777777" << 0.0 << true;
    // Nine digits come only from another window's write (typing stops at eight).
    QTest::newRow("nine digits: the beginning") << "777777777" << 7.0 << false;
}

void TestCedolarini::importoInLettereLeggibile()
{
    QFETCH(QString, cifre);
    QFETCH(double, punti);
    QFETCH(bool, intere);
    Ambiente a;
    FrmCedolarini *w = apriFinestra();
    w->mostra();
    auto *display = controllo<QLineEdit>(w, "Display");
    const QFont proprio = display->font();
    if (cifre.size() <= 8)
        QTest::keyClicks(controllo(w, "txtCifre"), cifre);
    else
        scrivi(w, "txtCifre", cifre);
    lasciaScorrere();
    const QString parole = display->text();
    QVERIFY(!parole.isEmpty());

    const QMargins m = display->textMargins();
    // The room for text is the contents width less the text margins and 4 pixels more: a 200-pixel
    // contents rectangle with no margins leaves 196 to compare with the words' advance.
    const int spazio = display->contentsRect().width() - m.left() - m.right() - 4;
    const double larghezza = QFontMetricsF(display->font(), display).horizontalAdvance(parole);
    // A tooltip holds the words whenever the font was shrunk or the words are cut; only the
    // 9.75-point whole case has none.
    QCOMPARE(larghezza <= spazio, intere);
    if (punti > 0)
        QCOMPARE(display->font().pointSizeF(), punti);
    else
        QVERIFY(display->font().pointSizeF() < proprio.pointSizeF() && display->font().pointSizeF() >= 7);
    QCOMPARE(display->font().family(), proprio.family());
    QCOMPARE(display->font().bold(), proprio.bold());
    // Words cut at the box's end still show their beginning.
    if (!intere) {
        // With the cursor at 0 the view stays at the start, so the cursor rectangle's centre lies
        // within the first 10 pixels.
        QCOMPARE(display->cursorPosition(), 0);
        const QRect inizio = display->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QVERIFY2(inizio.center().x() >= 0 && inizio.center().x() < 10, qPrintable(QString::number(inizio.center().x())));
    }
    // Whatever does not show at the box's own size is in the tooltip.
    QCOMPARE(display->toolTip(), punti == 9.75 && intere ? QString() : parole);

    // Back to a short amount: the box's own size again.
    controllo<QLineEdit>(w, "txtCifre")->setText(QStringLiteral("5"));
    QCOMPARE(display->font().pointSizeF(), proprio.pointSizeF());
    QCOMPARE(display->toolTip(), QString());
}

// Both the Chiudi button and the window's close box end the slip window and show the menu again.
// They ask nothing about the unsaved account 5 and write no archive.
void TestCedolarini::chiusuraTornaAlMenu_data()
{
    QTest::addColumn<bool>("pulsante");
    QTest::newRow("Chiudi") << true;
    QTest::newRow("casella di chiusura") << false;
}

void TestCedolarini::chiusuraTornaAlMenu()
{
    QFETCH(bool, pulsante);
    Ambiente a;
    FrmCedolarini *w = apriFinestra();
    scrivi(w, "txtCC", QStringLiteral("5"));
    if (pulsante)
        clic(w, "cmdChiudi");
    else
        w->close();
    lasciaScorrere();
    QVERIFY(!Finestra::esiste<FrmCedolarini>());
    QVERIFY(Finestra::esiste<FrmMenu>());
    QVERIFY(frmMenu()->isVisible());
    QVERIFY(a.messaggi.mostrati.isEmpty());
    // Merely opening the window creates no archive file; in these tests only a save or a
    // navigation press does.
    QVERIFY(!QFile::exists(a.percorso(kArchivio)));
}

QTEST_MAIN(TestCedolarini)
#include "tst_cedolarini.moc"
