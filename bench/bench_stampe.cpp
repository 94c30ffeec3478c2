// List prints with a CUPS queue installed beside the same with none: the
// summary of all payments of 60 and of 1,000 slips and a help topic of 60
// paragraphs, each timed from the click on the print button to the job sent,
// in a fresh process (the first print of a program that has just started:
// every question to CUPS it asks is in the time). Both sides run on a private
// CUPS scheduler of their own, one with no queue, one with a cups-pdf queue
// as the default printer (stopped, so that its jobs wait instead of loading
// the machine); the prints go to "Stampa su file PDF" on both sides, and
// also to the queue itself.
//
// Goals: with a queue no slower than without (within 10%), the 1,000-entry
// summary under 1 s.
#include "common/window.h"
#include "platform/choosers.h"
#include "platform/messages.h"
#include "platform/printer.h"
#include "file/programfolder.h"
#include "reports/frmriepiloghi.h"
#include "shell/frmhelpform.h"
#include "slips/archivio.h"

#include "cupsprivato.h"
#include "qtbench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

QString annoDi(int schede) { return schede >= 1000 ? QStringLiteral("2002") : QStringLiteral("2001"); }

void scriviArchivio(int schede)
{
    QByteArray dati;
    for (int i = 1; i <= schede; ++i) {
        SchedaCedolarino s;
        s.imposta(QStringLiteral("CC"), QString::number(10000 + i % 5000));
        s.imposta(QStringLiteral("Cifre"), QString::number((i * 7919) % 100000));
        s.imposta(QStringLiteral("CentCifra"), QString::number(i % 100).rightJustified(2, QLatin1Char('0')));
        s.imposta(QStringLiteral("Intestatario01"), QStringLiteral("COMUNE DI LOCALITA %1").arg(i % 80));
        s.imposta(QStringLiteral("Esecutore"), QStringLiteral("ESECUTORE NUMERO %1 VIA ROMA").arg(i % 200));
        s.imposta(QStringLiteral("CodFisc"), QStringLiteral("RSSMRA80A01H%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
        s.imposta(QStringLiteral("AnnoImposta"), QStringLiteral("08"));
        s.imposta(QStringLiteral("Acconto"), i % 3 ? SchedaCedolarino::vero() : SchedaCedolarino::falso());
        s.imposta(QStringLiteral("Saldo"), i % 3 ? SchedaCedolarino::falso() : SchedaCedolarino::vero());
        s.imposta(QStringLiteral("Ravvedimento"), SchedaCedolarino::falso());
        dati += s.codifica();
    }
    QFile f(ArchivioAnnuale::percorsoArchivio(annoDi(schede)));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dati) != dati.size())
        qFatal("cannot write the benchmark archive");
}

// A help topic of 60 paragraphs of two or three lines each.
QString argomento()
{
    QStringList paragrafi;
    for (int i = 1; i <= 60; ++i)
        paragrafi << QStringLiteral("%1) Per ogni versamento indicare il codice del comune, l'anno d'imposta e "
                                    "l'importo dovuto in acconto o a saldo; l'importo si arrotonda all'euro "
                                    "come previsto dalle istruzioni del modello di pagamento.")
                         .arg(i);
    return paragrafi.join(QStringLiteral("\r\n"));
}

// Confirms the print (the only message expected) and counts the messages.
class MessaggiContati : public MessaggiMuti
{
public:
    msg::Risposta mostra(const msg::Richiesta &r) override
    {
        ++mostrati;
        return r.pulsanti == msg::Pulsanti::SiNo ? msg::Risposta::Si : msg::Risposta::Ok;
    }
    int mostrati = 0;
};

// ---- The fresh process: one print -------------------------------------------

// bench_stampe --figlio <folder> <riepilogo60|riepilogo1000|guida> <pdf|coda>
// Prints the print's milliseconds on standard output.
int figlio(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString cartella = QString::fromLocal8Bit(argv[2]);
    const QByteArray caso = argv[3];
    const bool sullaCoda = qstrcmp(argv[4], "coda") == 0;
    cartella::impostaDati(cartella);
    MessaggiContati messaggi;
    msg::installa(&messaggi);
    const QString pdf = cartella + QStringLiteral("/stampa.pdf");
    QFile::remove(pdf);
    chooser::ServizioRegistrato scelte;
    scelte.percorsi = {pdf};
    chooser::installa(&scelte);

    // The printer the user chose before: the default (the queue) or the PDF one.
    if (!sullaCoda && !stampa::stampante().rendiCorrente(stampa::nomeStampantePdf()))
        return 2;

    QElapsedTimer t;
    if (caso == "guida") {
        FrmHelpForm *h = frmHelpForm();
        h->lblTitolo->setText(QStringLiteral("Compilazione del modello"));
        h->txtTesto->impostaTesto(argomento());
        t.start();
        h->stampaArgomento();
    } else {
        const int schede = caso == "riepilogo1000" ? 1000 : 60;
        FrmRiepiloghi *w = frmRiepiloghi();
        w->lblFile->setText(annoDi(schede));
        w->mostra();
        w->optTutti->click();
        w->avanti();
        QCoreApplication::processEvents();
        if (w->lstRiepilogo->count() < schede)
            return 3;
        t.start();
        w->stampa();
    }
    const double ms = t.nsecsElapsed() / 1e6;
    if (messaggi.mostrati != 1 || (!sullaCoda && !QFile::exists(pdf)))
        return 4;
    std::printf("%.3f\n", ms);
    Finestra::scaricaTutte();
    msg::installa(nullptr);
    chooser::installa(nullptr);
    return 0;
}

// ---- The benchmarks -----------------------------------------------------------

QTemporaryDir *g_cartella = nullptr;
CupsPrivato *g_senzaCoda = nullptr;
CupsPrivato *g_conCoda = nullptr;
QString g_programma;

enum class Lato { SenzaCoda, ConCodaPdf, ConCodaSullaCoda };

void BM_Stampa(benchmark::State &state, const char *caso, Lato lato)
{
    CupsPrivato *cups = lato == Lato::SenzaCoda ? g_senzaCoda : g_conCoda;
    if (!cups || !cups->avviato()) {
        state.SkipWithError(cups ? qPrintable(cups->errore()) : "no private CUPS scheduler");
        return;
    }
    for (auto _ : state) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), cups->socket());
        p.setProcessEnvironment(env);
        p.start(g_programma, {QStringLiteral("--figlio"), g_cartella->path(), QString::fromLatin1(caso),
                              lato == Lato::ConCodaSullaCoda ? QStringLiteral("coda") : QStringLiteral("pdf")});
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            state.SkipWithError(qPrintable(QStringLiteral("the print failed (%1): %2")
                                               .arg(p.exitCode())
                                               .arg(QString::fromLocal8Bit(p.readAllStandardError()).right(400))));
            break;
        }
        bool ok = false;
        const double ms = QString::fromLatin1(p.readAllStandardOutput()).trimmed().section(QLatin1Char('\n'), -1).toDouble(&ok);
        if (!ok) {
            state.SkipWithError("the print reported no time");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}

#define STAMPA(caso, nome, lato)                                                                        \
    BENCHMARK_CAPTURE(BM_Stampa, nome, caso, lato)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond)

STAMPA("riepilogo60", riepilogo60_senza_coda, Lato::SenzaCoda);
STAMPA("riepilogo60", riepilogo60_con_coda_su_pdf, Lato::ConCodaPdf);
STAMPA("riepilogo60", riepilogo60_con_coda_sulla_coda, Lato::ConCodaSullaCoda);
STAMPA("riepilogo1000", riepilogo1000_senza_coda, Lato::SenzaCoda);
STAMPA("riepilogo1000", riepilogo1000_con_coda_su_pdf, Lato::ConCodaPdf);
STAMPA("riepilogo1000", riepilogo1000_con_coda_sulla_coda, Lato::ConCodaSullaCoda);
STAMPA("guida", guida_senza_coda, Lato::SenzaCoda);
STAMPA("guida", guida_con_coda_su_pdf, Lato::ConCodaPdf);
STAMPA("guida", guida_con_coda_sulla_coda, Lato::ConCodaSullaCoda);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--figlio") == 0)
        return figlio(argc, argv);

    QTemporaryDir cartella;
    std::unique_ptr<CupsPrivato> senza, con;
    const int esito = eseguiBenchmark(argc, argv, [&] {
        g_programma = QCoreApplication::applicationFilePath();
        g_cartella = &cartella;
        cartella::impostaDati(cartella.path());
        scriviArchivio(60);
        scriviArchivio(1000);
        cartella::impostaDati(QString());
        senza = std::make_unique<CupsPrivato>();
        con = std::make_unique<CupsPrivato>();
        if (con->avviato() && con->aggiungiCodaPdf(QStringLiteral("Ufficio"), QStringLiteral("A4"), true)) {
            // Jobs wait in the stopped queue instead of being turned into PDF
            // files beside the benchmark.
            QProcess::execute(QStringLiteral("cupsdisable"), {QStringLiteral("-h"), con->socket(),
                                                              QStringLiteral("Ufficio")});
        }
        g_senzaCoda = senza.get();
        g_conCoda = con.get();
        if (!senza->avviato())
            std::fprintf(stderr, "%s\n", qPrintable(senza->errore()));
    });
    g_senzaCoda = g_conCoda = nullptr;
    return esito;
}
