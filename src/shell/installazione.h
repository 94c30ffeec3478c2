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
    QString programma; // where the program goes (made when missing)
    QString dati;      // the data folder apart from it (made when missing); empty: the program folder
    QString menu;      // the applications folder for the desktop entry; empty: no entry
};

// The program's files the build lays out and the install copies.
QStringList fileDelProgramma();
// The file names the install gives the program's icon and its menu entry.
inline const QString kIcona = QStringLiteral("quorvale.png");
inline const QString kVoceMenu = QStringLiteral("quorvale.desktop");

// The content of a new password store, holding the first password.
QByteArray archivioPasswordNuovo();

// The desktop entry that starts the program eseguibile on the data folder
// dati (none: its own folder), with the icon icona. Empty when a path
// cannot be written in a desktop entry (a control character in it).
QByteArray voceMenu(const QString &eseguibile, const QString &dati, const QString &icona);

// Installs. False, with *errore naming the folder or file and the reason,
// when something cannot be done: what was done before stays (the program's
// files each replaced whole or not at all). *avvisi: what the user should
// know that did not stop the install.
bool installa(const Richiesta &r, QString *errore, QStringList *avvisi);

} // namespace installazione
