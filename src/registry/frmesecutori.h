/*
 * Declares the payer card editor on top of ArchivioAnagrafico. Its overrides give the base the
 * payer file, an empty payer card, txtEsecutore as the first box and the word "esecutore", and
 * route the list, backup and check commands to other windows.
 */
#pragma once

#include "registry/archivioanagrafico.h"

// The payer card editor: one card of "Esecutori.edb".
class FrmEsecutori : public ArchivioAnagrafico
{
    Q_OBJECT

public:
    FrmEsecutori();

    void apriElenco() override;
    void apriBackup() override;
    void apriControlloIva() override;
    void apriControlloCF() override;
    void apriControlloCarta() override;

    // Builds the Word sheet from the boxes' current text.
    word::Scheda foglioWord() const override;

    Etichetta *lblEsecutore;
    CasellaTesto *txtEsecutore;
    Etichetta *lblComune;
    CasellaTesto *txtComune;
    Etichetta *lblUbiCap;
    CasellaTesto *txtUbiCap;

    // The group box that holds the six euro and cent pairs declared after it.
    QGroupBox *fraMittente;
    CasellaTesto *txtTerreni;
    CasellaTesto *txtTerreniCent;
    CasellaTesto *txtAree;
    CasellaTesto *txtAreeCent;
    CasellaTesto *txtAbitazione;
    CasellaTesto *txtAbitazioneCent;
    CasellaTesto *txtAltri;
    CasellaTesto *txtAltriCent;
    CasellaTesto *txtDetrazione;
    CasellaTesto *txtDetrazioneCent;
    CasellaTesto *txtCifre;
    CasellaTesto *txtCentCifra;
    Etichetta *lblNot;

protected:
    std::unique_ptr<schede::FileSchede> archivio() const override;
    std::unique_ptr<schede::Scheda> schedaVuota() const override;
    CasellaTesto *primoCampo() const override { return txtEsecutore; }
    QString soggetto() const override { return QStringLiteral("esecutore"); }
};

FrmEsecutori *frmEsecutori();
