#include "common/altrui.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <acl/libacl.h>
#include <sys/acl.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

// Whether a user other than the runner and the superuser may have written
// something: the one answer that the start-time check, the install and the
// link rule ask for. The runner is "nobody" (the superuser stands for it
// through the file-system id), so that the runner, the superuser and
// another user are three different owners.

namespace {

constexpr uid_t kNessuno = 65534;
constexpr uid_t kAltro = 4301;
// A group that no user has: the runner's own, as a private group is.
constexpr gid_t kPrivato = 4399;

// A group with someone besides the runner and the superuser in it: the own
// group of a system user.
gid_t gruppoConAltri()
{
    const struct passwd *p = ::getpwnam("daemon");
    return p ? p->pw_gid : gid_t(-1);
}

// The runner as the file-system user nobody while it lives (as the
// superuser; otherwise the runner stays as it is).
struct ComeNessuno
{
    bool cambiato = false;
    ComeNessuno()
    {
        if (::geteuid() == 0) {
            ::setfsuid(kNessuno);
            cambiato = true;
        }
    }
    ~ComeNessuno()
    {
        if (cambiato)
            ::setfsuid(0);
    }
};

uid_t proprietario(const QString &chi)
{
    if (chi == QLatin1String("io"))
        return altrui::esecutore();
    return chi == QLatin1String("root") ? 0 : kAltro;
}

gid_t gruppo(const QString &quale) { return quale == QLatin1String("privato") ? kPrivato : gruppoConAltri(); }

struct stat oggetto(const QString &tipo, const QString &chi, const QString &quale, int modo)
{
    struct stat st {};
    st.st_mode = mode_t(modo) | (tipo == QLatin1String("cartella") ? S_IFDIR
                                 : tipo == QLatin1String("collegamento") ? S_IFLNK
                                                                         : S_IFREG);
    st.st_uid = proprietario(chi);
    st.st_gid = gruppo(quale);
    return st;
}

} // namespace

class TestAltrui : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tabella_data();
    void tabella();
    void acl_data();
    void acl();
};

void TestAltrui::initTestCase()
{
    if (::geteuid() != 0)
        QSKIP("the runner, the superuser and another user can be told apart only by the superuser");
    QVERIFY2(gruppoConAltri() != gid_t(-1), "no system user daemon");
    ComeNessuno n;
    QVERIFY(altrui::gruppoConAltri(gruppoConAltri()));
    QVERIFY(!altrui::gruppoConAltri(kPrivato));
}

void TestAltrui::tabella_data()
{
    QTest::addColumn<QString>("tipo"); // file, cartella, collegamento
    QTest::addColumn<QString>("chi");  // io, root, altro
    QTest::addColumn<QString>("gruppo"); // privato, conAltri
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("conAcl");
    QTest::addColumn<QString>("cartella"); // empty: asked alone; else its owner, group and mode as "chi gruppo modo"
    QTest::addColumn<bool>("scrivibile");

    QTest::newRow("file mio") << "file" << "io" << "privato" << 0644 << false << "" << false;
    QTest::newRow("file del superutente") << "file" << "root" << "privato" << 0644 << false << "" << false;
    QTest::newRow("file di un altro") << "file" << "altro" << "privato" << 0600 << false << "" << true;
    QTest::newRow("file scrivibile da tutti") << "file" << "io" << "privato" << 0646 << false << "" << true;
    QTest::newRow("file del gruppo privato, 002") << "file" << "io" << "privato" << 0664 << false << "" << false;
    QTest::newRow("file del gruppo con altri") << "file" << "io" << "conAltri" << 0664 << false << "" << true;
    QTest::newRow("file con un'ACL che lascia scrivere") << "file" << "io" << "privato" << 0664 << true << ""
                                                         << true;
    QTest::newRow("file con un'ACL che lascia leggere") << "file" << "io" << "privato" << 0644 << true << ""
                                                        << false;
    QTest::newRow("cartella: altri scrivono e cercano") << "cartella" << "io" << "privato" << 0757 << false << ""
                                                        << true;
    QTest::newRow("cartella: altri scrivono senza cercare") << "cartella" << "io" << "privato" << 0752 << false
                                                            << "" << false;
    QTest::newRow("cartella: il gruppo con altri scrive senza cercare")
        << "cartella" << "io" << "conAltri" << 0765 << false << "" << false;
    QTest::newRow("cartella da sola: lo sticky non conta") << "cartella" << "root" << "privato" << 01777 << false
                                                            << "" << true;
    QTest::newRow("nome in una cartella scrivibile da tutti") << "file" << "io" << "privato" << 0644 << false
                                                              << "root privato 0777" << true;
    QTest::newRow("nome protetto dallo sticky") << "file" << "io" << "privato" << 0644 << false
                                                << "root privato 01777" << false;
    QTest::newRow("nome di un altro sotto lo sticky") << "file" << "altro" << "privato" << 0644 << false
                                                      << "root privato 01777" << true;
    QTest::newRow("nome in una cartella di un altro") << "file" << "io" << "privato" << 0644 << false
                                                      << "altro privato 0755" << true;
    QTest::newRow("nome in una cartella del gruppo privato") << "file" << "io" << "privato" << 0644 << false
                                                             << "io privato 0775" << false;
    QTest::newRow("nome in una cartella del gruppo con altri") << "file" << "io" << "privato" << 0644 << false
                                                               << "io conAltri 0775" << true;
    QTest::newRow("nome in una cartella che il gruppo con altri cerca soltanto")
        << "file" << "io" << "privato" << 0644 << false << "io conAltri 0755" << false;
    QTest::newRow("cartella con la sua cartella: conta il nome") << "cartella" << "io" << "privato" << 0777
                                                                 << false << "root privato 0755" << false;
    QTest::newRow("collegamento mio") << "collegamento" << "io" << "privato" << 0777 << false
                                      << "io privato 0755" << false;
    QTest::newRow("collegamento di un altro") << "collegamento" << "altro" << "privato" << 0777 << false
                                              << "io privato 0755" << true;
}

void TestAltrui::tabella()
{
    QFETCH(QString, tipo);
    QFETCH(QString, chi);
    QFETCH(QString, gruppo);
    QFETCH(int, modo);
    QFETCH(bool, conAcl);
    QFETCH(QString, cartella);
    QFETCH(bool, scrivibile);
    ComeNessuno n;
    const struct stat st = oggetto(tipo, chi, gruppo, modo);
    if (cartella.isEmpty()) {
        QCOMPARE(altrui::scrivibileDaAltri(st, nullptr, conAcl), scrivibile);
        return;
    }
    const QStringList c = cartella.split(QLatin1Char(' '));
    const struct stat sopra = oggetto(QStringLiteral("cartella"), c[0], c[1], c[2].toInt(nullptr, 8));
    QCOMPARE(altrui::scrivibileDaAltri(st, &sopra, conAcl), scrivibile);
}

void TestAltrui::acl_data()
{
    QTest::addColumn<QString>("aclCartella"); // the folder's access ACL beyond its bits; empty: none
    QTest::addColumn<int>("modoCartella");
    QTest::addColumn<QString>("aclFile");
    QTest::addColumn<bool>("scrivibile");
    QTest::newRow("nessuna ACL") << "" << 0755 << "" << false;
    QTest::newRow("un altro scrive nella cartella per ACL") << "u::rwx,u:4301:rwx,g::r-x,m::rwx,o::r-x" << 0775
                                                             << "" << true;
    QTest::newRow("un'ACL che fa solo leggere la cartella") << "u::rwx,u:4301:r-x,g::r-x,m::r-x,o::r-x" << 0755
                                                            << "" << false;
    QTest::newRow("lo sticky protegge dall'ACL della cartella")
        << "u::rwx,u:4301:rwx,g::r-x,m::rwx,o::r-x" << 01775 << "" << false;
    QTest::newRow("un altro scrive il file per ACL") << "" << 0755 << "u::rw-,u:4301:rw-,g::r--,m::rw-,o::r--"
                                                     << true;
}

// The same question for open objects, whose ACLs are read from them: a
// folder or a file that an ACL entry opens to another user.
void TestAltrui::acl()
{
    QFETCH(QString, aclCartella);
    QFETCH(int, modoCartella);
    QFETCH(QString, aclFile);
    QFETCH(bool, scrivibile);
    QTemporaryDir tmp;
    const QByteArray cartella = QFile::encodeName(tmp.filePath(QStringLiteral("cartella")));
    const QByteArray file = cartella + "/file";
    QCOMPARE(::mkdir(cartella.constData(), 0755), 0);
    QCOMPARE(::close(::open(file.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)), 0);
    for (const QByteArray &p : {cartella, file})
        QCOMPARE(::chown(p.constData(), kNessuno, kPrivato), 0);
    QCOMPARE(::chmod(cartella.constData(), mode_t(modoCartella)), 0);
    const auto metti = [](const QByteArray &p, const QString &testo) {
        acl_t a = acl_from_text(testo.toLatin1().constData());
        QVERIFY(a);
        QCOMPARE(acl_set_file(p.constData(), ACL_TYPE_ACCESS, a), 0);
        acl_free(a);
    };
    if (!aclCartella.isEmpty())
        metti(cartella, aclCartella);
    if (!aclFile.isEmpty())
        metti(file, aclFile);
    if (modoCartella & S_ISVTX)
        QCOMPARE(::chmod(cartella.constData(), mode_t(modoCartella)), 0);
    const int c = ::open(cartella.constData(), O_PATH | O_CLOEXEC);
    const int f = ::open(file.constData(), O_PATH | O_CLOEXEC);
    QVERIFY(c >= 0 && f >= 0);
    bool risposta = false;
    {
        ComeNessuno n;
        risposta = altrui::scrivibileDaAltri(f, c);
    }
    ::close(c);
    ::close(f);
    QCOMPARE(risposta, scrivibile);
}

QTEST_MAIN(TestAltrui)
#include "tst_altrui.moc"
