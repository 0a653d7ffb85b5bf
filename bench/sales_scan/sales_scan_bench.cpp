// A scan on the sales screen's controller over a million products: lookup,
// attachments, the selection flow, the line, its agreement price, the
// promotion pass over the cart and the totals, against the same codes' raw
// lookup through the sqlite3 API on the same file.

#include "support/catalogue_generator.h"
#include "support/percentiles.h"
#include "support/raw_lookup.h"
#include "support/run_on_loop.h"
#include "support/loopback_node.h"

#include "api_server/data_service_api_handler.h"

#include "common/service_locator.h"
#include "common/io_timings.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "data/common/json_number.h"
#include "data/basic/customer_brief.h"
#include "data/basic/ware_house_brief.h"
#include "data/business/sales_order_local.h"
#include "data/products/dept_product_sales_channel_brief.h"
#include "data/products/encoding_relation_brief.h"
#include "data/products/family_promotion_main_brief.h"
#include "data/products/material_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_sort_brief.h"
#include "data/products/material_unit_brief.h"
#include "data/products/material_unit_price_brief.h"
#include "data/products/product_among_dto.h"
#include "data/products/product_promotion_dto.h"
#include "data/products/sell_price_item_brief.h"
#include "data/products/sell_price_item_material_brief.h"
#include "data/products/sell_price_main_brief.h"
#include "data/products/sell_promotion_dto.h"
#include "dataservices/data_service_manager.h"
#include "dataservices/data_service_registrations.h"
#include "dataservices/material_info_data_service.h"
#include "modules/sale/home/home_controller.h"
#include "modules/sale/home/sales_dialogs.h"
#include "provider/data_header.h"
#include "provider/db_data_provider.h"
#include "provider/network_access.h"
#include "services/price_calculator/service/price_calculator_api_handler.h"
#include "services/print_job/print_api_handler.h"
#include "services/promotion_calculator/service/sell_promotion_api_handler.h"
#include "services/sequence/service/sequence_api_handler.h"
#include "startup/infra_global.h"
#include "startup/infrastructure_startup.h"
#include "utils/time/local_zone.h"

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;
using BenchLoop::runOnLoop;

// Fewer for a look under a profiler (SALES_SCAN_SCANS); figures are taken on 5000.
int s_scans = 5000;
// Scans made before the timed loop and left out of the figures. Keep it a multiple of s_orderSize:
// drawCodes starts a new order at each multiple of 50 from draw 0, scanBench from draw 500, and
// the two agree only because 500 is such a multiple.
constexpr int s_warmUp = 500;
// Scans per order. drawCodes and the benchmarks both cut the draws by it, so a repeated code is
// one that was scanned on the order still open.
constexpr int s_orderSize = 50;
// Lines on the cart before each timed scan, which then adds the 200th.
constexpr int s_bigCart = 199;
constexpr int s_bigCartScans = 500;

// Being noreturn, it lets the overrides below do without a return value. They contain no co_await
// or co_return, so they're plain functions and the abort happens at the call itself, before any
// task exists.
[[noreturn]] void abortAsk(const char *dialog)
{
    std::fprintf(stderr, "sales scan: the scan opened a dialog (%s)\n", dialog);
    std::abort();
}

// A scan that opens any dialog is no scan of this bench.
class AbortingDialogs : public SalesDialogs {
public:
    // The key of the message is printed, so stderr names the very dialog that was asked for.
    // Dialogs without a text use a fixed word instead.
    QCoro::Task<bool> confirm(SalesText message, SalesText) override { abortAsk(message.key.toUtf8().constData()); }
    QCoro::Task<> message(SalesText message, SalesText) override { abortAsk(message.key.toUtf8().constData()); }
    void toast(SalesText message) override { abortAsk(message.key.toUtf8().constData()); }
    // The loading indicator asks nothing of the user, so showing and hiding it is allowed and does
    // nothing.
    void showLoading(SalesText) override {}
    void dismissLoading() override {}
    QCoro::Task<std::optional<int>> select(SalesText, QList<SalesChoice>) override { abortAsk("select"); }
    QCoro::Task<std::optional<QString>> textInput(SalesText, QString) override { abortAsk("text"); }
    QCoro::Task<std::optional<QString>> weightInput() override { abortAsk("weight"); }
    QCoro::Task<std::optional<MaterialUnitBrief>> selectUnit(MaterialAttach, QString) override
    {
        abortAsk("unit");
    }
    QCoro::Task<std::optional<UnitConversionAnswer>> convertUnit(QList<MaterialUnitBrief>, MaterialUnitBrief,
                                                                 double, bool) override
    {
        abortAsk("convert");
    }
    QCoro::Task<std::optional<MaterialBrief>> selectVariant(MaterialAttach, QString) override
    {
        abortAsk("variant");
    }
    QCoro::Task<std::optional<MaterialChooseInfoDTO>> selectItem(QList<MaterialChooseInfoDTO>, int) override
    {
        abortAsk("item");
    }
    QCoro::Task<std::optional<QList<SalesSerialSubDTO>>> serialEntry(qint64, QList<SalesSerialSubDTO>) override
    {
        abortAsk("serial");
    }
    QCoro::Task<ScaleAlertChoice> scaleAlert() override { abortAsk("scale"); }
    QCoro::Task<double> priceInput(SalesOrderItemDTO) override { abortAsk("price"); }
    QCoro::Task<std::optional<CustomerItem>> customerSearch() override { abortAsk("customer search"); }
    QCoro::Task<std::optional<bool>> customerDetail(CustomerItem, std::optional<MemberDetailDTO>, bool) override
    {
        abortAsk("customer detail");
    }
};

// Keeps the fraction of a millisecond; a cast to whole milliseconds would lose most of a short
// lookup.
double millis(SteadyClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// One scan to make. repeat marks a code picked from those already on the same order, which sends
// its times to the merge figures as well.
struct Draw {
    QString code;
    bool repeat = false;
};

// Times in milliseconds, one entry on each side per scan. The two sides are summarised separately,
// so a printed ratio compares percentiles and not single scans.
struct Figures {
    std::vector<double> ours;
    std::vector<double> raw;
};

BenchRaw::RawLookup s_raw;
// One controller shared by the three benchmarks, each of which opens a new order before its timed
// scans.
std::shared_ptr<HomeController> s_home;
std::vector<Draw> s_draws;
// Codes for the big cart, 199 to build it and 500 to time, filled by drawCodes and read from the
// front.
QStringList s_freshCodes;
Figures s_all;
Figures s_merge;
Figures s_bigCartFigures;
Figures s_nodeFigures;
// Number of requests each scan sent to the node, and so also the number of bare round trips it was
// set against.
std::vector<double> s_nodeRequests;
constexpr int s_nodeScans = 500;
std::vector<double> s_lookupPart;
std::vector<double> s_pricePart;
std::vector<double> s_promotionPart;
std::vector<double> s_statements;

// Used for the raw statement and for the controller's lookup in measureParts, so both ask with the
// same department, channel and identity codes.
MaterialBarcodeQuery queryOf(const QString &code)
{
    MaterialBarcodeQuery query;
    query.barCode = code;
    query.deptCode = CatalogueGenerator::s_deptCode;
    query.salesChannels = QStringList{CatalogueGenerator::s_channelCode};
    query.channelIdentityCodes = QStringList{QStringLiteral("POS-SALE")};
    return query;
}

// The service's own rule: a 12-digit code that finds nothing is tried again
// with its lost leading zero.
std::size_t rawLookup(const QString &code)
{
    // When the retry is needed, both statements belong to one raw sample, as the caller's clock
    // runs around the whole function.
    const MaterialBarcodeQuery query = queryOf(code);
    std::size_t rows = s_raw.run(MaterialInfoDataService::buildBarCodeStatement(code, query));
    if (rows == 0 && code.size() == 12)
        rows = s_raw.run(MaterialInfoDataService::buildBarCodeStatement(QStringLiteral("0") + code, query));
    return rows;
}

// Runs each code through the raw lookup and keeps those with exactly one row. scanBench stops on
// any other count, so codes that find nothing or several rows must be gone before the draw.
QStringList oneRowCodes(const QStringList &codes)
{
    QStringList kept;
    for (const QString &code : codes)
        if (rawLookup(code) == 1)
            kept.append(code);
    return kept;
}

// 70 % unit barcodes, 10 % 12-digit codes, 10 % identity codes in another
// case, 10 % a code already on the order (a merge).
std::vector<Draw> drawCodes(const CatalogueGenerator::Samples &samples, int count)
{
    // These lookups go through s_raw, so the raw connection must be open before the codes are
    // drawn.
    const QStringList units = oneRowCodes(samples.unitBarCodes);
    const QStringList twelve = oneRowCodes(samples.twelveDigitCodes);
    const QStringList identity = oneRowCodes(samples.identityCodesOtherCase);
    std::fprintf(stderr, "codes with one row: unit %lld of %lld, 12-digit %lld, identity %lld\n",
                 qlonglong(units.size()), qlonglong(samples.unitBarCodes.size()), qlonglong(twelve.size()),
                 qlonglong(identity.size()));
    // The draw below takes indexes modulo the size of each list, which an empty list would turn
    // into a division by zero.
    if (units.isEmpty() || twelve.isEmpty() || identity.isEmpty()) {
        std::fprintf(stderr, "sales scan: a class of codes has no code with one row\n");
        std::exit(1);
    }
    // A fixed seed gives the same draws on each run. The engine's output is set by the C++
    // standard, and taking it modulo 10 avoids the distributions, whose results may differ between
    // libraries.
    std::mt19937_64 random(7);
    std::vector<Draw> draws;
    QStringList onOrder;
    int u = 0, t = 0, d = 0;
    for (int i = 0; i < count; ++i) {
        // Mirrors the newOrder calls of the benchmarks: after draw 49 the order is closed, so draw
        // 50 can't be a repeat.
        if (i % s_orderSize == 0)
            onOrder.clear();
        const int kind = int(random() % 10);
        Draw draw;
        // Of the values 0 to 9, 9 is a repeat, 8 a 12-digit code, 7 an identity code and 0 to 6 a
        // unit barcode. On an empty order a 9 falls through to the unit barcodes, since there's
        // nothing to repeat.
        if (kind == 9 && !onOrder.isEmpty()) {
            draw.code = onOrder.at(int(random() % quint64(onOrder.size())));
            draw.repeat = true;
        } else if (kind == 8) {
            // The running index wraps at the end of the list, so a short list is gone through
            // again rather than overrun.
            draw.code = twelve.at(t++ % twelve.size());
        } else if (kind == 7) {
            draw.code = identity.at(d++ % identity.size());
        } else {
            draw.code = units.at(u++ % units.size());
        }
        // Repeats are appended too, so a code scanned twice is more likely to be picked once more.
        onOrder.append(draw.code);
        draws.push_back(draw);
    }
    // Goes on from where the draws stopped in the unit barcodes. The 699 codes differ from one
    // another as long as the list has at least that many; with fewer it wraps and some come twice.
    for (int i = 0; i < s_bigCart + s_bigCartScans; ++i)
        s_freshCodes.append(units.at(u++ % units.size()));
    return draws;
}

// Says on stderr why a scan gave no priced line, once.
bool refused(const QString &code, const char *why)
{
    // Static, so only the first refusal of the whole process is printed; that's the one that
    // explains a stopped benchmark.
    static bool told = false;
    if (!told)
        std::fprintf(stderr, "sales scan: %s: %s\n", code.toUtf8().constData(), why);
    told = true;
    // Always false, so that a caller can report and fail in one return statement.
    return false;
}

// Makes one scan through the controller and checks that it left a priced order: a line, a
// promotion result and a price above zero on the last line. The checks run inside the timed span,
// but they only read the model in memory.
bool scanned(const QString &code)
{
    if (!runOnLoop(s_home->onScanBarCode(code, false)))
        return refused(code, "the scan answered false");
    const OrderViewModel &order = *s_home->orderModel;
    if (order.orderItemList.isEmpty())
        return refused(code, "no line");
    if (!order.rewardResult)
        return refused(code, "no promotion result");
    const OrderLine line = order.orderItemList.last();
    // A missing price and a price of zero both count as failure, so a scan that skipped the
    // pricing can't pass as a fast one.
    if (!line->price || JsonNumbers::orZero(line->price) <= 0)
        return refused(code, "no price");
    return true;
}

// The parts of the last scan again, on the cart as it stands.
void measureParts(const QString &code)
{
    // Each part is run again on its own after the full scan, with the cart that scan left. The
    // results go to lists apart from the scan's figures, so the parts needn't add up to the scan
    // time.
    auto start = SteadyClock::now();
    const auto rows = runOnLoop(s_home->getProductOneByBarCode(queryOf(code)));
    s_lookupPart.push_back(millis(SteadyClock::now() - start));
    benchmark::DoNotOptimize(rows);
    const OrderLine line = s_home->orderModel->orderItemList.last();
    start = SteadyClock::now();
    // Priced at the quantity the line has now, which after a merge covers the earlier scans too.
    runOnLoop(s_home->fetchAndSetProductSalesPrice(line, JsonNumbers::orZero(line->quantity), false));
    s_pricePart.push_back(millis(SteadyClock::now() - start));
    start = SteadyClock::now();
    // Takes the cart as a whole, so its time depends on how many lines the order has gathered so
    // far.
    runOnLoop(s_home->calculatePromotion());
    s_promotionPart.push_back(millis(SteadyClock::now() - start));
}

// Times scans on carts that grow to at most 50 lines. Each scan is followed, with the benchmark's
// clock paused, by the raw lookup of the same code and by the rerun of its parts, so scan and
// reference come in turns on the same database.
void scanBench(benchmark::State &state)
{
    for (int i = 0; i < s_warmUp; ++i) {
        if (i % s_orderSize == 0)
            runOnLoop(s_home->newOrder());
        // Draws 0 to 499 go here; a failure ends the benchmark before its loop has started.
        if (!scanned(s_draws[std::size_t(i)].code)) {
            state.SkipWithError("a warm-up scan failed");
            return;
        }
    }
    // The timed part begins at draw 500. main makes s_scans + s_warmUp draws and registers s_scans
    // iterations, so the index stays within the list.
    std::size_t i = s_warmUp;
    for (auto _ : state) {
        // Counted from the first timed scan, so that scan opens an order of its own. Opening the
        // order is kept out of the timing.
        if ((i - s_warmUp) % s_orderSize == 0) {
            state.PauseTiming();
            runOnLoop(s_home->newOrder());
            state.ResumeTiming();
        }
        const Draw &draw = s_draws[i++];
        // Reset directly before the scan, so the statements of newOrder and of the last
        // measureParts aren't counted in.
        DbDataProvider::resetStatementCounts();
        auto start = SteadyClock::now();
        const bool ok = scanned(draw.code);
        const double ours = millis(SteadyClock::now() - start);
        state.PauseTiming();
        // Read before measureParts, whose calls go through the controller again and would raise
        // the count.
        s_statements.push_back(double(DbDataProvider::statementCounts().statements));
        start = SteadyClock::now();
        const std::size_t rows = rawLookup(draw.code);
        const double raw = millis(SteadyClock::now() - start);
        s_all.ours.push_back(ours);
        s_all.raw.push_back(raw);
        // A merge is entered in s_all as well, so the overall figures cover the full mix of codes.
        if (draw.repeat) {
            s_merge.ours.push_back(ours);
            s_merge.raw.push_back(raw);
        }
        measureParts(draw.code);
        state.ResumeTiming();
        // SkipWithError doesn't leave the loop by itself; the break does.
        if (!ok || rows != 1) {
            state.SkipWithError("a scan did not give a priced line");
            break;
        }
    }
}

// Builds a cart of 199 fresh codes once and then times each scan as the next line on it. The added
// line is taken off after every scan, so all samples meet the same cart size.
void bigCartBench(benchmark::State &state)
{
    runOnLoop(s_home->newOrder());
    int next = 0;
    // The index lives on after this loop: codes 0 to 198 build the cart and the timed scans go on
    // at 199.
    for (; next < s_bigCart; ++next)
        if (!scanned(s_freshCodes.at(next))) {
            state.SkipWithError("the cart could not be built");
            return;
        }
    // Read from the order and not taken as 199, since a code that came twice may have merged into
    // an existing line.
    const qsizetype cartLines = s_home->orderModel->orderItemList.size();
    for (auto _ : state) {
        const QString code = s_freshCodes.at(next++);
        auto start = SteadyClock::now();
        const bool ok = scanned(code);
        const double ours = millis(SteadyClock::now() - start);
        state.PauseTiming();
        start = SteadyClock::now();
        rawLookup(code);
        s_bigCartFigures.raw.push_back(millis(SteadyClock::now() - start));
        s_bigCartFigures.ours.push_back(ours);
        // Back to the 199 lines the next scan starts from.
        OrderViewModel &order = *s_home->orderModel;
        while (order.orderItemList.size() > cartLines)
            order.orderItemList.removeLast();
        // The raw lookup and the trimming above lie between pause and resume and don't enter the
        // benchmark's own time.
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("a scan on the big cart failed");
            break;
        }
    }
}

// One bare round trip to the node on the client's own connections: the
// status route, which reads nothing.
bool nodeRoundTrip(const LoopbackNode &node)
{
    HttpRequestSpec spec;
    spec.method = "GET";
    spec.url = QUrl(node.url(QStringLiteral("/Status/Version")));
    // The request is tied to the fingerprint of this very node.
    spec.peerPin = node.fingerprint();
    // Goes through the shared network access, so the bare trip is timed on the same client side as
    // the scan's own requests.
    const RawHttpReply reply = runOnLoop(NetworkAccess::shared()->send(std::move(spec)));
    return reply.statusCode == 200;
}

// The same scans as a client terminal of a server node on loopback makes
// them, against as many bare round trips to the node as each scan made.
void nodeBench(benchmark::State &state)
{
    // Static, so the node is set up once even when the library calls this function again, and it
    // stays up between the calls.
    static std::unique_ptr<LoopbackNode> node;
    if (!node) {
        // A client terminal knows its merchant and department, or the node
        // refuses its calls; and a node serves prices and promotions too.
        infraOptions().merchantID = QStringLiteral("M1");
        infraOptions().deptCode = CatalogueGenerator::s_deptCode;
        // As the terminal sets them up: the providers find their addresses and
        // headers through these.
        infraOptions().configRemoteAccessSettings([](InfrastructureRemoteAccessSettings &settings) {
            settings.buildHeaders = [](ProviderTypes type) { return DataHeader::buildHeaders(type); };
            settings.getBaseUrl = DataHeader::getBaseUrl;
        });
        // Started only after the options above are filled in. The switch to the node comes after
        // start, so no call is sent to a node that isn't running yet.
        node = std::make_unique<LoopbackNode>();
        node->start({std::make_shared<PrintApiHandler>(), std::make_shared<SequenceApiHandler>(),
                     std::make_shared<PriceCalculatorApiHandler>(), std::make_shared<SellPromotionApiHandler>(),
                     std::make_shared<DataServiceApiHandler>()});
        node->useAsRemote(infraOptions());
    }
    // The first order opened with the node as remote; from here on the controller's calls go to
    // it.
    runOnLoop(s_home->newOrder());
    // Starts at draw 0, as drawCodes did, so the order boundaries fall on the same draws and
    // repeats stay repeats. The scan codes are those scanBench used for its warm-up.
    std::size_t i = 0;
    for (auto _ : state) {
        if (i % s_orderSize == 0) {
            state.PauseTiming();
            runOnLoop(s_home->newOrder());
            state.ResumeTiming();
        }
        const QString code = s_draws[i++ % s_draws.size()].code;
        // The counter is a running total, so the scan's share is the difference. It's taken before
        // the bare trips, which are requests themselves.
        const qint64 requestsBefore = IoTimings::totals().requests;
        auto start = SteadyClock::now();
        const bool ok = scanned(code);
        s_nodeFigures.ours.push_back(millis(SteadyClock::now() - start));
        state.PauseTiming();
        const qint64 requests = IoTimings::totals().requests - requestsBefore;
        s_nodeRequests.push_back(double(requests));
        bool bare = true;
        start = SteadyClock::now();
        // As many bare trips as the scan made requests: a scan with 4 requests is set against 4
        // trips in a row, which leaves the work done on top of the transport as the difference.
        for (qint64 r = 0; r < requests; ++r)
            bare = nodeRoundTrip(*node) && bare;
        s_nodeFigures.raw.push_back(millis(SteadyClock::now() - start));
        state.ResumeTiming();
        if (!ok || !bare) {
            state.SkipWithError(ok ? "a bare round trip to the node failed" : "a scan through the node failed");
            // An empty list tells main that there's no figure, so a half-finished run isn't
            // printed as a result.
            s_nodeFigures.ours.clear();
            break;
        }
    }
}

// The catalogue's tables plus the one for sales orders. main hands the list to initDatabase, which
// runs on the file that the generator has already made.
std::vector<TableDefine> tableDefines()
{
    std::vector<TableDefine> defines = CatalogueGenerator::salesTableDefines();
    defines.push_back(SalesOrderLocal::tableDefine());
    return defines;
}

// Prints the 99th percentile of both sides and their quotient; 12 ms against 3 ms gives 4.0. When
// the raw side is zero the ratio is printed as 0.0 instead of dividing.
void printResult(const char *name, const Figures &figures)
{
    const Summary ours = summarise(figures.ours);
    const Summary raw = summarise(figures.raw);
    std::printf("RESULT %s ours=%.3fms raw=%.3fms ratio=%.1f\n", name, ours.p99, raw.p99,
                raw.p99 > 0 ? ours.p99 / raw.p99 : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    LocalZone::pinSystemZone();
    // Offscreen is only the default; a platform set from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const QString dataFolder = QCoreApplication::applicationDirPath() + "/sales_scan_data";
    const QString dbName = QStringLiteral("sales_scan_bench");
    qputenv("LOCALAPPDATA", QFile::encodeName(dataFolder));
    const QString dbFolder = dataFolder + "/" + dbName + "/Database";
    // The folder must exist before the generator makes its file there, as SQLite creates a missing
    // file but not a missing folder.
    QDir().mkpath(dbFolder);
    const QString path = dbFolder + "/" + dbName + ".db";

    // The same shape goes to ensure and later to samples, so the codes are drawn for the shop
    // that's in the file.
    CatalogueGenerator::Shape shape;
    shape.sales = true;
    // A smaller shop for a quick look; figures are taken on the full one.
    if (const QByteArray products = qgetenv("SALES_SCAN_PRODUCTS"); !products.isEmpty())
        shape.products = products.toInt();
    // Text that isn't a number converts to 0 and is raised to 1, so at least one scan is
    // registered. It's read before the draws are made and the benchmarks registered, as both use
    // the count.
    if (const QByteArray scans = qgetenv("SALES_SCAN_SCANS"); !scans.isEmpty())
        s_scans = std::max(1, scans.toInt());
    CatalogueGenerator::ensure(path, shape);

    InfrastructureStartup::init([&](InfrastructureOptions &options) {
        options.providerType = ProviderTypes::local;
        options.dbAndFileSettings.dbName = dbName;
    });
    runOnLoop(InfrastructureStartup::initDatabase(false, tableDefines()));
    registerTableDataServices(dataServiceManager());
    s_raw.open(path);

    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    // The service must be in the locator before this call fetches it, and its fields are set
    // before the controller is made.
    ConfigXService &config = configXService();
    config.deptCode = CatalogueGenerator::s_deptCode;
    config.bindChannels = QStringList{CatalogueGenerator::s_channelCode};
    config.warehouseCode = CatalogueGenerator::s_warehouseCode;
    config.allowConsolidate = true;
    config.accSettings = AccInformationSetting();
    // The department as the terminal caches it after its first read: the
    // default label formats.
    DeptBriefDTO dept;
    dept.deptCode = CatalogueGenerator::s_deptCode;
    config.deptInfo = dept;

    s_home = std::make_shared<HomeController>();
    // Put in before the first controller call that might ask something, so a dialog ends the run
    // instead of waiting for an answer that can't come.
    s_home->setDialogs(std::make_shared<AbortingDialogs>());
    // As the sales page lays its grid out: each new order then reloads the
    // grid's first page as well as the categories, as on the terminal.
    s_home->initLayout(QSize(1280, 800), false);
    // Set on the screen's state as well as in the config service above; keep the two in step.
    s_home->state.allowConsolidate = true;
    s_home->state.warehouseCode = CatalogueGenerator::s_warehouseCode;
    runOnLoop(s_home->orderModel->setDefaultCustomer());

    const CatalogueGenerator::Samples samples = CatalogueGenerator::samples(shape, s_scans + s_warmUp);
    // Needs the raw connection, which tests each sample code, and fills s_freshCodes along the
    // way; so it comes after s_raw.open and before the run.
    s_draws = drawCodes(samples, s_scans + s_warmUp);

    // Uses the library's own timer with pauses, unlike the RESULT lines, which come from the
    // samples the bench collects itself. The iteration count is fixed because the draws are made
    // for exactly that many.
    benchmark::RegisterBenchmark("sales_scan/cart_upto_50", scanBench)
        ->Iterations(s_scans)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sales_scan/cart_199", bigCartBench)
        ->Iterations(s_bigCartScans)
        ->Unit(benchmark::kMillisecond);
    // Last, as it turns this process into the node's client.
    benchmark::RegisterBenchmark("sales_scan/through_node", nodeBench)
        ->Iterations(s_nodeScans)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const Summary lookup = summarise(s_lookupPart);
    const Summary price = summarise(s_pricePart);
    const Summary promotion = summarise(s_promotionPart);
    const Summary statements = summarise(s_statements);
    std::printf("parts p99: lookup %.3f ms, agreement price %.3f ms, promotion pass %.3f ms\n",
                lookup.p99, price.p99, promotion.p99);
    std::printf("statements per scan: p50 %.0f, p99 %.0f, max %.0f\n", statements.p50, statements.p99,
                statements.max);
    // The median is printed here by hand, as printResult gives the 99th percentile only.
    const Summary ours = summarise(s_all.ours);
    const Summary raw = summarise(s_all.raw);
    std::printf("RESULT sales_scan_p50 ours=%.3fms raw=%.3fms ratio=%.1f\n", ours.p50, raw.p50,
                raw.p50 > 0 ? ours.p50 / raw.p50 : 0.0);
    printResult("sales_scan_p99", s_all);
    printResult("sales_scan_merge_p99", s_merge);
    printResult("sales_scan_cart200_p99", s_bigCartFigures);
    // nodeBench clears its samples when it fails, which leads here.
    if (s_nodeFigures.ours.empty()) {
        std::printf("sales_scan_node: no figure, a scan through the node failed\n");
    } else {
        const Summary requests = summarise(s_nodeRequests);
        std::printf("node requests per scan: p50 %.0f, max %.0f\n", requests.p50, requests.max);
        printResult("sales_scan_node_p99", s_nodeFigures);
    }
    // The controller is held by a global, which would otherwise be destroyed after main has
    // returned and the QApplication is gone.
    s_home.reset();
    return 0;
}
