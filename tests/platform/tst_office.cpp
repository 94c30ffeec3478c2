#include "ambiente.h"
#include "officeprova.h"

#include "platform/office.h"
#include "platform/shell.h"

#include <QDir>
#include <QFileInfo>
#include <QDirIterator>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextDocument>
#include <QTest>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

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
    void initTestCase() { m_cartelle.prepara(); }
    void cleanupTestCase() { m_cartelle.rimetti(); }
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
        QCOMPARE(QDir(m_cartelle.path()).entryList({QStringLiteral("quorvale*")}, QDir::AllEntries | QDir::Hidden),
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
        const QString riserva = m_cartelle.filePath(QStringLiteral("quorvale-documenti-Ab12Cd"));
        QVERIFY(QDir(riserva).mkpath(QStringLiteral("500-0000f00d")));
        QVERIFY(QFile::setPermissions(riserva, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        creaFile(riserva + QStringLiteral("/500-0000f00d/quorvale-dddddd.xlsx"));
        for (const char *n : {"quorvale-budget.xlsx", "quorvale-eeeeee.odt"})
            creaFile(m_cartelle.filePath(QLatin1String(n)));
        // A folder of the user's that only looks like the program's: not
        // made private as the program makes its folders.
        QVERIFY(QDir(m_cartelle.path()).mkpath(QStringLiteral("quorvale-documenti-budget/600-0000cafe")));
        QVERIFY(::chmod(QFile::encodeName(m_cartelle.filePath(QStringLiteral("quorvale-documenti-budget"))).constData(),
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
        QStringList inTmp = QDir(m_cartelle.path()).entryList({QStringLiteral("quorvale*")},
                                                         QDir::AllEntries | QDir::NoDotAndDotDot);
        inTmp.sort();
        QCOMPARE(inTmp, (QStringList{"quorvale-budget.xlsx", "quorvale-documenti-budget", "quorvale-eeeeee.odt"}));
        QVERIFY(QFileInfo::exists(m_cartelle.filePath(QStringLiteral("quorvale-documenti-budget/600-0000cafe"))));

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
            QCOMPARE(QFileInfo(base).absolutePath(), m_cartelle.path());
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

private:
    QString runtime() const { return m_cartelle.runtime(); }
    QString cache() const { return m_cartelle.cache(); }

    CartelleProprie m_cartelle;
};

QTEST_MAIN(TestOffice)
#include "tst_office.moc"
