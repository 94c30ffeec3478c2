#pragma once

#include <QString>

#include <cstdint>

// The password scrambler: a keyed, reversible substitution over the 95
// printable ASCII characters (codes 32 to 126), driven by the program's own
// generator. The key is always the password itself: the store holds
// CodificaPassword(P, P), and a typed password T is right when
// DecodificaPassword(T, stored) gives T back.
//
// Characters of the text outside codes 32 to 126 leave no trace in the
// result and take no draw; every character of the key counts for the seed.

// The generator's seed for a key.
std::int32_t SemePassword(const QString &chiave);

// Append the scrambled / unscrambled form of testo under chiave to risultato.
void CodificaPassword(const QString &chiave, const QString &testo, QString &risultato);
void DecodificaPassword(const QString &chiave, const QString &testo, QString &risultato);

// The same, returning the result.
QString CodificaPassword(const QString &chiave, const QString &testo);
QString DecodificaPassword(const QString &chiave, const QString &testo);
