#pragma once

#include "common/formprint.h"

#include <QList>

namespace grafica {

// The back of the slip on plain paper: the filling-in instructions, in slip
// coordinates like the front.
QList<modulo::Voce> retro();

} // namespace grafica
