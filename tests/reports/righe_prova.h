#pragma once

#include <QList>
#include <QListWidget>
#include <QRegularExpression>

// The record numbers at the ends of a slip list's lines, top to bottom.
inline QList<int> numeri(const QListWidget *l)
{
    static const QRegularExpression fine(QStringLiteral("  \\[ (\\d+) \\]$"));
    QList<int> n;
    for (int i = 0; i < l->count(); ++i)
        n << fine.match(l->item(i)->text()).captured(1).toInt();
    return n;
}
