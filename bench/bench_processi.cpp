// The search list and the summary as the user meets them: each measurement
// is a fresh process (this program started again with --figlio) that sets
// up as the program does, opens the year's slip window or the summary
// window, shows the window under test with its first paint, and ends. The
// parent reports the process's wall time and peak memory (ru_maxrss of the
// child) beside the same process without the operation: the slip window
// alone for the search list, an empty archive for the summary. Least of the
// runs, 10,000 and 100,000 slips. bench_riepiloghi times the same paths warm.
#include "common/fonts.h"
#include "common/window.h"
#include "platform/messages.h"
#include "platform/programfolder.h"
#include "reports/frmfindvalori.h"
#include "reports/frmriepiloghi.h"
#include "reports/frmselezione01.h"
#include "slips/frmcedolarini.h"
#include "slips/frmselezione.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QRadioButton>
#include <QTemporaryDir>

#include "archivioprova.h"
#include "qtbench.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// ---- The child -----------------------------------------------------------------

// What a child does: the slip window alone or with the search list; the
// summary window with the summary of every payment.
enum class Passo { Cedolarini, Ricerca, Riepilogo };

const char *nomePasso(Passo p)
{
    switch (p) {
    case Passo::Cedolarini: return "cedolarini";
    case Passo::Ricerca: return "ricerca";
    case Passo::Riepilogo: return "riepilogo";
    }
    return "";
}

// Runs in the child: prints the milliseconds of the window part.
int figlio(int argc, char **argv, const QString &cartellaProgramma, const QString &passo, qint64 schede)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    caratteri::impostaSostituti();
    cartella::impostaProgramma(cartellaProgramma);
    MessaggiMuti messaggi;
    msg::installa(&messaggi);

    const QString anno = annoProva(schede);
    QElapsedTimer t;
    if (passo == QLatin1String("riepilogo")) {
        FrmSelezione01 *scelta = frmSelezione01();
        scelta->mostra();
        scelta->txtAnno->setText(anno);
        QCoreApplication::processEvents();
        t.start();
        scelta->avanti();
        QCoreApplication::processEvents();
        FrmRiepiloghi *w = frmRiepiloghi();
        w->optTutti->click();
        w->avanti();
        QCoreApplication::processEvents();
    } else {
        FrmSelezione *scelta = frmSelezione();
        scelta->mostra();
        scelta->txtAnno->setText(anno);
        scelta->apriArchivio();
        QCoreApplication::processEvents();
        t.start();
        if (passo == QLatin1String("ricerca")) {
            frmFindValori()->mostra();
            QCoreApplication::processEvents();
        }
    }
    std::printf("%.3f\n", t.nsecsElapsed() / 1e6);
    std::fflush(stdout);
    Finestra::scaricaTutte();
    msg::installa(nullptr);
    return 0;
}

// ---- The parent ------------------------------------------------------------------

QTemporaryDir *g_cartella = nullptr;

struct Misura
{
    double ms = 0;         // the process, start to end
    double finestraMs = 0; // the window part, as the child timed it
    double MiB = 0;        // peak resident memory
};

Misura avviaFiglio(Passo passo, qint64 schede)
{
    int tubo[2];
    if (::pipe(tubo) != 0)
        qFatal("pipe");
    const std::string cartellaArg = g_cartella->path().toStdString();
    const std::string schedeArg = std::to_string(schede);
    QElapsedTimer t;
    t.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(tubo[1], STDOUT_FILENO);
        ::close(tubo[0]);
        ::close(tubo[1]);
        ::execl("/proc/self/exe", "bench_processi", "--figlio", nomePasso(passo), schedeArg.c_str(),
                cartellaArg.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(tubo[1]);
    std::string uscita;
    char buffer[256];
    for (ssize_t letti; (letti = ::read(tubo[0], buffer, sizeof buffer)) > 0;)
        uscita.append(buffer, size_t(letti));
    ::close(tubo[0]);
    int stato = 0;
    struct rusage uso = {};
    ::wait4(pid, &stato, 0, &uso);
    Misura m;
    m.ms = t.nsecsElapsed() / 1e6;
    if (!WIFEXITED(stato) || WEXITSTATUS(stato) != 0)
        qFatal("the measured process failed");
    m.finestraMs = std::atof(uscita.c_str());
    m.MiB = uso.ru_maxrss / 1024.0;
    return m;
}

// Runs the operation and its baseline once per iteration; reports the
// least of each and their differences.
void misura(benchmark::State &state, Passo passo, Passo base, qint64 schedeBase)
{
    const qint64 n = state.range(0);
    Misura con{1e300, 1e300, 1e300};
    Misura senza{1e300, 1e300, 1e300};
    for (auto _ : state) {
        const Misura a = avviaFiglio(passo, n);
        const Misura b = avviaFiglio(base, schedeBase < 0 ? n : schedeBase);
        state.SetIterationTime(a.ms / 1000);
        con = {std::min(con.ms, a.ms), std::min(con.finestraMs, a.finestraMs), std::min(con.MiB, a.MiB)};
        senza = {std::min(senza.ms, b.ms), std::min(senza.finestraMs, b.finestraMs), std::min(senza.MiB, b.MiB)};
    }
    state.counters["ms"] = con.ms;
    state.counters["base_ms"] = senza.ms;
    state.counters["piu_ms"] = con.ms - senza.ms;
    state.counters["finestra_ms"] = con.finestraMs;
    state.counters["MiB"] = con.MiB;
    state.counters["base_MiB"] = senza.MiB;
    state.counters["piu_MiB"] = con.MiB - senza.MiB;
}

// The search list's first open, beside the slip window alone.
void BM_PrimaRicerca(benchmark::State &state)
{
    misura(state, Passo::Ricerca, Passo::Cedolarini, -1);
}
BENCHMARK(BM_PrimaRicerca)->Arg(10000)->Arg(100000)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

// The summary window opened and "Tutti", beside the same on an empty archive.
void BM_PrimoRiepilogoTutti(benchmark::State &state)
{
    misura(state, Passo::Riepilogo, Passo::Riepilogo, 0);
}
BENCHMARK(BM_PrimoRiepilogoTutti)->Arg(10000)->Arg(100000)->Iterations(7)->UseManualTime()->Unit(
    benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // --prepara DIR writes the archives into DIR (to profile a child by hand:
    // bench_processi --figlio ricerca 100000 DIR).
    if (argc == 3 && std::strcmp(argv[1], "--prepara") == 0) {
        int uno = 1;
        QCoreApplication app(uno, argv);
        cartella::impostaProgramma(QString::fromLocal8Bit(argv[2]));
        for (int n : {0, 10000, 100000})
            scriviArchivioProva(n);
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "--figlio") == 0) {
        int uno = 1;
        return figlio(uno, argv, QString::fromLocal8Bit(argv[4]), QString::fromLatin1(argv[2]),
                      QByteArray(argv[3]).toLongLong());
    }
    QTemporaryDir cartella;
    g_cartella = &cartella;
    const int esito = eseguiBenchmark(argc, argv, [&] {
        cartella::impostaProgramma(cartella.path());
        for (int n : {0, 10000, 100000})
            scriviArchivioProva(n);
        cartella::impostaProgramma(QString());
    });
    return esito;
}
