#pragma once

#include "file/nomefile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

// Helpers of the tests that start the real program, as this user or as
// another, with the small library (sonda_avvio.cpp) preloaded that writes
// each of its message boxes on its standard output and answers it.

// A user with no account: ids are all a start needs.
struct Utente
{
    uid_t uid;
    std::vector<gid_t> gruppi; // its own group (as uid) first
};

// A message box of the real program, as the preloaded library wrote it.
struct Box
{
    QString titolo, testo, pulsanti, predefinito;
    bool icona = false; // it carries an icon of the program's own
};

inline QList<Box> boxes(const QByteArray &uscita)
{
    QList<Box> elenco;
    for (const QString &r : QString::fromUtf8(uscita).split(QChar(0x1e), Qt::SkipEmptyParts)) {
        const QStringList c = r.split(QChar(0x1f));
        if (c.size() == 5)
            elenco.append({c[0], c[1], c[2], c[3], c[4] == QLatin1String("1")});
    }
    return elenco;
}

// The environment of a start with the library preloaded: this process's,
// with casa as the home folder and no runtime folder.
inline QProcessEnvironment ambienteConSonda(const QString &sonda, const QString &casa)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), sonda);
    env.insert(QStringLiteral("HOME"), casa);
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    // A sanitized program would refuse a library loaded ahead of its runtime.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("verify_asan_link_order=0"));
    return env;
}

// The user who runs the tests (a start "as this user" changes nothing).
inline Utente questoUtente()
{
    return {::geteuid(), {::getegid()}};
}

// The process will run as the user u (nothing changes for this user).
inline void comeUtente(QProcess &p, const Utente &u)
{
    if (u.uid == ::geteuid())
        return;
    const std::vector<gid_t> gruppi = u.gruppi;
    const uid_t uid = u.uid;
    p.setChildProcessModifier([gruppi, uid] {
        if (::setgroups(gruppi.size(), gruppi.data()) != 0 || ::setgid(gruppi.front()) != 0 || ::setuid(uid) != 0)
            ::_exit(99);
    });
}

// The process will run as the user uid, with the group gid as its own and
// altri as the others of its session (none: an empty list, gid then only
// its own), with the user database of passwd and group in place of the
// system's, in a mount namespace of its own: the system's files stay as
// they are for everyone else. vuota: an empty folder.
inline void comeUtenteDelSistema(QProcess &p, uid_t uid, gid_t gid, const std::vector<gid_t> &altri,
                                 const QString &passwd, const QString &group, const QString &vuota)
{
    const std::vector<gid_t> gruppi = altri;
    const QByteArray pw = QFile::encodeName(passwd), gr = QFile::encodeName(group), nulla = QFile::encodeName(vuota);
    p.setChildProcessModifier([gruppi, uid, gid, pw, gr, nulla] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount(pw.constData(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0
            || ::mount(gr.constData(), "/etc/group", nullptr, MS_BIND, nullptr) != 0)
            ::_exit(98);
        // A caching daemon of the user database is not asked.
        for (const char *nscd : {"/run/nscd", "/var/run/nscd"})
            if (::access(nscd, F_OK) == 0 && ::mount(nulla.constData(), nscd, nullptr, MS_BIND, nullptr) != 0)
                ::_exit(98);
        if (::setgroups(gruppi.size(), gruppi.data()) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(99);
    });
}

// Waits for the sign-in window of a start with QUORVALE_SONDA_FINESTRE
// set; what the start wrote meanwhile goes into *uscita.
inline bool attendiAccesso(QProcess &p, QByteArray *uscita)
{
    const QByteArray accesso = QByteArrayLiteral("finestra\x1f" "frmPassword\x1e");
    QDeadlineTimer scadenza(60000);
    while (!uscita->contains(accesso) && !scadenza.hasExpired()) {
        if (!p.waitForReadyRead(int(std::max<qint64>(scadenza.remainingTime(), 1))))
            break; // ended, or the time is up
        *uscita += p.readAllStandardOutput();
    }
    *uscita += p.readAllStandardOutput();
    return uscita->contains(accesso);
}

// Whether a copy holds the write lock of the data folder's lock file and
// has said in it whose copy it is (which it does the moment it has the
// lock): with processo, that very process (the line an earlier copy left
// is still there until the new holder writes its own).
inline bool bloccoTenuto(const QString &cartella, qint64 processo = 0)
{
    const int fd = ::open(nomefile::perSistema(cartella + QStringLiteral("/.quorvale.lock")).constData(),
                          O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock l = {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    char riga[128] = {};
    const ssize_t letti = ::pread(fd, riga, sizeof riga - 1, 0);
    const bool tenuto = ::fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type == F_WRLCK && letti > 0;
    ::close(fd);
    if (!tenuto || processo <= 0)
        return tenuto;
    // "uid pid start": the holder's process id second.
    const QList<QByteArray> campi = QByteArray(riga, int(letti)).split(' ');
    return campi.size() >= 2 && campi.at(1).toLongLong() == processo;
}

// Names that are no UTF-8 (a Latin-1 name from an old disk), which the
// toolkit's own file classes cannot reach: paths are as nomefile reads them.

// A folder named in Latin-1, "caf\351" in sopra, and its twin as the
// toolkit's own conversion would name it (the byte read as U+FFFD).
inline QString latino1(const QString &sopra) { return sopra + nomefile::daSistema("/caf\351"); }
inline QString gemella(const QString &sopra) { return sopra + QStringLiteral("/caf\uFFFD"); }

// A word of a shell command line that names nome, as a user types it.
inline QString parolaDellaShell(const QString &nome)
{
    if (!nomefile::inUtf8(nome))
        return nomefile::mostrato(nome);
    return QLatin1Char('\'') + QString(nome).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

// Every entry below a folder, links not followed, byte for byte: its name
// as the system has it, owner, group, mode and, for a file, its bytes.
inline QList<QByteArray> alberoInByte(const QString &cartella)
{
    QList<QByteArray> v;
    const QByteArray c = nomefile::perSistema(cartella);
    DIR *d = ::opendir(c.constData());
    if (!d)
        return v;
    while (const struct dirent *e = ::readdir(d)) {
        const QByteArray nome(e->d_name);
        if (nome == "." || nome == "..")
            continue;
        const QByteArray p = c + '/' + nome;
        struct stat st {};
        ::lstat(p.constData(), &st);
        QByteArray riga = p + ' ' + QByteArray::number(st.st_uid) + ':' + QByteArray::number(st.st_gid) + ' '
                          + QByteArray::number(st.st_mode, 8);
        QFile f;
        const int fd = S_ISREG(st.st_mode) ? ::open(p.constData(), O_RDONLY | O_CLOEXEC) : -1;
        if (fd >= 0 && f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            riga += ' ' + f.readAll().toHex();
        v << riga;
        if (S_ISDIR(st.st_mode))
            v << alberoInByte(nomefile::daSistema(p));
    }
    ::closedir(d);
    std::sort(v.begin(), v.end());
    return v;
}

// Removes a folder and all it holds, whatever their names (a test's
// temporary folder, which the toolkit cannot empty of such names).
inline void rimuoviAlbero(const QString &cartella)
{
    ::nftw(nomefile::perSistema(cartella).constData(),
           [](const char *p, const struct stat *, int, struct FTW *) {
               ::remove(p);
               return 0;
           },
           16,
           FTW_DEPTH | FTW_PHYS);
}
