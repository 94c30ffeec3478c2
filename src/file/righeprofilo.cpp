/*
 * Reads values from profile text laid out in sections and key=value lines. righe splits the bytes
 * at newlines and decodes each line with the function it is given. valore walks those lines,
 * tracking whether it is inside the named section, and takes the first matching key, comparing
 * names without case. It then trims the value, removes one pair of matching quotes and cuts it to
 * fit dimensioneBuffer.
 */
#include "file/righeprofilo.h"

namespace profilo {

namespace {

bool blank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

} // namespace

QString senzaBlank(const QString &s)
{
    int a = 0, b = s.size();
    while (a < b && blank(s[a])) ++a;
    while (b > a && blank(s[b - 1])) --b;
    return s.mid(a, b - a);
}

QList<QString> righe(const QByteArray &dati, QString (*decodifica)(const QByteArray &))
{
    QList<QString> out;
    if (dati.isEmpty())
        return out;
    const QList<QByteArray> parti = dati.split('\n');
    for (int i = 0; i < parti.size(); ++i) {
        // Only a last empty piece is dropped, so "a\n\nb" keeps its empty middle line and "\n"
        // gives a single empty line.
        if (i == parti.size() - 1 && parti[i].isEmpty())
            break; // file ended with a newline
        out.append(decodifica(parti[i]));
    }
    return out;
}

QString contenuto(const QString &riga)
{
    // Removes a single trailing CR, so lines from CRLF files compare like the others.
    return riga.endsWith(QLatin1Char('\r')) ? riga.left(riga.size() - 1) : riga;
}

bool nomeSezione(const QString &riga, QString *nome)
{
    const QString t = senzaBlank(contenuto(riga));
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    // The first ']' ends the name, so "[a]b]" names "a", text after it is ignored and "[]" names
    // an empty section.
    const int fine = t.indexOf(QLatin1Char(']'));
    if (fine < 0)
        return false;
    *nome = senzaBlank(t.mid(1, fine - 1));
    return true;
}

bool coppia(const QString &riga, QString *chiave, QString *valore)
{
    const QString t = contenuto(riga);
    // The line splits at its first '=', so "k=a=b" gives the value "a=b". The value is not trimmed
    // here.
    const int uguale = t.indexOf(QLatin1Char('='));
    if (uguale < 0)
        return false;
    *chiave = senzaBlank(t.left(uguale));
    *valore = t.mid(uguale + 1);
    return true;
}

bool uguali(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString valore(const QList<QString> &righe, const QString &sezione, const QString &chiave,
               const QString &predefinito, int dimensioneBuffer)
{
    QString valore = predefinito;
    bool dentro = false;
    for (const QString &r : righe) {
        QString nome;
        // Header lines are tested first, so "[x=y]" is a section rather than a pair. Each header
        // sets dentro again, and keys before the first header never match.
        if (nomeSezione(r, &nome)) {
            dentro = uguali(nome, senzaBlank(sezione));
            continue;
        }
        QString k, v;
        if (dentro && coppia(r, &k, &v) && uguali(k, senzaBlank(chiave))) {
            valore = v;
            break;
        }
    }
    // The default is trimmed and unquoted too. A value of a single quote character is kept as it
    // is.
    valore = senzaBlank(valore);
    if (valore.size() >= 2) {
        const QChar q = valore.front();
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && valore.back() == q)
            valore = valore.mid(1, valore.size() - 2);
    }
    // A size of 0 or less cuts nothing; a size of 4 keeps at most 3 characters.
    if (dimensioneBuffer > 0 && valore.size() > dimensioneBuffer - 1)
        valore = valore.left(dimensioneBuffer - 1);
    return valore;
}

} // namespace profilo
