#pragma once

#include "common/controls.h"
#include "common/window.h"

#include <QStringList>

class QGroupBox;

// The year chooser (SceltaAnno): a four-digit year, preset to the current
// one, opens the slip window on that year's archive; around it the tools
// that work on a whole year archive or on the print set-up.
class FrmSelezione : public Finestra
{
    Q_OBJECT

public:
    FrmSelezione();

    // "Apri archivio" (also Enter in the year box): year check, year
    // hand-over to the slip window, which takes this window's place.
    void apriArchivio();
    // The year check: the year box holds exactly four digits (blanks at its
    // ends do not count); otherwise the chooser's message, focus on the box.
    bool annoAccettato();

    // Hand-offs to the windows opened modal over the chooser, which stays
    // open beneath them. Backup and export run only after the year check.
    void apriBackup();       // the year-archive backup and restore wizard
    void apriEsportazione(); // the spreadsheet export of the year
    void apriMargini();      // the slip margin dialog
    void apriSeparatore();   // the decimal-separator window
    void apriGuida();        // the help topic
    static QString titoloGuida();
    static QStringList paragrafiGuida();

    QWidget *picContainer;
    Pulsante *cmdLogo;
    QGroupBox *fraAnno;
    Figura *imgCalendario;
    CasellaTesto *txtAnno;
    Pulsante *cmdAnno;
    QWidget *picPulsanti;
    Etichetta *lblBackup;
    Pulsante *cmdBackup;
    QWidget *picExcel;
    Etichetta *lblEsporta;
    Pulsante *cmdExcel;
    QWidget *picImpostazioni;
    Etichetta *lblImposta;
    Pulsante *picSettings;
    QWidget *picMargini;
    Etichetta *lblMargini;
    Pulsante *cmdMargini;
    Pulsante *cmdGuida;
    Pulsante *cmdChiudi;

protected:
    void caricamento() override;
};

FrmSelezione *frmSelezione();
