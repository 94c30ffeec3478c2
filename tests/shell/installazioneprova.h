#pragma once

#include "programmareale.h"

#include "file/altrui.h"
#include "file/installazione.h"
#include "file/nomefile.h"
#include "shell/archiviopassword.h"
#include "shell/scrambler.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <acl/libacl.h>
#include <sys/acl.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

// What the install's tests share: scripts/install and scripts/run, copied
// into sources of their own (so that a folder wrongly accepted inside the
// sources is made there, never in the real ones) and run on a build folder
// of their own, whose install tool is the real one; and the install itself
// run in the test's process.

namespace {

const QStringList kPropri = {QStringLiteral("quorvale"), QStringLiteral("Guida.pdf"),
                             QStringLiteral("F24_ICI_predeterminato.pdf")};
const QString kIcona = QStringLiteral("quorvale.png");
const QString kPassword = QStringLiteral("unins000.dll");

// What a user's program folder holds after some years of work, byte by
// byte, the password changed.
const QList<QPair<QString, QByteArray>> kDati = {
    {QStringLiteral("2030.ccp"), QByteArray(960, 'A')},
    {QStringLiteral("2031.ccp"), QByteArray(955, 'B')},
    {QStringLiteral("Intestatari.idb"), QByteArray(849, 'C')},
    {QStringLiteral("Esecutori.edb"), QByteArray(1960, 'D')},
    {QStringLiteral("Cedolarini.ini"), QByteArray("[Margini]\r\nSinistro=+1,5\r\n")},
    {QStringLiteral(".quorvale.lock"), QByteArray()},
    {QStringLiteral("unins000.dll"), QByteArray("[Uninstall]\r\nSettings=la password scelta\r\n")},
    {QStringLiteral("appunti.txt"), QByteArray("del titolare")},
};

// Users with no account; a group with others in it (nobody's own).
const Utente kUtente{4310, {4310}};
const Utente kMembro{4311, {4311, 4312}};
constexpr gid_t kGruppoMembri = 4312;
constexpr gid_t kGruppoConAltri = 65534;

QByteArray nativo(const QString &percorso) { return QFile::encodeName(percorso); }

// Gives the object at percorso the ACL of this type written as testo: 0,
// else the error (EOPNOTSUPP where its file system has no ACLs).
int impostaAcl(const QString &percorso, acl_type_t tipo, const char *testo)
{
    acl_t a = acl_from_text(testo);
    if (!a)
        return EINVAL;
    const int fatto = acl_set_file(nativo(percorso).constData(), tipo, a);
    const int numero = errno;
    acl_free(a);
    return fatto == 0 ? 0 : numero;
}

QByteArray leggi(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<manca>");
}

void scrivi(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(dati), dati.size());
}

struct stat stato(const QString &percorso)
{
    struct stat st {};
    ::lstat(nativo(percorso).constData(), &st);
    return st;
}

void prepara(const QString &percorso, uid_t uid, gid_t gid, mode_t modo)
{
    QCOMPARE(::lchown(nativo(percorso).constData(), uid, gid), 0);
    if (!S_ISLNK(stato(percorso).st_mode))
        QCOMPARE(::chmod(nativo(percorso).constData(), modo), 0);
}

QStringList voci(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                    QDir::Name);
}

// Every entry of a folder with its owner, group, mode and bytes.
QStringList istantanea(const QString &cartella)
{
    QStringList v;
    for (const QString &n : voci(cartella)) {
        const struct stat st = stato(cartella + QLatin1Char('/') + n);
        v << QStringLiteral("%1 %2:%3 %4 %5")
                 .arg(n)
                 .arg(st.st_uid)
                 .arg(st.st_gid)
                 .arg(st.st_mode, 0, 8)
                 .arg(QString::fromLatin1(leggi(cartella + QLatin1Char('/') + n).toHex()));
    }
    return v;
}

// Every entry below a folder, links not followed, with its owner, group
// and mode: nothing made, moved or changed anywhere below.
QStringList albero(const QString &cartella)
{
    QStringList v;
    QDirIterator it(cartella, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const struct stat st = stato(p);
        v << QStringLiteral("%1 %2:%3 %4").arg(p).arg(st.st_uid).arg(st.st_gid).arg(st.st_mode, 0, 8);
    }
    v.sort();
    return v;
}

// The password a store gives back, unscrambled.
QString passwordDi(const QString &file)
{
    const QString cifrata = archiviopassword::leggi(file);
    const QString prima = archiviopassword::normalizza(archiviopassword::kPredefinita);
    return DecodificaPassword(prima, cifrata);
}

#define SOLO_SUPERUTENTE()                                                                                            \
    if (::geteuid() != 0)                                                                                             \
        QSKIP("other users can be taken only by the superuser");

} // namespace

// A test's own temporary sources, build folder and home folder, made anew
// for each test function (preparaProva, from the test's init) and removed after
// it (chiudiProva, from its cleanup).
class ProvaInstallazione
{
protected:
    void preparaProva();
    void chiudiProva();
    // A build whose program folder holds this generation of the program's
    // files (the executable a script that says how it was started), a
    // password store with a changed password and, as an earlier version
    // left there, a data file.
    void costruisci(int generazione);
    // Runs a script of the copied sources with these arguments and this
    // environment besides the build folder, as the user u; its exit code.
    int esegui(const QString &script, const QStringList &argomenti, const QStringList &ambiente = {},
               const Utente *u = nullptr);
    int installa(const QStringList &argomenti, const QStringList &ambiente = {}, const Utente *u = nullptr)
    {
        return esegui(QStringLiteral("install"), argomenti, ambiente, u);
    }
    QByteArray file(const QString &nome, int generazione) const;
    QString archivioIniziale() const { return m_build + QStringLiteral("/install/unins000.dll"); }
    // The install, in this process: the program into programma, the store
    // into dati.
    bool installaQui(const QString &programma, const QString &dati, QString *errore);
    void valida(const QString &applicazioni);
    // Who installs into the home folder's own program folder: this user,
    // or, for the superuser (who has none), a user who owns the home folder.
    const Utente *diCasa();

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_sorgenti;
    QString m_build;
    QString m_casa;
    QString m_uscita;
    QByteArray m_risposta; // what the last script said on its standard output
};

inline void ProvaInstallazione::preparaProva()
{
    ::umask(022);
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    QCOMPARE(::chmod(nativo(m_tmp->path()).constData(), 0755), 0);
    // The sources, as cloned into a user's folder.
    m_sorgenti = m_tmp->filePath(QStringLiteral("clone/Quorvale"));
    QVERIFY(QDir().mkpath(m_sorgenti + QStringLiteral("/scripts")));
    for (const char *s : {"install", "run"}) {
        const QString copia = m_sorgenti + QStringLiteral("/scripts/") + QLatin1String(s);
        QVERIFY(QFile::copy(QFileInfo(QStringLiteral(QUORVALE_SCRIPT_INSTALL)).dir().filePath(QLatin1String(s)),
                            copia));
        QCOMPARE(::chmod(nativo(copia).constData(), 0755), 0);
    }
    // Setting up and building only say that they ran, and for what.
    for (const char *s : {"setup", "build"}) {
        const QString copia = m_sorgenti + QStringLiteral("/scripts/") + QLatin1String(s);
        scrivi(copia, QByteArray("#!/bin/sh\necho ") + s + " \"$@\" >> \"$QUORVALE_PROVA_PASSI\"\n");
        QCOMPARE(::chmod(nativo(copia).constData(), 0755), 0);
    }
    m_build = m_tmp->filePath(QStringLiteral("build"));
    QVERIFY(QDir().mkpath(m_build));
    QVERIFY(QFile::link(QStringLiteral(QUORVALE_STRUMENTO_INSTALLA), m_build + QStringLiteral("/quorvale_installa")));
    costruisci(1);
    m_casa = m_tmp->filePath(QStringLiteral("casa"));
    QVERIFY(QDir().mkpath(m_casa));
}

inline void ProvaInstallazione::chiudiProva()
{
    rimuoviAlbero(m_tmp->path());
    m_tmp.reset();
}

inline QByteArray ProvaInstallazione::file(const QString &nome, int generazione) const
{
    if (nome == kPropri.first())
        return QStringLiteral("#!/bin/sh\n# quorvale, build %1\nprintf '%s\\n' \"$0\" \"$@\" > \"$QUORVALE_PROVA_AVVIO\"\n")
            .arg(generazione)
            .toUtf8();
    return QStringLiteral("%1, build %2\n").arg(nome).arg(generazione).toUtf8();
}

inline void ProvaInstallazione::costruisci(int generazione)
{
    const QDir programma(m_build + QStringLiteral("/program"));
    QVERIFY(QDir().mkpath(programma.path()));
    for (const QString &nome : kPropri)
        scrivi(programma.filePath(nome), file(nome, generazione));
    // Readable by others, but runnable by its owner only: the install gives
    // it its own mode.
    QCOMPARE(::chmod(nativo(programma.filePath(QStringLiteral("quorvale"))).constData(), 0744), 0);
    scrivi(programma.filePath(kIcona), file(kIcona, generazione));
    scrivi(programma.filePath(kPassword), "[Uninstall]\r\nSettings=una password cambiata\r\n");
    scrivi(programma.filePath(QStringLiteral("2029.ccp")), QByteArray(320, 'Z'));
    // The store the build makes for the install, with the first password.
    QVERIFY(QDir().mkpath(m_build + QStringLiteral("/install")));
    QFile::remove(archivioIniziale());
    QVERIFY(archiviopassword::scrivi(archivioIniziale(), archiviopassword::normalizza(archiviopassword::kPredefinita)));
}

inline int ProvaInstallazione::esegui(const QString &script, const QStringList &argomenti, const QStringList &ambiente,
                              const Utente *u)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No platform setting and no display, as over ssh: the install tool
    // needs none. Not through sudo, even when the tests are run so (as CI
    // may), unless a test says so; nor as the test command's own build.
    for (const char *v : {"QUORVALE_FOLDER", "XDG_DATA_HOME", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY",
                          "SUDO_USER", "QUORVALE_BUILD_FOR_TESTS"})
        env.remove(QLatin1String(v));
    env.insert(QStringLiteral("QUORVALE_BUILD_DIR"), m_build);
    env.insert(QStringLiteral("HOME"), m_casa);
    env.insert(QStringLiteral("XDG_DATA_DIRS"), m_tmp->filePath(QStringLiteral("sistema")));
    env.insert(QStringLiteral("QUORVALE_PROVA_PASSI"), m_tmp->filePath(QStringLiteral("passi")));
    env.insert(QStringLiteral("QUORVALE_PROVA_AVVIO"), m_tmp->filePath(QStringLiteral("avvio")));
    for (QString v : ambiente) {
        v.replace(QLatin1Char('@'), m_tmp->path());
        env.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
    }
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_tmp->path());
    if (u)
        comeUtente(p, *u);
    QStringList a = argomenti;
    for (QString &x : a)
        x.replace(QLatin1Char('@'), m_tmp->path());
    const QString eseguito = m_sorgenti + QStringLiteral("/scripts/") + script;
    if (std::all_of(a.cbegin(), a.cend(), [](const QString &x) { return nomefile::inUtf8(x); })) {
        p.start(eseguito, a);
    } else {
        // A name that is no UTF-8 goes as its bytes, as a user types it in
        // the shell.
        QString comando = QStringLiteral("exec \"$0\"");
        for (const QString &x : std::as_const(a))
            comando += QLatin1Char(' ') + parolaDellaShell(x);
        p.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), comando, eseguito});
    }
    if (!p.waitForFinished(60000))
        return -1;
    m_uscita = QString::fromLocal8Bit(p.readAllStandardError());
    m_risposta = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

inline const Utente *ProvaInstallazione::diCasa()
{
    if (::geteuid() != 0)
        return nullptr;
    prepara(m_casa, kUtente.uid, kUtente.uid, 0755);
    return &kUtente;
}

inline bool ProvaInstallazione::installaQui(const QString &programma, const QString &dati, QString *errore)
{
    installazione::Richiesta r;
    r.origine = m_build + QStringLiteral("/program");
    r.archivio = archivioIniziale();
    r.programma = programma;
    r.dati = dati;
    QStringList avvisi;
    return installazione::installa(r, errore, &avvisi);
}

// Every entry of an applications folder passes the desktop's own check.
inline void ProvaInstallazione::valida(const QString &applicazioni)
{
    const QString validatore = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validatore.isEmpty())
        QSKIP("desktop-file-validate is missing: scripts/setup --test installs it");
    for (const QString &v : voci(applicazioni)) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(validatore, {applicazioni + QLatin1Char('/') + v});
        QVERIFY(p.waitForFinished(60000));
        const QByteArray detto = p.readAll();
        QVERIFY2(p.exitCode() == 0 && detto.isEmpty(), detto.constData());
    }
}
