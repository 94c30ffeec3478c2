#include "ambiente.h"
#include "../backup/guidata.h"

#include "backup/copia.h"
#include "common/recordfile.h"
#include "file/safefile.h"
#include "platform/copiaunica.h"
#include "file/programfolder.h"
#include "print/margini.h"
#include "shell/archiviopassword.h"
#include "shell/scrambler.h"
#include "slips/frmcedolarini.h"
#include "slips/frmselezione.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTest>

#include <optional>

#include <acl/libacl.h>
#include <grp.h>
#include <sys/acl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

// A program folder shared by a group, without the setgid bit: the folder
// and the files belong to one user of the group, another user of the group
// rewrites a file, and the first must go on working with it. The second
// user is "nobody"; the first and the groups are bare numbers that no one
// else on the machine uses, so that nothing needs to be made or removed.
// The first user's save runs in a process of that user: this same test
// program started again with the variable below naming the folder.

namespace {

const char *const kCartellaAltroUtente = "QUORVALE_PROVA_SALVA_COME_PROPRIETARIO";
const char *const kCreaFile = "QUORVALE_PROVA_CREA_FILE";
constexpr uid_t kCollega = 60934; // named in a folder's default ACL

constexpr uid_t kNessuno = 65534;      // the user who rewrites
constexpr gid_t kGruppoNessuno = 65534; // that user's own group
constexpr uid_t kProprietario = 60931;  // the user whose files they are
constexpr gid_t kCondiviso = 60932;     // the group both are in
constexpr gid_t kAltroGruppo = 60933;   // a group the rewriting user is not in

enum class Riscrittura { Eliminazione, Ripristino, Impostazioni, Password };
enum class Chi { Utente, Amministratore };

const QString kAnno = QStringLiteral("2009");
const QString kSalvato = QStringLiteral("SALVATO DAL PROPRIETARIO");

QByteArray cedolarino(int i)
{
    SchedaCedolarino s;
    s.imposta(QStringLiteral("CC"), QString::number(100 + i));
    s.imposta(QStringLiteral("Esecutore"), QStringLiteral("ESECUTORE %1").arg(i));
    s.imposta(QStringLiteral("Acconto"), SchedaCedolarino::vero());
    s.imposta(QStringLiteral("Saldo"), SchedaCedolarino::falso());
    s.imposta(QStringLiteral("Ravvedimento"), SchedaCedolarino::falso());
    return s.codifica();
}

QString nomeFile(Riscrittura r)
{
    switch (r) {
    case Riscrittura::Impostazioni: return margini::kFile;
    case Riscrittura::Password: return archiviopassword::kFile;
    default: return kAnno + QStringLiteral(".ccp");
    }
}

QByteArray nativo(const QString &p) { return QFile::encodeName(p); }

struct stat stato(const QString &p)
{
    struct stat st = {};
    if (::stat(nativo(p).constData(), &st) != 0)
        qWarning("no file %s", qPrintable(p));
    return st;
}

QByteArray leggi(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// While it lives, files are reached as the user "nobody", a member of the
// shared group and of no other but its own (the file-system ids and the
// supplementary groups change; the process stays the superuser's, so it
// can go back).
class ComeAltroUtente
{
public:
    ComeAltroUtente()
    {
        m_gruppi.resize(::getgroups(0, nullptr));
        m_gruppi.resize(::getgroups(int(m_gruppi.size()), m_gruppi.data()));
        const gid_t gruppi[] = {kCondiviso};
        m_attivo = ::setgroups(1, gruppi) == 0;
        ::setfsgid(kGruppoNessuno);
        ::setfsuid(kNessuno);
        m_attivo = m_attivo && unsigned(::setfsuid(kNessuno)) == kNessuno
                   && unsigned(::setfsgid(kGruppoNessuno)) == kGruppoNessuno;
    }
    ~ComeAltroUtente()
    {
        ::setfsuid(0);
        ::setfsgid(0);
        ::setgroups(m_gruppi.size(), m_gruppi.data());
    }
    bool attivo() const { return m_attivo; }

private:
    std::vector<gid_t> m_gruppi;
    bool m_attivo = false;
};

FrmCedolarini *finestraCedolarini()
{
    FrmCedolarini *w = frmCedolarini();
    w->lblFile->setText(kAnno);
    w->mostra();
    return w;
}

// The owner's save, in a process of the owner's: the first slip with a new
// payer. It tells the title of the last message.
int salvaComeProprietario(int argc, char **argv)
{
    QApplication app(argc, argv);
    msg::ServizioRegistrato messaggi;
    msg::installa(&messaggi);
    cartella::impostaDati(qEnvironmentVariable(kCartellaAltroUtente));
    FrmCedolarini *w = finestraCedolarini();
    clic(w, "cmdPrimo");
    w->txtEsecutore->setText(kSalvato);
    clic(w, "imgSalva");
    QTextStream(stdout) << messaggi.ultimo().titolo;
    return 0;
}

QString salvataggioDelProprietario(const QString &cartella)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kCartellaAltroUtente), cartella);
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([] {
        const gid_t gruppi[] = {kCondiviso};
        if (::setgroups(1, gruppi) != 0 || ::setgid(kProprietario) != 0 || ::setuid(kProprietario) != 0)
            ::_exit(99);
    });
    p.start(QCoreApplication::applicationFilePath(), QStringList());
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QStringLiteral("uscita %1: %2").arg(p.exitCode()).arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every kind of file the program makes, made new in the folder by a process
// of the user "nobody" (a member of the shared group) under the mask given:
// the lock, a year archive, the two registries, the settings, the password
// store and a backup copy. The exit code tells which step failed.
int creaComeAltroUtente(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString c = qEnvironmentVariable(kCreaFile);
    cartella::impostaDati(c);
    if (copiaunica::riserva(c).esito != copiaunica::Esito::Riservata)
        return 2;
    const std::pair<const char *, int> archivi[] = {
        {"2031.ccp", SchedaCedolarino::kLunghezza}, {"Intestatari.idb", 849}, {"Esecutori.edb", 980}};
    for (const auto &[nome, lunghezza] : archivi) {
        schede::FileSchede f(c + QLatin1Char('/') + QLatin1String(nome), lunghezza);
        if (!f.apri() || !f.scrivi(1, QByteArray(lunghezza, ' ')))
            return 3;
    }
    if (!margini::scrivi(margini::kSezione, margini::kSinistro, QStringLiteral("+2,5")))
        return 4;
    if (!archiviopassword::scrivi(c + QLatin1Char('/') + archiviopassword::kFile, QStringLiteral("BRAVISSIMOQUEL")))
        return 5;
    if (backup::copia(backup::Archivio::Anno, c + QStringLiteral("/2031.ccp"),
                      c + QStringLiteral("/Cedolarini_ICI_anno_2031.bkb"))
        != backup::codice::Riuscito)
        return 6;
    return 0;
}

QString creazioneDellAltroUtente(const QString &cartella, mode_t maschera, bool membro)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kCreaFile), cartella);
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([maschera, membro] {
        const gid_t gruppi[] = {membro ? kCondiviso : kGruppoNessuno};
        if (::setgroups(1, gruppi) != 0 || ::setgid(kGruppoNessuno) != 0 || ::setuid(kNessuno) != 0)
            ::_exit(99);
        ::umask(maschera);
    });
    p.start(QCoreApplication::applicationFilePath(), QStringList());
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QStringLiteral("uscita %1: %2").arg(p.exitCode()).arg(QString::fromUtf8(p.readAllStandardError()));
    return QString();
}

// The ACL of a file as text, one entry a line.
QString acl(const QString &p)
{
    acl_t a = acl_get_file(nativo(p).constData(), ACL_TYPE_ACCESS);
    if (!a)
        return QString();
    char *t = acl_to_any_text(a, nullptr, '\n', TEXT_ABBREVIATE | TEXT_NUMERIC_IDS);
    const QString testo = QString::fromUtf8(t);
    acl_free(t);
    acl_free(a);
    return testo;
}

// The rewrite, as the user does it; true when the program reported success.
bool esegui(Riscrittura r, Ambiente &a, const QString &copia)
{
    switch (r) {
    case Riscrittura::Eliminazione: {
        FrmCedolarini *w = finestraCedolarini();
        clic(w, "cmdPrimo");
        clic(w, "cmdAvanti");
        a.messaggi.accoda(msg::Risposta::Si);
        clic(w, "imgGuida");
        return a.messaggi.ultimo().titolo == QLatin1String("Cancellazione terminata");
    }
    case Riscrittura::Ripristino: {
        frmSelezione()->txtAnno->setText(kAnno);
        frmSelezione()->mostra();
        a.scelte.percorsi = {copia};
        a.messaggi.accoda(msg::Risposta::Si); // replace the archive in use
        return guidaAnno(true) && a.messaggi.ultimo().titolo == QLatin1String("Ripristino terminato");
    }
    case Riscrittura::Impostazioni:
        return margini::scrivi(margini::kSezione, margini::kSinistro, QStringLiteral("+2,5"));
    case Riscrittura::Password:
        return archiviopassword::scrivi(a.percorso(archiviopassword::kFile), QStringLiteral("ALTRAPASSWORD"));
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Riscrittura)
Q_DECLARE_METATYPE(Chi)

class TestCondivisa : public QObject
{
    Q_OBJECT

private slots:
    void init() { ::umask(022); }
    void riscritturaNellaCartellaDiGruppo_data();
    void riscritturaNellaCartellaDiGruppo();
    void fileNuovi_data();
    void fileNuovi();
};

void TestCondivisa::riscritturaNellaCartellaDiGruppo_data()
{
    QTest::addColumn<Riscrittura>("riscrittura");
    QTest::addColumn<Chi>("chi");
    QTest::addColumn<gid_t>("gruppo");   // the file's group
    QTest::addColumn<uint>("modo");      // the file's mode
    QTest::addColumn<bool>("riuscita");  // whether the rewrite goes through

    const Chi u = Chi::Utente;
    const Chi root = Chi::Amministratore;
    QTest::newRow("eliminazione") << Riscrittura::Eliminazione << u << kCondiviso << 0664u << true;
    QTest::newRow("ripristino") << Riscrittura::Ripristino << u << kCondiviso << 0660u << true;
    QTest::newRow("impostazioni") << Riscrittura::Impostazioni << u << kCondiviso << 0664u << true;
    QTest::newRow("password") << Riscrittura::Password << u << kCondiviso << 0660u << true;
    QTest::newRow("eliminazione, amministratore") << Riscrittura::Eliminazione << root << kCondiviso << 0664u << true;
    QTest::newRow("ripristino, amministratore") << Riscrittura::Ripristino << root << kCondiviso << 0664u << true;
    QTest::newRow("impostazioni, amministratore, bit speciali")
        << Riscrittura::Impostazioni << root << kCondiviso << 06775u << true;
    // A group the user cannot give the new file: only where its members
    // lose nothing by it.
    QTest::newRow("impostazioni, gruppo con più diritti")
        << Riscrittura::Impostazioni << u << kAltroGruppo << 0664u << false;
    QTest::newRow("password, gruppo con più diritti")
        << Riscrittura::Password << u << kAltroGruppo << 0664u << false;
    QTest::newRow("impostazioni, gruppo senza diritti in più")
        << Riscrittura::Impostazioni << u << kAltroGruppo << 0666u << true;
}

// The rewritten file keeps its group and permission bits (as the
// superuser, its owner too), and the owner's next save succeeds. Where the
// group cannot be kept and its members would lose by it, the rewrite is
// refused and the file stays exactly as it was.
void TestCondivisa::riscritturaNellaCartellaDiGruppo()
{
    QFETCH(Riscrittura, riscrittura);
    QFETCH(Chi, chi);
    QFETCH(gid_t, gruppo);
    QFETCH(uint, modo);
    QFETCH(bool, riuscita);
    if (::geteuid() != 0)
        QSKIP("other users can be taken only by the superuser");

    Ambiente a;
    const QString file = a.percorso(nomeFile(riscrittura));
    QTemporaryDir altrove;
    const QString copia = altrove.filePath(QStringLiteral("copia.bkb"));
    QVERIFY(QFile::setPermissions(altrove.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadOther | QFile::ExeOther));
    {
        QFile f(copia);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(cedolarino(7) + cedolarino(8));
    }
    a.scrivi(kAnno + QStringLiteral(".ccp"), cedolarino(1) + cedolarino(2) + cedolarino(3));
    if (riscrittura == Riscrittura::Impostazioni)
        a.scrivi(margini::kFile, "[Margini]\r\nSinistro=+1,0\r\n");
    if (riscrittura == Riscrittura::Password)
        QVERIFY(archiviopassword::scrivi(file, QStringLiteral("BRAVISSIMOQUEL")));
    // The owner's folder and files, shared with the group; no setgid bit.
    QCOMPARE(::chown(nativo(a.cartella()).constData(), kProprietario, kCondiviso), 0);
    QCOMPARE(::chmod(nativo(a.cartella()).constData(), 0775), 0);
    for (const QString &v : a.voci()) {
        QCOMPARE(::chown(nativo(a.percorso(v)).constData(), kProprietario, kCondiviso), 0);
        QCOMPARE(::chmod(nativo(a.percorso(v)).constData(), 0664), 0);
    }
    QCOMPARE(::chown(nativo(file).constData(), kProprietario, gruppo), 0);
    QCOMPARE(::chmod(nativo(file).constData(), modo), 0);
    const QByteArray prima = leggi(file);
    const QStringList voci = a.voci();

    bool fatta = false;
    {
        std::optional<ComeAltroUtente> utente;
        if (chi == Chi::Utente) {
            utente.emplace();
            QVERIFY(utente->attivo());
        }
        fatta = esegui(riscrittura, a, copia);
    }
    QCOMPARE(fatta, riuscita);
    QCOMPARE(a.voci(), voci); // nothing left beside the file

    const struct stat st = stato(file);
    if (!riuscita) {
        QCOMPARE(leggi(file), prima);
        QCOMPARE(st.st_uid, kProprietario);
        QCOMPARE(st.st_gid, gruppo);
        QCOMPARE(uint(st.st_mode & 07777), modo);
        return;
    }
    QVERIFY(leggi(file) != prima);
    QCOMPARE(st.st_uid, chi == Chi::Amministratore ? kProprietario : kNessuno);
    QCOMPARE(st.st_gid, gruppo == kCondiviso ? gruppo : kGruppoNessuno);
    QCOMPARE(uint(st.st_mode & 07777), modo);
    if (riscrittura == Riscrittura::Password)
        QCOMPARE(DecodificaPassword(QStringLiteral("ALTRAPASSWORD"), archiviopassword::leggi(file)),
                 QStringLiteral("ALTRAPASSWORD"));

    // The archive's owner goes on saving in it.
    if (riscrittura == Riscrittura::Eliminazione || riscrittura == Riscrittura::Ripristino) {
        Finestra::scaricaTutte();
        QCOMPARE(salvataggioDelProprietario(a.cartella()), QStringLiteral("Salvataggio terminato"));
        QVERIFY(leggi(file).contains(kSalvato.toLatin1()));
    }
}

void TestCondivisa::fileNuovi_data()
{
    QTest::addColumn<uint>("modoCartella");
    QTest::addColumn<uint>("maschera");
    QTest::addColumn<bool>("aclPredefinita"); // the folder's, and "nobody" may write it by an ACL entry
    QTest::addColumn<bool>("membro");         // whether "nobody" is in the folder's group
    QTest::addColumn<uint>("dati");  // the mode of the data files, settings, password store, copies
    QTest::addColumn<uint>("blocco"); // the lock file's

    QTest::newRow("cartella del gruppo, maschera 022") << 0770u << 022u << false << true << 0664u << 0660u;
    QTest::newRow("cartella del gruppo, maschera 077") << 0770u << 077u << false << true << 0660u << 0660u;
    QTest::newRow("cartella setgid, maschera 022") << 02770u << 022u << false << true << 0664u << 0660u;
    QTest::newRow("cartella setgid, maschera 077") << 02770u << 077u << false << true << 0660u << 0660u;
    QTest::newRow("cartella di tutti in lettura, maschera 027") << 0775u << 027u << false << true << 0660u << 0660u;
    // The folder's default ACL decides, the mask plays no part.
    QTest::newRow("ACL predefinita della cartella") << 0770u << 077u << true << false << 0660u << 0660u;
}

// Every file the program makes in a folder shared through a group is usable
// by everyone who may write the folder, whatever the maker's mask: the
// folder's group, read and write for the group; the classes that may not
// write the folder get what the mask leaves, or nothing for the lock file.
void TestCondivisa::fileNuovi()
{
    QFETCH(uint, modoCartella);
    QFETCH(uint, maschera);
    QFETCH(bool, aclPredefinita);
    QFETCH(bool, membro);
    QFETCH(uint, dati);
    QFETCH(uint, blocco);
    if (::geteuid() != 0)
        QSKIP("other users can be taken only by the superuser");

    QTemporaryDir d;
    const QString c = d.filePath(QStringLiteral("programma"));
    QVERIFY(QDir().mkpath(c));
    QCOMPARE(::chown(nativo(c).constData(), kProprietario, kCondiviso), 0);
    QCOMPARE(::chmod(nativo(c).constData(), modoCartella), 0);
    QCOMPARE(::chmod(nativo(d.path()).constData(), 0755), 0);
    if (aclPredefinita) {
        const QString voci = QStringLiteral("u::rwx,g::rwx,o::---,u:%1:rwx,u:%2:rw-,m::rwx").arg(kNessuno).arg(kCollega);
        for (const acl_type_t tipo : {ACL_TYPE_ACCESS, ACL_TYPE_DEFAULT}) {
            acl_t a = acl_from_text(voci.toLatin1().constData());
            QVERIFY(a);
            QCOMPARE(acl_set_file(nativo(c).constData(), tipo, a), 0);
            acl_free(a);
        }
    }

    const QString esito = creazioneDellAltroUtente(c, maschera, membro);
    QVERIFY2(esito.isEmpty(), qPrintable(esito));

    const QStringList file = {QStringLiteral("2031.ccp"),        QStringLiteral("Intestatari.idb"),
                              QStringLiteral("Esecutori.edb"),   margini::kFile,
                              archiviopassword::kFile,           QStringLiteral("Cedolarini_ICI_anno_2031.bkb"),
                              copiaunica::nomeFile()};
    for (const QString &n : file) {
        const QString p = c + QLatin1Char('/') + n;
        const struct stat st = stato(p);
        QVERIFY2(S_ISREG(st.st_mode), qPrintable(n));
        QCOMPARE(st.st_uid, kNessuno);
        QCOMPARE(st.st_gid, membro ? kCondiviso : kGruppoNessuno);
        const uint atteso = n == copiaunica::nomeFile() ? blocco : dati;
        if (uint(st.st_mode & 07777) != atteso)
            QFAIL(qPrintable(QStringLiteral("%1: %2, not %3").arg(n).arg(st.st_mode & 07777, 0, 8).arg(atteso, 0, 8)));
        if (aclPredefinita)
            QVERIFY2(acl(p).contains(QStringLiteral("u:%1:rw-").arg(kCollega)) && acl(p).contains(QStringLiteral("u:%1:rwx").arg(kNessuno))
                         && acl(p).contains(QStringLiteral("m::rw-")),
                     qPrintable(n + QStringLiteral(": ") + acl(p)));
    }
    // Nothing else is left there.
    QCOMPARE(QDir(c).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
             file.size());
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kCreaFile))
        return creaComeAltroUtente(argc, argv);
    if (qEnvironmentVariableIsSet(kCartellaAltroUtente))
        return salvaComeProprietario(argc, argv);
    QApplication app(argc, argv);
    TestCondivisa prova;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prova, argc, argv);
}

#include "tst_condivisa.moc"
