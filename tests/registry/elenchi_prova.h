#pragma once

// Helpers of the registry list tests: cards built field by field, lines and
// double clicks of a list, and the boxes of a card editor.

#include "common/window.h"
#include "common/controls.h"
#include "common/recordfile.h"
#include "registry/casellanote.h"

#include <QByteArray>
#include <QHash>
#include <QLabel>
#include "common/elenchi.h"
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
inline QStringList righe(const elenchi::ListaRighe *l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r.append(l->riga(i));
    return r;
}

// Double click on a line, as the user does.
inline void doppioClic(elenchi::ListaRighe *l, int riga)
{
    l->scrollTo(l->indice(riga));
    const QPoint p = l->rettangoloRiga(riga).center();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, p);
}

// A box of a card editor, by field name (the notes as the record keeps them).
inline QString campoEditore(QWidget *editore, const QString &campo)
{
    if (auto *n = editore->findChild<CasellaNote *>(QStringLiteral("txt") + campo))
        return n->testoScheda();
    return editore->findChild<QLineEdit *>(QStringLiteral("txt") + campo)->text();
}

inline void scriviEditore(QWidget *editore, const QString &campo, const QString &testo)
{
    if (auto *n = editore->findChild<CasellaNote *>(QStringLiteral("txt") + campo))
        n->impostaTestoScheda(testo);
    else
        editore->findChild<QLineEdit *>(QStringLiteral("txt") + campo)->setText(testo);
}

inline QString posizione(QWidget *editore)
{
    return editore->findChild<QLabel *>(QStringLiteral("lblPosizione"))->text();
}
