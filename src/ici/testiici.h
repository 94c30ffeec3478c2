#pragma once

#include <QString>
#include <QStringList>

// The texts of the ICI calculator: the five instructions of the "?" boxes
// and the help topic.
namespace testiici {

struct Istruzione
{
    QString titolo;
    QStringList paragrafi;
};

// Instruction i: 0 rate, 1 cadastral income, 2 category, 3 ownership,
// 4 deductions.
Istruzione istruzione(int indice);

QString titoloGuida();
QStringList paragrafiGuida();

} // namespace testiici
