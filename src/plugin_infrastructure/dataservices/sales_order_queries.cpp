/*
 * Answers sales order list and single-order reads against the local database, and offers the
 * client operations that reach those reads through named actions. A list query becomes one shared
 * set of SQL conditions; its search text then picks a plain list, a one-statement search for texts
 * shaped like an order code, or a broader search that merges several statements. Each list
 * statement picks row ids under a limit, reads the whole rows and passes them through an in-memory
 * price filter. A single order is read by either of its ids and then completed step by step with
 * product, customer and maker names. Placeholders and arguments are built side by side throughout,
 * so their order has to stay the same.
 */
#include "sales_order_data_service.h"

#include "utils/string_util.h"

#include "common/logging/log_util.h"
#include "data/basic/customer_brief.h"
#include "data/business/ar_need_bill_local.h"
#include "dataservices/customer_data_service.h"
#include "dataservices/dept_user_data_service.h"
#include "dataservices/infra_error_codes.h"
#include "dataservices/material_data_service.h"
#include "dataservices/material_info_data_service.h"
#include "dataservices/material_unit_data_service.h"
#include "utils/number_extensions.h"
#include "utils/time/time_text.h"

#include <QHash>
#include <QSet>

#include <utility>

namespace {

// The client operations call the actions by these names and the handlers are made under the same
// ones, so both sides have to share the constants.
const QString s_listAction = QStringLiteral("listSalesOrdersAction");
const QString s_byIdSetAction = QStringLiteral("getSalesOrderByIdSetAction");

// Every read of these handlers goes to the database of the machine it runs on.
const CallOptions s_here{.providerType = ProviderTypes::local};

// A text of fewer characters is never taken for an order code and goes to the broader search.
constexpr qsizetype s_minOrderCodeLength = 6;
// A text of one or two characters gets no prefix search, as it could match a large part of the
// table.
constexpr qsizetype s_minPrefixLength = 3;
constexpr qsizetype s_textSearchCap = 1000;

// ---- the fixed texts of the statements ----

const QString &orderTable()
{
    // Built on the first call and kept, so the table name is not asked for while the namespace
    // constants of this unit are being initialised.
    static const QString s_table = SalesOrderLocal::tableName();
    return s_table;
}

// The listed rows are picked by their keys first: sorting whole rows (each
// holds its lines) costs several times more than sorting their ids and
// reading the few kept.
const QString &plainSelect()
{
    static const QString s_sql = QStringLiteral("SELECT a.rowid FROM %1 a").arg(orderTable());
    return s_sql;
}

// A left join, so an order whose customer is not stored stays in the result.
const QString &customerJoin()
{
    static const QString s_sql =
        QStringLiteral(" LEFT JOIN %1 c ON c.cusCode = a.cusCode").arg(CustomerBrief::tableName());
    return s_sql;
}

// The inner join leaves out orders without a stored customer, which could not match a name anyway.
// The alias c is the one s_customerName refers to.
const QString &customerNameSelect()
{
    static const QString s_sql =
        QStringLiteral("SELECT a.rowid FROM %1 a INNER JOIN %2 c ON c.cusCode = a.cusCode")
            .arg(orderTable(), CustomerBrief::tableName());
    return s_sql;
}

// Gives one row per bill of an order, so the statement built on it has to group by a.rowid. The
// alias b is the one s_billCode refers to.
const QString &billCodeSelect()
{
    static const QString s_sql = QStringLiteral("SELECT a.rowid FROM %1 a INNER JOIN %2 b "
                                                "ON b.referMainCode = a.orderCode")
                                     .arg(orderTable(), ArNeedBillLocal::tableName());
    return s_sql;
}

// Used twice in a statement: inside the key selection it decides which rows survive the limit, and
// outside it puts the whole rows in order again. Both places need the alias a.
const QString s_orderBy =
    QStringLiteral(" ORDER BY a.localBillTime DESC, a.orderCode DESC, a.billDate DESC");
// The limits count rows before _orderFilter looks at the prices, so a query with price bounds can
// return fewer orders than the limit.
const QString s_plainLimit = QStringLiteral(" LIMIT 2000");
const QString s_joinLimit = QStringLiteral(" LIMIT 500");

const QString s_firstCondition = QStringLiteral("1=1");
const QString s_byClientId = QStringLiteral("a.clientOrderMainID = ?");
const QString s_byOrderCode = QStringLiteral("a.orderCode = ?");
const QString s_byDept = QStringLiteral("a.deptCode = ?");
const QString s_bySyncStatus = QStringLiteral("a.syncStatus = ?");
const QString s_byCancelFlag = QStringLiteral("a.cancelFlag = ?");
// Together with s_beforeDate this forms a half-open range: the start day is included, the bound of
// s_beforeDate is not.
const QString s_fromDate = QStringLiteral("a.billDate >= ?");
const QString s_beforeDate = QStringLiteral("a.billDate < ?");
const QString s_autoHeld = QStringLiteral("a.holdOrderFlag = 2");
const QString s_anyHeld = QStringLiteral("a.holdOrderFlag IN (1, 2)");
const QString s_notHeld = QStringLiteral("a.holdOrderFlag = 0");
// Whether an order's total is still ahead of what is done, on its own side of
// zero: `forSale` is what counts for a total of 0 or more, `forRefund` for a
// negative one. Both sides are rounded to 4 places, as amounts are compared
// everywhere else: a paid sum stored as 65.36999999999999 settles 65.37.
QString stillOpen(const QString &forSale, const QString &forRefund)
{
    // With a total of 0 and 0 done the order is closed, since 0 > 0 fails; a total of -20 with -5
    // done is open, since -20 < -5. The two arguments matter when amounts are combined: for a
    // total of -100 with paid amounts 0 and -100, MIN gives -100 and settles it, while MAX would
    // give 0 and keep it open.
    return QStringLiteral("((ROUND(a.totalFAmount, 4) >= 0 AND ROUND(a.totalFAmount, 4) > ROUND(%1, 4)) OR "
                          "(ROUND(a.totalFAmount, 4) < 0 AND ROUND(a.totalFAmount, 4) < ROUND(%2, 4)))")
        .arg(forSale, forRefund);
}
// Without COALESCE a missing amount would make the comparison NULL, and an order with nothing
// accounted yet would drop out of the open ones.
const QString s_accounted = QStringLiteral("COALESCE(a.eAccountedAmount, 0)");
// There is a single accounted amount, so the same expression serves both signs of the total.
const QString s_accountingOpen = stillOpen(s_accounted, s_accounted);
// The larger of the two paid amounts, on the total's side.
const QString s_unpaid =
    stillOpen(QStringLiteral("MAX(COALESCE(a.initPaidAmount, 0), COALESCE(a.ePayAmount, 0))"),
              QStringLiteral("MIN(COALESCE(a.initPaidAmount, 0), COALESCE(a.ePayAmount, 0))"));
// The machine is matched inside the stored JSON content, not in a column of its own.
const QString s_byMachine = QStringLiteral("json_extract(a.jsonContent, '$.machineID') = ?");
const QString s_codePrefix =
    QStringLiteral("a.orderCode LIKE ?%1").arg(SqlStatementBuilder::likeEscapeClause);
const QString s_customerName =
    QStringLiteral("c.cusName LIKE ?%1").arg(SqlStatementBuilder::likeEscapeClause);
const QString s_billCode = QStringLiteral("b.needBillCode=?");

// A bill's paymentMethods holds its methods' codes, each followed by ";".
SqlStatement settlementCondition(const QString &code)
{
    // The match brings its own placeholders and arguments. The text wrapped around it adds no
    // placeholder, so match.args can be passed on unchanged.
    SqlStatement match =
        SqlStatementBuilder::delimitedCodeMatch(QStringLiteral("PA.paymentMethods"), code);
    // Both texts go into a single arg call, which replaces in one pass: a percent sign inside
    // match.sql is not read as a place marker.
    match.sql =
        QStringLiteral("EXISTS (SELECT 1 FROM %1 PA WHERE PA.referMainCode = a.orderCode AND "
                       "PA.referBillCode = '1220' AND %2)")
            .arg(ArNeedBillLocal::tableName(), match.sql);
    return match;
}

// Holds three placeholders in a fixed order: the exact order code, the customer name pattern, the
// exact bill code. The caller has to pass its arguments in that order. EXISTS is used so that
// several matching customers or bills do not multiply the order's row.
const QString &orderCodeSearch()
{
    static const QString s_sql =
        QStringLiteral("(a.orderCode = ? OR EXISTS (SELECT 1 FROM %1 c WHERE c.cusCode = "
                       "a.cusCode AND c.cusName LIKE ?%3) OR EXISTS (SELECT 1 FROM %2 ne WHERE "
                       "ne.referMainCode = a.orderCode AND ne.needBillCode=?))")
            .arg(CustomerBrief::tableName(), ArNeedBillLocal::tableName(),
                 SqlStatementBuilder::likeEscapeClause);
    return s_sql;
}

// The codes travel as one JSON array, however many a short text matched.
const QString s_byProducts =
    QStringLiteral("EXISTS (SELECT 1 FROM json_each(a.jsonContent, '$.items') AS items WHERE "
                   "json_extract(items.value, '$.matInCode') IN (SELECT value FROM json_each(?)))");

// ---- building the statements ----

QString containing(const QString &text)
{
    // Wildcards in the user's text are escaped before the outer ones are added, so the result
    // belongs in a LIKE that carries likeEscapeClause. The text "abc" becomes "%abc%".
    return QStringLiteral("%") + SqlStatementBuilder::likeEscaped(text) + QStringLiteral("%");
}

// The calendar day of a date or date-time text; an unreadable text throws.
QDate dateOf(const QString &text)
{
    return TimeText::parse(text, TimeText::Zoneless::Local).date();
}

// The query's filters as one condition, "1=1" first.
SqlStatement buildConditions(const SalesOrderQC &query)
{
    QStringList parts{s_firstCondition};
    SqlArgs args;
    // Adds a condition together with its value, which keeps the placeholders and the arguments in
    // the same order. Conditions with fixed texts, such as the hold flags, pass no value.
    const auto add = [&](const QString &condition, std::optional<Json> value = std::nullopt) {
        parts.append(condition);
        if (value)
            args.append(std::move(*value));
    };
    // An empty text means no filter, here and for the other text fields tested this way.
    if (StringUtil::isNotEmptyString(query.clientOrderMainID))
        add(s_byClientId, Json(*query.clientOrderMainID));
    if (StringUtil::isNotEmptyString(query.orderCode))
        add(s_byOrderCode, Json(*query.orderCode));
    if (StringUtil::isNotEmptyString(query.deptCode))
        add(s_byDept, Json(*query.deptCode));
    // Presence is tested, not the value, so a status of 0 still filters. The number is sent as
    // text.
    if (query.syncStatus)
        add(s_bySyncStatus, Json(QString::number(*query.syncStatus)));
    // A query read from JSON always holds the flag.
    add(s_byCancelFlag, Json(query.cancelFlag.value_or(false) ? "1" : "0"));
    // Only the day counts: a time in the start text is dropped, so the whole first day is
    // included. An end of 2024-05-31 later gives billDate < 2024-06-01, which keeps a bill of that
    // evening.
    if (StringUtil::isNotEmptyString(query.orderDateStart))
        add(s_fromDate, Json(dateOf(*query.orderDateStart).toString(Qt::ISODate)));
    // The whole end day is kept: the bound is the day after it.
    if (query.orderDateEnd)
        add(s_beforeDate, Json(dateOf(*query.orderDateEnd).addDays(1).toString(Qt::ISODate)));
    // A missing flag counts as 0. The value 2 lists orders with flag 2, the value 1 those with 1
    // or 2, and any other value those with 0, so exactly one hold condition is added.
    const qint64 held = query.holdOrderFlag.value_or(0);
    add(held == 2 ? s_autoHeld : held == 1 ? s_anyHeld : s_notHeld);
    if (query.onlyAccountingEnabled.value_or(false))
        add(s_accountingOpen);
    if (query.onlyUnpaidOrders.value_or(false))
        add(s_unpaid);
    if (StringUtil::isNotEmptyString(query.machineID))
        add(s_byMachine, Json(*query.machineID));
    if (StringUtil::isNotEmptyString(query.settlementCode)) {
        // The match may carry its own number of arguments, so they are appended as a list, right
        // after its text.
        const SqlStatement match = settlementCondition(*query.settlementCode);
        parts.append(match.sql);
        args.append(match.args);
    }
    return SqlStatement{parts.join(QStringLiteral(" AND ")), std::move(args)};
}

// The whole rows of the ids a key statement picked, in the list's order.
QString wholeRowsOf(const QString &keys)
{
    // The order has to be stated again here, because IN only tests membership and the order of the
    // inner selection is lost. No placeholder is added, so the arguments of the keys fit the whole
    // statement.
    return QStringLiteral("SELECT a.* FROM %1 a WHERE a.rowid IN (%2)").arg(orderTable(), keys) + s_orderBy;
}

// The plain statement: the query's conditions and one more, if any.
SqlStatement plainStatement(const SqlStatement &conditions, const QString &extra = QString(),
                            SqlArgs extraArgs = {}, bool withCustomerJoin = false)
{
    QString keys = plainSelect();
    if (withCustomerJoin)
        keys += customerJoin();
    // The shared conditions come before the extra one, which is why their arguments also come
    // first below. Swapping the texts without the arguments would bind values to the wrong
    // columns.
    keys += QStringLiteral(" WHERE ") + conditions.sql;
    if (!extra.isEmpty())
        keys += QStringLiteral(" AND ") + extra;
    // A join's rows of one order count once towards the limit.
    if (withCustomerJoin)
        keys += QStringLiteral(" GROUP BY a.rowid");
    // Order and limit have to follow the GROUP BY, so that the limit counts grouped orders.
    keys += s_orderBy + s_plainLimit;
    SqlStatement statement{wholeRowsOf(keys), conditions.args};
    statement.args.append(std::move(extraArgs));
    return statement;
}

// Like plainStatement, but for a selection with an inner join and exactly one extra placeholder.
// Grouping by rowid makes an order with three matching bills count once towards the smaller limit.
SqlStatement joinedStatement(const QString &select, const SqlStatement &conditions,
                             const QString &extra, Json value)
{
    const QString keys = select + QStringLiteral(" WHERE ") + conditions.sql + QStringLiteral(" AND ") + extra +
                         QStringLiteral(" GROUP BY a.rowid") + s_orderBy + s_joinLimit;
    SqlStatement statement{wholeRowsOf(keys), conditions.args};
    statement.args.append(std::move(value));
    return statement;
}

// Both bounds are included. A line without a price counts as 0: it fails a minimum of 10 but
// passes when only a maximum of 10 is set.
bool priceWithin(const SalesOrderItemDTO &line, const SalesOrderQC &query)
{
    const double price = JsonNumbers::orZero(line.price);
    if (query.priceMin && NumberCompare::lessThan(price, query.priceMin->toDouble()))
        return false;
    if (query.priceMax && NumberCompare::greaterThan(price, query.priceMax->toDouble()))
        return false;
    return true;
}

// The rows of a read; a failed read counts as none: the names stay as stored.
template<typename T> QList<T> rowsOf(const ApiResponse<QList<T>> &answer)
{
    return answer.isSuccess() ? answer.data.value_or(QList<T>()) : QList<T>();
}

} // namespace

// ---- the client operations and the actions ----

QCoro::Task<ApiResponse<QList<SalesOrderMainDTO>>>
SalesOrderDataService::querySalesOrdersAsync(SalesOrderQC query)
{
    try {
        auto task = commonActionListAsync<SalesOrderMainDTO>(s_listAction, query,
                                                             &SalesOrderMainDTO::fromJson);
        // Awaited inside the try, so an exception raised while the action runs also becomes a
        // failure answer and does not reach the caller.
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<QList<SalesOrderMainDTO>>::failure(e);
    }
}

QCoro::Task<ApiResponse<SalesOrderMainDTO>>
SalesOrderDataService::getSalesOrderByIdSet(SalesOrderIdSet idSet)
{
    try {
        auto task = commonActionAsync<SalesOrderMainDTO>(s_byIdSetAction, idSet,
                                                         &SalesOrderMainDTO::fromJson);
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<SalesOrderMainDTO>::failure(e);
    }
}

QList<CustomActionHandler>
SalesOrderDataService::salesOrderQueryActionHandlers(SalesOrderDataService *service)
{
    // The handlers keep the bare service pointer, so the service has to outlive them.
    return {
        CustomActionHandler::make<SalesOrderIdSet>(
            s_byIdSetAction,
            [service](SalesOrderIdSet idSet) {
                return service->_serverNodeGetSalesOrderByIdSet(std::move(idSet));
            },
            &SalesOrderIdSet::fromJson),
        CustomActionHandler::make<SalesOrderQC>(
            s_listAction,
            [service](SalesOrderQC query) {
                return service->_optimizedLocalSalesOrderQuery(std::move(query));
            },
            &SalesOrderQC::fromJson),
    };
}

// ---- the list ----

bool SalesOrderDataService::_isLikelyOrderCode(const QString &text)
{
    // "SO-1001" passes; "SO-10" is too short and "my shop" has a space, so both take the broader
    // search. A plain name such as "Garden" passes too, which is why orderCodeSearch also looks at
    // customer names and bill codes.
    if (text.size() < s_minOrderCodeLength)
        return false;
    for (const QChar c : text) {
        const bool latinLetter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        if (!latinLetter && !(c >= u'0' && c <= u'9') && c != u'_' && c != u'-')
            return false;
    }
    return true;
}

// One line has to meet both bounds by itself: with a range of 10 to 20, an order with lines at 5
// and 50 is rejected. Once a bound is set, an order without lines is rejected as well.
bool SalesOrderDataService::_orderFilter(const SalesOrderMainDTO &order, const SalesOrderQC &query)
{
    if (!query.priceMin && !query.priceMax)
        return true;
    if (!order.items)
        return false;
    for (const SalesOrderItemDTO &line : *order.items)
        if (priceWithin(line, query))
            return true;
    return false;
}

// The first occurrence of an order code wins and nothing is sorted again, so the order of the
// lists decides both the position and which copy is kept.
QList<SalesOrderMainDTO>
SalesOrderDataService::_mergeAndDeduplicateResults(const QList<QList<SalesOrderMainDTO>> &lists)
{
    QList<SalesOrderMainDTO> merged;
    QSet<QString> taken;
    for (const QList<SalesOrderMainDTO> &list : lists) {
        for (const SalesOrderMainDTO &order : list) {
            const QString code = order.orderCode.value_or(QString());
            // An order without a code cannot be told from others and is left out of merged
            // results. The plain list does not pass through here and keeps it.
            if (code.isEmpty() || taken.contains(code))
                continue;
            taken.insert(code);
            merged.append(order);
        }
    }
    return merged;
}

QCoro::Task<ApiResponse<ActionData>>
SalesOrderDataService::_optimizedLocalSalesOrderQuery(SalesOrderQC query)
{
    try {
        // Built inside the try because an unreadable date throws; the caller then gets a failure
        // answer, not a list with the filter ignored.
        const SqlStatement conditions = buildConditions(query);
        // Trimmed first, so a text of blanks counts as no search.
        const QString text = query.searchText.value_or(QString()).trimmed();
        QList<SalesOrderMainDTO> orders;
        if (text.isEmpty()) {
            auto task = _executeOptimizedQuery(plainStatement(conditions), query);
            orders = co_await task;
        } else if (_isLikelyOrderCode(text)) {
            auto task = _searchByOrderCode(query, conditions, text);
            orders = co_await task;
        } else {
            auto task = _complexSearch(query, conditions, text);
            orders = co_await task;
        }
        co_return ApiResponse<ActionData>::success(ActionData::ofList(std::move(orders)));
    } catch (const std::exception &e) {
        co_return ApiResponse<ActionData>::failure(e);
    }
}

// Common end of every list statement. A failed statement is logged and yields an empty list, so in
// a search made of several statements the others still contribute.
QCoro::Task<QList<SalesOrderMainDTO>>
SalesOrderDataService::_executeOptimizedQuery(SqlStatement statement, SalesOrderQC query)
{
    auto task = rawQueryListAsync(statement.sql, statement.args, s_here);
    const ApiResponse<QList<SalesOrderLocal>> rows = co_await task;
    QList<SalesOrderMainDTO> orders;
    if (!rows.isSuccess()) {
        logE(QStringLiteral("sales order list statement failed"), rows.message);
        co_return orders;
    }
    for (const SalesOrderLocal &row : rows.data.value_or(QList<SalesOrderLocal>())) {
        RecordResult<SalesOrderMainDTO> order = row.toDTO();
        // One unreadable row must not hide the others.
        if (!order.isSuccess()) {
            logE(QStringLiteral("sales order row skipped"), order.message());
            continue;
        }
        // The price bounds are not part of the SQL; they are checked here on the converted order
        // and its lines.
        if (_orderFilter(order.value(), query))
            orders.append(std::move(order).value());
    }
    co_return orders;
}

QCoro::Task<QList<SalesOrderMainDTO>>
SalesOrderDataService::_searchByOrderCode(SalesOrderQC query, SqlStatement conditions, QString text)
{
    // The three values follow the placeholders of orderCodeSearch: exact code, name pattern, exact
    // bill code. The last argument asks for the customer join and with it the grouping.
    const SqlStatement statement = plainStatement(
        conditions, orderCodeSearch(), {Json(text), Json(containing(text)), Json(text)}, true);
    auto task = _executeOptimizedQuery(statement, std::move(query));
    // The customer join gives a row per stored customer of the order's code.
    const QList<SalesOrderMainDTO> found = co_await task;
    co_return _mergeAndDeduplicateResults({found});
}

QCoro::Task<QList<SalesOrderMainDTO>>
SalesOrderDataService::_complexSearch(SalesOrderQC query, SqlStatement conditions, QString text)
{
    // Both start before either is awaited.
    auto codesTask = _getMatchedProductCodes(text);
    auto textTask = _searchOrdersWithText(query, conditions, text);
    QList<SalesOrderMainDTO> found = co_await textTask;
    const QStringList codes = co_await codesTask;
    // Without matching products the text results stand as they are; they were already merged and
    // capped.
    if (codes.isEmpty())
        co_return found;
    // All codes fill a single placeholder as a JSON array, so the length of the statement does not
    // grow with their number.
    const SqlStatement byProducts =
        plainStatement(conditions, s_byProducts, {Json(PosJson::dump(Json(codes)))});
    auto productTask = _executeOptimizedQuery(byProducts, std::move(query));
    const QList<SalesOrderMainDTO> withProducts = co_await productTask;
    // The product list is appended whole: only the text search is capped.
    co_return _mergeAndDeduplicateResults({found, withProducts});
}

// Runs up to four searches, from the most precise to the loosest: exact code, code prefix,
// customer name, bill code. The customer and bill statements are both created before either is
// awaited.
QCoro::Task<QList<SalesOrderMainDTO>>
SalesOrderDataService::_searchOrdersWithText(SalesOrderQC query, SqlStatement conditions,
                                             QString text)
{
    auto exactTask =
        _executeOptimizedQuery(plainStatement(conditions, s_byOrderCode, {Json(text)}), query);
    const QList<SalesOrderMainDTO> exact = co_await exactTask;
    QList<SalesOrderMainDTO> prefix;
    // Texts arrive here when they are under six characters or contain something no order code has,
    // so this mostly serves short beginnings of a code.
    if (text.size() >= s_minPrefixLength) {
        auto prefixTask = _executeOptimizedQuery(
            plainStatement(conditions, s_codePrefix,
                           {Json(SqlStatementBuilder::likeEscaped(text) + QStringLiteral("%"))}),
            query);
        prefix = co_await prefixTask;
    }
    auto customerTask = _executeOptimizedQuery(
        joinedStatement(customerNameSelect(), conditions, s_customerName, Json(containing(text))),
        query);
    auto billTask = _executeOptimizedQuery(
        joinedStatement(billCodeSelect(), conditions, s_billCode, Json(text)), query);
    const QList<SalesOrderMainDTO> byCustomer = co_await customerTask;
    const QList<SalesOrderMainDTO> byBill = co_await billTask;
    // The sequence is a ranking: an exact hit stays in front, and an order found several ways
    // keeps its best place.
    QList<SalesOrderMainDTO> merged =
        _mergeAndDeduplicateResults({exact, prefix, byCustomer, byBill});
    // The statements can bring up to 2000 + 2000 + 500 + 500 rows. The cut is made at the end of
    // the merged list, so the loosest matches go first.
    if (merged.size() > s_textSearchCap)
        merged.resize(s_textSearchCap);
    co_return merged;
}

// Any failure is logged and answered with no codes, so trouble in the product search does not cost
// the user the text results. Repeated codes do no harm, as they only feed an IN test.
QCoro::Task<QStringList> SalesOrderDataService::_getMatchedProductCodes(QString text)
{
    QStringList codes;
    try {
        MaterialDataService variants;
        auto task = variants.searchMaterialSKUList(text);
        const ApiResponse<QList<MaterialBrief>> found = co_await task;
        if (!found.isSuccess()) {
            logE(QStringLiteral("product search of the order list failed"), found.message);
            co_return codes;
        }
        for (const MaterialBrief &variant : found.data.value_or(QList<MaterialBrief>()))
            if (StringUtil::isNotEmptyString(variant.matInCode))
                codes.append(*variant.matInCode);
    } catch (const std::exception &e) {
        logE(QStringLiteral("product search of the order list failed"), e);
        // Codes gathered before the exception are dropped, so the result is either complete or
        // empty.
        codes.clear();
    }
    co_return codes;
}

// ---- one order ----

QCoro::Task<ApiResponse<ActionData>>
SalesOrderDataService::_serverNodeGetSalesOrderByIdSet(SalesOrderIdSet idSet)
{
    using Answer = ApiResponse<ActionData>;
    try {
        QueryListArgs read;
        // The client id takes precedence; the order code is read only when that id is empty. With
        // neither, the request is refused before any read, since it would have no condition.
        if (StringUtil::isNotEmptyString(idSet.clientOrderMainID)) {
            read.whereSql = QStringLiteral("clientOrderMainID = ?");
            read.whereArgs = {Json(*idSet.clientOrderMainID)};
        } else if (StringUtil::isNotEmptyString(idSet.orderCode)) {
            read.whereSql = QStringLiteral("orderCode = ?");
            read.whereArgs = {Json(*idSet.orderCode)};
        } else {
            co_return Answer::failure(InfraErrorCodes::parameterValidateError(
                QStringLiteral("orderCode/clientOrderMainID")));
        }
        auto task = queryListAsync(std::move(read), s_here);
        const ApiResponse<QList<SalesOrderLocal>> rows = co_await task;
        if (!rows.isSuccess())
            co_return Answer::failure(rows.message);
        if (!rows.data || rows.data->isEmpty())
            co_return Answer::failure(InfraErrorCodes::dataNotExists());
        SalesOrderMainDTO order = rows.data->first().toDTO().value();
        // Each step takes the order by move and hands it back, so its result has to be assigned
        // before the next step starts. In between, the local order is in a moved-from state.
        auto products = _fillMaterialInfo(std::move(order));
        order = co_await products;
        auto customer = _fillCustomerInfo(std::move(order));
        order = co_await customer;
        auto maker = _fillUserInfo(std::move(order));
        order = co_await maker;
        co_return Answer::success(ActionData::of(std::move(order)));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

// Looks things up in three stages: the lines' variant codes give variants, these give product
// codes, and the products give names and units. Whenever a stage finds nothing, the order goes
// back with its lines as stored.
QCoro::Task<SalesOrderMainDTO> SalesOrderDataService::_fillMaterialInfo(SalesOrderMainDTO order)
{
    if (!order.items)
        co_return order;
    QStringList variantCodes;
    for (const SalesOrderItemDTO &line : *order.items)
        if (StringUtil::isNotEmptyString(line.matInCode) && !variantCodes.contains(*line.matInCode))
            variantCodes.append(*line.matInCode);
    if (variantCodes.isEmpty())
        co_return order;

    MaterialDataService variantService;
    auto variantTask = variantService.listByIdsAsync(variantCodes, s_here);
    const QList<MaterialBrief> variants = rowsOf(co_await variantTask);
    QHash<QString, MaterialBrief> variantByCode;
    QStringList productCodes;
    for (const MaterialBrief &variant : variants) {
        // Should two rows share a code, the later one replaces the earlier.
        variantByCode.insert(variant.matInCode.value_or(QString()), variant);
        if (StringUtil::isNotEmptyString(variant.materialCode) &&
            !productCodes.contains(*variant.materialCode))
            productCodes.append(*variant.materialCode);
    }
    if (productCodes.isEmpty())
        co_return order;

    MaterialInfoDataService productService;
    auto productTask = productService.listByIdsAsync(productCodes, s_here);
    const QList<MaterialInfoBrief> products = rowsOf(co_await productTask);
    QHash<QString, MaterialInfoBrief> productByCode;
    for (const MaterialInfoBrief &product : products)
        productByCode.insert(product.materialCode.value_or(QString()), product);
    if (productByCode.isEmpty())
        co_return order;

    MaterialUnitDataService unitService;
    // Each product's units, read once; nothing when they cannot be read.
    QHash<QString, std::optional<QList<MaterialUnitBrief>>> unitsByProduct;
    for (SalesOrderItemDTO &line : *order.items) {
        // A line whose variant or product is not found is skipped and keeps its stored values,
        // while the other lines are still filled.
        const auto variant = variantByCode.constFind(line.matInCode.value_or(QString()));
        if (variant == variantByCode.cend())
            continue;
        const auto product = productByCode.constFind(variant->materialCode.value_or(QString()));
        if (product == productByCode.cend())
            continue;
        const MaterialInfoBrief &info = *product;
        // From here to the colour name, current product data replaces what the line has stored,
        // even where the product's field is empty.
        line.materialCode = info.materialCode;
        line.materialIdentityCode = info.identityCode;
        line.materialName = info.materialName;
        line.materialName2 = info.materialName2;
        line.materialName3 = info.materialName3;
        line.materialName4 = info.materialName4;
        line.model = info.model;
        line.materialSortName = info.materialSortName;
        line.materialSortCode = info.materialSortCode;
        line.colorName = variant->colorName;
        // The unit code, the ratio and the tracking type work the other way round: a value stored
        // in the line wins, and the product only fills a gap.
        if (!StringUtil::isNotEmptyString(line.hsUnitCode))
            line.hsUnitCode = info.hsUnitCode;
        if (!line.hsUnitRatio && info.hsUnitRatio)
            line.hsUnitRatio = JsonNumber(*info.hsUnitRatio);
        if (!line.exTrackingType)
            line.exTrackingType = info.trackingType;
        line.allowRewardPoint = info.allowRewardPoint;
        // Assigned in both cases, so a multiplier stored in the line is cleared when the product
        // has none.
        line.rewardPointsMultiplier = info.rewardPointsMultiplier
                                          ? std::optional<JsonNumber>(*info.rewardPointsMultiplier)
                                          : std::nullopt;

        const QString productCode = info.materialCode.value_or(QString());
        // A failed read is remembered as an empty optional, so several lines of one product cause
        // one read, successful or not.
        if (!unitsByProduct.contains(productCode)) {
            auto unitTask = unitService.listByParentIdAsync(productCode, s_here);
            const ApiResponse<QList<MaterialUnitBrief>> units = co_await unitTask;
            unitsByProduct.insert(
                productCode, units.isSuccess()
                                 ? std::optional(units.data.value_or(QList<MaterialUnitBrief>()))
                                 : std::nullopt);
        }
        // The reference stays valid for the rest of this pass, because entries are added only
        // further up, before it is taken.
        const std::optional<QList<MaterialUnitBrief>> &units = unitsByProduct[productCode];
        // When the units could not be read, the line's unit names stay as stored; a list that was
        // read but is empty goes on and gives the fallbacks.
        if (!units)
            continue;
        const auto nameOf = [&](const std::optional<QString> &unitCode,
                                const std::optional<QString> &fallback) {
            for (const MaterialUnitBrief &unit : *units)
                if (unit.unitCode == unitCode)
                    return unit.unitName;
            return fallback;
        };
        // If no unit has the line's code, the code itself is shown as the name.
        line.unitName = nameOf(line.unitCode, line.unitCode);
        line.hsUnitName = nameOf(info.hsUnitCode, line.hsUnitCode);
    }
    co_return order;
}

QCoro::Task<SalesOrderMainDTO> SalesOrderDataService::_fillCustomerInfo(SalesOrderMainDTO order)
{
    // A name stored with the order wins, and no look-up is made.
    if (StringUtil::isNotEmptyString(order.cusName))
        co_return order;
    // Without either id the look-up has no condition and would answer
    // whichever customer comes first.
    const bool byCode = StringUtil::isNotEmptyString(order.cusCode) && *order.cusCode != u"0";
    // A customer code of "0" counts as no code, so such an order needs a client id to be looked
    // up.
    if (!byCode && !StringUtil::isNotEmptyString(order.clientCusID))
        co_return order;
    CustomerUniqueQuery query;
    query.cusCode = order.cusCode;
    query.clientCusID = order.clientCusID;
    CustomerDataService customers;
    auto task = customers.queryUniqueCustomer(query);
    const ApiResponse<CustomerBrief> customer = co_await task;
    // If the look-up fails or finds nobody, the order is still returned, just without a customer
    // name.
    if (customer.hasSuccessData())
        order.cusName = customer.data->cusName;
    co_return order;
}

QCoro::Task<SalesOrderMainDTO> SalesOrderDataService::_fillUserInfo(SalesOrderMainDTO order)
{
    // The user is looked up by maker and department together, so with either missing there is
    // nothing to ask for.
    if (!StringUtil::isNotEmptyString(order.maker) || !StringUtil::isNotEmptyString(order.deptCode))
        co_return order;
    DeptUserDataService users;
    auto task = users.getByIdAsync(*order.maker, *order.deptCode, s_here);
    const ApiResponse<DeptUserBrief> user = co_await task;
    // A user that is found replaces a stored maker name; otherwise the stored one remains.
    if (user.hasSuccessData())
        order.makerName = user.data->userName;
    co_return order;
}
