#pragma once

#include "file/cammino.h"
#include "file/safefile.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

// Record files: fixed-length records of fixed-width text fields, numbered
// from 1, with no header, no trailer and no mark of a deleted record.
// Text is Windows-1252, left-aligned and padded with blanks; a field is
// written from its text trimmed of blanks and cut to the width in bytes, and
// read back trimmed of blanks (only blanks: other characters stay).
namespace schede {

// The most records a record file holds: far more than a practice writes in
// decades (ten times the 100,000 slips of a year that the benchmarks read).
// A file with more whole records is none the program wrote: it is not
// opened (EFBIG), and nothing is ever appended beyond that many.
constexpr qint64 kSchedeMassime = 1000000;
// The longest file of that many records of lunghezza bytes, a partial
// record after them included.
constexpr qint64 byteMassimi(int lunghezza)
{
    return (kSchedeMassime + 1) * lunghezza - 1;
}

// One field of a layout.
struct Campo
{
    QString nome;
    int larghezza = 0;
};

// A record layout: the fields in order, their offsets and the record length.
class Tracciato
{
public:
    Tracciato(std::initializer_list<Campo> campi);

    int lunghezza() const { return m_lunghezza; }
    int numeroCampi() const { return int(m_campi.size()); }
    const Campo &campo(int i) const { return m_campi.at(i); }
    int posizione(int i) const { return m_posizioni.at(i); }
    // Index of the named field, or -1.
    int indice(const QString &nome) const { return m_indici.value(nome, -1); }

private:
    QList<Campo> m_campi;
    QList<int> m_posizioni;
    QHash<QString, int> m_indici;
    int m_lunghezza = 0;
};

// Text without blanks at either end (tabs and other characters stay).
QString senzaBlank(const QString &testo);
// The bytes of a field: the text without blanks at its ends, in
// Windows-1252, cut to the width and padded with blanks.
QByteArray campoDaTesto(const QString &testo, int larghezza);
// The text of a field's bytes, without blanks at its ends.
QString testoDaCampo(const QByteArray &byte);

// One record: a text for each field of its layout.
class Scheda
{
public:
    explicit Scheda(const Tracciato &tracciato);

    const Tracciato &tracciato() const { return *m_tracciato; }

    QString valore(int i) const { return m_valori.at(i); }
    QString valore(const QString &nome) const;
    void imposta(int i, const QString &testo) { m_valori[i] = testo; }
    void imposta(const QString &nome, const QString &testo);

    // The record's bytes, exactly the layout's length.
    QByteArray codifica() const;
    // Reads every field from the record's bytes; false when the length is wrong.
    bool decodifica(const QByteArray &byte);

private:
    const Tracciato *m_tracciato;
    QStringList m_valori;
};

// An open record file. Opening creates a missing file empty (but not the
// missing file of a symbolic link); a file that can only be read is opened
// for reading, so it can be browsed, and every write then fails. A file
// with other names (EMLINK) or more than kSchedeMassime whole records
// (EFBIG) is not opened at all. A file
// that is a symbolic link is read and written where the link points, and
// the link stays. The file is reached once, when it is opened, and every
// later step is made in the folder then reached (safefile.h). Every write
// goes through the checked steps of safefile.h; a failed write puts the
// file back as it was, and a file that opening made new and the first write
// could not fill goes again. The file is closed when the object goes.
class FileSchede
{
public:
    FileSchede(const QString &percorso, int lunghezzaRecord);
    ~FileSchede();
    FileSchede(const FileSchede &) = delete;
    FileSchede &operator=(const FileSchede &) = delete;

    const QString &percorso() const { return m_percorso; }
    int lunghezzaRecord() const { return m_lunghezza; }
    bool apri();
    bool aperto() const { return m_file.isOpen(); }
    // Whether anything stands at the path: a file, a folder, or a link
    // (even one whose file is missing). A file that is present but cannot
    // be opened is unreadable, which is not the same as empty.
    bool presente() const;
    bool scrivibile() const { return m_file.isOpen() && m_file.isWritable(); }
    // Closes the file (a write has already closed it).
    bool chiudi();

    // NumeroSchede: the whole records the file holds (0 when not open), no
    // more than kSchedeMassime however the file grew since it was opened.
    qint64 numeroSchede() const;
    // Its length in bytes (0 when not open).
    qint64 dimensione() const { return m_file.isOpen() ? m_file.size() : 0; }

    // Record n (1 to the count).
    bool leggi(qint64 n, QByteArray *record);
    bool leggi(qint64 n, Scheda *scheda);
    // Records da to da + quante - 1, in one read (for visiting many records).
    bool leggiBlocco(qint64 da, qint64 quante, QByteArray *byte);
    // Whether record n is stored and holds exactly these bytes (a window
    // checks so, before it overwrites or deletes it, that the record is
    // still the one it shows).
    bool contiene(qint64 n, const QByteArray &record);

    // Writes record n, 1 to count + 1: over the stored one, or appended as
    // count + 1, starting where the whole records end (over a trailing
    // partial record). Checked, flushed to the disk and closed; on failure
    // the file is put back as it was (and closed). Refused when the record
    // would be past kSchedeMassime (EFBIG), and when the file opened has
    // been given another name (EMLINK) or lost its name (ENOENT) since.
    bool scrivi(qint64 n, const QByteArray &record);
    // The system's error of the last opening or write that failed (0: none
    // known).
    int ultimoErrore() const { return m_errore; }
    bool scrivi(qint64 n, const Scheda &scheda) { return scrivi(n, scheda.codifica()); }
    bool aggiungi(const QByteArray &record) { return scrivi(numeroSchede() + 1, record); }

    // Removes record n (1 to the count): every other whole record is written
    // into a new temporary copy beside the file (filesicuro::FileTemporaneo),
    // which then replaces it, provided the name still names the file opened
    // (for a link, the copy goes beside the file the link names).
    // The file is closed at the end. On any failure the file stays exactly
    // as it was and the temporary copy is removed; but where another user
    // moved the folder's names meanwhile and they could not be put back
    // (ENOTRECOVERABLE), scompiglio() tells where the files now are.
    bool elimina(qint64 n);
    const filesicuro::Scompiglio &scompiglio() const { return m_scompiglio; }

private:
    bool ripristina(int fd, qint64 posizione, const QByteArray &vecchi, qint64 lunghezzaVecchia);
    bool fallito();

    QString m_percorso;
    int m_lunghezza;
    QFile m_file;
    cammino::Posto m_posto;
    bool m_creato = false; // made empty by the last opening
    int m_errore = 0;
    filesicuro::Scompiglio m_scompiglio;
};

} // namespace schede
