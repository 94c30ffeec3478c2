#pragma once

#include <QByteArray>
#include <QString>

// A file's name as the system has it is bytes, whatever they are: most are
// UTF-8, but a folder copied from an old disk or archive may have a name in
// Latin-1 ("caf\351"), which is no UTF-8. The toolkit's own conversion reads
// such a byte as U+FFFD and writes that back as three other bytes, so a name
// it carries leads to another file. These two carry any name whole, and
// every path that goes between the system and a QString goes through them:
// the bytes of valid UTF-8 are its characters, and each byte that is no part
// of valid UTF-8 is the lone surrogate U+DC80..U+DCFF of its value, written
// back as that very byte. A name read from the system and written back is
// always its own bytes; two different names never read as the same text.
namespace nomefile {

// The name the bytes give, as a QString.
QString daSistema(const QByteArray &byte);
// The bytes of a name read by daSistema (or written as text: its UTF-8).
QByteArray perSistema(const QString &nome);

// Whether the name is text, valid UTF-8 as the system has it: what a file
// that must be UTF-8 (a desktop entry) can hold.
bool inUtf8(const QString &nome);
bool inUtf8(const QByteArray &byte);

// The name as a message shows it, on a terminal or in a window: as it is
// when it is UTF-8 text without control characters; otherwise as the shell
// writes it, $'...' with each such byte in octal ($'/srv/caf\351'), which a
// user may copy into a terminal. Only for reading: never a way to a file.
QString mostrato(const QString &nome);
QString mostrato(const QByteArray &byte);

// A path in a message (a folder, a file, or a command's word that names
// one) is marked by the code that writes it there: the message box keeps it
// whole, ending its lines only after its slashes, never at a blank, a hyphen
// or a dot of one of its names, and takes the marks away, so that the text
// as written is the text without them. A name as mostrato gives it never
// holds a mark: it writes every control character as the shell does.
constexpr QChar kInizioPercorso(0x02);
constexpr QChar kFinePercorso(0x03);
// The name as a message shows it (mostrato), marked as a path.
QString inMessaggio(const QString &nome);
QString inMessaggio(const QByteArray &byte);
// A text that already is a path as a message shows it (a name in the
// shell's quotes), marked as a path.
QString segnato(const QString &percorso);
// The text without its marks, for a terminal.
QString senzaSegni(QString testo);

} // namespace nomefile
