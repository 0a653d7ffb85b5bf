// The payment update of a sales order: everything one payment writes, under
// the document locks of what it rewrites and in one transaction.
#include "sales_order_data_service.h"

#include "common/clock.h"
#include "common/logging/log_util.h"
#include "common/service_locator.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/common/document_amounts.h"
#include "dataservices/ar_need_bill_local_service.h"
#include "dataservices/ar_pay_activity_service.h"
#include "dataservices/customer_data_service.h"
#include "dataservices/domanservice/pay_con_service.h"
#include "dataservices/domanservice/sales_order_to_ar_need_converter.h"
#include "dataservices/infra_error_codes.h"
#include "dataservices/material_info_data_service.h"
#include "provider/db_data_provider.h"
#include "schedule_task/document_locks.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"
#include "utils/time/time_text.h"

#include <algorithm>

namespace {

constexpr qint64 cashOutFlag = 4;
constexpr qint64 roundingFlag = 2;
// A credit sale queues the order for upload even when the request has no payment items.
constexpr qint64 creditSaleBuzType = 3;
constexpr qint64 refundOnCreditBuzType = 5;
// In seconds: a refund on credit gets a pendingSyncTime five minutes after the booking.
constexpr qint64 pendingSyncSeconds = 300;

// A request without salesRelateInfo, or without a note type in it, counts as type 0 and so is no
// down payment.
bool isDownPayment(const SalesPaymentBillReq &request)
{
    const qint64 type =
        request.salesRelateInfo ? request.salesRelateInfo->paymentNoteType.value_or(0) : 0;
    return type == 2 || type == 3;
}

Decimal amountOf(const std::optional<JsonNumber> &value)
{
    return DocumentAmounts::of(value);
}

JsonNumber money(const Decimal &value)
{
    return DocumentAmounts::money(value);
}

// Whether a payment fits in what is open on a bill: on an invoice it is no
// more than the open amount; on a credit note, whose amounts are below zero,
// it goes no further below.
bool fitsOpenAmount(const Decimal &billAmount, const Decimal &open, const Decimal &paid)
{
    // With 40 open on a bill of 100, a payment of 40 fits and 41 does not. With -40 open on a
    // credit note of -100, -40 fits and -41 does not. A bill of zero follows the invoice rule.
    return billAmount.sign() >= 0 ? paid <= open : paid >= open;
}

// Everything the payment will write, made before the transaction.
struct PaymentWrites {
    QString orderId;
    // Holds just the columns that change. Later steps also test which keys are present to learn
    // whether the payment items have already set an amount or a status.
    Json orderColumns = Json::object();
    // Set only for an order that was not yet fully invoiced, so it never occurs together with
    // toppedUpBill.
    std::optional<ArNeedBillLocalService::PreparedBill> newBill;
    // The invoice topped up: its key and new document columns, when the payment fits.
    std::optional<std::pair<QString, Json>> toppedUpBill;
    Json paymentRow;
    // The refunded order: its key and new JSON text.
    std::optional<std::pair<QString, QString>> refundedOrder;
    QString requestID;
    // The number of rows reported to onDataChanged. A first payment with items counts three (bill,
    // payment and order), a top-up with items two.
    int pushedRows = 0;
};

// The condition goes into the statement as text, so values belong in args and the condition should
// stay a literal with marks.
QList<SalesOrderLocal> readOrders(SqliteConnection &connection, const QString &condition,
                                  const SqlArgs &args)
{
    QList<SalesOrderLocal> rows;
    DbOperations::forEachRow(
        connection,
        QStringLiteral("SELECT * FROM %1 WHERE %2").arg(SalesOrderLocal::tableName(), condition),
        args,
        [&](Json &&row) {
            rows.append(SalesOrderLocal::fromJson(row));
            return true;
        },
        true);
    return rows;
}

// A repeat is known by the payment's own request id: every kind of payment
// stores its row under it, while only a first payment or a deposit makes a
// bill of that id (a top-up of an invoice makes none).
bool appliedBefore(SqliteConnection &connection, const QString &requestID)
{
    // With an empty id there is nothing to recognise a repeat by, so both callers skip this check
    // then.
    if (ArPayActivityService::isBooked(connection, requestID))
        return true;
    const SqlStatement bill{QStringLiteral("SELECT 1 FROM %1 WHERE clientNeedBillID = ?")
                                .arg(ArNeedBillLocal::tableName()),
                            {Json(requestID)}, true};
    return DbOperations::firstOf<bool>(connection, bill, [](const Json &) { return true; })
        .has_value();
}

// The order's invoices (sales-order refer bill code "1220"), as stored.
QList<ArNeedBillLocal> readBillsOfOrder(SqliteConnection &connection, const QString &deptCode,
                                        const QString &orderCode)
{
    QList<ArNeedBillLocal> bills;
    DbOperations::forEachRow(
        connection,
        QStringLiteral("SELECT * FROM %1 WHERE deptCode = ? AND referBillCode = '1220' AND "
                       "referMainCode = ?")
            .arg(ArNeedBillLocal::tableName()),
        {Json(deptCode), Json(orderCode)},
        [&](Json &&row) {
            bills.append(ArNeedBillLocal::fromJson(row));
            return true;
        },
        true);
    return bills;
}

// What the reads under the locks found.
struct StoredOrder {
    // Empty when the order does not exist; bills and refunded then stay empty as well.
    std::optional<SalesOrderLocal> row;
    QList<ArNeedBillLocal> bills;
    std::optional<SalesOrderLocal> refunded;
};

// Follows the references from the order's own row within one connection callback: bills by
// department and order code, the refunded order by referMainCode. The caller has to hold the
// order's lock, otherwise the references could change after the read.
QCoro::Task<StoredOrder> readStoredOrder(QString id)
{
    auto task = dbDataProvider().runOnConnection<StoredOrder>([id](SqliteConnection &connection) {
        StoredOrder stored;
        const QList<SalesOrderLocal> rows =
            readOrders(connection, QStringLiteral("clientOrderMainID = ?"), {Json(id)});
        if (rows.isEmpty())
            return stored;
        stored.row = rows.first();
        const QString dept = stored.row->deptCode.value_or(QString());
        const QString code = stored.row->orderCode.value_or(QString());
        // An order without a code cannot be referred to by a bill, so the lookup is left out.
        if (!code.isEmpty())
            stored.bills = readBillsOfOrder(connection, dept, code);
        const QString refunded = stored.row->referMainCode.value_or(QString());
        if (!refunded.isEmpty()) {
            const QList<SalesOrderLocal> found =
                readOrders(connection, QStringLiteral("orderCode = ?"), {Json(refunded)});
            if (!found.isEmpty())
                stored.refunded = found.first();
        }
        return stored;
    });
    co_return co_await task;
}

// Lists the keys of all rows a payment may rewrite: the order, its bills and the refunded order.
// An order with one bill and no refund gives two keys.
QStringList lockKeysOf(const QString &id, const StoredOrder &stored)
{
    QStringList keys{DocumentLocks::salesOrderKey(id)};
    for (const ArNeedBillLocal &bill : stored.bills)
        keys.append(DocumentLocks::needBillKey(bill.deptCode.value_or(QString()),
                                               bill.needBillCode.value_or(QString())));
    if (stored.refunded)
        keys.append(
            DocumentLocks::salesOrderKey(stored.refunded->clientOrderMainID.value_or(QString())));
    // Sorting gives every payment the same locking order and, with duplicates removed, makes the
    // list comparable with the keys the guard holds.
    keys.sort();
    keys.removeDuplicates();
    return keys;
}

} // namespace

QCoro::Task<ApiResponse<CommonActionResult>>
SalesOrderDataService::updatePayment(QString clientOrderMainID, SalesPaymentBillReq request)
{
    // The handler receives only the request, so the id travels inside it, replacing any id the
    // caller left there.
    request.clientOrderMainID = clientOrderMainID;
    try {
        auto task = commonActionAsync<CommonActionResult>(updatePaymentAction, request,
                                                          &CommonActionResult::fromJson);
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<CommonActionResult>::failure(e);
    }
}

// Works in three stages: lock and read, collect all changes in PaymentWrites, then apply them in
// one transaction. The collecting stage may refuse or throw at any point, and the collected
// changes are then simply dropped.
QCoro::Task<ApiResponse<CommonActionResult>>
SalesOrderDataService::_serverNodeUpdatePayment(SalesPaymentBillReq request)
{
    using Answer = ApiResponse<CommonActionResult>;
    // A booking just made and a recognised repeat give this same answer, so a caller that retries
    // needs no special case.
    const auto applied = [] {
        CommonActionResult result;
        result.isSuccessful = true;
        return Answer::success(std::move(result));
    };
    try {
        const QString id = request.clientOrderMainID.value_or(QString());
        if (id.isEmpty())
            co_return Answer::failure(
                InfraErrorCodes::parameterValidateError(QStringLiteral("clientOrderMainID")));
        if (!request.paymentReq)
            co_return Answer::failure(
                InfraErrorCodes::parameterValidateError(QStringLiteral("paymentReq")));

        // The bill it tops up and the order it refunds are known only from
        // the stored row: read, then hold every key at once in sorted order,
        // and read again until the keys held are the keys needed.
        QStringList held(DocumentLocks::salesOrderKey(id));
        auto first = DocumentLocks::instance().lock(held);
        // Lives until the coroutine ends, so the locks cover the preparation and the transaction
        // as well as the reads.
        DocumentLocks::Guard guard = co_await first;
        StoredOrder stored;
        // The first pass holds only the order's own key. An order with a bill therefore goes round
        // at least twice: once to learn the bill's key and once to read everything again under
        // both.
        for (;;) {
            auto reading = readStoredOrder(id);
            stored = co_await reading;
            if (!stored.row)
                co_return Answer::failure(InfraErrorCodes::dataNotExists());
            const QStringList needed = lockKeysOf(id, stored);
            if (needed == guard.keys())
                break;
            // Released before the larger set is requested, because waiting for more keys while
            // holding one could leave two payments waiting for each other. Nothing is held in
            // between, so what was read is stale and the loop must read again.
            guard.unlock();
            auto relock = DocumentLocks::instance().lock(needed);
            guard = co_await relock;
        }
        // A working copy that takes the new amounts. stored.row keeps the values as read, and the
        // status check for a refund on credit relies on that.
        SalesOrderLocal row = *stored.row;
        // The handler works on the database of the machine it runs on.
        const CallOptions local{.providerType = ProviderTypes::local};
        // A reference into the request, so the bill code set on it further down also reaches the
        // payment row, which is built from the request.
        PaymentBillReq &paid = *request.paymentReq;
        const QString requestID = paid.requestID.value_or(QString());

        // Before anything else, so a repeat answers as the first time did.
        if (!requestID.isEmpty()) {
            auto check = dbDataProvider().runOnConnection<bool>(
                [requestID](SqliteConnection &c) { return appliedBefore(c, requestID); });
            const bool appliedBefore = co_await check;
            if (appliedBefore)
                co_return applied();
        }
        // A down payment needs its own product for the bill, so a missing one is refused before
        // any change is collected.
        if (isDownPayment(request)) {
            MaterialInfoDataService products;
            auto lookup = products.queryUniqueMaterialInfo(
                SalesOrderToArNeedConverter::downPaymentIdentityCode);
            const ApiResponse<MaterialInfoBrief> product = co_await lookup;
            if (!product.isSuccess())
                co_return Answer::failure(product.message);
            if (!product.data)
                co_return Answer::failure(InfraErrorCodes::noDownPaymentMaterial());
        }

        PaymentWrites writes;
        writes.orderId = id;
        writes.requestID = requestID;
        Json &columns = writes.orderColumns;

        // Payment condition and due date.
        QString condition = request.salesRelateInfo
                                ? request.salesRelateInfo->payConCode.value_or(QString())
                                : QString();
        // The customer's own condition is used only when the request names none. If the customer
        // is not found, the condition stays empty and the payment goes on.
        if (condition.isEmpty() && row.cusCode && !row.cusCode->isEmpty()) {
            CustomerUniqueQuery query;
            query.cusCode = row.cusCode;
            query.clientCusID = row.clientCusID;
            CustomerDataService customers;
            auto lookup = customers.queryUniqueCustomer(query);
            const ApiResponse<CustomerBrief> customer = co_await lookup;
            if (customer.data)
                condition = customer.data->payConCode.value_or(QString());
        }
        PayConService conditions;
        auto dueDating = conditions.getDueDate(row.billDate.value_or(QString()), condition);
        const QString dueDate = co_await dueDating;
        // The same two values go to three places: the order's columns, the row from which the
        // order's JSON is made, and the request used for the bill and the payment row. Leaving one
        // out would make the stored records disagree.
        columns["payConCode"] = condition;
        columns["expireDate"] = dueDate;
        row.payConCode = condition;
        row.expireDate = dueDate;
        if (request.salesRelateInfo) {
            request.salesRelateInfo->payConCode = condition;
            request.salesRelateInfo->expireDate = dueDate;
        }

        // Amounts; cash out is no payment of the order.
        if (paid.paymentItems) {
            // Each item is rounded to two places before it is added. With items of 60 and 50, the
            // second flagged as cash out, the sum is 60, and an ePayAmount of 40 becomes 100.
            // Without payment items the whole block is skipped and no paid amount changes.
            Decimal sum;
            for (const PaymentActivityDTO &item : *paid.paymentItems)
                if (item.paymentFlag != cashOutFlag)
                    sum += amountOf(item.payAmount).rounded(2);
            row.initPaidAmount = money(amountOf(row.initPaidAmount) + sum);
            row.eAccountedAmount = money(amountOf(row.eAccountedAmount) + sum);
            row.ePayAmount = money(amountOf(row.ePayAmount) + sum);
            // Rises by one per payment, however many items it has. From here on isProcessed holds
            // for the order, so a later save can no longer replace the row.
            row.eAccountedCount = row.eAccountedCount.value_or(0) + 1;
            row.syncStatus = 1;
            columns["ePayAmount"] = row.ePayAmount->toJson();
            if (isDownPayment(request)) {
                row.eDownPaymentAmount = money(amountOf(row.eDownPaymentAmount) + sum);
                columns["eDownPaymentAmount"] = row.eDownPaymentAmount->toJson();
            }
            columns["initPaidAmount"] = row.initPaidAmount->toJson();
            columns["eAccountedAmount"] = row.eAccountedAmount->toJson();
            columns["eAccountedCount"] = *row.eAccountedCount;
            columns["syncStatus"] = 1;
        }
        // Converted only now, so that the order passed to the bill converter and dumped to JSON
        // carries the new amounts.
        SalesOrderMainDTO order = row.toDTO().value();
        // Remembered here because the state may be set to 1 further down, while the later steps
        // must know how it was before this payment.
        const bool invoicedBefore = order.eAccountState == 1;

        // The receivable bill.
        ArNeedBillDTO bill;
        // A fully invoiced order gets no second bill: the payment tops up the stored one. If the
        // order says it is invoiced but no bill is found, the payment is refused.
        if (invoicedBefore) {
            if (stored.bills.isEmpty())
                co_return Answer::failure(InfraErrorCodes::paymentToInvoiceFail());
            const ArNeedBillLocal &billRow = stored.bills.first();
            bill = billRow.toDTO().value();
            // The changes go into a copy, so bill keeps the stored values if the payment turns out
            // not to fit.
            ArNeedBillDTO topped = bill;
            // For a bill of 100 with 30 paid and 10 deducted, 60 is open: a payment of 60 is
            // booked on it, one of 61 goes to the error branch.
            const Decimal open = amountOf(topped.billAmount) - amountOf(topped.ePayAmount) -
                                 amountOf(topped.totalDeductAmount);
            const Decimal amount =
                DocumentAmounts::sumOf(paid.paymentItems, &PaymentActivityDTO::payAmount);
            if (fitsOpenAmount(amountOf(topped.billAmount), open, amount)) {
                const Decimal billPaid = amountOf(topped.ePayAmount) + amount;
                topped.ePayAmount = money(billPaid);
                topped.eSurcharge = money(
                    amountOf(topped.eSurcharge) +
                    DocumentAmounts::sumOf(paid.paymentItems, &PaymentActivityDTO::surcharge));
                topped.eSpecialCharge = money(
                    amountOf(topped.eSpecialCharge) +
                    DocumentAmounts::sumOf(paid.paymentItems, &PaymentActivityDTO::specialCharge));
                topped.balance =
                    money(amountOf(topped.billAmount) - billPaid - amountOf(topped.orderDiscount));
                topped.updateTimestamp = TimeText::nowUtcText();
                // Stays unset when the payment does not fit; the transaction then leaves the bill
                // alone but still writes the payment row and the order's columns.
                writes.toppedUpBill = {topped.clientNeedBillID.value_or(QString()),
                                       ArNeedBillLocal::documentColumns(topped)};
            } else {
                // Kept as the cloud expects: the bill stays, the payment is
                // still recorded under its code. Only a true overpayment
                // comes here, so it is logged as the fault it is.
                logE(QStringLiteral("Payment on order %1 exceeds the open amount of bill %2 "
                                    "(open %3, paid %4): the bill is left unchanged")
                         .arg(order.orderCode.value_or(QString()),
                              bill.needBillCode.value_or(QString()), open.toString(),
                              amount.toString()));
            }
        } else {
            SalesOrderToArNeedConverter converter;
            auto converting = converter.convert(order, paid.machineID.value_or(QString()), request);
            bill = co_await converting;
            // This id is what the bill query in appliedBefore looks for when the same request
            // comes again.
            bill.clientNeedBillID = paid.requestID;
            Decimal rounding, surcharge, special, tips, cashOut;
            QString methods;
            for (const PaymentActivityDTO &item :
                 paid.paymentItems.value_or(QList<PaymentActivityDTO>())) {
                // Rounding items are summed separately, but their surcharge, tips and other
                // charges still count below like those of any item.
                if (item.paymentFlag == roundingFlag)
                    rounding += amountOf(item.payAmount);
                surcharge += amountOf(item.surcharge);
                special += amountOf(item.specialCharge);
                tips += amountOf(item.tips);
                cashOut += amountOf(item.cashOut);
                // Every code is followed by a semicolon, so A and B give "A;B;". An item without a
                // code adds just the semicolon.
                methods += item.ssCode.value_or(QString()) + QLatin1Char(';');
            }
            // Without payment items the values set by the converter stay, instead of being
            // overwritten with zeros.
            if (paid.paymentItems) {
                bill.eRoundingAmount = money(rounding);
                bill.eSurcharge = money(surcharge);
                bill.eSpecialCharge = money(special);
                bill.eTips = money(tips);
                bill.eCashOut = money(cashOut);
                bill.paymentMethods = methods;
            }
            // A credit note booked on credit stays home, like its booking,
            // until its offset is over and it is released.
            const std::optional<bool> heldBack =
                paid.buzType == refundOnCreditBuzType ? std::optional<bool>(true) : std::nullopt;
            ArNeedBillLocalService store;
            auto preparing = store.prepareCommit(bill, heldBack, local);
            ApiResponse<ArNeedBillLocalService::PreparedBill> prepared = co_await preparing;
            if (!prepared.hasSuccessData())
                co_return Answer::failure(prepared.message);
            // The bill is already there, so the request is answered as a repeat and nothing
            // collected so far is written.
            if (prepared.data->alreadyStored)
                co_return applied();
            // Taken out before the next line moves the prepared bill away.
            bill.needBillCode = prepared.data->result.billNumberCode;
            writes.newBill = std::move(*prepared.data);
            ++writes.pushedRows;
        }
        // Must come before the payment row is built, since the row takes the bill's code from the
        // request. For a top-up this is the code of the existing bill.
        paid.needBillCode = bill.needBillCode;

        // The payment row; a refund on credit waits before it is uploaded.
        const bool waits = paid.buzType == refundOnCreditBuzType;
        // A refund on credit is stored with status 3 and a time to wait for; other payments get
        // status 1 and no such time.
        SalesPaymentLocal payment = SalesPaymentLocal::fromRequest(
            row.deptCode, row.clientOrderMainID, waits ? 3 : 1, request);
        if (waits)
            payment.pendingSyncTime =
                TimeText::utcText(Clock::instance().nowUtc().addSecs(pendingSyncSeconds));
        writes.paymentRow = RecordRows::toRow(payment);
        ++writes.pushedRows;

        // Accounted quantities of the lines the bill invoices. A top-up
        // invoices nothing new, so it leaves them as they are.
        if (bill.needBillCode && !bill.needBillCode->isEmpty() &&
            (bill.needType == 1 || bill.needType == 3) && order.items && !order.items->isEmpty() &&
            bill.items && !bill.items->isEmpty()) {
            if (!invoicedBefore) {
                for (SalesOrderItemDTO &item : *order.items) {
                    for (const ArNeedBillItemDTO &line : *bill.items) {
                        // Bill lines are matched to order lines by the order line's id. A bill
                        // line without a reference matches nothing; without this test, two missing
                        // ids would compare as equal.
                        if (!line.referSubID || line.referSubID != item.orderSubID)
                            continue;
                        // A matching line without matInCode adds no quantity but still ends the
                        // search, as only the first match counts.
                        if (line.matInCode && !line.matInCode->isEmpty())
                            item.eAccountedQuantity = DocumentAmounts::exact(
                                amountOf(item.eAccountedQuantity) + amountOf(line.quantity));
                        break;
                    }
                }
            }
            // The key is missing when the request had no payment items, as with a pure credit
            // sale. The billed amount is then accounted instead; with items, the amount was
            // already added above and must not be counted twice.
            if (!columns.contains("eAccountedAmount")) {
                columns["eAccountedAmount"] =
                    money(amountOf(row.eAccountedAmount) + amountOf(bill.billAmount)).toJson();
                // Goes with the amount: the count was not raised above either. A top-up creates no
                // new bill and leaves the count alone.
                if (!invoicedBefore)
                    columns["eAccountedCount"] = row.eAccountedCount.value_or(0) + 1;
            }
            // Compares line by line: a quantity of 5 with 3 accounted keeps the order open, and
            // billing the other 2 completes it. One short line is enough to keep it open.
            const bool allInvoiced = std::none_of(
                order.items->cbegin(), order.items->cend(), [](const SalesOrderItemDTO &item) {
                    return amountOf(item.eAccountedQuantity) < amountOf(item.quantity);
                });
            // From now on the next payment on this order takes the top-up branch.
            if (allInvoiced)
                order.eAccountState = 1;
            order.updateTimestamp = TimeText::nowUtcText();
            // Dumped last, after the quantities, the state and the timestamp are set, because the
            // text is a snapshot and misses later changes to the order.
            columns["jsonContent"] = PosJson::dump(order.toJson());
        }
        // A credit sale queues the order in any case. A refund on credit does so only if the
        // stored status was exactly 0, a missing one not matching, and the payment items have not
        // queued it already.
        if (paid.buzType == creditSaleBuzType ||
            (paid.buzType == refundOnCreditBuzType && stored.row->syncStatus == 0 &&
             !columns.contains("syncStatus")))
            columns["syncStatus"] = 1;
        // A missing key yields a null value, which differs from 1, so the order counts as a pushed
        // row only when this payment queues it.
        if (columns.value("syncStatus", Json()) == Json(1))
            ++writes.pushedRows;

        // Returned stock on the refunded order.
        if (stored.refunded && order.items) {
            SalesOrderMainDTO refunded = stored.refunded->toDTO().value();
            bool changed = false;
            for (const SalesOrderItemDTO &item : *order.items) {
                // Only lines with a negative quantity return goods; other lines on the same order
                // leave the refunded order untouched.
                if (JsonNumbers::orZero(item.quantity) >= 0 || !refunded.items)
                    continue;
                for (SalesOrderItemDTO &original : *refunded.items) {
                    if (!original.orderSubID || original.orderSubID != item.referSubID)
                        continue;
                    // The returned quantity is negative, so subtracting it raises the total: with
                    // 5 sold and 1 returned, a line of -2 gives 3. A further -3 would give 6,
                    // above 5, and the whole payment is refused with nothing written.
                    original.eReturnStockQuantity = DocumentAmounts::exact(
                        amountOf(original.eReturnStockQuantity) - amountOf(item.quantity));
                    // Checked here, under the refunded order's lock: another
                    // till may have returned the same units meanwhile.
                    if (NumberCompare::greaterThan(JsonNumbers::orZero(original.eReturnStockQuantity),
                                                   JsonNumbers::orZero(original.quantity)))
                        co_return Answer::failure(QStringLiteral("quantity_refunded_higher_than_refundable"));
                    changed = true;
                    break;
                }
            }
            // Without a matched line the refunded order is not rewritten and keeps its timestamp.
            if (changed) {
                refunded.updateTimestamp = TimeText::nowUtcText();
                writes.refundedOrder = {refunded.clientOrderMainID.value_or(QString()),
                                        PosJson::dump(refunded.toJson())};
            }
        }

        // The lambda works on its own copy of the collected changes and computes nothing more,
        // which keeps the transaction short. Bill, payment and both orders belong together here:
        // splitting them could leave a payment without its bill.
        auto writing = dbDataProvider().runInTransaction<bool>([writes](SqliteConnection &c) {
            // The repeat check again, inside the transaction that books it.
            if (!writes.requestID.isEmpty() && appliedBefore(c, writes.requestID))
                return false;
            const QString bills = ArNeedBillLocal::tableName();
            const QString orders = SalesOrderLocal::tableName();
            if (writes.newBill)
                ArNeedBillLocalService::writePrepared(c, *writes.newBill);
            if (writes.toppedUpBill)
                DbOperations::updateRows(
                    c, bills, writes.toppedUpBill->second,
                    {QStringLiteral("clientNeedBillID = ?"), {Json(writes.toppedUpBill->first)}});
            DbOperations::insertRow(c, SalesPaymentLocal::tableName(), writes.paymentRow,
                                    ConflictAlgorithm::replace);
            // Updates only the collected columns, unlike the save, which replaces the whole row;
            // the order's other columns stay as stored.
            DbOperations::updateRows(
                c, orders, writes.orderColumns,
                {QStringLiteral("clientOrderMainID = ?"), {Json(writes.orderId)}});
            // Only the JSON text of the refunded order changes; its status columns stay as they
            // are.
            if (writes.refundedOrder)
                DbOperations::updateRows(
                    c, orders, Json{{"jsonContent", writes.refundedOrder->second}},
                    {QStringLiteral("clientOrderMainID = ?"), {Json(writes.refundedOrder->first)}});
            return true;
        });
        const bool written = co_await writing;
        // False means that the same request was booked between the first check and the
        // transaction. Nothing was written then, so nothing is announced, but the answer is still
        // success.
        if (written)
            onDataChanged(writes.pushedRows, true);
        co_return applied();
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}
