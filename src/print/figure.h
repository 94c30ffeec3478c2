#pragma once

#include <QPixmap>

// Small pictures of the print dialogs, drawn by the program.
namespace figure {

QPixmap stampante(int lato);                 // a small printer
QPixmap moduloPrestampato(int larghezza, int altezza); // the pre-printed slip, in miniature
QPixmap righello(int lato);                  // the margin link's icon
QPixmap salva(int lato);                     // a small save picture
QPixmap punto(int lato);                     // a bullet

} // namespace figure
