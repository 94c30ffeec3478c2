#pragma once

#include <QString>

// One copy of the program per program folder. The copy that runs holds a
// lock on the file ".quorvale.lock" of the folder for as long as it runs:
// a kernel lock on the open file, which the system drops when the process
// ends, however it ends, so that the lock of a copy that was killed or
// crashed, or of a machine switched off, is simply taken at the next start.
// The file itself stays; its content is never read nor written.
//
// The file is opened without following a link and used only when it is a
// plain file; it is made as the archives are made (mode 0666 under the
// user's file-creation mask): whoever may write the archives may hold the
// lock, whoever may only read them sees it held and cannot hold it, so that
// no one who cannot change the archives can keep their owner out.
namespace copiaunica {

enum class Esito {
    Riservata,      // this copy holds the folder
    InUso,          // another copy, of this user or another, holds it
    NonRiservabile, // no lock can be held here (a folder the user may only
                    // read, a file system without locks, something other
                    // than a plain file at the lock's name): the program
                    // runs as it would without the lock
};

// Takes the lock of the folder; a folder this process holds already is held.
Esito riserva(const QString &cartella);
// The lock file's name in the folder.
QString nomeFile();
// Gives the lock up (the end of the process does it too).
void rilascia();

} // namespace copiaunica
