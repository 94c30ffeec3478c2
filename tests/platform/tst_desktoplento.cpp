#include "desktopprova.h"
#include "officeprova.h"

#include "platform/shell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QTest>

#include <optional>

#include <signal.h>
#include <unistd.h>

// The desktop's tools as a loaded desktop runs them: slow to answer, mute,
// or an opener that runs its application in the foreground. The program
// waits for each as long as it gives it, serving its windows meanwhile,
// and leaves no process behind.

class TestDesktopLento : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_cartelle.prepara(); }
    void cleanupTestCase() { m_cartelle.rimetti(); }

    // A loaded desktop answers after seconds: longer than a question was
    // once given (5 s), the wait goes on, for a URL's hand-off, a
    // document's and the question about an application alike, and the
    // program keeps serving its windows meanwhile.
    void desktopLento()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        QVERIFY(!xdgMime.isEmpty());
        DesktopProva desktop;
        for (const char *tipo : {"x-scheme-handler/mailto", "application/pdf"})
            desktop.registra(QLatin1String(tipo), desktop.programmaCheRegistra() + QStringLiteral(" %u"));
        const QString documento = desktop.cartella() + QStringLiteral("/guida.pdf");
        creaPdf(documento);
        // The program's event loop beats into a file, a byte a beat.
        const QString battiti = desktop.cartella() + QStringLiteral("/battiti");
        QFile registro(battiti);
        QVERIFY(registro.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
        QTimer battito;
        connect(&battito, &QTimer::timeout, this, [&registro] { registro.write("x", 1); });
        battito.start(100);
        // The program's first question of each (not the opener's, which asks
        // again) is slow: it answers after six seconds, and only once the
        // program's event loop has beaten since (a program that sat waiting
        // for the answer would never get it).
        desktop.sostituisci(
            QStringLiteral("xdg-mime"),
            QStringLiteral("#!/bin/sh\nif [ \"$PPID\" = %1 ]; then\n  case \"$3\" in\n"
                           "    x-scheme-handler/mailto|*.pdf|application/vnd.oasis.opendocument.text)\n"
                           "      sleep 6; prima=$(wc -c < '%3')\n"
                           "      while [ \"$(wc -c < '%3')\" -le \"$prima\" ]; do sleep 0.1; done;;\n"
                           "  esac\nfi\nexec '%2' \"$@\"\n")
                .arg(QCoreApplication::applicationPid())
                .arg(xdgMime, battiti)
                .toUtf8());
        QElapsedTimer orologio;
        orologio.start();
        TreRichieste r;
        shell::ServizioReale reale;
        r.avvia(reale, QUrl(QStringLiteral("mailto:a@b.it")), documento,
                QStringLiteral("application/vnd.oasis.opendocument.text"));
        QTRY_VERIFY_WITH_TIMEOUT(r.finite(), 3 * shell::kAttesaDesktop);
        QCOMPARE(*r.url, shell::Esito::Consegnato);
        QCOMPARE(*r.documento, shell::Esito::Consegnato);
        QCOMPARE(*r.applicazione, shell::Applicazione::Assente);
        QVERIFY(orologio.elapsed() >= 6000);
        QStringList ricevuti = desktop.ricevuti();
        ricevuti.sort();
        QCOMPARE(ricevuti, (QStringList{documento, QStringLiteral("mailto:a@b.it")}));
        QTRY_COMPARE_WITH_TIMEOUT(qApp->findChildren<QProcess *>().size(), 0, shell::kAttesaDesktop);
    }

    // A desktop that does not answer within the wait: that is not "no
    // application". Nothing is handed over, and every question is stopped.
    void desktopMuto()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        DesktopProva desktop;
        for (const char *tipo : {"x-scheme-handler/tel", "application/pdf"})
            desktop.registra(QLatin1String(tipo), desktop.programmaCheRegistra() + QStringLiteral(" %u"));
        const QString documento = desktop.cartella() + QStringLiteral("/guida.pdf");
        creaPdf(documento);
        desktop.sostituisci(QStringLiteral("xdg-mime"), "#!/bin/sh\nexec sleep 30\n");
        TreRichieste r;
        shell::ServizioReale reale;
        reale.attesa = 1000;
        r.avvia(reale, QUrl(QStringLiteral("tel:061234567")), documento, QStringLiteral("application/pdf"));
        // The three questions, as the program started them.
        QList<qint64> domande;
        for (const QProcess *p : qApp->findChildren<QProcess *>())
            domande << p->processId();
        QCOMPARE(domande.size(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(r.finite(), shell::kAttesaDesktop);
        QCOMPARE(*r.url, shell::Esito::NessunaRisposta);
        QCOMPARE(*r.documento, shell::Esito::NessunaRisposta);
        QCOMPARE(*r.applicazione, shell::Applicazione::NessunaRisposta);
        for (const qint64 interrogazione : std::as_const(domande)) {
            QVERIFY(interrogazione > 0);
            QTRY_VERIFY(::kill(pid_t(interrogazione), 0) != 0);
        }
        QTRY_COMPARE(qApp->findChildren<QProcess *>().size(), 0);
        QCOMPARE(desktop.ricevuti(), QStringList());
    }

    // An opener that runs its application in the foreground (the plain
    // desktop's does) is still running when the wait is over: the
    // application has started, the hand-off is done, and the opener is
    // left to end with it.
    void applicazioneInPrimoPiano()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        DesktopProva desktop;
        desktop.sostituisci(QStringLiteral("xdg-mime"), "#!/bin/sh\necho prova-x-scheme-handler-tel.desktop\n");
        // The opener runs the application, which ends when the user closes
        // it (here: when the file "chiusa" is there).
        const QString chiusa = desktop.cartella() + QStringLiteral("/chiusa");
        desktop.sostituisci(QStringLiteral("xdg-open"),
                            QStringLiteral("#!/bin/sh\n'%1' \"$1\"\nwhile [ ! -e '%2' ]; do sleep 0.1; done\n")
                                .arg(desktop.programmaCheRegistra(), chiusa)
                                .toUtf8());
        std::optional<shell::Esito> avuto;
        // The program's own wait: the desktop's answer and the opener's
        // start may take seconds on a loaded machine, and only an opener
        // still running when the wait is over is at issue here.
        shell::ServizioReale reale;
        reale.apriUrl(QUrl(QStringLiteral("tel:061234567")), [&avuto](shell::Esito e) { avuto = e; });
        QTRY_VERIFY_WITH_TIMEOUT(avuto, 3 * shell::kAttesaDesktop);
        QCOMPARE(*avuto, shell::Esito::Consegnato);
        QTRY_COMPARE_WITH_TIMEOUT(desktop.ricevuti(), QStringList{QStringLiteral("tel:061234567")},
                                  shell::kAttesaDesktop);
        const QList<QProcess *> processi = qApp->findChildren<QProcess *>();
        QCOMPARE(processi.size(), 1);
        QCOMPARE(processi.first()->state(), QProcess::Running);
        QFile(chiusa).open(QIODevice::WriteOnly);
        QTRY_COMPARE_WITH_TIMEOUT(qApp->findChildren<QProcess *>().size(), 0, shell::kAttesaDesktop);
    }

private:
    CartelleProprie m_cartelle;
};

QTEST_MAIN(TestDesktopLento)
#include "tst_desktoplento.moc"
