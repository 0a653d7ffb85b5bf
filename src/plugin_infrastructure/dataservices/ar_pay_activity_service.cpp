/*
 * Turns stored payments into flat lists of activities, one per payment item, and derives cash
 * totals from the same rows. The items are reached by three routes: parsing a row's whole
 * document, letting SQLite extract the needed fields from it, or reading the item table, which
 * names the bills that need their documents instead. The document routes end in
 * _buildPaymentActivityList, so its rules on amounts and header fields hold for both, and the item
 * table's SQL repeats the amount rule. One method writes: it changes a single item inside a stored
 * document and saves the row again.
 */
#include "ar_pay_activity_service.h"

#include "common/pos_error.h"
#include "data/business/sales_payment_item_local.h"
#include "data/common/document_amounts.h"
#include "provider/db_operations.h"
#include "provider/restful_data_provider.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/time/time_text.h"

#include <array>
#include <cmath>

namespace {

// Rows of this buzType are left out wherever activities are built. The period query does not
// filter on it, so getPaymentCashSummary counts their cash columns too.
constexpr qint64 creditSaleBuzType = 3;
// Items with this paymentFlag are taken back out of the cash total in getPaymentCashSummary.
constexpr qint64 roundingFlag = 2;
// What an activity takes from its payment item.
constexpr const char *s_activityFields[] = {
    "payActivityID", "ssCode",     "ssName",        "payAmount",  "surcharge",
    "specialCharge", "curTotalPoints", "usePoints", "tips",       "cashOut",
    "handNumber",    "paymentFlag", "refundAmount", "referPayActivityID", "buzTrxID"};

} // namespace

// Only the existence of a row counts, so the statement selects a constant and the reader ignores
// it. It runs on the caller's connection and therefore also sees a payment inserted earlier in the
// caller's still open transaction.
bool ArPayActivityService::isBooked(SqliteConnection &connection, const QString &requestID)
{
    const SqlStatement statement{
        QStringLiteral("SELECT 1 FROM %1 WHERE requestID = ?").arg(SalesPaymentLocal::tableName()),
        {Json(requestID)}, true};
    return DbOperations::firstOf<bool>(connection, statement, [](const Json &) { return true; })
        .has_value();
}

// Flattens one payment: every activity gets its own item's values plus the billDate, localBillTime
// and requestID of the payment, so it can be traced back once lists of several payments are
// joined. Items keep their order, and a payment without items gives an empty list.
QList<ArPayActivityBrief>
ArPayActivityService::_buildPaymentActivityList(const PaymentBillReq &payment)
{
    QList<ArPayActivityBrief> activities;
    for (const PaymentActivityDTO &item :
         payment.paymentItems.value_or(QList<PaymentActivityDTO>())) {
        // Only an amount that is present and zero drops the item; a missing amount is kept. With
        // amounts 10, 0 and none, two activities result. storedItemsStatement repeats this rule in
        // SQL, so the two have to change together.
        if (item.payAmount && *item.payAmount == JsonNumber(0))
            continue;
        ArPayActivityBrief activity;
        activity.payActivityID = item.payActivityID;
        activity.ssCode = item.ssCode;
        activity.ssName = item.ssName;
        activity.payAmount = item.payAmount;
        activity.surcharge = item.surcharge;
        activity.specialCharge = item.specialCharge;
        activity.curTotalPoints = item.curTotalPoints;
        activity.usePoints = item.usePoints;
        activity.tips = item.tips;
        activity.cashOut = item.cashOut;
        activity.handNumber = item.handNumber;
        // The flag changes its type here, so it is converted only when present; an absent flag
        // stays absent instead of becoming 0.
        if (item.paymentFlag)
            activity.paymentFlag = JsonNumber(*item.paymentFlag);
        activity.refundAmount = item.refundAmount;
        activity.referPayActivityID = item.referPayActivityID;
        activity.buzTrxID = item.buzTrxID;
        activity.billDate = payment.billDate;
        activity.localBillTime = payment.localBillTime;
        activity.requestID = payment.requestID;
        activities.append(activity);
    }
    return activities;
}

// The cloud gets the query as it is. The local read uses only deptCode, which is required, and
// referMainCode as the bill code; without the latter it covers the whole department. Payments come
// newest first, each with its items in document order.
QCoro::Task<ApiResponse<QList<ArPayActivityBrief>>>
ArPayActivityService::queryPaymentActivities(ArPayActivityQC query, bool isFromCloud)
{
    using Answer = ApiResponse<QList<ArPayActivityBrief>>;
    try {
        if (isFromCloud) {
            const RestfulDataProvider cloud(ProviderTypes::cloud);
            auto ask = cloud.listQueryAsync<ArPayActivityBrief>(
                QStringLiteral("arpayactivity"), query,
                RecordReader<ArPayActivityBrief>(&ArPayActivityBrief::fromJson));
            co_return co_await ask;
        }
        // Thrown inside the try, so the caller receives it as a failed answer and not as an
        // exception.
        if (!query.deptCode || query.deptCode->isEmpty())
            throw PosError(QStringLiteral("deptCode can not be empty"));
        auto read =
            querySalesPaymentLocal(*query.deptCode, query.referMainCode.value_or(QString()));
        const ApiResponse<QList<SalesPaymentLocal>> rows = co_await read;
        if (!rows.data)
            co_return Answer::success();
        QList<ArPayActivityBrief> activities;
        for (const SalesPaymentLocal &row : *rows.data) {
            const SalesPaymentBillReq bill = row.toRequest().value();
            if (bill.paymentReq && bill.paymentReq->paymentItems)
                activities.append(_buildPaymentActivityList(*bill.paymentReq));
        }
        co_return Answer::success(std::move(activities));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

// Groups the activities by bill code, newest payment first. A bill without activities has no key
// in the result, so look codes up with a default. Unlike the methods that answer an ApiResponse,
// this one throws PosError when a read fails, and then nothing of the earlier parts is returned.
QCoro::Task<QHash<QString, QList<ArPayActivityBrief>>>
ArPayActivityService::queryPaymentActivitiesOfBills(QString deptCode, QStringList needBillCodes)
{
    QHash<QString, QList<ArPayActivityBrief>> byBill;
    // Also keeps an empty IN list from ever being built.
    if (deptCode.isEmpty() || needBillCodes.isEmpty())
        co_return byBill;
    // Bound lists of codes: one statement for a day's bills, and still within
    // the bound-parameter limit of every SQLite the terminals run. SQLite
    // reads each stored document once and hands back only the items' fields,
    // so a day's payments are not parsed whole here.
    constexpr qsizetype kCodesPerRead = 5000;
    QList<SalesPaymentLocal> stored;
    if (getProviderType(std::nullopt) != ProviderTypes::local) {
        // A server node refuses the table functions of the lean read: the
        // rows whole, each document parsed here.
        for (qsizetype at = 0; at < needBillCodes.size(); at += kCodesPerRead) {
            // mid stops at the end of the list, so 12000 codes are read as 5000, 5000 and 2000. A
            // bill's payments all come from one part as long as its code is listed once, which
            // keeps them newest first.
            const QStringList codes = needBillCodes.mid(at, kCodesPerRead);
            QStringList marks;
            marks.fill(QStringLiteral("?"), codes.size());
            SqlArgs args{Json(deptCode)};
            for (const QString &code : codes)
                args.append(Json(code));
            auto read = queryListAsync(
                {.whereArgs = std::move(args),
                 .whereSql =
                     QStringLiteral("deptCode = ? AND needBillCode IN (%1)").arg(marks.join(u',')),
                 .orderBy = QStringLiteral("operateAt DESC")});
            const ApiResponse<QList<SalesPaymentLocal>> part = co_await read;
            if (!part.isSuccess())
                throw PosError(part.message);
            stored.append(part.data.value_or(QList<SalesPaymentLocal>()));
        }
        for (const SalesPaymentLocal &row : stored) {
            // The same exclusion the lean statement makes in SQL. A row without a buzType is kept
            // in both.
            if (row.buzType == creditSaleBuzType)
                continue;
            const SalesPaymentBillReq bill = row.toRequest().value();
            if (bill.paymentReq && bill.paymentReq->paymentItems)
                byBill[row.needBillCode.value_or(QString())].append(
                    _buildPaymentActivityList(*bill.paymentReq));
        }
        co_return byBill;
    }
    // One JSON path per field, in the order of s_activityFields. The values come back by position,
    // and the loop below pairs them with the names again through the same array, so a new field
    // needs an entry there and a line in _buildPaymentActivityList.
    QStringList paths;
    for (const char *field : s_activityFields)
        paths.append(QStringLiteral("'$.%1'").arg(QLatin1String(field)));
    QList<Json> rows;
    for (qsizetype at = 0; at < needBillCodes.size(); at += kCodesPerRead) {
        const QStringList codes = needBillCodes.mid(at, kCodesPerRead);
        QStringList marks;
        marks.fill(QStringLiteral("?"), codes.size());
        // The order follows the placeholders in the statement: department, excluded buzType, then
        // the codes.
        SqlArgs args{Json(deptCode), Json(creditSaleBuzType)};
        for (const QString &code : codes)
            args.append(Json(code));
        // The materialized part extracts the head and the items once per payment, and json_each
        // then makes one row per item, so a payment without items yields no row. Sorting by
        // paymentRow after operateAt keeps the items of two payments made at the same time apart;
        // the grouping loop below depends on that. i.id keeps the items in document order.
        auto read = rawQueryMapListAsync(
            QStringLiteral(
                "WITH pays AS MATERIALIZED (SELECT rowid AS paymentRow, needBillCode, operateAt, "
                "json_extract(jsonContent, '$.paymentReq.billDate', '$.paymentReq.localBillTime', "
                "'$.paymentReq.requestID') AS head, json_extract(jsonContent, "
                "'$.paymentReq.paymentItems') AS items FROM %1 WHERE deptCode = ? AND "
                "IFNULL(buzType, 0) <> ? AND needBillCode IN (%2)) "
                "SELECT paymentRow, needBillCode, head, json_extract(i.value, %3) AS item "
                "FROM pays, json_each(pays.items) i ORDER BY operateAt DESC, paymentRow, i.id")
                .arg(SalesPaymentLocal::tableName(), marks.join(u','), paths.join(u',')),
            std::move(args));
        const ApiResponse<QList<Json>> part = co_await read;
        if (!part.isSuccess())
            throw PosError(part.message);
        rows.append(part.data.value_or(QList<Json>()));
    }
    // SQLite gives several paths' values as the text of an array.
    const auto valuesOf = [](const Json &row, const char *column) {
        // A column that is missing, null or not a parsable array gives an empty array, for which
        // valueAt then answers null at every index.
        const auto text = row.find(column);
        std::optional<Json> values;
        if (text != row.end() && text->is_string())
            values = PosJson::tryParse(QByteArray::fromStdString(text->get_ref<const std::string &>()));
        return values && values->is_array() ? std::move(*values) : Json::array();
    };
    // Moves the value out, so each index of an array can be read only once.
    const auto valueAt = [](Json &values, std::size_t index) {
        return index < values.size() ? std::move(values[index]) : Json();
    };
    // Lives outside the lambda because the lambda returns a reference to it.
    const Json noRow;
    const auto paymentRowOf = [&noRow](const Json &row) -> const Json & {
        const auto found = row.find("paymentRow");
        return found == row.end() ? noRow : *found;
    };
    // One payment bill per stored row, its items in their order.
    for (qsizetype row = 0; row < rows.size();) {
        const Json &first = rows.at(row);
        Json head = valuesOf(first, "head");
        PaymentBillReq payment = PaymentBillReq::fromJson({{"billDate", valueAt(head, 0)},
                                                           {"localBillTime", valueAt(head, 1)},
                                                           {"requestID", valueAt(head, 2)}});
        QList<PaymentActivityDTO> items;
        qsizetype next = row;
        const Json &paymentRow = paymentRowOf(first);
        // The first row always equals itself, so at least one row is taken and the outer loop
        // advances.
        for (; next < rows.size() && paymentRowOf(rows.at(next)) == paymentRow; ++next) {
            Json values = valuesOf(rows.at(next), "item");
            // The item is rebuilt as an object and read through fromJson, so its values are
            // converted by the same code as those of a whole document.
            Json item = Json::object();
            for (std::size_t i = 0; i < std::size(s_activityFields); ++i)
                item[s_activityFields[i]] = valueAt(values, i);
            items.append(PaymentActivityDTO::fromJson(item));
        }
        payment.paymentItems = std::move(items);
        byBill[PosJson::toQString(first.value("needBillCode", Json()))].append(
            _buildPaymentActivityList(payment));
        row = next;
    }
    co_return byBill;
}

namespace {

// The items' read of the bills that `bills` picks. Several bills of one code
// share its payments, as the documents' read has it.
SqlStatement storedItemsStatement(const SqlStatement &bills)
{
    // The arguments of the inner query go first, because its text stands before the buzType
    // placeholder. That query has to yield the columns deptCode and needBillCode.
    SqlArgs args = bills.args;
    args.append(Json(creditSaleBuzType));
    // DISTINCT keeps two bills of one code from doubling their payments. The join to the payment
    // row supplies buzType and the time to sort by. Items with needsDocument = 1 pass whatever
    // their amount, since even a zero one must mark its bill.
    return {QStringLiteral(
                "WITH bills AS MATERIALIZED (SELECT DISTINCT deptCode, needBillCode FROM (%1)) "
                "SELECT i.deptCode, i.needBillCode, i.ssCode, i.ssName, i.payAmount, "
                "i.paymentFlag, i.needsDocument, i.requestID FROM bills b JOIN %2 i ON "
                "i.deptCode = b.deptCode AND i.needBillCode = b.needBillCode JOIN %3 p ON "
                "p.requestID = i.requestID WHERE IFNULL(p.buzType, 0) <> ? AND (i.needsDocument = "
                "1 OR i.payAmount IS NULL OR i.payAmount <> 0) ORDER BY p.operateAt DESC, p.rowid, "
                "i.lineNo")
                .arg(bills.sql, SalesPaymentItemLocal::tableName(), SalesPaymentLocal::tableName()),
            std::move(args)};
}

// One row of that read, its values in column order. Only numbers are in the
// amount and flag: an item of another kind is read from its document.
void addStoredItem(ArPayActivityService::StoredItems &found, const std::array<Json, 8> &row)
{
    // Null and other non-text values become absent, not an empty text.
    const auto textOf = [](const Json &value) -> std::optional<QString> {
        if (!value.is_string())
            return std::nullopt;
        return PosJson::toQString(value);
    };
    ArPayActivityService::BillKey bill{textOf(row[0]).value_or(QString()),
                                       textOf(row[1]).value_or(QString())};
    // A marked item is not added itself; it sends its whole bill to the document read. The indexes
    // used here are the column positions of storedItemsStatement, so a change to its select list
    // must be followed here and in the column names of queryStoredItemsOfBills.
    if (row[6] == Json(1)) {
        found.fromDocuments.insert(std::move(bill));
        return;
    }
    ArPayActivityBrief activity;
    activity.ssCode = textOf(row[2]);
    activity.ssName = textOf(row[3]);
    activity.payAmount = JsonNumber::fromJson(row[4]);
    activity.paymentFlag = JsonNumber::fromJson(row[5]);
    activity.requestID = textOf(row[7]);
    found.activities[bill].append(std::move(activity));
}

// Has to run after the last row, because a bill's plain items may come before or after its marked
// one. Afterwards a bill is in fromDocuments or in activities, never in both, so a caller that
// adds the documents' items does not count any twice.
void dropItemsFromDocuments(ArPayActivityService::StoredItems &found)
{
    for (const ArPayActivityService::BillKey &bill : std::as_const(found.fromDocuments))
        found.activities.remove(bill);
}

} // namespace

// The synchronous form, for a caller that already holds a connection. It shares the statement, the
// row handling and the final clean-up with queryStoredItemsOfBills, so both give the same result
// for the same data.
ArPayActivityService::StoredItems
ArPayActivityService::storedItemsOfBills(SqliteConnection &connection, const SqlStatement &bills)
{
    StoredItems found;
    const SqlStatement read = storedItemsStatement(bills);
    std::array<Json, 8> values;
    DbOperations::forEachStatementRow(connection, read.sql, read.args, [&](SqliteStatement &row) {
        for (int column = 0; column < int(values.size()); ++column)
            values[std::size_t(column)] = row.column(column);
        addStoredItem(found, values);
        return true;
    });
    dropItemsFromDocuments(found);
    return found;
}

QCoro::Task<ArPayActivityService::StoredItems>
ArPayActivityService::queryStoredItemsOfBills(SqlStatement bills)
{
    SqlStatement statement = storedItemsStatement(bills);
    auto read = rawQueryMapListAsync(std::move(statement.sql), std::move(statement.args));
    const ApiResponse<QList<Json>> rows = co_await read;
    if (!rows.isSuccess())
        throw PosError(rows.message);
    StoredItems found;
    // Rows arrive here keyed by column name. This list puts the values back into the select list's
    // order, which addStoredItem expects; a name that is not found becomes null.
    constexpr const char *columns[] = {"deptCode",    "needBillCode",  "ssCode",
                                       "ssName",      "payAmount",     "paymentFlag",
                                       "needsDocument", "requestID"};
    std::array<Json, 8> values;
    for (const Json &row : rows.data.value_or(QList<Json>())) {
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = row.value(columns[i], Json());
        addStoredItem(found, values);
    }
    dropItemsFromDocuments(found);
    co_return found;
}

// An empty needBillCode widens the read to the whole department. Credit sales are dropped after
// the read, so when only such rows exist the answer carries an empty list, whereas with no rows at
// all it carries no data.
QCoro::Task<ApiResponse<QList<SalesPaymentLocal>>>
ArPayActivityService::querySalesPaymentLocal(QString deptCode, QString needBillCode)
{
    using Answer = ApiResponse<QList<SalesPaymentLocal>>;
    QString where = QStringLiteral("deptCode = ?");
    SqlArgs args{Json(deptCode)};
    if (!needBillCode.isEmpty()) {
        where += QStringLiteral(" AND needBillCode = ?");
        args.append(Json(needBillCode));
    }
    auto read = queryListAsync({.whereArgs = std::move(args),
                                .whereSql = std::move(where),
                                .orderBy = QStringLiteral("operateAt DESC")});
    const Answer rows = co_await read;
    if (!rows.isSuccess() || !rows.data || rows.data->isEmpty())
        co_return Answer::success();
    QList<SalesPaymentLocal> kept;
    for (const SalesPaymentLocal &row : *rows.data)
        if (row.buzType != creditSaleBuzType)
            kept.append(row);
    co_return Answer::success(std::move(kept));
}

// Goes through all payments of the bill and changes, in each, the first item whose handNumber
// equals the activity's. Payments without such an item are left alone, and the answer is a success
// even if none had one. The first failed write ends the loop with its error, after the rows before
// it have been written.
QCoro::Task<ApiResponse<CommonActionResult>>
ArPayActivityService::updatePaymentByHandNumber(QString needBillCode, QString handNumber,
                                                ArPayActivityBrief activity)
{
    using Answer = ApiResponse<CommonActionResult>;
    try {
        if (!activity.deptCode || activity.deptCode->isEmpty())
            throw PosError(QStringLiteral("deptCode can not be empty"));
        auto read = querySalesPaymentLocal(*activity.deptCode, needBillCode);
        const ApiResponse<QList<SalesPaymentLocal>> rows = co_await read;
        for (SalesPaymentLocal row : rows.data.value_or(QList<SalesPaymentLocal>())) {
            SalesPaymentBillReq bill = row.toRequest().value();
            if (!bill.paymentReq || !bill.paymentReq->paymentItems)
                continue;
            // A reference into bill, so the changes below are part of what is dumped back into the
            // row.
            QList<PaymentActivityDTO> &items = *bill.paymentReq->paymentItems;
            const auto item = std::find_if(items.begin(), items.end(), [&](const auto &i) {
                return i.handNumber == activity.handNumber;
            });
            if (item == items.end())
                continue;
            // Stored without a sign: -25 and 25 both become 25, and a missing amount becomes 0.
            item->refundAmount = std::abs(JsonNumbers::orZero(activity.refundAmount));
            item->handNumber = handNumber;
            row.jsonContent = PosJson::dump(bill.toJson());
            // Taken before the row is moved into the update.
            const QString key = row.requestID.value_or(QString());
            auto write = updateAsync(std::move(row), key);
            const ApiResponse<int> written = co_await write;
            if (!written.isSuccess())
                co_return written.withoutData<CommonActionResult>();
        }
        co_return Answer::success();
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

// The period includes its start and excludes its end, so a payment made exactly where two periods
// meet belongs to the later one only. Rows come oldest first, of every buzType, and from all
// machines when machineID is empty.
QCoro::Task<ApiResponse<QList<SalesPaymentLocal>>>
ArPayActivityService::queryPaymentsOfPeriod(QString startTime, QString endTime, QString machineID)
{
    QString where = QStringLiteral("operateAt >= ? AND operateAt < ?");
    // Bounds in the one form the rows' own times are written in, so a
    // bound without milliseconds or with a zone cannot move a row across it.
    SqlArgs args{Json(TimeText::asLocalText(startTime)), Json(TimeText::asLocalText(endTime))};
    if (!machineID.isEmpty()) {
        where += QStringLiteral(" AND machineID = ?");
        args.append(Json(machineID));
    }
    auto read = queryListAsync({.whereArgs = std::move(args),
                                .whereSql = std::move(where),
                                .orderBy = QStringLiteral("operateAt")});
    co_return co_await read;
}

// The activities of one row the caller already has, under the same exclusion and item rules as the
// queries.
QList<ArPayActivityBrief> ArPayActivityService::activitiesOf(const SalesPaymentLocal &row)
{
    if (row.buzType == creditSaleBuzType)
        return {};
    const SalesPaymentBillReq bill = row.toRequest().value();
    if (!bill.paymentReq || !bill.paymentReq->paymentItems)
        return {};
    return _buildPaymentActivityList(*bill.paymentReq);
}

// Sums the cash columns of the period's rows and takes the rounding items out of the cash. A row
// with cashAmount 50.00 and a rounding item of 0.02 adds 49.98; with -0.02 it adds 50.02. cashOut
// is not adjusted, and a period without payments sums to zero.
QCoro::Task<ApiResponse<PaymentCashSummaryDTO>>
ArPayActivityService::getPaymentCashSummary(QString startTime, QString endTime, QString machineID)
{
    using Answer = ApiResponse<PaymentCashSummaryDTO>;
    try {
        auto read = queryPaymentsOfPeriod(std::move(startTime), std::move(endTime),
                                          std::move(machineID));
        const ApiResponse<QList<SalesPaymentLocal>> rows = co_await read;
        if (!rows.isSuccess())
            co_return rows.withoutData<PaymentCashSummaryDTO>();
        Decimal cash, cashOut;
        for (const SalesPaymentLocal &row : rows.data.value_or(QList<SalesPaymentLocal>())) {
            // Added before the check for items, so a row whose document has none still counts.
            cash += DocumentAmounts::of(row.cashAmount);
            cashOut += DocumentAmounts::of(row.cashOutAmount);
            const SalesPaymentBillReq bill = row.toRequest().value();
            if (!bill.paymentReq || !bill.paymentReq->paymentItems)
                continue;
            for (const PaymentActivityDTO &item : *bill.paymentReq->paymentItems)
                if (item.paymentFlag == roundingFlag)
                    cash -= DocumentAmounts::of(item.payAmount).rounded(2);
        }
        PaymentCashSummaryDTO summary;
        summary.cashAmount = DocumentAmounts::money(cash);
        summary.cashOutAmount = DocumentAmounts::money(cashOut);
        co_return Answer::success(std::move(summary));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}
