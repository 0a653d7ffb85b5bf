#include "promotion_calculator.h"

#include "common/pos_error.h"
#include "config/infrastructure_options.h"
#include "data/products/rule_dates.h"
#include "services/price_calculator/service/pricing_math.h"
#include "services/promotion_calculator/model/sell_promotion_condition_match_result_dto.h"
#include "services/promotion_calculator/service/promotion_data_loader.h"
#include "services/promotion_calculator/service/promotion_scopes.h"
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

using PromotionScopeCodes::CodeKey;
using PromotionScopeCodes::CodeSet;
using PromotionScopeCodes::CodeTable;
using PromotionScopeCodes::Scope;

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
        // A text no scope names is found by none.
        if (k.id >= 0) {
            if (std::size_t(k.id) >= byId.size())
                byId.resize(std::size_t(k.id) + 1);
            byId[std::size_t(k.id)].push_back(position);
        }
        if (k.exactEmpty)
            exactEmpty.push_back(position);
    }
    // Every line whose code the set contains (CodeSet::contains), marked once.
    template<typename Mark> void collect(const CodeSet &set, Mark &&mark) const
    {
        for (const int id : set.ids) {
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

// The amounts of a line that are summed, as indexes of atCommonScale.
enum SummedField { summedQuantity, summedPrime, summedBill, summedFAmount };

Int128 powerOfTen(int exponent)
{
    Int128 value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

// One request line with its product's codes.
struct LineFacts {
    const Line *line = nullptr;
    bool hasFacts = false;
    CodeKey material, sort;
    QList<CodeKey> auxSorts;
    Decimal quantity, primeAmount, billAmount, fAmount;
    // The four at the largest scale any line has for each (sumOf).
    Int128 atCommonScale[4] = {0, 0, 0, 0};
    double unitPrice = 0.0;
    qint64 rowId = 0;
    // The first line of its rowId, so each row counts once.
    int slot = 0;
};

const Decimal &summed(const LineFacts &line, int field)
{
    switch (field) {
    case summedQuantity:
        return line.quantity;
    case summedPrime:
        return line.primeAmount;
    case summedBill:
        return line.billAmount;
    default:
        return line.fAmount;
    }
}

class GroupWalker {
public:
    GroupWalker(const SellPromotionOfferDTO &request, const PromotionDataSet &data,
                const PromotionScopeCodes::Prepared &scopes, SellPromotionActivePolicyEnum policy)
        : m_request(request)
        , m_policy(policy)
        , m_scopes(scopes)
        , m_codes(scopes.codes)
        , m_emptyId(scopes.codes.emptyId())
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
            l.material = m_codes.known(line.materialCode);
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
                l.sort = m_codes.known(fact->materialSortCode);
                for (const QString &code : fact->auxSortList.value_or(QStringList()))
                    l.auxSorts.append(m_codes.known(code));
            }
            m_lines.append(l);
        }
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
        prepareSums();
    }

    QList<SellPromotionRewardItemDTO> groupRewards(const QList<SellPromotionDTO> &promotions,
                                                   qint64 group);

private:
    bool excludedBy(const LineFacts &line, const Scope &except) const;
    bool inside(const LineFacts &line, const Scope &among) const;
    QList<const LineFacts *> matchOffRequests(const Scope &in, const Scope &out);
    std::optional<SellPromotionConditionMatchResultDTO>
    matchConditionRule(const SellPromotionDTO &promotion,
                       const PromotionScopeCodes::PromotionParts &parts);
    QList<SellPromotionRewardItemDTO>
    calcOnePromotionReward(const SellPromotionDTO &promotion,
                           const PromotionScopeCodes::PromotionParts &parts);
    std::optional<SellPromotionRewardItemDTO>
    calcReward(const SellPromotionDTO &promotion, const SellPromotionRewardDTO &reward,
               const PromotionScopeCodes::RewardScopes &scopes,
               const SellPromotionConditionMatchResultDTO &match);
    std::optional<SellPromotionRewardItemDTO>
    calcDiscount(const SellPromotionRewardDTO &reward,
                 const PromotionScopeCodes::RewardScopes &scopes,
                 const SellPromotionConditionMatchResultDTO &match);
    const LineFacts *cheapestLine() const;
    static int amountField(bool includeTax) { return includeTax ? summedBill : summedPrime; }

    // Each line's summed amounts once at a common scale per amount, so that
    // sums over many lines add integers instead of scaling every term.
    void prepareSums()
    {
        static const Int128 s_limit = powerOfTen(Decimal::kMaxDigits);
        for (int field = 0; field < 4; ++field) {
            int common = 0;
            for (const LineFacts &line : std::as_const(m_lines))
                common = std::max(common, summed(line, field).scale());
            m_commonScale[field] = common;
            m_sumsFit[field] = common <= Decimal::kMaxDigits;
            for (LineFacts &line : m_lines) {
                if (!m_sumsFit[field])
                    break;
                const Decimal &value = summed(line, field);
                Int128 scaled = 0;
                m_sumsFit[field] =
                    !__builtin_mul_overflow(value.mantissa(), powerOfTen(common - value.scale()),
                                            &scaled) &&
                    scaled < s_limit && scaled > -s_limit;
                line.atCommonScale[field] = scaled;
            }
        }
    }

    // The exact sum of one amount over the lines each() names, with the
    // scale a running Decimal sum from 0 gives (the largest of its terms),
    // so it equals that sum in value and form. Where the common scale would
    // leave the range, the running Decimal sum itself.
    template<typename Each> Decimal sumOf(int field, Each each) const
    {
        static const Int128 s_limit = powerOfTen(Decimal::kMaxDigits);
        if (m_sumsFit[field]) {
            Int128 sum = 0;
            int scale = 0;
            bool fits = true;
            each([&](const LineFacts &line) {
                fits = fits && !__builtin_add_overflow(sum, line.atCommonScale[field], &sum);
                scale = std::max(scale, summed(line, field).scale());
            });
            if (fits && sum < s_limit && sum > -s_limit)
                return Decimal::fromMantissa(sum / powerOfTen(m_commonScale[field] - scale), scale);
        }
        Decimal sum;
        each([&](const LineFacts &line) { sum += summed(line, field); });
        return sum;
    }

    const SellPromotionOfferDTO &m_request;
    SellPromotionActivePolicyEnum m_policy;
    const PromotionScopeCodes::Prepared &m_scopes;
    const CodeTable &m_codes;
    int m_emptyId = -1;
    QList<LineFacts> m_lines;
    QHash<qint64, int> m_slots;
    CodeIndex m_sortIndex, m_auxIndex, m_materialIndex;
    int m_commonScale[4] = {0, 0, 0, 0};
    bool m_sumsFit[4] = {false, false, false, false};
    // Scratch of matchOffRequests: the lines found so far.
    std::vector<bool> m_marks;
    std::vector<int> m_found;
};

bool GroupWalker::excludedBy(const LineFacts &line, const Scope &except) const
{
    if (except.sorts.any && except.sorts.contains(line.sort, m_emptyId))
        return true;
    if (except.auxSorts.any) {
        for (const CodeKey &aux : line.auxSorts) {
            if (except.auxSorts.contains(aux, m_emptyId))
                return true;
        }
    }
    return except.products.any && except.products.contains(line.material, m_emptyId);
}

bool GroupWalker::inside(const LineFacts &line, const Scope &among) const
{
    if (!among.hasItems)
        return true;
    if (among.sorts.any && among.sorts.contains(line.sort, m_emptyId))
        return true;
    if (among.auxSorts.any) {
        for (const CodeKey &aux : line.auxSorts) {
            if (among.auxSorts.contains(aux, m_emptyId))
                return true;
        }
    }
    if (among.products.any && among.products.contains(line.material, m_emptyId))
        return true;
    // Only entries of no product kind (none, variants): every line is in.
    return !among.sorts.any && !among.auxSorts.any && !among.products.any;
}

QList<const LineFacts *> GroupWalker::matchOffRequests(const Scope &in, const Scope &out)
{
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
GroupWalker::matchConditionRule(const SellPromotionDTO &promotion,
                                const PromotionScopeCodes::PromotionParts &parts)
{
    if (!promotion.conditionRules || promotion.conditionRules->isEmpty())
        return std::nullopt;
    const QList<SellPromotionConditionRuleDTO> &rules = *promotion.conditionRules;
    QList<qint64> rowIds;
    std::vector<char> seen;
    std::optional<qint64> count;
    for (qsizetype r = 0; r < rules.size(); ++r) {
        const SellPromotionConditionRuleDTO &rule = rules.at(r);
        const PromotionScopeCodes::RuleScopes &scopes = parts.rules[std::size_t(r)];
        const QList<const LineFacts *> lines = matchOffRequests(scopes.among, scopes.except);
        if (lines.isEmpty())
            return std::nullopt;
        if (seen.empty())
            seen.resize(std::size_t(m_lines.size()));
        for (const LineFacts *line : lines) {
            if (!seen[std::size_t(line->slot)]) {
                seen[std::size_t(line->slot)] = true;
                rowIds.append(line->rowId);
            }
        }
        const auto eachLine = [&lines](auto &&take) {
            for (const LineFacts *line : lines)
                take(*line);
        };
        const Decimal quantity = sumOf(summedQuantity, eachLine);
        const Decimal amount = sumOf(amountField(promotion.includeTax), eachLine);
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
    const auto eachSeen = [&](auto &&take) {
        for (const LineFacts &line : std::as_const(m_lines)) {
            if (seen[std::size_t(line.slot)])
                take(line);
        }
    };
    match.matchQuantity += sumOf(summedQuantity, eachSeen);
    match.matchAmount += sumOf(amountField(promotion.includeTax), eachSeen);
    return match;
}

QList<SellPromotionRewardItemDTO>
GroupWalker::calcOnePromotionReward(const SellPromotionDTO &promotion,
                                    const PromotionScopeCodes::PromotionParts &parts)
{
    QList<SellPromotionRewardItemDTO> items;
    const std::optional<SellPromotionConditionMatchResultDTO> match =
        matchConditionRule(promotion, parts);
    // Refund lines give negative counts, which reward no more than 0 does.
    if (!match || match->matchCount < 1 || match->matchRowIds.isEmpty() || !promotion.rewards)
        return items;
    const QList<SellPromotionRewardDTO> &rewards = *promotion.rewards;
    for (qsizetype r = 0; r < rewards.size(); ++r) {
        if (auto item = calcReward(promotion, rewards.at(r), parts.rewards[std::size_t(r)], *match))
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
                          const PromotionScopeCodes::RewardScopes &scopes,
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
        targets = matchOffRequests(scopes.among, scopes.except);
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
    const Decimal targetAmount = sumOf(summedFAmount, [&targets](auto &&take) {
        for (const LineFacts *line : targets)
            take(*line);
    });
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
                        const PromotionScopeCodes::RewardScopes &scopes,
                        const SellPromotionConditionMatchResultDTO &match)
{
    if (!reward.rewardType)
        return std::nullopt;
    std::optional<SellPromotionRewardItemDTO> item;
    if (*reward.rewardType == RewardTypeEnum::discount) {
        item = calcDiscount(reward, scopes, match);
        if (!item)
            return std::nullopt;
    } else {
        item = SellPromotionRewardItemDTO();
        const Decimal times(reward.multiTimesEnabled ? match.matchCount : 1);
        item->quantityRewarded = (dec(reward.quantityRewarded.value_or(0.0)) * times).toDouble();
        item->discountRateRewarded = reward.discountRateRewarded;
        item->amongRewarded = scopes.amongJson;
        item->exceptAmongRewarded = scopes.exceptJson;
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
    for (qsizetype p = 0; p < promotions.size(); ++p) {
        const SellPromotionDTO &promotion = promotions.at(p);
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
        QList<SellPromotionRewardItemDTO> earned =
            calcOnePromotionReward(promotion, m_scopes.promotions[std::size_t(p)]);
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
    // Scopes kept with the promotions serve; a data set made without them
    // has them prepared here.
    std::shared_ptr<const PromotionScopeCodes::Prepared> scopes = data.scopes;
    if (!scopes || !scopes->isFor(data.promotions))
        scopes = PromotionScopeCodes::Prepared::of(data.promotions);
    GroupWalker walker(request, data, *scopes, policy);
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
