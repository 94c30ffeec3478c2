#include "registry/casellanote.h"

#include "common/ansi.h"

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
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(t);
}

int CasellaNote::spazio() const
{
    QString selezione = textCursor().selectedText();
    selezione.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return m_limite - lunghezzaScheda(toPlainText()) + lunghezzaScheda(selezione);
}

void CasellaNote::keyPressEvent(QKeyEvent *e)
{
    const bool aCapo = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool scrive = aCapo
                        || (!e->text().isEmpty() && e->text().at(0).unicode() >= 32
                            && e->text().at(0).unicode() != 127 && !(e->modifiers() & Qt::ControlModifier));
    if (scrive && (spazio() < (aCapo ? 2 : int(e->text().size())) || (!aCapo && !ammesso(e->text())))) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void CasellaNote::insertFromMimeData(const QMimeData *dati)
{
    if (!dati || !dati->hasText())
        return;
    QString t = dati->text();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    int libero = spazio();
    QString entra;
    for (const char32_t c : QStringView(t).toUcs4()) {
        const int costo = c == '\n' ? 2 : 1;
        if (costo > libero || (c != '\n' && c != '\t' && !ansi::ammesso(c)))
            break;
        entra += QString::fromUcs4(&c, 1);
        libero -= costo;
    }
    textCursor().insertText(entra);
}

bool CasellaNote::ammesso(const QString &testo)
{
    for (const char32_t c : QStringView(testo).toUcs4())
        if (!ansi::ammesso(c))
            return false;
    return true;
}

void CasellaNote::inputMethodEvent(QInputMethodEvent *e)
{
    const QString testo = e->commitString();
    if (!testo.isEmpty() && (!ammesso(testo) || spazio() < int(testo.size()))) {
        QInputMethodEvent resto(e->preeditString(), e->attributes());
        QPlainTextEdit::inputMethodEvent(&resto);
        e->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(e);
}
