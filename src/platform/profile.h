#pragma once

#include <QString>

// Profile (INI) files with the classic semantics:
// - section and key names compare case-insensitively, blanks around them ignored;
// - a value reads back without blanks at either end and without one pair of
//   enclosing quotes (single or double), cut to buffer size - 1 characters;
// - a write replaces the key's line, or adds the key (and its section) when
//   missing, creating the file if needed, and leaves every other line as it was;
// - the file is Windows-1252 text and is saved whole and atomically.
namespace profilo {

QString leggi(const QString &percorso, const QString &sezione, const QString &chiave,
              const QString &predefinito = QString(), int dimensioneBuffer = 256);

// False when the file could not be written; the old file is then unchanged.
bool scrivi(const QString &percorso, const QString &sezione, const QString &chiave,
            const QString &valore);

} // namespace profilo
