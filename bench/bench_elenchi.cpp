// The registry lists on a registry of 100,000 cards: the visit of the file,
// the opening list (lines, sort, fill), a key list, the type-ahead and the
// pick of a card, which reads the file again from record 1.
#include "registry/archivi.h"
#include "registry/elencorighe.h"
#include "registry/frmfindintestatario.h"

#include "common/elenchi.h"
#include "file/programfolder.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include "qtbench.h"

#include <benchmark/benchmark.h>

namespace {

// The registry file for every benchmark here holds this many cards.
constexpr int kSchede = 100000;

// The folder is a function-local static, so it is made on the first call and lives until the
// program ends; the archive written into it stays for all the benchmarks.
QTemporaryDir &cartella()
{
    static QTemporaryDir d;
    return d;
}

// Cards with varied names, accounts, VAT numbers and tax codes, some blank.
void preparaArchivio()
{
    // Every benchmark calls this, but only the first call in the process writes the file; the
    // later ones return here.
    static bool fatto = false;
    if (fatto)
        return;
    fatto = true;
    // The data folder must be set before percorsoArchivio is asked below, so that the path it
    // gives lands in the temporary folder.
    cartella::impostaDati(cartella().path());
    static const char *cognomi[] = {"ROSSI", "BIANCHI", "VERDI", "ESPOSITO", "ROMANO", "COLOMBO", "RICCI",
                                    "MARINO", "GRECO", "BRUNO", "GALLO", "CONTI", "DE LUCA", "COSTA"};
    QByteArray dati;
    // Room for kSchede cards of kLunghezza bytes each, so the appends in the loop need not grow
    // the buffer.
    dati.reserve(qsizetype(kSchede) * SchedaIntestatario::kLunghezza);
    // One card is reused for every record; each field written here is set again on every turn, so
    // no value carries over from the card before.
    SchedaIntestatario s;
    for (int i = 0; i < kSchede; ++i) {
        // The surname cycles through the 14 above and the number is i * 7919 % 100000; for
        // example, i = 3 gives "ESPOSITO 23757".
        s.imposta(QStringLiteral("Intestatario01"),
                  QStringLiteral("%1 %2").arg(QLatin1String(cognomi[i % 14])).arg(i * 7919 % 100000));
        // Blanks come in different rhythms: the second line is blank when i is a multiple of 3,
        // the account when i is a multiple of 5, and the VAT number when i is even. For example, i
        // = 1 gives the account 10000013.
        s.imposta(QStringLiteral("Intestatario02"), i % 3 ? QStringLiteral("UFFICIO TRIBUTI") : QString());
        s.imposta(QStringLiteral("CC"), i % 5 ? QString::number(10000000 + i * 13 % 9000000) : QString());
        s.imposta(QStringLiteral("Iva"), i % 2 ? QString::number(10000000000LL + i) : QString());
        s.imposta(QStringLiteral("CodFisc"), QStringLiteral("RSSMRA%1A01H501Z").arg(i % 100, 2, 10, QLatin1Char('0')));
        s.imposta(QStringLiteral("Not"), QStringLiteral("Nota della scheda %1").arg(i));
        dati += s.codifica();
    }
    QFile f(ArchivioIntestatari::percorsoArchivio());
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(dati);
}

void BM_ScorriSchede(benchmark::State &state)
{
    preparaArchivio();
    for (auto _ : state) {
        qint64 n = 0;
        // The comma expression counts the card and then returns true for each one.
        elenchi::ScorriSchede(ArchivioIntestatari::percorsoArchivio(), SchedaIntestatario::tracciato(),
                              [&n](const elenchi::SchedaLetta &) { return ++n, true; });
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ScorriSchede)->Unit(benchmark::kMillisecond);

void BM_RigheApertura(benchmark::State &state)
{
    preparaArchivio();
    // The line format is built once, outside the loop, so only the reading of the file and the
    // making of its lines are timed.
    const elenchi::RigaElenco f = elencoanagrafica::formatoIntestatari(elencoanagrafica::kApertura);
    for (auto _ : state)
        benchmark::DoNotOptimize(elenchi::RigheFile(ArchivioIntestatari::percorsoArchivio(), f).size());
}
BENCHMARK(BM_RigheApertura)->Unit(benchmark::kMillisecond);

void BM_OrdinaRighe(benchmark::State &state)
{
    preparaArchivio();
    const QStringList righe = elenchi::RigheFile(ArchivioIntestatari::percorsoArchivio(),
                                                 elencoanagrafica::formatoIntestatari(elencoanagrafica::kApertura));
    for (auto _ : state) {
        // OrdinaRighe sorts the list it is given, so each turn sorts a fresh copy; the copy is
        // inside the timing.
        QStringList copia = righe;
        elenchi::OrdinaRighe(copia);
        benchmark::DoNotOptimize(copia.size());
    }
}
BENCHMARK(BM_OrdinaRighe)->Unit(benchmark::kMillisecond);

// The whole Load of the holder list: read, lines, sort, fill.
void BM_AperturaFinestra(benchmark::State &state)
{
    preparaArchivio();
    for (auto _ : state) {
        FrmFindIntestatario *f = frmFindIntestatario();
        benchmark::DoNotOptimize(f->lstCausali->count());
        f->scarica();
        // No event loop runs here, so the deferred deletions are delivered at this point and the
        // closed window is destroyed before the next turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_AperturaFinestra)->Unit(benchmark::kMillisecond);

void BM_ListaChiave(benchmark::State &state)
{
    preparaArchivio();
    // The window is opened once, outside the loop, so only the rebuilding of the key list is
    // timed.
    FrmFindIntestatario *f = frmFindIntestatario();
    for (auto _ : state) {
        f->costruisciChiave(elencoanagrafica::kCodiceFiscale);
        benchmark::DoNotOptimize(f->lstCausali->count());
    }
    f->scarica();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_ListaChiave)->Unit(benchmark::kMillisecond);

// Typing a name letter by letter into the type-ahead box; the last text
// matches nothing, the worst case (the whole list is searched).
void BM_TypeAhead(benchmark::State &state)
{
    preparaArchivio();
    FrmFindIntestatario *f = frmFindIntestatario();
    // Each setText drives the type-ahead once; the last text, "GRECO 9X", matches no line.
    const QStringList testi = {"G", "GR", "GRE", "GREC", "GRECO", "GRECO 9", "GRECO 9X"};
    for (auto _ : state)
        for (const QString &t : testi)
            f->txtCerca->setText(t);
    // Seven texts per iteration are reported as characters per second.
    state.counters["caratteri"] = benchmark::Counter(double(testi.size()) * state.iterations(),
                                                     benchmark::Counter::kIsRate);
    f->scarica();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_TypeAhead)->Unit(benchmark::kMillisecond);

// The pick of the last line of the file: one pass over every card.
void BM_SchedaScelta(benchmark::State &state)
{
    preparaArchivio();
    const elenchi::RigaElenco f = elencoanagrafica::formatoIntestatari(elencoanagrafica::kApertura);
    const QStringList righe = elenchi::RigheFile(ArchivioIntestatari::percorsoArchivio(), f);
    // The pick reads the file from record 1 onward, so the last line is the farthest card to
    // reach.
    const QString ultima = righe.last();
    for (auto _ : state) {
        auto t = elenchi::TrovaSchedaScelta(ArchivioIntestatari::percorsoArchivio(), SchedaIntestatario::tracciato(),
                                            ultima, [&f](const elenchi::SchedaLetta &s) { return f.riga(s); });
        benchmark::DoNotOptimize(t->numero);
    }
}
BENCHMARK(BM_SchedaScelta)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return eseguiBenchmark(argc, argv);
}
