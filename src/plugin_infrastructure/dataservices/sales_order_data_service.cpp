/*
 * Saves sales orders, removes unprocessed ones and registers the handlers for saving and paying.
 * commitSalesOrder sends the order as an action, and the handler for it, _saveAction, runs
 * _serverNodeCommitSalesOrder and repacks the answer. That save reads the stored row under the
 * order's document lock, draws a number if there is none, and repeats the processed check inside
 * the write transaction. isProcessed is the gate throughout: once it holds, a save no longer
 * replaces the row but confirms or refuses.
 */
#include "sales_order_data_service.h"

#include "common/logging/log_util.h"
#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "data/common/document_amounts.h"
#include "dataservices/infra_error_codes.h"
#include "provider/db_data_provider.h"
#include "schedule_task/document_locks.h"
#include "services/sequence/service/sequence_service.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"
#include "utils/time/time_text.h"

// Each name is used both by the method that sends the action and by the handler registered for it,
// so the two sides have to share these constants.
const QString SalesOrderDataService::saveSalesOrderAction = QStringLiteral("saveSalesOrderAction");
const QString SalesOrderDataService::updatePaymentAction = QStringLiteral("updatePaymentAction");

namespace {

// The save's refusal carries this prefix, while removeHoldOrder answers the same message without
// it.
QString processedRefusal()
{
    return QStringLiteral("Exception: ") + InfraErrorCodes::orderProcessedMessage();
}

// What the save's transaction found stored under the order's key.
struct StoredState {
    // The write transaction also answers with this type; there, false means that the order was
    // written.
    bool exists = false;
    std::optional<qint64> eAccountedCount;
    std::optional<qint64> syncStatus;
    std::optional<QString> orderCode;
    // Filled whenever exists is true, which is what lets confirmProcessed dereference it
    // unchecked.
    std::optional<Json> row;
};

StoredState readStored(SqliteConnection &connection, const QString &table, const QString &id)
{
    StoredState state;
    DbOperations::forEachRow(
        connection, QStringLiteral("SELECT * FROM %1 WHERE clientOrderMainID = ?").arg(table),
        {Json(id)},
        [&](Json &&row) {
            state.exists = true;
            const SalesOrderLocal stored = SalesOrderLocal::fromJson(row);
            state.eAccountedCount = stored.eAccountedCount;
            state.syncStatus = stored.syncStatus;
            state.orderCode = stored.orderCode;
            // Moved last, because the conversion above still reads the row.
            state.row = std::move(row);
            return false;
        },
        true);
    return state;
}

// Reports a missing billCode, a failed draw or an empty number by throwing PosError. The save's
// catch turns that into a failure answer before anything has been written to the order table.
QCoro::Task<QString> drawNumber(const SalesOrderMainDTO &order)
{
    if (!order.billCode || order.billCode->isEmpty())
        throw PosError(QStringLiteral("The order has no billCode to number it by."));
    BillNumberRequest request;
    request.billCode = order.billCode;
    // A missing or empty date numbers the order by the current local time; a date text without a
    // zone is read as local time too.
    request.billDate = order.billDate && !order.billDate->isEmpty()
                           ? TimeText::parse(*order.billDate, TimeText::Zoneless::Local)
                           : Clock::instance().nowLocal();
    request.deptCode = order.deptCode;
    request.machineSimpleFlag = infraOptions().deviceSettings.machineSimpleFlag;
    request.option = true;
    const auto sequence = ServiceLocator::get<SequenceService>();
    // The handler works on the database of the machine it runs on.
    const CallOptions local{.providerType = ProviderTypes::local};
    auto first = sequence->getBillNumberResult(request, local);
    ApiResponse<BillNumberResult> number = co_await first;
    // A cancelled order takes the cancel sequence's number; both counters move on.
    if (order.cancelBillCode && !order.cancelBillCode->isEmpty()) {
        // The same request serves the second draw with only the code changed, so department, date
        // and machine flag are equal for both numbers.
        request.billCode = order.cancelBillCode;
        auto second = sequence->getBillNumberResult(request, local);
        const ApiResponse<BillNumberResult> cancel = co_await second;
        if (number.isSuccess() && number.data && cancel.data)
            number.data->billNumberCode = cancel.data->billNumberCode;
    }
    if (!number.isSuccess())
        throw PosError(number.message);
    if (!number.data || !number.data->billNumberCode || number.data->billNumberCode->isEmpty())
        throw PosError(QStringLiteral("The numbering answered no number."));
    co_return *number.data->billNumberCode;
}

// Adds first and rounds once at the end: lines of 0.004 and 0.004 sum to 0.008 and give 0.01,
// where rounding each line would give 0. It dereferences the items, so the caller must have
// checked that the order has them.
Decimal roundedSum(const SalesOrderMainDTO &order,
                   std::optional<JsonNumber> SalesOrderItemDTO::*field)
{
    Decimal sum;
    for (const SalesOrderItemDTO &item : *order.items)
        sum += DocumentAmounts::of(item.*field);
    return sum.rounded(2);
}

} // namespace

// A missing value counts as zero, so a row with neither value is unprocessed. The WHERE text in
// removeHoldOrder spells the same rule in SQL; change the two together.
bool SalesOrderDataService::isProcessed(std::optional<qint64> eAccountedCount,
                                        std::optional<qint64> syncStatus)
{
    return eAccountedCount.value_or(0) > 0 || syncStatus.value_or(0) != 0;
}

// Items missing on either side count as a change, which also protects roundedSum from an empty
// optional. Only totals are compared after that: lines of 10 and 20 equal lines of 15 and 15 when
// the quantities add up to the same.
bool SalesOrderDataService::_salesOrderIsChanged(const SalesOrderMainDTO &incoming,
                                                 const SalesOrderMainDTO &stored)
{
    if (!stored.items || !incoming.items || incoming.items->size() != stored.items->size())
        return true;
    return roundedSum(incoming, &SalesOrderItemDTO::fAmount) !=
               roundedSum(stored, &SalesOrderItemDTO::fAmount) ||
           roundedSum(incoming, &SalesOrderItemDTO::quantity) !=
               roundedSum(stored, &SalesOrderItemDTO::quantity);
}

// An exception raised while the action is sent or answered comes back as a failure response
// instead of reaching the caller.
QCoro::Task<ApiResponse<SaveBillOperationResult>>
SalesOrderDataService::commitSalesOrder(SalesOrderMainDTO order)
{
    try {
        auto task = commonActionAsync<SaveBillOperationResult>(saveSalesOrderAction, order,
                                                               &SaveBillOperationResult::fromJson);
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<SaveBillOperationResult>::failure(e);
    }
}

// The order row is written only in the transaction near the end, so a refusal or exception before
// it leaves the stored order as it was. A drawn number is the one thing that may be used up.
QCoro::Task<ApiResponse<SaveBillOperationResult>>
SalesOrderDataService::_serverNodeCommitSalesOrder(SalesOrderMainDTO order)
{
    using Answer = ApiResponse<SaveBillOperationResult>;
    try {
        if (!order.items)
            co_return Answer::failure(InfraErrorCodes::itemsEmptyMessage());
        // The upload waits for ordinary orders by holdOrderFlag = 0 exactly.
        if (!order.holdOrderFlag)
            order.holdOrderFlag = 0;
        // An order without an id takes no lock and skips both lookups, so it is handled as new.
        const QString id = order.clientOrderMainID.value_or(QString());
        const QString table = SalesOrderLocal::tableName();
        // Held from the first read to the commit, so a payment of the same
        // order cannot slip between them.
        DocumentLocks::Guard lock;
        if (!id.isEmpty()) {
            // Built apart: a braced list inside co_await trips GCC 12.
            QStringList keys(DocumentLocks::salesOrderKey(id));
            auto locking = DocumentLocks::instance().lock(std::move(keys));
            lock = co_await locking;
        }

        auto read = dbDataProvider().runOnConnection<StoredState>(
            [table, id](SqliteConnection &connection) {
                return id.isEmpty() ? StoredState{} : readStored(connection, table, id);
            });
        StoredState stored = co_await read;

        // Writes nothing. It compares the incoming lines with the stored ones and answers the
        // stored code, so repeating a save whose order was processed in between still succeeds.
        const auto confirmProcessed = [&](const StoredState &state) -> Answer {
            const SalesOrderMainDTO storedOrder =
                SalesOrderLocal::fromJson(*state.row).toDTO().value();
            if (_salesOrderIsChanged(order, storedOrder))
                return Answer::failure(processedRefusal());
            SaveBillOperationResult result;
            result.isSuccessful = true;
            result.billNumberCode = state.orderCode;
            return Answer::success(std::move(result));
        };
        if (stored.exists) {
            // The stored code wins over whatever the caller sent, so saving an order again keeps
            // its number. If the stored code is empty, a number is drawn below.
            order.orderCode = stored.orderCode;
            if (isProcessed(stored.eAccountedCount, stored.syncStatus))
                co_return confirmProcessed(stored);
        }

        SalesOrderLocal row = SalesOrderLocal::fromDTO(order);
        // Only 1 is taken over; a missing status or any other value is stored as 0.
        row.syncStatus = order.syncStatus == 1 ? 1 : 0;
        // Drawn before anything is written; a number left unused is allowed.
        if (!row.orderCode || row.orderCode->isEmpty()) {
            auto drawing = drawNumber(order);
            row.orderCode = co_await drawing;
            order.orderCode = row.orderCode;
            // Converted again so that everything the row takes from the order carries the new
            // code. The conversion replaces the whole row, so syncStatus has to be set once more.
            row = SalesOrderLocal::fromDTO(order);
            row.syncStatus = order.syncStatus == 1 ? 1 : 0;
        }

        const Json rowJson = RecordRows::toRow(row);
        auto write = dbDataProvider().runInTransaction<StoredState>(
            [table, id, rowJson](SqliteConnection &connection) {
                // Another writer of the table may have processed it meanwhile.
                StoredState now = id.isEmpty() ? StoredState{} : readStored(connection, table, id);
                // Returning the found state without writing tells the code after the transaction
                // to confirm or refuse instead of reporting a save.
                if (now.exists && isProcessed(now.eAccountedCount, now.syncStatus))
                    return now;
                // Replace swaps the whole row for an order stored under the same key, which is
                // acceptable only because the check above has ruled out a processed one.
                DbOperations::insertRow(connection, table, rowJson, ConflictAlgorithm::replace);
                return StoredState{};
            });
        const StoredState raced = co_await write;
        if (raced.exists)
            co_return confirmProcessed(raced);
        // Only an order queued for upload is announced; one saved with status 0 changes the table
        // silently.
        if (row.syncStatus == 1)
            onDataChanged(1, true);

        SaveBillOperationResult result;
        result.isSuccessful = true;
        result.billNumberCode = row.orderCode;
        co_return Answer::success(std::move(result));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<BooleanResult>>
SalesOrderDataService::removeHoldOrder(QString clientOrderMainID)
{
    using Answer = ApiResponse<BooleanResult>;
    if (clientOrderMainID.isEmpty())
        co_return Answer::failure(
            InfraErrorCodes::parameterValidateError(QStringLiteral("clientOrderMainID")));
    // One conditional statement, wherever the table is, so a payment booked
    // meanwhile is never deleted with it.
    auto remove =
        clearAsync(QStringLiteral("clientOrderMainID = ? AND IFNULL(eAccountedCount, 0) = 0 "
                                  "AND IFNULL(syncStatus, 0) = 0"),
                   {Json(clientOrderMainID)});
    const ApiResponse<int> removed = co_await remove;
    if (!removed.isSuccess())
        co_return removed.withoutData<BooleanResult>();
    // No deleted row means either that the order is missing or that the condition protected it.
    // The lookup tells the two apart: a row still there is refused, a missing one falls through to
    // success.
    if (removed.data.value_or(0) == 0) {
        auto look = getByIdAsync(clientOrderMainID);
        const ApiResponse<SalesOrderLocal> kept = co_await look;
        if (!kept.isSuccess())
            co_return kept.withoutData<BooleanResult>();
        if (kept.data) {
            logI(QStringLiteral("Kept the processed order %1 asked to be removed as held")
                     .arg(kept.data->orderCode.value_or(clientOrderMainID)));
            co_return Answer::failure(InfraErrorCodes::orderProcessedMessage());
        }
    }
    BooleanResult result;
    result.result = true;
    co_return Answer::success(std::move(result));
}

// Repacks the typed result as ActionData for the action channel. A failed save, or one without
// data, is passed on through withoutData.
QCoro::Task<ApiResponse<ActionData>> SalesOrderDataService::_saveAction(SalesOrderMainDTO order)
{
    auto task = _serverNodeCommitSalesOrder(std::move(order));
    const ApiResponse<SaveBillOperationResult> saved = co_await task;
    if (!saved.isSuccess() || !saved.data)
        co_return saved.withoutData<ActionData>();
    co_return ApiResponse<ActionData>::success(ActionData::of(*saved.data));
}

QCoro::Task<ApiResponse<ActionData>>
SalesOrderDataService::_paymentAction(SalesPaymentBillReq request)
{
    auto task = _serverNodeUpdatePayment(std::move(request));
    const ApiResponse<CommonActionResult> paid = co_await task;
    if (!paid.isSuccess() || !paid.data)
        co_return paid.withoutData<ActionData>();
    co_return ApiResponse<ActionData>::success(ActionData::of(*paid.data));
}

QList<CustomActionHandler> SalesOrderDataService::salesOrderWriteActionHandlers()
{
    // The handlers capture this service by pointer, so it must outlive them. Each lambda takes its
    // argument by value and moves it on into the coroutine.
    return {CustomActionHandler::make<SalesOrderMainDTO>(
                saveSalesOrderAction,
                [this](SalesOrderMainDTO order) { return _saveAction(std::move(order)); },
                &SalesOrderMainDTO::fromJson),
            CustomActionHandler::make<SalesPaymentBillReq>(
                updatePaymentAction,
                [this](SalesPaymentBillReq request) { return _paymentAction(std::move(request)); },
                &SalesPaymentBillReq::fromJson)};
}

// In the order of the service's action table: the two reads, then save and payment.
QList<CustomActionHandler> SalesOrderDataService::registerServerNodeActionHandlers()
{
    QList<CustomActionHandler> handlers = salesOrderQueryActionHandlers(this);
    handlers.append(salesOrderWriteActionHandlers());
    return handlers;
}
