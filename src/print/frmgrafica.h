#pragma once

#include "common/controls.h"
#include "common/formprint.h"
#include "common/window.h"

#include <QHash>
#include <QImage>

class QComboBox;
class QGroupBox;

// The plain-paper print dialog: the whole slip drawn on a blank Legal sheet,
// one side at a time (the front with the slip's data, or the back with the
// filling-in instructions).
class FrmGrafica : public Finestra
{
    Q_OBJECT

public:
    FrmGrafica();

    Figura *imgPrinter;
    Etichetta *lblStampante;
    QComboBox *cboPrinters;
    QGroupBox *fraModello;
    Opzione *optCompleto;
    Opzione *optRetro;
    Pulsante *cmdCedolarino;
    Pulsante *cmdAnnulla;
    Pulsante *cmdStampa;
    Etichetta *lblSinistro;
    Etichetta *lblSuperiore;
    Figura *imgNero;
    Figura *imgRosso;
    Figura *picScrittaICI01;
    Figura *picScrittaICI02;
    Figura *picEuro;

    // The two prints; each ends the document and closes the dialog.
    void StampaFronte();
    void StampaRetro();

protected:
    friend class Finestra;
    void caricamento() override;

private:
    // Margins and slip origin, read from the margin labels.
    modulo::Contesto contesto(bool fermaAlPrimoErrore) const;
    modulo::Sorgente sorgente() const;
    // The page set-up both sides share, up to the empty line that opens the job.
    void avviaPagina();
    // Ends the job, reports a job that could not begin or end, closes.
    void concludi();
    void mostraAnteprima(const QImage &img);

    QHash<QString, QImage> m_figure;
    QImage m_anteprimaFronte;
    QImage m_anteprimaRetro;
};

FrmGrafica *frmGrafica();

// Shows the plain-paper print dialog modal; returns when it has closed.
void MostraGrafica();
