#include "shell/avvio.h"

#include "shell/disegni.h"
#include "shell/frmpassword.h"

#include "platform/copiaunica.h"
#include "platform/messages.h"
#include "platform/programfolder.h"

#include <QApplication>

void impostaIconaProgramma()
{
    QApplication::setWindowIcon(disegni::iconaProgramma());
}

bool riservaCartellaProgramma()
{
    if (copiaunica::riserva(cartella::programma()) != copiaunica::Esito::InUso)
        return true;
    msg::mostra(QStringLiteral("Quorvale è già in esecuzione sulla stessa cartella del programma, avviato da "
                               "questo o da un altro utente.")
                    + msg::kParagrafo
                    + QStringLiteral("Per non danneggiare gli archivi non è possibile avviarne una seconda copia: "
                                     "utilizzare quella già aperta."),
                QStringLiteral("Quorvale già in esecuzione"), msg::Icona::Esclamazione);
    return false;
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
