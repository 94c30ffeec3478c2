#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// The program's two folders:
// - the data folder (called the program folder, as the user knows it): the
//   year archives, the registries, the margins, the password store and the
//   one-copy lock. It is the folder named as the program's first argument,
//   or else the executable's own folder, so that a single user's folder
//   holding the program keeps working as it is;
// - the folder of the program's own files: the executable, the user guide
//   and the blank form, read from beside the executable whatever the data
//   folder.
// Tests point either elsewhere.
namespace cartella {

QString programma();
void impostaProgramma(const QString &percorso); // empty: back to the executable's folder

QString propri();
void impostaPropri(const QString &percorso); // empty: back to the executable's folder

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
// newline).
QByteArray rifiutoAvvio(const Controllo &c);

// Before the application object is made, so that the toolkit takes no
// plugin from the executable's folder: its plugin folders are the
// installed ones (and those the user names in QT_PLUGIN_PATH) only.
void escludiCartellaEseguibile();

} // namespace cartella
