#pragma once

#include "ici/calcolatoreici.h"

// The ICI calculator for payment in a single instalment.
class FrmICI : public CalcolatoreICI
{
    Q_OBJECT

public:
    FrmICI();

    QFrame *picRisDetrazione;
    CasellaTesto *txtRisDetrazione;
    QFrame *picRisultato;
    CasellaTesto *txtRisultato;
    Etichetta *lblImporta;
    Figura *imgImporta;

    void calcola() override;
    ici::SchedaCalcolo scheda() const override;
};

FrmICI *frmICI();
