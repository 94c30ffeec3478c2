#include "common/apripdf.h"

#include "platform/messages.h"
#include "platform/programfolder.h"
#include "platform/shell.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

bool ApriPdf(const QString &documento, const QString &messaggio)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // The program's own documents lie beside the executable, whatever the
    // data folder.
    const QString percorso = QDir(cartella::propri()).filePath(documento);
    shell::Servizio &s = shell::servizio();
    // A document that is there but that nothing on this desktop opens is
    // said so: the hand-off would start nothing and report success.
    const bool presente = QFileInfo(percorso).isFile();
    const bool visore = !presente || s.haApplicazione(percorso);
    const bool aperto = visore && s.apriDocumento(percorso);
    QGuiApplication::restoreOverrideCursor();
    if (!aperto) {
        const QString testo = visore ? messaggio
                                     : QStringLiteral("Su questo computer non è installato un programma "
                                                      "predefinito per la visualizzazione dei file PDF.");
        msg::mostra(testo, QStringLiteral("Attenzione: impossibile aprire il file"), msg::Icona::Esclamazione);
    }
    return aperto;
}
