/*
 * Builds the line formats of the holder and payer lists from a key code. Each format function
 * starts a RigaElenco on its card type's tracciato and chains calls that append fields and fixed
 * text in reading order. Each of the three key codes also passes to chiave the same field that
 * opens its line. Any other code, kApertura included, takes the last branch, because the format
 * functions do not call chiaveValida.
 */
#include "registry/elencorighe.h"

#include "registry/archivi.h"

namespace elencoanagrafica {

bool chiaveValida(const QString &chiave)
{
    return chiave == kApertura || chiave == kCategoria || chiave == kPartitaIva || chiave == kCodiceFiscale;
}

elenchi::RigaElenco formatoIntestatari(const QString &chiave)
{
    elenchi::RigaElenco f(SchedaIntestatario::tracciato());
    // nome appends the two name fields with one space between them and returns the same row, so
    // each branch can chain after it.
    const auto nome = [](elenchi::RigaElenco &r) -> elenchi::RigaElenco & {
        return r.campo(QStringLiteral("Intestatario01")).testo(QStringLiteral(" ")).campo(
            QStringLiteral("Intestatario02"));
    };
    // With kPartitaIva the line reads Iva, " (P.IVA)  -  ", Intestatario01, a space,
    // Intestatario02. With the opening code the names come first and the account field comes last,
    // after "  -  C/C n. ".
    if (chiave == kCategoria)
        nome(f.chiave(QStringLiteral("CC")).campo(QStringLiteral("CC")).testo(QStringLiteral(" (C/C)  -  ")));
    else if (chiave == kPartitaIva)
        nome(f.chiave(QStringLiteral("Iva")).campo(QStringLiteral("Iva")).testo(QStringLiteral(" (P.IVA)  -  ")));
    else if (chiave == kCodiceFiscale)
        nome(f.chiave(QStringLiteral("CodFisc")).campo(QStringLiteral("CodFisc")).testo(QStringLiteral(" (C.F.)  -  ")));
    else
        nome(f).testo(QStringLiteral("  -  C/C n. ")).campo(QStringLiteral("CC"));
    return f;
}

elenchi::RigaElenco formatoEsecutori(const QString &chiave)
{
    elenchi::RigaElenco f(SchedaEsecutore::tracciato());
    const QString trattino = QStringLiteral("  -  ");
    // Only the label before the last field changes with the key: "Tel. ufficio" with Uff for cc,
    // "Tel. cellulare" with Cel for pi, "E-mail" with Ema for cf, and "Tel. casa" with Cas
    // otherwise.
    if (chiave == kCategoria) {
        f.chiave(QStringLiteral("Comune")).campo(QStringLiteral("Comune")).testo(trattino)
            .campo(QStringLiteral("Esecutore")).testo(QStringLiteral("  -  Tel. ufficio: ")).campo(QStringLiteral("Uff"));
    } else if (chiave == kPartitaIva) {
        f.chiave(QStringLiteral("Iva")).campo(QStringLiteral("Iva")).testo(QStringLiteral(" (P.IVA)  -  "))
            .campo(QStringLiteral("Esecutore")).testo(trattino).campo(QStringLiteral("Comune"))
            .testo(QStringLiteral("  -  Tel. cellulare: ")).campo(QStringLiteral("Cel"));
    } else if (chiave == kCodiceFiscale) {
        f.chiave(QStringLiteral("CodFisc")).campo(QStringLiteral("CodFisc")).testo(QStringLiteral(" (C.F.)  -  "))
            .campo(QStringLiteral("Esecutore")).testo(trattino).campo(QStringLiteral("Comune"))
            .testo(QStringLiteral("  -  E-mail: ")).campo(QStringLiteral("Ema"));
    } else {
        f.campo(QStringLiteral("Esecutore")).testo(trattino).campo(QStringLiteral("Comune"))
            .testo(QStringLiteral("  -  Tel. casa: ")).campo(QStringLiteral("Cas"));
    }
    return f;
}

} // namespace elencoanagrafica
