/*
 * Measures how long the takings controllers need to gather one open period and to list a year of
 * records, with a hand-written SQL aggregate over the same period for comparison. main() fixes the
 * clock, reuses or fills a SQLite file, registers the services and runs both benchmarks, which
 * push samples into file-level vectors that main() summarises afterwards. The order of the setup
 * matters: the file is checked before the data layer opens it, and the raw reader opens it once
 * its tables exist. An unexpected result is reported on stderr and does not stop the run.
 */
#include "support/fixed_clock.h"
#include "support/percentiles.h"
#include "support/run_on_loop.h"

#include "common/clock.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "data/basic/dept_user_brief.h"
#include "data/basic/person_brief.h"
#include "data/basic/settlement_brief.h"
#include "data/business/ar_need_bill_dto.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/finalise_taking_bill_brief.h"
#include "data/business/payment_activity_dto.h"
#include "data/business/payment_bill_req.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/business/sales_payment_bill_req.h"
#include "dataservices/data_service_manager.h"
#include "dataservices/data_service_registrations.h"
#include "modules/sale/finalisetakings/finalise_takings_controller.h"
#include "modules/sale/finalisetakings/history/finalise_takings_history_controller.h"
#include "provider/db_data_provider.h"
#include "startup/infra_global.h"
#include "startup/infrastructure_startup.h"
#include "utils/time/local_zone.h"
#include "utils/time/time_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using BenchLoop::runOnLoop;
using SteadyClock = std::chrono::steady_clock;

constexpr int kPeriodBills = 5000;
// fill() gives a bill two or three payments, so this total is met only between two and three times
// kPeriodBills.
constexpr int kPeriodActivities = 12000;
constexpr int kEarlierBills = 100000;
constexpr int kDays = 365;
constexpr int kMachines = 3;
constexpr int kLines = 8;
constexpr int kRuns = 20;
const QString s_dept = QStringLiteral("D1");
const QString s_machine = QStringLiteral("M1");
// Reads "takings v1 5000 12000 100000". A file with this text is reused as it is, so a change to
// kDays, kMachines, kLines or the way fill() builds rows needs a new version here; the three
// counts would not show it.
const QString s_shape = QStringLiteral("takings v1 %1 %2 %3")
                            .arg(kPeriodBills)
                            .arg(kPeriodActivities)
                            .arg(kEarlierBills);

double millis(SteadyClock::duration span)
{
    return std::chrono::duration<double, std::milli>(span).count();
}

// QTime wraps at midnight, so secondOfDay has to stay below 86400: 28807 gives 08:00:07, while
// 86400 would give 00:00 of the same day.
QString localAt(const QDate &day, int secondOfDay, int ms = 0)
{
    return TimeText::localText(
        TimeText::localDateTime(day, QTime(0, 0).addSecs(secondOfDay).addMSecs(ms)));
}

// fill() writes rows to four of these tables; the person and department user tables get none from
// it.
std::vector<TableDefine> tableDefines()
{
    return {ArNeedBillLocal::tableDefine(), SalesPaymentLocal::tableDefine(),
            SettlementBrief::tableDefine(), FinaliseTakingBillBrief::tableDefine(),
            PersonBrief::tableDefine(),     DeptUserBrief::tableDefine()};
}

// Has to run before the data layer opens the file, because main() deletes the whole data folder
// when the answer is false. A missing file, table or row all answer false.
bool holdsShape(const QString &path)
{
    sqlite3 *db = nullptr;
    bool same = false;
    if (QFile::exists(path) && sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                                               nullptr) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM bench_meta WHERE key = 'shape'", -1, &stmt,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            same = QString::fromUtf8(
                       reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))) == s_shape;
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db);
    return same;
}

// Writes the rows in slices, one after another; mid() shortens the last one. The 105,000 bills
// take 21 calls, and an empty list makes none.
template<typename T> void addAll(const QList<T> &rows)
{
    constexpr int kBatch = 5000;
    for (int at = 0; at < rows.size(); at += kBatch)
        runOnLoop(dbDataProvider().addList<T>(rows.mid(at, kBatch)));
}

// The shop through the data layer's own writes: 8 methods, the period's
// bills with their payments, the earlier bills and a year of takings.
void fill()
{
    // The standard fixes the sequence of this engine for a given seed, so each fill draws the same
    // methods and amounts.
    std::mt19937_64 random(20250630);
    const QDate today = FixedClock::s_now.date();
    const char *codes[] = {"CASH", "CHG", "RND", "CARD", "EFT", "AMEX", "GIFT", "ACC"};
    const qint64 kinds[] = {3, 1, 2, 0, 0, 0, 5, 6};
    QList<SettlementBrief> methods;
    for (int i = 0; i < 8; ++i)
        methods.append(SettlementBrief::fromJson(
            {{"ssCode", codes[i]}, {"ssName", codes[i]}, {"kind", kinds[i]}, {"stopFlag", 0}}));
    addAll(methods);

    QList<ArNeedBillLocal> bills;
    QList<SalesPaymentLocal> payments;
    int activities = 0;
    for (int i = 0; i < kPeriodBills; ++i) {
        const QString code = QStringLiteral("P%1").arg(i);
        // The first 12000 - 2 * 5000 = 2000 bills get three payments and the other 3000 get two:
        // 6000 + 6000 = 12000 activities.
        const int count = i < kPeriodActivities - 2 * kPeriodBills ? 3 : 2;
        QList<PaymentActivityDTO> items;
        double total = 0;
        for (int k = 0; k < count; ++k, ++activities) {
            PaymentActivityDTO item;
            // The first payment of a bill is CASH; the others draw index 3 to 5, which is CARD,
            // EFT or AMEX, so one bill can hold the same method twice.
            item.ssCode = QString::fromLatin1(codes[k == 0 ? 0 : 3 + int(random() % 3)]);
            // Draws whole cents first, which gives amounts from 0.01 to 50.00.
            item.payAmount = double(1 + random() % 5000) / 100.0;
            total += JsonNumbers::orZero(item.payAmount);
            items.append(item);
        }
        ArNeedBillDTO bill;
        bill.clientNeedBillID = code;
        bill.needBillCode = code;
        // Bills 0, 50, 100 and so on get type 3, 100 in all. gatherBench() leaves them out of the
        // number of sales it expects.
        bill.needType = i % 50 == 0 ? 3 : 1;
        bill.deptCode = s_dept;
        bill.machineID = s_machine;
        // Bills come 7 seconds apart from 08:00:00, the moment M1's last takings end, to 17:43:13
        // for bill 4999. That keeps them all before the fixed clock's 18:00 and inside the open
        // period.
        bill.localBillTime = localAt(today, 8 * 3600 + i * 7);
        bill.billDate = bill.localBillTime;
        bill.billAmount = total;
        bills.append(ArNeedBillLocal::fromDTO(bill));
        PaymentBillReq payment;
        payment.requestID = QStringLiteral("R%1").arg(i);
        // The payment carries the bill's code and department, the two columns the raw aggregate
        // joins on.
        payment.needBillCode = code;
        payment.paymentItems = items;
        SalesPaymentBillReq request;
        request.paymentReq = payment;
        payments.append(SalesPaymentLocal::fromRequest(s_dept, std::nullopt, 2, request));
    }
    for (int i = 0; i < kEarlierBills; ++i) {
        ArNeedBillDTO bill;
        bill.clientNeedBillID = QStringLiteral("E%1").arg(i);
        bill.needBillCode = *bill.clientNeedBillID;
        bill.needType = 1;
        bill.deptCode = s_dept;
        bill.machineID = s_machine;
        // Puts 300 bills on each day, 30 seconds apart from 08:00, starting yesterday and going
        // back. Bill 299 falls at 10:29:30 yesterday and bill 300 at 08:00 the day before; the
        // last 100 bills land 334 days back. None falls in the open period.
        bill.localBillTime = localAt(today.addDays(-1 - i / 300), 8 * 3600 + (i % 300) * 30);
        bill.billDate = bill.localBillTime;
        bill.billAmount = 10.0;
        bills.append(ArNeedBillLocal::fromDTO(bill));
    }
    addAll(bills);
    addAll(payments);

    QList<FinaliseTakingBillBrief> takings;
    // Oldest day first, 365 days by 3 machines, which makes the 1095 records historyBench()
    // expects.
    for (int day = kDays - 1; day >= 0; --day)
        for (int machine = 0; machine < kMachines; ++machine) {
            const QDate date = today.addDays(-day);
            FinaliseTakingBillBrief record;
            record.clientID = QStringLiteral("T%1-%2").arg(day).arg(machine);
            record.machineID = machine == 0 ? s_machine : QStringLiteral("M%1").arg(machine + 1);
            // Each record runs from 08:00 to 08:00 the next day, so the records of one machine
            // meet without a gap or an overlap.
            record.localStartTime = localAt(date.addDays(-1), 8 * 3600);
            // Machine M1's last one ended this morning at 08:00.
            record.localEndTime = localAt(date, 8 * 3600);
            record.localBillTime = localAt(date, 0);
            record.createBy = QStringLiteral("U%1").arg(machine + 1);
            record.numberOfSales = 100;
            record.salesAmount = 1234.5;
            record.totalRecordedAmount = 1234.5;
            record.totalCountedAmount = 1230.0;
            QList<FinaliseTakingBillSubBrief> lines;
            for (int l = 0; l < kLines; ++l) {
                FinaliseTakingBillSubBrief line;
                line.ssCode = QStringLiteral("S%1").arg(l);
                line.recordedAmount = 154.3;
                line.countedAmount = 154.0;
                line.paymentCount = 12;
                line.refundCount = 1;
                lines.append(line);
            }
            record.items = lines;
            record.jsonDetail.reset();
            takings.append(record);
        }
    // As the takings data service stores a record: the lines as text.
    for (FinaliseTakingBillBrief &record : takings) {
        // The loop above gave each record its items, so the optional can be dereferenced here.
        Json array = Json::array();
        for (const FinaliseTakingBillSubBrief &line : *record.items)
            array.push_back(line.toJson());
        record.jsonDetail = PosJson::dump(array);
    }
    addAll(takings);
    // The shape goes in after all the rows. A fill that is cut short leaves no matching text, and
    // the next run deletes the folder and starts again.
    runOnLoop(dbDataProvider().executeSql(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS bench_meta (key TEXT PRIMARY KEY, value TEXT)")));
    runOnLoop(dbDataProvider().executeSql(
        QStringLiteral("INSERT OR REPLACE INTO bench_meta VALUES ('shape', '%1')").arg(s_shape)));
    std::fprintf(stderr, "takings bench data: %d period bills, %d activities, %d earlier bills\n",
                 kPeriodBills, activities, kEarlierBills);
}

// The same period's takings by method in one hand-written statement.
class RawAggregate {
public:
    void open(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        // json_each turns each payment item into a row, so COUNT(*) counts items, not bills: CASH,
        // CARD and CARD on one bill add 1 and 2. GROUP BY 1 groups by the method code. The time
        // limits are compared as text, which relies on time text that sorts in time order, and a
        // bill exactly at the end is left out.
        const char *sql = "SELECT json_extract(i.value, '$.ssCode'), SUM(json_extract(i.value, "
                          "'$.payAmount')), COUNT(*) "
                          "FROM ar_needbill b JOIN xs_payment_activity p ON p.needBillCode = "
                          "b.needBillCode AND p.deptCode = b.deptCode, "
                          "json_each(p.jsonContent, '$.paymentReq.paymentItems') i "
                          "WHERE b.deptCode = ?1 AND b.machineID = ?2 AND b.localBillTime >= ?3 "
                          "AND b.localBillTime < ?4 "
                          "GROUP BY 1";
        if (sqlite3_prepare_v2(m_db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "raw aggregate: %s\n", sqlite3_errmsg(m_db));
    }
    // The statement belongs to the connection, so it is finalized first. The object is file-level
    // and is destroyed after main() returns.
    ~RawAggregate()
    {
        sqlite3_finalize(m_stmt);
        sqlite3_close_v2(m_db);
    }
    int run(const QString &start, const QString &end)
    {
        // The order matches ?1 to ?4 in the statement: department, machine, start, end.
        const QByteArray texts[] = {s_dept.toUtf8(), s_machine.toUtf8(), start.toUtf8(),
                                    end.toUtf8()};
        for (int i = 0; i < 4; ++i)
            sqlite3_bind_text(m_stmt, i + 1, texts[i].constData(), int(texts[i].size()),
                              SQLITE_TRANSIENT);
        int groups = 0;
        // Stepping to the end makes SQLite do the whole aggregation; the rows themselves are only
        // counted.
        while (sqlite3_step(m_stmt) == SQLITE_ROW)
            ++groups;
        // Ends the read and lets the next run bind again, which SQLite refuses on a statement that
        // is still active.
        sqlite3_reset(m_stmt);
        return groups;
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

RawAggregate s_raw;
std::vector<double> s_ours, s_rawTimes, s_statements, s_history;

void gatherBench(benchmark::State &state)
{
    for (auto _ : state) {
        // A new controller for each pass, so nothing gathered earlier shortens the next one.
        FinaliseTakingsController controller;
        // Cleared just before the timed call, so that the count read after it belongs to this
        // gathering alone.
        DbDataProvider::resetStatementCounts();
        const auto start = SteadyClock::now();
        runOnLoop(controller.fetchTakingItems());
        s_ours.push_back(millis(SteadyClock::now() - start));
        s_statements.push_back(double(DbDataProvider::statementCounts().statements));
        const FinaliseTakingBillBrief record = controller.state.takingBill.value();
        // Expects 5000 - 5000 / 50 = 4900 sales, the period's bills without those of type 3.
        if (!controller.state.gatherFailure.value().isEmpty() ||
            record.numberOfSales.value_or(0) != kPeriodBills - kPeriodBills / 50)
            std::fprintf(stderr, "takings gather: unexpected record (%s, %lld sales)\n",
                         controller.state.gatherFailure.value().toUtf8().constData(),
                         static_cast<long long>(record.numberOfSales.value_or(0)));
        // Uses the limits the controller found, so both timings cover the same period. The
        // library's own figure for this benchmark includes this query too; the RESULT line uses
        // the separate samples.
        const auto rawStart = SteadyClock::now();
        benchmark::DoNotOptimize(s_raw.run(*record.localStartTime, *record.localEndTime));
        s_rawTimes.push_back(millis(SteadyClock::now() - rawStart));
    }
}

void historyBench(benchmark::State &state)
{
    for (auto _ : state) {
        FinaliseTakingsHistoryController controller;
        // Starts at 18:00 on 2024-06-30. The oldest record's bill time is 00:00 on 2024-07-01, so
        // the range takes in the full year.
        controller.state.startDate = FixedClock::s_now.addDays(-kDays);
        const auto start = SteadyClock::now();
        runOnLoop(controller.fetchRecordList());
        s_history.push_back(millis(SteadyClock::now() - start));
        if (controller.state.records.value().size() != kDays * kMachines ||
            !controller.state.locationSummary.value() ||
            !controller.state.locationSummary.value()->items)
            std::fprintf(stderr, "takings history: %lld records\n",
                         static_cast<long long>(controller.state.records.value().size()));
    }
}

} // namespace

int main(int argc, char **argv)
{
    LocalZone::pinSystemZone();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // fill() takes its "today" from this value, so it has to be set before the data is generated.
    FixedClock::s_now = TimeText::localDateTime(QDate(2025, 6, 30), QTime(18, 0));
    FixedClock clock;
    Clock::setInstance(&clock);

    const QString dataFolder = QCoreApplication::applicationDirPath() + "/takings_gather_data";
    const QString dbName = QStringLiteral("takings_gather_bench");
    qputenv("LOCALAPPDATA", QFile::encodeName(dataFolder));
    // holdsShape() and the raw reader open this path directly, so it must name the same file the
    // data layer opens for dbName under LOCALAPPDATA.
    const QString dbFolder = dataFolder + "/" + dbName + "/Database";
    const QString path = dbFolder + "/" + dbName + ".db";
    const bool ready = holdsShape(path);
    if (!ready) {
        QDir(dataFolder).removeRecursively();
        QDir().mkpath(dbFolder);
    }
    InfrastructureStartup::init([&](InfrastructureOptions &options) {
        options.providerType = ProviderTypes::local;
        options.dbAndFileSettings.dbName = dbName;
    });
    runOnLoop(InfrastructureStartup::initDatabase(false, tableDefines()));
    registerTableDataServices(dataServiceManager());
    if (!ready)
        fill();
    // Preparing the aggregate needs the tables, so this follows initDatabase() and a possible
    // fill().
    s_raw.open(path);

    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    // initLoad() is not run here, so the two values are set by hand. They must match the
    // department and machine fill() wrote, or the gathering finds no bills.
    configXService().deptCode = s_dept;
    configXService().machineID = s_machine;

    // The fixed iteration count keeps the library from making trial runs, which would add samples
    // to the vectors.
    benchmark::RegisterBenchmark("takings_gather/5k", gatherBench)
        ->Iterations(kRuns)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("takings_history/year", historyBench)
        ->Iterations(kRuns)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const Summary ours = summarise(s_ours);
    const Summary raw = summarise(s_rawTimes);
    const Summary statements = summarise(s_statements);
    std::printf("statements per gathering: p50 %.0f, max %.0f\n", statements.p50, statements.max);
    std::printf("RESULT takings_gather_5k ours=%.3fms raw=%.3fms ratio=%.1f\n", ours.p50, raw.p50,
                raw.p50 > 0 ? ours.p50 / raw.p50 : 0.0);
    std::printf("RESULT takings_history_year ours=%.3fms\n", summarise(s_history).p50);
    // The clock is a local of main(), so it is taken out before it is destroyed.
    Clock::setInstance(nullptr);
    return 0;
}
