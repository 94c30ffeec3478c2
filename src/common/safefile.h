#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>

#include <functional>

// Checked file writing. A whole-file rewrite goes to a new temporary file in
// the same folder and is renamed over the target only when every write,
// flush and close succeeded, so a failure leaves the old file as it was.
// When the target is a symbolic link, the file it names is rewritten (the
// temporary file goes beside that file) and the link stays as it was.
//
// A temporary file is always one the program creates itself: its name ends
// in random characters, and it is created exclusively and never through a
// link, so that nothing another user placed in a shared folder (a file, a
// link to someone's file) is ever opened or written in its stead.
//
// Tests make a chosen step fail through the fault seam, and may fix the
// random part of the next temporary names.
namespace filesicuro {

enum class Passo { Apertura, Scrittura, Flush, Chiusura, Rinomina, Rimozione };

// The n-th occurrence (from 1) of the step fails, once, leaving errno set to
// numeroErrore (EIO, 5, unless told). Cleared by azzeraGuasti().
void iniettaGuasto(Passo passo, int occorrenza = 1, int numeroErrore = 5);
void azzeraGuasti();
// The random parts that the next temporary files try first, in order
// (random ones follow). Cleared by azzeraGuasti().
void fissaNomiTemporanei(const QStringList &parti);
// Called by every checked operation: true when this occurrence must fail.
bool guasto(Passo passo);

// The file that a path names: a symbolic link is followed, link after link,
// to the path it names in the end, which need not exist (a dangling link
// names a file still to be created). Any other path comes back as given.
// Empty, with errno set to ELOOP, when the links go round in a circle.
QString percorsoReale(const QString &percorso);

// Whole-file rewrite, atomically, of the file that percorso names. On failure errno still holds the error of
// the step that failed (the clean-up does not change it).
bool scriviTutto(const QString &percorso, const QByteArray &dati, QString *errore = nullptr);

// A new temporary file beside the file that percorso names, in the same
// folder: "." + that file's name + "." + six random letters and digits,
// created exclusively, without following a link, with mode 0600, and open
// for writing in f (which must be closed); its path goes to *temporaneo. A
// name already taken, by anything, is passed over for another. False, with
// errno set, when no file can be made there (a step of the seam: Apertura).
//
// The new file is made to stand where the old one stands for everyone who
// shares its folder: it gets the old file's owner where the system lets it
// (the superuser), its group, and then its permission bits (special bits
// too). When there is no old file, it is a new file under the user's
// file-creation mask. When the old file's group cannot be given (a user who
// is not a member of it), the rewrite goes on only if the group's bits grant
// nothing beyond what everyone else has, so that nobody loses access by it;
// otherwise no temporary file is left and the answer is false with errno
// EPERM, the old file untouched.
//
// From its creation until it is renamed over its target (rinomina) or
// discarded (scarta), the temporary file carries a write lock of this
// process (an open-file-description lock), which tells rimuoviRimasti that
// it is still being written.
bool creaTemporaneo(const QString &percorso, QFile &f, QString *temporaneo);
// Removes a temporary file that is not to be renamed (a failed rewrite),
// and gives up its lock.
void scarta(const QString &temporaneo);

// Removes from cartella the temporary files that rewrites killed half-way
// left behind: the names creaTemporaneo makes, for the files whose names
// nomeRiscritto accepts, and nothing else. Only plain files go (never a
// link, a folder or anything else), and only those that nobody is writing:
// a file that another process (of any user, on this machine or, where the
// file system passes locks on, another) keeps locked as above is left, and
// so is one changed in the last ten minutes, which covers the instant
// between a temporary file's creation and its lock, and file systems that
// give no locks. A file that cannot be looked at, locked or removed by this
// user is left as it is. The number of files removed.
int rimuoviRimasti(const QString &cartella, const std::function<bool(const QString &)> &nomeRiscritto);

// A lock (F_RDLCK or F_WRLCK) on the whole file, from its first byte.
struct flock tuttoIlFile(short tipo);

// Checked steps on an open file, each consulting the seam.
bool apri(QFile &f, QIODevice::OpenMode modo);
bool scriviA(QFile &f, qint64 posizione, const QByteArray &dati);
bool scrivi(QFile &f, const QByteArray &dati);
bool svuota(QFile &f);   // flush
bool chiudi(QFile &f);   // flush and close
bool rinomina(const QString &da, const QString &a); // replaces a; a temporary file's lock goes after it
bool rimuovi(const QString &percorso);

} // namespace filesicuro
