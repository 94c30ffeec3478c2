#include "ambiente.h"
#include "../backup/guidata.h"
#include "../shell/programmareale.h"

#include "file/safefile.h"
#include "shell/archiviopassword.h"
#include "shell/temporanei.h"
#include "slips/frmselezione.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The temporary files that rewrites killed half-way leave behind go at the
// next start that holds the program folder, and at the next backup or
// restore into the same folder; only those, and only when nobody is
// writing them. Another copy of the program writing a temporary file is
// this same test program started again with the variable below naming the
// file it rewrites: it makes the temporary file and holds it, unrenamed,
// until its input ends.

namespace {

const char *const kRiscriveFile = "QUORVALE_PROVA_RISCRIVE";
const QString kEseguibile = QStringLiteral(QUORVALE_PROGRAM_DIR "/quorvale");
// The random part of the held temporary file's name.
const QString kTenuto = QStringLiteral("Tenuto");

// The other copy at work: a rewrite of a file stopped between the close of
// its temporary file and the rename.
int riscriveAltraCopia()
{
    filesicuro::fissaNomiTemporanei({kTenuto});
    filesicuro::FileTemporaneo t;
    if (!t.crea(qEnvironmentVariable(kRiscriveFile)) || !filesicuro::scrivi(t.file(), "nuovi dati")
        || !filesicuro::chiudi(t.file()))
        return 1;
    std::printf("tenuto\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    // Ends as a copy killed half-way does, its file left behind.
    std::_Exit(0);
}

class AltraCopia
{
public:
    // Starts the other copy on the file percorso; *temporaneo is the file it holds.
    bool avvia(const QString &percorso, QString *temporaneo)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kRiscriveFile), percorso);
        m_p.setProcessEnvironment(env);
        m_p.start(QCoreApplication::applicationFilePath(), QStringList());
        *temporaneo = filesicuro::nomeTemporaneo(percorso, kTenuto);
        return m_p.waitForReadyRead(120000) && m_p.readLine() == "tenuto\n";
    }
    // Ends it: its file stays, no longer held.
    void termina()
    {
        if (m_p.state() == QProcess::NotRunning)
            return;
        m_p.closeWriteChannel();
        m_p.waitForFinished(120000);
    }
    ~AltraCopia() { termina(); }

private:
    QProcess m_p;
};

// The name of a temporary file the program makes, for "file.random part".
QString T(const char *nome)
{
    const QString n = QString::fromUtf8(nome);
    const int punto = n.lastIndexOf(QLatin1Char('.'));
    return QFileInfo(filesicuro::nomeTemporaneo(n.left(punto), n.mid(punto + 1))).fileName();
}

void scrivi(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size())
        qWarning("cannot write %s", qPrintable(percorso));
}

// Makes an entry (a link itself, not what it names) look as old as one a
// rewrite killed an hour ago left.
void invecchia(const QString &percorso)
{
    const struct timespec ora[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    if (::utimensat(AT_FDCWD, QFile::encodeName(percorso).constData(), ora, AT_SYMLINK_NOFOLLOW) != 0)
        qWarning("cannot age %s", qPrintable(percorso));
}

// Leftovers of killed rewrites, each holding a copy's worth of bytes.
void lascia(const QString &cartella, const QStringList &nomi)
{
    for (const QString &n : nomi) {
        scrivi(cartella + QLatin1Char('/') + n, QByteArray(64 * 1024, 'x'));
        invecchia(cartella + QLatin1Char('/') + n);
    }
}

// What a user keeps in the folder under names like those of the leftovers,
// all made an hour ago: files whose names differ, a link to a file that
// would be taken, a folder, a pipe. Their names, for checking afterwards.
QStringList dellUtente(const QString &cartella, const QString &altrove)
{
    const QString c = cartella + QLatin1Char('/');
    const QStringList file = {// the names of the program's own temporary files before, now a user's
                              QStringLiteral(".2031.ccp.Ab12Cd"),   QStringLiteral(".Intestatari.idb.vecchi"),
                              QStringLiteral(".Esecutori.edb.copia1"), QStringLiteral(".Cedolarini_ICI_anno_2031.bkb.backup"),
                              // near the program's own
                              T("2031.ccp.Ab12C"), T("2031.ccp.Ab12Cd7"), T("2031.ccp.Ab-2Cd"), T("note.txt.abcdef"),
                              T("2031.CCP.abcdef"), T("20311.ccp.abcdef"), QStringLiteral("quorvale-temp.2031.ccp.abcdef"),
                              QStringLiteral(".quorvale-temp2031.ccp.abcdef"), QStringLiteral(".2031.ccp.bak"),      QStringLiteral(".note.txt.abcdef"),
                              QStringLiteral(".2031.ccp.Ab12C"),    QStringLiteral(".2031.ccp.Ab12Cd7"),
                              QStringLiteral(".2031.ccp.Ab-2Cd"),   QStringLiteral(".203.ccp.abcdef"),
                              QStringLiteral(".20311.ccp.abcdef"),  QStringLiteral("2031.ccp.abcdef"),
                              QStringLiteral(".2031.ccp"),          QStringLiteral(".2031.CCP.abcdef"),
                              QStringLiteral(".intestatari.idb.abcdef"), QStringLiteral(".Cedolarini.ini.abcdef~"),
                              QStringLiteral(".Backup_intestatari_1_2_2024.bke.abcdef")};
    lascia(cartella, file);
    const QString bersaglio = altrove + QStringLiteral("/di un altro");
    scrivi(bersaglio, "dati altrui");
    invecchia(bersaglio);
    const QStringList altri = {T("2031.ccp.Colleg"), T("2031.ccp.Cartel"), T("Esecutori.edb.Tubo00")};
    QFile::link(bersaglio, c + altri.at(0));
    QDir().mkpath(c + altri.at(1));
    ::mkfifo(QFile::encodeName(c + altri.at(2)).constData(), 0644);
    for (const QString &n : altri)
        invecchia(c + n);
    return file + altri;
}

QStringList voci(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QStringList senza(QStringList lista, const QStringList &via)
{
    for (const QString &v : via)
        lista.removeAll(v);
    return lista;
}

// The program as installed: the executable and the password store in a
// folder of its own, started there, with the small library preloaded that
// tells the windows it shows and writes and answers its message boxes.
class Programma
{
public:
    explicit Programma(const QString &cartella) : m_cartella(cartella) {}
    ~Programma()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished(120000);
        }
    }
    static bool installa(const QString &cartella)
    {
        return QFile::copy(kEseguibile, cartella + QStringLiteral("/quorvale"))
               && archiviopassword::scrivi(cartella + QLatin1Char('/') + archiviopassword::kFile,
                                           QStringLiteral("BRAVISSIMOQUEL"));
    }
    bool avvia()
    {
        QProcessEnvironment env = ambienteConSonda(QStringLiteral(QUORVALE_SONDA_AVVIO), m_casa.path());
        env.insert(QStringLiteral("QUORVALE_SONDA_FINESTRE"), m_casa.filePath(QStringLiteral("finestre")));
        m_p.setProcessEnvironment(env);
        m_p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_p.start(m_cartella + QStringLiteral("/quorvale"), QStringList());
        return m_p.waitForStarted(120000);
    }
    // Waits until the start is over: the sign-in window shows.
    bool allAccesso()
    {
        QFile finestre(m_casa.filePath(QStringLiteral("finestre")));
        return QTest::qWaitFor(
            [&] {
                if (!finestre.isOpen())
                    finestre.open(QIODevice::ReadOnly);
                return finestre.isOpen() && finestre.readAll().contains("frmPassword\n");
            },
            120000);
    }
    // Waits until the program has ended: the message boxes it showed.
    QList<Box> fine()
    {
        if (!m_p.waitForFinished(120000))
            return {};
        return boxes(m_p.readAllStandardOutput());
    }

private:
    QString m_cartella;
    QTemporaryDir m_casa;
    QProcess m_p;
};

} // namespace

class TestTemporanei : public QObject
{
    Q_OBJECT

private slots:
    void soloITemporaneiDelProgramma();
    void nomiQuasiUguali_data();
    void nomiQuasiUguali();
    void avvioDelProgramma();
    void avvioRifiutatoNonTocca();
    void backupERipristino_data();
    void backupERipristino();
};

// Every file the program rewrites whole, and nothing else: what is left of
// a rewrite goes; a user's file named alike, a link, a folder, a pipe, a
// file made moments ago and a file another copy is writing stay.
void TestTemporanei::soloITemporaneiDelProgramma()
{
    QTemporaryDir d, altrove;
    const QStringList rimasti = {T("2031.ccp.Ab12Cd"),
                                 T("1998.ccp.zzzzzz"),
                                 T("Intestatari.idb.x9Y8z7"),
                                 T("Esecutori.edb.AAAAAA"),
                                 T("Cedolarini.ini.q1w2e3"),
                                 T("unins000.dll.000000"),
                                 T("Cedolarini_ICI_anno_2031.bkb.Qw3rTy"),
                                 T("Backup_intestatari_1_12_2031.bki.abcdef"),
                                 T("Backup_esecutori_28_2_2031.bke.ABCDEF")};
    lascia(d.path(), rimasti);
    const QStringList suoi = dellUtente(d.path(), altrove.path());
    scrivi(d.filePath(T("2031.ccp.Appena")), "appena fatto");
    AltraCopia altra;
    QString tenuto;
    QVERIFY(altra.avvia(d.filePath(QStringLiteral("Esecutori.edb")), &tenuto));
    invecchia(tenuto);
    const QStringList prima = voci(d.path());

    QCOMPARE(temporanei::rimuoviRimasti(d.path()), rimasti.size());
    QCOMPARE(voci(d.path()), senza(prima, rimasti));
    QVERIFY(voci(d.path()).contains(QFileInfo(tenuto).fileName()));
    QVERIFY(QFileInfo(altrove.filePath(QStringLiteral("di un altro"))).isFile());
    for (const QString &s : suoi)
        QVERIFY2(voci(d.path()).contains(s), qPrintable(s));

    // Once the other copy is gone, its file is a leftover like the others.
    altra.termina();
    QCOMPARE(temporanei::rimuoviRimasti(d.path()), 1);
    QVERIFY(!QFileInfo::exists(tenuto));
}

void TestTemporanei::nomiQuasiUguali_data()
{
    QTest::addColumn<QString>("nome");
    const QString casuali = QStringLiteral("Ab12Cd");
    const auto temporaneo = [](const QString &file, const QString &parte) {
        return QFileInfo(filesicuro::nomeTemporaneo(file, parte)).fileName();
    };
    const QString anno = QStringLiteral("2031.ccp");
    // Each of the random characters in turn, as a character that no
    // temporary name holds.
    const QList<QChar> estranei = {u'-', u'_', u'.', u' ', QChar(0xe8)};
    for (int i = 0; i < casuali.size(); ++i) {
        for (const QChar c : estranei) {
            QString parte = casuali;
            parte[i] = c;
            QTest::addRow("carattere casuale %d: '%s'", i + 1, qUtf8Printable(QString(c))) << temporaneo(anno, parte);
        }
    }
    QTest::newRow("cinque caratteri casuali") << temporaneo(anno, casuali.left(5));
    QTest::newRow("sette caratteri casuali") << temporaneo(anno, casuali + QLatin1Char('7'));
    QTest::newRow("senza il punto prima dei caratteri casuali") << QStringLiteral(".quorvale-temp.2031.ccpAb12Cd");
    QTest::newRow("un trattino prima dei caratteri casuali") << QStringLiteral(".quorvale-temp.2031.ccp-Ab12Cd");
    // The prefix one character off.
    QTest::newRow("prefisso senza il primo punto") << QStringLiteral("quorvale-temp.2031.ccp.Ab12Cd");
    QTest::newRow("prefisso senza l'ultimo punto") << QStringLiteral(".quorvale-temp2031.ccp.Ab12Cd");
    QTest::newRow("prefisso con un altro primo carattere") << QStringLiteral("_quorvale-temp.2031.ccp.Ab12Cd");
    QTest::newRow("prefisso con un altro ultimo carattere") << QStringLiteral(".quorvale-temp-2031.ccp.Ab12Cd");
    QTest::newRow("prefisso con una lettera cambiata") << QStringLiteral(".quorvale-tenp.2031.ccp.Ab12Cd");
    QTest::newRow("prefisso con una maiuscola") << QStringLiteral(".Quorvale-temp.2031.ccp.Ab12Cd");
    QTest::newRow("prefisso con un altro trattino") << QStringLiteral(".quorvale_temp.2031.ccp.Ab12Cd");
    // Files that are not the program's.
    QTest::newRow("estensione in maiuscolo") << temporaneo(QStringLiteral("2031.CCP"), casuali);
    QTest::newRow("anno di cinque cifre") << temporaneo(QStringLiteral("20311.ccp"), casuali);
    QTest::newRow("archivio con un punto davanti") << temporaneo(QStringLiteral(".2031.ccp"), casuali);
    QTest::newRow("file di testo") << temporaneo(QStringLiteral("note.txt"), casuali);
    QTest::newRow("impostazioni con una tilde") << temporaneo(QStringLiteral("Cedolarini.ini~"), casuali);
}

// A name a user may give a file, one character away from the program's
// naming, is never taken for a leftover: the file stays, old and unlocked
// as it is, while the program's own leftover beside it goes.
void TestTemporanei::nomiQuasiUguali()
{
    QFETCH(QString, nome);
    QTemporaryDir d;
    const QString proprio = T("2031.ccp.Ab12Cd");
    QVERIFY(nome != proprio);
    lascia(d.path(), {proprio, nome});
    QCOMPARE(voci(d.path()).size(), 2);

    QCOMPARE(temporanei::rimuoviRimasti(d.path()), 1);
    QCOMPARE(voci(d.path()), QStringList{nome});
}

// The program itself, started on a folder with leftovers: they go, and the
// user's files and the file another copy is writing stay.
void TestTemporanei::avvioDelProgramma()
{
    QTemporaryDir d, altrove;
    QVERIFY(Programma::installa(d.path()));
    const QStringList rimasti = {T("2031.ccp.Ab12Cd"), T("Intestatari.idb.x9Y8z7"),
                                 T("Cedolarini.ini.q1w2e3"), T("unins000.dll.000000")};
    lascia(d.path(), rimasti);
    const QStringList suoi = dellUtente(d.path(), altrove.path());
    AltraCopia altra;
    QString tenuto;
    QVERIFY(altra.avvia(d.filePath(QStringLiteral("2031.ccp")), &tenuto));
    invecchia(tenuto);
    const QStringList prima = voci(d.path());

    Programma p(d.path());
    QVERIFY(p.avvia());
    QVERIFY(p.allAccesso());
    QStringList dopo = voci(d.path());
    dopo.removeAll(QStringLiteral(".quorvale.lock"));
    QCOMPARE(dopo, senza(prima, rimasti));
}

// A start that does not hold the folder (another copy does) removes nothing.
void TestTemporanei::avvioRifiutatoNonTocca()
{
    QTemporaryDir d;
    QVERIFY(Programma::installa(d.path()));
    Programma prima(d.path());
    QVERIFY(prima.avvia());
    QVERIFY(prima.allAccesso());
    const QStringList rimasti = {T("2031.ccp.Ab12Cd"), T("Intestatari.idb.x9Y8z7")};
    lascia(d.path(), rimasti);
    const QStringList tutti = voci(d.path());

    Programma seconda(d.path());
    QVERIFY(seconda.avvia());
    const QList<Box> detti = seconda.fine();
    QCOMPARE(detti.size(), 1);
    QCOMPARE(detti.first().titolo, QStringLiteral("Quorvale già in esecuzione"));
    QCOMPARE(voci(d.path()), tutti);
}

void TestTemporanei::backupERipristino_data()
{
    QTest::addColumn<bool>("ripristino");
    QTest::newRow("backup") << false;
    QTest::newRow("ripristino") << true;
}

// A backup clears its target folder of what earlier backups left; a
// restore, the archive's folder.
void TestTemporanei::backupERipristino()
{
    QFETCH(bool, ripristino);
    Ambiente a;
    QTemporaryDir copie;
    a.scrivi(QStringLiteral("2009.ccp"), copiaProva(backup::Archivio::Anno, 3));
    const QString copia = copie.filePath(QStringLiteral("Cedolarini_ICI_anno_2009.bkb"));
    scrivi(copia, copiaProva(backup::Archivio::Anno, 2));
    const QString cartella = ripristino ? a.cartella() : copie.path();
    const QStringList rimasti =
        ripristino ? QStringList{T("2009.ccp.Ab12Cd"), T("Esecutori.edb.x9Y8z7")}
                   : QStringList{T("Cedolarini_ICI_anno_2009.bkb.Ab12Cd"),
                                 T("Backup_esecutori_3_4_2030.bke.x9Y8z7")};
    lascia(cartella, rimasti);
    lascia(cartella, {QStringLiteral(".note.txt.abcdef")});
    AltraCopia altra;
    QString tenuto;
    QVERIFY(altra.avvia(ripristino ? a.percorso(QStringLiteral("2009.ccp")) : copia, &tenuto));
    invecchia(tenuto);
    const QStringList prima = voci(cartella);

    frmSelezione()->txtAnno->setText(QStringLiteral("2009"));
    frmSelezione()->mostra();
    a.scelte.percorsi = {ripristino ? copia : copie.path()};
    a.messaggi.accoda(msg::Risposta::Si); // replace what is there
    QVERIFY(guidaAnno(ripristino));
    QCOMPARE(a.messaggi.ultimo().titolo,
             ripristino ? QStringLiteral("Ripristino terminato") : QStringLiteral("Salvataggio terminato"));
    QCOMPARE(voci(cartella), senza(prima, rimasti));
    QVERIFY(voci(cartella).contains(QFileInfo(tenuto).fileName()));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kRiscriveFile))
        return riscriveAltraCopia();
    QApplication app(argc, argv);
    TestTemporanei prova;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prova, argc, argv);
}

#include "tst_temporanei.moc"
