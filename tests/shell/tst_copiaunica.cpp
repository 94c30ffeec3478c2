#include "ambiente.h"
#include "utentecomune.h"
#include "../slips/schede_prova.h"

#include "platform/copiaunica.h"
#include "platform/programfolder.h"
#include "shell/archiviopassword.h"
#include "shell/avvio.h"
#include "shell/frmpassword.h"
#include "slips/frmcedolarini.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTextStream>
#include <QtTest>

#include <cstdio>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

// One copy of the program per program folder. The other copy is this same
// test program started again: with the variable below naming a program
// folder, it starts as the program does and tells on its standard output
// what it met.

namespace {

const char *const kCartellaCopia = "QUORVALE_PROVA_ALTRA_COPIA";
const QString kArchivio = QStringLiteral("2009.ccp");
const QString kTitolo = QStringLiteral("Quorvale già in esecuzione");
const QString kTesto = QStringLiteral("Quorvale è già in esecuzione sulla stessa cartella del programma, avviato da "
                                      "questo o da un altro utente.\r\n\r\nPer non danneggiare gli archivi non è "
                                      "possibile avviarne una seconda copia: utilizzare quella già aperta.");
constexpr uid_t kNessuno = 65534;

// The other copy: "avviata" once it runs, and then it runs until its input
// ends (or it is killed); "rifiutata", the number of messages, the title
// and the text of the last, when it may not start.
int altraCopia(int argc, char **argv)
{
    QApplication app(argc, argv);
    msg::ServizioRegistrato messaggi;
    msg::installa(&messaggi);
    cartella::impostaProgramma(qEnvironmentVariable(kCartellaCopia));
    QTextStream uscita(stdout);
    if (!riservaCartellaProgramma()) {
        uscita << "rifiutata\n" << messaggi.mostrati.size() << '\n'
               << messaggi.ultimo().titolo << '\n' << messaggi.ultimo().testo;
        return 1;
    }
    uscita << "avviata\n";
    uscita.flush();
    while (std::getchar() != EOF) {
    }
    return 0;
}

// Starts the other copy on a folder, as this user or as the ordinary user "nobody".
void avviaAltraCopia(QProcess &p, const QString &cartella, bool altroUtente = false)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kCartellaCopia), cartella);
    p.setProcessEnvironment(env);
    if (altroUtente) {
        p.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNessuno) != 0 || ::setuid(kNessuno) != 0)
                ::_exit(99);
        });
    }
    p.start(QCoreApplication::applicationFilePath(), QStringList());
}

// The other copy, refused: its one message, and nothing else.
void verificaRifiutata(QProcess &p)
{
    p.closeWriteChannel(); // a copy that started after all ends at once
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()),
             QStringLiteral("rifiutata\n1\n") + kTitolo + QLatin1Char('\n') + kTesto);
    QCOMPARE(p.exitCode(), 1);
}

// Every entry of the folder with its bytes.
QMap<QString, QByteArray> contenuto(const Ambiente &a)
{
    QMap<QString, QByteArray> m;
    for (const QString &v : a.voci())
        m.insert(v, a.leggi(v));
    return m;
}

FrmCedolarini *finestraCedolarini()
{
    FrmCedolarini *w = frmCedolarini();
    w->lblFile->setText(QStringLiteral("2009"));
    w->mostra();
    return w;
}

QString posizione(QWidget *w) { return controllo<QLabel>(w, "lblPosizione")->text(); }
void scrivi(QWidget *w, const char *nome, const QString &t) { controllo<QLineEdit>(w, nome)->setText(t); }

} // namespace

class TestCopiaUnica : public QObject
{
    Q_OBJECT

private slots:
    void init() { ::umask(022); }
    void secondaCopiaRifiutata_data();
    void secondaCopiaRifiutata();
    void bloccoDiUnaCopiaTerminata();
    void cartellaSoloLettura_data();
    void cartellaSoloLettura();
    void collegamentoAlPostoDelBlocco_data();
    void collegamentoAlPostoDelBlocco();
};

void TestCopiaUnica::secondaCopiaRifiutata_data()
{
    QTest::addColumn<bool>("altroUtente");
    QTest::newRow("stesso utente") << false;
    QTest::newRow("altro utente, cartella condivisa") << true;
}

// The second copy says so and ends; the first, at work meanwhile, finds
// every file as it left it, and its saves, appends and deletions land.
void TestCopiaUnica::secondaCopiaRifiutata()
{
    QFETCH(bool, altroUtente);
    if (altroUtente && ::geteuid() != 0)
        QSKIP("another user can be taken only by the superuser");
    Ambiente a;
    a.scrivi(kArchivio, archivioProva(3));
    if (altroUtente)
        QCOMPARE(::chmod(QFile::encodeName(a.cartella()).constData(), 0777), 0);

    QVERIFY(riservaCartellaProgramma());
    QVERIFY(a.messaggi.mostrati.isEmpty());
    FrmCedolarini *w = finestraCedolarini();
    clic(w, "cmdPrimo");
    clic(w, "cmdAvanti");
    scrivi(w, "txtEsecutore", QStringLiteral("MODIFICATO"));
    const QMap<QString, QByteArray> prima = contenuto(a);

    QProcess seconda;
    avviaAltraCopia(seconda, a.cartella(), altroUtente);
    verificaRifiutata(seconda);
    QCOMPARE(contenuto(a), prima);

    // The first copy: slip 2 saved, a new slip appended, slip 1 deleted.
    clic(w, "imgSalva");
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Salvataggio terminato"));
    clic(w, "imgNuovo");
    scrivi(w, "txtCC", QStringLiteral("777"));
    scrivi(w, "txtEsecutore", QStringLiteral("NUOVO"));
    clic(w, "imgSalva");
    QCOMPARE(posizione(w), QStringLiteral(" 4"));
    clic(w, "cmdPrimo");
    a.messaggi.accoda(msg::Risposta::Si);
    clic(w, "imgGuida");
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Cancellazione terminata"));

    SchedaCedolarino salvata;
    QVERIFY(salvata.decodifica(schedaProva(2)));
    salvata.imposta(QStringLiteral("Esecutore"), QStringLiteral("MODIFICATO"));
    SchedaCedolarino nuova;
    nuova.imposta(QStringLiteral("CC"), QStringLiteral("777"));
    nuova.imposta(QStringLiteral("CentCifra"), QStringLiteral("00"));
    nuova.imposta(QStringLiteral("Esecutore"), QStringLiteral("NUOVO"));
    nuova.imposta(QStringLiteral("AnnoImposta"), QDate::currentDate().toString(QStringLiteral("yy")));
    for (const char *c : {"Acconto", "Saldo", "Ravvedimento"})
        nuova.imposta(QLatin1String(c), SchedaCedolarino::falso());
    QCOMPARE(a.leggi(kArchivio), salvata.codifica() + schedaProva(3) + nuova.codifica());
}

// A copy that was killed leaves its lock behind as a file, not as a lock:
// the next start takes it.
void TestCopiaUnica::bloccoDiUnaCopiaTerminata()
{
    Ambiente a;
    QProcess prima;
    avviaAltraCopia(prima, a.cartella());
    QTRY_VERIFY_WITH_TIMEOUT(prima.canReadLine(), 120000);
    QCOMPARE(prima.readLine(), QByteArray("avviata\n"));

    // While it runs, this start is the second copy.
    QVERIFY(!riservaCartellaProgramma());
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().titolo, kTitolo);
    QCOMPARE(a.messaggi.ultimo().testo, kTesto);
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);

    prima.kill();
    QVERIFY(prima.waitForFinished(120000));
    QVERIFY(QFileInfo::exists(a.percorso(copiaunica::nomeFile())));
    QVERIFY(riservaCartellaProgramma());
    QCOMPARE(a.messaggi.mostrati.size(), 1);

    // And now the copy started after is the one refused.
    QProcess dopo;
    avviaAltraCopia(dopo, a.cartella());
    verificaRifiutata(dopo);
}

void TestCopiaUnica::cartellaSoloLettura_data()
{
    QTest::addColumn<QString>("blocco");
    QTest::newRow("senza file di blocco") << "nessuno";
    QTest::newRow("blocco lasciato da una copia terminata") << "lasciato";
    QTest::newRow("blocco tenuto da un'altra copia") << "tenuto";
}

// A folder the user may only read starts and browses as it always did,
// unless a copy that may write it runs.
void TestCopiaUnica::cartellaSoloLettura()
{
    QFETCH(QString, blocco);
    Ambiente a;
    QVERIFY(archiviopassword::scrivi(a.percorso(archiviopassword::kFile), QStringLiteral("BRAVISSIMOQUEL")));
    a.scrivi(kArchivio, archivioProva(3));
    QProcess altra;
    if (blocco == QLatin1String("lasciato")) {
        a.scrivi(copiaunica::nomeFile(), QByteArray());
    } else if (blocco == QLatin1String("tenuto")) {
        avviaAltraCopia(altra, a.cartella());
        QTRY_VERIFY_WITH_TIMEOUT(altra.canReadLine(), 120000);
        QCOMPARE(altra.readLine(), QByteArray("avviata\n"));
    }
    for (const QString &v : a.voci())
        QVERIFY(QFile::setPermissions(a.percorso(v), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QVERIFY(QFile::setPermissions(a.cartella(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QStringList voci = a.voci();
    const QMap<QString, QByteArray> prima = contenuto(a);
    UtenteComune utente({a.cartella()});
    QVERIFY(utente.attivo());

    if (blocco == QLatin1String("tenuto")) {
        QVERIFY(!riservaCartellaProgramma());
        QCOMPARE(a.messaggi.ultimo().testo, kTesto);
        QCOMPARE(contenuto(a), prima);
        return;
    }
    QVERIFY(riservaCartellaProgramma());
    QVERIFY(avviaProgramma());
    QVERIFY(frmPassword()->isVisible());
    FrmCedolarini *w = finestraCedolarini();
    clic(w, "cmdUltimo");
    QCOMPARE(posizione(w), QStringLiteral(" 3"));
    QCOMPARE(controllo<QLineEdit>(w, "txtCC")->text(), QStringLiteral("103"));
    clic(w, "cmdIndietro");
    QCOMPARE(controllo<QLineEdit>(w, "txtCC")->text(), QStringLiteral("102"));
    QVERIFY(a.messaggi.mostrati.isEmpty());
    QCOMPARE(a.voci(), voci);
    QCOMPARE(contenuto(a), prima);
}

void TestCopiaUnica::collegamentoAlPostoDelBlocco_data()
{
    QTest::addColumn<bool>("esistente");
    QTest::newRow("a un file altrui") << true;
    QTest::newRow("a un file mancante") << false;
}

// A link planted at the lock's name is never followed: the file it names
// is neither made nor opened, and the program starts as without the lock.
void TestCopiaUnica::collegamentoAlPostoDelBlocco()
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

    QVERIFY(riservaCartellaProgramma());
    QVERIFY(a.messaggi.mostrati.isEmpty());
    QVERIFY(QFileInfo(a.percorso(copiaunica::nomeFile())).isSymLink());
    QCOMPARE(QFileInfo::exists(bersaglio), esistente);
    if (esistente) {
        QFile f(bersaglio);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("dati altrui"));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(bersaglio).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
    }
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kCartellaCopia))
        return altraCopia(argc, argv);
    QApplication app(argc, argv);
    TestCopiaUnica prova;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prova, argc, argv);
}

#include "tst_copiaunica.moc"
