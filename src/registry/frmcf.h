#pragma once

#include "registry/controllodialogo.h"

// The tax code checker: the check character of the first fifteen
// characters against the sixteenth.
class FrmCF : public DialogoControllo
{
    Q_OBJECT

public:
    FrmCF();

    Etichetta *lblInfo;
    CasellaTesto *txtCarta;
    Pulsante *cmdCheckCard;

    void controlla() override;
    // The check of a sixteen-character code and its result message.
    void controllaCodiceFiscale(const QString &codice);

protected:
    void tasto(int &carattere) override;
};

FrmCF *frmCF();
