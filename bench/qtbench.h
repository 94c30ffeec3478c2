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
#include <functional>
#include <vector>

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

// A line of /proc/self/status in KiB (VmRSS, VmHWM).
inline qint64 statoKiB(const char *voce)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray chiave = QByteArray(voce) + ':';
    for (const QByteArray &riga : f.readAll().split('\n'))
        if (riga.startsWith(chiave))
            return riga.mid(chiave.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The peak of resident memory above the start, from azzera() to picco().
class PiccoMemoria
{
public:
    void azzera()
    {
        // "5" resets the peak (VmHWM) to the current resident size.
        QFile f(QStringLiteral("/proc/self/clear_refs"));
        if (f.open(QIODevice::WriteOnly))
            f.write("5");
        m_inizio = statoKiB("VmRSS");
    }
    double piccoMiB() const { return (statoKiB("VmHWM") - m_inizio) / 1024.0; }

private:
    qint64 m_inizio = 0;
};
