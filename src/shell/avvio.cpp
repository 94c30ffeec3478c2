#include "shell/avvio.h"

#include "shell/frmpassword.h"

bool avviaProgramma()
{
    FrmPassword *f = frmPassword();
    // The load ends the program when no password is stored.
    if (!Finestra::esiste<FrmPassword>())
        return false;
    f->mostra();
    return true;
}
