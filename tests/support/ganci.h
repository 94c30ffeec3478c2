#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Hooks in the file calls of the test program itself, so that a test can act
// at an exact moment of a file operation: another user swapping a folder
// right after the program looked at it, say. The C library's calls that name
// a file (open, openat, stat, lstat, fstatat, statx, readlink, readlinkat,
// rename, renameat, renameat2, linkat, unlinkat, and their 64-bit names) are
// interposed here, for the program and Qt alike, as the library preloaded
// into the real program interposes its calls there. A call names the file
// its name reaches: a name relative to a folder descriptor is taken with
// that folder's present path.
//
// Only the tests that include this header get it linked in; the others call
// the C library as ever. Each hook runs once; the action itself calls the C
// library directly.
namespace ganci {

struct Chiamata
{
    const char *funzione = ""; // as the C library names it: "openat", "renameat2"...
    QByteArray percorso;       // the whole name reached (each of a rename's two names in turn)
    int flag = 0;              // the opening flags of an open call; 0 for the others
};

enum class Momento { Prima, Dopo };

// Runs azione once, right before or right after the first call for which
// quale is true.
void allaChiamata(Momento momento, const std::function<bool(const Chiamata &)> &quale,
                  const std::function<void()> &azione);
// The same for the first call that names percorso.
void allaChiamata(Momento momento, const QString &percorso, const std::function<void()> &azione);
// The whole name by which the calls name percorso (a path whose folder
// exists): its folder's path without links in it, and its own name.
QByteArray nomeIntero(const QString &percorso);
// Whether the call is a lookup of the file without opening it (openat with
// O_PATH), as a walk from folder to folder makes.
bool ricerca(const Chiamata &c);
// Runs azione once, right before the first temporary file of a rewrite is
// made: an unnamed file (O_TMPFILE), or one made under a name that starts
// with ".quorvale-temp.".
void primaDelTemporaneo(const std::function<void()> &azione);
// Whether unnamed files are refused (EOPNOTSUPP), as on the file systems
// that make none (network and FUSE ones).
void senzaFileSenzaNome(bool rifiuta);
// Whether two names are never exchanged in one step, nor a file renamed
// only where its new name is free (renameat2 with RENAME_EXCHANGE or
// RENAME_NOREPLACE fails with EINVAL, but for the hooks' own actions), as
// on the file systems that cannot (NFS, some FUSE ones).
void senzaScambio(bool rifiuta);
// How many hooks have not run yet.
int inAttesa();
// Drops every hook and lets unnamed files be made, and names exchanged,
// again.
void azzera();

} // namespace ganci
