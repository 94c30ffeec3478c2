#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// The program's two folders:
// - the data folder (dati()): the year archives, the registries, the
//   margins, the password store and the one-copy lock. It is the folder named as the program's first argument,
//   or else the executable's own folder, so that a single user's folder
//   holding the program keeps working as it is;
// - the folder of the program's own files: the executable, the user guide
//   and the blank form, read from beside the executable whatever the data
//   folder.
// Tests point either elsewhere. Each is held as nomefile reads a name, so
// that it is the very folder named, whatever the bytes of its name.
namespace cartella {

QString dati();
void impostaDati(const QString &percorso); // empty: back to the executable's folder

QString propri();
void impostaPropri(const QString &percorso); // empty: back to the executable's folder

// Whether the data folder is the folder of the program's own files: a
// single user's program folder, started without naming a folder.
bool datiConIlProgramma();

// The executable's path as the system knows it (/proc/self/exe), read once
// for the whole run; empty, with errno set, when it cannot be read.
QByteArray percorsoEseguibile();

// Leaves the working folder, before anything is read, for the user's home
// folder when no one else may have written it or a folder above it, else
// for the root folder: so nothing the program, the toolkit or a library
// reads by a relative name comes from wherever the program was started (a
// member of a shared folder may have put anything there: a pipe that would
// hang the start, a tree that would take ages to scan, fonts). Names the
// user gave relative to the working folder keep meaning what they meant:
// through daCartellaDiLavoro(), and, when argv is given (a program whose
// every argument not beginning with '-' is a path), those arguments are
// made absolute in argv itself. Returns the folder left, or an empty string
// when the system cannot tell it (a folder removed meanwhile).
QString lasciaCartellaDiLavoro(int argc = 0, char **argv = nullptr);

// A name given relative to the working folder the program was started in,
// made absolute against it (an absolute name as it is). Empty when the name
// is relative and that folder could not be told.
QString daCartellaDiLavoro(const QString &nome);

// The answer of a walk along a path from the root.
struct Controllo
{
    enum class Esito {
        Sicuro,       // nobody but the runner and the superuser may have written any of it
        AltriScrivono, // dove may have been written by someone else (stato tells who may)
        Collegamento, // a symbolic link on the way: the path is not the object's own
        Cambiato,     // the path now leads to something else than the object expected
        Illeggibile,  // a step could not be looked at (errore)
    };
    Esito esito = Esito::Illeggibile;
    QByteArray dove;    // the path of the component the answer is about
    struct stat stato{}; // its status, for AltriScrivono
    int errore = 0;     // errno, for Illeggibile
    QByteArray percorso; // the whole path asked about
    bool sicuro() const { return esito == Esito::Sicuro; }
};

// Walks the absolute path percorso from "/" one component at a time, never
// following a link, and asks altrui::scrivibileDaAltri of each component
// with the folder holding it, so that nothing on the way can have been
// replaced by another user. The folder that holds the program's files (the
// path's end when it is a folder, else the folder holding it) is asked
// about alone too: no one else may add a name there either. atteso, when
// not -1, is an open descriptor of what the path must lead to (the same
// device and inode), so that a path read once names the object known now.
// With soloIlCammino, the end is asked about its name only (a folder in
// which a new one is to be made).
Controllo controllaPercorso(const QByteArray &percorso, int atteso = -1, bool soloIlCammino = false);

// The start-time check: the executable, as /proc/self/exe names it, and
// every folder above it.
Controllo controllaEseguibile();

// The line the program says when the start-time check fails (no ending
// newline), on the terminal and in a window: it names what it found (the
// executable, a folder, a link) and says what to do. Each path is marked as
// one for the window (nomefile::inMessaggio); the terminal takes the line
// without the marks.
QByteArray rifiutoAvvio(const Controllo &c);
// The title of that window.
QString titoloRifiutoAvvio();

// Before the application object is made, so that the toolkit takes no
// plugin from the executable's folder: its plugin folders are the
// installed ones (and those the user names in QT_PLUGIN_PATH) only.
void escludiCartellaEseguibile();

} // namespace cartella
