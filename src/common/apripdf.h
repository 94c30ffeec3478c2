#pragma once

#include <QString>

class Finestra;

// Hands a PDF document of the program's own files (beside the executable,
// whatever the data folder) to the desktop's default viewer, on behalf of
// the window that asked, which waits meanwhile (Finestra::attendiDesktop).
// When it cannot be opened, a message titled "Attenzione: impossibile aprire
// il file" says why: messaggio when the document is missing, that no PDF
// viewer is installed when the desktop has none or the one it has cannot
// start, or that the desktop has not answered in time. The answer comes
// from the event loop, after the call has returned, and only while the
// window lives.
void ApriPdf(Finestra *finestra, const QString &documento, const QString &messaggio);
