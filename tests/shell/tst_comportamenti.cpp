/*
 * Drives the shared control behaviours with simulated mouse and key events on a small window,
 * Prova, which each test takes from Finestra::istanza after building an Ambiente. The label-button
 * test checks that the label's text turns to the pressed colour on each press and back on release,
 * and counts the commands run. The picture-button test checks how far the picture moves while held
 * and when its command runs. The box test checks that the button is enabled by the box's text,
 * that the box is highlighted while it has focus, and that Enter moves to the next box.
 */
#include "ambiente.h"
#include "aiuti.h"

#include "common/behaviours.h"

#include <QTest>

// The shared control behaviours, as the windows use them.
class TestComportamenti : public QObject
{
    Q_OBJECT

private slots:
    void pulsanteEtichetta_data();
    void pulsanteEtichetta();
    void pulsanteImmagine_data();
    void pulsanteImmagine();
    void caselle_data();
    void caselle();
};

namespace {

// Fixed layout: label and picture side by side at the top, then the two boxes and the button, so a
// press at (2, 2) falls inside whichever control gets it.
class Prova : public Finestra
{
public:
    Prova() : Finestra(QStringLiteral("frmProva"))
    {
        resize(400, 300);
        lblStrumento = new Etichetta(QStringLiteral("lblStrumento"), QStringLiteral("Strumento"), this);
        lblStrumento->setGeometry(10, 10, 100, 20);
        imgStrumento = new Figura(QStringLiteral("imgStrumento"), QPixmap(24, 24), this);
        imgStrumento->move(120, 10);
        txtPrimo = new CasellaTesto(QStringLiteral("txtPrimo"), this);
        txtPrimo->setGeometry(10, 60, 100, 20);
        txtSecondo = new CasellaTesto(QStringLiteral("txtSecondo"), this);
        txtSecondo->setGeometry(10, 90, 100, 20);
        cmdVai = new Pulsante(QStringLiteral("cmdVai"), QStringLiteral("Vai"), this);
        cmdVai->setGeometry(10, 120, 80, 24);
    }
    Etichetta *lblStrumento;
    Figura *imgStrumento;
    CasellaTesto *txtPrimo;
    CasellaTesto *txtSecondo;
    Pulsante *cmdVai;
};

// Two different colours, so each comparison can tell a pressed label from one at rest.
const QColor kRiposo(0, 0, 0);
const QColor kPremuto(255, 255, 0);

} // namespace

void TestComportamenti::pulsanteEtichetta_data()
{
    QTest::addColumn<bool>("sullIcona");
    QTest::addColumn<bool>("iconaSulClic");
    QTest::addColumn<int>("pulsante");
    QTest::addColumn<bool>("rilascioSopra");
    QTest::addColumn<int>("volte");
    QTest::addColumn<int>("comandi");

    // On the caption, every press ends in one command, whatever the button or wherever the release
    // falls. On the icon with iconaSulClic, a left press released outside runs nothing. Without
    // it, a release outside still runs the command, and so does a right press.
    QTest::newRow("scritta, tasto destro") << false << true << int(Qt::RightButton) << true << 1 << 1;
    QTest::newRow("scritta, rilascio fuori") << false << true << int(Qt::LeftButton) << false << 1 << 1;
    QTest::newRow("scritta premuta due volte") << false << true << int(Qt::LeftButton) << true << 2 << 2;
    QTest::newRow("icona sul clic, sopra") << true << true << int(Qt::LeftButton) << true << 1 << 1;
    QTest::newRow("icona sul clic, rilascio fuori") << true << true << int(Qt::LeftButton) << false << 1 << 0;
    QTest::newRow("icona sul rilascio, fuori") << true << false << int(Qt::LeftButton) << false << 1 << 1;
    QTest::newRow("icona sul rilascio, destro") << true << false << int(Qt::RightButton) << true << 1 << 1;
}

void TestComportamenti::pulsanteEtichetta()
{
    QFETCH(bool, sullIcona);
    QFETCH(bool, iconaSulClic);
    QFETCH(int, pulsante);
    QFETCH(bool, rilascioSopra);
    QFETCH(int, volte);
    QFETCH(int, comandi);
    Ambiente a;
    Prova *f = Finestra::istanza<Prova>();
    f->mostra();
    // The label starts in the rest colour, so the first press must change it for the pressed check
    // to pass.
    impostaColoreTesto(f->lblStrumento, kRiposo);
    OpzioniEtichetta o;
    o.premuto = kPremuto;
    o.riposo = kRiposo;
    o.iconaColora = true;
    o.iconaSulClic = iconaSulClic;
    int eseguiti = 0;
    PulsanteEtichetta(f->lblStrumento, f->imgStrumento, o, [&eseguiti] { ++eseguiti; });

    QWidget *w = sullIcona ? static_cast<QWidget *>(f->imgStrumento) : static_cast<QWidget *>(f->lblStrumento);
    for (int i = 0; i < volte; ++i) {
        QTest::mousePress(w, Qt::MouseButton(pulsante), {}, QPoint(2, 2));
        QCOMPARE(coloreTesto(f->lblStrumento), kPremuto);
        // (-30, -30) is above and to the left of the pressed control, outside it.
        QTest::mouseRelease(w, Qt::MouseButton(pulsante), {}, rilascioSopra ? QPoint(2, 2) : QPoint(-30, -30));
        QCOMPARE(coloreTesto(f->lblStrumento), kRiposo);
    }
    QCOMPARE(eseguiti, comandi);
}

void TestComportamenti::pulsanteImmagine_data()
{
    QTest::addColumn<bool>("sulClic");
    QTest::addColumn<int>("pulsante");
    QTest::addColumn<bool>("rilascioSopra");
    QTest::addColumn<int>("comandi");
    // Without sulClic, any release runs the command, even outside or with the right button. With
    // sulClic, a release outside runs nothing.
    QTest::newRow("rilascio sopra") << false << int(Qt::LeftButton) << true << 1;
    QTest::newRow("rilascio fuori") << false << int(Qt::LeftButton) << false << 1;
    QTest::newRow("tasto destro") << false << int(Qt::RightButton) << true << 1;
    QTest::newRow("sul clic, fuori") << true << int(Qt::LeftButton) << false << 0;
    QTest::newRow("sul clic, sopra") << true << int(Qt::LeftButton) << true << 1;
}

void TestComportamenti::pulsanteImmagine()
{
    QFETCH(bool, sulClic);
    QFETCH(int, pulsante);
    QFETCH(bool, rilascioSopra);
    QFETCH(int, comandi);
    Ambiente a;
    Prova *f = Finestra::istanza<Prova>();
    f->mostra();
    // The picture is placed at twips 270, 3090, and the same point is handed to PulsanteImmagine
    // as the picture's home.
    posizionaTwip(f->imgStrumento, 270, 3090);
    const QPoint casa = f->imgStrumento->pos();
    int eseguiti = 0;
    PulsanteImmagine(f->imgStrumento, QPoint(270, 3090), [&eseguiti] { ++eseguiti; }, sulClic);

    // Two rounds show that the second press moves the picture from its home again, and that the
    // command runs on release. Without sulClic, in round 1 the count is 1 after the press and 2
    // after the release.
    for (int volta = 0; volta < 2; ++volta) {
        QTest::mousePress(f->imgStrumento, Qt::MouseButton(pulsante), {}, QPoint(2, 2));
        // While held, the picture is shifted by 20 twips each way, from 270 to 290 and from 3090
        // to 3110, converted to pixels by Finestra::px.
        QCOMPARE(f->imgStrumento->pos(), QPoint(Finestra::px(290), Finestra::px(3110)));
        QCOMPARE(eseguiti, volta * comandi);
        QTest::mouseRelease(f->imgStrumento, Qt::MouseButton(pulsante), {},
                            rilascioSopra ? QPoint(2, 2) : QPoint(-40, -40));
        QCOMPARE(f->imgStrumento->pos(), casa);
        QCOMPARE(eseguiti, (volta + 1) * comandi);
    }
}

void TestComportamenti::caselle_data()
{
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<QString>("scritto");   // written by the program afterwards (null: nothing)
    QTest::addColumn<bool>("abilitato");
    // The button is enabled only by text that is not all blank, whether typed or set with setText;
    // clearing or blanking the text turns it off again.
    QTest::newRow("solo blank") << "   " << QString() << false;
    QTest::newRow("testo") << " a " << QString() << true;
    QTest::newRow("scrittura del programma") << "" << " x" << true;
    QTest::newRow("svuotata dal programma") << "abc" << "" << false;
    QTest::newRow("blank scritti dal programma") << "abc" << "  " << false;
}

void TestComportamenti::caselle()
{
    QFETCH(QString, digitato);
    QFETCH(QString, scritto);
    QFETCH(bool, abilitato);
    Ambiente a;
    Prova *f = Finestra::istanza<Prova>();
    // The button starts disabled, so rows expecting true show that AbilitaPulsante turned it on.
    f->cmdVai->setEnabled(false);
    AbilitaPulsante({f->txtPrimo}, f->cmdVai);
    EvidenziaCampo(f->txtPrimo, colore::bianco);
    f->txtPrimo->alTasto = [f](int &c) { CampoSuccessivo(f->txtSecondo, c); };
    f->mostra();
    // The window is made active before the focus is set, so the box can take focus and show its
    // gialloChiaro highlight.
    QApplication::setActiveWindow(f);
    f->txtPrimo->setFocus();
    QTRY_VERIFY(f->txtPrimo->hasFocus());
    QCOMPARE(sfondo(f->txtPrimo), colore::gialloChiaro);

    digita(f->txtPrimo, digitato);
    if (!scritto.isNull())
        f->txtPrimo->setText(scritto);
    QCOMPARE(f->cmdVai->isEnabled(), abilitato);

    // Enter moves on and changes nothing in the box.
    const QString prima = f->txtPrimo->text();
    QTest::keyClick(f->txtPrimo, Qt::Key_Return);
    QTRY_VERIFY(f->txtSecondo->hasFocus());
    QCOMPARE(f->txtPrimo->text(), prima);
    QCOMPARE(sfondo(f->txtPrimo), colore::bianco);
}

QTEST_MAIN(TestComportamenti)
#include "tst_comportamenti.moc"
