#pragma once

#include <QString>
#include <QtGlobal>

// Profile (INI) files with the classic semantics:
// - section and key names compare case-insensitively, blanks around them ignored;
// - a value reads back without blanks at either end and without one pair of
//   enclosing quotes (single or double), cut to buffer size - 1 characters;
// - a write replaces the key's line, or adds the key (and its section) when
//   missing, creating the file if needed, and leaves every other line as it was;
// - the file is Windows-1252 text and is saved whole and atomically;
// - a file longer than byteMassimi is none the program wrote: it reads as
//   missing and is not rewritten, and no write makes a file longer.
namespace profilo {

// The longest settings file: far more than the few keys the program keeps.
constexpr qint64 kByteMassimi = 64 * 1024;

QString leggi(const QString &percorso, const QString &sezione, const QString &chiave,
              const QString &predefinito = QString(), int dimensioneBuffer = 256,
              qint64 byteMassimi = kByteMassimi);

// False when the file could not be written (errno EFBIG: it, or what it
// would become, is longer than byteMassimi); the old file is then unchanged.
bool scrivi(const QString &percorso, const QString &sezione, const QString &chiave,
            const QString &valore, qint64 byteMassimi = kByteMassimi);

} // namespace profilo
