#pragma once

// One copy of the program per program folder: the folder's lock is taken
// for as long as the program runs. False, after a message, when the
// program must end at once, touching nothing: another copy (of this user or
// another) runs on the same folder, or the lock file can be neither used
// nor replaced by this user, or the folder's file system gives no locks and
// the user chose not to start without one.
bool riservaCartellaProgramma();

// Start-up: loads the sign-in window. False when the program must end at
// once (no password stored).
bool avviaProgramma();

// The program's icon, for every window and every message box.
void impostaIconaProgramma();
