#include "pricing_rule_index.h"

#include <algorithm>

PricingRuleSet::PricingRuleSet(QList<PricingItem> rules)
    : m_own(std::move(rules))
{
    m_rules.reserve(std::size_t(m_own.size()));
    for (const PricingItem &rule : std::as_const(m_own))
        m_rules.push_back(&rule);
    for (int i = 0; i < int(m_rules.size()); ++i) {
        const PricingItem &rule = *m_rules[std::size_t(i)];
        // Validity does not depend on the line: checked once, here.
        if (!rule.validate())
            continue;
        // The same order of tests as PricingItem::isMatched.
        const qint64 scope = rule.applyOnType.value_or(0);
        if (scope == 3) {
            if (rule.materialSortTreeCode && !rule.materialSortTreeCode->isEmpty())
                add(m_byTree, *rule.materialSortTreeCode, i);
        } else if (scope == 5) {
            if (rule.auxSortCode && !rule.auxSortCode->isEmpty())
                add(m_byAuxSort, *rule.auxSortCode, i);
        } else if (scope == 1 || rule.isFamilyPromotion || (scope != 7 && scope != 9)) {
            m_everyProduct.push_back(i);
        } else if (rule.materials) {
            for (const SellPriceItemMaterialBrief &row : *rule.materials) {
                const std::optional<QString> &code = scope == 9 ? row.matInCode : row.materialCode;
                add(scope == 9 ? m_byVariant : m_byProduct, code.value_or(QString()), i);
            }
        }
    }
}

PricingRuleSet
PricingRuleSet::joined(const std::vector<std::shared_ptr<const PricingRuleSet>> &sets)
{
    PricingRuleSet all;
    std::size_t count = 0;
    for (const std::shared_ptr<const PricingRuleSet> &set : sets)
        count += set->m_rules.size();
    all.m_rules.reserve(count);
    for (const std::shared_ptr<const PricingRuleSet> &set : sets) {
        all.m_partOffsets.push_back(int(all.m_rules.size()));
        all.m_parts.push_back(set);
        all.m_rules.insert(all.m_rules.end(), set->m_rules.begin(), set->m_rules.end());
    }
    return all;
}

KeptRuleSet KeptRuleSet::prepare(const QList<SellPriceItemBrief> &rows, qint64 priceApply,
                                 const QDateTime &now, RuleDates::ReadCache &reads)
{
    KeptRuleSet kept;
    kept.priceApply = priceApply;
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
    std::sort(kept.publishMsecs.begin(), kept.publishMsecs.end());
    kept.rules = std::make_shared<const PricingRuleSet>(std::move(items));
    return kept;
}

bool KeptRuleSet::servesAt(qint64 nowMsecs) const
{
    const qint64 from = std::min(preparedAtMsecs, nowMsecs);
    const qint64 to = std::max(preparedAtMsecs, nowMsecs);
    const auto first = std::lower_bound(publishMsecs.begin(), publishMsecs.end(), from);
    return first == publishMsecs.end() || *first > to;
}

void PricingRuleSet::add(QHash<QString, std::vector<int>> &index, const QString &key, int position)
{
    std::vector<int> &positions = index[key];
    if (positions.empty() || positions.back() != position)
        positions.push_back(position);
}

std::vector<int> PricingRuleSet::candidates(const SellPriceOfferRequest &line) const
{
    std::vector<int> found;
    std::optional<std::vector<QString>> treePrefixes;
    gather(line, 0, found, treePrefixes);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

void PricingRuleSet::gather(const SellPriceOfferRequest &line, int offset, std::vector<int> &found,
                            std::optional<std::vector<QString>> &treePrefixes) const
{
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        m_parts[i]->gather(line, offset + m_partOffsets[i], found, treePrefixes);
    for (const int position : m_everyProduct)
        found.push_back(position + offset);
    const auto take = [&found, offset](const QHash<QString, std::vector<int>> &index,
                                       const QString &key) {
        const auto it = index.constFind(key);
        if (it != index.constEnd()) {
            for (const int position : *it)
                found.push_back(position + offset);
        }
    };
    if (!m_byVariant.isEmpty())
        take(m_byVariant, line.matInCode.value_or(QString()));
    if (!m_byProduct.isEmpty())
        take(m_byProduct, line.materialCode.value_or(QString()));
    if (!m_byTree.isEmpty() && line.materialSortTreeCode) {
        // Every leading part of the line's tree code is a category above it.
        if (!treePrefixes) {
            const QString &tree = *line.materialSortTreeCode;
            treePrefixes.emplace();
            treePrefixes->reserve(std::size_t(tree.size()));
            for (qsizetype length = 1; length <= tree.size(); ++length)
                treePrefixes->push_back(tree.left(length));
        }
        for (const QString &prefix : *treePrefixes)
            take(m_byTree, prefix);
    }
    if (!m_byAuxSort.isEmpty() && line.auxSortCodes) {
        for (const QString &code : *line.auxSortCodes)
            take(m_byAuxSort, code);
    }
}
