#pragma once

// Start-up: loads the sign-in window. False when the program must end at
// once (no password stored).
bool avviaProgramma();
