#pragma once

#include "common/controls.h"
#include "common/window.h"

#include "reports/valori.h"

class QFrame;
namespace elenchi {
class ListaRighe;
}

// The slip search: the slips of the year open in the slip window, one line
// each, under one of five keys; the chosen slip goes back into the slip
// window.
class FrmFindValori : public Finestra
{
    Q_OBJECT

public:
    FrmFindValori();

    // Fills List1 with the lines of the key (the opening list by amount).
    void riempi(valori::Chiave chiave);
    // Loads the slip of the selected line into the slip window and closes.
    void caricaScelta();
    // Prints the list.
    void stampa();

    Pulsante *cmdData;
    Pulsante *cmdTotale;
    Pulsante *cmdEsecutore;
    Pulsante *cmdCliente;
    CasellaTesto *Text1;
    Etichetta *lblInfo;
    elenchi::ListaRighe *List1;
    Etichetta *lblClick;
    Etichetta *lblMemory;
    Figura *picStampa;
    Figura *picChiudi01;
    Figura *picChiudi02;
    Figura *imgTitolo;
    Figura *imgOrdina;
    Figura *imgInfo;
    Figura *imgLogo;
    QFrame *Line1;

protected:
    void caricamento() override;

private:
    Pulsante *pulsanteChiave(valori::Chiave chiave) const;
};

FrmFindValori *frmFindValori();
