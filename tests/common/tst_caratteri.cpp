// The stand-in fonts: every family a layout names resolves to the font
// chosen for it, in every weight the layouts use, and that font is installed
// (a missing package fails here instead of falling back to whatever the
// system picks).

#include "common/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

class TstCaratteri : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { caratteri::impostaSostituti(); }
    void sostitutiUsati_data();
    void sostitutiUsati();
    void riserveInstallate();
};

void TstCaratteri::sostitutiUsati_data()
{
    QTest::addColumn<QString>("originale");
    QTest::addColumn<QString>("famiglia");
    QTest::addColumn<bool>("grassetto");
    for (const caratteri::Sostituto &s : caratteri::sostituti()) {
        for (bool grassetto : {false, true})
            QTest::newRow(qPrintable(s.originale + (grassetto ? QStringLiteral(" bold") : QString())))
                << s.originale << s.famiglia << grassetto;
    }
}

void TstCaratteri::sostitutiUsati()
{
    QFETCH(QString, originale);
    QFETCH(QString, famiglia);
    QFETCH(bool, grassetto);

    QVERIFY2(QFontDatabase::hasFamily(famiglia), qPrintable(famiglia + QStringLiteral(" is not installed")));
    // Bold is a face of the font's own, not one the renderer makes up.
    if (grassetto)
        QVERIFY2(QFontDatabase::styles(famiglia).join(QLatin1Char(',')).contains(QStringLiteral("Bold")),
                 qPrintable(QFontDatabase::styles(famiglia).join(QLatin1Char(','))));
    QFont f(originale);
    f.setPointSizeF(8);
    f.setBold(grassetto);
    const QFontInfo info(f);
    QCOMPARE(info.family(), famiglia);
    QCOMPARE(info.bold(), grassetto);
    // The regular face, not a condensed or expanded one under the same name.
    QCOMPARE(info.style(), QFont::StyleNormal);
}

void TstCaratteri::riserveInstallate()
{
    for (const caratteri::Sostituto &s : caratteri::sostituti()) {
        if (s.riserva.isEmpty())
            continue;
        QVERIFY2(QFontDatabase::hasFamily(s.riserva), qPrintable(s.riserva + QStringLiteral(" is not installed")));
        QFont f(s.riserva);
        QCOMPARE(QFontInfo(f).family(), s.riserva);
    }
}

QTEST_MAIN(TstCaratteri)
#include "tst_caratteri.moc"
