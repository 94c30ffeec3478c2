#pragma once

// main() of a benchmark that needs a QApplication (windows, fonts, list
// widgets): offscreen, with an optional preparation run before the
// benchmarks and kept alive while they run.
#include "platform/messages.h"

#include <QApplication>
#include <QByteArray>

#include <benchmark/benchmark.h>

#include <functional>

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
