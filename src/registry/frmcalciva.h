#pragma once

#include "registry/controllodialogo.h"

// The VAT number checker: the check digit and the issuing office.
class FrmCalcIva : public DialogoControllo
{
    Q_OBJECT

public:
    FrmCalcIva();

    Etichetta *lblInstruct;
    CasellaTesto *txtIva;
    Pulsante *cmdCalcolaIva;

    void controlla() override;
    // The check of an eleven-digit number and its result message.
    void controllaPartitaIva(const QString &numero);

protected:
    void tasto(int &carattere) override;
};

FrmCalcIva *frmCalcIva();
