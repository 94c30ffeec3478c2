#include "desktopprova.h"
#include "officeprova.h"

#include "platform/shell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <optional>

#include <signal.h>
#include <unistd.h>

// The hand-off of a URL or a document to the desktop's applications
// through the desktop's real tools (xdg-mime, xdg-open), on a desktop of
// the test's own (desktopprova.h).

class TestConsegna : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_cartelle.prepara(); }
    void cleanupTestCase() { m_cartelle.rimetti(); }

    // The hand-off through the desktop's own tools, as the user's desktop
    // has them: without an application for the URL's scheme or the file's
    // type nothing is handed over; one that starts gets the URL as it was
    // given, or the file's path; one whose program is gone (uninstalled,
    // its desktop entry left behind) or fails is none. A file that is not
    // there is not handed over. The question whether the desktop has an
    // application for the type answers as the desktop has it registered.
    // The desktop's tools write nothing on the terminal, and no process is
    // left behind.
    void consegnaDalDesktop_data()
    {
        QTest::addColumn<QString>("indirizzo"); // a URL, or a file's name in the desktop's folder
        QTest::addColumn<QString>("tipo");      // what the application is registered for
        QTest::addColumn<QString>("gestore");   // the application's command
        QTest::addColumn<bool>("presente");     // the file is there
        QTest::addColumn<shell::Esito>("esito");
        const QString tel = QStringLiteral("tel:+39(06)123-45.67");
        const QString posta = QStringLiteral("mailto:a@b.it?Subject=ICI%20%26%20IMU&Body=riga%0D%0Av%C3%A0");
        const QString pdf = QStringLiteral("modulo di prova è.pdf");
        for (const QString &indirizzo : {tel, posta, pdf}) {
            const bool url = indirizzo.contains(QLatin1Char(':'));
            const QString tipo = url ? QStringLiteral("x-scheme-handler/") + indirizzo.section(QLatin1Char(':'), 0, 0)
                                     : QStringLiteral("application/pdf");
            const QByteArray s = url ? indirizzo.section(QLatin1Char(':'), 0, 0).toLatin1() : QByteArray("pdf");
            QTest::addRow("%s: nessuno", s.constData())
                << indirizzo << tipo << "" << true << shell::Esito::NonConsegnato;
            QTest::addRow("%s: un programma", s.constData())
                << indirizzo << tipo << "registra" << true << shell::Esito::Consegnato;
            QTest::addRow("%s: programma disinstallato", s.constData())
                << indirizzo << tipo << "/usr/lib/quorvale-prova/disinstallato %u" << true
                << shell::Esito::NonConsegnato;
            QTest::addRow("%s: programma che fallisce", s.constData())
                << indirizzo << tipo << "false %u" << true << shell::Esito::NonConsegnato;
        }
        QTest::newRow("pdf: file mancante") << pdf << "application/pdf" << "registra" << false
                                            << shell::Esito::NonConsegnato;
    }

    void consegnaDalDesktop()
    {
        QFETCH(QString, indirizzo);
        QFETCH(QString, tipo);
        QFETCH(QString, gestore);
        QFETCH(bool, presente);
        QFETCH(shell::Esito, esito);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        DesktopProva desktop;
        if (gestore == QLatin1String("registra"))
            desktop.registra(tipo, desktop.programmaCheRegistra() + QStringLiteral(" %u"));
        else if (!gestore.isEmpty())
            desktop.registra(tipo, gestore);
        const bool url = indirizzo.contains(QLatin1Char(':'));
        const QString file = url ? QString() : desktop.cartella() + QLatin1Char('/') + indirizzo;
        if (presente && !url)
            creaPdf(file);

        std::optional<shell::Esito> avuto;
        std::optional<shell::Applicazione> applicazione;
        TerminaleCatturato terminale;
        shell::ServizioReale reale;
        if (url)
            reale.apriUrl(QUrl(indirizzo, QUrl::StrictMode), [&avuto](shell::Esito e) { avuto = e; });
        else
            reale.apriDocumento(file, [&avuto](shell::Esito e) { avuto = e; });
        reale.chiediApplicazione(tipo, [&applicazione](shell::Applicazione a) { applicazione = a; });
        QVERIFY(!avuto);
        QVERIFY(!applicazione);
        // The desktop's real tools, each given the program's own wait.
        QTRY_VERIFY_WITH_TIMEOUT(avuto && applicazione, 3 * shell::kAttesaDesktop);
        QTRY_COMPARE_WITH_TIMEOUT(qApp->findChildren<QProcess *>().size(), 0, shell::kAttesaDesktop);
        QCOMPARE(terminale.scritto(), QByteArray());
        QCOMPARE(*avuto, esito);
        QCOMPARE(*applicazione, gestore.isEmpty() ? shell::Applicazione::Assente : shell::Applicazione::Presente);
        QCOMPARE(desktop.ricevuti(),
                 esito == shell::Esito::Consegnato ? QStringList{url ? indirizzo : file} : QStringList());
    }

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

QTEST_MAIN(TestConsegna)
#include "tst_consegna.moc"
