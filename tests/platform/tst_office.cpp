#include "ambiente.h"

#include "platform/office.h"

#include <QDir>
#include <QDirIterator>
#include <QLockFile>
#include <QProcess>
#include <QTextDocument>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    // Every test works in a temporary folder of its own.
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        m_tmpdirPrima = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        QCOMPARE(QDir::tempPath(), m_tmp.path());
    }
    void cleanupTestCase()
    {
        if (m_tmpdirPrima.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_tmpdirPrima);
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
        QVERIFY(reale.apriDocumento(d));
        const QString documento = reale.ultimoFile();
        QCOMPARE(a.shell.documenti, QList<QString>{documento});
        QVERIFY(documento.endsWith(QLatin1String(".odt")));
        office::Foglio f;
        f.righe = {{QStringLiteral("1")}};
        const bool conFoglio = reale.apriFoglio(f);
        const QString foglio = reale.ultimoFile();

        const QString base = m_tmp.filePath(QStringLiteral("quorvale-") + QString::number(::getuid()));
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
                 QStringList{QFileInfo(base).fileName()});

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
        QVERIFY(reale.apriDocumento(d));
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
        QVERIFY(reale.apriDocumento(d));
        const QString documento = reale.ultimoFile();
        const QString sessione = office::cartellaDocumentiSessione();
        office::rimuoviDocumentiDellaSessione();
        QVERIFY(QFileInfo::exists(documento));
        QVERIFY(!QFileInfo::exists(sessione + QStringLiteral(".lock")));
        office::rimuoviDocumentiPrecedenti();
        QVERIFY(!QFileInfo::exists(sessione));
    }

    // At start: what runs that are gone left is removed, with the documents
    // older versions left loose in the temporary folder; a live run's
    // documents (another instance of the program) stay.
    void avvioTogliePrecedenti()
    {
        const QString base = m_tmp.filePath(QStringLiteral("quorvale-") + QString::number(::getuid()));
        const QString mio = office::nuovoFileTemporaneo(QStringLiteral(".odt"));
        QVERIFY(!mio.isEmpty());

        // A run that crashed before it had its lock; one whose lock names a
        // process that has ended; one that is still running.
        QVERIFY(QDir(base).mkpath(QStringLiteral("100-senzablocco/sotto")));
        creaFile(base + QStringLiteral("/100-senzablocco/sotto/quorvale-aaaaaa.xlsx"));
        QProcess finito;
        finito.start(QStringLiteral("true"), {});
        QVERIFY(finito.waitForStarted());
        const qint64 pidFinito = finito.processId();
        QVERIFY(finito.waitForFinished());
        QVERIFY(QDir(base).mkpath(QStringLiteral("200-morta")));
        creaFile(base + QStringLiteral("/200-morta/quorvale-bbbbbb.odt"));
        {
            QFile blocco(base + QStringLiteral("/200-morta.lock"));
            QVERIFY(blocco.open(QIODevice::WriteOnly));
            blocco.write(QByteArray::number(pidFinito) + "\ntrue\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        }
        QVERIFY(QDir(base).mkpath(QStringLiteral("300-viva")));
        creaFile(base + QStringLiteral("/300-viva/quorvale-cccccc.xlsx"));
        auto viva = std::make_unique<QLockFile>(base + QStringLiteral("/300-viva.lock"));
        QVERIFY(viva->tryLock(0));
        // Loose documents of older versions, and files that are not ours.
        for (const char *n : {"quorvale-dddddd.xlsx", "quorvale-eeeeee.odt", "quorvale-ffffff.pdf", "altro.xlsx"})
            creaFile(m_tmp.filePath(QLatin1String(n)));

        office::rimuoviDocumentiPrecedenti();
        QStringList restano = QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QString sessione = QFileInfo(office::cartellaDocumentiSessione()).fileName();
        QStringList attese = {"300-viva", "300-viva.lock", sessione, sessione + ".lock"};
        restano.sort();
        attese.sort();
        QCOMPARE(restano, attese);
        QVERIFY(QFileInfo::exists(base + QStringLiteral("/300-viva/quorvale-cccccc.xlsx")));
        QVERIFY(QFileInfo::exists(mio));
        QCOMPARE(QDir(m_tmp.path()).entryList(QDir::Files), (QStringList{"altro.xlsx", "quorvale-ffffff.pdf"}));

        // Once that run has ended, the next start removes its documents too.
        viva.reset();
        office::rimuoviDocumentiPrecedenti();
        QVERIFY(!QFileInfo::exists(base + QStringLiteral("/300-viva")));
        QVERIFY(!QFileInfo::exists(base + QStringLiteral("/300-viva.lock")));
        QVERIFY(QFileInfo::exists(mio));
    }

    // A private folder that is not a folder of ours (a link planted in a
    // shared temporary folder) is not used: the export fails, nothing is
    // written through the link.
    void cartellaNonNostra()
    {
        Ambiente a;
        QTemporaryDir altrove;
        const QString base = m_tmp.filePath(QStringLiteral("quorvale-") + QString::number(::getuid()));
        QDir(base).removeRecursively();
        QVERIFY(QFile::link(altrove.path(), base));
        office::ServizioReale reale;
        QTextDocument d;
        d.setPlainText(QStringLiteral("Scheda"));
        QVERIFY(!reale.apriDocumento(d));
        QVERIFY(a.shell.documenti.isEmpty());
        QCOMPARE(QDir(altrove.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(QFile::remove(base));
    }

    void telefonoComeUrl()
    {
        Ambiente a;
        office::ServizioReale reale;
        QVERIFY(reale.chiama(QStringLiteral(" 06 1234567 ")));
        QCOMPARE(a.shell.urls.first().scheme(), QStringLiteral("tel"));
        QCOMPARE(a.shell.urls.first().path(), QStringLiteral("06 1234567"));
        QVERIFY(!reale.chiama(QStringLiteral("  ")));
    }

private:
    QTemporaryDir m_tmp;
    QByteArray m_tmpdirPrima;
};

QTEST_MAIN(TestOffice)
#include "tst_office.moc"
