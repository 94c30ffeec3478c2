#include "platform/copiaunica.h"

#include "file/altrui.h"
#include "file/cammino.h"
#include "file/descrittore.h"
#include "file/nomefile.h"
#include "file/safefile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// How it stays sound with starts racing each other:
// - a copy runs only while it holds the write lock of the file that the
//   lock's name names, checked after the lock is taken (a file replaced
//   meanwhile sends it round again);
// - the file at the lock's name is replaced only by the holder of
//   ".quorvale.lock.new" (held the same way: locked, then the name checked),
//   and only while it holds a read lock on the file it replaces, so that no
//   copy holds that file then nor can take it until the new one is in place.

namespace copiaunica {

namespace {
// The lock file this process holds, and its folder.
Descrittore g_blocco;
QString g_cartella;

// Rounds through the lock before giving up (each is short; another round
// follows only when the file was replaced under this start).
constexpr int kGiri = 20;
// How long a start waits for another one's replacement of the file.
constexpr auto kPausa = std::chrono::milliseconds(10);
constexpr int kPause = 300;
// Seconds after which a ".quorvale.lock.new" that could never be opened is
// taken as left behind.
constexpr long kAbbandonato = 2;

// What the system answers when the file system gives no locks (EINVAL:
// a kernel or file system without locks of open files).
bool senzaBlocchi(int numeroErrore)
{
    return numeroErrore == ENOLCK || numeroErrore == EINVAL || numeroErrore == EOPNOTSUPP;
}

// The lock of the open file: 0, or the errno.
int blocca(int fd, short tipo)
{
    struct flock l = filesicuro::tuttoIlFile(tipo);
    return ::fcntl(fd, F_OFD_SETLK, &l) == 0 ? 0 : errno;
}

// The folder: who may write it.
struct Cartella
{
    QString percorso;
    Descrittore fd; // opened as a path only
    uid_t proprietario = 0;
    gid_t gruppo = 0;
    mode_t modo = 0;
    bool acl = false; // a default ACL decides the files' permissions

    // Whether a file gives nothing to a class that may not write the folder.
    bool adatto(const struct stat &st) const
    {
        if (acl)
            return true;
        const mode_t dovuto = filesicuro::modoNuovo(proprietario, gruppo, modo, st.st_uid, st.st_gid,
                                                    filesicuro::Uso::Blocco, 0);
        return (st.st_mode & 0666 & ~dovuto) == 0;
    }
};

// Gives a lock file this user made (or, as the superuser, any) its owner,
// group and mode: the superuser hands it to the folder's owner, so that a
// start as the superuser leaves nothing the owner cannot use.
void sistema(const Cartella &c, int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return;
    if (::geteuid() != 0 && st.st_uid != ::geteuid())
        return;
    filesicuro::preparaNuovo(fd, c.fd.fd, filesicuro::Uso::Blocco);
}

// One step of the lock.
struct Passo
{
    enum Tipo { Presa, Ripeti, Sostituisci, Fine } tipo;
    Esito esito = Esito::InUso; // with Fine
    const char *file = nullptr; // with Fine: the file concerned
    Descrittore fd{};           // with Presa: the lock file, held
    qint64 titolare = -1;       // with Fine and InUso: the holder's user, when it said
};

Passo fine(Esito e, const char *file) { return {Passo::Fine, e, file, {}}; }

Passo presa(Descrittore fd) { return {Passo::Presa, Esito::Riservata, nullptr, std::move(fd)}; }

Passo inUso(qint64 titolare)
{
    Passo p = fine(Esito::InUso, nullptr);
    p.titolare = titolare;
    return p;
}

// When a process started, as the system counts it (the 22nd field of its
// /proc status line): with its number, it names one process for good.
// *proprietario, when given, gets the user it runs as (the owner of its
// folder in /proc). Both are read from that one folder, held open, so that
// they tell of the same process. Empty when the process is not there (or
// not to be seen).
QByteArray avvioDelProcesso(qint64 pid, uid_t *proprietario = nullptr)
{
    const QByteArray cartella = "/proc/" + QByteArray::number(pid);
    const Descrittore processo(::open(cartella.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!processo.valido() || ::fstat(processo.fd, &st) != 0)
        return QByteArray();
    const Descrittore stato(::openat(processo.fd, "stat", O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!stato.valido())
        return QByteArray();
    char testo[4096];
    const ssize_t n = ::read(stato.fd, testo, sizeof testo);
    if (n <= 0)
        return QByteArray();
    const QByteArray riga(testo, qsizetype(n));
    // The command's name, between parentheses, may hold anything.
    const qsizetype fine = riga.lastIndexOf(')');
    const QList<QByteArray> campi = riga.mid(fine + 2).split(' ');
    if (fine < 0 || campi.size() < 20)
        return QByteArray();
    if (proprietario)
        *proprietario = st.st_uid;
    return campi.at(19);
}

// The holder says who it is in the file it holds: its user's number, its
// process and when that started, on one line. What a copy of an older
// version holds says nothing.
void scriviTitolare(int fd)
{
    const qint64 pid = ::getpid();
    const QByteArray riga = QByteArray::number(qulonglong(altrui::esecutore())) + ' ' + QByteArray::number(pid) + ' '
                            + avvioDelProcesso(pid) + '\n';
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, riga.constData(), size_t(riga.size()), 0) != riga.size()) {
        // Half a line names no one.
        const int vuoto = ::ftruncate(fd, 0);
        Q_UNUSED(vuoto)
    }
}

// The user whose copy holds the open lock file, as it said: -1 when it
// said nothing readable, when the process it named is no longer there
// (what a copy that ended left, read in the instant before the copy that
// has just taken the lock says who it is), or when that process runs as
// another user (every user who may write the folder may write the file,
// and name anyone in it).
qint64 leggiTitolare(int fd)
{
    char testo[96];
    const ssize_t n = ::pread(fd, testo, sizeof testo, 0);
    if (n <= 0)
        return -1;
    const QList<QByteArray> campi = QByteArray(testo, int(n)).split('\n').constFirst().split(' ');
    if (campi.size() != 3)
        return -1;
    bool uidLetto = false;
    bool pidLetto = false;
    const qulonglong uid = campi.at(0).toULongLong(&uidLetto);
    const qint64 pid = campi.at(1).toLongLong(&pidLetto);
    if (!uidLetto || !pidLetto || pid <= 0 || uid >= qulonglong(uid_t(-1)) || campi.at(2).isEmpty())
        return -1;
    uid_t proprietario = uid_t(-1);
    if (avvioDelProcesso(pid, &proprietario) != campi.at(2) || proprietario != uid_t(uid))
        return -1;
    return qint64(uid);
}

const QByteArray &nome()
{
    static const QByteArray n = nomefile::perSistema(nomeFile());
    return n;
}

const QByteArray &nomeNuovo()
{
    static const QByteArray n = nomefile::perSistema(nomeFileNuovo());
    return n;
}

// What this user can tell of the file at the lock's name without the
// right to use it: whether a copy holds it (a write lock on a plain file).
// Only a plain file is opened.
enum class Visto { Tenuto, Libero, Illeggibile };
struct Guardato
{
    Visto visto;
    qint64 titolare = -1; // with Tenuto
};
Guardato guardaIlFile(const Cartella &c)
{
    // Asked about its lock only, whatever other names it has.
    const Descrittore fd(filesicuro::apriRegolare(c.fd.fd, nome(), O_RDONLY, nullptr, true));
    if (fd.fd < 0) { // nothing there, or nothing a copy can hold
        const int errore = errno;
        return {errore == ENOENT || errore == ELOOP || errore == EISDIR || errore == EPERM ? Visto::Libero
                                                                                          : Visto::Illeggibile};
    }
    struct flock l = filesicuro::tuttoIlFile(F_WRLCK);
    if (::fcntl(fd.fd, F_OFD_GETLK, &l) == 0 && l.l_type == F_WRLCK)
        return {Visto::Tenuto, leggiTitolare(fd.fd)};
    return {Visto::Libero};
}

// The file at the lock's name, as it is.
Passo diretto(const Cartella &c)
{
    // Judged before it is opened: only a plain file is ever opened. One
    // with other names may be another file of the folder or one of the
    // superuser's: it is never used, nor given the lock file's owner and
    // mode, but replaced.
    struct stat st;
    Descrittore fd(filesicuro::apriRegolare(c.fd.fd, nome(), O_RDWR, &st));
    if (!fd.valido() && errno == ENOENT)
        return {Passo::Sostituisci};
    if (!fd.valido() && errno == EISDIR)
        return fine(Esito::Inservibile, nome().constData());
    if (!fd.valido() && (errno == ELOOP || errno == EPERM))
        return {Passo::Sostituisci}; // a link, a pipe, a device: no copy's lock
    if (!fd.valido() || !c.adatto(st)) {
        fd.chiudi();
        // A file to replace, unless a copy runs with it: then nothing is
        // touched. One that cannot even be read cannot be replaced either
        // (no copy may hold it meanwhile).
        const Guardato g = guardaIlFile(c);
        switch (g.visto) {
        case Visto::Tenuto:
            return inUso(g.titolare);
        case Visto::Illeggibile:
            return fine(Esito::Inservibile, nome().constData());
        case Visto::Libero:
            break;
        }
        return {Passo::Sostituisci};
    }
    const int errore = blocca(fd.fd, F_WRLCK);
    if (errore == 0) {
        // Who holds it, said at once: a start kept out meanwhile finds what
        // a copy that ended left, and names no one.
        scriviTitolare(fd.fd);
        if (!filesicuro::haIlNome(fd.fd, c.fd.fd, nome()))
            return {Passo::Ripeti};
        sistema(c, fd.fd);
        return presa(std::move(fd));
    }
    if (senzaBlocchi(errore))
        return fine(Esito::SenzaBlocchi, nome().constData());
    if (errore != EAGAIN && errore != EACCES)
        return fine(Esito::Inservibile, nome().constData());
    // Who holds it: a copy holds a write lock; a read lock alone is not a
    // copy (a replacement under way, or a process that may read the file).
    struct flock l = filesicuro::tuttoIlFile(F_WRLCK);
    const bool letto = ::fcntl(fd.fd, F_OFD_GETLK, &l) == 0;
    const int erroreLettura = errno;
    const qint64 titolare = letto && l.l_type == F_WRLCK ? leggiTitolare(fd.fd) : -1;
    fd.chiudi();
    if (!letto)
        return senzaBlocchi(erroreLettura) ? fine(Esito::SenzaBlocchi, nome().constData())
                                           : fine(Esito::Inservibile, nome().constData());
    if (l.l_type == F_WRLCK)
        return inUso(titolare);
    if (l.l_type == F_RDLCK)
        return {Passo::Sostituisci};
    return {Passo::Ripeti};
}

// Holds ".quorvale.lock.new": a fresh file, locked and given the lock
// file's mode before it gets its name (so that whatever a start killed at
// any instant leaves there can be used, and so removed, by everyone who may
// write the folder). A file left there by a start that ended meanwhile is
// removed (once held); one held by another start is waited for.
Passo prendiNuovo(const Cartella &c)
{
    for (int giri = 0, pause = 0; pause < kPause && giri < 10 * kPause; ++giri) {
        int erroreBlocco = 0;
        Descrittore fd(filesicuro::creaNuovo(c.fd.fd, nomeNuovo(), filesicuro::Uso::Blocco, [&](int nuovo) {
            erroreBlocco = blocca(nuovo, F_WRLCK);
            // Who holds it is said before it may become the lock file.
            if (erroreBlocco == 0)
                scriviTitolare(nuovo);
            errno = erroreBlocco;
            return erroreBlocco == 0;
        }));
        if (fd.valido()) {
            if (!filesicuro::haIlNome(fd.fd, c.fd.fd, nomeNuovo()))
                continue;
            return presa(std::move(fd));
        }
        if (erroreBlocco != 0)
            return senzaBlocchi(erroreBlocco) ? fine(Esito::SenzaBlocchi, nome().constData())
                                              : fine(Esito::Inservibile, nomeNuovo().constData());
        if (errno == EACCES || errno == EPERM || errno == EROFS)
            return fine(Esito::SoloLettura, nullptr); // the folder cannot be written after all
        if (errno != EEXIST)
            return fine(Esito::Inservibile, nomeNuovo().constData());

        // There already: another start's, or left by one that ended. Only a
        // plain file with one name is opened; anything else is no start's
        // and stays.
        fd.prendi(filesicuro::apriRegolare(c.fd.fd, nomeNuovo(), O_RDWR));
        if (!fd.valido()) {
            if (errno == ENOENT)
                continue; // gone meanwhile
            if (errno != EACCES)
                return fine(Esito::Inservibile, nomeNuovo().constData());
            // Never given its mode: made where files are made under their
            // name at once, by a start killed before it could give it (or by
            // an older version). A start at work gives it within moments,
            // and checks its name after, so an old one goes.
            struct stat st;
            if (::fstatat(c.fd.fd, nomeNuovo().constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
                && std::time(nullptr) - st.st_ctime > kAbbandonato) {
                if (::unlinkat(c.fd.fd, nomeNuovo().constData(), 0) == 0)
                    continue;
            }
            std::this_thread::sleep_for(kPausa);
            ++pause;
            continue;
        }
        const int errore = blocca(fd.fd, F_WRLCK);
        if (errore != 0) {
            fd.chiudi();
            if (senzaBlocchi(errore))
                return fine(Esito::SenzaBlocchi, nome().constData());
            if (errore != EAGAIN && errore != EACCES)
                return fine(Esito::Inservibile, nomeNuovo().constData());
            std::this_thread::sleep_for(kPausa); // another start's replacement
            ++pause;
            continue;
        }
        if (!filesicuro::haIlNome(fd.fd, c.fd.fd, nomeNuovo()))
            continue;
        // Left by a start that ended: held now, so it goes.
        ::unlinkat(c.fd.fd, nomeNuovo().constData(), 0);
    }
    return fine(Esito::Inservibile, nomeNuovo().constData());
}

// Replaces the file at the lock's name with a new one, unless a copy holds it.
Passo sostituisci(const Cartella &c)
{
    Passo nuovo = prendiNuovo(c);
    if (nuovo.tipo != Passo::Presa)
        return nuovo;
    // Gives ".quorvale.lock.new" up, with the step's end.
    const auto rinuncia = [&](Passo p) {
        ::unlinkat(c.fd.fd, nomeNuovo().constData(), 0);
        nuovo.fd.chiudi();
        return p;
    };

    // Only a plain file is opened (and locked), whatever other names it
    // has; a link, a pipe or a device is no copy's lock, and is replaced.
    bool mancante = false;
    Descrittore vecchio(filesicuro::apriRegolare(c.fd.fd, nome(), O_RDONLY, nullptr, true));
    if (!vecchio.valido() && errno == ENOENT)
        mancante = true;
    else if (!vecchio.valido() && errno != ELOOP && errno != EPERM)
        return rinuncia(fine(Esito::Inservibile, nome().constData()));
    if (vecchio.valido()) {
        // No copy may hold it while it is replaced.
        const int errore = blocca(vecchio.fd, F_RDLCK);
        if (errore != 0) {
            const qint64 titolare = leggiTitolare(vecchio.fd);
            vecchio.chiudi();
            if (senzaBlocchi(errore))
                return rinuncia(fine(Esito::SenzaBlocchi, nome().constData()));
            if (errore == EAGAIN || errore == EACCES)
                return rinuncia(inUso(titolare));
            return rinuncia(fine(Esito::Inservibile, nome().constData()));
        }
    }

    // Nothing to replace: nothing made meanwhile is replaced either, on
    // every file system.
    const bool spostato =
        mancante ? filesicuro::nominaSeLibero(nuovo.fd.fd, c.fd.fd, nomeNuovo(), nome())
                 : ::renameat(c.fd.fd, nomeNuovo().constData(), c.fd.fd, nome().constData()) == 0;
    const int erroreSpostamento = errno;
    // Its read lock goes only now that the new file has the name.
    vecchio.chiudi();
    if (!spostato) {
        if (erroreSpostamento == ENOENT || (mancante && erroreSpostamento == EBUSY))
            return {Passo::Ripeti}; // taken away from under this start: the name is no longer its own
        if (erroreSpostamento == EEXIST)
            return rinuncia({Passo::Ripeti});
        // The folder does not let this user replace the file (the sticky
        // bit and a file of another user), or the system cannot.
        return rinuncia(fine(Esito::Inservibile, nome().constData()));
    }
    if (!filesicuro::haIlNome(nuovo.fd.fd, c.fd.fd, nome()))
        return {Passo::Ripeti};
    return presa(std::move(nuovo.fd));
}

// A user who may only read the folder takes no lock; a copy that may write
// it and runs is still seen, where the file can be read.
Passo guarda(const Cartella &c)
{
    const Guardato g = guardaIlFile(c);
    return g.visto == Visto::Tenuto ? inUso(g.titolare) : fine(Esito::SoloLettura, nullptr);
}
} // namespace

QString nomeFile()
{
    return QStringLiteral(".quorvale.lock");
}

QString nomeFileNuovo()
{
    return QStringLiteral(".quorvale.lock.new");
}

Risultato riserva(const QString &cartella)
{
    const QString pulita = QDir::cleanPath(cartella);
    if (g_blocco.valido()) {
        if (pulita == g_cartella)
            return {Esito::Riservata, pulita + QLatin1Char('/') + nomeFile()};
        rilascia();
    }
    const auto risultato = [&](Esito e, const char *file) {
        const QByteArray quale(file ? file : nome().constData());
        return Risultato{e, pulita + QLatin1Char('/') + nomefile::daSistema(quale)};
    };

    Cartella c;
    c.fd.prendi(cammino::apriCartella(pulita));
    struct stat st;
    if (!c.fd.valido() || ::fstat(c.fd.fd, &st) != 0)
        return risultato(Esito::SoloLettura, nullptr); // no folder: nothing to change either
    c.percorso = pulita;
    c.proprietario = st.st_uid;
    c.gruppo = st.st_gid;
    c.modo = st.st_mode;
    c.acl = filesicuro::aclPredefinita(c.fd.fd);

    Passo p = fine(Esito::Inservibile, nome().constData());
    if (::faccessat(c.fd.fd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        p = guarda(c);
    } else {
        for (int giro = 0; giro < kGiri; ++giro) {
            p = diretto(c);
            if (p.tipo == Passo::Sostituisci)
                p = sostituisci(c);
            if (p.tipo == Passo::Fine && p.esito == Esito::SoloLettura)
                p = guarda(c);
            if (p.tipo == Passo::Presa || p.tipo == Passo::Fine)
                break;
            p = fine(Esito::Inservibile, nome().constData());
        }
    }
    if (p.tipo == Passo::Presa) {
        g_blocco = std::move(p.fd);
        g_cartella = pulita;
        return risultato(Esito::Riservata, nullptr);
    }
    Risultato r = risultato(p.esito, p.file);
    r.titolare = p.titolare;
    return r;
}

bool tenuta(const QString &cartella)
{
    return g_blocco.valido() && QDir::cleanPath(cartella) == g_cartella;
}

void rilascia()
{
    g_blocco.chiudi();
    g_cartella.clear();
}

} // namespace copiaunica
