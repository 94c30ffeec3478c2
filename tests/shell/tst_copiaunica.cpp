#include "ambiente.h"
#include "copiaunicaprova.h"
#include "utentecomune.h"
#include "../slips/schede_prova.h"

#include "file/altrui.h"
#include "file/descrittore.h"
#include "shell/avvio.h"
#include "shell/frmpassword.h"
#include "slips/frmcedolarini.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

// One copy of the program per program folder: a second start, of the same
// user or of another, is kept out while a copy runs, says whose copy it is
// and what to do, and touches nothing; once the copy has ended the next
// start gets in. A user who may only read the folder works without the
// lock. The other copies are the real program (copiaunicaprova.h).

namespace {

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
    void dueUtenti_data();
    void dueUtenti();
    void senzaBlocchi_data();
    void senzaBlocchi();
    void bloccoDiUnaCopiaTerminata();
    void cartellaSoloLettura_data();
    void cartellaSoloLettura();
    void titolareNominato_data();
    void titolareNominato();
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
    if (altroUtente)
        SOLO_SUPERUTENTE();
    Ambiente a;
    a.scrivi(kArchivio, archivioProva(3));
    FERMATI_SE_FALLITO(portaProgramma(a.cartella()));
    if (altroUtente)
        QCOMPARE(::chmod(nativo(a.cartella()).constData(), 0777), 0);

    QVERIFY(riservaCartellaDati());
    QVERIFY(a.messaggi.mostrati.isEmpty());
    FrmCedolarini *w = finestraCedolarini();
    clic(w, "cmdPrimo");
    clic(w, "cmdAvanti");
    scrivi(w, "txtEsecutore", QStringLiteral("MODIFICATO"));
    const QStringList prima = istantanea(a.cartella());

    QProcess seconda;
    avvia(seconda, a.cartella(), altroUtente ? kSocio : questoUtente());
    FERMATI_SE_FALLITO(verificaRifiutato(seconda, kTitoloInUso,
                                         testoInUso(a.cartella(), ::geteuid(), (altroUtente ? kSocio : questoUtente()).uid)));
    QCOMPARE(istantanea(a.cartella()), prima);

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

void TestCopiaUnica::dueUtenti_data()
{
    QTest::addColumn<bool>("prima_il_proprietario");
    QTest::addColumn<int>("modoCartella");
    QTest::addColumn<int>("modoBlocco");
    QTest::newRow("cartella del gruppo, il proprietario per primo") << true << 0770 << 0660;
    QTest::newRow("cartella del gruppo, l'altro utente per primo") << false << 0770 << 0660;
    QTest::newRow("cartella di tutti, il proprietario per primo") << true << 0777 << 0666;
    QTest::newRow("cartella di tutti, l'altro utente per primo") << false << 0777 << 0666;
}

// Two users who share a folder, each with the mask 022: whoever starts
// second is refused, and once the first has ended, gets in on the same lock
// file, which the first made for every user who may write the folder.
void TestCopiaUnica::dueUtenti()
{
    QFETCH(bool, prima_il_proprietario);
    QFETCH(int, modoCartella);
    QFETCH(int, modoBlocco);
    SOLO_SUPERUTENTE();
    CartellaCondivisa c;
    FERMATI_SE_FALLITO(c.prepara(mode_t(modoCartella)));
    const Utente &primo = prima_il_proprietario ? kProprietario : kSocio;
    const Utente &secondo = prima_il_proprietario ? kSocio : kProprietario;

    QProcess p1;
    avvia(p1, c.cartella(), primo);
    FERMATI_SE_FALLITO(verificaAvviato(p1, c.cartella()));
    const Stato s = statoDi(c.blocco());
    QCOMPARE(s.uid, primo.uid);
    QCOMPARE(s.gid, kGruppo);
    QCOMPARE(int(s.modo), modoBlocco);
    const QStringList prima = istantanea(c.cartella());

    QProcess p2;
    avvia(p2, c.cartella(), secondo);
    FERMATI_SE_FALLITO(verificaRifiutato(p2, kTitoloInUso, testoInUso(c.cartella(), primo.uid, secondo.uid)));
    QCOMPARE(istantanea(c.cartella()), prima);

    ferma(p1);
    QProcess p3;
    avvia(p3, c.cartella(), secondo);
    FERMATI_SE_FALLITO(verificaAvviato(p3, c.cartella()));
    // The same lock file, now saying whose copy holds it.
    const QRegularExpression contenuto(QStringLiteral(" \\S+$"));
    QCOMPARE(istantanea(c.cartella()).replaceInStrings(contenuto, QString()),
             QStringList(prima).replaceInStrings(contenuto, QString()));
    QFile blocco(c.blocco());
    QVERIFY(blocco.open(QIODevice::ReadOnly));
    QVERIFY(blocco.readAll().startsWith(QByteArray::number(secondo.uid) + ' ' + QByteArray::number(p3.processId())
                                        + ' '));
    QProcess p4;
    avvia(p4, c.cartella(), primo);
    FERMATI_SE_FALLITO(verificaRifiutato(p4, kTitoloInUso, testoInUso(c.cartella(), secondo.uid, primo.uid)));
    ferma(p3);
}

void TestCopiaUnica::senzaBlocchi_data()
{
    QTest::addColumn<QString>("risposta");
    QTest::newRow("risposta predefinita") << QString();
    QTest::newRow("Sì") << QStringLiteral("Sì");
}

// A file system without locks: one question, No by default; refused, the
// program ends touching nothing; accepted, it goes on (here to the message
// of a folder whose password store is damaged), leaving no lock file
// either.
void TestCopiaUnica::senzaBlocchi()
{
    QFETCH(QString, risposta);
    QTemporaryDir d;
    {
        QFile danneggiato(d.filePath(archiviopassword::kFile));
        QVERIFY(danneggiato.open(QIODevice::WriteOnly));
        danneggiato.write("[Uninstall]\r\nSettings=\r\n");
    }
    const QStringList prima = istantanea(d.path());

    QProcess p;
    avvia(p, d.path(), questoUtente(), risposta, true);
    QVERIFY(p.waitForFinished(60000));
    const QList<Box> b = boxes(p.readAllStandardOutput());
    QVERIFY(!b.isEmpty());
    QCOMPARE(b[0].titolo, kTitoloSenzaBlocchi);
    QCOMPARE(b[0].testo, testoSenzaBlocchi(d.path()).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    QCOMPARE(b[0].pulsanti, QStringLiteral("Sì/No"));
    QCOMPARE(b[0].predefinito, QStringLiteral("No"));
    if (risposta.isEmpty()) {
        QCOMPARE(b.size(), 1);
        QCOMPARE(p.exitCode(), 1);
    } else {
        QCOMPARE(b.size(), 2);
        QCOMPARE(b[1].titolo, QStringLiteral("Archivio delle password danneggiato"));
        QCOMPARE(p.exitCode(), 1);
    }
    QCOMPARE(istantanea(d.path()), prima);
}

// A copy that was killed leaves its lock behind as a file, not as a lock:
// the next start takes it.
void TestCopiaUnica::bloccoDiUnaCopiaTerminata()
{
    Ambiente a;
    FERMATI_SE_FALLITO(portaProgramma(a.cartella()));
    QProcess prima;
    avvia(prima, a.cartella(), questoUtente());
    FERMATI_SE_FALLITO(verificaAvviato(prima, a.cartella()));

    // While it runs, this start is the second copy.
    QVERIFY(!riservaCartellaDati());
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().titolo, kTitoloInUso);
    QCOMPARE(a.messaggi.ultimo().testo, testoInUso(a.cartella(), questoUtente().uid));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);

    ferma(prima);
    QVERIFY(QFileInfo::exists(a.percorso(copiaunica::nomeFile())));
    QVERIFY(riservaCartellaDati());
    QCOMPARE(a.messaggi.mostrati.size(), 1);

    // And now the copy started after is the one refused.
    QProcess dopo;
    avvia(dopo, a.cartella(), questoUtente());
    FERMATI_SE_FALLITO(verificaRifiutato(dopo, kTitoloInUso, testoInUso(a.cartella(), ::geteuid(), questoUtente().uid)));
}

void TestCopiaUnica::cartellaSoloLettura_data()
{
    QTest::addColumn<QString>("blocco");
    QTest::newRow("senza file di blocco") << "nessuno";
    QTest::newRow("blocco lasciato da una copia terminata") << "lasciato";
    QTest::newRow("blocco tenuto da un'altra copia") << "tenuto";
}

// A folder the user may only read starts and browses as it always did,
// unless a copy that may write it runs where this user can see its lock.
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
        FERMATI_SE_FALLITO(portaProgramma(a.cartella()));
        avvia(altra, a.cartella(), questoUtente());
        FERMATI_SE_FALLITO(verificaAvviato(altra, a.cartella()));
    }
    for (const QString &v : a.voci())
        QVERIFY(QFile::setPermissions(a.percorso(v), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QVERIFY(QFile::setPermissions(a.cartella(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // The folder can be emptied again at the end, by an ordinary user too.
    const auto riapri = qScopeGuard([&a] {
        QFile::setPermissions(a.cartella(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    UtenteComune utente({a.cartella()});
    QVERIFY(utente.attivo());
    const QStringList prima = istantanea(a.cartella());

    if (blocco == QLatin1String("tenuto")) {
        QVERIFY(!riservaCartellaDati());
        // The other copy is this user's, seen by the reader the test runs as
        // (an ordinary user when the test runs as root, else this same one).
        QCOMPARE(a.messaggi.ultimo().testo, testoInUso(a.cartella(), questoUtente().uid, altrui::esecutore()));
        QCOMPARE(istantanea(a.cartella()), prima);
        ferma(altra);
        return;
    }
    QVERIFY(riservaCartellaDati());
    QVERIFY(avviaProgramma());
    QVERIFY(frmPassword()->isVisible());
    FrmCedolarini *w = finestraCedolarini();
    clic(w, "cmdUltimo");
    QCOMPARE(posizione(w), QStringLiteral(" 3"));
    QCOMPARE(controllo<QLineEdit>(w, "txtCC")->text(), QStringLiteral("103"));
    clic(w, "cmdIndietro");
    QCOMPARE(controllo<QLineEdit>(w, "txtCC")->text(), QStringLiteral("102"));
    QVERIFY(a.messaggi.mostrati.isEmpty());
    QCOMPARE(istantanea(a.cartella()), prima);
}

void TestCopiaUnica::titolareNominato_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("una copia di questo utente") << "copia";
    QTest::newRow("una copia che non dice chi l'ha avviata") << "versione precedente";
    // Lines a member wrote into the file, naming a live process with its
    // start time but not the user it runs as.
    QTest::newRow("un altro utente scritto con un processo di questo") << "altro utente";
    QTest::newRow("questo utente scritto con un processo di un altro") << "processo altrui";
}

// A start kept out names the data folder and the user whose copy holds it,
// as that copy wrote it in the lock file; a copy that wrote nothing there
// (an older version) is a copy of this or another user, and so is one whose
// line names a user that the process written there does not run as (any
// member may write the file).
void TestCopiaUnica::titolareNominato()
{
    QFETCH(QString, caso);
    Ambiente a;
    FERMATI_SE_FALLITO(portaProgramma(a.cartella()));
    const Utente io{::geteuid(), {::getegid()}};
    if (caso == QLatin1String("copia")) {
        QProcess prima;
        avvia(prima, a.cartella(), io);
        FERMATI_SE_FALLITO(verificaAvviato(prima, a.cartella()));
        QVERIFY(!riservaCartellaDati());
        QCOMPARE(a.messaggi.ultimo().testo, testoInUso(a.cartella(), io.uid));
        ferma(prima);
        return;
    }
    QByteArray riga;
    QProcess estraneo;
    const auto fermaEstraneo = qScopeGuard([&] { ferma(estraneo); });
    if (caso == QLatin1String("altro utente")) {
        riga = rigaTitolare(kSocio.uid, ::getpid());
    } else if (caso == QLatin1String("processo altrui")) {
        qint64 pid = 1;
        if (::geteuid() == 0) {
            comeUtente(estraneo, kSocio);
            estraneo.start(QStringLiteral("sleep"), {QStringLiteral("600")});
            QVERIFY(estraneo.waitForStarted(60000));
            pid = estraneo.processId();
        }
        if (proprietarioDi(pid) == io.uid || proprietarioDi(pid) == uid_t(-1))
            QSKIP("no process of another user can be seen here: one is started only by the superuser");
        riga = rigaTitolare(io.uid, pid);
    }
    if (caso != QLatin1String("versione precedente"))
        QVERIFY(!riga.isEmpty());
    a.scrivi(copiaunica::nomeFile(), riga);
    QVERIFY(QFile::setPermissions(a.percorso(copiaunica::nomeFile()),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const Descrittore blocco(::open(nativo(a.percorso(copiaunica::nomeFile())).constData(), O_RDWR | O_CLOEXEC));
    QVERIFY(blocco.fd >= 0);
    struct flock l = {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    QCOMPARE(::fcntl(blocco.fd, F_OFD_SETLK, &l), 0);
    QProcess dopo;
    avvia(dopo, a.cartella(), io);
    verificaRifiutato(dopo, kTitoloInUso,
                      QStringLiteral(
                          "Quorvale è già in esecuzione sulla cartella dei dati %1, avviato da questo o da un altro "
                          "utente.\r\n\r\nPer non danneggiare gli archivi non è possibile aprirne una seconda copia "
                          "sulla stessa cartella: utilizzare la copia già aperta, oppure chiedere a chi l'ha aperta di "
                          "chiuderla, e avviare di nuovo il programma.\r\n\r\nLa copia aperta tiene bloccato il file "
                          "%1/.quorvale.lock; il blocco cessa da sé quando viene chiusa.")
                          .arg(a.cartella()));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestCopiaUnica prova;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prova, argc, argv);
}

#include "tst_copiaunica.moc"
