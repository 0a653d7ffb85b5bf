// The barcode lookup of the sales screen on a million products: the whole
// service path (request record, action dispatch, statement build, worker hop,
// rows read into MaterialChooseInfoDTO) against the same statement run
// straight through the sqlite3 API on the same file.

#include "support/catalogue_generator.h"
#include "support/percentiles.h"
#include "support/raw_lookup.h"
#include "support/run_on_loop.h"

#include "config/infrastructure_options.h"
#include "data/products/dept_product_sales_channel_brief.h"
#include "data/products/encoding_relation_brief.h"
#include "data/products/material_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_sort_brief.h"
#include "data/products/material_unit_brief.h"
#include "dataservices/data_service_manager.h"
#include "dataservices/data_service_registrations.h"
#include "dataservices/material_info_data_service.h"
#include "startup/infra_global.h"
#include "startup/infrastructure_startup.h"
#include "utils/time/local_zone.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Both the number of timed runs and the number of codes drawn for each class, so a timed pass goes
// through its code list exactly once.
constexpr int s_lookups = 5000;
constexpr int s_warmUp = 500;

using BenchLoop::runOnLoop;

// One kind of lookup to measure. main fills these by position, so the order of the members
// matters. expectRows says whether the codes must be found or must be missed.
struct LookupClass {
    const char *name;
    QStringList codes;
    bool withDept = false;
    bool withChannels = false;
    bool expectRows = true;
};

// The service side and the raw side both take their query from here, so they are asked for the
// same thing.
MaterialBarcodeQuery queryOf(const LookupClass &c, const QString &code)
{
    MaterialBarcodeQuery query;
    query.barCode = code;
    if (c.withDept)
        query.deptCode = CatalogueGenerator::s_deptCode;
    if (c.withChannels)
        query.salesChannels = QStringList{CatalogueGenerator::s_channelCode};
    return query;
}

// Latencies in microseconds, per class and side.
struct Latencies {
    std::vector<double> service;
    std::vector<double> reference;
};
// Keyed by the class name. Adding a class does not move the other entries, so a benchmark can hold
// a reference to its list while it runs.
std::map<std::string, Latencies> s_latencies;
std::vector<double> s_floor;

double micros(SteadyClock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// One raw connection serves the reference runs, the floor and the printed plans.
BenchRaw::RawLookup s_raw;
// Filled in main before the benchmarks are registered. They keep only an index into it, so its
// order must stay as it is from then on.
std::vector<LookupClass> s_classes;

// The service's own rule: a 12-digit code that finds nothing is tried again
// with its lost leading zero.
std::size_t referenceLookup(const LookupClass &c, const QString &code)
{
    // The query keeps the code as it was typed, also for the second try; only the code handed to
    // the statement builder gains the zero.
    const MaterialBarcodeQuery query = queryOf(c, code);
    std::size_t rows = s_raw.run(MaterialInfoDataService::buildBarCodeStatement(code, query));
    // The retry12 class takes this path: unit 200 is stored as 0100000000200 and looked up as
    // 100000000200, so the first statement finds nothing and the second one finds it. Such a
    // sample holds the time of two statements.
    if (rows == 0 && code.size() == 12)
        rows = s_raw.run(
            MaterialInfoDataService::buildBarCodeStatement(QStringLiteral("0") + code, query));
    return rows;
}

// Times the lookup as a caller sees it, from building the query until the answer is back on this
// thread's loop.
void serviceBench(benchmark::State &state, std::size_t index)
{
    const LookupClass &c = s_classes[index];
    MaterialInfoDataService service;
    // Returns the number of rows, or -1 when the call failed, so that a failure is not taken for a
    // code without a match.
    const auto lookUp = [&](int i) {
        const auto answer = runOnLoop(
            service.queryMaterialChooseByBarCode(queryOf(c, c.codes[i % c.codes.size()])));
        return answer.isSuccess() ? answer.data.value_or(QList<MaterialChooseInfoDTO>()).size()
                                  : -1;
    };
    // Untimed, to fill caches and get past first-call work. It uses the first 500 codes, and the
    // timed loop starts again at code 0.
    for (int i = 0; i < s_warmUp; ++i)
        lookUp(i);
    // Looked up once here, which also creates the entry, so that the search in the map stays out
    // of the samples.
    std::vector<double> &latencies = s_latencies[c.name].service;
    int i = 0;
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        const qsizetype rows = lookUp(i++);
        latencies.push_back(micros(SteadyClock::now() - start));
        // A miss is the right answer for the miss13 class and an error for the others, so the
        // result is held against expectRows and not simply against zero.
        if (rows < 0 || (rows > 0) != c.expectRows)
            state.SkipWithError("the lookup answered unexpectedly");
    }
}

// Walks the same codes in the same order and with the same warm-up as serviceBench, so that the
// two lists of a class can be compared.
void referenceBench(benchmark::State &state, std::size_t index)
{
    const LookupClass &c = s_classes[index];
    for (int i = 0; i < s_warmUp; ++i)
        referenceLookup(c, c.codes[i % c.codes.size()]);
    std::vector<double> &latencies = s_latencies[c.name].reference;
    int i = 0;
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        const std::size_t rows = referenceLookup(c, c.codes[i++ % c.codes.size()]);
        latencies.push_back(micros(SteadyClock::now() - start));
        if ((rows > 0) != c.expectRows)
            state.SkipWithError("the lookup answered unexpectedly");
    }
}

// The least a lookup can cost here: one statement on one table that returns one column, over the
// same connection as the reference runs.
void floorBench(benchmark::State &state)
{
    const SqlStatement probe{
        QStringLiteral(
            "SELECT materialCode FROM gy_material_unit WHERE barCode = ? COLLATE NOCASE"),
        {}};
    // Takes the first class, which must therefore be the one with plain unit barcodes.
    const QStringList &codes = s_classes.front().codes;
    int i = 0;
    for (auto _ : state) {
        // The statement is copied and given its code before the clock starts, so only the run
        // itself is timed.
        SqlStatement statement = probe;
        statement.args.append(Json(codes[i++ % codes.size()]));
        const auto start = SteadyClock::now();
        benchmark::DoNotOptimize(s_raw.run(statement));
        s_floor.push_back(micros(SteadyClock::now() - start));
    }
}

// The same six tables that the generator creates in the file.
std::vector<TableDefine> productDefines()
{
    return {MaterialInfoBrief::tableDefine(), MaterialUnitBrief::tableDefine(),
            MaterialBrief::tableDefine(),     EncodingRelationBrief::tableDefine(),
            MaterialSortBrief::tableDefine(), DeptProductSalesChannelBrief::tableDefine()};
}

} // namespace

int main(int argc, char **argv)
{
    LocalZone::pinSystemZone();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // The file stays in the build tree beside the program.
    const QString dataFolder = QCoreApplication::applicationDirPath() + "/barcode_lookup_data";
    const QString dbName = QStringLiteral("barcode_bench");
    // Set before the infrastructure starts, so that its data folder lies in the build tree. The
    // folder and file name put together below must be the ones the provider uses, or the two sides
    // would read different files.
    qputenv("LOCALAPPDATA", QFile::encodeName(dataFolder));
    const QString dbFolder = dataFolder + "/" + dbName + "/Database";
    QDir().mkpath(dbFolder);
    const QString path = dbFolder + "/" + dbName + ".db";

    CatalogueGenerator::Shape shape;
    // A smaller shop for a quick look; figures are taken on the full one.
    if (const QByteArray products = qgetenv("BARCODE_BENCH_PRODUCTS"); !products.isEmpty())
        shape.products = products.toInt();
    // A count taken from the environment must be a whole number of at least 2. samples draws unit
    // numbers below it until one is not a multiple of 100, and with a single product only 0 could
    // come up.
    CatalogueGenerator::ensure(path, shape);

    InfrastructureStartup::init([&](InfrastructureOptions &options) {
        options.providerType = ProviderTypes::local;
        options.dbAndFileSettings.dbName = dbName;
    });
    runOnLoop(InfrastructureStartup::initDatabase(false, productDefines()));
    registerTableDataServices(dataServiceManager());
    // Opened after the file is filled and the database is started, so the raw side reads the
    // finished tables.
    s_raw.open(path);

    const CatalogueGenerator::Samples samples = CatalogueGenerator::samples(shape, s_lookups);
    // The flags stand for department, channels and expected rows, in this order. "unit" has to
    // stay first because floorBench takes its codes from the front.
    s_classes = {
        {"unit", samples.unitBarCodes},
        {"product", samples.productBarCodes},
        {"identity_case", samples.identityCodesOtherCase},
        {"further", samples.furtherCodes, true},
        {"miss13", samples.misses, false, false, false},
        {"retry12", samples.twelveDigitCodes},
        {"unit_channel", samples.unitBarCodes, false, true},
    };
    // The lambdas capture the index by value, since they run later, after this loop has ended.
    for (std::size_t i = 0; i < s_classes.size(); ++i) {
        const std::string name = s_classes[i].name;
        benchmark::RegisterBenchmark(("service/" + name).c_str(),
                                     [i](benchmark::State &state) { serviceBench(state, i); })
            ->Iterations(s_lookups)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("reference/" + name).c_str(),
                                     [i](benchmark::State &state) { referenceBench(state, i); })
            ->Iterations(s_lookups)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("floor/unit_probe", floorBench)
        ->Iterations(s_lookups)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Prints how SQLite runs the statement for the first code of each class. For retry12 this is
    // the first try, without the added zero.
    for (const LookupClass &c : s_classes) {
        const SqlStatement statement = MaterialInfoDataService::buildBarCodeStatement(
            c.codes.front(), queryOf(c, c.codes.front()));
        std::printf("plan %s:\n", c.name);
        for (const QString &step : s_raw.plan(statement))
            std::printf("  %s\n", step.toUtf8().constData());
    }
    const Summary floor = summarise(s_floor);
    std::printf("floor unit probe: p50 %.1f us, p99 %.1f us, max %.1f us\n", floor.p50, floor.p99,
                floor.max);
    std::printf("%-14s %10s %10s %10s %10s %10s %10s %8s %8s\n", "class", "svc p50", "svc p99",
                "svc max", "ref p50", "ref p99", "ref max", "x p50", "x p99");
    for (const LookupClass &c : s_classes) {
        // Gives empty lists when a filter left the benchmarks of this class out, hence the checks
        // for zero before each division.
        const Latencies &l = s_latencies[c.name];
        const Summary ours = summarise(l.service);
        const Summary raw = summarise(l.reference);
        // The last two columns divide one side's percentile by the other's; they are not
        // percentiles of a ratio taken per lookup.
        std::printf("%-14s %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f %8.2f %8.2f\n", c.name,
                    ours.p50, ours.p99, ours.max, raw.p50, raw.p99, raw.max,
                    raw.p50 > 0 ? ours.p50 / raw.p50 : 0.0, raw.p99 > 0 ? ours.p99 / raw.p99 : 0.0);
    }
    for (const LookupClass &c : s_classes) {
        const Latencies &l = s_latencies[c.name];
        const Summary ours = summarise(l.service);
        const Summary raw = summarise(l.reference);
        std::printf("RESULT barcode_%s_p50 ours=%.1fus raw=%.1fus ratio=%.2f\n", c.name, ours.p50,
                    raw.p50, raw.p50 > 0 ? ours.p50 / raw.p50 : 0.0);
        std::printf("RESULT barcode_%s_p99 ours=%.1fus raw=%.1fus ratio=%.2f\n", c.name, ours.p99,
                    raw.p99, raw.p99 > 0 ? ours.p99 / raw.p99 : 0.0);
    }
    return 0;
}
