#pragma once

#include <QDate>
#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// What the backup and restore wizards do with files, apart from windows:
// the three archives they serve, the names of the copies, the probe of a
// file and the whole-file copy, each reporting a failure code.
namespace backup {

// The archives that have a backup wizard.
enum class Archivio { Anno, Intestatari, Esecutori };

// Failure codes of the file operations. The wizards tell apart the drive
// that is not ready, the access error and the missing path; any other code
// is a failure with no message of its own.
namespace codice {
constexpr int Riuscito = 0;
constexpr int FileInesistente = 53;      // the file itself is not there (its folder is)
constexpr int SorgenteIllegibile = 54;   // the file to copy cannot be read
constexpr int ErroreDispositivo = 57;    // any other input/output failure
constexpr int DiscoPieno = 61;           // no room left on the target
constexpr int UnitaNonPronta = 71;       // no medium, device gone, network share unreachable
constexpr int ErroreAccesso = 75;        // write-protected folder or file, a folder in the file's place
constexpr int PercorsoInesistente = 76;  // the folder does not exist
constexpr int NonCopia = 1001;           // the source's bytes were refused by the copy's check
constexpr int NomiSpostati = 1002;       // another user moved the target folder's names as the copy took
                                         // the target's place, and they could not be put back (motivo())
}

// The code of an errno left by a failed operation.
int codiceErrore(int numeroErrore);
// True for the codes that the wizards answer with a message of their own
// (the three above, and names moved under the copy): never tried again.
bool haMessaggio(int c);

// Opens the file for reading and closes it at once: Riuscito when a file
// of that name can be read; FileInesistente when it is missing from a
// folder that exists; otherwise the code of the failure.
int sonda(const QString &percorso);

// Copies sorgente, a file of the archive's records, byte for byte, over
// destinazione, which is created or replaced whole: the bytes go, piece by
// piece, to a temporary file beside the target, every step checked, and
// that file takes the target's place only when all went well, so a failure
// leaves an existing target exactly as it was. A target that exists and may
// not be written counts as an access error. A source that cannot be read
// gives SorgenteIllegibile (or UnitaNonPronta when its drive is not ready),
// and so does one longer than any file of the archive's records the
// program writes (byteMassimi). When accetta is given, it reads the very
// bytes that are to take the target's place (the temporary file, from its
// start), and a refusal gives NonCopia with the target untouched. Before
// the target is written, the temporary files that an earlier copy killed
// half-way left in its folder are removed (temporanei::rimuoviRimasti); a
// copy without the program folder's lock writes nothing there and removes
// nothing anywhere.
int copia(Archivio archivio, const QString &sorgente, const QString &destinazione,
          const std::function<bool(QIODevice &)> &accetta = {});

// Why the last copia(), sonda() or riconosci() failed, where the wizards' messages do not
// say it themselves (a file with other names, one larger than any archive;
// where the files stand after NomiSpostati): paragraphs to add after them
// (motivoDelFile, motivoDelloScompiglio), or nothing.
QString motivo();
// Whether the file the last riconosci() could not read is one no copy ever
// reads (a file with other names, one larger than any archive): a restore
// refuses it before it asks anything.
bool maiLeggibile();

// What a file offered for a restore is to the archive.
enum class Riconoscimento {
    Copia,        // it can be a copy of that archive
    NonCopia,     // it plainly cannot: restoring it would lose the archive
    Danneggiata,  // records of the archive, and among them some it cannot hold
    Illeggibile,  // it cannot be read (the copy reports that itself)
};

// The whole records of a damaged copy that the program cannot have
// written: the first one's number (from 1) and how many there are. Also,
// whatever the verdict, the bytes read when the file was read to its end
// (-1 when it was not): a copy whose length is not a whole number of
// records ends with a partial record (codaIncompleta).
struct Danno
{
    qint64 primo = 0;
    qint64 quanti = 0;
    qint64 letti = -1;
};

// The bytes after the last whole record of a file of the archive's records
// that is this long: 0 when its length is a whole number of records. They
// are never read: a copy cut short (its last record incomplete) restores
// its whole records only.
qint64 codaIncompleta(Archivio archivio, qint64 lunghezza);

// Looks at a file offered for a restore, a partial record at its end
// allowed. A copy holds the archive's records and only them: every whole
// record is one the program can have written, each field as its box lets
// it in and as the windows that write the box leave it: the text without
// blanks at its ends, padded with blanks; digits alone in the digits-only
// boxes, with no blank among them (and a minus sign before the euros that
// a calculator may write); no small letter "a"-"z" in the boxes that turn
// them into capitals; printable Windows-1252 text in the others, the tax
// code as its mask leaves it, and in the notes also tabs and line breaks
// as CR LF but no no-break space (the notes box keeps it as a blank);
// "vero " or "falso" in a check box's field; and one of the
// fields that saving wants filled in (a card's first line; a slip's
// account, amount, holder, payer, municipality or tax code) not blank.
// So another archive's copy is refused, one record or many, and so is a
// file that ends with a partial record of the archive while it is whole
// records of another. A file shorter than one record is a copy cut short
// when what it holds is the start of such a record (each field as far as
// it goes, a field that saving wants filled in there whole); any other, an
// empty one included, holds nothing to restore and is not taken; nor is,
// for a registry, a file whose whole slip-sized records all carry a slip's
// check-box fields. A file of which no whole record passes is
// not a copy (NonCopia); one in which some pass and some do not is a
// damaged copy (Danneggiata, with the records that fail in danno).
// A file longer than byteMassimi is not read (Illeggibile).
Riconoscimento riconosci(Archivio archivio, const QString &percorso, Danno *danno = nullptr);
// The same check on bytes already read, or on an open file read from its start.
Riconoscimento riconosci(Archivio archivio, const QByteArray &dati, Danno *danno = nullptr);
Riconoscimento riconosci(Archivio archivio, QIODevice &dati, Danno *danno = nullptr);

// Record length of the archive's records.
int lunghezzaRecord(Archivio archivio);
// The longest file of the archive's records that the program reads: as
// many records as a record file may hold, and a partial one.
qint64 byteMassimi(Archivio archivio);
// The live file in the program folder ("<anno>.ccp", "Intestatari.idb",
// "Esecutori.edb"); empty for a year archive whose year is not valid.
QString percorsoArchivio(Archivio archivio, const QString &anno);
// The name of a backup copy made on the given day.
QString nomeCopia(Archivio archivio, const QString &anno, const QDate &giorno);
// A copy's path: the folder as chosen, "/" unless it ends with one, the name.
QString percorsoCopia(const QString &cartella, const QString &nome);

// Size in bytes (0 when the file cannot be opened for reading) and the
// number of whole records of the live file, which is created empty when it
// is missing; the count is empty when the file cannot be opened at all.
struct Misura
{
    qint64 byte = 0;
    QString schede;
};
Misura misura(const QString &percorso, int lunghezzaRecord);

// The year chosen in the year chooser (its box, without blanks at the
// ends); empty when the chooser is not open.
QString annoScelto();

} // namespace backup
