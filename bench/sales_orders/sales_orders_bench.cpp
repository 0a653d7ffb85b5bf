// The sales-order screen on a shop of 50,000 orders, offscreen: the list's
// reads to the model filled (against the same statement through the SQLite
// C API), 2,000 listed orders until painted (against a plain list view of
// the same rows) and a row tap until the detail panel has painted.
#include "support/manual_timing.h"
#include "support/fixed_clock.h"
#include "support/raw_lookup.h"
#include "support/run_on_loop.h"
#include "support/sales_order_generator.h"
#include "support/sqlite_fill.h"

#include "common/clock.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/screen_units.h"
#include "data/basic/customer_brief.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/sales_order_local.h"
#include "dataservices/data_service_manager.h"
#include "dataservices/data_service_registrations.h"
#include "modules/sale/salesorder/sales_order_controller.h"
#include "modules/sale/salesorder/widgets/screen_widget.h"
#include "startup/infra_global.h"
#include "startup/infrastructure_startup.h"
#include "utils/time/local_zone.h"
#include "utils/time/time_text.h"

#include <QApplication>
#include <QDir>
#include <QListView>
#include <QStringListModel>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using BenchLoop::runOnLoop;
using ManualTiming::SteadyClock;

// Handling one event can post others, for instance a layout pass that asks for a repaint, so the
// queue is run several times over. The count is fixed: the function doesn't wait for timers or for
// work that finishes later.
void drain()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A list filter and its statement as the data layer sends it for a plain
// listing, for the reference.
struct Filter {
    // Serves as the registered benchmark name and as the key into s_ours, s_rawTimes and s_rows,
    // so each filter needs a name of its own.
    const char *name;
    // Length of the range with today counted in. 1 is today alone; 90 starts 89 days back, which
    // is 2 April 2025 for the bench's 30 June.
    int days;
    // Empty means no text search; rawStatement tests for that first, so a search text wins over a
    // method.
    QString searchText;
    // The two price bounds go to the controller only. rawStatement doesn't read them, so the price
    // filter is set against the plain listing of the same days.
    QString priceMin;
    QString priceMax;
    std::optional<QString> method;
};

// Used twice in each statement: in the key query it decides which rows survive the LIMIT, and in
// wholeRows it sorts the rows that are returned.
const QString s_orderBy = QStringLiteral(" ORDER BY a.localBillTime DESC, a.orderCode DESC, a.billDate DESC");

// The ids picked by the keys, then their whole rows, as the list reads them.
QString wholeRows(const QString &keys)
{
    // IN tests membership and carries no order, so the sort of the key query is lost and has to be
    // given again outside. Both markers are filled by one arg call, so a percent sign inside the
    // keys text isn't taken for a marker.
    return QStringLiteral("SELECT a.* FROM %1 a WHERE a.rowid IN (%2)").arg(SalesOrderLocal::tableName(), keys) +
           s_orderBy;
}

// Builds the reference SQL in one of three shapes: text search, payment method or plain. They
// share the same four leading conditions, and the arguments must be appended in the order in which
// their question marks appear in the finished text.
SqlStatement rawStatement(const Filter &filter)
{
    const QDate today = FixedClock::s_now.date();
    // The date range is half open. For one day it reads from 2025-06-30 up to but not including
    // 2025-07-01, so a bill date that carries a time of day on the last day still falls inside.
    const QString conditions = QStringLiteral(" WHERE 1=1 AND a.deptCode = ? AND a.cancelFlag = ? AND a.billDate >= ? "
                                              "AND a.billDate < ? AND a.holdOrderFlag = 0");
    // One value for each of the four question marks above, in that order. The hold flag is a
    // literal in the SQL and takes no argument.
    QList<Json> args{Json("D1"), Json("0"), Json(today.addDays(1 - filter.days).toString(Qt::ISODate).toStdString()),
                     Json(today.addDays(1).toString(Qt::ISODate).toStdString())};
    const QString keys = QStringLiteral("SELECT a.rowid FROM %1 a").arg(SalesOrderLocal::tableName());
    SqlStatement statement;
    // The join could give an order once per matching customer row; the GROUP BY on rowid brings it
    // back to one, so the LIMIT counts orders and not join rows.
    if (!filter.searchText.isEmpty()) {
        // The text search's customer-name read, its widest.
        statement.sql = wholeRows(QStringLiteral("SELECT a.rowid FROM %1 a INNER JOIN %2 c ON c.cusCode = a.cusCode")
                                      .arg(SalesOrderLocal::tableName(), CustomerBrief::tableName()) +
                                  conditions + QStringLiteral(" AND c.cusName LIKE ?") +
                                  SqlStatementBuilder::likeEscapeClause + QStringLiteral(" GROUP BY a.rowid") +
                                  s_orderBy + QStringLiteral(" LIMIT 500"));
        // Fifth argument, after the four shared ones, because the LIKE comes after the shared
        // conditions. Harb becomes %Harb% and so matches anywhere in the name.
        args.append(Json(("%" + filter.searchText + "%").toStdString()));
    } else if (filter.method) {
        // The match comes as SQL text with its own arguments. The text lands inside the EXISTS,
        // behind the shared conditions, which is why its arguments are appended last. EXISTS keeps
        // an order single however many of its bills match.
        const SqlStatement match = SqlStatementBuilder::delimitedCodeMatch(QStringLiteral("PA.paymentMethods"), *filter.method);
        statement.sql = wholeRows(keys + conditions +
                                  QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 PA WHERE PA.referMainCode = a.orderCode "
                                                 "AND PA.referBillCode = '1220' AND %2)")
                                      .arg(ArNeedBillLocal::tableName(), match.sql) +
                                  s_orderBy + QStringLiteral(" LIMIT 2000"));
        args.append(match.args);
    } else {
        statement.sql = wholeRows(keys + conditions + s_orderBy + QStringLiteral(" LIMIT 2000"));
    }
    statement.args = args;
    return statement;
}

// Opened in main once the database is filled; listBench runs its statements on it.
BenchRaw::RawLookup s_raw;
// Samples in milliseconds, appended by the benchmarks and read by main after the run. Keys are the
// filter names plus "paint" and "select"; asking for a missing key creates an empty list.
std::map<std::string, std::vector<double>> s_ours, s_rawTimes;
std::map<std::string, std::size_t> s_rows;

// Times the controller's fetch and then the raw statement in the same iteration, so the two
// samples are taken side by side. The benchmark is registered with manual time, so the raw run
// inside the loop doesn't count towards the reported figure. One controller serves all the
// iterations.
void listBench(benchmark::State &state, Filter filter)
{
    auto controller = std::make_shared<SalesOrderController>();
    // Same arithmetic as in rawStatement, so both sides cover the same days.
    controller->state.startDate = FixedClock::s_now.addDays(1 - filter.days);
    controller->state.endDate = FixedClock::s_now;
    controller->searchText = filter.searchText;
    controller->priceMinText = filter.priceMin;
    controller->priceMaxText = filter.priceMax;
    controller->state.settlementCode = filter.method;
    // Built before the loop, so the raw samples hold the run of the statement and not the making
    // of its text.
    const SqlStatement raw = rawStatement(filter);
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        runOnLoop(controller->fetchData());
        ManualTiming::record(state, s_ours[filter.name], SteadyClock::now() - start);
        // Overwritten by each iteration; main prints the count of the last one, which shows how
        // many rows the timing stands for.
        s_rows[filter.name] = std::size_t(controller->state.orders.value().size());
        const auto rawStart = SteadyClock::now();
        benchmark::DoNotOptimize(s_raw.run(raw));
        s_rawTimes[filter.name].push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - rawStart).count());
    }
}

// The screen at 1194 x 834 over its own controller.
struct Screen {
    // Declared before the widget, so it's destroyed after it: members go in reverse order.
    std::shared_ptr<SalesOrderController> controller = std::make_shared<SalesOrderController>();
    std::unique_ptr<SalesOrderScreenWidget> widget;

    Screen()
    {
        // 89 days back plus today gives the same 90 days as the long list filters. The range is
        // set before the widget is built on this controller.
        controller->state.startDate = FixedClock::s_now.addDays(-89);
        controller->state.endDate = FixedClock::s_now;
        widget = std::make_unique<SalesOrderScreenWidget>(controller);
        widget->resize(1194, 834);
        widget->show();
        drain();
    }
};

// Reads the rows once and then only swaps them in and out of the state, so the samples hold the
// fill and paint of the list without any database read.
void paint2000(benchmark::State &state)
{
    Screen screen;
    runOnLoop(screen.controller->fetchData());
    // Kept apart from the state, because the loop empties the state's list and then needs the same
    // rows again.
    const QList<SalesOrderMainDTO> listed = screen.controller->state.orders.value();
    if (listed.size() != 2000)
        std::fprintf(stderr, "sales orders bench: %lld listed, not 2000\n", static_cast<long long>(listed.size()));
    for (auto _ : state) {
        // Emptied and settled outside the timed part, so each sample starts from a blank list and
        // pays for the full change to the listed rows.
        screen.controller->state.orders = QList<SalesOrderMainDTO>();
        drain();
        const auto start = SteadyClock::now();
        screen.controller->state.orders = listed;
        screen.controller->state.orderCount = int(listed.size());
        drain();
        // grab renders the widget into a pixmap before it returns, so the painting is inside the
        // sample even though the platform is offscreen.
        benchmark::DoNotOptimize(screen.widget->grab());
        ManualTiming::record(state, s_ours["paint"], SteadyClock::now() - start);
    }
}

// The reference for paint2000: the same fetched orders as one line of text each in a stock list
// view of the same size. The strings are put together before the loop, so only the model reset,
// the event passes and the rendering are timed.
void paintRaw2000(benchmark::State &state)
{
    Screen screen;
    runOnLoop(screen.controller->fetchData());
    QStringList rows;
    for (const SalesOrderMainDTO &order : screen.controller->state.orders.value())
        rows.append(order.orderCode.value_or(QString()) + QStringLiteral("   ") + order.localBillTime.value_or(QString()) +
                    QStringLiteral("   ") + order.cusName.value_or(QString()) + QStringLiteral("   ") +
                    QString::number(JsonNumbers::orZero(order.totalFAmount), 'f', 2));
    QStringListModel model;
    QListView view;
    view.resize(1194, 834);
    view.setModel(&model);
    view.show();
    drain();
    for (auto _ : state) {
        // Same untimed reset to empty as in paint2000, so the two sets of samples cover the same
        // steps.
        model.setStringList({});
        drain();
        const auto start = SteadyClock::now();
        model.setStringList(rows);
        drain();
        benchmark::DoNotOptimize(view.grab());
        ManualTiming::record(state, s_rawTimes["paint"], SteadyClock::now() - start);
    }
}

void select(benchmark::State &state)
{
    Screen screen;
    runOnLoop(screen.controller->fetchData());
    int row = 0;
    for (auto _ : state) {
        // Goes 10, 11, 10 and so on, so each tap picks another row than the one selected before
        // it. The list must therefore hold at least 12 orders.
        row = row == 10 ? 11 : 10;
        const auto start = SteadyClock::now();
        // The sample runs from the call to the rendered screen: the selection's reads, the event
        // passes and the grab.
        runOnLoop(screen.controller->selectOrder(row));
        drain();
        benchmark::DoNotOptimize(screen.widget->grab());
        ManualTiming::record(state, s_ours["select"], SteadyClock::now() - start);
    }
    // Looks once, after the loop, at what the last selection left in the state; it warns on stderr
    // and doesn't fail the benchmark.
    if (!screen.controller->state.selectedOrder.value() || screen.controller->state.needBills.value().isEmpty())
        std::fprintf(stderr, "sales orders bench: the selection read no order or bills\n");
}

} // namespace

int main(int argc, char **argv)
{
    LocalZone::pinSystemZone();
    // Must come before QApplication is constructed, since that's when Qt chooses its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // All dates of the bench hang on this moment: the filter ranges, the raw statement's bounds
    // and the day the shop is filled for. A fixed day keeps the rows the same from run to run.
    FixedClock::s_now = TimeText::localDateTime(QDate(2025, 6, 30), QTime(18, 0));
    FixedClock clock;
    Clock::setInstance(&clock);

    const QString dataFolder = QCoreApplication::applicationDirPath() + "/sales_orders_data";
    const QString dbName = QStringLiteral("sales_orders_bench");
    // Set before the infrastructure starts, so its data goes under the bench's own folder. The
    // path put together below has to name the file the infrastructure opens, because the raw
    // connection opens it by that path.
    qputenv("LOCALAPPDATA", QFile::encodeName(dataFolder));
    const QString dbFolder = dataFolder + "/" + dbName + "/Database";
    const QString path = dbFolder + "/" + dbName + ".db";
    // A database that already has the wanted shape is kept, which saves the fill on later runs.
    // Otherwise the whole folder is removed, so no half-filled file is carried over.
    const bool ready = BenchSqlite::holds(path, SalesOrderShop::shape());
    if (!ready) {
        QDir(dataFolder).removeRecursively();
        QDir().mkpath(dbFolder);
    }
    InfrastructureStartup::init([&](InfrastructureOptions &options) {
        options.providerType = ProviderTypes::local;
        options.dbAndFileSettings.dbName = dbName;
        options.authSettings.userFunctions = QStringList{QStringLiteral("Pos_Refund"), QStringLiteral("Pos_CheckOut")};
    });
    // Makes the tables that fill writes to, so it must come first; the raw connection is opened
    // after both.
    runOnLoop(InfrastructureStartup::initDatabase(false, SalesOrderShop::tableDefines()));
    registerTableDataServices(dataServiceManager());
    if (!ready)
        SalesOrderShop::fill(FixedClock::s_now.date());
    s_raw.open(path);

    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    // Matches the department that rawStatement passes as its first argument; with another code the
    // two sides would read different orders.
    configXService().deptCode = QStringLiteral("D1");
    configXService().machineID = QStringLiteral("M1");
    ScreenUnits::instance()->update(QSize(1194, 834));

    const Filter filters[] = {
        {"sales_order_list_today", 1, {}, {}, {}, std::nullopt},
        {"sales_order_list_90d_search", 90, QStringLiteral("Harb"), {}, {}, std::nullopt},
        {"sales_order_list_90d_price", 90, {}, QStringLiteral("10"), QStringLiteral("12"), std::nullopt},
        {"sales_order_list_90d_method", 90, {}, {}, {}, QStringLiteral("GIFT")},
    };
    for (const Filter &filter : filters)
        benchmark::RegisterBenchmark(filter.name, listBench, filter)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sales_order_list_paint_2000", paint2000)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sales_order_list_paint_raw_2000", paintRaw2000)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sales_order_select", select)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (const Filter &filter : filters) {
        std::printf("rows %s: %zu\n", filter.name, s_rows[filter.name]);
        ManualTiming::report(filter.name, s_ours[filter.name], s_rawTimes[filter.name]);
    }
    // Pairs paint2000 with paintRaw2000, which write under the same key in the two maps.
    ManualTiming::report("sales_order_list_paint_2000", s_ours["paint"], s_rawTimes["paint"]);
    // The tap has no raw counterpart, so only its own median is printed.
    std::printf("RESULT sales_order_select ours=%.3fms\n", ManualTiming::median(s_ours["select"]));
    // The installed clock is a local of main, so it's taken out before it goes out of scope.
    Clock::setInstance(nullptr);
    return 0;
}
