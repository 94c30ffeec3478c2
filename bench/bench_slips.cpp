// The slip work's heavy paths on a year archive of 100,000 slips: opening
// the slip window and browsing to the last slip, appending a slip, deleting
// the first slip (every other record is copied), and the amount in words.
#include "common/window.h"
#include "platform/messages.h"
#include "platform/programfolder.h"
#include "slips/archivio.h"
#include "slips/assegno.h"
#include "slips/frmcedolarini.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "qtbench.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSchede = 100000;

// Answers every box with its default button and keeps nothing.
QTemporaryDir *g_cartella = nullptr;
QByteArray g_archivio;

QString percorsoArchivio() { return g_cartella->filePath(QStringLiteral("2009.ccp")); }

void ripristinaArchivio()
{
    QFile f(percorsoArchivio());
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(g_archivio);
}

void lasciaScorrere()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

FrmCedolarini *finestraSul2009()
{
    FrmCedolarini *w = frmCedolarini();
    w->lblFile->setText(QStringLiteral("2009"));
    return w;
}

void BM_ApriEScorriAllUltima(benchmark::State &state)
{
    ripristinaArchivio();
    for (auto _ : state) {
        FrmCedolarini *w = finestraSul2009();
        w->NavigaSchede(FrmCedolarini::Verso::Ultimo);
        benchmark::DoNotOptimize(w->txtCC->text());
        state.PauseTiming();
        Finestra::scaricaTutte();
        lasciaScorrere();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApriEScorriAllUltima)->Unit(benchmark::kMillisecond);

void BM_UltimaScheda(benchmark::State &state)
{
    ripristinaArchivio();
    FrmCedolarini *w = finestraSul2009();
    for (auto _ : state) {
        w->NavigaSchede(FrmCedolarini::Verso::Ultimo);
        benchmark::DoNotOptimize(w->txtCC->text());
    }
    Finestra::scaricaTutte();
    lasciaScorrere();
}
BENCHMARK(BM_UltimaScheda)->Unit(benchmark::kMicrosecond);

void BM_AggiungiScheda(benchmark::State &state)
{
    ripristinaArchivio();
    FrmCedolarini *w = finestraSul2009();
    for (auto _ : state) {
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
    ripristinaArchivio();
}
BENCHMARK(BM_AggiungiScheda)->Unit(benchmark::kMicrosecond);

void BM_EliminaPrimaScheda(benchmark::State &state)
{
    FrmCedolarini *w = finestraSul2009();
    for (auto _ : state) {
        state.PauseTiming();
        ripristinaArchivio();
        w->NavigaSchede(FrmCedolarini::Verso::Primo);
        state.ResumeTiming();
        w->EliminaScheda();
    }
    Finestra::scaricaTutte();
    lasciaScorrere();
    ripristinaArchivio();
}
BENCHMARK(BM_EliminaPrimaScheda)->Unit(benchmark::kMillisecond);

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
    const int esito = eseguiBenchmark(argc, argv, [&] {
        g_cartella = &cartella;
        cartella::impostaProgramma(cartella.path());
        msg::installa(&messaggi);

        g_archivio.reserve(qsizetype(kSchede) * SchedaCedolarino::kLunghezza);
        for (int i = 1; i <= kSchede; ++i) {
            SchedaCedolarino s;
            s.imposta(QStringLiteral("CC"), QString::number(10000 + i % 5000));
            s.imposta(QStringLiteral("Cifre"), QString::number(i % 100000));
            s.imposta(QStringLiteral("CentCifra"), QStringLiteral("00"));
            s.imposta(QStringLiteral("Intestatario01"), QStringLiteral("COMUNE DI LOCALITA %1").arg(i % 800));
            s.imposta(QStringLiteral("Esecutore"), QStringLiteral("ESECUTORE NUMERO %1 VIA ROMA 1").arg(i));
            s.imposta(QStringLiteral("Acconto"), SchedaCedolarino::vero());
            s.imposta(QStringLiteral("Saldo"), SchedaCedolarino::falso());
            s.imposta(QStringLiteral("Ravvedimento"), SchedaCedolarino::falso());
            g_archivio += s.codifica();
        }
    });
    Finestra::scaricaTutte();
    msg::installa(nullptr);
    cartella::impostaProgramma(QString());
    return esito;
}
