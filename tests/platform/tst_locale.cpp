/*
 * Checks that separators set through locali::ServizioReale, with XDG_CONFIG_HOME pointed at a
 * temporary folder, are read back by a fresh instance and stored in its settings file, and that an
 * empty decimal separator is refused.
 */
#include "platform/locale.h"
#include "platform/profile.h"

#include <QTemporaryDir>
#include <QTest>

class TestLocale : public QObject
{
    Q_OBJECT

private slots:
    void impostazioneDura()
    {
        QTemporaryDir casa;
        qputenv("XDG_CONFIG_HOME", casa.path().toLocal8Bit());
        {
            // Scoped so this instance is destroyed before the second one is built, as a later run
            // of the program would be.
            locali::ServizioReale s;
            QVERIFY(s.impostaSeparatoreDecimale(QStringLiteral(",")));
            QVERIFY(s.impostaSeparatoreMigliaia(QStringLiteral(".")));
            QCOMPARE(s.separatoreDecimale(), QStringLiteral(","));
        }
        // A later run of the program finds the change.
        locali::ServizioReale dopo;
        QCOMPARE(dopo.separatoreDecimale(), QStringLiteral(","));
        QCOMPARE(dopo.separatoreMigliaia(), QStringLiteral("."));
        // Reads the stored value straight from the settings file, not only through the service.
        QCOMPARE(profilo::leggi(locali::ServizioReale::fileImpostazioni(), QStringLiteral("Numeri"),
                                QStringLiteral("Migliaia")),
                 QStringLiteral("."));
        QVERIFY(!dopo.impostaSeparatoreDecimale(QString()));
    }
};

QTEST_MAIN(TestLocale)
#include "tst_locale.moc"
