#pragma once

#include "common/window.h"

// The main menu.
class FrmMenu : public Finestra
{
    Q_OBJECT

public:
    FrmMenu();
};

FrmMenu *frmMenu();
