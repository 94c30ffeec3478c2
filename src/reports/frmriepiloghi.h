#pragma once

#include "common/controls.h"
#include "common/window.h"

#include "reports/riepilogo.h"

class QComboBox;
class QFrame;
class QGroupBox;
namespace elenchi {
class ListaRighe;
}

// The summary window: the payments of one year, all of them, by one payer or
// in favour of one holder, with their count and total, and their print.
class FrmRiepiloghi : public Finestra
{
    Q_OBJECT

public:
    FrmRiepiloghi();

    // Fills the payer and holder lists from the year archive (done once,
    // when the window first shows).
    void riempiNomi();
    // Forward: builds the chosen summary and shows it; back: the choice page.
    void avanti();
    void indietro();
    // False, after saying so, when the archive is there but cannot be read.
    bool archivioLeggibile();
    // The summary of the chosen kind into the summary page.
    void costruisci(riepilogo::Tipo tipo);
    // The horizontal extent of the summary list: its widest line.
    void AdattaLarghezzaLista();
    // The print of the summary on screen.
    void stampa();

    // The choice page.
    QWidget *picContainer;
    QGroupBox *fraTipoSaldo;
    Opzione *optPagatore;
    QComboBox *txtPagatore;
    Opzione *optBeneficiario;
    QComboBox *txtBeneficiario;
    Opzione *optTutti;
    QFrame *Line6;
    QFrame *Line7;
    Figura *imgLogo0;
    Figura *imgLogo1;
    QFrame *Shape1;
    Etichetta *lblFile;

    // The summary page.
    QWidget *picRiepilogo;
    Etichetta *lblTitolo;
    elenchi::ListaRighe *lstRiepilogo;
    Etichetta *lblImportoTit;
    Etichetta *lblImporto;
    Etichetta *lblNumVers;
    Figura *cmdStampa;
    Etichetta *lblStampa;

    Pulsante *cmdEsci;
    Pulsante *cmdIndietro;
    Pulsante *cmdAvanti;
    Figura *imgDex;

    // The horizontal extent set by AdattaLarghezzaLista, in pixels.
    int estensioneOrizzontale() const;

protected:
    void showEvent(QShowEvent *e) override;
    void chiusuraRichiesta() override;

private:
    void scegli(Opzione *opzione);
    void aggiornaAvanti();

    int m_estensione = 0;
    bool m_nomiCaricati = false;
};

FrmRiepiloghi *frmRiepiloghi();
