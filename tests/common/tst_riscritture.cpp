#include "ambiente.h"
#include "utentecomune.h"
#include "../backup/guidata.h"

#include "backup/copia.h"
#include "common/recordeditor.h"
#include "common/safefile.h"
#include "print/margini.h"
#include "shell/archiviopassword.h"
#include "shell/avvio.h"
#include "shell/frmcambiapw.h"
#include "shell/frmpassword.h"
#include "shell/scrambler.h"
#include "slips/archivio.h"
#include "slips/frmcedolarini.h"
#include "slips/frmselezione.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

// Every whole-file rewrite of the program against the ways its file may be
// kept: a file of the program folder, a symbolic link to a file in another
// folder, and such a link whose folder may not be written.

namespace {

enum class Tipo { Regolare, Collegamento, CartellaProtetta };
enum class Riscrittura { Eliminazione, Salvataggio, Impostazioni, Password, Ripristino, Backup };

const QString P = msg::kParagrafo;

QByteArray cedolarino(int i)
{
    SchedaCedolarino s;
    s.imposta(QStringLiteral("CC"), QString::number(100 + i));
    s.imposta(QStringLiteral("Intestatario01"), QStringLiteral("INTESTATARIO %1").arg(i));
    s.imposta(QStringLiteral("Acconto"), SchedaCedolarino::vero());
    s.imposta(QStringLiteral("Saldo"), SchedaCedolarino::falso());
    s.imposta(QStringLiteral("Ravvedimento"), SchedaCedolarino::falso());
    return s.codifica();
}

QByteArray cedolarini(std::initializer_list<int> numeri)
{
    QByteArray b;
    for (int i : numeri)
        b += cedolarino(i);
    return b;
}

QString nomeFile(Riscrittura r)
{
    switch (r) {
    case Riscrittura::Impostazioni: return margini::kFile;
    case Riscrittura::Password: return archiviopassword::kFile;
    default: return QStringLiteral("2009.ccp");
    }
}

FrmCedolarini *finestraCedolarini()
{
    FrmCedolarini *w = frmCedolarini();
    w->lblFile->setText(QStringLiteral("2009"));
    w->mostra();
    return w;
}

// A caption label pressed and released, as the user does.
void premiERilascia(QWidget *w)
{
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(2, 2));
}

QString scritta(const QString &password, const QByteArray &store)
{
    QTemporaryDir d;
    QFile f(d.filePath(QStringLiteral("store")));
    f.open(QIODevice::WriteOnly);
    f.write(store);
    f.close();
    return DecodificaPassword(password, archiviopassword::leggi(f.fileName()));
}

// Runs one rewrite as the user does: *riuscita tells whether the program
// reported success, *dopo what the file then holds (the password store is
// checked by reading it back). A restore takes the copy copia; a backup goes
// into cartellaCopie.
void esegui(Riscrittura riscrittura, Ambiente &a, const QString &copia, const QString &cartellaCopie, bool *riuscita,
            QByteArray *dopo)
{
    switch (riscrittura) {
    case Riscrittura::Eliminazione: {
        FrmCedolarini *w = finestraCedolarini();
        clic(w, "cmdPrimo");
        clic(w, "cmdAvanti");
        a.messaggi.azzera();
        clic(w, "imgGuida");
        *riuscita = a.messaggi.ultimo().titolo == QLatin1String("Cancellazione terminata");
        if (!*riuscita)
            QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Impossibile eliminare il cedolarino corrente.") + P
                                                    + "Accertarsi che il file di archivio non abbia attributi di "
                                                      "protezione.");
        *dopo = cedolarini({1, 3});
        break;
    }
    case Riscrittura::Salvataggio: {
        // A loaded slip is written in place: the folder need not be writable.
        FrmCedolarini *w = finestraCedolarini();
        clic(w, "cmdPrimo");
        clic(w, "cmdAvanti");
        a.messaggi.azzera();
        w->txtCC->setText(QStringLiteral("109"));
        clic(w, "imgSalva");
        *riuscita = a.messaggi.ultimo().titolo == QLatin1String("Salvataggio terminato");
        // Slip 2 as the window builds it, between slips 1 and 3.
        SchedaCedolarino s;
        RaccogliScheda(w, s);
        QCOMPARE(s.valore(QStringLiteral("CC")), QStringLiteral("109"));
        *dopo = cedolarino(1) + s.codifica() + cedolarino(3);
        break;
    }
    case Riscrittura::Impostazioni:
        *riuscita = margini::scrivi(margini::kSezione, margini::kSinistro, QStringLiteral("+2,5"));
        *dopo = "[Margini]\r\nSinistro=+2,5\r\n";
        break;
    case Riscrittura::Password: {
        QVERIFY(avviaProgramma());
        premiERilascia(frmPassword()->lblCambia);
        lasciaScorrere();
        QVERIFY(Finestra::esiste<FrmCambiaPW>());
        FrmCambiaPW *f = frmCambiaPW();
        f->txtOldPW->setText(QStringLiteral("bravissimoquel"));
        f->txtNewPW->setText(QStringLiteral("altrapassword"));
        f->txtConfirmNew->setText(QStringLiteral("altrapassword"));
        a.messaggi.azzera();
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        lasciaScorrere();
        *riuscita = a.messaggi.ultimo().titolo == QLatin1String("Modifica completata");
        if (!*riuscita)
            QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Modifica password non riuscita"));
        break;
    }
    case Riscrittura::Ripristino: {
        frmSelezione()->txtAnno->setText(QStringLiteral("2009"));
        frmSelezione()->mostra();
        a.scelte.percorsi = {copia};
        QVERIFY(guidaAnno(true));
        *riuscita = a.messaggi.ultimo().titolo == QLatin1String("Ripristino terminato");
        if (!*riuscita)
            QCOMPARE(a.messaggi.ultimo().testo,
                     QStringLiteral("Impossibile effettuare il ripristino.") + P
                         + "Accertarsi che la cartella del programma e il file di archivio attualmente in uso non "
                           "siano protetti dalla scrittura.");
        *dopo = cedolarini({7, 8});
        break;
    }
    case Riscrittura::Backup: {
        frmSelezione()->txtAnno->setText(QStringLiteral("2009"));
        frmSelezione()->mostra();
        a.scelte.percorsi = {cartellaCopie};
        QVERIFY(guidaAnno(false));
        *riuscita = a.messaggi.ultimo().titolo == QLatin1String("Salvataggio terminato");
        *dopo = a.leggi(QStringLiteral("2009.ccp"));
        break;
    }
    }
}

} // namespace

Q_DECLARE_METATYPE(Tipo)
Q_DECLARE_METATYPE(Riscrittura)

class TestRiscritture : public QObject
{
    Q_OBJECT

private slots:
    void percorsoReale();
    void riscritture_data();
    void riscritture();
    void collegamentiPiantati_data();
    void collegamentiPiantati();
};

void TestRiscritture::percorsoReale()
{
    QTemporaryDir d;
    const QString dati = d.filePath(QStringLiteral("dati"));
    QDir().mkpath(dati);
    const QString file = dati + QStringLiteral("/2009.ccp");
    QFile::link(QStringLiteral("dati/2009.ccp"), d.filePath(QStringLiteral("relativo")));
    QFile::link(d.filePath(QStringLiteral("relativo")), d.filePath(QStringLiteral("catena")));
    QFile::link(dati + QStringLiteral("/manca.ccp"), d.filePath(QStringLiteral("pendente")));
    QFile::link(d.filePath(QStringLiteral("giro2")), d.filePath(QStringLiteral("giro1")));
    QFile::link(d.filePath(QStringLiteral("giro1")), d.filePath(QStringLiteral("giro2")));

    QCOMPARE(filesicuro::percorsoReale(file), file); // not there yet: as given
    QCOMPARE(QFileInfo(filesicuro::percorsoReale(d.filePath(QStringLiteral("catena")))).absoluteFilePath(),
             QFileInfo(file).absoluteFilePath());
    QCOMPARE(filesicuro::percorsoReale(d.filePath(QStringLiteral("pendente"))), dati + QStringLiteral("/manca.ccp"));
    QVERIFY(filesicuro::percorsoReale(d.filePath(QStringLiteral("giro1"))).isEmpty());

    // A rewrite through a chain of links writes the last file and keeps
    // both links; through a dangling link it creates the file named.
    QVERIFY(filesicuro::scriviTutto(d.filePath(QStringLiteral("catena")), "uno"));
    QVERIFY(QFileInfo(d.filePath(QStringLiteral("catena"))).isSymLink());
    QVERIFY(QFileInfo(d.filePath(QStringLiteral("relativo"))).isSymLink());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("uno"));
    QVERIFY(filesicuro::scriviTutto(d.filePath(QStringLiteral("pendente")), "due"));
    QVERIFY(QFileInfo(d.filePath(QStringLiteral("pendente"))).isSymLink());
    QVERIFY(QFileInfo::exists(dati + QStringLiteral("/manca.ccp")));
    QVERIFY(!filesicuro::scriviTutto(d.filePath(QStringLiteral("giro1")), "tre"));
    QCOMPARE(QDir(dati).entryList(QDir::Files | QDir::Hidden), (QStringList{"2009.ccp", "manca.ccp"}));
}

void TestRiscritture::riscritture_data()
{
    QTest::addColumn<Tipo>("tipo");
    QTest::addColumn<Riscrittura>("riscrittura");
    const QList<QPair<const char *, Tipo>> tipi = {
        {"file", Tipo::Regolare}, {"collegamento", Tipo::Collegamento},
        {"collegamento, cartella protetta", Tipo::CartellaProtetta}};
    const QList<QPair<const char *, Riscrittura>> riscritture = {
        {"eliminazione", Riscrittura::Eliminazione}, {"salvataggio", Riscrittura::Salvataggio},
        {"impostazioni", Riscrittura::Impostazioni}, {"password", Riscrittura::Password},
        {"ripristino", Riscrittura::Ripristino}};
    for (const auto &t : tipi)
        for (const auto &r : riscritture)
            QTest::addRow("%s: %s", t.first, r.first) << t.second << r.second;
}

void TestRiscritture::riscritture()
{
    QFETCH(Tipo, tipo);
    QFETCH(Riscrittura, riscrittura);
    Ambiente a;
    QTemporaryDir altrove;
    const QString cartellaDati = altrove.filePath(QStringLiteral("disco"));
    QDir().mkpath(cartellaDati);
    const QString nome = nomeFile(riscrittura);
    const QString vivo = a.percorso(nome);
    const QString reale = tipo == Tipo::Regolare ? vivo : cartellaDati + QLatin1Char('/') + nome;

    // The file as it was, where it really is.
    QByteArray prima;
    switch (riscrittura) {
    case Riscrittura::Eliminazione:
    case Riscrittura::Salvataggio:
    case Riscrittura::Ripristino:
        prima = cedolarini({1, 2, 3});
        break;
    case Riscrittura::Impostazioni:
        prima = "[Margini]\r\nSinistro=+1,0\r\n";
        break;
    case Riscrittura::Password:
        QVERIFY(archiviopassword::scrivi(reale, QStringLiteral("BRAVISSIMOQUEL")));
        {
            QFile f(reale);
            QVERIFY(f.open(QIODevice::ReadOnly));
            prima = f.readAll();
        }
        break;
    case Riscrittura::Backup:
        QFAIL("the backup copy is checked by collegamentiPiantati, not here");
    }
    if (riscrittura != Riscrittura::Password) {
        QFile f(reale);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(prima);
    }
    if (tipo != Tipo::Regolare)
        QVERIFY(QFile::link(reale, vivo));
    const QString copia = altrove.filePath(QStringLiteral("copia.bkb"));
    if (riscrittura == Riscrittura::Ripristino) {
        QFile f(copia);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(cedolarini({7, 8}));
    }

    UtenteComune utente({a.cartella(), altrove.path()});
    const bool protetta = tipo == Tipo::CartellaProtetta;
    if (protetta) {
        if (!utente.attivo())
            QSKIP("file permissions cannot be made to bind here");
        QFile::setPermissions(cartellaDati, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
    }
    // Writable again at the end, so that the folder can be removed.
    const auto rimetti = qScopeGuard([&] {
        if (protetta)
            QFile::setPermissions(cartellaDati, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    });

    QByteArray dopo;      // what the file holds when the rewrite went through
    bool riuscita = false;
    esegui(riscrittura, a, copia, QString(), &riuscita, &dopo);
    if (QTest::currentTestFailed())
        return;

    // Only a rewrite that needs a new file beside the target fails, and only
    // where that folder may not be written.
    QCOMPARE(riuscita, !protetta || riscrittura == Riscrittura::Salvataggio);
    QFile f(reale);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray ora = f.readAll();
    if (riscrittura == Riscrittura::Password) {
        QCOMPARE(scritta(QStringLiteral("ALTRAPASSWORD"), ora) == QLatin1String("ALTRAPASSWORD"), riuscita);
        if (!riuscita)
            QCOMPARE(ora, prima);
    } else {
        QCOMPARE(ora, riuscita ? dopo : prima);
    }
    // The link is where it was and still names the same file; nothing is
    // left beside the file.
    if (tipo != Tipo::Regolare) {
        QVERIFY(QFileInfo(vivo).isSymLink());
        QCOMPARE(QFileInfo(vivo).symLinkTarget(), reale);
    }
    QCOMPARE(QDir(QFileInfo(reale).path()).entryList({nome.section(QLatin1Char('.'), 0, 0) + QLatin1Char('*'),
                                                      QStringLiteral(".*")},
                                                     QDir::Files | QDir::Hidden),
             QStringList{nome});
}

void TestRiscritture::collegamentiPiantati_data()
{
    QTest::addColumn<Riscrittura>("riscrittura");
    QTest::newRow("backup") << Riscrittura::Backup;
    QTest::newRow("ripristino") << Riscrittura::Ripristino;
    QTest::newRow("impostazioni") << Riscrittura::Impostazioni;
    QTest::newRow("password") << Riscrittura::Password;
    QTest::newRow("eliminazione") << Riscrittura::Eliminazione;
}

// Another user who may write into the folder (a shared backup folder, a
// group folder) plants links where the temporary file of a rewrite may go:
// at the fixed names earlier versions used, and at the very name the
// program is about to try. The rewrite goes through all the same, and the
// file the links name is never opened.
void TestRiscritture::collegamentiPiantati()
{
    QFETCH(Riscrittura, riscrittura);
    Ambiente a;
    QTemporaryDir altrove;
    const QString vittima = altrove.filePath(QStringLiteral("file di un altro"));
    const QByteArray suoi = "dati che non sono del programma\n";
    {
        QFile f(vittima);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(suoi);
    }
    const QString copie = altrove.filePath(QStringLiteral("copie"));
    QVERIFY(QDir().mkpath(copie));
    const QString copia = altrove.filePath(QStringLiteral("copia.bkb"));
    {
        QFile f(copia);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(cedolarini({7, 8}));
    }

    // The file rewritten, as it was.
    const bool inCopie = riscrittura == Riscrittura::Backup;
    const QString nome = inCopie ? QStringLiteral("Cedolarini_ICI_anno_2009.bkb") : nomeFile(riscrittura);
    const QString cartella = inCopie ? copie : a.cartella();
    a.scrivi(QStringLiteral("2009.ccp"), cedolarini({1, 2, 3}));
    if (riscrittura == Riscrittura::Impostazioni)
        a.scrivi(nome, "[Margini]\r\nSinistro=+1,0\r\n");
    if (riscrittura == Riscrittura::Password)
        QVERIFY(archiviopassword::scrivi(a.percorso(nome), QStringLiteral("BRAVISSIMOQUEL")));
    if (inCopie) {
        QFile f(cartella + QLatin1Char('/') + nome);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("copia di ieri");
        a.messaggi.accoda(msg::Risposta::Si); // replace it
    }

    const QStringList piantati = {QLatin1Char('.') + nome + QStringLiteral(".scrittura"),
                                  nome.section(QLatin1Char('.'), 0, -2) + QStringLiteral(".tmp"),
                                  QLatin1Char('.') + nome + QStringLiteral(".AAAAAA")};
    for (const QString &p : piantati)
        QVERIFY(QFile::link(vittima, cartella + QLatin1Char('/') + p));
    const QStringList prima = QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    filesicuro::fissaNomiTemporanei({QStringLiteral("AAAAAA"), QStringLiteral("BBBBBB")});

    bool riuscita = false;
    QByteArray dopo;
    esegui(riscrittura, a, copia, copie, &riuscita, &dopo);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(riuscita);
    QFile f(cartella + QLatin1Char('/') + nome);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray ora = f.readAll();
    if (riscrittura == Riscrittura::Password)
        QCOMPARE(scritta(QStringLiteral("ALTRAPASSWORD"), ora), QStringLiteral("ALTRAPASSWORD"));
    else
        QCOMPARE(ora, dopo);
    // The other user's file is as it was, the links are where they were,
    // and nothing else is left in the folder.
    QFile v(vittima);
    QVERIFY(v.open(QIODevice::ReadOnly));
    QCOMPARE(v.readAll(), suoi);
    for (const QString &p : piantati)
        QCOMPARE(QFileInfo(cartella + QLatin1Char('/') + p).symLinkTarget(), vittima);
    QCOMPARE(QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), prima);
}

QTEST_MAIN(TestRiscritture)
#include "tst_riscritture.moc"
