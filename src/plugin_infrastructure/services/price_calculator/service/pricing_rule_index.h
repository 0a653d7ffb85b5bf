#pragma once

#include "data/products/pricing_item.h"
#include "services/price_calculator/model/sell_price_offer_request.h"

#include <QHash>
#include <QList>

#include <vector>

// Rules of one pricing run, converted and prepared once, with an index by
// what they apply to, so a line is only checked against the rules that can
// match it, still in their tried order.
class PricingRuleSet {
public:
    PricingRuleSet() = default;
    explicit PricingRuleSet(QList<PricingItem> rules);

    const QList<PricingItem> &rules() const { return m_rules; }
    bool isEmpty() const { return m_rules.isEmpty(); }
    // Positions in rules() of the valid rules that may match, ascending.
    std::vector<int> candidates(const SellPriceOfferRequest &line) const;

private:
    void add(QHash<QString, std::vector<int>> &index, const QString &key, int position);

    QList<PricingItem> m_rules;
    std::vector<int> m_everyProduct;
    QHash<QString, std::vector<int>> m_byVariant;
    QHash<QString, std::vector<int>> m_byProduct;
    QHash<QString, std::vector<int>> m_byTree;
    QHash<QString, std::vector<int>> m_byAuxSort;
};
