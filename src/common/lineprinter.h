#pragma once

#include <QFont>
#include <QList>
#include <QString>

#include <functional>

// The line printer: prints a text on the current printer as lines that fit
// between the margins, breaking at blanks, with page breaks. Lists,
// summaries and help topics print through it.
namespace stampalinee {

// Margins in the printer's current scale unit.
struct Margini
{
    double sinistro = 0;
    double destro = 0;
    double superiore = 0;
    double inferiore = 0;
};

enum class Allineamento { Sinistra, Destra, Centro };

// One printed line of a text.
struct Pezzo
{
    QString testo;
    bool rigaVuota = false;
};

// Splits one line (no line ends in it) into the pieces that fit the width,
// measured by larghezza: breaks at the last blank that keeps the front part
// within the width (the piece keeps that blank, the next starts after the
// blanks that follow); a word wider than the width is cut after as many
// characters as fit, at least one.
QList<QString> spezzaRiga(const QString &riga, double larghezzaUtile,
                          const std::function<double(const QString &)> &larghezza);

// The printed lines of one line: an empty line is one empty piece; a line
// that begins with blanks keeps them on every piece it breaks into, each
// piece fitting the width with them.
QList<QString> pezziRiga(const QString &riga, double larghezzaUtile,
                         const std::function<double(const QString &)> &larghezza);

} // namespace stampalinee

// Prints testo (lines separated by CR LF) in the given font from the current
// vertical position, which moves to the top margin when it is above it; the
// document stays open for the caller to end. False when there was nothing to
// print, no room between the margins, or a printer failure; with
// segnalaErrore a failure also shows the print-failure message, unless the
// user called the job off.
bool StampaTesto(const QString &testo, const QFont &carattere, stampalinee::Allineamento allineamento,
                 const stampalinee::Margini &margini, bool segnalaErrore = true);
