/*
 * Checks the three registry identifiers as plain text, with no window. Each check reads characters
 * through small shared helpers: valoreCifra counts any non-digit as 0, soloCifre tests that a text
 * is all digits, and postoCF and sedici prepare tax-code characters. For VAT numbers,
 * CifraControlloIva computes the check digit, VerificaPartitaIva compares it with the eleventh
 * character and then looks up the office in kUffici through UfficioIva. For tax codes, the check
 * character comes from the kDispari weights, and for card numbers ControlloLuhn and TipoCarta work
 * independently of each other.
 */
#include "registry/controllonumeri.h"

#include <array>

namespace {

int valoreCifra(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0;
}

bool soloCifre(const QString &testo)
{
    // An empty text has no failing character, so it counts as all digits.
    for (QChar c : testo)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

struct Ufficio
{
    // The names are read with fromUtf8 because at least one of them has a non-ASCII letter.
    const char *codice;
    const char *nome;
};

// The VAT offices by the code of digits 8 to 10 of the number.
constexpr Ufficio kUffici[] = {
    {"001", "Torino"}, {"002", "Vercelli"}, {"003", "Novara"}, {"004", "Cuneo"},
    {"005", "Asti"}, {"006", "Alessandria"}, {"007", "Aosta"}, {"008", "Imperia"},
    {"009", "Savona"}, {"010", "Genova 1"}, {"011", "La Spezia"}, {"012", "Varese"},
    {"013", "Como"}, {"014", "Sondrio"}, {"015", "Milano 1"}, {"016", "Bergamo"},
    {"017", "Brescia 1"}, {"018", "Pavia"}, {"019", "Cremona"}, {"020", "Mantova"},
    {"021", "Bolzano"}, {"022", "Trento"}, {"023", "Verona"}, {"024", "Vicenza"},
    {"025", "Belluno"}, {"026", "Treviso"}, {"027", "Venezia"}, {"028", "Padova"},
    {"029", "Rovigo"}, {"030", "Udine"}, {"031", "Gorizia"}, {"032", "Trieste"},
    {"033", "Piacenza"}, {"034", "Parma"}, {"035", "Reggio Emilia"}, {"036", "Modena"},
    {"037", "Bologna 1"}, {"038", "Ferrara"}, {"039", "Ravenna"}, {"040", "Forlì"},
    {"041", "Pesaro"}, {"042", "Ancona"}, {"043", "Macerata"}, {"044", "Ascoli Piceno"},
    {"045", "Massa Carrara"}, {"046", "Lucca"}, {"047", "Pistoia"}, {"048", "Firenze 1"},
    {"049", "Livorno"}, {"050", "Pisa"}, {"051", "Arezzo"}, {"052", "Siena"},
    {"053", "Grosseto"}, {"054", "Perugia"}, {"055", "Terni"}, {"056", "Viterbo"},
    {"057", "Rieti"}, {"058", "Roma 1"}, {"059", "Latina"}, {"060", "Frosinone"},
    {"061", "Caserta"}, {"062", "Benevento"}, {"063", "Napoli 1"}, {"064", "Avellino"},
    {"065", "Salerno"}, {"066", "L'Aquila"}, {"067", "Teramo"}, {"068", "Pescara"},
    {"069", "Chieti"}, {"070", "Campobasso"}, {"071", "Foggia"}, {"072", "Bari"},
    {"073", "Taranto"}, {"074", "Brindisi"}, {"075", "Lecce"}, {"076", "Potenza"},
    {"077", "Matera"}, {"078", "Cosenza"}, {"079", "Catanzaro"}, {"080", "Reggio Calabria"},
    {"081", "Trapani"}, {"082", "Palermo"}, {"083", "Messina"}, {"084", "Agrigento"},
    {"085", "Caltanissetta"}, {"086", "Enna"}, {"087", "Catania"}, {"088", "Ragusa"},
    {"089", "Siracusa"}, {"090", "Sassari"}, {"091", "Nuoro"}, {"092", "Cagliari"},
    {"093", "Pordenone"}, {"094", "Isernia"}, {"095", "Oristano"}, {"096", "Monza (Milano 2)"},
    {"097", "Prato (Firenze 2)"}, {"098", "Brescia 2"}, {"099", "Chiavari (Genova 2)"}, {"100", "Roma 2"},
    {"101", "Bologna 2"}, {"102", "Napoli 2"}, {"120", "Bologna 2"}, {"121", "Napoli 2"},
};

// Values of the characters at the odd positions of a tax code, by digit
// ("0"-"9") or letter ("A"-"Z"): a digit takes the value of the letter in
// the same place of the alphabet.
constexpr std::array<int, 26> kDispari = {1,  0, 5,  7,  9,  13, 15, 17, 19, 21, 2,  4,  18,
                                          20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};

// Place of a digit or capital letter in the tables, -1 for anything else.
int postoCF(QChar c)
{
    // A digit and the letter in the same place of the alphabet share an index, for example "3" and
    // "D" both give 3, which is what lets one 26-entry table serve both.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        return c.unicode() - 'A';
    return -1;
}

// The first sixteen characters, "a"-"z" in capitals, filled with blanks.
QString sedici(const QString &codice)
{
    // Text beyond 16 characters is dropped and shorter text is padded with blanks. Only the ASCII
    // a-z are raised, by their fixed offset of 32, so other characters stay unchanged.
    QString c = codice.left(16).leftJustified(16, QLatin1Char(' '));
    for (QChar &ch : c)
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            ch = QChar(ch.unicode() - 32);
    return c;
}

} // namespace

// ---- Partita IVA -----------------------------------------------------------

int CifraControlloIva(const QString &numero)
{
    // Worked example for "1234567890": the digits at even indices give 1+3+5+7+9 = 25. The digits
    // at odd indices, doubled, give 4, 8, 12, 16 and 0, whose digit sums add to 22. The total is
    // 47, so the check digit is 10 - 7 = 3.
    int somma = 0;
    for (int p = 0; p < 10; ++p) {
        const int v = p < numero.size() ? valoreCifra(numero.at(p)) : 0;
        if (p % 2 == 0) {
            somma += v;
        } else {
            const int doppio = v * 2;
            somma += doppio / 10 + doppio % 10;
        }
    }
    // A sum that is a multiple of 10 would give 10, and that is returned as 0.
    const int cifra = 10 - somma % 10;
    return cifra == 10 ? 0 : cifra;
}

QString UfficioIva(const QString &codice)
{
    for (const Ufficio &u : kUffici)
        if (codice == QLatin1String(u.codice))
            return QString::fromUtf8(u.nome);
    return QString();
}

RisultatoIva VerificaPartitaIva(const QString &numero)
{
    RisultatoIva r;
    // Only eleven digits make a VAT number: a pasted letter or blank would
    // otherwise count as a zero and could pass.
    if (numero.size() < 11 || !soloCifre(numero.left(11)))
        return r;
    // Characters past the eleventh are not looked at. The result stays Errato unless both tests
    // pass.
    if (CifraControlloIva(numero) != valoreCifra(numero.at(10)))
        return r;
    // mid(7, 3) takes the 8th, 9th and 10th characters. A correct check digit with an unknown
    // office code gives Sbagliato, not Errato.
    r.ufficio = UfficioIva(numero.mid(7, 3));
    r.esito = r.ufficio.isEmpty() ? EsitoIva::Sbagliato : EsitoIva::Esatto;
    return r;
}

// ---- Codice fiscale --------------------------------------------------------

QChar CarattereControlloCF(const QString &codice)
{
    // Because of the padding, a code shorter than 15 characters reaches a blank and returns a null
    // QChar.
    const QString c = sedici(codice);
    int somma = 0;
    for (int p = 0; p < 15; ++p) {
        const int posto = postoCF(c.at(p));
        if (posto < 0)
            return QChar();
        // Positions count from 1: index 0 is the first, odd, position.
        somma += (p % 2 == 0) ? kDispari[size_t(posto)] : posto;
    }
    // The total wraps around the alphabet: a sum of 27 gives 27 % 26 = 1, that is "B".
    return QChar(u'A' + somma % 26);
}

bool CodiceFiscaleCorretto(const QString &codice)
{
    const QChar atteso = CarattereControlloCF(codice);
    // The null test comes first, so a code with a bad character is never compared and always
    // fails. Lowercase input passes the same way as uppercase.
    return !atteso.isNull() && sedici(codice).at(15) == atteso;
}

// ---- Carta di credito ------------------------------------------------------

bool NumeroPari(qint64 numero)
{
    return numero % 2 == 0;
}

bool ControlloLuhn(const QString &numero)
{
    const qint64 n = numero.size();
    int somma = 0;
    // The position p runs from 1. A digit is doubled when p and the length differ in parity, which
    // means counting from the right end. For "18", the 1 is doubled to 2 and the 8 is kept, so the
    // sum is 10 and the check passes.
    for (qint64 p = 1; p <= n; ++p) {
        int v = valoreCifra(numero.at(p - 1));
        // The last character is never doubled, every second one before it is.
        if (NumeroPari(n) != NumeroPari(p)) {
            v *= 2;
            // Subtracting 9 from a doubled value of 10 or more gives its digit sum, for example 7
            // x 2 = 14 becomes 5.
            if (v > 9)
                v -= 9;
        }
        somma += v;
    }
    // An empty text sums to 0, which is a multiple of 10.
    return somma % 10 == 0;
}

QString TipoCarta(const QString &numero)
{
    const QString sconosciuto = QStringLiteral("sconosciuto");
    // Only texts of 14 or more digits are classified. The empty text passes the digit test but
    // fails on length.
    if (!soloCifre(numero) || numero.size() <= 13)
        return sconosciuto;
    const int due = numero.left(2).toInt();
    const int tre = numero.left(3).toInt();
    const int quattro = numero.left(4).toInt();
    const int uno = numero.left(1).toInt();
    // The first match wins, so the order matters. Two-digit prefixes are tested before four-,
    // three- and one-digit prefixes. For example, 34... returns at this line and never reaches the
    // test for a leading 3, and 300... reaches the range 300-305 before the leading-3 test.
    if (due == 34 || due == 37)
        return QStringLiteral("American Express");
    if (due == 36)
        return QStringLiteral("Diners Club");
    if (due == 38)
        return QStringLiteral("Carte Blanche");
    if (due >= 51 && due <= 55)
        return QStringLiteral("Master Card");
    if (quattro == 2014 || quattro == 2149)
        return QStringLiteral("EnRoute");
    if (quattro == 1800 || quattro == 2131)
        return QStringLiteral("JCB");
    // The prefix 5610 is not caught earlier because 56 lies outside 51-55. A 16-digit number gets
    // the card name, and any other length returns "sconosciuto".
    if (quattro == 5610)
        return numero.size() == 16 ? QStringLiteral("Australian BankCard") : sconosciuto;
    if (quattro == 6011)
        return QStringLiteral("Discover");
    if (tre >= 300 && tre <= 305)
        return QStringLiteral("American Diners Club");
    if (uno == 3)
        return QStringLiteral("JCB");
    if (uno == 4)
        return QStringLiteral("Visa");
    return sconosciuto;
}
