// Preloaded (LD_PRELOAD) into the real program by the one-copy test, so that
// the test meets the program as a user does without a seam in the program:
// - every message box is written on standard output (title, text, buttons,
//   default button, whether it carries the program's icon, each box ended
//   by a record separator) and answered by
//   clicking the button named in QUORVALE_SONDA_RISPOSTA (its text), or the
//   box's default button;
// - with QUORVALE_SONDA_SENZA_BLOCCHI set, every lock call on the program's
//   lock files fails with ENOLCK, as on a file system that gives no locks;
// - QUORVALE_SONDA_PAUSA_SOSTITUZIONE holds the start just before it
//   renames ".quorvale.lock.new" over the lock file, and
//   QUORVALE_SONDA_PAUSA_BLOCCO just before its first write lock of
//   ".quorvale.lock", until the file the variable names exists: the file
//   named by QUORVALE_SONDA_SEGNALE is made when the pause begins, so that
//   a test can start a rival meanwhile and let the start go on when the
//   rival has got where it wants it;
// - QUORVALE_SONDA_SEGNALE_ATTESA names a file made when the start finds
//   ".quorvale.lock.new" held by another start (and waits for its
//   replacement);
// - QUORVALE_SONDA_PARTENZA names a start line: right before it takes the
//   data folder's lock, the start waits for a read lock on that file, which
//   the test holds write-locked, so that starts that race are let go at
//   the same instant (the system wakes every waiter at once);
// - QUORVALE_SONDA_UCCIDI kills the start at one step of making
//   ".quorvale.lock.new": "fchmod" as the new file gets its mode, "linkat"
//   as it gets its name, "renameat" as it replaces the lock file;
// - with QUORVALE_SONDA_FINESTRE naming a file, the name of each window
//   the program shows is added to it, a line each, once it is shown;
// - with QUORVALE_SONDA_OSSERVA naming a folder, every call that names a
//   file in it (opening it, a folder listing, a status, an access check, a
//   canonical path), however the name is given, is written
//   as one line, the call and the whole name, into the file named by
//   QUORVALE_SONDA_REGISTRO;
// - with QUORVALE_SONDA_FINESTRE set, each window the program shows is
//   written on standard output too, as a record of two fields: "finestra"
//   and its name (a record that the reading of boxes passes over), so that a
//   test can wait for the sign-in window to appear.

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <QByteArrayList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// A message box is run by QDialog::exec; any other dialog runs as ever.
int QDialog::exec()
{
    auto *box = qobject_cast<QMessageBox *>(this);
    if (!box) {
        using Exec = int (*)(QDialog *);
        static const Exec vero = reinterpret_cast<Exec>(::dlsym(RTLD_NEXT, "_ZN7QDialog4execEv"));
        return vero(this);
    }
    QStringList pulsanti;
    for (QAbstractButton *b : box->buttons())
        pulsanti << b->text();
    QAbstractButton *predefinito = box->defaultButton();
    // The text as the user reads it: the invisible joiners that keep each
    // name on one line aside, and the blanks of a path as blanks.
    const QString testo = QString(box->text()).remove(QChar(0x2060)).replace(QChar(QChar::Nbsp), QLatin1Char(' '));
    const QByteArray record = (box->windowTitle() + QChar(0x1f) + testo + QChar(0x1f)
                               + pulsanti.join(QLatin1Char('/')) + QChar(0x1f)
                               + (predefinito ? predefinito->text() : QString()) + QChar(0x1f)
                               + (box->windowIcon().isNull() ? QChar(u'0') : QChar(u'1')) + QChar(0x1e))
                                  .toUtf8();
    std::fwrite(record.constData(), 1, size_t(record.size()), stdout);
    std::fflush(stdout);

    QAbstractButton *scelto = predefinito ? predefinito : box->escapeButton();
    const QString risposta = qEnvironmentVariable("QUORVALE_SONDA_RISPOSTA");
    for (QAbstractButton *b : box->buttons())
        if (b->text() == risposta)
            scelto = b;
    if (scelto)
        scelto->click();
    return result();
}

void QWidget::show()
{
    using Show = void (*)(QWidget *);
    static const Show vero = reinterpret_cast<Show>(::dlsym(RTLD_NEXT, "_ZN7QWidget4showEv"));
    vero(this);
    const QByteArray finestre = qgetenv("QUORVALE_SONDA_FINESTRE");
    if (finestre.isEmpty() || !isWindow())
        return;
    const QByteArray riga = objectName().toUtf8() + '\n';
    const int fd = ::open(finestre.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        if (::write(fd, riga.constData(), size_t(riga.size())) != riga.size())
            std::fprintf(stderr, "sonda: cannot note window %s\n", riga.constData());
        ::close(fd);
    }
}

namespace {

// Writes each window shown on standard output.
class OsservaFinestre : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        auto *w = qobject_cast<QWidget *>(oggetto);
        if (evento->type() == QEvent::Show && w && w->isWindow() && !qobject_cast<QMessageBox *>(w)) {
            const QByteArray record
                = (QStringLiteral("finestra") + QChar(0x1f) + w->objectName() + QChar(0x1e)).toUtf8();
            std::fwrite(record.constData(), 1, size_t(record.size()), stdout);
            std::fflush(stdout);
        }
        return false;
    }
};

void osservaFinestre()
{
    if (!qEnvironmentVariableIsEmpty("QUORVALE_SONDA_FINESTRE"))
        QCoreApplication::instance()->installEventFilter(new OsservaFinestre(QCoreApplication::instance()));
}
Q_COREAPP_STARTUP_FUNCTION(osservaFinestre)

bool comandoDiBlocco(int comando)
{
    switch (comando) {
    case F_GETLK:
    case F_SETLK:
    case F_SETLKW:
    case F_OFD_GETLK:
    case F_OFD_SETLK:
    case F_OFD_SETLKW:
        return true;
    default:
        return false;
    }
}

// A lock call on one of the program's lock files, to be refused.
bool rifiuta(int fd, int comando)
{
    if (!comandoDiBlocco(comando) || qEnvironmentVariableIsEmpty("QUORVALE_SONDA_SENZA_BLOCCHI"))
        return false;
    char collegamento[64];
    char percorso[4096];
    std::snprintf(collegamento, sizeof collegamento, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(collegamento, percorso, sizeof percorso - 1);
    if (n <= 0)
        return false;
    percorso[n] = '\0';
    const char *nome = std::strrchr(percorso, '/');
    // The lock files, and a file still unnamed that is to become one.
    return nome
           && (std::strncmp(nome + 1, ".quorvale.lock", 14) == 0
               || (nome[1] == '#' && std::strstr(nome, " (deleted)") != nullptr));
}

// The name of the file an open descriptor is on (empty when unknown).
QByteArray nomeDi(int fd)
{
    char collegamento[64];
    char percorso[4096];
    std::snprintf(collegamento, sizeof collegamento, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(collegamento, percorso, sizeof percorso - 1);
    if (n <= 0)
        return QByteArray();
    const QByteArray p(percorso, int(n));
    return p.mid(p.lastIndexOf('/') + 1);
}

QByteArray base(const char *percorso)
{
    const QByteArray p(percorso);
    return p.mid(p.lastIndexOf('/') + 1);
}

void uccidiSe(const char *fase)
{
    if (qEnvironmentVariable("QUORVALE_SONDA_UCCIDI") == QLatin1String(fase))
        ::kill(::getpid(), SIGKILL);
}

void segnala(const char *variabile)
{
    const QByteArray segnale = qgetenv(variabile);
    if (!segnale.isEmpty())
        ::close(::open(segnale.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
}

// The pause named by the variable, once per process: until the file the
// variable names exists (a minute at most, so that a test that failed
// cannot hold the start for ever).
void pausa(const char *variabile)
{
    static QByteArrayList fatte;
    const QByteArray fine = qgetenv(variabile);
    if (fine.isEmpty() || fatte.contains(variabile))
        return;
    fatte << variabile;
    segnala("QUORVALE_SONDA_SEGNALE");
    for (int volta = 0; volta < 6000 && ::access(fine.constData(), F_OK) != 0; ++volta)
        ::usleep(10000);
}

// The start line of a race, once per process: waited for in the lock
// call itself, which a test reads in the process's entry of /proc.
void attendiPartenza()
{
    static bool fatta = false;
    const char *linea = std::getenv("QUORVALE_SONDA_PARTENZA");
    if (!linea || fatta)
        return;
    fatta = true;
    const int fd = int(::syscall(SYS_openat, AT_FDCWD, linea, O_RDONLY | O_CLOEXEC));
    if (fd < 0)
        return;
    struct flock l = {};
    l.l_type = F_RDLCK;
    l.l_whence = SEEK_SET;
    ::syscall(SYS_fcntl, fd, F_OFD_SETLKW, &l);
    ::close(fd);
}

using Fcntl = int (*)(int, int, ...);

int inoltra(const char *simbolo, int fd, int comando, void *argomento)
{
    static Fcntl fcntlVero = reinterpret_cast<Fcntl>(::dlsym(RTLD_NEXT, "fcntl"));
    static Fcntl fcntl64Vero = reinterpret_cast<Fcntl>(::dlsym(RTLD_NEXT, "fcntl64"));
    if (rifiuta(fd, comando)) {
        errno = ENOLCK;
        return -1;
    }
    if (comando == F_OFD_SETLK && static_cast<struct flock *>(argomento)->l_type == F_WRLCK
        && nomeDi(fd) == ".quorvale.lock")
        pausa("QUORVALE_SONDA_PAUSA_BLOCCO");
    Fcntl vero = simbolo[5] == '6' && fcntl64Vero ? fcntl64Vero : fcntlVero;
    const int esito = vero(fd, comando, argomento);
    const int errore = errno;
    if (esito != 0 && (errore == EAGAIN || errore == EACCES) && comando == F_OFD_SETLK
        && static_cast<struct flock *>(argomento)->l_type == F_WRLCK && nomeDi(fd) == ".quorvale.lock.new")
        segnala("QUORVALE_SONDA_SEGNALE_ATTESA");
    errno = errore;
    return esito;
}

// The watched calls: written plainly, with the C library only, since
// they may run before the toolkit (or anything else) is ready.
void osserva(const char *funzione, int cartella, const char *nome)
{
    static const char *const osservata = std::getenv("QUORVALE_SONDA_OSSERVA");
    static const char *const registro = std::getenv("QUORVALE_SONDA_REGISTRO");
    if (!osservata || !registro || !nome)
        return;
    char intero[PATH_MAX * 2];
    if (nome[0] == '/') {
        std::snprintf(intero, sizeof intero, "%s", nome);
    } else {
        char base[PATH_MAX];
        ssize_t n = -1;
        if (cartella == AT_FDCWD) {
            n = ::getcwd(base, sizeof base) ? ssize_t(std::strlen(base)) : -1;
        } else {
            char collegamento[64];
            std::snprintf(collegamento, sizeof collegamento, "/proc/self/fd/%d", cartella);
            n = ::syscall(SYS_readlinkat, AT_FDCWD, collegamento, base, sizeof base - 1);
        }
        if (n < 0)
            return;
        base[n] = '\0';
        std::snprintf(intero, sizeof intero, "%s/%s", base, nome);
    }
    const size_t lunghezza = std::strlen(osservata);
    if (std::strncmp(intero, osservata, lunghezza) != 0 || intero[lunghezza] != '/')
        return;
    const int fd = int(::syscall(SYS_openat, AT_FDCWD, registro, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (fd < 0)
        return;
    char riga[PATH_MAX * 2 + 64];
    const int n = std::snprintf(riga, sizeof riga, "%s %s\n", funzione, intero);
    if (n > 0 && ::write(fd, riga, size_t(std::min<int>(n, int(sizeof riga) - 1))) < 0)
        std::fputs("sonda: registro non scrivibile\n", stderr);
    ::close(fd);
}

template<typename F>
F vera(const char *simbolo)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, simbolo));
}

mode_t modoDi(int flag, va_list &a)
{
    return (flag & O_CREAT) || (flag & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(a, int)) : 0;
}

} // namespace

extern "C" {

#define SONDA_APERTURA(simbolo)                                                                                       \
    int simbolo(const char *nome, int flag, ...)                                                                      \
    {                                                                                                                 \
        va_list a;                                                                                                    \
        va_start(a, flag);                                                                                            \
        const mode_t modo = modoDi(flag, a);                                                                          \
        va_end(a);                                                                                                    \
        osserva(#simbolo, AT_FDCWD, nome);                                                                            \
        static const auto f = vera<int (*)(const char *, int, ...)>(#simbolo);                                       \
        return f(nome, flag, modo);                                                                                   \
    }
#define SONDA_APERTURA_AT(simbolo)                                                                                    \
    int simbolo(int cartella, const char *nome, int flag, ...)                                                        \
    {                                                                                                                 \
        va_list a;                                                                                                    \
        va_start(a, flag);                                                                                            \
        const mode_t modo = modoDi(flag, a);                                                                          \
        va_end(a);                                                                                                    \
        osserva(#simbolo, cartella, nome);                                                                            \
        static const auto f = vera<int (*)(int, const char *, int, ...)>(#simbolo);                                  \
        return f(cartella, nome, flag, modo);                                                                         \
    }
SONDA_APERTURA(open)
SONDA_APERTURA(open64)
SONDA_APERTURA_AT(openat)
SONDA_APERTURA_AT(openat64)

int __open_2(const char *nome, int flag)
{
    osserva("__open_2", AT_FDCWD, nome);
    static const auto f = vera<int (*)(const char *, int)>("__open_2");
    return f(nome, flag);
}

int __open64_2(const char *nome, int flag)
{
    osserva("__open64_2", AT_FDCWD, nome);
    static const auto f = vera<int (*)(const char *, int)>("__open64_2");
    return f(nome, flag);
}

int __openat_2(int cartella, const char *nome, int flag)
{
    osserva("__openat_2", cartella, nome);
    static const auto f = vera<int (*)(int, const char *, int)>("__openat_2");
    return f(cartella, nome, flag);
}

int __openat64_2(int cartella, const char *nome, int flag)
{
    osserva("__openat64_2", cartella, nome);
    static const auto f = vera<int (*)(int, const char *, int)>("__openat64_2");
    return f(cartella, nome, flag);
}

FILE *fopen(const char *nome, const char *modo)
{
    osserva("fopen", AT_FDCWD, nome);
    static const auto f = vera<FILE *(*)(const char *, const char *)>("fopen");
    return f(nome, modo);
}

FILE *fopen64(const char *nome, const char *modo)
{
    osserva("fopen64", AT_FDCWD, nome);
    static const auto f = vera<FILE *(*)(const char *, const char *)>("fopen64");
    return f(nome, modo);
}

DIR *opendir(const char *nome)
{
    osserva("opendir", AT_FDCWD, nome);
    static const auto f = vera<DIR *(*)(const char *)>("opendir");
    return f(nome);
}

#define SONDA_STATO(simbolo, Stato)                                                                                   \
    int simbolo(const char *nome, struct Stato *st)                                                                   \
    {                                                                                                                 \
        osserva(#simbolo, AT_FDCWD, nome);                                                                            \
        static const auto f = vera<int (*)(const char *, struct Stato *)>(#simbolo);                                 \
        return f(nome, st);                                                                                           \
    }
SONDA_STATO(stat, stat)
SONDA_STATO(stat64, stat64)
SONDA_STATO(lstat, stat)
SONDA_STATO(lstat64, stat64)

int fstatat(int cartella, const char *nome, struct stat *st, int flag)
{
    osserva("fstatat", cartella, nome);
    static const auto f = vera<int (*)(int, const char *, struct stat *, int)>("fstatat");
    return f(cartella, nome, st, flag);
}

int fstatat64(int cartella, const char *nome, struct stat64 *st, int flag)
{
    osserva("fstatat64", cartella, nome);
    static const auto f = vera<int (*)(int, const char *, struct stat64 *, int)>("fstatat64");
    return f(cartella, nome, st, flag);
}

int statx(int cartella, const char *nome, int flag, unsigned int maschera, struct statx *st)
{
    // A status of the descriptor itself names no file (the C library calls
    // the name never null, yet the system takes one).
    const char *n = nome;
    if (n && n[0])
        osserva("statx", cartella, n);
    static const auto f = vera<int (*)(int, const char *, int, unsigned int, struct statx *)>("statx");
    return f(cartella, nome, flag, maschera, st);
}

int access(const char *nome, int modo)
{
    osserva("access", AT_FDCWD, nome);
    static const auto f = vera<int (*)(const char *, int)>("access");
    return f(nome, modo);
}

int faccessat(int cartella, const char *nome, int modo, int flag)
{
    osserva("faccessat", cartella, nome);
    // The lock's first step: whether this user may write the folder.
    if (nome && std::strcmp(nome, ".") == 0 && modo == (W_OK | X_OK) && (flag & AT_EACCESS))
        attendiPartenza();
    static const auto f = vera<int (*)(int, const char *, int, int)>("faccessat");
    return f(cartella, nome, modo, flag);
}

char *realpath(const char *nome, char *risolto)
{
    osserva("realpath", AT_FDCWD, nome);
    static const auto f = vera<char *(*)(const char *, char *)>("realpath");
    return f(nome, risolto);
}

int fcntl(int fd, int comando, ...)
{
    va_list a;
    va_start(a, comando);
    void *argomento = va_arg(a, void *);
    va_end(a);
    return inoltra("fcntl", fd, comando, argomento);
}

int fcntl64(int fd, int comando, ...)
{
    va_list a;
    va_start(a, comando);
    void *argomento = va_arg(a, void *);
    va_end(a);
    return inoltra("fcntl64", fd, comando, argomento);
}

int fchmod(int fd, mode_t modo)
{
    const QByteArray n = nomeDi(fd);
    if (n.startsWith('#') || n.startsWith(".quorvale.lock"))
        uccidiSe("fchmod");
    using Fchmod = int (*)(int, mode_t);
    static const Fchmod vero = reinterpret_cast<Fchmod>(::dlsym(RTLD_NEXT, "fchmod"));
    return vero(fd, modo);
}

int linkat(int da, const char *vecchio, int a, const char *nuovo, int flag)
{
    if (base(nuovo) == ".quorvale.lock.new")
        uccidiSe("linkat");
    using Linkat = int (*)(int, const char *, int, const char *, int);
    static const Linkat vero = reinterpret_cast<Linkat>(::dlsym(RTLD_NEXT, "linkat"));
    return vero(da, vecchio, a, nuovo, flag);
}

int renameat2(int da, const char *vecchio, int a, const char *nuovo, unsigned int flag)
{
    if (base(vecchio) == ".quorvale.lock.new") {
        uccidiSe("renameat");
        pausa("QUORVALE_SONDA_PAUSA_SOSTITUZIONE");
    }
    using Renameat2 = int (*)(int, const char *, int, const char *, unsigned int);
    static const Renameat2 vero = reinterpret_cast<Renameat2>(::dlsym(RTLD_NEXT, "renameat2"));
    return vero(da, vecchio, a, nuovo, flag);
}

int renameat(int da, const char *vecchio, int a, const char *nuovo)
{
    if (base(vecchio) == ".quorvale.lock.new") {
        uccidiSe("renameat");
        pausa("QUORVALE_SONDA_PAUSA_SOSTITUZIONE");
    }
    using Renameat = int (*)(int, const char *, int, const char *);
    static const Renameat vero = reinterpret_cast<Renameat>(::dlsym(RTLD_NEXT, "renameat"));
    return vero(da, vecchio, a, nuovo);
}

} // extern "C"
