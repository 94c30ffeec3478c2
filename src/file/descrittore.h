#pragma once

#include <QByteArray>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// The path by which the system reaches an open descriptor's file itself
// (through /proc).
inline QByteArray percorsoDescrittore(int fd)
{
    return QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
}

// What the symbolic link nome of the open folder cartella names (AT_FDCWD
// and an absolute nome will do), whole whatever its length: the buffer
// grows until the answer fits. Empty, with errno set, when it cannot be
// read.
inline QByteArray destinazioneCollegamento(int cartella, const char *nome)
{
    for (qsizetype dimensione = 4096; dimensione <= (qsizetype(1) << 20); dimensione *= 2) {
        QByteArray b(dimensione, '\0');
        const ssize_t n = ::readlinkat(cartella, nome, b.data(), size_t(b.size()));
        if (n < 0)
            return QByteArray();
        if (n == 0) {
            errno = ENOENT;
            return QByteArray();
        }
        if (n < b.size()) {
            b.truncate(n);
            return b;
        }
    }
    errno = ENAMETOOLONG;
    return QByteArray();
}

// The path the system knows an open descriptor's file by, with no link in
// it, whole whatever its length (empty, with errno set, when /proc cannot
// tell).
inline QByteArray percorsoReale(int fd)
{
    return destinazioneCollegamento(AT_FDCWD, percorsoDescrittore(fd).constData());
}

// A file descriptor closed with its holder. Closing keeps errno as it was,
// so that a holder may go on a path that has just set it.
struct Descrittore
{
    int fd = -1;

    Descrittore() = default;
    explicit Descrittore(int f) : fd(f) {}
    ~Descrittore() { chiudi(); }
    Descrittore(const Descrittore &) = delete;
    Descrittore &operator=(const Descrittore &) = delete;
    Descrittore(Descrittore &&altro) noexcept : fd(altro.lascia()) {}
    Descrittore &operator=(Descrittore &&altro) noexcept
    {
        if (this != &altro)
            prendi(altro.lascia());
        return *this;
    }

    bool valido() const { return fd >= 0; }
    void chiudi()
    {
        if (fd >= 0) {
            const int numeroErrore = errno;
            ::close(fd);
            errno = numeroErrore;
        }
        fd = -1;
    }
    // Holds f from now on, closing what it held.
    void prendi(int f)
    {
        if (f != fd)
            chiudi();
        fd = f;
    }
    // Hands the descriptor over, holding none.
    int lascia()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
};

// A file's identity: the device it lies on and its number there. Two looks
// that see the same identity saw the same file, whatever names it had.
struct IdFile
{
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const IdFile &) const = default;
};

inline IdFile idFile(const struct stat &st)
{
    return IdFile{st.st_dev, st.st_ino};
}

// Whether two looks (stat, fstat, fstatat) saw the same file.
inline bool stessoFile(const struct stat &a, const struct stat &b)
{
    return idFile(a) == idFile(b);
}
