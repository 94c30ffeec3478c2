#include "reports/foglio.h"

#include "common/elenchi.h"
#include "slips/archivio.h"

#include <algorithm>

namespace foglio {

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

QStringList riga(const elenchi::SchedaLetta &s)
{
    const auto v = [&s](const char *nome) { return s.valore(QLatin1String(nome)); };
    // An amount: the euro sign, a blank, the euros, a comma and the cents.
    const auto euro = [&v](const char *intero, const char *centesimi) {
        return QStringLiteral("€ ") + v(intero) + QLatin1Char(',') + v(centesimi);
    };
    const QString vero = SchedaCedolarino::vero();
    const QString falso = SchedaCedolarino::falso();
    const QString acconto = v("Acconto");
    const QString saldo = v("Saldo");
    QString tipo;
    if (acconto == vero && saldo == falso)
        tipo = QStringLiteral("Acconto");
    else if (acconto == falso && saldo == vero)
        tipo = QStringLiteral("Saldo");
    else if (acconto == vero && saldo == vero)
        tipo = QStringLiteral("Annuale");
    else if (acconto == falso && saldo == falso)
        tipo = QStringLiteral("Non indicato");
    const QString ravv = v("Ravvedimento");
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

QList<double> larghezzeAdatte(const QList<QStringList> &righe)
{
    QList<double> larghezze(kColonne, 0.0);
    for (const QStringList &r : righe)
        for (qsizetype c = 0; c < r.size() && c < kColonne; ++c)
            larghezze[c] = std::max(larghezze[c], double(r[c].size()));
    for (double &l : larghezze)
        l = std::max(l + 1.0, 8.43); // a little room; never narrower than the default
    return larghezze;
}

} // namespace foglio
