// The slip work's heavy paths on year archives of 10,000 and 100,000 slips:
// opening the slip window and browsing to the last slip, appending a slip,
// deleting the first slip (every other record is copied; printed beside its
// floor, a copy of the same archive plain and with fsync), and the amount in
// words.
#include "common/window.h"
#include "platform/messages.h"
#include "file/programfolder.h"
#include "slips/archivio.h"
#include "slips/assegno.h"
#include "slips/frmcedolarini.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include "qtbench.h"

#include <benchmark/benchmark.h>

namespace {

// Builds two synthetic year archives in a temporary program folder, keeps their bytes in memory,
// and times the slip window against them. Each benchmark first rewrites its archive file from the
// kept bytes, so every run starts from the same content. The preparation run in main fills
// g_archivi and writes the files before any benchmark runs. Window teardown and event flushing are
// paused out of the timing wherever they happen inside the loop.
QTemporaryDir *g_cartella = nullptr;
// Keyed by slip count; filled once in main and read by ripristinaArchivio.
QHash<qint64, QByteArray> g_archivi;

// The year whose archive holds n slips.
QString anno(qint64 n)
{
    // Counts of 100000 or more get "2009", smaller ones "2010", so each archive has its own file:
    // 10000 gives "2010.ccp".
    return n >= 100000 ? QStringLiteral("2009") : QStringLiteral("2010");
}

QString percorsoArchivio(qint64 n) { return g_cartella->filePath(anno(n) + QStringLiteral(".ccp")); }

void ripristinaArchivio(qint64 n)
{
    QFile f(percorsoArchivio(n));
    // Truncating first shrinks a file grown by appends back to exactly the kept bytes.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(g_archivi.value(n));
}

QByteArray archivio(int schede)
{
    QByteArray dati;
    dati.reserve(qsizetype(schede) * SchedaCedolarino::kLunghezza);
    for (int i = 1; i <= schede; ++i) {
        SchedaCedolarino s;
        // i % 5000 keeps accounts within 10000..14999; i=5001 gives 10001.
        s.imposta(QStringLiteral("CC"), QString::number(10000 + i % 5000));
        s.imposta(QStringLiteral("Cifre"), QString::number(i % 100000));
        s.imposta(QStringLiteral("CentCifra"), QStringLiteral("00"));
        s.imposta(QStringLiteral("Intestatario01"), QStringLiteral("COMUNE DI LOCALITA %1").arg(i % 800));
        s.imposta(QStringLiteral("Esecutore"), QStringLiteral("ESECUTORE NUMERO %1 VIA ROMA 1").arg(i));
        s.imposta(QStringLiteral("Acconto"), SchedaCedolarino::vero());
        s.imposta(QStringLiteral("Saldo"), SchedaCedolarino::falso());
        s.imposta(QStringLiteral("Ravvedimento"), SchedaCedolarino::falso());
        dati += s.codifica();
    }
    return dati;
}

void lasciaScorrere()
{
    // Deferred deletes are sent before and after processing events, so objects queued for
    // deletion, including any queued while events run, are gone before the next iteration.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

FrmCedolarini *finestraSu(qint64 n)
{
    FrmCedolarini *w = frmCedolarini();
    // The label gets the year name, the same name percorsoArchivio builds the archive's file from.
    w->lblFile->setText(anno(n));
    return w;
}

void BM_ApriEScorriAllUltima(benchmark::State &state)
{
    const qint64 n = state.range(0);
    ripristinaArchivio(n);
    for (auto _ : state) {
        FrmCedolarini *w = finestraSu(n);
        w->NavigaSchede(FrmCedolarini::Verso::Ultimo);
        benchmark::DoNotOptimize(w->txtCC->text());
        // Unloading is untimed, so each iteration measures opening and browsing only.
        state.PauseTiming();
        Finestra::scaricaTutte();
        lasciaScorrere();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApriEScorriAllUltima)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_UltimaScheda(benchmark::State &state)
{
    const qint64 n = state.range(0);
    ripristinaArchivio(n);
    FrmCedolarini *w = finestraSu(n);
    for (auto _ : state) {
        w->NavigaSchede(FrmCedolarini::Verso::Ultimo);
        benchmark::DoNotOptimize(w->txtCC->text());
    }
    Finestra::scaricaTutte();
    lasciaScorrere();
}
BENCHMARK(BM_UltimaScheda)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_AggiungiScheda(benchmark::State &state)
{
    const qint64 n = state.range(0);
    ripristinaArchivio(n);
    FrmCedolarini *w = finestraSu(n);
    for (auto _ : state) {
        // Field entry is untimed; only SalvaScheda is measured.
        state.PauseTiming();
        w->NuovaScheda();
        w->txtCC->setText(QStringLiteral("12345"));
        w->txtIntestatario01->setText(QStringLiteral("COMUNE DI TORINO"));
        w->txtCifre->setText(QStringLiteral("1234"));
        state.ResumeTiming();
        w->SalvaScheda();
    }
    Finestra::scaricaTutte();
    lasciaScorrere();
    // Every save grew the archive, so it is put back for the benchmarks after this one.
    ripristinaArchivio(n);
}
BENCHMARK(BM_AggiungiScheda)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_EliminaPrimaScheda(benchmark::State &state)
{
    const qint64 n = state.range(0);
    FrmCedolarini *w = finestraSu(n);
    Cronometro c;
    for (auto _ : state) {
        state.PauseTiming();
        // Restored on each pass so every delete runs on exactly n slips.
        ripristinaArchivio(n);
        w->NavigaSchede(FrmCedolarini::Verso::Primo);
        state.ResumeTiming();
        // The Cronometro times only the delete, for the ratio against the copy floor.
        c.avvia();
        w->EliminaScheda();
        c.ferma();
    }
    Finestra::scaricaTutte();
    lasciaScorrere();
    // Restored before the floor is measured, so the copy is of the full n-slip archive.
    ripristinaArchivio(n);
    riportaPavimento(state, percorsoArchivio(n), c);
}
BENCHMARK(BM_EliminaPrimaScheda)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AssegnoUnMilione(benchmark::State &state)
{
    for (auto _ : state) {
        qsizetype lunghezze = 0;
        for (qint64 i = 0; i < 1000000; ++i)
            lunghezze += Assegno(((i * 7919) % 100000000) * 10000).size();
        benchmark::DoNotOptimize(lunghezze);
    }
}
BENCHMARK(BM_AssegnoUnMilione)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir cartella;
    MessaggiMuti messaggi;
    // Runs once the QApplication exists; the silent message service answers any box with its
    // default button.
    const int esito = eseguiBenchmark(argc, argv, [&] {
        g_cartella = &cartella;
        cartella::impostaDati(cartella.path());
        msg::installa(&messaggi);

        for (int n : {10000, 100000}) {
            g_archivi.insert(n, archivio(n));
            ripristinaArchivio(n);
        }
    });
    // Windows are unloaded before the message service is removed and the data folder is reset.
    Finestra::scaricaTutte();
    msg::installa(nullptr);
    cartella::impostaDati(QString());
    return esito;
}
