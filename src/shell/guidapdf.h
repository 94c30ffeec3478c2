#pragma once

#include <QString>

// The user guide of the program folder, laid out from its HTML text on A4
// pages with their numbers at the foot.
//
// A page breaks only between two lines, never through one, and two rules
// choose where:
// - no page ends with a heading: a heading that would end a page goes to the
//   next one with the text it opens, and with any heading directly above it;
// - no page begins with the last line of a paragraph alone: the line before
//   it goes to the next page too (so a paragraph of two lines moves whole).
// Where keeping them would leave a page empty, the page breaks where it is
// full.
//
// The chapters are the headings of level 2. With two or more, a table of
// contents ("Indice") goes before the first, each chapter with its page, and
// the PDF's outline has a bookmark for each chapter at its heading, shown
// when the file opens. The text of a <nobr> element (a command, a path, a
// file name) is never cut across two lines.
namespace guidapdf {

// Writes the guide as a PDF; false with a reason when it cannot.
bool scrivi(const QString &html, const QString &file, QString *errore = nullptr);

} // namespace guidapdf
