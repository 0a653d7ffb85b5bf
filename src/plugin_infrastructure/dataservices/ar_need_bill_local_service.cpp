/*
 * Prepares a bill as a table row, writes it once per client id, and finds stored rows by bill code
 * or by sales order. prepareCommit looks for a row under the bill's client id, draws a number when
 * the bill has no code and fills the sync columns; writePrepared then inserts the row on a
 * connection whose transaction belongs to the caller. commitToLocal joins both halves for the
 * local provider and hands the prepared row to addAsync for others. The client id makes a repeat
 * recognisable, so it is tested before a number is drawn and again inside the transaction.
 */
#include "ar_need_bill_local_service.h"

#include "common/clock.h"
#include "common/id_generator.h"
#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "dataservices/infra_error_codes.h"
#include "provider/db_data_provider.h"
#include "provider/db_operations.h"
#include "services/sequence/service/sequence_service.h"
#include "startup/infra_global.h"
#include "utils/time/time_text.h"

namespace {

// Bills made from a sales order refer to it by the order's bill code.
const QString s_salesOrderBillCode = QStringLiteral("1220");
constexpr qint64 s_waitingStatus = 1;
constexpr qint64 s_heldBackStatus = 3;
// Added to the current UTC time for pendingSyncTime: a bill prepared at 10:00:00 gets 10:05:00.
constexpr qint64 s_heldBackSeconds = 300;

SaveBillOperationResult committed(const std::optional<qint64> &needBillID,
                                  const std::optional<QString> &needBillCode)
{
    SaveBillOperationResult result;
    result.isSuccessful = true;
    result.billId = needBillID;
    result.billNumberCode = needBillCode;
    return result;
}

// Absent and empty text count as the same, so a client id sent as an empty string is not looked up
// and gets a generated one.
bool isEmpty(const std::optional<QString> &text)
{
    return !text || text->isEmpty();
}

} // namespace

QCoro::Task<ApiResponse<ArNeedBillLocalService::PreparedBill>>
ArNeedBillLocalService::prepareCommit(ArNeedBillDTO bill, std::optional<bool> doNotSync,
                                      CallOptions call)
{
    using Answer = ApiResponse<PreparedBill>;
    try {
        // Only an absent list is refused; a list that is there but holds no lines passes.
        if (!bill.items)
            co_return Answer::failure(InfraErrorCodes::itemsEmptyMessage());
        if (!isEmpty(bill.clientNeedBillID)) {
            auto read = getByIdAsync(*bill.clientNeedBillID, std::nullopt, call);
            const ApiResponse<ArNeedBillLocal> stored = co_await read;
            // A failed lookup ends the commit, because going on could number a bill that is stored
            // already.
            if (!stored.isSuccess())
                co_return stored.withoutData<PreparedBill>();
            if (stored.data) {
                PreparedBill prepared;
                prepared.result = committed(stored.data->needBillID, stored.data->needBillCode);
                prepared.row = *stored.data;
                prepared.alreadyStored = true;
                co_return Answer::success(std::move(prepared));
            }
        }

        // One clock reading serves the update timestamp, the default bill date and the
        // pending-sync time, so the three agree.
        const QDateTime now = Clock::instance().nowUtc();
        bill.updateTimestamp = TimeText::utcText(now);
        PreparedBill prepared;
        // The JSON text keeps the bill as given (an empty code or id
        // included); readers take those from the columns.
        prepared.row = ArNeedBillLocal::fromDTO(bill);
        // Generated after the lookup above, so a bill sent without an id cannot be recognised as a
        // repeat: sent twice, it gets two different ids.
        if (isEmpty(prepared.row.clientNeedBillID))
            prepared.row.clientNeedBillID = IdGenerator::instance().uuidV4();

        if (isEmpty(bill.needBillCode)) {
            if (isEmpty(bill.billCode))
                co_return Answer::failure(
                    InfraErrorCodes::parameterValidateError(QStringLiteral("billCode")));
            BillNumberRequest request;
            request.billCode = bill.billCode;
            // Without a date the number is drawn for the local time of now: at UTC+8, 20:00 UTC on
            // the 1st counts as the 2nd. A date text that names no zone is read as local time too.
            request.billDate = isEmpty(bill.billDate)
                                   ? now.toLocalTime()
                                   : TimeText::parse(*bill.billDate, TimeText::Zoneless::Local);
            request.deptCode = bill.deptCode;
            request.machineSimpleFlag = infraOptions().deviceSettings.machineSimpleFlag;
            request.option = true;
            auto draw = ServiceLocator::get<SequenceService>()->getBillNumberResult(
                std::move(request), call);
            const ApiResponse<BillNumberResult> number = co_await draw;
            if (!number.isSuccess())
                co_return Answer::failure(number.message);
            // A successful answer can still lack a number; refusing it keeps a row with an empty
            // code out of the table.
            if (!number.data || isEmpty(number.data->billNumberCode))
                co_return Answer::failure(
                    QStringLiteral("The bill number sequence gave no number"));
            prepared.row.needBillCode = number.data->billNumberCode;
            // Replaces any id the bill came with, so the answer for a bill numbered here has
            // billId 0.
            prepared.row.needBillID = 0;
        }

        // An absent flag counts as false: the row waits for upload and no pending-sync time is set
        // here.
        if (doNotSync.value_or(false)) {
            prepared.row.syncStatus = s_heldBackStatus;
            prepared.row.pendingSyncTime = TimeText::utcText(now.addSecs(s_heldBackSeconds));
        } else {
            prepared.row.syncStatus = s_waitingStatus;
        }
        // Built last, because the number and the id may have been replaced above.
        prepared.result = committed(prepared.row.needBillID, prepared.row.needBillCode);
        co_return Answer::success(std::move(prepared));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

ArNeedBillLocalService::WrittenBill
ArNeedBillLocalService::writePrepared(SqliteConnection &connection, const PreparedBill &bill)
{
    if (bill.alreadyStored)
        return {bill.result, 0};
    const QString table = ArNeedBillLocal::tableName();
    // The same bill may have been written since prepareCommit looked. The stored id and code are
    // then answered, with a count of 0, and the number drawn for this copy is dropped.
    std::optional<SaveBillOperationResult> stored;
    DbOperations::forEachRow(
        connection,
        QStringLiteral("SELECT needBillID, needBillCode FROM %1 WHERE clientNeedBillID = ?")
            .arg(table),
        {Json(bill.row.clientNeedBillID.value_or(QString()))},
        [&](Json &&row) {
            const ArNeedBillLocal found = ArNeedBillLocal::fromJson(row);
            stored = committed(found.needBillID, found.needBillCode);
            return false;
        },
        true);
    if (stored)
        return {*stored, 0};
    // The client id was just found absent on this connection, so replace can only displace a row
    // that clashes on some other unique key.
    const int written = DbOperations::insertRow(connection, table, RecordRows::toRow(bill.row),
                                                ConflictAlgorithm::replace);
    return {bill.result, written};
}

QCoro::Task<ApiResponse<SaveBillOperationResult>>
ArNeedBillLocalService::commitToLocal(ArNeedBillDTO bill, std::optional<bool> doNotSync,
                                      CallOptions call)
{
    using Answer = ApiResponse<SaveBillOperationResult>;
    try {
        auto prepare = prepareCommit(std::move(bill), doNotSync, call);
        ApiResponse<PreparedBill> prepared = co_await prepare;
        if (!prepared.isSuccess())
            co_return prepared.withoutData<SaveBillOperationResult>();
        if (prepared.data->alreadyStored)
            co_return Answer::success(std::move(prepared.data->result));
        // writePrepared needs a database connection, so other providers get the row through
        // addAsync, and the answer is the one prepared beforehand.
        if (getProviderType(call.providerType) != ProviderTypes::local) {
            const SaveBillOperationResult result = prepared.data->result;
            auto add = addAsync(std::move(prepared.data->row), false, call);
            const ApiResponse<int> added = co_await add;
            if (!added.isSuccess())
                co_return added.withoutData<SaveBillOperationResult>();
            co_return Answer::success(result);
        }
        auto write = dbDataProvider().runInTransaction<WrittenBill>(
            [bill = std::move(*prepared.data)](SqliteConnection &connection) {
                return writePrepared(connection, bill);
            });
        WrittenBill written = co_await write;
        // Reached only when the transaction succeeded, since a failure is raised by the await
        // above. The count is 0 when a stored row was found instead.
        onDataChanged(written.written, true);
        co_return Answer::success(std::move(written.result));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<ArNeedBillLocal>>
ArNeedBillLocalService::getLocalNeed(QString deptCode, QString needBillCode, CallOptions call)
{
    using Answer = ApiResponse<ArNeedBillLocal>;
    auto read = queryListAsync({.whereArgs = {Json(deptCode), Json(needBillCode)},
                                .whereSql = QStringLiteral("deptCode = ? AND needBillCode = ?")},
                               call);
    ApiResponse<QList<ArNeedBillLocal>> rows = co_await read;
    if (!rows.isSuccess())
        co_return rows.withoutData<ArNeedBillLocal>();
    // No match becomes a failure with this message, which callers compare to tell an absent bill
    // from a failed read.
    if (!rows.data || rows.data->isEmpty())
        co_return Answer::failure(InfraErrorCodes::dataNotExists());
    co_return Answer::success(rows.data->takeFirst());
}

QCoro::Task<ApiResponse<QList<ArNeedBillLocal>>>
ArNeedBillLocalService::getLocalNeedsByRefer(QString deptCode, QString saleOrderCode,
                                             CallOptions call)
{
    using Answer = ApiResponse<QList<ArNeedBillLocal>>;
    // The arguments follow the order of the placeholders. The fixed referBillCode keeps out bills
    // that refer to another kind of document with the same code.
    auto read = queryListAsync(
        {.whereArgs = {Json(deptCode), Json(s_salesOrderBillCode), Json(saleOrderCode)},
         .whereSql = QStringLiteral("deptCode = ? AND referBillCode = ? AND referMainCode = ?")},
        call);
    Answer rows = co_await read;
    if (!rows.isSuccess())
        co_return rows;
    if (!rows.data || rows.data->isEmpty())
        co_return Answer::failure(InfraErrorCodes::dataNotExists());
    co_return rows;
}
