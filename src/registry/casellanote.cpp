#include "registry/casellanote.h"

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
                        || (!e->text().isEmpty() && e->text().at(0).isPrint()
                            && !(e->modifiers() & Qt::ControlModifier));
    if (scrive && spazio() < (aCapo ? 2 : int(e->text().size()))) {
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
    for (QChar c : t) {
        const int costo = c == QLatin1Char('\n') ? 2 : 1;
        if (costo > libero)
            break;
        entra += c;
        libero -= costo;
    }
    textCursor().insertText(entra);
}
