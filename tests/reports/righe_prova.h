#pragma once

#include <QList>
#include "common/elenchi.h"

#include <QRegularExpression>

// The record numbers at the ends of a slip list's lines, top to bottom.
inline QList<int> numeri(const elenchi::ListaRighe *l)
{
    static const QRegularExpression fine(QStringLiteral("  \\[ (\\d+) \\]$"));
    QList<int> n;
    for (int i = 0; i < l->count(); ++i)
        n << fine.match(l->riga(i)).captured(1).toInt();
    return n;
}
