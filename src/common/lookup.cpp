/*
 * Finds a loaded window by its object name and reads its named controls, text or check state, for
 * prints that read another window as it stands. sorgente wraps one window in a print source whose
 * callbacks read the controls each time they are called, not once.
 */
#include "common/lookup.h"

#include "common/window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace controlli {

QWidget *finestra(const QString &nome)
{
    for (Finestra *f : Finestra::caricate())
        if (f->objectName() == nome)
            return f;
    return nullptr;
}

QString testo(QWidget *f, const QString &controllo)
{
    if (!f)
        return QString();
    // findChild searches every descendant, not just direct children, and takes the first control
    // with that name.
    QWidget *w = f->findChild<QWidget *>(controllo);
    if (!w)
        return QString();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        return p->toPlainText();
    if (auto *t = qobject_cast<QTextEdit *>(w))
        return t->toPlainText();
    // Check boxes are buttons too, so a check box named here gives its caption, not its state;
    // spunta reads the state.
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    return QString();
}

int spunta(QWidget *f, const QString &controllo)
{
    if (!f)
        return 0;
    auto *c = f->findChild<QCheckBox *>(controllo);
    if (!c)
        return 0;
    switch (c->checkState()) {
    case Qt::Unchecked: return 0;
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    }
    // Reached only for a value outside the three check states.
    return 0;
}

modulo::Sorgente sorgente(QWidget *f)
{
    // Through the QPointer, a window destroyed before the source is used reads as null, so the
    // callbacks then give an empty text and 0.
    QPointer<QWidget> p(f);
    modulo::Sorgente s;
    s.testo = [p](const QString &c) { return testo(p, c); };
    s.spunta = [p](const QString &c) { return spunta(p, c); };
    return s;
}

} // namespace controlli
