/*
 * Carries a file name between the system's bytes and a QString without losing a byte, and shows it
 * in messages. daSistema reads runs of valid UTF-8 as text and turns each other byte into U+DC00
 * plus its value, and perSistema turns those back. Both rest on sequenzaValida, which inUtf8 and
 * mostrato also use to find bytes that are not text. mostrato shows a name whose bytes are not all
 * text, or that holds a control character, in the shell's $'...' form, and inMessaggio wraps the
 * result in the path marks that senzaSegni removes.
 */
#include "file/nomefile.h"

#include <cstring>

namespace nomefile {

namespace {

// The first code point a lone surrogate stands for a byte from.
constexpr char16_t kByteSostituito = 0xDC00;

// The length of the valid UTF-8 sequence at p (of resto bytes), or 0 when
// the byte there begins none: no overlong form, no surrogate, nothing past
// U+10FFFF.
qsizetype sequenzaValida(const uchar *p, qsizetype resto)
{
    const uchar b = p[0];
    if (b < 0x80)
        return 1;
    qsizetype lunghezza = 0;
    uchar min = 0x80;
    uchar max = 0xBF;
    // Each lead byte sets how many bytes follow and the range allowed for the second one. E0 needs
    // at least A0, and F0 at least 90, which rejects overlong forms. ED allows at most 9F, which
    // rejects surrogates, and F4 at most 8F, which stops at U+10FFFF. C0, C1, F5 and above, and a
    // lone continuation byte fall through to 0.
    if (b >= 0xC2 && b <= 0xDF) {
        lunghezza = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        lunghezza = 3;
        if (b == 0xE0)
            min = 0xA0;
        else if (b == 0xED)
            max = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        lunghezza = 4;
        if (b == 0xF0)
            min = 0x90;
        else if (b == 0xF4)
            max = 0x8F;
    } else {
        return 0;
    }
    if (resto < lunghezza || p[1] < min || p[1] > max)
        return 0;
    for (qsizetype i = 2; i < lunghezza; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return lunghezza;
}

// Writes standard UTF-8; for example U+00E9 becomes C3 A9. The caller passes a code point of at
// most U+10FFFF.
void aggiungiUtf8(QByteArray &b, char32_t c)
{
    if (c < 0x80) {
        b += char(c);
    } else if (c < 0x800) {
        b += char(0xC0 | (c >> 6));
        b += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        b += char(0xE0 | (c >> 12));
        b += char(0x80 | ((c >> 6) & 0x3F));
        b += char(0x80 | (c & 0x3F));
    } else {
        b += char(0xF0 | (c >> 18));
        b += char(0x80 | ((c >> 12) & 0x3F));
        b += char(0x80 | ((c >> 6) & 0x3F));
        b += char(0x80 | (c & 0x3F));
    }
}

// Writes three octal digits from the top bits down; for example 0xE9 (233 = 3·64 + 5·8 + 1)
// becomes \351.
void aggiungiOttale(QString &s, uchar b)
{
    s += QLatin1Char('\\');
    s += QLatin1Char(char('0' + (b >> 6)));
    s += QLatin1Char(char('0' + ((b >> 3) & 7)));
    s += QLatin1Char(char('0' + (b & 7)));
}

} // namespace

QString daSistema(const QByteArray &byte)
{
    QString nome;
    nome.reserve(byte.size());
    const auto *p = reinterpret_cast<const uchar *>(byte.constData());
    const qsizetype n = byte.size();
    qsizetype i = 0;
    // Bytes below 0x80 are always valid, so only bytes 0x80..0xFF are ever replaced, giving
    // U+DC80..U+DCFF. For example "caf\351" becomes "caf" followed by U+DCE9, because E9 asks for
    // three bytes where only one is left.
    while (i < n) {
        // A run of valid UTF-8 at once.
        qsizetype fine = i;
        while (fine < n) {
            const qsizetype l = sequenzaValida(p + fine, n - fine);
            if (l == 0)
                break;
            fine += l;
        }
        if (fine > i)
            nome += QString::fromUtf8(byte.constData() + i, fine - i);
        if (fine < n)
            nome += QChar(char16_t(kByteSostituito + p[fine]));
        // Steps past the replaced byte; at the end, fine == n makes i = n + 1, which ends the
        // loop.
        i = fine + 1;
    }
    return nome;
}

QByteArray perSistema(const QString &nome)
{
    QByteArray b;
    b.reserve(nome.size());
    const qsizetype n = nome.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = nome.at(i).unicode();
        // A valid pair is one code point and is written as four bytes; a high surrogate without a
        // following low one falls through to the branches below.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(nome.at(i + 1).unicode())) {
            aggiungiUtf8(b, QChar::surrogateToUcs4(c, nome.at(i + 1).unicode()));
            ++i;
        } else if (c >= kByteSostituito + 0x80 && c <= kByteSostituito + 0xFF) {
            b += char(c - kByteSostituito);
        } else {
            // Any other lone surrogate (never read from the system) as its
            // own three bytes, as it stands.
            aggiungiUtf8(b, c);
        }
    }
    return b;
}

bool inUtf8(const QByteArray &byte)
{
    const auto *p = reinterpret_cast<const uchar *>(byte.constData());
    const qsizetype n = byte.size();
    for (qsizetype i = 0; i < n;) {
        const qsizetype l = sequenzaValida(p + i, n - i);
        if (l == 0)
            return false;
        i += l;
    }
    return true;
}

bool inUtf8(const QString &nome)
{
    // A name holding a byte read by daSistema gives that byte back here, so it is not UTF-8. An
    // empty name counts as UTF-8.
    return inUtf8(perSistema(nome));
}

QString mostrato(const QByteArray &byte)
{
    const auto *p = reinterpret_cast<const uchar *>(byte.constData());
    const qsizetype n = byte.size();
    bool daCitare = false;
    // The scan stops at the first reason to quote. Only the lead byte is tested for control
    // characters.
    for (qsizetype i = 0; i < n && !daCitare;) {
        const qsizetype l = sequenzaValida(p + i, n - i);
        daCitare = l == 0 || p[i] < 0x20 || p[i] == 0x7F;
        i += l;
    }
    if (!daCitare)
        return QString::fromUtf8(byte);
    // The shell's quoting with escapes, as bash's printf %q writes it: the
    // usual letters for the usual control characters, every other byte
    // that is no text in octal, every character as it is.
    QString s = QStringLiteral("$'");
    for (qsizetype i = 0; i < n;) {
        const qsizetype l = sequenzaValida(p + i, n - i);
        if (l == 0) {
            aggiungiOttale(s, p[i]);
            ++i;
            continue;
        }
        const uchar b = p[i];
        // The two strings match position by position; for example '\n' is at index 3 in lettere
        // and becomes "\n". Backslash and quote are escaped so that they do not end or change the
        // $'...' quoting.
        const char *const lettere = "\a\b\t\n\v\f\r\x1b\\'";
        const char *const escape = "abtnvfrE\\'";
        // Without the guard, strchr would match byte 0 against the string's terminating NUL.
        const char *trovata = b != 0 ? std::strchr(lettere, b) : nullptr;
        if (trovata) {
            s += QLatin1Char('\\');
            s += QLatin1Char(escape[trovata - lettere]);
        } else if (b < 0x20 || b == 0x7F) {
            aggiungiOttale(s, b);
        } else {
            // A character of several bytes is copied whole, as text.
            s += QString::fromUtf8(byte.constData() + i, l);
        }
        i += l;
    }
    return s + QLatin1Char('\'');
}

QString mostrato(const QString &nome)
{
    return mostrato(perSistema(nome));
}

QString segnato(const QString &percorso)
{
    return kInizioPercorso + percorso + kFinePercorso;
}

QString inMessaggio(const QString &nome)
{
    return segnato(mostrato(nome));
}

QString inMessaggio(const QByteArray &byte)
{
    return segnato(mostrato(byte));
}

QString senzaSegni(QString testo)
{
    // Every occurrence of either mark is removed, wherever it stands; the argument is a copy, so
    // the caller's text is unchanged.
    return testo.remove(kInizioPercorso).remove(kFinePercorso);
}

} // namespace nomefile
