/*
 * Turns each slip read from a year's archive into the text cells of one spreadsheet row, in the
 * same order as the header row, and keeps column widths up to date as the rows are made. Fields
 * are found by name in the slip record layout, and each name's index is cached in a static table,
 * so riga can run once per slip without repeating the lookup. Larghezze keeps a running maximum
 * for each column: misura raises it, and valori reads it back with padding.
 */
#include "reports/foglio.h"

#include "common/elenchi.h"
#include "slips/archivio.h"

#include <QHash>

#include <algorithm>

namespace foglio {

// These are the sixteen header texts. riga returns its cells in the same order, so changing one
// list means changing the other and kColonne too.
QStringList intestazione()
{
    return {QStringLiteral("C/C n."),
            QStringLiteral("Importo versato"),
            QStringLiteral("Intestatario"),
            QStringLiteral("Esecutore"),
            QStringLiteral("Comune di ubicazione degli immobili"),
            QStringLiteral("CAP ubicazione"),
            QStringLiteral("Codice fiscale del contribuente"),
            QStringLiteral("Terreni agricoli"),
            QStringLiteral("Aree fabbricabili"),
            QStringLiteral("Abitazione principale"),
            QStringLiteral("Altri fabbricati"),
            QStringLiteral("Detrazione per l'abitazione principale"),
            QStringLiteral("Numero dei fabbricati"),
            QStringLiteral("Anno d'imposta"),
            QStringLiteral("Tipo di versamento"),
            QStringLiteral("Ravvedimento")};
}

namespace {

// The index of a field named by a text constant, looked up by name once per
// constant (100,000 rows read the same two dozen fields).
int indice(const char *nome)
{
    // The table is keyed by the pointer, not the text. Two equal literals at different addresses
    // get separate entries, and each is looked up once. Entries live until the program ends.
    static QHash<const char *, int> indici;
    auto it = indici.constFind(nome);
    if (it == indici.constEnd())
        it = indici.insert(nome, SchedaCedolarino::tracciato().indice(QLatin1String(nome)));
    return it.value();
}

} // namespace

QStringList riga(const elenchi::SchedaLetta &s)
{
    // v gives a field's value. euro appends both fields into one string: for example, fields
    // "0012" and "50" give "€ 0012,50", with the digits kept as written.
    const auto v = [&s](const char *nome) { return s.valore(indice(nome)); };
    // An amount: the euro sign, a blank, the euros, a comma and the cents.
    const auto euro = [&s](const char *intero, const char *centesimi) {
        QString t;
        // 24 characters leave room for the sign, the blank, both fields and the comma, so the
        // appends seldom reallocate.
        t.reserve(24);
        t += QStringLiteral("€ ");
        s.aggiungiValore(indice(intero), t);
        t += QLatin1Char(',');
        s.aggiungiValore(indice(centesimi), t);
        return t;
    };
    const QString vero = SchedaCedolarino::vero();
    const QString falso = SchedaCedolarino::falso();
    const QString acconto = v("Acconto");
    const QString saldo = v("Saldo");
    QString tipo;
    // For example, Acconto vero with Saldo falso gives "Acconto", and both vero gives "Annuale".
    // If either field holds neither the vero nor the falso text, no branch matches and the cell
    // stays empty.
    if (acconto == vero && saldo == falso)
        tipo = QStringLiteral("Acconto");
    else if (acconto == falso && saldo == vero)
        tipo = QStringLiteral("Saldo");
    else if (acconto == vero && saldo == vero)
        tipo = QStringLiteral("Annuale");
    else if (acconto == falso && saldo == falso)
        tipo = QStringLiteral("Non indicato");
    const QString ravv = v("Ravvedimento");
    // vero gives "Sì" and falso gives "No". Any other value leaves the cell empty.
    const QString ravvedimento = ravv == vero ? QStringLiteral("Sì") : ravv == falso ? QStringLiteral("No") : QString();

    return {v("CC"),
            euro("Cifre", "CentCifra"),
            v("Intestatario01") + QLatin1Char(' ') + v("Intestatario02"),
            v("Esecutore"),
            v("Comune"),
            v("UbiCap"),
            v("CodFisc"),
            euro("Terreni", "TerreniCent"),
            euro("Aree", "AreeCent"),
            euro("Abitazione", "AbitazioneCent"),
            euro("Altri", "AltriCent"),
            euro("Detrazione", "DetrazioneCent"),
            v("NumFab"),
            v("AnnoImposta"),
            tipo,
            ravvedimento};
}

void Larghezze::misura(const QStringList &r)
{
    // Cells past kColonne are ignored, and a short row raises only its own columns. Lengths are
    // QString sizes, that is, UTF-16 code units.
    for (qsizetype c = 0; c < r.size() && c < kColonne; ++c)
        m_massime[c] = std::max(m_massime[c], double(r[c].size()));
}

QList<double> Larghezze::valori() const
{
    QList<double> larghezze = m_massime;
    for (double &l : larghezze)
        l = std::max(l + 1.0, 8.43); // a little room; never narrower than the default
    return larghezze;
}

} // namespace foglio
