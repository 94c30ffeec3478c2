/*
 * Wraps text to the page width and prints it on the program-wide printer, starting new pages as
 * needed. spezzaRiga breaks a line greedily at blanks, measuring each candidate with a
 * caller-supplied width function, and pezziRiga keeps a line's leading blanks as an indent on
 * every piece. StampaTesto prints one text in one font and alignment, while StampaVoci prints
 * entries in their own fonts and keeps runs joined by conLaSeguente on one page when they fit.
 * Both set the font on the printer first, because measuring and line heights come from the
 * printer.
 */
#include "common/lineprinter.h"

#include "platform/messages.h"
#include "platform/printer.h"

#include <QStringList>

namespace stampalinee {

QList<QString> spezzaRiga(const QString &riga, double larghezzaUtile,
                          const std::function<double(const QString &)> &larghezza, double larghezzaSeguito)
{
    QList<QString> pezzi;
    QString resto = riga;
    while (!resto.isEmpty()) {
        // The first piece gets larghezzaUtile; later pieces get larghezzaSeguito unless it is
        // negative.
        const double utile = pezzi.isEmpty() || larghezzaSeguito < 0 ? larghezzaUtile : larghezzaSeguito;
        // Walk the blanks; the end of the line is the last candidate.
        int ultimoBuono = -1; // index of the last fitting blank, or resto.size() for the end
        // The scan stops at the first blank whose prefix is too wide, so it relies on width
        // growing with the text. For "aa bb cc", where "aa bb" fits but the whole line does not,
        // the blanks at 2 and 5 fit and the end does not, so the piece is "aa bb " and "cc"
        // follows.
        for (int i = 0; i <= resto.size(); ++i) {
            if (i < resto.size() && resto[i] != QLatin1Char(' '))
                continue;
            if (larghezza(resto.left(i)) > utile)
                break;
            ultimoBuono = i;
        }
        int taglio;
        if (ultimoBuono == resto.size()) {
            pezzi.append(resto);
            break;
        } else if (ultimoBuono >= 0) {
            pezzi.append(resto.left(ultimoBuono + 1));
            taglio = ultimoBuono + 1;
        } else {
            // One word wider than the line: as many characters as fit, at least one.
            int n = 1;
            while (n < resto.size() && larghezza(resto.left(n + 1)) <= utile)
                ++n;
            pezzi.append(resto.left(n));
            taglio = n;
        }
        // Blanks after the cut are dropped so the next piece does not begin with them.
        while (taglio < resto.size() && resto[taglio] == QLatin1Char(' '))
            ++taglio;
        resto = resto.mid(taglio);
    }
    return pezzi;
}

QList<QString> pezziRiga(const QString &riga, double larghezzaUtile,
                         const std::function<double(const QString &)> &larghezza, double rientroSeguito)
{
    // An empty line still yields one empty piece, so a blank line keeps its place in the output;
    // spezzaRiga alone would give none.
    if (riga.isEmpty())
        return {QString()};
    qsizetype n = 0;
    while (n < riga.size() && riga.at(n) == QLatin1Char(' '))
        ++n;
    const QString rientro = riga.left(n);
    const double larghezzaRientro = n > 0 ? larghezza(rientro) : 0.0;
    // With rientroSeguito > 0 the continuation pieces get that much less width; -1 asks for the
    // same width. With larghezzaUtile 10, an indent of width 2 and rientroSeguito 1, the first
    // piece has 8 and the others 7.
    const auto seguito = [rientroSeguito](double utile) { return rientroSeguito > 0 ? utile - rientroSeguito : -1.0; };
    // A line of blanks only, or one whose indent fills the line, is wrapped as it stands, without
    // repeating the indent.
    if (n == riga.size() || larghezzaRientro >= larghezzaUtile)
        return spezzaRiga(riga, larghezzaUtile, larghezza, seguito(larghezzaUtile));
    const double utile = larghezzaUtile - larghezzaRientro;
    QList<QString> pezzi = spezzaRiga(riga.mid(n), utile, larghezza, seguito(utile));
    if (n > 0)
        for (QString &pezzo : pezzi)
            pezzo.prepend(rientro);
    return pezzi;
}

} // namespace stampalinee

namespace {

bool impostaCarattere(stampa::Stampante &p, const QFont &f)
{
    // pointSizeF is -1 for a font sized in pixels, and 8.25 points is used then. The setters run
    // in order and stop at the first one that fails.
    const double punti = f.pointSizeF() > 0 ? f.pointSizeF() : 8.25;
    return p.impostaNomeCarattere(f.family()) && p.impostaGrassetto(f.bold()) && p.impostaCorsivo(f.italic())
        && p.impostaDimensione(punti) && p.impostaBarrato(f.strikeOut()) && p.impostaSottolineato(f.underline());
}

} // namespace

bool StampaTesto(const QString &testo, const QFont &f, stampalinee::Allineamento allineamento,
                 const stampalinee::Margini &m, bool segnalaErrore)
{
    using stampalinee::Allineamento;
    // An empty text, or margins that leave no room, return false without any message.
    if (testo.isEmpty())
        return false;
    stampa::Stampante &p = stampa::stampante();
    const double larghezzaPagina = p.larghezzaPagina();
    const double altezzaPagina = p.altezzaPagina();
    const double utile = larghezzaPagina - m.sinistro - m.destro;
    if (utile <= 0 || altezzaPagina - m.superiore - m.inferiore <= 0)
        return false;

    // A job the user called off (the PDF printer's file chooser) is no failure.
    auto fallito = [segnalaErrore, &p] {
        if (segnalaErrore && !p.annullatoDallUtente())
            msg::mostra(QStringLiteral("Si è verificato un errore durante l'operazione di stampa."),
                        QStringLiteral("Attenzione!"), msg::Icona::Critica);
        return false;
    };

    if (!impostaCarattere(p, f))
        return fallito();
    if (p.y() < m.superiore)
        p.impostaY(m.superiore);

    const auto misura = [&p](const QString &s) { return p.larghezzaTesto(s); };
    // Only CR LF separates lines; a lone LF stays inside its line.
    const QStringList righe = testo.split(QStringLiteral("\r\n"));
    for (const QString &riga : righe) {
        const QList<QString> pezzi = stampalinee::pezziRiga(riga, utile, misura);
        for (const QString &pezzo : pezzi) {
            // The page breaks before a piece whose height would cross the bottom margin, and the
            // new page starts at the top margin.
            if (p.y() + p.altezzaTesto(pezzo) > altezzaPagina - m.inferiore) {
                if (!p.nuovaPagina())
                    return fallito();
                p.impostaY(m.superiore);
            }
            double x = m.sinistro;
            if (allineamento == Allineamento::Destra)
                x = larghezzaPagina - m.destro - p.larghezzaTesto(pezzo);
            else if (allineamento == Allineamento::Centro)
                x = m.sinistro + (utile - p.larghezzaTesto(pezzo)) / 2.0;
            p.impostaX(x);
            if (!p.stampa(pezzo, true))
                return fallito();
        }
    }
    return true;
}

bool StampaVoci(const QList<stampalinee::Voce> &voci, const stampalinee::Margini &m, double rientroSeguito)
{
    using stampalinee::Voce;
    stampa::Stampante &p = stampa::stampante();
    const double utile = p.larghezzaPagina() - m.sinistro - m.destro;
    const double alto = m.superiore;
    const double basso = p.altezzaPagina() - m.inferiore;
    if (utile <= 0 || basso - alto <= 0)
        return false;
    // A hanging indent that leaves less than half the line is none.
    const double rientro = rientroSeguito > 0 && rientroSeguito < utile / 2 ? rientroSeguito : 0.0;
    if (p.y() < alto)
        p.impostaY(alto);

    // The font goes to the printer only when it changes.
    const QFont *inUso = nullptr;
    const auto usa = [&p, &inUso](const QFont &f) {
        // The pointer test catches the same font object again; the value test catches an equal
        // font of another entry.
        if (inUso && (inUso == &f || *inUso == f))
            return true;
        inUso = &f;
        return impostaCarattere(p, f);
    };

    // An entry laid out: its lines and the height of each.
    struct Impaginata
    {
        const Voce *voce;
        QList<QString> righe;
        double altezza;
    };
    // Whether the lines fit from y down, with the same sums the printing makes.
    const auto stanno = [basso](const QList<Impaginata> &blocco, double y) {
        for (const Impaginata &v : blocco)
            for (qsizetype i = 0; i < v.righe.size(); ++i) {
                if (y + v.altezza > basso)
                    return false;
                y += v.altezza;
            }
        return true;
    };
    const auto nuovaPagina = [&p, alto] {
        if (!p.nuovaPagina())
            return false;
        p.impostaY(alto);
        return true;
    };
    // Line by line, breaking the page where a line does not fit.
    const auto stampaRighe = [&](const Impaginata &v) {
        // The font is set again because laying out later entries of the block may have changed it.
        if (!usa(v.voce->carattere))
            return false;
        for (qsizetype i = 0; i < v.righe.size(); ++i) {
            if (p.y() + v.altezza > basso && !nuovaPagina())
                return false;
            p.impostaX(m.sinistro + (i > 0 ? rientro : 0.0));
            if (!p.stampa(v.righe.at(i), true))
                return false;
        }
        return true;
    };
    // Declared as std::function so that the lambda can call itself.
    const std::function<bool(const QList<Impaginata> &)> stampaBlocco = [&](const QList<Impaginata> &blocco) {
        // A block that fits on an empty page but not from the current position starts on a new
        // page; one that fits where it is prints there.
        if (stanno(blocco, alto)) {
            if (!stanno(blocco, p.y()) && !nuovaPagina())
                return false;
        } else if (blocco.size() > 1) {
            // Taller than a page: each entry on its own.
            for (const Impaginata &v : blocco)
                if (!stampaBlocco({v}))
                    return false;
            return true;
        }
        for (const Impaginata &v : blocco)
            if (!stampaRighe(v))
                return false;
        return true;
    };

    const auto misura = [&p](const QString &s) { return p.larghezzaTesto(s); };
    QList<Impaginata> blocco;
    for (qsizetype i = 0; i < voci.size(); ++i) {
        const Voce &v = voci.at(i);
        // Laying out measures with the printer, so the entry's font is set before its lines and
        // line height are taken.
        if (!usa(v.carattere))
            return false;
        blocco.append(Impaginata{&v, stampalinee::pezziRiga(v.testo, utile, misura, rientro), p.altezzaTesto()});
        // An entry with conLaSeguente joins the next one in the same block; the last entry closes
        // its block whatever its flag.
        if (v.conLaSeguente && i + 1 < voci.size())
            continue;
        if (!stampaBlocco(blocco))
            return false;
        blocco.clear();
    }
    return true;
}
