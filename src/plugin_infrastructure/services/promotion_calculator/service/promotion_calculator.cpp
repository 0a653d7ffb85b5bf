#include "promotion_calculator.h"

#include "common/pos_error.h"
#include "config/infrastructure_options.h"
#include "data/products/rule_dates.h"
#include "services/price_calculator/service/pricing_math.h"
#include "services/promotion_calculator/model/sell_promotion_condition_match_result_dto.h"
#include "services/promotion_calculator/service/promotion_data_loader.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"
#include "utils/string_util.h"
#include "utils/time/time_text.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <vector>

using PricingMath::dec;
using PricingMath::money;

namespace {

using Line = SellPromotionOfferItemDTO;

// A code as equalsField sees it: absent, the empty text, or a trimmed text
// (interned per call, so scope tests are integer look-ups).
struct CodeKey {
    int id = -1;
    bool absent = true;
    bool exactEmpty = false;
};

class CodeTable {
public:
    CodeKey key(const std::optional<QString> &text)
    {
        CodeKey k;
        if (!text)
            return k;
        k.absent = false;
        k.exactEmpty = text->isEmpty();
        const QString trimmed = text->trimmed();
        const auto it = m_ids.constFind(trimmed);
        if (it != m_ids.cend()) {
            k.id = *it;
        } else {
            k.id = int(m_ids.size());
            m_ids.insert(trimmed, k.id);
        }
        return k;
    }
    int emptyId() { return key(QString()).id; }
    // As key(), without adding a text no line holds: such a code matches none.
    CodeKey known(const std::optional<QString> &text) const
    {
        CodeKey k;
        if (!text)
            return k;
        k.absent = false;
        k.exactEmpty = text->isEmpty();
        k.id = m_ids.value(text->trimmed(), -1);
        return k;
    }
    int size() const { return int(m_ids.size()); }

private:
    QHash<QString, int> m_ids;
};

// The codes of one kind in a scope, as a bitmap over the lines' codes.
struct CodeSet {
    std::vector<bool> ids;
    // The ids set, in the order added.
    std::vector<int> members;
    bool any = false;
    bool hasAbsent = false;
    bool hasExactEmpty = false;
    int emptyId = -1;

    void add(const CodeKey &k, int codes)
    {
        any = true;
        if (k.absent) {
            hasAbsent = true;
            return;
        }
        hasExactEmpty = hasExactEmpty || k.exactEmpty;
        if (k.id < 0)
            return;
        if (ids.empty())
            ids.resize(std::size_t(codes));
        if (!ids[std::size_t(k.id)])
            members.push_back(k.id);
        ids[std::size_t(k.id)] = true;
    }
    bool has(int id) const
    {
        return id >= 0 && std::size_t(id) < ids.size() && ids[std::size_t(id)];
    }
    // StringExtensions::equalsField against any member.
    bool contains(const CodeKey &k) const
    {
        if (k.absent)
            return hasAbsent || hasExactEmpty;
        if (k.exactEmpty)
            return hasAbsent || has(emptyId);
        return has(k.id);
    }
};

struct PreparedScope {
    bool hasItems = false;
    CodeSet sorts, auxSorts, products;
};

// The lines with product facts by their codes of one kind, so that a scope
// finds its lines by look-up rather than by a test of every line.
struct CodeIndex {
    std::vector<std::vector<int>> byId;
    std::vector<int> absent;
    std::vector<int> exactEmpty;

    void add(const CodeKey &k, int position)
    {
        if (k.absent) {
            absent.push_back(position);
            return;
        }
        if (std::size_t(k.id) >= byId.size())
            byId.resize(std::size_t(k.id) + 1);
        byId[std::size_t(k.id)].push_back(position);
        if (k.exactEmpty)
            exactEmpty.push_back(position);
    }
    // Every line whose code the set contains (CodeSet::contains), marked once.
    template<typename Mark> void collect(const CodeSet &set, Mark &&mark) const
    {
        for (const int id : set.members) {
            if (std::size_t(id) < byId.size()) {
                for (const int position : byId[std::size_t(id)])
                    mark(position);
            }
        }
        if (set.hasAbsent || set.hasExactEmpty) {
            for (const int position : absent)
                mark(position);
        }
        if (set.hasAbsent) {
            for (const int position : exactEmpty)
                mark(position);
        }
    }
};

// One request line with its product's codes.
struct LineFacts {
    const Line *line = nullptr;
    bool hasFacts = false;
    CodeKey material, sort;
    QList<CodeKey> auxSorts;
    Decimal quantity, primeAmount, billAmount, fAmount;
    double unitPrice = 0.0;
    qint64 rowId = 0;
    // The first line of its rowId, so each row counts once.
    int slot = 0;
};

class GroupWalker {
public:
    GroupWalker(const SellPromotionOfferDTO &request, const PromotionDataSet &data,
                SellPromotionActivePolicyEnum policy)
        : m_request(request)
        , m_policy(policy)
    {
        QHash<QString, const SellPromotionOfferMaterialDTO *> facts;
        for (const SellPromotionOfferMaterialDTO &fact : data.materials) {
            if (fact.materialCode && !facts.contains(*fact.materialCode))
                facts.insert(*fact.materialCode, &fact);
        }
        for (const Line &line : *request.items) {
            LineFacts l;
            l.line = &line;
            l.rowId = line.rowId.value_or(0);
            l.material = m_codes.key(line.materialCode);
            l.quantity = dec(line.hsQuantity.value_or(0.0));
            l.primeAmount = dec(line.primeAmount.value_or(0.0));
            l.billAmount = dec(line.billAmount.value_or(0.0));
            l.fAmount = dec(line.fAmount.value_or(0.0));
            l.unitPrice = line.getCalcHsPrice();
            l.slot = int(m_slots.size());
            const auto seen = m_slots.constFind(l.rowId);
            if (seen == m_slots.cend())
                m_slots.insert(l.rowId, l.slot);
            else
                l.slot = *seen;
            // Matched exactly, as the product read found it.
            const SellPromotionOfferMaterialDTO *fact =
                line.materialCode ? facts.value(*line.materialCode) : nullptr;
            if (fact) {
                l.hasFacts = true;
                l.sort = m_codes.key(fact->materialSortCode);
                for (const QString &code : fact->auxSortList.value_or(QStringList()))
                    l.auxSorts.append(m_codes.key(code));
            }
            m_lines.append(l);
        }
        m_emptyId = m_codes.emptyId();
        m_codeCount = m_codes.size();
        for (int position = 0; position < int(m_lines.size()); ++position) {
            const LineFacts &l = m_lines.at(position);
            if (!l.hasFacts)
                continue;
            m_sortIndex.add(l.sort, position);
            for (const CodeKey &aux : l.auxSorts)
                m_auxIndex.add(aux, position);
            m_materialIndex.add(l.material, position);
        }
        m_marks.assign(std::size_t(m_lines.size()), false);
    }

    QList<SellPromotionRewardItemDTO> groupRewards(const QList<SellPromotionDTO> &promotions,
                                                   qint64 group);

private:
    PreparedScope prepare(const std::optional<ProductAmongDTO> &among);
    bool excludedBy(const LineFacts &line, const PreparedScope &except) const;
    bool inside(const LineFacts &line, const PreparedScope &among) const;
    QList<const LineFacts *> matchOffRequests(const std::optional<ProductAmongDTO> &among,
                                              const std::optional<ProductAmongDTO> &exceptAmong);
    std::optional<SellPromotionConditionMatchResultDTO>
    matchConditionRule(const SellPromotionDTO &promotion);
    QList<SellPromotionRewardItemDTO> calcOnePromotionReward(const SellPromotionDTO &promotion);
    std::optional<SellPromotionRewardItemDTO>
    calcReward(const SellPromotionDTO &promotion, const SellPromotionRewardDTO &reward,
               const SellPromotionConditionMatchResultDTO &match);
    std::optional<SellPromotionRewardItemDTO>
    calcDiscount(const SellPromotionRewardDTO &reward,
                 const SellPromotionConditionMatchResultDTO &match);
    const LineFacts *cheapestLine() const;
    Decimal amountOf(const LineFacts &line, bool includeTax) const
    {
        return includeTax ? line.billAmount : line.primeAmount;
    }

    const SellPromotionOfferDTO &m_request;
    SellPromotionActivePolicyEnum m_policy;
    CodeTable m_codes;
    int m_emptyId = -1;
    QList<LineFacts> m_lines;
    QHash<qint64, int> m_slots;
    int m_codeCount = 0;
    CodeIndex m_sortIndex, m_auxIndex, m_materialIndex;
    // Scratch of matchOffRequests: the lines found so far.
    std::vector<bool> m_marks;
    std::vector<int> m_found;
};

PreparedScope GroupWalker::prepare(const std::optional<ProductAmongDTO> &among)
{
    PreparedScope scope;
    scope.sorts.emptyId = scope.auxSorts.emptyId = scope.products.emptyId = m_emptyId;
    if (!among || !among->items || among->items->isEmpty())
        return scope;
    scope.hasItems = true;
    for (const SellPromotionAmongItemDTO &item : *among->items) {
        if (!item.amongType)
            continue;
        switch (*item.amongType) {
        case ProductAmongTypeEnum::materialSort:
            scope.sorts.add(m_codes.known(item.amongCode), m_codeCount);
            break;
        case ProductAmongTypeEnum::auxSort:
            scope.auxSorts.add(m_codes.known(item.amongCode), m_codeCount);
            break;
        case ProductAmongTypeEnum::materialInfo:
            scope.products.add(m_codes.known(item.amongCode), m_codeCount);
            break;
        case ProductAmongTypeEnum::none:
        case ProductAmongTypeEnum::variables:
            break;
        }
    }
    return scope;
}

bool GroupWalker::excludedBy(const LineFacts &line, const PreparedScope &except) const
{
    if (except.sorts.any && except.sorts.contains(line.sort))
        return true;
    if (except.auxSorts.any) {
        for (const CodeKey &aux : line.auxSorts) {
            if (except.auxSorts.contains(aux))
                return true;
        }
    }
    return except.products.any && except.products.contains(line.material);
}

bool GroupWalker::inside(const LineFacts &line, const PreparedScope &among) const
{
    if (!among.hasItems)
        return true;
    if (among.sorts.any && among.sorts.contains(line.sort))
        return true;
    if (among.auxSorts.any) {
        for (const CodeKey &aux : line.auxSorts) {
            if (among.auxSorts.contains(aux))
                return true;
        }
    }
    if (among.products.any && among.products.contains(line.material))
        return true;
    // Only entries of no product kind (none, variants): every line is in.
    return !among.sorts.any && !among.auxSorts.any && !among.products.any;
}

QList<const LineFacts *>
GroupWalker::matchOffRequests(const std::optional<ProductAmongDTO> &among,
                              const std::optional<ProductAmongDTO> &exceptAmong)
{
    const PreparedScope in = prepare(among);
    const PreparedScope out = prepare(exceptAmong);
    QList<const LineFacts *> lines;
    if (in.hasItems && (in.sorts.any || in.auxSorts.any || in.products.any)) {
        // The lines inside are those whose codes the scope names.
        m_found.clear();
        const auto mark = [this](int position) {
            if (!m_marks[std::size_t(position)]) {
                m_marks[std::size_t(position)] = true;
                m_found.push_back(position);
            }
        };
        if (in.sorts.any)
            m_sortIndex.collect(in.sorts, mark);
        if (in.auxSorts.any)
            m_auxIndex.collect(in.auxSorts, mark);
        if (in.products.any)
            m_materialIndex.collect(in.products, mark);
        std::sort(m_found.begin(), m_found.end());
        lines.reserve(qsizetype(m_found.size()));
        for (const int position : m_found) {
            m_marks[std::size_t(position)] = false;
            const LineFacts &line = m_lines.at(position);
            if (!(out.hasItems && excludedBy(line, out)))
                lines.append(&line);
        }
        return lines;
    }
    for (const LineFacts &line : std::as_const(m_lines)) {
        // A line without product facts lies in no scope, not even an empty one.
        if (!line.hasFacts)
            continue;
        if (out.hasItems && excludedBy(line, out))
            continue;
        if (inside(line, in))
            lines.append(&line);
    }
    return lines;
}

// Above 0.009 when written with four decimals.
bool thresholdTakesPart(std::optional<double> value)
{
    static const Decimal s_least(9, 3);
    return Decimal::parse(NumberDisplay::toPrecisionString(value.value_or(0.0))) > s_least;
}

qint64 wholeCount(const Decimal &sum, double threshold)
{
    const Int128 count = sum.truncatedQuotient(dec(threshold)).rounded(0).mantissa();
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    return count < Int128(lowest) ? lowest : (count > Int128(highest) ? highest : qint64(count));
}

std::optional<SellPromotionConditionMatchResultDTO>
GroupWalker::matchConditionRule(const SellPromotionDTO &promotion)
{
    const QList<SellPromotionConditionRuleDTO> &rules =
        promotion.conditionRules.value_or(QList<SellPromotionConditionRuleDTO>());
    if (rules.isEmpty())
        return std::nullopt;
    QList<qint64> rowIds;
    std::vector<bool> seen(std::size_t(m_lines.size()));
    std::optional<qint64> count;
    for (const SellPromotionConditionRuleDTO &rule : rules) {
        const QList<const LineFacts *> lines = matchOffRequests(rule.among, rule.exceptAmong);
        if (lines.isEmpty())
            return std::nullopt;
        Decimal quantity;
        Decimal amount;
        for (const LineFacts *line : lines) {
            if (!seen[std::size_t(line->slot)]) {
                seen[std::size_t(line->slot)] = true;
                rowIds.append(line->rowId);
            }
            quantity += line->quantity;
            amount += amountOf(*line, promotion.includeTax);
        }
        if (!NumberCompare::greaterThan(rule.minQuantity, 0.0) &&
            !NumberCompare::greaterThan(rule.minAmount, 0.0))
            continue;
        const bool byQuantity = thresholdTakesPart(rule.minQuantity);
        const bool byAmount = thresholdTakesPart(rule.minAmount);
        std::optional<qint64> ruleCount;
        if (byQuantity)
            ruleCount = wholeCount(quantity, *rule.minQuantity);
        if (byAmount) {
            const qint64 amountCount = wholeCount(amount, *rule.minAmount);
            ruleCount = ruleCount ? std::min(*ruleCount, amountCount) : amountCount;
        }
        if (ruleCount)
            count = count ? std::min(*count, *ruleCount) : *ruleCount;
    }
    SellPromotionConditionMatchResultDTO match;
    match.matchRowIds = rowIds;
    match.matchCount = count.value_or(1);
    for (const LineFacts &line : std::as_const(m_lines)) {
        if (seen[std::size_t(line.slot)]) {
            match.matchQuantity += line.quantity;
            match.matchAmount += amountOf(line, promotion.includeTax);
        }
    }
    return match;
}

QList<SellPromotionRewardItemDTO>
GroupWalker::calcOnePromotionReward(const SellPromotionDTO &promotion)
{
    QList<SellPromotionRewardItemDTO> items;
    const std::optional<SellPromotionConditionMatchResultDTO> match = matchConditionRule(promotion);
    // Refund lines give negative counts, which reward no more than 0 does.
    if (!match || match->matchCount < 1 || match->matchRowIds.isEmpty())
        return items;
    for (const SellPromotionRewardDTO &reward :
         promotion.rewards.value_or(QList<SellPromotionRewardDTO>())) {
        if (auto item = calcReward(promotion, reward, *match))
            items.append(std::move(*item));
    }
    return items;
}

const LineFacts *GroupWalker::cheapestLine() const
{
    const LineFacts *cheapest = nullptr;
    double lowest = 0.0;
    for (const LineFacts &line : m_lines) {
        if (line.quantity.sign() <= 0)
            continue;
        const double price = line.unitPrice;
        // On equal prices the later line wins.
        if (!cheapest || price <= lowest) {
            cheapest = &line;
            lowest = price;
        }
    }
    return cheapest;
}

// base × rate ÷ 100, exactly.
Decimal percentOf(const Decimal &base, const Decimal &rate)
{
    const Decimal product = base * rate;
    return Decimal::fromMantissa(product.mantissa(), product.scale() + 2);
}

std::optional<SellPromotionRewardItemDTO>
GroupWalker::calcDiscount(const SellPromotionRewardDTO &reward,
                          const SellPromotionConditionMatchResultDTO &match)
{
    const qint64 on = reward.discountOn.value_or(0);
    QList<const LineFacts *> targets;
    const LineFacts *cheapest = nullptr;
    switch (on) {
    case 1:
        for (const LineFacts &line : std::as_const(m_lines))
            targets.append(&line);
        break;
    case 2:
        cheapest = cheapestLine();
        if (cheapest)
            targets.append(cheapest);
        break;
    case 3:
        targets = matchOffRequests(reward.among, reward.exceptAmong);
        break;
    case 4: {
        std::vector<bool> rows(std::size_t(m_lines.size()));
        for (const qint64 rowId : match.matchRowIds)
            rows[std::size_t(m_slots.value(rowId))] = true;
        for (const LineFacts &line : std::as_const(m_lines)) {
            if (rows[std::size_t(line.slot)])
                targets.append(&line);
        }
        break;
    }
    default:
        break;
    }
    if (targets.isEmpty())
        return std::nullopt;

    const Decimal value = dec(reward.priceValue.value_or(0.0));
    Decimal targetAmount;
    for (const LineFacts *line : targets)
        targetAmount += line->fAmount;
    double discount = 0.0;
    if (reward.discountType.value_or(0) == 2 && cheapest) {
        const double unitPrice = cheapest->unitPrice;
        const Decimal base = NumberCompare::greaterThanOrEqualTo(cheapest->line->hsQuantity, 1.0)
                                 ? dec(unitPrice)
                                 : cheapest->fAmount;
        discount = std::min(money(percentOf(base, value)), unitPrice);
    } else if (reward.discountType.value_or(0) == 2) {
        discount = money(percentOf(targetAmount, value));
    } else if (cheapest) {
        const double unitPrice = cheapest->unitPrice;
        discount = money(value);
        if (discount > unitPrice)
            discount = NumberRounding::toMoney(unitPrice);
    } else if (reward.multiTimesEnabled) {
        discount = money(Decimal(match.matchCount) * dec(money(value)));
    } else {
        discount = money(value);
    }
    if (!NumberCompare::greaterThan(discount, 0.0))
        return std::nullopt;

    Decimal ceiling = targetAmount;
    if (NumberCompare::greaterThan(reward.maxDiscountAmount, 0.0))
        ceiling = std::min(ceiling, dec(*reward.maxDiscountAmount));
    // A ceiling of 0 or less leaves the discount uncapped.
    const double ceilingAmount = ceiling.toDouble();
    if (NumberCompare::greaterThan(ceilingAmount, 0.0))
        discount = std::min(discount, ceilingAmount);

    SellPromotionRewardItemDTO item;
    item.amountDiscounted = discount;
    QList<qint64> rows;
    for (const LineFacts *line : targets)
        rows.append(line->rowId);
    item.resetMatchRewardRowIDs(rows);
    return item;
}

std::optional<SellPromotionRewardItemDTO>
GroupWalker::calcReward(const SellPromotionDTO &promotion, const SellPromotionRewardDTO &reward,
                        const SellPromotionConditionMatchResultDTO &match)
{
    if (!reward.rewardType)
        return std::nullopt;
    std::optional<SellPromotionRewardItemDTO> item;
    if (*reward.rewardType == RewardTypeEnum::discount) {
        item = calcDiscount(reward, match);
        if (!item)
            return std::nullopt;
    } else {
        item = SellPromotionRewardItemDTO();
        const Decimal times(reward.multiTimesEnabled ? match.matchCount : 1);
        item->quantityRewarded = (dec(reward.quantityRewarded.value_or(0.0)) * times).toDouble();
        item->discountRateRewarded = reward.discountRateRewarded;
        if (reward.among)
            item->amongRewarded = reward.among->toJson();
        if (reward.exceptAmong)
            item->exceptAmongRewarded = reward.exceptAmong->toJson();
    }
    item->sellPromotionID = reward.sellPromotionID;
    item->rewardBuzId = reward.buzId;
    item->rewardType = reward.rewardType;
    item->sellOperateType = promotion.sellOperateType;
    item->sellPromotionName = promotion.sellPromotionName;
    item->descriptionOnOrder = reward.descriptionOnOrder;
    item->matchTimes = match.matchCount;
    item->matchQuantity = match.matchQuantity.toDouble();
    item->matchAmount = match.matchAmount.toDouble();
    item->resetMatchConditionRowIDs(match.matchRowIds);
    return item;
}

QList<SellPromotionRewardItemDTO>
GroupWalker::groupRewards(const QList<SellPromotionDTO> &promotions, qint64 group)
{
    QList<SellPromotionRewardItemDTO> rewards;
    std::optional<qint64> lastPriority;
    for (const SellPromotionDTO &promotion : promotions) {
        // Promotions without a group walk with group 0.
        if (promotion.promotionGroup.value_or(0) != group)
            continue;
        if (promotion.invalid || promotion.isDeleted)
            continue;
        if (promotion.sellOperateType != m_request.operateType)
            continue;
        if (promotion.deptCode && !promotion.deptCode->isEmpty() &&
            !StringExtensions::equalsField(promotion.deptCode, m_request.deptCode))
            continue;
        const qint64 priority = promotion.priority.value_or(0);
        if (m_policy == SellPromotionActivePolicyEnum::multiPriorityAvailable && lastPriority &&
            priority != *lastPriority)
            break;
        QList<SellPromotionRewardItemDTO> earned = calcOnePromotionReward(promotion);
        if (earned.isEmpty())
            continue;
        rewards += std::move(earned);
        lastPriority = priority;
        if (m_policy == SellPromotionActivePolicyEnum::onlyOnePriorityAvailable)
            break;
    }
    return rewards;
}

} // namespace

SellPromotionRewardResult PromotionCalculator::compute(const SellPromotionOfferDTO &request,
                                                       const PromotionDataSet &data,
                                                       SellPromotionActivePolicyEnum policy)
{
    SellPromotionRewardResult result;
    result.rewards = QList<SellPromotionRewardItemDTO>();
    if (!request.items || request.items->isEmpty() || data.promotions.isEmpty())
        return result;
    QList<qint64> groups;
    for (const SellPromotionDTO &promotion : data.promotions) {
        const qint64 group = promotion.promotionGroup.value_or(0);
        if (!groups.contains(group))
            groups.append(group);
    }
    GroupWalker walker(request, data, policy);
    for (const qint64 group : groups)
        *result.rewards += walker.groupRewards(data.promotions, group);
    return result;
}

QCoro::Task<SellPromotionRewardResult>
PromotionCalculator::calcPromotion(SellPromotionOfferDTO request)
{
    const SellPromotionActivePolicyEnum policy = infraOptions().parameterSettings.getRewardPolicy();
    // The day of this terminal's clock, not the request's offerDate.
    const QString effectDate = TimeText::localText(RuleDates::now());
    if (!request.items || request.items->isEmpty()) {
        SellPromotionRewardResult empty;
        empty.rewards = QList<SellPromotionRewardItemDTO>();
        co_return empty;
    }
    auto load = PromotionDataLoader::load(request, effectDate);
    const PromotionDataSet data = co_await load;
    if (data.failure)
        throw PosError(*data.failure);
    co_return compute(request, data, policy);
}
