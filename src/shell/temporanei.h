#pragma once

#include <QString>

// The temporary files that whole-file rewrites killed half-way leave behind
// (see filesicuro::FileTemporaneo), for the files the program rewrites: the
// year archives, the two registries, the settings file, the password store
// and the backup copies.
namespace temporanei {

// Whether nome is the name of a file the program rewrites whole.
bool fileDelProgramma(const QString &nome);

// Removes from cartella the leftover temporary files of those files that
// nobody is writing (filesicuro::rimuoviRimasti); the number removed.
int rimuoviRimasti(const QString &cartella);
// The same in a folder already open.
int rimuoviRimasti(int cartella);

} // namespace temporanei
