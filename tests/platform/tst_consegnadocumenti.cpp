#include "consegnaprova.h"

#include <QFileInfo>
#include <QTest>

// The hand-off of a document to the desktop's application for its type,
// and a desktop without any, through the desktop's real tools (xdg-mime,
// xdg-open), on a desktop of the test's own (desktopprova.h).

class TestConsegnaDocumenti : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_cartelle.prepara(); }
    void cleanupTestCase() { m_cartelle.rimetti(); }

    void consegnaDocumento_data() { righeConsegna({QStringLiteral("modulo di prova è.pdf")}); }
    void consegnaDocumento() { verificaConsegna(); }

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

private:
    CartelleProprie m_cartelle;
};

QTEST_MAIN(TestConsegnaDocumenti)
#include "tst_consegnadocumenti.moc"
