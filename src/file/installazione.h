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
    QString menu;      // the applications folder for the desktop entry; empty: no entry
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
// when something cannot be done: what was done before stays (the program's
// files each replaced whole or not at all). *avvisi: what the user should
// know that did not stop the install. Paths are taken as nomefile reads a
// name, bytes as given; an install that writes a menu entry (r.menu) is
// refused before anything is made when a folder the entry names is not
// UTF-8, which an entry is.
bool installa(const Richiesta &r, QString *errore, QStringList *avvisi);

// Judges the program folder (and the data folder, when named) of r as the
// install would, making and writing nothing: true when the install may go
// there, else false with *errore as the install would say it. The build's
// files are not looked at; r.menu only says whether an entry would be
// written (its folder is not judged).
bool verifica(const Richiesta &r, QString *errore);

} // namespace installazione
