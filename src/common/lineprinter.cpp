#include "common/lineprinter.h"

#include "platform/messages.h"
#include "platform/printer.h"

#include <QStringList>

namespace stampalinee {

QList<QString> spezzaRiga(const QString &riga, double larghezzaUtile,
                          const std::function<double(const QString &)> &larghezza)
{
    QList<QString> pezzi;
    QString resto = riga;
    while (!resto.isEmpty()) {
        // Walk the blanks; the end of the line is the last candidate.
        int ultimoBuono = -1; // index of the last fitting blank, or resto.size() for the end
        for (int i = 0; i <= resto.size(); ++i) {
            if (i < resto.size() && resto[i] != QLatin1Char(' '))
                continue;
            if (larghezza(resto.left(i)) > larghezzaUtile)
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
            while (n < resto.size() && larghezza(resto.left(n + 1)) <= larghezzaUtile)
                ++n;
            pezzi.append(resto.left(n));
            taglio = n;
        }
        while (taglio < resto.size() && resto[taglio] == QLatin1Char(' '))
            ++taglio;
        resto = resto.mid(taglio);
    }
    return pezzi;
}

QList<QString> pezziRiga(const QString &riga, double larghezzaUtile,
                         const std::function<double(const QString &)> &larghezza)
{
    if (riga.isEmpty())
        return {QString()};
    qsizetype n = 0;
    while (n < riga.size() && riga.at(n) == QLatin1Char(' '))
        ++n;
    const QString rientro = riga.left(n);
    const double larghezzaRientro = larghezza(rientro);
    if (n == riga.size() || n == 0 || larghezzaRientro >= larghezzaUtile)
        return spezzaRiga(riga, larghezzaUtile, larghezza);
    QList<QString> pezzi = spezzaRiga(riga.mid(n), larghezzaUtile - larghezzaRientro, larghezza);
    for (QString &pezzo : pezzi)
        pezzo.prepend(rientro);
    return pezzi;
}

} // namespace stampalinee

bool StampaTesto(const QString &testo, const QFont &f, stampalinee::Allineamento allineamento,
                 const stampalinee::Margini &m, bool segnalaErrore)
{
    using stampalinee::Allineamento;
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

    const double punti = f.pointSizeF() > 0 ? f.pointSizeF() : 8.25;
    if (!p.impostaNomeCarattere(f.family()) || !p.impostaGrassetto(f.bold()) || !p.impostaCorsivo(f.italic())
        || !p.impostaDimensione(punti) || !p.impostaBarrato(f.strikeOut())
        || !p.impostaSottolineato(f.underline()))
        return fallito();
    if (p.y() < m.superiore)
        p.impostaY(m.superiore);

    const auto misura = [&p](const QString &s) { return p.larghezzaTesto(s); };
    const QStringList righe = testo.split(QStringLiteral("\r\n"));
    for (const QString &riga : righe) {
        const QList<QString> pezzi = stampalinee::pezziRiga(riga, utile, misura);
        for (const QString &pezzo : pezzi) {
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
