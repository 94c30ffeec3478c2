#pragma once

#include "common/controls.h"
#include "common/window.h"

#include <QTimer>

// The sign-in window, the program's start-up window.
class FrmPassword : public Finestra
{
    Q_OBJECT

public:
    FrmPassword();

    Pulsante *cmdLogo;
    Pulsante *cmdInfo;
    QWidget *picContainer;
    Figura *imgTitle04;
    Etichetta *lblInfo;
    CasellaTesto *txtPW;
    Pulsante *cmdAccedi;
    Etichetta *lblPwDark;
    Etichetta *lblPwClear;
    Etichetta *lblCambia;
    Figura *picGuida;
    Figura *picGuida2;
    Etichetta *lblConta;
    QTimer *Timer1;

    // The sign-in attempt ("Entra", or Enter in the box).
    void accedi();
    // One tick of the help icon's blinking.
    void lampeggia();

    // Set-up when loaded (the window accessor runs it).
    void caricamento() override;

protected:
    // The close box is the sign-in's exit: the program ends.
    void chiusuraRichiesta() override;

private:
    void mostraGuida();
};

FrmPassword *frmPassword();
