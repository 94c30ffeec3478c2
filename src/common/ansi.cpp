/*
 * Converts between QString and Windows-1252 bytes, one byte for each character. Bytes below 0x80
 * and from 0xA0 up are the code point of the same value, and 0x80-0x9F go through kAlti. codice is
 * the reverse lookup that codifica, ammesso and the lower-case table all rely on.
 */
#include "common/ansi.h"

#include <array>

namespace ansi {

namespace {
// 0x80-0x9F of Windows-1252; 0 marks the five unassigned bytes, which
// read back as the C1 control of the same code.
const char16_t kAlti[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
}

int codice(QChar c)
{
    const char16_t u = c.unicode();
    // ASCII and the upper Latin-1 half keep their value, so U+00E9 gives 0xE9.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // Otherwise the character must be one of the table's assigned characters, and its byte is 0x80
    // plus its index.
    for (int i = 0; i < 32; ++i) {
        if (kAlti[i] == u && u != 0)
            return 0x80 + i;
    }
    // A C1 control whose byte is unassigned decodes to itself, so it encodes back to that byte.
    // One whose byte is assigned to another character gets -1.
    if (u >= 0x80 && u <= 0x9F && kAlti[u - 0x80] == 0)
        return u;
    return -1;
}

const unsigned char *minuscole()
{
    // Built once, on the first call. Each byte is decoded, lowered and encoded again, and it keeps
    // its own value when the lower form is not one character or has no code. For example, 0x41
    // decodes to 'A', lowers to 'a' and gives 0x61.
    static const auto tavola = [] {
        std::array<unsigned char, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            QString testo;
            aggiungiDecodificato(testo, &c, 1);
            const QString piccola = testo.toLower();
            const int k = piccola.size() == 1 ? codice(piccola.at(0)) : -1;
            t[size_t(b)] = static_cast<unsigned char>(k < 0 ? b : k);
        }
        return t;
    }();
    return tavola.data();
}

bool controllo(char32_t carattere)
{
    return carattere < 0x20 || (carattere >= 0x7F && carattere <= 0x9F);
}

bool ammesso(char32_t carattere)
{
    if (controllo(carattere))
        return false;
    // Code points above U+FFFF do not fit one QChar, so they are refused before the lookup.
    return carattere <= 0xFFFF && codice(QChar(char16_t(carattere))) >= 0;
}

QByteArray codifica(const QString &testo)
{
    QByteArray out;
    out.reserve(testo.size());
    for (QChar c : testo) {
        const int k = codice(c);
        // Each QChar gives exactly one byte, so a surrogate pair becomes two '?'.
        out.append(k < 0 ? '?' : static_cast<char>(k));
    }
    return out;
}

void aggiungiDecodificato(QString &testo, const char *byte, qsizetype n)
{
    const qsizetype inizio = testo.size();
    // Grows testo once and writes the n new characters in place after what was already there.
    testo.resize(inizio + n);
    QChar *out = testo.data() + inizio;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(byte[i]);
        if (b >= 0x80 && b <= 0x9F && kAlti[b - 0x80] != 0)
            out[i] = QChar(kAlti[b - 0x80]);
        else
            out[i] = QChar(b);
    }
}

QString decodifica(const QByteArray &byte)
{
    QString out;
    aggiungiDecodificato(out, byte.constData(), byte.size());
    return out;
}

} // namespace ansi
