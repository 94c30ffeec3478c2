// Preloaded (LD_PRELOAD) into the real program by the one-copy test, so that
// the test meets the program as a user does without a seam in the program:
// - every message box is written on standard output (title, text, buttons,
//   default button, each box ended by a record separator) and answered by
//   clicking the button named in QUORVALE_SONDA_RISPOSTA (its text), or the
//   box's default button;
// - with QUORVALE_SONDA_SENZA_BLOCCHI set, every lock call on the program's
//   lock files fails with ENOLCK, as on a file system that gives no locks;
// - QUORVALE_SONDA_PAUSA_SOSTITUZIONE (milliseconds) holds the start just
//   before it renames ".quorvale.lock.new" over the lock file, and
//   QUORVALE_SONDA_PAUSA_BLOCCO just before its first write lock of
//   ".quorvale.lock": the file named by QUORVALE_SONDA_SEGNALE is made when
//   the pause begins, so that a test can start a rival meanwhile;
// - QUORVALE_SONDA_UCCIDI kills the start at one step of making
//   ".quorvale.lock.new": "fchmod" as the new file gets its mode, "linkat"
//   as it gets its name, "renameat" as it replaces the lock file.

#include <QAbstractButton>
#include <QByteArray>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <QByteArrayList>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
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
    const QByteArray record = (box->windowTitle() + QChar(0x1f) + box->text() + QChar(0x1f)
                               + pulsanti.join(QLatin1Char('/')) + QChar(0x1f)
                               + (predefinito ? predefinito->text() : QString()) + QChar(0x1e))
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

namespace {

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

// The pause named by the variable, once per process.
void pausa(const char *variabile)
{
    static QByteArrayList fatte;
    const int ms = qEnvironmentVariableIntValue(variabile);
    if (ms <= 0 || fatte.contains(variabile))
        return;
    fatte << variabile;
    const QByteArray segnale = qgetenv("QUORVALE_SONDA_SEGNALE");
    if (!segnale.isEmpty())
        ::close(::open(segnale.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ::usleep(useconds_t(ms) * 1000);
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
    return vero(fd, comando, argomento);
}

} // namespace

extern "C" {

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
