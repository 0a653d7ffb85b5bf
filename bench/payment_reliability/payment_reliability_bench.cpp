#include "support/payment_sim/adyen_reliability_run.h"
#include "support/payment_sim/corvessa_reliability_run.h"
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
void reportReliability(benchmark::State &state, const char *vendor,
                       ReliabilityCounts (*run)(const ReliabilityOptions &))
{
    const std::uint32_t seed = std::random_device{}();
    ReliabilityCounts counts;
    for (auto _ : state) {
        QTemporaryDir folder;
        AppFolders::setRootForTests(folder.path());
        counts = run({.purchases = 1000, .seed = seed});
        AppFolders::setRootForTests(QString());
    }
    std::printf("seed %u\n", seed);
    std::printf("RESULT %s_double_charges ours=%d\n", vendor, counts.doubleCharges);
    std::printf("RESULT %s_lost_results ours=%d\n", vendor, counts.lostResults);
    std::printf("RESULT %s_phantom_successes ours=%d\n", vendor, counts.phantomSuccesses);
    std::printf("RESULT %s_unconfirmed ours=%d\n", vendor, counts.unconfirmed);
    std::printf("RESULT %s_purchases ours=%d\n", vendor, counts.purchases);
}

void BM_LinklyReliability(benchmark::State &state)
{
    reportReliability(state, "linkly", &runLinklyReliability);
}
BENCHMARK(BM_LinklyReliability)->Iterations(1)->Unit(benchmark::kSecond);

void BM_FiservReliability(benchmark::State &state)
{
    reportReliability(state, "fiserv", &runFiservReliability);
}
BENCHMARK(BM_FiservReliability)->Iterations(1)->Unit(benchmark::kSecond);

void BM_AdyenReliability(benchmark::State &state)
{
    reportReliability(state, "adyen", &runAdyenReliability);
}
BENCHMARK(BM_AdyenReliability)->Iterations(1)->Unit(benchmark::kSecond);

// Corvessa: its lost create replies show in corvessa_unconfirmed.
void BM_CorvessaReliability(benchmark::State &state)
{
    reportReliability(state, "corvessa", &runCorvessaReliability);
}
BENCHMARK(BM_CorvessaReliability)->Iterations(1)->Unit(benchmark::kSecond);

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
