#pragma once

// Start-up: loads the sign-in window. False when the program must end at
// once (no password stored).
bool avviaProgramma();

// The program's icon, for every window and every message box.
void impostaIconaProgramma();
