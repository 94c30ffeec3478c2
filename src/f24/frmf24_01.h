#pragma once

#include "common/controls.h"
#include "common/window.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFrame;

// The F24 window: the data printed onto a blank pre-determined F24 form for
// an ICI payment. A welcome page with the blank form in PDF, then the data
// page, filled from the slip window when the window loads. Nothing is
// stored: the data live in the controls until the window closes.
class FrmF24_01 : public Finestra
{
    Q_OBJECT

public:
    FrmF24_01();

    // Buttons at the bottom, on both pages.
    QFrame *picGuida = nullptr;
    Pulsante *cmdGuida = nullptr;
    QFrame *picAnnulla = nullptr;
    Pulsante *cmdAnnulla = nullptr;
    QFrame *picAvanti = nullptr;
    Pulsante *cmdAvanti = nullptr;

    // The pictures of the form: 0 the miniature, 1 and 2 the heading band.
    QList<Pulsante *> cmdF24;
    // Texts; element i of the control array at index i (unused ones null).
    QList<Etichetta *> lblInfo;

    // Welcome page.
    QFrame *picQuadro01 = nullptr;
    QList<QFrame *> lin01;
    QFrame *Picture3 = nullptr;
    Figura *imgPDF = nullptr;
    Etichetta *lblPDF = nullptr;

    // Data page.
    QFrame *picQuadro02 = nullptr;
    QFrame *picCaselle = nullptr;
    CasellaTesto *txtCodFisc = nullptr;
    Pulsante *cmdControlla = nullptr;
    CasellaTesto *txtAnagrafici = nullptr;
    Figura *imgImpCodice = nullptr;
    CasellaTesto *txtCodice = nullptr;
    QCheckBox *chkRavvedimento = nullptr;
    QCheckBox *chkVariati = nullptr;
    QCheckBox *chkAcconto = nullptr;
    QCheckBox *chkSaldo = nullptr;
    CasellaTesto *txtNumImm = nullptr;
    QComboBox *txtCodTrib = nullptr;
    CasellaTesto *txtAnno = nullptr;
    CasellaTesto *txtDetrazione = nullptr;
    CasellaTesto *txtDebito = nullptr;
    QCheckBox *chkVersamento = nullptr;
    Figura *imgImposta = nullptr;
    Etichetta *lblImposta = nullptr;
    Figura *imgStampa = nullptr;
    Etichetta *lblStampa = nullptr;

    // The position of the first comma found by the last normalising of an
    // amount box, 0 for none.
    int PosVirgola = 0;

    // The tools.
    void apriPdf();
    void apriComuni();
    void apriMargini();
    void apriStampa();
    void apriControllo();   // the tax-code checker, modal
    void apriGuida();

    static QString titoloGuida();
    static QStringList paragrafiGuida();

protected:
    friend class Finestra;
    void caricamento() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void costruisciBenvenuto();
    void costruisciDati();
    void collega();
    void avanti();
    void esciImporto(CasellaTesto *casella);
};

FrmF24_01 *frmF24_01();
