/*
 * Hands one of the program's PDF documents to the shell service, and turns a failed answer from
 * the desktop into a warning.
 */
#include "common/apripdf.h"

#include "common/window.h"
#include "platform/messages.h"
#include "file/programfolder.h"
#include "platform/shell.h"

#include <QDir>
#include <QFileInfo>

void ApriPdf(Finestra *finestra, const QString &documento, const QString &messaggio)
{
    // While the window is already waiting on the desktop, a second request is dropped.
    if (finestra->inAttesaDesktop())
        return;
    // The program's own documents lie beside the executable, whatever the
    // data folder.
    const QString percorso = QDir(cartella::propri()).filePath(documento);
    // Checked before the request, so that the answer can tell a missing document from a missing
    // viewer.
    const bool presente = QFileInfo(percorso).isFile();
    // The callback is tied to finestra through RispostaAttesa and captures presente and messaggio
    // by value.
    shell::servizio().apriDocumento(
        percorso, RispostaAttesa<shell::Esito>(finestra, [presente, messaggio](shell::Esito esito) {
            if (esito == shell::Esito::Consegnato)
                return;
            QString testo;
            if (esito == shell::Esito::NessunaRisposta)
                testo = shell::senzaRispostaDelDesktop(QStringLiteral("i file PDF"));
            else if (!presente)
                testo = messaggio;
            else
                testo = QStringLiteral("Su questo computer non è installato un programma predefinito per la "
                                       "visualizzazione dei file PDF.");
            msg::mostra(testo, QStringLiteral("Attenzione: impossibile aprire il file"), msg::Icona::Esclamazione);
        }));
}
