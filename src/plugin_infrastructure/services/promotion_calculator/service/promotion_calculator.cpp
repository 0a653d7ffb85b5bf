/*
 * Works out which promotions an order earns and what each reward is worth. compute brings together
 * the request, the promotions with their prepared scopes and the product codes, decides which
 * promotions apply, and lets one GroupWalker go through the promotion groups. For each promotion
 * the walker first matches the condition rules, which leaves the met rows in its scratch members,
 * and then computes the rewards from them. Amounts are summed as scaled integers where they fit
 * and as Decimals otherwise. calcPromotion loads the data first, while calcLoaded starts from data
 * already loaded.
 */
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
#include <array>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

using PricingMath::dec;
using PricingMath::money;

namespace {

using Line = SellPromotionOfferItemDTO;

using PromotionScopeCodes::CodeKey;
using PromotionScopeCodes::CodeSet;
using PromotionScopeCodes::ProductCodes;
using PromotionScopeCodes::Scope;

// Line positions grouped by a key from 0 to a count, in two flat lists
// rather than a list per key: those of key k are items[starts[k]] up to
// items[starts[k + 1]], in the order added.
class Groups {
public:
    // Only records the pair; starts and items are not usable until build has run. A key must be at
    // least 0 and below the count later given to build, as nothing checks it.
    void add(int key, int position) { m_keyed.emplace_back(key, position); }
    void reserve(std::size_t count) { m_keyed.reserve(count); }
    void build(std::size_t keyCount)
    {
        // A counting sort. For keys 1, 0, 1 at positions 0, 1, 2 and two keys, the counts become
        // starts 0, 1, 3 and items 1, 0, 2: key 0 owns position 1, and key 1 owns positions 0 and
        // 2 in the order added.
        starts.assign(keyCount + 1, 0);
        for (const auto &[key, position] : m_keyed)
            ++starts[std::size_t(key) + 1];
        for (std::size_t k = 0; k < keyCount; ++k)
            starts[k + 1] += starts[k];
        items.resize(m_keyed.size());
        std::vector<int> next(starts.begin(), starts.end() - 1);
        for (const auto &[key, position] : m_keyed)
            items[std::size_t(next[std::size_t(key)]++)] = position;
        m_keyed.clear();
    }
    template<typename Take> void each(int key, Take &&take) const
    {
        for (int i = starts[std::size_t(key)]; i < starts[std::size_t(key) + 1]; ++i)
            take(items[std::size_t(i)]);
    }
    std::size_t keyCount() const { return starts.empty() ? 0 : starts.size() - 1; }

    std::vector<int> starts, items;

private:
    std::vector<std::pair<int, int>> m_keyed;
};

// The lines with product facts by their codes of one kind, so that a scope
// finds its lines by look-up rather than by a test of every line.
struct CodeIndex {
    Groups byId;
    std::vector<int> absent;
    std::vector<int> exactEmpty;
    int largestId = -1;

    void add(const CodeKey &k, int position)
    {
        if (k.absent) {
            absent.push_back(position);
            return;
        }
        // A text no scope names is found by none.
        if (k.id >= 0) {
            byId.add(k.id, position);
            largestId = std::max(largestId, k.id);
        }
        if (k.exactEmpty)
            exactEmpty.push_back(position);
    }
    // Call once after the last add. With no ids at all, largestId is still -1, the key count
    // becomes 0, and collect skips every id.
    void build() { byId.build(std::size_t(largestId + 1)); }
    // Every line whose code the set contains (CodeSet::contains), marked once.
    template<typename Mark> void collect(const CodeSet &set, Mark &&mark) const
    {
        // A set may name ids above any that the lines carry, so each is checked against the key
        // count before it indexes the groups.
        for (const int id : set.ids) {
            if (std::size_t(id) < byId.keyCount())
                byId.each(id, mark);
        }
        // Absent and exactly empty codes partly stand in for each other: a line with an absent
        // code is met by an absent or an exactly empty entry, and an absent entry also meets lines
        // whose code is exactly empty.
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

// The amounts of a line that are summed, as indexes of the walker's sums.
enum SummedField { summedQuantity, summedPrime, summedBill, summedFAmount };

// 10 to the power of 0 up to Decimal::kMaxDigits, the scales the sums meet.
constexpr std::array<Int128, Decimal::kMaxDigits + 1> s_powersOfTen = [] {
    std::array<Int128, Decimal::kMaxDigits + 1> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 10;
    return powers;
}();

// The exponent must lie from 0 to Decimal::kMaxDigits, the range of the table; there is no check
// here.
Int128 powerOfTen(int exponent)
{
    return s_powersOfTen[std::size_t(exponent)];
}

// One request line with its product's codes.
struct LineFacts {
    // Points into the request's item list, which must outlive the walker and stay unchanged while
    // it is used.
    const Line *line = nullptr;
    // None for a line without product facts.
    const ProductCodes::Product *codes = nullptr;
    Decimal quantity, primeAmount, billAmount, fAmount;
    // Worked out by cheapestLine, for the lines it weighs.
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

// Holds one request's lines, indexed by code and by row, and evaluates promotions against them.
// The request, the product codes and the prepared scopes are referenced, not owned, so they must
// outlive it. m_lines must not grow or be reordered after construction, because the indexes hold
// positions and m_cheapest holds a pointer into it. The scratch members are overwritten from one
// promotion to the next, so one walker can't serve two threads.
class GroupWalker {
public:
    GroupWalker(const SellPromotionOfferDTO &request, const ProductCodes &products,
                const PromotionScopeCodes::Prepared &scopes, SellPromotionActivePolicyEnum policy)
        : m_policy(policy)
        , m_scopes(scopes)
        , m_emptyId(scopes.codes.emptyId())
    {
        QHash<qint64, int> rowSlots;
        rowSlots.reserve(request.items->size());
        m_lines.reserve(std::size_t(request.items->size()));
        m_slotRowIds.reserve(std::size_t(request.items->size()));
        for (const Line &line : *request.items) {
            LineFacts l;
            l.line = &line;
            l.rowId = line.rowId.value_or(0);
            l.codes = products.find(line.materialCode);
            l.quantity = dec(line.hsQuantity.value_or(0.0));
            l.primeAmount = dec(line.primeAmount.value_or(0.0));
            l.billAmount = dec(line.billAmount.value_or(0.0));
            l.fAmount = dec(line.fAmount.value_or(0.0));
            // Slots number the distinct rowIds in order of appearance. Lines with rowIds 7, 9, 7
            // get slots 0, 1, 0, and m_slotRowIds holds 7, 9. Lines without a rowId share the slot
            // of rowId 0.
            l.slot = int(rowSlots.size());
            const auto seen = rowSlots.constFind(l.rowId);
            if (seen == rowSlots.cend()) {
                rowSlots.insert(l.rowId, l.slot);
                m_slotRowIds.push_back(l.rowId);
            } else {
                l.slot = *seen;
            }
            m_lines.push_back(l);
        }
        m_withCodes.reserve(m_lines.size());
        m_sortIndex.byId.reserve(m_lines.size());
        m_auxIndex.byId.reserve(m_lines.size());
        m_materialIndex.byId.reserve(m_lines.size());
        m_slotLines.reserve(m_lines.size());
        for (int position = 0; position < int(m_lines.size()); ++position) {
            const LineFacts &l = m_lines[std::size_t(position)];
            // Every line joins its row's group, even one without product facts, but only lines
            // with facts enter the code indexes. A line without facts can thus be counted through
            // a sibling of the same row, though no scope finds it directly.
            m_slotLines.add(l.slot, position);
            if (!l.codes)
                continue;
            m_withCodes.push_back(position);
            m_sortIndex.add(l.codes->sort, position);
            for (const CodeKey &aux : l.codes->auxSorts)
                m_auxIndex.add(aux, position);
            m_materialIndex.add(l.codes->material, position);
        }
        m_sortIndex.build();
        m_auxIndex.build();
        m_materialIndex.build();
        markWalked();
        // Each row's lines, ascending, row after row.
        const std::size_t slotCount = m_slotRowIds.size();
        m_slotLines.build(slotCount);
        // As many slots as lines means no rowId repeats, and then each line's slot equals its
        // position. matchConditionRule uses this to skip the row lookup.
        m_rowsUnique = slotCount == m_lines.size();
        m_lineSlot.reserve(m_lines.size());
        for (const LineFacts &l : m_lines)
            m_lineSlot.push_back(l.slot);
        m_seen.assign(slotCount, 0);
        m_marks.assign(m_lines.size(), 0);
        m_found.assign(m_lines.size(), 0);
        m_ruleLines.reserve(m_lines.size());
        m_targets.reserve(m_lines.size());
        prepareSums();
    }

    // Appends the rewards of the g-th group's promotions that apply (flag per
    // promotion) to `out`.
    void groupRewards(const QList<SellPromotionDTO> &promotions, int g,
                      const std::vector<char> &applies, QList<SellPromotionRewardItemDTO> &out);

private:
    // Lines by position, ascending.
    using Lines = std::vector<int>;

    bool excludedBy(const LineFacts &line, const Scope &except) const;
    void matchOffRequests(const Scope &in, const Scope &out, Lines &lines);
    std::optional<SellPromotionConditionMatchResultDTO>
    matchConditionRule(const SellPromotionDTO &promotion,
                       const PromotionScopeCodes::PromotionParts &parts);
    // Appends the promotion's rewards to `out`; whether there were any.
    bool calcOnePromotionReward(const SellPromotionDTO &promotion,
                                const PromotionScopeCodes::PromotionParts &parts,
                                QList<SellPromotionRewardItemDTO> &out);
    std::optional<double> calcDiscount(const SellPromotionRewardDTO &reward,
                                       const PromotionScopeCodes::RewardScopes &scopes,
                                       const SellPromotionConditionMatchResultDTO &match);
    const LineFacts *cheapestLine();
    const SellPromotionRewardItemDTO &allLinesRows();
    static int amountField(bool includeTax) { return includeTax ? summedBill : summedPrime; }

    // Each line's summed amounts once at a common scale per amount, so that
    // sums over many lines add integers instead of scaling every term. Kept
    // apart from the lines, packed, for the sums' loops.
    void prepareSums()
    {
        // Amounts 1.5 and 2.25 have scales 1 and 2, so the common scale is 2 and they are stored
        // as 150 and 225. An amount whose common scale or scaled value leaves the Decimal range
        // gets m_sumsFit false, and its sums then use plain Decimals. Its m_atScale may be only
        // partly filled, so it must not be read without testing that flag.
        constexpr Int128 s_limit = s_powersOfTen[Decimal::kMaxDigits];
        for (int field = 0; field < 4; ++field) {
            int common = 0;
            m_scaleOf[field].reserve(m_lines.size());
            for (const LineFacts &line : m_lines) {
                const int scale = summed(line, field).scale();
                m_scaleOf[field].push_back(scale);
                common = std::max(common, scale);
            }
            m_commonScale[field] = common;
            m_sumsFit[field] = common <= Decimal::kMaxDigits;
            m_atScale[field].assign(m_lines.size(), 0);
            Int128 largest = 0;
            for (std::size_t position = 0; position < m_lines.size(); ++position) {
                if (!m_sumsFit[field])
                    break;
                const Decimal &value = summed(m_lines[position], field);
                Int128 scaled = 0;
                m_sumsFit[field] =
                    !__builtin_mul_overflow(value.mantissa(), powerOfTen(common - value.scale()),
                                            &scaled) &&
                    scaled < s_limit && scaled > -s_limit;
                m_atScale[field][position] = scaled;
                largest = std::max(largest, scaled < 0 ? -scaled : scaled);
            }
            // No sum of these lines, each term at most once, can overflow.
            m_sumsSafe[field] =
                m_sumsFit[field] &&
                largest <= std::numeric_limits<Int128>::max() / Int128(m_lines.size() + 1);
        }
    }
    int positionOf(const LineFacts *line) const { return int(line - m_lines.data()); }

    // The promotions whose first condition may meet a line: the rest earn
    // nothing and are passed over.
    void markWalked()
    {
        // Works as a prefilter: promotions in walkedAlways are kept unconditionally, and the
        // others need a line whose sort, auxiliary sort or material code is listed under their
        // first condition. The kinds 0, 1 and 2 passed to mark must match the order of
        // byFirstCondition.
        m_walked.assign(m_scopes.promotions.size(), 0);
        for (const int p : m_scopes.walkedAlways)
            m_walked[std::size_t(p)] = 1;
        const auto mark = [this](std::size_t kind, const CodeKey &k) {
            const std::vector<std::vector<int>> &lists = m_scopes.byFirstCondition[kind];
            if (k.absent || k.id < 0 || std::size_t(k.id) >= lists.size())
                return;
            for (const int p : lists[std::size_t(k.id)])
                m_walked[std::size_t(p)] = 1;
        };
        for (const int position : m_withCodes) {
            const ProductCodes::Product &codes = *m_lines[std::size_t(position)].codes;
            mark(0, codes.sort);
            for (const CodeKey &aux : codes.auxSorts)
                mark(1, aux);
            mark(2, codes.material);
        }
    }

    // The exact sum of one amount over the lines (positions) each() names, with the
    // scale a running Decimal sum from 0 gives (the largest of its terms),
    // so it equals that sum in value and form. Where the common scale would
    // leave the range, the running Decimal sum itself over inOrder(), which
    // names the same lines in line order (the integer sum does not depend on
    // the order).
    template<typename Each, typename InOrder>
    Decimal sumOf(int field, Each each, InOrder inOrder) const
    {
        // With a common scale of 2, terms 1.5 and 2.0 add up as 150 + 200 = 350. The largest scale
        // among these terms is 1, so 350 is divided by 10 and returned as 35 at scale 1, which is
        // 3.5. The division is exact, since each scaled term is a multiple of that power of ten.
        constexpr Int128 s_limit = s_powersOfTen[Decimal::kMaxDigits];
        if (m_sumsFit[field]) {
            Int128 sum = 0;
            int scale = 0;
            bool fits = true;
            const Int128 *scaled = m_atScale[field].data();
            const int *scales = m_scaleOf[field].data();
            if (m_sumsSafe[field]) {
                each([&](int position) {
                    sum += scaled[position];
                    scale = std::max(scale, scales[position]);
                });
            } else {
                // Once an addition overflows, fits stays false and the short circuit stops further
                // additions, so the broken sum is never used and the Decimal loop below takes
                // over.
                each([&](int position) {
                    fits = fits && !__builtin_add_overflow(sum, scaled[position], &sum);
                    scale = std::max(scale, scales[position]);
                });
            }
            if (fits && sum < s_limit && sum > -s_limit)
                return Decimal::fromMantissa(sum / powerOfTen(m_commonScale[field] - scale), scale);
        }
        Decimal sum;
        inOrder([&](int position) { sum += summed(m_lines[std::size_t(position)], field); });
        return sum;
    }
    // Two sums over the same lines in one pass, as sumOf gives each.
    template<typename Each, typename InOrder>
    std::pair<Decimal, Decimal> sumsOf(int first, int second, Each each, InOrder inOrder) const
    {
        constexpr Int128 s_limit = s_powersOfTen[Decimal::kMaxDigits];
        // m_sumsSafe is only set together with m_sumsFit, so testing it also guarantees that the
        // scaled values are complete and neither addition needs an overflow check.
        if (m_sumsSafe[first] && m_sumsSafe[second]) {
            const Int128 *scaledA = m_atScale[first].data();
            const Int128 *scaledB = m_atScale[second].data();
            const int *scalesA = m_scaleOf[first].data();
            const int *scalesB = m_scaleOf[second].data();
            Int128 sumA = 0, sumB = 0;
            int scaleA = 0, scaleB = 0;
            each([&](int position) {
                sumA += scaledA[position];
                sumB += scaledB[position];
                scaleA = std::max(scaleA, scalesA[position]);
                scaleB = std::max(scaleB, scalesB[position]);
            });
            if (sumA < s_limit && sumA > -s_limit && sumB < s_limit && sumB > -s_limit)
                return {Decimal::fromMantissa(sumA / powerOfTen(m_commonScale[first] - scaleA),
                                              scaleA),
                        Decimal::fromMantissa(sumB / powerOfTen(m_commonScale[second] - scaleB),
                                              scaleB)};
        }
        // Reached when either amount might overflow or a total leaves the Decimal range. Each sum
        // is then taken on its own, so one troublesome amount doesn't force the other off the
        // integer path.
        return {sumOf(first, each, inOrder), sumOf(second, each, inOrder)};
    }
    template<typename Each> Decimal sumOf(int field, Each each) const
    {
        return sumOf(field, each, each);
    }
    Decimal sumOf(int field, const Lines &lines) const
    {
        return sumOf(field, [&](auto &&take) {
            for (const int position : lines)
                take(position);
        });
    }

    SellPromotionActivePolicyEnum m_policy;
    const PromotionScopeCodes::Prepared &m_scopes;
    int m_emptyId = -1;
    std::vector<LineFacts> m_lines;
    // The rowId of each slot, and each slot's lines.
    std::vector<qint64> m_slotRowIds;
    Groups m_slotLines;
    bool m_rowsUnique = false;
    CodeIndex m_sortIndex, m_auxIndex, m_materialIndex;
    // The lines with product facts, ascending.
    Lines m_withCodes;
    // Per promotion, whether markWalked kept it.
    std::vector<char> m_walked;
    std::vector<int> m_lineSlot;
    std::vector<Int128> m_atScale[4];
    std::vector<int> m_scaleOf[4];
    int m_commonScale[4] = {0, 0, 0, 0};
    bool m_sumsFit[4] = {false, false, false, false};
    bool m_sumsSafe[4] = {false, false, false, false};
    // Scratch of matchOffRequests: the lines found so far (room for every
    // line).
    std::vector<char> m_marks;
    std::vector<int> m_found;
    // The rows the last condition match met (flag per slot, and the slots in
    // the order first met), kept for its rewards.
    std::vector<char> m_seen;
    std::vector<int> m_seenSlots;
    Lines m_ruleLines, m_targets;
    // Worked out once per call, at first need.
    bool m_cheapestKnown = false;
    const LineFacts *m_cheapest = nullptr;
    std::optional<SellPromotionRewardItemDTO> m_allLinesRows;
};

// Any one code named by the exclusion is enough, whichever kind it is. The line must have product
// facts, because codes is dereferenced unchecked; the callers only pass lines from the code
// indexes or m_withCodes.
bool GroupWalker::excludedBy(const LineFacts &line, const Scope &except) const
{
    const ProductCodes::Product &codes = *line.codes;
    if (except.sorts.any && except.sorts.contains(codes.sort, m_emptyId))
        return true;
    if (except.auxSorts.any) {
        for (const CodeKey &aux : codes.auxSorts) {
            if (except.auxSorts.contains(aux, m_emptyId))
                return true;
        }
    }
    return except.products.any && except.products.contains(codes.material, m_emptyId);
}

// Fills lines with the positions inside one scope and outside the other, ascending and without
// repeats. An entry of any kind suffices to be inside. Earlier contents of lines are discarded,
// and m_marks must be all zero on entry.
void GroupWalker::matchOffRequests(const Scope &in, const Scope &out, Lines &lines)
{
    lines.clear();
    if (in.hasItems && (in.sorts.any || in.auxSorts.any || in.products.any)) {
        // The lines inside are those whose codes the scope names, each
        // marked once, so at most every line.
        int *found = m_found.data();
        int count = 0;
        // A line can be found several times, for instance by its sort and again by its material
        // code. The mark keeps it to one entry, which also keeps found within its fixed size of
        // one place per line.
        const auto mark = [this, found, &count](int position) {
            if (!m_marks[std::size_t(position)]) {
                m_marks[std::size_t(position)] = 1;
                found[count++] = position;
            }
        };
        if (in.sorts.any)
            m_sortIndex.collect(in.sorts, mark);
        if (in.auxSorts.any)
            m_auxIndex.collect(in.auxSorts, mark);
        if (in.products.any)
            m_materialIndex.collect(in.products, mark);
        // Look-ups deliver positions in code order. Sorting restores line order, which decides the
        // order in which rows are first met and in which Decimal sums run.
        std::sort(found, found + count);
        // Clears only the marks that were set, so the next call starts clean without a pass over
        // every line.
        for (int i = 0; i < count; ++i)
            m_marks[std::size_t(found[i])] = 0;
        if (!out.hasItems) {
            lines.assign(found, found + count);
            return;
        }
        for (int i = 0; i < count; ++i) {
            if (!excludedBy(m_lines[std::size_t(found[i])], out))
                lines.push_back(found[i]);
        }
        return;
    }
    // A scope without codes of a product kind (none at all, or only
    // entries of no product kind) takes every line with product facts; a
    // line without them lies in no scope, not even an empty one.
    if (!out.hasItems) {
        lines = m_withCodes;
        return;
    }
    for (const int position : m_withCodes) {
        if (!excludedBy(m_lines[std::size_t(position)], out))
            lines.push_back(position);
    }
}

// How many whole times the threshold fits in the sum. A sum of 7 over a threshold of 3 gives 2,
// and -7 gives -2 because the quotient is cut towards zero. Counts outside the qint64 range are
// clamped to its ends instead of wrapping.
qint64 wholeCount(const Decimal &sum, const Decimal &threshold)
{
    const Int128 count = sum.truncatedQuotient(threshold).rounded(0).mantissa();
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    return count < Int128(lowest) ? lowest : (count > Int128(highest) ? highest : qint64(count));
}

// Every rule must meet at least one line, otherwise there is no match. The matched rows are the
// union over all rules, while the count is the smallest that any counting rule allows. On success
// m_seen and m_seenSlots describe those rows and stay valid until the next call; calcDiscount
// reads them for rewards on the condition's lines.
std::optional<SellPromotionConditionMatchResultDTO>
GroupWalker::matchConditionRule(const SellPromotionDTO &promotion,
                                const PromotionScopeCodes::PromotionParts &parts)
{
    // Resets the rows of the previous promotion before any return below, since a failed match may
    // have left some flags set.
    for (const int slot : m_seenSlots)
        m_seen[std::size_t(slot)] = 0;
    m_seenSlots.clear();
    if (!promotion.conditionRules || promotion.conditionRules->isEmpty())
        return std::nullopt;
    const qsizetype ruleCount = promotion.conditionRules->size();
    std::optional<qint64> count;
    for (qsizetype r = 0; r < ruleCount; ++r) {
        // Prepared scopes correspond to the rules by index, so both lists must keep the same
        // length and order.
        const PromotionScopeCodes::RuleScopes &scopes = parts.rules[std::size_t(r)];
        matchOffRequests(scopes.among, scopes.except, m_ruleLines);
        if (m_ruleLines.empty())
            return std::nullopt;
        for (const int position : m_ruleLines) {
            const int slot = m_lineSlot[std::size_t(position)];
            if (!m_seen[std::size_t(slot)]) {
                m_seen[std::size_t(slot)] = 1;
                m_seenSlots.push_back(slot);
            }
        }
        // A rule that doesn't count still had to meet a line and still adds its rows; it merely
        // sets no limit on the number of times.
        if (!scopes.counts)
            continue;
        std::optional<qint64> rulesCount;
        if (scopes.minQuantity)
            rulesCount = wholeCount(sumOf(summedQuantity, m_ruleLines), *scopes.minQuantity);
        // With both thresholds set, the stricter one decides: a quantity of 7 with a minimum of 3
        // allows 2 times, an amount of 100 with a minimum of 30 allows 3, so the rule allows 2.
        if (scopes.minAmount) {
            const qint64 amountCount =
                wholeCount(sumOf(amountField(promotion.includeTax), m_ruleLines), *scopes.minAmount);
            rulesCount = rulesCount ? std::min(*rulesCount, amountCount) : amountCount;
        }
        if (rulesCount)
            count = count ? std::min(*count, *rulesCount) : *rulesCount;
    }
    SellPromotionConditionMatchResultDTO match;
    match.matchRowIds.resize(qsizetype(m_seenSlots.size()));
    qint64 *rowId = match.matchRowIds.data();
    for (const int slot : m_seenSlots)
        *rowId++ = m_slotRowIds[std::size_t(slot)];
    // When no rule sets a threshold, meeting the condition counts as once.
    match.matchCount = count.value_or(1);
    // Names the lines of the matched rows in the order the rows were met. A row brings in all its
    // lines, including those no rule matched itself. The integer sums don't care about this order,
    // whereas the Decimal fallback uses eachSeenInOrder.
    const auto eachSeen = [&](auto &&take) {
        // With one line per row, a row's slot is its line's position.
        if (m_rowsUnique) {
            for (const int slot : m_seenSlots)
                take(slot);
            return;
        }
        for (const int slot : m_seenSlots)
            m_slotLines.each(slot, take);
    };
    const auto eachSeenInOrder = [&](auto &&take) {
        for (int position = 0; position < int(m_lines.size()); ++position) {
            if (m_seen[std::size_t(m_lineSlot[std::size_t(position)])])
                take(position);
        }
    };
    const auto [quantity, amount] =
        sumsOf(summedQuantity, amountField(promotion.includeTax), eachSeen, eachSeenInOrder);
    match.matchQuantity += quantity;
    match.matchAmount += amount;
    return match;
}

// Matches the condition, then builds one item for each reward that yields something. False also
// covers a matched promotion whose rewards all came to nothing, which lets groupRewards move on to
// the next candidate as if it had not matched.
bool GroupWalker::calcOnePromotionReward(const SellPromotionDTO &promotion,
                                         const PromotionScopeCodes::PromotionParts &parts,
                                         QList<SellPromotionRewardItemDTO> &out)
{
    const std::optional<SellPromotionConditionMatchResultDTO> match =
        matchConditionRule(promotion, parts);
    // Refund lines give negative counts, which reward no more than 0 does.
    if (!match || match->matchCount < 1 || match->matchRowIds.isEmpty() || !promotion.rewards)
        return false;
    const qsizetype before = out.size();
    // What every reward of the match carries, made at the first reward.
    std::optional<SellPromotionRewardItemDTO> common;
    const QList<SellPromotionRewardDTO> &rewards = *promotion.rewards;
    for (qsizetype r = 0; r < rewards.size(); ++r) {
        const SellPromotionRewardDTO &reward = rewards.at(r);
        const PromotionScopeCodes::RewardScopes &scopes = parts.rewards[std::size_t(r)];
        if (!reward.rewardType)
            continue;
        const bool isDiscount = *reward.rewardType == RewardTypeEnum::discount;
        std::optional<double> discount;
        if (isDiscount) {
            // Leaves the lines this discount applies to in m_targets, which are read below before
            // the next reward overwrites them. A discount that comes to nothing produces no item.
            discount = calcDiscount(reward, scopes, *match);
            if (!discount)
                continue;
        }
        if (!common) {
            common.emplace();
            common->sellOperateType = promotion.sellOperateType;
            common->sellPromotionName = promotion.sellPromotionName;
            common->matchTimes = match->matchCount;
            common->matchQuantity = match->matchQuantity.toDouble();
            common->matchAmount = match->matchAmount.toDouble();
            common->resetMatchConditionRowIDs(match->matchRowIds);
        }
        SellPromotionRewardItemDTO item = *common;
        if (isDiscount) {
            item.amountDiscounted = *discount;
            // A discount on all lines names the same rows every time, so the list made once by
            // allLinesRows is reused and m_targets is not converted again.
            if (reward.discountOn.value_or(0) == 1) {
                item.shareMatchRewardRowIDs(allLinesRows());
            } else {
                QList<qint64> rows(qsizetype(m_targets.size()));
                qint64 *row = rows.data();
                for (const int position : m_targets)
                    *row++ = m_lines[std::size_t(position)].rowId;
                item.resetMatchRewardRowIDs(rows);
            }
        } else {
            // A free quantity of 2 with a match count of 3 gives 6 when the reward may repeat, and
            // 2 when it may not. The product is formed as a Decimal and becomes a double only at
            // the end.
            const Decimal times(reward.multiTimesEnabled ? match->matchCount : 1);
            item.quantityRewarded = (scopes.quantityRewarded * times).toDouble();
            item.discountRateRewarded = reward.discountRateRewarded;
            item.amongRewarded = scopes.amongJson;
            item.exceptAmongRewarded = scopes.exceptJson;
        }
        item.sellPromotionID = reward.sellPromotionID;
        item.rewardBuzId = reward.buzId;
        item.rewardType = reward.rewardType;
        item.descriptionOnOrder = reward.descriptionOnOrder;
        out.append(std::move(item));
    }
    return out.size() > before;
}

// Returns null when no line has a positive quantity, so refund lines never become the target. The
// result doesn't depend on the promotion, and the known flag also remembers a null result, so the
// search runs at most once per walker.
const LineFacts *GroupWalker::cheapestLine()
{
    if (m_cheapestKnown)
        return m_cheapest;
    m_cheapestKnown = true;
    double lowest = 0.0;
    for (LineFacts &line : m_lines) {
        if (line.quantity.sign() <= 0)
            continue;
        line.unitPrice = line.line->getCalcHsPrice();
        // Prices of 5, 3 and 3 pick the third line.
        const double price = line.unitPrice;
        // On equal prices the later line wins.
        if (!m_cheapest || price <= lowest) {
            m_cheapest = &line;
            lowest = price;
        }
    }
    return m_cheapest;
}

const SellPromotionRewardItemDTO &GroupWalker::allLinesRows()
{
    if (!m_allLinesRows) {
        // One entry per line, in line order, so a rowId that several lines share is handed over
        // once for each of them.
        QList<qint64> rows(qsizetype(m_lines.size()));
        qint64 *row = rows.data();
        for (const LineFacts &line : m_lines)
            *row++ = line.rowId;
        m_allLinesRows.emplace();
        m_allLinesRows->resetMatchRewardRowIDs(rows);
    }
    return *m_allLinesRows;
}

// base × rate ÷ 100, exactly.
Decimal percentOf(const Decimal &base, const Decimal &rate)
{
    // Adding 2 to the scale divides by 100 without rounding: 12.50 × 20 is 250.00, and moving the
    // scale makes it 2.5.
    const Decimal product = base * rate;
    return Decimal::fromMantissa(product.mantissa(), product.scale() + 2);
}

// The discount, with its target lines left in m_targets.
std::optional<double>
GroupWalker::calcDiscount(const SellPromotionRewardDTO &reward,
                          const PromotionScopeCodes::RewardScopes &scopes,
                          const SellPromotionConditionMatchResultDTO &match)
{
    // discountOn picks the target lines: 1 takes all lines, 2 the cheapest line, 3 the lines in
    // the reward's own scope, and 4 the lines of the rows that met the condition. Any other value
    // leaves no target and so no discount.
    const qint64 on = reward.discountOn.value_or(0);
    m_targets.clear();
    const LineFacts *cheapest = nullptr;
    switch (on) {
    case 1:
        m_targets.resize(m_lines.size());
        std::iota(m_targets.begin(), m_targets.end(), 0);
        break;
    case 2:
        cheapest = cheapestLine();
        if (cheapest)
            m_targets.push_back(positionOf(cheapest));
        break;
    case 3:
        matchOffRequests(scopes.among, scopes.except, m_targets);
        break;
    case 4:
        // The condition's rows are those of the last match.
        for (int position = 0; position < int(m_lines.size()); ++position) {
            if (m_seen[std::size_t(m_lineSlot[std::size_t(position)])])
                m_targets.push_back(position);
        }
        break;
    default:
        break;
    }
    if (m_targets.empty())
        return std::nullopt;

    const Decimal &value = scopes.priceValue;
    const Decimal targetAmount = sumOf(summedFAmount, m_targets);
    double discount = 0.0;
    // A discountType of 2 reads the value as a percentage; any other reads it as an amount of
    // money. On the cheapest line the percentage applies to one unit: an fAmount of 50 for 4 units
    // gives a unit price of 12.5, and 20 percent of it is 2.5.
    if (reward.discountType.value_or(0) == 2 && cheapest) {
        const double unitPrice = cheapest->unitPrice;
        // Below one whole unit the line's own amount is the base, as a full unit was never bought.
        // Half a unit with an fAmount of 6 has a unit price of 12, yet 20 percent is taken of 6
        // and gives 1.2.
        const Decimal base = NumberCompare::greaterThanOrEqualTo(cheapest->line->hsQuantity, 1.0)
                                 ? dec(unitPrice)
                                 : cheapest->fAmount;
        discount = std::min(money(percentOf(base, value)), unitPrice);
    } else if (reward.discountType.value_or(0) == 2) {
        discount = money(percentOf(targetAmount, value));
    } else if (cheapest) {
        // A fixed amount can't exceed the price of one unit: a value of 15 against a unit price of
        // 12.5 gives 12.5. The match count plays no part for the cheapest line, even when the
        // reward may repeat.
        const double unitPrice = cheapest->unitPrice;
        discount = money(value);
        if (discount > unitPrice)
            discount = NumberRounding::toMoney(unitPrice);
    } else if (reward.multiTimesEnabled) {
        // The value is rounded to money before it is multiplied, so each repetition is worth the
        // same rounded amount: 3 matches at 5 give 15.
        discount = money(Decimal(match.matchCount) * dec(money(value)));
    } else {
        discount = money(value);
    }
    if (!NumberCompare::greaterThan(discount, 0.0))
        return std::nullopt;

    // The cap is the smaller of the targets' fAmount total and the reward's own maximum. A
    // discount of 15 on targets worth 12 with a maximum of 10 ends at 10.
    Decimal ceiling = targetAmount;
    if (scopes.maxDiscountAmount)
        ceiling = std::min(ceiling, *scopes.maxDiscountAmount);
    // A ceiling of 0 or less leaves the discount uncapped.
    const double ceilingAmount = ceiling.toDouble();
    if (NumberCompare::greaterThan(ceilingAmount, 0.0))
        discount = std::min(discount, ceilingAmount);
    return discount;
}

// Tries a group's promotions in their prepared order, and the policy decides when to stop.
// onlyOnePriorityAvailable ends the group after the first promotion that yields a reward.
// multiPriorityAvailable goes on through promotions of that same priority. Any other policy tries
// the whole group. Each call starts afresh, so one group never blocks another.
void GroupWalker::groupRewards(const QList<SellPromotionDTO> &promotions, int g,
                               const std::vector<char> &applies,
                               QList<SellPromotionRewardItemDTO> &out)
{
    std::optional<qint64> lastPriority;
    const int end = m_scopes.groupStarts[std::size_t(g) + 1];
    for (int member = m_scopes.groupStarts[std::size_t(g)]; member < end; ++member) {
        const int p = m_scopes.byGroup[std::size_t(member)];
        if (!applies[std::size_t(p)])
            continue;
        const SellPromotionDTO &promotion = promotions.at(p);
        const qint64 priority = promotion.priority.value_or(0);
        // With priorities 1, 1, 2 and a reward from the first, the second is still tried and the
        // third ends the group. If neither of the first two yields anything, lastPriority stays
        // unset and the third gets its turn. This relies on equal priorities standing next to each
        // other.
        if (m_policy == SellPromotionActivePolicyEnum::multiPriorityAvailable && lastPriority &&
            priority != *lastPriority)
            break;
        if (!m_walked[std::size_t(p)] ||
            !calcOnePromotionReward(promotion, m_scopes.promotions[std::size_t(p)], out))
            continue;
        // Only a promotion that actually yielded a reward gets here; one that was passed over or
        // earned nothing must not close the group to later ones.
        lastPriority = priority;
        if (m_policy == SellPromotionActivePolicyEnum::onlyOnePriorityAvailable)
            break;
    }
}

} // namespace

// Works purely on its arguments and loads nothing. The rewards list is always set, so an order
// that earns nothing answers with an empty list and not an absent one. Rewards appear group by
// group, in the order the walker appends them.
SellPromotionRewardResult PromotionCalculator::compute(const SellPromotionOfferDTO &request,
                                                       const PromotionDataSet &data,
                                                       SellPromotionActivePolicyEnum policy)
{
    SellPromotionRewardResult result;
    result.rewards = QList<SellPromotionRewardItemDTO>();
    if (!request.items || request.items->isEmpty() || data.promotions.isEmpty())
        return result;
    // Scopes kept with the promotions serve; a data set made without them
    // has them prepared here.
    std::shared_ptr<const PromotionScopeCodes::Prepared> scopes = data.scopes;
    // Scopes address promotions, rules and rewards by index, so scopes prepared for another list
    // would pair the wrong entries; isFor guards against that.
    if (!scopes || !scopes->isFor(data.promotions))
        scopes = PromotionScopeCodes::Prepared::of(data.promotions);
    // The promotions that apply to this request.
    const CodeKey dept = scopes->depts.known(request.deptCode);
    // One flag per promotion, by its position in data.promotions. The operate type must be equal,
    // and two unset types count as equal. A promotion without a department applies everywhere,
    // while one with a department needs the request's own to be the same.
    std::vector<char> applies(std::size_t(data.promotions.size()), 0);
    for (qsizetype p = 0; p < data.promotions.size(); ++p) {
        const PromotionScopeCodes::PromotionParts &parts = scopes->promotions[std::size_t(p)];
        // equalsField on trimmed texts: an absent request department meets none.
        applies[std::size_t(p)] =
            parts.live && data.promotions.at(p).sellOperateType == request.operateType &&
            (!parts.dept || (!dept.absent && dept.id == *parts.dept));
    }
    std::shared_ptr<const ProductCodes> products = data.productCodes;
    // Product codes are tied to the scopes as well as the materials, because their ids are
    // compared with the scopes' ids. The check must therefore come after the scopes are settled;
    // replaced scopes call for codes built anew.
    if (!products || !products->isFor(data.materials, *scopes))
        products = ProductCodes::of(data.materials, scopes);
    // One walker serves all groups, so the line indexes, the scaled amounts and the cheapest line
    // are prepared once per request. The shared pointers above keep alive what it references.
    GroupWalker walker(request, *products, *scopes, policy);
    for (int g = 0; g + 1 < int(scopes->groupStarts.size()); ++g)
        walker.groupRewards(data.promotions, g, applies, *result.rewards);
    return result;
}

namespace {

bool hasLines(const SellPromotionOfferDTO &request)
{
    return request.items && !request.items->isEmpty();
}

SellPromotionRewardResult noRewards()
{
    SellPromotionRewardResult empty;
    empty.rewards = QList<SellPromotionRewardItemDTO>();
    return empty;
}

} // namespace

QString PromotionCalculator::effectDate(const QDateTime &now)
{
    // The day of this terminal's clock, not the request's offerDate.
    return TimeText::localText(now);
}

QCoro::Task<SellPromotionRewardResult>
PromotionCalculator::calcPromotion(SellPromotionOfferDTO request)
{
    // Answers before anything is loaded, so an order without lines costs no database read.
    if (!hasLines(request))
        co_return noRewards();
    auto load = PromotionDataLoader::load(request, effectDate());
    // The coroutine holds its own copy of the request, so the lines are still there when the load
    // completes.
    const PromotionDataSet data = co_await load;
    co_return calcLoaded(request, data);
}

SellPromotionRewardResult PromotionCalculator::calcLoaded(const SellPromotionOfferDTO &request,
                                                          const PromotionDataSet &data)
{
    // Checked ahead of the load failure: an order without lines earns nothing whatever the data
    // says, so it must not fail because of it.
    if (!hasLines(request))
        return noRewards();
    // A failure recorded while loading surfaces here as an exception, which the data service turns
    // into a failed answer. Without this, a failed load could pass for an order that simply earns
    // no promotions.
    if (data.failure)
        throw PosError(*data.failure);
    return compute(request, data, infraOptions().parameterSettings.getRewardPolicy());
}
