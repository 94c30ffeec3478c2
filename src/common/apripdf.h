#pragma once

#include <QString>

// Opens a PDF document of the program folder with the desktop's default
// viewer, showing the hourglass meanwhile. When it cannot be opened, shows
// messaggio titled "Attenzione: impossibile aprire il file" and answers false.
bool ApriPdf(const QString &documento, const QString &messaggio);
