/*
 * Exchanges bill number counters between the local database and the cloud service. One direction
 * fetches the cloud's counters for the days around now and can merge a counter into the local
 * table, where a number only ever rises. The other uploads the local rows with syncStatus 1 and
 * marks those accepted with 2, while a merge writes 0. The methods that talk to the cloud, and the
 * listing of waiting rows, turn exceptions into failure replies; the local look-up and the merge
 * let them reach the caller.
 */
#include "bill_number_sync_data_service.h"

#include "common/clock.h"
#include "provider/restful_data_provider.h"
#include "services/sequence/model/bill_number_sync_qc.h"
#include "services/sequence/service/bill_number_generator.h"
#include "services/sequence/service/bill_number_rules.h"

namespace {

// Refuses a counter that could not be merged: mergeBillLocalOne dereferences nowNumber without a
// test. A missing itemCode is let through, and the merge stores it as the empty text.
BillNumberBrief readPulledCounter(const Json &json)
{
    BillNumberBrief counter = BillNumberBrief::fromJson(json);
    if (!counter.billCode || counter.billCode->isEmpty())
        throw PosError(QStringLiteral("a counter without billCode"));
    if (!counter.nowNumber)
        throw PosError(QStringLiteral("a counter without nowNumber"));
    return counter;
}

} // namespace

BillNumberSyncDataService::BillNumberSyncDataService(DbDataProvider &db)
    : m_db(db)
{
}

QCoro::Task<ApiResponse<LenientListReader::Result<BillNumberBrief>>>
BillNumberSyncDataService::cloudListSyncBillNumbers(QString deptCode, QString machineSimpleFlag)
{
    try {
        // Read once, so that all the keys below belong to the same moment even if midnight passes
        // meanwhile.
        const QDateTime now = Clock::instance().nowLocal();
        BillNumberSyncQC query;
        // The keys cover today, yesterday and tomorrow, in this order. On the first of a month the
        // second therefore falls in the month before.
        query.itemCode1 = BillNumberGenerator::getItemCode(now, deptCode, machineSimpleFlag);
        query.itemCode2 =
            BillNumberGenerator::getItemCode(now.addDays(-1), deptCode, machineSimpleFlag);
        query.itemCode3 =
            BillNumberGenerator::getItemCode(now.addDays(1), deptCode, machineSimpleFlag);
        query.itemCodes = BillNumberRules::currentKeys(now.date(), deptCode, machineSimpleFlag);
        auto task = LenientListReader::listQuery<BillNumberBrief>(
            RestfulDataProvider(ProviderTypes::cloud), QStringLiteral("datasync/bill-numbers"),
            query.toJson(), &readPulledCounter);
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<LenientListReader::Result<BillNumberBrief>>::failure(e);
    }
}

QCoro::Task<std::optional<BillNumberBrief>> BillNumberSyncDataService::getLocalOne(QString billCode,
                                                                                   QString itemCode)
{
    auto task = m_db.getById<BillNumberBrief>(std::move(billCode), std::move(itemCode));
    co_return co_await task;
}

// Requires nowNumber to be set. With 12 stored, an incoming 15 replaces it and the result is 1; an
// incoming 12 or 9 fails the WHERE, leaves the row and its syncStatus as they are, and gives 0. A
// counter not stored yet is inserted and gives 1.
QCoro::Task<int> BillNumberSyncDataService::mergeBillLocalOne(BillNumberBrief counter)
{
    const QString table = BillNumberBrief::tableDefine().tableName;
    const SqlArgs args{Json(counter.billCode.value_or(QString())),
                       Json(counter.itemCode.value_or(QString())), Json(*counter.nowNumber)};
    // table and args are captured by value, so the job does not depend on this coroutine's
    // variables.
    auto task = m_db.runInTransaction<int>([table, args](SqliteConnection &connection) {
        // One statement: a take between a look-up and a write cannot make
        // the merge fail or lower a counter.
        connection.execute(
            QStringLiteral("INSERT INTO %1 (billCode, itemCode, nowNumber, syncStatus) "
                           "VALUES (?, ?, ?, 0) ON CONFLICT(billCode, itemCode) DO UPDATE SET "
                           "nowNumber = excluded.nowNumber, syncStatus = 0 "
                           "WHERE nowNumber IS NULL OR nowNumber < excluded.nowNumber")
                .arg(table),
            args);
        // Must directly follow the statement, since SQLite reports the changes of the latest one.
        return int(connection.changes());
    });
    co_return co_await task;
}

QCoro::Task<ApiResponse<QList<BillNumberBrief>>> BillNumberSyncDataService::_listLocalUnSync()
{
    try {
        auto task = m_db.queryListAsync<BillNumberBrief>(
            {.whereArgs = {Json(1)}, .whereSql = QStringLiteral("syncStatus = ?")});
        QList<BillNumberBrief> waiting = co_await task;
        co_return ApiResponse<QList<BillNumberBrief>>::success(std::move(waiting));
    } catch (const std::exception &e) {
        co_return ApiResponse<QList<BillNumberBrief>>::failure(e);
    }
}

// Uploads one counter at a time and marks each before going on to the next, so an exception
// halfway ends the push with a failure but keeps the marks already made.
QCoro::Task<ApiResponse<int>> BillNumberSyncDataService::pushBillNumberToServer()
{
    try {
        auto list = _listLocalUnSync();
        const ApiResponse<QList<BillNumberBrief>> waiting = co_await list;
        // Unreadable waiting counters are a failure, not "nothing to send".
        if (!waiting.isSuccess())
            co_return waiting.withoutData<int>();
        if (!waiting.data || waiting.data->isEmpty())
            co_return ApiResponse<int>::success(0);
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        for (const BillNumberBrief &counter : *waiting.data) {
            auto upload = cloud.addOneAsync<BillNumberBrief>(
                QStringLiteral("datasync/bill-numbers"), counter, &BillNumberBrief::fromJson);
            const ApiResponse<BillNumberBrief> reply = co_await upload;
            // A refused counter stays unmarked, so it is still waiting at the next push, and the
            // remaining ones are sent all the same.
            if (!reply.isSuccess())
                continue;
            // A counter taken again while it was on its way no longer
            // matches and waits for the next push.
            Json pushed = Json::object();
            pushed["syncStatus"] = 2;
            // If 41 was uploaded and the row has moved on to 42 meanwhile, the condition on
            // nowNumber finds no row and the 42 keeps its status. The NULL test is needed because
            // in SQL a comparison of NULL with 2 is not true.
            auto mark = m_db.updateValues<BillNumberBrief>(
                std::move(pushed),
                QStringLiteral("billCode = ? AND itemCode = ? AND nowNumber = ? AND "
                               "(syncStatus IS NULL OR syncStatus <> 2)"),
                {Json(counter.billCode.value_or(QString())),
                 Json(counter.itemCode.value_or(QString())),
                 counter.nowNumber ? Json(*counter.nowNumber) : Json()});
            co_await mark;
        }
        // The figure is the number of counters found waiting, whatever the outcome of each upload.
        co_return ApiResponse<int>::success(int(waiting.data->size()));
    } catch (const std::exception &e) {
        co_return ApiResponse<int>::failure(e);
    }
}
