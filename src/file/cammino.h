#pragma once

#include "file/descrittore.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>

// The one way to a file of the program: a path is walked component by
// component from an open folder, never named whole to the system, so that
// nothing swapped on the way after a step was checked can send a later step
// elsewhere. Every later step (open, status, temporary file, sync, rename,
// removal) is made relative to the folder reached.
//
// A symbolic link met on the way (a folder above, or the file itself) is
// followed only when it belongs to the user running the program, to the
// superuser (who alone could have placed it, /home moved to another disk,
// say), or to the owner of what it points to: the rule the system itself
// keeps in folders with the sticky bit. So a link that another member of a
// shared folder's group placed there never sends a read or a write to a file
// that is not theirs.
namespace cammino {

// A file reached: the folder that holds it, open, and its name there. The
// file itself need not exist.
class Posto
{
public:
    Posto() = default;
    Posto(Posto &&) noexcept = default;
    Posto &operator=(Posto &&) noexcept = default;

    bool valido() const { return m_cartella.valido(); }
    // The folder, opened as a path only (for the *at calls).
    int cartella() const { return m_cartella.fd; }
    // The file's name in it: one component, never "." nor "..".
    const QByteArray &nome() const { return m_nome; }
    // Whether the path's own last component was a link, followed here.
    bool collegamento() const { return m_collegamento; }
    // Whether the file found at the name may be used: a link of another
    // user was followed to it only if it is that user's (owner), and it may
    // not be made anew there (a dangling link of another user).
    bool proprietarioAmmesso(uid_t proprietario) const;
    bool creabile() const { return m_dovuto == kNessuno; }
    // The folders (device and inode) in which the name was looked up: the
    // path's own folder, and that of each link followed at its end.
    using Id = IdFile;
    const QList<Id> &cartelleDelNome() const { return m_cartelleDelNome; }
    // A new descriptor of the folder, for a file object that outlives this one.
    int duplicaCartella() const;

private:
    friend bool raggiungi(int, const QByteArray &, Posto *, bool);
    static constexpr uid_t kNessuno = uid_t(-1);
    Descrittore m_cartella;
    QByteArray m_nome;
    bool m_collegamento = false;
    uid_t m_dovuto = kNessuno;
    QList<Id> m_cartelleDelNome;
};

// Walks to the file that percorso names (relative paths from the working
// folder; its bytes as nomefile::perSistema gives them). With seguiUltimo, a
// link at the end is followed too, under the rule; otherwise the link itself
// is the file reached. False, with errno set: ENOENT or ENOTDIR when a
// folder on the way is missing, EACCES when a link breaks the rule (or a
// folder cannot be searched), ELOOP when links go round, EISDIR when the
// path ends in a folder ("/", ".", "..").
bool raggiungi(const QString &percorso, Posto *posto, bool seguiUltimo = true);
// The same for percorso relative to the open folder cartella (an absolute
// one from the root, as above): the folder itself is not looked up again
// by any name.
bool raggiungi(int cartella, const QByteArray &percorso, Posto *posto, bool seguiUltimo = true);

// Opens the folder percorso names, reached the same way (a link at its end
// under the rule too): a descriptor for reading its entries (elenco) or as
// a path only. -1, with errno set, on failure.
int apriCartella(const QString &percorso, bool elenco = false);

// Where the walk to the folder percorso (as apriCartella walks it) stops
// because this user may not search a folder on the way, one above it: that
// folder, opened as a path only. -1 when the walk does not stop there (it
// goes through, or stops for another reason: a missing folder, a link
// against the rule).
int cartellaChiusa(const QString &percorso);

// The user whose links are followed without question: the one the system
// checks permissions for.
uid_t utente();

} // namespace cammino
