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
namespace guidapdf {

// Writes the guide as a PDF; false with a reason when it cannot.
bool scrivi(const QString &html, const QString &file, QString *errore = nullptr);

} // namespace guidapdf
