/*
 * A fixed-size dialog that prints either the front of the slip, with its graphics, or the back, on
 * Legal paper in landscape. The constructor places every widget in twips. It keeps the front's
 * pictures in m_figure and builds the two side previews. The print button stays disabled until one
 * of the two options is picked. Picking an option also swaps the preview. caricamento fills the
 * printer list and the hidden margin labels, and contesto later turns those labels into drawing
 * margins. Both print paths follow the same steps: avviaPagina opens the job on the chosen
 * printer, modulo::disegna draws the blocks, and concludi ends the job and unloads the dialog.
 */
#include "print/frmgrafica.h"

#include "common/behaviours.h"
#include "common/lookup.h"
#include "platform/messages.h"
#include "platform/printer.h"
#include "print/dialogostampa.h"
#include "print/figure.h"
#include "print/fronte.h"
#include "print/graficafigure.h"
#include "print/margini.h"
#include "print/prestampato.h"
#include "print/retro.h"

#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QPixmap>

namespace {

// Fixes the caption as empty and the colour as light grey for the two button panels.
QWidget *pannello(QWidget *parent, int x, int y, int larghezza, int altezza)
{
    return ::pannello(QString(), parent, colore::grigioChiaro, x, y, larghezza, altezza);
}

Figura *figuraNascosta(const QString &nome, const QImage &img, QWidget *parent)
{
    auto *f = new Figura(nome, QPixmap::fromImage(img), parent);
    f->hide();
    return f;
}

// The front at a lower colour depth: sixteen greys.
QImage pocheTinte(const QImage &img)
{
    // Sixteen evenly spaced greys from 0 to 255 (15 × 17 = 255). ThresholdDither maps each pixel
    // without a dither pattern.
    QList<QRgb> tinte;
    for (int i = 0; i < 16; ++i)
        tinte.append(qRgb(i * 17, i * 17, i * 17));
    return img.convertToFormat(QImage::Format_Indexed8, tinte, Qt::ThresholdDither);
}

} // namespace

FrmGrafica::FrmGrafica()
    : Finestra(QStringLiteral("frmGrafica"))
{
    setWindowTitle(QStringLiteral(" Stampa cedolarino I.C.I. completo di grafica"));
    impostaDialogoFisso(this);
    impostaDimensioneTwip(5850, 5535);
    setAutoFillBackground(true);
    impostaSfondo(this, colore::grigio);
    setFont(carattere(QStringLiteral("Verdana"), 9.75));

    // The printer icon is 240 twips square, converted by px.
    imgPrinter = new Figura(QStringLiteral("imgPrinter"), figure::stampante(px(240)), this);
    posizionaTwip(imgPrinter, 405, 180);
    imgPrinter->adjustSize();
    lblStampante = new Etichetta(QStringLiteral("lblStampante"), QStringLiteral("Stampante selezionata:"), this);
    posizionaTwip(lblStampante, 765, 195);
    lblStampante->adjustSize();

    cboPrinters = new QComboBox(this);
    cboPrinters->setObjectName(QStringLiteral("cboPrinters"));
    cboPrinters->setEditable(false);
    posizionaTwip(cboPrinters, 360, 495, 5130, 360);

    fraModello = new QGroupBox(QStringLiteral(" Selezionare un'opzione: "), this);
    fraModello->setObjectName(QStringLiteral("fraModello"));
    fraModello->setFont(carattere(QStringLiteral("Verdana"), 8.25));
    posizionaTwip(fraModello, 360, 1035, 5130, 1410);

    optCompleto = new Opzione(QStringLiteral("optCompleto"), QStringLiteral(" Stampa fronte cedolarino I.C.I. "),
                              fraModello);
    optRetro = new Opzione(QStringLiteral("optRetro"), QStringLiteral(" Stampa retro (modalità di compilazione) "),
                           fraModello);
    posizionaTwip(optCompleto, 225, 405, 4725, 285);
    posizionaTwip(optRetro, 225, 855, 4725, 285);
    // Both options share one font, colour and hand cursor. EvidenziaOpzione below colours the
    // selected one.
    for (Opzione *o : {optCompleto, optRetro}) {
        o->setFont(carattere(QStringLiteral("Verdana"), 9.75));
        impostaColoreTesto(o, colore::nero);
        o->setCursor(cursoreMano());
    }

    // The preview: a white, always disabled picture button that shows its
    // picture as it is, not greyed.
    cmdCedolarino = new Pulsante(QStringLiteral("cmdCedolarino"), QString(), this);
    posizionaTwip(cmdCedolarino, 360, 2580, 5130, 1860);
    cmdCedolarino->setAutoFillBackground(true);
    impostaSfondo(cmdCedolarino, colore::bianco);
    // Sets the size at which the side previews are shown on the button.
    cmdCedolarino->setIconSize(QSize(331, 115));
    cmdCedolarino->setEnabled(false);

    QWidget *pannelloAnnulla = pannello(this, 360, 4620, 1965, 615);
    cmdAnnulla = new Pulsante(QStringLiteral("cmdAnnulla"), QStringLiteral("Annulla"), pannelloAnnulla);
    posizionaTwip(cmdAnnulla, 60, 60, 1800, 435);
    QWidget *pannelloStampa = pannello(this, 3480, 4620, 1965, 615);
    cmdStampa = new Pulsante(QStringLiteral("cmdStampa"), QStringLiteral("Stampa"), pannelloStampa);
    posizionaTwip(cmdStampa, 60, 60, 1800, 435);
    // Enabled only from the option callback, so a click always finds one of the two options
    // checked.
    cmdStampa->setEnabled(false);
    cmdAnnulla->setCursor(cursoreMano());
    cmdStampa->setCursor(cursoreMano());

    // Hidden: these labels only carry the margins that PreparaDialogoStampa reads from the
    // settings and that contesto converts.
    lblSinistro = new Etichetta(QStringLiteral("lblSinistro"), QString(), this);
    lblSuperiore = new Etichetta(QStringLiteral("lblSuperiore"), QString(), this);
    lblSinistro->hide();
    lblSuperiore->hide();

    // The pictures the front draws, and the previews of the two sides.
    for (const QString &nome : {grafica::kScrittaICI01, grafica::kScrittaICI02, grafica::kEuro})
        m_figure.insert(nome, grafica::figura(nome));
    // m_figure is filled first, so the hidden pictures and sorgente() share the same images.
    picScrittaICI01 = figuraNascosta(grafica::kScrittaICI01, m_figure.value(grafica::kScrittaICI01), this);
    picScrittaICI02 = figuraNascosta(grafica::kScrittaICI02, m_figure.value(grafica::kScrittaICI02), this);
    picEuro = figuraNascosta(grafica::kEuro, m_figure.value(grafica::kEuro), this);
    m_anteprimaFronte = grafica::anteprimaFronte();
    m_anteprimaRetro = grafica::anteprimaRetro();
    imgNero = figuraNascosta(QStringLiteral("imgNero"), m_anteprimaFronte, this);
    imgRosso = figuraNascosta(QStringLiteral("imgRosso"), m_anteprimaRetro, this);
    // The first preview is the front reduced to sixteen greys. The full preview appears once an
    // option is chosen.
    mostraAnteprima(pocheTinte(m_anteprimaFronte));

    // A selection enables printing and shows the chosen side's preview at full depth.
    EvidenziaOpzione({optCompleto, optRetro}, colore::rossoScuro, colore::nero, [this](QRadioButton *o) {
        cmdStampa->setEnabled(true);
        mostraAnteprima(o == optCompleto ? m_anteprimaFronte : m_anteprimaRetro);
    });
    connect(cmdStampa, &QPushButton::clicked, this, [this] {
        if (optCompleto->isChecked())
            StampaFronte();
        else if (optRetro->isChecked())
            StampaRetro();
    });
    ChiudiFinestra(cmdAnnulla, this);

    centraSulloSchermo();
}

void FrmGrafica::caricamento()
{
    // The result is not needed: on failure, PreparaDialogoStampa has already shown the message and
    // unloaded the dialog.
    PreparaDialogoStampa(this, cboPrinters, lblSinistro, lblSuperiore, margini::kSezione);
}

void FrmGrafica::mostraAnteprima(const QImage &img)
{
    // The same pixmap is given to the Disabled state, so the always-disabled button shows the
    // preview without greying it.
    const QPixmap pix = QPixmap::fromImage(img);
    QIcon icona;
    icona.addPixmap(pix, QIcon::Normal);
    icona.addPixmap(pix, QIcon::Disabled);
    cmdCedolarino->setIcon(icona);
}

// fermaAlPrimoErrore decides whether modulo::disegna stops at a block's first failing item or
// skips it and goes on.
modulo::Contesto FrmGrafica::contesto(bool fermaAlPrimoErrore) const
{
    modulo::Contesto c;
    c.sinistro = CentimetriMargine(lblSinistro->text());
    // The slip stands 10 cm below the top margin; the sum is kept in single
    // precision.
    c.superiore = static_cast<float>(CentimetriMargine(lblSuperiore->text()) + 10.0);
    c.fermaAlPrimoErrore = fermaAlPrimoErrore;
    return c;
}

modulo::Sorgente FrmGrafica::sorgente() const
{
    // The slip's values come from the controls of the frmCedolarini window.
    modulo::Sorgente s = controlli::sorgente(controlli::finestra(QStringLiteral("frmCedolarini")));
    // The lambda keeps its own copy of the pictures instead of reading the dialog's member when it
    // is called.
    const QHash<QString, QImage> figure = m_figure;
    s.figura = [figure](const QString &nome) { return figure.value(nome); };
    return s;
}

void FrmGrafica::avviaPagina()
{
    stampa::Stampante &st = stampa::stampante();
    // As in StampaModulo, an unmatched name leaves the current printer selected.
    SelezionaStampante(cboPrinters->currentText());
    st.impostaFormato(stampa::kFormatoLegal);
    st.impostaOrientamento(stampa::Orientamento::Orizzontale);
    // The hourglass stays on until concludi restores the cursor.
    setCursor(Qt::WaitCursor);
    st.impostaScala(stampa::Scala::Centimetri);
    // An empty line opens the job and leaves no mark.
    st.stampa(QString());
}

// Shared end of both prints: the cursor is restored first, so it is back before the failure
// message is shown.
void FrmGrafica::concludi()
{
    unsetCursor();
    if (!stampa::stampante().fineDocumento() && !stampa::stampante().annullatoDallUtente())
        AvvisaStampaImpossibile();
    scarica();
}

void FrmGrafica::StampaFronte()
{
    const modulo::Sorgente s = sorgente();

    // A value longer than its boxes would print a wrong figure on the slip:
    // nothing is printed then, as on the pre-printed form.
    QList<modulo::Voce> tutte;
    // All the front's blocks are checked together, before avviaPagina, so an over-long value stops
    // the print before any job is opened.
    for (const QList<modulo::Voce> &blocco : grafica::fronte())
        tutte += blocco;
    const QList<modulo::Eccedenza> lunghi = modulo::campiTroppoLunghi(tutte, s);
    if (!lunghi.isEmpty()) {
        // Only the first over-long value is reported.
        prestampato::avvisaCampoTroppoLungo(lunghi.first());
        scarica();
        return;
    }

    avviaPagina();
    // Frame, pictures, captions and the left-hand receipt: a failing item is
    // skipped.
    const modulo::Contesto ricevuta = contesto(false);
    // All three left-hand blocks use the same non-stopping context.
    modulo::disegna(grafica::fronteCornice(), s, ricevuta);
    modulo::disegna(grafica::fronteRicevutaImporti(), s, ricevuta);
    modulo::disegna(grafica::fronteRicevutaDati(), s, ricevuta);
    // Each half of the right-hand part ends at its first failing item; the
    // front goes on with the next.
    modulo::disegna(grafica::accreditoVersamento(), s, contesto(true));
    modulo::disegna(grafica::accreditoICI(), s, contesto(true));
    concludi();
}

void FrmGrafica::StampaRetro()
{
    avviaPagina();
    // The back carries no slip data.
    modulo::disegna(grafica::retro(), modulo::Sorgente(), contesto(false));
    concludi();
}

FrmGrafica *frmGrafica()
{
    // The dialog is reached through Finestra::istanza rather than being built here.
    return Finestra::istanza<FrmGrafica>();
}

void MostraGrafica()
{
    // Shown modally; caricamento then fills the printer list.
    frmGrafica()->mostraModale();
}
