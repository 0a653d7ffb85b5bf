/*
 * Reads receivable bills, either from the cloud over REST or from the database behind the service,
 * and completes them for display. Local list reads turn their filters into SQL conditions, drop in
 * code what the columns cannot decide, and merge in the stored payments last. The totals read
 * takes a shorter way: figures come straight from columns, and payment documents are read just for
 * the bills whose stored items do not suffice. A bill looked up by its client id in the database
 * goes through filledBill, which adds material, customer and user data in turn. Reads that answer
 * an ApiResponse turn exceptions into failure answers, so callers check the response instead of
 * catching.
 */
#include "ar_need_bill_service.h"

#include "data/products/material_info_extend.h"
#include "dataservices/ar_pay_activity_service.h"
#include "dataservices/customer_data_service.h"
#include "dataservices/dept_user_data_service.h"
#include "dataservices/domanservice/ar_pay_activity_merger.h"
#include "dataservices/infra_error_codes.h"
#include "dataservices/material_data_service.h"
#include "dataservices/material_info_data_service.h"
#include "dataservices/material_unit_data_service.h"
#include "provider/db_data_provider.h"
#include "provider/db_operations.h"
#include "provider/restful_data_provider.h"
#include "provider/sql_statement_builder.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"
#include "utils/string_util.h"

#include <QMap>
#include <QSet>

#include <algorithm>

// One name for both ends: getOneByID asks for the action under it and arNeedReadActionHandlers
// registers the handler under it. The two must stay equal, or the request finds no handler.
const QString ArNeedBillService::getOneByIDAction = QStringLiteral("getOneByID");

namespace {

const QString s_arNeedResource = QStringLiteral("arneed");
const QString s_requestOneResource = QStringLiteral("arneed/request/one");
const QString s_totalCreditResource = QStringLiteral("aroutstanding/total-credit");
const QString s_salesHistoryResource = QStringLiteral("data/material/sales-invoices");
const QString s_byClientId = QStringLiteral("clientNeedBillID = ?");
const QString s_bySaleOrder = QStringLiteral("referMainCode = ?");
// Appended directly to a finished condition, hence the leading space. The bill code breaks ties
// between bills of the same local time, which keeps the listing order steady.
const QString s_queryOrder = QStringLiteral(" order by localBillTime desc, needBillCode desc");

// The type at which listQueryOutstandings leaves the amounts as stored instead of turning them
// round.
constexpr qint64 creditNoteType = 3;

// Callers run this inside their try blocks, so an exception from the conversion becomes a failure
// answer of that read.
ArNeedBillDTO billOf(const ArNeedBillLocal &row)
{
    return row.toDTO().value();
}

// The conditions of a receivable query that the table's columns answer.
SqlStatement billConditions(const ArNeedQC &query)
{
    // Conditions and arguments grow together: the placeholders are positional, so each condition
    // must be appended in the same step as its arguments and in the same order.
    QStringList conditions;
    SqlArgs args;
    // An absent or empty filter adds nothing, so it means "do not filter" and never "match the
    // empty text".
    const auto add = [&](const QString &condition, const std::optional<QString> &value) {
        if (!StringUtil::isNotEmptyString(value))
            return;
        conditions.append(condition);
        args.append(Json(*value));
    };
    add(QStringLiteral("deptCode = ?"), query.deptCode);
    // Both bounds go against the same column, the bill date unless the query asks for local time.
    // The start is included and the end is not: from 2024-03-01 to 2024-04-01 takes the whole of
    // March and leaves out a value equal to the end. Adjoining ranges therefore share no bill.
    const bool byLocalTime = query.byLocalTime.value_or(false);
    const QString timeColumn =
        byLocalTime ? QStringLiteral("localBillTime") : QStringLiteral("billDate");
    add(timeColumn + QStringLiteral(" >= ?"), query.billDateStart);
    add(timeColumn + QStringLiteral(" < ?"), query.billDateEnd);
    // Both sides are put in upper case, so "ab12" finds a bill stored as "AB12". It stays outside
    // the helper's plain use because the bound value has to be changed first, which needs the
    // value to be present.
    if (StringUtil::isNotEmptyString(query.needBillCode))
        add(QStringLiteral("UPPER(needBillCode) = ?"), query.needBillCode->toUpper());
    add(QStringLiteral("machineID = ?"), query.machineID);
    add(QStringLiteral("referBillCode = ?"), query.referBillCode);
    add(QStringLiteral("referMainCode = ?"), query.referMainCode);
    if (StringUtil::isNotEmptyString(query.settlementCode)) {
        // The match brings its own SQL and arguments. Both are appended here, at the same point of
        // the two lists, so the placeholders after and before it keep their values.
        const SqlStatement match = SqlStatementBuilder::delimitedCodeMatch(
            QStringLiteral("paymentMethods"), *query.settlementCode);
        conditions.append(match.sql);
        args.append(match.args);
    }
    // Without filters a condition that is true for each row stands in. Callers put this text
    // behind WHERE or AND and append the sort order to it, which an empty text would turn into
    // invalid SQL.
    return {conditions.isEmpty() ? QStringLiteral("1 = 1") : conditions.join(QStringLiteral(" AND ")),
            std::move(args)};
}

// The bills at `which` (every bill when none is given) with their stored
// payments merged in: one read per department rather than one per bill. A
// failed read throws.
QCoro::Task<QList<ArNeedBillDTO>> withPaymentsOf(QList<ArNeedBillDTO> bills,
                                                 std::optional<QList<qsizetype>> which = {})
{
    // No list means all positions; an empty list means none and leads to no read at all. Positions
    // are indexes into `bills`, so the list must still have the order it had when they were
    // collected.
    if (!which) {
        which.emplace();
        for (qsizetype at = 0; at < bills.size(); ++at)
            which->append(at);
    }
    // Missing departments and codes are grouped under the empty text, and the lookup below uses
    // the same defaults, so both sides build equal keys. With bills 0 and 2 in department A and
    // bill 1 in B, two reads are made instead of three.
    QMap<QString, QStringList> codesByDept;
    for (const qsizetype at : std::as_const(*which)) {
        const ArNeedBillDTO &bill = bills.at(at);
        codesByDept[bill.deptCode.value_or(QString())].append(bill.needBillCode.value_or(QString()));
    }
    ArPayActivityService payments;
    QHash<QString, QHash<QString, QList<ArPayActivityBrief>>> found;
    for (auto dept = codesByDept.begin(); dept != codesByDept.end(); ++dept) {
        auto ask = payments.queryPaymentActivitiesOfBills(dept.key(), dept.value());
        QHash<QString, QList<ArPayActivityBrief>> ofDept = co_await ask;
        found.insert(dept.key(), std::move(ofDept));
    }
    for (const qsizetype at : std::as_const(*which)) {
        ArNeedBillDTO &bill = bills[at];
        const QList<ArPayActivityBrief> activities =
            found.value(bill.deptCode.value_or(QString())).value(bill.needBillCode.value_or(QString()));
        // Nothing stored for this bill: it keeps the activities it came with, if there are any.
        if (activities.isEmpty())
            continue;
        // Only a bill with activities of its own, or stored activities that
        // carry ids, has anything to merge; the rest take the stored list as is.
        const bool ownList = bill.payActivities && !bill.payActivities->isEmpty();
        const bool identified =
            std::any_of(activities.cbegin(), activities.cend(),
                        [](const ArPayActivityBrief &a) { return a.payActivityID.has_value(); });
        bill.payActivities = ownList || identified
                                 ? ArPayActivityMerger::merge(bill.payActivities, activities)
                                 : activities;
    }
    co_return bills;
}

// The columns of the totals' read of bills. The figures come from their
// columns; only a document that names activities of its own is read, for
// them: the key's text is looked for first, which is far cheaper than
// reading the document. Only bills with an amount are listed, as by the full
// read.
SqlStatement totalsStatement(const SqlStatement &conditions)
{
    // The order of these columns is a contract with readLeanTotals, which reads them by index 0 to
    // 15; a column put in between shifts the ones after it. The names matter as well, since the
    // rows of a server node's client go through the bill's JSON reader. The text search may also
    // hit a nested key; json_extract then finds nothing at the top level and gives NULL, as for a
    // bill without the key.
    return {QStringLiteral("SELECT clientNeedBillID, needBillID, needBillCode, deptCode, machineID, "
                           "cusCode, billCode, billDate, localBillTime, needType, referBillCode, "
                           "referMainCode, billAmount, totalDeductAmount, totalGSTAmount, "
                           "CASE WHEN instr(jsonContent, '\"payActivities\"') > 0 THEN "
                           "json_extract(jsonContent, '$.payActivities') END AS payActivities "
                           "FROM %1 WHERE billAmount IS NOT NULL AND %2")
                .arg(ArNeedBillLocal::tableName(), conditions.sql + s_queryOrder),
            conditions.args};
}

// The activities a bill names itself, as SQLite gives them: the text of an array.
std::optional<QList<ArPayActivityBrief>> ownActivitiesOf(std::string_view text)
{
    // The byte array borrows the column's memory without copying it, so the view has to stay valid
    // until the parse has finished, which it does within this statement.
    const std::optional<Json> list =
        PosJson::tryParse(QByteArray::fromRawData(text.data(), qsizetype(text.size())));
    // Text that does not parse and a JSON null both count as a bill without activities of its own.
    if (!list || list->is_null())
        return std::nullopt;
    // Wrapped in an object with a single key so that the bill's own reader converts the elements.
    // The activities thus follow the same rules as in a full read.
    return ArNeedBillDTO::fromJson(Json{{"payActivities", *list}}).payActivities;
}

// A value of the lean read, of the kind its field takes; any other kind
// fails the read, as the record readers fail it.
std::optional<QString> textAt(const SqliteStatement &row, int column)
{
    // The text is copied into the QString, so the value no longer depends on the row once the
    // statement moves on.
    if (const std::optional<std::string_view> text = row.columnText(column))
        return QString::fromUtf8(text->data(), qsizetype(text->size()));
    // Reached when the column holds no text: NULL becomes an unset field, while a number or
    // another kind ends the read with an exception that names the column.
    const Json value = row.column(column);
    if (value.is_null())
        return std::nullopt;
    throw PosError(QStringLiteral("column %1 of a stored bill is not a text").arg(column));
}

// Amounts are read as JsonNumber and ids and types as qint64. The integer branch takes whole
// numbers only, so 12.5 in an integer column throws instead of being cut to 12. A JsonNumber that
// cannot be made from the value falls through to the same exception.
template<typename T> std::optional<T> numberAt(const SqliteStatement &row, int column)
{
    const Json value = row.column(column);
    if (value.is_null())
        return std::nullopt;
    if constexpr (std::is_same_v<T, JsonNumber>) {
        if (std::optional<JsonNumber> number = JsonNumber::fromJson(value))
            return number;
    } else if (value.is_number_integer()) {
        return value.get<qint64>();
    }
    throw PosError(QStringLiteral("column %1 of a stored bill is not a number").arg(column));
}

// The department and code of the bills the conditions pick, for the read of
// their payment items.
SqlStatement pickedBills(const SqlStatement &conditions)
{
    // Has to pick the same bills as totalsStatement, including the condition on the amount. If one
    // of the two changes alone, bills lose their payment items or items are read for bills that
    // are not listed. No order is needed, because the items are matched by key.
    return {QStringLiteral("SELECT deptCode, needBillCode FROM %1 WHERE billAmount IS NOT NULL "
                           "AND %2")
                .arg(ArNeedBillLocal::tableName(), conditions.sql),
            conditions.args};
}

// Gives each bill its stored items' activities; answers the bills whose
// activities are to be read from their payments' documents instead.
QList<qsizetype> withStoredItems(QList<ArNeedBillDTO> &bills,
                                 const ArPayActivityService::StoredItems &items)
{
    // Collects positions, not bills, for withPaymentsOf to work on. Say bill 0 names its own
    // activities, bill 1 is in the items' document set and bill 2 has stored items: bill 2 is
    // filled here and the answer is 0 and 1.
    QList<qsizetype> fromDocuments;
    for (qsizetype at = 0; at < bills.size(); ++at) {
        ArNeedBillDTO &bill = bills[at];
        // Uses the same empty-text defaults as withPaymentsOf, so a bill without department or
        // code is looked up alike on both ways.
        const ArPayActivityService::BillKey key{bill.deptCode.value_or(QString()),
                                                bill.needBillCode.value_or(QString())};
        // A list of its own is merged with the stored one, which the
        // documents' read serves.
        if ((bill.payActivities && !bill.payActivities->isEmpty()) ||
            items.fromDocuments.contains(key)) {
            fromDocuments.append(at);
            continue;
        }
        // A bill that is missing from the stored items is left as it is and is not handed on for a
        // second read.
        const auto stored = items.activities.constFind(key);
        if (stored != items.activities.cend())
            bill.payActivities = *stored;
    }
    return fromDocuments;
}

// Carries the result out of the transaction. The positions refer to `bills` as it stands, so the
// list must not be sorted or filtered before withPaymentsOf has used them.
struct LeanTotals {
    QList<ArNeedBillDTO> bills;
    // The bills whose activities are read from their payments' documents.
    QList<qsizetype> fromDocuments;
};

// The totals' read on the terminal's own database: the bills and their
// payment items in one snapshot, each value taken from its column.
LeanTotals readLeanTotals(SqliteConnection &connection, const SqlStatement &conditions,
                          bool withPayments)
{
    LeanTotals read;
    const SqlStatement bills = totalsStatement(conditions);
    DbOperations::forEachStatementRow(
        connection, bills.sql, bills.args, [&](SqliteStatement &row) {
            ArNeedBillDTO bill;
            // The indexes follow the select list in totalsStatement. Fields that are not selected
            // there, such as the bill's lines, stay unset, which is why filters on lines take the
            // full read.
            bill.clientNeedBillID = textAt(row, 0);
            bill.needBillID = numberAt<qint64>(row, 1);
            bill.needBillCode = textAt(row, 2);
            bill.deptCode = textAt(row, 3);
            bill.machineID = textAt(row, 4);
            bill.cusCode = textAt(row, 5);
            bill.billCode = textAt(row, 6);
            bill.billDate = textAt(row, 7);
            bill.localBillTime = textAt(row, 8);
            bill.needType = numberAt<qint64>(row, 9);
            bill.referBillCode = textAt(row, 10);
            bill.referMainCode = textAt(row, 11);
            bill.billAmount = numberAt<JsonNumber>(row, 12);
            bill.totalDeductAmount = numberAt<JsonNumber>(row, 13);
            bill.totalGSTAmount = numberAt<JsonNumber>(row, 14);
            // Column 15 is NULL when the document does not hold the key, and the bill then has no
            // list of its own, which lets withStoredItems fill it from the items.
            if (const std::optional<std::string_view> own = row.columnText(15))
                bill.payActivities = ownActivitiesOf(*own);
            read.bills.append(std::move(bill));
            return true;
        });
    // Comes after the rows have been collected, because the items are assigned to bills already in
    // the list. Without payments the positions stay empty, and the caller then skips the
    // documents' read.
    if (withPayments)
        read.fromDocuments = withStoredItems(
            read.bills, ArPayActivityService::storedItemsOfBills(connection, pickedBills(conditions)));
    return read;
}

// Content that is absent, does not parse, is no object or has no "attributes" array gives an empty
// list, so a damaged variant costs its attributes and not the whole bill.
QList<Json> attributesOf(const std::optional<QString> &jsonContent)
{
    QList<Json> attributes;
    if (!StringUtil::isNotEmptyString(jsonContent))
        return attributes;
    const std::optional<Json> content = PosJson::tryParse(jsonContent->toUtf8());
    if (!content || !content->is_object())
        return attributes;
    const auto list = content->find("attributes");
    if (list == content->end() || !list->is_array())
        return attributes;
    // A key that is missing or holds something other than text gives an unset field instead of an
    // exception from the conversion.
    const auto textOf = [](const Json &element, const char *key) -> std::optional<QString> {
        const auto value = element.find(key);
        if (value == element.end() || !value->is_string())
            return std::nullopt;
        return QString::fromStdString(value->get<std::string>());
    };
    // Each element gives one attribute, even if it is no object. From
    // [{"attributeCode":"C1","attributeName":"Red"}, 5] come two entries, the second with neither
    // code nor name. Going through MaterialAttribute drops other keys the element may have.
    for (const Json &element : *list) {
        MaterialAttribute attribute;
        if (element.is_object()) {
            attribute.attributeCode = textOf(element, "attributeCode");
            attribute.attributeName = textOf(element, "attributeName");
        }
        attributes.append(attribute.toJson());
    }
    return attributes;
}

// The pointer leads into the caller's list and is valid only as long as that list lives unchanged.
// The first match wins, and null means no unit has the code. Two unset codes compare equal, so an
// absent code finds a unit stored without one.
const MaterialUnitBrief *unitOf(const QList<MaterialUnitBrief> &units,
                                const std::optional<QString> &unitCode)
{
    for (const MaterialUnitBrief &unit : units)
        if (unit.unitCode == unitCode)
            return &unit;
    return nullptr;
}

// Keeps "no value" apart from zero: an unset ratio stays unset and does not become 0.
std::optional<JsonNumber> numberOf(const std::optional<double> &value)
{
    if (!value)
        return std::nullopt;
    return JsonNumber(*value);
}

} // namespace

QCoro::Task<ApiResponse<ArNeedBillDTO>> ArNeedBillService::getOneByID(ArNeedIdSet idSet,
                                                                      bool isFromCloud)
{
    using Answer = ApiResponse<ArNeedBillDTO>;
    // The tasks are awaited inside the try block. That is what lets the catch below see an
    // exception raised while the request runs.
    try {
        // Away from the cloud the bill is asked for as a custom action, the one that _getOneAction
        // answers with a filled bill.
        if (!isFromCloud) {
            auto task =
                commonActionAsync<ArNeedBillDTO>(getOneByIDAction, idSet, &ArNeedBillDTO::fromJson);
            co_return co_await task;
        }
        // The cloud path begins with the numeric id, so the call is refused before a request is
        // made when it is missing. The local way does not need it, as its handler looks up by the
        // client id.
        if (!idSet.needBillId)
            co_return Answer::failure(
                InfraErrorCodes::parameterValidateError(QStringLiteral("needBillId")));
        // Builds "57" for bill 57 alone and "57/c1" when the client id c1 is given too. Only the
        // client id is encoded; the slash is added outside the encoding so that it remains a
        // separator between two segments.
        QString id = QString::number(*idSet.needBillId);
        const QString clientId = idSet.clientNeedBillID.value_or(QString());
        if (!clientId.isEmpty()) {
            if (!isPathSegmentId(clientId))
                co_return Answer::failure(
                    InfraErrorCodes::parameterValidateError(QStringLiteral("clientNeedBillID")));
            id += QLatin1Char('/') + encodePathSegment(clientId);
        }
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        auto task = cloud.getOneAsync<ArNeedBillDTO>(
            s_arNeedResource, id, RecordReader<ArNeedBillDTO>(&ArNeedBillDTO::fromJson));
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<ArNeedBillDTO>> ArNeedBillService::_serverNodeGetOneByID(ArNeedIdSet idSet)
{
    using Answer = ApiResponse<ArNeedBillDTO>;
    try {
        // The handler reads the database of the machine it runs on.
        const CallOptions local{.providerType = ProviderTypes::local};
        // An id set without a client id searches for the empty text. The numeric id is not used on
        // this way.
        auto read = queryOneAsync(s_byClientId, std::nullopt,
                                  {Json(idSet.clientNeedBillID.value_or(QString()))}, local);
        const ApiResponse<ArNeedBillLocal> row = co_await read;
        if (!row.isSuccess())
            co_return row.withoutData<ArNeedBillDTO>();
        // No such bill is a success without data here, unlike in getOneByRequestID, which answers
        // dataNotExists.
        if (!row.data)
            co_return Answer::success();
        // The local option is handed on, so the material and user lookups read the same machine's
        // database as the bill itself.
        auto fill = filledBill(billOf(*row.data), local);
        co_return Answer::success(co_await fill);
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<ArNeedBillDTO>> ArNeedBillService::getOneByRequestID(QString id,
                                                                             bool fromCloud)
{
    using Answer = ApiResponse<ArNeedBillDTO>;
    try {
        // Trimmed once for both ways, so spaces around a scanned or typed id do not matter in the
        // cloud path or in the database.
        const QString trimmed = id.trimmed();
        if (fromCloud) {
            if (!isPathSegmentId(trimmed))
                co_return Answer::failure(
                    InfraErrorCodes::parameterValidateError(QStringLiteral("clientNeedBillID")));
            const RestfulDataProvider cloud(ProviderTypes::cloud);
            auto task = cloud.getOneAsync<ArNeedBillDTO>(
                s_requestOneResource, encodePathSegment(trimmed),
                RecordReader<ArNeedBillDTO>(&ArNeedBillDTO::fromJson));
            co_return co_await task;
        }
        auto read = queryListAsync({.whereArgs = {Json(trimmed)}, .whereSql = s_byClientId});
        const ApiResponse<QList<ArNeedBillLocal>> rows = co_await read;
        if (!rows.isSuccess())
            co_return rows.withoutData<ArNeedBillDTO>();
        // Finding nothing is a failure with its own code here, so a successful local answer
        // carries a bill.
        if (!rows.data || rows.data->isEmpty())
            co_return Answer::failure(InfraErrorCodes::dataNotExists());
        // Filled with default call options, as the row was read with them too.
        auto fill = filledBill(billOf(rows.data->first()), {});
        co_return Answer::success(co_await fill);
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<QList<ArNeedBillDTO>>>
ArNeedBillService::billsBySaleOrder(QString saleOrderCode)
{
    using Answer = ApiResponse<QList<ArNeedBillDTO>>;
    try {
        auto read = queryListAsync(
            {.whereArgs = {Json(saleOrderCode.trimmed())}, .whereSql = s_bySaleOrder});
        const ApiResponse<QList<ArNeedBillLocal>> rows = co_await read;
        if (!rows.isSuccess())
            co_return rows.withoutData<QList<ArNeedBillDTO>>();
        // An empty result is answered as a failure. getUnpaidInvoiceBySaleOrder relies on this: it
        // takes the first bill of a successful answer without looking at the size.
        if (!rows.data || rows.data->isEmpty())
            co_return Answer::failure(InfraErrorCodes::dataNotExists());
        QList<ArNeedBillDTO> bills;
        // The bills are converted as stored, with neither lookups for names nor a merge of stored
        // payments.
        for (const ArNeedBillLocal &row : *rows.data)
            bills.append(billOf(row));
        co_return Answer::success(std::move(bills));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<ArNeedBillDTO>>
ArNeedBillService::getUnpaidInvoiceBySaleOrder(QString saleOrderCode)
{
    // Without an order code there is nothing to look for: the answer is a success without data and
    // the database is not asked.
    if (saleOrderCode.isEmpty())
        co_return ApiResponse<ArNeedBillDTO>::success();
    // No try block is needed around this call, because billsBySaleOrder turns its own exceptions
    // into failure answers.
    auto read = billsBySaleOrder(std::move(saleOrderCode));
    const ApiResponse<QList<ArNeedBillDTO>> bills = co_await read;
    if (!bills.isSuccess())
        co_return bills.withoutData<ArNeedBillDTO>();
    // The first bill whether paid or not: the screens that ask look at its
    // balance themselves.
    co_return ApiResponse<ArNeedBillDTO>::success(bills.data->first());
}

QCoro::Task<ApiResponse<QList<ArNeedBillDTO>>>
ArNeedBillService::getArNeedListBySaleOrder(QString saleOrderCode)
{
    // Callers have to expect a success without data for an empty code, as distinct from the
    // dataNotExists failure for a code that no bill refers to.
    if (saleOrderCode.isEmpty())
        co_return ApiResponse<QList<ArNeedBillDTO>>::success();
    auto read = billsBySaleOrder(std::move(saleOrderCode));
    co_return co_await read;
}

QCoro::Task<ApiResponse<QList<ArNeedBillDTO>>> ArNeedBillService::queryArNeeds(ArNeedQC query,
                                                                               bool isFromCloud)
{
    using Answer = ApiResponse<QList<ArNeedBillDTO>>;
    try {
        if (isFromCloud) {
            // Replaces whatever the caller put there. The query was passed by value, so the
            // caller's own copy is unchanged. The cloud's answer goes back as it comes: the
            // filters and the payment merge below apply to the local way only.
            query.checkState = 1;
            const RestfulDataProvider cloud(ProviderTypes::cloud);
            auto task = cloud.listQueryAsync<ArNeedBillDTO>(
                s_arNeedResource, query, RecordReader<ArNeedBillDTO>(&ArNeedBillDTO::fromJson));
            co_return co_await task;
        }

        SqlStatement conditions = billConditions(query);
        // The sort order travels at the end of the condition text. The filters below only leave
        // rows out, so the result stays newest first without being sorted again.
        const QString where = conditions.sql + s_queryOrder;
        SqlArgs args = std::move(conditions.args);
        auto read = queryListAsync({.whereArgs = std::move(args), .whereSql = where});
        const ApiResponse<QList<ArNeedBillLocal>> rows = co_await read;
        if (!rows.isSuccess())
            co_return rows.withoutData<QList<ArNeedBillDTO>>();

        // The customers of that name, matched here rather than in the
        // statement: a client of the node may send no list of codes.
        std::optional<QSet<QString>> customerCodes;
        if (StringUtil::isNotEmptyString(query.cusName)) {
            CustomerDataService customers;
            auto look = customers.listCustomersByName(*query.cusName);
            const ApiResponse<QList<CustomerBrief>> found = co_await look;
            if (!found.isSuccess())
                co_return found.withoutData<QList<ArNeedBillDTO>>();
            // Set even before a customer is added, because an unset value means "no name filter"
            // while a set one restricts the rows.
            customerCodes.emplace();
            for (const CustomerBrief &customer : found.data.value_or(QList<CustomerBrief>()))
                customerCodes->insert(customer.cusCode.value_or(QString()));
            // Nobody of that name: only bills without a customer code match.
            if (customerCodes->isEmpty())
                customerCodes->insert(QString());
        }
        QStringList matched;
        // Kept apart from `matched`, since an item code that fits no product leaves that list
        // empty. The filter must then drop all bills, not be taken as absent.
        const bool byItem = StringUtil::isNotEmptyString(query.itemCode);
        if (byItem) {
            auto match = _getMatchedProductCode(*query.itemCode);
            matched = co_await match;
        }
        // An unset bound stays unset and is not tested, so a query may give only a lowest or only
        // a highest price.
        const std::optional<double> priceMin = JsonNumbers::toDouble(query.priceMin);
        const std::optional<double> priceMax = JsonNumbers::toDouble(query.priceMax);
        QList<ArNeedBillDTO> kept;
        for (const ArNeedBillLocal &row : rows.data.value_or(QList<ArNeedBillLocal>())) {
            // Tested on the row's own column, so bills of other customers are dropped before they
            // are converted.
            if (customerCodes && (!row.cusCode || !customerCodes->contains(*row.cusCode)))
                continue;
            ArNeedBillDTO bill = billOf(row);
            // A bill without lines is treated as having an empty list, so it fails the serial
            // number and item filters instead of raising an exception.
            const QList<ArNeedBillItemDTO> lines = bill.items.value_or(QList<ArNeedBillItemDTO>());
            // One matching serial on any line is enough. The whole number is compared without
            // regard to case: "sn-10" finds "SN-10" but not "SN-100".
            if (StringUtil::isNotEmptyString(query.serialNo)) {
                const bool found = std::any_of(lines.begin(), lines.end(), [&](const auto &line) {
                    const auto serials = line.serialItems.value_or(QList<SalesSerialSubDTO>());
                    return std::any_of(serials.begin(), serials.end(), [&](const auto &serial) {
                        return serial.serialNumber &&
                               serial.serialNumber->compare(*query.serialNo, Qt::CaseInsensitive) ==
                                   0;
                    });
                });
                if (!found)
                    continue;
            }
            // Lines are compared by variant code, and `matched` holds the variants of the product
            // found, so a search for the product finds a bill with any of its variants.
            if (byItem && std::none_of(lines.begin(), lines.end(), [&](const auto &line) {
                    return line.matInCode && matched.contains(*line.matInCode);
                }))
                continue;
            // An exact comparison; a bill without a client customer id does not match a filter
            // that has one.
            if (StringUtil::isNotEmptyString(query.clientCusID) &&
                bill.clientCusID != query.clientCusID)
                continue;
            // Only bills with an amount are listed, bounds or not.
            if (!bill.billAmount)
                continue;
            // Both bounds are inclusive: with 10 and 20 as limits, bills of exactly 10 and exactly
            // 20 are kept.
            const double amount = bill.billAmount->toDouble();
            if (priceMin && NumberCompare::lessThan(amount, priceMin))
                continue;
            if (priceMax && NumberCompare::greaterThan(amount, priceMax))
                continue;
            kept.append(std::move(bill));
        }

        // Runs after the filters so that payments are read only for the bills that remain. A
        // failed read throws and makes the whole answer a failure, so bills are not returned with
        // their payments silently missing.
        if (query.withPayments) {
            auto paid = withPaymentsOf(std::move(kept));
            kept = co_await paid;
        }
        co_return Answer::success(std::move(kept));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<QList<ArNeedBillDTO>>> ArNeedBillService::queryArNeedTotals(ArNeedQC query)
{
    using Answer = ApiResponse<QList<ArNeedBillDTO>>;
    // Filters that look into a bill's lines or its customer take the full read.
    if (StringUtil::isNotEmptyString(query.cusName) || StringUtil::isNotEmptyString(query.itemCode) ||
        StringUtil::isNotEmptyString(query.serialNo) ||
        StringUtil::isNotEmptyString(query.clientCusID) || query.priceMin || query.priceMax) {
        // queryArNeeds catches its own exceptions, so this call can stand before the try block.
        // Its bills carry more than the lean ones, lines included.
        auto full = queryArNeeds(std::move(query));
        co_return co_await full;
    }
    try {
        SqlStatement conditions = billConditions(query);
        // With the terminal's own database the read can run directly on a connection, inside one
        // transaction. Otherwise the statements go through the data provider.
        if (getProviderType(std::nullopt) == ProviderTypes::local) {
            // The conditions are copied into the function, which therefore does not depend on this
            // coroutine's variables while the transaction runs.
            auto lean = dbDataProvider().runInReadTransaction<LeanTotals>(
                [conditions, withPayments = query.withPayments](SqliteConnection &connection) {
                    return readLeanTotals(connection, conditions, withPayments);
                });
            LeanTotals read = co_await lean;
            // Just the bills that the items could not settle get this further read, which takes
            // place after the transaction has ended. Often the list is empty and no more is asked.
            if (!read.fromDocuments.isEmpty()) {
                auto paid = withPaymentsOf(std::move(read.bills), std::move(read.fromDocuments));
                read.bills = co_await paid;
            }
            co_return Answer::success(std::move(read.bills));
        }
        // A server node's client: the same statements, their rows as objects.
        SqlStatement bills = totalsStatement(conditions);
        auto read = rawQueryMapListAsync(bills.sql, std::move(bills.args));
        ApiResponse<QList<Json>> rows = co_await read;
        if (!rows.isSuccess())
            co_return rows.withoutData<QList<ArNeedBillDTO>>();
        // Owned here, so the rows are changed in place rather than copied.
        QList<Json> found = rows.data ? std::move(*rows.data) : QList<Json>();
        QList<ArNeedBillDTO> kept;
        kept.reserve(found.size());
        for (Json &row : found) {
            // SQLite gives the activities as the text of an array.
            const auto activities = row.find("payActivities");
            // The bill's reader expects an array and not text that holds one, so the value is
            // parsed and replaced within the row first. Text that does not parse becomes null
            // instead of failing the read.
            if (activities != row.end() && activities->is_string())
                *activities = PosJson::tryParse(
                                  QByteArray::fromStdString(activities->get<std::string>()))
                                  .value_or(Json());
            kept.append(ArNeedBillDTO::fromJson(row));
        }
        if (query.withPayments) {
            ArPayActivityService payments;
            // The items come by a second request under the same conditions as the bills. From here
            // on the steps are those of the local way: fill from the items, then read documents
            // for the positions left over.
            auto itemsRead = payments.queryStoredItemsOfBills(pickedBills(conditions));
            const ArPayActivityService::StoredItems items = co_await itemsRead;
            QList<qsizetype> fromDocuments = withStoredItems(kept, items);
            if (!fromDocuments.isEmpty()) {
                auto paid = withPaymentsOf(std::move(kept), std::move(fromDocuments));
                kept = co_await paid;
            }
        }
        co_return Answer::success(std::move(kept));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<QList<ArNeedBillDTO>>>
ArNeedBillService::listQueryOutstandings(ArOutstandingQC query)
{
    using Answer = ApiResponse<QList<ArNeedBillDTO>>;
    try {
        QStringList conditions;
        SqlArgs args;
        if (StringUtil::isNotEmptyString(query.deptCode)) {
            conditions.append(QStringLiteral("deptCode = ?"));
            args.append(Json(*query.deptCode));
        }
        if (StringUtil::isNotEmptyString(query.cusCode)) {
            conditions.append(QStringLiteral("cusCode = ?"));
            args.append(Json(*query.cusCode));
        }
        // Zero stands for "any type" and adds no condition.
        if (query.searchNeedType != 0) {
            conditions.append(QStringLiteral("needType = ?"));
            args.append(Json(query.searchNeedType));
        }
        // No order is given to the database, as the list is sorted below by a value of the
        // converted bill.
        auto read = queryListAsync({.whereArgs = std::move(args),
                                    .whereSql = conditions.isEmpty()
                                                    ? QStringLiteral("1 = 1")
                                                    : conditions.join(QStringLiteral(" AND "))});
        const ApiResponse<QList<ArNeedBillLocal>> rows = co_await read;
        if (!rows.isSuccess())
            co_return rows.withoutData<QList<ArNeedBillDTO>>();
        QList<ArNeedBillDTO> kept;
        for (const ArNeedBillLocal &row : rows.data.value_or(QList<ArNeedBillLocal>())) {
            ArNeedBillDTO bill = billOf(row);
            // Has to come before negative(), so that the bill is judged by its amounts as they are
            // stored.
            if (bill.isPaid())
                continue;
            // Turned round for settling against each other; a list of credit
            // notes alone is shown as stored.
            if (query.searchNeedType != creditNoteType)
                bill.negative();
            kept.append(std::move(bill));
        }
        // A bill without a make time goes last.
        std::stable_sort(kept.begin(), kept.end(),
                         [](const ArNeedBillDTO &a, const ArNeedBillDTO &b) {
                             // Newest first. Times 10:00, none and 12:00 come out as 12:00, 10:00,
                             // none. Two bills without a time compare as equal, which the sort
                             // needs for a consistent order, and being stable it leaves them in
                             // the order they were read.
                             if (!a.makeTime || !b.makeTime)
                                 return a.makeTime.has_value() && !b.makeTime.has_value();
                             return *a.makeTime > *b.makeTime;
                         });
        co_return Answer::success(std::move(kept));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<CreditNoteTotalDTO>>
ArNeedBillService::cloudQueryTotalCreditNote(QString cusCode)
{
    using Answer = ApiResponse<CreditNoteTotalDTO>;
    try {
        const QString code = cusCode.trimmed();
        // The code becomes part of the request path, so it is checked after trimming and before it
        // is encoded; one that cannot be a segment ends here without a request.
        if (!isPathSegmentId(code))
            co_return Answer::failure(
                InfraErrorCodes::parameterValidateError(QStringLiteral("cusCode")));
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        auto task = cloud.getOneAsync<CreditNoteTotalDTO>(
            s_totalCreditResource, encodePathSegment(code),
            RecordReader<CreditNoteTotalDTO>(&CreditNoteTotalDTO::fromJson));
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<PagerRecord<SalesProductHistoryItemDTO>>>
ArNeedBillService::cloudListInvoicesMaterialHistory(SalesProductQuery query)
{
    using Answer = ApiResponse<PagerRecord<SalesProductHistoryItemDTO>>;
    try {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        // Paging is left to the cloud: the query goes out as given and one page of records comes
        // back.
        auto task = cloud.pageQueryAsync<SalesProductHistoryItemDTO>(
            s_salesHistoryResource, query,
            RecordReader<SalesProductHistoryItemDTO>(&SalesProductHistoryItemDTO::fromJson));
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

// Takes the bill over, passes it through three lookups one after another and gives it back. A
// lookup that brings no data leaves its fields as stored and is not reported; an exception goes on
// to the caller's try block.
QCoro::Task<ArNeedBillDTO> ArNeedBillService::filledBill(ArNeedBillDTO bill, CallOptions call)
{
    // A bill stored without lines reads with none rather than failing.
    if (!bill.items)
        bill.items = QList<ArNeedBillItemDTO>();
    auto materials = _fillMaterialInfo(std::move(bill), call);
    bill = co_await materials;
    // This step takes no call options, unlike the two around it, so the customer lookup follows
    // the service's own choice of source.
    auto customer = _fillCustomerInfo(std::move(bill));
    bill = co_await customer;
    auto user = _fillUserInfo(std::move(bill), call);
    co_return co_await user;
}

// Follows each line from its variant code to the variant, from there to the product, and from the
// product to its units. Where a link is missing, the line or the whole bill stays as stored, so a
// bill whose product was deleted can still be shown.
QCoro::Task<ArNeedBillDTO> ArNeedBillService::_fillMaterialInfo(ArNeedBillDTO bill,
                                                                CallOptions call)
{
    if (!bill.items || bill.items->isEmpty())
        co_return bill;
    QStringList matInCodes;
    for (const ArNeedBillItemDTO &line : *bill.items)
        if (StringUtil::isNotEmptyString(line.matInCode))
            matInCodes.append(*line.matInCode);
    if (matInCodes.isEmpty())
        co_return bill;
    MaterialDataService variantService;
    auto variantRead = variantService.listByIdsAsync(matInCodes, call);
    const ApiResponse<QList<MaterialBrief>> variants = co_await variantRead;
    if (!variants.data || variants.data->isEmpty())
        co_return bill;
    // Several variants may belong to one product, so the codes are gathered without duplicates and
    // each product is asked for once.
    QStringList materialCodes;
    for (const MaterialBrief &variant : *variants.data)
        if (StringUtil::isNotEmptyString(variant.materialCode) &&
            !materialCodes.contains(*variant.materialCode))
            materialCodes.append(*variant.materialCode);
    if (materialCodes.isEmpty())
        co_return bill;
    MaterialInfoDataService productService;
    auto productRead = productService.listByIdsAsync(materialCodes, call);
    const ApiResponse<QList<MaterialInfoBrief>> products = co_await productRead;
    if (!products.data || products.data->isEmpty())
        co_return bill;

    MaterialUnitDataService unitService;
    for (ArNeedBillItemDTO &line : *bill.items) {
        const auto variant =
            std::find_if(variants.data->begin(), variants.data->end(),
                         [&](const MaterialBrief &v) { return v.matInCode == line.matInCode; });
        // Unset codes compare as equal, so a line without a code could be paired with a variant
        // that has none; the second test rules that out.
        if (variant == variants.data->end() || !line.matInCode)
            continue;
        const auto product = std::find_if(
            products.data->begin(), products.data->end(),
            [&](const MaterialInfoBrief &p) { return p.materialCode == variant->materialCode; });
        if (product == products.data->end())
            continue;
        // Names, model and sort are taken from the product even where the line has its own, so the
        // bill shows the current product data.
        line.materialCode = product->materialCode;
        line.materialIdentityCode = product->identityCode;
        line.materialName = product->materialName;
        line.materialName2 = product->materialName2;
        line.materialName3 = product->materialName3;
        line.materialName4 = product->materialName4;
        line.model = product->model;
        line.materialSortName = product->materialSortName;
        line.materialSortCode = product->materialSortCode;
        // Unit code and ratio are different: a value stored with the line wins, and the product
        // only fills the gap.
        if (!StringUtil::isNotEmptyString(line.hsUnitCode))
            line.hsUnitCode = product->hsUnitCode;
        if (!line.hsUnitRatio)
            line.hsUnitRatio = numberOf(product->hsUnitRatio);
        line.allowRewardPoint = product->allowRewardPoint;
        // A product without a multiplier gives 0, not an unset value.
        line.rewardPointsMultiplier = product->rewardPointsMultiplier.value_or(0.0);
        line.colorName = variant->colorName;
        // Without usable attributes the field is cleared, so attributes stored earlier with the
        // line do not stay beside the current product data.
        const QList<Json> attributes = attributesOf(variant->jsonContent);
        if (attributes.isEmpty())
            line.materialAttributes.reset();
        else
            line.materialAttributes = attributes;

        // One read for each matched line. It comes last, so when no units are found the line still
        // has the product data set above and lacks only the unit names.
        auto unitRead =
            unitService.listByParentIdAsync(product->materialCode.value_or(QString()), call);
        const ApiResponse<QList<MaterialUnitBrief>> units = co_await unitRead;
        if (!units.data)
            continue;
        const MaterialUnitBrief *unit = unitOf(*units.data, line.unitCode);
        // When no unit has the line's code, the code itself serves as the name: "PK" is shown as
        // "PK" and not as a blank.
        line.unitName = unit ? unit->unitName : line.unitCode;
        const MaterialUnitBrief *hsUnit = unitOf(*units.data, product->hsUnitCode);
        line.hsUnitName = hsUnit ? hsUnit->unitName : line.hsUnitCode;
    }
    co_return bill;
}

QCoro::Task<ArNeedBillDTO> ArNeedBillService::_fillCustomerInfo(ArNeedBillDTO bill)
{
    // A name stored with the bill wins and saves the lookup.
    if (StringUtil::isNotEmptyString(bill.cusName))
        co_return bill;
    CustomerUniqueQuery query;
    query.cusCode = bill.cusCode;
    query.clientCusID = bill.clientCusID;
    CustomerDataService customers;
    auto look = customers.queryUniqueCustomer(query);
    const ApiResponse<CustomerBrief> customer = co_await look;
    // When nobody is found, or the lookup fails, the name stays empty and the bill is still
    // returned.
    if (customer.data)
        bill.cusName = customer.data->cusName;
    co_return bill;
}

QCoro::Task<ArNeedBillDTO> ArNeedBillService::_fillUserInfo(ArNeedBillDTO bill, CallOptions call)
{
    // A user is identified by maker and department together, so with either one missing there is
    // nothing to look up.
    if (!StringUtil::isNotEmptyString(bill.maker) || !StringUtil::isNotEmptyString(bill.deptCode))
        co_return bill;
    DeptUserDataService users;
    auto look = users.getByIdAsync(*bill.maker, *bill.deptCode, call);
    const ApiResponse<DeptUserBrief> user = co_await look;
    if (user.data)
        bill.makerName = user.data->userName;
    co_return bill;
}

// Turns an item code into the codes of all variants of its product, in two steps: the product by
// the code, then the variants by the product. Errors are not passed on; they give an empty list,
// with which queryArNeeds keeps no bill.
QCoro::Task<QStringList> ArNeedBillService::_getMatchedProductCode(QString itemCode)
{
    try {
        MaterialInfoDataService products;
        auto look = products.queryUniqueMaterialInfo(itemCode.trimmed());
        const ApiResponse<MaterialInfoBrief> product = co_await look;
        if (!product.data || !StringUtil::isNotEmptyString(product.data->materialCode))
            co_return QStringList();
        MaterialDataService variants;
        auto read = variants.listByParentIdAsync(*product.data->materialCode);
        const ApiResponse<QList<MaterialBrief>> found = co_await read;
        QStringList codes;
        // Variants without a code are left out, so the list holds only codes a line can be
        // compared with.
        for (const MaterialBrief &variant : found.data.value_or(QList<MaterialBrief>()))
            if (variant.matInCode)
                codes.append(*variant.matInCode);
        co_return codes;
    } catch (const std::exception &) {
        co_return QStringList();
    }
}

QCoro::Task<ApiResponse<ActionData>> ArNeedBillService::_getOneAction(ArNeedIdSet idSet)
{
    auto task = _serverNodeGetOneByID(std::move(idSet));
    const ApiResponse<ArNeedBillDTO> bill = co_await task;
    // A failed read and a bill that was not found both go back without data; only a bill that was
    // found is wrapped as action data.
    if (!bill.isSuccess() || !bill.data)
        co_return bill.withoutData<ActionData>();
    co_return ApiResponse<ActionData>::success(ActionData::of(*bill.data));
}

QList<CustomActionHandler> ArNeedBillService::arNeedReadActionHandlers()
{
    // The handler keeps a pointer to this service, so the service has to outlive the handlers
    // wherever they are registered.
    return {CustomActionHandler::make<ArNeedIdSet>(
        getOneByIDAction, [this](ArNeedIdSet idSet) { return _getOneAction(std::move(idSet)); },
        &ArNeedIdSet::fromJson)};
}

// "getOneByID" first, then "addAndPayArNeed", as the service's action table has them.
QList<CustomActionHandler> ArNeedBillService::registerServerNodeActionHandlers()
{
    QList<CustomActionHandler> handlers = arNeedReadActionHandlers();
    handlers.append(arNeedPaymentActionHandlers());
    return handlers;
}
