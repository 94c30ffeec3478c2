#pragma once

#include <QPixmap>
#include <QSize>

// The ICI calculator's own pictures, drawn at run time.
namespace disegniici {

QPixmap ingranaggio(int lato);      // the decimal-separator settings
QPixmap trasferimento(int lato);    // the transfer into the slip: a green arrow
QPixmap documento(int lato);        // the calculation sheet: a page with a "W"

} // namespace disegniici
