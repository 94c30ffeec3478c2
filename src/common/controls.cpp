#include "common/controls.h"

#include "common/ansi.h"
#include "common/window.h"
#include "platform/clipboard.h"

#include <QApplication>
#include <QBitmap>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPainter>
#include <QPainterPath>

QColor coloreVB(quint32 v)
{
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

void impostaSfondo(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    const QColor effettivo = c.isValid() ? c : QApplication::palette(w).color(QPalette::Base);
    p.setColor(QPalette::Base, effettivo);
    p.setColor(QPalette::Window, effettivo);
    p.setColor(QPalette::Button, effettivo);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QColor sfondo(const QWidget *w)
{
    if (qobject_cast<const QLineEdit *>(w))
        return w->palette().color(QPalette::Base);
    return w->palette().color(QPalette::Window);
}

void impostaColoreTesto(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

QColor coloreTesto(const QWidget *w)
{
    return w->palette().color(QPalette::WindowText);
}

QFont carattere(const QString &nome, double punti, bool grassetto, bool sottolineato)
{
    QFont f(nome);
    f.setPointSizeF(punti);
    f.setBold(grassetto);
    f.setUnderline(sottolineato);
    return f;
}

QFrame *pannello(const QString &nome, QWidget *genitore, const QColor &sfondo, int x, int y, int larghezza,
                 int altezza)
{
    auto *p = new QFrame(genitore);
    p->setObjectName(nome);
    impostaSfondo(p, sfondo);
    posizionaTwip(p, x, y, larghezza, altezza);
    return p;
}

void posizionaTwip(QWidget *w, int x, int y, int larghezza, int altezza)
{
    w->move(Finestra::px(x), Finestra::px(y));
    if (larghezza >= 0 && altezza >= 0)
        w->resize(Finestra::px(larghezza), Finestra::px(altezza));
}

QPoint posizioneTwip(const QWidget *w)
{
    return QPoint(Finestra::twip(w->x()), Finestra::twip(w->y()));
}

QCursor cursoreMano()
{
    static QCursor cursore = [] {
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath mano;
        // Index finger up, the other fingers folded, the thumb to the left.
        mano.moveTo(11, 1);
        mano.cubicTo(13, 0, 15, 1, 15, 3);
        mano.lineTo(15, 11);
        mano.cubicTo(16, 9, 19, 9, 19, 12);
        mano.cubicTo(20, 10, 23, 10, 23, 13);
        mano.cubicTo(24, 11, 27, 12, 27, 15);
        mano.lineTo(27, 22);
        mano.cubicTo(27, 27, 24, 30, 20, 30);
        mano.lineTo(14, 30);
        mano.cubicTo(11, 30, 9, 28, 7, 25);
        mano.lineTo(3, 18);
        mano.cubicTo(2, 16, 4, 14, 6, 15);
        mano.lineTo(10, 19);
        mano.lineTo(10, 3);
        mano.cubicTo(10, 2, 10, 1, 11, 1);
        mano.closeSubpath();
        p.setBrush(Qt::white);
        p.setPen(QPen(Qt::black, 1.2));
        p.drawPath(mano);
        p.drawLine(QPointF(15, 11), QPointF(15, 17));
        p.drawLine(QPointF(19, 12), QPointF(19, 17));
        p.drawLine(QPointF(23, 13), QPointF(23, 17));
        p.end();
        return QCursor(pm, 11, 1);
    }();
    return cursore;
}

// ---- CasellaTesto ----------------------------------------------------------

CasellaTesto::CasellaTesto(const QString &nome, QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(nome);
}

bool CasellaTesto::inserisci(const QString &testo)
{
    if (m_limite > 0 && m_limite - (text().size() - selectedText().size()) < testo.size())
        return false;
    insert(testo);
    return true;
}

bool CasellaTesto::scrivi(const QString &testo)
{
    for (const char32_t punto : QStringView(testo).toUcs4()) {
        if (punto < 32 || punto == 127)
            continue; // line breaks and tabs of a pasted text
        int carattere = int(punto);
        if (alTasto)
            alTasto(carattere);
        if (carattere == 0)
            return false; // the box's rule refused it, with its warning
        if (isReadOnly())
            return false;
        if (carattere < 32)
            continue;
        if (!ansi::ammesso(char32_t(carattere))) {
            QApplication::beep();
            return false;
        }
        const char32_t scritto = char32_t(carattere);
        const QString pezzo = QString::fromUcs4(&scritto, 1);
        const qsizetype attesa = text().size() - selectedText().size() + pezzo.size();
        if (!inserisci(pezzo))
            return false;
        // A change rule that put the box back (a limit exceeded, with its
        // message) ends the entry there.
        if (text().size() != attesa)
            return false;
    }
    return true;
}

void CasellaTesto::incolla(const QString &testo)
{
    int carattere = 22;
    if (alTasto)
        alTasto(carattere);
    if (carattere != 22 || isReadOnly())
        return;
    scrivi(testo);
}

void CasellaTesto::keyPressEvent(QKeyEvent *e)
{
    if (e->matches(QKeySequence::Paste)) {
        // Ctrl+V and Shift+Insert alike.
        e->accept();
        incolla(appunti::testo());
        return;
    }
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const QString testo = e->text();
    if (!ctrl && !testo.isEmpty() && testo.at(0).unicode() >= 32 && testo.at(0).unicode() != 127
        && e->key() != Qt::Key_Delete) {
        // Printable text: one character, or more (a character beyond the
        // 16-bit range, a composed sequence).
        e->accept();
        scrivi(testo);
        return;
    }

    int carattere = 0;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        carattere = 13;
    else if (e->key() == Qt::Key_Backspace)
        carattere = 8;
    else if (e->key() == Qt::Key_Escape)
        carattere = 27;
    else if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
        carattere = 0;
    else if (ctrl && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
        carattere = e->key() - Qt::Key_A + 1;
    else if (!testo.isEmpty() && !ctrl)
        carattere = testo.at(0).unicode();

    if (carattere == 0) {
        // Keys that type nothing (arrows, Delete, Home ...) go straight to the box.
        QLineEdit::keyPressEvent(e);
        return;
    }

    const int originale = carattere;
    if (alTasto)
        alTasto(carattere);
    e->accept();
    if (carattere == 0)
        return;

    switch (carattere) {
    case 13:
    case 27:
        return; // a single-line box types nothing for these
    case 8:
        QLineEdit::keyPressEvent(e);
        return;
    default:
        break;
    }
    if (carattere < 32 || carattere == 127) {
        // Other control keys keep their usual meaning (copy, select all ...).
        if (carattere == originale)
            QLineEdit::keyPressEvent(e);
        return;
    }
    if (isReadOnly() || !ansi::ammesso(char32_t(carattere)))
        return;
    inserisci(QString(QChar(carattere)));
}

void CasellaTesto::inputMethodEvent(QInputMethodEvent *e)
{
    const QString testo = e->commitString();
    if (testo.isEmpty()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    // What is being composed stays the platform's; what is committed is typed.
    QInputMethodEvent resto(e->preeditString(), e->attributes());
    QLineEdit::inputMethodEvent(&resto);
    e->accept();
    scrivi(testo);
}

QAction *CasellaTesto::azioneIncolla(QMenu *menu)
{
    // Named where Qt names it, otherwise known by its (translated) text.
    if (auto *a = menu->findChild<QAction *>(QStringLiteral("edit-paste")))
        return a;
    const QString testo = QLineEdit::tr("&Paste");
    for (QAction *a : menu->actions())
        if (a->text() == testo || a->text().startsWith(testo + QLatin1Char('\t')))
            return a;
    return nullptr;
}

void CasellaTesto::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction *incolla = azioneIncolla(menu)) {
        QObject::disconnect(incolla, &QAction::triggered, nullptr, nullptr);
        QPointer<CasellaTesto> casella(this);
        connect(incolla, &QAction::triggered, this, [casella] {
            if (casella)
                casella->incolla(appunti::testo());
        });
    }
    menu->popup(e->globalPos());
}

void CasellaTesto::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::MiddleButton && appunti::haSelezione()) {
        e->accept();
        setCursorPosition(cursorPositionAt(e->position().toPoint()));
        incolla(appunti::testo(true));
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void CasellaTesto::dropEvent(QDropEvent *e)
{
    if (e->source() == this && e->dropAction() == Qt::MoveAction) {
        // Moving the box's own text: nothing enters it.
        QLineEdit::dropEvent(e);
        return;
    }
    if (!e->mimeData() || !e->mimeData()->hasText() || isReadOnly()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    setCursorPosition(cursorPositionAt(e->position().toPoint()));
    setFocus(Qt::MouseFocusReason);
    scrivi(e->mimeData()->text());
}

void CasellaTesto::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    emit fuocoPreso();
}

void CasellaTesto::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    emit fuocoPerso();
}

// ---- EventiMouse -----------------------------------------------------------

EventiMouse::EventiMouse(QWidget *w)
    : QObject(w)
{
    setObjectName(QStringLiteral("eventiMouse"));
    w->installEventFilter(this);
    w->setMouseTracking(true);
}

EventiMouse *EventiMouse::di(QWidget *w)
{
    if (auto *e = w->findChild<EventiMouse *>(QStringLiteral("eventiMouse"), Qt::FindDirectChildrenOnly))
        return e;
    return new EventiMouse(w);
}

bool EventiMouse::eventFilter(QObject *o, QEvent *e)
{
    auto *w = qobject_cast<QWidget *>(o);
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(e);
        if (w && w->isEnabled())
            emit premuto(m->button());
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *m = static_cast<QMouseEvent *>(e);
        if (w && w->isEnabled()) {
            // The position is read before anything the release does moves the control.
            const bool sopra = w->rect().contains(m->position().toPoint());
            emit rilasciato(m->button());
            if (m->button() == Qt::LeftButton && sopra && !qobject_cast<QAbstractButton *>(w))
                emit cliccato();
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (w && w->isEnabled())
            emit doppioClic();
        break;
    case QEvent::MouseMove:
        emit mosso();
        break;
    default:
        break;
    }
    return false;
}

// ---- Simple controls -------------------------------------------------------

Etichetta::Etichetta(const QString &nome, const QString &testo, QWidget *parent)
    : QLabel(testo, parent)
{
    setObjectName(nome);
}

Figura::Figura(const QString &nome, const QPixmap &immagine, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(nome);
    if (!immagine.isNull()) {
        setPixmap(immagine);
        resize(immagine.size());
    }
}

Pulsante::Pulsante(const QString &nome, const QString &testo, QWidget *parent)
    : QPushButton(testo, parent)
{
    setObjectName(nome);
    setAutoDefault(false);
}

Opzione::Opzione(const QString &nome, const QString &testo, QWidget *parent)
    : QRadioButton(testo, parent)
{
    setObjectName(nome);
}

void Opzione::mouseDoubleClickEvent(QMouseEvent *e)
{
    QRadioButton::mouseDoubleClickEvent(e);
    emit doppioClic();
}
