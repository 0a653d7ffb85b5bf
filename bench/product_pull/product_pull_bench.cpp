// The first product pull of a large catalogue, end to end: the cloud
// simulator's replies over loopback HTTP, read into records and written to an
// empty terminal database, against the same rows inserted with the plain
// sqlite3 API.

#include "raw_reinsert.h"
#include "sim_process.h"
#include "support/run_on_loop.h"

#include "common/app_folders.h"
#include "common/clock.h"
#include "common/io_timings.h"
#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/application/data_sync/pull_data_executor.h"
#include "provider/data_header.h"
#include "provider/db_data_provider.h"
#include "startup/infra_global.h"
#include "startup/infrastructure_startup.h"
#include "utils/time/local_zone.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <unistd.h>

namespace {

using SteadyClock = std::chrono::steady_clock;
using BenchLoop::runOnLoop;

const QString s_merchant = QStringLiteral("BENCH-MERCHANT");
constexpr qint64 s_productPage = 1000;
constexpr qint64 s_relationPage = 2000;
constexpr qint64 s_stallTickMs = 5;
// One frame: the longest the loop may be held, so that a scan made during the
// pull shows at once.
constexpr double s_frameMs = 16;

double seconds(SteadyClock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double seconds(qint64 ns)
{
    return double(ns) / 1e9;
}

// Time on a processor of one thread of this process, from the scheduler.
double threadCpuSeconds(long tid)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    return double(stat.readAll().split(' ').value(0).toLongLong()) / 1e9;
}

// The peak resident size from here on, where the kernel lets it be reset.
void resetPeakRss()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return double(line.mid(6).trimmed().split(' ').value(0).toLongLong()) / 1024.0;
    }
    return 0;
}

// A 5 ms timer on the event loop: how late it fires shows how long the loop
// was kept from turning.
class StallProbe {
public:
    void start()
    {
        m_running = true;
        arm();
    }
    void stop() { m_running = false; }
    double longestMs() const
    {
        return std::chrono::duration<double, std::milli>(m_longest).count();
    }

private:
    void arm()
    {
        m_due = SteadyClock::now() + std::chrono::milliseconds(s_stallTickMs);
        Clock::instance().startTimer(s_stallTickMs, [this] {
            m_longest = std::max(m_longest, SteadyClock::now() - m_due);
            if (m_running)
                arm();
        });
    }

    bool m_running = false;
    SteadyClock::time_point m_due;
    SteadyClock::duration m_longest{};
};

struct PullFigures {
    bool ok = false;
    QString failure;
    double wallSeconds = 0;
    IoTimings::Totals io;
    double peakRssMb = 0;
    double longestStallMs = 0;
    double mainCpuSeconds = 0;
    double dbCpuSeconds = 0;
    double simCpuSeconds = 0;
};

PullFigures s_pull;
SimProcess s_sim;
long s_dbThread = 0;

// pullOnlyBasicProductData, then the first pull of the further codes, both
// sized by the cloud's counts.
QCoro::Task<ApiResponse<int>> productPull(DataBaseSyncXService &sync)
{
    auto products = sync.pullOnlyBasicProductData();
    const ApiResponse<int> productAnswer = co_await products;
    if (!productAnswer.isSuccess())
        co_return productAnswer;
    PullDataExecutor executor(true);
    auto relations =
        executor.pullData(sync._listPullDataDefines({QStringLiteral("gy_encoding_relation")}));
    co_return co_await relations;
}

void productPullBench(benchmark::State &state)
{
    const auto sync = ServiceLocator::get<DataBaseSyncXService>();
    for (auto _ : state) {
        StallProbe probe;
        const long mainThread = gettid();
        const double mainCpu = threadCpuSeconds(mainThread);
        const double dbCpu = threadCpuSeconds(s_dbThread);
        const double simCpu = s_sim.cpuSeconds();
        resetPeakRss();
        IoTimings::reset();
        probe.start();
        const auto start = SteadyClock::now();
        const ApiResponse<int> answer = runOnLoop(productPull(*sync));
        const double wall = seconds(SteadyClock::now() - start);
        probe.stop();
        s_pull.io = IoTimings::totals();
        s_pull.peakRssMb = peakRssMb();
        s_pull.longestStallMs = probe.longestMs();
        s_pull.mainCpuSeconds = threadCpuSeconds(mainThread) - mainCpu;
        s_pull.dbCpuSeconds = threadCpuSeconds(s_dbThread) - dbCpu;
        s_pull.simCpuSeconds = s_sim.cpuSeconds() - simCpu;
        s_pull.wallSeconds = wall;
        s_pull.ok = answer.isSuccess();
        s_pull.failure = answer.code + QStringLiteral(" ") + answer.message;
        state.SetIterationTime(wall);
        if (!s_pull.ok)
            state.SkipWithError("the pull failed");
    }
}

// Rows per transaction of the pull: a page of products and its dependent
// rows are one batch each, a page of further codes another.
long long batchRows(const std::string &table, long long rows, long long productPages)
{
    static const std::vector<std::string> perProductPage{
        "gy_materialinfo",         "gy_material",
        "gy_material_unit",        "gy_materialunit_price",
        "gy_materialinfo_auxsort", "gy_material_dimensions"};
    if (std::find(perProductPage.begin(), perProductPage.end(), table) != perProductPage.end())
        return std::max(1LL, (rows + productPages - 1) / productPages);
    if (table == "gy_encoding_relation")
        return s_relationPage;
    if (table == "gy_dept_product_channel")
        return s_productPage;
    return std::max(1LL, rows);
}

} // namespace

int main(int argc, char **argv)
{
    LocalZone::pinSystemZone();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    qint64 products = 100000;
    // A smaller catalogue for a quick look; figures are taken on the full one.
    if (const QByteArray count = qgetenv("PRODUCT_PULL_BENCH_PRODUCTS"); !count.isEmpty())
        products = count.toLongLong();
    const quint64 seed = 1;

    // The simulator's store stays in the build tree beside the program.
    const QString dataFolder = QCoreApplication::applicationDirPath() + "/product_pull_data";
    QDir().mkpath(dataFolder);
    s_sim.start(dataFolder + QStringLiteral("/cloud-%1-%2.db").arg(seed).arg(products),
                dataFolder + QStringLiteral("/cloud_sim.log"), products, seed, s_merchant);

    // An empty terminal database in a folder of its own.
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    AppFolders::setRootForTests(dir.path());
    qputenv("LOCALAPPDATA", QFile::encodeName(dir.filePath(QStringLiteral("localappdata"))));
    InfrastructureStartup::init([](InfrastructureOptions &options) {
        options.providerType = ProviderTypes::local;
        options.cloudServerAddress = s_sim.baseUrl();
        options.merchantID = s_merchant;
        options.deptCode = QStringLiteral("D001");
        options.configRemoteAccessSettings([](InfrastructureRemoteAccessSettings &settings) {
            settings.buildHeaders = [](ProviderTypes type) {
                return DataHeader::buildHeaders(type);
            };
            settings.getBaseUrl = DataHeader::getBaseUrl;
        });
    });
    runOnLoop(InfrastructureStartup::initDatabase(false, {}));
    InfrastructureStartup::registerServices({});
    // The product tables of the application's auto-sync list, which the
    // product pull selects from.
    ServiceLocator::get<DataBaseSyncXService>()->setDefaultAutoSyncTableData(
        {"gy_encoding_relation", "gy_materialsort", "gy_materialinfo", "gy_dept_product_channel",
         "gy_sellpricing_main", "gy_familypromotionmain", "gy_product_promotionmain",
         "gy_sellpromotion"},
        {});
    DbDataProvider &db = DbDataProvider::instance();
    s_dbThread =
        runOnLoop(db.runInTransaction<long>([](SqliteConnection &) { return long(gettid()); }));
    const QString dbName = db.dbName();
    const QString dbFile = AppFolders::join(
        AppFolders::join(AppFolders::localApplicationData(), dbName, QStringLiteral("Database")),
        dbName + QStringLiteral(".db"));
    const std::map<std::string, long long> before = RawReinsert::rowCounts(dbFile);

    benchmark::RegisterBenchmark("product_pull", productPullBench)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    s_sim.stop();
    if (!s_pull.ok) {
        std::fprintf(stderr, "the pull failed: %s\n", qPrintable(s_pull.failure));
        return 1;
    }

    // Every row the pull added, by table.
    const std::map<std::string, long long> after = RawReinsert::rowCounts(dbFile);
    long long rows = 0;
    const long long productCount = after.count("gy_materialinfo") ? after.at("gy_materialinfo") : 0;
    const long long productPages =
        std::max(1LL, (productCount + s_productPage - 1) / s_productPage);
    std::vector<RawReinsert::Table> pulled;
    std::printf("rows written by table:\n");
    for (const auto &[table, count] : after) {
        const long long added = count - (before.count(table) ? before.at(table) : 0);
        if (table == "gy_dbversion" || added <= 0)
            continue;
        rows += added;
        pulled.push_back({table, batchRows(table, count, productPages)});
        std::printf("  %-28s %9lld  (raw batches of %lld)\n", table.c_str(), added,
                    pulled.back().batchRows);
    }

    const double ours = s_pull.wallSeconds > 0 ? double(rows) / s_pull.wallSeconds : 0;
    const IoTimings::Totals &io = s_pull.io;
    std::printf("pull: %lld rows in %.3f s = %.0f rows/s\n", rows, s_pull.wallSeconds, ours);
    std::printf("  requests %lld, bytes received %.1f MB, peak RSS %.1f MB, longest event-loop "
                "stall %.1f ms\n",
                io.requests, double(io.bytesReceived) / 1e6, s_pull.peakRssMb,
                s_pull.longestStallMs);
    std::printf("  awaiting replies %.3f s, parsing JSON %.3f s, writing %.3f s\n",
                seconds(io.awaitingNs), seconds(io.parsingNs), seconds(io.writingNs));
    std::printf("  on a processor: event-loop thread %.3f s, database thread %.3f s, cloud "
                "simulator %.3f s\n",
                s_pull.mainCpuSeconds, s_pull.dbCpuSeconds, s_pull.simCpuSeconds);

    // The connection closes on its own thread before its file is read back.
    DbDataProvider::resetForTests();
    const RawReinsert::Outcome raw =
        RawReinsert::run(dbFile, dir.filePath(QStringLiteral("raw.db")), pulled);
    const double rawRate = raw.seconds > 0 ? double(raw.rows) / raw.seconds : 0;
    std::printf("raw sqlite3: %lld rows in %.3f s = %.0f rows/s\n", raw.rows, raw.seconds, rawRate);
    std::printf("RESULT product_pull_rows_per_s ours=%.0f raw=%.0f ratio=%.3f\n", ours, rawRate,
                rawRate > 0 ? ours / rawRate : 0.0);
    std::printf("RESULT product_pull_stall_ms ours=%.1f raw=%.0f ratio=%.3f\n",
                s_pull.longestStallMs, s_frameMs, s_pull.longestStallMs / s_frameMs);

    ServiceLocator::reset();
    AppFolders::setRootForTests(QString());
    return 0;
}
