#pragma once

#include "common/controls.h"
#include "common/window.h"

class QGroupBox;

// The registry chooser: which of the two registries to open; it gives its
// place to the chosen card editor, shown modal.
class FrmMenuAnagrafica : public Finestra
{
    Q_OBJECT

public:
    FrmMenuAnagrafica();

    // "Apri archivio": unloads the chooser and shows the chosen editor modal.
    void ApriArchivio();

    QWidget *picPannello;
    Figura *imgLogo;
    QGroupBox *fraSeleziona;
    Opzione *optIntestatari;
    Opzione *optEsecutori;
    Pulsante *cmdApri;
};

FrmMenuAnagrafica *frmMenuAnagrafica();
