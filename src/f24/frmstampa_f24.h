#pragma once

#include "common/controls.h"
#include "common/window.h"

class QComboBox;
class QFrame;
class QGroupBox;

// The print dialog of the F24 form: the printer and the print of the F24
// window's data onto a blank pre-determined form. Its hidden labels hold
// the F24 margins that its print uses.
class FrmStampa_F24 : public Finestra
{
    Q_OBJECT

public:
    FrmStampa_F24();

    Figura *imgPrinter = nullptr;
    Etichetta *lblStampante = nullptr;
    QComboBox *cboPrinters = nullptr;
    QGroupBox *fraModello = nullptr;
    Pulsante *cmdF24 = nullptr;
    QFrame *picAnnulla = nullptr;
    Pulsante *cmdAnnulla = nullptr;
    QFrame *picStampa = nullptr;
    Pulsante *cmdStampa = nullptr;
    Etichetta *lblSinistro = nullptr;
    Etichetta *lblSuperiore = nullptr;

protected:
    friend class Finestra;
    void caricamento() override;

private:
    void StampaF24();
};

FrmStampa_F24 *frmStampa_F24();
