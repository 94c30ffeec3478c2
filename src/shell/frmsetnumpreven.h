#pragma once

#include "common/controls.h"
#include "common/window.h"

class QFrame;

// The decimal-separator window: checks that the user's locale uses the
// comma, and on request sets it.
class FrmSetNumPreven : public Finestra
{
    Q_OBJECT

public:
    FrmSetNumPreven();

    Pulsante *cmdInfo;
    QFrame *picContainer01;
    Figura *imgSeparatore;
    Pulsante *cmdSeparatore;
    Pulsante *cmdGuida;
    Pulsante *cmdChiudi;

    // The check (cmdSeparatore).
    void controlla();
};

FrmSetNumPreven *frmSetNumPreven();
