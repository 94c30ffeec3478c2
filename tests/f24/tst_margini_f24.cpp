// The F24 margin dialog: section "Margini F24" of the settings file and the
// labels of the F24 print dialog.

#include "ambiente.h"

#include "f24/frmf24_01.h"
#include "f24/frmimpostaf24.h"
#include "f24/frmstampa_f24.h"
#include "print/frmstampach8bisl1.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

// Clicks at the horizontal middle of the bar, 2 px below its top or 3 px above its bottom, where
// its arrow buttons sit, and repeats the click volte times. Each click moves the bar by one step,
// so five clicks on the millimetre bar give 5 mm.
void clicFreccia(QScrollBar *b, bool su, int volte = 1)
{
    const QPoint p(b->width() / 2, su ? 2 : b->height() - 3);
    for (int i = 0; i < volte; ++i)
        QTest::mouseClick(b, Qt::LeftButton, {}, p);
}

// Presses and releases at the widget's centre with no move in between, for the items that react to
// the mouse rather than offering a click.
void rilascia(QWidget *w)
{
    QTest::mousePress(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
}

// A settings section that belongs to another print. It is written beside the F24 section so the
// tests can check that saving adds "[Margini F24]" and leaves this section byte for byte as it
// was.
const QByteArray kMarginiSlip("[Margini]\r\nSinistro=+2,0\r\nSuperiore=+0,5\r\n");

} // namespace

class TstMarginiF24 : public QObject
{
    Q_OBJECT

private slots:
    void primaApertura();
    void applicaEChiudi();
    void iconaSalvaEAnnulla();
    void rilettura();
    void daF24();
};

// With no F24 section in the file, the dialog starts at "+" and zero in every box. Apply then
// writes the full section after the existing one: first Sinistro with its sign, cm and mm keys,
// then Superiore with its sign, cm and mm keys.
void TstMarginiF24::primaApertura()
{
    Ambiente amb;
    amb.scrivi("Cedolarini.ini", kMarginiSlip);
    FrmImpostaF24 *f = frmImpostaF24();
    QCOMPARE(f->windowTitle(), QStringLiteral(" Imposta margini di stampa Mod. F24 predeterminato"));
    QCOMPARE(f->lblInfo.size(), 2);
    QVERIFY(f->lblInfo[0]->text().startsWith(QStringLiteral("Stampare un modello F24 predeterminato in bianco")));
    QCOMPARE(f->cboSegnoSup->currentText(), QStringLiteral("+"));
    QCOMPARE(f->cboSegnoSin->currentText(), QStringLiteral("+"));
    for (QLineEdit *t : {f->txtCmSup, f->txtMmSup, f->txtCmSin, f->txtMmSin})
        QCOMPARE(t->text(), QStringLiteral("0"));
    QCOMPARE(f->lblValSup->text(), QStringLiteral("+0"));
    QCOMPARE(f->lblValSin->text(), QStringLiteral("+0"));
    // The block titles carry their own names.
    for (const auto &[nome, titolo] : {std::pair{"lblSuperiore", "Margine superiore"},
                                       std::pair{"lblSinistro", "Margine sinistro"}}) {
        const QList<QLabel *> l = f->findChildren<QLabel *>(QLatin1String(nome));
        QCOMPARE(l.size(), 1);
        QCOMPARE(l.first()->text(), QLatin1String(titolo));
    }

    QTest::mouseClick(f->cmdApplica, Qt::LeftButton);
    QVERIFY(!Finestra::esiste<FrmImpostaF24>());
    QCOMPARE(amb.leggi("Cedolarini.ini"),
             kMarginiSlip + "[Margini F24]\r\nSinistro=+0,0\r\nSegno sin.=+\r\nCm sin.=0\r\nMm sin.=0\r\n"
                            "Superiore=+0,0\r\nSegno sup.=+\r\nCm sup.=0\r\nMm sup.=0\r\n");
    // The F24 print dialog was loaded hidden to take them; the slip one not.
    QVERIFY(Finestra::esiste<FrmStampa_F24>());
    QVERIFY(!frmStampa_F24()->isVisible());
    QCOMPARE(frmStampa_F24()->lblSinistro->text(), QStringLiteral("+0,0"));
    QCOMPARE(frmStampa_F24()->lblSuperiore->text(), QStringLiteral("+0,0"));
    QVERIFY(!Finestra::esiste<FrmStampaCH8bisL1>());
    QVERIFY(amb.messaggi.mostrati.isEmpty());
}

// The print dialog is loaded before the margin dialog and shows an empty margin, since the file
// has no F24 section. After Apply its labels carry the new values, so Apply also updates a print
// dialog that is already open.
void TstMarginiF24::applicaEChiudi()
{
    Ambiente amb;
    amb.scrivi("Cedolarini.ini", kMarginiSlip);
    FrmStampa_F24 *stampa = frmStampa_F24();
    QCOMPARE(stampa->lblSinistro->text(), QString());

    FrmImpostaF24 *f = frmImpostaF24();
    f->mostra();
    // Index 1 of the sign box is "-", as the "Segno sin.=-" line written below shows.
    f->cboSegnoSin->setCurrentIndex(1);
    clicFreccia(f->vsCmSin, true, 1);
    clicFreccia(f->vsMmSin, true, 5);
    clicFreccia(f->vsCmSup, true, 2);
    clicFreccia(f->vsMmSup, true, 25); // 2 cm and 25 mm: 4,5
    QTest::mouseClick(f->cmdApplica, Qt::LeftButton);

    // The millimetres carry into the centimetres. 2 cm plus 25 mm is stored as Cm sup.=4 and Mm
    // sup.=5, and Superiore=+4,5.
    QCOMPARE(amb.leggi("Cedolarini.ini"),
             kMarginiSlip + "[Margini F24]\r\nSinistro=-1,5\r\nSegno sin.=-\r\nCm sin.=1\r\nMm sin.=5\r\n"
                            "Superiore=+4,5\r\nSegno sup.=+\r\nCm sup.=4\r\nMm sup.=5\r\n");
    QCOMPARE(stampa->lblSinistro->text(), QStringLiteral("-1,5"));
    QCOMPARE(stampa->lblSuperiore->text(), QStringLiteral("+4,5"));
}

// The save image of one block writes only that block's Superiore value. It adds no sign, cm or mm
// keys and keeps the dialog open. Cancel then closes the dialog without passing the new value to
// the print dialog.
void TstMarginiF24::iconaSalvaEAnnulla()
{
    Ambiente amb;
    amb.scrivi("Cedolarini.ini", kMarginiSlip + "[Margini F24]\r\nSinistro=+1,0\r\nSuperiore=+0,0\r\n");
    FrmStampa_F24 *stampa = frmStampa_F24();

    FrmImpostaF24 *f = frmImpostaF24();
    f->mostra();
    QCOMPARE(f->lblValSin->text(), QStringLiteral("+1,0"));
    clicFreccia(f->vsCmSup, true, 3);
    rilascia(f->imgSalvaSup);
    QCOMPARE(f->lblValSup->text(), QStringLiteral("+3,0"));
    QCOMPARE(amb.leggi("Cedolarini.ini"), kMarginiSlip + "[Margini F24]\r\nSinistro=+1,0\r\nSuperiore=+3,0\r\n");
    QVERIFY(Finestra::esiste<FrmImpostaF24>());

    QTest::mouseClick(f->cmdAnnulla, Qt::LeftButton);
    QVERIFY(!Finestra::esiste<FrmImpostaF24>());
    // The loaded print dialog keeps the margins of its set-up.
    QCOMPARE(stampa->lblSinistro->text(), QStringLiteral("+1,0"));
    QCOMPARE(stampa->lblSuperiore->text(), QStringLiteral("+0,0"));
}

// The F24 section comes before the other section here, so the reading does not depend on the order
// of sections. The sign box shows "+" although the file's "Segno sup." key holds "x".
void TstMarginiF24::rilettura()
{
    Ambiente amb;
    amb.scrivi("Cedolarini.ini", "[Margini F24]\r\nSinistro=-1,25\r\nSegno sin.=-\r\nCm sin.=1\r\nMm sin.=25\r\n"
                                 "Superiore=+0,7\r\nSegno sup.=x\r\nCm sup.=0\r\nMm sup.=7\r\n" + kMarginiSlip);
    FrmImpostaF24 *f = frmImpostaF24();
    QCOMPARE(f->lblValSin->text(), QStringLiteral("-1,25"));
    QCOMPARE(f->cboSegnoSin->currentText(), QStringLiteral("-"));
    // -1,25 holds 2.5 mm after its whole centimetre, and it is shown as 3 mm. The scroll bar holds
    // the same 3.
    QCOMPARE(f->txtMmSin->text(), QStringLiteral("3")); // 0,25 cm to the nearest millimetre
    QCOMPARE(FrmImpostaF24::numero(f->vsMmSin), 3);
    QCOMPARE(f->cboSegnoSup->currentText(), QStringLiteral("+"));   // a hand-edited sign
    QCOMPARE(f->txtMmSup->text(), QStringLiteral("7"));
}

// Opened from the F24 window, the dialog is modal, so the release on lblImposta does not return
// until the dialog closes. The zero timer runs inside that modal loop, drives the dialog and sets
// fatto, which QTRY_VERIFY then waits for.
void TstMarginiF24::daF24()
{
    Ambiente amb;
    FrmF24_01 *w = frmF24_01();
    w->mostra();
    bool fatto = false;
    QTimer::singleShot(0, [&] {
        FrmImpostaF24 *f = frmImpostaF24();
        QVERIFY(f->modale());
        clicFreccia(f->vsCmSin, true, 4);
        QTest::mouseClick(f->cmdApplica, Qt::LeftButton);
        fatto = true;
    });
    rilascia(w->lblImposta);
    QTRY_VERIFY(fatto);
    QVERIFY(!Finestra::esiste<FrmImpostaF24>());
    QCOMPARE(frmStampa_F24()->lblSinistro->text(), QStringLiteral("+4,0"));
    QCOMPARE(w->lblImposta->palette().color(QPalette::WindowText), QColor(0, 0, 192));
}

QTEST_MAIN(TstMarginiF24)
#include "tst_margini_f24.moc"
