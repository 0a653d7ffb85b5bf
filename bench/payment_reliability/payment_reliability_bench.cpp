#include "support/payment_sim/adyen_reliability_run.h"
#include "support/payment_sim/huepay_reliability_run.h"
#include "support/payment_sim/hosted_reliability_run.h" // hosted pages
#include "support/payment_sim/consillion_reliability_run.h"
#include "support/payment_sim/corvessa_reliability_run.h"
#include "support/payment_sim/reliability_run.h"
// Supay
#include "support/payment_sim/supay_reliability_run.h"

#include "common/app_folders.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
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
// The cloud terminal with every receipt's lines lacking their end-of-line flags.
ReliabilityCounts runAdyenBareReceiptReliability(const ReliabilityOptions &options)
{
    return runAdyenReliability(options, true);
}
void BM_AdyenBareReceiptReliability(benchmark::State &state)
{
    reportReliability(state, "adyen_bare_receipt", &runAdyenBareReceiptReliability);
}
BENCHMARK(BM_AdyenBareReceiptReliability)->Iterations(1)->Unit(benchmark::kSecond);

// Supay
void BM_SupayReliability(benchmark::State &state)
{
    reportReliability(state, "supay", &runSupayReliability);
}
BENCHMARK(BM_SupayReliability)->Iterations(1)->Unit(benchmark::kSecond);
// HuePay, both ways: scanned codes and shown codes.
ReliabilityCounts runHuePayScanReliability(const ReliabilityOptions &options)
{
    return runHuePayReliability(options, payment::huepay::scanPayMethod);
}
ReliabilityCounts runHuePayCodeReliability(const ReliabilityOptions &options)
{
    return runHuePayReliability(options, payment::huepay::payCodeMethod);
}
void BM_HuePayScanReliability(benchmark::State &state)
{
    reportReliability(state, "huePay_scan", &runHuePayScanReliability);
}
BENCHMARK(BM_HuePayScanReliability)->Iterations(1)->Unit(benchmark::kSecond);
void BM_HuePayCodeReliability(benchmark::State &state)
{
    reportReliability(state, "huePay_code", &runHuePayCodeReliability);
}
BENCHMARK(BM_HuePayCodeReliability)->Iterations(1)->Unit(benchmark::kSecond);

// Hosted pages: the page runs in a real browser in real time, so a run
// holds at most 100 sales.
ReliabilityCounts runSpiReliability(const ReliabilityOptions &options)
{
    return runHostedReliability(
        QStringLiteral("spi"),
        {.purchases = std::min(options.purchases, 100), .seed = options.seed});
}
void BM_SpiReliability(benchmark::State &state)
{
    reportReliability(state, "spi", &runSpiReliability);
}
BENCHMARK(BM_SpiReliability)->Iterations(1)->Unit(benchmark::kSecond);

ReliabilityCounts runWorldlineReliability(const ReliabilityOptions &options)
{
    return runHostedReliability(
        QStringLiteral("worldline"),
        {.purchases = std::min(options.purchases, 100), .seed = options.seed});
}
void BM_WorldlineReliability(benchmark::State &state)
{
    reportReliability(state, "worldline", &runWorldlineReliability);
}
BENCHMARK(BM_WorldlineReliability)->Iterations(1)->Unit(benchmark::kSecond);

// Cash recycler.
void BM_ConsillionReliability(benchmark::State &state)
{
    reportReliability(state, "consillion", &runConsillionReliability);
}
BENCHMARK(BM_ConsillionReliability)->Iterations(1)->Unit(benchmark::kSecond);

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
