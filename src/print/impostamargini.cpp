/*
 * Builds and runs the margin dialog, laid out in twips. It has two identical blocks, one per
 * margin, each holding a sign box, a centimetre box driven by a 0 to 99 scroll bar, a millimetre
 * box driven by a 0 to 9 bar, a current-value label and a save picture. The read-only boxes and
 * their bars are kept in step by signals both ways, and the millimetre bar carries into the
 * centimetre bar. caricamento fills the controls from the settings section. The save picture
 * writes one margin's composed value. Applica writes all eight keys, hands both values to the
 * print dialog through the subclass, and then calls scarica.
 */
#include "print/impostamargini.h"

#include "common/behaviours.h"
#include "print/figure.h"
#include "print/margini.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QScrollBar>

namespace {

// Only space characters are stripped, unlike trimmed, so " + " gives "+". Tabs stay, and an empty
// or all-space text gives an empty one.
QString senzaBlank(const QString &s)
{
    int a = 0, b = s.size();
    while (a < b && s[a] == QLatin1Char(' ')) ++a;
    while (b > a && s[b - 1] == QLatin1Char(' ')) --b;
    return s.mid(a, b - a);
}

// The leading whole number of a text, as a number box reads it (0 when it
// does not begin with digits).
int valoreIniziale(const QString &testo)
{
    const QString t = testo.trimmed();
    int i = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
        ++i;
    bool ok = false;
    const int v = t.left(qMin(i, 9)).toInt(&ok);
    return ok ? v : 0;
}

Etichetta *intestazione(const QString &nome, const QString &testo, QWidget *parent, int x, int y, int w, int h)
{
    auto *l = new Etichetta(nome, testo, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setFont(carattere(QStringLiteral("Verdana"), 8.25, true));
    impostaSfondo(l, colore::blu);
    impostaColoreTesto(l, colore::bianco);
    posizionaTwip(l, x, y, w, h);
    return l;
}

QGroupBox *cornice(const QString &nome, const QString &titolo, QWidget *parent, int x, int y, int w, int h)
{
    auto *g = new QGroupBox(titolo, parent);
    g->setObjectName(nome);
    impostaColoreTesto(g, colore::blu);
    posizionaTwip(g, x, y, w, h);
    return g;
}

QLineEdit *casellaNumero(const QString &nome, QWidget *parent)
{
    // The box is read-only, so the bar is the only way to change it. It starts at "0", matching
    // the bar's value 0.
    auto *t = new QLineEdit(QStringLiteral("0"), parent);
    t->setObjectName(nome);
    t->setReadOnly(true);
    t->setAlignment(Qt::AlignCenter);
    t->setFont(carattere(QStringLiteral("Verdana"), 9.75, true));
    impostaSfondo(t, colore::bianco);
    impostaColoreTesto(t, colore::blu);
    posizionaTwip(t, 150, 420, 930, 375);
    return t;
}

// Whole numbers 0 to massimo, massimo at the top end: the bar runs from
// -massimo (top) to 0 (bottom), so that its upper arrow raises the number.
QScrollBar *barraNumero(const QString &nome, QWidget *parent, int massimo)
{
    auto *b = new QScrollBar(Qt::Vertical, parent);
    b->setObjectName(nome);
    // A vertical bar has its minimum at the top, so negating the range puts massimo at the top.
    // For example, value -37 stands for 37.
    b->setRange(-massimo, 0);
    b->setSingleStep(1);
    b->setPageStep(1);
    b->setValue(0);
    b->setTracking(false); // a drag counts when the thumb is let go
    // A Tab stop: Up and Page Up raise the number as the upper arrow does,
    // Down and Page Down lower it, Home and End take it to its top and to 0.
    b->setFocusPolicy(Qt::StrongFocus);
    posizionaTwip(b, 1110, 270, 345, 735);
    return b;
}

// While its bar has the focus, the number box it drives shows the focus
// colour: the bar itself shows no focus of its own.
class FuocoDellaBarra : public QObject
{
public:
    // The filter is a child of the bar, so it is deleted with it.
    FuocoDellaBarra(QScrollBar *barra, QLineEdit *casella) : QObject(barra), m_casella(casella)
    {
        barra->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn)
            impostaSfondo(m_casella, colore::gialloChiaro);
        else if (e->type() == QEvent::FocusOut)
            impostaSfondo(m_casella, colore::bianco);
        // Returning false lets the bar still receive its focus events.
        return false;
    }

private:
    QLineEdit *m_casella;
};

QFrame *linea(QWidget *parent, int x, int y, int w)
{
    auto *l = new QFrame(parent);
    impostaSfondo(l, QColor(128, 128, 128));
    // 15 twips is one pixel at 96 dpi (1440 / 96), so each rule is a one-pixel grey line.
    posizionaTwip(l, x, y, w, 15);
    return l;
}

} // namespace

int ImpostaMargini::numero(const QScrollBar *barra)
{
    return -barra->value();
}

ImpostaMargini::ImpostaMargini(const QString &nome, const QString &titolo,
                               const QList<Informazione> &informazioni, const QString &sezione)
    : Finestra(nome), m_sezione(sezione)
{
    setWindowTitle(titolo);
    impostaDialogoFisso(this);
    impostaDimensioneTwip(11640, 7500);
    impostaSfondo(this, colore::grigio);
    setFont(carattere(QStringLiteral("Verdana"), 9.75));

    picContenitore = pannello(QStringLiteral("picContenitore"), this, colore::grigioChiaro, 180, 180, 11220, 6450);

    // Instructions.
    picInfo = pannello(QStringLiteral("picInfo"), picContenitore, colore::bianco, 135, 135, 10905, 1860);
    imgInfo = new Figura(QStringLiteral("imgInfo"), figure::stampante(px(1440)), picInfo);
    posizionaTwip(imgInfo, 240, 210, 1440, 1440);
    const int yInfo[3] = {180, 630, 1080};
    // At most three paragraphs are placed at fixed heights, and any further ones are ignored. The
    // third is taller (645 twips) to leave room for more lines.
    for (int i = 0; i < informazioni.size() && i < 3; ++i) {
        auto *punto = new Figura(QStringLiteral("imgPunto"), figure::punto(px(150)), picInfo);
        posizionaTwip(punto, 2055, yInfo[i] + 30);
        imgPunto.append(punto);
        auto *l = new Etichetta(QStringLiteral("lblInfo"), informazioni[i].testo, picInfo);
        l->setProperty("indice", i);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setFont(carattere(QStringLiteral("Verdana"), 8.25));
        impostaColoreTesto(l, informazioni[i].colore);
        posizionaTwip(l, 2295, yInfo[i], 8460, i == 2 ? 645 : 435);
        lblInfo.append(l);
    }

    // The lower block sits 1800 twips below the upper one.
    costruisciBlocco(true, 0);
    costruisciBlocco(false, 1800);

    cmdAnnulla = new Pulsante(QStringLiteral("cmdAnnulla"), QStringLiteral("Annulla"), this);
    posizionaTwip(cmdAnnulla, 180, 6795, 2490, 510);
    cmdApplica = new Pulsante(QStringLiteral("cmdApplica"), QStringLiteral("Applica e chiudi"), this);
    posizionaTwip(cmdApplica, 8955, 6795, 2490, 510);
    // This and the connections below need imgSalvaSup and imgSalvaSin, which are set only by
    // costruisciBlocco, so they must come after it.
    for (QWidget *w : {static_cast<QWidget *>(cmdAnnulla), static_cast<QWidget *>(cmdApplica),
                       static_cast<QWidget *>(imgSalvaSup), static_cast<QWidget *>(imgSalvaSin)})
        w->setCursor(cursoreMano());

    ChiudiFinestra(cmdAnnulla, this);
    connect(cmdApplica, &QPushButton::clicked, this, [this] { applica(); });
    connect(EventiMouse::di(imgSalvaSup), &EventiMouse::rilasciato, this, [this](Qt::MouseButton) { salvaUno(true); });
    connect(EventiMouse::di(imgSalvaSin), &EventiMouse::rilasciato, this, [this](Qt::MouseButton) { salvaUno(false); });
    // Only the top sign box is watched. eventFilter resets it when it loses the focus.
    cboSegnoSup->installEventFilter(this);

    centraSulloSchermo();
}

void ImpostaMargini::costruisciBlocco(bool superiore, int dy)
{
    // Every control name gets the Sup or Sin suffix, and every top coordinate is moved by dy.
    const QString s = superiore ? QStringLiteral("Sup") : QStringLiteral("Sin");
    auto nome = [&s](const char *radice) { return QLatin1String(radice) + s; };

    auto *titolo = superiore ? intestazione(QStringLiteral("lblSuperiore"), QStringLiteral("Margine superiore"),
                                            picContenitore, 1620, 2430 + dy, 4875, 330)
                             : intestazione(QStringLiteral("lblSinistro"), QStringLiteral("Margine sinistro"),
                                            picContenitore, 1620, 2430 + dy, 4875, 330);
    auto *fraSegno = cornice(nome("fraSegno"), QStringLiteral(" +/- "), picContenitore, 1620, 2790 + dy, 1625, 1185);
    auto *fraCm = cornice(nome("fraCm"), QStringLiteral(" cm "), picContenitore, 3245, 2790 + dy, 1625, 1185);
    auto *fraMm = cornice(nome("fraMm"), QStringLiteral(" mm "), picContenitore, 4870, 2790 + dy, 1625, 1185);

    auto *segno = new QComboBox(fraSegno);
    segno->setObjectName(nome("cboSegno"));
    segno->setEditable(false);
    segno->addItems({QStringLiteral("+"), QStringLiteral("-")});
    segno->setFont(carattere(QStringLiteral("Verdana"), 9.75));
    impostaSfondo(segno, colore::bianco);
    impostaColoreTesto(segno, colore::blu);
    posizionaTwip(segno, 150, 420, 1325, 375);

    auto *cm = casellaNumero(nome("txtCm"), fraCm);
    auto *vsCm = barraNumero(nome("vsCm"), fraCm, 99);
    auto *mm = casellaNumero(nome("txtMm"), fraMm);
    auto *vsMm = barraNumero(nome("vsMm"), fraMm, 9);
    collegaNumero(cm, vsCm, 99);
    collegaNumero(mm, vsMm, 9);
    new FuocoDellaBarra(vsCm, cm);
    new FuocoDellaBarra(vsMm, mm);
    // Carrying is wired after both boxes are linked to their bars, so a carry updates the
    // centimetre box through its valueChanged link.
    collegaRiporto(vsMm, vsCm);

    auto *corrente = intestazione(superiore ? QStringLiteral("lblSupCor") : QStringLiteral("lblSinCor"), QStringLiteral("Valore corrente"), picContenitore,
                                  7335, 2430 + dy, 2220, 330);
    auto *pic = pannello(nome("picVal"), picContenitore, colore::bianco, 7335, 2790 + dy, 2220, 1185);
    pic->setFrameShape(QFrame::Box);
    auto *valore = new Etichetta(nome("lblVal"), QStringLiteral("+0"), pic);
    valore->setAlignment(Qt::AlignCenter);
    valore->setFont(carattere(QStringLiteral("Verdana"), 9.75));
    posizionaTwip(valore, 0, 0, 2220, 1185);

    auto *salva = new Figura(nome("imgSalva"), figure::salva(px(210)), picContenitore);
    salva->setToolTip(QStringLiteral(" Applica "));
    posizionaTwip(salva, 6570, 3735 + dy, 210, 210);
    // The two rules sit at the save picture's middle (3735 + 105 - 7.5 = 3833). They run from the
    // number frames' right edge at 6495 to the picture at 6570, and from 6780 to the value panel
    // at 7335.
    linea(picContenitore, 6495, 3833 + dy, 75);
    linea(picContenitore, 6780, 3833 + dy, 555);

    if (superiore) {
        lblSuperiore = titolo; fraSegnoSup = fraSegno; fraCmSup = fraCm; fraMmSup = fraMm;
        cboSegnoSup = segno; txtCmSup = cm; vsCmSup = vsCm; txtMmSup = mm; vsMmSup = vsMm;
        lblSupCor = corrente; picValSup = pic; lblValSup = valore; imgSalvaSup = salva;
    } else {
        lblSinistro = titolo; fraSegnoSin = fraSegno; fraCmSin = fraCm; fraMmSin = fraMm;
        cboSegnoSin = segno; txtCmSin = cm; vsCmSin = vsCm; txtMmSin = mm; vsMmSin = vsMm;
        lblSinCor = corrente; picValSin = pic; lblValSin = valore; imgSalvaSin = salva;
    }
}

void ImpostaMargini::collegaNumero(QLineEdit *casella, QScrollBar *barra, int massimo)
{
    connect(barra, &QScrollBar::valueChanged, casella, [casella](int v) {
        // The bar's negated value is shown, so -37 reads as 37.
        casella->setText(QString::number(-v));
    });
    connect(casella, &QLineEdit::textChanged, barra, [barra, massimo](const QString &t) {
        const int n = valoreIniziale(t);
        // The leading number is capped at massimo, so "120" sets a centimetre bar to 99. A text
        // reading as 0 leaves the bar where it is.
        if (n != 0)
            barra->setValue(-qMin(n, massimo));
    });
}

void ImpostaMargini::collegaRiporto(QScrollBar *mm, QScrollBar *cm)
{
    // An arrow (or a click in the track) pushing the millimetres past 9 or
    // below 0: they start again from the other end and the centimetres move
    // by one, within 0 to 99; at 99,9 and at 0,0 nothing moves.
    connect(mm, &QAbstractSlider::actionTriggered, this, [mm, cm](int azione) {
        // Sub actions move towards the top, which raises the number.
        const bool su = azione == QAbstractSlider::SliderSingleStepSub || azione == QAbstractSlider::SliderPageStepSub;
        const bool giu = azione == QAbstractSlider::SliderSingleStepAdd || azione == QAbstractSlider::SliderPageStepAdd;
        // While actionTriggered runs, value() still holds the number from before the step. So this
        // finds the bar already at 9 before the press: from 8 a press only reaches 9, and a second
        // press turns 3,9 into 4,0.
        if (su && mm->value() == mm->minimum() && cm->value() > cm->minimum()) {
            mm->setSliderPosition(mm->maximum());
            cm->setValue(cm->value() - 1);
        } else if (giu && mm->value() == mm->maximum() && cm->value() < cm->maximum()) {
            mm->setSliderPosition(mm->minimum());
            cm->setValue(cm->value() + 1);
        }
    });
}

void ImpostaMargini::caricamento()
{
    // The signs default to "+" so that a missing or unknown sign key leaves "+".
    cboSegnoSup->setCurrentIndex(0);
    cboSegnoSin->setCurrentIndex(0);

    // A value goes into its control only when there is one; parts that the
    // dialog itself would never write (edited by hand) are not taken.
    auto etichetta = [](Etichetta *l, const QString &v) {
        if (!v.isEmpty())
            l->setText(v);
    };
    auto segno = [](QComboBox *c, const QString &v) {
        const int i = c->findText(v);
        if (!v.isEmpty() && i >= 0)
            c->setCurrentIndex(i);
    };
    // A part is one or two digits, as a dialog writes it; anything else (a
    // hand-edited file) is not taken.
    auto parte = [](const QString &v, int *n) {
        // Only one or two ASCII digits pass, so "7" and "07" are taken, while "-1", "100" and " 5"
        // are not.
        if (v.isEmpty() || v.size() > 2)
            return false;
        for (const QChar ch : v)
            if (!(ch >= QLatin1Char('0') && ch <= QLatin1Char('9')))
                return false;
        *n = v.toInt();
        return true;
    };
    // The centimetres, then the digits after the comma in tenths of a
    // centimetre: two digits (written before the millimetres carried into
    // the centimetres) are the same margin to the nearest millimetre.
    auto numeri = [&parte](QLineEdit *cm, QLineEdit *mm, const QString &vCm, const QString &vMm) {
        int c = 0;
        // An invalid centimetre part leaves the box as it was, while c stays 0 for the carry
        // below.
        if (parte(vCm, &c))
            cm->setText(QString::number(c));
        int m = 0;
        if (!parte(vMm, &m))
            return;
        if (vMm.size() == 2)
            m = (m + 5) / 10;
        if (m == 10) {
            // The carry turns 3 and "95" into 4,0. At 99 nothing can carry, so it stays 99,9.
            if (c < 99) {
                cm->setText(QString::number(c + 1));
                m = 0;
            } else {
                m = 9;
            }
        }
        mm->setText(QString::number(m));
    };
    using namespace margini;
    etichetta(lblValSin, leggi(m_sezione, kSinistro));
    segno(cboSegnoSin, leggi(m_sezione, kSegnoSin));
    numeri(txtCmSin, txtMmSin, leggi(m_sezione, kCmSin), leggi(m_sezione, kMmSin));
    etichetta(lblValSup, leggi(m_sezione, kSuperiore));
    segno(cboSegnoSup, leggi(m_sezione, kSegnoSup));
    numeri(txtCmSup, txtMmSup, leggi(m_sezione, kCmSup), leggi(m_sezione, kMmSup));
}

bool ImpostaMargini::eventFilter(QObject *o, QEvent *e)
{
    // After trimming spaces, anything other than exactly "+" or "-" goes back to "+". The event is
    // still passed on, never consumed.
    if (o == cboSegnoSup && e->type() == QEvent::FocusOut) {
        const QString t = senzaBlank(cboSegnoSup->currentText());
        if (t != QLatin1String("+") && t != QLatin1String("-"))
            cboSegnoSup->setCurrentIndex(0);
    }
    return Finestra::eventFilter(o, e);
}

QString ImpostaMargini::componi(const Blocco &b)
{
    // The text that both the value label and the settings receive.
    return ValoreMargine(b.segno->currentText(), b.cm->text(), b.mm->text());
}

void ImpostaMargini::salvaUno(bool superiore)
{
    // The label shows the new value even if writing fails. Only the combined value key is written,
    // not the sign or number parts.
    const Blocco b = superiore ? sup() : sin();
    b.valore->setText(componi(b));
    if (!margini::scrivi(m_sezione, superiore ? margini::kSuperiore : margini::kSinistro, componi(b)))
        margini::avvisaNonSalvati();
}

void ImpostaMargini::applica()
{
    using namespace margini;
    const QString valSup = componi(sup());
    // Parts are stored with spaces stripped, in the form caricamento's checks expect.
    const QString segnoSup = senzaBlank(cboSegnoSup->currentText());
    const QString cmSup = senzaBlank(txtCmSup->text());
    const QString mmSup = senzaBlank(txtMmSup->text());
    const QString valSin = componi(sin());
    const QString segnoSin = senzaBlank(cboSegnoSin->currentText());
    const QString cmSin = senzaBlank(txtCmSin->text());
    const QString mmSin = senzaBlank(txtMmSin->text());

    lblValSup->setText(valSup);
    lblValSin->setText(valSin);

    bool salvati = true;
    for (const auto &[chiave, valore] : {std::pair{kSinistro, valSin}, std::pair{kSegnoSin, segnoSin},
                                         std::pair{kCmSin, cmSin}, std::pair{kMmSin, mmSin},
                                         std::pair{kSuperiore, valSup}, std::pair{kSegnoSup, segnoSup},
                                         std::pair{kCmSup, cmSup}, std::pair{kMmSup, mmSup}})
        salvati = scrivi(m_sezione, chiave, valore) && salvati;
    if (!salvati)
        avvisaNonSalvati();

    // The print dialog is loaded hidden when it is not open.
    scriviDialogoStampa(componi(sin()), componi(sup()));

    scarica();
}
