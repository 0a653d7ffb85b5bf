// Faulted purchases against every vendor's simulator, counting double
// charges, lost results and phantom successes. Each vendor prints the seed
// it drew; POS_RELIABILITY_SEED=<seed> runs that seed again, and
// --benchmark_filter=<vendor> runs one vendor.
#include "support/payment_sim/adyen_reliability_run.h"
#include "support/payment_sim/huepay_reliability_run.h"
#include "support/payment_sim/hosted_reliability_run.h" // hosted pages
#include "support/payment_sim/consillion_reliability_run.h"
#include "support/payment_sim/corvessa_reliability_run.h"
#include "support/payment_sim/reliability_run.h"
// Supay
#include "support/payment_sim/supay_reliability_run.h"

#include "common/app_folders.h"
#include "utils/time/local_zone.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

// The cloud terminal with every receipt's lines lacking their end-of-line flags.
ReliabilityCounts runAdyenBareReceiptReliability(const ReliabilityOptions &options)
{
    return runAdyenReliability(options, true);
}

// HuePay, both ways: scanned codes and shown codes.
ReliabilityCounts runHuePayScanReliability(const ReliabilityOptions &options)
{
    return runHuePayReliability(options, payment::huepay::scanPayMethod);
}
ReliabilityCounts runHuePayCodeReliability(const ReliabilityOptions &options)
{
    return runHuePayReliability(options, payment::huepay::payCodeMethod);
}

// Hosted pages: the page runs in a real browser in real time, so a run
// holds at most 100 sales.
ReliabilityCounts runSpiReliability(const ReliabilityOptions &options)
{
    return runHostedReliability(
        QStringLiteral("spi"),
        {.purchases = std::min(options.purchases, 100), .seed = options.seed});
}
ReliabilityCounts runWorldlineReliability(const ReliabilityOptions &options)
{
    return runHostedReliability(
        QStringLiteral("worldline"),
        {.purchases = std::min(options.purchases, 100), .seed = options.seed});
}

struct VendorRun {
    const char *benchmark;
    const char *vendor;
    ReliabilityCounts (*run)(const ReliabilityOptions &);
    // Workers that share the vendor's purchases, shard k drawing from the
    // seed plus k: the runs that wait longest on the clock's steps.
    int shards = 1;
};

// Corvessa: its lost create replies show in corvessa_unconfirmed. Consillion
// is the cash recycler.
const VendorRun s_vendorRuns[] = {
    {"BM_LinklyReliability", "linkly", &runLinklyReliability},
    {"BM_FiservReliability", "fiserv", &runFiservReliability},
    {"BM_AdyenReliability", "adyen", &runAdyenReliability},
    {"BM_AdyenBareReceiptReliability", "adyen_bare_receipt", &runAdyenBareReceiptReliability},
    {"BM_SupayReliability", "supay", &runSupayReliability},
    {"BM_HuePayScanReliability", "huePay_scan", &runHuePayScanReliability},
    {"BM_HuePayCodeReliability", "huePay_code", &runHuePayCodeReliability, 2},
    {"BM_SpiReliability", "spi", &runSpiReliability},
    {"BM_WorldlineReliability", "worldline", &runWorldlineReliability},
    {"BM_ConsillionReliability", "consillion", &runConsillionReliability},
    {"BM_CorvessaReliability", "corvessa", &runCorvessaReliability, 3},
};

constexpr int s_purchases = 1000;
const char *const s_workerFlag = "--reliability_worker=";
const char *const s_seedFlag = "--reliability_seed=";
const char *const s_purchasesFlag = "--reliability_purchases=";
const char *const s_countsMark = "COUNTS ";

// A reported seed can be run again through the environment.
std::uint32_t seedOfRun()
{
    const QByteArray given = qgetenv("POS_RELIABILITY_SEED");
    if (given.isEmpty())
        return std::random_device{}();
    bool ok = false;
    const std::uint32_t seed = given.toUInt(&ok);
    if (!ok) {
        std::fprintf(stderr, "POS_RELIABILITY_SEED is not a number: %s\n", given.constData());
        std::exit(2);
    }
    return seed;
}

// The worker's side: one vendor's run in a process of its own, its counts
// and its own time on one line.
int runWorker(const QString &vendor, const ReliabilityOptions &options)
{
    for (const VendorRun &entry : s_vendorRuns) {
        if (vendor != QLatin1String(entry.vendor))
            continue;
        QTemporaryDir folder;
        AppFolders::setRootForTests(folder.path());
        QElapsedTimer took;
        took.start();
        const ReliabilityCounts counts = entry.run(options);
        const double seconds = double(took.elapsed()) / 1000;
        AppFolders::setRootForTests(QString());
        std::printf("%s%d %d %d %d %d %.3f\n", s_countsMark, counts.doubleCharges,
                    counts.lostResults, counts.phantomSuccesses, counts.unconfirmed,
                    counts.purchases, seconds);
        std::fflush(stdout);
        return 0;
    }
    std::fprintf(stderr, "no reliability run for %s\n", qPrintable(vendor));
    return 2;
}

// The runs wait mostly on sockets and timers, not on the processor, so
// every vendor runs at once in worker processes of its own; each benchmark
// then waits for its workers and reports their counts and the longest
// worker's time. A worker's output (the plug-in's log) goes to a file: a
// pipe nobody reads while another worker is awaited would stall it.
struct Worker {
    std::unique_ptr<QProcess> process;
    QString output;
    // The run's own time, as the worker measured it.
    double seconds = 0;
};

struct VendorWorkers {
    std::uint32_t seed = 0;
    std::vector<Worker> workers;
};

std::map<std::string, VendorWorkers> s_workers;
std::unique_ptr<QTemporaryDir> s_outputs;

bool selected(const std::string &name, std::string filter)
{
    if (filter.empty() || filter == "all")
        return true;
    const bool negated = filter.front() == '-';
    if (negated)
        filter.erase(0, 1);
    const bool found = std::regex_search(name, std::regex(filter, std::regex::extended));
    return found != negated;
}

void startWorkers(const QString &program)
{
    s_outputs = std::make_unique<QTemporaryDir>();
    for (const VendorRun &entry : s_vendorRuns) {
        if (!selected(entry.benchmark, benchmark::GetBenchmarkFilter()))
            continue;
        VendorWorkers &vendor = s_workers[entry.benchmark];
        vendor.seed = seedOfRun();
        vendor.workers.resize(std::size_t(entry.shards));
        for (int shard = 0; shard < entry.shards; ++shard) {
            Worker &worker = vendor.workers[std::size_t(shard)];
            worker.process = std::make_unique<QProcess>();
            worker.output = s_outputs->filePath(QStringLiteral("%1_%2.log")
                                                    .arg(QLatin1String(entry.vendor))
                                                    .arg(shard));
            worker.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            worker.process->setStandardOutputFile(worker.output);
            const int purchases =
                s_purchases / entry.shards + (shard < s_purchases % entry.shards ? 1 : 0);
            worker.process->start(
                program, {QString::fromLatin1(s_workerFlag) + QLatin1String(entry.vendor),
                          QString::fromLatin1(s_seedFlag) + QString::number(vendor.seed + shard),
                          QString::fromLatin1(s_purchasesFlag) + QString::number(purchases)});
        }
    }
}

// Waits for the worker; its counts are the last line of its output.
std::optional<ReliabilityCounts> countsOf(Worker &worker)
{
    if (!worker.process)
        return std::nullopt;
    worker.process->waitForFinished(-1);
    QFile output(worker.output);
    if (!output.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<ReliabilityCounts> counts;
    while (!output.atEnd()) {
        const QByteArray line = output.readLine();
        if (!line.startsWith(s_countsMark))
            continue;
        ReliabilityCounts read;
        if (std::sscanf(line.constData() + std::strlen(s_countsMark), "%d %d %d %d %d %lf",
                        &read.doubleCharges, &read.lostResults, &read.phantomSuccesses,
                        &read.unconfirmed, &read.purchases, &worker.seconds) == 6)
            counts = read;
    }
    return counts;
}

// The vendor's counts summed over its workers, none when one gave none.
std::optional<ReliabilityCounts> countsOf(VendorWorkers &vendor, double &seconds)
{
    ReliabilityCounts sum;
    bool all = !vendor.workers.empty();
    for (Worker &worker : vendor.workers) {
        const std::optional<ReliabilityCounts> counts = countsOf(worker);
        seconds = std::max(seconds, worker.seconds);
        if (!counts) {
            all = false;
            continue;
        }
        sum.doubleCharges += counts->doubleCharges;
        sum.lostResults += counts->lostResults;
        sum.phantomSuccesses += counts->phantomSuccesses;
        sum.unconfirmed += counts->unconfirmed;
        sum.purchases += counts->purchases;
    }
    return all ? std::optional<ReliabilityCounts>(sum) : std::nullopt;
}

void reportReliability(benchmark::State &state, const VendorRun &entry)
{
    VendorWorkers &vendor = s_workers[entry.benchmark];
    std::printf("seed %u\n", vendor.seed);
    std::optional<ReliabilityCounts> found;
    double seconds = 0;
    for (auto _ : state) {
        found = countsOf(vendor, seconds);
        state.SetIterationTime(seconds);
    }
    if (!found) {
        state.SkipWithError("a worker gave no counts");
        return;
    }
    const ReliabilityCounts &counts = *found;
    const char *name = entry.vendor;
    std::printf("RESULT %s_double_charges ours=%d\n", name, counts.doubleCharges);
    std::printf("RESULT %s_lost_results ours=%d\n", name, counts.lostResults);
    std::printf("RESULT %s_phantom_successes ours=%d\n", name, counts.phantomSuccesses);
    std::printf("RESULT %s_unconfirmed ours=%d\n", name, counts.unconfirmed);
    std::printf("RESULT %s_purchases ours=%d\n", name, counts.purchases);
    std::printf("RESULT %s_seconds ours=%.0fs\n", name, seconds);
}

// The value of --name=value in the worker's arguments, or none.
const char *flagValue(int argc, char **argv, const char *flag)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
            return argv[i] + std::strlen(flag);
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    LocalZone::pinSystemZone();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (const char *vendor = flagValue(argc, argv, s_workerFlag)) {
        const char *seed = flagValue(argc, argv, s_seedFlag);
        const char *purchases = flagValue(argc, argv, s_purchasesFlag);
        return runWorker(QString::fromLatin1(vendor),
                         {.purchases = purchases ? std::atoi(purchases) : s_purchases,
                          .seed = seed ? std::uint32_t(std::strtoul(seed, nullptr, 10)) : 0});
    }
    for (const VendorRun &entry : s_vendorRuns) {
        benchmark::RegisterBenchmark(entry.benchmark,
                                     [&entry](benchmark::State &state) {
                                         reportReliability(state, entry);
                                     })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    }
    benchmark::Initialize(&argc, argv);
    QElapsedTimer whole;
    whole.start();
    startWorkers(QCoreApplication::applicationFilePath());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("RESULT reliability_whole_run_seconds ours=%.0fs\n",
                double(whole.elapsed()) / 1000);
    return 0;
}
