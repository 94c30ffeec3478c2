/*
 * Builds the entries of a printed form, fits field values to boxes and draws a whole table of
 * entries on the shared printer from stampa::stampante(). Field texts, check values and images
 * come from the Sorgente's optional functions; a function left unset reads as an empty text or
 * image, or as no tick. The Contesto's left and top offsets are added to every coordinate an entry
 * gives. Entries are drawn in table order: a Carattere entry sets the font that later text uses,
 * and a testoQui entry prints wherever the previous output left the printer, so reordering the
 * table changes the page.
 */
#include "common/formprint.h"

#include "platform/printer.h"

#include <QColor>
#include <QHash>

namespace modulo {

namespace {

// Example: "  ab\t " becomes "ab\t", since only the spaces at the ends are dropped.
QString senzaBlank(const QString &s)
{
    // Blanks are spaces only: tabs and other characters stay.
    int a = 0, b = s.size();
    while (a < b && s[a] == QLatin1Char(' ')) ++a;
    while (b > a && s[b - 1] == QLatin1Char(' ')) --b;
    return s.mid(a, b - a);
}

// Positions go to the printer in single precision, as the tables assume.
double sp(double v) { return static_cast<double>(static_cast<float>(v)); }

} // namespace

// With azzeraStile, disegna also turns italic, underline and strike-through off and sets black
// ink; without it those settings carry over from earlier entries.
Voce Voce::font(const QString &nome, double dimensione, bool grassetto, bool azzeraStile)
{
    Voce v;
    v.tipo = Carattere;
    v.nome = nome;
    v.dimensione = dimensione;
    v.grassetto = grassetto;
    v.azzeraStile = azzeraStile;
    return v;
}

Voce Voce::testoIn(double x, double y, const QString &testo)
{
    Voce v;
    v.tipo = Testo;
    v.x = x;
    v.y = y;
    v.testo = testo;
    return v;
}

// With no position of its own, disegna prints this text at the printer's current position; aCapo
// is handed to the printer's print call.
Voce Voce::testoQui(const QString &testo, bool aCapo)
{
    Voce v;
    v.tipo = Testo;
    v.testo = testo;
    v.conPosizione = false;
    v.aCapo = aCapo;
    return v;
}

Voce Voce::unione(double x, double y, const QList<Parte> &parti)
{
    Voce v;
    v.tipo = Unione;
    v.x = x;
    v.y = y;
    v.parti = parti;
    return v;
}

Voce Voce::campoIn(double x, double y, const QString &campo)
{
    return unione(x, y, {Parte::di(campo)});
}

// xDestro is where the text ends: disegna subtracts the merged text's printed width from it before
// placing the text.
Voce Voce::campoADestra(double xDestro, double y, const QString &campo)
{
    Voce v = unione(xDestro, y, {Parte::di(campo)});
    v.allineamento = Allineamento::Destra;
    return v;
}

Voce Voce::caselle(const QString &campo, Allineamento a, const QList<Cella> &celle)
{
    Voce v;
    v.tipo = Caselle;
    v.campo = campo;
    v.allineamento = a;
    v.celle = celle;
    return v;
}

// The cell's position is copied into x and y, but disegna positions by the cell itself.
Voce Voce::spunta(const QString &campo, const Cella &cella)
{
    Voce v;
    v.tipo = Spunta;
    v.campo = campo;
    v.celle = {cella};
    v.x = cella.x;
    v.y = cella.y;
    return v;
}

Voce Voce::riquadro(double x1, double y1, double x2, double y2)
{
    Voce v;
    v.tipo = Riquadro;
    v.x = x1;
    v.y = y1;
    v.x2 = x2;
    v.y2 = y2;
    return v;
}

Voce Voce::figuraIn(const QString &nome, double x, double y, double larghezza, double altezza)
{
    Voce v;
    v.tipo = Figura;
    v.figura = nome;
    v.x = x;
    v.y = y;
    v.larghezza = larghezza;
    v.altezza = altezza;
    return v;
}

QList<Cella> celleInRiga(const QList<double> &xs, double y)
{
    QList<Cella> out;
    for (double x : xs) {
        Cella c;
        c.x = x;
        c.y = y;
        out.append(c);
    }
    return out;
}

// Pads or cuts the trimmed value to exactly n characters, one per box. Example with n = 4: "42"
// gives "42  " on the left and "  42" on the right; "ABCDEF" gives "ABCD" on the left and "CDEF"
// on the right.
QString testoCaselle(const QString &valore, int n, Allineamento a)
{
    const QString v = senzaBlank(valore);
    if (a == Allineamento::Sinistra)
        return (v + QString(n, QLatin1Char(' '))).left(n);
    return (QString(n, QLatin1Char(' ')) + v).right(n);
}

// Each field is trimmed before it is joined; literals keep their spaces except at the two ends of
// the joined text, which are trimmed once more.
QString testoUnione(const QList<Parte> &parti, const Sorgente &s)
{
    QString t;
    for (const Parte &p : parti) {
        if (p.campo.isEmpty())
            t += p.letterale;
        else
            t += senzaBlank(s.testo ? s.testo(p.campo) : QString());
    }
    return senzaBlank(t);
}

// A field filled into several sets of boxes is held to its smallest set. Example: sets of 5 and 3
// boxes and a value "ABCD" give one Eccedenza with limit 3. Fields are reported in the order of
// their first set in the table.
QList<Eccedenza> campiTroppoLunghi(const QList<Voce> &tabella, const Sorgente &s)
{
    QList<QString> ordine;
    QHash<QString, int> minimo;
    for (const Voce &v : tabella) {
        if (v.tipo != Voce::Caselle || v.campo.isEmpty())
            continue;
        const int n = static_cast<int>(v.celle.size());
        auto it = minimo.find(v.campo);
        if (it == minimo.end()) {
            ordine.append(v.campo);
            minimo.insert(v.campo, n);
        } else if (n < it.value()) {
            it.value() = n;
        }
    }
    QList<Eccedenza> out;
    for (const QString &campo : ordine) {
        const QString valore = senzaBlank(s.testo ? s.testo(campo) : QString());
        if (valore.size() > minimo.value(campo))
            out.append(Eccedenza{campo, valore, minimo.value(campo)});
    }
    return out;
}

// Each printer call's result goes through esito: with fermaAlPrimoErrore the first failure returns
// false at once; otherwise drawing goes on and the failure shows only in the final result.
bool disegna(const QList<Voce> &tabella, const Sorgente &s, const Contesto &c)
{
    stampa::Stampante &st = stampa::stampante();
    bool tuttoBene = true;
    auto esito = [&](bool ok) {
        if (!ok)
            tuttoBene = false;
        return ok || !c.fermaAlPrimoErrore;
    };
    auto posiziona = [&](double x, double y) {
        return st.impostaX(sp(c.sinistro + x)) && st.impostaY(sp(c.superiore + y));
    };
    auto cella = [&](const Cella &ce, const QString &carattere) {
        if (!esito(posiziona(ce.x, ce.y))) return false;
        if (!esito(st.stampa(carattere))) return false;
        if (ce.riquadro) {
            if (!esito(st.rettangolo(sp(c.sinistro + ce.x1), sp(c.superiore + ce.y1),
                                     sp(c.sinistro + ce.x2), sp(c.superiore + ce.y2))))
                return false;
        }
        return true;
    };

    for (const Voce &v : tabella) {
        switch (v.tipo) {
        case Voce::Carattere: {
            if (!esito(st.impostaNomeCarattere(v.nome))) return false;
            if (!esito(st.impostaDimensione(v.dimensione))) return false;
            if (!esito(st.impostaGrassetto(v.grassetto))) return false;
            if (v.azzeraStile) {
                if (!esito(st.impostaCorsivo(false))) return false;
                if (!esito(st.impostaSottolineato(false))) return false;
                if (!esito(st.impostaBarrato(false))) return false;
                if (!esito(st.impostaInchiostro(Qt::black))) return false;
            }
            break;
        }
        case Voce::Testo:
            if (v.conPosizione && !esito(posiziona(v.x, v.y))) return false;
            if (!esito(st.stampa(v.testo, v.aCapo))) return false;
            break;
        case Voce::Unione: {
            const QString t = testoUnione(v.parti, s);
            // Right alignment measures the text in the font currently set, so a Carattere entry
            // must come before it.
            const double x = v.allineamento == Allineamento::Destra ? v.x - st.larghezzaTesto(t) : v.x;
            if (!esito(posiziona(x, v.y))) return false;
            if (!esito(st.stampa(t, v.aCapo))) return false;
            break;
        }
        case Voce::Caselle: {
            const QString t = testoCaselle(s.testo ? s.testo(v.campo) : QString(),
                                           static_cast<int>(v.celle.size()), v.allineamento);
            // Box i always shows character i, so a skipped box still uses up its character.
            for (int i = 0; i < v.celle.size(); ++i)
                if (!v.celle[i].salta && !cella(v.celle[i], t.mid(i, 1))) return false;
            break;
        }
        case Voce::Spunta: {
            const Cella &ce = v.celle.first();
            if (!esito(posiziona(ce.x, ce.y))) return false;
            // The X is printed only for the value 1; the box around the cell is drawn whatever the
            // value.
            if (s.spunta && s.spunta(v.campo) == 1 && !esito(st.stampa(QStringLiteral("X")))) return false;
            if (ce.riquadro && !esito(st.rettangolo(sp(c.sinistro + ce.x1), sp(c.superiore + ce.y1),
                                                    sp(c.sinistro + ce.x2), sp(c.superiore + ce.y2))))
                return false;
            break;
        }
        case Voce::Riquadro: {
            // With x2Assoluto the right edge is a page coordinate and the left offset is not added
            // to it; the other three corners are always offset.
            const double x2 = v.x2Assoluto ? v.x2 : c.sinistro + v.x2;
            if (!esito(st.rettangolo(sp(c.sinistro + v.x), sp(c.superiore + v.y), sp(x2),
                                     sp(c.superiore + v.y2))))
                return false;
            break;
        }
        case Voce::Figura: {
            // Without a figura function an empty QImage is handed to the printer.
            const QImage img = s.figura ? s.figura(v.figura) : QImage();
            if (!esito(st.immagine(img, sp(c.sinistro + v.x), sp(c.superiore + v.y), v.larghezza, v.altezza)))
                return false;
            break;
        }
        }
    }
    return tuttoBene;
}

} // namespace modulo
