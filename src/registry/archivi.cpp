/*
 * Defines the field layout of the holder and payer cards and binds each registry to its file in
 * the program folder. Each card class passes its layout to Scheda, and each registry passes its
 * path and its card's byte length to FileSchede. The layout widths must add up to that byte
 * length.
 */
#include "registry/archivi.h"

#include "common/behaviours.h"

SchedaIntestatario::SchedaIntestatario()
    : schede::Scheda(tracciato())
{
}

const schede::Tracciato &SchedaIntestatario::tracciato()
{
    // Built once on first call and shared by every holder card. Widths:
    // 34+34+8+4×20+50+11+16+16+600 = 849, which is kLunghezza.
    static const schede::Tracciato t{
        {QStringLiteral("Intestatario01"), 34},
        {QStringLiteral("Intestatario02"), 34},
        {QStringLiteral("CC"), 8},
        {QStringLiteral("Cas"), 20},
        {QStringLiteral("Uff"), 20},
        {QStringLiteral("Fax"), 20},
        {QStringLiteral("Cel"), 20},
        {QStringLiteral("Ema"), 50},
        {QStringLiteral("Iva"), 11},
        {QStringLiteral("CodFisc"), 16},
        {QStringLiteral("Carta"), 16},
        {QStringLiteral("Not"), 600},
    };
    return t;
}

SchedaEsecutore::SchedaEsecutore()
    : schede::Scheda(tracciato())
{
}

const schede::Tracciato &SchedaEsecutore::tracciato()
{
    // Widths: 120+28+5+4×20+50+11+16+16, plus four amounts of 7+2, 6+2 for the deduction, 8+2 for
    // the total and 600 for the notes, giving 980, which is kLunghezza. The amount widths match
    // the box counts of the printed form.
    static const schede::Tracciato t{
        {QStringLiteral("Esecutore"), 120},
        {QStringLiteral("Comune"), 28},
        {QStringLiteral("UbiCap"), 5},
        {QStringLiteral("Cas"), 20},
        {QStringLiteral("Uff"), 20},
        {QStringLiteral("Fax"), 20},
        {QStringLiteral("Cel"), 20},
        {QStringLiteral("Ema"), 50},
        {QStringLiteral("Iva"), 11},
        {QStringLiteral("CodFisc"), 16},
        {QStringLiteral("Carta"), 16},
        {QStringLiteral("Terreni"), 7},
        {QStringLiteral("TerreniCent"), 2},
        {QStringLiteral("Aree"), 7},
        {QStringLiteral("AreeCent"), 2},
        {QStringLiteral("Abitazione"), 7},
        {QStringLiteral("AbitazioneCent"), 2},
        {QStringLiteral("Altri"), 7},
        {QStringLiteral("AltriCent"), 2},
        {QStringLiteral("Detrazione"), 6},
        {QStringLiteral("DetrazioneCent"), 2},
        {QStringLiteral("Cifre"), 8},
        {QStringLiteral("CentCifra"), 2},
        {QStringLiteral("Not"), 600},
    };
    return t;
}

ArchivioIntestatari::ArchivioIntestatari()
    : schede::FileSchede(percorsoArchivio(), SchedaIntestatario::kLunghezza)
{
}

QString ArchivioIntestatari::percorsoArchivio()
{
    return PercorsoProgramma(QStringLiteral("Intestatari.idb"));
}

ArchivioEsecutori::ArchivioEsecutori()
    : schede::FileSchede(percorsoArchivio(), SchedaEsecutore::kLunghezza)
{
}

QString ArchivioEsecutori::percorsoArchivio()
{
    return PercorsoProgramma(QStringLiteral("Esecutori.edb"));
}
