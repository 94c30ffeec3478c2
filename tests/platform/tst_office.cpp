#include "ambiente.h"

#include "platform/office.h"

#include <QProcess>
#include <QTextDocument>
#include <QtTest>

namespace {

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
    void documentoScrittoEAperto()
    {
        Ambiente a;
        office::ServizioReale reale;
        QTextDocument d;
        d.setPlainText(QStringLiteral("Scheda intestatario"));
        QVERIFY(reale.apriDocumento(d));
        QCOMPARE(a.shell.documenti.size(), 1);
        QCOMPARE(a.shell.documenti.first(), reale.ultimoFile());
        QVERIFY(reale.ultimoFile().endsWith(QLatin1String(".odt")));
        QFile::remove(reale.ultimoFile());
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
};

QTEST_MAIN(TestOffice)
#include "tst_office.moc"
