#pragma once

#include <QString>

// The settings file of the print margins and the margin texts.
//
// "Cedolarini.ini" in the program folder keeps, in section "Margini" (both
// slip prints) and "Margini F24" (the F24 print), the left and the top margin
// under "Sinistro" and "Superiore", plus the three parts the margin dialog
// composed each one from. A margin travels as a short text, its value
// (ValoreMargine): sign, whole centimetres, a comma, the digits after the
// comma, for example "+1,5" or "-0,25".
namespace margini {

inline const QString kFile = QStringLiteral("Cedolarini.ini");
inline const QString kSezione = QStringLiteral("Margini");
inline const QString kSezioneF24 = QStringLiteral("Margini F24");

inline const QString kSinistro = QStringLiteral("Sinistro");
inline const QString kSegnoSin = QStringLiteral("Segno sin.");
inline const QString kCmSin = QStringLiteral("Cm sin.");
inline const QString kMmSin = QStringLiteral("Mm sin.");
inline const QString kSuperiore = QStringLiteral("Superiore");
inline const QString kSegnoSup = QStringLiteral("Segno sup.");
inline const QString kCmSup = QStringLiteral("Cm sup.");
inline const QString kMmSup = QStringLiteral("Mm sup.");

// The path of the settings file.
QString percorsoFile();

// One entry of the settings file; empty when the file, the section or the
// key is missing.
QString leggi(const QString &sezione, const QString &chiave);
// Writes one entry, creating what is missing; false when the file could not
// be written (it is then left as it was).
bool scrivi(const QString &sezione, const QString &chiave, const QString &valore);

// The message shown when margins could not be saved.
void avvisaNonSalvati();

} // namespace margini

// The text of a margin from its three parts, each trimmed of blanks:
// sign, whole centimetres, ",", the digits after the comma.
QString ValoreMargine(const QString &segno, const QString &cm, const QString &mm);

// A margin text turned into centimetres with the program's comma rule,
// whatever the user's locale: an optional sign, one or two digits, and
// optionally a comma and one or two further digits, as a margin dialog
// writes it. Anything else, the empty text and a value no dialog could set
// included, is 0. "+1,5" and "+1,50" are 1.5; "+1,15" is 1.15.
double CentimetriMargine(const QString &testo);
