#pragma once

#include "common/controls.h"
#include "common/window.h"

class AreaTesto;
class QFrame;

// The instruction window of the calculators: a title and a short text,
// written by the calculator before it shows the window; "Chiudi" unloads it.
class FrmInfoICI : public Finestra
{
    Q_OBJECT

public:
    FrmInfoICI();

    Etichetta *lblTitolo;
    QFrame *picContainer;
    AreaTesto *txtInfo;
    Pulsante *cmdChiudi;
};

FrmInfoICI *frmInfoICI();

// Shows instruction i (0 rate, 1 income, 2 category, 3 ownership,
// 4 deductions) in a fresh instruction window, modal.
void MostraIstruzione(int indice);
