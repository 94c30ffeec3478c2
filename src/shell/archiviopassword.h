#pragma once

#include "file/archiviofile.h"

#include <QString>
#include <QtGlobal>

// The password store "unins000.dll" of the program folder (its format and
// reader: file/archiviofile.h).
namespace archiviopassword {

// The password a new installation's store holds (in capitals).
inline const QString kPredefinita = QStringLiteral("bravissimoquel");

// The store's path in the program folder.
QString percorso();

// The scrambled password the program folder's store holds (leggi(file) for
// any other store).
QString leggi();

// A password as the sign-in and the change compare it: upper-cased, then
// without blanks at either end.
QString normalizza(const QString &password);

// The line value that reads back exactly as the scrambled text: put between
// double quotes when it begins or ends with a blank or a quotation mark,
// which the profile read would otherwise strip.
QString valoreRiga(const QString &cifrata);

// Stores the normalised password P scrambled under itself and checks the
// result by reading the store back and unscrambling it. False when the
// write failed or the store does not give P back; the store then holds
// what it held before.
bool scrivi(const QString &file, const QString &normalizzata);

// How a message tells the administrator to make the store of the data
// folder cartella: the install's command for it, with this program's own
// folder (installazione::comandoCartellaDati), and, where the install does
// not take the folder's name (no UTF-8, which the menu entry it writes
// needs), what must come first (a sentence that begins with a blank; empty
// otherwise), the command then naming kNuovoNome in the folder's place.
inline const QString kNuovoNome = QStringLiteral("NUOVO_NOME");
QString comandoInstallazione(const QString &cartella);
QString primaDellInstallazione(const QString &cartella);

// The stop message shown when no password, or a damaged one, is stored in
// a program folder of one's own (the data folder is the executable's).
void mostraProgrammaNonInstallato();
// The stop message for a store that holds no password the program can use:
// the one above in a program folder of one's own; for a data folder named
// at the start, one that names the store and says how a new one is made.
void mostraArchivioNonValido();

} // namespace archiviopassword
