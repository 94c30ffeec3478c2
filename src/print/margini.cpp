/*
 * Reads and writes single entries of the margin settings file in the program folder. Every access
 * goes through percorsoFile, so all callers share one path. It also builds the short text a margin
 * is stored as and turns that text back into centimetres. CentimetriMargine checks that the text
 * has the shape a margin dialog writes before it hands the text to LeggiDecimale.
 */
#include "print/margini.h"

#include "common/behaviours.h"
#include "common/importi.h"
#include "platform/messages.h"
#include "platform/profile.h"

#include <QRegularExpression>

namespace margini {

QString percorsoFile()
{
    return PercorsoProgramma(kFile);
}

QString leggi(const QString &sezione, const QString &chiave)
{
    return profilo::leggi(percorsoFile(), sezione, chiave);
}

bool scrivi(const QString &sezione, const QString &chiave, const QString &valore)
{
    return profilo::scrivi(percorsoFile(), sezione, chiave, valore);
}

void avvisaNonSalvati()
{
    msg::mostra(QStringLiteral("Non \u00e8 stato possibile scrivere il file delle impostazioni \"%1\":"
                               " i margini di stampa non sono stati salvati.").arg(kFile),
                QStringLiteral("Margini non salvati"), msg::Icona::Esclamazione);
}

} // namespace margini

QString ValoreMargine(const QString &segno, const QString &cm, const QString &mm)
{
    // Strips only the space character at either end, not tabs or other whitespace, so an all-blank
    // part becomes empty.
    auto senzaBlank = [](const QString &s) {
        int a = 0, b = s.size();
        while (a < b && s[a] == QLatin1Char(' ')) ++a;
        while (b > a && s[b - 1] == QLatin1Char(' ')) --b;
        return s.mid(a, b - a);
    };
    // Example: " + ", "1" and "25 " give "+1,25". With all three parts empty the result is just
    // ",", which CentimetriMargine reads as 0.
    return senzaBlank(segno) + senzaBlank(cm) + QLatin1Char(',') + senzaBlank(mm);
}

double CentimetriMargine(const QString &testo)
{
    // The forms a margin dialog writes: whole centimetres and the digits after
    // the comma, each at most two. Anything else (a hand-edited file) is 0.
    static const QRegularExpression forma(QStringLiteral("^\\s*[+-]?[0-9]{1,2}(?:,[0-9]{1,2})?\\s*$"));
    double v = 0.0;
    // The shape test comes first, so "1.5" (dot) and "123" (three digits) are rejected before any
    // conversion and give 0.
    if (!forma.match(testo).hasMatch() || !LeggiDecimale(testo, &v))
        return 0.0;
    return v;
}
