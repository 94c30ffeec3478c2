#pragma once

#include "common/controls.h"
#include "common/window.h"

class QFrame;
class QGroupBox;

// The ICI calculator chooser: a single instalment or advance and balance.
// Its hidden lblMemory tells whether the slip window opened it ("con"),
// in which case the calculator offers to carry its result into the slip.
class FrmMenuICI : public Finestra
{
    Q_OBJECT

public:
    FrmMenuICI();

    QFrame *picContainer;
    Figura *imgLogo;
    QGroupBox *fraSeleziona;
    Opzione *optIntestatari;
    Opzione *optEsecutori;
    QFrame *picImpostazioni;
    Etichetta *lblImposta;
    Pulsante *picSettings;
    Pulsante *cmdApri;
    Etichetta *lblMemory;

    // "Avanti >>": the chosen calculator takes the chooser's place, modal.
    void apri();
};

FrmMenuICI *frmMenuICI();
