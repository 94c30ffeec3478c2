#pragma once

#include <QByteArray>

#include <unistd.h>

// The path by which the system reaches an open descriptor's file itself
// (through /proc).
inline QByteArray percorsoDescrittore(int fd)
{
    return QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
}

// A file descriptor closed with its holder.
struct Descrittore
{
    int fd = -1;

    Descrittore() = default;
    explicit Descrittore(int f) : fd(f) {}
    ~Descrittore() { chiudi(); }
    Descrittore(const Descrittore &) = delete;
    Descrittore &operator=(const Descrittore &) = delete;

    void chiudi()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    // Holds f from now on, closing what it held.
    void prendi(int f)
    {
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
