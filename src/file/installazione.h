#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The install: the program's own files, laid out by the build, go into a
// program folder where nobody but the installer and the superuser may
// write; a data folder gets the password store it lacks; the desktop's
// applications menu gets an entry that starts the installed program on its
// data folder. Safe as the superuser and as anyone: every folder is
// reached one component at a time and every later step is made relative to
// it, every file is made new under the program's own rules (the folder's
// group, a failed group change being an error, and the mode the program
// gives its files), and nothing that exists is replaced by name in a
// folder that another user may write.
namespace installazione {

struct Richiesta
{
    QString origine;   // the build's folder of the program's files
    QString archivio;  // the build's password store holding the first password
    QString programma; // where the program goes (made when missing)
    QString dati;      // the data folder apart from it (made when missing); empty: the program folder
    QString menu;      // the installer's own applications folder for the desktop entry; empty: no entry
    QString menuDiTutti; // everyone's applications folder, for the entry of everyone's install (below)
    QString casa;      // the installer's home folder, shown as ~ in the entry's title; empty: none
};

// The program's files the build lays out and the install copies: the
// executable first, the icon last.
QStringList fileDelProgramma();
// The name the program's icon has among them.
inline const QString kIcona = QStringLiteral("quorvale.png");
// The desktop entry of the single user's own install (casa/Quorvale, on
// its own folder): "Quorvale", as ever.
inline const QString kVoceMenu = QStringLiteral("quorvale.desktop");

// The desktop entry of an install whose data folder is dati (absolute),
// by the installer whose home is casa (empty: none): its file name in the
// applications folder and its title. Each data folder has its own, so that
// installs on different data folders stand side by side in a menu and a
// reinstall replaces its own entry only: the single user's casa/Quorvale
// has quorvale.desktop, "Quorvale"; any other "quorvale-" and the folder's
// path, "Quorvale (" and the path, with casa shown as ~, ")".
QString nomeVoceMenu(const QString &dati, const QString &casa);
QString titoloVoceMenu(const QString &dati, const QString &casa);

// The desktop entry titled titolo that starts the program eseguibile on
// the data folder dati (none: its own folder), with the icon icona. Empty
// when a path cannot be written in a desktop entry (a control character in
// it).
QByteArray voceMenu(const QString &eseguibile, const QString &dati, const QString &icona,
                    const QString &titolo = QStringLiteral("Quorvale"));

// Installs. False, with *errore naming the folder or file and the reason,
// when something cannot be done. Whatever the rules refuse is refused
// before anything is made (as verifica says it); what fails later takes
// away what this install made (its new folders, and the files it made
// where none stood), while a file of the program it replaced stays
// replaced, whole; a menu entry that cannot be written at the very end
// leaves the program installed, and is said as a failure. *avvisi: what
// the user should know that did not stop the install.
//
// The install gives what it makes the modes it needs, whatever the
// installer's mask: only the installer writes the program's folders and
// files and the menu entry, which everyone may read (for everyone's
// install, whatever the mask: the superuser's with a data folder apart,
// but for root logged in on its own with a data folder of its own private
// group, which is root's own install as any user's is; everyone's entry
// goes into r.menuDiTutti, where it is given);
// the password store is made as the program makes its files, for each
// class that may write the data folder, the others reading at most.
//
// Paths are taken as nomefile reads a name, bytes as given; an install that
// writes a menu entry (r.menu) is refused before anything is made when a
// folder the entry names is not UTF-8, which an entry is.
bool installa(const Richiesta &r, QString *errore, QStringList *avvisi);

// Judges the install of r by the install's own rules, making and writing
// nothing: true when the install may go ahead, with what it would warn of
// in *avvisi (a data folder that users outside its group may read), else
// false with *errore as the install would say it. The rules: the program
// folder (and every folder above it) is written by nobody but the
// installer and root, and no default ACL would open its files to others;
// the installer may give the files the group of their folder; a data
// folder apart is written by nobody outside its group (its mode, an ACL
// entry, or a default ACL opening its new files); what stands at the
// store's name is a store the program can use, judged by what it holds
// with the reader the program signs in with; for everyone's install, the
// data folder's group may reach the program and the data folder; and, when
// an entry would be written (r.menu), the folders it names are UTF-8, and
// its folder (or the folder it would be made in) is written by nobody else
// but may be written by the installer, and holds no folder at the entry's
// name. The build's files are not looked at.
bool verifica(const Richiesta &r, QString *errore, QStringList *avvisi);

// A word (a path) as a shell's command line takes it, unchanged: as it is
// when it holds only letters, digits and characters no shell reads
// specially, else in single quotes; a name that is no UTF-8 text (or holds
// a control character) as nomefile shows it, $'...'.
QString perLaShell(const QString &parola);

// The command, run in the program's sources, that prepares the data folder
// dati (anew, its store deleted) for the program installed in programma:
// scripts/install with both folders, through sudo where the program folder
// is root's, whose install is root's too (but for root itself, logged in
// on its own, who runs it as it is). Each folder is marked as a path for a
// message (nomefile::segnato); a terminal takes the command without the
// marks (nomefile::senzaSegni).
QString comandoCartellaDati(const QString &dati, const QString &programma);

} // namespace installazione
