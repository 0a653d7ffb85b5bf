/*
 * Sorts price rules into tables by what they apply to, so that a line is tested against few of
 * them, and keeps the answers for later lines. A rule is known by its position, and rules are
 * tried in rising position. candidates collects positions from the tables, matches tests them in
 * full, keptLine remembers the outcome for a line, and keptSteps narrows it by offer day and
 * quantity. joined puts several sets behind one another by shifting positions, and KeptRuleSet
 * tells how long a prepared set holds. Mutexes guard the kept answers but are not held while one
 * is computed, so two threads may compute the same answer.
 */
#include "pricing_rule_index.h"

#include <algorithm>
#include <mutex>

namespace {
// The last join; it holds its sets, so no other set can take their addresses.
std::mutex s_lastJoinMutex;
std::shared_ptr<const PricingRuleSet> s_lastJoin;
// A set keeps the matches of this many lines, step lists and days at most,
// then starts again; a step list holds a line's matching steps, so fewer.
constexpr qsizetype s_keptLines = 20000;
// Counts step lists made since the last clearing, across the set's lines; the limit is tested when
// a new line is kept.
constexpr qsizetype s_keptStepLists = 4000;
constexpr std::size_t s_keptStepsPerLine = 8;
constexpr qsizetype s_keptDays = 31;
} // namespace

SellPricingDefineDiscountStep discountStepOf(const PricingItem &rule)
{
    SellPricingDefineDiscountStep step;
    step.priceType = rule.priceType;
    step.baseOnType = rule.baseOnType;
    step.baseOnPriceID = rule.baseOnPriceID;
    step.quantity = rule.quantity;
    step.priceValue = rule.priceValue;
    step.extendValue = rule.extendValue;
    step.roudingType = rule.roudingType;
    step.keepWhenExceed = rule.keepWhenExceed;
    step.priceID = rule.priceID;
    // A family promotion gives 2 whatever its priceApply is. Otherwise priceApply 1 gives 4 and
    // any other value gives 5.
    step.offerType = rule.isFamilyPromotion ? 2 : (rule.priceApply == 1 ? 4 : 5);
    return step;
}

// Must cover whatever matchesLine is given, or a line could receive the matches of another. The
// row id comes separately because keptLine replaces it by 0 when no rule is bound to a row.
bool PricingRuleSet::LineFacts::areOf(const SellPriceOfferRequest &line, qint64 lineRowId) const
{
    return operateType == line.operateType && rowId == lineRowId &&
           materialSortTreeCode == line.materialSortTreeCode && materialCode == line.materialCode &&
           matInCode == line.matInCode && auxSortCodes == line.auxSortCodes;
}

PricingRuleSet::PricingRuleSet(QList<PricingItem> rules)
    : m_own(std::move(rules))
{
    m_rules.reserve(std::size_t(m_own.size()));
    m_steps.reserve(std::size_t(m_own.size()));
    // m_rules points into m_own, so the list is read through const to avoid a detach and must not
    // be changed afterwards. The same position means the same rule in m_rules and m_steps.
    for (const PricingItem &rule : std::as_const(m_own)) {
        m_rules.push_back(&rule);
        m_steps.push_back(discountStepOf(rule));
    }
    // An invalid rule keeps its position but enters no table, so no line meets it and the
    // positions of the others do not shift.
    for (int i = 0; i < int(m_rules.size()); ++i) {
        const PricingItem &rule = *m_rules[std::size_t(i)];
        // Validity does not depend on the line: checked once, here.
        if (!rule.validate())
            continue;
        // A rule bound to a row meets only the lines of that row and those
        // without one, whatever else it names.
        if (rule.rowId.value_or(0) != 0) {
            m_rowBound = true;
            // Entered twice because a line reads only one of the two tables: a rule bound to row 5
            // is found through m_byRow by a line of row 5, and through m_everyRow by a line
            // without a row.
            m_byRow[*rule.rowId].push_back(i);
            m_everyRow.push_back(i);
            continue;
        }
        // The same order of tests as PricingItem::isMatched.
        const qint64 scope = rule.applyOnType.value_or(0);
        // A category rule without a code is left out of the tables and so matches no line.
        if (scope == 3) {
            if (rule.materialSortTreeCode && !rule.materialSortTreeCode->isEmpty())
                add(m_byTree, *rule.materialSortTreeCode, i);
        } else if (scope == 5) {
            if (rule.auxSortCode && !rule.auxSortCode->isEmpty())
                add(m_byAuxSort, *rule.auxSortCode, i);
        } else if (scope == 1 || rule.isFamilyPromotion || (scope != 7 && scope != 9)) {
            // Also takes rules with an absent or unlisted scope, and family rules of scope 7 or 9,
            // whose materials are then not looked at here.
            m_everyProduct.push_back(i);
        } else if (rule.materials) {
            for (const SellPriceItemMaterialBrief &row : *rule.materials) {
                const std::optional<QString> &code = scope == 9 ? row.matInCode : row.materialCode;
                // An absent code is entered under the same key that candidates uses for a line
                // without a code; matchesLine then decides.
                add(scope == 9 ? m_byVariant : m_byProduct, code.value_or(QString()), i);
            }
        }
    }
}

PricingRuleSet
PricingRuleSet::joined(const std::vector<std::shared_ptr<const PricingRuleSet>> &sets)
{
    PricingRuleSet all;
    for (const std::shared_ptr<const PricingRuleSet> &set : sets) {
        // Taken before this set's rules are appended. After a set of 3 rules, position 1 of the
        // next set becomes 4.
        const int offset = int(all.m_rules.size());
        // Holding the part keeps alive the rules that the joined m_rules points to, as a join owns
        // none itself.
        all.m_parts.push_back(set);
        all.m_rules.insert(all.m_rules.end(), set->m_rules.begin(), set->m_rules.end());
        all.m_steps.insert(all.m_steps.end(), set->m_steps.begin(), set->m_steps.end());
        all.m_rowBound = all.m_rowBound || set->m_rowBound;
        for (const int position : set->m_everyProduct)
            all.m_everyProduct.push_back(position + offset);
        for (const int position : set->m_everyRow)
            all.m_everyRow.push_back(position + offset);
        join(all.m_byRow, set->m_byRow, offset);
        join(all.m_byVariant, set->m_byVariant, offset);
        join(all.m_byProduct, set->m_byProduct, offset);
        join(all.m_byTree, set->m_byTree, offset);
        join(all.m_byAuxSort, set->m_byAuxSort, offset);
    }
    return all;
}

// Returns the last join again when it was made of the very same sets in the same order, along with
// the line answers it has kept. Sets are compared by address, not by content.
std::shared_ptr<const PricingRuleSet>
PricingRuleSet::joinedShared(const std::vector<std::shared_ptr<const PricingRuleSet>> &sets)
{
    const auto sameSets = [&sets](const PricingRuleSet &join) {
        if (join.m_parts.size() != sets.size())
            return false;
        for (std::size_t i = 0; i < sets.size(); ++i) {
            if (join.m_parts[i] != sets[i])
                return false;
        }
        return true;
    };
    {
        const std::lock_guard lock(s_lastJoinMutex);
        if (s_lastJoin && sameSets(*s_lastJoin))
            return s_lastJoin;
    }
    // Built without the lock. If two threads get here together, each uses its own join and the
    // later one is kept.
    auto join = std::make_shared<const PricingRuleSet>(joined(sets));
    const std::lock_guard lock(s_lastJoinMutex);
    s_lastJoin = join;
    return join;
}

template<typename Key>
void PricingRuleSet::join(QHash<Key, std::vector<int>> &into,
                          const QHash<Key, std::vector<int>> &from, int offset)
{
    // Sets are joined in order with a growing offset, so the positions under each key stay in
    // rising order.
    for (auto it = from.cbegin(); it != from.cend(); ++it) {
        std::vector<int> &positions = into[it.key()];
        for (const int position : it.value())
            positions.push_back(position + offset);
    }
}

KeptRuleSet KeptRuleSet::prepare(const QList<SellPriceItemBrief> &rows, qint64 priceApply,
                                 const QDateTime &now, RuleDates::ReadCache &reads)
{
    KeptRuleSet kept;
    kept.priceApply = priceApply;
    // servesAt measures from this instant, so it must be the one the rules are prepared against.
    kept.preparedAtMsecs = reads.epochMsecsOf(now);
    QList<PricingItem> items;
    items.reserve(rows.size());
    for (const SellPriceItemBrief &row : rows) {
        PricingItem item = row.convertToPricingItem(priceApply);
        item.prepare(now, &reads);
        if (RuleDates::isFilled(item.publishTime)) {
            try {
                kept.publishMsecs.push_back(reads.read(*item.publishTime).epochMsecs);
            } catch (const RuleDates::UnreadableDate &) {
                // Such a rule is out at any instant.
            }
        }
        items.append(std::move(item));
    }
    // servesAt searches these by halving, which needs them sorted.
    std::sort(kept.publishMsecs.begin(), kept.publishMsecs.end());
    kept.rules = std::make_shared<const PricingRuleSet>(std::move(items));
    return kept;
}

// True when no publish time lies between the two instants, ends included. Prepared at 1000 with a
// publish time at 1500, the set serves at 1400 but not at 1500. It also serves at 900, as a clock
// set back is handled by ordering the two instants.
bool KeptRuleSet::servesAt(qint64 nowMsecs) const
{
    const qint64 from = std::min(preparedAtMsecs, nowMsecs);
    const qint64 to = std::max(preparedAtMsecs, nowMsecs);
    const auto first = std::lower_bound(publishMsecs.begin(), publishMsecs.end(), from);
    return first == publishMsecs.end() || *first > to;
}

void PricingRuleSet::add(QHash<QString, std::vector<int>> &index, const QString &key, int position)
{
    // Positions arrive in rising order, so looking at the last one is enough to enter a rule once
    // when it names the same code twice.
    std::vector<int> &positions = index[key];
    if (positions.empty() || positions.back() != position)
        positions.push_back(position);
}

// Gives a superset of the matching rules in rising position, without repeats. Each table tests one
// trait only; matches does the rest.
std::vector<int> PricingRuleSet::candidates(const SellPriceOfferRequest &line) const
{
    std::vector<int> found = m_everyProduct;
    const auto take = [&found](const auto &index, const auto &key) {
        const auto it = index.constFind(key);
        if (it != index.constEnd())
            found.insert(found.end(), it->begin(), it->end());
    };
    if (m_rowBound) {
        if (const qint64 row = line.rowId.value_or(0); row != 0)
            take(m_byRow, row);
        else
            found.insert(found.end(), m_everyRow.begin(), m_everyRow.end());
    }
    if (!m_byVariant.isEmpty())
        take(m_byVariant, line.matInCode.value_or(QString()));
    if (!m_byProduct.isEmpty())
        take(m_byProduct, line.materialCode.value_or(QString()));
    if (!m_byTree.isEmpty() && line.materialSortTreeCode) {
        // Every leading part of the line's tree code is a category above it.
        const QString &tree = *line.materialSortTreeCode;
        // The tree code "0102" looks up "0", "01", "010" and "0102"; a prefix that is no category
        // simply finds nothing.
        for (qsizetype length = 1; length <= tree.size(); ++length)
            take(m_byTree, tree.left(length));
    }
    if (!m_byAuxSort.isEmpty() && line.auxSortCodes) {
        for (const QString &code : *line.auxSortCodes)
            take(m_byAuxSort, code);
    }
    // The rules for every product alone are in order already.
    if (found.size() == m_everyProduct.size())
        return found;
    // Tables were read one after another, so the tried order is restored here. Repeats come from a
    // line that names an auxiliary category twice.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::vector<int> PricingRuleSet::matches(const SellPriceOfferRequest &line) const
{
    std::vector<int> found;
    for (const int position : candidates(line)) {
        // Tests the operate type and the remaining traits. Day and quantity are left to keptSteps,
        // so the result can be kept for the line.
        if (rule(position).matchesLine(line.operateType, line.rowId.value_or(0),
                                       line.materialSortTreeCode, line.materialCode,
                                       line.matInCode, line.auxSortCodes))
            found.push_back(position);
    }
    return found;
}

std::shared_ptr<PricingRuleSet::KeptLine>
PricingRuleSet::keptLine(const SellPriceOfferRequest &line) const
{
    // With no rule bound to a row, lines that differ only in their row share one entry.
    const qint64 rowId = m_rowBound ? line.rowId.value_or(0) : 0;
    // The hash covers only some of the facts and may collide, so it just picks a bucket; areOf
    // decides within it.
    const size_t hash = qHashMulti(0, qint64(line.operateType), rowId,
                                   line.matInCode ? QStringView(*line.matInCode) : QStringView());
    {
        const std::lock_guard lock(m_matches->mutex);
        const auto it = m_matches->byLine.constFind(hash);
        if (it != m_matches->byLine.constEnd()) {
            for (const std::shared_ptr<KeptLine> &kept : *it) {
                if (kept->m_facts.areOf(line, rowId))
                    return kept;
            }
        }
    }
    auto kept = std::make_shared<KeptLine>();
    kept->m_facts = LineFacts{line.operateType,  rowId,          line.materialSortTreeCode,
                              line.materialCode, line.matInCode, line.auxSortCodes};
    kept->m_matches = matches(line);
    const std::lock_guard lock(m_matches->mutex);
    // Clearing drops only the set's own references: a KeptLine still held by a caller lives on
    // through its shared_ptr.
    if (m_matches->lines >= s_keptLines || m_matches->stepLists >= s_keptStepLists) {
        m_matches->byLine.clear();
        m_matches->lines = 0;
        m_matches->stepLists = 0;
    }
    m_matches->byLine[hash].push_back(kept);
    ++m_matches->lines;
    return kept;
}

// Needs no lock, as the matches are filled in before the line is shared and not changed here
// afterwards.
bool PricingRuleSet::matchesAny(const KeptLine &line)
{
    return !line.m_matches.empty();
}

// The line must come from keptLine of this same set, as its matches are positions in this set and
// its step lists are guarded by this set's mutex.
QList<SellPricingDefineDiscountStep>
PricingRuleSet::keptSteps(KeptLine &line, const QDate &offerDay, double quantity) const
{
    {
        const std::lock_guard lock(m_matches->mutex);
        for (const KeptLine::Steps &kept : line.m_steps) {
            // The quantity is compared exactly, so a slightly different one is computed anew.
            if (kept.offerDay == offerDay && kept.quantity == quantity)
                return kept.steps;
        }
    }
    const std::shared_ptr<const std::vector<char>> inForce = keptInForce(offerDay);
    const NumberCompare::AtFourPlaces taken(quantity);
    QList<SellPricingDefineDiscountStep> steps;
    for (const int position : line.m_matches) {
        if ((*inForce)[std::size_t(position)] && rule(position).takesQuantity(taken))
            steps.append(step(position));
    }
    const std::lock_guard lock(m_matches->mutex);
    // A line asked at ever new quantities keeps its latest few.
    if (line.m_steps.size() >= s_keptStepsPerLine)
        line.m_steps.erase(line.m_steps.begin());
    line.m_steps.push_back({offerDay, quantity, steps});
    ++m_matches->stepLists;
    return steps;
}

std::shared_ptr<const std::vector<char>> PricingRuleSet::keptInForce(const QDate &offerDay) const
{
    {
        const std::lock_guard lock(m_matches->mutex);
        const auto it = m_matches->inForceByDay.constFind(offerDay);
        if (it != m_matches->inForceByDay.constEnd())
            return *it;
    }
    // One flag for each position, including rules that no line can meet, so that keptSteps can
    // index it directly.
    auto inForce = std::make_shared<std::vector<char>>();
    inForce->reserve(m_rules.size());
    for (const PricingItem *rule : m_rules)
        inForce->push_back(rule->isInForceOnDay(offerDay) ? 1 : 0);
    const std::lock_guard lock(m_matches->mutex);
    // The days are dropped together rather than one by one; a caller still using a day's flags
    // holds them by shared_ptr.
    if (m_matches->inForceByDay.size() >= s_keptDays)
        m_matches->inForceByDay.clear();
    m_matches->inForceByDay.insert(offerDay, inForce);
    return inForce;
}
