/*
 * Copies a calculation sheet's title and label-value rows, in order, into the word-processor sheet
 * and hands that sheet to the export.
 */
#include "ici/schedaici.h"

namespace ici {

word::Scheda schedaWord(const SchedaCalcolo &scheda)
{
    word::Scheda w;
    w.titolo = scheda.titolo;
    for (const auto &[etichetta, valore] : scheda.righe)
        w.righe.append(word::Riga{etichetta, valore});
    return w;
}

void esportaScheda(Finestra *finestra, const SchedaCalcolo &scheda)
{
    word::EsportaSchedaWord(finestra, schedaWord(scheda));
}

} // namespace ici
