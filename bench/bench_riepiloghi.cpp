// The search, summary and export paths on a year archive of 100,000 slips:
// the slip search's opening list (ordered by amount) and a key list, the
// summary's name lists, the summary of all payments and of one payer, and
// the spreadsheet rows of the whole year.
#include "common/elenchi.h"
#include "common/window.h"
#include "platform/messages.h"
#include "platform/office.h"
#include "platform/programfolder.h"
#include "reports/frmfindvalori.h"
#include "reports/frmriepiloghi.h"
#include "reports/frmtoexcel.h"
#include "reports/valori.h"
#include "slips/archivio.h"
#include "slips/frmcedolarini.h"
#include "slips/frmselezione.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include "qtbench.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSchede = 100000;

QTemporaryDir *g_cartella = nullptr;

void lasciaScorrere()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void chiudiTutte()
{
    Finestra::scaricaTutte();
    lasciaScorrere();
}

void BM_RicercaElencoApertura(benchmark::State &state)
{
    for (auto _ : state) {
        frmCedolarini()->lblFile->setText(QStringLiteral("2009"));
        FrmFindValori *w = frmFindValori();
        benchmark::DoNotOptimize(w->List1->count());
        state.PauseTiming();
        chiudiTutte();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RicercaElencoApertura)->Unit(benchmark::kMillisecond);

void BM_RicercaElencoConto(benchmark::State &state)
{
    frmCedolarini()->lblFile->setText(QStringLiteral("2009"));
    FrmFindValori *w = frmFindValori();
    for (auto _ : state) {
        w->riempi(valori::Chiave::Conto);
        benchmark::DoNotOptimize(w->List1->count());
    }
    chiudiTutte();
}
BENCHMARK(BM_RicercaElencoConto)->Unit(benchmark::kMillisecond);

void BM_RiordinaImporti(benchmark::State &state)
{
    QStringList righe = elenchi::RigheFile(ArchivioAnnuale::percorsoArchivio(QStringLiteral("2009")),
                                           valori::formato(valori::Chiave::Apertura));
    elenchi::OrdinaRighe(righe);
    for (auto _ : state) {
        state.PauseTiming();
        QStringList copia = righe;
        state.ResumeTiming();
        valori::RiordinaImporti(copia);
        benchmark::DoNotOptimize(copia.size());
    }
}
BENCHMARK(BM_RiordinaImporti)->Unit(benchmark::kMillisecond);

FrmRiepiloghi *riepiloghiSul2009()
{
    FrmRiepiloghi *w = frmRiepiloghi();
    w->lblFile->setText(QStringLiteral("2009"));
    w->setWindowTitle(QStringLiteral(" Riepilogo versamenti I.C.I. anno solare 2009"));
    return w;
}

void BM_RiepilogoNomi(benchmark::State &state)
{
    FrmRiepiloghi *w = riepiloghiSul2009();
    for (auto _ : state) {
        w->riempiNomi();
        benchmark::DoNotOptimize(w->txtPagatore->count());
    }
    chiudiTutte();
}
BENCHMARK(BM_RiepilogoNomi)->Unit(benchmark::kMillisecond);

void BM_RiepilogoTutti(benchmark::State &state)
{
    FrmRiepiloghi *w = riepiloghiSul2009();
    w->optTutti->click();
    for (auto _ : state) {
        w->avanti();
        benchmark::DoNotOptimize(w->lstRiepilogo->count());
        state.PauseTiming();
        w->indietro();
        state.ResumeTiming();
    }
    chiudiTutte();
}
BENCHMARK(BM_RiepilogoTutti)->Unit(benchmark::kMillisecond);

void BM_RiepilogoPagatore(benchmark::State &state)
{
    FrmRiepiloghi *w = riepiloghiSul2009();
    w->riempiNomi();
    w->txtPagatore->setCurrentIndex(w->txtPagatore->count() / 2);
    emit w->txtPagatore->activated(w->txtPagatore->currentIndex());
    for (auto _ : state) {
        w->avanti();
        benchmark::DoNotOptimize(w->lstRiepilogo->count());
        state.PauseTiming();
        w->indietro();
        state.ResumeTiming();
    }
    chiudiTutte();
}
BENCHMARK(BM_RiepilogoPagatore)->Unit(benchmark::kMillisecond);

void BM_Esportazione(benchmark::State &state)
{
    office::ServizioRegistrato fogli;
    office::installa(&fogli);
    for (auto _ : state) {
        frmSelezione()->txtAnno->setText(QStringLiteral("2009"));
        FrmToExcel *w = frmToExcel();
        w->esporta();
        benchmark::DoNotOptimize(fogli.fogli.size());
        state.PauseTiming();
        fogli.fogli.clear();
        chiudiTutte();
        state.ResumeTiming();
    }
    office::installa(nullptr);
}
BENCHMARK(BM_Esportazione)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir cartella;
    MessaggiMuti messaggi;
    const int esito = eseguiBenchmark(argc, argv, [&] {
        g_cartella = &cartella;
        cartella::impostaProgramma(cartella.path());
        msg::installa(&messaggi);

        // Amounts of every kind (blank and zero euros among them), 20,000 payers
        // written in two ways, 800 holders.
        QByteArray archivio;
        archivio.reserve(qsizetype(kSchede) * SchedaCedolarino::kLunghezza);
        for (int i = 1; i <= kSchede; ++i) {
            SchedaCedolarino s;
            s.imposta(QStringLiteral("CC"), QString::number(10000 + i % 5000));
            s.imposta(QStringLiteral("Cifre"), i % 97 == 0 ? QString() : i % 89 == 0 ? QStringLiteral("0")
                                                                                    : QString::number((i * 7919) % 100000));
            s.imposta(QStringLiteral("CentCifra"), QString::number(i % 100).rightJustified(2, QLatin1Char('0')));
            s.imposta(QStringLiteral("Intestatario01"), QStringLiteral("COMUNE DI LOCALITA %1").arg(i % 800));
            const QString esecutore = QStringLiteral("Esecutore numero %1 via Roma").arg(i % 20000);
            s.imposta(QStringLiteral("Esecutore"), i % 2 ? esecutore.toUpper() : esecutore);
            s.imposta(QStringLiteral("CodFisc"), QStringLiteral("RSSMRA80A01H%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
            s.imposta(QStringLiteral("AnnoImposta"), QStringLiteral("09"));
            s.imposta(QStringLiteral("Acconto"), i % 3 ? SchedaCedolarino::vero() : SchedaCedolarino::falso());
            s.imposta(QStringLiteral("Saldo"), i % 5 ? SchedaCedolarino::falso() : SchedaCedolarino::vero());
            s.imposta(QStringLiteral("Ravvedimento"), SchedaCedolarino::falso());
            archivio += s.codifica();
        }
        QFile f(cartella.filePath(QStringLiteral("2009.ccp")));
        if (!f.open(QIODevice::WriteOnly) || f.write(archivio) != archivio.size())
            qFatal("cannot write the benchmark archive");
        f.close();
    });
    Finestra::scaricaTutte();
    msg::installa(nullptr);
    cartella::impostaProgramma(QString());
    return esito;
}
