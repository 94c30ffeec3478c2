// The municipality code picker: the list, the search and the code it hands
// to the F24 window.

#include "ambiente.h"

#include "f24/frmcomuni.h"
#include "f24/frmf24_01.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>

namespace {

// Opens the picker and waits until it is active; a failure only warns, so the checks that follow
// still run.
FrmComuni *apri()
{
    FrmComuni *c = frmComuni();
    c->mostra();
    c->activateWindow();
    if (!QTest::qWaitForWindowActive(c))
        qWarning("the picker did not become active");
    return c;
}

// The text of the first selected entry, or an empty string when nothing is selected, which is what
// the 'nessuna' row expects.
QString scelta(const FrmComuni *c)
{
    const QList<QListWidgetItem *> s = c->lstComuni->selectedItems();
    return s.isEmpty() ? QString() : s.first()->text();
}

} // namespace

class TstFrmComuni : public QObject
{
    Q_OBJECT

private slots:
    void apertura();
    void ricerca_data();
    void ricerca();
    void ricercaVuota();
    void invioCercaERestaNellaCasella();
    void importaEChiude();
    void doppioClic();
    void chiusuraSenzaImporto();
    void daF24();
};

void TstFrmComuni::apertura()
{
    Ambiente amb;
    FrmComuni *c = apri();
    // 8101 entries from A001 to M204, each shown as 'code, NAME PROVINCE'.
    QCOMPARE(c->lstComuni->count(), 8101);
    QCOMPARE(c->lstComuni->item(0)->text(), QStringLiteral("A001, ABANO TERME PD"));
    QCOMPARE(c->lstComuni->item(8100)->text(), QStringLiteral("M204, ZUNGRI VV"));
    QVERIFY(c->lstComuni->selectedItems().isEmpty());
    QVERIFY(!c->cmdImporta->isEnabled());
    QVERIFY(c->txtCerca->hasFocus());
}

void TstFrmComuni::ricerca_data()
{
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<QString>("selezionato");
    // The search selects the last entry that holds the text: ROMA lands on VIVARO ROMANO and not
    // on ROMA, and TORINO lands on TORINO DI SANGRO.
    QTest::newRow("l'ultima delle voci") << "ROMA" << "M095, VIVARO ROMANO RM";
    QTest::newRow("nome e provincia") << "ROMA RM" << "H501, ROMA RM";
    QTest::newRow("codice") << "H501" << "H501, ROMA RM";
    // The box turns typed lower case into upper case, so the search matches.
    QTest::newRow("minuscole digitate") << "milano" << "F205, MILANO MI";
    QTest::newRow("torino") << "TORINO" << "L218, TORINO DI SANGRO CH";
    QTest::newRow("apostrofo") << "FORLI'" << "D703, FORLI' DEL SANNIO IS";
    QTest::newRow("nessuna") << "ROMAX" << "";
}

void TstFrmComuni::ricerca()
{
    QFETCH(QString, digitato);
    QFETCH(QString, selezionato);
    Ambiente amb;
    FrmComuni *c = apri();
    QTest::keyClicks(c->txtCerca, digitato);
    QTest::mouseClick(c->cmdCerca, Qt::LeftButton);
    QCOMPARE(scelta(c), selezionato);
    QCOMPARE(c->cmdImporta->isEnabled(), !selezionato.isEmpty());
    QVERIFY(amb.messaggi.mostrati.isEmpty());

    // A search that finds nothing keeps the earlier choice.
    c->txtCerca->setText(QStringLiteral("NESSUN COMUNE"));
    QTest::mouseClick(c->cmdCerca, Qt::LeftButton);
    QCOMPARE(scelta(c), selezionato);
    QCOMPARE(c->cmdImporta->isEnabled(), !selezionato.isEmpty());
}

void TstFrmComuni::ricercaVuota()
{
    Ambiente amb;
    FrmComuni *c = apri();
    // Blanks around the text count: with one in front fewer entries hold it.
    c->txtCerca->setText(QStringLiteral(" ROMA"));
    QTest::mouseClick(c->cmdCerca, Qt::LeftButton);
    QCOMPARE(scelta(c), QStringLiteral("M095, VIVARO ROMANO RM"));
    // Small letters that were not typed match nothing.
    c->txtCerca->setText(QStringLiteral("milano"));
    QTest::mouseClick(c->cmdCerca, Qt::LeftButton);
    QCOMPARE(scelta(c), QStringLiteral("M095, VIVARO ROMANO RM"));

    // A text of blanks only counts as no key at all: one information message with no beep, and the
    // earlier choice stays.
    c->txtCerca->setText(QStringLiteral("   "));
    QTest::mouseClick(c->cmdCerca, Qt::LeftButton);
    QCOMPARE(amb.messaggi.mostrati.size(), 1);
    QCOMPARE(amb.messaggi.ultimo().testo, QStringLiteral("Non \u00e8 stata specificata nessuna chiave di ricerca."));
    QCOMPARE(amb.messaggi.ultimo().titolo, QStringLiteral("Ricerca non applicabile"));
    QCOMPARE(amb.messaggi.ultimo().icona, msg::Icona::Informazione);
    QVERIFY(!amb.messaggi.ultimo().beep);
    QCOMPARE(scelta(c), QStringLiteral("M095, VIVARO ROMANO RM"));
}

void TstFrmComuni::invioCercaERestaNellaCasella()
{
    Ambiente amb;
    FrmComuni *c = apri();
    // Return in an empty box searches and warns just like the button, and the focus stays in the
    // box.
    QTest::keyClick(c->txtCerca, Qt::Key_Return);
    QCOMPARE(amb.messaggi.mostrati.size(), 1);
    QVERIFY(c->txtCerca->hasFocus());
    QTest::keyClicks(c->txtCerca, "h501");
    QTest::keyClick(c->txtCerca, Qt::Key_Return);
    QCOMPARE(c->txtCerca->text(), QStringLiteral("H501"));
    QCOMPARE(scelta(c), QStringLiteral("H501, ROMA RM"));
    QVERIFY(c->txtCerca->hasFocus());
    QVERIFY(c->cmdImporta->isEnabled());
}

void TstFrmComuni::importaEChiude()
{
    Ambiente amb;
    FrmF24_01 *f = frmF24_01();
    f->txtCodice->setText(QStringLiteral("X999"));
    FrmComuni *c = apri();
    c->lstComuni->setFocus();
    // Down in the list selects an entry and turns cmdImporta on before any search is made.
    QTest::keyClick(c->lstComuni, Qt::Key_Down);   // the arrows select too
    QVERIFY(c->cmdImporta->isEnabled());
    c->txtCerca->setText(QStringLiteral("FORLI' FC"));
    QTest::mouseClick(c->cmdCerca, Qt::LeftButton);
    QTest::mouseClick(c->cmdImporta, Qt::LeftButton);
    // FORLI' FC selects D704; importing writes it over X999 and closes the picker.
    QCOMPARE(f->txtCodice->text(), QStringLiteral("D704"));
    QVERIFY(!Finestra::esiste<FrmComuni>());

    // With nothing selected the code already there stays.
    c = apri();
    // cmdImporta is forced on with nothing selected: the click still closes the picker but leaves
    // D704 in place.
    c->cmdImporta->setEnabled(true);
    QTest::mouseClick(c->cmdImporta, Qt::LeftButton);
    QCOMPARE(f->txtCodice->text(), QStringLiteral("D704"));
    QVERIFY(!Finestra::esiste<FrmComuni>());
}

void TstFrmComuni::doppioClic()
{
    Ambiente amb;
    FrmF24_01 *f = frmF24_01();
    FrmComuni *c = apri();
    QListWidgetItem *voce = c->lstComuni->item(0);
    // Scrolled into view first, so that the centre of the entry's rectangle lies inside the
    // viewport.
    c->lstComuni->scrollToItem(voce);
    const QPoint p = c->lstComuni->visualItemRect(voce).center();
    QTest::mouseClick(c->lstComuni->viewport(), Qt::LeftButton, {}, p);
    // The single click selects the entry; the double click then imports A001 and closes the
    // picker.
    QTest::mouseDClick(c->lstComuni->viewport(), Qt::LeftButton, {}, p);
    QCOMPARE(f->txtCodice->text(), QStringLiteral("A001"));
    QVERIFY(!Finestra::esiste<FrmComuni>());
}

void TstFrmComuni::chiusuraSenzaImporto()
{
    Ambiente amb;
    FrmF24_01 *f = frmF24_01();
    f->txtCodice->setText(QStringLiteral("L219"));
    FrmComuni *c = apri();
    QTest::keyClicks(c->txtCerca, "ROMA");
    QTest::mouseClick(c->cmdCerca, Qt::LeftButton);
    // A selection alone imports nothing; closing the picker leaves L219.
    c->close();
    QVERIFY(!Finestra::esiste<FrmComuni>());
    QCOMPARE(f->txtCodice->text(), QStringLiteral("L219"));
}

void TstFrmComuni::daF24()
{
    // The picker icon of the F24 window opens it modal; the pick lands in
    // "codice comune".
    Ambiente amb;
    FrmF24_01 *f = frmF24_01();
    f->mostra();
    bool fatto = false;
    // Queued before the click, so it runs from the event loop while the modal picker is up;
    // 'zungri' is turned to upper case, and Return searches and selects M204.
    QTimer::singleShot(0, [&] {
        FrmComuni *c = frmComuni();
        QVERIFY(c->modale());
        QTest::keyClicks(c->txtCerca, "zungri");
        QTest::keyClick(c->txtCerca, Qt::Key_Return);
        QTest::mouseClick(c->cmdImporta, Qt::LeftButton);
        fatto = true;
    });
    // A press and a release, as in rilascia, open the picker.
    QTest::mousePress(f->imgImpCodice, Qt::LeftButton);
    QTest::mouseRelease(f->imgImpCodice, Qt::LeftButton);
    QTRY_VERIFY(fatto);
    QCOMPARE(f->txtCodice->text(), QStringLiteral("M204"));
}

QTEST_MAIN(TstFrmComuni)
#include "tst_frmcomuni.moc"
