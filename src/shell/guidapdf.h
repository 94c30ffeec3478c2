#pragma once

#include <QString>

class QTextDocument;

// The user guide of the program folder, laid out from its HTML text on A4
// pages with their numbers at the foot.
namespace guidapdf {

// The first heading that ends a page (the text it introduces begins on a
// later page) and has no page break of its own before it: the number of its
// block, or of the first of the headings right above it; -1 when there is
// none. The document must be paginated (a page size of its own).
int titoloInFondo(const QTextDocument &doc);

// Writes the guide as a PDF; false with a reason when it cannot.
bool scrivi(const QString &html, const QString &file, QString *errore = nullptr);

} // namespace guidapdf
