#include "sync_business_data_service.h"

#include "common/clock.h"
#include "config/infrastructure_options.h"
#include "data/basic/customer_brief.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/attendance_brief.h"
#include "data/business/cash_declaration_req.h"
#include "data/business/cash_float_req.h"
#include "data/business/channel_payment_activity.h"
#include "data/business/channel_payment_transaction.h"
#include "data/business/finalise_taking_bill_brief.h"
#include "data/business/sales_order_local.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/log/login_log_brief.h"
#include "data/log/print_log_brief.h"
#include "data/printer/printer_device_brief.h"
#include "provider/db_data_provider.h"
#include "services/print_job/model/print_job_dto.h"
#include "services/sequence/data/bill_number_sync_data_service.h"
#include "services/sequence/model/bill_brief.h"
#include "services/sequence/model/bill_number_brief.h"
#include "services/sequence/service/bill_number_rules.h"
#include "startup/infra_global.h"

#include <QHash>

namespace {

// Rows without status, pushed (2) or clean (0): never a row waiting for upload.
const QString s_synced = QStringLiteral("(syncStatus IS NULL OR syncStatus IN(2,0))");
constexpr int s_batchSize = 50;
constexpr qint64 s_defaultBudgetMs = 20000;

// The keys as one bound JSON list, however many there are.
QString keysJson(const QStringList &keys)
{
    return PosJson::dump(Json(keys));
}

QString inKeys(const QString &column)
{
    return column + QStringLiteral(" IN (SELECT value FROM json_each(?))");
}

// Deletes the rows of a batch from two tables in one short transaction;
// answers the rows deleted from the first.
QCoro::Task<int> deleteBatch(DbDataProvider &db, QString mainTable, QString mainWhere,
                             SqlArgs mainArgs, QString childTable, QString childWhere,
                             SqlArgs childArgs)
{
    auto task = db.runInTransaction<int>([=](SqliteConnection &connection) {
        const int deleted = DbOperations::deleteRows(connection, mainTable, mainWhere, mainArgs);
        DbOperations::deleteRows(connection, childTable, childWhere, childArgs);
        return deleted;
    });
    co_return co_await task;
}

} // namespace

SyncBusinessDataService::SyncBusinessDataService(DbDataProvider &db)
    : BasePushService(db)
{
}

QList<SyncDataDefine> SyncBusinessDataService::listSyncDataDefines()
{
    using Handler = QCoro::Task<ApiResponse<int>> (SyncBusinessDataService::*)(DbVersion);
    const auto entry = [this](QString table, Handler handler) {
        return SyncDataDefine{std::move(table), std::nullopt, [this, handler](DbVersion version) {
                                  return (this->*handler)(std::move(version));
                              }};
    };
    return {
        {BillNumberBrief::tableName(), true,
         [this](DbVersion version) { return _syncBillNumberToCloud(std::move(version)); }},
        entry(PrintLogBrief::tableName(), &SyncBusinessDataService::_syncPrintLogToCloud),
        entry(CustomerBrief::tableName(), &SyncBusinessDataService::_syncCustomerToCloud),
        entry(LoginLogBrief::tableName(), &SyncBusinessDataService::_syncLoginLogToCloud),
        entry(SalesOrderLocal::tableName(), &SyncBusinessDataService::_syncSalesOrders),
        entry(ArNeedBillLocal::tableName(), &SyncBusinessDataService::_syncInvoices),
        entry(SalesPaymentLocal::tableName(), &SyncBusinessDataService::_syncSalesPayments),
        entry(ChannelPaymentActivity::tableName(), &SyncBusinessDataService::_syncChannelPayInfo),
        entry(ChannelPaymentTransaction::tableName(),
              &SyncBusinessDataService::_syncChannelPayTransInfo),
        entry(CashFloatReq::tableName(), &SyncBusinessDataService::_syncCashFloat),
        entry(CashDeclarationReq::tableName(), &SyncBusinessDataService::_syncCashDeclaration),
        entry(AttendanceBrief::tableName(), &SyncBusinessDataService::_syncAttendanceToCloud),
        entry(PrinterDeviceBrief::tableName(), &SyncBusinessDataService::_syncPrinterDeviceToCloud),
        entry(FinaliseTakingBillBrief::tableName(),
              &SyncBusinessDataService::_syncFinaliseTakingsToCloud),
    };
}

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncBillNumberToCloud(DbVersion version)
{
    BillNumberSyncDataService counters(m_db);
    auto push = counters.pushBillNumberToServer();
    const ApiResponse<int> reply = co_await push;
    auto deal = dealSyncResponse(reply, std::move(version));
    co_await deal;
    co_return reply;
}

QCoro::Task<> SyncBusinessDataService::clearLocalBusinessData()
{
    const InfrastructureOptions &options = infraOptions();
    const int days = std::max(7, options.parameterSettings.getSyncDaysOfDataToPos());
    const QDateTime now = Clock::instance().nowUtc();
    const QDate cutoffDate = now.addSecs(-qint64(days) * 24 * 3600).date();
    const QString cutoff = cutoffDate.toString(QStringLiteral("yyyy-MM-dd"));
    const qint64 budgetMs =
        options.scheduleTaskSettings.clearLocalDataBudgetMs.value_or(s_defaultBudgetMs);
    const qint64 deadline = Clock::instance().nowMsecsSinceEpoch() + budgetMs;
    const auto budgetLeft = [deadline] {
        return Clock::instance().nowMsecsSinceEpoch() < deadline;
    };
    const auto before = [&](const QString &column) {
        return column + QStringLiteral(" < ? AND ") + s_synced;
    };

    // Attendance rows never updated by the cloud have no updateAt: their
    // bill date places them instead.
    auto attendance =
        m_db.clear(AttendanceBrief::tableDefine().tableName,
                   QStringLiteral("((updateAt IS NOT NULL AND updateAt <> '' AND updateAt < ?) OR "
                                  "((updateAt IS NULL OR updateAt = '') AND billDate < ?)) AND ") +
                       s_synced,
                   {Json(cutoff), Json(cutoff)});
    co_await attendance;
    auto printLogs = m_db.clear(PrintLogBrief::tableDefine().tableName, s_synced);
    co_await printLogs;
    // Print jobs stop being due ten minutes after they arrive; nothing syncs them.
    auto printJobs =
        m_db.clear(PrintJobDTO::tableDefine().tableName, QStringLiteral("createAt < ?"), {Json(cutoff)});
    co_await printJobs;
    const std::vector<std::pair<QString, QString>> plainDeletes{
        {CashFloatReq::tableDefine().tableName, QStringLiteral("opDate")},
        {CashDeclarationReq::tableDefine().tableName, QStringLiteral("endDateTime")},
        {LoginLogBrief::tableDefine().tableName, QStringLiteral("loginTime")},
        {ArNeedBillLocal::tableDefine().tableName, QStringLiteral("billDate")},
    };
    for (const auto &[table, column] : plainDeletes) {
        auto task = m_db.clear(table, before(column), {Json(cutoff)});
        co_await task;
    }

    const QString orders = SalesOrderLocal::tableDefine().tableName;
    const QString payments = SalesPaymentLocal::tableDefine().tableName;
    while (true) {
        auto read = m_db.queryListAsync<SalesOrderLocal>(
            {.columns = QStringList{"clientOrderMainID", "orderCode"},
             .whereArgs = {Json(cutoff)},
             .whereSql = before(QStringLiteral("billDate")),
             .limit = s_batchSize});
        const QList<SalesOrderLocal> old = co_await read;
        QStringList ids;
        for (const SalesOrderLocal &order : old)
            ids.append(order.clientOrderMainID.value_or(QString()));
        if (ids.isEmpty())
            break;
        // The payments go with their order, and only once it is gone (it may
        // have been changed since it was read); a payment waiting for upload stays.
        auto batch = deleteBatch(
            m_db, orders,
            before(QStringLiteral("billDate")) + QStringLiteral(" AND ") +
                inKeys(QStringLiteral("clientOrderMainID")),
            {Json(cutoff), Json(keysJson(ids))}, payments,
            s_synced + QStringLiteral(" AND ") + inKeys(QStringLiteral("clientOrderMainID")) +
                QStringLiteral(" AND clientOrderMainID NOT IN (SELECT clientOrderMainID FROM %1)")
                    .arg(orders),
            {Json(keysJson(ids))});
        // A batch that deletes nothing would be read again and again.
        const int deleted = co_await batch;
        if (deleted == 0 || ids.size() < s_batchSize || !budgetLeft())
            break;
    }

    const QString activities = ChannelPaymentActivity::tableDefine().tableName;
    const QString transactions = ChannelPaymentTransaction::tableDefine().tableName;
    while (true) {
        auto read = m_db.queryListAsync<ChannelPaymentActivity>(
            {.columns = QStringList{"buzTrxID"},
             .whereArgs = {Json(cutoff)},
             .whereSql = before(QStringLiteral("paymentTime")),
             .limit = s_batchSize});
        const QList<ChannelPaymentActivity> old = co_await read;
        QStringList ids;
        for (const ChannelPaymentActivity &activity : old)
            ids.append(activity.buzTrxID.value_or(QString()));
        if (ids.isEmpty())
            break;
        auto batch = deleteBatch(
            m_db, activities,
            before(QStringLiteral("paymentTime")) + QStringLiteral(" AND ") +
                inKeys(QStringLiteral("buzTrxID")),
            {Json(cutoff), Json(keysJson(ids))}, transactions,
            s_synced + QStringLiteral(" AND ") + inKeys(QStringLiteral("transactionId")) +
                QStringLiteral(" AND transactionId NOT IN (SELECT buzTrxID FROM %1 WHERE buzTrxID "
                               "IS NOT NULL)")
                    .arg(activities),
            {Json(keysJson(ids))});
        // A batch that deletes nothing would be read again and again.
        const int deleted = co_await batch;
        if (deleted == 0 || ids.size() < s_batchSize || !budgetLeft())
            break;
    }

    auto takings = m_db.clear(FinaliseTakingBillBrief::tableDefine().tableName, before("createAt"),
                              {Json(cutoff)});
    co_await takings;
    // Payments of receivables belong to no order and would otherwise stay for ever.
    auto receivablePayments =
        m_db.clear(payments,
                   QStringLiteral("(clientOrderMainID IS NULL OR clientOrderMainID = '') AND ") +
                       before(QStringLiteral("operateAt")),
                   {Json(cutoff)});
    co_await receivablePayments;

    // Counters of periods that ended before the kept window. Counters of
    // rules without a period, and keys no date can be read from, stay.
    auto readCounters = m_db.queryListAsync<BillNumberBrief>({.whereSql = s_synced});
    const QList<BillNumberBrief> counters = co_await readCounters;
    auto readRules = m_db.queryListAsync<BillBrief>();
    const QList<BillBrief> storedRules = co_await readRules;
    QHash<QString, std::optional<BillNumberRules::Period>> periods;
    for (const BillBrief &rule : storedRules)
        periods.insert(rule.billCode.value_or(QString()),
                       BillNumberRules::periodOf(rule.glideMode));
    const QDate today = Clock::instance().nowLocal().date();
    QHash<QString, QStringList> oldKeys;
    for (const BillNumberBrief &counter : counters) {
        const QString billCode = counter.billCode.value_or(QString());
        if (!periods.contains(billCode)) {
            const std::optional<BillBrief> builtIn = BillNumberRules::builtInRule(billCode);
            periods.insert(billCode,
                           builtIn ? BillNumberRules::periodOf(builtIn->glideMode) : std::nullopt);
        }
        const std::optional<BillNumberRules::Period> period = periods.value(billCode);
        if (period && BillNumberRules::counterKeyIsOld(
                          *period, counter.itemCode.value_or(QString()), cutoffDate, today))
            oldKeys[billCode].append(counter.itemCode.value_or(QString()));
    }
    for (auto it = oldKeys.cbegin(); it != oldKeys.cend(); ++it) {
        auto task = m_db.clear(BillNumberBrief::tableDefine().tableName,
                               QStringLiteral("billCode = ? AND ") + inKeys("itemCode") +
                                   QStringLiteral(" AND ") + s_synced,
                               {Json(it.key()), Json(keysJson(it.value()))});
        co_await task;
    }
}
