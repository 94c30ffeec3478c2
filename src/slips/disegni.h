#pragma once

#include <QPixmap>

// The pictures of the slip windows: icons, the euro sign, the postal mark,
// the calendar and the logo, drawn by the program itself.
namespace disegni {

enum class Figura {
    Nuovo, Salva, Cerca, ModelloF24, Stampa, Calcolatrice, Elimina,
    Importa, Esporta, Controlla, Guida, Chiudi,
    Primo, Indietro, Avanti, Ultimo,
    Euro, MarchioPostale, Calendario, Logo,
    Backup, FoglioCalcolo, Impostazioni, Margini,
};

QPixmap disegno(Figura figura, int larghezza, int altezza);

} // namespace disegni
