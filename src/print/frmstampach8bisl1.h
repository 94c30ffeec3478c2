#pragma once

#include "common/controls.h"
#include "common/window.h"

#include <functional>

class QComboBox;
class QFrame;
class QGroupBox;

// The print dialog of the slip on the pre-printed form: the printer, the
// print onto the form, the hand-over to the plain-paper print and the margin
// link. Its hidden labels hold the slip margins that its print uses.
class FrmStampaCH8bisL1 : public Finestra
{
    Q_OBJECT

public:
    FrmStampaCH8bisL1();

    Figura *imgPrinter = nullptr;
    Etichetta *lblStampante = nullptr;
    QComboBox *cboPrinters = nullptr;
    QGroupBox *fraModello = nullptr;
    Pulsante *cmdCedolarino = nullptr;
    QFrame *picGrafica = nullptr;
    Pulsante *cmdGrafica = nullptr;
    QFrame *picStampa = nullptr;
    Pulsante *cmdStampa = nullptr;
    QFrame *picImposta = nullptr;
    Figura *imgImposta = nullptr;
    Etichetta *lblImposta = nullptr;
    QFrame *picAnnulla = nullptr;
    Pulsante *cmdAnnulla = nullptr;
    Etichetta *lblSinistro = nullptr;
    Etichetta *lblSuperiore = nullptr;

    // One window taking this one's place: shows `successore` modal and,
    // when it has closed for whatever reason, unloads this dialog and
    // releases it. A null successor just closes this dialog.
    void passaA(Finestra *successore);

    // What "Stampa cedolarino I.C.I. completo di grafica" hands over to;
    // unset, the plain-paper print dialog. Tests put a stand-in here.
    static inline std::function<Finestra *()> apriGrafica;

protected:
    friend class Finestra;
    void caricamento() override;

private:
    void StampaPrestampato();
};

FrmStampaCH8bisL1 *frmStampaCH8bisL1();
