#include "ambiente.h"

#include "platform/office.h"

#include <QProcess>
#include <QTextDocument>
#include <QtTest>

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
        // An .xlsx is a zip whose shared strings hold our cells, in UTF-8.
        QProcess unzip;
        unzip.start(QStringLiteral("python3"), {QStringLiteral("-c"),
            QStringLiteral("import zipfile,sys; print(zipfile.ZipFile(sys.argv[1]).read('xl/sharedStrings.xml').decode())"), nome});
        QVERIFY(unzip.waitForFinished(30000));
        const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
        QVERIFY2(xml.contains(QStringLiteral("perché 1.250,00 €")), qPrintable(xml));
        QFile::remove(nome);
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
