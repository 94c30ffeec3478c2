/*
 * Builds the pre-printed slip print dialog, placing every control in twips: a printer list, a
 * disabled picture of the form, two print buttons, a margin link and a cancel button. On load,
 * PreparaDialogoStampa fills the printer list and the two hidden margin labels from section
 * margini::kSezione. "senza grafica" passes the data of the window named frmCedolarini, the
 * pre-printed table and those labels to StampaModulo, in landscape. "completo di grafica" hands
 * control to the plain-paper dialog through passaA. The margin link opens FrmImposta modal, and
 * FrmImposta writes its new margins back into the same hidden labels.
 */
#include "print/frmstampach8bisl1.h"

#include "print/frmgrafica.h"

#include "common/behaviours.h"
#include "common/formprint.h"
#include "common/lookup.h"
#include "platform/printer.h"
#include "print/dialogostampa.h"
#include "print/figure.h"
#include "print/frmimposta.h"
#include "print/margini.h"
#include "print/prestampato.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QPointer>

namespace {

// This local overload fixes the panel colour to light grey for every panel in this file. The ::
// prefix in its body reaches the global overload; without it the call would resolve to this
// function again and recurse.
QFrame *pannello(const QString &nome, QWidget *parent, int x, int y, int w, int h)
{
    return ::pannello(nome, parent, colore::grigioChiaro, x, y, w, h);
}

} // namespace

FrmStampaCH8bisL1::FrmStampaCH8bisL1()
    : Finestra(QStringLiteral("frmStampaCH8bisL1"))
{
    setWindowTitle(QStringLiteral(" Stampa cedolarino postale Ch 8 Bis ICI"));
    impostaDialogoFisso(this);
    impostaDimensioneTwip(8070, 7455);
    impostaSfondo(this, colore::grigio);
    setFont(carattere(QStringLiteral("Verdana"), 9.75));

    imgPrinter = new Figura(QStringLiteral("imgPrinter"), figure::stampante(px(240)), this);
    posizionaTwip(imgPrinter, 300, 180);
    lblStampante = new Etichetta(QStringLiteral("lblStampante"), QStringLiteral("Stampante selezionata:"), this);
    posizionaTwip(lblStampante, 645, 195, 5000, 270);

    cboPrinters = new QComboBox(this);
    cboPrinters->setObjectName(QStringLiteral("cboPrinters"));
    cboPrinters->setEditable(false);
    posizionaTwip(cboPrinters, 240, 495, 7545, 360);

    fraModello = new QGroupBox(QStringLiteral(" Cedolarino postale Ch 8 Bis ICI: "), this);
    fraModello->setObjectName(QStringLiteral("fraModello"));
    posizionaTwip(fraModello, 240, 1140, 7545, 5055);

    // A picture of the pre-printed form drawn as a button's icon. It stays disabled, so it only
    // shows the form and never reacts to clicks.
    cmdCedolarino = new Pulsante(QStringLiteral("cmdCedolarino"), QString(), fraModello);
    posizionaTwip(cmdCedolarino, 240, 360, 7095, 2535);
    impostaSfondo(cmdCedolarino, colore::bianco);
    cmdCedolarino->setIcon(figure::moduloPrestampato(px(6800), px(2300)));
    cmdCedolarino->setIconSize(QSize(px(6800), px(2300)));
    cmdCedolarino->setEnabled(false);

    picGrafica = pannello(QStringLiteral("picGrafica"), fraModello, 240, 3120, 7095, 735);
    cmdGrafica = new Pulsante(QStringLiteral("cmdGrafica"),
                              QStringLiteral("Stampa cedolarino I.C.I. completo di grafica"), picGrafica);
    posizionaTwip(cmdGrafica, 120, 120, 6810, 435);

    picStampa = pannello(QStringLiteral("picStampa"), fraModello, 240, 4080, 7095, 735);
    cmdStampa = new Pulsante(QStringLiteral("cmdStampa"),
                             QStringLiteral("Stampa cedolarino I.C.I. senza grafica"), picStampa);
    posizionaTwip(cmdStampa, 120, 120, 6810, 435);

    picImposta = pannello(QStringLiteral("picImposta"), this, 240, 6420, 4995, 740);
    imgImposta = new Figura(QStringLiteral("imgImposta"), figure::righello(px(480)), picImposta);
    posizionaTwip(imgImposta, 120, 120, 480, 480);
    lblImposta = new Etichetta(QStringLiteral("lblImposta"),
                               QStringLiteral("Imposta margini di stampa cedolarino"), picImposta);
    lblImposta->setFont(carattere(QStringLiteral("Verdana"), 9.75, false, true));
    impostaColoreTesto(lblImposta, colore::rossoScuro);
    lblImposta->setAttribute(Qt::WA_TranslucentBackground);
    posizionaTwip(lblImposta, 840, 255, 4050, 270);

    picAnnulla = pannello(QStringLiteral("picAnnulla"), this, 5400, 6420, 2415, 740);
    cmdAnnulla = new Pulsante(QStringLiteral("cmdAnnulla"), QStringLiteral("Annulla"), picAnnulla);
    posizionaTwip(cmdAnnulla, 120, 120, 2145, 450);

    // The two hidden labels carry the left and top margins as text. caricamento and
    // FrmImposta::scriviDialogoStampa write them, and StampaPrestampato hands them to
    // StampaModulo.
    lblSinistro = new Etichetta(QStringLiteral("lblSinistro"), QString(), this);
    lblSinistro->hide();
    lblSuperiore = new Etichetta(QStringLiteral("lblSuperiore"), QString(), this);
    lblSuperiore->hide();

    // Each control is cast to QWidget* so the braced list has a single element type.
    for (QWidget *w : {static_cast<QWidget *>(cmdGrafica), static_cast<QWidget *>(cmdStampa),
                       static_cast<QWidget *>(cmdAnnulla), static_cast<QWidget *>(imgImposta),
                       static_cast<QWidget *>(lblImposta)})
        w->setCursor(cursoreMano());

    connect(cmdStampa, &QPushButton::clicked, this, [this] { StampaPrestampato(); });
    connect(cmdGrafica, &QPushButton::clicked, this, [this] {
        // When apriGrafica is set, the window it returns is shown; otherwise the one from
        // frmGrafica() is.
        passaA(apriGrafica ? apriGrafica() : frmGrafica());
    });
    ChiudiFinestra(cmdAnnulla, this);

    // The link is drawn dark red at rest and yellow while pressed. Clicking the label or the ruler
    // image runs the lambda, which opens the margin dialog modal.
    OpzioniEtichetta link;
    link.premuto = colore::giallo;
    link.riposo = colore::rossoScuro;
    link.iconaColora = true;
    link.iconaSulClic = false;
    PulsanteEtichetta(lblImposta, imgImposta, link, [] { frmImposta()->mostraModale(); });

    centraSulloSchermo();
}

void FrmStampaCH8bisL1::caricamento()
{
    // Fills the printer list and the margin labels each time the dialog loads, so margins saved
    // from FrmImposta appear the next time it opens.
    PreparaDialogoStampa(this, cboPrinters, lblSinistro, lblSuperiore, margini::kSezione);
}

void FrmStampaCH8bisL1::passaA(Finestra *successore)
{
    // Showing the successor modal runs a nested event loop, and this dialog may be destroyed
    // during it. The QPointer turns null in that case, so scarica is called only on a dialog that
    // still exists.
    QPointer<FrmStampaCH8bisL1> io(this);
    if (successore)
        successore->mostraModale();
    if (io)
        io->scarica();
}

void FrmStampaCH8bisL1::StampaPrestampato()
{
    // The data comes from the controls of the window found by the name frmCedolarini, not from
    // this dialog.
    const modulo::Sorgente sorgente = controlli::sorgente(controlli::finestra(QStringLiteral("frmCedolarini")));
    const QList<modulo::Voce> tabella = prestampato::tabella();

    // The print runs in landscape, on the printer chosen in cboPrinters, with the margins held by
    // the two hidden labels.
    StampaModulo(this, cboPrinters, lblSinistro, lblSuperiore, stampa::Orientamento::Orizzontale,
                 tabella, sorgente, prestampato::avvisaCampoTroppoLungo);
}

FrmStampaCH8bisL1 *frmStampaCH8bisL1()
{
    return Finestra::istanza<FrmStampaCH8bisL1>();
}
