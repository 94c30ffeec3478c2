/*
 * Checks that saving or deleting in the Cedolarini, Intestatari and Esecutori editors acts on the
 * record on screen only while the file still matches what was loaded. Each case writes a
 * five-record file through Ambiente and opens the editor from the Caso table. It navigates to
 * record 3 and edits the first field, then may alter or remove the file behind the window before
 * pressing save or delete. Expected contents are rebuilt from the same per-archive record
 * function, so every offset is a multiple of one record's size. Further tests check that a saved
 * record saves again at once, and that a card picked from the list is the one saved.
 */
#include "ambiente.h"
#include "../registry/registri_prova.h"

#include "common/elenchi.h"
#include "common/recordeditor.h"
#include "slips/frmcedolarini.h"

#include <QFile>
#include <QTest>

// A save or a deletion acts only on the record on screen: when the file was
// changed behind the window after the record was loaded (another program,
// a restore), the operation writes nothing and says so, and the window
// keeps what the user typed.

namespace {

enum class Archivio { Cedolarini, Intestatari, Esecutori };
enum class Cambio {
    Nessuno,             // the file as it was loaded: the operation goes ahead
    PrecedenteEliminata, // record 2 removed: record 3 is now the former 4
    SchedaRiscritta,     // record 3 holds other bytes (an older copy restored)
    SpuntaCambiata,      // one check box of slip 3 ticked, nothing else changed
    Accorciato,          // the file cut to two records: record 3 is no more
    Rimosso,             // the file itself gone
};

// The exact text the editors must show when they refuse an operation; compared whole, line breaks
// included.
const QString kCambiato = QStringLiteral("L'archivio è stato modificato dopo la visualizzazione della scheda corrente: "
                                         "l'operazione è stata annullata e l'archivio è rimasto invariato.\r\n\r\n"
                                         "I dati presenti nella finestra non sono andati persi.");

// One archive's test setup: file name, record generator, first text field, how to open its editor,
// and the object names of its save, delete and new commands.
struct Caso
{
    QString file;
    // Must return records of one size for every i: the tests slice files at multiples of
    // record(1).size().
    QByteArray (*record)(int);
    const char *primoCampo;
    QWidget *(*apri)();
    const char *salva;
    const char *elimina;
    const char *nuovo;
};

QByteArray cedolarino(int i) { return schedaProva(i); }
QByteArray intestatario(int i) { return cartaProva(Registro::Intestatari, i); }
QByteArray esecutore(int i) { return cartaProva(Registro::Esecutori, i); }

// The label is set to 2009, matching the case's file 2009.ccp, before mostra.
QWidget *finestraCedolarini()
{
    FrmCedolarini *w = frmCedolarini();
    w->lblFile->setText(QStringLiteral("2009"));
    w->mostra();
    return w;
}

QWidget *finestraIntestatari() { return editore(Registro::Intestatari); }
QWidget *finestraEsecutori() { return editore(Registro::Esecutori); }

// Esecutori breaks out of the switch to the final return, which also serves any value outside the
// enum.
Caso caso(Archivio archivio)
{
    switch (archivio) {
    case Archivio::Cedolarini:
        // For Cedolarini the commands are image controls, and deletion is the one named imgGuida.
        return {QStringLiteral("2009.ccp"), cedolarino, "txtEsecutore", finestraCedolarini, "imgSalva", "imgGuida",
                "imgNuovo"};
    case Archivio::Intestatari:
        return {nomeFile(Registro::Intestatari), intestatario, primoCampo(Registro::Intestatari), finestraIntestatari,
                "cmdSalva", "cmdElimina", "cmdNuovo"};
    case Archivio::Esecutori:
        break;
    }
    return {nomeFile(Registro::Esecutori), esecutore, primoCampo(Registro::Esecutori), finestraEsecutori, "cmdSalva",
            "cmdElimina", "cmdNuovo"};
}

// Concatenates records in the order given: {1, 3, 4, 5} yields four records, with the former 4 now
// third.
QByteArray file(const Caso &c, std::initializer_list<int> numeri)
{
    QByteArray b;
    for (int i : numeri)
        b += c.record(i);
    return b;
}

} // namespace

Q_DECLARE_METATYPE(Archivio)
Q_DECLARE_METATYPE(Cambio)

class TestSchedaMostrata : public QObject
{
    Q_OBJECT

private slots:
    void operazioni_data();
    void operazioni();
    void salvataDueVolte_data();
    void salvataDueVolte();
    void sceltaDallaLista_data();
    void sceltaDallaLista();
};

// Three archives times two operations times five changes give 30 rows; two more follow for
// SpuntaCambiata.
void TestSchedaMostrata::operazioni_data()
{
    QTest::addColumn<Archivio>("archivio");
    QTest::addColumn<bool>("salva");
    QTest::addColumn<Cambio>("cambio");
    const struct
    {
        const char *nome;
        Archivio archivio;
    } archivi[] = {{"cedolarino", Archivio::Cedolarini},
                   {"intestatario", Archivio::Intestatari},
                   {"esecutore", Archivio::Esecutori}};
    for (const auto &r : archivi) {
        for (bool salva : {true, false}) {
            const char *op = salva ? "salva" : "elimina";
            QTest::addRow("%s, %s, archivio invariato", r.nome, op) << r.archivio << salva << Cambio::Nessuno;
            QTest::addRow("%s, %s, precedente eliminata", r.nome, op)
                << r.archivio << salva << Cambio::PrecedenteEliminata;
            QTest::addRow("%s, %s, scheda riscritta", r.nome, op) << r.archivio << salva << Cambio::SchedaRiscritta;
            QTest::addRow("%s, %s, archivio accorciato", r.nome, op) << r.archivio << salva << Cambio::Accorciato;
            QTest::addRow("%s, %s, archivio rimosso", r.nome, op) << r.archivio << salva << Cambio::Rimosso;
        }
    }
    // SpuntaCambiata is only for Cedolarini, since it patches a field of the slip layout.
    for (bool salva : {true, false})
        QTest::addRow("cedolarino, %s, spunta cambiata", salva ? "salva" : "elimina")
            << Archivio::Cedolarini << salva << Cambio::SpuntaCambiata;
}

void TestSchedaMostrata::operazioni()
{
    QFETCH(Archivio, archivio);
    QFETCH(bool, salva);
    QFETCH(Cambio, cambio);
    const Caso c = caso(archivio);
    Ambiente a;
    a.scrivi(c.file, file(c, {1, 2, 3, 4, 5}));

    // Record 3 on screen, and the user's own text in its first box.
    QWidget *w = c.apri();
    // From the last of five records, two steps back reach record 3; the position text carries a
    // leading space.
    clic(w, "cmdUltimo");
    clic(w, "cmdIndietro");
    clic(w, "cmdIndietro");
    QCOMPARE(posizione(w), QStringLiteral(" 3"));
    controllo<QLineEdit>(w, c.primoCampo)->setText(QStringLiteral("MODIFICATO"));

    // Meanwhile the file changes behind the window.
    QByteArray cambiato;
    if (cambio == Cambio::PrecedenteEliminata)
        cambiato = file(c, {1, 3, 4, 5});
    else if (cambio == Cambio::SchedaRiscritta)
        cambiato = file(c, {1, 2, 9, 4, 5});
    else if (cambio == Cambio::Accorciato)
        cambiato = file(c, {1, 2});
    else if (cambio == Cambio::SpuntaCambiata) {
        // Slip 3 has its "Saldo" unticked.
        const schede::Tracciato &t = SchedaCedolarino::tracciato();
        // Byte offset of the Saldo field inside one slip record, taken from the layout.
        const int saldo = t.posizione(t.indice(QStringLiteral("Saldo")));
        cambiato = file(c, {1, 2, 3, 4, 5});
        // 2 * 320 skips records 1 and 2, taking each slip record as 320 bytes, so this reads Saldo
        // in record 3.
        QCOMPARE(cambiato.mid(2 * 320 + saldo, 5), QByteArray("falso"));
        // "vero " is padded to five bytes, like "falso", so the file size and every other byte
        // stay the same.
        cambiato.replace(2 * 320 + saldo, 5, "vero ");
    }
    // Only the cases that rewrite the file set cambiato; Nessuno and Rimosso leave it null, and
    // Rimosso deletes the file instead.
    if (!cambiato.isNull())
        a.scrivi(c.file, cambiato);
    if (cambio == Cambio::Rimosso)
        QVERIFY(QFile::remove(a.percorso(c.file)));

    // Clears what was recorded so far; the queued Si answers the question a deletion asks, the
    // first of its two messages counted below.
    a.messaggi.azzera();
    a.messaggi.accoda(msg::Risposta::Si);
    clic(w, salva ? c.salva : c.elimina);

    if (cambio == Cambio::Nessuno) {
        QCOMPARE(a.messaggi.ultimo().titolo,
                 salva ? QStringLiteral("Salvataggio terminato") : QStringLiteral("Cancellazione terminata"));
        if (salva) {
            // Record 3 as the window holds it, the others as they were.
            const QByteArray dopo = a.leggi(c.file);
            // Record 3 is replaced in place: same file size, records 1, 2, 4 and 5 byte for byte,
            // and the edited text inside slice 2*l to 3*l.
            const qsizetype l = c.record(1).size();
            QCOMPARE(dopo.size(), 5 * l);
            QCOMPARE(dopo.left(2 * l), file(c, {1, 2}));
            QCOMPARE(dopo.mid(3 * l), file(c, {4, 5}));
            QVERIFY(dopo.mid(2 * l, l).contains("MODIFICATO"));
        } else {
            // Deleting record 3 closes the gap, so the file is records 1, 2, 4 and 5 back to back.
            QCOMPARE(a.leggi(c.file), file(c, {1, 2, 4, 5}));
        }
        return;
    }

    // Nothing written, one message (after the question of a deletion), and
    // the window as the user left it.
    if (cambio == Cambio::Rimosso) {
        // voci lists the files present: none after removal, otherwise only the case file, so
        // nothing else was written either.
        QCOMPARE(a.voci(), QStringList());
    } else {
        QCOMPARE(a.leggi(c.file), cambiato);
        QCOMPARE(a.voci(), QStringList{c.file});
    }
    // A refused save shows only the warning; a refused deletion shows its question first, then the
    // warning.
    QCOMPARE(a.messaggi.mostrati.size(), salva ? 1 : 2);
    QCOMPARE(a.messaggi.ultimo().testo, kCambiato);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Archivio modificato"));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);
    // The refusal beeps exactly once.
    QCOMPARE(a.messaggi.beeps, 1);
    QCOMPARE(posizione(w), QStringLiteral(" 3"));
    QCOMPARE(controllo<QLineEdit>(w, c.primoCampo)->text(), QStringLiteral("MODIFICATO"));

    // Browsing shows the record now stored there; saved again, it is written.
    if (salva && cambio != Cambio::Accorciato && cambio != Cambio::Rimosso) {
        // Forward and back reloads record 3 as now stored, so the next save matches the file and
        // goes through; Accorciato and Rimosso are excluded because record 3 is gone.
        clic(w, "cmdAvanti");
        clic(w, "cmdIndietro");
        controllo<QLineEdit>(w, c.primoCampo)->setText(QStringLiteral("DI NUOVO"));
        clic(w, c.salva);
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Salvataggio terminato"));
        const qsizetype l = c.record(1).size();
        QVERIFY(a.leggi(c.file).mid(2 * l, l).contains("DI NUOVO"));
        QCOMPARE(a.leggi(c.file).size(), cambiato.size());
    }
}

// A record saved is the record on screen: saved again straight away, new
// or loaded, it is written over itself, not refused as changed.
void TestSchedaMostrata::salvataDueVolte_data()
{
    QTest::addColumn<Archivio>("archivio");
    QTest::addColumn<bool>("nuova");
    for (bool nuova : {true, false}) {
        const char *come = nuova ? "nuova" : "caricata";
        QTest::addRow("cedolarino %s", come) << Archivio::Cedolarini << nuova;
        QTest::addRow("intestatario %s", come) << Archivio::Intestatari << nuova;
        QTest::addRow("esecutore %s", come) << Archivio::Esecutori << nuova;
    }
}

void TestSchedaMostrata::salvataDueVolte()
{
    QFETCH(Archivio, archivio);
    QFETCH(bool, nuova);
    const Caso c = caso(archivio);
    Ambiente a;
    a.scrivi(c.file, file(c, {1, 2, 3, 4, 5}));
    QWidget *w = c.apri();
    clic(w, "cmdUltimo");
    clic(w, "cmdIndietro");
    clic(w, "cmdIndietro");
    if (nuova)
        clic(w, c.nuovo);
    // A new record is appended as the sixth; a loaded one stays third.
    const qint64 n = nuova ? 6 : 3;
    const qsizetype l = c.record(1).size();
    auto *primo = controllo<QLineEdit>(w, c.primoCampo);

    // Two saves in a row: the second must find the file as the first left it and write over the
    // same slot.
    for (const char *testo : {"PRIMA VOLTA", "SECONDA VOLTA"}) {
        a.messaggi.azzera();
        // The whole field is selected, so the typed text replaces its contents instead of adding
        // to them.
        primo->setFocus(Qt::MouseFocusReason);
        primo->selectAll();
        QTest::keyClicks(primo, QLatin1String(testo));
        clic(w, c.salva);
        QCOMPARE(a.messaggi.mostrati.size(), 1);
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Salvataggio terminato"));
        QCOMPARE(posizione(w), testoPosizione(n));
        const QByteArray dopo = a.leggi(c.file);
        // Appending grows the file by one record (6 * l); overwriting keeps it at 5 * l.
        QCOMPARE(dopo.size(), 5 * l + (nuova ? l : 0));
        QVERIFY(dopo.mid((n - 1) * l, l).contains(testo));
    }
    // The other records as they were.
    const QByteArray dopo = a.leggi(c.file);
    QCOMPARE(dopo.left(2 * l), file(c, {1, 2}));
    QCOMPARE(dopo.mid(3 * l, 2 * l), file(c, {4, 5}));
    // With a new record, record 3, which was on screen before cmdNuovo, is left untouched.
    if (nuova)
        QCOMPARE(dopo.mid(2 * l, l), c.record(3));
}

// A card picked from the list while another is on screen takes its place:
// edited and saved, it lands on its own record.
void TestSchedaMostrata::sceltaDallaLista_data()
{
    QTest::addColumn<Archivio>("archivio");
    QTest::newRow("intestatario") << Archivio::Intestatari;
    QTest::newRow("esecutore") << Archivio::Esecutori;
}

void TestSchedaMostrata::sceltaDallaLista()
{
    QFETCH(Archivio, archivio);
    const Caso c = caso(archivio);
    Ambiente a;
    a.scrivi(c.file, file(c, {1, 2, 3, 4, 5}));
    QWidget *w = c.apri();
    clic(w, "cmdPrimo");
    clic(w, "cmdAvanti");
    QCOMPARE(posizione(w), QStringLiteral(" 2"));
    controllo<QLineEdit>(w, c.primoCampo)->setText(QStringLiteral("NON SALVATO"));

    bool scelta = false;
    // Runs on the list window once it is shown modal: every line containing "NOME 4" is scrolled
    // into view, clicked and double-clicked.
    quandoModale([&scelta](Finestra *lista) {
        auto *righe = controllo<elenchi::ListaRighe>(lista, "lstCausali");
        for (int r = 0; r < righe->count(); ++r) {
            if (righe->riga(r).contains(QLatin1String("NOME 4"))) {
                righe->scrollTo(righe->indice(r));
                const QPoint p = righe->rettangoloRiga(r).center();
                QTest::mouseClick(righe->viewport(), Qt::LeftButton, {}, p);
                QTest::mouseDClick(righe->viewport(), Qt::LeftButton, {}, p);
                scelta = true;
            }
        }
    });
    clic(w, "cmdTrova");
    QTRY_VERIFY(scelta);
    // Waits until the list has closed and no modal widget is left.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // The pick replaces record 2 on screen, and its unsaved text is dropped: the field shows
    // record 4's own name.
    QCOMPARE(posizione(w), QStringLiteral(" 4"));
    QCOMPARE(testo(w, c.primoCampo), QStringLiteral("NOME 4"));

    auto *primo = controllo<QLineEdit>(w, c.primoCampo);
    primo->setFocus(Qt::MouseFocusReason);
    // End puts the cursor after the existing name, so the typed text is appended to "NOME 4".
    QTest::keyClick(primo, Qt::Key_End);
    QTest::keyClicks(primo, QStringLiteral(" MODIFICATO"));
    a.messaggi.azzera();
    clic(w, c.salva);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Salvataggio terminato"));
    const qsizetype l = c.record(1).size();
    const QByteArray dopo = a.leggi(c.file);
    QCOMPARE(dopo.size(), 5 * l);
    // Records 1 to 3 and 5 are unchanged; only slice 3*l to 4*l, record 4, takes the edit, and not
    // record 2 where the window started.
    QCOMPARE(dopo.left(3 * l), file(c, {1, 2, 3}));
    QCOMPARE(dopo.mid(4 * l), file(c, {5}));
    QVERIFY(dopo.mid(3 * l, l).startsWith("NOME 4 MODIFICATO "));
}

QTEST_MAIN(TestSchedaMostrata)
#include "tst_schedamostrata.moc"
