#include "ici/calcoloici.h"

#include "common/importi.h"

namespace ici {

namespace {

// A quantity read from its box; a text that is not a number counts 0.
double quantita(const QString &testo)
{
    double v = 0.0;
    LeggiDecimale(testo, &v);
    return v;
}

// A result as its box ends up showing it: written in the general form,
// read back, rounded, written again and completed to two decimals. A value
// that cannot be written (infinite) leaves the box at "0,00".
QString risultato(double valore, qint16 decimali)
{
    QString testo = TestoNumero(valore);
    if (testo.isEmpty())
        return QStringLiteral("0,00");
    double letto = 0.0;
    if (LeggiDecimale(testo, &letto)) {
        const QString arrotondato = TestoNumero(Arrotonda(letto, decimali));
        if (!arrotondato.isEmpty())
            testo = arrotondato;
    }
    return CompletaDecimali(testo);
}

struct Quantita
{
    double R, K, M, P, A, D, N;
};

Quantita leggi(const Ingressi &in)
{
    Quantita q{quantita(in.rendita), quantita(in.fattore), quantita(in.mesi), quantita(in.possesso),
               quantita(in.aliquota), quantita(in.detrazione), quantita(in.proprietari)};
    // The window never lets the co-owners reach the computation at 0 (leaving
    // the box at 0 writes 1); should they, they count as one.
    if (q.N == 0.0)
        q.N = 1.0;
    return q;
}

// Gross yearly tax and yearly deduction share.
void annuale(const Quantita &q, double *imposta, double *detrazione)
{
    double R = q.R;
    R = R * 0.05 + R;
    double T = R * q.K;
    T = (q.M / 12) * T;
    T = (q.P / 100) * T;
    T = (q.A / 1000) * T;
    double Dy = (q.M / 12) * q.D;
    Dy = Dy / q.N;
    *imposta = T;
    *detrazione = Dy;
}

} // namespace

QString coefficienteCategoria(const QString &categoria)
{
    const QString c = categoria.trimmed();
    if (c == QLatin1String("A") || c == QLatin1String("B") || c == QLatin1String("C"))
        return QStringLiteral("100");
    if (c == QLatin1String("D") || c == QLatin1String("A/10"))
        return QStringLiteral("50");
    if (c == QLatin1String("C/1"))
        return QStringLiteral("34");
    return QString();
}

UnicaRata calcolaUnicaRata(const Ingressi &ingressi)
{
    const Quantita q = leggi(ingressi);
    double T = 0.0;
    double Dy = 0.0;
    annuale(q, &T, &Dy);
    T = T - Dy;
    return {risultato(Dy, 2), risultato(T, 0)};
}

AccontoSaldo calcolaAccontoSaldo(const Ingressi &ingressi)
{
    AccontoSaldo out;
    if (ValorePiano(ingressi.mesi) <= 6)
        return out;
    out.applicabile = true;
    const Quantita q = leggi(ingressi);
    double T = 0.0;
    double Dy = 0.0;
    annuale(q, &T, &Dy);
    const double Ma = q.M - 6;
    const double Ms = 6;
    const double Da = (Dy / q.M) * Ma;
    const double Ds = (Dy / q.M) * Ms;
    const double Ta = (T / q.M) * Ma - Da;
    const double Ts = (T / q.M) * Ms - Ds;
    out.detrazioneAcconto = risultato(Da, 2);
    out.detrazioneSaldo = risultato(Ds, 2);
    out.impostaAcconto = risultato(Ta, 0);
    out.impostaSaldo = risultato(Ts, 0);
    return out;
}

} // namespace ici
