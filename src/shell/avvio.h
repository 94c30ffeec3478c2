#pragma once

#include <QString>

// One copy of the program per data folder: the folder's lock is taken
// for as long as the program runs. False, after a message, when the
// program must end at once, touching nothing: another copy (of this user or
// another) runs on the same folder (the message names the folder and the
// user whose copy holds it), or the lock file can be neither used nor
// replaced by this user, or the folder's file system gives no locks and the
// user chose not to start without one.
bool riservaCartellaDati();

// The data folder: the one named when the program was started (percorso,
// made absolute against the working folder the program was started in and
// used from now on), or, with percorso empty, the program's own. False,
// after a message, when the program must end touching nothing: the folder
// cannot be opened as a folder (missing, not a folder, out of reach, or
// through a link of another user), this user may not look inside it (not,
// or not yet, a member of its group), or it holds no password store (a
// folder named at the start is then no data folder of the program).
bool impostaCartellaDati(const QString &percorso);

// Start-up: loads the sign-in window. False when the program must end at
// once (no password stored, or a damaged one).
bool avviaProgramma();

// The program's icon, for every window and every message box.
void impostaIconaProgramma();
