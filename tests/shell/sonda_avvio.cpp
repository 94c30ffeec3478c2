// Preloaded (LD_PRELOAD) into the real program by the one-copy test, so that
// the test meets the program as a user does without a seam in the program:
// - every message box is written on standard output (title, text, buttons,
//   default button, each box ended by a record separator) and answered by
//   clicking the button named in QUORVALE_SONDA_RISPOSTA (its text), or the
//   box's default button;
// - with QUORVALE_SONDA_SENZA_BLOCCHI set, every lock call on the program's
//   lock files fails with ENOLCK, as on a file system that gives no locks.

#include <QAbstractButton>
#include <QByteArray>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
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

using Fcntl = int (*)(int, int, ...);

int inoltra(const char *simbolo, int fd, int comando, void *argomento)
{
    static Fcntl fcntlVero = reinterpret_cast<Fcntl>(::dlsym(RTLD_NEXT, "fcntl"));
    static Fcntl fcntl64Vero = reinterpret_cast<Fcntl>(::dlsym(RTLD_NEXT, "fcntl64"));
    if (rifiuta(fd, comando)) {
        errno = ENOLCK;
        return -1;
    }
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

} // extern "C"
