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
    // Built in one text, piece by piece (a summary has a line per slip).
    QString r;
    const auto campo = [&s, &r](int indice) { s.aggiungiValore(indice, r); };
    // The field followed by blanks, cut to exactly n characters.
    const auto aSinistra = [&s, &r](int indice, int n) {
        const qsizetype inizio = r.size();
        s.aggiungiValore(indice, r);
        if (r.size() - inizio > n)
            r.truncate(inizio + n);
        else
            r.append(QString(n - (r.size() - inizio), QLatin1Char(' ')));
    };
    switch (tipo) {
    case Tipo::Tutti:
        aSinistra(c.esecutore, 34);
        r += QStringLiteral("  -  C/C n. ");
        aSinistra(c.cc, 8);
        r += QStringLiteral("  intestato a  ");
        aSinistra(c.int01, 34);
        r += QStringLiteral(" - ");
        break;
    case Tipo::Pagatore:
        r += QStringLiteral("C/C n. ");
        aSinistra(c.cc, 8);
        r += QStringLiteral("  intestato a  ");
        aSinistra(c.int01, 34);
        r += QStringLiteral(" - ");
        break;
    case Tipo::Beneficiario:
        aSinistra(c.esecutore, 34);
        r += QStringLiteral("  -  C/C n. ");
        aSinistra(c.cc, 8);
        r += QStringLiteral(" - ");
        break;
    default:
        return QString();
    }
    r += testoTipo(s.valore(c.acconto), s.valore(c.saldo));
    campo(c.cifre);
    r += QLatin1Char(',');
    campo(c.cent);
    r += QStringLiteral(" (anno d'imposta: ");
    campo(c.annoImposta);
    r += QLatin1Char(')');
    return r;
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
    // A name met again exactly changes nothing (the sort is stable: its first
    // time comes first and the others are dropped below), so each is sorted once.
    QStringList ordinati;
    {
        QSet<QString> diversi;
        diversi.reserve(nomi.size());
        for (const QString &n : nomi) {
            if (diversi.contains(n))
                continue;
            diversi.insert(n);
            ordinati.append(n);
        }
    }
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
