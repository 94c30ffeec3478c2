#pragma once

#include "programmareale.h"

#include "platform/copiaunica.h"
#include "shell/archiviopassword.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

// The fixture of the one-copy tests. The other copies are the real
// program, installed where only the superuser writes and started on the
// folder under test as its data folder, as this user or as other users,
// with a small library preloaded that writes each of its message boxes on
// its standard output and answers it (and, when asked, makes its lock calls
// fail as on a file system without locks).

inline const QString kArchivio = QStringLiteral("2009.ccp");

// Two users share a folder through a group; a third may only read it.
constexpr gid_t kGruppo = 4300;
inline const Utente kSuperutente{0, {0}};
inline const Utente kProprietario{4301, {4301, kGruppo}};
inline const Utente kSocio{4302, {4302, kGruppo}};
inline const Utente kLettore{4303, {4303}};

inline const QString kTitoloInUso = QStringLiteral("Quorvale già in esecuzione");
inline const QString kTitoloInservibile = QStringLiteral("Blocco della cartella non utilizzabile");
inline const QString kTitoloSenzaBlocchi = QStringLiteral("Blocco della cartella non disponibile");

// What a start kept out says: the data folder, the user whose copy holds
// it (seen by the reader, as the user running the start), and what to do.
inline QString testoInUso(const QString &cartella, uid_t titolare, uid_t lettore = ::geteuid())
{
    const struct passwd *pw = ::getpwuid(titolare);
    const QString nome = pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(titolare);
    const QString p = QStringLiteral("\r\n\r\n");
    const QString inizio = QStringLiteral("Quorvale è già in esecuzione sulla cartella dei dati ") + cartella;
    const QString fine = p
                         + QStringLiteral("La copia aperta tiene bloccato il file ") + cartella
                         + QStringLiteral("/.quorvale.lock; il blocco cessa da sé quando viene chiusa.");
    const QString seconda = QStringLiteral("Per non danneggiare gli archivi non è possibile aprirne una seconda copia "
                                           "sulla stessa cartella: ");
    if (titolare == lettore)
        return inizio + QStringLiteral(": l'ha avviato questo stesso utente (") + nome
               + QStringLiteral("), in questa o in un'altra sessione.") + p + seconda
               + QStringLiteral("utilizzare la copia già aperta, oppure chiuderla e avviare di nuovo il programma.")
               + fine;
    return inizio + QStringLiteral(": l'ha avviato l'utente ") + nome + QStringLiteral(".") + p + seconda
           + QStringLiteral("chiedere all'utente ") + nome
           + QStringLiteral(" di chiudere la sua copia quando ha finito, e avviare di nuovo il programma.") + fine;
}

inline QString testoInservibile(const QString &file)
{
    return QStringLiteral("Quorvale non può verificare che nessun'altra copia sia in esecuzione sulla stessa "
                          "cartella dei dati: questo utente non può usare né sostituire il file ")
           + file
           + QStringLiteral(".\r\n\r\nPer non danneggiare gli archivi il programma non viene avviato. Se nessuna "
                            "copia di Quorvale è aperta su questa cartella, far eliminare quel file da chi ne ha il "
                            "permesso (il suo proprietario, il proprietario della cartella o l'amministratore del "
                            "sistema) e avviare di nuovo il programma.");
}

inline QString testoSenzaBlocchi(const QString &cartella)
{
    return QStringLiteral("Il file system della cartella dei dati non consente di bloccare il file ") + cartella
           + QStringLiteral("/.quorvale.lock: Quorvale non può impedire che un'altra copia, di questo o di un altro "
                            "utente, venga avviata sulla stessa cartella.\r\n\r\nDue copie aperte insieme possono "
                            "danneggiare gli archivi. Avviare ugualmente il programma? Rispondere Sì soltanto se si "
                            "è certi che nessun'altra copia sarà aperta su questa cartella finché questa resta in "
                            "uso.");
}

inline QByteArray nativo(const QString &percorso) { return QFile::encodeName(percorso); }

// The line a copy writes into the lock file it holds: its user's number,
// its process and when that started (empty when the process is not there).
inline QByteArray rigaTitolare(uid_t uid, qint64 pid)
{
    QFile stato(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stato.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QByteArray();
    const QByteArray s = stato.read(4096);
    const QList<QByteArray> campi = s.mid(s.lastIndexOf(')') + 2).split(' ');
    if (campi.size() < 20)
        return QByteArray();
    return QByteArray::number(qulonglong(uid)) + ' ' + QByteArray::number(pid) + ' ' + campi.at(19) + '\n';
}

// The user a process runs as, as its entry in /proc tells.
inline uid_t proprietarioDi(qint64 pid)
{
    struct stat st {};
    return ::stat(("/proc/" + QByteArray::number(pid)).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

// A data folder the real program is started on: unless told otherwise, it
// gets the password file, so that a start that gets in waits at the sign-in
// window.
inline void portaProgramma(const QString &cartella, bool password = true)
{
    if (password)
        QVERIFY(archiviopassword::scrivi(cartella + QLatin1Char('/') + archiviopassword::kFile,
                                         QStringLiteral("BRAVISSIMOQUEL")));
}

// A home for the users the program is started as (what the toolkit keeps
// there goes there, never into the folder under test).
inline QString casa()
{
    static QTemporaryDir d;
    ::chmod(nativo(d.path()).constData(), 01777);
    return d.path();
}

// Starts the real program on a data folder as a user (under this process's
// file-creation mask, 022).
inline void avvia(QProcess &p, const QString &cartella, const Utente &u, const QString &risposta = QString(),
                  bool senzaBlocchi = false, const QList<QPair<QString, QString>> &sonda = {})
{
    QProcessEnvironment env = ambienteConSonda(QStringLiteral(QUORVALE_SONDA_AVVIO), casa());
    for (const auto &[nome, valore] : sonda)
        env.insert(nome, valore);
    if (!risposta.isEmpty())
        env.insert(QStringLiteral("QUORVALE_SONDA_RISPOSTA"), risposta);
    if (senzaBlocchi)
        env.insert(QStringLiteral("QUORVALE_SONDA_SENZA_BLOCCHI"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    comeUtente(p, u);
    p.start(QStringLiteral(QUORVALE_ESEGUIBILE), {cartella});
}

// A start that got in: it holds the lock and waits at the sign-in window,
// having said nothing.
inline void verificaAvviato(QProcess &p, const QString &cartella)
{
    QTRY_VERIFY_WITH_TIMEOUT(bloccoTenuto(cartella, p.processId()) || p.state() == QProcess::NotRunning, 60000);
    QCOMPARE(p.state(), QProcess::Running);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QString());
}

// A start that was refused: one message, and the program ended with 1.
inline void verificaRifiutato(QProcess &p, const QString &titolo, const QString &testo,
                              const QString &pulsanti = QStringLiteral("OK"))
{
    QVERIFY(p.state() == QProcess::NotRunning || p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    const QList<Box> b = boxes(p.readAllStandardOutput());
    QCOMPARE(b.size(), 1);
    QCOMPARE(b[0].titolo, titolo);
    QCOMPARE(b[0].testo, QString(testo).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    QCOMPARE(b[0].pulsanti, pulsanti);
    QCOMPARE(p.exitCode(), 1);
}

inline void ferma(QProcess &p)
{
    p.kill();
    p.waitForFinished(60000);
}

// Every entry of a folder: its name, owner, group, mode,
// file and bytes (a file replaced by another shows).
inline QStringList istantanea(const QString &cartella)
{
    QStringList voci;
    QDirIterator it(cartella, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString p = it.next();
        struct stat st;
        if (::lstat(nativo(p).constData(), &st) != 0)
            continue;
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        voci << QStringLiteral("%1 %2:%3 %4 %5 %6")
                    .arg(it.fileName())
                    .arg(st.st_uid)
                    .arg(st.st_gid)
                    .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))
                    .arg(st.st_ino)
                    .arg(QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex()));
    }
    voci.sort();
    return voci;
}

struct Stato
{
    uid_t uid;
    gid_t gid;
    mode_t modo;
};

inline Stato statoDi(const QString &percorso)
{
    struct stat st = {};
    ::lstat(nativo(percorso).constData(), &st);
    return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

inline void prepara(const QString &percorso, uid_t uid, gid_t gid, mode_t modo)
{
    QVERIFY(::chown(nativo(percorso).constData(), uid, gid) == 0);
    QVERIFY(::chmod(nativo(percorso).constData(), modo) == 0);
}

// Makes a file as a user with the mask 022 would (what an earlier start made).
inline void creaFile(const QString &percorso, uid_t uid, gid_t gid, mode_t modo)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    prepara(percorso, uid, gid, modo);
}

// Opens a file as a user would (the file-system ids only).
inline int apriCome(const Utente &u, const QString &percorso, int modo)
{
    ::setfsgid(u.gruppi.front());
    ::setfsuid(u.uid);
    const int fd = ::open(nativo(percorso).constData(), modo | O_NOFOLLOW);
    const int errore = errno;
    ::setfsuid(0);
    ::setfsgid(0);
    errno = errore;
    return fd;
}

// A folder shared by the owner and a second user through a group, not
// setgid (only the superuser can make one).
struct CartellaCondivisa
{
    QTemporaryDir dir;
    QString cartella() const { return dir.path(); }
    QString blocco() const { return dir.filePath(copiaunica::nomeFile()); }

    void prepara(mode_t modo = 0770, bool password = true)
    {
        portaProgramma(cartella(), password);
        ::prepara(cartella(), kProprietario.uid, kGruppo, modo);
    }
};

// A helper's failure ends the test function at once.
#define FERMATI_SE_FALLITO(chiamata)                                                                                  \
    do {                                                                                                              \
        chiamata;                                                                                                     \
        if (QTest::currentTestFailed())                                                                               \
            return;                                                                                                   \
    } while (false)

#define SOLO_SUPERUTENTE()                                                                                            \
    if (::geteuid() != 0)                                                                                             \
        QSKIP("other users can be taken only by the superuser");

