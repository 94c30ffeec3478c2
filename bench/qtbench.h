#pragma once

// main() of a benchmark that needs a QApplication (windows, fonts, list
// widgets): offscreen, with an optional preparation run before the
// benchmarks and kept alive while they run. Also the floor an archive
// operation is read against (a copy of the same archive, plain and with
// fsync) and the peak memory of one operation.
#include "platform/messages.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <malloc.h>
#include <unistd.h>

// Message boxes answered with their default button, silently.
class MessaggiMuti : public msg::Servizio
{
public:
    msg::Risposta mostra(const msg::Richiesta &r) override { return r.predefinita; }
    void beep() override {}
};

inline int eseguiBenchmark(int argc, char **argv, const std::function<void()> &preparazione = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (preparazione)
        preparazione();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// ---- The floor: a copy of the same archive ---------------------------------

// Copies a file in blocks of a megabyte into a new file beside it (then
// removed), with fsync before closing when asked. Milliseconds.
inline double copiaFile(const QString &origine, bool sincronizza)
{
    const QString copia = origine + QStringLiteral(".copia");
    QElapsedTimer t;
    t.start();
    QFile da(origine);
    QFile a(copia);
    if (!da.open(QIODevice::ReadOnly) || !a.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot copy the benchmark archive");
    QByteArray blocco;
    for (;;) {
        blocco = da.read(1 << 20);
        if (blocco.isEmpty())
            break;
        a.write(blocco);
    }
    a.flush();
    if (sincronizza)
        ::fsync(a.handle());
    a.close();
    const double ms = t.nsecsElapsed() / 1e6;
    QFile::remove(copia);
    return ms;
}

struct Pavimento
{
    double copia = 0;       // ms, median
    double copiaFsync = 0;  // ms, median
};

// The floor of an archive, measured once (median of 9 copies each way).
inline Pavimento pavimento(const QString &archivio)
{
    static QHash<QString, Pavimento> misurati;
    if (misurati.contains(archivio))
        return misurati.value(archivio);
    const auto mediana = [&archivio](bool sincronizza) {
        std::vector<double> v;
        for (int i = 0; i < 9; ++i)
            v.push_back(copiaFile(archivio, sincronizza));
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    Pavimento p;
    p.copia = mediana(false);
    p.copiaFsync = mediana(true);
    misurati.insert(archivio, p);
    return p;
}

// Wall time of the timed parts of a benchmark's iterations.
class Cronometro
{
public:
    void avvia() { m_t.start(); }
    void ferma()
    {
        m_totale += m_t.nsecsElapsed();
        ++m_volte;
    }
    double msPerVolta() const { return m_volte ? m_totale / 1e6 / m_volte : 0; }

private:
    QElapsedTimer m_t;
    qint64 m_totale = 0;
    qint64 m_volte = 0;
};

// Prints the floor beside the benchmark: the copy and the copy with fsync
// of the same archive (ms), and the benchmark's time as a multiple of each.
inline void riportaPavimento(benchmark::State &state, const QString &archivio, const Cronometro &c)
{
    const Pavimento p = pavimento(archivio);
    state.counters["copia_ms"] = p.copia;
    state.counters["fsync_ms"] = p.copiaFsync;
    if (p.copia > 0)
        state.counters["x_copia"] = c.msPerVolta() / p.copia;
    if (p.copiaFsync > 0)
        state.counters["x_fsync"] = c.msPerVolta() / p.copiaFsync;
}

// ---- Peak memory -------------------------------------------------------------

// Heap memory in use, in KiB: the main arena's chunks in use and the
// chunks mapped on their own (memory freed and reused stays resident, so
// the resident size would miss a peak that reuses it).
inline qint64 inUsoKiB()
{
    const struct mallinfo2 m = ::mallinfo2();
    return qint64((m.uordblks + m.hblkhd) / 1024);
}

// The peak of heap memory in use above the start, sampled every millisecond
// from avvia() to ferma() by a thread of its own.
class PiccoMemoria
{
public:
    ~PiccoMemoria() { ferma(); }
    void avvia()
    {
        ferma();
        m_inizio = inUsoKiB();
        m_massimo = m_inizio;
        m_via = true;
        m_campionatore = std::thread([this] {
            while (m_via) {
                m_massimo = std::max<qint64>(m_massimo, inUsoKiB());
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    void ferma()
    {
        if (!m_campionatore.joinable())
            return;
        m_via = false;
        m_campionatore.join();
        m_massimo = std::max<qint64>(m_massimo, inUsoKiB());
    }
    double piccoMiB() const { return (m_massimo - m_inizio) / 1024.0; }

private:
    std::thread m_campionatore;
    std::atomic<bool> m_via{false};
    std::atomic<qint64> m_massimo{0};
    qint64 m_inizio = 0;
};
