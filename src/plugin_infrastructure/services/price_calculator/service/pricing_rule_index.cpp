#include "pricing_rule_index.h"

#include <algorithm>

PricingRuleSet::PricingRuleSet(QList<PricingItem> rules)
    : m_rules(std::move(rules))
{
    for (int i = 0; i < m_rules.size(); ++i) {
        const PricingItem &rule = m_rules.at(i);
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

void PricingRuleSet::add(QHash<QString, std::vector<int>> &index, const QString &key, int position)
{
    std::vector<int> &positions = index[key];
    if (positions.empty() || positions.back() != position)
        positions.push_back(position);
}

std::vector<int> PricingRuleSet::candidates(const SellPriceOfferRequest &line) const
{
    std::vector<int> found = m_everyProduct;
    const auto take = [&found](const QHash<QString, std::vector<int>> &index, const QString &key) {
        const auto it = index.constFind(key);
        if (it != index.constEnd())
            found.insert(found.end(), it->begin(), it->end());
    };
    if (!m_byVariant.isEmpty())
        take(m_byVariant, line.matInCode.value_or(QString()));
    if (!m_byProduct.isEmpty())
        take(m_byProduct, line.materialCode.value_or(QString()));
    if (!m_byTree.isEmpty() && line.materialSortTreeCode) {
        // Every leading part of the line's tree code is a category above it.
        const QString &tree = *line.materialSortTreeCode;
        for (qsizetype length = 1; length <= tree.size(); ++length)
            take(m_byTree, tree.left(length));
    }
    if (!m_byAuxSort.isEmpty() && line.auxSortCodes) {
        for (const QString &code : *line.auxSortCodes)
            take(m_byAuxSort, code);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}
