/*
 * Defines the slip record's field layout and opens the archive file for one year. SchedaCedolarino
 * hands its static layout to schede::Scheda. ArchivioAnnuale checks the year text and builds the
 * file path before handing it, with the 320-byte record length, to schede::FileSchede.
 */
#include "slips/archivio.h"

#include "common/behaviours.h"

SchedaCedolarino::SchedaCedolarino()
    : schede::Scheda(tracciato())
{
}

const schede::Tracciato &SchedaCedolarino::tracciato()
{
    // Built once, on first call, and shared by every SchedaCedolarino. The widths add up to
    // exactly kLunghezza: 8+8+2+34+34+120+28+5+16 makes 255, and the fifteen remaining fields add
    // 65, for 320.
    static const schede::Tracciato t{
        {QStringLiteral("CC"), 8},
        {QStringLiteral("Cifre"), 8},
        {QStringLiteral("CentCifra"), 2},
        {QStringLiteral("Intestatario01"), 34},
        {QStringLiteral("Intestatario02"), 34},
        {QStringLiteral("Esecutore"), 120},
        {QStringLiteral("Comune"), 28},
        {QStringLiteral("UbiCap"), 5},
        {QStringLiteral("CodFisc"), 16},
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
        {QStringLiteral("NumFab"), 4},
        {QStringLiteral("AnnoImposta"), 2},
        {QStringLiteral("Acconto"), 5},
        {QStringLiteral("Saldo"), 5},
        {QStringLiteral("Ravvedimento"), 5},
    };
    return t;
}

ArchivioAnnuale::ArchivioAnnuale(const QString &anno)
    : schede::FileSchede(percorsoArchivio(anno), SchedaCedolarino::kLunghezza)
{
}

bool ArchivioAnnuale::annoValido(const QString &anno)
{
    const QString a = schede::senzaBlank(anno);
    // Blanks at the ends are trimmed first, so " 1234 " passes while "123" or "12a4" fail.
    if (a.size() != 4)
        return false;
    for (QChar c : a)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString ArchivioAnnuale::percorsoArchivio(const QString &anno)
{
    if (!annoValido(anno))
        return QString();
    // An invalid year yields an empty path, which the constructor passes on to FileSchede
    // unchanged.
    return PercorsoProgramma(schede::senzaBlank(anno) + QStringLiteral(".ccp"));
}
