#include "platform/office.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>

#include <memory>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace office {

// ---- Temporary documents ---------------------------------------------------
//
// Every document handed to its application is written into one private
// folder of the program's own under the user's temporary folder; each run
// keeps its documents in a subfolder of its own, held by a lock file beside
// it for as long as the run lives. A run removes its subfolder when it ends;
// what a run that is no longer alive left (a crash, a power cut) goes at the
// next start. The folder of a run that is still alive is never touched, so
// two instances of the program may export at the same time.

namespace {

// How long a document just handed to its application is left alone at the
// end of the run.
constexpr int kSecondiConsegna = 60;

struct Sessione
{
    QString cartella;
    std::unique_ptr<QLockFile> blocco;
};

Sessione &sessione()
{
    static Sessione s;
    return s;
}

QString cartellaDocumenti()
{
    return QDir::tempPath() + QStringLiteral("/quorvale-") + QString::number(::getuid());
}

// The private folder, created 0700 when missing. A path that is not a real
// folder of this user (a link, someone else's folder) is refused.
bool assicuraCartellaPrivata(const QString &percorso)
{
    const QByteArray nome = QFile::encodeName(percorso);
    if (::mkdir(nome.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(nome.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(nome.constData(), 0700) != 0)
        return false;
    return true;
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
    const QString base = cartellaDocumenti();
    if (!assicuraCartellaPrivata(base))
        return QString();
    if (!s.cartella.isEmpty())
        return assicuraCartellaPrivata(s.cartella) ? s.cartella : QString();
    for (int tentativo = 0; tentativo < 16; ++tentativo) {
        const QString cartella = base + QLatin1Char('/')
            + QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid())
                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        auto blocco = bloccoDi(cartella);
        if (!blocco->tryLock(0))
            continue;
        if (!QFileInfo::exists(cartella) && assicuraCartellaPrivata(cartella)) {
            s.cartella = cartella;
            s.blocco = std::move(blocco);
            return s.cartella;
        }
        blocco->unlock();
    }
    return QString();
}

// Documents that earlier versions left loose in the temporary folder.
void rimuoviDocumentiSciolti()
{
    static const QRegularExpression nome(QStringLiteral("^quorvale-[A-Za-z0-9]{6}\\.(xlsx|odt)$"));
    QDir tmp(QDir::tempPath());
    const QFileInfoList file = tmp.entryInfoList({QStringLiteral("quorvale-*")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &fi : file) {
        if (!fi.isSymLink() && fi.ownerId() == ::getuid() && nome.match(fi.fileName()).hasMatch())
            QFile::remove(fi.absoluteFilePath());
    }
}

} // namespace

void rimuoviDocumentiPrecedenti()
{
    rimuoviDocumentiSciolti();
    const QString base = cartellaDocumenti();
    if (!QFileInfo(base).isDir() || !assicuraCartellaPrivata(base))
        return;
    QDir dir(base);
    QSet<QString> sessioni;
    const QStringList voci = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &v : voci) {
        if (v.endsWith(QLatin1String(".lock")))
            sessioni.insert(v.chopped(5));
        else if (QFileInfo(dir.filePath(v)).isDir())
            sessioni.insert(v);
    }
    for (const QString &nome : std::as_const(sessioni)) {
        const QString cartella = dir.filePath(nome);
        if (cartella == sessione().cartella)
            continue;
        auto blocco = bloccoDi(cartella);
        if (!blocco->tryLock(0))
            continue; // a run that is alive
        const QFileInfo fi(cartella);
        if (fi.isSymLink())
            QFile::remove(cartella);
        else if (fi.isDir())
            QDir(cartella).removeRecursively();
        blocco->unlock();
    }
}

void rimuoviDocumentiDellaSessione()
{
    Sessione &s = sessione();
    if (s.cartella.isEmpty())
        return;
    // A document handed over moments ago may not be open yet (a word
    // processor takes its time to start): the folder then stays, unlocked,
    // for the next start to remove.
    const QDateTime poco = QDateTime::currentDateTime().addSecs(-kSecondiConsegna);
    bool recente = false;
    QDirIterator it(s.cartella, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().lastModified() > poco)
            recente = true;
    }
    if (!recente)
        QDir(s.cartella).removeRecursively();
    if (s.blocco)
        s.blocco->unlock();
    s.blocco.reset();
    s.cartella.clear();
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
