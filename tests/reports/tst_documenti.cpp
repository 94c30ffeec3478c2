// The files the program writes for other applications, read back whatever
// the machine's locale. This program is registered once for each of
// C.UTF-8, en_US.UTF-8 and it_IT.UTF-8 (tests/CMakeLists.txt): every number
// in them has a full stop in each.

#include "ambiente.h"

#include "common/esportaword.h"
#include "reports/frmtoexcel.h"
#include "slips/archivio.h"
#include "slips/frmselezione.h"

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>

#include <clocale>

namespace {

// Reads every XML part of a zip with Python's readers, in one run: each
// attribute or element text (the text of cells and paragraphs aside) that
// reads as a number with a decimal comma, as "virgola part element value";
// then the lines that the extra script prints.
const char *const kLettura = R"(
import re, sys, zipfile, xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
virgola = re.compile(r'^\s*[-+]?[0-9]*,[0-9]+\s*[a-z%]*\s*$')
testi = ('}t', '}p', '}span', '}h')
for nome in z.namelist():
    if not (nome.endswith('.xml') or nome.endswith('.rels')):
        continue
    for e in ET.fromstring(z.read(nome)).iter():
        for k, v in e.attrib.items():
            if virgola.match(v):
                print('virgola', nome, k, v)
        if e.text and not e.tag.endswith(testi) and virgola.match(e.text):
            print('virgola', nome, e.tag, e.text)
)";

QStringList leggiZip(const QString &percorso, const QString &altro = QString())
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromUtf8(kLettura) + altro, percorso});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {QStringLiteral("errore ") + QString::fromUtf8(p.readAllStandardError())};
    QStringList righe = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    righe.removeAll(QString());
    return righe;
}

QStringList conInizio(const QStringList &righe, const QString &inizio)
{
    QStringList r;
    for (const QString &l : righe)
        if (l.startsWith(inizio))
            r << l;
    return r;
}

QByteArray scheda(const QList<QPair<const char *, QString>> &campi)
{
    SchedaCedolarino s;
    for (const auto &[nome, valore] : campi)
        s.imposta(QLatin1String(nome), valore);
    return s.codifica();
}

} // namespace

class TestDocumenti : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void foglioEsportato();
    void schedaWord();

private:
    QTemporaryDir m_tmp;
    QByteArray m_tmpdirPrima;
};

void TestDocumenti::initTestCase()
{
    // The checks mean something only when the C library's numbers follow the
    // locale named (Qt takes it from the environment at start).
    const QByteArray nome = qgetenv("LC_ALL");
    QCOMPARE(QByteArray(std::localeconv()->decimal_point),
             nome.startsWith("it_IT") ? QByteArray(",") : QByteArray("."));
    QVERIFY(m_tmp.isValid());
    m_tmpdirPrima = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
}

void TestDocumenti::cleanupTestCase()
{
    office::rimuoviDocumentiDellaSessione();
    if (m_tmpdirPrima.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_tmpdirPrima);
}

// The year's export through its window: column widths and page margins
// written with a full stop, and a strict reader takes the workbook.
void TestDocumenti::foglioEsportato()
{
    Ambiente a;
    // The real writers; the shell double is a desktop with an application
    // for every type, and records what would have been opened.
    office::ServizioReale reale;
    office::installa(&reale);
    a.scrivi(QStringLiteral("2009.ccp"),
             scheda({{"CC", "0012345"}, {"Cifre", "1598"}, {"CentCifra", "35"}, {"Intestatario01", "COMUNE DI ROMA"},
                     {"Esecutore", "ROSSI MARIO"}, {"AnnoImposta", "09"}, {"Acconto", "vero"}, {"Saldo", "vero"}})
                 + scheda({{"CC", "77"}, {"Cifre", "0"}, {"CentCifra", "5"}, {"Esecutore", "VERDI ANNA"}}));
    FrmSelezione *scelta = frmSelezione();
    scelta->txtAnno->setText(QStringLiteral("2009"));
    scelta->mostra();
    FrmToExcel *w = frmToExcel();
    w->mostra();
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdEsporta")), Qt::LeftButton);
    QTRY_COMPARE(a.shell.documenti.size(), 1);
    QVERIFY(a.messaggi.mostrati.isEmpty());
    const QString file = a.shell.documenti.first();

    const QString estratti = QStringLiteral(R"(
m = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
foglio = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
for c in foglio.iter(m + 'col'):
    print('colonna', c.get('width'))
margini = foglio.find(m + 'pageMargins')
print('margini', margini.get('left'), margini.get('right'), margini.get('top'), margini.get('bottom'))
try:
    import openpyxl
except ImportError:
    print('openpyxl mancante')
    sys.exit(0)
try:
    libro = openpyxl.load_workbook(sys.argv[1])
except Exception as e:
    print('rifiutato', type(e).__name__, e)
    sys.exit(0)
pagina = libro.worksheets[0]
print('cella', pagina['B2'].value, pagina['A3'].value)
print('larghezza', pagina.column_dimensions['C'].width > 0, pagina.page_margins.left)
)");
    const QStringList letto = leggiZip(file, estratti);
    QVERIFY2(conInizio(letto, QStringLiteral("errore")).isEmpty(), qPrintable(letto.join(QLatin1Char('\n'))));
    QCOMPARE(conInizio(letto, QStringLiteral("virgola")), QStringList());
    const QStringList colonne = conInizio(letto, QStringLiteral("colonna "));
    QCOMPARE(colonne.size(), 16);
    for (const QString &c : colonne) {
        bool ok = false;
        QVERIFY2(c.mid(8).toDouble(&ok) > 0 && ok, qPrintable(c));
    }
    QCOMPARE(conInizio(letto, QStringLiteral("margini")), QStringList{QStringLiteral("margini 0.7 0.7 0.75 0.75")});
    if (letto.contains(QStringLiteral("openpyxl mancante")))
        QSKIP("/usr/bin/python3 has no openpyxl");
    QCOMPARE(conInizio(letto, QStringLiteral("rifiutato")), QStringList());
    QCOMPARE(conInizio(letto, QStringLiteral("cella")), QStringList{QStringLiteral("cella € 1598,35 77")});
    QCOMPARE(conInizio(letto, QStringLiteral("larghezza")), QStringList{QStringLiteral("larghezza True 0.7")});
}

// A word-processor sheet: its sizes, widths and margins (all in content.xml,
// the writer puts its styles there) with a full stop.
void TestDocumenti::schedaWord()
{
    Ambiente a;
    // The real writers, as above.
    office::ServizioReale reale;
    office::installa(&reale);
    word::Scheda s;
    s.titolo = QStringLiteral("Scheda di prova");
    s.righe = {{QStringLiteral("Importo"), QStringLiteral("€ 1.250,75")},
               {QStringLiteral("Note"), QStringLiteral("prima riga\r\nseconda riga")}};
    word::EsportaSchedaWord(nullptr, s);
    QTRY_COMPARE(a.shell.documenti.size(), 1);
    const QStringList letto = leggiZip(a.shell.documenti.first(), QStringLiteral(R"(
print('contenuto', len(z.read('content.xml')) > 0)
)"));
    QVERIFY2(conInizio(letto, QStringLiteral("errore")).isEmpty(), qPrintable(letto.join(QLatin1Char('\n'))));
    QCOMPARE(conInizio(letto, QStringLiteral("virgola")), QStringList());
    QCOMPARE(conInizio(letto, QStringLiteral("contenuto")), QStringList{QStringLiteral("contenuto True")});
}

QTEST_MAIN(TestDocumenti)
#include "tst_documenti.moc"
