#include "platform/office.h"

#include "file/descrittore.h"
#include "file/safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>

#include <memory>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace office {

// ---- Temporary documents ---------------------------------------------------
//
// Every document handed to its application is written into a private folder
// of the program's own ("quorvale", mode 0700) in the user's runtime folder
// ($XDG_RUNTIME_DIR) or, where there is none fit for use, in the user's
// cache folder; when neither can be used, in a fresh private folder made for
// the run in the temporary folder ("quorvale-documenti-" and six random
// characters). No other user can create or read anything there. Each run
// keeps its documents in a subfolder of its own ("<pid>-<8 hex digits>"),
// held by a lock file beside it ("<subfolder>.lock") for as long as the run
// lives. A run removes its subfolder when it ends; what a run that is no
// longer alive left (a crash, a power cut, a document handed over in its
// last minute) goes at the next start. The folder of a run that is still
// alive is never touched, so two instances of the program may export at the
// same time; nothing but the run folders the program makes is ever removed.

namespace {

// How long a document just handed to its application is left alone at the
// end of the run.
constexpr int kSecondiConsegna = 60;

const QString kCartella = QStringLiteral("quorvale");
const QString kPrefissoRiserva = QStringLiteral("quorvale-documenti-");

struct Sessione
{
    QString base;          // the private folder the run folder lies in
    bool riserva = false;  // base is this run's fresh folder in the temporary folder
    QString cartella;      // the run folder
    std::unique_ptr<QLockFile> blocco;
};

Sessione &sessione()
{
    static Sessione s;
    return s;
}

QByteArray nativo(const QString &percorso)
{
    return QFile::encodeName(percorso);
}

// The names a folder holds, "." and ".." aside; none when it cannot be
// listed.
QStringList nomiIn(const QString &cartella)
{
    QStringList nomi;
    const Descrittore fd(::open(nativo(cartella).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (fd.valido())
        for (const QByteArray &nome : filesicuro::nomiNellaCartella(fd.fd))
            nomi.append(QFile::decodeName(nome));
    return nomi;
}

// Whether the open folder holds, at any depth, a file (or a link)
// changed after dopo; its subfolders are entered, never through a link.
bool conRecenti(int cartella, time_t dopo)
{
    for (const QByteArray &nome : filesicuro::nomiNellaCartella(cartella)) {
        struct stat st;
        if (::fstatat(cartella, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            const Descrittore sotto(
                ::openat(cartella, nome.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sotto.valido() && conRecenti(sotto.fd, dopo))
                return true;
        } else if (st.st_mtime > dopo) {
            return true;
        }
    }
    return false;
}

// Whether a path is a real folder (with cartella) or a plain file of this
// user's, not a link; its mode bits go to *modo.
bool nostro(const QString &percorso, bool cartella, mode_t *modo = nullptr)
{
    struct stat st {};
    if (::lstat(nativo(percorso).constData(), &st) != 0)
        return false;
    if (modo)
        *modo = st.st_mode & 07777;
    return (cartella ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) && st.st_uid == ::geteuid();
}

// A folder of this user's that no one else may enter: a real folder (not a
// link), owned by the user, mode 0700 (put right when it is the user's own).
// With crea, a missing one is made.
bool cartellaPrivata(const QString &percorso, bool crea)
{
    const QByteArray nome = nativo(percorso);
    if (crea && ::mkdir(nome.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    mode_t modo = 0;
    if (!nostro(percorso, true, &modo))
        return false;
    return modo == 0700 || ::chmod(nome.constData(), 0700) == 0;
}

// A folder of the user's own that no other user may write into (the runtime
// folder must not even be readable by others).
bool cartellaDellUtente(const QString &percorso, mode_t vietati)
{
    struct stat st {};
    return ::stat(nativo(percorso).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
           && (st.st_mode & vietati) == 0;
}

QString cartellaAmbiente(const char *variabile)
{
    const QString valore = QFile::decodeName(qgetenv(variabile));
    return valore.startsWith(QLatin1Char('/')) ? QDir::cleanPath(valore) : QString();
}

// The lasting places of the private folder, in order of preference, each
// with the folder that holds it and whether that may be made.
struct Posto
{
    QString genitore;
    mode_t vietati;
    bool creaGenitore;
};

QList<Posto> postiStabili()
{
    QList<Posto> posti;
    const QString runtime = cartellaAmbiente("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        posti.append({runtime, 077, false});
    QString cache = cartellaAmbiente("XDG_CACHE_HOME");
    if (cache.isEmpty()) {
        const QString casa = cartellaAmbiente("HOME");
        if (!casa.isEmpty())
            cache = casa + QStringLiteral("/.cache");
    }
    if (!cache.isEmpty())
        posti.append({cache, 022, true});
    return posti;
}

// The private folder for this run's documents: one of the lasting places, or
// a fresh folder in the temporary folder (riserva set).
QString scegliBase(bool *riserva)
{
    *riserva = false;
    for (const Posto &p : postiStabili()) {
        if (p.creaGenitore && !QFileInfo::exists(p.genitore))
            ::mkdir(nativo(p.genitore).constData(), 0700);
        if (!cartellaDellUtente(p.genitore, p.vietati))
            continue;
        const QString base = p.genitore + QLatin1Char('/') + kCartella;
        if (cartellaPrivata(base, true))
            return base;
    }
    QByteArray modello = nativo(QDir::tempPath() + QLatin1Char('/') + kPrefissoRiserva + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(modello.data()))
        return QString();
    *riserva = true;
    return QFile::decodeName(modello);
}

std::unique_ptr<QLockFile> bloccoDi(const QString &cartella)
{
    // A lock is taken over when its owner is no longer running (or it cannot
    // be read and is old); the lock a live run holds on its file keeps it
    // whatever its age.
    return std::make_unique<QLockFile>(cartella + QStringLiteral(".lock"));
}

// This run's subfolder: its lock first, so that no other run takes the new
// folder for a leftover while it is being made.
QString cartellaSessione()
{
    Sessione &s = sessione();
    if (!s.cartella.isEmpty())
        return cartellaPrivata(s.cartella, false) ? s.cartella : QString();
    for (int tentativo = 0; tentativo < 16; ++tentativo) {
        // A lasting folder removed meanwhile is made again; a fresh one
        // that another start took for a leftover is replaced.
        if (s.base.isEmpty() || !cartellaPrivata(s.base, !s.riserva)) {
            s.base = scegliBase(&s.riserva);
            if (s.base.isEmpty())
                return QString();
        }
        const QString cartella = s.base + QLatin1Char('/')
            + QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid())
                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        auto blocco = bloccoDi(cartella);
        if (!blocco->tryLock(0))
            continue;
        if (::mkdir(nativo(cartella).constData(), 0700) == 0 && cartellaPrivata(cartella, false)) {
            s.cartella = cartella;
            s.blocco = std::move(blocco);
            return s.cartella;
        }
        blocco->unlock();
    }
    return QString();
}

// A fresh folder as the program makes it: a real folder of the user's, mode
// 0700 exactly.
bool comeFresca(const QString &percorso)
{
    mode_t modo = 0;
    return nostro(percorso, true, &modo) && modo == 0700;
}

// Removes from a private folder what runs that are no longer alive left:
// only run folders and their locks, by their names, that are the user's own.
void rimuoviRunConcluse(const QString &base)
{
    static const QRegularExpression nomeRun(QStringLiteral("^[0-9]+-[0-9a-f]{8}$"));
    const QDir dir(base);
    QSet<QString> run;
    for (const QString &v : nomiIn(base)) {
        const QString nome = v.endsWith(QLatin1String(".lock")) ? v.chopped(5) : v;
        if (nomeRun.match(nome).hasMatch())
            run.insert(nome);
    }
    for (const QString &nome : std::as_const(run)) {
        const QString cartella = dir.filePath(nome);
        const QString fileBlocco = cartella + QStringLiteral(".lock");
        if (cartella == sessione().cartella)
            continue;
        const bool conCartella = QFileInfo::exists(cartella) || QFileInfo(cartella).isSymLink();
        const bool conBlocco = QFileInfo::exists(fileBlocco) || QFileInfo(fileBlocco).isSymLink();
        if ((conCartella && !nostro(cartella, true)) || (conBlocco && !nostro(fileBlocco, false)))
            continue;
        auto blocco = bloccoDi(cartella);
        if (!blocco->tryLock(0))
            continue; // a run that is alive
        if (conCartella)
            QDir(cartella).removeRecursively();
        blocco->unlock();
    }
}

} // namespace

void rimuoviDocumentiPrecedenti()
{
    for (const Posto &p : postiStabili()) {
        const QString base = p.genitore + QLatin1Char('/') + kCartella;
        if (cartellaDellUtente(p.genitore, p.vietati) && cartellaPrivata(base, false))
            rimuoviRunConcluse(base);
    }
    // The fresh folders of earlier runs that could use no lasting place.
    static const QRegularExpression nomeRiserva(QLatin1Char('^') + kPrefissoRiserva + QStringLiteral("[A-Za-z0-9]{6}$"));
    const QDir tmp(QDir::tempPath());
    for (const QString &v : nomiIn(tmp.path())) {
        const QString base = tmp.filePath(v);
        if (!nomeRiserva.match(v).hasMatch() || base == sessione().base || !comeFresca(base))
            continue;
        rimuoviRunConcluse(base);
        ::rmdir(nativo(base).constData()); // only when nothing is left in it
    }
}

void rimuoviDocumentiDellaSessione()
{
    Sessione &s = sessione();
    if (!s.cartella.isEmpty()) {
        // A document handed over moments ago may not be open yet (a word
        // processor takes its time to start): the folder then stays,
        // unlocked, for the next start to remove.
        const Descrittore cartella(::open(nativo(s.cartella).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        const bool recente =
            cartella.valido() && conRecenti(cartella.fd, std::time(nullptr) - kSecondiConsegna);
        if (!recente)
            QDir(s.cartella).removeRecursively();
        if (s.blocco)
            s.blocco->unlock();
    }
    if (s.riserva)
        ::rmdir(nativo(s.base).constData()); // only when nothing is left in it
    s.blocco.reset();
    s.cartella.clear();
    s.base.clear();
    s.riserva = false;
}

QString cartellaDocumentiSessione()
{
    return sessione().cartella;
}

QString nuovoFileTemporaneo(const QString &suffisso)
{
    const QString cartella = cartellaSessione();
    if (cartella.isEmpty())
        return QString();
    QTemporaryFile f(cartella + QStringLiteral("/quorvale-XXXXXX") + suffisso);
    f.setAutoRemove(false);
    if (!f.open())
        return QString();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QString nome = f.fileName();
    f.close();
    return nome;
}

} // namespace office
