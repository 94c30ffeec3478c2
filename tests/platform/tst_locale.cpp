#include "platform/locale.h"
#include "platform/profile.h"

#include <QTemporaryDir>
#include <QtTest>

class TestLocale : public QObject
{
    Q_OBJECT

private slots:
    void impostazioneDura()
    {
        QTemporaryDir casa;
        qputenv("XDG_CONFIG_HOME", casa.path().toLocal8Bit());
        {
            locali::ServizioReale s;
            QVERIFY(s.impostaSeparatoreDecimale(QStringLiteral(",")));
            QVERIFY(s.impostaSeparatoreMigliaia(QStringLiteral(".")));
            QCOMPARE(s.separatoreDecimale(), QStringLiteral(","));
        }
        // A later run of the program finds the change.
        locali::ServizioReale dopo;
        QCOMPARE(dopo.separatoreDecimale(), QStringLiteral(","));
        QCOMPARE(dopo.separatoreMigliaia(), QStringLiteral("."));
        QCOMPARE(profilo::leggi(locali::ServizioReale::fileImpostazioni(), QStringLiteral("Numeri"),
                                QStringLiteral("Migliaia")),
                 QStringLiteral("."));
        QVERIFY(!dopo.impostaSeparatoreDecimale(QString()));
    }

    void numeriConISeparatori_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("valore");
        QTest::newRow("virgola") << "1,5" << true << 1.5;
        QTest::newRow("migliaia") << "1.250,75" << true << 1250.75;
        QTest::newRow("segno") << "-0,5" << true << -0.5;
        QTest::newRow("testo") << "abc" << false << 0.0;
    }

    void numeriConISeparatori()
    {
        QFETCH(QString, testo);
        QFETCH(bool, ok);
        QFETCH(double, valore);
        locali::ServizioRegistrato doppio;
        locali::installa(&doppio);
        double v = 0;
        QCOMPARE(locali::leggiNumero(testo, &v), ok);
        if (ok)
            QCOMPARE(v, valore);
        locali::installa(nullptr);
    }
};

QTEST_MAIN(TestLocale)
#include "tst_locale.moc"
