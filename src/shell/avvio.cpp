#include "shell/avvio.h"

#include "shell/disegni.h"
#include "shell/frmpassword.h"

#include <QApplication>

void impostaIconaProgramma()
{
    QApplication::setWindowIcon(disegni::iconaProgramma());
}

bool avviaProgramma()
{
    FrmPassword *f = frmPassword();
    // The load ends the program when no password is stored.
    if (!Finestra::esiste<FrmPassword>())
        return false;
    f->mostra();
    return true;
}
