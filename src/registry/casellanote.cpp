/*
 * The notes box of a card editor: a plain-text editor in which every way text can come in passes
 * through one check of the record's character set and of the room left. Those ways are typed keys,
 * the paste shortcut, the context menu's paste, a middle-click selection, a drop and an
 * input-method commit. Text moves between box and record through testoScheda and
 * impostaTestoScheda, which turn LF into CR LF and back, so lunghezzaScheda, spazio and immetti
 * all count a line break as two bytes. m_entrato carries the outcome of insertFromMimeData back to
 * dropEvent, which calls it through the base class.
 */
#include "registry/casellanote.h"

#include "common/ansi.h"
#include "common/controls.h"
#include "common/keyfilters.h"
#include "common/recordfile.h"
#include "platform/clipboard.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

CasellaNote::CasellaNote(const QString &nome, int limite, QWidget *parent)
    : QPlainTextEdit(parent), m_limite(limite)
{
    setObjectName(nome);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
}

int CasellaNote::lunghezzaScheda(const QString &testoCasella)
{
    // Each LF becomes CR LF in the record, so it costs one byte more: "ab\ncd" is 5 characters in
    // the box and takes 6 bytes.
    return int(testoCasella.size() + testoCasella.count(QLatin1Char('\n')));
}

QString CasellaNote::testoScheda() const
{
    QString t = toPlainText();
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

void CasellaNote::impostaTestoScheda(const QString &testo)
{
    QString t = testo;
    // CR LF is replaced before lone CRs, so a CR LF pair gives one line break, not two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(t);
}

int CasellaNote::eccedenza() const
{
    const QString scheda = testoScheda();
    if (scheda.size() <= m_limite)
        return 0;
    // As a card is read back: without blanks at the ends, every line break
    // one. So the LF of a last line break that the width cuts from its CR
    // is no loss, nor are blanks at the end.
    const auto riletto = [](const QString &t) {
        QString r = schede::senzaBlank(t);
        r.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        r.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return r;
    };
    // Example: with a limit of 10, "abcdefghi" followed by a line break takes 11 bytes, and the
    // first 10 end in the lone CR. Read back, that CR is the same break, so the result is 0. Had
    // the cut fallen inside the letters, the result would be 11 - 10 = 1.
    return riletto(scheda.left(m_limite)) == riletto(scheda) ? 0 : int(scheda.size() - m_limite);
}

int CasellaNote::spazio() const
{
    QString selezione = textCursor().selectedText();
    // selectedText marks line breaks with U+2029; turning them into LF lets lunghezzaScheda count
    // each one as two bytes.
    selezione.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    // The selection is replaced by what goes in, so its bytes count as free: with a limit of 20
    // and a box taking 18, 4 of them selected, 6 are free.
    return m_limite - lunghezzaScheda(toPlainText()) + lunghezzaScheda(selezione);
}

bool CasellaNote::immetti(const QString &testo)
{
    if (isReadOnly())
        return false;
    QString t = testo;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Working in UCS-4 checks a surrogate pair as one character, not as two halves.
    const QList<uint> punti = QStringView(t).toUcs4();
    for (const char32_t c : punti) {
        // The whole value is checked before anything is put in, so a single refused character
        // refuses all of it.
        if (c != '\n' && c != '\t' && !ansi::ammesso(c)) {
            AvvisoCarattere(c);
            return false;
        }
    }
    // The limit cuts what does not fit.
    int libero = spazio();
    QString entra;
    for (const char32_t c : punti) {
        // The cut stops at the first character that does not fit rather than skipping it: with 3
        // bytes free, "ab\ncd" puts in "ab", since the break needs 2 and only 1 is left.
        const int costo = c == '\n' ? 2 : 1;
        if (costo > libero)
            break;
        entra += QChar(char16_t(c));
        libero -= costo;
    }
    // False when nothing fits, so the middle-click and drop paths put the caret back where it was.
    if (entra.isEmpty())
        return false;
    QTextCursor cursore = textCursor();
    cursore.insertText(entra); // one change, whatever its length
    setTextCursor(cursore);
    return true;
}

void CasellaNote::keyPressEvent(QKeyEvent *e)
{
    // The paste shortcut goes through immetti, so the clipboard is checked and cut as one value
    // instead of being inserted by the base class.
    if (e->matches(QKeySequence::Paste)) {
        e->accept();
        immetti(appunti::testo());
        return;
    }
    const bool aCapo = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Only Return, Enter or a printable character without Ctrl counts as writing; other control
    // characters, 127 and shortcuts reach the base class unchecked.
    const bool scrive = aCapo
                        || (!e->text().isEmpty() && e->text().at(0).unicode() >= 32
                            && e->text().at(0).unicode() != 127 && !(e->modifiers() & Qt::ControlModifier));
    if (scrive && !aCapo) {
        for (const char32_t c : QStringView(e->text()).toUcs4()) {
            if (!ansi::ammesso(c)) {
                e->accept();
                AvvisoCarattere(c);
                return;
            }
        }
    }
    // A key that does not fit is swallowed without a message; a line break needs 2 bytes, a
    // character its length in UTF-16 units.
    if (scrive && spazio() < (aCapo ? 2 : int(e->text().size()))) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void CasellaNote::insertFromMimeData(const QMimeData *dati)
{
    // dropEvent reads this flag to learn whether the dropped value went in.
    m_entrato = dati && dati->hasText() && immetti(dati->text());
}

void CasellaNote::inputMethodEvent(QInputMethodEvent *e)
{
    const QString testo = e->commitString();
    if (testo.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    // The preedit string is passed on without the commit string, so the composition still shows
    // while the committed text goes through immetti instead.
    QInputMethodEvent resto(e->preeditString(), e->attributes());
    QPlainTextEdit::inputMethodEvent(&resto);
    e->accept();
    immetti(testo);
}

void CasellaNote::contextMenuEvent(QContextMenuEvent *e)
{
    // The menu's paste entry goes through immetti like any other value.
    CasellaTesto::menuConIncolla(this, createStandardContextMenu(e->pos()), e->globalPos(), isReadOnly(),
                                 [this](const QString &t) { immetti(t); });
}

void CasellaNote::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::MiddleButton && appunti::haSelezione()) {
        // The mouse selection, pasted where the button was released.
        e->accept();
        if (!isReadOnly()) {
            const QTextCursor prima = textCursor();
            // The value is put in at the point of release, not at the caret; if nothing goes in,
            // the caret is restored at the next line.
            setTextCursor(cursorForPosition(e->position().toPoint()));
            if (!immetti(appunti::testo(true)))
                setTextCursor(prima);
        }
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(e);
}

void CasellaNote::dropEvent(QDropEvent *e)
{
    // The base places the caret at the drop and puts the text in through
    // insertFromMimeData; a refused value leaves the caret where it was.
    const QTextCursor prima = textCursor();
    m_entrato = false;
    QPlainTextEdit::dropEvent(e);
    if (!m_entrato) {
        setTextCursor(prima);
        // IgnoreAction tells the drag source that nothing was taken, so a move does not remove the
        // text from where it came.
        e->setDropAction(Qt::IgnoreAction);
        e->ignore();
    }
}
