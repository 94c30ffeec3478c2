/*
 * Tests the I.C.I. payment chooser, the two calculators it opens (single payment in frmICI,
 * advance and balance in frmICI02), their instruction and help windows, and the calculation sheet
 * they export. Each test builds an Ambiente, which records the office documents written and the
 * messages shown, and then drives the windows through their global accessors. Modal windows block
 * the test, so the steps that act inside them are queued with poi before the modal call and run
 * within its event loop. The chooser's lblMemory text works as a flag: "con" makes the calculator
 * show its transfer controls, and these carry amounts into the slip window FrmCedolarini.
 */
#include "ambiente.h"
#include "documentoodt.h"

#include "ici/frmici.h"
#include "ici/frmici02.h"
#include "ici/frminfoici.h"
#include "ici/frmmenuici.h"
#include "ici/schedaici.h"
#include "ici/testiici.h"
#include "shell/frmhelpform.h"
#include "shell/frmsetnumpreven.h"
#include "slips/frmcedolarini.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

// The chooser and its hand-off flag, the transfer into the slip window, the
// instructions and help, and the calculation sheet.
class TestMenuICI : public QObject
{
    Q_OBJECT

private slots:
    void sceltaIniziale();
    void apertura_data();
    void apertura();
    void coloriOpzioni();
    void chiusoDallaCedolarini();
    void impostazioniDecimali();
    void trasferimento_data();
    void trasferimento();
    void trasferimentoDaFinoInFondo();
    void istruzioni();
    void guida();
    void scheda();
    void schedaComposta();
    void wordAssente();
};

namespace {

// Queues the action on a zero-delay single-shot timer, so it runs only once control is back in an
// event loop. Queued just before a modal call, it runs inside that call's loop. A poi queued from
// within another poi fires in the next loop that the outer action opens.
template <class F>
void poi(F azione)
{
    QTimer::singleShot(0, azione);
}

// A double click as the user makes it: a click, then the second press.
void dueClic(QWidget *w)
{
    // Both clicks land on the same point, 8 pixels in from the left edge and at half the widget's
    // height.
    const QPoint p(8, w->height() / 2);
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
    QTest::mouseDClick(w, Qt::LeftButton, {}, p);
}

// Sends press and release as two separate events at (2,2) with a button the caller chooses. scheda
// and wordAssente pass the middle and right buttons and still expect the export or the message, so
// those controls also act on a release of those buttons.
void premiERilascia(QWidget *w, Qt::MouseButton pulsante = Qt::LeftButton)
{
    QTest::mousePress(w, pulsante, {}, QPoint(2, 2));
    QTest::mouseRelease(w, pulsante, {}, QPoint(2, 2));
}

// What a calculator looks like when the chooser hands over to it.
struct Visto
{
    // True only when a visible calculator was found and closed.
    bool aperto = false;
    QString finestra;
    // A shown control gives true. There are two entries for frmICI (label, icon) and four for
    // frmICI02 (label and icon of 01, then of 02).
    QList<bool> trasferimento;  // transfer controls visible
};

// Opens the chooser modal, runs scegli on it, and records the calculator
// that replaces it before closing that one.
Visto attraversa(std::function<void(FrmMenuICI *)> scegli)
{
    Visto v;
    FrmMenuICI *m = frmMenuICI();
    // This runs inside the chooser's modal loop. The inner check is queued before scegli, so it is
    // already pending when a calculator opened by scegli starts its own modal loop, and it
    // inspects that calculator there.
    poi([&v, m, scegli] {
        poi([&v] {
            // Finestra::esiste is checked before the accessor is called, and visibility as well,
            // so a calculator counts only when it is actually open.
            if (Finestra::esiste<FrmICI>() && frmICI()->isVisible()) {
                v.finestra = QStringLiteral("frmICI");
                // isHidden reads the widget's own hidden state, whatever its parents' state, so
                // the flags reflect what the calculator chose to show.
                v.trasferimento = {!frmICI()->lblImporta->isHidden(), !frmICI()->imgImporta->isHidden()};
                v.aperto = true;
                // Closes through the calculator's own button, so the normal teardown path runs.
                frmICI()->cmdChiudi->click();
            } else if (Finestra::esiste<FrmICI02>() && frmICI02()->isVisible()) {
                FrmICI02 *c = frmICI02();
                v.finestra = QStringLiteral("frmICI02");
                v.trasferimento = {!c->lblImporta01->isHidden(), !c->imgImporta01->isHidden(),
                                   !c->lblImporta02->isHidden(), !c->imgImporta02->isHidden()};
                v.aperto = true;
                c->cmdChiudi->click();
            }
        });
        scegli(m);
        // The chooser stayed open: close it.
        if (Finestra::esiste<FrmMenuICI>())
            frmMenuICI()->close();
    });
    // Blocks until the chooser closes, which is why v is complete when it is returned.
    m->mostraModale();
    return v;
}

} // namespace

// The starting state: single payment checked and dark red, the other option black, and the flag
// hidden and set to "senza", meaning no transfer.
void TestMenuICI::sceltaIniziale()
{
    Ambiente a;
    FrmMenuICI *m = frmMenuICI();
    QCOMPARE(m->windowTitle(), QStringLiteral(" Selezione calcolo I.C.I."));
    QCOMPARE(m->fraSeleziona->title(), QStringLiteral(" Selezionare un tipo di pagamento:"));
    QCOMPARE(m->optIntestatari->text(), QStringLiteral(" Unica rata "));
    QCOMPARE(m->optEsecutori->text(), QStringLiteral(" Acconto e saldo "));
    QVERIFY(m->optIntestatari->isChecked());
    QCOMPARE(coloreTesto(m->optIntestatari), colore::rossoScuro);
    QCOMPARE(coloreTesto(m->optEsecutori), colore::nero);
    QCOMPARE(m->lblMemory->text(), QStringLiteral("senza"));
    QVERIFY(m->lblMemory->isHidden());
    QCOMPARE(m->cmdApri->text(), QStringLiteral("Avanti >>"));
    QCOMPARE(m->lblImposta->text(), QStringLiteral("Decimali"));
    QCOMPARE(m->picSettings->toolTip(), QStringLiteral(" Impostazioni separatore decimale "));
}

// "con" shows the transfer controls and "senza" hides them. A double click on an option opens its
// calculator without Avanti. A flag with blanks around it, " senza ", still gives no transfer.
void TestMenuICI::apertura_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("opzione");
    QTest::addColumn<bool>("doppioClic");
    QTest::addColumn<QString>("finestra");
    QTest::addColumn<bool>("trasferimento");
    QTest::newRow("menu, unica rata") << "senza" << "optIntestatari" << false << "frmICI" << false;
    QTest::newRow("menu, acconto e saldo") << "senza" << "optEsecutori" << false << "frmICI02" << false;
    QTest::newRow("cedolarini, unica rata") << "con" << "optIntestatari" << false << "frmICI" << true;
    QTest::newRow("cedolarini, acconto e saldo") << "con" << "optEsecutori" << false << "frmICI02" << true;
    QTest::newRow("doppio clic su acconto e saldo") << "con" << "optEsecutori" << true << "frmICI02" << true;
    QTest::newRow("doppio clic su unica rata") << "senza" << "optIntestatari" << true << "frmICI" << false;
    QTest::newRow("flag con blank ai lati") << " senza " << "optIntestatari" << false << "frmICI" << false;
}

void TestMenuICI::apertura()
{
    QFETCH(QString, flag);
    QFETCH(QString, opzione);
    QFETCH(bool, doppioClic);
    QFETCH(QString, finestra);
    QFETCH(bool, trasferimento);
    Ambiente a;
    // The flag has to be written before the chooser is shown, in the same way the slip window
    // writes it.
    frmMenuICI()->lblMemory->setText(flag);
    const Visto v = attraversa([&](FrmMenuICI *m) {
        // The option is looked up by the object name in the row.
        auto *o = m->findChild<Opzione *>(opzione);
        if (doppioClic) {
            dueClic(o);
        } else {
            QTest::mouseClick(o, Qt::LeftButton);
            QTest::mouseClick(m->cmdApri, Qt::LeftButton);
        }
    });
    QVERIFY(v.aperto);
    QCOMPARE(v.finestra, finestra);
    // Every transfer control must match the row's expectation, label and icon alike.
    for (bool visibile : v.trasferimento)
        QCOMPARE(visibile, trasferimento);
    // The count also proves which calculator was read: 2 controls for frmICI, 4 for frmICI02.
    QCOMPARE(v.trasferimento.size(), finestra == QLatin1String("frmICI") ? 2 : 4);
    // The chooser is gone, and so is the calculator.
    QVERIFY(!Finestra::esiste<FrmMenuICI>());
    QVERIFY(!Finestra::esiste<FrmICI>());
    QVERIFY(!Finestra::esiste<FrmICI02>());
    // Neither path may show any message box.
    QVERIFY(a.messaggi.mostrati.isEmpty());

    // Opened again, as the main menu does: no transfer.
    const Visto dopo = attraversa([](FrmMenuICI *m) { QTest::mouseClick(m->cmdApri, Qt::LeftButton); });
    QCOMPARE(dopo.finestra, QStringLiteral("frmICI"));
    QCOMPARE(dopo.trasferimento, (QList<bool>{false, false}));
}

// Clicking an option turns it dark red and turns the other black, in both directions.
void TestMenuICI::coloriOpzioni()
{
    Ambiente a;
    FrmMenuICI *m = frmMenuICI();
    m->mostra();
    QTest::mouseClick(m->optEsecutori, Qt::LeftButton);
    QVERIFY(m->optEsecutori->isChecked());
    QCOMPARE(coloreTesto(m->optEsecutori), colore::rossoScuro);
    QCOMPARE(coloreTesto(m->optIntestatari), colore::nero);
    QTest::mouseClick(m->optIntestatari, Qt::LeftButton);
    QVERIFY(m->optIntestatari->isChecked());
    QCOMPARE(coloreTesto(m->optIntestatari), colore::rossoScuro);
    QCOMPARE(coloreTesto(m->optEsecutori), colore::nero);
}

// Closing the chooser with its close box while the flag reads "con" must not carry the transfer
// into the next opening.
void TestMenuICI::chiusoDallaCedolarini()
{
    Ambiente a;
    // The slip window writes the flag, then the user closes the chooser with its close box.
    frmMenuICI()->lblMemory->setText(QStringLiteral("con"));
    bool chiuso = false;
    poi([&chiuso] {
        frmMenuICI()->close();
        chiuso = true;
    });
    frmMenuICI()->mostraModale();
    // QTRY_VERIFY keeps processing events until the queued close has run.
    QTRY_VERIFY(chiuso);
    QVERIFY(!Finestra::esiste<FrmMenuICI>());
    // From the main menu afterwards: no transfer.
    const Visto v = attraversa([](FrmMenuICI *m) {
        QTest::mouseClick(m->optEsecutori, Qt::LeftButton);
        QTest::mouseClick(m->cmdApri, Qt::LeftButton);
    });
    QCOMPARE(v.finestra, QStringLiteral("frmICI02"));
    QCOMPARE(v.trasferimento, (QList<bool>{false, false, false, false}));
}

void TestMenuICI::impostazioniDecimali()
{
    Ambiente a;
    FrmMenuICI *m = frmMenuICI();
    bool visto = false;
    poi([&] {
        QTest::mouseClick(m->optEsecutori, Qt::LeftButton);
        // Queued before the click, so it runs inside the decimal settings window's modal loop,
        // records that window and closes it.
        poi([&] {
            visto = Finestra::esiste<FrmSetNumPreven>() && frmSetNumPreven()->isVisible();
            frmSetNumPreven()->cmdChiudi->click();
        });
        QTest::mouseClick(m->picSettings, Qt::LeftButton);
        // Back in the chooser, unchanged.
        QVERIFY(Finestra::esiste<FrmMenuICI>());
        QVERIFY(m->optEsecutori->isChecked());
        QCOMPARE(coloreTesto(m->optEsecutori), colore::rossoScuro);
        m->close();
    });
    m->mostraModale();
    // Checked only after mostraModale returns, because visto is set inside the nested loop.
    QVERIFY(visto);
}

void TestMenuICI::trasferimento_data()
{
    QTest::addColumn<QString>("finestra");
    QTest::addColumn<QString>("strumento");  // the control released
    // Values go in this order into rendita, fattore, mesi, possesso, aliquota, detrazione and
    // proprietari, matching the boxes list in trasferimento.
    QTest::addColumn<QStringList>("valori"); // typed inputs, R K M P A D N; empty: no computation
    QTest::addColumn<QStringList>("slip");   // txtCifre, txtCentCifra, txtDetrazione, txtDetrazioneCent
    QTest::addColumn<bool>("acconto");
    QTest::addColumn<bool>("saldo");
    QTest::addColumn<bool>("parole");        // the amount in words appears

    // With these inputs the single payment carries 422,00 and the deduction 103,29. The advance
    // row expects 211,00 and 51,65, half of each figure rounded to the cent.
    const QStringList base = {"1000", "100", "12", "100", "5", "103,29", "1"};
    QTest::newRow("unica rata dalla didascalia") << "frmICI" << "lblImporta" << base
                                                 << QStringList{"422", "00", "103", "29"} << true << true << true;
    QTest::newRow("unica rata dall'icona") << "frmICI" << "imgImporta" << base
                                           << QStringList{"422", "00", "103", "29"} << true << true << true;
    // A negative amount is still copied to the slip as -61, but no amount in words appears.
    QTest::newRow("unica rata negativa") << "frmICI" << "lblImporta"
                                         << QStringList{"100", "100", "12", "100", "4", "103,29", "1"}
                                         << QStringList{"-61", "00", "103", "29"} << true << true << false;
    // With no computation the slip receives zeros and no words.
    QTest::newRow("prima di calcolare") << "frmICI" << "lblImporta" << QStringList()
                                        << QStringList{"0", "00", "0", "00"} << true << true << false;
    QTest::newRow("acconto") << "frmICI02" << "lblImporta01" << base << QStringList{"211", "00", "51", "65"} << true
                             << false << true;
    QTest::newRow("saldo dall'icona") << "frmICI02" << "imgImporta02"
                                      << QStringList{"1000", "100", "9", "100", "5", "103,29", "1"}
                                      << QStringList{"211", "00", "51", "65"} << false << true << true;
}

void TestMenuICI::trasferimento()
{
    QFETCH(QString, finestra);
    QFETCH(QString, strumento);
    QFETCH(QStringList, valori);
    QFETCH(QStringList, slip);
    QFETCH(bool, acconto);
    QFETCH(bool, saldo);
    QFETCH(bool, parole);
    Ambiente a;
    // The slip window beneath, with values the transfer must leave alone
    // and check boxes set the other way round.
    FrmCedolarini *c = frmCedolarini();
    c->txtCifre->setText(QStringLiteral("5"));
    c->txtTerreni->setText(QStringLiteral("12"));
    c->txtAltriCent->setText(QStringLiteral("34"));
    c->txtNumFab->setText(QStringLiteral("2"));
    c->txtEsecutore->setText(QStringLiteral("ROSSI MARIO"));
    // The check boxes start opposite to the row's expectation, so that the test proves the
    // transfer sets them.
    c->chkAcconto->setChecked(!acconto);
    c->chkSaldo->setChecked(!saldo);
    c->chkRavvedimento->setChecked(true);

    // Both calculators are used through their common base CalcolatoreICI.
    CalcolatoreICI *w = finestra == QLatin1String("frmICI") ? static_cast<CalcolatoreICI *>(frmICI())
                                                            : static_cast<CalcolatoreICI *>(frmICI02());
    // findChild returns null for names that the window lacks, such as the 01/02 controls on
    // frmICI, so only the existing controls are shown.
    for (const char *n : {"lblImporta", "imgImporta", "lblImporta01", "imgImporta01", "lblImporta02", "imgImporta02"})
        if (auto *x = w->findChild<QWidget *>(QLatin1String(n)))
            x->show();
    w->mostra();
    if (!valori.isEmpty()) {
        const QList<QLineEdit *> boxes = {w->txtRendita, w->txtFattore, w->txtMesi, w->txtPossesso,
                                          w->txtAliquota, w->txtDetrazione, w->txtProprietari};
        for (int i = 0; i < boxes.size(); ++i)
            boxes.at(i)->setText(valori.at(i));
        w->calcola();
    }
    // An icon's label has the same name with "lbl" in place of "img", for example imgImporta02
    // becomes lblImporta02. The label is what turns yellow on press, whether the label or the icon
    // was pressed.
    const QString nomeEtichetta = strumento.startsWith(QLatin1String("img")) ? QStringLiteral("lbl") + strumento.mid(3)
                                                                            : strumento;
    auto *etichetta = w->findChild<QLabel *>(nomeEtichetta);
    QTest::mousePress(w->findChild<QWidget *>(strumento), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(etichetta->palette().color(QPalette::Window), colore::giallo);
    // The release uses the right button and the transfer must still happen.
    QTest::mouseRelease(w->findChild<QWidget *>(strumento), Qt::RightButton, {}, QPoint(2, 2));
    lasciaScorrere();

    QCOMPARE((QStringList{c->txtCifre->text(), c->txtCentCifra->text(), c->txtDetrazione->text(),
                          c->txtDetrazioneCent->text()}),
             slip);
    QCOMPARE(c->chkAcconto->isChecked(), acconto);
    QCOMPARE(c->chkSaldo->isChecked(), saldo);
    // The amount in words is present exactly when the row says parole.
    QCOMPARE(c->Display->text().isEmpty(), !parole);
    // The second cents box must repeat the cents of the amount.
    QCOMPARE(c->txtCentCifra02->text(), slip.at(1));
    // Nothing else of the slip changes.
    QCOMPARE(c->txtTerreni->text(), QStringLiteral("12"));
    QCOMPARE(c->txtAltriCent->text(), QStringLiteral("34"));
    QCOMPARE(c->txtNumFab->text(), QStringLiteral("2"));
    QCOMPARE(c->txtEsecutore->text(), QStringLiteral("ROSSI MARIO"));
    QVERIFY(c->chkRavvedimento->isChecked());
    // The calculator closed.
    QVERIFY(!Finestra::esiste<FrmICI>());
    QVERIFY(!Finestra::esiste<FrmICI02>());
    QVERIFY(a.messaggi.mostrati.isEmpty());
}

void TestMenuICI::trasferimentoDaFinoInFondo()
{
    // From the slip window's tool to the slip, as the user goes: the flag
    // written, advance and balance chosen, inputs typed, computed, the
    // balance carried over.
    Ambiente a;
    FrmCedolarini *c = frmCedolarini();
    c->mostra();
    frmMenuICI()->lblMemory->setText(QStringLiteral("con"));
    bool fatto = false;
    bool visibile = false;
    bool attiva = false;
    // Outer step, inside the chooser's loop: it queues the inner step and then double-clicks
    // advance and balance, which opens frmICI02 modally. The inner step then runs inside that
    // window's loop.
    poi([&] {
        poi([&] {
            FrmICI02 *w = frmICI02();
            w->activateWindow();
            attiva = QTest::qWaitForWindowActive(w);
            visibile = w->lblImporta02->isVisible();
            for (auto [box, testo] : {std::pair{w->txtRendita, "1000"}, std::pair{w->txtAliquota, "5"},
                                      std::pair{w->txtDetrazione, "103,29"}}) {
                box->setFocus(Qt::MouseFocusReason);
                // selectAll before typing makes the keystrokes replace the box's contents instead
                // of adding to them.
                box->selectAll();
                QTest::keyClicks(box, QString::fromLatin1(testo));
                QTest::keyClick(box, Qt::Key_Return);
            }
            QTest::mouseClick(w->cmdCalcola, Qt::LeftButton);
            // Releasing on the balance label sends the balance: the expected 211,00 and 51,65
            // equal the advance figures of the base row in trasferimento_data, with only saldo
            // checked.
            premiERilascia(w->lblImporta02);
            fatto = true;
        });
        dueClic(frmMenuICI()->optEsecutori);
    });
    frmMenuICI()->mostraModale();
    // QTRY_VERIFY processes events until the inner step has finished and both modal loops have
    // ended.
    QTRY_VERIFY(fatto);
    QVERIFY(attiva);
    QVERIFY(visibile);
    lasciaScorrere();
    QCOMPARE(c->txtCifre->text(), QStringLiteral("211"));
    QCOMPARE(c->txtCentCifra->text(), QStringLiteral("00"));
    QCOMPARE(c->txtDetrazione->text(), QStringLiteral("51"));
    QCOMPARE(c->txtDetrazioneCent->text(), QStringLiteral("65"));
    QVERIFY(!c->chkAcconto->isChecked());
    QVERIFY(c->chkSaldo->isChecked());
    QCOMPARE(c->Display->text().isEmpty(), false);
    QVERIFY(!Finestra::esiste<FrmICI02>());
    QVERIFY(!Finestra::esiste<FrmMenuICI>());
}

void TestMenuICI::istruzioni()
{
    Ambiente a;
    // Both calculators share the same five instruction steps. scarica unloads each one before the
    // next pass.
    for (const QString f : {"frmICI", "frmICI02"}) {
        CalcolatoreICI *w = f == QLatin1String("frmICI") ? static_cast<CalcolatoreICI *>(frmICI())
                                                         : static_cast<CalcolatoreICI *>(frmICI02());
        w->mostra();
        for (int i = 0; i < 5; ++i) {
            // The dark blue box and the "?" in it open the same instruction, each time afresh.
            for (QWidget *bersaglio : {static_cast<QWidget *>(w->picNumero[size_t(i)]),
                                       static_cast<QWidget *>(w->lblOrdine[size_t(i)])}) {
                QString titolo, testo;
                int volte = 0;
                // Queued before the click, so it runs inside the modal loop of the info window. It
                // counts the openings and reads the title and text.
                poi([&] {
                    FrmInfoICI *info = frmInfoICI();
                    titolo = info->lblTitolo->text();
                    testo = info->findChild<AreaTesto *>(QStringLiteral("txtInfo"))->testo();
                    ++volte;
                    info->cmdChiudi->click();
                });
                QTest::mouseClick(bersaglio, Qt::LeftButton, {}, QPoint(3, 3));
                // Exactly one info window opens per click.
                QCOMPARE(volte, 1);
                const testiici::Istruzione atteso = testiici::istruzione(i);
                QCOMPARE(titolo, atteso.titolo);
                // The shown text is the instruction's paragraphs, each separated by a blank line
                // in CRLF form.
                QCOMPARE(testo, atteso.paragrafi.join(QStringLiteral("\r\n\r\n")));
                QVERIFY(!Finestra::esiste<FrmInfoICI>());
            }
            QCOMPARE(w->picNumero[size_t(i)]->toolTip(), QStringLiteral(" Istruzioni "));
        }
        w->scarica();
    }
    QCOMPARE(testiici::istruzione(3).titolo, QStringLiteral("Pecentuale di possesso"));
    QCOMPARE(testiici::istruzione(0).paragrafi.size(), 2);
    QCOMPARE(testiici::istruzione(4).paragrafi.size(), 3);
    // The info window has no frame.
    QVERIFY(frmInfoICI()->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(a.messaggi.mostrati.isEmpty());
}

void TestMenuICI::guida()
{
    Ambiente a;
    QStringList viste;
    // Both calculators open the same help, which has the same title and text.
    for (const QString f : {"frmICI", "frmICI02"}) {
        CalcolatoreICI *w = f == QLatin1String("frmICI") ? static_cast<CalcolatoreICI *>(frmICI())
                                                         : static_cast<CalcolatoreICI *>(frmICI02());
        w->mostra();
        QString titolo, testo;
        poi([&] {
            titolo = frmHelpForm()->lblTitolo->text();
            testo = frmHelpForm()->txtTesto->testo();
            frmHelpForm()->cmdChiudi->click();
        });
        QTest::mouseClick(w->cmdGuida, Qt::LeftButton);
        QCOMPARE(titolo, QStringLiteral("Calcolo dell'I.C.I."));
        viste << testo;
        QVERIFY(Finestra::esiste<FrmHelpForm>() == false);
        w->scarica();
    }
    QCOMPARE(viste.at(0), viste.at(1));
    const QStringList paragrafi = viste.at(0).split(QStringLiteral("\r\n\r\n"));
    // The text splits into 9 paragraphs at its blank lines. No triple CRLF means no empty
    // paragraph, and nothing trails after the last paragraph.
    QCOMPARE(paragrafi.size(), 9);
    QVERIFY(paragrafi.at(6).startsWith(QStringLiteral("5) Importo totale delle detrazioni stabilite dal Comune, "
                                                      "anche se vi sono più proprietari che abitano nello stesso "
                                                      "immobile. Si ricorda che da giugno 2008")));
    QVERIFY(paragrafi.at(6).contains(QStringLiteral("famiglie). L'esenzione riguarda")));
    QVERIFY(!viste.at(0).contains(QStringLiteral("\r\n\r\n\r\n")));
    QVERIFY(!viste.at(0).endsWith(QStringLiteral("\n")));
    QVERIFY(paragrafi.at(8).startsWith(QStringLiteral("Si ricorda che, nel caso in cui")));
}

void TestMenuICI::scheda()
{
    Ambiente a;
    // The single-payment sheet after a computation, the box being edited exported as typed.
    FrmICI *w = frmICI();
    w->mostra();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->txtRendita->setText(QStringLiteral("1000"));
    w->txtAliquota->setText(QStringLiteral("5"));
    w->txtDetrazione->setText(QStringLiteral("103,29"));
    // Category index 4 is exported as "A/10" in the expected sheet below.
    w->txtCategoria->setCurrentIndex(4);
    w->txtFattore->setText(QStringLiteral("100"));
    w->calcola();
    w->txtPossesso->setFocus(Qt::MouseFocusReason);
    // The box being edited keeps its unfinished text "50,". The export must take it as typed and
    // leave both focus and text untouched.
    w->txtPossesso->setText(QStringLiteral("50,"));
    premiERilascia(w->cmdStampa, Qt::MiddleButton);
    // QTRY_COMPARE waits until the export has recorded its document.
    QTRY_COMPARE(a.office.documenti.size(), 1);
    lasciaScorrere();
    QCOMPARE(QApplication::focusWidget(), w->txtPossesso);
    QCOMPARE(w->txtPossesso->text(), QStringLiteral("50,"));

    // The link does the same, with its press colour.
    w->txtPossesso->setText(QString());
    QTest::mousePress(w->lblStampa, Qt::LeftButton, {}, QPoint(2, 2));
    // The link turns orange while pressed and returns to dark red on release. That release also
    // exports a second sheet, this one with an empty percentage.
    QCOMPARE(coloreTesto(w->lblStampa), colore::arancio);
    QTest::mouseRelease(w->lblStampa, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(coloreTesto(w->lblStampa), colore::rossoScuro);

    QTRY_COMPARE(a.office.documenti.size(), 2);
    // %1 is filled with the possession text of each export: "50," for the first and empty for the
    // second.
    const QString atteso = QStringLiteral(
        "SCHEDA CALCOLO I.C.I. - Pagamento in unica rata\n\n"
        "Aliquota I.C.I.:\n5 per mille\n"
        "Rendita catastale (senza rivalutazione):\n€ 1000\n"
        "Categoria dell'immobile:\nA/10\n"
        "Coefficiente di moltiplicazione:\n100\n"
        "Percentuale di possesso:\n%1%\n"
        "Mesi di possesso:\n12\n"
        "Numero di proprietari coabitanti:\n1\n"
        "Detrazioni:\n€ 103,29\n"
        "Totale detrazione annuale:\n€ 103,29\n"
        "Totale I.C.I. annuale:\n€ 422,00\n\n");
    for (int i = 0; i < 2; ++i) {
        const QString doc = a.office.documenti.at(i);
        // Each document is split at the closing line, because the date and time vary between runs.
        // The closing line only has to match the dd/mm/yyyy hh:mm:ss pattern.
        const qsizetype fine = doc.lastIndexOf(QStringLiteral("Scheda creata in data "));
        QCOMPARE(doc.left(fine), atteso.arg(i == 0 ? QStringLiteral("50,") : QString()));
        QVERIFY(QRegularExpression(QStringLiteral("^Scheda creata in data \\d\\d/\\d\\d/\\d{4} alle ore "
                                                  "\\d\\d:\\d\\d:\\d\\d$"))
                    .match(doc.mid(fine))
                    .hasMatch());
    }
    QVERIFY(a.messaggi.mostrati.isEmpty());
}

void TestMenuICI::schedaComposta()
{
    Ambiente a;
    // The advance-and-balance sheet before any computation, no category chosen.
    FrmICI02 *w = frmICI02();
    // The sheet is taken before any computation: 12 rows, an empty category and zero amounts.
    const ici::SchedaCalcolo s = w->scheda();
    QCOMPARE(s.titolo, QStringLiteral("SCHEDA CALCOLO I.C.I. - Pagamento in acconto e saldo"));
    QCOMPARE(s.righe.size(), 12);
    QCOMPARE(s.righe.at(2), (QPair<QString, QString>{"Categoria dell'immobile:", ""}));
    QCOMPARE(s.righe.at(8), (QPair<QString, QString>{"Detrazione (acconto):", "€ 0,00"}));
    QCOMPARE(s.righe.at(9), (QPair<QString, QString>{"I.C.I. (acconto):", "€ 0,00"}));
    QCOMPARE(s.righe.at(10), (QPair<QString, QString>{"Detrazione (saldo):", "€ 0,00"}));
    QCOMPARE(s.righe.at(11), (QPair<QString, QString>{"I.C.I. (saldo):", "€ 0,00"}));

    // Uses a fixed date and time so that the closing line can be compared exactly.
    const auto documento = word::documento(ici::schedaWord(s), QDateTime(QDate(2009, 3, 3), QTime(9, 5, 7)));
    const QTextDocument &d = *documento;
    // Layout: the title is block 0, block 1 is empty and outside any table, and the 12 by 2 table
    // begins at block 2.
    QCOMPARE(d.begin().next().text(), QString());
    QVERIFY(!QTextCursor(d.begin().next()).currentTable());
    QTextTable *t = QTextCursor(d.begin().next().next()).currentTable();
    QVERIFY(t);
    QCOMPARE(t->rows(), 12);
    QCOMPARE(t->columns(), 2);
    QCOMPARE(t->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("Aliquota I.C.I.:"));
    QCOMPARE(t->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("0 per mille"));
    QCOMPARE(t->cellAt(11, 1).firstCursorPosition().block().text(), QStringLiteral("€ 0,00"));
    QCOMPARE(d.lastBlock().text(), QStringLiteral("Scheda creata in data 03/03/2009 alle ore 09:05:07"));
    QCOMPARE(d.begin().text(), s.titolo);
    // Everything in Arial 14, in the file as written too.
    QCOMPARE(d.defaultFont().family(), QStringLiteral("Arial"));
    QCOMPARE(d.defaultFont().pointSizeF(), 14.0);
    QTemporaryDir dir;
    const QString odt = dir.filePath(QStringLiteral("calcolo.odt"));
    QVERIFY(office::scriviDocumento(odt, d));
    const DocumentoOdt scritto = leggiOdt(odt);
    QVERIFY2(scritto.errore.isEmpty(), qPrintable(scritto.errore));
    // At least 25 runs: the title, 24 cells less the empty category cell, and the closing line.
    QVERIFY(scritto.caratteri.size() >= 1 + 12 * 2 - 1 + 1); // title, cells (one empty), closing line
    for (const QString &c : scritto.caratteri)
        QCOMPARE(c, QStringLiteral("Arial 14pt"));
    QCOMPARE(scritto.righe.size(), 12);
    QCOMPARE(scritto.righe.at(8), (QStringList{"Detrazione (acconto):", "€ 0,00"}));
    // rigaChiusura begins with a CRLF in front of the closing text.
    QCOMPARE(word::rigaChiusura(QDateTime(QDate(2009, 3, 3), QTime(9, 5, 7))),
             QStringLiteral("\r\nScheda creata in data 03/03/2009 alle ore 09:05:07"));
}

void TestMenuICI::wordAssente()
{
    Ambiente a;
    // With no word processor installed, each export attempt must show a message instead of writing
    // a document.
    a.office.documentoInstallato = false;
    FrmICI02 *w = frmICI02();
    w->mostra();
    QTest::mousePress(w->lblStampa, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(w->lblStampa, Qt::LeftButton, {}, QPoint(2, 2));
    // The link release gives the first message, and the right-button release on the button gives
    // the second.
    QTRY_COMPARE(a.messaggi.mostrati.size(), 1);
    premiERilascia(w->cmdStampa, Qt::RightButton);
    QTRY_COMPARE(a.messaggi.mostrati.size(), 2);
    const msg::Richiesta &m = a.messaggi.ultimo();
    QCOMPARE(m.testo, QStringLiteral("L'applicativo Microsoft Word non è installato su questo computer."));
    QCOMPARE(m.titolo, QStringLiteral("Impossibile esportare in Microsoft Word"));
    QCOMPARE(m.icona, msg::Icona::Critica);
    QVERIFY(!m.beep);
    QVERIFY(a.office.documenti.isEmpty());
    // The link still returns to dark red after a failed export.
    QCOMPARE(coloreTesto(w->lblStampa), colore::rossoScuro);
}

QTEST_MAIN(TestMenuICI)
#include "tst_menuici.moc"
