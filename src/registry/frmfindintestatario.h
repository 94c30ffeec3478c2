#pragma once

#include "registry/elencoanagrafica.h"

// The holder list: finds a card of "Intestatari.idb" for the holder card
// editor frmIntestatari, which it fills with the chosen card.
class FrmFindIntestatario : public ElencoAnagrafica
{
    Q_OBJECT

public:
    FrmFindIntestatario();

    QString percorsoArchivio() const override;
    const schede::Tracciato &tracciato() const override;
    elenchi::RigaElenco formato(const QString &chiave) const override;

protected:
    explicit FrmFindIntestatario(const Aspetto &aspetto);
    // The twelve boxes of the card and its record number.
    void scriviScelta(const elenchi::SchedaTrovata &trovata) override;
};

// The holder import list: the same list; the chosen holder's name lines and
// account (when it has one) go into the slip window.
class FrmFindIntestatario01 : public FrmFindIntestatario
{
    Q_OBJECT

public:
    FrmFindIntestatario01();

protected:
    void scriviScelta(const elenchi::SchedaTrovata &trovata) override;
};

FrmFindIntestatario *frmFindIntestatario();
FrmFindIntestatario01 *frmFindIntestatario01();
