#include "platform/copiaunica.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace copiaunica {

namespace {
int g_descrittore = -1;
QString g_cartella;

// The whole file, from its first byte.
struct flock tuttoIlFile(short tipo)
{
    struct flock l = {};
    l.l_type = tipo;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 0;
    return l;
}
} // namespace

QString nomeFile()
{
    return QStringLiteral(".quorvale.lock");
}

Esito riserva(const QString &cartella)
{
    const QString pulita = QDir::cleanPath(cartella);
    if (g_descrittore >= 0) {
        if (pulita == g_cartella)
            return Esito::Riservata;
        rilascia();
    }
    const QByteArray percorso = QFile::encodeName(pulita + QLatin1Char('/') + nomeFile());
    // Never through a link; never waiting on something that is not a file.
    constexpr int kModo = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    bool scrivibile = true;
    int fd = ::open(percorso.constData(), O_RDWR | O_CREAT | kModo, 0666);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        // A folder or a lock file the user may only read: the lock can be
        // seen, not held.
        scrivibile = false;
        fd = ::open(percorso.constData(), O_RDONLY | kModo);
    }
    if (fd < 0)
        return Esito::NonRiservabile;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Esito::NonRiservabile;
    }

    if (scrivibile) {
        // A lock of the open file (not of the process): a second opening,
        // even in this process, does not share it, and it goes with the
        // last descriptor of this opening, which no child inherits.
        struct flock l = tuttoIlFile(F_WRLCK);
        if (::fcntl(fd, F_OFD_SETLK, &l) == 0) {
            g_descrittore = fd;
            g_cartella = pulita;
            return Esito::Riservata;
        }
        const int numeroErrore = errno;
        ::close(fd);
        return numeroErrore == EAGAIN || numeroErrore == EACCES ? Esito::InUso : Esito::NonRiservabile;
    }
    struct flock l = tuttoIlFile(F_RDLCK);
    const bool tenuta = ::fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
    ::close(fd);
    return tenuta ? Esito::InUso : Esito::NonRiservabile;
}

void rilascia()
{
    if (g_descrittore >= 0)
        ::close(g_descrittore);
    g_descrittore = -1;
    g_cartella.clear();
}

} // namespace copiaunica
