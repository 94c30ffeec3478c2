#include "ambiente.h"
#include "desktopprova.h"

#include "platform/office.h"
#include "platform/shell.h"

#include <QDir>
#include <QFileInfo>
#include <QDirIterator>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTextDocument>
#include <QtTest>

#include <optional>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(shell::Esito)

namespace {

constexpr unsigned kNessuno = 65534; // the user "nobody"

// The mode bits of a path, without following a link.
int modo(const QString &percorso)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(percorso).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

// Makes the files under a folder look written two minutes ago.
void invecchia(const QString &cartella)
{
    const QDateTime prima = QDateTime::currentDateTime().addSecs(-120);
    QDirIterator it(cartella, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(prima, QFileDevice::FileModificationTime));
    }
}

// An answer that nobody waits for.
void nienteDaFare(shell::Esito) {}

// A URL's hand-off, a document's and a question about an application,
// asked together, and their answers.
struct TreRichieste
{
    std::optional<shell::Esito> url, documento;
    std::optional<shell::Applicazione> applicazione;

    void avvia(shell::ServizioReale &reale, const QUrl &indirizzo, const QString &file, const QString &tipo)
    {
        reale.apriUrl(indirizzo, [this](shell::Esito e) { url = e; });
        reale.apriDocumento(file, [this](shell::Esito e) { documento = e; });
        reale.chiediApplicazione(tipo, [this](shell::Applicazione a) { applicazione = a; });
    }
    bool finite() const { return url && documento && applicazione; }
};

// A PDF file, as the desktop's tools recognise it.
void creaPdf(const QString &percorso)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n%%EOF\n");
}

void creaFile(const QString &percorso)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("dati dell'utente");
}

// Reads a workbook back with Python's zip and XML readers (shared or inline
// strings alike), in one run: each cell as "c reference style text" in file
// order, then each column as "w first last width".
QStringList leggiFoglio(const QString &nome)
{
    const QString script = QStringLiteral(R"(
import sys, zipfile, xml.etree.ElementTree as ET
m = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
z = zipfile.ZipFile(sys.argv[1])
condivise = []
if 'xl/sharedStrings.xml' in z.namelist():
    condivise = [''.join(t.text or '' for t in si.iter(m + 't')) for si in ET.fromstring(z.read('xl/sharedStrings.xml'))]
foglio = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
for c in foglio.iter(m + 'c'):
    if c.get('t') == 's':
        testo = condivise[int(c.find(m + 'v').text)]
    else:
        testo = ''.join(t.text or '' for t in c.iter(m + 't'))
    sys.stdout.buffer.write(('c %s %s %s\n' % (c.get('r'), c.get('s', '0'), testo)).encode())
for c in foglio.iter(m + 'col'):
    sys.stdout.buffer.write(('w %s %s %s\n' % (c.get('min'), c.get('max'), c.get('width'))).encode())
)");
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, nome});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {QString::fromUtf8(p.readAllStandardError())};
    QStringList righe = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    righe.removeLast();
    return righe;
}

// The lines of one kind ("c" or "w"), without their mark.
QStringList tipo(const QStringList &letto, QChar segno)
{
    QStringList r;
    for (const QString &l : letto)
        if (l.startsWith(segno))
            r << l.mid(2);
    return r;
}

} // namespace

class TestOffice : public QObject
{
    Q_OBJECT

private slots:
    // Every test works in temporary folders of its own: the temporary
    // folder, the user's runtime folder and cache folder.
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        for (const char *v : {"TMPDIR", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME"})
            m_prima.append({v, qgetenv(v), qEnvironmentVariableIsSet(v)});
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        QCOMPARE(QDir::tempPath(), m_tmp.path());
        QVERIFY(QDir().mkpath(runtime()));
        QVERIFY(QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache()));
        qputenv("HOME", QFile::encodeName(m_tmp.filePath(QStringLiteral("casa"))));
    }
    void cleanupTestCase()
    {
        for (const auto &[nome, valore, impostata] : std::as_const(m_prima)) {
            if (impostata)
                qputenv(nome, valore);
            else
                qunsetenv(nome);
        }
    }
    void cleanup() { office::rimuoviDocumentiDellaSessione(); }

    void foglioScrittoEPrivato()
    {
        Ambiente a;
        const QString nome = office::nuovoFileTemporaneo(QStringLiteral(".xlsx"));
        QVERIFY(!nome.isEmpty());
        office::Foglio f;
        f.righe = {{QStringLiteral("Anno"), QStringLiteral("Importo")},
                   {QStringLiteral("2026"), QStringLiteral("perché 1.250,00 €")}};
        f.righeGrassetto = {0};
        QVERIFY(office::scriviFoglio(nome, f));
        QCOMPARE(QFile(nome).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        // An .xlsx is a zip whose sheet holds our cells, in UTF-8.
        QCOMPARE(tipo(leggiFoglio(nome), QLatin1Char('c')),
                 (QStringList{"A1 1 Anno", "B1 1 Importo", "A2 0 2026", "B2 0 perché 1.250,00 €"}));
        QFile::remove(nome);
    }

    // A large sheet: rows made one at a time come after the fixed ones, in
    // order, and the widths known at the end are the columns' widths.
    void foglioRigaPerRiga()
    {
        Ambiente a;
        const QString nome = office::nuovoFileTemporaneo(QStringLiteral(".xlsx"));
        office::Foglio f;
        f.righe = {{QStringLiteral("Nome"), QStringLiteral("Nota")}};
        f.righeGrassetto = {0};
        int fatte = 0;
        f.righeSeguenti = [&fatte](const std::function<void(const QStringList &)> &scrivi) {
            for (int i = 1; i <= 3000; ++i, ++fatte)
                scrivi({QString::number(i), i % 2 ? QStringLiteral(" a <b> & \"c\" ") : QString()});
        };
        f.larghezzeFinali = [&fatte] { return QList<double>{fatte / 100.0, 12.5}; };
        QVERIFY(office::scriviFoglio(nome, f));
        const QStringList letto = leggiFoglio(nome);
        const QStringList c = tipo(letto, QLatin1Char('c'));
        QCOMPARE(c.size(), 2 + 3000 + 1500);
        QCOMPARE(c.mid(0, 5), (QStringList{"A1 1 Nome", "B1 1 Nota", "A2 0 1", "B2 0  a <b> & \"c\" ", "A3 0 2"}));
        QCOMPARE(c.last(), QStringLiteral("A3001 0 3000"));
        // The same widths as when given before the rows.
        const QString prima = office::nuovoFileTemporaneo(QStringLiteral(".xlsx"));
        office::Foglio g;
        g.righe = {{QStringLiteral("Nome")}};
        g.larghezzeColonne = {30, 12.5};
        QVERIFY(office::scriviFoglio(prima, g));
        QCOMPARE(tipo(letto, QLatin1Char('w')).size(), 2);
        QCOMPARE(tipo(letto, QLatin1Char('w')), tipo(leggiFoglio(prima), QLatin1Char('w')));
        QFile::remove(nome);
        QFile::remove(prima);
    }

    // A document is written and handed to its application. The documents of
    // a run lie in its own subfolder of one private folder under the user's
    // temporary folder; they stay while the run lives (the application may
    // open them late) and go when it ends.
    void documentiNellaCartellaPrivata()
    {
        Ambiente a;
        office::ServizioReale reale;
        QTextDocument d;
        d.setPlainText(QStringLiteral("Scheda intestatario"));
        QVERIFY(reale.apriDocumento(d, nienteDaFare));
        const QString documento = reale.ultimoFile();
        QCOMPARE(a.shell.documenti, QList<QString>{documento});
        QVERIFY(documento.endsWith(QLatin1String(".odt")));
        office::Foglio f;
        f.righe = {{QStringLiteral("1")}};
        const bool conFoglio = reale.apriFoglio(f, nienteDaFare);
        const QString foglio = reale.ultimoFile();

        const QString base = runtime() + QStringLiteral("/quorvale");
        const QString sessione = office::cartellaDocumentiSessione();
        QCOMPARE(QFileInfo(sessione).absolutePath(), base);
        QCOMPARE(QFileInfo(documento).absolutePath(), sessione);
        QCOMPARE(modo(base), 0700);
        QCOMPARE(modo(sessione), 0700);
        QCOMPARE(modo(documento), 0600);
        if (conFoglio) {
            QCOMPARE(QFileInfo(foglio).absolutePath(), sessione);
            QCOMPARE(modo(foglio), 0600);
        }
        QCOMPARE(a.shell.documenti.size(), conFoglio ? 2 : 1);
        // Nothing of ours outside the private folder.
        QCOMPARE(QDir(m_tmp.path()).entryList({QStringLiteral("quorvale*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
        QCOMPARE(QDir(runtime()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"quorvale"});
        QVERIFY(!QFileInfo::exists(cache()));

        // Handed over, the documents stay for the rest of the run.
        office::rimuoviDocumentiPrecedenti();
        QVERIFY(QFileInfo::exists(documento));

        invecchia(sessione);
        office::rimuoviDocumentiDellaSessione();
        QVERIFY(!QFileInfo::exists(documento));
        QVERIFY(!QFileInfo::exists(sessione));
        QVERIFY(QFileInfo(base).isDir());
        QCOMPARE(QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

        // A later document opens a new subfolder.
        QVERIFY(reale.apriDocumento(d, nienteDaFare));
        QVERIFY(QFileInfo::exists(reale.ultimoFile()));
    }

    // A document handed over just before the end may not be open yet: it
    // outlives the run, and the next start removes it.
    void documentoRecenteAllaFine()
    {
        Ambiente a;
        office::ServizioReale reale;
        QTextDocument d;
        d.setPlainText(QStringLiteral("Scheda"));
        QVERIFY(reale.apriDocumento(d, nienteDaFare));
        const QString documento = reale.ultimoFile();
        const QString sessione = office::cartellaDocumentiSessione();
        office::rimuoviDocumentiDellaSessione();
        QVERIFY(QFileInfo::exists(documento));
        QVERIFY(!QFileInfo::exists(sessione + QStringLiteral(".lock")));
        office::rimuoviDocumentiPrecedenti();
        QVERIFY(!QFileInfo::exists(sessione));
    }

    // At start: what runs that are gone left is removed, and nothing else:
    // a live run's documents (another instance of the program) stay, and so
    // does whatever is not a run folder of the program's own.
    void avvioTogliePrecedenti()
    {
        const QString base = runtime() + QStringLiteral("/quorvale");
        const QString mio = office::nuovoFileTemporaneo(QStringLiteral(".odt"));
        QVERIFY(!mio.isEmpty());

        // A run that crashed before it had its lock; one whose lock names a
        // process that has ended; one that is still running.
        QVERIFY(QDir(base).mkpath(QStringLiteral("100-0000abcd/sotto")));
        creaFile(base + QStringLiteral("/100-0000abcd/sotto/quorvale-aaaaaa.xlsx"));
        QProcess finito;
        finito.start(QStringLiteral("true"), {});
        QVERIFY(finito.waitForStarted());
        const qint64 pidFinito = finito.processId();
        QVERIFY(finito.waitForFinished());
        QVERIFY(QDir(base).mkpath(QStringLiteral("200-0000beef")));
        creaFile(base + QStringLiteral("/200-0000beef/quorvale-bbbbbb.odt"));
        {
            QFile blocco(base + QStringLiteral("/200-0000beef.lock"));
            QVERIFY(blocco.open(QIODevice::WriteOnly));
            blocco.write(QByteArray::number(pidFinito) + "\ntrue\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        }
        QVERIFY(QDir(base).mkpath(QStringLiteral("300-00c0ffee")));
        creaFile(base + QStringLiteral("/300-00c0ffee/quorvale-cccccc.xlsx"));
        auto viva = std::make_unique<QLockFile>(base + QStringLiteral("/300-00c0ffee.lock"));
        QVERIFY(viva->tryLock(0));
        // Not run folders of the program's: another name, a link with a
        // run folder's name.
        QVERIFY(QDir(base).mkpath(QStringLiteral("mia cartella")));
        creaFile(base + QStringLiteral("/mia cartella/appunti.odt"));
        QTemporaryDir altrove;
        creaFile(altrove.filePath(QStringLiteral("dati.odt")));
        QVERIFY(QFile::link(altrove.path(), base + QStringLiteral("/400-0000dead")));
        // A run that could use neither folder of the user's left its fresh
        // folder in the temporary folder; a folder and a document of the
        // user's there are not the program's.
        const QString riserva = m_tmp.filePath(QStringLiteral("quorvale-documenti-Ab12Cd"));
        QVERIFY(QDir(riserva).mkpath(QStringLiteral("500-0000f00d")));
        QVERIFY(QFile::setPermissions(riserva, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        creaFile(riserva + QStringLiteral("/500-0000f00d/quorvale-dddddd.xlsx"));
        for (const char *n : {"quorvale-budget.xlsx", "quorvale-eeeeee.odt"})
            creaFile(m_tmp.filePath(QLatin1String(n)));
        // A folder of the user's that only looks like the program's: not
        // made private as the program makes its folders.
        QVERIFY(QDir(m_tmp.path()).mkpath(QStringLiteral("quorvale-documenti-budget/600-0000cafe")));
        QVERIFY(::chmod(QFile::encodeName(m_tmp.filePath(QStringLiteral("quorvale-documenti-budget"))).constData(),
                        0755) == 0);

        office::rimuoviDocumentiPrecedenti();
        QStringList restano = QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QString sessione = QFileInfo(office::cartellaDocumentiSessione()).fileName();
        QStringList attese = {"300-00c0ffee", "300-00c0ffee.lock", "400-0000dead", "mia cartella", sessione,
                              sessione + ".lock"};
        restano.sort();
        attese.sort();
        QCOMPARE(restano, attese);
        QVERIFY(QFileInfo::exists(base + QStringLiteral("/300-00c0ffee/quorvale-cccccc.xlsx")));
        QVERIFY(QFileInfo::exists(base + QStringLiteral("/mia cartella/appunti.odt")));
        QVERIFY(QFileInfo::exists(altrove.filePath(QStringLiteral("dati.odt"))));
        QVERIFY(QFileInfo::exists(mio));
        QVERIFY(!QFileInfo::exists(riserva));
        QStringList inTmp = QDir(m_tmp.path()).entryList({QStringLiteral("quorvale*")},
                                                         QDir::AllEntries | QDir::NoDotAndDotDot);
        inTmp.sort();
        QCOMPARE(inTmp, (QStringList{"quorvale-budget.xlsx", "quorvale-documenti-budget", "quorvale-eeeeee.odt"}));
        QVERIFY(QFileInfo::exists(m_tmp.filePath(QStringLiteral("quorvale-documenti-budget/600-0000cafe"))));

        // Once that run has ended, the next start removes its documents too.
        viva.reset();
        office::rimuoviDocumentiPrecedenti();
        QVERIFY(!QFileInfo::exists(base + QStringLiteral("/300-00c0ffee")));
        QVERIFY(!QFileInfo::exists(base + QStringLiteral("/300-00c0ffee.lock")));
        QVERIFY(QFileInfo::exists(mio));
    }

    // Another user's run folder in a private folder (put there by hand, as
    // no other user can) is not removed.
    void avvioLasciaAltriUtenti()
    {
        if (::geteuid() != 0)
            QSKIP("only the superuser can give a folder to another user");
        const QString base = runtime() + QStringLiteral("/quorvale");
        QVERIFY(!office::nuovoFileTemporaneo(QStringLiteral(".odt")).isEmpty());
        const QString altrui = base + QStringLiteral("/700-0000abba");
        QVERIFY(QDir(altrui).mkpath(QStringLiteral(".")));
        creaFile(altrui + QStringLiteral("/suo.odt"));
        QVERIFY(::lchown(QFile::encodeName(altrui).constData(), kNessuno, kNessuno) == 0);
        office::rimuoviDocumentiPrecedenti();
        QVERIFY(QFileInfo::exists(altrui + QStringLiteral("/suo.odt")));
        QDir(altrui).removeRecursively();
    }

    // A private folder that another user made first, or a link planted in
    // its place, is never used: the documents go to the next place (the
    // cache folder, then a fresh folder of the run), and nothing is written
    // where the other user could read it. A folder of the user's own that
    // was left open to others is closed and used.
    void cartellaPiantata_data()
    {
        QTest::addColumn<QString>("come");      // what stands at <runtime>/quorvale
        QTest::addColumn<bool>("ancheCache");   // the same at <cache>/quorvale
        QTest::addColumn<QString>("attesa");    // where the documents go: runtime, cache, riserva
        QTest::newRow("collegamento") << "collegamento" << false << "cache";
        QTest::newRow("collegamento a una cartella nostra") << "collegamento nostro" << false << "cache";
        QTest::newRow("cartella di un altro") << "altrui 0700" << false << "cache";
        QTest::newRow("cartella di un altro, 0777") << "altrui 0777" << false << "cache";
        QTest::newRow("cartella nostra, 0777") << "nostra 0777" << false << "runtime";
        QTest::newRow("cartella di esecuzione aperta") << "runtime 0755" << false << "cache";
        QTest::newRow("collegamenti in entrambe") << "collegamento" << true << "riserva";
        QTest::newRow("cartelle di un altro in entrambe") << "altrui 0777" << true << "riserva";
    }

    void cartellaPiantata()
    {
        QFETCH(QString, come);
        QFETCH(bool, ancheCache);
        QFETCH(QString, attesa);
        if (come.startsWith(QLatin1String("altrui")) && ::geteuid() != 0)
            QSKIP("only the superuser can give a folder to another user");
        Ambiente a;
        QTemporaryDir altrove;
        QVERIFY(QFile::setPermissions(altrove.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                          | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
        auto pianta = [&](const QString &cartella) {
            const QString base = cartella + QStringLiteral("/quorvale");
            QVERIFY(QDir().mkpath(cartella));
            QDir(base).removeRecursively();
            QFile::remove(base);
            if (come.startsWith(QLatin1String("collegamento"))) {
                if (come.endsWith(QLatin1String("nostro")))
                    QVERIFY(QFile::setPermissions(altrove.path(),
                                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
                QVERIFY(QFile::link(altrove.path(), base));
            } else if (come.startsWith(QLatin1String("altrui")) || come.startsWith(QLatin1String("nostra"))) {
                QVERIFY(QDir().mkpath(base));
                QVERIFY(::chmod(QFile::encodeName(base).constData(), 0777) == 0);
                if (come.startsWith(QLatin1String("altrui")))
                    QVERIFY(::lchown(QFile::encodeName(base).constData(), kNessuno, kNessuno) == 0);
                if (come.endsWith(QLatin1String("0700")))
                    QVERIFY(::chmod(QFile::encodeName(base).constData(), 0700) == 0);
            }
        };
        pianta(runtime());
        if (ancheCache)
            pianta(cache());
        if (come == QLatin1String("runtime 0755"))
            QVERIFY(::chmod(QFile::encodeName(runtime()).constData(), 0755) == 0);
        const auto rimetti = qScopeGuard([&] {
            ::chmod(QFile::encodeName(runtime()).constData(), 0700);
            for (const QString &c : {runtime(), cache()}) {
                const QString base = c + QStringLiteral("/quorvale");
                if (QFileInfo(base).isSymLink())
                    QFile::remove(base);
                else
                    QDir(base).removeRecursively();
            }
        });

        office::ServizioReale reale;
        QTextDocument d;
        d.setPlainText(QStringLiteral("Scheda"));
        QVERIFY(reale.apriDocumento(d, nienteDaFare));
        const QString documento = reale.ultimoFile();
        QCOMPARE(a.shell.documenti, QList<QString>{documento});
        const QString sessione = office::cartellaDocumentiSessione();
        const QString base = QFileInfo(sessione).absolutePath();
        if (attesa == QLatin1String("riserva")) {
            QCOMPARE(QFileInfo(base).absolutePath(), m_tmp.path());
            QVERIFY(QFileInfo(base).fileName().startsWith(QLatin1String("quorvale-documenti-")));
        } else {
            QCOMPARE(base, (attesa == QLatin1String("cache") ? cache() : runtime()) + QStringLiteral("/quorvale"));
        }
        QCOMPARE(modo(base), 0700);
        QCOMPARE(modo(sessione), 0700);
        QCOMPARE(modo(documento), 0600);
        // Nothing went where the link leads or into the other user's folder.
        QCOMPARE(QDir(altrove.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        if (come.startsWith(QLatin1String("altrui"))) {
            const QString suo = runtime() + QStringLiteral("/quorvale");
            QCOMPARE(QDir(suo).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
            QCOMPARE(modo(suo), come.endsWith(QLatin1String("0777")) ? 0777 : 0700);
        }
        if (come.startsWith(QLatin1String("collegamento")))
            QVERIFY(QFileInfo(runtime() + QStringLiteral("/quorvale")).isSymLink());

        // The run's folder goes at the end; a fresh one with it.
        invecchia(sessione);
        office::rimuoviDocumentiDellaSessione();
        QVERIFY(!QFileInfo::exists(documento));
        QCOMPARE(QFileInfo::exists(base), attesa != QLatin1String("riserva"));
    }

    // A number goes out as a tel: address holds it: digits, a leading "+"
    // and the visual separators "-", ".", "(" and ")". The blanks and
    // slashes people group digits with are left out; anything else makes
    // the text no number, which is not handed over at all.
    void indirizzoTelefono_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("indirizzo"); // empty: not a number
        QTest::newRow("spazi") << " 06 1234 567 " << "tel:061234567";
        QTest::newRow("barra") << "06/1234567" << "tel:061234567";
        QTest::newRow("tabulazione") << "06\t1234567" << "tel:061234567";
        QTest::newRow("internazionale") << "+39 (06) 123-45.67" << "tel:+39(06)123-45.67";
        QTest::newRow("prefisso 00") << "0039 333 1234567" << "tel:00393331234567";
        QTest::newRow("più dopo uno spazio") << " +39 06" << "tel:+3906";
        QTest::newRow("più nel mezzo") << "06+1234567" << "";
        QTest::newRow("interno") << "06 1234567 int. 23" << "";
        QTest::newRow("nota") << "045 8077111 (uff.)" << "";
        QTest::newRow("asterisco e cancelletto") << "*31#061234567" << "";
        QTest::newRow("virgola") << "06,1234567" << "";
        QTest::newRow("cifre non latine") << QString::fromUtf8("\u0660\u0666\u0661\u0662") << "";
        QTest::newRow("soltanto separatori") << "+(-.)" << "";
        QTest::newRow("vuoto") << "  " << "";
    }

    void indirizzoTelefono()
    {
        QFETCH(QString, numero);
        QFETCH(QString, indirizzo);
        const QUrl url = office::indirizzoTelefono(numero);
        QCOMPARE(url.isValid(), !indirizzo.isEmpty());
        if (url.isValid())
            QCOMPARE(QString::fromLatin1(url.toEncoded()), indirizzo);

        // What is no number is neither asked about nor handed over.
        Ambiente a;
        office::ServizioReale reale;
        std::optional<shell::Esito> esito;
        reale.chiama(numero, [&esito](shell::Esito e) { esito = e; });
        QVERIFY(!esito);
        QTRY_VERIFY(esito);
        QCOMPARE(*esito, url.isValid() ? shell::Esito::Consegnato : shell::Esito::NonConsegnato);
        QCOMPARE(a.shell.urls, url.isValid() ? QList<QUrl>{url} : QList<QUrl>());
    }

    // The hand-off through the desktop's own tools, as the user's desktop
    // has them: without an application for the URL's scheme or the file's
    // type nothing is handed over; one that starts gets the URL as it was
    // given, or the file's path; one whose program is gone (uninstalled,
    // its desktop entry left behind) or fails is none. A file that is not
    // there is not handed over. The question whether the desktop has an
    // application for the type answers as the desktop has it registered.
    // The desktop's tools write nothing on the terminal, and no process is
    // left behind.
    void consegnaDalDesktop_data()
    {
        QTest::addColumn<QString>("indirizzo"); // a URL, or a file's name in the desktop's folder
        QTest::addColumn<QString>("tipo");      // what the application is registered for
        QTest::addColumn<QString>("gestore");   // the application's command
        QTest::addColumn<bool>("presente");     // the file is there
        QTest::addColumn<shell::Esito>("esito");
        const QString tel = QStringLiteral("tel:+39(06)123-45.67");
        const QString posta = QStringLiteral("mailto:a@b.it?Subject=ICI%20%26%20IMU&Body=riga%0D%0Av%C3%A0");
        const QString pdf = QStringLiteral("modulo di prova è.pdf");
        for (const QString &indirizzo : {tel, posta, pdf}) {
            const bool url = indirizzo.contains(QLatin1Char(':'));
            const QString tipo = url ? QStringLiteral("x-scheme-handler/") + indirizzo.section(QLatin1Char(':'), 0, 0)
                                     : QStringLiteral("application/pdf");
            const QByteArray s = url ? indirizzo.section(QLatin1Char(':'), 0, 0).toLatin1() : QByteArray("pdf");
            QTest::addRow("%s: nessuno", s.constData())
                << indirizzo << tipo << "" << true << shell::Esito::NonConsegnato;
            QTest::addRow("%s: un programma", s.constData())
                << indirizzo << tipo << "registra" << true << shell::Esito::Consegnato;
            QTest::addRow("%s: programma disinstallato", s.constData())
                << indirizzo << tipo << "/usr/lib/quorvale-prova/disinstallato %u" << true
                << shell::Esito::NonConsegnato;
            QTest::addRow("%s: programma che fallisce", s.constData())
                << indirizzo << tipo << "false %u" << true << shell::Esito::NonConsegnato;
        }
        QTest::newRow("pdf: file mancante") << pdf << "application/pdf" << "registra" << false
                                            << shell::Esito::NonConsegnato;
    }

    void consegnaDalDesktop()
    {
        QFETCH(QString, indirizzo);
        QFETCH(QString, tipo);
        QFETCH(QString, gestore);
        QFETCH(bool, presente);
        QFETCH(shell::Esito, esito);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        DesktopProva desktop;
        if (gestore == QLatin1String("registra"))
            desktop.registra(tipo, desktop.programmaCheRegistra() + QStringLiteral(" %u"));
        else if (!gestore.isEmpty())
            desktop.registra(tipo, gestore);
        const bool url = indirizzo.contains(QLatin1Char(':'));
        const QString file = url ? QString() : desktop.cartella() + QLatin1Char('/') + indirizzo;
        if (presente && !url)
            creaPdf(file);

        std::optional<shell::Esito> avuto;
        std::optional<shell::Applicazione> applicazione;
        TerminaleCatturato terminale;
        shell::ServizioReale reale;
        if (url)
            reale.apriUrl(QUrl(indirizzo, QUrl::StrictMode), [&avuto](shell::Esito e) { avuto = e; });
        else
            reale.apriDocumento(file, [&avuto](shell::Esito e) { avuto = e; });
        reale.chiediApplicazione(tipo, [&applicazione](shell::Applicazione a) { applicazione = a; });
        QVERIFY(!avuto);
        QVERIFY(!applicazione);
        // The desktop's real tools, each given the program's own wait.
        QTRY_VERIFY_WITH_TIMEOUT(avuto && applicazione, 3 * shell::kAttesaDesktop);
        QTRY_COMPARE_WITH_TIMEOUT(qApp->findChildren<QProcess *>().size(), 0, shell::kAttesaDesktop);
        QCOMPARE(terminale.scritto(), QByteArray());
        QCOMPARE(*avuto, esito);
        QCOMPARE(*applicazione, gestore.isEmpty() ? shell::Applicazione::Assente : shell::Applicazione::Presente);
        QCOMPARE(desktop.ricevuti(),
                 esito == shell::Esito::Consegnato ? QStringList{url ? indirizzo : file} : QStringList());
    }

    // A loaded desktop answers after seconds: longer than a question was
    // once given (5 s), the wait goes on, for a URL's hand-off, a
    // document's and the question about an application alike, and the
    // program keeps serving its windows meanwhile.
    void desktopLento()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        QVERIFY(!xdgMime.isEmpty());
        DesktopProva desktop;
        for (const char *tipo : {"x-scheme-handler/mailto", "application/pdf"})
            desktop.registra(QLatin1String(tipo), desktop.programmaCheRegistra() + QStringLiteral(" %u"));
        const QString documento = desktop.cartella() + QStringLiteral("/guida.pdf");
        creaPdf(documento);
        // The program's event loop beats into a file, a byte a beat.
        const QString battiti = desktop.cartella() + QStringLiteral("/battiti");
        QFile registro(battiti);
        QVERIFY(registro.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
        QTimer battito;
        connect(&battito, &QTimer::timeout, this, [&registro] { registro.write("x", 1); });
        battito.start(100);
        // The program's first question of each (not the opener's, which asks
        // again) is slow: it answers after six seconds, and only once the
        // program's event loop has beaten since (a program that sat waiting
        // for the answer would never get it).
        desktop.sostituisci(
            QStringLiteral("xdg-mime"),
            QStringLiteral("#!/bin/sh\nif [ \"$PPID\" = %1 ]; then\n  case \"$3\" in\n"
                           "    x-scheme-handler/mailto|*.pdf|application/vnd.oasis.opendocument.text)\n"
                           "      sleep 6; prima=$(wc -c < '%3')\n"
                           "      while [ \"$(wc -c < '%3')\" -le \"$prima\" ]; do sleep 0.1; done;;\n"
                           "  esac\nfi\nexec '%2' \"$@\"\n")
                .arg(QCoreApplication::applicationPid())
                .arg(xdgMime, battiti)
                .toUtf8());
        QElapsedTimer orologio;
        orologio.start();
        TreRichieste r;
        shell::ServizioReale reale;
        r.avvia(reale, QUrl(QStringLiteral("mailto:a@b.it")), documento,
                QStringLiteral("application/vnd.oasis.opendocument.text"));
        QTRY_VERIFY_WITH_TIMEOUT(r.finite(), 3 * shell::kAttesaDesktop);
        QCOMPARE(*r.url, shell::Esito::Consegnato);
        QCOMPARE(*r.documento, shell::Esito::Consegnato);
        QCOMPARE(*r.applicazione, shell::Applicazione::Assente);
        QVERIFY(orologio.elapsed() >= 6000);
        QStringList ricevuti = desktop.ricevuti();
        ricevuti.sort();
        QCOMPARE(ricevuti, (QStringList{documento, QStringLiteral("mailto:a@b.it")}));
        QTRY_COMPARE_WITH_TIMEOUT(qApp->findChildren<QProcess *>().size(), 0, shell::kAttesaDesktop);
    }

    // A desktop that does not answer within the wait: that is not "no
    // application". Nothing is handed over, and every question is stopped.
    void desktopMuto()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        DesktopProva desktop;
        for (const char *tipo : {"x-scheme-handler/tel", "application/pdf"})
            desktop.registra(QLatin1String(tipo), desktop.programmaCheRegistra() + QStringLiteral(" %u"));
        const QString documento = desktop.cartella() + QStringLiteral("/guida.pdf");
        creaPdf(documento);
        desktop.sostituisci(QStringLiteral("xdg-mime"), "#!/bin/sh\nexec sleep 30\n");
        TreRichieste r;
        shell::ServizioReale reale;
        reale.attesa = 1000;
        r.avvia(reale, QUrl(QStringLiteral("tel:061234567")), documento, QStringLiteral("application/pdf"));
        // The three questions, as the program started them.
        QList<qint64> domande;
        for (const QProcess *p : qApp->findChildren<QProcess *>())
            domande << p->processId();
        QCOMPARE(domande.size(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(r.finite(), shell::kAttesaDesktop);
        QCOMPARE(*r.url, shell::Esito::NessunaRisposta);
        QCOMPARE(*r.documento, shell::Esito::NessunaRisposta);
        QCOMPARE(*r.applicazione, shell::Applicazione::NessunaRisposta);
        for (const qint64 interrogazione : std::as_const(domande)) {
            QVERIFY(interrogazione > 0);
            QTRY_VERIFY(::kill(pid_t(interrogazione), 0) != 0);
        }
        QTRY_COMPARE(qApp->findChildren<QProcess *>().size(), 0);
        QCOMPARE(desktop.ricevuti(), QStringList());
    }

    // Without an application for the type or the scheme, the opener is not
    // run at all (it would start whatever it falls back on, a web browser);
    // and a desktop without xdg-mime has no application for anything: it
    // has not merely been slow to answer.
    void senzaApplicazione_data()
    {
        QTest::addColumn<bool>("senzaXdgMime");
        QTest::newRow("nessuna applicazione") << false;
        QTest::newRow("xdg-mime mancante") << true;
    }

    void senzaApplicazione()
    {
        QFETCH(bool, senzaXdgMime);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        DesktopProva desktop;
        const QString documento = desktop.cartella() + QStringLiteral("/guida.pdf");
        creaPdf(documento);
        // An opener that takes whatever it is given.
        const QString aperti = desktop.cartella() + QStringLiteral("/aperti");
        desktop.sostituisci(QStringLiteral("xdg-open"),
                            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(aperti).toUtf8());
        if (senzaXdgMime)
            desktop.soloSostituti();
        TreRichieste r;
        shell::ServizioReale reale;
        r.avvia(reale, QUrl(QStringLiteral("tel:061234567")), documento, QStringLiteral("application/pdf"));
        QTRY_VERIFY_WITH_TIMEOUT(r.finite(), 3 * shell::kAttesaDesktop);
        QCOMPARE(*r.url, shell::Esito::NonConsegnato);
        QCOMPARE(*r.documento, shell::Esito::NonConsegnato);
        QCOMPARE(*r.applicazione, shell::Applicazione::Assente);
        QVERIFY(!QFileInfo::exists(aperti));
        QTRY_COMPARE_WITH_TIMEOUT(qApp->findChildren<QProcess *>().size(), 0, shell::kAttesaDesktop);
    }

    // An opener that runs its application in the foreground (the plain
    // desktop's does) is still running when the wait is over: the
    // application has started, the hand-off is done, and the opener is
    // left to end with it.
    void applicazioneInPrimoPiano()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        DesktopProva desktop;
        desktop.sostituisci(QStringLiteral("xdg-mime"), "#!/bin/sh\necho prova-x-scheme-handler-tel.desktop\n");
        // The opener runs the application, which ends when the user closes
        // it (here: when the file "chiusa" is there).
        const QString chiusa = desktop.cartella() + QStringLiteral("/chiusa");
        desktop.sostituisci(QStringLiteral("xdg-open"),
                            QStringLiteral("#!/bin/sh\n'%1' \"$1\"\nwhile [ ! -e '%2' ]; do sleep 0.1; done\n")
                                .arg(desktop.programmaCheRegistra(), chiusa)
                                .toUtf8());
        std::optional<shell::Esito> avuto;
        // The program's own wait: the desktop's answer and the opener's
        // start may take seconds on a loaded machine, and only an opener
        // still running when the wait is over is at issue here.
        shell::ServizioReale reale;
        reale.apriUrl(QUrl(QStringLiteral("tel:061234567")), [&avuto](shell::Esito e) { avuto = e; });
        QTRY_VERIFY_WITH_TIMEOUT(avuto, 3 * shell::kAttesaDesktop);
        QCOMPARE(*avuto, shell::Esito::Consegnato);
        QTRY_COMPARE_WITH_TIMEOUT(desktop.ricevuti(), QStringList{QStringLiteral("tel:061234567")},
                                  shell::kAttesaDesktop);
        const QList<QProcess *> processi = qApp->findChildren<QProcess *>();
        QCOMPARE(processi.size(), 1);
        QCOMPARE(processi.first()->state(), QProcess::Running);
        QFile(chiusa).open(QIODevice::WriteOnly);
        QTRY_COMPARE_WITH_TIMEOUT(qApp->findChildren<QProcess *>().size(), 0, shell::kAttesaDesktop);
    }

private:
    QString runtime() const { return m_tmp.filePath(QStringLiteral("run")); }
    QString cache() const { return m_tmp.filePath(QStringLiteral("cache")); }

    struct Variabile
    {
        const char *nome;
        QByteArray valore;
        bool impostata;
    };
    QTemporaryDir m_tmp;
    QList<Variabile> m_prima;
};

QTEST_MAIN(TestOffice)
#include "tst_office.moc"
