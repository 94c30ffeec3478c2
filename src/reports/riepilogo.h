#pragma once

#include "common/elenchi.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

// The payment summaries of a year: the lines, the count and the total.
namespace riepilogo {

enum class Tipo { Tutti, Pagatore, Beneficiario };

// The summary line of one slip added to righe (fixed columns: names cut or
// padded to 34 characters, the account to 8).
void aggiungiRiga(Tipo tipo, const elenchi::SchedaLetta &cedolarino, elenchi::RigheCompatte &righe);

// Whether a slip belongs to the summary: every slip for Tutti; for
// Pagatore the payer, for Beneficiario the holder's first line equals the
// chosen name exactly (both without blanks at their ends). The name is
// prepared once for every slip.
class Filtro
{
public:
    Filtro(Tipo tipo, const QString &nome);
    bool compreso(const elenchi::SchedaLetta &cedolarino) const;

private:
    Tipo m_tipo;
    QByteArray m_nome;
    bool m_valido = false;
};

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
// The same over the fields of an archive: each name is kept once whatever
// its case, as its bytes (Windows-1252), while the archive is read. The one
// kept is the first met: names alike but for case sort alike, and equals
// keep the order they were met in, so it is also the first in sorted order.
class Nomi
{
public:
    // Room for so many names of so many bytes in all.
    Nomi(qsizetype nomi, qsizetype byte);
    void aggiungi(QByteArrayView nome);
    QStringList unici() const;

    // The names kept and their sorted order: row r of the list is name
    // ordine[r].
    struct Ordinati
    {
        elenchi::RigheCompatte nomi;
        std::vector<quint32> ordine;
    };
    // Hands the names over (nothing is left here).
    Ordinati ordina();

private:
    void ingrandisciTavola();

    elenchi::RigheCompatte m_nomi;
    // Where each name lies in the table of its hash (open addressing):
    // its index plus one, 0 for an empty slot.
    std::vector<quint32> m_tavola;
    const unsigned char *m_minuscole;
};

} // namespace riepilogo
