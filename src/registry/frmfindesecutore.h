#pragma once

#include "registry/elencoanagrafica.h"

// The payer list: finds a card of "Esecutori.edb" for the payer card editor
// frmEsecutori, which it fills with the chosen card.
class FrmFindEsecutore : public ElencoAnagrafica
{
    Q_OBJECT

public:
    FrmFindEsecutore();

    QString percorsoArchivio() const override;
    const schede::Tracciato &tracciato() const override;
    elenchi::RigaElenco formato(const QString &chiave) const override;

protected:
    explicit FrmFindEsecutore(const Aspetto &aspetto);
    // The 24 boxes of the card and its record number.
    void scriviScelta(const elenchi::SchedaTrovata &trovata) override;
};

// The payer import list: the same list; the chosen payer's line, place,
// postcode, tax code and amounts go into the slip window.
class FrmFindEsecutore01 : public FrmFindEsecutore
{
    Q_OBJECT

public:
    FrmFindEsecutore01();

protected:
    void scriviScelta(const elenchi::SchedaTrovata &trovata) override;
};

FrmFindEsecutore *frmFindEsecutore();
FrmFindEsecutore01 *frmFindEsecutore01();
