#include "shell/avvio.h"

bool avviaProgramma()
{
    return false;
}
