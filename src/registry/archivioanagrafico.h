#pragma once

#include "common/controls.h"
#include "common/esportaword.h"
#include "common/window.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <memory>

class CasellaNote;
class QGroupBox;

namespace schede {
class FileSchede;
class Scheda;
}

// What the holder and the payer card editors share: one card of a registry
// on screen, each field in the box "txt" + field name, its record number in
// lblPosizione (" n", or empty for a card not yet stored); browsing, New,
// Save, Delete, the help topic, the contact boxes with their dial, mail and
// check buttons, and the Word export of the card.
class ArchivioAnagrafico : public Finestra
{
    Q_OBJECT

public:
    enum class Verso { Primo, Precedente, Successivo, Ultimo };

    // Store operations.
    void NavigaSchede(Verso verso);
    void NuovaScheda();
    void SalvaScheda();
    void EliminaScheda();

    // The dial buttons: the number box (and the message for a blank one).
    void ComponiNumero(QLineEdit *numero, const QString &seVuoto);
    // The mail button: the composer, modal, with the card's address.
    void ScriviEmail();
    // The Word button.
    void EsportaWord();
    void apriGuida();

    // Hand-offs to the windows that the editor opens, each modal.
    virtual void apriElenco() = 0;          // cmdTrova: the registry's list
    virtual void apriBackup() = 0;          // cmdBackup: the backup wizard
    virtual void apriControlloIva() = 0;    // cmdCheckIva: the VAT number checker
    virtual void apriControlloCF() = 0;     // cmdCheckFisc: the tax code checker
    virtual void apriControlloCarta() = 0;  // cmdCarta: the card number checker

    // The sheet of the Word export, from the boxes as they stand.
    virtual word::Scheda foglioWord() const = 0;

    static QString titoloGuida();
    static QStringList paragrafiGuida();

    // The white panel and the contact part.
    QWidget *picContainer;
    Pulsante *cmdLogo;
    QGroupBox *fraIntestatario;
    QWidget *picCont02;
    CasellaTesto *txtCas;
    CasellaTesto *txtUff;
    CasellaTesto *txtFax;
    CasellaTesto *txtCel;
    CasellaTesto *txtEma;
    CasellaTesto *txtIva;
    CasellaTesto *txtCodFisc;
    CasellaTesto *txtCarta;
    Pulsante *cmdCasa;
    Pulsante *cmdUff;
    Pulsante *cmdFax;
    Pulsante *cmdCello;
    Pulsante *cmdEmail;
    Pulsante *cmdCheckIva;
    Pulsante *cmdCheckFisc;
    Pulsante *cmdCarta;
    CasellaNote *txtNot;

    // The tools.
    Pulsante *cmdPrimo;
    Pulsante *cmdIndietro;
    Etichetta *lblPosizione;
    Pulsante *cmdAvanti;
    Pulsante *cmdUltimo;
    Pulsante *cmdNuovo;
    Pulsante *cmdSalva;
    Pulsante *cmdTrova;
    Pulsante *cmdWord;
    Pulsante *cmdGuida;
    Pulsante *cmdBackup;
    Pulsante *cmdElimina;
    Pulsante *cmdTools;

protected:
    ArchivioAnagrafico(const QString &nome);

    // The registry, not yet opened, and an empty card of its layout.
    virtual std::unique_ptr<schede::FileSchede> archivio() const = 0;
    virtual std::unique_ptr<schede::Scheda> schedaVuota() const = 0;
    // The required box (the first of the card) and the word for the card's
    // subject in the messages ("intestatario", "esecutore").
    virtual CasellaTesto *primoCampo() const = 0;
    virtual QString soggetto() const = 0;

    // Layout helpers.
    CasellaTesto *casella(QWidget *genitore, const QString &nome, int x, int y, int larghezza, int limite,
                          double punti = 8.25);
    Etichetta *didascalia(QWidget *genitore, const QString &nome, const QString &testo, int x, int y,
                          double punti = 8.25, bool grassetto = false);
    Pulsante *pulsante(QWidget *genitore, const QString &nome, const QPixmap &figura, int x, int y, int lato,
                       const QString &suggerimento);
    QWidget *riquadro(QWidget *genitore, const QString &nome, const QColor &colore, int x, int y, int l, int a);
    // The contact panel: two columns of four boxes, each under its label
    // and followed by its button.
    void costruisciContatti(int x, int y, int larghezza, int altezza, int larghezzaSinistra, int xDestra,
                            int larghezzaDestra);
    // The tool buttons (placed by each window).
    void costruisciStrumenti();
    // The behaviours of the shared boxes and buttons; each window calls it
    // once its own boxes exist.
    void collegaComuni();

private:
    void caricaScheda(const schede::Scheda &scheda);
    void raccogliScheda(schede::Scheda &scheda);
};

// Writes each named text into the box of that name (the slip window's
// exports into a fresh card editor).
void ScriviCampi(QWidget *finestra, const QList<QPair<QString, QString>> &campi);
