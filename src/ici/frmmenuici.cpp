/*
 * Builds the ICI calculator chooser and opens the calculator the user picks. The constructor lays
 * out every control in twips, checks the single-instalment option, and sends a double-click on
 * either option, or a press of the forward button, to apri. The gear button opens the
 * decimal-separator settings modal over the chooser. apri reads the hidden lblMemory flag, shows
 * the import controls of the chosen calculator when a transfer is asked for, and then hands over
 * with PassaAFinestra.
 */
#include "ici/frmmenuici.h"

#include "common/behaviours.h"
#include "ici/disegniici.h"
#include "ici/frmici.h"
#include "ici/frmici02.h"
#include "shell/disegni.h"
#include "shell/frmsetnumpreven.h"

#include <QFrame>
#include <QGroupBox>

FrmMenuICI::FrmMenuICI()
    : Finestra(QStringLiteral("frmMenuICI"))
{
    setWindowTitle(QStringLiteral(" Selezione calcolo I.C.I."));
    impostaDialogoFisso(this);
    impostaSfondo(this, colore::grigio);
    impostaDimensioneTwip(8490, 3585);

    const QFont verdana = carattere(QStringLiteral("Verdana"), 9.75);

    picContainer = new QFrame(this);
    picContainer->setObjectName(QStringLiteral("picContainer"));
    picContainer->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // The container leaves a 120-twip margin on both sides: 120 + 8250 = 8370, which is 120 short
    // of the window's 8490 width.
    posizionaTwip(picContainer, 120, 120, 8250, 2490);
    impostaSfondo(picContainer, colore::bianco);

    imgLogo = new Figura(QStringLiteral("imgLogo"), disegni::areaCalcolatrice(QSize(px(1800), px(2100))),
                         picContainer);
    posizionaTwip(imgLogo, 180, 180);

    fraSeleziona = new QGroupBox(QStringLiteral(" Selezionare un tipo di pagamento:"), picContainer);
    fraSeleziona->setObjectName(QStringLiteral("fraSeleziona"));
    fraSeleziona->setFont(verdana);
    impostaSfondo(fraSeleziona, colore::bianco);
    impostaColoreTesto(fraSeleziona, colore::blu);
    // The logo ends at 1980 (180 + 1800), before this group, which spans 2160 to 6180; the
    // settings frame spans 6420 to 8070, so both fit within the container's 8250 width.
    posizionaTwip(fraSeleziona, 2160, 300, 4020, 1860);

    optIntestatari = new Opzione(QStringLiteral("optIntestatari"), QStringLiteral(" Unica rata "), fraSeleziona);
    optEsecutori = new Opzione(QStringLiteral("optEsecutori"), QStringLiteral(" Acconto e saldo "), fraSeleziona);
    for (Opzione *o : {optIntestatari, optEsecutori}) {
        o->setFont(verdana);
        impostaSfondo(o, colore::bianco);
        o->setCursor(cursoreMano());
    }
    // Sized to their captions: a click anywhere on an option chooses it.
    posizionaTwip(optIntestatari, 360, 570);
    posizionaTwip(optEsecutori, 360, 1140);
    optIntestatari->adjustSize();
    optEsecutori->adjustSize();
    // Single instalment starts checked, and the dark-red and black captions set next match that
    // state, using the same pair of colours later given to EvidenziaOpzione.
    optIntestatari->setChecked(true);
    impostaColoreTesto(optIntestatari, colore::rossoScuro);
    impostaColoreTesto(optEsecutori, colore::nero);

    picImpostazioni = new QFrame(picContainer);
    picImpostazioni->setObjectName(QStringLiteral("picImpostazioni"));
    picImpostazioni->setFrameStyle(QFrame::Box | QFrame::Plain);
    posizionaTwip(picImpostazioni, 6420, 300, 1650, 1860);
    impostaSfondo(picImpostazioni, colore::grigioChiaro);

    lblImposta = new Etichetta(QStringLiteral("lblImposta"), QStringLiteral("Decimali"), picImpostazioni);
    lblImposta->setAlignment(Qt::AlignCenter);
    lblImposta->setFont(carattere(QStringLiteral("Verdana"), 8.25));
    impostaSfondo(lblImposta, colore::blu);
    impostaColoreTesto(lblImposta, colore::bianco);
    // A 1620-wide label at 15 leaves 15 twips on each side of the 1650-wide frame.
    posizionaTwip(lblImposta, 15, 15, 1620, 300);

    picSettings = new Pulsante(QStringLiteral("picSettings"), QString(), picImpostazioni);
    // A 1080-wide button at 285 is centred in the 1650-wide frame: 285 + 1080 + 285 = 1650.
    posizionaTwip(picSettings, 285, 540, 1080, 1080);
    impostaSfondo(picSettings, colore::bianco);
    picSettings->setIcon(QIcon(disegniici::ingranaggio(px(900))));
    picSettings->setIconSize(QSize(px(900), px(900)));
    picSettings->setToolTip(QStringLiteral(" Impostazioni separatore decimale "));
    picSettings->setCursor(cursoreMano());

    cmdApri = new Pulsante(QStringLiteral("cmdApri"), QStringLiteral("Avanti >>"), this);
    cmdApri->setFont(verdana);
    // Centred in the window: 3345 + 1800 / 2 = 4245, half of 8490.
    posizionaTwip(cmdApri, 3345, 2850, 1800, 480);
    cmdApri->setCursor(cursoreMano());

    // The transfer flag, never shown; its default text means no transfer, and apri reads it before
    // handing over.
    lblMemory = new Etichetta(QStringLiteral("lblMemory"), QStringLiteral("senza"), this);
    lblMemory->hide();

    EvidenziaOpzione({optIntestatari, optEsecutori}, colore::rossoScuro, colore::nero);
    // Three routes lead to the same hand-over: a double-click on either option, or the forward
    // button.
    connect(optIntestatari, &Opzione::doppioClic, this, [this] { apri(); });
    connect(optEsecutori, &Opzione::doppioClic, this, [this] { apri(); });
    connect(cmdApri, &QPushButton::clicked, this, [this] { apri(); });
    // The settings window opens modal over the chooser, with no hand-over.
    connect(picSettings, &QPushButton::clicked, this, [] { frmSetNumPreven()->mostraModale(); });

    centraSulloSchermo();
}

void FrmMenuICI::apri()
{
    // The flag lives with the chooser: read it before the chooser goes.
    const bool conTrasferimento = lblMemory->text().trimmed() != QLatin1String("senza");
    // The checked option picks the calculator; with neither one checked, nothing opens and the
    // chooser stays.
    if (optIntestatari->isChecked()) {
        FrmICI *calcolo = frmICI();
        if (conTrasferimento) {
            // The import controls are shown before the hand-over, so they are in place when the
            // calculator appears; without a transfer they are left as the calculator has them.
            calcolo->lblImporta->show();
            calcolo->imgImporta->show();
        }
        PassaAFinestra(this, calcolo, Modo::Modale);
    } else if (optEsecutori->isChecked()) {
        FrmICI02 *calcolo = frmICI02();
        if (conTrasferimento) {
            // The advance-and-balance calculator has two import pairs, 01 and 02, and both are
            // shown together.
            calcolo->lblImporta01->show();
            calcolo->imgImporta01->show();
            calcolo->lblImporta02->show();
            calcolo->imgImporta02->show();
        }
        PassaAFinestra(this, calcolo, Modo::Modale);
    }
    // The chooser's instance went with its unloading: the next use starts afresh.
}

FrmMenuICI *frmMenuICI()
{
    // The instance comes from Finestra::istanza, typed as FrmMenuICI.
    return Finestra::istanza<FrmMenuICI>();
}
