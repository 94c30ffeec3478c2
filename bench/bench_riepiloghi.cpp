// The search, summary and export paths on year archives of 10,000 and
// 100,000 slips with a few hundred names, and of 100,000 slips of a practice
// where nearly every payer is different (the second argument 1), warm: each repeated in one process whose memory is already
// mapped after the first round (bench_processi measures the first open in a
// fresh process, as the user meets it). Timed as the user waits for them: the slip search window
// from its opening to its first paint (lines, sort, order of amounts), the
// summary window from its opening (its name lists sorted) and the summary of
// all payments, and the spreadsheet export from the click to the .xlsx file
// written in full (nothing is opened). Each prints its floor beside it: a
// copy of the same archive, plain and with fsync; the export also prints its
// peak memory and libxlsxwriter alone writing the same cells.
#include "common/elenchi.h"
#include "common/window.h"
#include "platform/messages.h"
#include "platform/office.h"
#include "file/programfolder.h"
#include "platform/shell.h"
#include "reports/foglio.h"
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
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include "archivioprova.h"
#include "qtbench.h"

#include <benchmark/benchmark.h>

#ifdef QUORVALE_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace {

QTemporaryDir *g_cartella = nullptr;

// The archive of a benchmark's arguments: the slips, and 1 for a practice's.
QString anno(const benchmark::State &state)
{
    return annoProva(state.range(0), state.range(1) != 0);
}

QString archivio(const benchmark::State &state)
{
    return archivioProva(state.range(0), state.range(1) != 0);
}

void archivi(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"schede", "pratica"})->Args({10000, 0})->Args({100000, 0})->Args({100000, 1});
}

// A turn of an event loop: windows closed are deleted there, as the
// program's own loop deletes them while the user is idle (deletions asked
// for outside any loop wait for one).
void lasciaScorrere()
{
    QEventLoop ciclo;
    QTimer::singleShot(0, &ciclo, &QEventLoop::quit);
    ciclo.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void chiudiTutte()
{
    QPointer<QWidget> ultima = Finestra::caricate().value(0);
    Finestra::scaricaTutte();
    lasciaScorrere();
    if (ultima)
        qFatal("a closed window was not deleted");
}

// ---- The slip search ---------------------------------------------------------

// From the search button to the window shown with its list, first paint
// included.
void BM_RicercaApertura(benchmark::State &state)
{
    Cronometro c;
    for (auto _ : state) {
        state.PauseTiming();
        frmCedolarini()->lblFile->setText(anno(state));
        state.ResumeTiming();
        c.avvia();
        FrmFindValori *w = frmFindValori();
        w->mostra();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(w->List1->count());
        c.ferma();
        state.PauseTiming();
        chiudiTutte();
        state.ResumeTiming();
    }
    riportaPavimento(state, archivio(state), c);
}
BENCHMARK(BM_RicercaApertura)->Apply(archivi)->Unit(benchmark::kMillisecond);

// A key button: the list by account.
void BM_RicercaChiave(benchmark::State &state)
{
    frmCedolarini()->lblFile->setText(anno(state));
    FrmFindValori *w = frmFindValori();
    w->mostra();
    lasciaScorrere();
    Cronometro c;
    for (auto _ : state) {
        c.avvia();
        w->riempi(valori::Chiave::Conto);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(w->List1->count());
        c.ferma();
    }
    chiudiTutte();
    riportaPavimento(state, archivio(state), c);
}
BENCHMARK(BM_RicercaChiave)->Apply(archivi)->Unit(benchmark::kMillisecond);

// Parts of the opening list: the sort of the lines, the order of amounts.
void BM_RicercaOrdinaRighe(benchmark::State &state)
{
    const QStringList righe = elenchi::RigheFile(archivio(state), valori::formato(valori::Chiave::Apertura));
    for (auto _ : state) {
        state.PauseTiming();
        QStringList copia = righe;
        state.ResumeTiming();
        elenchi::OrdinaRighe(copia);
        benchmark::DoNotOptimize(copia.size());
    }
}
BENCHMARK(BM_RicercaOrdinaRighe)->Apply(archivi)->Unit(benchmark::kMillisecond);

void BM_RiordinaImporti(benchmark::State &state)
{
    QStringList righe = elenchi::RigheFile(archivio(state), valori::formato(valori::Chiave::Apertura));
    elenchi::OrdinaRighe(righe);
    for (auto _ : state) {
        state.PauseTiming();
        QStringList copia = righe;
        state.ResumeTiming();
        valori::RiordinaImporti(copia);
        benchmark::DoNotOptimize(copia.size());
    }
}
BENCHMARK(BM_RiordinaImporti)->Apply(archivi)->Unit(benchmark::kMillisecond);

// ---- The summaries -------------------------------------------------------------

// The window as the year chooser opens it; showing it fills the name lists.
FrmRiepiloghi *apriRiepiloghi(const benchmark::State &state)
{
    FrmRiepiloghi *w = frmRiepiloghi();
    w->lblFile->setText(anno(state));
    w->setWindowTitle(QStringLiteral(" Riepilogo versamenti I.C.I. anno solare ") + anno(state));
    w->mostra();
    QCoreApplication::processEvents();
    return w;
}

// "Avanti" on the chosen summary, shown and painted.
void avanti(FrmRiepiloghi *w)
{
    w->avanti();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(w->lstRiepilogo->count());
}

void BM_RiepilogoApertura(benchmark::State &state)
{
    Cronometro c;
    for (auto _ : state) {
        c.avvia();
        FrmRiepiloghi *w = apriRiepiloghi(state);
        benchmark::DoNotOptimize(w->txtPagatore->count());
        c.ferma();
        state.PauseTiming();
        chiudiTutte();
        state.ResumeTiming();
    }
    riportaPavimento(state, archivio(state), c);
}
BENCHMARK(BM_RiepilogoApertura)->Apply(archivi)->Unit(benchmark::kMillisecond);

void BM_RiepilogoTutti(benchmark::State &state)
{
    FrmRiepiloghi *w = apriRiepiloghi(state);
    w->optTutti->click();
    Cronometro c;
    for (auto _ : state) {
        c.avvia();
        avanti(w);
        c.ferma();
        state.PauseTiming();
        w->indietro();
        lasciaScorrere();
        state.ResumeTiming();
    }
    chiudiTutte();
    riportaPavimento(state, archivio(state), c);
}
BENCHMARK(BM_RiepilogoTutti)->Apply(archivi)->Unit(benchmark::kMillisecond);

// The whole wait: the window opened, "Tutti i versamenti", "Avanti".
void BM_RiepilogoAperturaETutti(benchmark::State &state)
{
    Cronometro c;
    for (auto _ : state) {
        c.avvia();
        FrmRiepiloghi *w = apriRiepiloghi(state);
        w->optTutti->click();
        avanti(w);
        c.ferma();
        state.PauseTiming();
        chiudiTutte();
        state.ResumeTiming();
    }
    riportaPavimento(state, archivio(state), c);
}
BENCHMARK(BM_RiepilogoAperturaETutti)->Apply(archivi)->Unit(benchmark::kMillisecond);

void BM_RiepilogoPagatore(benchmark::State &state)
{
    FrmRiepiloghi *w = apriRiepiloghi(state);
    w->txtPagatore->setCurrentIndex(w->txtPagatore->count() / 2);
    emit w->txtPagatore->activated(w->txtPagatore->currentIndex());
    Cronometro c;
    for (auto _ : state) {
        c.avvia();
        avanti(w);
        c.ferma();
        state.PauseTiming();
        w->indietro();
        lasciaScorrere();
        state.ResumeTiming();
    }
    chiudiTutte();
    riportaPavimento(state, archivio(state), c);
}
BENCHMARK(BM_RiepilogoPagatore)->Apply(archivi)->Unit(benchmark::kMillisecond);

// ---- The export ------------------------------------------------------------------

#ifdef QUORVALE_HAVE_XLSXWRITER
// libxlsxwriter alone, constant memory, writing the export's cells (already
// in UTF-8) to a file: ms, median of 3.
double soloLibreria(const QString &percorso)
{
    static QHash<QString, double> misurati;
    if (misurati.contains(percorso))
        return misurati.value(percorso);
    std::vector<QByteArray> celle;
    const auto aggiungi = [&celle](const QStringList &riga) {
        for (const QString &t : riga)
            celle.push_back(t.toUtf8());
    };
    aggiungi(foglio::intestazione());
    elenchi::ScorriSchede(percorso, SchedaCedolarino::tracciato(), [&](const elenchi::SchedaLetta &s) {
        aggiungi(foglio::riga(s));
        return true;
    });
    const QByteArray file = QFile::encodeName(g_cartella->filePath(QStringLiteral("solo.xlsx")));
    std::vector<double> tempi;
    for (int volta = 0; volta < 3; ++volta) {
        QElapsedTimer t;
        t.start();
        lxw_workbook_options opzioni = {};
        opzioni.constant_memory = LXW_TRUE;
        lxw_workbook *libro = workbook_new_opt(file.constData(), &opzioni);
        lxw_worksheet *pagina = workbook_add_worksheet(libro, nullptr);
        for (size_t i = 0; i < celle.size(); ++i)
            worksheet_write_string(pagina, lxw_row_t(i / foglio::kColonne), lxw_col_t(i % foglio::kColonne),
                                   celle[i].constData(), nullptr);
        workbook_close(libro);
        tempi.push_back(t.nsecsElapsed() / 1e6);
        QFile::remove(QString::fromLocal8Bit(file));
    }
    std::sort(tempi.begin(), tempi.end());
    misurati.insert(percorso, tempi[1]);
    return tempi[1];
}
#endif

// From the click on "Esporta" to the workbook written in full: the real
// service writes the real file once the desktop has said it has an
// application for it (the shell double answers, from the event loop, and
// takes the file; no application is started).
void BM_Esportazione(benchmark::State &state)
{
    office::ServizioReale fogli;
    shell::ServizioRegistrato desktop;
    office::installa(&fogli);
    shell::installa(&desktop);
    Cronometro c;
    PiccoMemoria memoria;
    double picco = 0;
    double byte = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frmSelezione()->txtAnno->setText(anno(state));
        FrmToExcel *w = frmToExcel();
        w->mostra();
        lasciaScorrere();
        memoria.avvia();
        state.ResumeTiming();
        c.avvia();
        w->esporta();
        for (int giro = 0; giro < 100 && desktop.documenti.isEmpty(); ++giro)
            lasciaScorrere();
        c.ferma();
        state.PauseTiming();
        memoria.ferma();
        picco = std::max(picco, memoria.piccoMiB());
        if (desktop.documenti.size() != 1)
            state.SkipWithError("the workbook was not written");
        for (const QString &f : std::as_const(desktop.documenti)) {
            byte = QFile(f).size();
            QFile::remove(f);
        }
        desktop.documenti.clear();
        chiudiTutte();
        state.ResumeTiming();
    }
    office::installa(nullptr);
    shell::installa(nullptr);
    riportaPavimento(state, archivio(state), c);
    state.counters["picco_MiB"] = picco;
    state.counters["xlsx_MiB"] = byte / (1024 * 1024);
#ifdef QUORVALE_HAVE_XLSXWRITER
    const double libreria = soloLibreria(archivio(state));
    state.counters["libreria_ms"] = libreria;
    if (libreria > 0)
        state.counters["x_libreria"] = c.msPerVolta() / libreria;
#endif
}
BENCHMARK(BM_Esportazione)->Args({0, 0})->Apply(archivi)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir cartella;
    MessaggiMuti messaggi;
    const int esito = eseguiBenchmark(argc, argv, [&] {
        g_cartella = &cartella;
        cartella::impostaDati(cartella.path());
        msg::installa(&messaggi);
        scriviArchiviProva();
    });
    Finestra::scaricaTutte();
    msg::installa(nullptr);
    cartella::impostaDati(QString());
    return esito;
}
