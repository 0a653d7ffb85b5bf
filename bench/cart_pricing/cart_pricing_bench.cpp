// Agreement prices of carts of 1, 20 and 200 lines on a priced shop of
// 100,000 products: the service end to end against the same reads by raw
// SQLite, plus the compute alone and the statements per call. The same for
// the carts' promotion rewards over 500 sell promotions, and for the cart as
// the sales screen prices it: its prices, then its promotions. Calls run
// over an unchanged database, so rules and promotions come from what the
// first call kept; the raw reads are those such a call runs, and the reads
// of a call after a write are timed beside them.

#include "pricing_catalogue_generator.h"
#include "promotion_catalogue_generator.h"

#include "support/percentiles.h"
#include "support/run_on_loop.h"
#include "support/sqlite_fill.h"

#include "config/infrastructure_options.h"
#include "data/products/rule_dates.h"
#include "provider/db_data_provider.h"
#include "provider/sqlite_page_cache.h"
#include "services/price_calculator/data/pricing_rows.h"
#include "services/price_calculator/price_calculator_service.h"
#include "services/price_calculator/service/pricing_data_loader.h"
#include "services/price_calculator/service/sell_pricing_getter.h"
#include "services/promotion_calculator/promotion_calculator_service.h"
#include "services/promotion_calculator/service/promotion_calculator.h"
#include "services/promotion_calculator/service/promotion_data_loader.h"
#include "startup/infra_global.h"
#include "startup/infrastructure_startup.h"
#include "utils/time/local_zone.h"
#include "utils/time/time_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

using BenchLoop::runOnLoop;

namespace {

using SteadyClock = std::chrono::steady_clock;

// Calls made before the timed ones. They also bring the service to the state the timed runs are
// about, with rules and promotions already kept.
constexpr int s_warmUp = 20;
// With 300 samples a p99 rests on the slowest few calls, so it varies more from run to run than
// the p50.
constexpr int s_runs = 300;
const int s_cartSizes[] = {1, 20, 200};

double millis(SteadyClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// One recorded statement with its arguments, held by value so that it can be replayed long after
// the load that issued it.
struct Statement {
    QString sql;
    SqlArgs args;
};

// The load's statements replayed on a connection of their own: prepared
// once, bound, stepped and every column read, without records or thread hop.
class RawReads {
public:
    void open(const QString &path)
    {
        // Opened for reading only: the file must exist by now, and a replay cannot change the data
        // that the service reads.
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK)
            fail("open");
        // The provider's own connections run it too.
        exec(SqlitePageCache::statement());
    }

    // Runs the list in the recorded order and returns how many column values were read. The
    // callers' timed loops consume that number so that the work is not optimised away.
    std::size_t run(const std::vector<Statement> &statements)
    {
        std::size_t values = 0;
        // One read transaction around the whole list, so the statements see the same state of the
        // file and the locks are not taken anew for each of them.
        exec("BEGIN");
        for (const Statement &s : statements) {
            sqlite3_stmt *stmt = prepared(s.sql);
            // SQLite numbers its parameters from 1 and the list counts from 0, hence the i + 1 in
            // the bindings.
            for (int i = 0; i < int(s.args.size()); ++i) {
                const Json &arg = s.args.at(i);
                if (arg.is_null()) {
                    sqlite3_bind_null(stmt, i + 1);
                } else if (arg.is_number_integer()) {
                    sqlite3_bind_int64(stmt, i + 1, arg.get<qint64>());
                } else {
                    const QByteArray text = arg.get<QString>().toUtf8();
                    // The bytes are freed at the end of this block, before the statement is
                    // stepped, so SQLite is told to make its own copy.
                    sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()),
                                      SQLITE_TRANSIENT);
                }
            }
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                for (int c = 0, n = sqlite3_column_count(stmt); c < n; ++c) {
                    // Text is fetched as text, and every other type through the double call, for
                    // which SQLite converts integers and gives 0.0 for a null.
                    if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                        benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                    else
                        benchmark::DoNotOptimize(sqlite3_column_double(stmt, c));
                    ++values;
                }
            }
            // The statement is used again in the next run. A reset alone would keep the old
            // arguments bound, so they are cleared as well.
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
        exec("COMMIT");
        return values;
    }

private:
    void exec(const char *sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(sql);
    }
    // Ends the program, as figures from a broken connection would mean nothing.
    [[noreturn]] void fail(const char *what)
    {
        std::fprintf(stderr, "raw reads: %s: %s\n", what, sqlite3_errmsg(m_db));
        std::exit(1);
    }
    sqlite3_stmt *prepared(const QString &sql) { return m_prepared.prepared(m_db, sql); }

    sqlite3 *m_db = nullptr;
    BenchSqlite::PreparedCache m_prepared;
};

// Everything about one cart size: the requests, the recorded reads, the loaded data and the
// samples. main fills the first three before the benchmarks are registered; the benchmarks then
// only append to the sample lists, in milliseconds.
struct Cart {
    int lines = 0;
    SellBillPriceMainReq request;
    // The reads of a call over an unchanged database, after an earlier call
    // kept the rules and promotions; and those of a call after a write.
    std::vector<Statement> reads;
    std::vector<Statement> unkeptReads;
    std::vector<double> unkeptRaw;
    // Counts the pricing load only, although unkeptReads also holds the promotion reads.
    DbDataProvider::StatementCounts unkeptCounts;
    // What the loader returned, so the compute benchmarks can run without the database.
    PricingDataSet data;
    std::vector<double> ours;
    std::vector<double> raw;
    std::vector<double> compute;
    DbDataProvider::StatementCounts counts;
    // The promotion call of the priced cart, and both calls together.
    SellPromotionOfferDTO promotionRequest;
    std::vector<Statement> promotionReads;
    std::vector<Statement> bothReads;
    PromotionDataSet promotionData;
    // Only a starting value; main replaces it with the policy from the settings.
    SellPromotionActivePolicyEnum policy = SellPromotionActivePolicyEnum::allAvailable;
    DbDataProvider::StatementCounts promotionCounts;
    // The number of rewards the cart earns, printed so that a reader can see the promotion runs
    // had real work to do.
    std::size_t rewards = 0;
    std::vector<double> promotionOurs;
    std::vector<double> promotionRaw;
    std::vector<double> promotionCompute;
    std::vector<double> bothOurs;
    std::vector<double> bothRaw;
    std::vector<double> bothCompute;
    // Prices of the cart taken in turns with the cart short of its last
    // line, so that no call finds the codes of the call before it.
    std::vector<double> alternatingOurs;
};

RawReads s_raw;
// Filled in main before anything is registered. The benchmarks find their cart by index and hold a
// reference to it, so the list must not grow while they run.
std::vector<Cart> s_carts;

// The whole service call, from the request until the answer is back on this thread.
void oursBench(benchmark::State &state, std::size_t index)
{
    Cart &cart = s_carts[index];
    PriceCalculatorService service;
    const auto price = [&] { return runOnLoop(service.agreementPrice(cart.request)); };
    for (int i = 0; i < s_warmUp; ++i)
        (void)price();
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        const auto answer = price();
        cart.ours.push_back(millis(SteadyClock::now() - start));
        // An empty list counts as a failure too, since the time of a cart that matched no price
        // would say nothing.
        if (!answer.hasSuccessData() || answer.data->isEmpty())
            state.SkipWithError("the cart was not priced");
    }
}

// Replays only the reads of a call that finds its rules kept, which is the state oursBench
// measures after its warm-up.
void rawBench(benchmark::State &state, std::size_t index)
{
    Cart &cart = s_carts[index];
    for (int i = 0; i < s_warmUp; ++i)
        s_raw.run(cart.reads);
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        benchmark::DoNotOptimize(s_raw.run(cart.reads));
        cart.raw.push_back(millis(SteadyClock::now() - start));
    }
}

// The pricing alone, over data loaded earlier: no statement, no thread hop. The gap between this
// and oursBench is the cost of loading and of the way there and back.
void computeBench(benchmark::State &state, std::size_t index)
{
    Cart &cart = s_carts[index];
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        benchmark::DoNotOptimize(SellPricingGetter::agreementPrice(cart.request, cart.data));
        cart.compute.push_back(millis(SteadyClock::now() - start));
    }
}

// Takes the request that main built from the priced cart, so the pricing itself is not part of
// these samples.
void promotionOursBench(benchmark::State &state, std::size_t index)
{
    Cart &cart = s_carts[index];
    PromotionCalculatorService service;
    const auto calc = [&] { return runOnLoop(service.calcPromotion(cart.promotionRequest)); };
    for (int i = 0; i < s_warmUp; ++i)
        (void)calc();
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        const auto answer = calc();
        cart.promotionOurs.push_back(millis(SteadyClock::now() - start));
        // Only a failed call is an error here. A cart that earns no reward still gives a valid
        // answer.
        if (!answer.hasSuccessData())
            state.SkipWithError("the cart's promotions were not computed");
    }
}

// Timed runs of one of the raw read lists into one of the sample lists.
void rawReadsBench(benchmark::State &state, const std::vector<Statement> &reads,
                   std::vector<double> &samples)
{
    // The list is passed in by the caller, so the same code times the promotion reads, the reads
    // of both calls and the reads after a write.
    for (int i = 0; i < s_warmUp; ++i)
        s_raw.run(reads);
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        benchmark::DoNotOptimize(s_raw.run(reads));
        samples.push_back(millis(SteadyClock::now() - start));
    }
}

// The cart as the sales screen prices it: its prices, then its promotions.
void cartOursBench(benchmark::State &state, std::size_t index)
{
    Cart &cart = s_carts[index];
    PriceCalculatorService prices;
    PromotionCalculatorService promotions;
    // The promotion request is built anew from the prices just returned, so the time covers both
    // calls and the conversion between them. A pricing call without data passes on an empty list,
    // and the check below looks at the promotion answer only.
    const auto both = [&] {
        const auto priced = runOnLoop(prices.agreementPrice(cart.request));
        return runOnLoop(promotions.calcPromotion(PromotionCatalogueGenerator::requestOf(
            cart.request, priced.data.value_or(QList<SellPriceOfferDTO>()))));
    };
    for (int i = 0; i < s_warmUp; ++i)
        (void)both();
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        const auto answer = both();
        cart.bothOurs.push_back(millis(SteadyClock::now() - start));
        if (!answer.hasSuccessData())
            state.SkipWithError("the cart was not priced");
    }
}

void promotionComputeBench(benchmark::State &state, std::size_t index)
{
    Cart &cart = s_carts[index];
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        benchmark::DoNotOptimize(
            PromotionCalculator::compute(cart.promotionRequest, cart.promotionData, cart.policy));
        cart.promotionCompute.push_back(millis(SteadyClock::now() - start));
    }
}

// Follows the same steps as cartOursBench, including the conversion of the prices into a promotion
// request, but on loaded data.
void bothComputeBench(benchmark::State &state, std::size_t index)
{
    Cart &cart = s_carts[index];
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        const auto priced = SellPricingGetter::agreementPrice(cart.request, cart.data);
        benchmark::DoNotOptimize(PromotionCalculator::compute(
            PromotionCatalogueGenerator::requestOf(
                cart.request, priced.data.value_or(QList<SellPriceOfferDTO>())),
            cart.promotionData, cart.policy));
        cart.bothCompute.push_back(millis(SteadyClock::now() - start));
    }
}

// The cart and the cart short of its last line in turns, as a sale that
// grows line by line asks: only the longer cart is timed.
void alternatingOursBench(benchmark::State &state, std::size_t index)
{
    Cart &cart = s_carts[index];
    // A copy of the request, so the longer cart that is timed keeps all its lines.
    SellBillPriceMainReq shorter = cart.request;
    // Needs a line to remove, and should leave at least one behind. main therefore registers this
    // benchmark only for carts of more than one line.
    shorter.items->removeLast();
    PriceCalculatorService service;
    for (int i = 0; i < s_warmUp; ++i) {
        (void)runOnLoop(service.agreementPrice(shorter));
        (void)runOnLoop(service.agreementPrice(cart.request));
    }
    for (auto _ : state) {
        // Keeps the shorter cart out of the library's own figure. The sample taken below leaves it
        // out in any case, as its clock starts later.
        state.PauseTiming();
        (void)runOnLoop(service.agreementPrice(shorter));
        state.ResumeTiming();
        const auto start = SteadyClock::now();
        const auto answer = runOnLoop(service.agreementPrice(cart.request));
        cart.alternatingOurs.push_back(millis(SteadyClock::now() - start));
        if (!answer.hasSuccessData() || answer.data->isEmpty())
            state.SkipWithError("the cart was not priced");
    }
}

// A write that changes no value: what calls kept is read anew after it.
void touchDatabase()
{
    // Sets one row's priority to the value it already has. It goes through the provider and not
    // through s_raw, which is opened for reading only, so the provider's side takes part in the
    // write.
    runOnLoop(DbDataProvider::instance().executeSql(QStringLiteral(
        "UPDATE gy_sellpricing_main SET priority=priority WHERE priceID=(SELECT min(priceID) FROM "
        "gy_sellpricing_main)")));
}

// The statements of one awaited load, and its counts.
template<typename Load>
std::vector<Statement> readsOf(Load load, DbDataProvider::StatementCounts &counts)
{
    // Returns the statements in the order they were recorded and sets counts to those of this load
    // alone, because the counters are cleared just before it.
    std::vector<Statement> reads;
    std::mutex mutex;
    PricingRows::setRecorderForBenchmarks([&](const QString &sql, const SqlArgs &args) {
        // The recorder can be called from another thread than the one waiting here, so the list is
        // guarded.
        const std::lock_guard lock(mutex);
        reads.push_back({sql, args});
    });
    DbDataProvider::resetStatementCounts();
    load();
    counts = DbDataProvider::statementCounts();
    // The recorder refers to the two locals above and must be removed before they go out of scope.
    // This also keeps the recording out of the timed runs.
    PricingRows::setRecorderForBenchmarks({});
    return reads;
}

} // namespace

int main(int argc, char **argv)
{
    LocalZone::pinSystemZone();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // The file stays in the build tree beside the program.
    const QString dataFolder = QCoreApplication::applicationDirPath() + "/cart_pricing_data";
    const QString dbName = QStringLiteral("cart_pricing_bench");
    // Has to come before the infrastructure starts, so that the database is placed in the build
    // tree. The path built below must lead to the same file, as the generator and the raw reads
    // open it by that path.
    qputenv("LOCALAPPDATA", QFile::encodeName(dataFolder));
    const QString dbFolder = dataFolder + "/" + dbName + "/Database";
    QDir().mkpath(dbFolder);
    const QString path = dbFolder + "/" + dbName + ".db";

    InfrastructureStartup::init([&](InfrastructureOptions &options) {
        options.providerType = ProviderTypes::local;
        options.dbAndFileSettings.dbName = dbName;
    });
    // No table definitions are passed here; the generator supplies the content of the file right
    // after.
    runOnLoop(InfrastructureStartup::initDatabase(false, {}));
    const PricingCatalogueGenerator::Shape shape;
    PricingCatalogueGenerator::ensure(path, shape);
    // Comes last of the three, since a connection for reading only cannot create a missing file.
    s_raw.open(path);

    // Prepares each cart completely before a benchmark is registered, so the recording and the
    // touching writes never fall into a timed run.
    for (const int lines : s_cartSizes) {
        Cart cart;
        cart.lines = lines;
        cart.request = PricingCatalogueGenerator::cart(shape, lines);
        // The loads' statements, captured once after a write and once after
        // a call over the unchanged database.
        const auto loadPrices = [&] {
            // Each load replaces the data, so the compute benchmarks work on what the last load
            // returned.
            cart.data =
                runOnLoop(PricingDataLoader::load(cart.request, QDateTime::currentDateTime()));
        };
        // The order is what tells the two lists apart: the write makes the first load read the
        // rules anew, and the second load finds them kept.
        touchDatabase();
        cart.unkeptReads = readsOf(loadPrices, cart.unkeptCounts);
        cart.reads = readsOf(loadPrices, cart.counts);

        // Promotions are computed on priced lines, so the cart is priced once here to build the
        // request for them.
        const auto priced = runOnLoop(PriceCalculatorService().agreementPrice(cart.request));
        cart.promotionRequest = PromotionCatalogueGenerator::requestOf(
            cart.request, priced.data.value_or(QList<SellPriceOfferDTO>()));
        cart.policy = infraOptions().parameterSettings.getRewardPolicy();
        const auto loadPromotions = [&] {
            cart.promotionData = runOnLoop(PromotionDataLoader::load(
                cart.promotionRequest, TimeText::localText(RuleDates::now())));
        };
        // The same pair of loads as for the prices. Another write is needed because the calls
        // above may have left data kept.
        touchDatabase();
        // These counts are overwritten by the second load below, so promotionCounts ends up
        // describing a call over an unchanged database.
        std::vector<Statement> unkeptPromotionReads = readsOf(loadPromotions, cart.promotionCounts);
        // From here on unkeptReads holds the reads of both calls after a write, the pricing reads
        // first.
        cart.unkeptReads.insert(cart.unkeptReads.end(), unkeptPromotionReads.begin(),
                                unkeptPromotionReads.end());
        cart.promotionReads = readsOf(loadPromotions, cart.promotionCounts);
        cart.rewards = std::size_t(
            PromotionCalculator::compute(cart.promotionRequest, cart.promotionData, cart.policy)
                .rewards->size());
        // Pricing reads and then promotion reads, the order in which cartOursBench causes them.
        cart.bothReads = cart.reads;
        cart.bothReads.insert(cart.bothReads.end(), cart.promotionReads.begin(),
                              cart.promotionReads.end());
        // The lambdas above refer to the local cart. They have done their work by now, so it can
        // be moved away.
        s_carts.push_back(std::move(cart));
    }
    for (std::size_t i = 0; i < s_carts.size(); ++i) {
        const std::string name = "cart" + std::to_string(s_carts[i].lines);
        // The index is captured by value because the lambda runs only after the loop has ended.
        // The names come out as ours/cart1, ours/cart20 and ours/cart200.
        benchmark::RegisterBenchmark(("ours/" + name).c_str(),
                                     [i](benchmark::State &state) { oursBench(state, i); })
            ->Iterations(s_runs)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("raw/" + name).c_str(),
                                     [i](benchmark::State &state) { rawBench(state, i); })
            ->Iterations(s_runs)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("compute/" + name).c_str(),
                                     [i](benchmark::State &state) { computeBench(state, i); })
            ->Iterations(s_runs)
            ->Unit(benchmark::kMillisecond);
        // A cart of one line has no shorter cart to take turns with.
        if (s_carts[i].lines > 1)
            benchmark::RegisterBenchmark(("ours_alternating/" + name).c_str(),
                                         [i](benchmark::State &state) {
                                             alternatingOursBench(state, i);
                                         })
                ->Iterations(s_runs)
                ->Unit(benchmark::kMillisecond);
    }
    for (std::size_t i = 0; i < s_carts.size(); ++i) {
        const std::string name = "cart" + std::to_string(s_carts[i].lines);
        // Registers one benchmark with the common run count and unit. It takes any callable, as
        // each lambda below has a type of its own.
        const auto add = [](const std::string &title, auto run) {
            benchmark::RegisterBenchmark(title.c_str(), run)
                ->Iterations(s_runs)
                ->Unit(benchmark::kMillisecond);
        };
        add("ours/promo_" + name, [i](benchmark::State &state) { promotionOursBench(state, i); });
        // The read list and the sample list are picked when the benchmark runs. They belong
        // together: a wrong pair would put the times under another heading.
        add("raw/promo_" + name, [i](benchmark::State &state) {
            rawReadsBench(state, s_carts[i].promotionReads, s_carts[i].promotionRaw);
        });
        add("compute/promo_" + name,
            [i](benchmark::State &state) { promotionComputeBench(state, i); });
        add("ours/both_" + name, [i](benchmark::State &state) { cartOursBench(state, i); });
        add("raw/both_" + name, [i](benchmark::State &state) {
            rawReadsBench(state, s_carts[i].bothReads, s_carts[i].bothRaw);
        });
        add("compute/both_" + name, [i](benchmark::State &state) { bothComputeBench(state, i); });
        // Raw reads only. No service run is timed after a write, so these samples are printed as
        // plain times and get no ratio.
        add("raw_unkept/both_" + name, [i](benchmark::State &state) {
            rawReadsBench(state, s_carts[i].unkeptReads, s_carts[i].unkeptRaw);
        });
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (const Cart &cart : s_carts) {
        const Summary compute = summarise(cart.compute);
        // The counts come from the load recorded over the unchanged database, so they match the
        // raw reads that were timed.
        std::printf("cart %d: %lld statements, %lld rows read per call; compute alone p50 %.3f ms, "
                    "p99 %.3f ms\n",
                    cart.lines, static_cast<long long>(cart.counts.statements),
                    static_cast<long long>(cart.counts.rowsRead), compute.p50, compute.p99);
    }
    for (const Cart &cart : s_carts) {
        // Leaves out the cart of one line, for which this was never registered, and any cart whose
        // benchmark a filter skipped.
        if (cart.alternatingOurs.empty())
            continue;
        const Summary alternating = summarise(cart.alternatingOurs);
        std::printf("cart %d priced in turns with one line fewer: p50 %.3f ms, p99 %.3f ms\n",
                    cart.lines, alternating.p50, alternating.p99);
    }
    for (const Cart &cart : s_carts) {
        const Summary unkept = summarise(cart.unkeptRaw);
        // The counts cover the pricing load alone while the times cover the reads of both calls,
        // which is why the text names them separately.
        std::printf("cart %d after a write (nothing kept): %lld pricing statements, %lld rows; "
                    "raw reads of both calls p50 %.3f ms, p99 %.3f ms\n",
                    cart.lines, static_cast<long long>(cart.unkeptCounts.statements),
                    static_cast<long long>(cart.unkeptCounts.rowsRead), unkept.p50, unkept.p99);
    }
    for (const Cart &cart : s_carts) {
        const Summary promotion = summarise(cart.promotionCompute);
        const Summary both = summarise(cart.bothCompute);
        std::printf(
            "promotions of cart %d: %zu rewards, %lld statements, %lld rows read per call; "
            "compute alone p50 %.3f ms, p99 %.3f ms; both computes p50 %.3f ms, p99 %.3f ms\n",
            cart.lines, cart.rewards, static_cast<long long>(cart.promotionCounts.statements),
            static_cast<long long>(cart.promotionCounts.rowsRead), promotion.p50, promotion.p99,
            both.p50, both.p99);
    }
    for (const Cart &cart : s_carts) {
        const Summary ours = summarise(cart.ours);
        const Summary raw = summarise(cart.raw);
        // Each ratio divides the two percentiles, so 3 ms against 2 ms prints 1.50. It prints 0.00
        // when the raw side has no samples.
        std::printf("RESULT price_cart%d_p50 ours=%.3fms raw=%.3fms ratio=%.2f\n", cart.lines,
                    ours.p50, raw.p50, raw.p50 > 0 ? ours.p50 / raw.p50 : 0.0);
        std::printf("RESULT price_cart%d_p99 ours=%.3fms raw=%.3fms ratio=%.2f\n", cart.lines,
                    ours.p99, raw.p99, raw.p99 > 0 ? ours.p99 / raw.p99 : 0.0);
    }
    // Puts the name together from its parts: promo_cart, 20 and p50 give promo_cart20_p50.
    const auto result = [](const char *measure, int lines, const char *quantile, double ours,
                           double raw) {
        std::printf("RESULT %s%d_%s ours=%.3fms raw=%.3fms ratio=%.2f\n", measure, lines, quantile,
                    ours, raw, raw > 0 ? ours / raw : 0.0);
    };
    for (const Cart &cart : s_carts) {
        const Summary ours = summarise(cart.promotionOurs);
        const Summary raw = summarise(cart.promotionRaw);
        result("promo_cart", cart.lines, "p50", ours.p50, raw.p50);
        result("promo_cart", cart.lines, "p99", ours.p99, raw.p99);
    }
    for (const Cart &cart : s_carts) {
        const Summary ours = summarise(cart.bothOurs);
        const Summary raw = summarise(cart.bothRaw);
        // The plain name cart stands for prices and promotions together, next to price_cart and
        // promo_cart for each call alone.
        result("cart", cart.lines, "p50", ours.p50, raw.p50);
        result("cart", cart.lines, "p99", ours.p99, raw.p99);
    }
    return 0;
}
