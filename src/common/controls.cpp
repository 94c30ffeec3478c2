/*
 * Builds the layouts' controls and their colour helpers. Colours live in each widget's palette:
 * impostaSfondo fills the background roles and picks a matching text colour, reading back the
 * colour that impostaColoreTesto stores as a dynamic property, so a later background change keeps
 * it. CasellaTesto sends typed keys, pastes, middle-button pastes, input-method commits and drops
 * through vaglia, which hands each character to alTasto and refuses the whole value on any
 * rejection; immetti then inserts what is accepted as one change. EventiMouse is a single event
 * filter per widget, found again by its object name, turning mouse events into signals.
 * EtichettaPercorso lays its path out itself, and the same layout serves painting, heightForWidth
 * and righe.
 */
#include "common/controls.h"

#include "common/ansi.h"
#include "common/keyfilters.h"
#include "common/window.h"
#include "platform/clipboard.h"
#include "platform/messages.h"

#include <QApplication>
#include <QBitmap>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QPointer>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QTextLayout>

#include <cmath>

QColor coloreVB(quint32 v)
{
    // The low byte is red, the next green, the third blue, and the top byte is dropped; for
    // example 0x0080FF00 gives red 0, green 255, blue 128.
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

namespace {

// The text colour a layout gives a control, kept for the backgrounds that
// the control takes later (the focus colour and back).
const char *const kTestoProprio = "quorvale_coloreTesto";

double luminanza(const QColor &c)
{
    // sRGB relative luminance: each channel is linearised (a straight division near black, the
    // power curve above), then weighted; white gives 1 and black 0.
    auto lineare = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lineare(c.redF()) + 0.7152 * lineare(c.greenF()) + 0.0722 * lineare(c.blueF());
}

double contrasto(const QColor &a, const QColor &b)
{
    const double la = luminanza(a), lb = luminanza(b);
    // The lighter luminance over the darker, each plus 0.05, so the order of a and b does not
    // matter and the ratio runs from 1 (equal colours) to 21 (black on white, 1.05 / 0.05).
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Labels and frames draw text with WindowText, line edits with Text, buttons with ButtonText;
// setting all three lets one call serve any kind of control.
constexpr QPalette::ColorRole kRuoliTesto[] = {QPalette::WindowText, QPalette::Text, QPalette::ButtonText};

// Text in a colour of ours: as given while the control is enabled, the
// fixed grey while it is disabled.
void testoFisso(QPalette &p, const QColor &c)
{
    // Active and Inactive both get the colour, so the text keeps it when the window loses focus;
    // Disabled always gets grigioSpento.
    for (const QPalette::ColorRole r : kRuoliTesto) {
        p.setColor(QPalette::Active, r, c);
        p.setColor(QPalette::Inactive, r, c);
        p.setColor(QPalette::Disabled, r, colore::grigioSpento);
    }
}

} // namespace

void impostaSfondo(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    // Invalid when impostaColoreTesto was never called on this widget.
    const QColor proprio = w->property(kTestoProprio).value<QColor>();
    if (c.isValid()) {
        // Base, Window and Button together cover line edits, frames and labels, and buttons;
        // setting without a group sets every group.
        for (const QPalette::ColorRole r : {QPalette::Base, QPalette::Window, QPalette::Button})
            p.setColor(r, c);
        // A background of ours takes text of ours: the control's own colour,
        // or black.
        testoFisso(p, proprio.isValid() ? proprio : colore::nero);
    } else {
        // The desktop's window colour goes with the desktop's text, in every
        // state; the control's own colour stays where it reads as well.
        const QPalette sistema = QApplication::palette(w);
        // Each colour group is read from the system palette on its own, since it may differ
        // between active, inactive and disabled.
        for (int g = 0; g < QPalette::NColorGroups; ++g) {
            const auto gruppo = QPalette::ColorGroup(g);
            const QColor fondo = sistema.color(gruppo, QPalette::Base);
            for (const QPalette::ColorRole r : {QPalette::Base, QPalette::Window, QPalette::Button})
                p.setColor(gruppo, r, fondo);
            // The own colour survives only outside the disabled group and only at 4.5:1 or more on
            // that group's base; navy (0,0,128) on white gives about 16:1 and is kept, light
            // yellow on white gives about 1.03:1 and the system text replaces it.
            const QColor testo = gruppo != QPalette::Disabled && proprio.isValid() && contrasto(proprio, fondo) >= 4.5
                                     ? proprio
                                     : sistema.color(gruppo, QPalette::Text);
            for (const QPalette::ColorRole r : kRuoliTesto)
                p.setColor(gruppo, r, testo);
        }
    }
    // Without autoFillBackground a frame or label would not paint its Window role and the parent's
    // background would show through.
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Reads the same role impostaSfondo fills for the kind of control: Base for a line edit, Window
// for any other.
QColor sfondo(const QWidget *w)
{
    if (qobject_cast<const QLineEdit *>(w))
        return w->palette().color(QPalette::Base);
    return w->palette().color(QPalette::Window);
}

void impostaColoreTesto(QWidget *w, const QColor &c)
{
    // Stored first, so a later impostaSfondo still finds the own colour; the current palette takes
    // it straight away too.
    w->setProperty(kTestoProprio, c);
    QPalette p = w->palette();
    testoFisso(p, c);
    w->setPalette(p);
}

QColor coloreTesto(const QWidget *w)
{
    // Only WindowText is read; the helpers here set it together with Text and ButtonText.
    return w->palette().color(QPalette::WindowText);
}

QFont carattere(const QString &nome, double punti, bool grassetto, bool sottolineato)
{
    // The family comes from the name; the size is fractional (8.25 and the like).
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
    // The background is set before the panel is placed; position and size are in twips.
    posizionaTwip(p, x, y, larghezza, altezza);
    return p;
}

void posizionaTwip(QWidget *w, int x, int y, int larghezza, int altezza)
{
    // Twips become pixels through Finestra::px; the size is applied only when both are
    // non-negative, so the -1 defaults only move the control.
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
    // Drawn once, on the first call, and kept in the function-local static; every call returns a
    // copy of it.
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
        // The hot spot (11, 1) is the tip of the raised finger, the top of the path.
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

std::optional<QString> CasellaTesto::vaglia(const QString &testo, int inizio, int fine)
{
    // prima and dopo are the parts of the text kept around the replaced range; the text the box
    // would hold is always prima, what is accepted so far, then dopo.
    const QString prima = text().left(inizio);
    const QString dopo = text().mid(fine);
    // alTasto may destroy the box, so the QPointer is checked after each call before any member is
    // touched.
    QPointer<CasellaTesto> casella(this);
    QString entra;
    m_inIngresso = true;
    // Clears m_inIngresso on every return, only if the box still exists.
    const auto finito = qScopeGuard([casella] {
        if (casella)
            casella->m_inIngresso = false;
    });
    // Walks code points, so a character beyond the 16-bit range meets alTasto once, as a single
    // character.
    for (const char32_t punto : QStringView(TestoSuUnaRiga(testo)).toUcs4()) {
        if (ansi::controllo(punto)) {
            // A control character is nothing a key rule knows.
            AvvisoCarattere(punto);
            return std::nullopt;
        }
        int carattere = int(punto);
        // Refreshed before each call, so a rule reading testoInIngresso sees every character
        // accepted before this one.
        m_testoInIngresso = prima + entra + dopo;
        if (alTasto)
            alTasto(carattere);
        if (!casella)
            return std::nullopt;
        // Read-only is checked after each alTasto call as well as before the first.
        if (carattere == 0 || isReadOnly())
            return std::nullopt; // refused by the box's rule, with its own warning
        // The character is checked as alTasto left it, not as it came in.
        if (!ansi::ammesso(char32_t(carattere))) {
            AvvisoCarattere(char32_t(carattere));
            return std::nullopt;
        }
        const char32_t scritto = char32_t(carattere);
        entra += QString::fromUcs4(&scritto, 1);
    }
    // The typing limit cuts what does not fit, as typing would.
    if (m_limite > 0)
        entra.truncate(qMax(0, m_limite - int(prima.size() + dopo.size())));
    return entra;
}

bool CasellaTesto::immetti(const QString &testo)
{
    // A selection is replaced; otherwise the value goes in at the caret.
    if (hasSelectedText())
        return immetti(testo, selectionStart(), selectionEnd());
    return immetti(testo, cursorPosition(), cursorPosition());
}

bool CasellaTesto::immetti(const QString &testo, int inizio, int fine)
{
    // Empty input does nothing and gives no warning.
    if (testo.isEmpty())
        return false;
    const std::optional<QString> entra = vaglia(testo, inizio, fine);
    // Refused, and also cut to nothing by the limit, both count as no change.
    if (!entra || entra->isEmpty())
        return false;
    const QString primaDi = text();
    // Selecting the range makes insert replace it; an empty range only places the caret.
    if (fine > inizio)
        setSelection(inizio, fine - inizio);
    else
        setCursorPosition(inizio);
    insert(*entra); // one change, whatever its length
    // Compared with the text before, so a value equal to what it replaced, or one a change handler
    // undoes, answers false.
    return text() != primaDi;
}

void CasellaTesto::keyPressEvent(QKeyEvent *e)
{
    // The Paste sequence also covers Shift+Insert, which skips alTasto.
    if (e->matches(QKeySequence::Paste)) {
        e->accept();
        if (e->key() == Qt::Key_V) {
            // Ctrl+V types a control character first, which the box's
            // rule may refuse (a digits-only box warns).
            int carattere = 22;
            if (alTasto)
                alTasto(carattere);
            // A rule that changed or dropped the 22 stops the paste.
            if (carattere != 22)
                return;
        }
        if (!isReadOnly())
            immetti(appunti::testo());
        return;
    }
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const QString testo = e->text();
    // Ctrl is kept out so Ctrl+letter falls to the code mapping below; Delete is kept out even
    // when it carries text, so it reaches QLineEdit.
    if (!ctrl && !testo.isEmpty() && testo.at(0).unicode() >= 32 && testo.at(0).unicode() != 127
        && e->key() != Qt::Key_Delete) {
        // Printable text: one character, or more (a character beyond the
        // 16-bit range, a composed sequence).
        e->accept();
        immetti(testo);
        return;
    }

    // The code the key types: Ctrl+A to Ctrl+Z give 1 to 26 (Ctrl+C is 3); Tab and Backtab stay 0
    // and pass to the box untouched.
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

    // Kept to tell whether the rule changed the key.
    const int originale = carattere;
    if (alTasto)
        alTasto(carattere);
    e->accept();
    // A key dropped by the rule is accepted and so consumed.
    if (carattere == 0)
        return;

    // Enter and Escape are accepted and end here: neither the box's own handling nor the parent
    // sees them.
    switch (carattere) {
    case 13:
    case 27:
        return; // a single-line box types nothing for these
    // Backspace, kept by the rule or made by it, deletes in the usual way.
    case 8:
        QLineEdit::keyPressEvent(e);
        return;
    default:
        break;
    }
    // A control code the rule left unchanged keeps its shortcut; one it turned into another
    // control code does nothing.
    if (carattere < 32 || carattere == 127) {
        // Other control keys keep their usual meaning (copy, select all ...).
        if (carattere == originale)
            QLineEdit::keyPressEvent(e);
        return;
    }
    // A control key that the box's rule turned into a character.
    if (isReadOnly() || !ansi::ammesso(char32_t(carattere)))
        return;
    // Room is the limit minus the text that stays once the selection goes: limit 5, five
    // characters with two selected leaves room 2; none selected leaves 0 and the character is
    // refused.
    if (m_limite > 0 && m_limite - (text().size() - selectedText().size()) < 1)
        return;
    // Inserted straight away: alTasto has already seen this character.
    insert(QString(QChar(carattere)));
}

void CasellaTesto::inputMethodEvent(QInputMethodEvent *e)
{
    const QString testo = e->commitString();
    if (testo.isEmpty()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    // What is being composed stays the platform's; what is committed is a value.
    QInputMethodEvent resto(e->preeditString(), e->attributes());
    QLineEdit::inputMethodEvent(&resto);
    e->accept();
    immetti(testo);
}

QAction *CasellaTesto::azioneIncolla(QMenu *menu)
{
    // Named where Qt names it, otherwise known by its (translated) text.
    if (auto *a = menu->findChild<QAction *>(QStringLiteral("edit-paste")))
        return a;
    // Qt's own translation of the entry's text, so the match holds in any language.
    const QString testo = QLineEdit::tr("&Paste");
    // The text alone, or the text followed by a tab and its shortcut.
    for (QAction *a : menu->actions())
        if (a->text() == testo || a->text().startsWith(testo + QLatin1Char('\t')))
            return a;
    return nullptr;
}

void CasellaTesto::menuConIncolla(QWidget *casella, QMenu *menu, const QPoint &dove, bool solaLettura,
                                  const std::function<void(const QString &)> &immetti)
{
    // The popup does not block, so the menu frees itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction *incolla = azioneIncolla(menu)) {
        // Removes QLineEdit's own paste, so the only thing the entry runs is immetti.
        QObject::disconnect(incolla, &QAction::triggered, nullptr, nullptr);
        // Enabled state is fixed when the menu opens, from read-only and the clipboard at that
        // moment.
        incolla->setEnabled(!solaLettura && !appunti::testo().isEmpty());
        // Gone with the box: nothing is handed to a box that is no more.
        connect(incolla, &QAction::triggered, casella, [immetti] { immetti(appunti::testo()); });
    }
    menu->popup(dove);
}

void CasellaTesto::contextMenuEvent(QContextMenuEvent *e)
{
    // The menu's Paste runs through the filtered immetti.
    menuConIncolla(this, createStandardContextMenu(), e->globalPos(), isReadOnly(),
                   [this](const QString &t) { immetti(t); });
}

void CasellaTesto::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::MiddleButton && appunti::haSelezione()) {
        // The mouse selection, pasted where the button was pressed.
        e->accept();
        if (!isReadOnly())
            immetti(appunti::testo(true));
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void CasellaTesto::dragEnterEvent(QDragEnterEvent *e)
{
    // Hovering moves the caret to show where a drop would go.
    m_selezioneInizio = selectionStart();
    m_selezioneLunghezza = int(selectedText().size());
    m_cursore = cursorPosition();
    QLineEdit::dragEnterEvent(e);
}

void CasellaTesto::dropEvent(QDropEvent *e)
{
    // QLineEdit moves the box's own text itself, with no filtering.
    if (e->source() == this && e->dropAction() == Qt::MoveAction) {
        // Moving the box's own text: nothing enters it.
        QLineEdit::dropEvent(e);
        return;
    }
    // Puts back the saved selection or caret, drops the save and ignores the drop, so a dragging
    // source does not remove its text.
    const auto rifiuta = [this, e] {
        if (m_selezioneInizio >= 0)
            setSelection(m_selezioneInizio, m_selezioneLunghezza);
        else if (m_cursore >= 0)
            setCursorPosition(m_cursore);
        m_cursore = -1;
        e->setDropAction(Qt::IgnoreAction);
        e->ignore();
        update();
    };
    if (!e->mimeData() || !e->mimeData()->hasText() || isReadOnly()) {
        rifiuta();
        return;
    }
    // The caret position under the drop point, used as an empty range.
    const int punto = cursorPositionAt(e->position().toPoint());
    const std::optional<QString> entra = vaglia(e->mimeData()->text(), punto, punto);
    if (!entra || entra->isEmpty()) {
        rifiuta();
        return;
    }
    m_cursore = -1;
    const QString primaDi = text();
    // Focus is taken first so the caret shows where the text went.
    setFocus(Qt::MouseFocusReason);
    setCursorPosition(punto);
    insert(*entra);
    if (text() == primaDi) {
        // A change rule put the box back: nothing came of the drop.
        e->setDropAction(Qt::IgnoreAction);
        e->ignore();
        return;
    }
    // Accepting the proposed action lets a move from another widget remove the text there.
    e->acceptProposedAction();
}

void CasellaTesto::focusInEvent(QFocusEvent *e)
{
    // The signal fires after the base handling, so handlers find the focus already changed.
    QLineEdit::focusInEvent(e);
    emit fuocoPreso();
}

void CasellaTesto::focusOutEvent(QFocusEvent *e)
{
    // The signal fires after the base handling, so handlers find the focus already gone.
    QLineEdit::focusOutEvent(e);
    emit fuocoPerso();
}

// ---- EventiMouse -----------------------------------------------------------

EventiMouse::EventiMouse(QWidget *w)
    : QObject(w)
{
    setObjectName(QStringLiteral("eventiMouse"));
    // The object name is what di looks for; mouse tracking brings MouseMove without a button held.
    w->installEventFilter(this);
    w->setMouseTracking(true);
}

EventiMouse *EventiMouse::di(QWidget *w)
{
    // Direct children only, so a filter that belongs to a child widget is not taken for this one.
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
        // A disabled control emits no press, release, click or double click; moves are emitted
        // whatever its state.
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
            // Left button only, released inside the control; buttons never emit cliccato.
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
    // Always false: the widget still gets every event after the signals.
    return false;
}

// ---- Simple controls -------------------------------------------------------

Etichetta::Etichetta(const QString &nome, const QString &testo, QWidget *parent)
    : QLabel(testo, parent)
{
    setObjectName(nome);
}

EtichettaPercorso::EtichettaPercorso(const QString &nome, const QString &testo, QWidget *parent)
    : Etichetta(nome, testo, parent)
{
    // Plain text, so a path is never read as rich text.
    setTextFormat(Qt::PlainText);
}

QRect EtichettaPercorso::areaTesto() const
{
    // The contents rect less margin() on every side, the area both painting and righe use.
    return contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
}

qreal EtichettaPercorso::impagina(QTextLayout &impaginato, qreal larghezza) const
{
    const QFontMetricsF misure(font(), this);
    QString mostrato = msg::percorsoMostrato(text(), misure, larghezza).testo;
    // Each line takes as much of the path as it holds, up to one of the
    // places where the path may end a line (its invisible spaces): there a
    // line separator takes the invisible space's place.
    qsizetype inizio = 0;
    qsizetype ultima = -1;
    // Fired at each break mark and at the end: when the text since the line start is wider than
    // the line, the last mark seen becomes a line separator. Example: marks at 5 and 10 and room
    // for 8 characters; at 10 the span 0..10 is too wide, so mark 5 breaks and the next line
    // starts at 6.
    const auto chiudi = [&](qsizetype fine) {
        // With no mark since the line start, an over-wide span stays whole.
        if (ultima >= inizio && misure.horizontalAdvance(mostrato.mid(inizio, fine - inizio)) > larghezza) {
            mostrato[ultima] = QChar::LineSeparator;
            inizio = ultima + 1;
        }
    };
    for (qsizetype i = 0; i < mostrato.size(); ++i) {
        if (mostrato.at(i) == msg::kFineRigaPossibile) {
            chiudi(i);
            ultima = i;
        }
    }
    // The tail after the last mark gets the same check.
    chiudi(mostrato.size());

    impaginato.setText(mostrato);
    QTextOption opzione(alignment() & Qt::AlignHorizontal_Mask);
    // No wrapping of its own: lines end only at the separators placed above; setLineWidth then
    // gives the width that alignment uses.
    opzione.setWrapMode(QTextOption::NoWrap);
    impaginato.setTextOption(opzione);
    qreal altezza = 0;
    impaginato.beginLayout();
    // Lines are stacked from y 0; their heights add up to the answer.
    for (QTextLine riga = impaginato.createLine(); riga.isValid(); riga = impaginato.createLine()) {
        riga.setLineWidth(larghezza);
        riga.setPosition(QPointF(0, altezza));
        altezza += riga.height();
    }
    impaginato.endLayout();
    return altezza;
}

QPointF EtichettaPercorso::origine(const QRect &area, qreal altezza) const
{
    qreal y = area.top();
    if (alignment() & Qt::AlignBottom)
        y += area.height() - altezza;
    else if (alignment() & Qt::AlignVCenter)
        y += std::floor((area.height() - altezza) / 2);
    return QPointF(area.left(), y);
}

int EtichettaPercorso::heightForWidth(int larghezza) const
{
    // Contents margins plus margin() on each side, matching areaTesto.
    const QMargins margini = contentsMargins() + QMargins(margin(), margin(), margin(), margin());
    QTextLayout impaginato(QString(), font(), this);
    const qreal altezza = impagina(impaginato, larghezza - margini.left() - margini.right());
    // Rounded up so a fractional height never cuts off the last line.
    return int(std::ceil(altezza)) + margini.top() + margini.bottom();
}

QList<EtichettaPercorso::Riga> EtichettaPercorso::righe() const
{
    const QRect area = areaTesto();
    QTextLayout impaginato(QString(), font(), this);
    const QPointF inizio = origine(area, impagina(impaginato, area.width()));
    QList<Riga> righe;
    for (int i = 0; i < impaginato.lineCount(); ++i) {
        const QTextLine riga = impaginato.lineAt(i);
        // The line's text, invisible marks included, and its natural rect moved to where the first
        // line begins.
        righe.append({impaginato.text().mid(riga.textStart(), riga.textLength()),
                      riga.naturalTextRect().translated(inizio)});
    }
    return righe;
}

void EtichettaPercorso::paintEvent(QPaintEvent *)
{
    QPainter pittore(this);
    drawFrame(&pittore);
    const QRect area = areaTesto();
    QTextLayout impaginato(QString(), font(), this);
    const QPointF inizio = origine(area, impagina(impaginato, area.width()));
    QStyleOption opzione;
    // The style option brings the palette group for the widget's state, so a disabled label draws
    // in its disabled colour.
    opzione.initFrom(this);
    pittore.setPen(opzione.palette.color(foregroundRole()));
    impaginato.draw(&pittore, inizio);
}

Figura::Figura(const QString &nome, const QPixmap &immagine, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(nome);
    // A null pixmap leaves the label's picture and size alone.
    if (!immagine.isNull()) {
        setPixmap(immagine);
        resize(immagine.size());
    }
}

Pulsante::Pulsante(const QString &nome, const QString &testo, QWidget *parent)
    : QPushButton(testo, parent)
{
    setObjectName(nome);
    // Not auto-default, so gaining focus in a dialog does not make it the button Enter presses.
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
    // Emitted after the radio button's own double-click handling.
    emit doppioClic();
}
