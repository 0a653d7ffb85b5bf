/*
 * Turns a bill code, date, department and machine code into a number by reading and updating the
 * local tables in one transaction job. The table access is done here, while key building, counter
 * steps and formatting are left to BillNumberRules.
 */
#include "bill_number_generator.h"

#include "common/pos_error.h"
#include "provider/db_data_provider.h"
#include "provider/db_operations.h"
#include "services/sequence/service/bill_number_rules.h"

namespace {

// Returns the first row as a record, or nothing when the query yields none; the callback's false
// ends the walk after one row.
template<typename T>
std::optional<T> firstRow(SqliteConnection &connection, const QString &sql, const SqlArgs &args)
{
    std::optional<T> record;
    DbOperations::forEachRow(connection, sql, args, [&record](Json &&row) {
        record.emplace(T::fromJson(row));
        return false;
    });
    return record;
}

} // namespace

BillNumberGenerator::BillNumberGenerator(DbDataProvider &db)
    : m_db(db)
{
}

QString BillNumberGenerator::getItemCode(const QDateTime &billDate, const QString &deptCode,
                                         const QString &machineSimpleFlag)
{
    return BillNumberRules::dayKey(billDate.date(), deptCode, machineSimpleFlag);
}

QCoro::Task<BillNumberResult>
BillNumberGenerator::getBillNumberResult(QString billCode, QDateTime billDate, QString deptCode,
                                         QString machineSimpleFlag, bool option)
{
    // Only the calendar date as billDate itself holds it counts; the time of day plays no part in
    // the key or the number.
    const QDate date = billDate.date();
    // The lambda captures copies, so the job does not depend on the caller's arguments.
    auto task = m_db.runInTransaction<BillNumberResult>(
        [billCode, date, deptCode, machineSimpleFlag, option](SqliteConnection &connection) {
            const TableDefine rules = BillBrief::tableDefine();
            const TableDefine counters = BillNumberBrief::tableDefine();
            std::optional<BillBrief> rule = firstRow<BillBrief>(
                connection,
                QStringLiteral("SELECT * FROM %1 WHERE billCode = ?").arg(rules.tableName),
                {Json(billCode)});
            // A stored rule wins over the built-in one with the same code, which serves only as a
            // fallback.
            if (!rule)
                rule = BillNumberRules::builtInRule(billCode);
            if (!rule)
                throw PosError(BillNumberRules::unknownBillCode);
            // The key follows the rule's period, so counters by month, by year or
            // without a period are not restarted every day.
            const QString itemCode =
                BillNumberRules::counterKey(*rule, date, deptCode, machineSimpleFlag);
            const std::optional<BillNumberBrief> stored = firstRow<BillNumberBrief>(
                connection,
                QStringLiteral("SELECT * FROM %1 WHERE billCode = ? AND itemCode = ?")
                    .arg(counters.tableName),
                {Json(billCode), Json(itemCode)});
            // Without option, a counter already at 1 or more brings no write, but a missing one is
            // still stored at 1.
            const BillNumberRules::CounterTake take =
                BillNumberRules::takeFromCounter(stored, billCode, itemCode, option);
            // Checked before the counter moves: a number too long burns no serial.
            BillNumberResult result;
            result.billId = 0;
            result.billNumberCode =
                BillNumberRules::assembleNumber(*rule, date, machineSimpleFlag, take.serial);
            // A row that conflicts on the table's key is replaced whole, so the sync status
            // becomes 1 again along with the new serial.
            if (take.write)
                DbOperations::insertRow(connection, counters.tableName,
                                        RecordRows::toRow(*take.write), ConflictAlgorithm::replace);
            return result;
        });
    co_return co_await task;
}
