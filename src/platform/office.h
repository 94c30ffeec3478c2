#pragma once

#include "platform/shell.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QTextDocument;

// Office documents: a spreadsheet (.xlsx, every cell a string) and a
// word-processor document (OpenDocument text), each written to a new
// private temporary file and handed to the desktop's default application
// (shell::Servizio::apriDocumento); the file stays until the program ends
// (one handed over in the program's last minute, until the next start). A
// type is "installed" when the desktop has a default application for it.
// Telephony hands a number to the default tel: handler.
namespace office {

enum class Tipo { Foglio, Documento };

// Hands the rows of a sheet to scrivi, one at a time, in order.
using ProduciRighe = std::function<void(const std::function<void(const QStringList &)> &scrivi)>;

struct Foglio
{
    QString nomeFoglio;              // worksheet name (empty: the default)
    QList<QStringList> righe;        // row by row, cell by cell
    QList<int> righeGrassetto;       // rows (from 0) in bold
    QList<double> larghezzeColonne;  // column widths in characters (optional)
    // A large sheet: the rows after `righe`, made one at a time and written
    // as they come, so that they are never held all together. Called once.
    ProduciRighe righeSeguenti;
    // Widths known only once every row is made: when set, called after the
    // rows and used in place of larghezzeColonne.
    std::function<QList<double>()> larghezzeFinali;
};

class Servizio
{
public:
    virtual ~Servizio() = default;
    // Asks the desktop whether it has a default application for the type,
    // without waiting: fatto is told once, from the event loop.
    virtual void installato(Tipo tipo, shell::RispostaApplicazione fatto) = 0;
    // Writes the file and hands it to the desktop's application for its
    // type without waiting: fatto is told how the hand-off went, as a
    // document's hand-off is (shell::Servizio::apriDocumento). False when
    // the file could not be written: nothing is handed over, and fatto is
    // never called.
    virtual bool apriFoglio(const Foglio &foglio, shell::Risposta fatto) = 0;
    virtual bool apriDocumento(const QTextDocument &documento, shell::Risposta fatto) = 0;
    // Hands the number, as a tel: address, to the desktop's telephone
    // application without waiting for it: fatto is told how it went, as a
    // URL's hand-off is (shell::Servizio::apriUrl). A text that is no
    // telephone number is not handed over.
    virtual void chiama(const QString &numero, shell::Risposta fatto) = 0;
};

Servizio &servizio();
void installa(Servizio *s);

class ServizioReale : public Servizio
{
public:
    void installato(Tipo tipo, shell::RispostaApplicazione fatto) override;
    bool apriFoglio(const Foglio &foglio, shell::Risposta fatto) override;
    bool apriDocumento(const QTextDocument &documento, shell::Risposta fatto) override;
    void chiama(const QString &numero, shell::Risposta fatto) override;

    // The file written last (for diagnostics and tests).
    QString ultimoFile() const { return m_ultimo; }

private:
    QString m_ultimo;
};

// The tel: address of a telephone number as a person types it, or an
// invalid URL when the text is no number. The address holds digits, a
// leading "+" and the visual separators "-", ".", "(" and ")" that
// addresses allow; the blanks and slashes that people group digits with
// are left out. Any other character (a letter, a note beside the number)
// makes the text no number: a guess at the number in it could dial
// someone else.
QUrl indirizzoTelefono(const QString &numero);

// Writers shared by the real service and the tests. The sheet is written
// row by row with constant memory (its cells as inline strings).
bool scriviFoglio(const QString &percorso, const Foglio &foglio);
bool scriviDocumento(const QString &percorso, const QTextDocument &documento);
// A new private (0600) file with this suffix among this run's temporary
// documents; empty on failure.
QString nuovoFileTemporaneo(const QString &suffisso);

// The temporary documents live in a private folder (mode 0700) of the
// user's: "quorvale" in the runtime folder ($XDG_RUNTIME_DIR) or, failing
// that, in the cache folder ($XDG_CACHE_HOME or ~/.cache); when neither can
// be used, a fresh "quorvale-documenti-XXXXXX" of the temporary folder. One
// subfolder a run, each held by a lock while its run lives.
// At start: removes what runs that are no longer alive left there: their
// own run folders and locks only, nothing else.
void rimuoviDocumentiPrecedenti();
// At the end: removes this run's documents. Never earlier: the application a
// document was handed to may open it after the hand-off has returned; for
// that reason documents handed over in the last minute are left to the next
// start.
void rimuoviDocumentiDellaSessione();
// This run's subfolder, empty until the first document.
QString cartellaDocumentiSessione();

// Test double: keeps what would have been opened (a sheet's rows made one at
// a time are kept with the others in righe, its final widths in
// larghezzeColonne). The desktop answers (risponde), or every question and
// hand-off gets NessunaRisposta; it has an application for a sheet when
// foglioInstallato is true and for a document when documentoInstallato is;
// a file is written when scritto is true (what is not written is not
// kept); a hand-off or a call succeeds when esito is true. Answers come as
// the shell's double gives them (trattieni, rispondi()).
class ServizioRegistrato : public Servizio, public shell::RisposteDiProva
{
public:
    void installato(Tipo tipo, shell::RispostaApplicazione fatto) override;
    bool apriFoglio(const Foglio &foglio, shell::Risposta fatto) override;
    bool apriDocumento(const QTextDocument &documento, shell::Risposta fatto) override;
    void chiama(const QString &numero, shell::Risposta fatto) override;

    bool foglioInstallato = true;
    bool documentoInstallato = true;
    bool risponde = true;
    bool scritto = true;
    bool esito = true;
    QList<Foglio> fogli;
    QStringList documenti;  // plain text of each document
    QStringList numeri;

private:
    void consegna(const shell::Risposta &fatto);
};

} // namespace office
