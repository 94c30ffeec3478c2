#pragma once

#include <QList>
#include <QStringList>

namespace elenchi {
class SchedaLetta;
}

// The spreadsheet of a year's slips: a header row of 16 columns, then one
// row per slip. Every cell is a text; the account number, the amounts and
// the tax year stay as written (leading zeros and all).
namespace foglio {

constexpr int kColonne = 16;

QStringList intestazione();
QStringList riga(const elenchi::SchedaLetta &cedolarino);

// Column widths that fit the longest text of each column, in characters,
// measured row by row as the rows are made.
class Larghezze
{
public:
    void misura(const QStringList &riga);
    QList<double> valori() const;

private:
    QList<double> m_massime = QList<double>(kColonne, 0.0);
};

} // namespace foglio
