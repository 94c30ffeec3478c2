/*
 * Declares the advance-and-balance calculator: four result boxes, each with the frame holding it,
 * and two transfer tools. Suffix 01 marks the advance column and 02 the balance column.
 */
#pragma once

#include "ici/calcolatoreici.h"

// The ICI calculator for payment as advance and balance.
class FrmICI02 : public CalcolatoreICI
{
    Q_OBJECT

public:
    FrmICI02();

    QFrame *picRisDetrazione01;
    CasellaTesto *txtRisDetrazione01;
    QFrame *picRisultato01;
    CasellaTesto *txtRisultato01;
    QFrame *picRisDetrazione02;
    CasellaTesto *txtRisDetrazione02;
    QFrame *picRisultato02;
    CasellaTesto *txtRisultato02;
    Etichetta *lblImporta01;
    Figura *imgImporta01;
    Etichetta *lblImporta02;
    Figura *imgImporta02;

    void calcola() override;
    ici::SchedaCalcolo scheda() const override;
};

FrmICI02 *frmICI02();
