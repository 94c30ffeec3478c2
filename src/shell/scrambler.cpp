#include "shell/scrambler.h"

#include "common/ansi.h"
#include "platform/random.h"

namespace {

// These values are part of the store's format: the password store shipped
// with the program is made with them, so they never change.
constexpr std::int32_t kSemeIniziale = 0x2F6B4C1D;
constexpr int kPrimoSpostamento = 3;
constexpr int kSecondoSpostamento = 11;
constexpr int kPrimoPasso = 5;
constexpr int kSecondoPasso = 7;
// A code is at most 255 (8 bits); shifted by at most 23 it stays below 2^31.
constexpr int kPrimoModulo = 23;
constexpr int kSecondoModulo = 24;
constexpr int kLimiteEstrazione = 950;

constexpr int kPrimo = 32;
constexpr int kUltimo = 126;
constexpr int kAlfabeto = kUltimo - kPrimo + 1; // 95

int codiceAnsi(QChar c)
{
    const int v = ansi::codice(c);
    return v >= 0 ? v : '?';
}

// The text's characters count by their own code: one with no place in the
// printable ASCII range is dropped whatever its Windows-1252 byte.
bool nelAlfabeto(QChar c)
{
    return c.unicode() >= kPrimo && c.unicode() <= kUltimo;
}

template <class Passo>
void trasforma(const QString &chiave, const QString &testo, QString &risultato, Passo passo)
{
    GeneratoreCasuale g;
    g.reset();
    g.seed(SemePassword(chiave));
    risultato.reserve(risultato.size() + testo.size());
    for (QChar c : testo) {
        if (!nelAlfabeto(c))
            continue;
        const int d = static_cast<int>(g.next() * kLimiteEstrazione);
        risultato.append(QChar(kPrimo + passo(c.unicode() - kPrimo, d)));
    }
}

} // namespace

std::int32_t SemePassword(const QString &chiave)
{
    std::int32_t seme = kSemeIniziale;
    int primo = kPrimoSpostamento;
    int secondo = kSecondoSpostamento;
    for (QChar c : chiave) {
        const std::int32_t codice = codiceAnsi(c);
        seme ^= (codice << primo) ^ (codice << secondo);
        primo = (primo + kPrimoPasso) % kPrimoModulo;
        secondo = (secondo + kSecondoPasso) % kSecondoModulo;
    }
    return seme;
}

void CodificaPassword(const QString &chiave, const QString &testo, QString &risultato)
{
    trasforma(chiave, testo, risultato, [](int indice, int d) { return (indice + d) % kAlfabeto; });
}

void DecodificaPassword(const QString &chiave, const QString &testo, QString &risultato)
{
    trasforma(chiave, testo, risultato, [](int indice, int d) {
        int r = (indice - d) % kAlfabeto;
        if (r < 0)
            r += kAlfabeto;
        return r;
    });
}

QString CodificaPassword(const QString &chiave, const QString &testo)
{
    QString r;
    CodificaPassword(chiave, testo, r);
    return r;
}

QString DecodificaPassword(const QString &chiave, const QString &testo)
{
    QString r;
    DecodificaPassword(chiave, testo, r);
    return r;
}
