// The cost of checking a PIN typed at the keypad against its protected form,
// which must stay well under a tenth of a second.

#include "data/basic/person_secrets.h"
#include "utils/time/local_zone.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdio>

namespace {

double s_verifySeconds = 0;

void verifyPin(benchmark::State &state)
{
    const QString stored = PersonSecrets::protect(QStringLiteral("1357"));
    std::chrono::duration<double> total{0};
    qint64 runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool matches = QCoro::waitFor(PersonSecrets::verify(stored, QStringLiteral("1357")));
        benchmark::DoNotOptimize(matches);
        total += std::chrono::steady_clock::now() - start;
        ++runs;
    }
    if (runs > 0)
        s_verifySeconds = total.count() / double(runs);
}

BENCHMARK(verifyPin)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    LocalZone::pinSystemZone();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("RESULT verify_pin ours=%.3fms\n", s_verifySeconds * 1e3);
    return 0;
}
