/*
 * Tests of the main menu window: the banner its timer scrolls, the centred panel over a tiled
 * background, the area captions that open modal registries or hand the screen to another window,
 * the return to a fresh menu, the guide and the two ways out. Each test builds an Ambiente first,
 * then asks frmMenu() for the menu; Finestra keeps the loaded windows that the checks count.
 * Unloading and replacing windows is finished only once lasciaScorrere lets queued events run, so
 * checks on what was removed come after it.
 */
#include "ambiente.h"
#include "aiuti.h"

#include "shell/frmhelpform.h"
#include "shell/frmmenu.h"
#include "reports/frmselezione01.h"
#include "slips/frmselezione.h"

#include <QTest>

class TestMenu : public QObject
{
    Q_OBJECT

private slots:
    void banner();
    void centraturaESfondo();
    void sfondoSenzaTessera();
    void etichetteDelleAree();
    void ritornoAlMenu();
    void guida();
    void uscita_data();
    void uscita();
};

namespace {

// A work area that takes the menu's place.
class Area : public Finestra
{
public:
    Area() : Finestra(QStringLiteral("frmArea")) {}
};

} // namespace

void TestMenu::banner()
{
    Ambiente a;
    FrmMenu *m = frmMenu();
    QVERIFY(m->Timer1->isActive());
    QCOMPARE(m->Timer1->interval(), 20);
    // The timer fires every 20 ms; stopping it here leaves scorriBanner, called by hand, as the
    // only thing that moves the banner.
    QCOMPARE(m->sinistraBanner(), 10170);
    m->Timer1->stop();

    // 20 twips a tick; the first tick that finds the banner left of -18500
    // puts it back at 10200 and moves it on at once.
    for (int tick = 1; tick <= 1434; ++tick)
        m->scorriBanner();
    // 1434 ticks take 20 × 1434 = 28680 twips: 10170 − 28680 = −18510. Tick 1433 left −18490, not
    // yet past −18500, so no reset has happened.
    QCOMPARE(m->sinistraBanner(), 10170 - 20 * 1434);
    QCOMPARE(m->sinistraBanner(), -18510);
    QCOMPARE(m->picFlash->x(), Finestra::px(-18510));
    m->scorriBanner();
    // The next tick finds −18510, puts it back at 10200 and moves it 20 at once: 10180.
    QCOMPARE(m->sinistraBanner(), 10180);
    QCOMPARE(m->picFlash->x(), Finestra::px(10180));
    QCOMPARE(m->picFlash->pixmap().size(), QSize(1251, 18));
}

void TestMenu::centraturaESfondo()
{
    Ambiente a;
    FrmMenu *m = frmMenu();
    QVERIFY(m->windowState() & Qt::WindowMaximized);
    m->mostra();
    QCOMPARE(m->larghezzaTessera(), 72);
    QCOMPARE(m->altezzaTessera(), 72);
    QVERIFY(m->P->isHidden());

    m->setWindowState(Qt::WindowNoState);
    const QSize pannello = m->picContainer->size();
    m->resize(pannello.width() - 101, pannello.height() - 51);
    lasciaScorrere();
    // The window is 101 × 51 smaller than the panel; integer division gives −50, −25, so the
    // panel's overflow is split about evenly between the two sides.
    QCOMPARE(m->picContainer->pos(), QPoint(-101 / 2, -51 / 2));
    m->resize(pannello.width() + 300, pannello.height() + 201);
    lasciaScorrere();
    // 300 / 2 = 150 and 201 / 2 = 100: any odd pixel left over goes to the right and bottom
    // margins.
    QCOMPARE(m->picContainer->pos(), QPoint(150, 100));

    // The tile repeats from the top-left corner.
    const QImage tessera = m->P->pixmap().toImage();
    const QImage schermo = m->grab().toImage();
    // Every point lies outside the panel, which starts at (150, 100). (77, 5) and (5, 77) fall in
    // the second tile and map to (5, 5) of the tile; the last point is 10 pixels past the panel's
    // right edge.
    for (QPoint p : {QPoint(5, 5), QPoint(77, 5), QPoint(5, 77), QPoint(149, 95), QPoint(150 + pannello.width() + 10, 40)})
        QCOMPARE(schermo.pixelColor(p), tessera.pixelColor(p.x() % 72, p.y() % 72));
}

void TestMenu::sfondoSenzaTessera()
{
    Ambiente a;
    FrmMenu *m = frmMenu();
    m->P->setPixmap(QPixmap());
    // Reloading after the pixmap is cleared makes the tile 0 wide, so mostra has to cope with a
    // zero tile size.
    m->caricamento();
    QCOMPARE(m->larghezzaTessera(), 0);
    m->mostra();
    const QImage schermo = m->grab().toImage(); // returns: nothing to repeat
    QCOMPARE(schermo.pixelColor(1, 1), QColor(Qt::white));
}

void TestMenu::etichetteDelleAree()
{
    Ambiente a;
    FrmMenu *m = frmMenu();
    m->mostra();
    const QColor navy(0, 0, 128), rossoScuro(192, 0, 0);
    // The registries and the calculator open modal over the menu, from the
    // caption (released anywhere) and from the picture button alike.
    const QList<std::tuple<QLabel *, QPushButton *, QString>> aree = {
        {m->lblAnagrafica, m->cmdAnagrafica, QStringLiteral("frmMenuAnagrafica")},
        {m->lblCausali, m->cmdCausali, QStringLiteral("frmMenuICI")}};
    // The zero timer is queued before the release, so it runs inside the modal window's own event
    // loop. It records the modal window's name and unloads it, which lets the release return.
    auto chiudiModale = [](QString *nome) {
        QTimer::singleShot(0, [nome] {
            for (Finestra *f : Finestra::caricate())
                if (f->modale()) {
                    *nome = f->objectName();
                    f->scarica();
                }
        });
    };
    for (const auto &[etichetta, pulsante, finestra] : aree) {
        QCOMPARE(sfondo(etichetta), navy);
        QCOMPARE(coloreTesto(etichetta), QColor(Qt::white));
        QTest::mousePress(etichetta, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(sfondo(etichetta), rossoScuro);
        QString aperta;
        chiudiModale(&aperta);
        // (−30, −30) is outside the caption, yet the window still opens and the caption turns navy
        // again.
        QTest::mouseRelease(etichetta, Qt::LeftButton, {}, QPoint(-30, -30));
        QCOMPARE(aperta, finestra);
        QCOMPARE(sfondo(etichetta), navy);
        // Pressing the picture button colours nothing.
        QTest::mousePress(pulsante, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(sfondo(etichetta), navy);
        aperta.clear();
        chiudiModale(&aperta);
        QTest::mouseRelease(pulsante, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(aperta, finestra);
        QCOMPARE(pulsante->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(etichetta->cursor().shape(), Qt::BitmapCursor);
    }
    // The modal windows leave the menu loaded. The slip selection below does not.
    QVERIFY(Finestra::esiste<FrmMenu>());

    // The slip work takes the menu's place, also when the caption is
    // released away from it.
    QLabel *etichetta = m->lblCedolarini;
    QTest::mousePress(etichetta, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(sfondo(etichetta), rossoScuro);
    QTest::mouseRelease(etichetta, Qt::LeftButton, {}, QPoint(-30, -30));
    QCOMPARE(sfondo(etichetta), navy);
    QVERIFY(!Finestra::esiste<FrmMenu>());
    QVERIFY(frmSelezione()->isVisible());

    // So do the summaries.
    frmSelezione()->scarica();
    lasciaScorrere();
    // The earlier menu is gone, so this is a new one that must be shown again.
    m = frmMenu();
    m->mostra();
    QTest::mouseClick(m->cmdRiepilogo, Qt::LeftButton);
    QVERIFY(!Finestra::esiste<FrmMenu>());
    QVERIFY(frmSelezione01()->isVisible());
}

void TestMenu::ritornoAlMenu()
{
    Ambiente a;
    // A QPointer turns null once the first menu is deleted, which shows that the switch really
    // destroyed it.
    QPointer<FrmMenu> primo = frmMenu();
    primo->mostra();
    primo->scorriBanner();
    QVERIFY(primo->sinistraBanner() != 10170);

    Area *area = Finestra::istanza<Area>();
    PassaAFinestra(primo, area, Modo::NonModale);
    lasciaScorrere();
    QVERIFY(!primo);
    QVERIFY(!Finestra::esiste<FrmMenu>());
    QVERIFY(area->isVisible());

    // The new menu starts its banner afresh, and moves it from then on by
    // its own ticks, however many come while the work area goes.
    RitornoMenu(area);
    QVERIFY(Finestra::esiste<FrmMenu>());
    FrmMenu *nuovo = frmMenu();
    QCOMPARE(nuovo->sinistraBanner(), 10170);
    QVERIFY(nuovo->Timer1->isActive());
    int scatti = 0;
    // Ticks are counted only from here on, so the banner position below proves the new menu
    // started from 10170 and missed no tick.
    connect(nuovo->Timer1, &QTimer::timeout, this, [&scatti] { ++scatti; });
    lasciaScorrere();
    QVERIFY(!Finestra::esiste<Area>());
    QVERIFY(nuovo->isVisible());
    // Below 1434 ticks the banner has not reached its reset, so the linear formula still holds.
    QVERIFY(scatti < 1434); // short of the banner's turn
    QCOMPARE(nuovo->sinistraBanner(), 10170 - 20 * scatti);
    // Returning to the menu must not count as the application ending.
    QCOMPARE(a.applicazione.terminazioni, 0);
}

void TestMenu::guida()
{
    Ambiente a;
    FrmMenu *m = frmMenu();
    m->mostra();
    const QPoint casa = m->imgGuida->pos();
    bool vista = false;
    bool timerVivo = false;
    // The callback runs while the guide is open. It checks the title, the 13 paragraphs between
    // blank CRLF lines and two passages, notes whether the menu's timer is still running, and
    // closes the guide with its own button.
    quandoAperta([&] {
        FrmHelpForm *h = frmHelpForm();
        const QStringList paragrafi = h->txtTesto->testo().split(QStringLiteral("\r\n\r\n"));
        vista = h->isVisible() && h->lblTitolo->text() == QStringLiteral("Uno sguardo a Quorvale")
                && paragrafi.size() == 13
                && paragrafi.at(3).contains(QStringLiteral("famiglie). Riguardo all'applicazione"))
                && paragrafi.at(9).endsWith(QStringLiteral("\"bravissimoquel\" scritta senza le virgolette."));
        timerVivo = frmMenu()->Timer1->isActive();
        h->cmdChiudi->click();
    });
    premiERilascia(m->imgGuida, Qt::RightButton, false);
    QTRY_VERIFY(vista);
    QVERIFY(timerVivo);
    // Pressing the guide picture leaves it where it was.
    QCOMPARE(m->imgGuida->pos(), casa);
    QCOMPARE(m->imgGuida->toolTip(), QStringLiteral(" Guida "));
}

void TestMenu::uscita_data()
{
    QTest::addColumn<bool>("conIcona");
    QTest::newRow("icona Esci, rilasciata fuori") << true;
    QTest::newRow("casella di chiusura") << false;
}

void TestMenu::uscita()
{
    QFETCH(bool, conIcona);
    Ambiente a;
    FrmMenu *m = frmMenu();
    m->mostra();
    // The guide is loaded but never shown. The QPointer shows whether leaving unloads hidden
    // windows too.
    QPointer<FrmHelpForm> nascosta = frmHelpForm(); // loaded, hidden
    if (conIcona)
        premiERilascia(m->imgEsci, Qt::LeftButton, false);
    else
        m->close();
    // Either way out ends the application exactly once, and every window is unloaded at that
    // moment.
    QCOMPARE(a.applicazione.terminazioni, 1);
    QVERIFY(Finestra::caricate().isEmpty());
    lasciaScorrere();
    // The hidden guide is deleted only once queued events have run.
    QVERIFY(!nascosta);
}

QTEST_MAIN(TestMenu)
#include "tst_menu.moc"
