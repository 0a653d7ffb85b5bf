/*
 * Reads the promotions in force on one day from the local tables and assembles each with its
 * condition rules, rewards and product scopes. readPromotions runs one query for the promotions,
 * drops those out of force in C++, then fetches the parts of the survivors with three further
 * queries and joins them in memory by sellPromotionID and buzId. readKeptPromotions puts the
 * connection's memo in front of it, under the key made by keptKey. The coroutine methods hand
 * these static reads to the database provider and turn exceptions into failed answers, except the
 * auxiliary sort read, which lets them through.
 */
#include "sell_promotion_data_local_service.h"

#include "common/pos_error.h"
#include "data/products/rule_dates.h"
#include "provider/db_data_provider.h"
#include "services/price_calculator/data/material_data_local_service.h"
#include "services/price_calculator/data/pricing_rows.h"
#include "utils/time/brannix_date_time.h"
#include "utils/time/time_text.h"

#include <QHash>

using PricingRows::listArg;
using PricingRows::select;

namespace {

// Five placeholders are bound by position: the department twice, the operate type twice, then the
// posEnabled switch. A null operate type or a switch of 0 turns its filter off. Descending
// deptCode puts a department's own promotions ahead of those without one at equal group and
// priority, since SQLite sorts NULL lowest.
QString promotionsSql()
{
    // A department's query finds its own promotions and those without one;
    // an empty department finds only the latter.
    return QStringLiteral("SELECT * FROM %1 WHERE (deptCode IS NULL OR deptCode = '' OR (? <> '' "
                          "AND deptCode = ?)) AND invalid = 0 AND checkTime IS NOT NULL AND (? IS "
                          "NULL OR sellOperateType = ?) AND (? = 0 OR posEnabled = 1) AND "
                          "(isDeleted = 0 OR isDeleted IS NULL) ORDER BY "
                          "promotionGroup,priority,deptCode DESC,sellPromotionCode DESC")
        .arg(SellPromotionDTO::tableName());
}

// Stored order within each promotion: the pull writes a reply's rows in
// reply order.
QString partsSql(const QString &table)
{
    // json_each unpacks one bound JSON array into rows, so the statement text is the same for any
    // number of promotions and needs no placeholder per id.
    return QStringLiteral("SELECT * FROM %1 WHERE sellPromotionID IN (SELECT value FROM "
                          "json_each(?)) ORDER BY sellPromotionID, rowid")
        .arg(table);
}

QString idText(const std::optional<qint64> &id)
{
    return id ? QString::number(*id) : QStringLiteral("null");
}

// The calendar day as the text gives it (a text in UTC is not turned into
// local time), read once per text of a query: promotions share few dates.
class DayReader {
public:
    // Throws UnreadableDate for a text that gives no valid day. The invalid day is stored before
    // the throw, so a bad text that many promotions share is parsed once and still fails on each
    // use.
    QDate dayOf(const QString &text)
    {
        const auto it = m_days.constFind(text);
        if (it != m_days.cend()) {
            if (!it->isValid())
                throw RuleDates::UnreadableDate{text};
            return *it;
        }
        // Zone-less texts read as UTC keep their own day without a look-up
        // of the local zone.
        const std::optional<QDateTime> value = TimeText::tryParse(text, TimeText::Zoneless::Utc);
        const QDate day = value ? value->date() : QDate();
        m_days.insert(text, day);
        if (!day.isValid())
            throw RuleDates::UnreadableDate{text};
        return day;
    }

private:
    QHash<QString, QDate> m_days;
};

// In force on the day: start and end are inclusive days and the weekday must
// be among the week codes.
bool inForceOn(const SellPromotionDTO &promotion, const QDate &day, DayReader &days)
{
    try {
        // An unfilled bound leaves its side open. An end on the 31st still holds on the 31st,
        // because only an end strictly before the day rejects. The start is tested first, so a
        // promotion that has not begun is dropped without its end text being read or logged.
        if (RuleDates::isFilled(promotion.effectStartDate) &&
            days.dayOf(*promotion.effectStartDate) > day)
            return false;
        if (RuleDates::isFilled(promotion.effectEndDate) &&
            days.dayOf(*promotion.effectEndDate) < day)
            return false;
    } catch (const RuleDates::UnreadableDate &failure) {
        // A bad date costs only this promotion, not the whole query: it is logged under its id and
        // treated as out of force.
        RuleDates::logUnreadable(QStringLiteral("Sell promotion sellPromotionID %1")
                                     .arg(idText(promotion.sellPromotionID)),
                                 failure);
        return false;
    }
    return BrannixDateTime::weekAvailable(day, promotion.weekCodes);
}

ProductAmongDTO amongOf(QList<SellPromotionAmongItemDTO> items)
{
    ProductAmongDTO among;
    among.items = std::move(items);
    return among;
}

template<typename Part> QHash<qint64, QList<Part>> byPromotion(QList<Part> rows)
{
    QHash<qint64, QList<Part>> parts;
    for (Part &row : rows)
        parts[row.sellPromotionID.value_or(0)].append(std::move(row));
    return parts;
}

// Scope rows split by owner (rule or reward) and side (kept or excluded).
struct PromotionScopes {
    QHash<qint64, QList<SellPromotionAmongItemDTO>> ruleAmong, ruleExcept, rewardAmong,
        rewardExcept;
};

// Gives one promotion its parts, matching scope rows to rules and rewards by buzId. With scopes
// present, a rule or reward that has no rows still gets an among and an exceptAmong, each holding
// an empty list. Without scopes both members stay as they were read.
void attachParts(SellPromotionDTO &promotion, QList<SellPromotionConditionRuleDTO> rules,
                 QList<SellPromotionRewardDTO> rewards,
                 const std::optional<PromotionScopes> &scopes)
{
    if (scopes) {
        for (SellPromotionConditionRuleDTO &rule : rules) {
            const qint64 id = rule.buzId.value_or(0);
            rule.among = amongOf(scopes->ruleAmong.value(id));
            rule.exceptAmong = amongOf(scopes->ruleExcept.value(id));
        }
        for (SellPromotionRewardDTO &reward : rewards) {
            const qint64 id = reward.buzId.value_or(0);
            reward.among = amongOf(scopes->rewardAmong.value(id));
            reward.exceptAmong = amongOf(scopes->rewardExcept.value(id));
        }
    }
    promotion.conditionRules = std::move(rules);
    promotion.rewards = std::move(rewards);
}

} // namespace

// Throws PosError when the effect date is unset or unreadable, unlike a bad date on a promotion,
// which merely drops that promotion. The result keeps the order of promotionsSql, since the filter
// and the joins never reorder the list. It issues several statements, so a caller that needs them
// to agree must hold a read transaction around the call.
QList<SellPromotionDTO> SellPromotionDataLocalService::readPromotions(SqliteConnection &connection,
                                                                      const SellPromotionQC &query)
{
    const QString dept = query.deptCode.value_or(QString());
    const Json operateType =
        query.sellOperateType ? Json(static_cast<int>(*query.sellOperateType)) : Json(nullptr);
    const Json posEnabled(query.posEnabled.value_or(false) ? 1 : 0);
    QList<SellPromotionDTO> rows =
        select<SellPromotionDTO>(connection, promotionsSql(),
                                 {Json(dept), Json(dept), operateType, operateType, posEnabled});

    if (!query.effectDate)
        throw PosError(QStringLiteral("A promotion query has no effect date"));
    // One reader serves the query's date and all promotions, so a date text shared among them is
    // parsed once.
    DayReader days;
    QDate day;
    try {
        day = days.dayOf(*query.effectDate);
    } catch (const RuleDates::UnreadableDate &failure) {
        throw PosError(QStringLiteral("Unreadable effect date \"%1\"").arg(failure.text));
    }
    QList<SellPromotionDTO> kept;
    QList<qint64> ids;
    for (SellPromotionDTO &row : rows) {
        if (!inForceOn(row, day, days))
            continue;
        // The id is taken before the row is moved into kept, because a moved-from row can no
        // longer be relied on to hold it.
        ids.append(row.sellPromotionID.value_or(0));
        kept.append(std::move(row));
    }
    // Without a surviving promotion there are no parts to look for, so the three part queries are
    // skipped.
    if (kept.isEmpty())
        return kept;

    const Json idList = listArg(ids);
    auto rules = byPromotion(select<SellPromotionConditionRuleDTO>(
        connection, partsSql(SellPromotionConditionRuleDTO::tableName()), {idList}));
    auto rewards = byPromotion(select<SellPromotionRewardDTO>(
        connection, partsSql(SellPromotionRewardDTO::tableName()), {idList}));
    QHash<qint64, PromotionScopes> scopes;
    for (SellPromotionAmongItemDTO &item : select<SellPromotionAmongItemDTO>(
             connection, partsSql(SellPromotionAmongItemDTO::tableName()), {idList})) {
        PromotionScopes &owner = scopes[item.sellPromotionID.value_or(0)];
        // The rule's and the reward's entries share the table.
        if (item.conditionRuleBuzId) {
            auto &side = item.isExcluded ? owner.ruleExcept : owner.ruleAmong;
            side[*item.conditionRuleBuzId].append(item);
        }
        if (item.rewardBuzId) {
            auto &side = item.isExcluded ? owner.rewardExcept : owner.rewardAmong;
            side[*item.rewardBuzId].append(item);
        }
    }
    for (SellPromotionDTO &promotion : kept) {
        const qint64 id = promotion.sellPromotionID.value_or(0);
        const auto scope = scopes.constFind(id);
        // take moves the lists out of the hashes instead of copying them, so each id's parts can
        // be handed out once. A promotion without any scope row passes nullopt.
        attachParts(promotion, rules.take(id), rewards.take(id),
                    scope == scopes.cend() ? std::nullopt : std::optional(*scope));
    }
    return kept;
}

// Covers just the inputs that change the result of readPromotions. An unset department equals an
// empty one and an unset posEnabled equals false, as in that query. Two times on the same day give
// the same key.
std::optional<QString> SellPromotionDataLocalService::keptKey(const SellPromotionQC &query)
{
    // The query's day, not its time, decides which promotions are in force.
    QDate day;
    if (query.effectDate) {
        DayReader days;
        try {
            day = days.dayOf(*query.effectDate);
        } catch (const RuleDates::UnreadableDate &) {
        }
    }
    if (!day.isValid())
        return std::nullopt;
    // The separator keeps neighbouring parts apart: department "1" with type 2 must not give the
    // same key as department "12" with no type.
    const QChar separator(0x1f);
    return QStringList{QStringLiteral("promotions"), query.deptCode.value_or(QString()),
                       query.sellOperateType ? QString::number(int(*query.sellOperateType))
                                             : QString(),
                       query.posEnabled.value_or(false) ? QStringLiteral("1") : QStringLiteral("0"),
                       day.toString(Qt::ISODate)}
        .join(separator);
}

QList<SellPromotionDTO>
SellPromotionDataLocalService::readKeptPromotions(SqliteConnection &connection,
                                                  const SellPromotionQC &query,
                                                  const std::optional<QString> &key)
{
    if (!key)
        return readPromotions(connection, query);
    // The slot holds an optional so that a kept empty list differs from a slot never filled; a day
    // without promotions is therefore remembered too. If the read throws, the slot stays unfilled
    // and the next call reads again.
    const auto kept = connection.memo().slot<std::optional<QList<SellPromotionDTO>>>(*key);
    if (!*kept)
        *kept = readPromotions(connection, query);
    return **kept;
}

QList<MaterialInfoBrief>
SellPromotionDataLocalService::readMaterialInfos(SqliteConnection &connection,
                                                 const QStringList &materialCodes)
{
    // A missing answer from the material read becomes an empty list, so callers here can't tell
    // the two apart.
    return MaterialDataLocalService::readMaterialInfos(connection, materialCodes)
        .value_or(QList<MaterialInfoBrief>());
}

bool SellPromotionDataLocalService::promotionsRegistered()
{
    return DbDataProvider::instance().defineOf(SellPromotionDTO::entityKey()).has_value();
}

QStringList SellPromotionDataLocalService::batchedStatements()
{
    // Built by the same functions that readPromotions calls, so the texts match the statements it
    // runs, character for character. A statement added to that method belongs here as well.
    return {promotionsSql(), partsSql(SellPromotionConditionRuleDTO::tableName()),
            partsSql(SellPromotionRewardDTO::tableName()),
            partsSql(SellPromotionAmongItemDTO::tableName())};
}

QCoro::Task<ApiResponse<QList<SellPromotionDTO>>>
SellPromotionDataLocalService::listQueryAsync(SellPromotionQC query)
{
    using Answer = ApiResponse<QList<SellPromotionDTO>>;
    try {
        // A database that doesn't know the promotion table answers with an empty success, so a
        // terminal without promotions isn't reported as failing.
        if (!promotionsRegistered())
            co_return Answer::success(QList<SellPromotionDTO>());
        // The read transaction makes the promotions and their three part queries see one state of
        // the database; otherwise a write between them could pair a promotion with parts from a
        // later state. The lambda owns the query, so it doesn't depend on the coroutine's
        // parameter.
        auto task = DbDataProvider::instance().runInReadTransaction<QList<SellPromotionDTO>>(
            [query = std::move(query)](SqliteConnection &c) { return readPromotions(c, query); });
        co_return Answer::success(co_await task);
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<QList<MaterialInfoBrief>>>
SellPromotionDataLocalService::listMaterialInfoByMaterialCodes(MaterialCodesQuery query)
{
    using Answer = ApiResponse<QList<MaterialInfoBrief>>;
    try {
        if (query.materialCodes.isEmpty())
            co_return Answer::success(QList<MaterialInfoBrief>());
        auto task = DbDataProvider::instance().runOnConnection<QList<MaterialInfoBrief>>(
            [codes = query.materialCodes](SqliteConnection &c) {
                return readMaterialInfos(c, codes);
            });
        co_return Answer::success(co_await task);
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<std::optional<QList<MaterialInfoAuxSortBrief>>>
SellPromotionDataLocalService::listLocalMaterialInfoAuxSorts(MaterialRelateKeyQuery query)
{
    auto task = MaterialDataLocalService().listLocalMaterialInfoAuxSorts(std::move(query));
    co_return co_await task;
}
