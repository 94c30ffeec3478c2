#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

class QTextDocument;

// The calculation sheet: a word-processor document with a title, a table
// of labels and values, and the date and time of its creation, opened for
// the user and never saved by the program.
namespace ici {

struct SchedaCalcolo
{
    QString titolo;
    QList<QPair<QString, QString>> righe;  // label, value
};

// "\r\nScheda creata in data dd/mm/yyyy alle ore hh:mm:ss"
QString rigaChiusura(const QDateTime &quando);

// The document: Arial 14 throughout; the title, two paragraph ends, the
// two-column table, then the closing line.
void componiScheda(const SchedaCalcolo &scheda, const QDateTime &quando, QTextDocument &documento);

// The export: when no word processor is installed, the message and
// nothing else; otherwise the document opens in it. A document that could
// not be written or opened is passed over without a message.
void esportaScheda(const SchedaCalcolo &scheda);

} // namespace ici
