#pragma once

#include "registry/controllodialogo.h"

// The credit-card number checker: the Luhn formula, then the card type.
class FrmCarta : public DialogoControllo
{
    Q_OBJECT

public:
    FrmCarta();

    Etichetta *lblInfo;
    CasellaTesto *txtCarta;
    Pulsante *cmdCheckCard;

    void controlla() override;

protected:
    void tasto(int &carattere) override;
};

FrmCarta *frmCarta();
