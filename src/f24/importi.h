#pragma once

#include <QString>

class CasellaTesto;
class QWidget;

// The amounts of the F24 window: texts with a decimal comma that end with
// exactly two decimals once their box has been left.
namespace f24 {

// The rounding of the amounts: the multiple of 10^-decimali nearest to
// valore, a value halfway going towards plus infinity (2,5 -> 3; -2,5 -> -2).
double Arrotonda(double valore, int decimali);

// An amount text read as a number: an optional sign, digits and at most one
// comma followed by digits, blanks around ignored; the comma is the decimal
// separator whatever the locale. False (and 0) for anything else.
bool leggiImporto(const QString &testo, double *valore);

// A number in the general form: 15 significant digits, decimal comma, no
// thousands separator, no trailing zeros, no comma for a whole number.
QString formaGenerale(double valore);

// Completes an amount to two decimals: ",00" after a text without a comma,
// "0" after a text whose first comma is its second-last character; any other
// text stays as it is. posVirgola receives the position (from 1) of the
// first comma, 0 when there is none.
QString CompletaDecimali(const QString &testo, int *posVirgola = nullptr);

// What leaving an amount box makes of its text: empty stays empty; otherwise
// the number (0 when the text does not read as one) rounded to the cent and
// completed to two decimals (posVirgola as CompletaDecimali gives it).
// soloVirgola is set when the text, trimmed, is a lone comma (the box then
// empties and warns).
QString NormalizzaImporto(const QString &testo, bool *soloVirgola = nullptr, int *posVirgola = nullptr);

// The key rule of an amount box: Enter moves on to successivo; Backspace,
// the digits and the comma pass; a full stop, and a comma typed after a
// comma, are refused with their warnings; any other character with the
// numbers warning.
void FiltroImporto(CasellaTesto *casella, QWidget *successivo);

} // namespace f24
