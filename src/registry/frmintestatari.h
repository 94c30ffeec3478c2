/*
 * Declares the holder card editor on top of ArchivioAnagrafico. Its overrides give the base the
 * holder file, an empty holder card, txtIntestatario01 as the first box and the word
 * "intestatario", and route the list, backup and check commands to other windows.
 */
#pragma once

#include "registry/archivioanagrafico.h"

// The holder card editor: one card of "Intestatari.idb".
class FrmIntestatari : public ArchivioAnagrafico
{
    Q_OBJECT

public:
    FrmIntestatari();

    void apriElenco() override;
    void apriBackup() override;
    void apriControlloIva() override;
    void apriControlloCF() override;
    void apriControlloCarta() override;

    word::Scheda foglioWord() const override;

    CasellaTesto *txtIntestatario01;
    CasellaTesto *txtIntestatario02;
    Etichetta *lblCC;
    CasellaTesto *txtCC;
    Etichetta *lblNot;

protected:
    std::unique_ptr<schede::FileSchede> archivio() const override;
    std::unique_ptr<schede::Scheda> schedaVuota() const override;
    CasellaTesto *primoCampo() const override { return txtIntestatario01; }
    QString soggetto() const override { return QStringLiteral("intestatario"); }
};

FrmIntestatari *frmIntestatari();
