// The writing side of the receivable bills: a bill created with its payment,
// a payment booked on a stored bill and its sales order, and the release of
// a credit note for upload. Each write of a terminal with its own data runs
// in one transaction under the document locks of what it rewrites.
#include "ar_need_bill_service.h"

#include "common/clock.h"
#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "data/business/sales_order_local.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/common/document_amounts.h"
#include "dataservices/ar_need_bill_local_service.h"
#include "dataservices/ar_pay_activity_service.h"
#include "dataservices/infra_error_codes.h"
#include "dataservices/sales_order_data_service.h"
#include "provider/db_data_provider.h"
#include "provider/db_operations.h"
#include "provider/restful_data_provider.h"
#include "schedule_task/document_locks.h"
#include "startup/infra_global.h"
#include "utils/time/time_text.h"

#include <algorithm>

// Names the action for both ends: addAndPayArNeed sends it and arNeedPaymentActionHandlers
// registers the handler under it, so a terminal and the node answering it must use the same text.
const QString ArNeedBillService::addAndPayArNeedAction = QStringLiteral("addAndPayArNeed");

namespace {

// The needType whose commit also books a refund: it must name a department and an invoice, and it
// changes the invoice's refund totals when that invoice is stored here.
constexpr qint64 creditNoteNeedType = 3;
// Refunds of an invoice paid out, held back until the credit note goes up.
constexpr qint64 refundPaidOutBuzType = 5;
constexpr qint64 waitingStatus = 1;
constexpr qint64 heldBackStatus = 3;

// Pins a call to this process's own database. _serverNodeCommitArNeed writes through
// dbDataProvider(), so its invoice lookup and its stored-bill test must read the same place,
// whatever provider is configured.
const CallOptions s_local{.providerType = ProviderTypes::local};

Decimal amountOf(const std::optional<JsonNumber> &value)
{
    return DocumentAmounts::of(value);
}

JsonNumber money(const Decimal &value)
{
    return DocumentAmounts::money(value);
}

// Makes absent and empty text the same, so one isEmpty() test covers both wherever a code or id is
// required.
QString textOf(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

// Also the answer for a payment booked earlier and, where the caller allows it, for a bill not
// stored here. It means that nothing is left to do, not that rows were written.
CommonActionResult done()
{
    CommonActionResult result;
    result.isSuccessful = true;
    return result;
}

// Reads on the connection it is given, so inside a transaction it sees what that transaction has
// already written. _payStoredNeeds depends on this when two payments fall on one bill.
std::optional<ArNeedBillLocal> readNeed(SqliteConnection &connection, const QString &deptCode,
                                        const QString &needBillCode)
{
    std::optional<ArNeedBillLocal> bill;
    DbOperations::forEachRow(
        connection,
        QStringLiteral("SELECT * FROM %1 WHERE deptCode = ? AND needBillCode = ?")
            .arg(ArNeedBillLocal::tableName()),
        {Json(deptCode), Json(needBillCode)},
        [&](Json &&row) {
            bill = ArNeedBillLocal::fromJson(row);
            return false;
        },
        true);
    return bill;
}

// The order a bill was made from: by its client id when the bill has one,
// else by its code.
std::pair<QString, SqlArgs> orderCondition(const ArNeedBillDTO &bill)
{
    if (!textOf(bill.referMainClientID).isEmpty())
        return {QStringLiteral("clientOrderMainID = ?"), {Json(*bill.referMainClientID)}};
    if (!textOf(bill.referMainCode).isEmpty())
        return {QStringLiteral("orderCode = ?"), {Json(*bill.referMainCode)}};
    return {};
}

// Empty both when the bill names no order and when the named order is not stored. The payment is
// then booked on the bill alone.
std::optional<SalesOrderLocal> readOrder(SqliteConnection &connection, const ArNeedBillDTO &bill)
{
    const auto [condition, args] = orderCondition(bill);
    // Without a condition the statement would end in a bare WHERE, which SQLite rejects.
    if (condition.isEmpty())
        return std::nullopt;
    std::optional<SalesOrderLocal> order;
    DbOperations::forEachRow(
        connection,
        QStringLiteral("SELECT * FROM %1 WHERE %2").arg(SalesOrderLocal::tableName(), condition),
        args,
        [&](Json &&row) {
            order = SalesOrderLocal::fromJson(row);
            return false;
        },
        true);
    return order;
}

// What one payment on a stored bill writes.
struct NeedPayment {
    QString requestID;
    Json paymentRow;
    // The bill's key and new document columns, when the row holds the bill.
    std::optional<std::pair<QString, Json>> bill;
    // The order's key and new columns, when the bill's order is stored.
    std::optional<std::pair<QString, Json>> order;
};

// Works out all that one payment changes without touching the database, so the local paths and the
// node path share the same arithmetic. The rows passed in must be current: the new totals are the
// stored ones plus this payment, and a stale row would lose a payment booked in between. The local
// callers ensure this with document locks, and the batch also reads inside its transaction.
NeedPayment paymentOn(const ArNeedBillLocal &row, const std::optional<SalesOrderLocal> &orderRow,
                      const PaymentBillReq &payment, qint64 syncStatus)
{
    NeedPayment writes;
    writes.requestID = textOf(payment.requestID);
    SalesPaymentBillReq stored;
    stored.paymentReq = payment;
    writes.paymentRow = RecordRows::toRow(
        SalesPaymentLocal::fromRequest(payment.deptCode, QString(), syncStatus, stored));
    // Without a stored document there are no totals to add to, so only the payment row is written
    // and the order is left alone as well.
    if (textOf(row.jsonContent).isEmpty())
        return writes;

    ArNeedBillDTO bill = row.toDTO().value();
    const Decimal paid =
        DocumentAmounts::sumOf(payment.paymentItems, &PaymentActivityDTO::payAmount);
    const Decimal surcharge =
        DocumentAmounts::sumOf(payment.paymentItems, &PaymentActivityDTO::surcharge);
    // The balance cannot be derived without the bill amount. Raising the error, instead of
    // returning it, lets the batch's transaction roll back the payments before this one.
    if (!bill.billAmount)
        throw PosError(
            QStringLiteral("The bill %1 has no billAmount.").arg(textOf(row.needBillCode)));
    const Decimal billPaid = amountOf(bill.ePayAmount) + paid;
    bill.ePayAmount = money(billPaid);
    bill.eSurcharge = money(amountOf(bill.eSurcharge) + surcharge);
    // With billAmount 100, 30 paid before, a payment of 20 and an orderDiscount of 10, ePayAmount
    // becomes 50 and the balance 100 - 50 - 10 = 40. The surcharge is totalled separately and does
    // not lower the balance.
    bill.balance = money(amountOf(bill.billAmount) - billPaid - amountOf(bill.orderDiscount));
    bill.updateTimestamp = TimeText::nowUtcText();
    // The bill keeps its upload state: the payment row carries the payment up.
    writes.bill = {textOf(row.clientNeedBillID), ArNeedBillLocal::documentColumns(bill)};

    // The order's three paid totals each grow by the same amount, without the surcharge: a payment
    // of 20 adds 20 to every one of them.
    if (orderRow) {
        SalesOrderMainDTO order = orderRow->toDTO().value();
        order.initPaidAmount = money(amountOf(order.initPaidAmount) + paid);
        order.eAccountedAmount = money(amountOf(order.eAccountedAmount) + paid);
        order.ePayAmount = money(amountOf(order.ePayAmount) + paid);
        order.updateTimestamp = TimeText::nowUtcText();
        // The amounts are kept both as columns and inside jsonContent. They are written in one
        // update, with the document dumped after its last change, so the two copies agree.
        Json columns = Json::object();
        columns["initPaidAmount"] = order.initPaidAmount->toJson();
        columns["eAccountedAmount"] = order.eAccountedAmount->toJson();
        columns["jsonContent"] = PosJson::dump(order.toJson());
        columns["ePayAmount"] = order.ePayAmount->toJson();
        writes.order = {textOf(orderRow->clientOrderMainID), std::move(columns)};
    }
    return writes;
}

// Stores one payment's rows; the caller holds the transaction.
void writeNeedPayment(SqliteConnection &c, const NeedPayment &writes)
{
    // This insert replaces a row with the same key instead of refusing it, so callers must look
    // for an earlier booking first, as both local paths do with isBooked inside the transaction.
    DbOperations::insertRow(c, SalesPaymentLocal::tableName(), writes.paymentRow,
                            ConflictAlgorithm::replace);
    if (writes.bill)
        DbOperations::updateRows(
            c, ArNeedBillLocal::tableName(), writes.bill->second,
            {QStringLiteral("clientNeedBillID = ?"), {Json(writes.bill->first)}});
    if (writes.order)
        DbOperations::updateRows(
            c, SalesOrderLocal::tableName(), writes.order->second,
            {QStringLiteral("clientOrderMainID = ?"), {Json(writes.order->first)}});
}

// What the reads under the locks of a payment found.
struct StoredNeed {
    std::optional<ArNeedBillLocal> bill;
    std::optional<SalesOrderLocal> order;
    // Stays false when no request id was passed, as in the batch, which makes its repeat check
    // inside the transaction instead.
    bool paid = false;
};

// Gathers the three reads in one job on the connection. The texts are captured by value, so the
// job holds its own copies while this coroutine is suspended.
QCoro::Task<StoredNeed> readStoredNeed(QString deptCode, QString needBillCode, QString requestID)
{
    auto task = dbDataProvider().runOnConnection<StoredNeed>(
        [deptCode, needBillCode, requestID](SqliteConnection &connection) {
            StoredNeed stored;
            stored.paid = !requestID.isEmpty() && ArPayActivityService::isBooked(connection, requestID);
            stored.bill = readNeed(connection, deptCode, needBillCode);
            // The reference to the order is taken from the bill's document, so a bill without one
            // yields no order.
            if (stored.bill && !textOf(stored.bill->jsonContent).isEmpty())
                stored.order = readOrder(connection, stored.bill->toDTO().value());
            return stored;
        });
    co_return co_await task;
}

// Whether the payment row of that request is stored, wherever the rows are.
QCoro::Task<ApiResponse<bool>> paymentBooked(QString requestID)
{
    // The request id is the key of the payment row, so one lookup by id answers the question. A
    // success without data means not booked; a failed read stays a failure and must not be taken
    // for "not booked".
    ArPayActivityService payments;
    auto look = payments.getByIdAsync(requestID);
    const ApiResponse<SalesPaymentLocal> row = co_await look;
    if (!row.isSuccess())
        co_return row.withoutData<bool>();
    co_return ApiResponse<bool>::success(row.data.has_value());
}

// Everything an add-and-pay request writes after its bill.
struct AddPayWrites {
    ArNeedBillLocalService::PreparedBill bill;
    std::optional<Json> paymentRow;
    // The refunded invoice: its key and new document columns.
    std::optional<std::pair<QString, Json>> invoice;
    // The count given to onDataChanged: 1 for the bill, plus 1 when its payment row waits for
    // upload. A rewritten invoice is not counted, because it keeps its upload state.
    int pushedRows = 0;
};

// The stored answer when the bill was written meanwhile, else the new one.
struct AddPayOutcome {
    SaveBillOperationResult result;
    // False when another commit stored the bill first; the payment and the invoice are then left
    // untouched and no change is announced.
    bool written = false;
};

} // namespace

// Sends the request one of two ways: straight to the cloud's endpoint, or as the named action,
// whose handler ends in _serverNodeCommitArNeed. Exceptions on either way become a failed answer.
QCoro::Task<ApiResponse<SaveBillOperationResult>>
ArNeedBillService::addAndPayArNeed(ArNeedAddPayReq request, bool isFromCloud)
{
    using Answer = ApiResponse<SaveBillOperationResult>;
    try {
        if (isFromCloud) {
            const RestfulDataProvider cloud(ProviderTypes::cloud);
            auto post = cloud.addOneAsync<SaveBillOperationResult>(
                QStringLiteral("arneed/insert-and-pay"), request,
                RecordReader<SaveBillOperationResult>(&SaveBillOperationResult::fromJson));
            co_return co_await post;
        }
        auto task = commonActionAsync<SaveBillOperationResult>(addAndPayArNeedAction, request,
                                                               &SaveBillOperationResult::fromJson);
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

// Commits a bill together with its payment and, for a credit note, the refund on the invoice. The
// order of the steps matters: check the request, take the locks, work out the refund on a copy of
// the invoice, prepare the bill, then write everything in one transaction. Leaving at any point
// before that transaction changes no row, though a number drawn while preparing stays used.
QCoro::Task<ApiResponse<SaveBillOperationResult>>
ArNeedBillService::_serverNodeCommitArNeed(ArNeedAddPayReq request)
{
    using Answer = ApiResponse<SaveBillOperationResult>;
    try {
        auto converting = request.toDTO();
        std::optional<ArNeedBillDTO> converted = co_await converting;
        // A request that converts to no bill is answered as a success without data, so callers
        // must test for data before reading the result.
        if (!converted)
            co_return Answer::success();
        const ArNeedReq &need = *request.needReq;
        const bool doNotSync = request.doNotSync.value_or(false);
        const bool creditNote = need.needType == creditNoteNeedType;
        const QString deptCode = textOf(need.deptCode);
        const QString invoiceCode = textOf(need.referMainCode);
        // Checked before anything is written: a credit note must name the
        // invoice it refunds.
        if (creditNote && deptCode.isEmpty())
            co_return Answer::failure(
                InfraErrorCodes::parameterValidateError(QStringLiteral("deptCode")));
        if (creditNote && invoiceCode.isEmpty())
            co_return Answer::failure(
                InfraErrorCodes::parameterValidateError(QStringLiteral("referMainCode")));

        // A bill numbered here has no code before it is prepared, and nobody
        // can name it before it is written: its key is held when it has one.
        QStringList keys;
        // The invoice's refund totals are read below and written back later. Holding its key
        // across both steps keeps another refund or payment in this process from changing them in
        // between, which would lose one of the two changes.
        if (creditNote)
            keys.append(DocumentLocks::needBillKey(deptCode, invoiceCode));
        if (!textOf(converted->needBillCode).isEmpty())
            keys.append(
                DocumentLocks::needBillKey(textOf(converted->deptCode), *converted->needBillCode));
        // Both keys are requested in one call, not one after the other. The guard lives until the
        // coroutine ends and so covers the transaction at the bottom.
        auto locking = DocumentLocks::instance().lock(std::move(keys));
        const DocumentLocks::Guard guard = co_await locking;

        // The refund is checked against the invoice before anything is
        // written or numbered.
        ArNeedBillLocalService store;
        std::optional<std::pair<QString, Json>> invoiceWrite;
        if (creditNote) {
            auto finding = store.getLocalNeed(deptCode, invoiceCode, s_local);
            const ApiResponse<ArNeedBillLocal> found = co_await finding;
            // An invoice that is not stored also comes back as a failure, recognised by its
            // message. That case goes on without a refund booking; a failed read stops the commit.
            if (!found.isSuccess() && found.message != InfraErrorCodes::dataNotExists())
                co_return Answer::failure(found.message);
            // An invoice not stored here has nothing to book the refund on.
            if (found.data && !textOf(found.data->jsonContent).isEmpty()) {
                ArNeedBillDTO invoice = found.data->toDTO().value();
                for (const ArNeedBillItemReq &line :
                     need.items.value_or(QList<ArNeedBillItemReq>())) {
                    // An invoice without a line list gets an empty one, so the search below runs,
                    // finds nothing and refuses the credit note instead of reading an absent list.
                    if (!invoice.items)
                        invoice.items.emplace();
                    QList<ArNeedBillItemDTO> &lines = *invoice.items;
                    const auto match =
                        std::find_if(lines.begin(), lines.end(), [&](const ArNeedBillItemDTO &l) {
                            // By the sales line; a line without one by the
                            // invoice line it names, never two absent ids.
                            if (line.referSubID)
                                return l.referSubID == line.referSubID;
                            return line.referNeedBillSubID.has_value() &&
                                   l.needBillSubID == line.referNeedBillSubID;
                        });
                    // One unmatched line refuses the whole credit note. Lines matched before it
                    // were changed only in the local copy of the invoice, so nothing has to be
                    // undone.
                    if (match == lines.end())
                        co_return Answer::failure(
                            QStringLiteral("A line of the credit note (referSubID %1) matches no "
                                           "line of the invoice %2.")
                                .arg(line.referSubID ? QString::number(*line.referSubID)
                                                     : QStringLiteral("null"),
                                     invoiceCode));
                    const Decimal returned = amountOf(line.quantity);
                    // The sign of the quantity is dropped: a line of -2 and a line of 2 both count
                    // as 2 returned, so an eRefundQuantity of 1 becomes 3. Two credit lines naming
                    // the same invoice line add up.
                    match->eRefundQuantity =
                        DocumentAmounts::exact(amountOf(match->eRefundQuantity) +
                                               (returned.sign() < 0 ? -returned : returned));
                }
                // The bill amount is subtracted, so a negative one raises the total: with 10
                // refunded before and a credit note of -25, the result is 10 - (-25) = 35.
                invoice.eRefundAmount =
                    money(amountOf(invoice.eRefundAmount) - amountOf(converted->billAmount));
                invoice.eRefundCount = invoice.eRefundCount.value_or(0) + 1;
                ArPayActivityQC query;
                query.referMainCode = invoice.needBillCode;
                query.deptCode = invoice.deptCode;
                ArPayActivityService payments;
                auto listing = payments.queryPaymentActivities(query);
                ApiResponse<QList<ArPayActivityBrief>> activities = co_await listing;
                // When the activities cannot be read, the invoice keeps the list it already has
                // and the refund goes on.
                if (activities.hasSuccessData())
                    invoice.payActivities = std::move(*activities.data);
                invoice.updateTimestamp = TimeText::nowUtcText();
                // Only the document: the invoice keeps its upload state.
                invoiceWrite = {textOf(found.data->clientNeedBillID),
                                ArNeedBillLocal::documentColumns(invoice)};
            }
        }

        // A repeated request is recognised only here, by its client id. The refund worked out
        // above is then simply dropped, since it exists only in memory.
        auto preparing = store.prepareCommit(*converted, request.doNotSync, s_local);
        ApiResponse<ArNeedBillLocalService::PreparedBill> prepared = co_await preparing;
        if (!prepared.hasSuccessData())
            co_return Answer::failure(prepared.message);
        // Booked before: the refund and the payment are not booked again.
        if (prepared.data->alreadyStored)
            co_return Answer::success(std::move(prepared.data->result));

        AddPayWrites writes;
        writes.bill = std::move(*prepared.data);
        writes.invoice = std::move(invoiceWrite);
        writes.pushedRows = 1;
        PaymentBillReq payment = *request.paymentReq;
        // The final bill code is known only after preparing, because the number may have been
        // drawn there.
        payment.needBillCode = writes.bill.result.billNumberCode;
        // A request without payment lines stores the bill and, for a credit note, the refund, but
        // no payment row.
        if (payment.paymentItems && !payment.paymentItems->isEmpty()) {
            // Takes the place of any request id sent with the payment. Tying it to the bill's
            // client id gives this bill and its first payment one shared identity, under which the
            // payment can be found as booked.
            payment.requestID = writes.bill.row.clientNeedBillID;
            SalesPaymentBillReq stored;
            stored.paymentReq = payment;
            SalesPaymentRelate relate;
            relate.paymentNoteType = 0;
            stored.salesRelateInfo = relate;
            // The payment of a held-back bill is stored with status 0, not with the 3 its bill
            // gets, and is left out of pushedRows.
            writes.paymentRow = RecordRows::toRow(SalesPaymentLocal::fromRequest(
                need.deptCode, QString(), doNotSync ? 0 : waitingStatus, stored));
            if (!doNotSync)
                ++writes.pushedRows;
        }

        auto writing =
            dbDataProvider().runInTransaction<AddPayOutcome>([writes](SqliteConnection &c) {
                // Written before the other rows because its count decides about them. The check
                // inside writePrepared belongs to this transaction, so the bill, the payment and
                // the refund are stored together or not at all.
                const ArNeedBillLocalService::WrittenBill bill =
                    ArNeedBillLocalService::writePrepared(c, writes.bill);
                // Stored meanwhile by the same request: it booked the rest.
                if (bill.written == 0)
                    return AddPayOutcome{bill.result, false};
                if (writes.paymentRow)
                    DbOperations::insertRow(c, SalesPaymentLocal::tableName(), *writes.paymentRow,
                                            ConflictAlgorithm::replace);
                if (writes.invoice)
                    DbOperations::updateRows(
                        c, ArNeedBillLocal::tableName(), writes.invoice->second,
                        {QStringLiteral("clientNeedBillID = ?"), {Json(writes.invoice->first)}});
                return AddPayOutcome{bill.result, true};
            });
        AddPayOutcome outcome = co_await writing;
        if (outcome.written)
            onDataChanged(writes.pushedRows, true);
        co_return Answer::success(std::move(outcome.result));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

// Books a payment here, or first in the cloud and then on the copy kept here. In the cloud case
// the cloud's answer is the one returned: a failed local update is only logged, since reporting an
// error for a payment the cloud has booked would invite paying again.
QCoro::Task<ApiResponse<CommonActionResult>>
ArNeedBillService::addNeedPayment(PaymentBillReq payment, bool isFromCloud, qint64 syncStatus,
                                  bool /*forceInsertPayment*/)
{
    using Answer = ApiResponse<CommonActionResult>;
    try {
        if (!isFromCloud) {
            auto local = _updateLocalNeedPaidInfo(std::move(payment), syncStatus);
            co_return co_await local;
        }
        payment.syncStatus = syncStatus;
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        auto post = cloud.addOneAsync<CommonActionResult>(
            QStringLiteral("arneed/payment"), payment,
            RecordReader<CommonActionResult>(&CommonActionResult::fromJson));
        Answer answer = co_await post;
        // When the cloud refuses the payment, the local rows stay as they are.
        if (!answer.isSuccess())
            co_return answer;
        // Finished before the answer, so a screen reading the bill at once
        // sees the payment; the cloud's answer stands either way.
        const QString requestID = textOf(payment.requestID);
        // The last argument lets a bill that is not stored here pass as done, because the cloud
        // may know bills this terminal does not hold.
        auto local = _updateLocalNeedPaidInfo(std::move(payment), syncStatus, false);
        const Answer updated = co_await local;
        if (!updated.isSuccess())
            logE(QStringLiteral("The local copy of the bill was not updated with the payment %1 "
                                "the cloud booked: %2")
                     .arg(requestID, updated.message));
        co_return answer;
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

// Checks the fields that both ways of booking need, then picks the way by the configured provider.
// It also catches what they raise, since neither has a try block of its own.
QCoro::Task<ApiResponse<CommonActionResult>>
ArNeedBillService::_updateLocalNeedPaidInfo(PaymentBillReq payment, qint64 syncStatus,
                                            bool requireStored)
{
    using Answer = ApiResponse<CommonActionResult>;
    try {
        if (textOf(payment.deptCode).isEmpty())
            co_return Answer::failure(
                InfraErrorCodes::parameterValidateError(QStringLiteral("deptCode")));
        if (textOf(payment.needBillCode).isEmpty())
            co_return Answer::failure(
                InfraErrorCodes::parameterValidateError(QStringLiteral("needBillCode")));
        // An absent list is refused, but an empty one passes and books a payment of no lines.
        if (!payment.paymentItems)
            co_return Answer::failure(
                InfraErrorCodes::parameterValidateError(QStringLiteral("paymentItems")));
        if (getProviderType(std::nullopt) == ProviderTypes::local) {
            auto task = _payStoredNeed(std::move(payment), syncStatus, requireStored);
            co_return co_await task;
        }
        auto task = _payNeedThroughNode(std::move(payment), syncStatus, requireStored);
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

// Books one payment on this process's own rows. It holds the locks of the bill and its order from
// the last read to the end of the write, so the totals worked out between the two are still right
// when they are stored.
QCoro::Task<ApiResponse<CommonActionResult>>
ArNeedBillService::_payStoredNeed(PaymentBillReq payment, qint64 syncStatus, bool requireStored)
{
    using Answer = ApiResponse<CommonActionResult>;
    const QString deptCode = textOf(payment.deptCode);
    const QString needBillCode = textOf(payment.needBillCode);
    const QString requestID = textOf(payment.requestID);

    // The order is known only from the stored bill: read, then hold both
    // keys at once in sorted order, and read again until they are the keys
    // needed.
    QStringList held(DocumentLocks::needBillKey(deptCode, needBillCode));
    auto first = DocumentLocks::instance().lock(held);
    DocumentLocks::Guard guard = co_await first;
    StoredNeed stored;
    // Usually two rounds for a bill with an order: the first holds only the bill's key, finds the
    // order and asks for both; the second reads again under both keys and stops. A bill without an
    // order is done after one round. The second read is needed because the rows may have changed
    // while no key was held.
    for (;;) {
        auto reading = readStoredNeed(deptCode, needBillCode, requestID);
        stored = co_await reading;
        QStringList needed(DocumentLocks::needBillKey(deptCode, needBillCode));
        if (stored.order)
            needed.append(DocumentLocks::salesOrderKey(textOf(stored.order->clientOrderMainID)));
        needed.sort();
        if (needed == guard.keys())
            break;
        // Released before asking for the larger set. Waiting for the order's key while keeping the
        // bill's could leave two payments each waiting for the other.
        guard.unlock();
        auto relock = DocumentLocks::instance().lock(needed);
        guard = co_await relock;
    }
    // Whether an unknown bill is an error depends on the caller: a payment booked only here needs
    // the bill, an update that follows the cloud's booking does not.
    if (!stored.bill)
        co_return requireStored ? Answer::failure(InfraErrorCodes::dataNotExists())
                                : Answer::success(done());
    // A repeat is answered as a success, so a caller that lost the first answer can send the same
    // request again without paying twice.
    if (stored.paid)
        co_return Answer::success(done());

    const NeedPayment writes = paymentOn(*stored.bill, stored.order, payment, syncStatus);
    auto writing = dbDataProvider().runInTransaction<bool>([writes](SqliteConnection &c) {
        // The repeat check again, inside the transaction that books it.
        if (!writes.requestID.isEmpty() && ArPayActivityService::isBooked(c, writes.requestID))
            return false;
        writeNeedPayment(c, writes);
        return true;
    });
    const bool written = co_await writing;
    // The listener is told of every booking, but the count is 1 only when the payment row waits
    // for upload; with any other status it is 0.
    if (written)
        onDataChanged(syncStatus == waitingStatus ? 1 : 0, true);
    co_return Answer::success(done());
}

// Books one payment through the provider's calls, for a terminal whose rows are kept elsewhere.
// The writes are separate calls and not one transaction: the payment row, then the bill, then the
// order. The first that fails ends the sequence with its error.
QCoro::Task<ApiResponse<CommonActionResult>>
ArNeedBillService::_payNeedThroughNode(PaymentBillReq payment, qint64 syncStatus,
                                       bool requireStored)
{
    using Answer = ApiResponse<CommonActionResult>;
    // The locks of this process hold no other terminal back: the payment
    // row's key, written first and refused when taken, books it once.
    const QString requestID = textOf(payment.requestID);
    ArNeedBillLocalService store;
    auto finding = store.getLocalNeed(textOf(payment.deptCode), textOf(payment.needBillCode));
    const ApiResponse<ArNeedBillLocal> found = co_await finding;
    // Only the data-not-exist message may pass as done. Other failures leave it open whether the
    // bill exists, so they are returned even when the bill is not required.
    if (!found.isSuccess()) {
        if (found.message == InfraErrorCodes::dataNotExists() && !requireStored)
            co_return Answer::success(done());
        co_return found.withoutData<CommonActionResult>();
    }
    // Without a request id there is nothing to recognise a repeat by, so such a payment goes
    // straight on to be booked.
    if (!requestID.isEmpty()) {
        auto check = paymentBooked(requestID);
        const ApiResponse<bool> booked = co_await check;
        if (!booked.isSuccess())
            co_return booked.withoutData<CommonActionResult>();
        if (*booked.data)
            co_return Answer::success(done());
    }

    std::optional<SalesOrderLocal> order;
    if (!textOf(found.data->jsonContent).isEmpty()) {
        // The same choice of key as readOrder makes, client id before code, but sent as a query
        // through the order service because there is no local connection to read on.
        const auto [condition, args] = orderCondition(found.data->toDTO().value());
        if (!condition.isEmpty()) {
            SalesOrderDataService orders;
            auto reading = orders.queryListAsync({.whereArgs = args, .whereSql = condition});
            const ApiResponse<QList<SalesOrderLocal>> rows = co_await reading;
            if (!rows.isSuccess())
                co_return rows.withoutData<CommonActionResult>();
            if (rows.data && !rows.data->isEmpty())
                order = rows.data->first();
        }
    }
    const NeedPayment writes = paymentOn(*found.data, order, payment, syncStatus);

    ArPayActivityService payments;
    auto adding = payments.addAsync(SalesPaymentLocal::fromJson(writes.paymentRow), true);
    const ApiResponse<int> added = co_await adding;
    // A key that is already taken can show up as an error or as a count of 0, so both lead to the
    // second look below.
    if (!added.isSuccess() || added.data.value_or(0) == 0) {
        if (requestID.isEmpty())
            co_return added.withoutData<CommonActionResult>();
        // Another terminal booked the same payment in the meantime.
        auto check = paymentBooked(requestID);
        const ApiResponse<bool> booked = co_await check;
        // The row is there although this call did not add it, so the payment counts as booked. The
        // bill and the order must not be updated here, or the same amount would be added twice.
        if (booked.isSuccess() && *booked.data)
            co_return Answer::success(done());
        co_return added.withoutData<CommonActionResult>();
    }
    // Absent when the stored bill has no document; the payment row is then the only write.
    if (writes.bill) {
        auto update =
            updateValuesAsync(writes.bill->second,
                              QStringLiteral("clientNeedBillID = ?"), {Json(writes.bill->first)});
        const ApiResponse<int> updated = co_await update;
        if (!updated.isSuccess())
            co_return updated.withoutData<CommonActionResult>();
    }
    if (writes.order) {
        SalesOrderDataService orders;
        auto update =
            orders.updateValuesAsync(writes.order->second, QStringLiteral("clientOrderMainID = ?"),
                                     {Json(writes.order->first)});
        const ApiResponse<int> updated = co_await update;
        if (!updated.isSuccess())
            co_return updated.withoutData<CommonActionResult>();
    }
    co_return Answer::success(done());
}

// Books a list of payments. All entries are checked before the first is booked, so a missing field
// in the last one leaves the earlier ones unbooked too. With the local provider the list is then
// booked in one transaction.
QCoro::Task<ApiResponse<CommonActionResult>>
ArNeedBillService::addNeedPayments(QList<QueuedNeedPayment> payments)
{
    using Answer = ApiResponse<CommonActionResult>;
    try {
        for (const QueuedNeedPayment &entry : std::as_const(payments)) {
            const PaymentBillReq &payment = entry.payment;
            if (textOf(payment.deptCode).isEmpty())
                co_return Answer::failure(
                    InfraErrorCodes::parameterValidateError(QStringLiteral("deptCode")));
            if (textOf(payment.needBillCode).isEmpty())
                co_return Answer::failure(
                    InfraErrorCodes::parameterValidateError(QStringLiteral("needBillCode")));
            if (!payment.paymentItems)
                co_return Answer::failure(
                    InfraErrorCodes::parameterValidateError(QStringLiteral("paymentItems")));
        }
        if (getProviderType(std::nullopt) == ProviderTypes::local) {
            auto task = _payStoredNeeds(std::move(payments));
            co_return co_await task;
        }
        // Booked one after another, each reading the bill as the one before left it. The first
        // failure ends the loop, and the payments booked before it remain.
        for (QueuedNeedPayment &entry : payments) {
            auto task = _payNeedThroughNode(std::move(entry.payment), entry.syncStatus, true);
            Answer answer = co_await task;
            if (!answer.isSuccess())
                co_return answer;
        }
        co_return Answer::success(done());
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

// Books all payments or none. It takes the keys of every bill and order involved, makes sure that
// each bill exists, and then works through the list in one transaction.
QCoro::Task<ApiResponse<CommonActionResult>>
ArNeedBillService::_payStoredNeeds(QList<QueuedNeedPayment> payments)
{
    using Answer = ApiResponse<CommonActionResult>;
    QStringList bills;
    for (const QueuedNeedPayment &entry : std::as_const(payments))
        bills.append(DocumentLocks::needBillKey(textOf(entry.payment.deptCode),
                                                textOf(entry.payment.needBillCode)));
    // Several payments may name one bill, which needs a single key: payments on B2, B1 and B2 give
    // B1, B2. The list is sorted because it is later compared with the guard's keys as a whole,
    // order included.
    bills.removeDuplicates();
    bills.sort();

    // As for one payment: the orders are known only from the stored bills,
    // so read, hold every key at once in sorted order, and read again until
    // the keys held are the keys needed.
    auto first = DocumentLocks::instance().lock(bills);
    DocumentLocks::Guard guard = co_await first;
    // Starts each round from the bills' keys alone and adds the orders found now, so an order that
    // a bill no longer names drops out of the set.
    for (;;) {
        QStringList needed = bills;
        bool missing = false;
        for (const QueuedNeedPayment &entry : std::as_const(payments)) {
            auto reading = readStoredNeed(textOf(entry.payment.deptCode),
                                          textOf(entry.payment.needBillCode), QString());
            // The request id is left empty because this round only collects keys. Payments already
            // booked are sorted out inside the transaction.
            const StoredNeed stored = co_await reading;
            if (!stored.bill)
                missing = true;
            if (stored.order)
                needed.append(
                    DocumentLocks::salesOrderKey(textOf(stored.order->clientOrderMainID)));
        }
        // One missing bill refuses the whole list before anything is written. Returning here also
        // lets go of the locks.
        if (missing)
            co_return Answer::failure(InfraErrorCodes::dataNotExists());
        // Two bills made from the same order add its key twice; it must appear once to match the
        // keys held.
        needed.removeDuplicates();
        needed.sort();
        if (needed == guard.keys())
            break;
        guard.unlock();
        auto relock = DocumentLocks::instance().lock(needed);
        guard = co_await relock;
    }

    // Each payment reads its bill inside the transaction, so two payments on
    // one bill add up; a throw on any of them rolls every one back.
    auto writing = dbDataProvider().runInTransaction<int>([payments](SqliteConnection &c) {
        int pushed = 0;
        for (const QueuedNeedPayment &entry : payments) {
            const PaymentBillReq &payment = entry.payment;
            const QString requestID = textOf(payment.requestID);
            // Reads on the transaction's own connection, so it also finds a payment booked earlier
            // in this list: the same request id given twice is booked once.
            if (!requestID.isEmpty() && ArPayActivityService::isBooked(c, requestID))
                continue;
            const std::optional<ArNeedBillLocal> bill =
                readNeed(c, textOf(payment.deptCode), textOf(payment.needBillCode));
            // A plain return would commit the payments written so far; raising the error rolls
            // them back.
            if (!bill)
                throw PosError(InfraErrorCodes::dataNotExists());
            std::optional<SalesOrderLocal> order;
            if (!textOf(bill->jsonContent).isEmpty())
                order = readOrder(c, bill->toDTO().value());
            writeNeedPayment(c, paymentOn(*bill, order, payment, entry.syncStatus));
            // Counts only rows that wait for upload: three payments with status 1, 0 and 1 give 2,
            // and those skipped as booked add nothing.
            if (entry.syncStatus == waitingStatus)
                ++pushed;
        }
        return pushed;
    });
    const int pushed = co_await writing;
    onDataChanged(pushed, true);
    co_return Answer::success(done());
}

// Releases a credit note for upload together with its held-back refund payments. A bill that is
// not stored counts as done on both paths, so the call can be repeated.
QCoro::Task<ApiResponse<CommonActionResult>>
ArNeedBillService::changeCreditNoteReadyToSync(QString deptCode, QString needBillCode)
{
    using Answer = ApiResponse<CommonActionResult>;
    try {
        if (getProviderType(std::nullopt) == ProviderTypes::local) {
            QStringList keys(DocumentLocks::needBillKey(deptCode, needBillCode));
            auto locking = DocumentLocks::instance().lock(std::move(keys));
            const DocumentLocks::Guard guard = co_await locking;
            auto writing = dbDataProvider().runInTransaction<int>(
                [deptCode, needBillCode](SqliteConnection &c) {
                    const std::optional<ArNeedBillLocal> bill = readNeed(c, deptCode, needBillCode);
                    if (!bill)
                        return 0;
                    // The bill is set to waiting whatever its present status; only the payments
                    // below are chosen by theirs.
                    int queued = DbOperations::updateRows(c, ArNeedBillLocal::tableName(),
                                                          Json{{"syncStatus", waitingStatus}},
                                                          {QStringLiteral("clientNeedBillID = ?"),
                                                           {Json(textOf(bill->clientNeedBillID))}});
                    // Limited to refunds paid out that are still held back, so payments with
                    // another status are not queued again.
                    queued += DbOperations::updateRows(
                        c, SalesPaymentLocal::tableName(), Json{{"syncStatus", waitingStatus}},
                        {QStringLiteral("deptCode = ? AND needBillCode = ? AND buzType = ? AND "
                                        "syncStatus = ?"),
                         {Json(deptCode), Json(needBillCode), Json(refundPaidOutBuzType),
                          Json(heldBackStatus)}});
                    // The bill and its released payments together: one bill with two held-back
                    // refunds gives 3.
                    return queued;
                });
            const int queued = co_await writing;
            onDataChanged(queued, true);
            co_return Answer::success(done());
        }

        ArNeedBillLocalService store;
        auto finding = store.getLocalNeed(deptCode, needBillCode);
        const ApiResponse<ArNeedBillLocal> found = co_await finding;
        if (!found.isSuccess()) {
            if (found.message == InfraErrorCodes::dataNotExists())
                co_return Answer::success(done());
            co_return found.withoutData<CommonActionResult>();
        }
        // The same release through the provider's calls, without a shared transaction: first the
        // bill, then each payment, ending at the first update that fails.
        auto queue = updateValuesAsync(Json{{"syncStatus", waitingStatus}},
                                       QStringLiteral("clientNeedBillID = ?"),
                                       {Json(textOf(found.data->clientNeedBillID))});
        const ApiResponse<int> queued = co_await queue;
        if (!queued.isSuccess())
            co_return queued.withoutData<CommonActionResult>();
        ArPayActivityService payments;
        auto listing = payments.querySalesPaymentLocal(deptCode, needBillCode);
        const ApiResponse<QList<SalesPaymentLocal>> rows = co_await listing;
        for (const SalesPaymentLocal &row : rows.data.value_or(QList<SalesPaymentLocal>())) {
            // The listing selects by department and bill code only, so the type and status
            // conditions of the local statement are applied here.
            if (row.buzType != refundPaidOutBuzType || row.syncStatus != heldBackStatus)
                continue;
            // The status is tested again in the update itself, so a row whose status changed after
            // the listing is left as it is.
            auto release =
                payments.updateValuesAsync(Json{{"syncStatus", waitingStatus}},
                                           QStringLiteral("requestID = ? AND syncStatus = ?"),
                                           {Json(textOf(row.requestID)), Json(heldBackStatus)});
            const ApiResponse<int> released = co_await release;
            if (!released.isSuccess())
                co_return released.withoutData<CommonActionResult>();
        }
        co_return Answer::success(done());
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<ActionData>> ArNeedBillService::_commitAction(ArNeedAddPayReq request)
{
    auto task = _serverNodeCommitArNeed(std::move(request));
    const ApiResponse<SaveBillOperationResult> committed = co_await task;
    // A success without a result, which is what a request without a bill gives, must be caught
    // here as well, because the next line reads the data.
    if (!committed.isSuccess() || !committed.data)
        co_return committed.withoutData<ActionData>();
    co_return ApiResponse<ActionData>::success(ActionData::of(*committed.data));
}

QList<CustomActionHandler> ArNeedBillService::arNeedPaymentActionHandlers()
{
    // The handler keeps a pointer to this service, which must therefore outlive the registration.
    // An incoming request is read with fromJson and passed on to _commitAction.
    return {CustomActionHandler::make<ArNeedAddPayReq>(
        addAndPayArNeedAction,
        [this](ArNeedAddPayReq request) { return _commitAction(std::move(request)); },
        &ArNeedAddPayReq::fromJson)};
}

// The reads' action joins this list when both are in one tree.
