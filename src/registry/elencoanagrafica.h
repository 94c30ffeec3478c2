#pragma once

#include "common/controls.h"
#include "common/elenchi.h"
#include "common/window.h"

class QGroupBox;

// The registry list window: the cards of one registry, one line each, under
// one of four keys (the code in lblMemory), with type-ahead, tooltip, print
// and the pick that loads the chosen card into the window that the list
// serves. The four list windows are its instances.
class ElencoAnagrafica : public Finestra
{
    Q_OBJECT

public:
    // The differences between the instances.
    struct Aspetto
    {
        QString nome;               // object name
        QString didascalia;         // window caption
        int larghezza = 5880;       // twips
        QString categoria;          // caption of cmdCategoria
        QString banner;             // text of the banner of cmdLogo
        QString titoloConferma;     // title of the print confirmation
        QString titoloStampato;     // the printed title
    };

    explicit ElencoAnagrafica(const Aspetto &aspetto);

    // A1: the opening list of every card (key "carica").
    void costruisciApertura();
    // A2: the list of key "cc", "pi" or "cf".
    void costruisciChiave(const QString &chiave);
    // A3: the pick: loads the selected line's card and closes the window;
    // with no line selected, or none that a card gives, nothing happens.
    void scelta();
    // The print of the list.
    void stampaElenco();

    // The registry, its layout and the lines of a key.
    virtual QString percorsoArchivio() const = 0;
    virtual const schede::Tracciato &tracciato() const = 0;
    virtual elenchi::RigaElenco formato(const QString &chiave) const = 0;

    QWidget *picContainer;
    Pulsante *cmdLogo;
    QGroupBox *fraCriteri;
    Pulsante *cmdCategoria;
    Pulsante *cmdDescrizione;
    Pulsante *cmdPagamento;
    Etichetta *lblCerca;
    CasellaTesto *txtCerca;
    elenchi::ListaRighe *lstCausali;
    Etichetta *lblFaiClic;
    Pulsante *cmdGuida;
    Etichetta *lblMemory;
    Etichetta *lblTrovati;
    Pulsante *cmdChiudi;

protected:
    void caricamento() override;
    // Writes the chosen card into the target window.
    virtual void scriviScelta(const elenchi::SchedaTrovata &trovata) = 0;

private:
    void riempi(const QString &chiave);

    Aspetto m_aspetto;
};

// Writes a chosen card into its card editor, as the editor shows a stored
// card: every box of the card in record order (the notes with their line
// breaks), blank fields emptying their boxes, then lblPosizione (" n").
// A box that is not there is passed over.
void ScriviSchedaEditore(QWidget *editore, const elenchi::SchedaTrovata &trovata);
