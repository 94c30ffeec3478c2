// The payer list and the payer import list, driven through their controls.
#include "ambiente.h"
#include "elenchi_prova.h"

#include "registry/archivi.h"
#include "registry/frmesecutori.h"
#include "registry/frmfindesecutore.h"
#include "slips/frmcedolarini.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>

namespace {

// Each test writes the registry under this name before any list opens, and the lists read their
// lines from it.
const QString kFile = QStringLiteral("Esecutori.edb");

const QString kRossi = QStringLiteral("ROSSI MARIO - 00100 ROMA - VIA ROMA 1");

// Every field of the first card holds something.
const QHash<QString, QString> kPrimo = {
    {"Esecutore", kRossi}, {"Comune", "ROMA"}, {"UbiCap", "00100"}, {"Cas", "06 111"}, {"Uff", "06 222"},
    {"Fax", "06 999"}, {"Cel", "333 444"}, {"Ema", "rossi@esempio.it"}, {"Iva", "12345678901"},
    {"CodFisc", "RSSMRA80A01H501U"}, {"Carta", "4111111111111111"}, {"Terreni", "120"}, {"TerreniCent", "5"},
    {"Aree", "7"}, {"AreeCent", "10"}, {"Abitazione", "300"}, {"AbitazioneCent", "50"}, {"Altri", "40"},
    {"AltriCent", "1"}, {"Detrazione", "103"}, {"DetrazioneCent", "29"}, {"Cifre", "317"}, {"CentCifra", "6"},
    {"Not", "Nota"}};

// Three payers: a full card, a blank card, one with a fax only, no
// municipality and a short tax code.
QByteArray registro()
{
    // Three cards from the payer layout; the 979 trailing spaces give no fourth line in any list
    // checked below, which show only Rec. 1 to 3.
    const schede::Tracciato &t = SchedaEsecutore::tracciato();
    return scheda(t, kPrimo) + scheda(t, {})
        + scheda(t, {{"Esecutore", "verdi anna"}, {"Fax", "06 555"}, {"CodFisc", "VRDNNA"}})
        + QByteArray(979, ' ');
}

// Shows the window, activates it and waits for activation; a window that never becomes active only
// warns, so the checks that follow decide the outcome. The same pointer is returned so the call
// can wrap the factory.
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

// Every slot builds its own Ambiente and writes the registry afresh, so no files or windows carry
// over from one test to the next.
class TestElenchiEsecutori : public QObject
{
    Q_OBJECT

private slots:
    void listePerChiave_data();
    void listePerChiave();
    void sceltaNellEditore();
    void stampaDellaLista();
    void importaNelCedolarino();
};

// An empty button name stands for the opening list; each other row clicks that key button, and the
// expected lines show which cards a key keeps.
void TestElenchiEsecutori::listePerChiave_data()
{
    QTest::addColumn<QString>("pulsante");
    QTest::addColumn<QStringList>("attese");
    // The opening list holds every card; the blank card's line starts with spaces, so it sorts
    // first, ahead of "ROSSI" and "verdi".
    QTest::newRow("apertura") << QString()
                              << QStringList{"  -    -  Tel. casa:   [ Rec. 2 ]",
                                             kRossi + "  -  ROMA  -  Tel. casa: 06 111  [ Rec. 1 ]",
                                             "verdi anna  -    -  Tel. casa:   [ Rec. 3 ]"};
    // Only card 1 has a municipality, so cards 2 and 3, whose key field is blank, are left out.
    QTest::newRow("Comune") << "cmdCategoria"
                            << QStringList{"ROMA  -  " + kRossi + "  -  Tel. ufficio: 06 222  [ Rec. 1 ]"};
    QTest::newRow("P. IVA") << "cmdDescrizione"
                            << QStringList{"12345678901 (P.IVA)  -  " + kRossi
                                           + "  -  ROMA  -  Tel. cellulare: 333 444  [ Rec. 1 ]"};
    // The short tax code "VRDNNA" is still a key, so card 3 is listed beside card 1.
    QTest::newRow("Cod. fiscale") << "cmdPagamento"
                                  << QStringList{"RSSMRA80A01H501U (C.F.)  -  " + kRossi
                                                     + "  -  ROMA  -  E-mail: rossi@esempio.it  [ Rec. 1 ]",
                                                 "VRDNNA (C.F.)  -  verdi anna  -    -  E-mail:   [ Rec. 3 ]"};
}

void TestElenchiEsecutori::listePerChiave()
{
    QFETCH(QString, pulsante);
    QFETCH(QStringList, attese);
    Ambiente a;
    a.scrivi(kFile, registro());
    FrmFindEsecutore *w = aperta(frmFindEsecutore());
    QCOMPARE(w->windowTitle(), QStringLiteral(" Trova esecutore"));
    QCOMPARE(frmFindEsecutore01()->windowTitle(), QStringLiteral(" Trova esecutore"));
    QCOMPARE(w->cmdCategoria->text(), QStringLiteral("Comune"));
    QCOMPARE(Finestra::twip(w->width()), 5865);
    // The click comes after activation; the opening row clicks nothing and checks the list as it
    // first appears.
    if (!pulsante.isEmpty())
        QTest::mouseClick(w->findChild<QPushButton *>(pulsante), Qt::LeftButton);
    QCOMPARE(righe(w->lstCausali), attese);
    // The counter must agree with the lines shown: 3 for the opening list, 1 for "Comune".
    QCOMPARE(w->lblTrovati->text(), QString::number(attese.size()) + " schede trovate");
}

void TestElenchiEsecutori::sceltaNellEditore()
{
    Ambiente a;
    a.scrivi(kFile, registro());
    // The editor is opened first, so the chosen card has a form to be loaded into.
    auto *editore = frmEsecutori();
    FrmFindEsecutore *w = aperta(frmFindEsecutore());
    // In the "cc" list the type-ahead finds municipalities.
    QTest::mouseClick(w->cmdCategoria, Qt::LeftButton);
    QTest::keyClicks(w->txtCerca, "rom");
    QTest::keyClick(w->txtCerca, Qt::Key_Return);
    QVERIFY(!Finestra::esiste<FrmFindEsecutore>());
    const schede::Tracciato &t = SchedaEsecutore::tracciato();
    for (int i = 0; i < t.numeroCampi(); ++i)
        QCOMPARE(campoEditore(editore, t.campo(i).nome), kPrimo.value(t.campo(i).nome));
    // The position label shows the loaded record number with a leading space.
    QCOMPARE(posizione(editore), QStringLiteral(" 1"));

    // The blank card from the opening list empties every box.
    w = aperta(frmFindEsecutore());
    // Row 0 of the opening list is the blank card; QTRY waits because the finder may close after
    // the double-click returns.
    doppioClic(w->lstCausali, 0);
    QTRY_VERIFY(!Finestra::esiste<FrmFindEsecutore>());
    for (int i = 0; i < t.numeroCampi(); ++i)
        QCOMPARE(campoEditore(editore, t.campo(i).nome), QString());
    QCOMPARE(posizione(editore), QStringLiteral(" 2"));
}

void TestElenchiEsecutori::stampaDellaLista()
{
    Ambiente a;
    a.scrivi(kFile, registro());
    // The import variant of the finder prints the same way.
    FrmFindEsecutore01 *w = aperta(frmFindEsecutore01());
    // cmdPagamento picks the tax-code list (two lines) and cmdGuida prints it.
    QTest::mouseClick(w->cmdPagamento, Qt::LeftButton);
    QTest::mouseClick(w->cmdGuida, Qt::LeftButton);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Stampa elenco esecutori"));
    QStringList stampati;
    for (const auto &o : a.stampa.testi())
        stampati.append(o.testo);
    // The indexes follow the print layout: blank, title, rule, spacer, then the lines from 4; with
    // 2 lines, rule at 6, spacer at 7, total at 8.
    QCOMPARE(stampati.at(1), QStringLiteral("Elenco esecutori"));
    QCOMPARE(stampati.mid(4, 2), righe(w->lstCausali)); // the e-mail addresses of the "cf" list
    QCOMPARE(stampati.at(8), QStringLiteral("Totale voci in elenco: 2"));
}

void TestElenchiEsecutori::importaNelCedolarino()
{
    Ambiente a;
    a.scrivi(kFile, registro());
    FrmCedolarini *c = frmCedolarini();
    // These boxes are filled before the import, which must leave every one of them unchanged.
    c->lblPosizione->setText(" 5");
    c->txtIntestatario01->setText("COMUNE DI ROMA");
    c->txtCC->setText("12345678");
    c->txtNumFab->setText("2");
    c->txtAnnoImposta->setText("09");
    c->chkSaldo->setChecked(true);

    // singleShot(0) queues the steps so that they run inside the modal loop started by
    // mostraModale; once that loop returns, the lambda waits for the steps and checks that the
    // finder has closed.
    const auto importa = [](const std::function<void(FrmFindEsecutore01 *)> &passi) {
        bool fatto = false;
        QTimer::singleShot(0, [&] {
            passi(frmFindEsecutore01());
            fatto = true;
        });
        frmFindEsecutore01()->mostraModale();
        QTRY_VERIFY(fatto);
        QVERIFY(!Finestra::esiste<FrmFindEsecutore01>());
    };

    // The full card, from the "pi" list.
    importa([](FrmFindEsecutore01 *w) {
        // Only card 1 has a VAT number, so row 0 of the VAT list is the full card.
        QTest::mouseClick(w->cmdDescrizione, Qt::LeftButton);
        doppioClic(w->lstCausali, 0);
    });
    const QList<QPair<QLineEdit *, QString>> caselle = {
        {c->txtEsecutore, "Esecutore"}, {c->txtComune, "Comune"}, {c->txtUbiCap, "UbiCap"},
        {c->txtCodFisc, "CodFisc"}, {c->txtTerreni, "Terreni"}, {c->txtTerreniCent, "TerreniCent"},
        {c->txtAree, "Aree"}, {c->txtAreeCent, "AreeCent"}, {c->txtAbitazione, "Abitazione"},
        {c->txtAbitazioneCent, "AbitazioneCent"}, {c->txtAltri, "Altri"}, {c->txtAltriCent, "AltriCent"},
        {c->txtDetrazione, "Detrazione"}, {c->txtDetrazioneCent, "DetrazioneCent"}, {c->txtCifre, "Cifre"},
        {c->txtCentCifra, "CentCifra"}};
    for (const auto &[casella, campo] : caselle)
        QCOMPARE(casella->text(), kPrimo.value(campo)); // one-digit cents stay as stored
    // Full amounts enable the check button and fill Display; txtCentCifra02 repeats CentCifra.
    QVERIFY(c->cmdControlla->isEnabled());
    QVERIFY(!c->Display->text().isEmpty());
    QCOMPARE(c->txtCentCifra02->text(), QStringLiteral("6"));
    // The holder part, the slip's number and the rest stay.
    QCOMPARE(c->txtIntestatario01->text(), QStringLiteral("COMUNE DI ROMA"));
    QCOMPARE(c->txtCC->text(), QStringLiteral("12345678"));
    QCOMPARE(c->txtNumFab->text(), QStringLiteral("2"));
    QCOMPARE(c->txtAnnoImposta->text(), QStringLiteral("09"));
    QVERIFY(c->chkSaldo->isChecked());
    QCOMPARE(c->lblPosizione->text(), QStringLiteral(" 5"));

    // A card without amounts and with a short tax code empties the amounts.
    importa([](FrmFindEsecutore01 *w) {
        // "VERDI" matches "verdi anna" because the prefix ignores case; Return imports card 3.
        QTest::keyClicks(w->txtCerca, "VERDI");
        QTest::keyClick(w->txtCerca, Qt::Key_Return);
    });
    QCOMPARE(c->txtEsecutore->text(), QStringLiteral("verdi anna"));
    QCOMPARE(c->txtComune->text(), QString());
    QCOMPARE(c->txtCodFisc->text(), QStringLiteral("VRDNNA"));
    // With no amounts, the check button is disabled and the amount boxes and Display are emptied,
    // clearing what the first import left there.
    QVERIFY(!c->cmdControlla->isEnabled());
    for (QLineEdit *e : {c->txtTerreni, c->txtTerreniCent, c->txtCifre, c->txtCentCifra, c->txtCentCifra02, c->Display})
        QCOMPARE(e->text(), QString());
    QCOMPARE(c->lblPosizione->text(), QStringLiteral(" 5"));
}

QTEST_MAIN(TestElenchiEsecutori)
#include "tst_elenchi_esecutori.moc"
