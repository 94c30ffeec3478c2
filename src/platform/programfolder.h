#pragma once

#include <QString>

// The folder the program keeps its files in: the folder of the executable,
// unless a test points it elsewhere.
namespace cartella {

QString programma();
void impostaProgramma(const QString &percorso); // empty: back to the executable's folder

} // namespace cartella
