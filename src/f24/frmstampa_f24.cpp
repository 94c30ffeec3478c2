/*
 * Prints the data from the F24 data window onto a pre-determined F24 form. The constructor lays
 * out the dialog: a printer list, a disabled miniature of the form, the Annulla and Stampa
 * buttons, and two hidden labels that hold the left and top margins as text. caricamento fills the
 * printer list and those labels from the F24 margins section. StampaF24 reads the window named
 * "frmF24_01" through a source, checks and normalises its two amount boxes, and passes everything
 * to StampaModulo in portrait.
 */
#include "f24/frmstampa_f24.h"

#include "common/behaviours.h"
#include "common/formprint.h"
#include "common/lookup.h"
#include "f24/importi.h"
#include "f24/modellof24.h"
#include "f24/stampaf24.h"
#include "platform/printer.h"
#include "print/dialogostampa.h"
#include "print/figure.h"
#include "print/margini.h"
#include "shell/disegni.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHash>

namespace {

// Local helper that fixes the light grey colour. The leading :: reaches the global pannello, which
// takes the colour.
QFrame *pannello(const QString &nome, QWidget *parent, int x, int y, int w, int h)
{
    return ::pannello(nome, parent, colore::grigioChiaro, x, y, w, h);
}

} // namespace

FrmStampa_F24::FrmStampa_F24()
    : Finestra(QStringLiteral("frmStampa_F24"))
{
    setWindowTitle(QStringLiteral(" Stampa dati su Mod. F24 predeterminato"));
    impostaDialogoFisso(this);
    impostaDimensioneTwip(6600, 6420);
    impostaSfondo(this, colore::grigio);
    setFont(carattere(QStringLiteral("Verdana"), 9.75));

    imgPrinter = new Figura(QStringLiteral("imgPrinter"), figure::stampante(px(240)), this);
    posizionaTwip(imgPrinter, 300, 180);
    lblStampante = new Etichetta(QStringLiteral("lblStampante"), QStringLiteral("Stampante selezionata:"), this);
    lblStampante->setAttribute(Qt::WA_TranslucentBackground);
    posizionaTwip(lblStampante, 645, 195, 5000, 270);

    cboPrinters = new QComboBox(this);
    cboPrinters->setObjectName(QStringLiteral("cboPrinters"));
    cboPrinters->setEditable(false);
    posizionaTwip(cboPrinters, 240, 495, 6120, 360);

    fraModello = new QGroupBox(QStringLiteral(" Modello F24 predeterminato: "), this);
    fraModello->setObjectName(QStringLiteral("fraModello"));
    posizionaTwip(fraModello, 240, 1080, 6120, 4140);

    // About 161 x 226 pixels at the design's screen.
    cmdF24 = new Pulsante(QStringLiteral("cmdF24"), QString(), fraModello);
    posizionaTwip(cmdF24, 1800, 360, 2520, 3570);
    // The miniature is drawn 8 pixels smaller than the button in width and height. It must be
    // drawn after posizionaTwip, because only then do width() and height() give the twip-derived
    // size.
    const QPixmap foglio = modellof24::miniatura(QSize(cmdF24->width() - 8, cmdF24->height() - 8));
    cmdF24->setIcon(disegni::iconaFissa(foglio));
    cmdF24->setIconSize(foglio.size());
    impostaSfondo(cmdF24, colore::bianco);
    // Disabled, so the button only shows the picture of the form.
    cmdF24->setEnabled(false);

    picAnnulla = pannello(QStringLiteral("picAnnulla"), this, 240, 5430, 1900, 740);
    cmdAnnulla = new Pulsante(QStringLiteral("cmdAnnulla"), QStringLiteral("Annulla"), picAnnulla);
    posizionaTwip(cmdAnnulla, 120, 120, 1660, 450);
    picStampa = pannello(QStringLiteral("picStampa"), this, 2280, 5430, 4080, 740);
    cmdStampa = new Pulsante(QStringLiteral("cmdStampa"), QStringLiteral("Stampa Mod. F24 predeterminato"), picStampa);
    posizionaTwip(cmdStampa, 120, 120, 3840, 450);
    for (QWidget *w : {static_cast<QWidget *>(cmdAnnulla), static_cast<QWidget *>(cmdStampa)})
        w->setCursor(cursoreMano());

    // These labels are never shown. Their text carries the margins between PreparaDialogoStampa,
    // FrmImpostaF24 and StampaModulo.
    lblSinistro = new Etichetta(QStringLiteral("lblSinistro"), QString(), this);
    lblSinistro->setAlignment(Qt::AlignCenter);
    lblSinistro->hide();
    lblSuperiore = new Etichetta(QStringLiteral("lblSuperiore"), QString(), this);
    lblSuperiore->setAlignment(Qt::AlignCenter);
    lblSuperiore->hide();

    connect(cmdStampa, &QPushButton::clicked, this, [this] { StampaF24(); });
    ChiudiFinestra(cmdAnnulla, this);

    centraSulloSchermo();
}

void FrmStampa_F24::caricamento()
{
    // Fills cboPrinters, and fills the two margin labels from the F24 section of the settings.
    PreparaDialogoStampa(this, cboPrinters, lblSinistro, lblSuperiore, margini::kSezioneF24);
}

void FrmStampa_F24::StampaF24()
{
    // The data window is found by its object name. The source's testo function may be empty, which
    // is why every call below checks it first.
    const modulo::Sorgente finestra = controlli::sorgente(controlli::finestra(QStringLiteral("frmF24_01")));
    const QList<modulo::Voce> tabella = stampaf24::tabella();

    // The amounts go into their boxes by position from the right: each is
    // printed as leaving its box makes it, two decimals after the comma. An
    // amount that reads as no number is not printed at all.
    QHash<QString, QString> importi;
    // An empty box is accepted and still normalised. A non-empty box that f24::leggiImporto
    // rejects stops the whole print: a warning naming the field is shown, the dialog is unloaded,
    // and nothing is printed.
    for (const QString &campo : {QStringLiteral("txtDetrazione"), QStringLiteral("txtDebito")}) {
        const QString testo = finestra.testo ? finestra.testo(campo).trimmed() : QString();
        if (!testo.isEmpty() && !f24::leggiImporto(testo, nullptr)) {
            stampaf24::avvisaImportoNonValido(campo, testo);
            scarica();
            return;
        }
        // The stored text is the normalised form, even for an empty box.
        importi.insert(campo, f24::NormalizzaImporto(testo));
    }
    modulo::Sorgente sorgente = finestra;
    // The lambda captures finestra and importi by value, so it keeps its own copies. The two
    // amount fields come from importi, and every other field falls through to the data window
    // unchanged.
    sorgente.testo = [finestra, importi](const QString &campo) {
        const auto it = importi.constFind(campo);
        if (it != importi.constEnd())
            return it.value();
        return finestra.testo ? finestra.testo(campo) : QString();
    };

    // The tabella from stampaf24 supplies the field layout. Any field too long for its box is
    // reported through stampaf24::avvisaCampoTroppoLungo.
    StampaModulo(this, cboPrinters, lblSinistro, lblSuperiore, stampa::Orientamento::Verticale,
                 tabella, sorgente, stampaf24::avvisaCampoTroppoLungo);
}

FrmStampa_F24 *frmStampa_F24()
{
    // Returns the instance held by Finestra::istanza.
    return Finestra::istanza<FrmStampa_F24>();
}
