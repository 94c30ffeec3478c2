// The municipality picker's heavy paths: filling its list box with the whole
// table at every opening, and a search over the 8,101 entries.
#include "municipalities/comuni.h"

#include <QApplication>
#include <QListWidget>

#include "qtbench.h"

#include <benchmark/benchmark.h>

using namespace quorvale;

namespace {

QStringList tutteLeVoci()
{
    QStringList voci;
    CaricaComuniAB(voci);
    CaricaComuniC(voci);
    CaricaComuniDM(voci);
    CaricaComuniNP(voci);
    CaricaComuniQS(voci);
    CaricaComuniTZ(voci);
    return voci;
}

void BM_CaricaComuni(benchmark::State &state)
{
    for (auto _ : state) {
        QStringList voci = tutteLeVoci();
        benchmark::DoNotOptimize(voci.size());
    }
}
BENCHMARK(BM_CaricaComuni)->Unit(benchmark::kMicrosecond);

void BM_CaricaListaComuni(benchmark::State &state)
{
    QListWidget lstComuni;
    for (auto _ : state) {
        CaricaListaComuni(&lstComuni);
        benchmark::DoNotOptimize(lstComuni.count());
    }
}
BENCHMARK(BM_CaricaListaComuni)->Unit(benchmark::kMillisecond);

// The picker visits every entry: a text that matches nothing is the worst case.
void BM_CercaComune_Lista(benchmark::State &state)
{
    QListWidget lstComuni;
    CaricaListaComuni(&lstComuni);
    const QString testo = state.range(0) ? QStringLiteral("ROMA") : QStringLiteral("NESSUNO");
    for (auto _ : state)
        benchmark::DoNotOptimize(CercaComune(&lstComuni, testo));
}
BENCHMARK(BM_CercaComune_Lista)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CercaComune_Voci(benchmark::State &state)
{
    const QStringList voci = tutteLeVoci();
    const QString testo = QStringLiteral("NESSUNO");
    for (auto _ : state)
        benchmark::DoNotOptimize(CercaComune(voci, testo));
}
BENCHMARK(BM_CercaComune_Voci)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return eseguiBenchmark(argc, argv);
}
