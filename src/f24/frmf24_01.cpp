/*
 * Builds the ICI-on-F24 wizard, two pages in the same place on the window. The welcome page shows
 * the form's banner and miniature, notes and a link to the blank form as a PDF. The data page is
 * hidden until Avanti, and its boxes follow the payment line of the printed form. On load the
 * window copies the fields of the slip window once. Key filters chain the boxes into an Enter
 * ring, and the window's own event filter normalises the two amount boxes when the focus leaves
 * them. Links open the PDF, the margins dialog, the print dialog and, modal, the municipality
 * picker.
 */
#include "f24/frmf24_01.h"
#include "registry/frmcf.h"

#include "common/apripdf.h"
#include "common/behaviours.h"
#include "common/keyfilters.h"
#include "common/lookup.h"
#include "f24/frmcomuni.h"
#include "f24/frmimpostaf24.h"
#include "f24/frmstampa_f24.h"
#include "f24/importi.h"
#include "f24/modellof24.h"
#include "shell/disegni.h"
#include "shell/frmhelpform.h"
#include "slips/disegni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QPointer>
#include <QTimer>

namespace {

// Colours of the panels (kSfondo), of the data boxes' area (kCiano) and of the section strips
// (kTeal).
const QColor kSfondo = colore::grigioChiaro;
const QColor kCiano(192, 255, 255);
const QColor kTeal(0, 192, 192);
const QString kVerdana = QStringLiteral("Verdana");

// A label with a see-through background, so the panel colour shows behind it. Position and size
// are in twips, the font is Verdana at the given points.
Etichetta *testo(QWidget *genitore, const QString &nome, const QString &t, int x, int y, int w, int h,
                 double punti = 9.75, bool grassetto = false)
{
    auto *l = new Etichetta(nome, t, genitore);
    l->setFont(carattere(kVerdana, punti, grassetto));
    l->setAttribute(Qt::WA_TranslucentBackground);
    posizionaTwip(l, x, y, w, h);
    return l;
}

// Element i of a control array carries the array's name with its index.
QString elemento(const char *nome, int i)
{
    // For example, elemento("lblInfo", 3) gives "lblInfo(3)".
    return QStringLiteral("%1(%2)").arg(QLatin1String(nome)).arg(i);
}

// A flat, disabled button that only shows its picture: being disabled, it takes no click and no
// focus. The callers build the pixmap 8 pixels smaller than the button each way.
Pulsante *figuraModulo(QWidget *genitore, int indice, const QPixmap &pm, int x, int y, int w, int h)
{
    auto *b = new Pulsante(elemento("cmdF24", indice), QString(), genitore);
    posizionaTwip(b, x, y, w, h);
    b->setIcon(disegni::iconaFissa(pm));
    b->setIconSize(pm.size());
    b->setFlat(true);
    b->setEnabled(false);
    return b;
}

CasellaTesto *casella(QWidget *genitore, const QString &nome, int limite, Qt::Alignment allineamento,
                      int x, int y, int w)
{
    // The data boxes share one look: bold Verdana, black on white, a character limit, and a height
    // of 360 twips whatever the width.
    auto *t = new CasellaTesto(nome, genitore);
    t->impostaLimite(limite);
    t->setAlignment(allineamento | Qt::AlignVCenter);
    t->setFont(carattere(kVerdana, 9.75, true));
    impostaSfondo(t, colore::bianco);
    impostaColoreTesto(t, colore::nero);
    posizionaTwip(t, x, y, w, 360);
    EvidenziaCampo(t, colore::bianco);
    return t;
}

QCheckBox *spunta(QWidget *genitore, const QString &nome, int x, int y, int w)
{
    auto *c = new QCheckBox(genitore);
    c->setObjectName(nome);
    // The padding pushes the box toward the middle of its width: a 550-twip box is 37 pixels at 96
    // dpi, 37/2 is 18, less 8 gives 10 pixels. qMax keeps a narrow box from getting a negative
    // padding.
    c->setStyleSheet(QStringLiteral("QCheckBox { padding-left: %1px; }").arg(qMax(0, Finestra::px(w) / 2 - 8)));
    // The style sheet cuts the box off from the panel's colours: it takes
    // them itself, with a white square to tick.
    impostaSfondo(c, sfondo(genitore));
    QPalette p = c->palette();
    p.setColor(QPalette::Base, colore::bianco);
    c->setPalette(p);
    posizionaTwip(c, x, y, w, 360);
    return c;
}

// Caption of a box of the payment line: one or two short labels.
void didascalia(QWidget *genitore, const QString &riga1, const QString &riga2, int x, int w, int oltre = 100)
{
    auto metti = [&](const QString &t, int y) {
        // Each caption is centred over its box but runs oltre twips past both sides,
        // bottom-aligned in a 225-twip label. For "codice comune" (x 750, w 950, oltre 300) it
        // spans 1550 twips from 450.
        auto *l = testo(genitore, QString(), t, x - oltre, y, w + 2 * oltre, 225, 8.25);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    };
    if (riga2.isEmpty()) {
        metti(riga1, 3060);
    } else {
        metti(riga1, 2835);
        metti(riga2, 3060);
    }
}

} // namespace

FrmF24_01::FrmF24_01()
    : Finestra(QStringLiteral("frmF24_01"))
{
    setWindowTitle(QStringLiteral(" Versamento ICI su Mod. F24 predeterminato"));
    impostaDialogoFisso(this);
    impostaDimensioneTwip(11100, 8250);
    impostaSfondo(this, kSfondo);
    setFont(carattere(kVerdana, 9.75));

    // The lists are filled with nulls first so the builders can assign by index in any order. All
    // 14 label indices and all 3 form-picture indices get filled.
    for (int i = 0; i < 14; ++i)
        lblInfo.append(nullptr);
    for (int i = 0; i < 3; ++i)
        cmdF24.append(nullptr);

    // Both pages are panels at the same place. The data page is built after the welcome page and
    // starts hidden.
    costruisciBenvenuto();
    costruisciDati();

    // The button row stands at 7500, below the pages, which end at 150 + 7200 = 7350 twips.
    picGuida = pannello(QStringLiteral("picGuida"), this, kSfondo, 150, 7500, 700, 600);
    cmdGuida = new Pulsante(QStringLiteral("cmdGuida"), QString(), picGuida);
    posizionaTwip(cmdGuida, 60, 60, 540, 480);
    {
        // The icon is drawn after posizionaTwip has sized the button, leaving 4 pixels of margin
        // each side.
        const QPixmap pm = disegni::disegno(disegni::Figura::Guida, cmdGuida->width() - 8, cmdGuida->height() - 8);
        cmdGuida->setIcon(QIcon(pm));
        cmdGuida->setIconSize(pm.size());
    }
    cmdGuida->setToolTip(QStringLiteral(" Guida "));
    cmdGuida->setCursor(cursoreMano());

    picAnnulla = pannello(QStringLiteral("picAnnulla"), this, kSfondo, 6900, 7500, 1900, 600);
    cmdAnnulla = new Pulsante(QStringLiteral("cmdAnnulla"), QStringLiteral("Annulla"), picAnnulla);
    posizionaTwip(cmdAnnulla, 90, 90, 1720, 420);
    picAvanti = pannello(QStringLiteral("picAvanti"), this, kSfondo, 8900, 7500, 2050, 600);
    cmdAvanti = new Pulsante(QStringLiteral("cmdAvanti"), QStringLiteral("Avanti  >>"), picAvanti);
    posizionaTwip(cmdAvanti, 90, 90, 1870, 420);

    // collega runs once every control exists, since it connects and filters them.
    collega();
    centraSulloSchermo();
}

void FrmF24_01::costruisciBenvenuto()
{
    picQuadro01 = pannello(QStringLiteral("picQuadro01"), this, kSfondo, 150, 150, 10800, 7200);

    // The pixmaps are built 8 pixels smaller than their buttons each way.
    cmdF24[1] = figuraModulo(picQuadro01, 1, modellof24::banda(QSize(px(10800) - 8, px(1170) - 8)), 0, 0, 10800, 1170);
    cmdF24[0] = figuraModulo(picQuadro01, 0, modellof24::miniatura(QSize(px(1800) - 8, px(2550) - 8)),
                             120, 1380, 1800, 2550);

    // Beside the miniature, then across the page below it.
    const int x = 2130, w = 8550;
    auto info = [&](int i, const QString &t, int y, int h) {
        // The miniature spans 1380 to 3930 twips, so a line below 4000 spans the page from x 120,
        // 10560 wide. A line above sits beside the miniature, from 2130, 8550 wide.
        const bool sotto = y > 4000;
        Etichetta *l = testo(picQuadro01, elemento("lblInfo", i), t, sotto ? 120 : x, y, sotto ? 10560 : w, h);
        // Besides its name, each label carries its index as the property "indice".
        l->setProperty("indice", i);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        lblInfo[i] = l;
    };
    auto regola = [&](int y) {
        // A white rule 15 twips high (one pixel at 96 dpi), named after the count so far:
        // lin01(0), then lin01(1).
        QFrame *r = pannello(elemento("lin01", int(lin01.size())), picQuadro01, colore::bianco, x, y, w, 15);
        lin01.append(r);
    };

    regola(1380);
    info(0, QStringLiteral("Benvenuti nella procedura guidata che vi permetter\u00e0 di stampare i dati per il"),
         1440, 480);
    info(1, QStringLiteral("versamento ICI su modello F24 predeterminato."), 1920, 300);
    regola(2280);
    info(2, QStringLiteral("Inserire il modello F24 predeterminato in bianco nel cassetto della stampante."),
         2400, 480);
    info(3, QStringLiteral("Qualora non si disponesse di tale modello, \u00e8 possibile stamparlo su foglio A4"),
         2880, 480);
    info(4, QStringLiteral("visualizzando il file PDF tramite la scritta sottostante."), 3360, 300);

    // A white band across the text column holds the PDF icon and its link label.
    Picture3 = pannello(QStringLiteral("Picture3"), picQuadro01, colore::bianco, x, 3780, w, 660);
    imgPDF = new Figura(QStringLiteral("imgPDF"), disegni::iconaPdf(Finestra::px(480)), Picture3);
    posizionaTwip(imgPDF, 120, 90, 480, 480);
    imgPDF->setCursor(cursoreMano());
    lblPDF = new Etichetta(QStringLiteral("lblPDF"), QStringLiteral("Visualizza e stampa Mod. F24 predeterminato"),
                           Picture3);
    lblPDF->setFont(carattere(kVerdana, 12, false, true));
    impostaColoreTesto(lblPDF, colore::rossoScuro);
    lblPDF->setCursor(cursoreMano());
    posizionaTwip(lblPDF, 780, 150, 6900, 360);

    // Indices name the labels and do not follow their order on the page: 6 and 7 stand above 5.
    info(6, QStringLiteral("Se si \u00e8 provveduto a compilare i campi del cedolarino postale, i dati saranno"
                           " esportati in automatico nelle"),
         4620, 480);
    info(7, QStringLiteral("caselle del modello F24 predeterminato."), 5100, 300);
    info(5, QStringLiteral("Premere il pulsante Avanti per proseguire oppure Annulla per uscire dalla schermata"
                           " di lavoro."),
         5580, 480);
}

void FrmF24_01::costruisciDati()
{
    picQuadro02 = pannello(QStringLiteral("picQuadro02"), this, kSfondo, 150, 150, 10800, 7200);
    // Hidden until Avanti swaps the pages.
    picQuadro02->hide();
    cmdF24[2] = figuraModulo(picQuadro02, 2, modellof24::banda(QSize(px(10800) - 8, px(1170) - 8)), 0, 0, 10800, 1170);

    // The cyan box area fills the page from under the banner (1260) to its bottom (1260 + 5940 =
    // 7200).
    picCaselle = pannello(QStringLiteral("picCaselle"), picQuadro02, kCiano, 0, 1260, 10800, 5940);
    QWidget *p = picCaselle;

    // A teal strip across the whole page, 300 twips high. setAutoFillBackground makes the label
    // paint the teal itself.
    auto fascia = [&](int i, const QString &t, int y) {
        Etichetta *l = new Etichetta(elemento("lblInfo", i), t, p);
        l->setProperty("indice", i);
        l->setFont(carattere(kVerdana, 9.75, true));
        impostaSfondo(l, kTeal);
        l->setAutoFillBackground(true);
        impostaColoreTesto(l, colore::bianco);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        posizionaTwip(l, 0, y, 10800, 300);
        lblInfo[i] = l;
    };
    // It returns the label so the caller can restyle it, as the note below does.
    auto etichetta = [&](int i, const QString &t, int x, int y, int w, double punti, bool grassetto) {
        Etichetta *l = testo(p, elemento("lblInfo", i), t, x, y, w, 300, punti, grassetto);
        l->setProperty("indice", i);
        lblInfo[i] = l;
        return l;
    };

    fascia(11, QStringLiteral(" CONTRIBUENTE"), 0);
    etichetta(8, QStringLiteral("Codice fiscale"), 150, 450, 1800, 9.75, true);
    txtCodFisc = casella(p, QStringLiteral("txtCodFisc"), 16, Qt::AlignLeft, 2000, 420, 3600);
    cmdControlla = new Pulsante(QStringLiteral("cmdControlla"), QString(), p);
    posizionaTwip(cmdControlla, 5700, 405, 390, 390);
    {
        const QPixmap pm = disegni::disegno(disegni::Figura::Controlla, cmdControlla->width() - 6,
                                            cmdControlla->height() - 6);
        cmdControlla->setIcon(QIcon(pm));
        cmdControlla->setIconSize(pm.size());
    }
    cmdControlla->setToolTip(QStringLiteral(" Controlla codice fiscale "));
    cmdControlla->setCursor(cursoreMano());
    cmdControlla->setEnabled(false);

    etichetta(10, QStringLiteral("cognome, denominazione o ragione sociale                       nome"),
              2000, 870, 8000, 8.25, false);
    etichetta(9, QStringLiteral("Dati anagrafici"), 150, 1200, 1800, 9.75, true);
    txtAnagrafici = casella(p, QStringLiteral("txtAnagrafici"), 120, Qt::AlignLeft, 2000, 1170, 8650);

    Etichetta *nota = etichetta(13, QStringLiteral("Attenzione: se si sono importati i dati dal cedolarino,"
                                                   " cancellare le informazioni che non interessano."),
                                150, 1620, 9900, 9.75, false);
    QFont corsivo = nota->font();
    corsivo.setItalic(true);
    nota->setFont(corsivo);
    nota->setWordWrap(true);
    // Moved 30 twips up and made 480 high so the wrapped, italic note gets its two lines.
    posizionaTwip(nota, 150, 1590, 9900, 480);
    impostaColoreTesto(nota, colore::rossoScuro);

    fascia(12, QStringLiteral(" MOTIVO DEL PAGAMENTO"), 2160);

    // The magnifier beside "codice comune": a mouse release on it opens the picker (see collega).
    imgImpCodice = new Figura(QStringLiteral("imgImpCodice"),
                              disegni::disegno(disegni::Figura::Cerca, px(330), px(330)), p);
    posizionaTwip(imgImpCodice, 1060, 2520, 330, 330);
    imgImpCodice->setToolTip(QStringLiteral(" Importa codice comune "));
    imgImpCodice->setCursor(cursoreMano());

    // The payment line, in the order of the printed form.
    const int y = 3330;
    // "codice comune" is wider than its box: the box stands a little to the
    // left, so that the caption keeps clear of "Ravv.".
    didascalia(p, QStringLiteral("codice comune"), QString(), 750, 950, 300);
    // A limit of four matches the four characters that the picker writes into this box.
    txtCodice = casella(p, QStringLiteral("txtCodice"), 4, Qt::AlignHCenter, 750, y, 950);
    didascalia(p, QStringLiteral("Ravv."), QString(), 1950, 550);
    chkRavvedimento = spunta(p, QStringLiteral("chkRavvedimento"), 1950, y, 550);
    didascalia(p, QStringLiteral("Immob."), QStringLiteral("variati"), 2550, 650);
    chkVariati = spunta(p, QStringLiteral("chkVariati"), 2550, y, 650);
    didascalia(p, QStringLiteral("Acc."), QString(), 3250, 500);
    chkAcconto = spunta(p, QStringLiteral("chkAcconto"), 3250, y, 500);
    didascalia(p, QStringLiteral("Saldo"), QString(), 3800, 550);
    chkSaldo = spunta(p, QStringLiteral("chkSaldo"), 3800, y, 550);
    didascalia(p, QStringLiteral("numero"), QStringLiteral("immobili"), 4400, 750);
    txtNumImm = casella(p, QStringLiteral("txtNumImm"), 3, Qt::AlignHCenter, 4400, y, 750);

    didascalia(p, QStringLiteral("codice tributo"), QString(), 5200, 1150);
    txtCodTrib = new QComboBox(p);
    txtCodTrib->setObjectName(QStringLiteral("txtCodTrib"));
    txtCodTrib->setEditable(true);
    // A CasellaTesto as the line edit gives the combo box the same key handler (alTasto) as the
    // other boxes.
    txtCodTrib->setLineEdit(new CasellaTesto(QString(), txtCodTrib));
    // NoInsert keeps a typed code out of the list.
    txtCodTrib->setInsertPolicy(QComboBox::NoInsert);
    txtCodTrib->addItems({QStringLiteral("3900"), QStringLiteral("3901"), QStringLiteral("3902"),
                          QStringLiteral("3903"), QStringLiteral("3904"), QStringLiteral("3906"),
                          QStringLiteral("3907")});
    // Index -1 and empty text make the box start blank rather than showing the first code.
    txtCodTrib->setCurrentIndex(-1);
    txtCodTrib->setEditText(QString());
    txtCodTrib->setFont(carattere(kVerdana, 9.75, true));
    impostaSfondo(txtCodTrib, colore::bianco);
    posizionaTwip(txtCodTrib, 5200, y, 1150, 360);
    EvidenziaCampo(txtCodTrib, colore::bianco);

    didascalia(p, QStringLiteral("anno di"), QStringLiteral("riferimento"), 6400, 1000);
    txtAnno = casella(p, QStringLiteral("txtAnno"), 4, Qt::AlignHCenter, 6400, y, 1000);
    didascalia(p, QStringLiteral("detrazione ICI "), QStringLiteral("abitaz. principale"), 7450, 1350);
    txtDetrazione = casella(p, QStringLiteral("txtDetrazione"), 9, Qt::AlignRight, 7450, y, 1350);
    // Wide enough for the eleven digits the box takes.
    didascalia(p, QStringLiteral("importi a "), QStringLiteral("debito versati"), 8900, 1650);
    txtDebito = casella(p, QStringLiteral("txtDebito"), 11, Qt::AlignRight, 8900, y, 1650);
    // The debt starts at "0,00" until caricamento copies a figure from the slip.
    txtDebito->setText(QStringLiteral("0,00"));

    chkVersamento = new QCheckBox(
        QStringLiteral(" Versamento da parte di erede, genitore, tutore o curatore fallimentare "), p);
    chkVersamento->setObjectName(QStringLiteral("chkVersamento"));
    chkVersamento->setFont(carattere(kVerdana, 8.25));
    posizionaTwip(chkVersamento, 900, 3960, 9000, 330);

    // The two tools.
    imgImposta = new Figura(QStringLiteral("imgImposta"), disegni::disegno(disegni::Figura::Margini, px(480), px(480)), p);
    posizionaTwip(imgImposta, 150, 4710, 480, 480);
    lblImposta = testo(p, QStringLiteral("lblImposta"), QStringLiteral("Imposta margini di stampa Mod. F24"),
                       750, 4800, 4200, 300);
    imgStampa = new Figura(QStringLiteral("imgStampa"), disegni::disegno(disegni::Figura::Stampa, px(480), px(480)), p);
    posizionaTwip(imgStampa, 5400, 4710, 480, 480);
    lblStampa = testo(p, QStringLiteral("lblStampa"), QStringLiteral("Stampa dati su Mod. F24 in bianco"),
                      6000, 4800, 4050, 300);
    for (Etichetta *l : {lblImposta, lblStampa}) {
        l->setFont(carattere(kVerdana, 9.75, false, true));
        impostaColoreTesto(l, colore::bluMedio);
    }
    // All four parts of the two tools show the hand cursor.
    for (QWidget *w : {static_cast<QWidget *>(imgImposta), static_cast<QWidget *>(lblImposta),
                       static_cast<QWidget *>(imgStampa), static_cast<QWidget *>(lblStampa)})
        w->setCursor(cursoreMano());
}

void FrmF24_01::collega()
{
    connect(cmdAvanti, &QPushButton::clicked, this, [this] { avanti(); });
    ChiudiFinestra(cmdAnnulla, this);
    connect(cmdGuida, &QPushButton::clicked, this, [this] { apriGuida(); });
    connect(cmdControlla, &QPushButton::clicked, this, [this] { apriControllo(); });

    // Keys along the Enter ring.
    FiltroMaiuscole(txtCodFisc, txtAnagrafici);
    CambioCodFisc(txtCodFisc, cmdControlla);
    // Each filter names the box that comes after its own, so the Enter ring runs txtCodFisc,
    // txtAnagrafici, txtCodice, txtNumImm, txtCodTrib, txtAnno, txtDetrazione, txtDebito and back
    // to txtCodFisc. A QPointer reads null once its box is destroyed.
    QPointer<QWidget> dopoAnagrafici(txtCodice);
    txtAnagrafici->alTasto = [dopoAnagrafici](int &c) { CampoSuccessivo(dopoAnagrafici, c); };
    FiltroMaiuscole(txtCodice, txtNumImm);

    const AvvisoCifre numeri{QStringLiteral("Digitare solo caratteri numerici."), QStringLiteral("Attenzione:"),
                             msg::Icona::Esclamazione};
    // A predicate true for the comma key, handed to both digit filters.
    auto virgola = [](int &c) { return c == ','; };
    FiltroCifre(txtNumImm, txtCodTrib, numeri, virgola);
    FiltroCifre(txtAnno, txtDetrazione, numeri, virgola);

    // The line edit is the CasellaTesto set up in costruisciDati, so the cast holds.
    auto *codTrib = static_cast<CasellaTesto *>(txtCodTrib->lineEdit());
    QPointer<QWidget> dopoCodTrib(txtAnno);
    codTrib->alTasto = [codTrib, dopoCodTrib](int &c) {
        // Enter moves on, then weighs like any other key.
        CampoSuccessivo(dopoCodTrib, c);
        // Capitals: in ASCII, 'a' less 32 is 'A'.
        if (c >= 'a' && c <= 'z')
            c -= 32;
        // Backspace (8) always passes, so a full code can still be shortened.
        if (c == 8)
            return;
        // Typing stops at four characters.
        if (codTrib->text().size() >= 4 && !codTrib->hasSelectedText()) {
            // With "3901" in the box and nothing selected, a typed '5' leaves the text at its
            // first four characters and sets c to 0. With a selection, the key replaces the
            // selection as usual.
            codTrib->setText(codTrib->text().left(4));
            c = 0;
        }
    };

    // The two amount filters close the ring: txtDetrazione leads to txtDebito, and txtDebito back
    // to txtCodFisc.
    f24::FiltroImporto(txtDetrazione, txtDebito);
    f24::FiltroImporto(txtDebito, txtCodFisc);
    // The window watches their focus events too, so eventFilter can normalise an amount when its
    // box is left.
    txtDetrazione->installEventFilter(this);
    txtDebito->installEventFilter(this);

    // The links.
    OpzioniEtichetta link;
    // One set of options serves all three links. Only the resting colour changes: dark red for the
    // PDF link, medium blue for the two tools.
    link.premuto = colore::giallo;
    link.riposo = colore::rossoScuro;
    link.iconaColora = true;
    link.iconaSulClic = false;
    PulsanteEtichetta(lblPDF, imgPDF, link, [this] { apriPdf(); });
    link.riposo = colore::bluMedio;
    PulsanteEtichetta(lblImposta, imgImposta, link, [this] { apriMargini(); });
    PulsanteEtichetta(lblStampa, imgStampa, link, [this] { apriStampa(); });
    // A mouse release on the magnifier opens the municipality picker.
    connect(EventiMouse::di(imgImpCodice), &EventiMouse::rilasciato, this, [this] { apriComuni(); });
}

void FrmF24_01::caricamento()
{
    // The slip on screen, copied once.
    QWidget *slip = controlli::finestra(QStringLiteral("frmCedolarini"));
    // Every text is trimmed when read. caricamento runs once per loading of the window, so later
    // edits to the slip are not copied.
    auto leggi = [slip](const char *nome) { return controlli::testo(slip, QLatin1String(nome)).trimmed(); };
    // Only the value 1 counts as ticked.
    auto spuntata = [slip](const char *nome) { return controlli::spunta(slip, QLatin1String(nome)) == 1; };

    txtCodFisc->setText(leggi("txtCodFisc"));
    txtAnagrafici->setText(leggi("txtEsecutore"));
    chkRavvedimento->setChecked(spuntata("chkRavvedimento"));
    chkAcconto->setChecked(spuntata("chkAcconto"));
    chkSaldo->setChecked(spuntata("chkSaldo"));
    // The number keeps at most its last three characters: "12" becomes "   12", then " 12", then
    // "12", while "1234" gives "234".
    txtNumImm->setText((QStringLiteral("   ") + leggi("txtNumFab")).right(3).trimmed());
    txtAnno->setText(leggi("txtAnnoImposta"));
    // Whole euros and cents are joined with a comma: "150" and "00" give "150,00". With no euros
    // the box keeps what it had.
    if (!leggi("txtDetrazione").isEmpty())
        txtDetrazione->setText(leggi("txtDetrazione") + QLatin1Char(',') + leggi("txtDetrazioneCent"));
    // The slip's figure gets ",00": "250" gives "250,00". An empty figure leaves "0,00".
    if (!leggi("txtCifre").isEmpty())
        txtDebito->setText(leggi("txtCifre") + QStringLiteral(",00"));
}

bool FrmF24_01::eventFilter(QObject *o, QEvent *e)
{
    if ((o == txtDetrazione || o == txtDebito) && e->type() == QEvent::FocusOut) {
        // A dialog or a message opening over the window is no leaving of the box.
        const auto motivo = static_cast<QFocusEvent *>(e)->reason();
        // A focus lost because another window or a popup became active leaves the box unchanged.
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
            esciImporto(static_cast<CasellaTesto *>(o));
    }
    // The filter never consumes the event: the base filter decides, so the box still sees its own
    // focus-out.
    return Finestra::eventFilter(o, e);
}

void FrmF24_01::esciImporto(CasellaTesto *casella)
{
    // The box is set back to white.
    impostaSfondo(casella, colore::bianco);
    bool soloVirgola = false;
    // NormalizzaImporto reports a box holding only a comma through soloVirgola, and also writes
    // the member PosVirgola.
    const QString t = f24::NormalizzaImporto(casella->text(), &soloVirgola, &PosVirgola);
    if (soloVirgola) {
        // After the focus has moved on: warn, empty the box and come back to it.
        QPointer<CasellaTesto> c(casella);
        // A zero-delay timer runs after the current focus change has finished. The message shows
        // even if the box is gone by then; the QPointer then skips emptying and refocusing it.
        QTimer::singleShot(0, this, [c] {
            msg::mostra(QStringLiteral("E' stata digitata solo una virgola."),
                        QStringLiteral("Attenzione: importo non valido"), msg::Icona::Esclamazione);
            if (!c)
                return;
            c->setText(QString());
            c->setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    // A blank box stays as typed and is not normalised.
    if (casella->text().trimmed().isEmpty())
        return;
    casella->setText(t);
}

void FrmF24_01::avanti()
{
    // The data page replaces the welcome page, and typing starts in the fiscal code box.
    picQuadro02->show();
    picQuadro01->hide();
    txtCodFisc->setFocus(Qt::OtherFocusReason);
    // The data page is the last one, so Avanti turns off.
    cmdAvanti->setEnabled(false);
}

void FrmF24_01::apriPdf()
{
    ApriPdf(this, QStringLiteral("F24_ICI_predeterminato.pdf"), QStringLiteral("File PDF non trovato."));
}

void FrmF24_01::apriComuni()
{
    // The call returns once the picker has unloaded or hidden, by which time importa may have
    // filled txtCodice.
    frmComuni()->mostraModale();
}

void FrmF24_01::apriMargini()
{
    frmImpostaF24()->mostraModale();
}

void FrmF24_01::apriStampa()
{
    // A failed set-up has already unloaded the dialog.
    FrmStampa_F24 *dialogo = frmStampa_F24();
    // A failed set-up has already removed the dialog from the registry, so esiste is false.
    // scaricata covers an instance that has been unloaded but not yet deleted.
    if (Finestra::esiste<FrmStampa_F24>() && !dialogo->scaricata())
        dialogo->mostraModale();
}

void FrmF24_01::apriControllo()
{
    // Both frmCF() calls return the same registered instance: the first one creates and loads it
    // if needed.
    ApriControllo(txtCodFisc->text(), frmCF()->txtCarta, frmCF());
}

void FrmF24_01::apriGuida()
{
    // The help window gets the fixed title and paragraphs defined below.
    MostraGuida(titoloGuida(), paragrafiGuida());
}

QString FrmF24_01::titoloGuida()
{
    return QStringLiteral("Versamento ICI tramite Mod. F24 predeterminato");
}

QStringList FrmF24_01::paragrafiGuida()
{
    // Fixed Italian help text, one entry per paragraph, in display order; the tax code list
    // matches the codes offered by txtCodTrib.
    return {
        QStringLiteral("Con decreto direttoriale n. 123083, il 20 giugno 2002 l' Agenzia delle Entrate ha disciplinato"
                       " il pagamento e la compensazione dell' ICI tramite il modello F24, sulla base di quello"
                       " utilizzato per i versamenti in favore dell'Erario e di altri Enti."),
        QStringLiteral("Da maggio 2007, i contribuenti possono utilizzare il modello F24 anche per versamenti riferiti a"
                       " immobili ubicati in localit\u00e0 diverse, con possibilit\u00e0 di effettuare la compensazione"
                       " dell'ICI con crediti risultanti dalla dichiarazione dei redditi (730 o Unico)."),
        QStringLiteral("Si ricorda, inoltre, che con la risoluzione 201/E del 19 giugno 2002, integrata dalla"
                       " risoluzione 32/E del 2 marzo 2004, l'Agenzia delle Entrate ha approvato i codici tributo da"
                       " utilizzare per il pagamento ICI. L'elenco dei codici \u00e8 riportato nella tabella"
                       " sottostante."),
        QStringLiteral("- 3900: Ulteriore detrazione ICI per l'abitazione principale;"),
        QStringLiteral("- 3901: ICI per l'abitazione principale;"),
        QStringLiteral("- 3902: ICI per i terreni agricoli;"),
        QStringLiteral("- 3903: ICI per le aree fabbricabili;"),
        QStringLiteral("- 3904: ICI per gli altri fabbricati;"),
        QStringLiteral("- 3906: Interessi ICI;"),
        QStringLiteral("- 3907: Sanzioni ICI."),
        QStringLiteral("Per l'utilizzo in compensazione dell'ulteriore detrazione ICI a favore dell'abitazione"
                       " principale, \u00e8 stato istituito dall'Agenzia delle Entrate, con Risoluzione n. 154/E del 15"
                       " aprile 2008, il codice tributo n. 3900. Si ricorda che le pertinenze dell'abitazione"
                       " principale vanno comprese nel codice 3904, mentre il codice n. 3905 \u00e8 stato soppresso"
                       " con Risoluzione n. 76 del 20 aprile 2007."),
        QStringLiteral("I contribuenti che utilizzano il modello F24 predeterminato devono indicare nei righi questi"
                       " dati:"),
        QStringLiteral("- nello spazio codice comune, il codice catastale del comune (4 caratteri) ove sono ubicati gli"
                       " immobili;"),
        QStringLiteral("- nello spazio Ravv., si barra la casella se il pagamento si riferisce al ravvedimento;"),
        QStringLiteral("- nello spazio Immob. variati, si barra la casella se sono intervenute una o pi\u00f9 modifiche"
                       " che richiedono la presentazione della dichiarazione di variazione ICI;"),
        QStringLiteral("- nello spazio Acc. e in quello Saldo, va barrata la casella a cui il pagamento si riferisce;"
                       " se il versamento \u00e8 effettuato in unica soluzione per acconto e saldo, si barrano"
                       " entrambe le caselle;"),
        QStringLiteral("- nello spazio numero immobili, il numero degli immobili (massimo tre cifre);"),
        QStringLiteral("- nello spazio codice tributo, il codice relativo all'importo a debito versato;"),
        QStringLiteral("- nello spazio anno di riferimento, l'anno al quale si riferisce il versamento; qualora sia"
                       " barrata la casella Ravv., si indica l'anno in cui l'imposta doveva essere versata;"),
        QStringLiteral("- nello spazio detrazione ICI abitazione principale, l'ammontare della detrazione per"
                       " l'abitazione principale. Si ricorda che da giugno 2008 \u00e8 operativa l'abolizione"
                       " dell'ICI sulla prima casa prevista dal Decreto Legge n. 93 del 27 maggio 2008 (Disposizioni"
                       " urgenti per salvaguardare il potere di acquisto delle famiglie). L'esenzione riguarda tutte"
                       " le tipologie di immobili destinati ad abitazioni principale, ad eccezione di quelli"
                       " appartenenti alle seguenti categorie catastali: A/1 (abitazioni di tipo signorile), A/8"
                       " (ville), A/9 (castelli e palazzi eminenti), alle quali continua, comunque, ad essere"
                       " riconosciuta la detrazione di base di cui all'art. 8, commi 2 e 3, del Dlgs 504/1992;"),
        QStringLiteral("- nello spazio importi a debito versati, l'ammontare dell'ICI dovuta, arrotondato all'unit\u00e0"
                       " di euro; nel caso di abitazione principale, indicare l'imposta al netto della detrazione da"
                       " esporre nell'apposita casella."),
        QStringLiteral("Il modello pu\u00f2 essere presentato ugualmente in banca, posta o presso il concessionario."),
    };
}

FrmF24_01 *frmF24_01()
{
    // The one F24 window, also reached by the picker's importa, which creates and loads it if it
    // is not loaded.
    return Finestra::istanza<FrmF24_01>();
}
