/*
 * Builds the main menu, scrolls its banner and paints its tiled background. The constructor lays
 * out the panels and ties each picture and label to one of four area openers, to the help or to
 * the exit. caricamento then reads the hidden tile P's picture size and starts Timer1. resizeEvent
 * keeps picContainer centred and records the window size that paintEvent tiles over, while each
 * Timer1 tick moves picFlash left through picScroll. RitornoMenu shows the menu and unloads the
 * window the caller came from.
 */
#include "shell/frmmenu.h"
#include "ici/frmmenuici.h"
#include "registry/frmmenuanagrafica.h"
#include "reports/frmselezione01.h"

#include "slips/frmselezione.h"

#include "common/behaviours.h"
#include "platform/application.h"
#include "shell/disegni.h"
#include "shell/frmhelpform.h"
#include "shell/testiguida.h"

#include <QFrame>
#include <QPainter>

#include <cmath>

namespace {

// Banner positions in twips: it starts at 10170, the same value m_sinistraBanner starts with, and
// moves 20 per tick. Once its left edge has passed -18500 it restarts from 10200. The banner is
// 18765 wide, so at -18500 only 265 twips of it are left in the strip.
constexpr int kBannerInizio = 10170;
constexpr int kBannerRitorno = 10200;
constexpr int kBannerLimite = -18500;
constexpr int kBannerPasso = 20;
constexpr int kBannerAlto = 45;

const QString kTestoBanner = QStringLiteral(
    "Compilazione e stampa dei cedolarini postali per il pagamento dell'ICI. Riepilogo dei versamenti eseguiti e "
    "archiviazione degli intestatari e dei contribuenti. Calcolo automatico dell'ICI con pagamento in una o due rate.");

// The tile and window sizes are kept as qint16, so values are rounded and clamped: 40000.0 becomes
// 32767 and -1.6 becomes -2.
qint16 a16bit(double v)
{
    return static_cast<qint16>(qBound(-32768.0, std::round(v), 32767.0));
}

Pulsante *pulsanteArea(const QString &nome, QWidget *parent, int x, int y, int w, int h,
                       QPixmap (*disegno)(QSize))
{
    auto *b = new Pulsante(nome, QString(), parent);
    posizionaTwip(b, x, y, w, h);
    // The icon is drawn 8 pixels smaller than the button each way, matching setIconSize below.
    b->setIcon(disegni::iconaFissa(disegno(b->size() - QSize(8, 8))));
    b->setIconSize(b->size() - QSize(8, 8));
    b->setCursor(cursoreMano());
    return b;
}

Etichetta *etichettaArea(const QString &nome, const QString &testo, QWidget *parent, int x, int y, int w)
{
    auto *l = new Etichetta(nome, testo, parent);
    // Every area label has the same 330-twip height; only its position and width vary.
    posizionaTwip(l, x, y, w, 330);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setFont(carattere(QStringLiteral("Verdana"), 9.75));
    impostaSfondo(l, colore::blu);
    impostaColoreTesto(l, colore::bianco);
    l->setCursor(cursoreMano());
    return l;
}

QFrame *ombra(const QString &nome, QWidget *parent, int x, int y, int w, int h)
{
    auto *f = new QFrame(parent);
    f->setObjectName(nome);
    f->setFrameShape(QFrame::NoFrame);
    impostaSfondo(f, colore::grigioChiaro);
    posizionaTwip(f, x, y, w, h);
    return f;
}

} // namespace

FrmMenu::FrmMenu()
    : Finestra(QStringLiteral("frmMenu"))
{
    setWindowTitle(QStringLiteral(" Quorvale"));
    setWindowFlags(Qt::Window);
    impostaSfondo(this, colore::bianco);
    setAutoFillBackground(false);
    impostaDimensioneTwip(12300, 8700, false);
    setWindowState(Qt::WindowMaximized);

    // The background tile, hidden: the paint copies its picture.
    P = new Figura(QStringLiteral("P"), disegni::tesseraSfondo(), this);
    // P sits at 45,45 pixels, but caricamento hides it, so only its picture is used.
    P->move(px(45), px(45));

    picContainer = new QWidget(this);
    picContainer->setObjectName(QStringLiteral("picContainer"));
    // picContainer has a fixed size; resizeEvent keeps it centred in the maximised window.
    posizionaTwip(picContainer, 0, 0, 11670, 8115);
    impostaSfondo(picContainer, colore::bianco);

    // Shadows first, so that the panels lie over them.
    shpOmbra01 = ombra(QStringLiteral("shpOmbra01"), picContainer, 225, 135, 10590, 7935);
    shpOmbra02 = ombra(QStringLiteral("shpOmbra02"), picContainer, 10980, 135, 645, 7935);

    picPulsanti = new QFrame(picContainer);
    picPulsanti->setObjectName(QStringLiteral("picPulsanti"));
    picPulsanti->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The shadow at 225,135 is offset 135 right and 90 down from this panel, so 90 twips of it
    // show to the right (10815 against 10725) and below (8070 against 7980).
    posizionaTwip(picPulsanti, 90, 45, 10635, 7935);
    impostaSfondo(picPulsanti, colore::grigio);

    cmdLogo = new Pulsante(QStringLiteral("cmdLogo"), QString(), picPulsanti);
    posizionaTwip(cmdLogo, 135, 90, 10350, 1140);
    cmdLogo->setIcon(disegni::iconaFissa(disegni::logoMenu(cmdLogo->size() - QSize(6, 6))));
    cmdLogo->setIconSize(cmdLogo->size() - QSize(6, 6));
    cmdLogo->setEnabled(false);

    picScroll = new QWidget(picPulsanti);
    picScroll->setObjectName(QStringLiteral("picScroll"));
    posizionaTwip(picScroll, 135, 1305, 10350, 330);
    impostaSfondo(picScroll, colore::blu);

    picFlash = new Figura(QStringLiteral("picFlash"), disegni::bannerMenu(kTestoBanner), picScroll);
    impostaSfondo(picFlash, colore::blu);
    picFlash->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The banner is 18765 twips wide in a 10350-wide strip, so only part of it is ever visible;
    // scorriBanner moves it.
    posizionaTwip(picFlash, kBannerInizio, kBannerAlto, 18765, 300);

    cmdCedolarini = pulsanteArea(QStringLiteral("cmdCedolarini"), picPulsanti, 135, 1710, 10350, 3555,
                                 disegni::areaCedolarini);
    lblCedolarini = etichettaArea(QStringLiteral("lblCedolarini"),
                                  QStringLiteral("Compilazione e stampa cedolarini postali I.C.I. e Mod. F24"),
                                  picPulsanti, 2100, 5310, 6375);
    cmdAnagrafica = pulsanteArea(QStringLiteral("cmdAnagrafica"), picPulsanti, 135, 5805, 2820, 1605,
                                 disegni::areaAnagrafica);
    cmdCausali = pulsanteArea(QStringLiteral("cmdCausali"), picPulsanti, 3870, 5805, 2820, 1605,
                              disegni::areaCalcolatrice);
    cmdRiepilogo = pulsanteArea(QStringLiteral("cmdRiepilogo"), picPulsanti, 7650, 5805, 2820, 1605,
                                disegni::areaBanconote);
    lblAnagrafica = etichettaArea(QStringLiteral("lblAnagrafica"), QStringLiteral("Anagrafica"), picPulsanti, 135, 7470, 2820);
    lblCausali = etichettaArea(QStringLiteral("lblCausali"), QStringLiteral("Calcolo I.C.I."), picPulsanti, 3870, 7470, 2820);
    lblRiepilogo = etichettaArea(QStringLiteral("lblRiepilogo"), QStringLiteral("Riepilogo versamenti"), picPulsanti,
                                 7650, 7470, 2820);

    picControlli = new QFrame(picContainer);
    picControlli->setObjectName(QStringLiteral("picControlli"));
    picControlli->setFrameStyle(QFrame::Box | QFrame::Plain);
    // shpOmbra02 ends at 11625 against this panel's 11535, giving the same 90-twip shadow on the
    // right.
    posizionaTwip(picControlli, 10890, 45, 645, 7935);
    impostaSfondo(picControlli, colore::bianco);

    imgGuida = new Figura(QStringLiteral("imgGuida"), disegni::iconaGuida(32), picControlli);
    posizionaTwip(imgGuida, 90, 180);
    imgGuida->setToolTip(QStringLiteral(" Guida "));
    imgGuida->setCursor(cursoreMano());

    imgEsci = new Figura(QStringLiteral("imgEsci"), disegni::iconaEsci(24), picControlli);
    posizionaTwip(imgEsci, 225, 7515);
    imgEsci->setToolTip(QStringLiteral(" Esci "));
    imgEsci->setCursor(cursoreMano());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // At 20 ms a tick, the banner moves 20 twips every 20 ms; the timer is started in caricamento,
    // not here.
    Timer1->setInterval(20);
    connect(Timer1, &QTimer::timeout, this, &FrmMenu::scorriBanner);

    // Commands.
    OpzioniEtichetta area;
    area.sfondo = true;
    area.premuto = colore::rossoScuro;
    area.riposo = colore::blu;
    area.iconaColora = false;
    area.iconaSulClic = true;
    PulsanteEtichetta(lblCedolarini, cmdCedolarini, area, [this] { apriCedolarini(); });
    PulsanteEtichetta(lblAnagrafica, cmdAnagrafica, area, [this] { apriAnagrafica(); });
    PulsanteEtichetta(lblCausali, cmdCausali, area, [this] { apriCalcoloICI(); });
    PulsanteEtichetta(lblRiepilogo, cmdRiepilogo, area, [this] { apriRiepilogo(); });

    // Each image is handed the same twip position it was placed at above.
    PulsanteImmagine(imgGuida, QPoint(90, 180), [] { MostraGuida(testiguida::titoloMenu(), testiguida::menu()); });
    PulsanteImmagine(imgEsci, QPoint(225, 7515), [] { applicazione::termina(); });
}

void FrmMenu::caricamento()
{
    // Each step on its own: one that cannot be done is passed over.
    P->hide();
    const QPixmap tessera = P->pixmap();
    P->resize(tessera.size());
    // No picture: both sizes are 0, and the paint leaves the background plain.
    m_larghezzaTessera = a16bit(tessera.width());
    m_altezzaTessera = a16bit(tessera.height());
    // The banner starts moving only once the window has been loaded.
    Timer1->start();
}

void FrmMenu::resizeEvent(QResizeEvent *e)
{
    Finestra::resizeEvent(e);
    // The container is centred: a window 1000 pixels wide with a 780-pixel container gives a left
    // of 110. A window smaller than the container gives a negative offset, pushing the container
    // partly out of view.
    const int alto = (height() - picContainer->height()) / 2;
    const int sinistra = (width() - picContainer->width()) / 2;
    picContainer->move(sinistra, alto);
    const QRect fuori = frameGeometry();
    // The larger of the frame and client sizes is kept, so the tiling covers at least the whole
    // client area.
    m_altezzaFinestra = a16bit(qMax(fuori.height(), height()));
    m_larghezzaFinestra = a16bit(qMax(fuori.width(), width()));
}

void FrmMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QPixmap tessera = P->pixmap();
    // Without a tile (or with an empty one) there is nothing to repeat.
    if (tessera.isNull() || m_larghezzaTessera <= 0 || m_altezzaTessera <= 0)
        return;
    // Tiles go from 0,0 in steps of the tile size while the start is within the size: a width of
    // 100 with 40-pixel tiles draws at 0, 40 and 80, and the last tile is clipped at the edge.
    for (int y = 0; y <= m_altezzaFinestra; y += m_altezzaTessera)
        for (int x = 0; x <= m_larghezzaFinestra; x += m_larghezzaTessera)
            p.drawPixmap(x, y, tessera, 0, 0, m_larghezzaTessera, m_altezzaTessera);
}

void FrmMenu::chiusuraRichiesta()
{
    // The close box is the menu's exit: the program ends, whatever else is
    // still loaded.
    applicazione::termina();
}

void FrmMenu::scorriBanner()
{
    // The reset is checked before the step: at -18500 the next tick gives -18520, and the tick
    // after that resets to 10200 and moves to 10180.
    if (m_sinistraBanner < kBannerLimite)
        m_sinistraBanner = kBannerRitorno;
    m_sinistraBanner -= kBannerPasso;
    picFlash->move(px(m_sinistraBanner), px(kBannerAlto));
}

// The area windows are attached here as they join the program.
void FrmMenu::apriCedolarini()
{
    // Cedolarini and Riepilogo switch to a non-modal window through PassaAFinestra, while
    // Anagrafica and Calcolo I.C.I. open modally over the menu.
    PassaAFinestra(this, frmSelezione(), Modo::NonModale);
}
void FrmMenu::apriAnagrafica()
{
    frmMenuAnagrafica()->mostraModale();
}
void FrmMenu::apriCalcoloICI()
{
    frmMenuICI()->mostraModale();
}
void FrmMenu::apriRiepilogo()
{
    PassaAFinestra(this, frmSelezione01(), Modo::NonModale);
}

FrmMenu *frmMenu()
{
    return Finestra::istanza<FrmMenu>();
}

void RitornoMenu(Finestra *corrente)
{
    // The menu is shown before the current window is unloaded; a null caller only shows the menu.
    frmMenu()->mostra();
    if (corrente)
        corrente->scarica();
}
