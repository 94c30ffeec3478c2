// Every window of the program, opened as the program opens it and measured
// with the fonts it really uses: each caption, button text and box text fits
// its control, and no two texts of one panel run into each other.
//
// What "fits" means, control by control (tolerances in pixels):
// - a label: Qt's own size for its text (margins and frame included) within
//   the label; a word-wrapped label: the height its text needs at its width;
// - a push button: the text, the icon and 4 pixels at each side for the
//   button's frame and padding;
// - a check box or option button: its indicator, the spacing and the text;
// - a frame's title: the title and 8 pixels at each side;
// - a text box: the longest text it can be made to hold: as many digits
//   (each as wide as "8") as its typing limit lets in where its key filter
//   takes only digits and signs; as many capitals of the mean width of "A"
//   to "Z" where it takes letters (a code: tax code, postcode, telephone
//   number). A box taking letters and more than 20 characters holds a name,
//   a place or an address that scrolls within it, and a box without a limit
//   or locked against typing is measured with its text as the window shows it;
// - a list box: its longest entry beside the drop-down button.
// Two texts of one panel overlap when the rectangles their glyphs fill
// (alignment applied) share a pixel or touch: one pixel of air is required.

#include "ambiente.h"
#include "finestre.h"
#include "finestreprova.h"

#include "common/controls.h"
#include "common/window.h"
#include "shell/archiviopassword.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace {

struct Testo
{
    QWidget *controllo;
    QRect rettangolo;  // where its glyphs go, in the parent's coordinates
};

// A control hidden on purpose (a holder of state) is not looked at; one on a
// page not shown yet is.
bool nascostoApposta(const QWidget *w)
{
    return w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
}

// The rectangle a single-line or wrapped text fills inside rect.
QRect rettangoloTesto(const QFontMetrics &fm, const QRect &r, Qt::Alignment a, const QString &t, bool aCapo)
{
    int flags = int(a) | Qt::TextShowMnemonic;
    if (aCapo)
        flags |= Qt::TextWordWrap;
    return fm.boundingRect(r, flags, t);
}

// Whether typing puts letters into a text box (else it takes digits and
// signs only).
bool prendeLettere(CasellaTesto *c)
{
    if (!c->alTasto)
        return true;
    int k = 'W';
    c->alTasto(k);
    return k != 0;
}

// A line of n characters as wide as the box can be made to hold: digits
// (all as wide as "8"), or capitals of the mean width of "A" to "Z".
double larghezzaPiena(const QFontMetricsF &fm, int n, bool lettere)
{
    if (!lettere)
        return n * fm.horizontalAdvance(QLatin1Char('8'));
    return n * fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) / 26.0;
}

int spazioTestoCasella(QLineEdit *c)
{
    QStyleOptionFrame opt;
    opt.initFrom(c);
    opt.rect = c->rect();
    opt.lineWidth = c->hasFrame() ? c->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, c) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    if (c->isReadOnly())
        opt.state |= QStyle::State_ReadOnly;
    const QRect r = c->style()->subElementRect(QStyle::SE_LineEditContents, &opt, c);
    const QMargins m = c->textMargins();
    return r.width() - m.left() - m.right() - 4;  // QLineEdit keeps 2 pixels at each side
}

// A box that takes letters and more than this many characters holds a name,
// a place or an address, which scrolls within it; up to this many it holds a
// code (tax code, postcode, telephone number) that must show whole.
constexpr int kTestoCorrente = 20;

class Misura
{
public:
    QStringList problemi;

    void controlla(QWidget *w)
    {
        if (nascostoApposta(w) || parteInterna(w) || w->isWindow() || w->width() <= 0)
            return;
        if (auto *c = qobject_cast<QComboBox *>(w))
            return elenco(c);
        if (auto *c = qobject_cast<CasellaTesto *>(w))
            return casella(c);
        if (auto *c = qobject_cast<QLineEdit *>(w))
            return casellaSemplice(c, c->text());
        if (auto *l = qobject_cast<QLabel *>(w))
            return etichetta(l);
        if (auto *b = qobject_cast<QPushButton *>(w))
            return pulsante(b);
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            return spunta(b);
        if (auto *g = qobject_cast<QGroupBox *>(w))
            return cornice(g);
    }

    QList<Testo> testi;

private:
    void troppo(QWidget *w, const QString &t, double serve, int c_e)
    {
        problemi << QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(nomeControllo(w), t).arg(serve, 0, 'f', 1).arg(c_e);
    }

    void etichetta(QLabel *l)
    {
        const QString t = l->text();
        if (t.trimmed().isEmpty() || !l->pixmap().isNull() || l->textFormat() == Qt::RichText
            || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(t)))
            return;
        const QFontMetrics fm(l->font(), l);
        const QRect area = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        if (l->wordWrap()) {
            const int serve = l->heightForWidth(l->width());
            if (serve > l->height())
                problemi << QStringLiteral("%1: \"%2\" needs %3 px of height, has %4")
                                .arg(nomeControllo(l), t).arg(serve).arg(l->height());
        } else {
            const QSize serve = l->sizeHint();
            if (serve.width() > l->width())
                troppo(l, t, serve.width(), l->width());
            else if (serve.height() > l->height() + 2)  // a line may use the label's 1-pixel borders
                problemi << QStringLiteral("%1: \"%2\" needs %3 px of height, has %4")
                                .arg(nomeControllo(l), t).arg(serve.height()).arg(l->height());
        }
        testi << Testo{l, rettangoloTesto(fm, area, l->alignment(), t, l->wordWrap()).translated(l->pos())};
    }

    void pulsante(QPushButton *b)
    {
        const QString t = b->text();
        if (t.trimmed().isEmpty())
            return;
        const QFontMetricsF fm(b->font(), b);
        double serve = fm.horizontalAdvance(QString(t).remove(QLatin1Char('&'))) + 8;
        if (!b->icon().isNull())
            serve += b->iconSize().width() + 4;
        if (serve > b->width())
            troppo(b, t, serve, b->width());
        testi << Testo{b, b->geometry()};
    }

    void spunta(QAbstractButton *b)
    {
        const QString t = b->text();
        if (t.trimmed().isEmpty())
            return;
        const QFontMetrics fm(b->font(), b);
        const bool opzione = qobject_cast<QRadioButton *>(b) != nullptr;
        const int indicatore = b->style()->pixelMetric(opzione ? QStyle::PM_ExclusiveIndicatorWidth
                                                               : QStyle::PM_IndicatorWidth, nullptr, b);
        const int spazio = b->style()->pixelMetric(opzione ? QStyle::PM_RadioButtonLabelSpacing
                                                           : QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
        const int larghezzaTesto = fm.horizontalAdvance(QString(t).remove(QLatin1Char('&')));
        const int serve = indicatore + spazio + larghezzaTesto;
        if (serve > b->width())
            troppo(b, t, serve, b->width());
        // The text stands after the indicator, on the side the layout direction says.
        QRect r(0, (b->height() - fm.height()) / 2, larghezzaTesto, fm.height());
        r.moveLeft(b->layoutDirection() == Qt::RightToLeft ? b->width() - indicatore - spazio - larghezzaTesto
                                                           : indicatore + spazio);
        testi << Testo{b, r.translated(b->pos())};
    }

    void cornice(QGroupBox *g)
    {
        const QString t = g->title();
        if (t.trimmed().isEmpty())
            return;
        const QFontMetrics fm(g->font(), g);
        const int serve = fm.horizontalAdvance(t) + 16;
        if (serve > g->width())
            troppo(g, t, serve, g->width());
    }

    // t as the box shows it, or (with serve) what the box is measured with.
    void casellaSemplice(QLineEdit *c, const QString &t, double serve = -1)
    {
        if (t.isEmpty())
            return;
        if (serve < 0)
            serve = QFontMetricsF(c->font(), c).horizontalAdvance(t);
        const int spazio = spazioTestoCasella(c);
        if (serve > spazio)
            troppo(c, t, serve, spazio);
    }

    void casella(CasellaTesto *c)
    {
        if (c->limite() <= 0 || c->isReadOnly())
            return casellaSemplice(c, c->text());
        const QString prima = c->text();
        const bool lettere = prendeLettere(c);
        if (c->text() != prima)
            c->setText(prima);
        if (lettere && c->limite() > kTestoCorrente)
            return casellaSemplice(c, c->text());
        const QFontMetricsF fm(c->font(), c);
        casellaSemplice(c, QStringLiteral("%1 %2").arg(c->limite()).arg(lettere ? QStringLiteral("capitals")
                                                                                  : QStringLiteral("digits")),
                        larghezzaPiena(fm, c->limite(), lettere));
    }

    void elenco(QComboBox *c)
    {
        const QFontMetricsF fm(c->font(), c);
        QStringList voci;
        for (int i = 0; i < c->count(); ++i)
            voci << c->itemText(i);
        voci << c->currentText();
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        const QRect campo = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        for (const QString &v : voci) {
            const double serve = fm.horizontalAdvance(v) + 4;
            if (serve > campo.width()) {
                troppo(c, v, serve, campo.width());
                break;
            }
        }
    }
};

// Texts of one parent that share a pixel or touch.
QStringList sovrapposti(const QList<Testo> &testi)
{
    QStringList out;
    for (int i = 0; i < testi.size(); ++i) {
        for (int j = i + 1; j < testi.size(); ++j) {
            const Testo &a = testi[i], &b = testi[j];
            if (a.controllo->parentWidget() != b.controllo->parentWidget())
                continue;
            if (a.rettangolo.adjusted(-1, 0, 1, 0).intersects(b.rettangolo))
                out << QStringLiteral("%1 and %2 run into each other").arg(nomeControllo(a.controllo), nomeControllo(b.controllo));
        }
    }
    return out;
}

} // namespace

class TstFinestre : public QObject
{
    Q_OBJECT

private slots:
    void testiNelloSpazio_data();
    void testiNelloSpazio();
};

void TstFinestre::testiNelloSpazio_data()
{
    QTest::addColumn<int>("indice");
    for (int i = 0; i < finestreProgramma().size(); ++i)
        QTest::newRow(finestreProgramma().at(i).nome) << i;
}

void TstFinestre::testiNelloSpazio()
{
    QFETCH(int, indice);
    Ambiente env;
    // The sign-in and the password change need the password store.
    QVERIFY(archiviopassword::scrivi(env.percorso(archiviopassword::kFile), archiviopassword::kPredefinita));
    QPointer<Finestra> f = finestreProgramma().at(indice).apri();
    QVERIFY(f);
    QCOMPARE(f->objectName(), QString::fromLatin1(finestreProgramma().at(indice).nome));
    f->mostra();
    lasciaScorrere();
    QVERIFY2(f, "the window closed as it opened");

    Misura m;
    for (QWidget *w : f->findChildren<QWidget *>())
        m.controlla(w);
    const QStringList problemi = m.problemi + sovrapposti(m.testi);
    QVERIFY2(problemi.isEmpty(), qPrintable(QLatin1Char('\n') + problemi.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstFinestre)
#include "tst_finestre.moc"
