#pragma once

#include "common/elenchi.h"

#include <QString>

// The lines of the registry lists, one format per key code: "carica" (the
// opening list, every card), "cc", "pi" and "cf" (the cards whose key field
// is not blank). Each line ends with "  [ Rec. n ]".
namespace elencoanagrafica {

inline const QString kApertura = QStringLiteral("carica");
inline const QString kCategoria = QStringLiteral("cc");
inline const QString kPartitaIva = QStringLiteral("pi");
inline const QString kCodiceFiscale = QStringLiteral("cf");

// True for the four key codes, compared exactly.
bool chiaveValida(const QString &chiave);

// Holders: the name lines, the account, the VAT number or the tax code first.
elenchi::RigaElenco formatoIntestatari(const QString &chiave);
// Payers: the payer line, the municipality, the VAT number or the tax code
// first, with the municipality and the key's contact.
elenchi::RigaElenco formatoEsecutori(const QString &chiave);

} // namespace elencoanagrafica
