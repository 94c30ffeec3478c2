/*
 * Builds the print items for the back of the slip from a fixed table of instruction lines. Each
 * line becomes one text at its position, and all lines use Tahoma 7. A new font entry is emitted
 * only where a line switches between heading (bold) and body text, so the list stays short and in
 * reading order.
 */
#include "print/retro.h"

namespace grafica {

using modulo::Voce;

QList<Voce> retro()
{
    // One printed line: whether it is a heading, its position in slip centimetres, and its text.
    struct Riga
    {
        bool titolo;
        double x, y;
        const char *testo;
    };
    // Body lines start at x 17.15 and move down by 0.3. A heading sits at x 21 or 22, 0.55 below
    // the line before it, and the first body line follows 0.4 below the heading.
    static const Riga righe[] = {
        {true, 22, 0, "AVVERTENZE"},
        {false, 17.15, 0.4, "Il cedolarino deve essere compilato in ogni sua parte (con inchiostro nero o blu) e non deve recare"},
        {false, 17.15, 0.7, "abrasioni, correzioni o cancellature."},
        {false, 17.15, 1.0, "Le informazioni richieste vanno riportate in modo identico in ciascuna delle parti di cui si compone il"},
        {false, 17.15, 1.3, "cedolarino."},
        {true, 22, 1.85, "ISTRUZIONI"},
        {false, 17.15, 2.25, "Il versamento dell'ICI deve essere effettuato distintamente per ogni comune nel cui territorio sono ubicati"},
        {false, 17.15, 2.55, "gli immobili. Se nell'ambito dello stesso comune il contribuente possiede più immobili soggetti ad"},
        {false, 17.15, 2.85, "imposizione, il versamento li deve comprendere tutti. L'importo totale da versare deve essere arrotondato"},
        {false, 17.15, 3.15, "all'euro per difetto, se la frazione è inferiore a € 0.49, o, per eccesso, se superiore a detto importo."},
        {true, 21, 3.7, "MODALITÀ DI COMPILAZIONE"},
        {false, 17.15, 4.1, "1) In caso di riscossione diretta, indicare, per esteso, il nome del comune seguito dalla dicitura ICI. Es:"},
        {false, 17.15, 4.4, "    Comune di Roma - ICI. Nel caso di affidamento a terzi del servizio di riscossione del tributo, indicare"},
        {false, 17.15, 4.7, "    per esteso l'affidatario, il comune e la dicitura ICI. Es: Alfa Srl - Roma - ICI."},
        {false, 17.15, 5.0, "2) Indicare il comune nel cui territorio è situato l'immobile, senza interpunzioni o spazi in bianco"},
        {false, 17.15, 5.3, "    Es: SANBENEDETTODELTRONTO."},
        {false, 17.15, 5.6, "3) Indicare il CAP generico del comune di ubicazione degli immobili. Es: 00100 per Roma."},
        {false, 17.15, 5.9, "4) Indicare, senza arrotondamenti, la parte dell'importo relativa: ai terreni agricoli; alle aree"},
        {false, 17.15, 6.2, "    fabbricabili; all'abitazione principale; agli altri fabbricati. Questa parte deve essere compilata,"},
        {false, 17.15, 6.5, "    limitatamente agli immobili interessati, anche in caso di ravvedimento."},
        {false, 17.15, 6.8, "5) Indicare il numero dei fabbricati per i quali si effettua il versamento. Questa parte deve essere"},
        {false, 17.15, 7.1, "    compilata, limitatamente agli immobili interessati, anche in caso di ravvedimento."},
        {false, 17.15, 7.4, "6) Indicare le ultime due cifre dell'anno cui si riferisce il pagamento."},
        {false, 17.15, 7.7, "7) Barrare la casella a cui si riferisce il pagamento. Se il pagamento viene effettuato in un'unica"},
        {false, 17.15, 8.0, "    soluzione barrare entrambe le caselle."},
        {false, 17.15, 8.3, "8) Indicare l'importo della detrazione per l'abitazione principale."},
        {false, 17.15, 8.6, "9) Barrare la casella in caso di ravvedimento."},
    };

    const QString tahoma = QStringLiteral("Tahoma");
    QList<Voce> t;
    // The first row is a heading, so the list opens in bold and grassetto starts true to match.
    t << Voce::font(tahoma, 7, true, true);
    bool grassetto = true;
    for (const Riga &r : righe) {
        // The table runs heading, 4 lines, heading, 4 lines, heading, 16 lines. That gives 5
        // switches plus the opening font: 6 font entries and 27 texts, 33 items in all.
        if (r.titolo != grassetto) {
            t << Voce::font(tahoma, 7, r.titolo);
            grassetto = r.titolo;
        }
        // The texts contain accented letters and the euro sign and are decoded as UTF-8.
        t << Voce::testoIn(r.x, r.y, QString::fromUtf8(r.testo));
    }
    return t;
}

} // namespace grafica
