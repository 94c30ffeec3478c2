/*
 * Builds the shared year chooser: a fixed dialog laid out in twips, with a container that holds
 * the logo, the year group box, the go-on button and the decimal tile, and help and close buttons
 * below it. The year box takes at most four characters. A key filter lets digits and backspace
 * through, sends Enter to the subclass's confermaAnno, and answers any other key with the notice.
 * caricamento presets the current year. Subclasses call annoAccettato before any action that needs
 * a well-formed year. The tile and picture-button helpers are static, so subclasses build their
 * extra tiles the same way.
 */
#include "slips/sceltaanno.h"

#include "common/behaviours.h"
#include "platform/messages.h"
#include "shell/frmsetnumpreven.h"
#include "slips/archivio.h"

#include <QDate>
#include <QGroupBox>

namespace {
// One family name shared by the captions, the group box and the go-on button.
const QString kVerdana = QStringLiteral("Verdana");
}

Pulsante *SceltaAnno::pulsanteFigura(QWidget *genitore, const QString &nome, disegni::Figura f, int x, int y,
                                     int larghezza, int altezza, const QString &suggerimento, const QColor &sfondo)
{
    // The caption is empty because a picture button shows only its drawn icon.
    auto *b = new Pulsante(nome, QString(), genitore);
    posizionaTwip(b, x, y, larghezza, altezza);
    // A default-constructed QColor is invalid, so callers that omit the colour keep the inherited
    // background.
    if (sfondo.isValid())
        impostaSfondo(b, sfondo);
    // The picture is drawn after posizionaTwip has sized the button, 6 px smaller each way so it
    // sits inside the border.
    const QPixmap pm = disegni::disegno(f, b->width() - 6, b->height() - 6);
    QIcon icona(pm);
    // Registering the same pixmap for Disabled stops Qt from greying it, so the disabled logo
    // keeps its colours.
    icona.addPixmap(pm, QIcon::Disabled);
    b->setIcon(icona);
    b->setIconSize(pm.size());
    if (!suggerimento.isEmpty())
        b->setToolTip(suggerimento);
    b->setCursor(cursoreMano());
    return b;
}

// Geometry of the tile: the button at x 135 with width 795 leaves 135 twips on each side of the
// 1065-wide tile (135+795+135). Its bottom at 390+435=825 leaves 135 below it inside the 960
// height. The caption and button pointers are handed back through the reference arguments.
QWidget *SceltaAnno::tessera(QWidget *genitore, const QString &nome, int x, int y, const QString &nomeEtichetta,
                             const QString &didascalia, Etichetta *&etichetta, const QString &nomePulsante,
                             disegni::Figura f, const QString &suggerimento, Pulsante *&pulsante)
{
    auto *t = new QWidget(genitore);
    t->setObjectName(nome);
    impostaSfondo(t, colore::grigioChiaro);
    posizionaTwip(t, x, y, 1065, 960);
    etichetta = new Etichetta(nomeEtichetta, didascalia, t);
    etichetta->setFont(carattere(kVerdana, 8.25));
    etichetta->setAlignment(Qt::AlignCenter);
    impostaSfondo(etichetta, colore::blu);
    impostaColoreTesto(etichetta, colore::bianco);
    posizionaTwip(etichetta, 32, 30, 1000, 255);
    pulsante = pulsanteFigura(t, nomePulsante, f, 135, 390, 795, 435, suggerimento, colore::bianco);
    return t;
}

SceltaAnno::SceltaAnno(const QString &nome, const QString &didascalia)
    : Finestra(nome)
{
    using disegni::Figura;
    setWindowTitle(QStringLiteral(" Quorvale - Selezione archivio annuale"));
    // A fixed dialog with no title-bar buttons: it closes only through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    impostaSfondo(this, colore::grigio);
    // The window is 7680×5460 twips. The container runs from x 240 to 7425 (240+7185), and the
    // help and close buttons at 240 and 7050 (+375=7425) line up with its left and right edges,
    // below its bottom at 4605.
    impostaDimensioneTwip(7680, 5460);

    picContainer = new QWidget(this);
    picContainer->setObjectName(QStringLiteral("picContainer"));
    impostaSfondo(picContainer, colore::grigioChiaro);
    posizionaTwip(picContainer, 240, 210, 7185, 4395);

    // The logo is only a picture: disabling it makes clicks do nothing, and the arrow cursor
    // replaces the hand that pulsanteFigura set.
    cmdLogo = pulsanteFigura(picContainer, QStringLiteral("cmdLogo"), Figura::Logo, 195, 180, 6780, 1530, QString());
    cmdLogo->setEnabled(false);
    cmdLogo->setCursor(Qt::ArrowCursor);

    fraAnno = new QGroupBox(QStringLiteral(" Specificare un anno solare : "), picContainer);
    fraAnno->setObjectName(QStringLiteral("fraAnno"));
    fraAnno->setFont(carattere(kVerdana, 9.75));
    impostaSfondo(fraAnno, colore::grigioChiaro);
    impostaColoreTesto(fraAnno, colore::blu);
    posizionaTwip(fraAnno, 1650, 1920, 3885, 1365);
    // The qualifier ::Figura is needed because the using-declaration above makes plain Figura mean
    // disegni::Figura.
    imgCalendario = new ::Figura(QStringLiteral("imgCalendario"),
                                 disegni::disegno(Figura::Calendario, px(480), px(480)), fraAnno);
    posizionaTwip(imgCalendario, 150, 510, 480, 480);
    txtAnno = new CasellaTesto(QStringLiteral("txtAnno"), fraAnno);
    txtAnno->setFont(carattere(QStringLiteral("Arial"), 26.25));
    txtAnno->setAlignment(Qt::AlignCenter);
    impostaSfondo(txtAnno, colore::bianco);
    impostaColoreTesto(txtAnno, colore::blu);
    // With four characters at most, a typed year cannot be longer than the four digits an archive
    // name needs.
    txtAnno->impostaLimite(4);
    posizionaTwip(txtAnno, 780, 420, 2805, 660);

    cmdAnno = new Pulsante(QStringLiteral("cmdAnno"), didascalia, picContainer);
    cmdAnno->setFont(carattere(kVerdana, 9.75));
    cmdAnno->setCursor(cursoreMano());
    // The button starts disabled; from here on AbilitaPulsante ties its enabled state to the year
    // box.
    cmdAnno->setEnabled(false);
    posizionaTwip(cmdAnno, 2340, 3555, 2505, 525);

    // The decimal tile takes the top-right slot at 5910,2025, and its button is picSettings.
    picImpostazioni = tessera(picContainer, QStringLiteral("picImpostazioni"), 5910, 2025, QStringLiteral("lblImposta"),
                              QStringLiteral("Decimali"), lblImposta, QStringLiteral("picSettings"),
                              Figura::Impostazioni, QStringLiteral(" Impostazioni separatore decimale "), picSettings);

    cmdGuida = pulsanteFigura(this, QStringLiteral("cmdGuida"), Figura::Guida, 240, 4845, 375, 375,
                              QStringLiteral(" Guida "));
    cmdChiudi = pulsanteFigura(this, QStringLiteral("cmdChiudi"), Figura::Chiudi, 7050, 4845, 375, 375,
                               QStringLiteral(" Chiudi "));

    // The year box.
    EvidenziaCampo(txtAnno, colore::finestraSistema);
    AbilitaPulsante({txtAnno}, cmdAnno);
    // Key codes arrive by reference: 8 is backspace and 13 is Enter. Any other code gets the
    // notice and is set to 0.
    txtAnno->alTasto = [this](int &c) {
        if (c == 8 || (c >= '0' && c <= '9'))
            return;
        if (c == 13) {
            // Enter reaches confermaAnno even while cmdAnno is disabled, so the subclass's own
            // check (annoAccettato in FrmSelezione) is what answers an empty box.
            confermaAnno();
            return;
        }
        avvisoAnno();
        c = 0;
    };

    connect(cmdAnno, &QPushButton::clicked, this, [this] { confermaAnno(); });
    connect(picSettings, &QPushButton::clicked, this, [this] { apriSeparatore(); });
    connect(cmdGuida, &QPushButton::clicked, this, [this] { apriGuida(); });
    connect(cmdChiudi, &QPushButton::clicked, this, [this] { RitornoMenu(this); });
    // No close box of its own: a close request from the desktop goes back to
    // the menu as "Chiudi" does.
    uscitaDa(cmdChiudi);

    // Centring comes after impostaDimensioneTwip, so it uses the final size.
    centraSulloSchermo();
}

void SceltaAnno::caricamento()
{
    // Each load overwrites the box with the four-digit current year, e.g. "2009" during 2009,
    // whatever was typed before.
    txtAnno->setText(QDate::currentDate().toString(QStringLiteral("yyyy")));
}

void SceltaAnno::avvisoAnno()
{
    msg::mostra(QStringLiteral("Indicare l'anno solare utilizzando quattro cifre."),
                QStringLiteral("Attenzione: formato anno solare non valido"), msg::Icona::Informazione);
    // Focus goes back to the year box so the user can retype the year at once.
    txtAnno->setFocus(Qt::OtherFocusReason);
}

bool SceltaAnno::annoAccettato()
{
    // Only four digits ever name an archive, whatever reached the box.
    if (ArchivioAnnuale::annoValido(txtAnno->text()))
        return true;
    avvisoAnno();
    return false;
}

void SceltaAnno::apriSeparatore()
{
    // The separator window runs modally over the chooser, which stays open.
    frmSetNumPreven()->mostraModale();
}
