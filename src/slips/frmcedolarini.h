#pragma once

#include "common/controls.h"
#include "common/window.h"

#include <QList>
#include <QPair>
#include <QStringList>

class QCheckBox;
class QGroupBox;

// The slip window: one payment slip of the open year archive, laid out like
// the postal form, with browsing, new, save and delete, the amount in words
// and the tools that hand the slip to other windows.
class FrmCedolarini : public Finestra
{
    Q_OBJECT

public:
    FrmCedolarini();

    enum class Verso { Primo, Precedente, Successivo, Ultimo };

    // Store operations.
    void NavigaSchede(Verso verso);
    void NuovaScheda();
    void SalvaScheda();
    void EliminaScheda();

    // Hand-offs to the windows that the slip window opens. Each runs when
    // its tool is used.
    void apriRicerca();          // "Trova": the slip search, modal
    void apriF24();              // "Mod. F24": the F24 window, modal
    void apriStampa();           // "Stampa": the pre-printed print dialog, modal
    void apriCalcolo();          // "Calcolo": the ICI calculator chooser, modal
    void importaIntestatario();  // the holder pick list, modal
    void importaEsecutore();     // the payer pick list, modal
    void esportaIntestatario();  // the holder registry card, filled, modal
    void esportaEsecutore();     // the payer registry card, filled, modal
    void apriControllo();        // the tax-code checker, modal
    void apriGuida();            // the help topic

    // What the holder and payer exports write into the registry cards: the
    // control name there and the text (without blanks at its ends), in order.
    QList<QPair<QString, QString>> campiEsportazioneIntestatario() const;
    QList<QPair<QString, QString>> campiEsportazioneEsecutore() const;
    // The help topic: its title and paragraphs.
    static QString titoloGuida();
    static QStringList paragrafiGuida();

    // The slip face.
    QWidget *picContainer;
    Etichetta *lblIntestazione;
    Figura *imgBancoPosta;
    Etichetta *lblArchivio;
    Figura *picEuro;
    Etichetta *lblCC;
    CasellaTesto *txtCC;
    Etichetta *lblEuro;
    CasellaTesto *txtCifre;
    Etichetta *lblVirgola;
    CasellaTesto *txtCentCifra;
    Etichetta *lblLettere;
    CasellaTesto *Display;
    Etichetta *lblBarra;
    CasellaTesto *txtCentCifra02;

    QGroupBox *fraIntestatario;
    CasellaTesto *txtIntestatario01;
    CasellaTesto *txtIntestatario02;
    Figura *imgEsporta01;

    QGroupBox *fraCausale;
    Etichetta *lblEsecutore;
    CasellaTesto *txtEsecutore;
    Figura *imgEsporta02;
    Etichetta *lblComune;
    CasellaTesto *txtComune;
    Etichetta *lblCap;
    CasellaTesto *txtUbiCap;
    Etichetta *lblCodFisc;
    CasellaTesto *txtCodFisc;
    Pulsante *cmdControlla;

    QGroupBox *fraMittente;
    Etichetta *lblTerreni;
    CasellaTesto *txtTerreni;
    CasellaTesto *txtTerreniCent;
    Etichetta *lblAree;
    CasellaTesto *txtAree;
    CasellaTesto *txtAreeCent;
    Etichetta *lblAbitazione;
    CasellaTesto *txtAbitazione;
    CasellaTesto *txtAbitazioneCent;
    Etichetta *lblAltri;
    CasellaTesto *txtAltri;
    CasellaTesto *txtAltriCent;
    Etichetta *lblDetrazione;
    CasellaTesto *txtDetrazione;
    CasellaTesto *txtDetrazioneCent;

    QWidget *picNote;
    Etichetta *lblNumFab;
    CasellaTesto *txtNumFab;
    Etichetta *lblAnnoImposta;
    CasellaTesto *txtAnnoImposta;
    QCheckBox *chkAcconto;
    QCheckBox *chkSaldo;
    QCheckBox *chkRavvedimento;

    QWidget *picFrecce;
    Pulsante *cmdPrimo;
    Pulsante *cmdIndietro;
    Etichetta *lblPosizione;
    Pulsante *cmdAvanti;
    Pulsante *cmdUltimo;

    // Outside the slip face.
    Figura *imgImporta01;
    Figura *imgImporta02;
    Figura *picGuida;
    QWidget *picControlli;
    Figura *imgNuovo;
    Etichetta *lblNuovo;
    Figura *imgSalva;
    Etichetta *lblSalva;
    Figura *imgCerca;
    Etichetta *lblCerca;
    Figura *imgImposta;
    Etichetta *lblImposta;
    Figura *imgStampa;
    Etichetta *lblStampa;
    Figura *imgCalcolaICI;
    Etichetta *lblCalcolaICI;
    Figura *imgGuida;
    Etichetta *lblGuida;
    QWidget *picPulsanti;
    Pulsante *cmdChiudi;
    Etichetta *lblFile;

    // The 20 boxes of the Enter ring, in ring order.
    QList<CasellaTesto *> anello() const { return m_anello; }

protected:
    void caricamento() override;
    void scaricamento() override;

private:
    void costruisci();
    void collega();
    void aggiornaDisplay();

    QList<CasellaTesto *> m_anello;
};

FrmCedolarini *frmCedolarini();
