#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace elenchi {
class RigaElenco;
class RigheCompatte;
class SchedaLetta;
}

// The slip search: the list line of a slip under each key, and the order of
// amounts of the opening list.
namespace valori {

// The keys of the search list, as the hidden lblMemory holds them.
enum class Chiave { Apertura, Conto, Intestatario, Esecutore, Causale };

QString testoChiave(Chiave chiave);
// False when the text is none of the five keys (compared exactly).
bool chiaveDaTesto(const QString &testo, Chiave *chiave);

// The line format of the key: the key's fields, without blanks at their
// ends, joined by the key's texts, then "  [ n ]" with the slip's number.
const elenchi::RigaElenco &formato(Chiave chiave);
QString rigaValori(Chiave chiave, const elenchi::SchedaLetta &cedolarino);

// The leading number of a text read from its first character: blanks,
// tabs and line feeds are passed over anywhere; an optional sign, digits, a
// "." with further digits, an optional power of ten (E, a sign, digits);
// "&H" and "&O" introduce a hexadecimal and an octal number. Reading stops
// at the first character that does not fit; no number reads as 0.
double numeroIniziale(QStringView testo);

// Orders the opening list by amount: within each group of neighbouring
// lines the first positive whole number of each line rises from top to
// bottom (the list is already in text order; see valori.cpp).
void RiordinaImporti(QStringList &righe);
// The same on compact lines already in text order (row r: line ordine[r]).
void RiordinaImporti(const elenchi::RigheCompatte &righe, std::vector<quint32> &ordine);

} // namespace valori
