#pragma once

#include "file/cammino.h"
#include "file/descrittore.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <optional>

// Checked file reading and writing. Every file is reached through the
// walker (cammino.h), which follows a link only under its rule, and every
// later step is made relative to the folder it reached. Only plain files
// with one name are opened, and each is judged before it is opened: it is
// first opened as a path only (which has no effect on whatever stands
// there), judged by what that descriptor says (its type, its number of
// names, its owner, its size), and only then opened for reading or writing
// through that very descriptor, so that nothing swapped in at the name
// meanwhile is ever opened. A pipe, a socket, a device or a folder in a
// file's place is refused (errno EPERM, or EISDIR for a folder), and so is
// a file that has other names (hard links: EMLINK), which may be another
// archive or a file the user could not otherwise reach.
//
// A whole-file rewrite goes to a new temporary file in the same folder and
// takes the target's place only when every write, flush and close
// succeeded, and only in place of the file that was opened, so a failure
// leaves the old file as it was. When the target is a symbolic link, the
// file it names is rewritten (the temporary file goes beside that file) and
// the link stays as it was.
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
// The random part of a temporary file's name: six letters and digits, or
// the next one fissaNomiTemporanei gave.
QString parteCasuale();
// Called by every checked operation: true when this occurrence must fail.
bool guasto(Passo passo);

// Opens the plain file nome of the open folder cartella, judged before it
// is opened: opened as a path only, never through a link, then looked at,
// and opened with flag (O_RDONLY, O_WRONLY or O_RDWR, with O_APPEND) only
// when it is a plain file with one name (or any number, with altriNomi),
// through the descriptor already open, so that the file opened is the file
// judged. flag O_PATH hands back the path descriptor itself. *st, when
// given, gets its status. A descriptor, or -1 with errno set: ENOENT when
// nothing is there, ELOOP for a link, EISDIR for a folder, EPERM for
// anything else that is not a plain file, EMLINK for a file with other names.
//
// Where /proc is not mounted, a descriptor cannot be opened anew through
// itself: the file is then opened by its name, never following a link,
// never waiting and never becoming the controlling terminal, and the file
// opened is checked to be the one judged (EBUSY, or the errno above for what
// is not a plain file, when it is not). Something swapped in at the name in
// the instant between is then opened, at once and without waiting, but never
// read, written nor kept open.
int apriRegolare(int cartella, const QByteArray &nome, int flag, struct stat *st = nullptr, bool altriNomi = false);

// Opens for reading the plain file at the place reached, without following
// a link there: a descriptor, or -1 with errno set (ENOENT when missing;
// EACCES when a link of another user led to a file not of that user, or a
// link was put at the name after the walk; EMLINK for a file with other
// names; EFBIG when it is larger than massimo bytes, when given).
int apriInLettura(const cammino::Posto &posto, qint64 massimo = -1);
// The same, for the file percorso names.
int apriInLettura(const QString &percorso, qint64 massimo = -1);
// The whole content of the file percorso names, which the program never
// writes longer than massimo bytes. False, with errno set, when it cannot be
// read (ENOENT: it is not there; EFBIG: it is longer, and is not read).
bool leggiTutto(const QString &percorso, QByteArray *dati, qint64 massimo);
// The same for the file open for reading at fd, from where it stands.
bool leggiTutto(int fd, QByteArray *dati, qint64 massimo);

// What a rewrite left where another user moved the names of its folder
// while it put its new file in place, and exchanging them back did not
// bring them back as they were (errno ENOTRECOVERABLE): the names in the
// folder that now hold the new file and the file it was to replace, none
// when it is no longer there. What then stood at the temporary file's name
// was given another name, recuperato, which the clean-up of temporary
// files never removes.
struct Scompiglio
{
    QString cartella;     // the folder's path, as the system tells it
    QString destinazione; // the name that was rewritten
    QStringList nuovo;
    QStringList vecchio;
    QString recuperato;   // empty: nothing stood there
};

// Whole-file rewrite, atomically, of the file at the place reached (or that
// percorso names). On failure errno still holds the error of the step that
// failed (the clean-up does not change it); EBUSY when the name no longer
// names the file that was opened (something put there meanwhile), or a
// file made new finds its name taken; ENOTRECOVERABLE with *scompiglio
// (riscrivi) when names moved under it could not be put back.
bool scriviTutto(const cammino::Posto &posto, const QByteArray &dati, QString *errore = nullptr);
bool scriviTutto(const QString &percorso, const QByteArray &dati, QString *errore = nullptr);
// The same, the new content written by riempi into the temporary file
// (open for writing; its descriptor may be read back as well). False from
// riempi refuses the rewrite, errno as riempi left it (ECANCELED when it
// left none).
bool riscrivi(const cammino::Posto &posto, const std::function<bool(QFile &)> &riempi, QString *errore = nullptr,
              Scompiglio *scompiglio = nullptr);

// Who a new file is made for. Every file the program makes in a folder is
// made for everyone who may write that folder, whatever the user's
// file-creation mask: it gets the folder's group (where this user may give
// it; as the superuser, the folder's owner too) and read and write for each
// class of users (owner, group, others) that may write the folder. The
// classes that may not write the folder get what the mask leaves (Dati) or
// nothing (Blocco: the one-copy lock, which no mere reader may hold). Where
// the folder has a default ACL, the permissions the system gave the file
// from it stay as they are.
enum class Uso { Dati, Blocco };

// The permission bits of a new file of this owner and group in a folder of
// this owner, group and mode, under the file-creation mask maschera.
mode_t modoNuovo(uid_t proprietarioCartella, gid_t gruppoCartella, mode_t modoCartella, uid_t proprietario,
                 gid_t gruppo, Uso uso, mode_t maschera);
// Whether the open folder has a default ACL.
bool aclPredefinita(int cartella);
// Gives the file fd, made in the open folder cartella by this process, its
// owner, group and mode as above. False, with errno set, when the system
// refuses.
bool preparaNuovo(int fd, int cartella, Uso uso);

// Makes the new file nome in the open folder cartella for uso, already
// prepared (after prima, which may lock it) before anyone can open it by
// its name: it is made unnamed and then given its name, where the file
// system allows, or else made under its name (exclusively, never through a
// link) and prepared at once. The descriptor (read and write), or -1 with
// errno set: EEXIST when the name is taken. maschera, when given, stands
// for the user's file-creation mask (the install's files, whose modes do
// not depend on the installer's mask).
int creaNuovo(int cartella, const QByteArray &nome, Uso uso, const std::function<bool(int)> &prima = {},
              std::optional<mode_t> maschera = std::nullopt);

// The names the open folder cartella holds, "." and ".." aside, as one
// listing sees them; none when it cannot be listed.
QList<QByteArray> nomiNellaCartella(int cartella);

// Whether the name nome of the open folder cartella names the open file fd
// itself (not a link to it).
bool haIlNome(int fd, int cartella, const QByteArray &nome);

// Gives the file fd, which this process holds open and which stands at the
// name da of the open folder cartella, the name a, only where nothing
// stands at a: whatever is put there meanwhile stays. Renamed so that it
// replaces nothing (RENAME_NOREPLACE), or, on a file system without that
// rename (network and some FUSE ones), given a as a second name (which
// fails where the name is taken) before the name da goes, and only while
// da still names the file fd; otherwise the file loses the name a again
// (where a still names it), as it would be refused with two names. Where a
// file cannot have a second name either, it is not named at all. False,
// with errno set: EEXIST where a is taken, ENOENT where nothing stands at
// da, EBUSY where da no longer named the file fd.
bool nominaSeLibero(int fd, int cartella, const QByteArray &da, const QByteArray &a);

// The user's file-creation mask, read without changing it.
mode_t mascheraCreazione();

// Writes into the folder cartella are refused from now on (a copy of the
// program that runs without the folder's lock): every checked write, rewrite
// or removal there fails with EACCES, whether the file is named there or a
// link there leads elsewhere. An empty path lifts the refusal.
void vietaScritture(const QString &cartella);
// Whether writing the file at the place reached is refused that way.
bool scritturaVietata(const cammino::Posto &posto);

// The name of a temporary file beside the file at percorso, with the random
// part parte: ".quorvale-temp." + the file's name + "." + parte.
QString nomeTemporaneo(const QString &percorso, const QString &parte);

// A temporary file for a whole-file rewrite, beside its target and named by
// nomeTemporaneo with six random letters and digits; created exclusively,
// never through a link, so that nothing another user placed in a shared
// folder is ever opened or written in its stead. The object owns the file's
// descriptor, a descriptor of its folder, and the file's write lock (an
// open-file-description lock, which tells rimuoviRimasti that the file is
// still being written) until the file is put in place or the object ends; a
// file not put in place is removed then.
//
// The file is made to stand where the old one stands for everyone who
// shares its folder: it gets the old file's owner where the system lets it
// (the superuser), its group, its permission bits (special bits too) and
// its ACL, all read from the old file's open descriptor. A file made new
// follows Uso::Dati. When the old file's group cannot be given (a user who
// is not a member of it), the rewrite goes on only if the group's bits
// grant nothing beyond what everyone else has, so that nobody loses access
// by it; otherwise crea fails with EPERM.
//
// It takes the old file's place in one step: the two names are exchanged
// (renameat2 with RENAME_EXCHANGE), and what came out under the temporary
// name is removed only once it is known to be the old file that was
// opened; anything else (a file put at the target's name meanwhile) is
// exchanged back at once, and the rewrite is refused. So a file swapped in
// at the target's name is never replaced, however the names move; should
// they move again before the exchange back, the rewrite tells where each
// file now is (scompiglio()). A file made new takes a name that nothing
// holds: renamed so that it replaces nothing (RENAME_NOREPLACE), or, on a
// file system without that rename, given the name as a second name
// (which fails where the name is taken) before the temporary name goes.
class FileTemporaneo
{
public:
    FileTemporaneo() = default;
    ~FileTemporaneo();
    FileTemporaneo(const FileTemporaneo &) = delete;
    FileTemporaneo &operator=(const FileTemporaneo &) = delete;

    // Beside the file at the place reached, which vecchio holds open (-1:
    // there is none, the file is made new). False, with errno set, when no
    // file can be made there (a step of the seam: Apertura), or when the old
    // file has other names (EMLINK).
    bool crea(const cammino::Posto &posto, int vecchio);
    // The same for the file percorso names, opened here.
    bool crea(const QString &percorso);
    // Open for writing until chiudi() or metti().
    QFile &file() { return m_file; }
    // The temporary file's name in its folder.
    const QByteArray &nome() const { return m_nome; }
    // Flushes, syncs and closes the file, then puts it in the old file's
    // place, provided the target's name still names the old file (or, for a
    // file made new, still names nothing); its lock goes after. On failure
    // the file is still owned, and goes with the object; EBUSY when the name
    // named something else (or, for a file made new, anything);
    // ENOTRECOVERABLE when names moved under it could not be put back.
    bool metti();
    // Removes the file now.
    void scarta();
    // Where the files stand after metti() failed with ENOTRECOVERABLE.
    const Scompiglio &scompiglio() const { return m_scompiglio; }

private:
    bool nostro(const QByteArray &nome) const;
    bool mettiNuovo();
    bool rimettiDopoLoScambio();
    void descriviScompiglio();

    QFile m_file;
    Descrittore m_fd;
    Descrittore m_cartella;
    QByteArray m_nome;
    QByteArray m_destinazione;
    bool m_nuovo = true;
    IdFile m_vecchio;
    Scompiglio m_scompiglio;
};

// Removes from cartella the temporary files that rewrites killed half-way
// left behind: the names FileTemporaneo makes, for the files whose names
// nomeRiscritto accepts, and nothing else. Only plain files go (never a
// link, a folder or anything else), and only those that no rewrite is
// writing: a file that another process (of any user, on this machine or,
// where the file system passes locks on, another) holds write-locked as
// above is left, and so is one changed in the last ten minutes (file
// systems that give no locks). A file that cannot be looked at, locked or
// removed by this user is left as it is. A copy that runs without its
// folder's lock (vietaScritture) removes nothing, in any folder. The number
// of files removed.
int rimuoviRimasti(const QString &cartella, const std::function<bool(const QString &)> &nomeRiscritto);
int rimuoviRimasti(int cartella, const std::function<bool(const QString &)> &nomeRiscritto);

// A lock (F_RDLCK or F_WRLCK) on the whole file, from its first byte.
struct flock tuttoIlFile(short tipo);

// Checked steps on an open file, each consulting the seam. apri() opens the
// plain file at the place reached (as apriInLettura, no larger than
// massimo, when given): for writing, only where writes are not refused, and
// a file it creates (*creato) is made as Uso::Dati says; for reading or
// writing, a file a link of another user led to only if it is that user's,
// and a new one never there.
bool apri(QFile &f, const cammino::Posto &posto, QIODevice::OpenMode modo, bool *creato = nullptr,
          qint64 massimo = -1);
bool scriviA(QFile &f, qint64 posizione, const QByteArray &dati);
bool scrivi(QFile &f, const QByteArray &dati);
bool svuota(QFile &f);   // flush
bool chiudi(QFile &f);   // flush and close
// Removes the plain file percorso names (through a link at its end, under
// the rule: the link stays). Only the name goes: a file with other names
// keeps them.
bool rimuovi(const QString &percorso);

} // namespace filesicuro
