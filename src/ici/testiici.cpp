/*
 * Holds the texts of the ICI calculator: istruzione gives the title and paragraphs of one
 * instruction box by index, and the two guide functions give the help topic's title and
 * paragraphs. The help's five numbered paragraphs repeat the instructions' sentences, each run
 * together into one paragraph with its first sentence reworded. Only the deductions' later
 * sentences are shared through constants; the rest are written out twice, so a change to an
 * instruction text belongs in both places.
 */
#include "ici/testiici.h"

namespace testiici {

namespace {

// The deductions' first sentence is used only by instruction 4; the help writes its own wording of
// it before the two shared sentences.
const QString kDetrazioni1 = QStringLiteral(
    "Indicare l'importo totale delle detrazioni stabilite dal Comune, anche se vi sono più proprietari che "
    "abitano nello stesso immobile.");
// Shared word for word by instruction 4 and help paragraph 5, where it follows the reworded first
// sentence after a single space.
const QString kDetrazioni2 = QStringLiteral(
    "Si ricorda che da giugno 2008 è operativa l'abolizione dell'ICI sulla prima casa prevista dal Decreto "
    "Legge n. 93 del 27 maggio 2008 (Disposizioni urgenti per salvaguardare il potere di acquisto delle "
    "famiglie).");
// Also shared by both; in the help it closes paragraph 5, joined to the sentence before it by one
// space.
const QString kDetrazioni3 = QStringLiteral(
    "L'esenzione riguarda tutte le tipologie di immobili destinati ad abitazioni principale, ad eccezione di "
    "quelli appartenenti alle seguenti categorie catastali: A/1 (abitazioni di tipo signorile), A/8 (ville), "
    "A/9 (castelli e palazzi eminenti), alle quali continua, comunque, ad essere riconosciuta la detrazione di "
    "base di cui all'art. 8, commi 2 e 3, del Dlgs 504/1992.");

} // namespace

// Returns the instruction by value, built fresh on each call; indices 0 to 4 are the only ones
// with text.
Istruzione istruzione(int indice)
{
    switch (indice) {
    // Each case is a title and its paragraphs in reading order, one string per paragraph.
    case 0:
        return {QStringLiteral("Aliquota I.C.I."),
                {QStringLiteral("Indicare l'aliquota dell'anno in corso senza il segno di percentuale."),
                 QStringLiteral("Si ricorda che l'aliquota I.C.I. è deliberata dal Comune in cui è ubicato "
                                "l'immobile.")}};
    case 1:
        return {QStringLiteral("Rendita catastale non rivalutata"),
                {QStringLiteral("Indicare la rendita catastale senza rivalutazione."),
                 QStringLiteral("Anche se di recente attribuzione, la rendita deve essere rivalutata del 5%. La "
                                "rivalutazione è calcolata automaticamente dal software."),
                 QStringLiteral("La rendita catastale da assumere è quella risultante in Catasto alla data del "
                                "1° gennaio dell'anno di imposta.")}};
    // Category has the most paragraphs, four, and its last one carries the coefficients that help
    // paragraph 3 repeats.
    case 2:
        return {QStringLiteral("Categoria dell'immobile"),
                {QStringLiteral("Indicare la categoria dell'immobile determinata dalla registrazione al "
                                "Catasto."),
                 QStringLiteral("Per ottenere l'imponibile è necessario conoscere due dati: la rendita dei "
                                "fabbricati e la categoria dell'immobile."),
                 QStringLiteral("A seconda della categoria, il valore ottenuto viene moltiplicato per un "
                                "coefficiente, che dipende dalla categoria assegnata."),
                 QStringLiteral("Precisamente, questo coefficiente di moltiplicazione è uguale a 100 per le "
                                "categorie A, B, C escluse le categorie A/10 e C/1; 50 per le categorie D e "
                                "A/10; 34 per la categoria C/1.")}};
    // The ownership text asks for three inputs, share, months and co-owners, all in its first
    // paragraph.
    case 3:
        return {QStringLiteral("Pecentuale di possesso"),
                {QStringLiteral("Indicare la percentuale della propria quota di proprietà dell'immobile, il "
                                "numero dei mesi di possesso e il numero dei proprietari dimoranti "
                                "nell'immobile."),
                 QStringLiteral("Il programma calcolerà in modo automatico l'imposta da versare in rapporto "
                                "alla propria percentuale di possesso e al numero dei proprietari coabitanti "
                                "che hanno diritto alla detrazione.")}};
    case 4:
        // Instruction 4 is made only of the constants above, so its last two sentences and those
        // of the help's paragraph 5 change together.
        return {QStringLiteral("Detrazioni"), {kDetrazioni1, kDetrazioni2, kDetrazioni3}};
    // Any other index, such as -1 or 5, gives an empty title and no paragraphs rather than
    // failing.
    default:
        return {};
    }
}

QString titoloGuida()
{
    return QStringLiteral("Calcolo dell'I.C.I.");
}

// Nine paragraphs in reading order: two on reaching the calculator, the five numbered parameters,
// one on rounding and one on exporting to the slip.
QStringList paragrafiGuida()
{
    // Paragraph 5 is built from a literal and the two shared constants, joined by single spaces;
    // every other paragraph is a plain literal.
    return {
        QStringLiteral(
            "Quorvale consente di effettuare il calcolo dell'I.C.I. disponendo di un amichevole ambiente di "
            "lavoro accessibile attraverso il pulsante Calcola I.C.I. presente nella schermata del programma "
            "che appare dopo l'inserimento della password. La finestra per il calcolo dell'I.C.I. è anche "
            "accessibile direttamente dall'ambiente per la compilazione e stampa dei cedolarini utilizzando "
            "l'icona raffigurante una calcolatrice."),
        QStringLiteral(
            "Dopo aver scelto il tipo di versamento che si intende effettuare (in un'unica rata oppure in "
            "acconto e saldo), si accede ad una nuova finestra di lavoro in cui bisogna semplicemente inserire "
            "alcuni parametri in apposite caselle di testo e premere il pulsante Calcola. Di seguito, una "
            "spiegazione dei parametri da indicare."),
        QStringLiteral(
            "1) Aliquota dell'anno in corso senza il segno di percentuale. Si ricorda che l'aliquota I.C.I. è "
            "deliberata dal Comune in cui è ubicato l'immobile."),
        QStringLiteral(
            "2) Rendita catastale senza rivalutazione. Anche se di recente attribuzione, la rendita deve essere "
            "rivalutata del 5%. La rivalutazione è calcolata automaticamente dal software. La rendita catastale "
            "da assumere è quella risultante in Catasto alla data del 1° gennaio dell'anno di imposta."),
        QStringLiteral(
            "3) Categoria dell'immobile determinata dalla registrazione al Catasto. Per ottenere l'imponibile è "
            "necessario conoscere due dati: la rendita dei fabbricati e la categoria dell'immobile. A seconda "
            "della categoria, il valore ottenuto viene moltiplicato per un coefficiente, che dipende dalla "
            "categoria assegnata. Precisamente, questo coefficiente di moltiplicazione è uguale a 100 per le "
            "categorie A, B, C escluse le categorie A/10 e C/1; 50 per le categorie D e A/10; 34 per la "
            "categoria C/1."),
        QStringLiteral(
            "4) Percentuale della propria quota di proprietà dell'immobile, il numero dei mesi di possesso e il "
            "numero dei proprietari dimoranti nell'immobile. Il programma calcolerà in modo automatico "
            "l'imposta da versare in rapporto alla propria percentuale di possesso e al numero dei proprietari "
            "coabitanti che hanno diritto alla detrazione."),
        QStringLiteral("5) Importo totale delle detrazioni stabilite dal Comune, anche se vi sono più "
                       "proprietari che abitano nello stesso immobile.")
            + QLatin1Char(' ') + kDetrazioni2 + QLatin1Char(' ') + kDetrazioni3,
        QStringLiteral("L'importo netto da versare è arrotondato all'unità di euro. I decimali sono sempre "
                       "indicati come doppio 0."),
        QStringLiteral(
            "Si ricorda che, nel caso in cui la finestra per il calcolo dell'I.C.I. sia stata richiamata "
            "direttamente dall'ambiente per la compilazione dei cedolarini, è possibile esportare i risultati "
            "del calcolo nel cedolarino stesso utilizzando le apposite icone."),
    };
}

} // namespace testiici
