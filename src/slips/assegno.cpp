/*
 * Turns the text typed as a slip amount into a number, then into fixed-point currency, a
 * thousands-grouped figure and Italian words. valoreTesto reads the text leniently and inValuta
 * scales it to ten-thousandths of a euro. eccedente and avvisoBluff flag amounts that are too
 * large, and Assegno builds the words group by group with parolaGruppo. Only the separator depends
 * on the user's locale service; the words come from the tables kParole and kDecine.
 */
#include "slips/assegno.h"

#include "common/importi.h"
#include "platform/locale.h"
#include "platform/messages.h"

#include <cmath>

namespace {

// Indexed by value from 0 to 20; entry 0 is empty, so a zero remainder adds nothing.
const char *const kParole[21] = {
    "", "UNO", "DUE", "TRE", "QUATTRO", "CINQUE", "SEI", "SETTE", "OTTO", "NOVE", "DIECI",
    "UNDICI", "DODICI", "TREDICI", "QUATTORDICI", "QUINDICI", "SEDICI", "DICIASSETTE",
    "DICIOTTO", "DICIANNOVE", "VENTI",
};
// Indexed by the tens digit; entries 0 and 1 are never used, because values up to 20 come from
// kParole.
const char *const kDecine[10] = {
    "", "", "VENTI", "TRENTA", "QUARANTA", "CINQUANTA", "SESSANTA", "SETTANTA", "OTTANTA", "NOVANTA",
};

constexpr qint64 kDecimi = 10000;                        // currency units in a euro
// This is 10^13 currency units, the bound eccedente compares against.
constexpr qint64 kLimite = 1000000000LL * kDecimi;       // a milliard euros
constexpr qint64 kNonConvertibile = 1000000000000LL;     // euros: a milliards group of four digits

// The words of a group of up to three digits.
void parolaGruppo(int g, QString &w)
{
    int r = g;
    // A single hundred is just CENTO, never UNOCENTO, while 200 gives DUECENTO.
    if (r > 99) {
        const int h = r / 100;
        r -= 100 * h;
        if (h != 1)
            w += QLatin1String(kParole[h]);
        w += QLatin1String("CENTO");
    }
    if (r <= 20) {
        w += QLatin1String(kParole[r]);
        return;
    }
    const int t = r / 10;
    w += QLatin1String(kDecine[t]);
    r -= 10 * t;
    // The tens word loses its final vowel before UNO and OTTO: 21 gives VENTI, chopped to VENT,
    // plus UNO, and 121 gives CENTOVENTUNO.
    if (r == 1 || r == 8)
        w.chop(1); // VENTUNO, TRENTOTTO
    w += QLatin1String(kParole[r]);
}

// Digits with a separator between groups of three.
QString conSeparatori(const QString &cifre)
{
    const QString sep = locali::servizio().separatoreMigliaia();
    QString out;
    const int n = int(cifre.size());
    for (int i = 0; i < n; ++i) {
        // A separator goes before each digit whose distance from the end is a multiple of three,
        // so "1234567" becomes 1, sep, 234, sep, 567.
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += cifre.at(i);
    }
    return out;
}

} // namespace

namespace assegno {

double valoreTesto(const QString &testo)
{
    QString numero;
    // A sign counts only as the first non-blank character; "1-2" stops at the minus and reads 1.
    bool segnoPossibile = true;
    bool punto = false;
    for (QChar c : testo) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
            || c == QLatin1Char('\r'))
            continue;
        if (segnoPossibile && (c == QLatin1Char('+') || c == QLatin1Char('-'))) {
            numero += c;
            segnoPossibile = false;
            continue;
        }
        segnoPossibile = false;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            numero += c;
        } else if (c == QLatin1Char('.') && !punto) {
            numero += c;
            punto = true;
        } else {
            break;
        }
    }
    double v = 0.0;
    if (NumeroPunto(numero.toLatin1(), &v))
        return v;
    // "-", "." and the like: whatever digits were read before.
    numero.remove(QLatin1Char('.'));
    return NumeroPunto(numero.toLatin1(), &v) ? v : 0.0;
}

bool inValuta(double valore, qint64 *valuta)
{
    if (!std::isfinite(valore))
        return false;
    // nearbyint rounds in the current rounding mode, so 12.34 becomes 123400 units.
    const double scalato = std::nearbyint(valore * double(kDecimi));
    // 2^63 is the first value out of range; every double below it converts.
    if (scalato >= 9223372036854775808.0 || scalato < -9223372036854775808.0)
        return false;
    *valuta = static_cast<qint64>(scalato);
    return true;
}

bool eccedente(qint64 valuta)
{
    return valuta >= kLimite;
}

QString formatoMigliaia(qint64 valuta)
{
    const bool negativo = valuta < 0;
    // Whole euros, rounded half away from zero, without overflowing.
    quint64 assoluto = negativo ? quint64(0) - quint64(valuta) : quint64(valuta);
    // Example: 12345678 units are 1234 euros with a remainder of 5678, which is at least 5000, so
    // the result is 1235.
    quint64 euro = assoluto / kDecimi;
    if (assoluto % kDecimi >= kDecimi / 2)
        ++euro;
    const QString testo = conSeparatori(QString::number(euro));
    // A negative amount that rounds to zero euros shows no minus sign: -4000 units give "0".
    return (negativo && euro != 0) ? QLatin1Char('-') + testo : testo;
}

QString formatoMigliaia(double valore)
{
    if (!std::isfinite(valore))
        return QString::number(valore);
    const double tondo = std::round(valore);
    // The 'f' format with no decimals writes every integer digit, so values beyond the qint64
    // range are still written out in full and grouped.
    QString cifre = QString::number(std::fabs(tondo), 'f', 0);
    const QString testo = conSeparatori(cifre);
    return (tondo < 0) ? QLatin1Char('-') + testo : testo;
}

void avvisoBluff(const QString &importo)
{
    msg::mostra(QStringLiteral("Attenzione: ") + importo + QStringLiteral(" non è un importo valido."),
                QStringLiteral("Cifra eccedente il limite massimo"), msg::Icona::Critica);
}

} // namespace assegno

QString Assegno(qint64 valuta, bool maiuscolo, bool *convertito)
{
    if (convertito)
        *convertito = true;
    // Every negative amount is also below kDecimi, so it returns empty with *convertito still
    // true.
    if (valuta < kDecimi)
        return QString();
    qint64 euro = valuta / kDecimi;
    // Four groups of three digits reach up to 999 999 999 999 euros; 10^12 euros and above would
    // need a fifth group.
    if (euro >= kNonConvertibile) {
        if (convertito)
            *convertito = false;
        return QString();
    }
    QString w;
    w.reserve(100);
    static const qint64 kPotenze[4] = {1, 1000, 1000000, 1000000000};
    // Groups are taken from milliards down, and a zero group adds nothing: 1 000 005 gives
    // UNMILIONE, nothing for the thousands, then CINQUE.
    for (int n = 3; n >= 0; --n) {
        const int g = int(euro / kPotenze[n]);
        if (g <= 0)
            continue;
        parolaGruppo(g, w);
        switch (n) {
        case 3:
            // Assigning instead of appending works here because the milliards group is always the
            // first one worded.
            if (g == 1)
                w = QStringLiteral("UNMILIARDO");
            else
                w += QLatin1String("MILIARDI");
            break;
        case 2:
            if (g == 1) {
                // parolaGruppo has just appended UNO. It is chopped off so that 1 000 000 reads
                // UNMILIONE, not UNOUNMILIONE.
                w.chop(3);
                w += QLatin1String("UNMILIONE");
            } else {
                w += QLatin1String("MILIONI");
            }
            break;
        case 1:
            if (g == 1) {
                // As with millions, UNO is dropped: 1 000 gives MILLE and 2 001 gives DUEMILAUNO.
                w.chop(3);
                w += QLatin1String("MILLE");
            } else {
                w += QLatin1String("MILA");
            }
            break;
        default:
            break;
        }
        euro -= qint64(g) * kPotenze[n];
    }
    // The lower-case form is made from the finished capitals.
    return maiuscolo ? w : w.toLower();
}
