#pragma once

#include "slips/sceltaanno.h"

// The year chooser (SceltaAnno): a four-digit year, preset to the current
// one, opens the slip window on that year's archive; around it the tools
// that work on a whole year archive or on the print set-up.
class FrmSelezione : public SceltaAnno
{
    Q_OBJECT

public:
    FrmSelezione();

    // "Apri archivio" (also Enter in the year box): year check, year
    // hand-over to the slip window, which takes this window's place.
    void apriArchivio();

    // Hand-offs to the windows opened modal over the chooser, which stays
    // open beneath them. Backup and export run only after the year check.
    void apriBackup();       // the year-archive backup and restore wizard
    void apriEsportazione(); // the spreadsheet export of the year
    void apriMargini();      // the slip margin dialog
    void apriGuida() override; // the help topic
    static QString titoloGuida();
    static QStringList paragrafiGuida();

    QWidget *picPulsanti;
    Etichetta *lblBackup;
    Pulsante *cmdBackup;
    QWidget *picExcel;
    Etichetta *lblEsporta;
    Pulsante *cmdExcel;
    QWidget *picMargini;
    Etichetta *lblMargini;
    Pulsante *cmdMargini;

protected:
    void confermaAnno() override { apriArchivio(); }
};

FrmSelezione *frmSelezione();
