/*
 * Builds a small fixed dialog that picks which register editor to open. It holds a white panel
 * with the logo and two options, with the holders option checked at the start, plus an "Apri
 * archivio" button. A double-click on either option or a click on the button calls ApriArchivio.
 * ApriArchivio chooses the editor by the holders option's state and passes to it modally through
 * PassaAFinestra.
 */
#include "registry/frmmenuanagrafica.h"

#include "registry/frmesecutori.h"
#include "registry/frmintestatari.h"

#include "common/behaviours.h"
#include "slips/disegni.h"

#include <QGroupBox>

FrmMenuAnagrafica *frmMenuAnagrafica()
{
    return Finestra::istanza<FrmMenuAnagrafica>();
}

FrmMenuAnagrafica::FrmMenuAnagrafica()
    : Finestra(QStringLiteral("frmMenuAnagrafica"))
{
    setWindowTitle(QStringLiteral(" Selezione archivio anagrafico"));
    impostaDialogoFisso(this);
    impostaSfondo(this, colore::grigio);
    impostaDimensioneTwip(6855, 3510);
    const QFont verdana = carattere(QStringLiteral("Verdana"), 9.75);

    picPannello = new QWidget(this);
    picPannello->setObjectName(QStringLiteral("picPannello"));
    impostaSfondo(picPannello, colore::bianco);
    posizionaTwip(picPannello, 120, 120, 6615, 2340);

    imgLogo = new Figura(QStringLiteral("imgLogo"), disegni::disegno(disegni::Figura::Logo, px(1500), px(1500)),
                         picPannello);
    posizionaTwip(imgLogo, 240, 420, 1500, 1500);

    fraSeleziona = new QGroupBox(QStringLiteral(" Selezionare un archivio:"), picPannello);
    fraSeleziona->setObjectName(QStringLiteral("fraSeleziona"));
    fraSeleziona->setFont(verdana);
    impostaSfondo(fraSeleziona, colore::bianco);
    impostaColoreTesto(fraSeleziona, colore::blu);
    posizionaTwip(fraSeleziona, 2040, 240, 4335, 1860);

    auto opzione = [&](const QString &nome, const QString &testo, int y) {
        auto *o = new Opzione(nome, testo, fraSeleziona);
        o->setFont(verdana);
        impostaSfondo(o, colore::bianco);
        o->setCursor(cursoreMano());
        posizionaTwip(o, 360, y, 3735, 420);
        return o;
    };
    optIntestatari = opzione(QStringLiteral("optIntestatari"), QStringLiteral(" Anagrafica intestatari "), 540);
    optEsecutori = opzione(QStringLiteral("optEsecutori"), QStringLiteral(" Anagrafica esecutori "), 1080);
    // The starting colours match the pair given to EvidenziaOpzione below: dark red for the
    // checked option, black for the other.
    optIntestatari->setChecked(true);
    impostaColoreTesto(optIntestatari, colore::rossoScuro);
    impostaColoreTesto(optEsecutori, colore::nero);

    cmdApri = new Pulsante(QStringLiteral("cmdApri"), QStringLiteral("Apri archivio"), this);
    cmdApri->setFont(verdana);
    cmdApri->setCursor(cursoreMano());
    // Centred on the 6855-twip window, then shifted 60 left: (6855 - 2175) / 2 - 60 = 2280.
    posizionaTwip(cmdApri, (6855 - 2175) / 2 - 60, 2610, 2175, 420);

    EvidenziaOpzione({optIntestatari, optEsecutori}, colore::rossoScuro, colore::nero);
    connect(optIntestatari, &Opzione::doppioClic, this, [this] { ApriArchivio(); });
    connect(optEsecutori, &Opzione::doppioClic, this, [this] { ApriArchivio(); });
    connect(cmdApri, &QPushButton::clicked, this, [this] { ApriArchivio(); });
    centraSulloSchermo();
}

void FrmMenuAnagrafica::ApriArchivio()
{
    // Any state other than optIntestatari being checked opens the payer editor. The casts give the
    // two window types their common Finestra type for the conditional.
    Finestra *editore = optIntestatari->isChecked() ? static_cast<Finestra *>(frmIntestatari())
                                                    : static_cast<Finestra *>(frmEsecutori());
    PassaAFinestra(this, editore, Modo::Modale);
}
