/*
 * Reads, normalises and writes the program's password store, and builds the stop messages shown
 * when the store is missing or unusable. scrivi ties the pieces together: it keeps the store's old
 * bytes, writes the quoted line value through the profile writer, then unscrambles what leggi
 * gives back and restores the old bytes, or removes a store it created, when the round trip fails.
 * Both stop messages take their install command and UTF-8 advice from comandoInstallazione and
 * primaDellInstallazione.
 */
#include "shell/archiviopassword.h"

#include "common/behaviours.h"
#include "file/installazione.h"
#include "file/nomefile.h"
#include "file/safefile.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "file/programfolder.h"
#include "shell/scrambler.h"

#include <cerrno>

namespace archiviopassword {

namespace {

// Trims only the space character, not tabs or other whitespace: "  AB C " gives "AB C". The two
// indices close in from each end, so an all-blank string ends with a == b and returns empty.
QString senzaBlank(const QString &s)
{
    int a = 0, b = s.size();
    while (a < b && s[a] == QLatin1Char(' '))
        ++a;
    while (b > a && s[b - 1] == QLatin1Char(' '))
        --b;
    return s.mid(a, b - a);
}

// The characters whose presence at either end of a scrambled text makes valoreRiga wrap it in
// double quotes.
bool daProteggere(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('"') || c == QLatin1Char('\'');
}

} // namespace

QString percorso()
{
    return PercorsoProgramma(kFile);
}

QString leggi()
{
    return leggi(percorso());
}

QString normalizza(const QString &password)
{
    // Interior blanks are kept: " a b " becomes "A B".
    return senzaBlank(password.toUpper());
}

QString valoreRiga(const QString &cifrata)
{
    // Only the first and last characters are tested: "x y" stays as it is, while " xy" becomes "\"
    // xy\"". An empty text is returned unchanged.
    if (!cifrata.isEmpty() && (daProteggere(cifrata.front()) || daProteggere(cifrata.back())))
        return QLatin1Char('"') + cifrata + QLatin1Char('"');
    return cifrata;
}

bool scrivi(const QString &file, const QString &normalizzata)
{
    QByteArray prima;
    // The old bytes are kept for the rollback below. A failed read means "no old store" only when
    // errno reports the file missing; any other failure stops before anything is written.
    const bool esisteva = filesicuro::leggiTutto(file, &prima, kByteMassimi);
    if (!esisteva && errno != ENOENT)
        return false;
    // The normalised password serves as both key and text, the same pairing the read-back check
    // below uses.
    const QString cifrata = CodificaPassword(normalizzata, normalizzata);
    if (!profilo::scrivi(file, kSezione, kChiave, valoreRiga(cifrata), kByteMassimi))
        return false; // the old file is untouched
    // Reading back through leggi(file) catches a value that the profile reader would not return
    // exactly as it was written.
    if (DecodificaPassword(normalizzata, leggi(file)) == normalizzata)
        return true;
    // Written but not readable as written: put the old store back.
    if (esisteva)
        filesicuro::scriviTutto(file, prima);
    else
        filesicuro::rimuovi(file); // a link to the store stays
    return false;
}

void mostraProgrammaNonInstallato()
{
    msg::mostra(QStringLiteral("Alcuni file necessari al funzionamento del software risultano danneggiati o mancanti.")
                    + msg::kParagrafo
                    + QStringLiteral("Si consiglia di disinstallare il software e procedere nuovamente alla sua installazione.")
                    + msg::kParagrafo + QStringLiteral("Se il problema persiste, contattare l'autore.")
                    + msg::kParagrafo + QStringLiteral("Il programma verrà ora terminato."),
                QStringLiteral("Programma non installato correttamente"), msg::Icona::Critica);
}

QString comandoInstallazione(const QString &cartella)
{
    // A name that is not UTF-8 is replaced by kNuovoNome, matching the rename step that
    // primaDellInstallazione asks for.
    return installazione::comandoCartellaDati(nomefile::inUtf8(cartella) ? cartella : kNuovoNome, cartella::propri());
}

QString primaDellInstallazione(const QString &cartella)
{
    // Empty for a UTF-8 name, so callers can append the result unconditionally.
    if (nomefile::inUtf8(cartella))
        return QString();
    return QStringLiteral(" Il nome %1 però non è in UTF-8 (ha un byte di un'altra codifica, come i nomi venuti da "
                          "dischi o archivi di vecchi sistemi) e l'installazione non lo accetta, perché la voce che "
                          "crea nel menu delle applicazioni richiede UTF-8: prima la cartella va rinominata con un "
                          "nome in UTF-8 (con mv), e nel comando va scritto il nuovo nome al posto di %2.")
        .arg(nomefile::inMessaggio(cartella), kNuovoNome);
}

void mostraArchivioNonValido()
{
    // When the data folder is the executable's own, the reinstall message is shown instead of the
    // store-specific one.
    if (cartella::datiConIlProgramma()) {
        mostraProgrammaNonInstallato();
        return;
    }
    const QString dati = cartella::dati();
    msg::mostra(QStringLiteral("L'archivio delle password %1 della cartella dei dati %2 è danneggiato o non può "
                               "essere letto da questo utente: non contiene una password che il programma possa usare.")
                        .arg(kFile, nomefile::inMessaggio(dati))
                    + msg::kParagrafo
                    + QStringLiteral("Chi amministra la cartella lo elimini, con il programma chiuso, e dia di nuovo, "
                                     "nella cartella dei sorgenti del programma, il comando dell'installazione:")
                    + msg::kParagrafo + comandoInstallazione(dati) + msg::kParagrafo
                    + QStringLiteral("Il comando ne crea uno nuovo con la password iniziale (vedere il README).")
                    + primaDellInstallazione(dati) + msg::kParagrafo
                    + QStringLiteral("Il programma verrà ora terminato."),
                QStringLiteral("Archivio delle password danneggiato"), msg::Icona::Critica);
}

} // namespace archiviopassword
