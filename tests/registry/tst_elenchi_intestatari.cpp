// The holder list and the holder import list, driven through their controls.
#include "ambiente.h"
#include "elenchi_prova.h"

#include "registry/archivi.h"
#include "registry/frmintestatari.h"
#include "registry/frmfindintestatario.h"
#include "slips/frmcedolarini.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>

namespace {

// The registry file every test in this file writes through the Ambiente before the list is built
// from it.
const QString kFile = QStringLiteral("Intestatari.idb");

// Encodes one card in the holder layout from field-name/value pairs through scheda. Any field the
// hash does not name is left unset, so registro's second card, built from an empty hash, has no
// field set at all.
QByteArray intestatario(const QHash<QString, QString> &campi)
{
    return scheda(SchedaIntestatario::tracciato(), campi);
}

// Four holders and a trailing partial record: two with the same name and
// different accounts, one wholly blank, one in lower case without account.
QByteArray registro()
{
    // Record numbers follow the order in the file: Roma with account 12345678 is Rec. 1, the blank
    // card is 2, bianchi is 3 and the second Roma is 4. The trailing bytes are shorter than a
    // card, and the opening list expects exactly four lines, so they get no line.
    return intestatario({{"Intestatario01", "COMUNE DI ROMA"}, {"Intestatario02", "SERVIZIO TRIBUTI"},
                         {"CC", "12345678"}, {"Cas", "06 1234"}, {"Iva", "01234567890"},
                         {"CodFisc", "02438750586"}, {"Not", "Riga uno\r\nRiga due"}})
        + intestatario({})
        + intestatario({{"Intestatario01", "  bianchi srl  "}, {"Iva", "98765432109"}, {"Ema", "b@esempio.it"}})
        + intestatario({{"Intestatario01", "COMUNE DI ROMA"}, {"Intestatario02", "SERVIZIO TRIBUTI"},
                        {"CC", "87654321"}})
        + QByteArray("parte di una scheda");
}

// The two Roma lines differ only in account and record number. This lets the tests tell which of
// two same-name cards was selected or picked.
const QString kRoma1 = QStringLiteral("COMUNE DI ROMA SERVIZIO TRIBUTI  -  C/C n. 12345678  [ Rec. 1 ]");
const QString kRoma4 = QStringLiteral("COMUNE DI ROMA SERVIZIO TRIBUTI  -  C/C n. 87654321  [ Rec. 4 ]");

// Shows and activates the window, then waits for it to become active so that later key clicks
// reach its controls. A failure only warns and does not stop the test. Returning the same pointer
// lets it wrap the factory call.
template <class T>
T *aperta(T *w)
{
    w->mostra();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("the list did not become active");
    return w;
}

} // namespace

// Each private slot is a test case. A slot ending in _data supplies the rows for the slot of the
// same name.
class TestElenchiIntestatari : public QObject
{
    Q_OBJECT

private slots:
    void aspetto();
    void listePerChiave_data();
    void listePerChiave();
    void registroVuoto();
    void ricercaESceltaConInvio();
    void sceltaConDoppioClic();
    void sceltaSenzaCorrispondenza();
    void stampaDellaLista();
    void importaNelCedolarino();
};

// Checks the list window as it first appears: titles, the captions of the three key buttons, the
// hidden hint and key labels, tooltips, every named child, and its width.
void TestElenchiIntestatari::aspetto()
{
    Ambiente a;
    a.scrivi(kFile, registro());
    FrmFindIntestatario *w = frmFindIntestatario();
    QCOMPARE(w->objectName(), QStringLiteral("frmFindIntestatario"));
    QCOMPARE(w->windowTitle(), QStringLiteral(" Trova intestatario"));
    // The import window is a separate window; only its title is checked here.
    QCOMPARE(frmFindIntestatario01()->windowTitle(), QStringLiteral(" Importa dati intestatario"));
    QCOMPARE(w->cmdCategoria->text(), QStringLiteral("C/C"));
    QCOMPARE(w->cmdDescrizione->text(), QStringLiteral("P. IVA"));
    QCOMPARE(w->cmdPagamento->text(), QStringLiteral("Cod. fiscale"));
    // lblMemory holds the active key. It reads "carica" at opening and changes to "cc", "pi" or
    // "cf" after a key button, as listePerChiave expects.
    QCOMPARE(w->lblMemory->text(), QStringLiteral("carica"));
    QVERIFY(w->lblMemory->isHidden() && w->lblFaiClic->isHidden());
    QVERIFY(!w->cmdLogo->isEnabled());
    QCOMPARE(w->cmdGuida->toolTip(), QStringLiteral(" Stampa "));
    QCOMPARE(w->cmdChiudi->toolTip(), QStringLiteral(" Chiudi "));
    QVERIFY(w->lstCausali->uniformItemSizes());
    for (const char *nome : {"picContainer", "cmdLogo", "fraCriteri", "cmdCategoria", "cmdDescrizione", "cmdPagamento",
                             "lblCerca", "txtCerca", "lstCausali", "lblFaiClic", "cmdGuida", "lblMemory", "lblTrovati",
                             "cmdChiudi"})
        QVERIFY2(w->findChild<QWidget *>(nome), nome);
    // The width, passed through Finestra::twip, must come to exactly 5880.
    QCOMPARE(Finestra::twip(w->width()), 5880);
}

void TestElenchiIntestatari::listePerChiave_data()
{
    // pulsante names the key button to click, and empty means none. chiave is the text expected in
    // lblMemory, and attese the exact list lines.
    QTest::addColumn<QString>("pulsante");
    QTest::addColumn<QString>("chiave");
    QTest::addColumn<QStringList>("attese");
    // The opening list: every card, the blank one first, then case-insensitive order.
    QTest::newRow("apertura") << QString() << "carica"
                              << QStringList{"   -  C/C n.   [ Rec. 2 ]", "bianchi srl   -  C/C n.   [ Rec. 3 ]",
                                             kRoma1, kRoma4};
    // Under a key, only cards with that field appear, with the value first. For C/C that means
    // cards 1 and 4, since 2 and 3 have no account. P. IVA gives cards 1 and 3, and the tax code
    // only card 1.
    QTest::newRow("C/C") << "cmdCategoria" << "cc"
                         << QStringList{"12345678 (C/C)  -  COMUNE DI ROMA SERVIZIO TRIBUTI  [ Rec. 1 ]",
                                        "87654321 (C/C)  -  COMUNE DI ROMA SERVIZIO TRIBUTI  [ Rec. 4 ]"};
    QTest::newRow("P. IVA") << "cmdDescrizione" << "pi"
                            << QStringList{"01234567890 (P.IVA)  -  COMUNE DI ROMA SERVIZIO TRIBUTI  [ Rec. 1 ]",
                                           "98765432109 (P.IVA)  -  bianchi srl   [ Rec. 3 ]"};
    QTest::newRow("Cod. fiscale") << "cmdPagamento" << "cf"
                                  << QStringList{"02438750586 (C.F.)  -  COMUNE DI ROMA SERVIZIO TRIBUTI  [ Rec. 1 ]"};
}

void TestElenchiIntestatari::listePerChiave()
{
    QFETCH(QString, pulsante);
    QFETCH(QString, chiave);
    QFETCH(QStringList, attese);
    // Each row gets a fresh Ambiente and file, so rows do not see each other's windows or files.
    Ambiente a;
    a.scrivi(kFile, registro());
    FrmFindIntestatario *w = aperta(frmFindIntestatario());
    // A text typed and a line selected stay across a key change.
    QTest::keyClicks(w->txtCerca, "com");
    // Typing "com" selects the first Roma line, which brings up the double-click hint.
    QVERIFY(!w->lblFaiClic->isHidden());
    if (!pulsante.isEmpty())
        QTest::mouseClick(w->findChild<QPushButton *>(pulsante), Qt::LeftButton);
    QCOMPARE(righe(w->lstCausali), attese);
    // The count label is the number of lines plus " schede trovate", for example "2 schede
    // trovate" for the C/C row.
    QCOMPARE(w->lblTrovati->text(), QString::number(attese.size()) + " schede trovate");
    QCOMPARE(w->lblMemory->text(), chiave);
    // The button of the active key is disabled and the other two stay enabled. At "carica", all
    // three are enabled.
    QCOMPARE(w->cmdCategoria->isEnabled(), chiave != "cc");
    QCOMPARE(w->cmdDescrizione->isEnabled(), chiave != "pi");
    QCOMPARE(w->cmdPagamento->isEnabled(), chiave != "cf");
    if (!pulsante.isEmpty()) {
        // After a key change, the selection is gone even though the typed text and the hint stay.
        QVERIFY(elenchi::RigaScelta(w->lstCausali).isEmpty());
        QCOMPARE(w->txtCerca->text(), QStringLiteral("com"));
        QVERIFY(!w->lblFaiClic->isHidden());
    }
}

void TestElenchiIntestatari::registroVuoto()
{
    // No file is written here, so the list opens on a missing registry.
    Ambiente a;
    auto *editore = frmIntestatari();
    FrmFindIntestatario *w = aperta(frmFindIntestatario());
    QCOMPARE(w->lstCausali->count(), 0);
    QCOMPARE(w->lblTrovati->text(), QStringLiteral("0 schede trovate"));
    // Opening the list leaves an empty file at the registry path.
    QVERIFY(QFile::exists(a.percorso(kFile))); // created empty
    // Return on an empty list neither closes the window nor loads anything into the editor.
    QTest::keyClick(w->txtCerca, Qt::Key_Return);
    QVERIFY(Finestra::esiste<FrmFindIntestatario>());
    QCOMPARE(posizione(editore), QString());
    // Printing an empty list shows one message and sends nothing to the print recorder.
    QTest::mouseClick(w->cmdGuida, Qt::LeftButton);
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("La lista non contiene nessuna voce."));
    QVERIFY(a.stampa.operazioni.isEmpty());
    // One card: "1 schede trovate".
    w->scarica();
    a.scrivi(kFile, intestatario({{"Intestatario01", "UNO"}}));
    QCOMPARE(frmFindIntestatario()->lblTrovati->text(), QStringLiteral("1 schede trovate"));
}

void TestElenchiIntestatari::ricercaESceltaConInvio()
{
    Ambiente a;
    a.scrivi(kFile, registro());
    auto *editore = frmIntestatari();
    // What the editor showed before goes: blank fields empty their boxes.
    for (const char *c : {"Cas", "Iva", "CodFisc", "Not", "Carta"})
        scriviEditore(editore, c, "vecchio");
    FrmFindIntestatario *w = aperta(frmFindIntestatario());

    // Matching is case-insensitive against the start of a line. The trailing "8" rules out Rec. 1,
    // whose account starts with 1, so the second Roma is selected.
    QTest::keyClicks(w->txtCerca, "comune di roma servizio tributi  -  c/c n. 8");
    QCOMPARE(elenchi::RigaScelta(w->lstCausali), kRoma4);
    QTest::keyClicks(w->txtCerca, "x"); // no line begins with it
    QVERIFY(elenchi::RigaScelta(w->lstCausali).isEmpty());
    QVERIFY(w->lblFaiClic->isHidden());
    QTest::keyClick(w->txtCerca, Qt::Key_Return); // nothing selected: nothing happens
    QVERIFY(Finestra::esiste<FrmFindIntestatario>());
    // Removing the extra character brings back the same selection and the hint.
    QTest::keyClick(w->txtCerca, Qt::Key_Backspace);
    QCOMPARE(elenchi::RigaScelta(w->lstCausali), kRoma4);
    QVERIFY(!w->lblFaiClic->isHidden());

    // Return with a line selected closes the list and loads card 4 into the editor. The editor
    // shows the record number with a leading space.
    QTest::keyClick(w->txtCerca, Qt::Key_Return);
    QVERIFY(!Finestra::esiste<FrmFindIntestatario>());
    QCOMPARE(campoEditore(editore, "Intestatario01"), QStringLiteral("COMUNE DI ROMA"));
    QCOMPARE(campoEditore(editore, "Intestatario02"), QStringLiteral("SERVIZIO TRIBUTI"));
    QCOMPARE(campoEditore(editore, "CC"), QStringLiteral("87654321"));
    for (const char *c : {"Cas", "Iva", "CodFisc", "Not", "Carta"})
        QCOMPARE(campoEditore(editore, c), QString());
    QCOMPARE(posizione(editore), QStringLiteral(" 4"));
}

void TestElenchiIntestatari::sceltaConDoppioClic()
{
    Ambiente a;
    a.scrivi(kFile, registro());
    auto *editore = frmIntestatari();
    FrmFindIntestatario *w = aperta(frmFindIntestatario());
    // Under the tax-code key, the list has one line, card 1, which is row 0.
    QTest::mouseClick(w->cmdPagamento, Qt::LeftButton);
    doppioClic(w->lstCausali, 0);
    // QTRY waits for the window to go, because closing may finish only after events are processed.
    QTRY_VERIFY(!Finestra::esiste<FrmFindIntestatario>());
    const QHash<QString, QString> attesi = {{"Intestatario01", "COMUNE DI ROMA"}, {"Intestatario02", "SERVIZIO TRIBUTI"},
                                            {"CC", "12345678"}, {"Cas", "06 1234"}, {"Iva", "01234567890"},
                                            {"CodFisc", "02438750586"}, {"Not", "Riga uno\r\nRiga due"}};
    const schede::Tracciato &t = SchedaIntestatario::tracciato();
    // Every field of the layout is compared. Fields absent from attesi are expected empty, because
    // QHash::value returns an empty string for them.
    for (int i = 0; i < t.numeroCampi(); ++i)
        QCOMPARE(campoEditore(editore, t.campo(i).nome), attesi.value(t.campo(i).nome));
    QCOMPARE(posizione(editore), QStringLiteral(" 1"));
    // The editor's own change handling ran, and it holds a stored card: a
    // save rewrites record 1 in place, unchanged.
    QVERIFY(editore->cmdCasa->isEnabled());
    editore->SalvaScheda();
    // The whole file, trailing partial bytes included, must be unchanged after the save.
    QCOMPARE(a.leggi(kFile), registro());

    // The hint's double click is the pick too.
    w = aperta(frmFindIntestatario());
    // "bi" selects the bianchi line. Its card has leading and trailing blanks stored, and the
    // editor receives them trimmed.
    QTest::keyClicks(w->txtCerca, "bi");
    QTest::mouseDClick(w->lblFaiClic, Qt::LeftButton);
    QTRY_VERIFY(!Finestra::esiste<FrmFindIntestatario>());
    QCOMPARE(campoEditore(editore, "Intestatario01"), QStringLiteral("bianchi srl"));
    QCOMPARE(campoEditore(editore, "Ema"), QStringLiteral("b@esempio.it"));
    QCOMPARE(posizione(editore), QStringLiteral(" 3"));
    // Card 1 has a Cas value and card 3 has none. The test expects cmdCasa enabled after the first
    // pick and disabled after this one.
    QVERIFY(!editore->cmdCasa->isEnabled());
}

void TestElenchiIntestatari::sceltaSenzaCorrispondenza()
{
    Ambiente a;
    a.scrivi(kFile, registro());
    auto *editore = frmIntestatari();
    FrmFindIntestatario *w = aperta(frmFindIntestatario());
    // The card changed behind the list's back: its line is no longer given.
    QByteArray cambiato = registro();
    // The first 14 bytes of the file are card 1's first field. Changing them makes the card differ
    // from the list line built before.
    cambiato.replace(0, 14, "COMUNE DI RIMA");
    a.scrivi(kFile, cambiato);
    QTest::keyClicks(w->txtCerca, "comune di roma servizio tributi  -  c/c n. 1");
    QTest::keyClick(w->txtCerca, Qt::Key_Return);
    // The pick is refused. The window stays, the line stays selected, the list keeps its four
    // lines and the editor gets no record number.
    QVERIFY(Finestra::esiste<FrmFindIntestatario>());
    QCOMPARE(elenchi::RigaScelta(w->lstCausali), kRoma1);
    QCOMPARE(w->lstCausali->count(), 4);
    QCOMPARE(posizione(editore), QString());
    // Emptied behind the list's back.
    a.scrivi(kFile, QByteArray());
    QTest::keyClick(w->txtCerca, Qt::Key_Return);
    QVERIFY(Finestra::esiste<FrmFindIntestatario>());
    // With the file emptied, Return still leaves the window open and the editor's first field
    // empty.
    QCOMPARE(campoEditore(editore, "Intestatario01"), QString());
}

void TestElenchiIntestatari::stampaDellaLista()
{
    Ambiente a;
    a.scrivi(kFile, registro());
    FrmFindIntestatario *w = aperta(frmFindIntestatario());
    // Under the P. IVA key, the list holds two lines, and these are what gets printed.
    QTest::mouseClick(w->cmdDescrizione, Qt::LeftButton);
    QTest::mouseClick(w->cmdGuida, Qt::LeftButton);
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Stampa elenco intestatari"));
    QStringList stampati;
    for (const auto &o : a.stampa.testi())
        stampati.append(o.testo);
    // Printing must produce exactly 11 text operations. Only the positions checked below are
    // fixed: the heading at 1, the two list lines at 4 and 5, the total at 8 and the date line
    // last.
    QCOMPARE(stampati.size(), 11);
    QCOMPARE(stampati.mid(1, 1), QStringList{"Elenco intestatari"});
    QCOMPARE(stampati.mid(4, 2), righe(w->lstCausali));
    QCOMPARE(stampati.at(8), QStringLiteral("Totale voci in elenco: 2"));
    QVERIFY(stampati.last().startsWith("Scheda stampata in data "));
    // Exactly one document is finished, and the list stays open after printing.
    QCOMPARE(a.stampa.documentiFiniti, 1);
    QVERIFY(Finestra::esiste<FrmFindIntestatario>());
}

void TestElenchiIntestatari::importaNelCedolarino()
{
    Ambiente a;
    a.scrivi(kFile, registro());
    // The slip fields are preset so the test can see which ones an import overwrites, empties or
    // leaves alone.
    FrmCedolarini *c = frmCedolarini();
    c->lblPosizione->setText(" 3");
    c->txtCC->setText("11111111");
    c->txtIntestatario02->setText("VECCHIA RIGA");
    c->txtEsecutore->setText("PAGATORE");
    c->txtCodFisc->setText("RSSMRA80A01H501U");

    // The holder without account, picked from the "pi" list: the account stays.
    bool fatto = false;
    // The import window runs modally, so the test's clicks are queued with a zero timer to run
    // inside its event loop. fatto shows that they ran.
    QTimer::singleShot(0, [&] {
        FrmFindIntestatario01 *w = frmFindIntestatario01();
        QTest::mouseClick(w->cmdDescrizione, Qt::LeftButton);
        // "98" matches only the P. IVA line of card 3.
        QTest::keyClicks(w->txtCerca, "98");
        QTest::keyClick(w->txtCerca, Qt::Key_Return);
        fatto = true;
    });
    frmFindIntestatario01()->mostraModale();
    QTRY_VERIFY(fatto);
    QVERIFY(!Finestra::esiste<FrmFindIntestatario01>());
    // Card 3 has only a first name line. Intestatario02 is emptied, while the account, tax code,
    // payer and slip position keep their earlier values.
    QCOMPARE(c->txtIntestatario01->text(), QStringLiteral("bianchi srl"));
    QCOMPARE(c->txtIntestatario02->text(), QString());
    QCOMPARE(c->txtCC->text(), QStringLiteral("11111111"));
    QCOMPARE(c->txtCodFisc->text(), QStringLiteral("RSSMRA80A01H501U"));
    QCOMPARE(c->txtEsecutore->text(), QStringLiteral("PAGATORE"));
    QCOMPARE(c->lblPosizione->text(), QStringLiteral(" 3"));

    // A holder with an account: written; the second of two with the same name.
    fatto = false;
    QTimer::singleShot(0, [&] {
        FrmFindIntestatario01 *w = frmFindIntestatario01();
        // Each modal show builds a new window, so the key is back to "carica".
        QCOMPARE(w->lblMemory->text(), QStringLiteral("carica")); // a fresh window
        // Row 3 of the opening list is the second Roma card, after the blank, bianchi and Roma 1.
        // It writes account 87654321.
        doppioClic(w->lstCausali, 3);
        fatto = true;
    });
    frmFindIntestatario01()->mostraModale();
    QTRY_VERIFY(fatto);
    QCOMPARE(c->txtIntestatario01->text(), QStringLiteral("COMUNE DI ROMA"));
    QCOMPARE(c->txtIntestatario02->text(), QStringLiteral("SERVIZIO TRIBUTI"));
    QCOMPARE(c->txtCC->text(), QStringLiteral("87654321"));

    // Closed at once: nothing written.
    fatto = false;
    QTimer::singleShot(0, [&] {
        // Closing without a pick must leave every slip field as the previous import set it.
        QTest::mouseClick(frmFindIntestatario01()->cmdChiudi, Qt::LeftButton);
        fatto = true;
    });
    frmFindIntestatario01()->mostraModale();
    QTRY_VERIFY(fatto);
    QCOMPARE(c->txtCC->text(), QStringLiteral("87654321"));
    QCOMPARE(c->lblPosizione->text(), QStringLiteral(" 3"));
}

QTEST_MAIN(TestElenchiIntestatari)
#include "tst_elenchi_intestatari.moc"
