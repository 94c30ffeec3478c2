#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class Finestra;
class QTextDocument;

// The word-processor sheet of a card or a calculation: a title, a table of
// two columns (labels at the left, values at the right) and a closing line
// with the date and time of the export. The sheet is opened, unsaved, in the
// desktop's word processor and left there for the user.
namespace word {

struct Riga
{
    QString etichetta;
    QString valore;  // may hold line breaks (CR LF)
};

struct Scheda
{
    QString titolo;
    QList<Riga> righe;
};

// "\r\nScheda creata in data dd/mm/yyyy alle ore hh:mm:ss".
QString rigaChiusura(const QDateTime &quando);

// The document: everything in Arial 14; the title, an empty paragraph, the
// table (one row per Riga, no borders or formatting of its own) and the
// closing line after it.
std::unique_ptr<QTextDocument> documento(const Scheda &scheda, const QDateTime &quando);

// EsportaSchedaWord: asks the desktop whether it has a word processor (its
// message, and nothing more, when not); then runs the member's own check,
// if it has one (false stops the export: the check shows its own message);
// then builds the sheet, stamped with the current date and time, and hands
// it to the word processor. A word processor that cannot start is told as
// none; a desktop that has not answered in time is said so. A sheet that
// cannot be written is passed over without a message, as every step of the
// export after the checks is. The window that asked (none: null) waits
// meanwhile (Finestra::attendiDesktop): the steps run from the event loop,
// after the call has returned, and only while the window lives.
void EsportaSchedaWord(Finestra *finestra, const Scheda &scheda, const std::function<bool()> &controllo = {});
// The same with the sheet built only after the checks.
void EsportaSchedaWord(Finestra *finestra, const std::function<Scheda()> &scheda,
                       const std::function<bool()> &controllo);

} // namespace word
