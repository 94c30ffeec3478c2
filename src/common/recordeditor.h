#pragma once

#include <QString>

class QCheckBox;
class QLabel;
class QWidget;

namespace schede {
class FileSchede;
class Scheda;
}
namespace filesicuro {
struct Scompiglio;
}

// What every record editor window shares: the record on screen lives in
// the window's controls, each field in the box "txt" + field name (a yes/no
// field in the check box "chk" + field name), and its record number in
// lblPosizione, written as the number after one blank, or empty for a new
// record.

// SvuotaScheda: every text box of the window, in the window's control order,
// gets an empty text (labels and check boxes are not touched).
void SvuotaScheda(QWidget *finestra);

// Writes each field of the record into its control, in the layout's order.
// A yes/no field ticks its check box for "vero", unticks it for "falso" and
// leaves it as it is for anything else.
void CaricaScheda(QWidget *finestra, const schede::Scheda &scheda);
// Builds each field of the record from its control (a check box: "vero" or "falso").
void RaccogliScheda(QWidget *finestra, schede::Scheda &scheda);

// The number shown by a record-number label: the digits after the blank;
// an empty label (or one holding no number) reads as 0.
qint64 numeroPosizione(const QLabel *posizione);
QString testoPosizione(qint64 numero);

// The record on screen as its file held it when the window loaded it (or
// last wrote it), kept with the window under its number. Every load of a
// record into an editor window (browsing, a pick from a list or a search)
// and every save keeps it here.
void RicordaSchedaMostrata(QWidget *finestra, qint64 numero, const QByteArray &byte);
// An overwrite or a deletion of record n acts only on the record on screen:
// true when the open file still holds, as record n, the bytes kept for n.
// Otherwise (the file was changed by someone else since, or the window
// keeps nothing for n) the file is closed, the beep sounds and a message
// says that the archive changed since the record was shown; nothing is
// written, and the window keeps what the user typed.
// A record no longer in the file (another program shortened it) counts as
// changed: the same refusal, and the user's text stays in the window.
bool schedaAncoraMostrata(QWidget *finestra, schede::FileSchede &file, qint64 n);
// Before the file of record n is opened for an overwrite or a deletion: a
// file that is no longer there at all holds no record n either, and
// opening it would make it anew, empty. False then, after the refusal of
// schedaAncoraMostrata; true when the file is there.
bool schedaAncoraPresente(QWidget *finestra, schede::FileSchede &file, qint64 n);

// Opens a record file as browsing does (a missing one counts as empty). Gives
// false only when the file is there but cannot be opened (no read permission,
// a folder in its place, a link to a missing file), after the beep and
// "Impossibile aprire il file." (with motivoDelFile), so that it is not taken
// for an empty archive.
bool apriOAvvisa(schede::FileSchede &file);

// Why a file of the program was refused for what it is, where the messages
// for a file that cannot be read do not already say it (errno EMLINK: it
// has other names; EFBIG: it is larger than any the program writes, so
// damaged): a paragraph to add after them, or nothing.
QString motivoDelFile(int numeroErrore);

// What the system said of the last failed write of the file, where the
// messages on a refused save or deletion do not already say it (a full
// disk, a quota used up, a file with other names, an archive as large as
// the program allows, or larger, names another user moved during a
// rewrite): a paragraph to add after them, or nothing.
QString motivoDelSistema(const schede::FileSchede &file);
// Where the files stand after a rewrite under which another user moved
// the folder's names (errno ENOTRECOVERABLE), and what to do: paragraphs
// to add after the message of the failed operation.
QString motivoDelloScompiglio(const filesicuro::Scompiglio &scompiglio);
