#include "programmareale.h"

#include "common/altrui.h"
#include "platform/programfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// The program's start, as users meet it: the real program, copied where a
// test lays it out (or installed by scripts/install), started as the
// superuser or as another user. A program that another user could have
// rewritten never starts; Qt takes nothing from beside the executable; and
// a data folder named at the start is where the program works, for every
// user who shares it.

namespace {

const QString kEseguibile = QStringLiteral(QUORVALE_ESEGUIBILE);

QByteArray nativo(const QString &percorso) { return QFile::encodeName(percorso); }

// A user whose own group has no one else in it, and a group that has
// others (nobody's own group).
const Utente kSuperutente{0, {0}};
const Utente kPrivato{4323, {4323}};
constexpr gid_t kGruppoConAltri = 65534;
// Two colleagues who share a data folder through a group.
constexpr gid_t kStudio = 4320;
const Utente kTitolare{4321, {4321, kStudio}};
const Utente kCollega{4322, {4322, kStudio}};

const QString kTitoloNonInstallato = QStringLiteral("Programma non installato correttamente");
const QString kTitoloInUso = QStringLiteral("Quorvale già in esecuzione");

// How a start ended.
struct Esito
{
    bool finito = false;
    int codice = -1;
    QString errore; // standard error
    QList<Box> boxes;
};

#define SOLO_SUPERUTENTE()                                                                                            \
    if (::geteuid() != 0)                                                                                             \
        QSKIP("other users can be taken only by the superuser");

} // namespace

class TestAvvio : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void controlloAllAvvio_data();
    void controlloAllAvvio();
    void nienteAccantoAllEseguibile();
    void cartellaDatiMancante();
    void dueUtentiSullaCartellaDati();

private:
    // A folder under the test's own, made with this owner, group and mode
    // (-1: as made, the runner's own).
    QString cartella(const QString &nome, uid_t uid = uid_t(-1), gid_t gid = gid_t(-1), mode_t modo = 0755);
    // A copy of the program at percorso, with this owner, group and mode.
    void copiaProgramma(const QString &percorso, uid_t uid = uid_t(-1), gid_t gid = gid_t(-1), mode_t modo = 0755);
    // Starts programma as u with these arguments and extra variables.
    void avvia(QProcess &p, const QString &programma, const QStringList &argomenti, const Utente &u,
               const QList<QPair<QString, QString>> &variabili = {});
    Esito attendi(QProcess &p);

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_casa;
};

void TestAvvio::init()
{
    ::umask(022);
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    // Other users must reach what lies below.
    QCOMPARE(::chmod(nativo(m_tmp->path()).constData(), 0755), 0);
    m_casa = cartella(QStringLiteral("casa"), uid_t(-1), gid_t(-1), 01777);
}

QString TestAvvio::cartella(const QString &nome, uid_t uid, gid_t gid, mode_t modo)
{
    const QString p = m_tmp->filePath(nome);
    QDir().mkpath(p);
    if (::chown(nativo(p).constData(), uid, gid) != 0 || ::chmod(nativo(p).constData(), modo) != 0)
        qWarning("cannot prepare %s", qPrintable(p));
    return p;
}

void TestAvvio::copiaProgramma(const QString &percorso, uid_t uid, gid_t gid, mode_t modo)
{
    QVERIFY(QFile::copy(kEseguibile, percorso));
    QCOMPARE(::chown(nativo(percorso).constData(), uid, gid), 0);
    QCOMPARE(::chmod(nativo(percorso).constData(), modo), 0);
}

void TestAvvio::avvia(QProcess &p, const QString &programma, const QStringList &argomenti, const Utente &u,
                      const QList<QPair<QString, QString>> &variabili)
{
    QProcessEnvironment env = ambienteConSonda(QStringLiteral(QUORVALE_SONDA_AVVIO), m_casa);
    for (const auto &[nome, valore] : variabili)
        env.insert(nome, valore);
    p.setProcessEnvironment(env);
    comeUtente(p, u);
    p.start(programma, argomenti);
}

Esito TestAvvio::attendi(QProcess &p)
{
    Esito e;
    e.finito = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit;
    e.codice = p.exitCode();
    e.errore = QString::fromUtf8(p.readAllStandardError());
    e.boxes = boxes(p.readAllStandardOutput());
    return e;
}

void TestAvvio::controlloAllAvvio_data()
{
    // The program lies in a/b/quorvale under the test's folder; the data
    // folder, with no password store, is dati (the user's own): a start that
    // gets past the check says that the program is not installed and ends.
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("comePrivato"); // started by the user with a private group
    QTest::addColumn<QString>("colpevole"); // what the refusal names; empty: it starts
    QTest::newRow("installato dall'amministratore") << "" << false << "";
    QTest::newRow("eseguibile scrivibile da tutti") << "eseguibile 0777" << false << "a/b/quorvale";
    QTest::newRow("eseguibile del gruppo, che ha altri") << "eseguibile gruppo" << false << "a/b/quorvale";
    QTest::newRow("eseguibile di un altro utente") << "eseguibile altrui" << false << "a/b/quorvale";
    QTest::newRow("cartella scrivibile da tutti") << "b 0777" << false << "a/b";
    QTest::newRow("cartella con lo sticky scrivibile da tutti") << "b 1777" << false << "a/b";
    QTest::newRow("cartella di un altro utente") << "b altrui" << false << "a/b";
    QTest::newRow("cartella sopra scrivibile da tutti") << "a 0777" << false << "a";
    QTest::newRow("cartella sopra protetta dallo sticky") << "a 1777" << false << "";
    QTest::newRow("gruppo privato, maschera 002") << "privato" << true << "";
    QTest::newRow("gruppo con altri, maschera 002") << "privato con altri" << true << "a/b";
}

// The executable and every folder above it are asked whether someone
// besides the runner and the superuser may have written them: one line
// names what fails, and the program ends with 1 having read nothing beside
// itself (no lock file appears in the data folder).
void TestAvvio::controlloAllAvvio()
{
    QFETCH(QString, caso);
    QFETCH(bool, comePrivato);
    QFETCH(QString, colpevole);
    SOLO_SUPERUTENTE();
    if (caso.contains(QLatin1String("gruppo")) || caso == QLatin1String("privato con altri"))
        QVERIFY2(altrui::gruppoConAltri(kGruppoConAltri), "nobody's group has no one else in it here");
    const Utente &chi = comePrivato ? kPrivato : kSuperutente;
    const uid_t proprietario = comePrivato ? kPrivato.uid : 0;
    const gid_t gruppo = comePrivato ? kPrivato.uid : 0;
    const mode_t modo = comePrivato ? 0775 : 0755;

    cartella(QStringLiteral("a"), 0, 0, caso == QLatin1String("a 0777")   ? 0777
                                         : caso == QLatin1String("a 1777") ? 01777
                                                                           : 0755);
    uid_t proprietarioB = proprietario;
    mode_t modoB = modo;
    if (caso == QLatin1String("b altrui"))
        proprietarioB = kTitolare.uid;
    else if (caso.startsWith(QLatin1String("b ")))
        modoB = caso == QLatin1String("b 0777") ? 0777 : 01777;
    const QString b = cartella(QStringLiteral("a/b"), proprietarioB,
                               caso == QLatin1String("privato con altri") ? kGruppoConAltri : gruppo, modoB);
    uid_t proprietarioE = proprietario;
    gid_t gruppoE = gruppo;
    mode_t modoE = modo;
    if (caso == QLatin1String("eseguibile 0777"))
        modoE = 0777;
    else if (caso == QLatin1String("eseguibile gruppo"))
        std::tie(gruppoE, modoE) = std::make_pair(kGruppoConAltri, mode_t(0775));
    else if (caso == QLatin1String("eseguibile altrui"))
        proprietarioE = kTitolare.uid;
    const QString programma = b + QStringLiteral("/quorvale");
    copiaProgramma(programma, proprietarioE, gruppoE, modoE);
    const QString dati = cartella(QStringLiteral("dati"), chi.uid, chi.gruppi.front(), 0755);

    QProcess p;
    avvia(p, programma, {dati}, chi);
    const Esito e = attendi(p);
    QVERIFY(e.finito);
    if (colpevole.isEmpty()) {
        QVERIFY2(e.codice == 0, qPrintable(e.errore));
        QCOMPARE(e.boxes.size(), 1);
        QCOMPARE(e.boxes[0].titolo, kTitoloNonInstallato);
        return;
    }
    cartella::Controllo atteso;
    atteso.esito = cartella::Controllo::Esito::AltriScrivono;
    atteso.dove = nativo(m_tmp->filePath(colpevole));
    atteso.stato.st_mode = colpevole.endsWith(QLatin1String("quorvale")) ? S_IFREG : S_IFDIR;
    QCOMPARE(e.codice, 1);
    QCOMPARE(e.errore, QString::fromUtf8(cartella::rifiutoAvvio(atteso) + '\n'));
    QVERIFY(e.errore.contains(m_tmp->filePath(colpevole) + QLatin1Char(' ')));
    QVERIFY(e.boxes.isEmpty());
    QCOMPARE(QDir(dati).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// A qt.conf and plugin folders planted beside the executable are never
// opened, listed or even looked at: the preloaded library watches every
// call that names something in the executable's folder, and only the
// executable itself may be named.
void TestAvvio::nienteAccantoAllEseguibile()
{
    const QString b = cartella(QStringLiteral("programma"));
    const QString programma = b + QStringLiteral("/quorvale");
    copiaProgramma(programma);
    // Read, this would send the toolkit looking for its plugins elsewhere.
    for (const char *conf : {"qt.conf", "qt6.conf"}) {
        QFile f(b + QLatin1Char('/') + QLatin1String(conf));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Paths]\nPrefix=/nessuna\nPlugins=/nessuna/plugins\n");
    }
    for (const char *sotto : {"platforms", "platformthemes", "generic", "styles", "imageformats", "iconengines"}) {
        QVERIFY(QDir(b).mkdir(QLatin1String(sotto)));
        QFile f(b + QLatin1Char('/') + QLatin1String(sotto) + QStringLiteral("/libqoffscreen.so"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("non una libreria");
    }
    const QString dati = cartella(QStringLiteral("dati"));
    const QString registro = m_tmp->filePath(QStringLiteral("registro"));

    QProcess p;
    avvia(p, programma, {dati}, questoUtente(),
          {{QStringLiteral("QUORVALE_SONDA_OSSERVA"), b}, {QStringLiteral("QUORVALE_SONDA_REGISTRO"), registro}});
    const Esito e = attendi(p);
    QVERIFY(e.finito);
    QVERIFY2(e.codice == 0, qPrintable(e.errore));
    QCOMPARE(e.boxes.size(), 1);
    QCOMPARE(e.boxes[0].titolo, kTitoloNonInstallato);
    QFile f(registro);
    QStringList nominati;
    if (f.open(QIODevice::ReadOnly))
        nominati = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!nominati.isEmpty()); // the probe watched: the start-time check names the executable
    QStringList altri;
    for (const QString &riga : std::as_const(nominati))
        if (!riga.endsWith(QLatin1Char(' ') + programma))
            altri << riga;
    QVERIFY2(altri.isEmpty(), qPrintable(altri.join(QStringLiteral("; "))));
}

// A data folder named at the start that is not there: a message, and the
// program ends touching nothing.
void TestAvvio::cartellaDatiMancante()
{
    const QString dati = m_tmp->filePath(QStringLiteral("dati mancanti"));
    QProcess p;
    avvia(p, kEseguibile, {dati}, questoUtente());
    const Esito e = attendi(p);
    QVERIFY(e.finito);
    QCOMPARE(e.codice, 1);
    QCOMPARE(e.boxes.size(), 1);
    QCOMPARE(e.boxes[0].titolo, QStringLiteral("Quorvale"));
    QCOMPARE(e.boxes[0].testo, QStringLiteral("Impossibile aprire la cartella %1, indicata all'avvio come cartella "
                                              "dei dati: non esiste, non è una cartella oppure non si ha il "
                                              "permesso di accedervi.\n\nIl programma verrà ora terminato.")
                                   .arg(dati));
    QVERIFY(!QFileInfo::exists(dati));
}

// The way of sharing the README gives: the superuser installs the program
// where only the superuser writes, with the group's folder as its data
// folder (which gets the password store, and nothing of the program), and
// everyone's menu entry. Each colleague starts what the entry starts: the
// program works in the data folder, for one colleague at a time, and
// writes nothing beside itself.
void TestAvvio::dueUtentiSullaCartellaDati()
{
    SOLO_SUPERUTENTE();
    const QString programma = m_tmp->filePath(QStringLiteral("opt/quorvale"));
    const QString studio = cartella(QStringLiteral("srv/studio"), 0, kStudio, 02770);
    const QString sistema = cartella(QStringLiteral("share"));
    QProcess installa;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVALE_BUILD_DIR"), QStringLiteral(QUORVALE_BUILD_DIR));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), sistema + QStringLiteral(":/usr/share"));
    env.insert(QStringLiteral("HOME"), m_casa);
    env.remove(QStringLiteral("QUORVALE_FOLDER"));
    installa.setProcessEnvironment(env);
    installa.start(QStringLiteral(QUORVALE_SCRIPT_INSTALL), {QStringLiteral("--data"), studio, programma});
    QVERIFY(installa.waitForFinished(120000));
    QVERIFY2(installa.exitCode() == 0, installa.readAllStandardError().constData());

    QStringList propri = {QStringLiteral("F24_ICI_predeterminato.pdf"), QStringLiteral("Guida.pdf"),
                          QStringLiteral("quorvale"), QStringLiteral("quorvale.png")};
    const auto voci = [](const QString &c) {
        return QDir(c).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    };
    QCOMPARE(voci(programma), propri);
    QCOMPARE(voci(studio), QStringList{QStringLiteral("unins000.dll")});
    struct stat st;
    QCOMPARE(::stat(nativo(studio + QStringLiteral("/unins000.dll")).constData(), &st), 0);
    QCOMPARE(st.st_gid, kStudio);
    QCOMPARE(st.st_mode & 0060, mode_t(0060));
    QFile voce(sistema + QStringLiteral("/applications/quorvale.desktop"));
    QVERIFY(voce.open(QIODevice::ReadOnly));
    const QString eseguibile = programma + QStringLiteral("/quorvale");
    QVERIFY(QString::fromUtf8(voce.readAll())
                .split(QLatin1Char('\n'))
                .contains(QStringLiteral("Exec=%1 %2").arg(eseguibile, studio)));

    QProcess titolare;
    avvia(titolare, eseguibile, {studio}, kTitolare);
    const QString blocco = studio + QStringLiteral("/.quorvale.lock");
    QTRY_VERIFY_WITH_TIMEOUT(bloccoTenuto(studio) || titolare.state() == QProcess::NotRunning, 60000);
    QCOMPARE(titolare.state(), QProcess::Running);
    for (const Utente *altro : {&kCollega, &kSuperutente}) {
        QProcess p;
        avvia(p, eseguibile, {studio}, *altro);
        const Esito e = attendi(p);
        QVERIFY(e.finito);
        QCOMPARE(e.codice, 1);
        QCOMPARE(e.boxes.size(), 1);
        QCOMPARE(e.boxes[0].titolo, kTitoloInUso);
        QVERIFY(e.boxes[0].testo.contains(blocco));
    }
    titolare.kill();
    titolare.waitForFinished(60000);
    QCOMPARE(QString::fromUtf8(titolare.readAllStandardOutput()), QString());

    QProcess collega;
    avvia(collega, eseguibile, {studio}, kCollega);
    QTRY_VERIFY_WITH_TIMEOUT(bloccoTenuto(studio) || collega.state() == QProcess::NotRunning, 60000);
    QCOMPARE(collega.state(), QProcess::Running);
    collega.kill();
    collega.waitForFinished(60000);
    QCOMPARE(QString::fromUtf8(collega.readAllStandardOutput()), QString());
    QCOMPARE(voci(programma), propri);
    QCOMPARE(voci(studio), (QStringList{QStringLiteral(".quorvale.lock"), QStringLiteral("unins000.dll")}));
}

QTEST_MAIN(TestAvvio)
#include "tst_avvio.moc"
