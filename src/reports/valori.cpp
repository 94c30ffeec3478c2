#include "reports/valori.h"

#include "common/elenchi.h"
#include "common/importi.h"
#include "slips/archivio.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace valori {

QString testoChiave(Chiave chiave)
{
    switch (chiave) {
    case Chiave::Apertura: return QStringLiteral("Apertura");
    case Chiave::Conto: return QStringLiteral("Conto");
    case Chiave::Intestatario: return QStringLiteral("Intestatario");
    case Chiave::Esecutore: return QStringLiteral("Esecutore");
    case Chiave::Causale: return QStringLiteral("Causale");
    }
    return QString();
}

bool chiaveDaTesto(const QString &testo, Chiave *chiave)
{
    for (Chiave c : {Chiave::Apertura, Chiave::Conto, Chiave::Intestatario, Chiave::Esecutore, Chiave::Causale}) {
        if (testo == testoChiave(c)) {
            *chiave = c;
            return true;
        }
    }
    return false;
}

const elenchi::RigaElenco &formato(Chiave chiave)
{
    using elenchi::RigaElenco;
    static const QList<RigaElenco> formati = [] {
        const schede::Tracciato &t = SchedaCedolarino::tracciato();
        const QString apertura = QStringLiteral("  [ ");
        const auto importo = [](RigaElenco &r) -> RigaElenco & {
            return r.campo(QStringLiteral("Cifre")).testo(QStringLiteral(",")).campo(QStringLiteral("CentCifra"));
        };
        const auto intestatario = [](RigaElenco &r) -> RigaElenco & {
            return r.campo(QStringLiteral("Intestatario01"))
                .testo(QStringLiteral(" "))
                .campo(QStringLiteral("Intestatario02"));
        };
        QList<RigaElenco> f(5, RigaElenco(t, apertura));
        RigaElenco &a = f[int(Chiave::Apertura)];
        importo(a).testo(QStringLiteral(" euro su C/C n. ")).campo(QStringLiteral("CC")).testo(
            QStringLiteral(" intestato a "));
        intestatario(a).testo(QStringLiteral(" ed eseguito da ")).campo(QStringLiteral("Esecutore"));

        RigaElenco &c = f[int(Chiave::Conto)];
        c.campo(QStringLiteral("CC")).testo(QStringLiteral(": C/C intestato a "));
        intestatario(c).testo(QStringLiteral(" ed eseguito da ")).campo(QStringLiteral("Esecutore")).testo(
            QStringLiteral("  -  Importo: "));
        importo(c);

        RigaElenco &i = f[int(Chiave::Intestatario)];
        intestatario(i).testo(QStringLiteral(": intestatario del C/C n. ")).campo(QStringLiteral("CC")).testo(
            QStringLiteral("  -  Importo: "));
        importo(i).testo(QStringLiteral("  -  Esecutore: ")).campo(QStringLiteral("Esecutore"));

        RigaElenco &e = f[int(Chiave::Esecutore)];
        e.campo(QStringLiteral("Esecutore"))
            .testo(QStringLiteral(" ha versato su C/C n. "))
            .campo(QStringLiteral("CC"))
            .testo(QStringLiteral(" intestato a "));
        intestatario(e).testo(QStringLiteral("  -  Importo: "));
        importo(e);

        RigaElenco &k = f[int(Chiave::Causale)];
        k.campo(QStringLiteral("CodFisc"))
            .testo(QStringLiteral(" (codice fiscale di "))
            .campo(QStringLiteral("Esecutore"))
            .testo(QStringLiteral(")  C/C n. "))
            .campo(QStringLiteral("CC"))
            .testo(QStringLiteral(" intestato a "));
        intestatario(k).testo(QStringLiteral("  -  Importo: "));
        importo(k);
        return f;
    }();
    return formati[int(chiave)];
}

QString rigaValori(Chiave chiave, const elenchi::SchedaLetta &s)
{
    return formato(chiave).riga(s);
}

namespace {

// A character of a text: of a QString, or a Windows-1252 byte of a compact
// line (only the ASCII characters matter below, and they are the same).
inline char16_t unita(QStringView t, qsizetype i)
{
    return t[i].unicode();
}
inline char16_t unita(QByteArrayView t, qsizetype i)
{
    return uchar(t[i]);
}

template <class Testo>
double numeroInizialeDi(Testo t)
{
    const qsizetype n = t.size();
    qsizetype i = 0;
    const auto blank = [&](qsizetype k) {
        const char16_t c = unita(t, k);
        return c == u' ' || c == u'\t' || c == u'\n';
    };
    const auto salta = [&] {
        while (i < n && blank(i))
            ++i;
    };
    const auto cifra = [&](int base) -> int {
        if (i >= n)
            return -1;
        const char16_t c = unita(t, i);
        int v = -1;
        if (c >= u'0' && c <= u'9')
            v = c - u'0';
        else if (c >= u'a' && c <= u'f')
            v = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            v = c - u'A' + 10;
        return v >= 0 && v < base ? v : -1;
    };

    salta();
    if (i < n && unita(t, i) == u'&') {
        ++i;
        salta();
        if (i >= n)
            return 0;
        // No character but h and o has H or O for its capital.
        const char16_t b = unita(t, i);
        int base = 0;
        if (b == u'H' || b == u'h')
            base = 16;
        else if (b == u'O' || b == u'o')
            base = 8;
        else
            return 0;
        ++i;
        double v = 0;
        for (;;) {
            salta();
            const int d = cifra(base);
            if (d < 0)
                break;
            v = v * base + d;
            ++i;
        }
        return v;
    }

    std::string numero;
    if (i < n && (unita(t, i) == u'+' || unita(t, i) == u'-')) {
        numero += char(unita(t, i));
        ++i;
    }
    bool cifre = false;
    const auto leggiCifre = [&] {
        for (;;) {
            salta();
            if (cifra(10) < 0)
                return;
            numero += char(unita(t, i));
            cifre = true;
            ++i;
        }
    };
    leggiCifre();
    salta();
    if (i < n && unita(t, i) == u'.') {
        numero += '.';
        ++i;
        leggiCifre();
    }
    if (!cifre)
        return 0;
    salta();
    if (i < n && (unita(t, i) == u'E' || unita(t, i) == u'e')) {
        // A power of ten counts only with at least one digit.
        const qsizetype inizio = i;
        const size_t lunghezza = numero.size();
        numero += 'e';
        ++i;
        salta();
        if (i < n && (unita(t, i) == u'+' || unita(t, i) == u'-')) {
            numero += char(unita(t, i));
            ++i;
        }
        bool esponente = false;
        for (;;) {
            salta();
            if (cifra(10) < 0)
                break;
            numero += char(unita(t, i));
            esponente = true;
            ++i;
        }
        if (!esponente) {
            numero.resize(lunghezza);
            i = inizio;
        }
    }
    double v = 0;
    NumeroPunto(QByteArray::fromStdString(numero), &v);
    return v;
}

} // namespace

double numeroIniziale(QStringView t)
{
    return numeroInizialeDi(t);
}

// ---- The order of amounts ---------------------------------------------------
//
// Each line has a reading point j: the first position (from 1) from which the
// text, read as a number and taken to the nearest whole number (a half to the
// even neighbour), is above 0; that whole number is the line's amount a, and
// the text before j its prefix. Taking the lines from the top, the line at i
// is moved just after the last line of its group that reads less than a at
// its point j, and the line now at i is treated again; a line with no such
// line after it stays, and the next position follows. The group of a line is
// the run of lines after it that begin with its prefix, or, with an empty
// prefix, that begin with a positive number. A reading point that meets a
// number beyond the 32-bit range ends the reordering there.
//
// Done literally this visits the whole group for every position. Where the
// group is a run of lines that share the prefix and read whole amounts at the
// same point (the usual case: every line of a group with positive euros),
// the result is known: each line moves at most once, the run ends sorted by
// amount, and among equal amounts the lines that moved (those with a smaller
// amount somewhere below them) come first in the reverse of their order, the
// others after them in their order. Such runs are ordered at once; anything
// else is reordered step by step, with a bound on the work, so that contrived
// lines (amounts that read as fractions just below a whole number and keep
// passing one another) cannot keep the reordering going for ever.

namespace {

// A line of the list: where it is (its index in the texts) and what its
// reading point finds.
struct Voce
{
    quint32 riga = 0;
    double primo = 0;       // the number read from the first character
    int j = 0;              // reading point (from 1); 0: none
    double valoreJ = 0;     // the number read at j
    double a = 0;           // that number taken to the nearest whole number
    bool fuori = false;     // a number beyond the 32-bit range met on the way
};

template <class Testo>
Voce analizza(quint32 riga, Testo t)
{
    Voce v;
    v.riga = riga;
    for (qsizetype p = 0; p < t.size(); ++p) {
        const double x = numeroInizialeDi(t.sliced(p));
        if (p == 0)
            v.primo = x;
        const double r = std::nearbyint(x);
        if (!std::isfinite(r) || r > double(INT_MAX) || r < double(INT_MIN)) {
            v.fuori = true;
            return v;
        }
        if (r > 0) {
            v.j = int(p) + 1;
            v.valoreJ = x;
            v.a = r;
            return v;
        }
    }
    return v;
}

// The reordering over texts of one kind: testo(k) gives line k.
template <class Testi>
class Riordino
{
public:
    explicit Riordino(const Testi &testo)
        : testo(testo)
    {
    }

    bool stessoPrefisso(const Voce &x, const Voce &l) const
    {
        const qsizetype lp = x.j - 1;
        const auto tl = testo(l.riga);
        return tl.size() >= lp && tl.first(lp) == testo(x.riga).first(lp);
    }

    // Whether l belongs to the group of x, and the number l reads at x's point.
    bool nelGruppo(const Voce &x, const Voce &l, double *valore) const
    {
        if (x.j == 1) {
            if (!(l.primo > 0))
                return false;
            *valore = l.primo;
            return true;
        }
        if (!stessoPrefisso(x, l))
            return false;
        *valore = (l.j == x.j) ? l.valoreJ : numeroInizialeDi(testo(l.riga).sliced(x.j - 1));
        return true;
    }

    void esegui(std::vector<quint32> &ordine) const;

private:
    const Testi &testo;
};

template <class Testi>
void Riordino<Testi>::esegui(std::vector<quint32> &ordine) const
{
    const qsizetype n = qsizetype(ordine.size());
    // What each line reads, once; the lines are moved as indices into it.
    std::vector<Voce> dati;
    dati.reserve(size_t(n));
    for (quint32 r : ordine)
        dati.push_back(analizza(r, testo(r)));
    std::vector<quint32> voci(static_cast<size_t>(n));
    for (qsizetype t = 0; t < n; ++t)
        voci[size_t(t)] = quint32(t);
    const auto voce = [&](qsizetype q) -> const Voce & { return dati[voci[size_t(q)]]; };

    // Step-by-step work allowed, in lines visited.
    qint64 lavoro = 64 * qint64(n) + 1000000;
    qsizetype i = 0;
    qsizetype mosseQui = 0;
    while (i < n) {
        const Voce &x = voce(i);
        if (x.fuori)
            break;
        if (x.j == 0) {
            ++i;
            mosseQui = 0;
            continue;
        }

        // A run of lines with x's prefix and whole amounts at the same point.
        qsizetype k = i + 1;
        const bool intero = x.valoreJ == x.a;
        if (intero) {
            while (k < n) {
                const Voce &l = voce(k);
                if (l.fuori || l.j != x.j || l.valoreJ != l.a || !stessoPrefisso(x, l))
                    break;
                ++k;
            }
        }
        double valore = 0;
        const bool chiusa = k >= n || !nelGruppo(x, voce(k), &valore);
        if (intero && chiusa) {
            const qsizetype m = k - i;
            if (m > 1) {
                std::vector<double> minimoDopo(static_cast<size_t>(m));
                double minimo = HUGE_VAL;
                for (qsizetype t = m - 1; t >= 0; --t) {
                    minimoDopo[size_t(t)] = minimo;
                    minimo = std::min(minimo, voce(i + t).a);
                }
                struct Chiave
                {
                    double a;
                    int resta;        // 0: moved, 1: stays
                    qsizetype ordine; // moved: reverse order; stays: order
                    quint32 voce;
                };
                std::vector<Chiave> chiavi(static_cast<size_t>(m));
                for (qsizetype t = 0; t < m; ++t) {
                    const double a = voce(i + t).a;
                    const bool mossa = minimoDopo[size_t(t)] < a;
                    chiavi[size_t(t)] = {a, mossa ? 0 : 1, mossa ? -t : t, voci[size_t(i + t)]};
                }
                std::sort(chiavi.begin(), chiavi.end(), [](const Chiave &p, const Chiave &q) {
                    if (p.a != q.a)
                        return p.a < q.a;
                    if (p.resta != q.resta)
                        return p.resta < q.resta;
                    return p.ordine < q.ordine;
                });
                for (qsizetype t = 0; t < m; ++t)
                    voci[size_t(i + t)] = chiavi[size_t(t)].voce;
            }
            i = k;
            continue;
        }

        // One step as it stands.
        qsizetype segnata = -1;
        for (qsizetype q = i + 1; q < n; ++q) {
            if (--lavoro < 0)
                break;
            if (!nelGruppo(x, voce(q), &valore))
                break;
            if (valore < x.a)
                segnata = q;
        }
        if (lavoro < 0)
            break;
        if (segnata < 0 || mosseQui >= n - i) {
            ++i;
            mosseQui = 0;
            continue;
        }
        lavoro -= n - i;
        // The line at i goes just after the marked one.
        std::rotate(voci.begin() + i, voci.begin() + i + 1, voci.begin() + segnata + 1);
        ++mosseQui;
    }

    for (qsizetype t = 0; t < n; ++t)
        ordine[size_t(t)] = dati[voci[size_t(t)]].riga;
}

} // namespace

void RiordinaImporti(QStringList &righe)
{
    const auto testo = [&righe](quint32 k) { return QStringView(righe.at(k)); };
    std::vector<quint32> ordine(static_cast<size_t>(righe.size()));
    for (size_t k = 0; k < ordine.size(); ++k)
        ordine[k] = quint32(k);
    Riordino<decltype(testo)>(testo).esegui(ordine);
    QStringList riordinate;
    riordinate.reserve(righe.size());
    for (quint32 k : ordine)
        riordinate.append(righe.at(k));
    righe = std::move(riordinate);
}

void RiordinaImporti(const elenchi::RigheCompatte &righe, std::vector<quint32> &ordine)
{
    const auto testo = [&righe](quint32 k) { return righe.byte(k); };
    Riordino<decltype(testo)>(testo).esegui(ordine);
}

} // namespace valori
