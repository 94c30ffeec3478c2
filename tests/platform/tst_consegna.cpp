#include "consegnaprova.h"

#include <QTest>

// The hand-off of a URL (a telephone number, an e-mail) to the desktop's
// application for its scheme, through the desktop's real tools (xdg-mime,
// xdg-open), on a desktop of the test's own (desktopprova.h).

class TestConsegna : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_cartelle.prepara(); }
    void cleanupTestCase() { m_cartelle.rimetti(); }

    void consegnaUrl_data()
    {
        righeConsegna({QStringLiteral("tel:+39(06)123-45.67"),
                       QStringLiteral("mailto:a@b.it?Subject=ICI%20%26%20IMU&Body=riga%0D%0Av%C3%A0")});
    }
    void consegnaUrl() { verificaConsegna(); }

private:
    CartelleProprie m_cartelle;
};

QTEST_MAIN(TestConsegna)
#include "tst_consegna.moc"
