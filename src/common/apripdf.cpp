#include "common/apripdf.h"

#include "common/behaviours.h"
#include "platform/messages.h"
#include "platform/shell.h"

#include <QCursor>
#include <QGuiApplication>

bool ApriPdf(const QString &documento, const QString &messaggio)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const bool aperto = shell::servizio().apriDocumento(PercorsoProgramma(documento));
    QGuiApplication::restoreOverrideCursor();
    if (!aperto)
        msg::mostra(messaggio, QStringLiteral("Attenzione: impossibile aprire il file"),
                    msg::Icona::Esclamazione);
    return aperto;
}
