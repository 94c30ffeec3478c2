#pragma once

// Helpers of the registry list tests: cards built field by field, a stand-in
// for a card editor (its boxes named after the fields and lblPosizione), and
// the named controls of a list window.

#include "common/window.h"
#include "common/controls.h"
#include "common/recordfile.h"

#include <QByteArray>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

// A card of the layout with the given fields (the others blank).
inline QByteArray scheda(const schede::Tracciato &t, const QHash<QString, QString> &campi)
{
    schede::Scheda s(t);
    for (auto it = campi.cbegin(); it != campi.cend(); ++it) {
        Q_ASSERT(t.indice(it.key()) >= 0);
        s.imposta(it.key(), it.value());
    }
    return s.codifica();
}

// The lines of a list, top to bottom.
inline QStringList righe(const QListWidget *l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r.append(l->item(i)->text());
    return r;
}

// Double click on a line, as the user does.
inline void doppioClic(QListWidget *l, int riga)
{
    l->scrollToItem(l->item(riga));
    const QPoint p = l->visualItemRect(l->item(riga)).center();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, p);
}

// A stand-in for a card editor: a text box "txt" + field for every field of
// the layout, and lblPosizione; loaded under the editor's name.
class EditoreProva : public Finestra
{
public:
    EditoreProva(const QString &nome, const schede::Tracciato &t)
        : Finestra(nome)
    {
        for (int i = 0; i < t.numeroCampi(); ++i)
            new CasellaTesto(QStringLiteral("txt") + t.campo(i).nome, this);
        new Etichetta(QStringLiteral("lblPosizione"), QString(), this);
    }
    QString testo(const QString &campo) const
    {
        return findChild<QLineEdit *>(QStringLiteral("txt") + campo)->text();
    }
    void scrivi(const QString &campo, const QString &t) { findChild<QLineEdit *>(QStringLiteral("txt") + campo)->setText(t); }
    QString posizione() const { return findChild<QLabel *>(QStringLiteral("lblPosizione"))->text(); }
};
