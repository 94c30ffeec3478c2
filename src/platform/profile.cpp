#include "platform/profile.h"

#include "common/ansi.h"
#include "file/righeprofilo.h"
#include "file/safefile.h"

#include <QList>

#include <cerrno>

namespace profilo {

QString leggi(const QString &percorso, const QString &sezione, const QString &chiave,
              const QString &predefinito, int dimensioneBuffer, qint64 byteMassimi)
{
    // A file that cannot be read holds nothing: the default.
    QByteArray dati;
    filesicuro::leggiTutto(percorso, &dati, byteMassimi);
    return valore(righe(dati, ansi::decodifica), sezione, chiave, predefinito, dimensioneBuffer);
}

bool scrivi(const QString &percorso, const QString &sezione, const QString &chiave,
            const QString &valore, qint64 byteMassimi)
{
    // The file as it is (none yet: a new one); one that cannot be read is
    // not rewritten.
    QByteArray dati;
    if (!filesicuro::leggiTutto(percorso, &dati, byteMassimi) && errno != ENOENT)
        return false;
    QList<QString> tutte = righe(dati, ansi::decodifica);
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
