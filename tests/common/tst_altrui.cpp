#include "file/altrui.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <acl/libacl.h>
#include <sys/acl.h>

#include <QScopeGuard>

#include <algorithm>
#include <cstring>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

// Whether a user other than the runner and the superuser may have written
// something: the one answer that the start-time check, the install and the
// link rule ask for. The runner is a user of the test's own (the superuser
// stands for it through the file-system id; an ordinary user is the runner
// itself), so that the runner, the superuser and another user are three
// different owners.
//
// Whose a group is comes from the user database, which the test answers
// itself for the runner and its own ids, entry by entry, and as the list of
// every account (or a list a directory service gives without every user,
// or a failing one); so too the names that messages show, however long.

namespace {

// The runner (as the superuser), whose primary group is plainly its own.
constexpr uid_t kIo = 4300;
constexpr gid_t kPrivato = 4399;
constexpr uid_t kAltro = 4301;
// A group with the runner and another user listed in it, and one with no
// one listed that no user has as primary group: neither is the runner's own.
constexpr gid_t kConAltri = 4398;
constexpr gid_t kSenzaMembri = 4397;
// A user and a group whose names take more than any first buffer.
constexpr uid_t kNomeLungo = 4396;
const QByteArray kLungo(40000, 'n');

struct UtenteFinto
{
    uid_t uid;
    gid_t primario;
    QByteArray nome; // empty: the database does not know the user
};
struct GruppoFinto
{
    gid_t gid;
    QByteArray nome;
    QList<QByteArray> membri;
};
// The first entry of an id is the one answered.
QList<UtenteFinto> g_utenti = {{kAltro, kAltro, "luca"}, {kNomeLungo, kNomeLungo, kLungo}};
QList<GruppoFinto> g_gruppi = {{kPrivato, "marta", {}},
                               {kConAltri, "studio", {"marta", "luca"}},
                               {kSenzaMembri, "archivio", {}},
                               {kNomeLungo, kLungo, {kLungo}}};
// The error that reading an ACL gives (0: read as ever).
int g_erroreAcl = 0;
// The list of every account: the known users in order, one entry for each
// id, but for the one left out (a directory service that lists only the
// local accounts); or, with an error, that error at its end.
int g_prossimo = 0;
uid_t g_fuoriElenco = uid_t(-1);
int g_erroreElenco = 0;

// Copies testo into the caller's buffer; nullptr when it does not fit.
char *copia(const QByteArray &testo, char *&b, size_t &resto)
{
    if (resto < size_t(testo.size()) + 1)
        return nullptr;
    char *inizio = b;
    std::memcpy(b, testo.constData(), size_t(testo.size()) + 1);
    b += testo.size() + 1;
    resto -= size_t(testo.size()) + 1;
    return inizio;
}

template <class F>
F vera(const char *nome)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, nome));
}

// Fills *p with u, its strings in the caller's buffer: ERANGE when they do
// not fit.
int riempi(const UtenteFinto &u, struct passwd *p, char *b, size_t n)
{
    static char vuoto[] = "";
    *p = {};
    p->pw_uid = u.uid;
    p->pw_gid = u.primario;
    p->pw_passwd = p->pw_gecos = p->pw_dir = p->pw_shell = vuoto;
    p->pw_name = copia(u.nome, b, n);
    return p->pw_name ? 0 : ERANGE;
}

QList<UtenteFinto> elencati()
{
    QList<UtenteFinto> e;
    for (const UtenteFinto &u : std::as_const(g_utenti)) {
        const bool visto = std::any_of(e.cbegin(), e.cend(), [&](const UtenteFinto &v) { return v.uid == u.uid; });
        if (!visto && !u.nome.isEmpty() && u.uid != g_fuoriElenco)
            e.append(u);
    }
    return e;
}

} // namespace

extern "C" int getpwuid_r(uid_t uid, struct passwd *p, char *b, size_t n, struct passwd **esito)
{
    for (const UtenteFinto &u : std::as_const(g_utenti)) {
        if (u.uid != uid)
            continue;
        *esito = nullptr;
        if (u.nome.isEmpty())
            return 0;
        const int numero = riempi(u, p, b, n);
        if (numero == 0)
            *esito = p;
        return numero;
    }
    static const auto f = vera<int (*)(uid_t, struct passwd *, char *, size_t, struct passwd **)>("getpwuid_r");
    return f(uid, p, b, n, esito);
}

extern "C" void setpwent() { g_prossimo = 0; }
extern "C" void endpwent() { g_prossimo = 0; }

extern "C" int getpwent_r(struct passwd *p, char *b, size_t n, struct passwd **esito)
{
    *esito = nullptr;
    const QList<UtenteFinto> e = elencati();
    if (g_prossimo >= e.size())
        return g_erroreElenco ? g_erroreElenco : ENOENT;
    // Too small a buffer gives the same entry at the next call.
    const int numero = riempi(e.at(g_prossimo), p, b, n);
    if (numero != 0)
        return numero;
    ++g_prossimo;
    *esito = p;
    return 0;
}

extern "C" acl_t acl_get_file(const char *percorso, acl_type_t tipo)
{
    if (g_erroreAcl) {
        errno = g_erroreAcl;
        return nullptr;
    }
    static const auto f = vera<acl_t (*)(const char *, acl_type_t)>("acl_get_file");
    return f(percorso, tipo);
}

extern "C" int getgrgid_r(gid_t gid, struct group *g, char *b, size_t n, struct group **esito)
{
    for (const GruppoFinto &gf : std::as_const(g_gruppi)) {
        if (gf.gid != gid)
            continue;
        *esito = nullptr;
        // The list of members first, aligned as the buffer is.
        const size_t lista = sizeof(char *) * size_t(gf.membri.size() + 1);
        if (n < lista)
            return ERANGE;
        char **membri = reinterpret_cast<char **>(b);
        b += lista;
        n -= lista;
        static char vuoto[] = "";
        *g = {};
        g->gr_gid = gf.gid;
        g->gr_passwd = vuoto;
        g->gr_name = copia(gf.nome, b, n);
        if (!g->gr_name)
            return ERANGE;
        for (int i = 0; i < gf.membri.size(); ++i)
            if (!(membri[i] = copia(gf.membri.at(i), b, n)))
                return ERANGE;
        membri[gf.membri.size()] = nullptr;
        g->gr_mem = membri;
        *esito = g;
        return 0;
    }
    static const auto f = vera<int (*)(gid_t, struct group *, char *, size_t, struct group **)>("getgrgid_r");
    return f(gid, g, b, n, esito);
}

namespace {

// Who runs the test as the runner chi: chi itself as the superuser, this
// user otherwise.
uid_t comeEsecutore(uid_t chi)
{
    return ::geteuid() == 0 ? chi : ::geteuid();
}

// The runner as the file-system user chi while it lives (as the superuser;
// otherwise the runner stays as it is).
struct ComeUtente
{
    bool cambiato = false;
    explicit ComeUtente(uid_t chi = kIo)
    {
        if (::geteuid() == 0) {
            ::setfsuid(chi);
            cambiato = true;
        }
    }
    ~ComeUtente()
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

gid_t gruppo(const QString &quale)
{
    return quale == QLatin1String("privato")     ? kPrivato
           : quale == QLatin1String("senzaMembri") ? kSenzaMembri
                                                  : kConAltri;
}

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
    void gruppi_data();
    void gruppi();
    void tabella_data();
    void tabella();
    void acl_data();
    void acl();
    void aclIlleggibile_data();
    void aclIlleggibile();
    void nomi_data();
    void nomi();
};

void TestAltrui::initTestCase()
{
    if (::geteuid() == kAltro)
        QSKIP("the test's other user is this user");
    g_utenti.prepend({comeEsecutore(kIo), kPrivato, "marta"});
    ComeUtente io;
    QCOMPARE(altrui::esecutore(), comeEsecutore(kIo));
    QVERIFY(!altrui::gruppoConAltri(kPrivato));
}

void TestAltrui::gruppi_data()
{
    // Each row its own group (and, as the superuser, its own runner), so
    // that nothing one row's database said is remembered for another.
    QTest::addColumn<uint>("uid");
    QTest::addColumn<QByteArray>("nomeUtente"); // empty: a runner the database does not know
    QTest::addColumn<uint>("primario");
    QTest::addColumn<uint>("gid");
    QTest::addColumn<QByteArray>("nomeGruppo"); // empty: a group the database does not know
    QTest::addColumn<QByteArrayList>("membri");
    // The list of every account: "" every account, none other with the group
    // as primary; "eve" another account has it as primary, "root" so has the
    // superuser; "senza l'utente" a list without the runner's own account (a
    // directory service that lists only the local ones); "errore" a list
    // that fails.
    QTest::addColumn<QString>("elenco");
    QTest::addColumn<bool>("conAltri");
    QTest::newRow("gruppo primario, chiamato come l'utente, nessun altro membro")
        << 4310u << QByteArray("anna") << 4310u << 4310u << QByteArray("anna") << QByteArrayList{} << "" << false;
    QTest::newRow("gruppo primario che elenca soltanto l'utente")
        << 4311u << QByteArray("anna") << 4311u << 4311u << QByteArray("anna") << QByteArrayList{"anna"} << "" << false;
    QTest::newRow("gruppo primario con un altro membro")
        << 4312u << QByteArray("anna") << 4312u << 4312u << QByteArray("anna") << QByteArrayList{"anna", "luca"}
        << "" << true;
    QTest::newRow("gruppo primario con un membro che il sistema non conosce")
        << 4313u << QByteArray("anna") << 4313u << 4313u << QByteArray("anna") << QByteArrayList{"sconosciuto"}
        << "" << true;
    QTest::newRow("gruppo primario con un altro nome")
        << 4314u << QByteArray("anna") << 4314u << 4314u << QByteArray("utenti") << QByteArrayList{} << "" << true;
    QTest::newRow("gruppo chiamato come l'utente, non primario")
        << 4315u << QByteArray("anna") << 4316u << 4315u << QByteArray("anna") << QByteArrayList{} << "" << true;
    QTest::newRow("gruppo senza membri che non è il primario dell'utente")
        << 4317u << QByteArray("anna") << 4318u << 4317u << QByteArray("archivio") << QByteArrayList{} << "" << true;
    QTest::newRow("gruppo che il sistema non conosce")
        << 4319u << QByteArray("anna") << 4319u << 4319u << QByteArray() << QByteArrayList{} << "" << true;
    QTest::newRow("utente che il sistema non conosce")
        << 4320u << QByteArray() << 4320u << 4320u << QByteArray("anna") << QByteArrayList{} << "" << true;
    QTest::newRow("gruppo primario anche di un altro account")
        << 4321u << QByteArray("anna") << 4321u << 4321u << QByteArray("anna") << QByteArrayList{} << "eve" << true;
    QTest::newRow("gruppo primario anche del superutente")
        << 4322u << QByteArray("anna") << 4322u << 4322u << QByteArray("anna") << QByteArrayList{} << "root"
        << false;
    QTest::newRow("elenco degli account senza l'utente")
        << 4323u << QByteArray("anna") << 4323u << 4323u << QByteArray("anna") << QByteArrayList{}
        << "senza l'utente" << true;
    QTest::newRow("elenco degli account che fallisce")
        << 4324u << QByteArray("anna") << 4324u << 4324u << QByteArray("anna") << QByteArrayList{} << "errore"
        << true;
}

// A group is the runner's own only when the database plainly says so:
// the runner's primary group, named as the runner, with no one else listed
// and no other account's primary group. Any other group may hold someone
// the database does not list, and so may every group where the accounts
// cannot all be listed.
void TestAltrui::gruppi()
{
    QFETCH(uint, uid);
    QFETCH(QByteArray, nomeUtente);
    QFETCH(uint, primario);
    QFETCH(uint, gid);
    QFETCH(QByteArray, nomeGruppo);
    QFETCH(QByteArrayList, membri);
    QFETCH(QString, elenco);
    QFETCH(bool, conAltri);
    const auto prima = std::make_pair(g_utenti, g_gruppi);
    const auto rimetti = qScopeGuard([&] {
        std::tie(g_utenti, g_gruppi) = prima;
        g_fuoriElenco = uid_t(-1);
        g_erroreElenco = 0;
    });
    const uid_t io = comeEsecutore(uid_t(uid));
    g_utenti.prepend({io, gid_t(primario), nomeUtente});
    if (elenco == QLatin1String("eve"))
        g_utenti.append({uid_t(uid) + 100, gid_t(gid), "eve"});
    else if (elenco == QLatin1String("root"))
        g_utenti.append({0, gid_t(gid), "root"});
    else if (elenco == QLatin1String("senza l'utente"))
        g_fuoriElenco = io;
    else if (elenco == QLatin1String("errore"))
        g_erroreElenco = EIO;
    if (!nomeGruppo.isEmpty())
        g_gruppi.append({gid_t(gid), nomeGruppo, membri});
    ComeUtente chi{uid_t(uid)};
    QCOMPARE(altrui::esecutore(), io);
    QCOMPARE(altrui::gruppoConAltri(gid_t(gid)), conAltri);
    // The same for a file of the runner's that the group may write.
    struct stat st {};
    st.st_mode = S_IFREG | 0664;
    st.st_uid = io;
    st.st_gid = gid_t(gid);
    QCOMPARE(altrui::scrivibileDaAltri(st), conAltri);
}

void TestAltrui::tabella_data()
{
    QTest::addColumn<QString>("tipo"); // file, cartella, collegamento
    QTest::addColumn<QString>("chi");  // io, root, altro
    QTest::addColumn<QString>("gruppo"); // privato, conAltri, senzaMembri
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
    QTest::newRow("file di un gruppo senza membri elencati") << "file" << "io" << "senzaMembri" << 0664 << false
                                                             << "" << true;
    QTest::newRow("file con un'ACL che lascia scrivere") << "file" << "io" << "privato" << 0664 << true << ""
                                                         << true;
    QTest::newRow("file con un'ACL che lascia leggere") << "file" << "io" << "privato" << 0644 << true << ""
                                                        << false;
    QTest::newRow("cartella: altri scrivono e cercano") << "cartella" << "io" << "privato" << 0757 << false << ""
                                                        << true;
    QTest::newRow("cartella: altri scrivono e cercano senza leggere") << "cartella" << "io" << "privato" << 0733
                                                                      << false << "" << true;
    QTest::newRow("cartella: altri scrivono senza cercare") << "cartella" << "io" << "privato" << 0752 << false
                                                            << "" << false;
    QTest::newRow("cartella: il gruppo con altri scrive senza cercare")
        << "cartella" << "io" << "conAltri" << 0765 << false << "" << false;
    QTest::newRow("cartella da sola: lo sticky non conta") << "cartella" << "root" << "privato" << 01777 << false
                                                            << "" << true;
    QTest::newRow("nome in una cartella scrivibile da tutti") << "file" << "io" << "privato" << 0644 << false
                                                              << "root privato 0777" << true;
    QTest::newRow("nome in una cartella che altri scrivono e cercano senza leggere")
        << "file" << "io" << "privato" << 0644 << false << "root privato 0733" << true;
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
    QTest::newRow("nome in una cartella di un gruppo senza membri elencati")
        << "file" << "io" << "privato" << 0644 << false << "io senzaMembri 0775" << true;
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
    ComeUtente io;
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
    if (::geteuid() != 0)
        QSKIP("another user's files can be made only by the superuser");
    QTemporaryDir tmp;
    const QByteArray cartella = QFile::encodeName(tmp.filePath(QStringLiteral("cartella")));
    const QByteArray file = cartella + "/file";
    QCOMPARE(::mkdir(cartella.constData(), 0755), 0);
    QCOMPARE(::close(::open(file.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)), 0);
    for (const QByteArray &p : {cartella, file})
        QCOMPARE(::chown(p.constData(), kIo, kPrivato), 0);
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
        ComeUtente io;
        risposta = altrui::scrivibileDaAltri(f, c);
    }
    ::close(c);
    ::close(f);
    QCOMPARE(risposta, scrivibile);
}

void TestAltrui::aclIlleggibile_data()
{
    QTest::addColumn<int>("errore"); // what reading an ACL gives
    QTest::addColumn<int>("modoCartella");
    QTest::addColumn<int>("modoFile");
    QTest::addColumn<bool>("scrivibile");
    // The runner's private group, whose bits alone let no one else in.
    QTest::newRow("file che il gruppo scrive") << EIO << 0755 << 0664 << true;
    QTest::newRow("file che solo il proprietario scrive") << EIO << 0755 << 0644 << false;
    QTest::newRow("nome in una cartella che il gruppo scrive") << EIO << 0775 << 0644 << true;
    QTest::newRow("file system senza ACL") << EOPNOTSUPP << 0775 << 0664 << false;
}

// An ACL that cannot be read may let anyone in, as far as its mask (the
// group's bits) allows: the object counts as written by others wherever
// those bits let write. A file system without ACLs has none.
void TestAltrui::aclIlleggibile()
{
    QFETCH(int, errore);
    QFETCH(int, modoCartella);
    QFETCH(int, modoFile);
    QFETCH(bool, scrivibile);
    if (::geteuid() != 0)
        QSKIP("files of the runner's private group can be made only by the superuser");
    QTemporaryDir tmp;
    const QByteArray cartella = QFile::encodeName(tmp.filePath(QStringLiteral("cartella")));
    const QByteArray file = cartella + "/file";
    QCOMPARE(::mkdir(cartella.constData(), 0755), 0);
    QCOMPARE(::close(::open(file.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)), 0);
    for (const auto &[p, modo] : {std::make_pair(cartella, modoCartella), std::make_pair(file, modoFile)}) {
        QCOMPARE(::chown(p.constData(), kIo, kPrivato), 0);
        QCOMPARE(::chmod(p.constData(), mode_t(modo)), 0);
    }
    const int c = ::open(cartella.constData(), O_PATH | O_CLOEXEC);
    const int f = ::open(file.constData(), O_PATH | O_CLOEXEC);
    QVERIFY(c >= 0 && f >= 0);
    bool risposta = false;
    bool senzaErrore = true;
    {
        ComeUtente io;
        senzaErrore = !altrui::scrivibileDaAltri(f, c);
        g_erroreAcl = errore;
        risposta = altrui::scrivibileDaAltri(f, c);
        g_erroreAcl = 0;
    }
    ::close(c);
    ::close(f);
    // Read as ever, nobody else writes either.
    QVERIFY(senzaErrore);
    QCOMPARE(risposta, scrivibile);
}

void TestAltrui::nomi_data()
{
    QTest::addColumn<bool>("gruppo");
    QTest::addColumn<uint>("id");
    QTest::addColumn<QByteArray>("nome");
    QTest::newRow("utente") << false << uint(kAltro) << QByteArray("luca");
    QTest::newRow("gruppo") << true << uint(kConAltri) << QByteArray("studio");
    QTest::newRow("utente dal nome lunghissimo") << false << uint(kNomeLungo) << kLungo;
    QTest::newRow("gruppo dal nome lunghissimo") << true << uint(kNomeLungo) << kLungo;
    QTest::newRow("utente che il sistema non conosce") << false << 4395u << QByteArray("4395");
    QTest::newRow("gruppo che il sistema non conosce") << true << 4395u << QByteArray("4395");
}

// The names messages show come from the same lookups, safe from any
// thread, whatever a name's length; a number where there is no name.
void TestAltrui::nomi()
{
    QFETCH(bool, gruppo);
    QFETCH(uint, id);
    QFETCH(QByteArray, nome);
    QCOMPARE(gruppo ? altrui::nomeGruppo(gid_t(id)) : altrui::nomeUtente(uid_t(id)), QString::fromLatin1(nome));
}

QTEST_MAIN(TestAltrui)
#include "tst_altrui.moc"
