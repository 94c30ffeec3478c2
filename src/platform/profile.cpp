#include "platform/profile.h"

#include "common/ansi.h"
#include "file/safefile.h"

#include <QList>

#include <cerrno>

namespace profilo {

namespace {

bool blank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QString senzaBlank(const QString &s)
{
    int a = 0, b = s.size();
    while (a < b && blank(s[a])) ++a;
    while (b > a && blank(s[b - 1])) --b;
    return s.mid(a, b - a);
}

// Lines without their '\n'; a trailing '\r' stays part of the line.
QList<QString> righe(const QByteArray &dati)
{
    QList<QString> out;
    if (dati.isEmpty())
        return out;
    const QList<QByteArray> parti = dati.split('\n');
    for (int i = 0; i < parti.size(); ++i) {
        if (i == parti.size() - 1 && parti[i].isEmpty())
            break; // file ended with a newline
        out.append(ansi::decodifica(parti[i]));
    }
    return out;
}

QString contenuto(const QString &riga)
{
    return riga.endsWith(QLatin1Char('\r')) ? riga.left(riga.size() - 1) : riga;
}

bool nomeSezione(const QString &riga, QString *nome)
{
    const QString t = senzaBlank(contenuto(riga));
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const int fine = t.indexOf(QLatin1Char(']'));
    if (fine < 0)
        return false;
    *nome = senzaBlank(t.mid(1, fine - 1));
    return true;
}

bool coppia(const QString &riga, QString *chiave, QString *valore)
{
    const QString t = contenuto(riga);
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

} // namespace

QString leggi(const QString &percorso, const QString &sezione, const QString &chiave,
              const QString &predefinito, int dimensioneBuffer, qint64 byteMassimi)
{
    QString valore = predefinito;
    QByteArray dati;
    if (filesicuro::leggiTutto(percorso, &dati, byteMassimi)) {
        const QList<QString> tutte = righe(dati);
        bool dentro = false;
        for (const QString &r : tutte) {
            QString nome;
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
    }
    valore = senzaBlank(valore);
    if (valore.size() >= 2) {
        const QChar q = valore.front();
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && valore.back() == q)
            valore = valore.mid(1, valore.size() - 2);
    }
    if (dimensioneBuffer > 0 && valore.size() > dimensioneBuffer - 1)
        valore = valore.left(dimensioneBuffer - 1);
    return valore;
}

bool scrivi(const QString &percorso, const QString &sezione, const QString &chiave,
            const QString &valore, qint64 byteMassimi)
{
    // The file as it is (none yet: a new one); one that cannot be read is
    // not rewritten.
    QByteArray dati;
    if (!filesicuro::leggiTutto(percorso, &dati, byteMassimi) && errno != ENOENT)
        return false;
    QList<QString> tutte = righe(dati);
    const QString nuova = senzaBlank(chiave) + QLatin1Char('=') + valore;
    const QString eol = QStringLiteral("\r");

    int inizio = -1; // line of the section header
    int ultimaUtile = -1; // last non-blank line inside the section
    int trovata = -1;
    bool dentro = false;
    for (int i = 0; i < tutte.size(); ++i) {
        QString nome;
        if (nomeSezione(tutte[i], &nome)) {
            if (dentro)
                break;
            dentro = uguali(nome, senzaBlank(sezione));
            if (dentro) {
                inizio = i;
                ultimaUtile = i;
            }
            continue;
        }
        if (!dentro)
            continue;
        if (!senzaBlank(contenuto(tutte[i])).isEmpty())
            ultimaUtile = i;
        QString k, v;
        if (coppia(tutte[i], &k, &v) && uguali(k, senzaBlank(chiave))) {
            trovata = i;
            break;
        }
    }

    if (trovata >= 0) {
        const bool cr = tutte[trovata].endsWith(QLatin1Char('\r'));
        tutte[trovata] = nuova + (cr ? eol : QString());
    } else if (inizio >= 0) {
        tutte.insert(ultimaUtile + 1, nuova + eol);
    } else {
        tutte.append(QLatin1Char('[') + senzaBlank(sezione) + QLatin1Char(']') + eol);
        tutte.append(nuova + eol);
    }

    QByteArray out;
    for (const QString &r : tutte) {
        out += ansi::codifica(r);
        out += '\n';
    }
    // Never longer than the next read takes.
    if (out.size() > byteMassimi) {
        errno = EFBIG;
        return false;
    }
    return filesicuro::scriviTutto(percorso, out);
}

} // namespace profilo
