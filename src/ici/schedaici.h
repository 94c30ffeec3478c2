#pragma once

#include "common/esportaword.h"

#include <QList>
#include <QPair>
#include <QString>

// The calculation sheet: the word-processor sheet of the program (a title,
// a table of labels and values, the date and time of its creation), opened
// for the user and never saved by the program.
namespace ici {

struct SchedaCalcolo
{
    QString titolo;
    QList<QPair<QString, QString>> righe;  // label, value
};

word::Scheda schedaWord(const SchedaCalcolo &scheda);

// The export, on behalf of the calculator window (word::EsportaSchedaWord):
// when no word processor is installed or it cannot start, the message and
// nothing else; otherwise the document opens in it. A document that could
// not be written is passed over without a message.
void esportaScheda(Finestra *finestra, const SchedaCalcolo &scheda);

} // namespace ici
