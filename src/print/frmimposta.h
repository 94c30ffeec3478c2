#pragma once

#include "common/controls.h"
#include "common/window.h"

#include <QList>

class QComboBox;
class QFrame;
class QGroupBox;
class QScrollBar;

// The slip margin dialog: the left and the top margin, each a sign, whole
// centimetres and a second number after the comma, kept in section "Margini"
// of the settings file and handed to the pre-printed print dialog.
class FrmImposta : public Finestra
{
    Q_OBJECT

public:
    FrmImposta();

    QFrame *picContenitore = nullptr;
    QFrame *picInfo = nullptr;
    Figura *imgInfo = nullptr;
    QList<Etichetta *> lblInfo;     // control array 0..2, each named "lblInfo"
    QList<Figura *> imgPunto;

    Etichetta *lblTitoloSup = nullptr;
    QGroupBox *fraSegnoSup = nullptr, *fraCmSup = nullptr, *fraMmSup = nullptr;
    QComboBox *cboSegnoSup = nullptr;
    QLineEdit *txtCmSup = nullptr;
    QScrollBar *vsCmSup = nullptr;
    QLineEdit *txtMmSup = nullptr;
    QScrollBar *vsMmSup = nullptr;
    Etichetta *lblCorrenteSup = nullptr;
    QFrame *picValSup = nullptr;
    Etichetta *lblValSup = nullptr;
    Figura *imgSalvaSup = nullptr;

    Etichetta *lblTitoloSin = nullptr;
    QGroupBox *fraSegnoSin = nullptr, *fraCmSin = nullptr, *fraMmSin = nullptr;
    QComboBox *cboSegnoSin = nullptr;
    QLineEdit *txtCmSin = nullptr;
    QScrollBar *vsCmSin = nullptr;
    QLineEdit *txtMmSin = nullptr;
    QScrollBar *vsMmSin = nullptr;
    Etichetta *lblCorrenteSin = nullptr;
    QFrame *picValSin = nullptr;
    Etichetta *lblValSin = nullptr;
    Figura *imgSalvaSin = nullptr;

    Pulsante *cmdAnnulla = nullptr;
    Pulsante *cmdApplica = nullptr;

    // The number a scroll bar stands at (0 at its bottom end, 99 at its top).
    static int numero(const QScrollBar *barra);

protected:
    friend class Finestra;
    void caricamento() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Blocco
    {
        QComboBox *segno;
        QLineEdit *cm;
        QLineEdit *mm;
        Etichetta *valore;
    };
    void costruisciBlocco(bool superiore, int dy);
    void collegaNumero(QLineEdit *casella, QScrollBar *barra);
    Blocco sup() const { return {cboSegnoSup, txtCmSup, txtMmSup, lblValSup}; }
    Blocco sin() const { return {cboSegnoSin, txtCmSin, txtMmSin, lblValSin}; }
    static QString componi(const Blocco &b);
    void salvaUno(bool superiore);
    void applica();
};

FrmImposta *frmImposta();
