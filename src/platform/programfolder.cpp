#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>

namespace cartella {

namespace {
QString g_override;
}

QString programma()
{
    if (!g_override.isEmpty())
        return g_override;
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
}

void impostaProgramma(const QString &percorso)
{
    g_override = percorso.isEmpty() ? QString() : QDir::cleanPath(percorso);
}

} // namespace cartella
