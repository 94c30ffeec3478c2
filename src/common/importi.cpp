/*
 * Reads and writes numbers that use the decimal comma, and filters the keys of amount boxes. Every
 * reading ends in NumeroPunto, which hands a full-stop text to strtod_l under a C locale created
 * once, so the machine's locale never changes the result. LeggiDecimale first rewrites a comma
 * text strictly into that form, while ValorePiano takes whatever number opens the text.
 * TestoNumero goes the other way, CompletaDecimali pads a typed amount to two decimals, and
 * FiltroImporto stores a key callback on the box that resets the result boxes before it decides on
 * each character.
 */
#include "common/importi.h"

#include "common/behaviours.h"
#include "common/controls.h"
#include "platform/messages.h"

#include <QLineEdit>
#include <QPointer>

#include <clocale>
#include <cmath>
#include <cstdlib>

#include <locale.h>

double Arrotonda(double valore, qint16 decimali)
{
    const double p = std::pow(10.0, double(decimali));
    // Adding one half and taking the floor sends halves upward: 1,25 to one decimal gives
    // floor(12,5 + 0,5) = 13, then 1,3.
    return std::floor(valore * p + 0.5) / p;
}

bool NumeroPunto(const QByteArray &testo, double *valore)
{
    // The C library's reading, tied to the C locale whatever setlocale() chose.
    static const locale_t localeC = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    // strtod would skip leading white space on its own; refusing it here keeps the rule that the
    // text is the number and nothing else.
    if (testo.isEmpty() || testo.front() == ' ' || testo.front() == '\t')
        return false;
    const QByteArray t = testo; // NUL-terminated
    char *fine = nullptr;
    const double v = strtod_l(t.constData(), &fine, localeC);
    // Any character left unread fails the whole text, so "12x" is refused rather than read as 12.
    if (fine != t.constData() + t.size())
        return false;
    // Hexadecimal, "inf" and "nan" are not figures.
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E'))
            return false;
    if (valore)
        *valore = v;
    return true;
}

bool LeggiDecimale(const QString &testo, double *valore)
{
    const QString t = testo.trimmed();
    qsizetype i = 0;
    QString numero;
    if (i < t.size() && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
        numero += t.at(i++);
    int cifre = 0;
    int virgole = 0;
    // Each digit is kept and the first comma becomes a full stop; a second comma, a full stop or
    // any other character refuses the text.
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            numero += c;
            ++cifre;
        } else if (c == QLatin1Char(',') && virgole == 0) {
            numero += QLatin1Char('.');
            ++virgole;
        } else {
            return false;
        }
    }
    if (cifre == 0)
        return false;
    // A comma at either end is completed: "25," becomes "25", and ",5" or "-,5" get a 0 before the
    // point, giving "0.5" and "-0.5".
    if (numero.endsWith(QLatin1Char('.')))
        numero.chop(1);
    if (numero.startsWith(QLatin1Char('.')) || numero.startsWith(QLatin1String("-."))
        || numero.startsWith(QLatin1String("+.")))
        numero.insert(numero.indexOf(QLatin1Char('.')), QLatin1Char('0'));
    double v = 0.0;
    // A run of digits too long for a double reads as infinity, which is refused here rather than
    // returned.
    if (!NumeroPunto(numero.toLatin1(), &v) || !std::isfinite(v))
        return false;
    if (valore)
        *valore = v;
    return true;
}

double ValorePiano(const QString &testo)
{
    qsizetype i = 0;
    while (i < testo.size() && testo.at(i).isSpace())
        ++i;
    QString numero;
    if (i < testo.size() && (testo.at(i) == QLatin1Char('+') || testo.at(i) == QLatin1Char('-')))
        numero += testo.at(i++);
    bool punto = false;
    int cifre = 0;
    // Unlike LeggiDecimale, an unexpected character ends the reading instead of refusing it: "
    // 12.5abc" reads 12,5 and "3,7" reads 3.
    for (; i < testo.size(); ++i) {
        const QChar c = testo.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            numero += c;
            ++cifre;
        } else if (c == QLatin1Char('.') && !punto) {
            numero += c;
            punto = true;
        } else {
            break;
        }
    }
    // No digit at all ("", "-", ".", "abc") reads 0.
    if (cifre == 0)
        return 0.0;
    if (numero.endsWith(QLatin1Char('.')))
        numero.chop(1);
    double v = 0.0;
    // The result of NumeroPunto is not checked; v stays 0 if it refuses.
    NumeroPunto(numero.toLatin1(), &v);
    return v;
}

QString TestoNumero(double valore)
{
    if (!std::isfinite(valore))
        return QString();
    // Negative zero compares equal to zero, so it also prints "0" with no sign.
    if (valore == 0.0)
        return QStringLiteral("0");
    // 15 significant digits, as d.dddddddddddddde+XX.
    const QString e = QString::number(std::fabs(valore), 'e', 14);
    const qsizetype posE = e.indexOf(QLatin1Char('e'));
    QString cifre = e.left(posE);
    cifre.remove(QLatin1Char('.'));
    const int esponente = e.mid(posE + 1).toInt();
    while (cifre.size() > 1 && cifre.endsWith(QLatin1Char('0')))
        cifre.chop(1);

    QString intera;
    QString decimali;
    // The integer part has exponent + 1 digits. For 51,645 the digits are 51645 with exponent 1,
    // giving "51" and "645"; for 0,05 (digit 5, exponent -2) the integer is 0 and one padding zero
    // precedes the 5, giving "0,05"; for 1200 (digits 12, exponent 3) zeros fill the integer part.
    const int lunghezzaIntera = esponente + 1;
    if (lunghezzaIntera <= 0) {
        intera = QStringLiteral("0");
        decimali = QString(-lunghezzaIntera, QLatin1Char('0')) + cifre;
    } else if (lunghezzaIntera >= cifre.size()) {
        intera = cifre + QString(lunghezzaIntera - cifre.size(), QLatin1Char('0'));
    } else {
        intera = cifre.left(lunghezzaIntera);
        decimali = cifre.mid(lunghezzaIntera);
    }
    QString out = valore < 0 ? QStringLiteral("-") : QString();
    out += intera;
    if (!decimali.isEmpty())
        out += QLatin1Char(',') + decimali;
    return out;
}

QString CompletaDecimali(const QString &testo, int *posVirgola)
{
    // indexOf gives -1 when there is no comma, so pos is 0 then and otherwise the comma's 1-based
    // position.
    const int pos = int(testo.indexOf(QLatin1Char(','))) + 1;
    if (posVirgola)
        *posVirgola = pos;
    if (pos == 0)
        return testo + QStringLiteral(",00");
    // "12,5" has its comma at 3 of 4 characters and becomes "12,50"; "12," and "12,50" come back
    // unchanged.
    if (pos + 1 == testo.size())
        return testo + QLatin1Char('0');
    return testo;
}

void CompletaDecimali(QLineEdit *casella, int &posVirgola)
{
    const QString completo = CompletaDecimali(casella->text(), &posVirgola);
    if (completo != casella->text())
        casella->setText(completo);
}

void AzzeraRisultati(const QList<QLineEdit *> &risultati)
{
    for (QLineEdit *r : risultati)
        if (r && r->text().trimmed() != QLatin1String("0,00"))
            r->setText(QStringLiteral("0,00"));
}

void FiltroImporto(CasellaTesto *casella, const MembroImporto &membro)
{
    // The callback outlives this call, so the successor and result boxes are held as QPointer and
    // only those still alive are reset.
    QPointer<QWidget> dopo(membro.successivo);
    QList<QPointer<QLineEdit>> risultati;
    for (QLineEdit *r : membro.risultati)
        risultati.append(r);
    const MembroImporto m = membro;
    casella->alTasto = [casella, dopo, risultati, m](int &c) {
        // Enter is handled before the reset, so moving on leaves the results as they are.
        if (CampoSuccessivo(dopo, c))
            return;
        QList<QLineEdit *> vivi;
        for (const QPointer<QLineEdit> &r : risultati)
            if (r)
                vivi.append(r);
        AzzeraRisultati(vivi);
        if (c == 8)
            return;
        if (c == '.') {
            // Setting the character to 0 drops it before the message is shown.
            c = 0;
            msg::mostra(m.messaggioPunto, m.titolo, msg::Icona::Esclamazione);
            return;
        }
        if (c == ',' && casella->testoInIngresso().endsWith(QLatin1Char(','))) {
            c = 0;
            msg::mostra(importi::kVirgolaUsata, m.titolo, msg::Icona::Esclamazione);
            return;
        }
        if (c == ',' || (c >= '0' && c <= '9'))
            return;
        c = 0;
        msg::mostra(m.messaggioAltro, m.titolo, msg::Icona::Esclamazione);
    };
}
