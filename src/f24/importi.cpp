#include "f24/importi.h"

#include "common/behaviours.h"
#include "common/controls.h"
#include "platform/messages.h"

#include <QLocale>
#include <QPointer>
#include <QRegularExpression>

#include <cmath>

namespace f24 {

bool leggiImporto(const QString &testo, double *valore)
{
    static const QRegularExpression forma(QStringLiteral("^\\s*([+-]?)([0-9]*)(?:,([0-9]*))?\\s*$"));
    const QRegularExpressionMatch m = forma.match(testo);
    if (valore)
        *valore = 0;
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return false;
    const QString numero = (m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2)) + QLatin1Char('.')
                           + (m.captured(3).isEmpty() ? QStringLiteral("0") : m.captured(3));
    bool ok = false;
    const double v = QLocale::c().toDouble(numero, &ok);
    if (!ok)
        return false;
    if (valore)
        *valore = m.captured(1) == QLatin1String("-") ? -v : v;
    return true;
}

QString formaGenerale(double valore)
{
    QString t = QLocale::c().toString(valore, 'g', 15);
    if (t.contains(QLatin1Char('e'))) {
        // Out of the range of the plain form: written in full.
        t = QLocale::c().toString(valore, 'f', 15);
        if (t.contains(QLatin1Char('.'))) {
            while (t.endsWith(QLatin1Char('0')))
                t.chop(1);
            if (t.endsWith(QLatin1Char('.')))
                t.chop(1);
        }
    }
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    t.remove(QLatin1Char(','));
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

QString NormalizzaImporto(const QString &testo, bool *soloVirgola, int *posVirgola)
{
    const QString t = testo.trimmed();
    if (soloVirgola)
        *soloVirgola = t == QLatin1String(",");
    if (t.isEmpty())
        return QString();
    if (t == QLatin1String(","))
        return QString();
    double x = 0;
    leggiImporto(t, &x);
    return CompletaDecimali(formaGenerale(Arrotonda(x, 2)), posVirgola);
}

void FiltroImporto(CasellaTesto *casella, QWidget *successivo)
{
    const QString titolo = QStringLiteral("Attenzione:");
    QPointer<QWidget> dopo(successivo);
    casella->alTasto = [casella, dopo, titolo](int &c) {
        if (CampoSuccessivo(dopo, c))
            return;
        if (c == 8)
            return;
        if (c == '.') {
            c = 0;
            msg::mostra(QStringLiteral("Utilizzare la virgola (e NON il punto) per esprimere i centesimi di euro."),
                        titolo, msg::Icona::Esclamazione);
            return;
        }
        if (c == ',' && casella->text().endsWith(QLatin1Char(','))) {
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
