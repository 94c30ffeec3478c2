#pragma once

#include "slips/sceltaanno.h"

// The summary year chooser: a four-digit year, preset to the current one,
// opens the summary window on that year's archive.
class FrmSelezione01 : public SceltaAnno
{
    Q_OBJECT

public:
    FrmSelezione01();

    // "Avanti >>" (also Enter in the year box): year check, then the year
    // goes to the summary window, which takes this window's place.
    void avanti();
    static QString titoloGuida();
    static QStringList paragrafiGuida();

protected:
    void confermaAnno() override { avanti(); }
    void apriGuida() override;
};

FrmSelezione01 *frmSelezione01();
