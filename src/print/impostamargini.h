#pragma once

#include "common/controls.h"
#include "common/window.h"

#include <QColor>
#include <QList>

class QComboBox;
class QFrame;
class QGroupBox;
class QScrollBar;

// The margin dialog design shared by the slip and the F24 prints: the left
// and the top margin, each a sign, whole centimetres and a second number
// after the comma, kept in one section of the settings file and handed to
// the print dialog that prints with them. Each instance gives its caption,
// its instructions, its section and the print dialog it writes.
class ImpostaMargini : public Finestra
{
    Q_OBJECT

public:
    // One paragraph of the instructions.
    struct Informazione
    {
        QString testo;
        QColor colore;
    };

    QFrame *picContenitore = nullptr;
    QFrame *picInfo = nullptr;
    Figura *imgInfo = nullptr;
    QList<Etichetta *> lblInfo;     // control array, each named "lblInfo"
    QList<Figura *> imgPunto;

    Etichetta *lblSuperiore = nullptr;   // block title "Margine superiore"
    QGroupBox *fraSegnoSup = nullptr, *fraCmSup = nullptr, *fraMmSup = nullptr;
    QComboBox *cboSegnoSup = nullptr;
    QLineEdit *txtCmSup = nullptr;
    QScrollBar *vsCmSup = nullptr;
    QLineEdit *txtMmSup = nullptr;
    QScrollBar *vsMmSup = nullptr;
    Etichetta *lblSupCor = nullptr;
    QFrame *picValSup = nullptr;
    Etichetta *lblValSup = nullptr;
    Figura *imgSalvaSup = nullptr;

    Etichetta *lblSinistro = nullptr;    // block title "Margine sinistro"
    QGroupBox *fraSegnoSin = nullptr, *fraCmSin = nullptr, *fraMmSin = nullptr;
    QComboBox *cboSegnoSin = nullptr;
    QLineEdit *txtCmSin = nullptr;
    QScrollBar *vsCmSin = nullptr;
    QLineEdit *txtMmSin = nullptr;
    QScrollBar *vsMmSin = nullptr;
    Etichetta *lblSinCor = nullptr;
    QFrame *picValSin = nullptr;
    Etichetta *lblValSin = nullptr;
    Figura *imgSalvaSin = nullptr;

    Pulsante *cmdAnnulla = nullptr;
    Pulsante *cmdApplica = nullptr;

    // The number a scroll bar stands at (0 at its bottom end, 99 at the top of
    // a centimetre bar, 9 at the top of a millimetre bar).
    static int numero(const QScrollBar *barra);

    // The settings section this dialog reads and writes.
    QString sezione() const { return m_sezione; }

protected:
    ImpostaMargini(const QString &nome, const QString &titolo, const QList<Informazione> &informazioni,
                   const QString &sezione);

    // "Applica e chiudi" hands the two margin texts to the print dialog.
    virtual void scriviDialogoStampa(const QString &sinistro, const QString &superiore) = 0;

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
    void collegaNumero(QLineEdit *casella, QScrollBar *barra, int massimo);
    // The millimetre arrows carry into the centimetres and back.
    void collegaRiporto(QScrollBar *mm, QScrollBar *cm);
    Blocco sup() const { return {cboSegnoSup, txtCmSup, txtMmSup, lblValSup}; }
    Blocco sin() const { return {cboSegnoSin, txtCmSin, txtMmSin, lblValSin}; }
    static QString componi(const Blocco &b);
    void salvaUno(bool superiore);
    void applica();

    QString m_sezione;
};
