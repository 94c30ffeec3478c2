#pragma once

#include <QString>

// Opens a PDF document of the program's own files (beside the executable,
// whatever the data folder) with the desktop's default viewer, showing the
// hourglass meanwhile. When it cannot be opened, shows a message titled "Attenzione: impossibile aprire il file" and answers false:
// that no PDF viewer is installed when the desktop has none, else messaggio
// (the document is missing or the hand-off failed).
bool ApriPdf(const QString &documento, const QString &messaggio);
