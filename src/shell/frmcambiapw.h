#pragma once

#include "common/controls.h"
#include "common/window.h"

class QFrame;

// The password change, reached from the sign-in window's link; however it
// closes, it brings the sign-in window back.
class FrmCambiaPW : public Finestra
{
    Q_OBJECT

public:
    FrmCambiaPW();

    QWidget *picContainer;
    Figura *imgKey_01;
    Etichetta *lblInfo;
    QFrame *Line1;
    Etichetta *lblOldPW;
    CasellaTesto *txtOldPW;
    Etichetta *lblNewPW;
    CasellaTesto *txtNewPW;
    Etichetta *lblConfirmNew;
    CasellaTesto *txtConfirmNew;
    Pulsante *cmdOK;
    Figura *picAsterischi;
    Figura *picGuida;
    Etichetta *lblPwClear;
    Etichetta *lblPwDark;

    // The change ("Accetta").
    void cambia();

    // Set-up when loaded (the window accessor runs it).
    void caricamento() override;

protected:
    void scaricamento() override;

private:
    void mostraNascondi();
};

FrmCambiaPW *frmCambiaPW();
