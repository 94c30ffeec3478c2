#include "ambiente.h"
#include "copiaunicaprova.h"

#include "shell/avvio.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>

#include <ctime>

// The lock files that earlier starts leave in a data folder: one left by
// the superuser, by another user, read-only, with a mode it should not
// have, a link in its place, a replacement left half-made by a start that
// was killed. Whoever may write the folder takes it over, or is told which
// file to remove; no one who may only read the folder keeps the others
// out. The starts are the real program (copiaunicaprova.h), or this
// process itself.

class TestBloccoLasciato : public QObject
{
    Q_OBJECT

private slots:
    void init() { ::umask(022); }
    void bloccoLasciato_data();
    void bloccoLasciato();
    void lettoreNonTieneFuori();
    void nuovoLasciato_data();
    void nuovoLasciato();
    void superutenteEPoiIlProprietario();
    void copiaApertaBloccoFuoriModo_data();
    void copiaApertaBloccoFuoriModo();
    void collegamentoAlPostoDelBlocco_data();
    void collegamentoAlPostoDelBlocco();
};

void TestBloccoLasciato::bloccoLasciato_data()
{
    QTest::addColumn<uid_t>("proprietarioBlocco");
    QTest::addColumn<int>("modoBlocco");
    QTest::addColumn<int>("modoCartella");
    QTest::addColumn<bool>("avviaIlProprietario");
    QTest::addColumn<bool>("sostituibile");
    // What earlier starts left: a file of the superuser or of one of the two
    // users, made with the mask 022 or read-only; whoever may write the
    // folder takes it over, and the other user is then kept out.
    QTest::newRow("del superutente, 0644") << uid_t(0) << 0644 << 0770 << true << true;
    QTest::newRow("del superutente, 0644, l'altro utente") << uid_t(0) << 0644 << 0770 << false << true;
    QTest::newRow("dell'altro utente, 0644") << kSocio.uid << 0644 << 0770 << true << true;
    QTest::newRow("del proprietario, 0644, l'altro utente") << kProprietario.uid << 0644 << 0770 << false << true;
    QTest::newRow("del proprietario, sola lettura") << kProprietario.uid << 0444 << 0770 << true << true;
    QTest::newRow("del proprietario, sola lettura, cartella di tutti")
        << kProprietario.uid << 0444 << 0777 << false << true;
    // One that cannot even be read, or that the folder's sticky bit keeps
    // from being replaced: the start says which file to remove.
    QTest::newRow("del superutente, 0600") << uid_t(0) << 0600 << 0770 << true << false;
    QTest::newRow("del superutente, cartella con il bit sticky") << uid_t(0) << 0644 << 01770 << false << false;
}

void TestBloccoLasciato::bloccoLasciato()
{
    QFETCH(uid_t, proprietarioBlocco);
    QFETCH(int, modoBlocco);
    QFETCH(int, modoCartella);
    QFETCH(bool, avviaIlProprietario);
    QFETCH(bool, sostituibile);
    SOLO_SUPERUTENTE();
    CartellaCondivisa c;
    FERMATI_SE_FALLITO(c.prepara(mode_t(modoCartella)));
    FERMATI_SE_FALLITO(creaFile(c.blocco(), proprietarioBlocco, proprietarioBlocco, mode_t(modoBlocco)));
    const Utente &chi = avviaIlProprietario ? kProprietario : kSocio;
    const Utente &altro = avviaIlProprietario ? kSocio : kProprietario;

    if (!sostituibile) {
        const QStringList prima = istantanea(c.cartella());
        QProcess p;
        avvia(p, c.cartella(), chi);
        FERMATI_SE_FALLITO(verificaRifiutato(p, kTitoloInservibile, testoInservibile(c.blocco())));
        QCOMPARE(istantanea(c.cartella()), prima);
        // As the message says: the file removed, the next start gets in.
        QVERIFY(QFile::remove(c.blocco()));
    }
    QProcess p1;
    avvia(p1, c.cartella(), chi);
    FERMATI_SE_FALLITO(verificaAvviato(p1, c.cartella()));
    const Stato s = statoDi(c.blocco());
    QCOMPARE(s.uid, chi.uid);
    QCOMPARE(s.gid, kGruppo);
    QCOMPARE(int(s.modo), (modoCartella & 07) == 07 ? 0666 : 0660);
    QVERIFY(!QFileInfo::exists(c.cartella() + QLatin1Char('/') + copiaunica::nomeFileNuovo()));

    QProcess p2;
    avvia(p2, c.cartella(), altro);
    FERMATI_SE_FALLITO(verificaRifiutato(p2, kTitoloInUso, testoInUso(c.cartella(), chi.uid, altro.uid)));
    ferma(p1);
}

// A user who may only read the folder, holding a read lock on a lock file
// it could read (made with the mask 022), does not keep the owner out; and
// the file the owner's start leaves it cannot open at all.
void TestBloccoLasciato::lettoreNonTieneFuori()
{
    SOLO_SUPERUTENTE();
    CartellaCondivisa c;
    FERMATI_SE_FALLITO(c.prepara(0755));
    FERMATI_SE_FALLITO(creaFile(c.blocco(), kProprietario.uid, kProprietario.uid, 0644));
    const int fd = apriCome(kLettore, c.blocco(), O_RDONLY);
    QVERIFY(fd >= 0);
    struct flock l = {};
    l.l_type = F_RDLCK;
    l.l_whence = SEEK_SET;
    QCOMPARE(::fcntl(fd, F_OFD_SETLK, &l), 0);

    QProcess p;
    avvia(p, c.cartella(), kProprietario);
    FERMATI_SE_FALLITO(verificaAvviato(p, c.cartella()));
    QCOMPARE(int(statoDi(c.blocco()).modo), 0600);
    QCOMPARE(apriCome(kLettore, c.blocco(), O_RDONLY), -1);
    QCOMPARE(errno, EACCES);
    ::close(fd);
    ferma(p);
}

void TestBloccoLasciato::nuovoLasciato_data()
{
    QTest::addColumn<QString>("fase");
    QTest::newRow("ucciso mentre gli dà il modo") << QStringLiteral("fchmod");
    QTest::newRow("ucciso mentre gli dà il nome") << QStringLiteral("linkat");
    QTest::newRow("ucciso mentre sostituisce il blocco") << QStringLiteral("renameat");
    QTest::newRow("lasciato da una versione precedente, 0600") << QString();
}

// A start killed at any step of making ".quorvale.lock.new" keeps no one
// out: the other user's next start gets in, and the file it left goes.
void TestBloccoLasciato::nuovoLasciato()
{
    QFETCH(QString, fase);
    SOLO_SUPERUTENTE();
    CartellaCondivisa c;
    FERMATI_SE_FALLITO(c.prepara());
    const QString nuovo = c.cartella() + QLatin1Char('/') + copiaunica::nomeFileNuovo();
    if (fase.isEmpty()) {
        FERMATI_SE_FALLITO(creaFile(nuovo, kSocio.uid, kSocio.gruppi.front(), 0600));
        // A start at work gives it its mode within moments: one older than
        // two whole seconds is taken as left behind.
        struct stat st;
        QCOMPARE(::stat(nativo(nuovo).constData(), &st), 0);
        QTRY_VERIFY_WITH_TIMEOUT(std::time(nullptr) - st.st_ctime > 2, 60000);
    } else {
        QProcess ucciso;
        avvia(ucciso, c.cartella(), kSocio, QString(), false, {{QStringLiteral("QUORVALE_SONDA_UCCIDI"), fase}});
        QVERIFY(ucciso.waitForFinished(60000));
        QCOMPARE(ucciso.exitStatus(), QProcess::CrashExit);
        QVERIFY(!bloccoTenuto(c.cartella()));
    }
    QProcess dopo;
    avvia(dopo, c.cartella(), kProprietario);
    FERMATI_SE_FALLITO(verificaAvviato(dopo, c.cartella()));
    QVERIFY(!QFileInfo::exists(nuovo));
    ferma(dopo);
}

// A start as the superuser leaves the lock file to the folder's owner, who
// then starts as ever.
void TestBloccoLasciato::superutenteEPoiIlProprietario()
{
    SOLO_SUPERUTENTE();
    CartellaCondivisa c;
    FERMATI_SE_FALLITO(c.prepara(0750));
    QProcess radice;
    avvia(radice, c.cartella(), kSuperutente);
    FERMATI_SE_FALLITO(verificaAvviato(radice, c.cartella()));
    ferma(radice);
    const Stato s = statoDi(c.blocco());
    QCOMPARE(s.uid, kProprietario.uid);
    QCOMPARE(s.gid, kGruppo);
    QCOMPARE(uint(s.modo), 0600u);
    QProcess proprietario;
    avvia(proprietario, c.cartella(), kProprietario);
    FERMATI_SE_FALLITO(verificaAvviato(proprietario, c.cartella()));
    ferma(proprietario);
}

void TestBloccoLasciato::copiaApertaBloccoFuoriModo_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("leggibile");
    QTest::newRow("aperto a tutti") << 0666 << true;
    QTest::newRow("leggibile da tutti") << 0644 << true;
    QTest::newRow("del solo proprietario") << 0600 << false;
}

// While a copy runs, its lock file is given a mode it should not have: a
// second start, of the other user, touches nothing (not even the
// replacement's ".quorvale.lock.new", at whose naming the probe would kill
// it) and says that the program runs, or, where it cannot even read the
// file, that it cannot tell.
void TestBloccoLasciato::copiaApertaBloccoFuoriModo()
{
    QFETCH(int, modo);
    QFETCH(bool, leggibile);
    SOLO_SUPERUTENTE();
    CartellaCondivisa c;
    FERMATI_SE_FALLITO(c.prepara());
    QProcess primo;
    avvia(primo, c.cartella(), kProprietario);
    FERMATI_SE_FALLITO(verificaAvviato(primo, c.cartella()));
    QCOMPARE(::chmod(nativo(c.blocco()).constData(), mode_t(modo)), 0);
    const QStringList prima = istantanea(c.cartella());

    QProcess secondo;
    avvia(secondo, c.cartella(), kSocio, QString(), false,
          {{QStringLiteral("QUORVALE_SONDA_UCCIDI"), QStringLiteral("linkat")}});
    if (leggibile)
        FERMATI_SE_FALLITO(
            verificaRifiutato(secondo, kTitoloInUso, testoInUso(c.cartella(), kProprietario.uid, kSocio.uid)));
    else
        FERMATI_SE_FALLITO(verificaRifiutato(secondo, kTitoloInservibile, testoInservibile(c.blocco())));
    QCOMPARE(istantanea(c.cartella()), prima);
    QVERIFY(bloccoTenuto(c.cartella()));
    ferma(primo);
}

void TestBloccoLasciato::collegamentoAlPostoDelBlocco_data()
{
    QTest::addColumn<bool>("esistente");
    QTest::newRow("a un file altrui") << true;
    QTest::newRow("a un file mancante") << false;
}

// A link planted at the lock's name is never followed: the file it names
// is neither made nor opened; the link, which no copy can hold, is replaced
// by a lock file, and the start holds it.
void TestBloccoLasciato::collegamentoAlPostoDelBlocco()
{
    QFETCH(bool, esistente);
    Ambiente a;
    QTemporaryDir altrove;
    const QString bersaglio = altrove.filePath(QStringLiteral("dati"));
    if (esistente) {
        QFile f(bersaglio);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("dati altrui");
        f.close();
        QVERIFY(QFile::setPermissions(bersaglio, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    QVERIFY(QFile::link(bersaglio, a.percorso(copiaunica::nomeFile())));

    QVERIFY(riservaCartellaDati());
    QVERIFY(a.messaggi.mostrati.isEmpty());
    QVERIFY(!QFileInfo(a.percorso(copiaunica::nomeFile())).isSymLink());
    QVERIFY(bloccoTenuto(a.cartella()));
    QCOMPARE(QFileInfo::exists(bersaglio), esistente);
    if (esistente) {
        QFile f(bersaglio);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("dati altrui"));
        QCOMPARE(int(statoDi(bersaglio).modo), 0600);
    }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestBloccoLasciato prova;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prova, argc, argv);
}

#include "tst_bloccolasciato.moc"
