#include "shell/frmmenu.h"

FrmMenu::FrmMenu()
    : Finestra(QStringLiteral("frmMenu"))
{
    setWindowTitle(QStringLiteral(" Quorvale"));
}

FrmMenu *frmMenu()
{
    return Finestra::istanza<FrmMenu>();
}

void RitornoMenu(Finestra *corrente)
{
    frmMenu()->mostra();
    if (corrente)
        corrente->scarica();
}
