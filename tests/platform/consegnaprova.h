#pragma once

#include "desktopprova.h"
#include "officeprova.h"

#include "platform/shell.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QTest>

#include <optional>

// The hand-off through the desktop's own tools, as the user's desktop
// has them: without an application for the URL's scheme or the file's
// type nothing is handed over; one that starts gets the URL as it was
// given, or the file's path; one whose program is gone (uninstalled,
// its desktop entry left behind) or fails is none. A file that is not
// there is not handed over. The question whether the desktop has an
// application for the type answers as the desktop has it registered.
// The desktop's tools write nothing on the terminal, and no process is
// left behind.
//
// The rows, for each address: a URL, or a file's name in the desktop's
// folder, which is also missing in a row of its own.
inline void righeConsegna(const QStringList &indirizzi)
{
    QTest::addColumn<QString>("indirizzo"); // a URL, or a file's name in the desktop's folder
    QTest::addColumn<QString>("tipo");      // what the application is registered for
    QTest::addColumn<QString>("gestore");   // the application's command
    QTest::addColumn<bool>("presente");     // the file is there
    QTest::addColumn<shell::Esito>("esito");
    for (const QString &indirizzo : indirizzi) {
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
        if (!url)
            QTest::addRow("%s: file mancante", s.constData())
                << indirizzo << tipo << "registra" << false << shell::Esito::NonConsegnato;
    }
}

// One row of righeConsegna: the hand-off and the question about an
// application, through the desktop's real tools.
inline void verificaConsegna()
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
