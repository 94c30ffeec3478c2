/*
 * Builds a fixed-size property-tax calculator window and wires its behaviour. Entry boxes hold the
 * rate per thousand, the cadastral income, the building category with its coefficient, the
 * ownership percentage, the months, the co-owners and the deductions. The constructor lays out the
 * frames and boxes through costruisci(). casellaRisultato() and collegaIngressi() need that layout
 * in place: the first adds read-only result boxes to the totals frame, and the second installs key
 * filters, limit checks, leaving rules and tab order. Transfer labels made by
 * strumentoTrasferimento() copy a result and a deduction into the slip form. ingressi() and
 * righeIngressi() read the boxes back for the calculation and the exported sheet.
 */
#include "ici/calcolatoreici.h"

#include "common/behaviours.h"
#include "common/importi.h"
#include "common/keyfilters.h"
#include "ici/disegniici.h"
#include "ici/frminfoici.h"
#include "ici/testiici.h"
#include "platform/messages.h"
#include "shell/disegni.h"
#include "shell/frmhelpform.h"
#include "slips/frmcedolarini.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPointer>

namespace {

// Titles and texts shared by the key filters, the limit checks and the comma checks below;
// kValoreNonValido goes with every limit and comma message.
const QString kCarattereNonValido = QStringLiteral("Attenzione: carattere non valido");
const QString kValoreNonValido = QStringLiteral("Attenzione: valore numerico non valido");
const QString kPiuVirgoleImporto =
    QStringLiteral("L'importo digitato contiene più di una virgola. Si prega di effettuare la correzione.");

// Every box, list and button font in this file is Verdana, in bold or not, at the given point
// size.
QFont verdana(double punti, bool grassetto = false)
{
    return carattere(QStringLiteral("Verdana"), punti, grassetto);
}

// Runs the leaving rule when the focus really leaves the box: a message box
// or a list popping up for a moment is not leaving it, and a box that is
// handed a focus-out without having had the focus (the focus sent back to
// another box while it was moving here) has nothing to leave.
class UscitaCampo : public QObject
{
public:
    // The filter is made a child of the box, so it ends with the box; regola runs once each time
    // the focus really leaves it.
    UscitaCampo(QWidget *casella, std::function<void()> regola)
        : QObject(casella), m_regola(std::move(regola))
    {
        casella->installEventFilter(this);
    }

protected:
    // Always returns false, so the box still receives its own focus events and keeps its normal
    // look and behaviour.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn) {
            m_dentro = true;
        } else if (e->type() == QEvent::FocusOut) {
            // A focus-out from a deactivated window or a popup leaves m_dentro true, so the later
            // real departure still runs the rule once.
            const auto motivo = static_cast<QFocusEvent *>(e)->reason();
            if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason || !m_dentro)
                return false;
            // Cleared before the rule runs, so a rule that sends the focus back to this box (as
            // rifiutaPiuVirgole does) gets a fresh FocusIn and is checked again on the next
            // departure.
            m_dentro = false;
            m_regola();
        }
        return false;
    }

private:
    std::function<void()> m_regola;
    bool m_dentro = false;
};

// Enter in the category list moves on to the coefficient.
class InvioLista : public QObject
{
public:
    // m_successivo is a QPointer, so if the next box is deleted it reads as null instead of
    // dangling.
    InvioLista(QWidget *lista, QWidget *successivo) : QObject(lista), m_successivo(successivo)
    {
        lista->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            // Both the main Return key and the keypad Enter key move on; 13 is the carriage-return
            // code the key filters treat as Enter.
            const int tasto = static_cast<QKeyEvent *>(e)->key();
            if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter)
                CampoSuccessivo(m_successivo, 13);
        }
        // The key press is not consumed, so the list still handles Enter in its own way.
        return false;
    }

private:
    QPointer<QWidget> m_successivo;
};

// Box frames are drawn sunken, every other shape plain; the position and size are in twips.
QFrame *cornice(QWidget *padre, const QString &nome, int x, int y, int larghezza, int altezza,
                const QColor &sfondoCornice, QFrame::Shape forma = QFrame::Box)
{
    auto *f = new QFrame(padre);
    f->setObjectName(nome);
    f->setFrameStyle(forma | (forma == QFrame::Box ? QFrame::Sunken : QFrame::Plain));
    posizionaTwip(f, x, y, larghezza, altezza);
    impostaSfondo(f, sfondoCornice);
    return f;
}

// Entry boxes all have the same height of 375 twips, with a bold 9.75-point font, black on white,
// starting with the given text.
CasellaTesto *casellaIngresso(QWidget *padre, const QString &nome, const QString &testo, int x, int y,
                              int larghezza, Qt::Alignment allineamento)
{
    auto *c = new CasellaTesto(nome, padre);
    posizionaTwip(c, x, y, larghezza, 375);
    c->setFont(verdana(9.75, true));
    c->setAlignment(allineamento);
    impostaSfondo(c, colore::bianco);
    impostaColoreTesto(c, colore::nero);
    c->setText(testo);
    return c;
}

// The icon is drawn 6 pixels smaller than the button in each direction, measured after the twip
// size became pixels: a 32×32 button gets a 26×26 icon.
Pulsante *pulsanteFigura(QWidget *padre, const QString &nome, int x, int y, int lato,
                         QPixmap (*disegno)(QSize), const QString &suggerimento)
{
    auto *b = new Pulsante(nome, QString(), padre);
    posizionaTwip(b, x, y, lato, lato);
    b->setIcon(disegni::iconaFissa(disegno(b->size() - QSize(6, 6))));
    b->setIconSize(b->size() - QSize(6, 6));
    b->setToolTip(suggerimento);
    b->setCursor(cursoreMano());
    return b;
}

// The limit check of a box, on every change of its text.
void ControlloLimite(CasellaTesto *casella, double limite, const QString &messaggio, const QString &dopo)
{
    // Runs on every change, including text set by code. A value over the limit shows the message,
    // puts dopo back and returns the focus. For example, 13 in the months box exceeds 12, so the
    // box is emptied.
    QObject::connect(casella, &QLineEdit::textChanged, casella, [casella, limite, messaggio, dopo] {
        if (ValorePiano(casella->text()) <= limite)
            return;
        msg::mostra(messaggio, kValoreNonValido, msg::Icona::Esclamazione);
        casella->setText(dopo);
        casella->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace

// The size is set before costruisci(), which builds children by twip positions, and before
// centring, which needs the final size.
CalcolatoreICI::CalcolatoreICI(const QString &nome, const QString &titoloFinestra)
    : Finestra(nome)
{
    setWindowTitle(titoloFinestra);
    impostaDialogoFisso(this);
    impostaSfondo(this, colore::grigioChiaro);
    impostaDimensioneTwip(11640, 7500);
    costruisci();
    centraSulloSchermo();
}

// Each label is stored in lblTitolo under its index. The indices follow the label names, not the
// order of creation, so a new label needs an index not yet used.
Etichetta *CalcolatoreICI::titolo(int indice, QWidget *padre, const QString &testo, int x, int y, bool grassetto,
                                  const QColor &coloreTesto)
{
    auto *l = new Etichetta(QStringLiteral("lblTitolo(%1)").arg(indice), testo, padre);
    l->setFont(carattere(QStringLiteral("Verdana"), 8.25, grassetto));
    impostaColoreTesto(l, coloreTesto);
    // The label is sized to its text before it is placed, because posizionaTwip is given only the
    // position here.
    l->adjustSize();
    posizionaTwip(l, x, y);
    lblTitolo.insert(indice, l);
    return l;
}

void CalcolatoreICI::costruisci()
{
    const QColor grigio = colore::grigioChiaro;
    // The container ends at 6870 twips; the bottom row (guide, export, close) sits at 6930 on the
    // window itself, below it.
    picContainer = cornice(this, QStringLiteral("picContainer"), 0, 0, 11640, 6870, grigio, QFrame::NoFrame);

    // Left column.
    cmdLogo = new Pulsante(QStringLiteral("cmdLogo"), QString(), picContainer);
    posizionaTwip(cmdLogo, 120, 120, 5520, 1230);
    cmdLogo->setIcon(disegni::iconaFissa(disegni::areaCalcolatrice(cmdLogo->size() - QSize(6, 6))));
    cmdLogo->setIconSize(cmdLogo->size() - QSize(6, 6));
    // Disabled so the picture cannot be clicked or focused; it serves only as a banner.
    cmdLogo->setEnabled(false);

    fraRendita = cornice(picContainer, QStringLiteral("fraRendita"), 120, 1470, 5520, 1050, grigio);
    titolo(0, fraRendita, QStringLiteral("Rendita catastale (senza rivalutazione):"), 240, 180);
    txtRendita = casellaIngresso(fraRendita, QStringLiteral("txtRendita"), QStringLiteral("0,00"), 240, 480, 2400,
                                 Qt::AlignRight | Qt::AlignVCenter);

    fraPossesso = cornice(picContainer, QStringLiteral("fraPossesso"), 120, 2640, 5520, 1620, grigio);
    titolo(2, fraPossesso, QStringLiteral("Perc. di possesso:"), 240, 180);
    txtPossesso = casellaIngresso(fraPossesso, QStringLiteral("txtPossesso"), QStringLiteral("100"), 240, 480, 1080,
                                  Qt::AlignCenter);
    titolo(3, fraPossesso, QStringLiteral("%"), 1380, 540, false, colore::nero);
    titolo(5, fraPossesso, QStringLiteral("Mesi di possesso:"), 2400, 180);
    txtMesi = casellaIngresso(fraPossesso, QStringLiteral("txtMesi"), QStringLiteral("12"), 2400, 480, 1080,
                              Qt::AlignCenter);
    titolo(11, fraPossesso, QStringLiteral("Numero proprietari coabitanti:"), 240, 1110);
    txtProprietari = casellaIngresso(fraPossesso, QStringLiteral("txtProprietari"), QStringLiteral("1"), 3000, 1050,
                                     1080, Qt::AlignCenter);

    fraDetrazioni = cornice(picContainer, QStringLiteral("fraDetrazioni"), 120, 4380, 5520, 1050, grigio);
    titolo(4, fraDetrazioni, QStringLiteral("Detrazioni:"), 240, 180);
    txtDetrazione = casellaIngresso(fraDetrazioni, QStringLiteral("txtDetrazione"), QStringLiteral("0,00"), 240,
                                    480, 2400, Qt::AlignRight | Qt::AlignVCenter);

    // Right column.
    fraAliquota = cornice(picContainer, QStringLiteral("fraAliquota"), 5880, 120, 5640, 900, grigio);
    titolo(6, fraAliquota, QStringLiteral("Aliquota I.C.I."), 240, 360);
    txtAliquota = casellaIngresso(fraAliquota, QStringLiteral("txtAliquota"), QStringLiteral("0"), 1800, 300, 1200,
                                  Qt::AlignCenter);
    titolo(8, fraAliquota, QStringLiteral("per 1000"), 3120, 360);

    fraImmobile = cornice(picContainer, QStringLiteral("fraImmobile"), 5880, 1140, 5640, 1290, grigio);
    titolo(1, fraImmobile, QStringLiteral("Categoria dell'immobile:"), 240, 180);
    txtCategoria = new QComboBox(fraImmobile);
    txtCategoria->setObjectName(QStringLiteral("txtCategoria"));
    txtCategoria->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                            QStringLiteral("A/10"), QStringLiteral("C/1")});
    // No category is chosen at start, so the first choice of any item fires activated and writes
    // its coefficient.
    txtCategoria->setCurrentIndex(-1);
    txtCategoria->setFont(verdana(9.75, true));
    impostaSfondo(txtCategoria, colore::bianco);
    impostaColoreTesto(txtCategoria, colore::nero);
    posizionaTwip(txtCategoria, 240, 480, 1800, 375);
    titolo(9, fraImmobile, QStringLiteral("Coefficiente:"), 2400, 180);
    txtFattore = casellaIngresso(fraImmobile, QStringLiteral("txtFattore"), QStringLiteral("100"), 2400, 480, 1200,
                                 Qt::AlignCenter);

    fraTotale = cornice(picContainer, QStringLiteral("fraTotale"), 5880, 2550, 4260, 2160, grigio);

    // The instruction boxes, one in the top-right corner of each entry frame.
    const std::array<QFrame *, 5> gruppi = {fraAliquota, fraRendita, fraImmobile, fraPossesso, fraDetrazioni};
    for (int i = 0; i < 5; ++i) {
        QFrame *gruppo = gruppi[size_t(i)];
        auto *box = new QFrame(gruppo);
        box->setObjectName(QStringLiteral("picNumero(%1)").arg(i));
        box->setFrameStyle(QFrame::Box | QFrame::Plain);
        // Placed in pixels from the frame's width, so it relies on posizionaTwip having already
        // sized every frame; the box is 270 twips square, 360 twips in from the right edge.
        box->setGeometry(gruppo->width() - px(360), px(60), px(270), px(270));
        impostaSfondo(box, colore::blu);
        box->setToolTip(QStringLiteral(" Istruzioni "));
        box->setCursor(cursoreMano());
        auto *l = new Etichetta(QStringLiteral("lblOrdine(%1)").arg(i), QStringLiteral("?"), box);
        l->setFont(verdana(9.75));
        impostaColoreTesto(l, colore::bianco);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(box->rect());
        l->setToolTip(QStringLiteral(" Istruzioni "));
        l->setCursor(cursoreMano());
        picNumero[size_t(i)] = box;
        lblOrdine[size_t(i)] = l;
        // A click on the "?" reaches its box, which shows the instruction.
        connect(EventiMouse::di(box), &EventiMouse::cliccato, this, [i] { MostraIstruzione(i); });
    }

    cmdCalcola = new Pulsante(QStringLiteral("cmdCalcola"), QStringLiteral("Calcola I.C.I."), picContainer);
    cmdCalcola->setFont(verdana(9.75));
    impostaSfondo(cmdCalcola, colore::grigio);
    cmdCalcola->setCursor(cursoreMano());
    posizionaTwip(cmdCalcola, 6900, 4860, 2220, 480);

    // The bottom row.
    cmdGuida = pulsanteFigura(this, QStringLiteral("cmdGuida"), 120, 6930, 480, disegni::piccoloGuida,
                              QStringLiteral(" Guida "));
    // The export icon is a plain picture, not a button, and is drawn at 240 twips to fit its
    // 240-twip square.
    cmdStampa = new Figura(QStringLiteral("cmdStampa"), disegniici::documento(px(240)), this);
    posizionaTwip(cmdStampa, 4185, 6975, 240, 240);
    cmdStampa->setCursor(cursoreMano());
    lblStampa = new Etichetta(QStringLiteral("lblStampa"), QStringLiteral("Esporta scheda in MS Word"), this);
    lblStampa->setFont(carattere(QStringLiteral("Verdana"), 9.75, false, true));
    impostaColoreTesto(lblStampa, colore::rossoScuro);
    lblStampa->adjustSize();
    posizionaTwip(lblStampa, 4545, 6975);
    lblStampa->setCursor(cursoreMano());
    cmdChiudi = pulsanteFigura(this, QStringLiteral("cmdChiudi"), 11040, 6930, 480, disegni::piccoloChiudi,
                               QStringLiteral(" Chiudi "));

    connect(cmdCalcola, &QPushButton::clicked, this, [this] { calcola(); });
    // The guide shows fixed title and paragraphs from testiici; it does not depend on the boxes'
    // contents.
    connect(cmdGuida, &QPushButton::clicked, this, [] {
        MostraGuida(testiici::titoloGuida(), testiici::paragrafiGuida());
    });
    ChiudiFinestra(cmdChiudi, this);

    // The calculation sheet: the icon on its release, the link with its colours.
    connect(EventiMouse::di(cmdStampa), &EventiMouse::rilasciato, this,
            [this] { ici::esportaScheda(this, scheda()); });
    OpzioniEtichetta link;
    link.sfondo = false;
    link.premuto = colore::arancio;
    link.riposo = colore::rossoScuro;
    PulsanteEtichetta(lblStampa, nullptr, link, [this] { ici::esportaScheda(this, scheda()); });
}

// Needs fraTotale, so it can run only after costruisci(). The box is inset 45 twips inside a white
// frame, hence the width less 90. Click-only focus keeps it out of Tab, and it starts at "0,00".
CasellaTesto *CalcolatoreICI::casellaRisultato(const QString &nome, const QString &nomeCornice, int x, int y,
                                               int larghezza, const QColor &sfondoCasella)
{
    auto *bianco = cornice(fraTotale, nomeCornice, x, y, larghezza, 465, colore::bianco, QFrame::Box);
    bianco->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto *c = new CasellaTesto(nome, bianco);
    posizionaTwip(c, 45, 45, larghezza - 90, 375);
    c->setReadOnly(true);
    c->setFont(verdana(9.75, true));
    c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    impostaSfondo(c, sfondoCasella);
    impostaColoreTesto(c, colore::rossoScuro);
    c->setCursor(Qt::ForbiddenCursor);
    c->setFocusPolicy(Qt::ClickFocus);
    c->setText(QStringLiteral("0,00"));
    return c;
}

// Label and icon start hidden; when pressed they share one colouring (yellow pressed, light yellow
// at rest) and call trasferisci with the boxes and the two flags.
void CalcolatoreICI::strumentoTrasferimento(Etichetta *etichetta, Figura *icona, QLineEdit *importo,
                                            QLineEdit *detrazione, bool acconto, bool saldo)
{
    etichetta->setFont(verdana(8.25));
    etichetta->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette p = etichetta->palette();
    p.setColor(QPalette::Window, colore::gialloChiaro);
    etichetta->setPalette(p);
    etichetta->setAutoFillBackground(true);
    impostaColoreTesto(etichetta, colore::nero);
    etichetta->adjustSize();
    etichetta->setCursor(cursoreMano());
    icona->setPixmap(disegniici::trasferimento(px(210)));
    icona->resize(px(210), px(210));
    icona->setCursor(cursoreMano());
    etichetta->hide();
    icona->hide();

    OpzioniEtichetta op;
    op.sfondo = true;
    op.premuto = colore::giallo;
    op.riposo = colore::gialloChiaro;
    op.iconaColora = true;
    op.iconaSulClic = false;
    // QPointer guards let trasferisci see null, and use empty text, if a box was deleted before
    // the label is pressed.
    QPointer<QLineEdit> a(importo), d(detrazione);
    PulsanteEtichetta(etichetta, icona, op, [this, a, d, acconto, saldo] { trasferisci(a, d, acconto, saldo); });
}

void CalcolatoreICI::trasferisci(QLineEdit *importo, QLineEdit *detrazione, bool acconto, bool saldo)
{
    FrmCedolarini *slip = frmCedolarini();
    // The result boxes hold digits, a comma and two decimals: the whole euros
    // are all but the last three characters, the cents the last two. A text
    // too short for whole euros leaves the slip's box as it was.
    const QString s = importo ? importo->text() : QString();
    // For example, "1234,56" has 7 characters: the euros are left(4) = "1234" and the cents
    // right(2) = "56". "5" leaves the euros untouched and puts "5" as the cents.
    if (s.size() >= 3)
        slip->txtCifre->setText(s.left(s.size() - 3).trimmed());
    slip->txtCentCifra->setText(s.right(2).trimmed());
    const QString e = detrazione ? detrazione->text() : QString();
    if (e.size() >= 3)
        slip->txtDetrazione->setText(e.left(e.size() - 3).trimmed());
    slip->txtDetrazioneCent->setText(e.right(2).trimmed());
    slip->chkAcconto->setChecked(acconto);
    slip->chkSaldo->setChecked(saldo);
    // The slip form has been filled before scarica() runs.
    scarica();
}

// m_imposte, kept here, is what the category choice and the whole-number keys reset. This must run
// after costruisci() and after the result boxes exist.
void CalcolatoreICI::collegaIngressi(const QList<QLineEdit *> &imposte, const QList<QLineEdit *> &detrazioni)
{
    m_imposte = imposte;

    // Focus colours: light yellow while in the box, white when it is left.
    for (CasellaTesto *c : {txtAliquota, txtRendita, txtFattore, txtPossesso, txtMesi, txtProprietari, txtDetrazione})
        EvidenziaCampo(c, colore::bianco);

    // The keys.
    auto membro = [&](QWidget *dopo, const QList<QLineEdit *> &risultati, const QString &punto,
                      const QString &altro) {
        return MembroImporto{dopo, risultati, punto, altro, kCarattereNonValido};
    };
    FiltroImporto(txtAliquota,
                  membro(txtRendita, imposte, importi::kPuntoDecimali,
                         QStringLiteral("Indicare l'aliquota ICI utilizzando solo valori numerici.")));
    FiltroImporto(txtRendita,
                  membro(txtCategoria, imposte, importi::kPuntoCentesimi,
                         QStringLiteral("Indicare la rendita catastale utilizzando solo valori numerici e la "
                                        "virgola per separare i centesimi di euro.")));
    FiltroImporto(txtFattore,
                  membro(txtPossesso, imposte, importi::kPuntoDecimali,
                         QStringLiteral("Indicare il coefficiente di moltiplicazione utilizzando solo valori "
                                        "numerici.")));
    FiltroImporto(txtPossesso,
                  membro(txtMesi, imposte, importi::kPuntoDecimali,
                         QStringLiteral("Indicare la percentuale di possesso utilizzando solo valori numerici.")));
    // The deductions box alone also resets the deduction results, since they depend on it.
    FiltroImporto(txtDetrazione,
                  membro(txtAliquota, imposte + detrazioni, importi::kPuntoCentesimi,
                         QStringLiteral("Indicare il totale delle detrazioni utilizzando solo valori numerici e "
                                        "la virgola per separare i centesimi di euro.")));

    // The whole-number boxes reset the tax results before their digits filter.
    auto intero = [this](CasellaTesto *c, QWidget *dopo, const QString &messaggio) {
        FiltroCifre(c, dopo, AvvisoCifre{messaggio, kCarattereNonValido, msg::Icona::Esclamazione});
        // The hook FiltroCifre just installed is captured by value and wrapped, so FiltroCifre
        // must run first. Any key but Enter clears the tax results, and then the digit filter
        // still sees and may change the key.
        auto filtro = c->alTasto;
        c->alTasto = [this, filtro](int &car) {
            if (car != 13)
                AzzeraRisultati(m_imposte);
            filtro(car);
        };
    };
    intero(txtMesi, txtProprietari,
           QStringLiteral("Indicare i mesi di possesso utilizzando solo valori numerici."));
    intero(txtProprietari, txtDetrazione,
           QStringLiteral("Indicare il numero di proprietari coabitanti utilizzando solo valori numerici."));

    // The category list: Enter moves on; a choice writes the coefficient.
    new InvioLista(txtCategoria, txtFattore);
    // activated fires only on a user's choice, never on setCurrentIndex. A category without a
    // coefficient changes nothing; otherwise the coefficient is written and the tax results go
    // back to "0,00".
    connect(txtCategoria, &QComboBox::activated, this, [this] {
        const QString k = ici::coefficienteCategoria(txtCategoria->currentText());
        if (k.isEmpty())
            return;
        txtFattore->setText(k);
        for (QLineEdit *r : m_imposte)
            r->setText(QStringLiteral("0,00"));
    });

    // The limits.
    ControlloLimite(txtAliquota, 1000, QStringLiteral("Attenzione: l'aliquota I.C.I. non può essere superiore a 1000."),
           QStringLiteral("0"));
    ControlloLimite(txtRendita, 500000000,
           QStringLiteral("Attenzione: la rendita catastale non può essere superiore a 500 milioni di euro."),
           QString());
    ControlloLimite(txtFattore, 500000000,
           QStringLiteral("Attenzione: il coefficiente di moltiplicazione non può essere superiore a 500 milioni."),
           QString());
    ControlloLimite(txtPossesso, 100,
           QStringLiteral("Attenzione: la percentuale di possesso non può essere superiore a 100."), QString());
    ControlloLimite(txtMesi, 12, QStringLiteral("Attenzione: i mesi di possesso non possono essere più di 12."), QString());
    ControlloLimite(txtProprietari, 10000,
           QStringLiteral("Attenzione: i proprietari coabitanti non possono essere più di 10000."), QString());
    ControlloLimite(txtDetrazione, 500000000,
           QStringLiteral("Attenzione: il totale delle detrazioni non può essere superiore a 500 milioni di euro."),
           QString());

    // Leaving a box.
    new UscitaCampo(txtRendita, [this] { esciImporto(txtRendita); });
    new UscitaCampo(txtDetrazione, [this] { esciImporto(txtDetrazione); });
    new UscitaCampo(txtAliquota, [this] {
        esciDecimale(txtAliquota, QStringLiteral("0"),
                     QStringLiteral("L'aliquota I.C.I. digitata contiene più di una virgola. Si prega di effettuare "
                                    "la correzione."));
    });
    new UscitaCampo(txtFattore, [this] {
        esciDecimale(txtFattore, QStringLiteral("100"),
                     QStringLiteral("Il coefficiente di moltiplicazione digitato contiene più di una virgola. Si "
                                    "prega di effettuare la correzione."));
    });
    new UscitaCampo(txtPossesso, [this] {
        esciDecimale(txtPossesso, QStringLiteral("100"),
                     QStringLiteral("La percentuale di possesso digitata contiene più di una virgola. Si prega di "
                                    "effettuare la correzione."));
    });
    new UscitaCampo(txtMesi, [this] { esciIntero(txtMesi, QStringLiteral("12")); });
    new UscitaCampo(txtProprietari, [this] { esciIntero(txtProprietari, QStringLiteral("1")); });

    // Tab follows the Enter ring, then the buttons.
    const QList<QWidget *> ordine = {txtAliquota, txtRendita, txtCategoria, txtFattore, txtPossesso, txtMesi,
                                     txtProprietari, txtDetrazione, cmdCalcola, cmdGuida, cmdChiudi};
    // Eleven widgets give ten consecutive pairs, so Tab runs from the rate box through the boxes
    // and on to calculate, guide and close.
    for (int i = 0; i + 1 < ordine.size(); ++i)
        setTabOrder(ordine.at(i), ordine.at(i + 1));
}

namespace {
int contaVirgole(const QString &testo)
{
    return int(testo.count(QLatin1Char(',')));
}

// Emptying the box and focusing it again makes the user correct it; the leaving rule runs again on
// the next real departure.
void rifiutaPiuVirgole(QLineEdit *casella, const QString &messaggio)
{
    msg::mostra(messaggio, kValoreNonValido, msg::Icona::Esclamazione);
    casella->setText(QString());
    casella->setFocus(Qt::OtherFocusReason);
}
} // namespace

void CalcolatoreICI::esciImporto(CasellaTesto *casella)
{
    // An empty box or a lone comma becomes "0,00" and skips every later step.
    const QString t = casella->text().trimmed();
    if (t.isEmpty() || t == QLatin1String(",")) {
        casella->setText(QStringLiteral("0,00"));
        return;
    }
    double v = 0.0;
    // When the text can be read as a number, it is rounded with 2 places and written back, but
    // only if TestoNumero gives a non-empty text.
    if (LeggiDecimale(casella->text(), &v)) {
        const QString arrotondato = TestoNumero(Arrotonda(v, 2));
        if (!arrotondato.isEmpty())
            casella->setText(arrotondato);
    }
    // The comma check comes after the decimals are completed, so a text that could not be read as
    // a number and still has two commas is cleared with kPiuVirgoleImporto.
    CompletaDecimali(casella, m_posVirgola);
    if (contaVirgole(casella->text()) > 1)
        rifiutaPiuVirgole(casella, kPiuVirgoleImporto);
}

void CalcolatoreICI::esciDecimale(CasellaTesto *casella, const QString &predefinito, const QString &messaggio)
{
    const QString t = casella->text().trimmed();
    // In the possession box a bare "0" also takes the default, as an empty box does: 0% of
    // possession falls back to "100".
    if (t.isEmpty() || t == QLatin1String(",") || (casella == txtPossesso && t == QLatin1String("0"))) {
        casella->setText(predefinito);
        return;
    }
    double v = 0.0;
    // Same as amounts but rounded to 4 places, with no decimals completed, so "12" stays a plain
    // number.
    if (LeggiDecimale(casella->text(), &v)) {
        const QString arrotondato = TestoNumero(Arrotonda(v, 4));
        if (!arrotondato.isEmpty())
            casella->setText(arrotondato);
    }
    if (contaVirgole(casella->text()) > 1)
        rifiutaPiuVirgole(casella, messaggio);
}

void CalcolatoreICI::esciIntero(CasellaTesto *casella, const QString &predefinito)
{
    // Any text whose plain value is 0 takes the default: "0" or "00" in the months box becomes
    // "12".
    if (ValorePiano(casella->text().trimmed()) == 0.0)
        casella->setText(predefinito);
}

ici::Ingressi CalcolatoreICI::ingressi() const
{
    // Raw texts in a fixed order: rate, income, coefficient, possession, months, co-owners,
    // deductions. The category is not passed; it acts only through the coefficient it wrote.
    return {txtAliquota->text(), txtRendita->text(),  txtFattore->text(),   txtPossesso->text(),
            txtMesi->text(),     txtProprietari->text(), txtDetrazione->text()};
}

QList<QPair<QString, QString>> CalcolatoreICI::righeIngressi() const
{
    // Label and value rows for the exported sheet, trimmed, with the euro sign before amounts and
    // "per mille" or "%" after the rate and the percentage.
    const QString euro = QStringLiteral("€ ");
    return {
        {QStringLiteral("Aliquota I.C.I.:"), txtAliquota->text().trimmed() + QStringLiteral(" per mille")},
        {QStringLiteral("Rendita catastale (senza rivalutazione):"), euro + txtRendita->text().trimmed()},
        {QStringLiteral("Categoria dell'immobile:"), txtCategoria->currentText().trimmed()},
        {QStringLiteral("Coefficiente di moltiplicazione:"), txtFattore->text().trimmed()},
        {QStringLiteral("Percentuale di possesso:"), txtPossesso->text().trimmed() + QStringLiteral("%")},
        {QStringLiteral("Mesi di possesso:"), txtMesi->text().trimmed()},
        {QStringLiteral("Numero di proprietari coabitanti:"), txtProprietari->text().trimmed()},
        {QStringLiteral("Detrazioni:"), euro + txtDetrazione->text().trimmed()},
    };
}
