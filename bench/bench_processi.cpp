// The search list and the summary as the user meets them: each measurement
// is a fresh process (this program started again with --figlio) that sets
// up as the program does, opens the year's slip window or the summary
// window, shows the window under test with its first paint, and ends. The
// parent reports the process's wall time and peak memory (the child's own
// high-water mark) beside the same process without the operation: the slip
// window alone for the search list, an empty archive for the summary. Least of the
// runs, 10,000 and 100,000 slips, with a few hundred names and with nearly
// every payer different (a practice's archive: the second argument 1).
// bench_riepiloghi times the same paths warm.
#include "common/fonts.h"
#include "common/window.h"
#include "platform/messages.h"
#include "file/programfolder.h"
#include "reports/frmfindvalori.h"
#include "reports/frmriepiloghi.h"
#include "reports/frmselezione01.h"
#include "slips/frmcedolarini.h"
#include "slips/frmselezione.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QRadioButton>
#include <QTemporaryDir>

#include "archivioprova.h"
#include "qtbench.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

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

// The process's peak resident memory in KiB (VmHWM): that of this program
// alone, where the ru_maxrss of a forked child also counts what the parent
// had resident when it forked.
long piccoKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &riga : f.readAll().split('\n'))
        if (riga.startsWith("VmHWM:"))
            return riga.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Runs in the child: prints the milliseconds of the window part and, at the
// end, the peak memory.
int figlio(int argc, char **argv, const QString &cartellaProgramma, const QString &passo, qint64 schede,
           bool pratica)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    caratteri::impostaSostituti();
    cartella::impostaDati(cartellaProgramma);
    MessaggiMuti messaggi;
    msg::installa(&messaggi);

    const QString anno = annoProva(schede, pratica);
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
    Finestra::scaricaTutte();
    msg::installa(nullptr);
    std::printf("%ld\n", piccoKiB());
    std::fflush(stdout);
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

Misura avviaFiglio(Passo passo, qint64 schede, bool pratica)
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
                cartellaArg.c_str(), pratica ? "pratica" : static_cast<char *>(nullptr), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(tubo[1]);
    std::string uscita;
    char buffer[256];
    for (ssize_t letti; (letti = ::read(tubo[0], buffer, sizeof buffer)) > 0;)
        uscita.append(buffer, size_t(letti));
    ::close(tubo[0]);
    int stato = 0;
    ::waitpid(pid, &stato, 0);
    Misura m;
    m.ms = t.nsecsElapsed() / 1e6;
    if (!WIFEXITED(stato) || WEXITSTATUS(stato) != 0)
        qFatal("the measured process failed");
    long kib = 0;
    if (std::sscanf(uscita.c_str(), "%lf %ld", &m.finestraMs, &kib) != 2)
        qFatal("the measured process gave no figures");
    m.MiB = kib / 1024.0;
    return m;
}

// Runs the operation and its baseline once per iteration; reports the
// least of each and their differences. The baseline reads the same archive,
// or the empty one when schedeBase is 0.
void misura(benchmark::State &state, Passo passo, Passo base, qint64 schedeBase)
{
    const qint64 n = state.range(0);
    const bool pratica = state.range(1) != 0;
    Misura con{1e300, 1e300, 1e300};
    Misura senza{1e300, 1e300, 1e300};
    for (auto _ : state) {
        const Misura a = avviaFiglio(passo, n, pratica);
        const Misura b = schedeBase < 0 ? avviaFiglio(base, n, pratica) : avviaFiglio(base, schedeBase, false);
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

// 10,000 and 100,000 slips with a few hundred names, 100,000 of a practice;
// least of 7 runs.
void archivi(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"schede", "pratica"})->Args({10000, 0})->Args({100000, 0})->Args({100000, 1});
    b->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// The search list's first open, beside the slip window alone.
void BM_PrimaRicerca(benchmark::State &state)
{
    misura(state, Passo::Ricerca, Passo::Cedolarini, -1);
}
BENCHMARK(BM_PrimaRicerca)->Apply(archivi);

// The summary window opened and "Tutti", beside the same on an empty archive.
void BM_PrimoRiepilogoTutti(benchmark::State &state)
{
    misura(state, Passo::Riepilogo, Passo::Riepilogo, 0);
}
BENCHMARK(BM_PrimoRiepilogoTutti)->Apply(archivi);

} // namespace

int main(int argc, char **argv)
{
    // --prepara DIR writes the archives into DIR (to profile a child by hand:
    // bench_processi --figlio ricerca 100000 DIR, and "pratica" after DIR for
    // the practice's archive).
    if (argc == 3 && std::strcmp(argv[1], "--prepara") == 0) {
        int uno = 1;
        QCoreApplication app(uno, argv);
        cartella::impostaDati(QString::fromLocal8Bit(argv[2]));
        scriviArchiviProva();
        return 0;
    }
    if ((argc == 5 || argc == 6) && std::strcmp(argv[1], "--figlio") == 0) {
        int uno = 1;
        return figlio(uno, argv, QString::fromLocal8Bit(argv[4]), QString::fromLatin1(argv[2]),
                      QByteArray(argv[3]).toLongLong(), argc == 6 && std::strcmp(argv[5], "pratica") == 0);
    }
    QTemporaryDir cartella;
    g_cartella = &cartella;
    const int esito = eseguiBenchmark(argc, argv, [&] {
        cartella::impostaDati(cartella.path());
        scriviArchiviProva();
        cartella::impostaDati(QString());
    });
    return esito;
}
