#pragma once

#include <QList>
#include <QString>

// The fonts the layouts name are stood in for by free fonts, each chosen by
// measuring its widths against the captions and boxes it has to fit:
// - Arial, Times New Roman and Courier New by the Liberation fonts, drawn to
//   the same widths;
// - Tahoma by the Tahoma of the fonts-wine package, drawn to the original's
//   widths (it is not on the font path: it is loaded from its file); should
//   that file be missing, by DejaVu Sans Condensed, which still keeps every
//   print caption inside its space;
// - Verdana by DejaVu Sans, whose widths are close to Verdana's and keep
//   every window caption inside its control;
// - Wingdings by DejaVu Sans, which carries the few symbols used.
namespace caratteri {

struct Sostituto
{
    QString originale;   // the family a layout names
    QString famiglia;    // the family the program really uses for it
    QString riserva;     // used when famiglia is not installed (empty: none)
};

// The stand-ins, one row per family the layouts name.
const QList<Sostituto> &sostituti();

// Loads the font files that are not on the font path and sets the
// substitutions. Needs the GUI application; safe to call more than once.
void impostaSostituti();

} // namespace caratteri
