/*
 * Intercepts the process's own C library file calls so that a test can act between their steps.
 * Each extern "C" wrapper finds the C library's function once with dlsym(RTLD_NEXT) and routes the
 * call through sorveglia. sorveglia turns the call's one or two names into whole paths and runs
 * the Prima hooks the call sets off. It then makes the real call, runs the Dopo hooks the same
 * way, and gives back the real call's result and errno. Hooks go into one mutex-guarded list, and
 * a chosen hook is taken out of it before it runs.
 */
#include "ganci.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ganci {

namespace {

// One registered hook; when temporaneo is set, quale is never consulted.
struct Gancio
{
    Momento momento = Momento::Dopo;
    bool temporaneo = false; // the first temporary file, not a call chosen by quale
    std::function<bool(const Chiamata &)> quale;
    std::function<void()> azione;
};

std::mutex g_mutex;
// Held as shared pointers, so a hook taken out of the list stays alive while it runs after the
// lock is released.
std::vector<std::shared_ptr<Gancio>> g_ganci;
std::atomic<bool> g_senzaFileSenzaNome{false};
std::atomic<bool> g_senzaScambio{false};
// Hooks waiting, or unnamed files refused: otherwise every call goes
// straight through.
std::atomic<bool> g_attivi{false};
// Set while a hook is chosen or run, so that its own calls go straight
// through.
thread_local bool g_dentro = false;

template <class F>
F vera(const char *nome)
{
    // RTLD_NEXT yields the next definition after this one, which is the C library's, not these
    // wrappers again.
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, nome));
}

// Asked for when first needed: Qt's own start-up may read a link before
// this file's variables are set.
ssize_t veraReadlink(const char *nome, char *b, size_t n)
{
    static const auto f = vera<ssize_t (*)(const char *, char *, size_t)>("readlink");
    return f(nome, b, n);
}

void aggiornaAttivi()
{
    // Called with g_mutex held, after each change to the list or to g_senzaFileSenzaNome.
    g_attivi = !g_ganci.empty() || g_senzaFileSenzaNome;
}

// The whole name that nome reaches from the folder open as cartella.
QByteArray intero(int cartella, const char *nome)
{
    if (!nome)
        return QByteArray();
    if (nome[0] == '/')
        return QByteArray(nome);
    char b[PATH_MAX];
    QByteArray base;
    if (cartella == AT_FDCWD) {
        if (::getcwd(b, sizeof b))
            base = b;
    } else {
        char p[64];
        std::snprintf(p, sizeof p, "/proc/self/fd/%d", cartella);
        // veraReadlink gets the descriptor's path from /proc/self/fd without passing through the
        // readlink wrapper. readlink adds no terminating zero, so its length n is used. Descriptor
        // 7 open on /tmp/a with nome "b" gives "/tmp/a/b". If the link cannot be read, base stays
        // empty and the result is "/b".
        const ssize_t n = veraReadlink(p, b, sizeof b);
        if (n > 0)
            base = QByteArray(b, int(n));
    }
    if (!*nome)
        return base; // the descriptor's own file (AT_EMPTY_PATH)
    if (!base.endsWith('/'))
        base += '/';
    return base + nome;
}

struct Nome
{
    int cartella = AT_FDCWD;
    const char *nome = nullptr;
};

bool creaTemporaneo(int flag, const char *nome)
{
    // O_TMPFILE includes O_DIRECTORY's bit, so the whole mask is compared; a plain directory open
    // is not taken for a temporary file.
    if ((flag & O_TMPFILE) == O_TMPFILE)
        return true;
    if (!(flag & O_CREAT) || !nome)
        return false;
    const char *barra = std::strrchr(nome, '/');
    // Only the last part of the name counts, and only with O_CREAT: "/x/.quorvale-temp.1" opened
    // with O_CREAT matches.
    return QByteArray(barra ? barra + 1 : nome).startsWith(".quorvale-temp.");
}

// Takes out the hooks of this moment that the call sets off.
std::vector<std::shared_ptr<Gancio>> scelti(Momento momento, const std::vector<Chiamata> &chiamate, bool temporaneo)
{
    std::vector<std::shared_ptr<Gancio>> scelti;
    const std::lock_guard<std::mutex> l(g_mutex);
    for (auto it = g_ganci.begin(); it != g_ganci.end();) {
        // quale runs with g_mutex held, so it must not call anything here that locks it. A rename
        // matches when either of its names does, and one call can set off several hooks.
        const Gancio &g = **it;
        bool scatta = false;
        if (g.momento == momento) {
            if (g.temporaneo) {
                scatta = temporaneo;
            } else {
                for (const Chiamata &c : chiamate)
                    scatta = scatta || g.quale(c);
            }
        }
        if (scatta) {
            scelti.push_back(*it);
            it = g_ganci.erase(it);
        } else {
            ++it;
        }
    }
    // Once the last hook is out, g_attivi falls back to false unless unnamed files are refused,
    // and later calls skip all of this.
    aggiornaAttivi();
    return scelti;
}

template <class Ritorno, class Chiama>
Ritorno sorveglia(const char *funzione, int flag, Nome a, Nome b, Chiama &&chiama)
{
    // g_dentro makes the file calls of intero, of quale and of the actions pass straight through.
    if (!g_attivi || g_dentro)
        return chiama();
    // No hook fires for a refused call, so a primaDelTemporaneo hook keeps waiting for the next
    // temporary file that is actually made.
    if ((flag & O_TMPFILE) == O_TMPFILE && g_senzaFileSenzaNome) {
        errno = EOPNOTSUPP;
        return Ritorno(-1);
    }
    g_dentro = true;
    std::vector<Chiamata> chiamate;
    for (const Nome &n : {a, b})
        if (n.nome)
            chiamate.push_back(Chiamata{funzione, intero(n.cartella, n.nome), flag});
    // Whether the call makes a temporary file is judged from its first name only.
    const bool temporaneo = creaTemporaneo(flag, a.nome);
    for (const auto &g : scelti(Momento::Prima, chiamate, temporaneo))
        g->azione();
    g_dentro = false;
    const Ritorno r = chiama();
    // The Dopo actions can change errno, so the real call's value is kept here and restored at the
    // end.
    const int numeroErrore = errno;
    g_dentro = true;
    for (const auto &g : scelti(Momento::Dopo, chiamate, temporaneo))
        g->azione();
    g_dentro = false;
    errno = numeroErrore;
    return r;
}

mode_t modoDi(int flag, va_list ap)
{
    // glibc's __OPEN_NEEDS_MODE is true for O_CREAT and O_TMPFILE. The mode travels through the
    // variable arguments as int, by promotion.
    return __OPEN_NEEDS_MODE(flag) ? mode_t(va_arg(ap, int)) : 0;
}

void aggiungi(const std::shared_ptr<Gancio> &g)
{
    const std::lock_guard<std::mutex> l(g_mutex);
    g_ganci.push_back(g);
    aggiornaAttivi();
}

} // namespace

void allaChiamata(Momento momento, const std::function<bool(const Chiamata &)> &quale,
                  const std::function<void()> &azione)
{
    auto g = std::make_shared<Gancio>();
    g->momento = momento;
    g->quale = quale;
    g->azione = azione;
    aggiungi(g);
}

void allaChiamata(Momento momento, const QString &percorso, const std::function<void()> &azione)
{
    // The name is resolved now, at registration, so the folder must exist at this point. A later
    // swap of the folder does not change what is matched.
    const QByteArray nome = nomeIntero(percorso);
    allaChiamata(momento, [nome](const Chiamata &c) { return c.percorso == nome; }, azione);
}

QByteArray nomeIntero(const QString &percorso)
{
    // The folder's path as the system tells it back.
    const bool dentro = g_dentro;
    // g_dentro is saved and restored because this can be called from inside a hook action, where
    // it is already set; while it is set, QFileInfo's own calls bypass the hooks. With /tmp/l a
    // link to /srv/d, "/tmp/l/f" gives "/srv/d/f". When the folder cannot be resolved, percorso is
    // encoded as given.
    g_dentro = true;
    const QFileInfo fi(percorso);
    const QString cartella = QFileInfo(fi.path()).canonicalFilePath();
    g_dentro = dentro;
    return QFile::encodeName(cartella.isEmpty() ? percorso : cartella + QLatin1Char('/') + fi.fileName());
}

bool ricerca(const Chiamata &c)
{
    // Matches open, open64, openat and openat64 with O_PATH. The other calls carry flag 0 and so
    // never match.
    return (c.flag & O_PATH) && QByteArray(c.funzione).startsWith("open");
}

void primaDelTemporaneo(const std::function<void()> &azione)
{
    auto g = std::make_shared<Gancio>();
    g->momento = Momento::Prima;
    g->temporaneo = true;
    g->azione = azione;
    aggiungi(g);
}

void senzaFileSenzaNome(bool rifiuta)
{
    const std::lock_guard<std::mutex> l(g_mutex);
    g_senzaFileSenzaNome = rifiuta;
    aggiornaAttivi();
}

void senzaScambio(bool rifiuta)
{
    // Not part of g_attivi, so no lock is taken here; renameat2 reads it directly.
    g_senzaScambio = rifiuta;
}

int inAttesa()
{
    const std::lock_guard<std::mutex> l(g_mutex);
    return int(g_ganci.size());
}

void azzera()
{
    // Hooks already taken out by scelti and still running are not affected.
    const std::lock_guard<std::mutex> l(g_mutex);
    g_ganci.clear();
    g_senzaFileSenzaNome = false;
    g_senzaScambio = false;
    aggiornaAttivi();
}

} // namespace ganci

// The interposed calls: each passes to the C library's own.

using ganci::Nome;
using ganci::sorveglia;
using ganci::vera;

extern "C" {

int open(const char *nome, int flag, ...)
{
    // The mode is read from the variable arguments only when the flags need one, and is passed on
    // either way.
    va_list ap;
    va_start(ap, flag);
    const mode_t modo = ganci::modoDi(flag, ap);
    va_end(ap);
    static const auto f = vera<int (*)(const char *, int, ...)>("open");
    return sorveglia<int>("open", flag, Nome{AT_FDCWD, nome}, Nome{}, [&] { return f(nome, flag, modo); });
}

int open64(const char *nome, int flag, ...)
{
    va_list ap;
    va_start(ap, flag);
    const mode_t modo = ganci::modoDi(flag, ap);
    va_end(ap);
    static const auto f = vera<int (*)(const char *, int, ...)>("open64");
    return sorveglia<int>("open64", flag, Nome{AT_FDCWD, nome}, Nome{}, [&] { return f(nome, flag, modo); });
}

int openat(int cartella, const char *nome, int flag, ...)
{
    va_list ap;
    va_start(ap, flag);
    const mode_t modo = ganci::modoDi(flag, ap);
    va_end(ap);
    static const auto f = vera<int (*)(int, const char *, int, ...)>("openat");
    return sorveglia<int>("openat", flag, Nome{cartella, nome}, Nome{},
                          [&] { return f(cartella, nome, flag, modo); });
}

int openat64(int cartella, const char *nome, int flag, ...)
{
    va_list ap;
    va_start(ap, flag);
    const mode_t modo = ganci::modoDi(flag, ap);
    va_end(ap);
    static const auto f = vera<int (*)(int, const char *, int, ...)>("openat64");
    return sorveglia<int>("openat64", flag, Nome{cartella, nome}, Nome{},
                          [&] { return f(cartella, nome, flag, modo); });
}

int stat(const char *nome, struct stat *st) __THROW
{
    static const auto f = vera<int (*)(const char *, struct stat *)>("stat");
    // stat and the other calls that do not open pass flag 0, so they never count as a temporary
    // file or as a lookup.
    return sorveglia<int>("stat", 0, Nome{AT_FDCWD, nome}, Nome{}, [&] { return f(nome, st); });
}

int stat64(const char *nome, struct stat64 *st) __THROW
{
    static const auto f = vera<int (*)(const char *, struct stat64 *)>("stat64");
    return sorveglia<int>("stat64", 0, Nome{AT_FDCWD, nome}, Nome{}, [&] { return f(nome, st); });
}

int lstat(const char *nome, struct stat *st) __THROW
{
    static const auto f = vera<int (*)(const char *, struct stat *)>("lstat");
    return sorveglia<int>("lstat", 0, Nome{AT_FDCWD, nome}, Nome{}, [&] { return f(nome, st); });
}

int lstat64(const char *nome, struct stat64 *st) __THROW
{
    static const auto f = vera<int (*)(const char *, struct stat64 *)>("lstat64");
    return sorveglia<int>("lstat64", 0, Nome{AT_FDCWD, nome}, Nome{}, [&] { return f(nome, st); });
}

int fstatat(int cartella, const char *nome, struct stat *st, int opzioni) __THROW
{
    static const auto f = vera<int (*)(int, const char *, struct stat *, int)>("fstatat");
    return sorveglia<int>("fstatat", 0, Nome{cartella, nome}, Nome{}, [&] { return f(cartella, nome, st, opzioni); });
}

int fstatat64(int cartella, const char *nome, struct stat64 *st, int opzioni) __THROW
{
    static const auto f = vera<int (*)(int, const char *, struct stat64 *, int)>("fstatat64");
    return sorveglia<int>("fstatat64", 0, Nome{cartella, nome}, Nome{},
                          [&] { return f(cartella, nome, st, opzioni); });
}

int statx(int cartella, const char *nome, int opzioni, unsigned int maschera, struct statx *st) __THROW
{
    static const auto f = vera<int (*)(int, const char *, int, unsigned int, struct statx *)>("statx");
    return sorveglia<int>("statx", 0, Nome{cartella, nome}, Nome{},
                          [&] { return f(cartella, nome, opzioni, maschera, st); });
}

ssize_t readlink(const char *nome, char *b, size_t n) __THROW
{
    return sorveglia<ssize_t>("readlink", 0, Nome{AT_FDCWD, nome}, Nome{},
                              [&] { return ganci::veraReadlink(nome, b, n); });
}

ssize_t readlinkat(int cartella, const char *nome, char *b, size_t n) __THROW
{
    static const auto f = vera<ssize_t (*)(int, const char *, char *, size_t)>("readlinkat");
    return sorveglia<ssize_t>("readlinkat", 0, Nome{cartella, nome}, Nome{}, [&] { return f(cartella, nome, b, n); });
}

int rename(const char *da, const char *a) __THROW
{
    static const auto f = vera<int (*)(const char *, const char *)>("rename");
    return sorveglia<int>("rename", 0, Nome{AT_FDCWD, da}, Nome{AT_FDCWD, a}, [&] { return f(da, a); });
}

int renameat(int cda, const char *da, int ca, const char *a) __THROW
{
    static const auto f = vera<int (*)(int, const char *, int, const char *)>("renameat");
    return sorveglia<int>("renameat", 0, Nome{cda, da}, Nome{ca, a}, [&] { return f(cda, da, ca, a); });
}

int renameat2(int cda, const char *da, int ca, const char *a, unsigned int opzioni) __THROW
{
    static const auto f = vera<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    // The refusal comes before sorveglia, so a refused call sets off no hook. The g_dentro test
    // lets the hooks' own actions still exchange names or rename without replacing.
    if ((opzioni & (RENAME_EXCHANGE | RENAME_NOREPLACE)) && ganci::g_senzaScambio && !ganci::g_dentro) {
        errno = EINVAL;
        return -1;
    }
    return sorveglia<int>("renameat2", 0, Nome{cda, da}, Nome{ca, a}, [&] { return f(cda, da, ca, a, opzioni); });
}

int linkat(int cda, const char *da, int ca, const char *a, int opzioni) __THROW
{
    static const auto f = vera<int (*)(int, const char *, int, const char *, int)>("linkat");
    return sorveglia<int>("linkat", 0, Nome{cda, da}, Nome{ca, a}, [&] { return f(cda, da, ca, a, opzioni); });
}

int unlinkat(int cartella, const char *nome, int opzioni) __THROW
{
    static const auto f = vera<int (*)(int, const char *, int)>("unlinkat");
    return sorveglia<int>("unlinkat", 0, Nome{cartella, nome}, Nome{}, [&] { return f(cartella, nome, opzioni); });
}

} // extern "C"
