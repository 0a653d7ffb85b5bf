/*
 * Reads price lists, their rules and the rules' products from SQLite. The SQL builders at the top
 * feed static reads that take an open connection; the coroutines pass those reads, or the same
 * statements, to answered, which runs them through DbDataProvider and turns a thrown
 * std::exception into a failed response. Where rows are chosen by ids, the ids are bound as one
 * JSON array that json_each expands, so the statement text is the same for one id or a thousand.
 * No state is kept between calls.
 */
#include "sell_pricing_data_local_service.h"

#include "data/products/rule_dates.h"
#include "provider/db_data_provider.h"
#include "services/price_calculator/data/pricing_rows.h"

using PricingRows::listArg;
using PricingRows::select;

namespace {

// The first ten characters must stay " ORDER BY ": rulesSql and ruleDatesSql split the text there
// to put priceID in front of the other keys.
const QString s_ruleOrder = QStringLiteral(
    " ORDER BY applyOnType DESC,materialSortTreeCode DESC, quantity DESC,publishTime "
    "DESC,priceSubID DESC");
// Priority sorts ascending and the other keys descending: with equal priceApply, a list of
// priority 1 comes before one of priority 2, and a tie goes to the higher deptCode, then the
// higher priceID.
const QString s_listOrder = QStringLiteral(" ORDER BY priceApply DESC,priority,deptCode DESC,priceID DESC");
// The parentheses matter because callers append this after AND, which binds tighter than OR;
// without them a row with a null isDeleted would match whatever its priceID. The null test is
// needed since isDeleted=0 is not true for null.
const QString s_notDeleted = QStringLiteral(" (isDeleted=0 or isDeleted is null)");

QString listsSql()
{
    return QStringLiteral("SELECT * FROM %1 WHERE priceID IN (SELECT value FROM json_each(?))")
        .arg(SellPriceMainBrief::tableName());
}

QString rulesSql()
{
    // Sorting by priceID first keeps each list's rules together, with the rule order applying
    // inside a list: for lists 7 and 8, all rules of 7 come before those of 8.
    return QStringLiteral("SELECT * FROM %1 WHERE priceID IN (SELECT value FROM json_each(?))")
               .arg(SellPriceItemBrief::tableName()) +
           s_ruleOrder.left(10) + QStringLiteral("priceID,") + s_ruleOrder.mid(10);
}

// Only what the test of a rule's dates reads, in rule order, so the rows
// sorted are narrow.
QString ruleDatesSql()
{
    // Rows read with this carry just these four columns, so inForceOn must not rely on any other
    // field of the rule unless it is added here.
    return QStringLiteral("SELECT priceID,priceSubID,effectStartDate,effectEndDate FROM %1 WHERE "
                          "priceID IN (SELECT value FROM json_each(?))")
               .arg(SellPriceItemBrief::tableName()) +
           s_ruleOrder.left(10) + QStringLiteral("priceID,") + s_ruleOrder.mid(10);
}

QString ruleProductsSql()
{
    return QStringLiteral("SELECT * FROM %1 WHERE priceID IN (SELECT value FROM json_each(?))")
        .arg(SellPriceItemMaterialBrief::tableName());
}

QString sortedListsSql()
{
    return QStringLiteral("SELECT * FROM %1 WHERE priceID IN (SELECT value FROM json_each(?)) AND "
                          "invalid=0 AND")
               .arg(SellPriceMainBrief::tableName()) +
           s_notDeleted + s_listOrder;
}

QString genericListsSql()
{
    // Invalid lists are not filtered here; readGenericPromotionPricelists drops them after the
    // read.
    return QStringLiteral("SELECT * FROM %1 WHERE priceApply=1 AND assignType IN (SELECT value "
                          "FROM json_each(?)) AND")
               .arg(SellPriceMainBrief::tableName()) +
           s_notDeleted;
}

QString defaultListSql()
{
    // LIMIT 1 makes the sort decide between several defaults: the lowest priority wins, then the
    // higher deptCode, then the higher priceID. SQLite sorts nulls first when ascending, so a null
    // priority comes before 1.
    return QStringLiteral("SELECT * FROM %1 WHERE isDefault=1 and invalid=0 and priceApply=0 ORDER "
                          "BY priority,deptCode DESC,priceID DESC LIMIT 1")
        .arg(SellPriceMainBrief::tableName());
}

// A rule in force today by its dates alone; one with an unreadable date is
// not, and is logged, so the other rules and lists go on.
bool inForceOn(const SellPriceItemBrief &rule, const QDateTime &today)
{
    try {
        // An unfilled date leaves its side open, and both ends are inclusive: a rule starting or
        // ending today is in force. A start still to come returns at once, so the end date is not
        // read and cannot be logged.
        if (RuleDates::isFilled(rule.effectStartDate) &&
            RuleDates::compareDates(RuleDates::read(*rule.effectStartDate), today) > 0)
            return false;
        if (RuleDates::isFilled(rule.effectEndDate) &&
            RuleDates::compareDates(RuleDates::read(*rule.effectEndDate), today) < 0)
            return false;
        return true;
    } catch (const RuleDates::UnreadableDate &failure) {
        // Either id may be null in the row, and the log line has to be built all the same.
        const auto shown = [](const std::optional<qint64> &id) {
            return id ? QString::number(*id) : QStringLiteral("null");
        };
        RuleDates::logUnreadable(QStringLiteral("Pricing rule priceID %1, priceSubID %2")
                                     .arg(shown(rule.priceID), shown(rule.priceSubID)),
                                 failure);
        return false;
    }
}

template<typename R, typename F> QCoro::Task<ApiResponse<R>> answered(F read)
{
    try {
        // The read is moved into the provider call, so the lambdas passed in capture their
        // arguments by value instead of pointing into a caller's frame.
        auto task = DbDataProvider::instance().runOnConnection<std::optional<R>>(std::move(read));
        std::optional<R> rows = co_await task;
        // An empty optional is still a success, one without data. That is how the single-list
        // calls report that nothing was found.
        co_return ApiResponse<R>::success(std::move(rows));
    } catch (const std::exception &e) {
        co_return ApiResponse<R>::failure(e);
    }
}

} // namespace

QList<SellPriceMainBrief> SellPricingDataLocalService::readPricelists(SqliteConnection &connection,
                                                                      const QList<qint64> &priceIDs)
{
    // No ids means no query. Otherwise the rows come back in no promised order, deleted and
    // invalid lists included, and an id given twice still yields its row once.
    if (priceIDs.isEmpty())
        return {};
    return select<SellPriceMainBrief>(connection, listsSql(), {listArg(priceIDs)});
}

std::optional<SellPriceMainBrief>
SellPricingDataLocalService::readDefaultPricelist(SqliteConnection &connection)
{
    const QList<SellPriceMainBrief> rows = select<SellPriceMainBrief>(connection, defaultListSql(), {});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QList<SellPriceMainBrief> SellPricingDataLocalService::readSortedPricelists(SqliteConnection &connection,
                                                                            const QStringList &ids)
{
    // The ids are texts; the column holds integers.
    QList<qint64> keys;
    // Texts that are not whole numbers are dropped without failing the call: " 12 ", "x" and ""
    // leave the single key 12.
    for (const QString &id : ids) {
        bool ok = false;
        const qint64 key = id.trimmed().toLongLong(&ok);
        if (ok)
            keys.append(key);
    }
    if (keys.isEmpty())
        return {};
    return select<SellPriceMainBrief>(connection, sortedListsSql(), {listArg(keys)});
}

QList<SellPriceMainBrief>
SellPricingDataLocalService::readGenericPromotionPricelists(SqliteConnection &connection,
                                                            int memberFlag, const QDateTime &today)
{
    // Only a flag of exactly 1 adds assignType 3; any other value reads type 1 alone.
    const QList<qint64> assignTypes = memberFlag == 1 ? QList<qint64>{1, 3} : QList<qint64>{1};
    const QList<SellPriceMainBrief> rows =
        select<SellPriceMainBrief>(connection, genericListsSql(), {listArg(assignTypes)});
    // Only lists that can still be kept go into the rule query, which spares reading dates for
    // invalid ones.
    QList<qint64> ids;
    for (const SellPriceMainBrief &list : rows) {
        if (!list.invalid && list.priceID)
            ids.append(*list.priceID);
    }
    QHash<qint64, bool> inForce;
    if (!ids.isEmpty()) {
        const QList<SellPriceItemBrief> rules =
            select<SellPriceItemBrief>(connection, ruleDatesSql(), {listArg(ids)});
        for (const SellPriceItemBrief &rule : rules) {
            // One rule in force is enough for a list. Once it is found, value() returns true and
            // the list's later rules are skipped, so their dates are neither read nor logged.
            if (rule.priceID && !inForce.value(*rule.priceID) && inForceOn(rule, today))
                inForce.insert(*rule.priceID, true);
        }
    }
    // A second pass over rows keeps the lists in the order they were read, which the hash would
    // lose. A list without rules has no entry, so value() gives false and it is left out.
    QList<SellPriceMainBrief> kept;
    for (const SellPriceMainBrief &list : rows) {
        if (!list.invalid && list.priceID && inForce.value(*list.priceID))
            kept.append(list);
    }
    return kept;
}

QHash<qint64, QList<SellPriceItemBrief>>
SellPricingDataLocalService::readRules(SqliteConnection &connection, const QList<qint64> &priceIDs)
{
    QHash<qint64, QList<SellPriceItemBrief>> byList;
    if (priceIDs.isEmpty())
        return byList;
    const QList<SellPriceItemBrief> rules =
        select<SellPriceItemBrief>(connection, rulesSql(), {listArg(priceIDs)});
    // Without rules there is nothing to attach products to, so the second query is skipped.
    if (rules.isEmpty())
        return byList;
    // Products by rule, in table order. A rule is its list's and its own id
    // together: another list may hold a rule of the same priceSubID.
    QHash<std::pair<qint64, qint64>, QList<SellPriceItemMaterialBrief>> products;
    for (const SellPriceItemMaterialBrief &row : readRuleProducts(connection, priceIDs)) {
        // A product row lacking either id cannot be matched to a rule and is left out.
        if (row.priceID && row.priceSubID)
            products[{*row.priceID, *row.priceSubID}].append(row);
    }
    // Each rule is copied because it gets its products and is then moved into the result.
    // Appending in row order preserves the sort made by rulesSql.
    for (SellPriceItemBrief rule : rules) {
        if (!rule.priceID)
            continue;
        const auto found = rule.priceSubID ? products.constFind({*rule.priceID, *rule.priceSubID})
                                           : products.constEnd();
        // A rule without products, or without a priceSubID, gets an empty list and not an unset
        // one. With rules (7,1) and (8,1), a product of (8,1) goes to the second only.
        rule.materials = found != products.constEnd() ? *found : QList<SellPriceItemMaterialBrief>();
        byList[*rule.priceID].append(std::move(rule));
    }
    return byList;
}

QList<SellPriceItemMaterialBrief>
SellPricingDataLocalService::readRuleProducts(SqliteConnection &connection,
                                              const QList<qint64> &priceIDs)
{
    if (priceIDs.isEmpty())
        return {};
    return select<SellPriceItemMaterialBrief>(connection, ruleProductsSql(), {listArg(priceIDs)});
}

QList<SellPriceMainBrief> SellPricingDataLocalService::readAllPricelists(SqliteConnection &connection)
{
    return select<SellPriceMainBrief>(
        connection, QStringLiteral("SELECT * FROM %1 WHERE").arg(SellPriceMainBrief::tableName()) +
                        s_notDeleted,
        {});
}

QStringList SellPricingDataLocalService::batchedStatements()
{
    // Kept by hand: a new statement builder appears here only when added. The statement that
    // readAllPricelists builds in place is not in the list.
    return {listsSql(),       rulesSql(),        ruleDatesSql(), ruleProductsSql(),
            sortedListsSql(), genericListsSql(), defaultListSql()};
}

QCoro::Task<ApiResponse<QList<SellPriceItemMaterialBrief>>>
SellPricingDataLocalService::listByPriceID(qint64 priceID)
{
    auto task = answered<QList<SellPriceItemMaterialBrief>>(
        [priceID](SqliteConnection &c) { return std::optional(readRuleProducts(c, {priceID})); });
    co_return co_await task;
}

QCoro::Task<ApiResponse<QList<SellPriceItemBrief>>>
SellPricingDataLocalService::listLocalSortedPriceItemsByPriceID(qint64 priceID)
{
    auto task = answered<QList<SellPriceItemBrief>>([priceID](SqliteConnection &c) {
        // Unlike readRules, this leaves the products unattached, and invalid rules are included.
        // With a single priceID the leading sort key is constant, so the rows come in plain rule
        // order.
        return std::optional(select<SellPriceItemBrief>(c, rulesSql(), {listArg(QList<qint64>{priceID})}));
    });
    co_return co_await task;
}

QCoro::Task<ApiResponse<SellPriceMainBrief>>
SellPricingDataLocalService::getLocalMaterialPricelist(std::optional<qint64> priceID)
{
    // A missing id and an unknown one give the same answer, a success without data, but a missing
    // id does not reach the database.
    if (!priceID)
        co_return ApiResponse<SellPriceMainBrief>::success();
    auto task = answered<SellPriceMainBrief>(
        [id = *priceID](SqliteConnection &c) -> std::optional<SellPriceMainBrief> {
            const QList<SellPriceMainBrief> rows = readPricelists(c, {id});
            if (rows.isEmpty())
                return std::nullopt;
            return rows.first();
        });
    co_return co_await task;
}

QCoro::Task<ApiResponse<SellPriceMainBrief>>
SellPricingDataLocalService::getLocalMaterialDefaultPricelist()
{
    auto task = answered<SellPriceMainBrief>(
        [](SqliteConnection &c) -> std::optional<SellPriceMainBrief> {
            // The list and its rules are read inside one callback, on the same connection.
            std::optional<SellPriceMainBrief> list = readDefaultPricelist(c);
            if (!list)
                return list;
            QList<SellPriceItemBrief> items;
            for (const SellPriceItemBrief &rule :
                 select<SellPriceItemBrief>(c, rulesSql(), {listArg(QList<qint64>{*list->priceID})})) {
                if (!rule.invalid)
                    items.append(rule);
            }
            // Set even when no rule is left, so items is then an empty list, not an absent one.
            list->items = items;
            return list;
        });
    co_return co_await task;
}

QCoro::Task<ApiResponse<QList<SellPriceMainBrief>>>
SellPricingDataLocalService::listLocalSortedPricelist(QStringList ids)
{
    // When the ids are absent or all empty, the answer is a success holding an empty list, given
    // without a query. A blank such as " " passes this test and is dropped later by
    // readSortedPricelists.
    const bool anyId = std::any_of(ids.begin(), ids.end(), [](const QString &id) { return !id.isEmpty(); });
    if (!anyId)
        co_return ApiResponse<QList<SellPriceMainBrief>>::success(QList<SellPriceMainBrief>());
    auto task = answered<QList<SellPriceMainBrief>>(
        [ids](SqliteConnection &c) { return std::optional(readSortedPricelists(c, ids)); });
    co_return co_await task;
}

QCoro::Task<ApiResponse<QList<SellPriceMainBrief>>>
SellPricingDataLocalService::listGenericPromotionPrice(int memberFlag)
{
    // Taken once, before the read is queued, so every rule of the call is judged against the same
    // moment.
    const QDateTime today = RuleDates::now();
    auto task = answered<QList<SellPriceMainBrief>>([memberFlag, today](SqliteConnection &c) {
        return std::optional(readGenericPromotionPricelists(c, memberFlag, today));
    });
    co_return co_await task;
}

QCoro::Task<ApiResponse<QList<SellPriceMainBrief>>> SellPricingDataLocalService::listLocalAllPricelist()
{
    auto task = answered<QList<SellPriceMainBrief>>(
        [](SqliteConnection &c) { return std::optional(readAllPricelists(c)); });
    co_return co_await task;
}
