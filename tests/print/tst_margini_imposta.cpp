// The slip margin dialog and the settings file it writes.

#include "ambiente.h"

#include "file/safefile.h"
#include "common/window.h"
#include "print/frmimposta.h"
#include "print/frmstampach8bisl1.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

namespace {

// Clicks the arrow at one end of a vertical bar: 2 px below the top or 3 px above the bottom. The
// top arrow raises the number shown, as the checks below rely on.
void clicFreccia(QScrollBar *b, bool su, int volte = 1)
{
    const QPoint p(b->width() / 2, su ? 2 : b->height() - 3);
    for (int i = 0; i < volte; ++i)
        QTest::mouseClick(b, Qt::LeftButton, {}, p);
}

// The loop stops as soon as the bar reads 0. A millimetre bar therefore stops at 0 without
// borrowing from the centimetres. Up-clicks past 9 on a millimetre bar carry, so n should stay
// within 0 to 9 there.
void scegliNumero(QScrollBar *b, int n)
{
    // Down to 0, then up one click at a time, as the user does.
    while (FrmImposta::numero(b) > 0)
        clicFreccia(b, false);
    clicFreccia(b, true, n);
}

// A point of the track above the thumb.
QPoint sopraIlCursore(QScrollBar *b)
{
    // The option mirrors the bar's own state, so subControlRect gives the geometry the bar uses.
    // SC_ScrollBarSubPage is the part of the track between the top arrow and the thumb.
    QStyleOptionSlider o;
    o.initFrom(b);
    o.orientation = b->orientation();
    o.minimum = b->minimum();
    o.maximum = b->maximum();
    o.sliderPosition = b->sliderPosition();
    o.sliderValue = b->value();
    o.singleStep = b->singleStep();
    o.pageStep = b->pageStep();
    o.upsideDown = b->invertedAppearance();
    const QRect r = b->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSubPage, b);
    return r.center();
}

void rilascia(QWidget *w)
{
    // Press and release at the widget's centre, QTest's default position.
    QTest::mousePress(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
}

} // namespace

class TstMarginiImposta : public QObject
{
    Q_OBJECT

private slots:
    void primaApertura();
    void barreDiScorrimento();
    void applicaEChiudi();
    void iconaSalvaEAnnulla();
    void rilettura();
    void riletturaDueCifre();
    void valoriScrittiAMano();
    void fileNonScrivibile();
};

void TstMarginiImposta::primaApertura()
{
    Ambiente amb;
    FrmImposta *f = frmImposta();
    QCOMPARE(f->cboSegnoSup->currentText(), QStringLiteral("+"));
    QCOMPARE(f->cboSegnoSin->currentText(), QStringLiteral("+"));
    for (QLineEdit *t : {f->txtCmSup, f->txtMmSup, f->txtCmSin, f->txtMmSin})
        QCOMPARE(t->text(), QStringLiteral("0"));
    // With no settings file the value labels show "+0", while Applica writes "+0,0".
    QCOMPARE(f->lblValSup->text(), QStringLiteral("+0"));
    QCOMPARE(f->lblValSin->text(), QStringLiteral("+0"));
    QCOMPARE(f->lblInfo.size(), 3);
    // The three info labels are also found as children by their object name.
    QCOMPARE(f->findChildren<QLabel *>(QStringLiteral("lblInfo")).size(), 3);

    // The print dialog does not exist until Applica needs it.
    QVERIFY(!Finestra::esiste<FrmStampaCH8bisL1>());
    QTest::mouseClick(f->cmdApplica, Qt::LeftButton);
    QVERIFY(!Finestra::esiste<FrmImposta>());
    // Applica writes four keys for each side, value, sign, centimetres and millimetres, left side
    // first, with CRLF line ends.
    QCOMPARE(amb.leggi(QStringLiteral("Cedolarini.ini")),
             QByteArray("[Margini]\r\nSinistro=+0,0\r\nSegno sin.=+\r\nCm sin.=0\r\nMm sin.=0\r\n"
                        "Superiore=+0,0\r\nSegno sup.=+\r\nCm sup.=0\r\nMm sup.=0\r\n"));
    // The print dialog was loaded hidden to take the margins.
    QVERIFY(Finestra::esiste<FrmStampaCH8bisL1>());
    QVERIFY(!frmStampaCH8bisL1()->isVisible());
    QCOMPARE(frmStampaCH8bisL1()->lblSinistro->text(), QStringLiteral("+0,0"));
    QCOMPARE(frmStampaCH8bisL1()->lblSuperiore->text(), QStringLiteral("+0,0"));
    QVERIFY(amb.messaggi.mostrati.isEmpty());
}

void TstMarginiImposta::barreDiScorrimento()
{
    Ambiente amb;
    FrmImposta *f = frmImposta();
    f->mostra();
    // Three up-clicks from 0 give 3, and the text box follows the bar.
    clicFreccia(f->vsCmSup, true, 3);
    QCOMPARE(f->txtCmSup->text(), QStringLiteral("3"));
    clicFreccia(f->vsCmSup, false);
    QCOMPARE(f->txtCmSup->text(), QStringLiteral("2"));
    // A down-click at 0,0 moves neither part.
    clicFreccia(f->vsMmSin, false);
    QCOMPARE(f->txtMmSin->text(), QStringLiteral("0"));
    QCOMPARE(FrmImposta::numero(f->vsMmSin), 0);
    QCOMPARE(f->txtCmSin->text(), QStringLiteral("0"));
    // The millimetres stay within 0 to 9 and carry into the centimetres.
    clicFreccia(f->vsMmSin, true, 9);
    QCOMPARE(f->txtMmSin->text(), QStringLiteral("9"));
    clicFreccia(f->vsMmSin, true);
    QCOMPARE(f->txtMmSin->text(), QStringLiteral("0"));
    QCOMPARE(f->txtCmSin->text(), QStringLiteral("1"));
    // From 1 cm 0 mm, 95 millimetre clicks add 9 cm 5 mm: 10 cm 5 mm.
    clicFreccia(f->vsMmSin, true, 95);
    QCOMPARE(f->txtMmSin->text(), QStringLiteral("5"));
    QCOMPARE(f->txtCmSin->text(), QStringLiteral("10"));
    QCOMPARE(FrmImposta::numero(f->vsCmSin), 10);
    // Five clicks take 10,5 to 10,0, and the sixth borrows a centimetre: 9,9.
    clicFreccia(f->vsMmSin, false, 6);
    QCOMPARE(f->txtMmSin->text(), QStringLiteral("9"));
    QCOMPARE(f->txtCmSin->text(), QStringLiteral("9"));
    // At the ends nothing moves: 99,9 and 0,0.
    clicFreccia(f->vsCmSup, true, 120);
    // The centimetres are already at 99, so the tenth millimetre click cannot carry and the value
    // stays 99,9.
    clicFreccia(f->vsMmSup, true, 12);
    QCOMPARE(f->txtCmSup->text(), QStringLiteral("99"));
    QCOMPARE(f->txtMmSup->text(), QStringLiteral("9"));
    scegliNumero(f->vsCmSup, 0);
    scegliNumero(f->vsMmSup, 0);
    clicFreccia(f->vsMmSup, false);
    QCOMPARE(f->txtCmSup->text(), QStringLiteral("0"));
    QCOMPARE(f->txtMmSup->text(), QStringLiteral("0"));
    // This leaves the top centimetres at 2, which the typing check at the end expects.
    clicFreccia(f->vsCmSup, true, 2);

    // A click in the track moves by one towards that side.
    const int prima = FrmImposta::numero(f->vsCmSin);
    QTest::mouseClick(f->vsCmSin, Qt::LeftButton, {}, sopraIlCursore(f->vsCmSin));
    // The left centimetres stand at 9 from the steps above. A click in the track adds one, not a
    // page step.
    QCOMPARE(FrmImposta::numero(f->vsCmSin), prima + 1);
    QCOMPARE(f->txtCmSin->text(), QString::number(prima + 1));

    // The boxes take no typing.
    QVERIFY(f->txtCmSup->isReadOnly());
    f->txtCmSup->setFocus();
    // The typed 7 is ignored and the box keeps the 2 set by the bar.
    QTest::keyClicks(f->txtCmSup, "7");
    QCOMPARE(f->txtCmSup->text(), QStringLiteral("2"));
}

void TstMarginiImposta::applicaEChiudi()
{
    Ambiente amb;
    // An existing F24 section that the dialog must keep as it is.
    amb.scrivi(QStringLiteral("Cedolarini.ini"), "[Margini F24]\r\nSinistro=+3,3\r\nCm sin.=3\r\n");
    FrmStampaCH8bisL1 *stampa = frmStampaCH8bisL1();
    // [Margini] has no Sinistro yet, so the label starts empty.
    QCOMPARE(stampa->lblSinistro->text(), QString());

    FrmImposta *f = frmImposta();
    f->mostra();
    // Index 1 of the sign combo is "-", as the written "Segno sup.=-" shows.
    f->cboSegnoSup->setCurrentIndex(1);
    scegliNumero(f->vsCmSup, 0);
    scegliNumero(f->vsMmSup, 5);
    scegliNumero(f->vsCmSin, 1);
    scegliNumero(f->vsMmSin, 8);
    QTest::mouseClick(f->cmdApplica, Qt::LeftButton);

    QVERIFY(!Finestra::esiste<FrmImposta>());
    // The F24 section stays first and unchanged, and the [Margini] section is added after it.
    QCOMPARE(amb.leggi(QStringLiteral("Cedolarini.ini")),
             QByteArray("[Margini F24]\r\nSinistro=+3,3\r\nCm sin.=3\r\n"
                        "[Margini]\r\nSinistro=+1,8\r\nSegno sin.=+\r\nCm sin.=1\r\nMm sin.=8\r\n"
                        "Superiore=-0,5\r\nSegno sup.=-\r\nCm sup.=0\r\nMm sup.=5\r\n"));
    // The print dialog that was already open takes the new margins without being reopened.
    QCOMPARE(stampa->lblSinistro->text(), QStringLiteral("+1,8"));
    QCOMPARE(stampa->lblSuperiore->text(), QStringLiteral("-0,5"));
    QVERIFY(amb.messaggi.mostrati.isEmpty());
}

void TstMarginiImposta::iconaSalvaEAnnulla()
{
    Ambiente amb;
    amb.scrivi(QStringLiteral("Cedolarini.ini"), "[Margini]\r\nSinistro=+2,0\r\nSuperiore=+0,0\r\n");
    FrmStampaCH8bisL1 *stampa = frmStampaCH8bisL1();

    FrmImposta *f = frmImposta();
    f->mostra();
    scegliNumero(f->vsCmSup, 1);
    scegliNumero(f->vsMmSup, 2);
    scegliNumero(f->vsCmSin, 7);
    // The top icon saves only Superiore, from the parts shown (1 and 2). Sinistro stays +2,0
    // although the left centimetres are now 7, no part keys are written, and the dialog stays
    // open.
    rilascia(f->imgSalvaSup);
    QCOMPARE(f->lblValSup->text(), QStringLiteral("+1,2"));
    QCOMPARE(f->lblValSin->text(), QStringLiteral("+2,0"));
    QVERIFY(Finestra::esiste<FrmImposta>());
    const QByteArray dopoIcona("[Margini]\r\nSinistro=+2,0\r\nSuperiore=+1,2\r\n");
    QCOMPARE(amb.leggi(QStringLiteral("Cedolarini.ini")), dopoIcona);

    // Annulla closes without writing. The print dialog keeps the margins it read when it loaded
    // (+2,0 and +0,0), not the one the icon saved.
    QTest::mouseClick(f->cmdAnnulla, Qt::LeftButton);
    QVERIFY(!Finestra::esiste<FrmImposta>());
    QCOMPARE(amb.leggi(QStringLiteral("Cedolarini.ini")), dopoIcona);
    QCOMPARE(stampa->lblSinistro->text(), QStringLiteral("+2,0"));
    QCOMPARE(stampa->lblSuperiore->text(), QStringLiteral("+0,0"));

    // Opened again: the saved value under "Valore corrente", the parts as
    // "Applica e chiudi" left them (never saved: 0).
    f = frmImposta();
    QCOMPARE(f->lblValSup->text(), QStringLiteral("+1,2"));
    QCOMPARE(f->txtCmSup->text(), QStringLiteral("0"));
    QCOMPARE(f->txtMmSup->text(), QStringLiteral("0"));

    // The left icon writes "Sinistro" alone.
    scegliNumero(f->vsCmSin, 4);
    // Index 1 is "-", so 4 cm on the left side is saved as "-4,0".
    f->cboSegnoSin->setCurrentIndex(1);
    rilascia(f->imgSalvaSin);
    QCOMPARE(amb.leggi(QStringLiteral("Cedolarini.ini")),
             QByteArray("[Margini]\r\nSinistro=-4,0\r\nSuperiore=+1,2\r\n"));
    QVERIFY(amb.messaggi.mostrati.isEmpty());
}

void TstMarginiImposta::rilettura()
{
    Ambiente amb;
    // A file whose four keys for each side agree with each other.
    amb.scrivi(QStringLiteral("Cedolarini.ini"),
               "[Margini]\r\nSinistro=-1,2\r\nSegno sin.=-\r\nCm sin.=1\r\nMm sin.=2\r\n"
               "Superiore=+0,7\r\nSegno sup.=+\r\nCm sup.=0\r\nMm sup.=7\r\n");
    FrmImposta *f = frmImposta();
    QCOMPARE(f->lblValSin->text(), QStringLiteral("-1,2"));
    QCOMPARE(f->cboSegnoSin->currentText(), QStringLiteral("-"));
    QCOMPARE(f->txtCmSin->text(), QStringLiteral("1"));
    QCOMPARE(f->txtMmSin->text(), QStringLiteral("2"));
    QCOMPARE(FrmImposta::numero(f->vsMmSin), 2);
    QCOMPARE(FrmImposta::numero(f->vsCmSin), 1);
    QCOMPARE(f->lblValSup->text(), QStringLiteral("+0,7"));
    QCOMPARE(f->cboSegnoSup->currentText(), QStringLiteral("+"));
    QCOMPARE(f->txtMmSup->text(), QStringLiteral("7"));
    QCOMPARE(FrmImposta::numero(f->vsMmSup), 7);

    // Applied unchanged, the same eight values go back.
    const QByteArray prima = amb.leggi(QStringLiteral("Cedolarini.ini"));
    QTest::mouseClick(f->cmdApplica, Qt::LeftButton);
    // The file is identical byte for byte.
    QCOMPARE(amb.leggi(QStringLiteral("Cedolarini.ini")), prima);
    QCOMPARE(frmStampaCH8bisL1()->lblSinistro->text(), QStringLiteral("-1,2"));
    QCOMPARE(frmStampaCH8bisL1()->lblSuperiore->text(), QStringLiteral("+0,7"));
}

// Two digits after the comma, as a file written before the millimetres
// carried holds them: the same margin to the nearest millimetre.
void TstMarginiImposta::riletturaDueCifre()
{
    // The millimetre key holds hundredths here. 25 rounds to 3 mm, and 95 rounds to 10 mm, which
    // carries into 1 cm 0 mm for the top side.
    Ambiente amb;
    amb.scrivi(QStringLiteral("Cedolarini.ini"),
               "[Margini]\r\nSinistro=-1,25\r\nSegno sin.=-\r\nCm sin.=1\r\nMm sin.=25\r\n"
               "Superiore=+0,95\r\nSegno sup.=+\r\nCm sup.=0\r\nMm sup.=95\r\n");
    FrmImposta *f = frmImposta();
    // The value label shows the file's text unrounded, but Applica then writes the rounded "-1,3"
    // and "+1,0".
    QCOMPARE(f->lblValSin->text(), QStringLiteral("-1,25"));
    QCOMPARE(f->txtCmSin->text(), QStringLiteral("1"));
    QCOMPARE(f->txtMmSin->text(), QStringLiteral("3"));
    QCOMPARE(FrmImposta::numero(f->vsMmSin), 3);
    QCOMPARE(f->txtCmSup->text(), QStringLiteral("1"));
    QCOMPARE(f->txtMmSup->text(), QStringLiteral("0"));
    QCOMPARE(FrmImposta::numero(f->vsCmSup), 1);
    QTest::mouseClick(f->cmdApplica, Qt::LeftButton);
    QCOMPARE(frmStampaCH8bisL1()->lblSinistro->text(), QStringLiteral("-1,3"));
    QCOMPARE(frmStampaCH8bisL1()->lblSuperiore->text(), QStringLiteral("+1,0"));
}

void TstMarginiImposta::valoriScrittiAMano()
{
    Ambiente amb;
    amb.scrivi(QStringLiteral("Cedolarini.ini"),
               "[Margini]\r\nSegno sin.=x\r\nCm sin.=150\r\nMm sin.=abc\r\nSegno sup.=-\r\nCm sup.=05\r\n");
    FrmImposta *f = frmImposta();
    QCOMPARE(f->cboSegnoSin->currentText(), QStringLiteral("+"));
    QCOMPARE(f->txtCmSin->text(), QStringLiteral("0"));
    QCOMPARE(FrmImposta::numero(f->vsCmSin), 0);
    QCOMPARE(f->txtMmSin->text(), QStringLiteral("0"));
    QCOMPARE(f->cboSegnoSup->currentText(), QStringLiteral("-"));
    QCOMPARE(f->txtCmSup->text(), QStringLiteral("5"));
    QCOMPARE(f->lblValSin->text(), QStringLiteral("+0"));
}

void TstMarginiImposta::fileNonScrivibile()
{
    Ambiente amb;
    amb.scrivi(QStringLiteral("Cedolarini.ini"), "[Margini]\r\nSinistro=+2,0\r\n");
    const QByteArray prima = amb.leggi(QStringLiteral("Cedolarini.ini"));

    FrmImposta *f = frmImposta();
    f->mostra();
    scegliNumero(f->vsCmSup, 3);
    // The next write fails at its rename step.
    filesicuro::iniettaGuasto(filesicuro::Passo::Rinomina, 1);
    rilascia(f->imgSalvaSup);
    // One message, the file unchanged byte for byte, and the dialog still open.
    QCOMPARE(amb.messaggi.mostrati.size(), 1);
    QVERIFY(amb.messaggi.ultimo().testo.contains(QStringLiteral("non sono stati salvati")));
    QCOMPARE(amb.leggi(QStringLiteral("Cedolarini.ini")), prima);
    QVERIFY(Finestra::esiste<FrmImposta>());

    // Two writes of "Applica e chiudi" fail (the first at its rename, the
    // second at its open): one message, the other keys are written, the
    // dialog closes and the open print dialog still takes the margins.
    filesicuro::iniettaGuasto(filesicuro::Passo::Rinomina, 1);
    filesicuro::iniettaGuasto(filesicuro::Passo::Apertura, 2);
    QTest::mouseClick(f->cmdApplica, Qt::LeftButton);
    // Two failed writes bring only one new message.
    QCOMPARE(amb.messaggi.mostrati.size(), 2);
    QCOMPARE(amb.messaggi.ultimo().titolo, QStringLiteral("Margini non salvati"));
    QCOMPARE(amb.messaggi.ultimo().icona, msg::Icona::Esclamazione);
    // The keys are written one at a time in order. The failed first write leaves the old Sinistro
    // (+2,0), and the failed second write leaves out "Segno sin.".
    QCOMPARE(amb.leggi(QStringLiteral("Cedolarini.ini")),
             QByteArray("[Margini]\r\nSinistro=+2,0\r\nCm sin.=0\r\nMm sin.=0\r\n"
                        "Superiore=+3,0\r\nSegno sup.=+\r\nCm sup.=3\r\nMm sup.=0\r\n"));
    QVERIFY(!Finestra::esiste<FrmImposta>());
    // The print dialog shows the applied +0,0 although the file still holds +2,0, so it takes the
    // dialog's values and not the file's.
    QCOMPARE(frmStampaCH8bisL1()->lblSinistro->text(), QStringLiteral("+0,0"));
    QCOMPARE(frmStampaCH8bisL1()->lblSuperiore->text(), QStringLiteral("+3,0"));
}

QTEST_MAIN(TstMarginiImposta)
#include "tst_margini_imposta.moc"
