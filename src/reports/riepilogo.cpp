#include "reports/riepilogo.h"

#include "common/importi.h"

#include "common/elenchi.h"
#include "common/recordfile.h"
#include "slips/archivio.h"

#include <QSet>

#include <cmath>

namespace riepilogo {

namespace {

struct Campi
{
    int cc, cifre, cent, int01, esecutore, annoImposta, acconto, saldo;
};

const Campi &campi()
{
    static const Campi c = [] {
        const schede::Tracciato &t = SchedaCedolarino::tracciato();
        return Campi{t.indice(QStringLiteral("CC")), t.indice(QStringLiteral("Cifre")),
                     t.indice(QStringLiteral("CentCifra")), t.indice(QStringLiteral("Intestatario01")),
                     t.indice(QStringLiteral("Esecutore")), t.indice(QStringLiteral("AnnoImposta")),
                     t.indice(QStringLiteral("Acconto")), t.indice(QStringLiteral("Saldo"))};
    }();
    return c;
}

// The text followed by blanks, cut to exactly n characters.
QString aSinistra(const QString &testo, int n)
{
    return testo.leftJustified(n, QLatin1Char(' '), true);
}

} // namespace

QString testoTipo(const QString &acconto, const QString &saldo)
{
    const QString a = schede::senzaBlank(acconto);
    const QString s = schede::senzaBlank(saldo);
    const QString vero = SchedaCedolarino::vero();
    const QString falso = SchedaCedolarino::falso();
    if (a == vero && s == vero)
        return QStringLiteral("Vers. annuale di euro ");
    if (a == vero && s == falso)
        return QStringLiteral("Vers. in acconto di euro ");
    if (a == falso && s == vero)
        return QStringLiteral("Vers. a saldo di euro ");
    if (a == falso && s == falso)
        return QStringLiteral("Vers. non indicato ");
    return QString();
}

QString riga(Tipo tipo, const elenchi::SchedaLetta &s)
{
    const Campi &c = campi();
    const QString coda = testoTipo(s.valore(c.acconto), s.valore(c.saldo)) + s.valore(c.cifre) + QLatin1Char(',')
        + s.valore(c.cent) + QStringLiteral(" (anno d'imposta: ") + s.valore(c.annoImposta) + QLatin1Char(')');
    switch (tipo) {
    case Tipo::Tutti:
        return aSinistra(s.valore(c.esecutore), 34) + QStringLiteral("  -  C/C n. ") + aSinistra(s.valore(c.cc), 8)
            + QStringLiteral("  intestato a  ") + aSinistra(s.valore(c.int01), 34) + QStringLiteral(" - ") + coda;
    case Tipo::Pagatore:
        return QStringLiteral("C/C n. ") + aSinistra(s.valore(c.cc), 8) + QStringLiteral("  intestato a  ")
            + aSinistra(s.valore(c.int01), 34) + QStringLiteral(" - ") + coda;
    case Tipo::Beneficiario:
        return aSinistra(s.valore(c.esecutore), 34) + QStringLiteral("  -  C/C n. ") + aSinistra(s.valore(c.cc), 8)
            + QStringLiteral(" - ") + coda;
    }
    return QString();
}

bool compreso(Tipo tipo, const elenchi::SchedaLetta &s, const QString &nome)
{
    switch (tipo) {
    case Tipo::Tutti: return true;
    case Tipo::Pagatore: return s.valore(campi().esecutore) == schede::senzaBlank(nome);
    case Tipo::Beneficiario: return s.valore(campi().int01) == schede::senzaBlank(nome);
    }
    return false;
}

bool importo(const elenchi::SchedaLetta &s, double *valore)
{
    return LeggiDecimale(s.valore(campi().cifre) + QLatin1Char(',') + s.valore(campi().cent), valore);
}

QString titolo(Tipo tipo, const QString &anno, const QString &nome, const QString &didascalia)
{
    const QString a = schede::senzaBlank(anno);
    switch (tipo) {
    case Tipo::Tutti: return didascalia.trimmed();
    case Tipo::Pagatore:
        return QStringLiteral("Versamenti eseguiti da ") + schede::senzaBlank(nome)
            + QStringLiteral(" nell'anno solare ") + a;
    case Tipo::Beneficiario:
        return QStringLiteral("Versamenti a favore di ") + schede::senzaBlank(nome) + QStringLiteral(" (anno solare ")
            + a + QLatin1Char(')');
    }
    return QString();
}

QString testoConteggio(qint64 righe)
{
    return QString::number(righe) + QStringLiteral(" versamenti effettuati");
}

QString CompletaTotale(const QString &testo)
{
    if (testo.trimmed().isEmpty())
        return QStringLiteral("0,00");
    return ::CompletaDecimali(testo);
}

QString testoTotale(double totale)
{
    const double t = ::Arrotonda(totale, 2);
    // As many decimals as the number has, none for a whole number; the
    // comma whatever the locale, as every amount of the program.
    QString s = QString::number(t, 'f', 2);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return CompletaTotale(s);
}

QStringList nomiUnici(const QStringList &nomi)
{
    QStringList ordinati = nomi;
    elenchi::OrdinaRighe(ordinati);
    QStringList unici;
    QSet<QString> visti;
    visti.reserve(ordinati.size());
    for (const QString &n : std::as_const(ordinati)) {
        const QString minuscolo = n.toLower();
        if (visti.contains(minuscolo))
            continue;
        visti.insert(minuscolo);
        unici.append(n);
    }
    return unici;
}

} // namespace riepilogo
