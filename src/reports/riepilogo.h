#pragma once

#include <QString>
#include <QStringList>

namespace elenchi {
class SchedaLetta;
}

// The payment summaries of a year: the lines, the count and the total.
namespace riepilogo {

enum class Tipo { Tutti, Pagatore, Beneficiario };

// The kind of payment from the advance and balance flags.
QString testoTipo(const QString &acconto, const QString &saldo);

// The summary line of one slip (fixed columns: names cut or padded to 34
// characters, the account to 8).
QString riga(Tipo tipo, const elenchi::SchedaLetta &cedolarino);

// Whether the slip belongs to the summary: every slip for Tutti; for
// Pagatore the payer, for Beneficiario the holder's first line equals the
// chosen name exactly (both without blanks at their ends).
bool compreso(Tipo tipo, const elenchi::SchedaLetta &cedolarino, const QString &nome);

// The slip's amount: its euros, a comma and its cents, read with the
// program's comma rule whatever the locale; false when they do not make a
// number.
bool importo(const elenchi::SchedaLetta &cedolarino, double *valore);

// The title of the summary (the year and the chosen name without blanks at
// their ends; the caption is the window's).
QString titolo(Tipo tipo, const QString &anno, const QString &nome, const QString &didascalia);

// The count text: "3 versamenti effettuati".
QString testoConteggio(qint64 righe);

// An amount text completed to two decimals after its first comma; an empty
// text becomes "0,00".
QString CompletaTotale(const QString &testo);
// The total as shown: rounded to cents, written with the user's decimal
// separator and no grouping, completed to two decimals.
QString testoTotale(double totale);

// Names of a list, sorted without regard to case, each kept once: of the
// names that differ only in case the first in the sorted order stays.
QStringList nomiUnici(const QStringList &nomi);

} // namespace riepilogo
