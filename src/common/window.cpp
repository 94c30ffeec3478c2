#include "common/window.h"

#include "common/fonts.h"
#include "common/tastiera.h"
#include "platform/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QPointer>

namespace {

double twipPerPixel()
{
    static double valore = [] {
        const QScreen *s = QGuiApplication::primaryScreen();
        const double dpi = s ? s->logicalDotsPerInch() : 96.0;
        return dpi > 0 ? 1440.0 / dpi : 15.0;
    }();
    return valore;
}

// Holds back the focus events of the control it watches.
class FuocoTrattenuto : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::FocusAboutToChange:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            return true;
        default:
            return false;
        }
    }
};

// While a window waits for the desktop: holds back what the user's keys,
// mouse and wheel send to its controls (the application's filter installed
// last sees the events first).
class BloccoInputAttesa : public QObject
{
public:
    explicit BloccoInputAttesa(QWidget *finestra)
        : QObject(finestra)
        , m_finestra(finestra)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            break;
        default:
            return false;
        }
        if (!o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        if (w != m_finestra && !m_finestra->isAncestorOf(w))
            return false;
        // A key held back is taken: no shortcut acts on it either.
        e->accept();
        return true;
    }

private:
    QWidget *m_finestra;
};

} // namespace

QHash<std::type_index, Finestra *> &Finestra::registro()
{
    static QHash<std::type_index, Finestra *> r;
    return r;
}

Finestra::Finestra(const QString &nome, QWidget *parent)
    : QWidget(parent)
{
    caratteri::impostaSostituti();
    tastiera::installa();
    setObjectName(nome);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

Finestra::~Finestra()
{
    // A window destroyed without being unloaded: by now its own part is gone,
    // and the focus leaving a box as the widgets go would run that box's
    // rules on it.
    rilasciaFuoco();
    dimentica();
    fineAttesaDesktop();
}

std::function<void()> Finestra::attendiDesktop()
{
    static quint64 ultima = 0;
    fineAttesaDesktop();
    m_attesa = ++ultima;
    m_bloccoAttesa = new BloccoInputAttesa(this);
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    return [io = QPointer<Finestra>(this), attesa = m_attesa] {
        if (io && io->m_attesa == attesa)
            io->fineAttesaDesktop();
    };
}

void Finestra::fineAttesaDesktop()
{
    if (!m_attesa)
        return;
    m_attesa = 0;
    delete m_bloccoAttesa;
    m_bloccoAttesa = nullptr;
    QGuiApplication::restoreOverrideCursor();
}

void Finestra::rilasciaFuoco()
{
    // A window that goes takes the focus with it unseen: no leaving rule of a
    // box writes into it or shows its message once the window is closed. The
    // last filter installed sees the events first.
    QWidget *f = QApplication::focusWidget();
    if (!f || (f != this && !isAncestorOf(f)))
        return;
    FuocoTrattenuto filtro;
    f->installEventFilter(&filtro);
    f->clearFocus();
    f->removeEventFilter(&filtro);
}

void Finestra::dimentica()
{
    if (!m_registrata)
        return;
    m_registrata = false;
    auto it = registro().find(m_chiave);
    if (it != registro().end() && it.value() == this)
        registro().erase(it);
}

QList<Finestra *> Finestra::caricate()
{
    QList<Finestra *> out;
    for (Finestra *f : registro())
        if (f && !f->m_scaricata)
            out.append(f);
    return out;
}

void Finestra::scaricaTutte()
{
    const QList<Finestra *> tutte = caricate();
    for (Finestra *f : tutte) {
        // The program is ending: windows go without their own closing steps.
        f->m_scaricando = true;
        f->m_scaricata = true;
        f->rilasciaFuoco();
        f->dimentica();
        if (f->m_cicloModale)
            f->m_cicloModale->quit();
        f->hide();
        f->deleteLater();
    }
}

int Finestra::px(int tw)
{
    return qRound(tw / twipPerPixel());
}

int Finestra::twip(int pixel)
{
    return qRound(pixel * twipPerPixel());
}

void Finestra::impostaDimensioneTwip(int larghezza, int altezza, bool fissa)
{
    if (fissa)
        setFixedSize(px(larghezza), px(altezza));
    else
        resize(px(larghezza), px(altezza));
}

void Finestra::centraSulloSchermo()
{
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect r = s->availableGeometry();
    move(r.center() - QPoint(width() / 2, height() / 2));
}

namespace {
void portaInPrimoPiano(QWidget *w)
{
    // The offscreen platform used by the tests has no window stacking.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    w->raise();
    w->activateWindow();
}
}

void Finestra::mostra()
{
    if (m_scaricata)
        return;
    show();
    portaInPrimoPiano(this);
}

void Finestra::mostraModale()
{
    if (m_scaricata)
        return;
    setWindowModality(Qt::ApplicationModal);
    show();
    portaInPrimoPiano(this);
    QEventLoop ciclo;
    m_cicloModale = &ciclo;
    QPointer<Finestra> io(this);
    ciclo.exec(QEventLoop::DialogExec);
    if (io) {
        io->m_cicloModale = nullptr;
        if (!io->m_scaricata)
            io->setWindowModality(Qt::NonModal);
    }
}

void Finestra::scarica()
{
    if (m_scaricando)
        return;
    m_scaricando = true;
    scaricamento();
    m_scaricata = true;
    rilasciaFuoco();
    dimentica();
    if (m_cicloModale)
        m_cicloModale->quit();
    hide();
    deleteLater();
}

void Finestra::uscitaDa(QAbstractButton *pulsante)
{
    m_uscita = pulsante;
}

void Finestra::chiusuraRichiesta()
{
    if (!m_uscita) {
        scarica();
        return;
    }
    if (m_uscita->isVisibleTo(this) && m_uscita->isEnabled())
        m_uscita->click();
}

void Finestra::closeEvent(QCloseEvent *e)
{
    // The window never closes under the request: it goes, if at all, the
    // way its own way out takes it (unloaded, or replaced by another).
    e->ignore();
    if (m_scaricando || m_scaricata)
        return;
    // The desktop is at work for it: the window stays until it has answered.
    if (inAttesaDesktop())
        return;
    if (msg::aperto())
        return;
    // A window it opened modal is still on screen over it.
    const QWidget *modale = QApplication::activeModalWidget();
    if (modale && modale != this)
        return;
    chiusuraRichiesta();
}

void Finestra::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    if (m_cicloModale && !e->spontaneous())
        m_cicloModale->quit();
}

bool Finestra::focusNextPrevChild(bool avanti)
{
    QWidget *dopo = tastiera::prossimaFermata(this, avanti);
    if (!dopo)
        return false;
    dopo->setFocus(avanti ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void impostaDialogoFisso(QWidget *w, bool inBarraApplicazioni)
{
    Qt::WindowFlags f = inBarraApplicazioni ? Qt::Window : Qt::Dialog;
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
         | Qt::MSWindowsFixedSizeDialogHint;
    w->setWindowFlags(f);
}

void PassaAFinestra(Finestra *corrente, Finestra *successore, Modo modo)
{
    if (modo == Modo::NonModale) {
        if (successore)
            successore->mostra();
        if (corrente)
            corrente->scarica();
    } else {
        if (corrente)
            corrente->scarica();
        if (successore)
            successore->mostraModale();
    }
}
