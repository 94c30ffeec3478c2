#pragma once

#include "common/controls.h"
#include "common/window.h"

// The spreadsheet export of the year chosen in the year chooser, which
// stays open beneath: every slip of the year archive becomes a row of a new
// spreadsheet, opened for the user and left unsaved. The desktop is asked
// first whether it has a spreadsheet application, and the window unloads
// once the sheet has been handed to it; meanwhile the window waits for the
// desktop (Finestra::attendiDesktop).
class FrmToExcel : public Finestra
{
    Q_OBJECT

public:
    FrmToExcel();

    // The export ("Esporta").
    void esporta();

    Pulsante *cmdEsporta;
    QWidget *picContainer;
    Figura *imgFoglio;
    Figura *imgExcel;
    Figura *imgHourglass;
    Etichetta *lblInfo01;
    Etichetta *lblInfo02;
    Etichetta *lblAttendere;
    Etichetta *lblExport01;
    CasellaTesto *txtEsportati;
    Etichetta *lblTotale;

protected:
    void caricamento() override;

private:
    // The export once the desktop has a spreadsheet application.
    void scriviEConsegna();
    // Ready for another try.
    void pronta();
};

FrmToExcel *frmToExcel();
