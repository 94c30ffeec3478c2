#include "common/tastiera.h"

#include "common/window.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleHints>

namespace {

// A control of one of the program's windows (message boxes and choosers
// keep the keys of their own toolkit).
Finestra *finestraDi(const QWidget *w)
{
    return w ? qobject_cast<Finestra *>(w->window()) : nullptr;
}

QRect rettangoloInFinestra(const QWidget *w, const QWidget *finestra)
{
    return QRect(w->mapTo(finestra, QPoint(0, 0)), w->size());
}

// A control that hides what lies under it: one that paints its whole
// surface. A transparent label or picture over a box leaves it in sight.
bool opaco(const QWidget *w)
{
    return w->autoFillBackground() || w->testAttribute(Qt::WA_OpaquePaintEvent)
        || qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QAbstractScrollArea *>(w)
        || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w);
}

// The options that choose together with this one, in Tab order from it.
QList<QAbstractButton *> gruppoDi(QAbstractButton *opzione)
{
    QList<QAbstractButton *> gruppo;
    const QButtonGroup *g = opzione->group();
    if (!(g && g->exclusive()) && !(opzione->autoExclusive() && !g))
        return gruppo;
    for (QWidget *w = opzione->nextInFocusChain(); w && w != opzione; w = w->nextInFocusChain()) {
        auto *b = qobject_cast<QAbstractButton *>(w);
        if (!b || !b->isCheckable())
            continue;
        const bool compagno = g ? b->group() == g
                                : b->autoExclusive() && !b->group() && b->parentWidget() == opzione->parentWidget();
        if (compagno)
            gruppo.append(b);
    }
    return gruppo;
}

// An option the keys can reach: enabled and in sight. (Its focus policy
// does not count: the toolkit takes Tab away from every option of a group
// but the one last focused.)
bool raggiungibile(const QAbstractButton *b)
{
    return b->isEnabled() && b->isVisibleTo(b->window()) && !tastiera::coperto(b);
}

bool fermataTab(QWidget *prova, QWidget *finestra, QWidget *fuoco, bool avanti)
{
    const Qt::FocusPolicy richiesta =
        QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls ? Qt::TabFocus
                                                                                     : Qt::StrongFocus;
    QWidget *delegato = prova->focusProxy();
    while (delegato && delegato->focusProxy())
        delegato = delegato->focusProxy();
    const QWidget *chi = delegato ? delegato : prova;
    // A group of options is one Tab stop: its chosen option, when that can
    // be reached; otherwise the option the focus last left.
    bool opzioneScelta = false;
    if (auto *opzione = qobject_cast<QRadioButton *>(prova)) {
        const QList<QAbstractButton *> compagni = gruppoDi(opzione);
        QAbstractButton *scelta = opzione->isChecked() ? opzione : nullptr;
        for (QAbstractButton *b : compagni)
            if (!scelta && b->isChecked())
                scelta = b;
        if (!compagni.isEmpty() && scelta && raggiungibile(scelta)) {
            if (scelta != opzione)
                return false;
            opzioneScelta = true;
        }
    }
    if (!chi->isEnabled() || (!opzioneScelta && (chi->focusPolicy() & richiesta) != richiesta))
        return false;
    // Into and out of a compound control (a box with an inner editor) the
    // walk goes through the outer one only.
    if (delegato && (avanti ? delegato->isAncestorOf(prova) : prova->isAncestorOf(delegato)))
        return false;
    return prova->window() == finestra && prova->isVisibleTo(finestra) && prova->isEnabled() && delegato != fuoco
        && !tastiera::coperto(prova);
}

// Moves the focus on from a control that cannot be seen.
void lasciaControlloCoperto(QWidget *finestra, bool avanti)
{
    if (QWidget *dopo = tastiera::prossimaFermata(finestra, avanti))
        dopo->setFocus(avanti ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    else if (QWidget *fuoco = finestra->focusWidget())
        fuoco->clearFocus();
}

bool frecciaInGruppo(QAbstractButton *opzione, int tasto)
{
    const QList<QAbstractButton *> gruppo = gruppoDi(opzione);
    if (gruppo.isEmpty())
        return false;
    const bool avanti = tasto == Qt::Key_Down || tasto == Qt::Key_Right;
    QAbstractButton *scelta = nullptr;
    // The next option that can be reached, round the group.
    if (avanti) {
        for (QAbstractButton *b : gruppo)
            if (raggiungibile(b)) {
                scelta = b;
                break;
            }
    } else {
        for (auto it = gruppo.crbegin(); it != gruppo.crend(); ++it)
            if (raggiungibile(*it)) {
                scelta = *it;
                break;
            }
    }
    if (!scelta)
        return true;
    scelta->setFocus(avanti ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (!scelta->isChecked())
        scelta->click();
    return true;
}

class TastiDesktop : public QObject
{
public:
    explicit TastiDesktop(QObject *genitore) : QObject(genitore) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return tasto(o, static_cast<QKeyEvent *>(e));
        case QEvent::Shortcut:
            // An accelerator of a control that cannot be seen does nothing.
            return o->isWidgetType() && finestraDi(static_cast<QWidget *>(o))
                && tastiera::coperto(static_cast<QWidget *>(o));
        case QEvent::Show:
        case QEvent::ZOrderChange:
            if (o->isWidgetType())
                controllaFuoco(static_cast<QWidget *>(o));
            return false;
        default:
            return false;
        }
    }

private:
    static bool tasto(QObject *o, QKeyEvent *k)
    {
        if (!o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        Finestra *finestra = finestraDi(w);
        if (!finestra || w->isWindow() || w != QApplication::focusWidget())
            return false;
        if (tastiera::coperto(w)) {
            // The focus was left on a control that cannot be seen: the key
            // takes it on to the next Tab stop and does nothing else.
            if (k->type() == QEvent::KeyPress)
                lasciaControlloCoperto(finestra, !(k->key() == Qt::Key_Backtab
                                                   || (k->key() == Qt::Key_Tab
                                                       && (k->modifiers() & Qt::ShiftModifier))));
            return true;
        }
        const Qt::KeyboardModifiers altri = k->modifiers() & ~Qt::KeypadModifier;
        const int t = k->key();
        if (altri != Qt::NoModifier)
            return false;
        if (t == Qt::Key_Return || t == Qt::Key_Enter) {
            auto *pulsante = qobject_cast<QPushButton *>(w);
            if (!pulsante || pulsante->menu())
                return false;
            // The press clicks; the release and the repeats of a held key do
            // nothing, nor does the window's default button.
            if (k->type() == QEvent::KeyPress && !k->isAutoRepeat() && pulsante->isEnabled())
                pulsante->click();
            return true;
        }
        if (t == Qt::Key_Up || t == Qt::Key_Down || t == Qt::Key_Left || t == Qt::Key_Right) {
            auto *opzione = qobject_cast<QRadioButton *>(w);
            return opzione && k->type() == QEvent::KeyPress && frecciaInGruppo(opzione, t);
        }
        return false;
    }

    // A control shown or raised may lie over the one holding the focus.
    static void controllaFuoco(QWidget *w)
    {
        if (w->isWindow())
            return;
        Finestra *finestra = finestraDi(w);
        if (!finestra || !finestra->isVisible())
            return;
        QWidget *fuoco = finestra->focusWidget();
        if (fuoco && fuoco != finestra && fuoco->isVisible() && tastiera::coperto(fuoco))
            lasciaControlloCoperto(finestra, true);
    }
};

} // namespace

namespace tastiera {

void installa()
{
    static bool installato = false;
    if (installato || !qApp)
        return;
    installato = true;
    qApp->installEventFilter(new TastiDesktop(qApp));
}

bool coperto(const QWidget *controllo)
{
    const QWidget *finestra = controllo->window();
    if (controllo == finestra)
        return false;
    // What of it would show, inside every container.
    QRect visibile = rettangoloInFinestra(controllo, finestra);
    for (const QWidget *c = controllo->parentWidget(); c && c != finestra; c = c->parentWidget())
        visibile &= rettangoloInFinestra(c, finestra);
    visibile &= finestra->rect();
    if (visibile.isEmpty())
        return true;
    // A control above it, or above one of its containers, over all of that.
    for (const QWidget *c = controllo; c != finestra && c->parentWidget(); c = c->parentWidget()) {
        const QObjectList &fratelli = c->parentWidget()->children();
        for (qsizetype i = fratelli.indexOf(const_cast<QWidget *>(c)) + 1; i < fratelli.size(); ++i) {
            auto *sopra = qobject_cast<QWidget *>(fratelli.at(i));
            if (sopra && !sopra->isWindow() && !sopra->isHidden() && opaco(sopra)
                && rettangoloInFinestra(sopra, finestra).contains(visibile))
                return true;
        }
    }
    return false;
}

QWidget *prossimaFermata(QWidget *finestra, bool avanti)
{
    QWidget *fuoco = finestra->focusWidget();
    QWidget *partenza = fuoco ? fuoco : finestra;
    QWidget *scelta = nullptr;
    for (QWidget *w = partenza->nextInFocusChain(); w && w != partenza; w = w->nextInFocusChain()) {
        if (!fermataTab(w, finestra, fuoco, avanti))
            continue;
        scelta = w;
        if (avanti)
            break;
    }
    // Alone in the window, the focus stays where it is, if it can be seen.
    if (!scelta && fuoco && fermataTab(fuoco, finestra, nullptr, avanti))
        scelta = fuoco;
    return scelta;
}

} // namespace tastiera
