#pragma once

#include <QString>

// One copy of the program per program folder: the folder's lock is taken
// for as long as the program runs. False, after a message, when the
// program must end at once, touching nothing: another copy (of this user or
// another) runs on the same folder, or the lock file can be neither used
// nor replaced by this user, or the folder's file system gives no locks and
// the user chose not to start without one.
bool riservaCartellaProgramma();

// The data folder named when the program was started: made absolute from
// the working folder and used from now on. False, after a message, when it
// cannot be opened as a folder (missing, not a folder, out of reach, or
// through a link of another user).
bool impostaCartellaDati(const QString &percorso);

// Start-up: loads the sign-in window. False when the program must end at
// once (no password stored).
bool avviaProgramma();

// The program's icon, for every window and every message box.
void impostaIconaProgramma();
