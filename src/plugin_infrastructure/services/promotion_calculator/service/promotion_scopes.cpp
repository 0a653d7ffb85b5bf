/*
 * Turns the codes in promotion scopes into integer ids and product facts into keys over the same
 * table, so that matching a line compares ids instead of texts. Prepared::of walks the rules and
 * rewards first, since only that walk adds codes; afterwards it orders the promotions by group and
 * indexes them by their first condition. ProductCodes::of needs a finished Prepared, because it
 * looks codes up and adds none. An id has meaning only within the table that gave it. Both results
 * are handed out as pointers to const, so what was built together stays consistent.
 */
#include "promotion_scopes.h"

#include "services/price_calculator/service/pricing_math.h"
#include "utils/number_extensions.h"

#include <algorithm>

namespace PromotionScopeCodes {

// Ids are handed out densely from 0 in order of first appearance, the table's size before the
// insert being the next one: A, B, A gives 0, 1, 0. indexFirstConditions uses them as vector
// positions, so no id may be skipped or removed. The caller trims; the text is stored as it comes.
int CodeTable::add(const QString &trimmed)
{
    const auto it = m_ids.constFind(trimmed);
    if (it != m_ids.cend())
        return *it;
    const int id = int(m_ids.size());
    m_ids.insert(trimmed, id);
    return id;
}

CodeKey CodeTable::known(const std::optional<QString> &text) const
{
    CodeKey k;
    if (!text)
        return k;
    k.absent = false;
    // Tested before trimming: a text of blanks only is not exactly empty, yet the look-up below
    // gives it the id of the empty text if a scope names one.
    k.exactEmpty = text->isEmpty();
    k.id = m_ids.value(text->trimmed(), -1);
    return k;
}

// The binary search needs ids sorted, so a set may be asked only after finish has run on it. The
// first test turns away the -1 of a text no scope names.
bool CodeSet::has(int id) const
{
    return id >= 0 && std::binary_search(ids.begin(), ids.end(), id);
}

// Absent and exactly empty match each other in both directions, but a text of blanks is told apart
// from absent: a set holding only such a text takes an empty key through emptyId and refuses an
// absent one.
bool CodeSet::contains(const CodeKey &k, int emptyId) const
{
    if (k.absent)
        return hasAbsent || hasExactEmpty;
    if (k.exactEmpty)
        return hasAbsent || has(emptyId);
    return has(k.id);
}

namespace {

// An absent code sets the flags but gets no id, so any can be true while ids is empty. An empty
// code does both: it sets its flag and puts the id of the empty text in the set.
void addCode(CodeSet &set, CodeTable &codes, const std::optional<QString> &text)
{
    set.any = true;
    if (!text) {
        set.hasAbsent = true;
        return;
    }
    set.hasExactEmpty = set.hasExactEmpty || text->isEmpty();
    set.ids.push_back(codes.add(text->trimmed()));
}

// Sorting comes first because std::unique drops only neighbouring duplicates: 4, 1, 4 becomes 1,
// 4, 4 and then 1, 4. has relies on the order, and indexFirstConditions on each id occurring once,
// or a promotion would be listed twice under one code.
void finish(CodeSet &set)
{
    std::sort(set.ids.begin(), set.ids.end());
    set.ids.erase(std::unique(set.ids.begin(), set.ids.end()), set.ids.end());
}

Scope scopeOf(const std::optional<ProductAmongDTO> &among, CodeTable &codes)
{
    Scope scope;
    if (!among || !among->items || among->items->isEmpty())
        return scope;
    // Set before the items are looked at, so a scope whose items all lack a usable type still
    // counts as having items, with three empty sets. That differs from a scope without items.
    scope.hasItems = true;
    for (const SellPromotionAmongItemDTO &item : *among->items) {
        if (!item.amongType)
            continue;
        switch (*item.amongType) {
        case ProductAmongTypeEnum::materialSort:
            addCode(scope.sorts, codes, item.amongCode);
            break;
        case ProductAmongTypeEnum::auxSort:
            addCode(scope.auxSorts, codes, item.amongCode);
            break;
        case ProductAmongTypeEnum::materialInfo:
            addCode(scope.products, codes, item.amongCode);
            break;
        case ProductAmongTypeEnum::none:
        case ProductAmongTypeEnum::variables:
            break;
        }
    }
    finish(scope.sorts);
    finish(scope.auxSorts);
    finish(scope.products);
    return scope;
}

// Above 0.009 when written with four decimals.
bool thresholdTakesPart(std::optional<double> value)
{
    // The bound itself is left out: 0.0090 takes no part, 0.0091 does. An absent value reads as
    // 0.0 and fails too, which is what allows prepareThresholds to dereference after this test.
    static const Decimal s_least(9, 3);
    return Decimal::parse(NumberDisplay::toPrecisionString(value.value_or(0.0))) > s_least;
}

// counts and the two thresholds come from different tests, one against 0 and one against 0.009, so
// counts being true does not promise that either threshold is set.
void prepareThresholds(RuleScopes &scopes, const SellPromotionConditionRuleDTO &rule)
{
    scopes.counts = NumberCompare::greaterThan(rule.minQuantity, 0.0) ||
                    NumberCompare::greaterThan(rule.minAmount, 0.0);
    if (!scopes.counts)
        return;
    if (thresholdTakesPart(rule.minQuantity))
        scopes.minQuantity = PricingMath::dec(*rule.minQuantity);
    if (thresholdTakesPart(rule.minAmount))
        scopes.minAmount = PricingMath::dec(*rule.minAmount);
}

// A promotion without conditions earns nothing and is in neither list. A
// set naming absent or empty codes also takes lines without ids there.
void indexFirstConditions(Prepared &prepared)
{
    // One list per code id, empty ones included, so that any id of the table can be used as a
    // position. This is why the index is built only after every rule and reward has added its
    // codes.
    for (auto &lists : prepared.byFirstCondition)
        lists.resize(std::size_t(prepared.codes.size()));
    for (int p = 0; p < int(prepared.promotions.size()); ++p) {
        const std::vector<RuleScopes> &rules = prepared.promotions[std::size_t(p)].rules;
        if (rules.empty())
            continue;
        const Scope &among = rules.front().among;
        const std::array<const CodeSet *, 3> sets = {&among.sorts, &among.auxSorts, &among.products};
        // Only a first condition with at least one code, and none of them absent or empty, can be
        // found from the codes of the lines. The others must be walked for every call, or a line
        // lacking a code would miss them.
        const bool byCodes =
            among.hasItems && std::any_of(sets.begin(), sets.end(), [](const CodeSet *set) {
                return set->any;
            }) && std::none_of(sets.begin(), sets.end(), [](const CodeSet *set) {
                return set->hasAbsent || set->hasExactEmpty;
            });
        if (!byCodes) {
            prepared.walkedAlways.push_back(p);
            continue;
        }
        // A promotion is entered under every code of all three kinds, so a walk over several lists
        // can meet it more than once. Within one list the positions ascend, as p does.
        for (std::size_t kind = 0; kind < sets.size(); ++kind) {
            for (const int id : sets[kind]->ids)
                prepared.byFirstCondition[kind][std::size_t(id)].push_back(p);
        }
    }
}

} // namespace

std::shared_ptr<const Prepared> Prepared::of(const QList<SellPromotionDTO> &promotions)
{
    auto prepared = std::make_shared<Prepared>();
    prepared->m_source = promotions;
    prepared->promotions.reserve(std::size_t(promotions.size()));
    std::vector<qint64> groups;
    std::vector<int> groupOf;
    groupOf.reserve(std::size_t(promotions.size()));
    for (const SellPromotionDTO &promotion : promotions) {
        PromotionParts parts;
        const qint64 group = promotion.promotionGroup.value_or(0);
        const auto at = std::find(groups.begin(), groups.end(), group);
        // For a group not seen before, the distance to the end is the position it is about to
        // take. It is read before push_back, which may invalidate the iterator.
        groupOf.push_back(int(at - groups.begin()));
        if (at == groups.end())
            groups.push_back(group);
        parts.live = !promotion.invalid && !promotion.isDeleted;
        // Departments have a table of their own, so their ids never mix with product codes or
        // lengthen the index lists.
        if (promotion.deptCode && !promotion.deptCode->isEmpty())
            parts.dept = prepared->depts.add(promotion.deptCode->trimmed());
        if (promotion.conditionRules) {
            for (const SellPromotionConditionRuleDTO &rule : *promotion.conditionRules) {
                RuleScopes scopes;
                scopes.among = scopeOf(rule.among, prepared->codes);
                scopes.except = scopeOf(rule.exceptAmong, prepared->codes);
                prepareThresholds(scopes, rule);
                parts.rules.push_back(std::move(scopes));
            }
        }
        if (promotion.rewards) {
            for (const SellPromotionRewardDTO &reward : *promotion.rewards) {
                RewardScopes scopes;
                scopes.among = scopeOf(reward.among, prepared->codes);
                scopes.except = scopeOf(reward.exceptAmong, prepared->codes);
                scopes.priceValue = PricingMath::dec(reward.priceValue.value_or(0.0));
                scopes.quantityRewarded = PricingMath::dec(reward.quantityRewarded.value_or(0.0));
                if (NumberCompare::greaterThan(reward.maxDiscountAmount, 0.0))
                    scopes.maxDiscountAmount = PricingMath::dec(*reward.maxDiscountAmount);
                if (reward.among)
                    scopes.amongJson = reward.among->toJson();
                if (reward.exceptAmong)
                    scopes.exceptJson = reward.exceptAmong->toJson();
                parts.rewards.push_back(std::move(scopes));
            }
        }
        prepared->promotions.push_back(std::move(parts));
    }
    // A stable counting sort. Groups 7, 0, 7 give groupOf 0, 1, 0; the counts, kept one place to
    // the right, are 0, 2, 1 and their running sum 0, 2, 3. The last entry closes the last group.
    prepared->groupStarts.assign(groups.size() + 1, 0);
    for (const int group : groupOf)
        ++prepared->groupStarts[std::size_t(group) + 1];
    for (std::size_t g = 0; g < groups.size(); ++g)
        prepared->groupStarts[g + 1] += prepared->groupStarts[g];
    prepared->byGroup.resize(groupOf.size());
    // The next free place of each group, starting at 0 and 2 in the example. Filling in list order
    // gives byGroup 0, 2, 1, which keeps the list order within a group.
    std::vector<int> next(prepared->groupStarts.begin(), prepared->groupStarts.end() - 1);
    for (int p = 0; p < int(groupOf.size()); ++p)
        prepared->byGroup[std::size_t(next[std::size_t(groupOf[std::size_t(p)])]++)] = p;
    indexFirstConditions(*prepared);
    return prepared;
}

// scopes must not be null, as its table is read at once. A fact's code that no scope names becomes
// a key with id -1, which matches no set.
std::shared_ptr<const ProductCodes>
ProductCodes::of(const QList<SellPromotionOfferMaterialDTO> &facts,
                 const std::shared_ptr<const Prepared> &scopes)
{
    auto made = std::make_shared<ProductCodes>();
    made->m_source = facts;
    made->m_scopes = scopes;
    made->m_byCode.reserve(facts.size());
    made->m_products.reserve(std::size_t(facts.size()));
    const CodeTable &codes = scopes->codes;
    for (const SellPromotionOfferMaterialDTO &fact : facts) {
        // Matched exactly, as the product read found it; the first fact wins.
        if (!fact.materialCode || made->m_byCode.contains(*fact.materialCode))
            continue;
        Product product;
        product.material = codes.known(fact.materialCode);
        product.sort = codes.known(fact.materialSortCode);
        if (fact.auxSortList) {
            product.auxSorts.reserve(std::size_t(fact.auxSortList->size()));
            for (const QString &code : *fact.auxSortList)
                product.auxSorts.push_back(codes.known(code));
        }
        // The position is taken before the push_back that fills it, so the map and the vector must
        // be extended together.
        made->m_byCode.insert(*fact.materialCode, int(made->m_products.size()));
        made->m_products.push_back(std::move(product));
    }
    return made;
}

// The code is compared untrimmed, unlike the scope codes. The pointer leads into this object's own
// storage and is valid only as long as the object lives.
const ProductCodes::Product *ProductCodes::find(const std::optional<QString> &code) const
{
    if (!code)
        return nullptr;
    const auto it = m_byCode.constFind(*code);
    return it == m_byCode.cend() ? nullptr : &m_products[std::size_t(*it)];
}

} // namespace PromotionScopeCodes
