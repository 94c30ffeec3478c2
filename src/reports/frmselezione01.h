#pragma once

#include "common/controls.h"
#include "common/window.h"

#include <QStringList>

class QGroupBox;

// The summary year chooser: a four-digit year, preset to the current one,
// opens the summary window on that year's archive.
class FrmSelezione01 : public Finestra
{
    Q_OBJECT

public:
    FrmSelezione01();

    // "Avanti >>" (also Enter in the year box): year check, then the year
    // goes to the summary window, which takes this window's place.
    void avanti();
    static QString titoloGuida();
    static QStringList paragrafiGuida();

    QWidget *picContainer;
    Pulsante *cmdLogo;
    QGroupBox *fraAnno;
    Figura *imgCalendario;
    CasellaTesto *txtAnno;
    Pulsante *cmdAnno;
    QWidget *picImpostazioni;
    Etichetta *lblImposta;
    Pulsante *picSettings;
    Pulsante *cmdGuida;
    Pulsante *cmdChiudi;

protected:
    void caricamento() override;

private:
    void avvisoAnno();
};

FrmSelezione01 *frmSelezione01();
