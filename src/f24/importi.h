#pragma once

#include "common/importi.h"

#include <QString>

class CasellaTesto;
class QWidget;

// The amounts of the F24 window: texts with a decimal comma that end with
// exactly two decimals once their box has been left.
namespace f24 {

// The rounding and the two-decimal completion are the program's shared ones.
using ::Arrotonda;
using ::CompletaDecimali;

// An amount text read with the program's comma rule (LeggiDecimale): an
// optional sign, digits and at most one comma, blanks around ignored,
// whatever the locale. False (and 0) for anything else.
bool leggiImporto(const QString &testo, double *valore);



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
