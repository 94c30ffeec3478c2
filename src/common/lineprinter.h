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
// characters as fit, at least one. The pieces after the first fit
// larghezzaSeguito instead, when it is given (not negative).
QList<QString> spezzaRiga(const QString &riga, double larghezzaUtile,
                          const std::function<double(const QString &)> &larghezza,
                          double larghezzaSeguito = -1);

// The printed lines of one line: an empty line is one empty piece; a line
// that begins with blanks keeps them on every piece it breaks into, each
// piece fitting the width with them. With a hanging indent (rientroSeguito,
// in larghezza's unit) the pieces after the first leave that much more room
// at the left, where the caller moves them; a page too narrow for it gets
// none.
QList<QString> pezziRiga(const QString &riga, double larghezzaUtile,
                         const std::function<double(const QString &)> &larghezza,
                         double rientroSeguito = 0);

// One entry of a list print: one line (no line ends in it) in its font.
struct Voce
{
    QString testo;
    QFont carattere;
    // Kept on one page with the entry that follows it.
    bool conLaSeguente = false;
};

} // namespace stampalinee

// Prints testo (lines separated by CR LF) in the given font from the current
// vertical position, which moves to the top margin when it is above it; the
// document stays open for the caller to end. False when there was nothing to
// print, no room between the margins, or a printer failure; with
// segnalaErrore a failure also shows the print-failure message, unless the
// user called the job off.
bool StampaTesto(const QString &testo, const QFont &carattere, stampalinee::Allineamento allineamento,
                 const stampalinee::Margini &margini, bool segnalaErrore = true);

// Prints the entries of a list from the current vertical position, left
// aligned, each in its font: an entry wider than the page wraps as
// StampaTesto wraps a line, its further lines rientroSeguito (in the
// printer's scale unit) right of its first (a hanging indent, so that they
// do not read as entries of their own). An entry's lines stay on one page,
// and so do entries joined by conLaSeguente: when they do not fit what is
// left of the page, the page breaks before them. Only what is taller than a
// whole page breaks inside it, entry by entry, then line by line. The
// document stays open; false at the first printer failure (no message), or
// when there is no room between the margins.
bool StampaVoci(const QList<stampalinee::Voce> &voci, const stampalinee::Margini &margini,
                double rientroSeguito);
