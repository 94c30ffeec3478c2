/*
 * Reads, rounds and filters the amount texts of the F24 window. leggiImporto wraps LeggiDecimale
 * so that a failed read always yields 0. NormalizzaImporto builds on it to turn a left box's text
 * into a rounded two-decimal amount. FiltroImporto installs a per-key check on a box that lets
 * through only what an amount may contain.
 */
#include "f24/importi.h"

#include "common/behaviours.h"
#include "common/controls.h"
#include "platform/messages.h"

#include <QPointer>

#include <cmath>

namespace f24 {

bool leggiImporto(const QString &testo, double *valore)
{
    double v = 0;
    const bool ok = LeggiDecimale(testo, &v);
    // The output is written even on a failed read, so a caller never sees a stale value; a null
    // pointer just skips it.
    if (valore)
        *valore = ok ? v : 0;
    return ok;
}

QString NormalizzaImporto(const QString &testo, bool *soloVirgola, int *posVirgola)
{
    const QString t = testo.trimmed();
    // The flag is set before the empty check, so a blank text clears it and a lone comma raises
    // it.
    if (soloVirgola)
        *soloVirgola = t == QLatin1String(",");
    if (t.isEmpty())
        return QString();
    if (t == QLatin1String(","))
        return QString();
    double x = 0;
    leggiImporto(t, &x);
    // An unreadable text has already become 0 here, so it normalizes to zero's two-decimal form
    // rather than staying as typed.
    return CompletaDecimali(TestoNumero(Arrotonda(x, 2)), posVirgola);
}

void FiltroImporto(CasellaTesto *casella, QWidget *successivo)
{
    const QString titolo = QStringLiteral("Attenzione:");
    // QPointer turns null if successivo is destroyed, so the lambda never keeps a dangling widget
    // pointer.
    QPointer<QWidget> dopo(successivo);
    casella->alTasto = [casella, dopo, titolo](int &c) {
        if (CampoSuccessivo(dopo, c))
            return;
        // 8 is the Backspace character code; it passes untouched.
        if (c == 8)
            return;
        if (c == '.') {
            c = 0;
            msg::mostra(QStringLiteral("Utilizzare la virgola (e NON il punto) per esprimere i centesimi di euro."),
                        titolo, msg::Icona::Esclamazione);
            return;
        }
        // Only a comma right after a comma is caught: the text typed so far must end with one.
        if (c == ',' && casella->testoInIngresso().endsWith(QLatin1Char(','))) {
            c = 0;
            msg::mostra(QStringLiteral("La virgola \u00e8 gi\u00e0 stata utilizzata."), titolo,
                        msg::Icona::Esclamazione);
            return;
        }
        if (c == ',' || (c >= '0' && c <= '9'))
            return;
        c = 0;
        msg::mostra(QStringLiteral("Digitare solo caratteri numerici."), titolo, msg::Icona::Esclamazione);
    };
}

} // namespace f24
