#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The password store "unins000.dll": a profile file whose section
// "Uninstall", key "Settings", holds the scrambled sign-in password. Its
// name, its bound and its reader are here, where the install finds them as
// the program does: the install makes a data folder's first store and
// judges what stands at its name by what it holds, with the very reader
// the program signs in with.
namespace archiviopassword {

inline const QString kFile = QStringLiteral("unins000.dll");
// The longest store: its one section and line take a few hundred bytes.
constexpr qint64 kByteMassimi = 4096;

inline const QString kSezione = QStringLiteral("Uninstall");
inline const QString kChiave = QStringLiteral("Settings");
// The longest value the store gives back.
constexpr int kLunghezzaMassima = 255;

// The scrambled password as a store holding these bytes gives it back (no
// blanks at either end, one pair of enclosing quotes off): at most 255
// characters, or 256 for a longer value, which integro() then refuses.
QString cifrataIn(const QByteArray &contenuto);
// The same for the store file (empty when it cannot be read, as for a
// file that is no plain file with one name, or longer than a store).
QString leggi(const QString &file);

// Whether a stored value can be a scrambled password: not empty nor only
// blanks, no longer than the store keeps (a longer one is read as 256
// characters), and only the characters the scrambler writes (codes 32 to
// 126). Anything else is a damaged store.
bool integro(const QString &cifrata);

// Whether a normalised password could ever sign in once stored: only
// characters of codes 32 to 126, and no more than the store gives back.
bool soloCaratteriAmmessi(const QString &normalizzata);

} // namespace archiviopassword
