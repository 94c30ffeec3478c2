#pragma once

#include <QString>

// One copy of the program per program folder. The copy that runs holds a
// write lock on the file ".quorvale.lock" of the folder for as long as it
// runs: a kernel lock on the open file, which the system drops when the
// process ends, however it ends, so that the lock of a copy that was killed
// or crashed, or of a machine switched off, is simply taken at the next
// start. The file itself stays. The copy that holds it writes its user's
// number into it, so that a start kept out can say whose copy runs; nothing
// else in it is ever read, and nothing written but by the holder.
//
// Whoever may write the folder (and so change the archives) takes the lock
// or is refused; whoever may only read it runs without it. The file's mode
// follows the folder, whatever the file-creation mask: read and write for
// each class of users (owner, group, others) that may write the folder,
// nothing for the others, and the folder's group (as the superuser, its
// owner too). So every user who shares the folder can use the file, and a
// user who may only read the folder cannot open it, so cannot hold any lock
// on it either.
//
// A file at the lock's name that grants something to a class that may not
// write the folder, or that this user cannot open for writing (left by an
// older start with the user's mask, or by a start as the superuser, or made
// read-only), or that is not a plain file, or that has other names (which
// may name another file of the folder, or one of the superuser's, that no
// start must lock nor give the lock file's owner and mode), is replaced
// (its other names keep their file): the replacing start
// holds the file ".quorvale.lock.new" (one replacement at a time), makes
// sure with a read lock that no copy holds the old file, and renames a new
// file, already locked, over it. A file that cannot even be read, or that
// the folder does not let this user replace (the sticky bit), is left
// where it is, and the start is refused.
namespace copiaunica {

enum class Esito {
    Riservata,    // this copy holds the folder
    InUso,        // another copy, of this user or another, holds it
    SoloLettura,  // the user may not write the folder: no lock is needed,
                  // and none is taken
    SenzaBlocchi, // the folder's file system gives no locks: the program
                  // cannot keep other copies out
    Inservibile,  // the lock file (Risultato::file) cannot be used nor
                  // replaced by this user
};

struct Risultato
{
    Esito esito = Esito::SoloLettura;
    // The full path of the lock file concerned.
    QString file;
    // With InUso: the user whose copy holds the folder, as that copy wrote
    // it in the lock file, when the process written there runs as that
    // user; -1 when it said nothing readable (a copy of an older version,
    // or one that has only just taken the lock) or named a user its
    // process does not run as (anyone who may write the folder may write
    // the file).
    qint64 titolare = -1;
};

// Takes the lock of the folder; a folder this process holds already is held.
Risultato riserva(const QString &cartella);
// The lock file's name in the folder.
QString nomeFile();
// The name a replacement is made under.
QString nomeFileNuovo();
// True while this process holds the folder's lock.
bool tenuta(const QString &cartella);
// Gives the lock up (the end of the process does it too).
void rilascia();

} // namespace copiaunica
