#pragma once

#include <QString>

// Amounts in words for the slip: the whole-euro part of an amount in
// Italian, as one unbroken word ("DUEMILAUNO", "VENTUNOMILA").
//
// An amount is held as currency: ten-thousandths of a euro in a signed
// 64-bit integer.
namespace assegno {

// The text of the euro box read as a number: blanks skipped, an optional
// sign, digits with "." as decimal point, reading stopping at the first
// character that cannot continue the number; nothing numeric reads as 0.
double valoreTesto(const QString &testo);
// The number as currency; false when it lies beyond the currency's range.
bool inValuta(double valore, qint64 *valuta);
// From 1 000 000 000 euros on an amount is not a valid slip amount.
bool eccedente(qint64 valuta);
// The amount rounded to whole euros with the user's thousands separator
// between groups of three digits (1.000.000.000).
QString formatoMigliaia(qint64 valuta);
QString formatoMigliaia(double valore);
// The warning shown for an amount that is not valid.
void avvisoBluff(const QString &importo);

} // namespace assegno

// The words of the whole euros of valuta: empty for amounts below one euro
// and for negative ones; capitals, or lower case when maiuscolo is false.
// Amounts of a million million euros or more cannot be worded: the result
// is empty and *convertito (when given) false.
QString Assegno(qint64 valuta, bool maiuscolo = true, bool *convertito = nullptr);
