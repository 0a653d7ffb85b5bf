#include "support/payment_sim/reliability_run.h"

#include "common/app_folders.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

namespace {

// One run of 1,000 purchases per vendor on the fake clock; the counts are
// the result, the time only says how long the run took.
void BM_LinklyReliability(benchmark::State &state)
{
    const std::uint32_t seed = std::random_device{}();
    ReliabilityCounts counts;
    for (auto _ : state) {
        QTemporaryDir folder;
        AppFolders::setRootForTests(folder.path());
        counts = runLinklyReliability({.purchases = 1000, .seed = seed});
        AppFolders::setRootForTests(QString());
    }
    std::printf("seed %u\n", seed);
    std::printf("RESULT linkly_double_charges ours=%d\n", counts.doubleCharges);
    std::printf("RESULT linkly_lost_results ours=%d\n", counts.lostResults);
    std::printf("RESULT linkly_phantom_successes ours=%d\n", counts.phantomSuccesses);
    std::printf("RESULT linkly_unconfirmed ours=%d\n", counts.unconfirmed);
    std::printf("RESULT linkly_purchases ours=%d\n", counts.purchases);
}
BENCHMARK(BM_LinklyReliability)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
