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

namespace {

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
};

// Corvessa: its lost create replies show in corvessa_unconfirmed. Consillion
// is the cash recycler.
const VendorRun s_vendorRuns[] = {
    {"BM_LinklyReliability", "linkly", &runLinklyReliability},
    {"BM_FiservReliability", "fiserv", &runFiservReliability},
    {"BM_AdyenReliability", "adyen", &runAdyenReliability},
    {"BM_SupayReliability", "supay", &runSupayReliability},
    {"BM_HuePayScanReliability", "huePay_scan", &runHuePayScanReliability},
    {"BM_HuePayCodeReliability", "huePay_code", &runHuePayCodeReliability},
    {"BM_SpiReliability", "spi", &runSpiReliability},
    {"BM_WorldlineReliability", "worldline", &runWorldlineReliability},
    {"BM_ConsillionReliability", "consillion", &runConsillionReliability},
    {"BM_CorvessaReliability", "corvessa", &runCorvessaReliability},
};

constexpr int s_purchases = 1000;
const char *const s_workerFlag = "--reliability_worker=";
const char *const s_seedFlag = "--reliability_seed=";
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
// on one line.
int runWorker(const QString &vendor, std::uint32_t seed)
{
    for (const VendorRun &entry : s_vendorRuns) {
        if (vendor != QLatin1String(entry.vendor))
            continue;
        QTemporaryDir folder;
        AppFolders::setRootForTests(folder.path());
        const ReliabilityCounts counts = entry.run({.purchases = s_purchases, .seed = seed});
        AppFolders::setRootForTests(QString());
        std::printf("%s%d %d %d %d %d\n", s_countsMark, counts.doubleCharges, counts.lostResults,
                    counts.phantomSuccesses, counts.unconfirmed, counts.purchases);
        std::fflush(stdout);
        return 0;
    }
    std::fprintf(stderr, "no reliability run for %s\n", qPrintable(vendor));
    return 2;
}

// The runs wait mostly on sockets and timers, not on the processor, so
// every vendor runs at once in a worker process of its own; each benchmark
// then waits for its worker and reports its counts and its own time. A
// worker's output (the plug-in's log) goes to a file: a pipe nobody reads
// while another worker is awaited would stall it.
struct Worker {
    std::uint32_t seed = 0;
    std::unique_ptr<QProcess> process;
    QString output;
    QElapsedTimer started;
    double seconds = 0;
};

std::map<std::string, Worker> s_workers;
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
        Worker &worker = s_workers[entry.benchmark];
        worker.seed = seedOfRun();
        worker.process = std::make_unique<QProcess>();
        worker.output = s_outputs->filePath(QLatin1String(entry.vendor) + QStringLiteral(".log"));
        worker.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        worker.process->setStandardOutputFile(worker.output);
        worker.started.start();
        worker.process->start(program,
                              {QString::fromLatin1(s_workerFlag) + QLatin1String(entry.vendor),
                               QString::fromLatin1(s_seedFlag) + QString::number(worker.seed)});
    }
}

// Waits for the worker; its counts are the last line of its output.
std::optional<ReliabilityCounts> countsOf(Worker &worker)
{
    if (!worker.process)
        return std::nullopt;
    worker.process->waitForFinished(-1);
    worker.seconds = double(worker.started.elapsed()) / 1000;
    QFile output(worker.output);
    if (!output.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<ReliabilityCounts> counts;
    while (!output.atEnd()) {
        const QByteArray line = output.readLine();
        if (!line.startsWith(s_countsMark))
            continue;
        ReliabilityCounts read;
        if (std::sscanf(line.constData() + std::strlen(s_countsMark), "%d %d %d %d %d",
                        &read.doubleCharges, &read.lostResults, &read.phantomSuccesses,
                        &read.unconfirmed, &read.purchases) == 5)
            counts = read;
    }
    return counts;
}

void reportReliability(benchmark::State &state, const VendorRun &entry)
{
    Worker &worker = s_workers[entry.benchmark];
    std::printf("seed %u\n", worker.seed);
    std::optional<ReliabilityCounts> found;
    for (auto _ : state) {
        found = countsOf(worker);
        state.SetIterationTime(worker.seconds);
    }
    if (!found) {
        state.SkipWithError("the worker gave no counts");
        return;
    }
    const ReliabilityCounts &counts = *found;
    const char *vendor = entry.vendor;
    std::printf("RESULT %s_double_charges ours=%d\n", vendor, counts.doubleCharges);
    std::printf("RESULT %s_lost_results ours=%d\n", vendor, counts.lostResults);
    std::printf("RESULT %s_phantom_successes ours=%d\n", vendor, counts.phantomSuccesses);
    std::printf("RESULT %s_unconfirmed ours=%d\n", vendor, counts.unconfirmed);
    std::printf("RESULT %s_purchases ours=%d\n", vendor, counts.purchases);
    std::printf("RESULT %s_seconds ours=%.0fs\n", vendor, worker.seconds);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc >= 2 && std::strncmp(argv[1], s_workerFlag, std::strlen(s_workerFlag)) == 0) {
        const QString vendor = QString::fromLatin1(argv[1] + std::strlen(s_workerFlag));
        std::uint32_t seed = 0;
        if (argc >= 3 && std::strncmp(argv[2], s_seedFlag, std::strlen(s_seedFlag)) == 0)
            seed = std::uint32_t(std::strtoul(argv[2] + std::strlen(s_seedFlag), nullptr, 10));
        return runWorker(vendor, seed);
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
