#pragma once

#include "data/products/pricing_item.h"
#include "data/products/sell_price_item_brief.h"
#include "services/price_calculator/model/sell_price_offer_calc_dto.h"
#include "services/price_calculator/model/sell_price_offer_request.h"

#include <QHash>
#include <QList>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// A rule as a discount step: offer type 2 for a family, 4 for a promotion
// list, 5 for an ordinary list.
SellPricingDefineDiscountStep discountStepOf(const PricingItem &rule);

// Rules of one pricing run, converted and prepared once, with an index by
// what they apply to, so a line is only checked against the rules that can
// match it, still in their tried order.
class PricingRuleSet {
public:
    PricingRuleSet() = default;
    explicit PricingRuleSet(QList<PricingItem> rules);

    // The sets' rules one after the other, as if made from their joined
    // list, without checking or indexing any rule again.
    static PricingRuleSet joined(const std::vector<std::shared_ptr<const PricingRuleSet>> &sets);
    // The same, shared: the join of the very sets joined last time is that
    // one again, since sets never change (calls over an unchanged database
    // join the same kept sets).
    static std::shared_ptr<const PricingRuleSet>
    joinedShared(const std::vector<std::shared_ptr<const PricingRuleSet>> &sets);

    // Rules point into the set's own list or into the joined sets it holds:
    // moved, never copied.
    PricingRuleSet(PricingRuleSet &&) = default;
    PricingRuleSet &operator=(PricingRuleSet &&) = default;
    PricingRuleSet(const PricingRuleSet &) = delete;
    PricingRuleSet &operator=(const PricingRuleSet &) = delete;

    // The rule at a position, in tried order.
    const PricingItem &rule(int position) const { return *m_rules[std::size_t(position)]; }
    // Its discount step, made once with the set.
    const SellPricingDefineDiscountStep &step(int position) const
    {
        return m_steps[std::size_t(position)];
    }
    bool isEmpty() const { return m_rules.empty(); }
    // Positions in rules() of the valid rules that may match, ascending.
    std::vector<int> candidates(const SellPriceOfferRequest &line) const;
    // The candidates that PricingItem::matchesLine accepts for the line.
    std::vector<int> matches(const SellPriceOfferRequest &line) const;

    // What the set keeps of one line's facts for its life, for a set that
    // serves many calls: its rules never change, so a cart priced again
    // matches no rule again and makes no step list again.
    class KeptLine;
    std::shared_ptr<KeptLine> keptLine(const SellPriceOfferRequest &line) const;
    // Whether any rule matches the kept line's facts.
    static bool matchesAny(const KeptLine &line);
    // The steps of the matches of a line this set kept that are in force on
    // the day and take the quantity, in tried order: the same list, shared,
    // for the same day and quantity.
    QList<SellPricingDefineDiscountStep> keptSteps(KeptLine &line, const QDate &offerDay,
                                                   double quantity) const;

private:
    // By position, whether each rule is in force on the day for a quantity
    // it takes (PricingItem::isInForceOnDay): the same for every line, so
    // kept per day for the set's life.
    std::shared_ptr<const std::vector<char>> keptInForce(const QDate &offerDay) const;

    // Everything of a line that candidates() and matchesLine() read.
    struct LineFacts {
        SellOperateTypeEnum operateType = SellOperateTypeEnum::retail;
        qint64 rowId = 0;
        std::optional<QString> materialSortTreeCode;
        std::optional<QString> materialCode;
        std::optional<QString> matInCode;
        std::optional<QStringList> auxSortCodes;
        // Whether a line has these facts, compared without copying its texts.
        bool areOf(const SellPriceOfferRequest &line, qint64 lineRowId) const;
    };
    struct Matches {
        std::mutex mutex;
        // By the hash of a line's facts; a line is found by comparing it with
        // the facts kept under its hash.
        QHash<size_t, std::vector<std::shared_ptr<KeptLine>>> byLine;
        qsizetype lines = 0;
        qsizetype stepLists = 0;
        QHash<QDate, std::shared_ptr<const std::vector<char>>> inForceByDay;
    };

    void add(QHash<QString, std::vector<int>> &index, const QString &key, int position);
    template<typename Key>
    static void join(QHash<Key, std::vector<int>> &into, const QHash<Key, std::vector<int>> &from,
                     int offset);

    QList<PricingItem> m_own;
    std::vector<std::shared_ptr<const PricingRuleSet>> m_parts;
    std::vector<const PricingItem *> m_rules;
    std::vector<SellPricingDefineDiscountStep> m_steps;
    std::vector<int> m_everyProduct;
    QHash<QString, std::vector<int>> m_byVariant;
    QHash<QString, std::vector<int>> m_byProduct;
    QHash<QString, std::vector<int>> m_byTree;
    QHash<QString, std::vector<int>> m_byAuxSort;
    // The rules that name a row, by it and all of them for a line without one.
    QHash<qint64, std::vector<int>> m_byRow;
    std::vector<int> m_everyRow;
    // Whether a rule names a row: only then does a line's row id decide.
    bool m_rowBound = false;
    std::unique_ptr<Matches> m_matches = std::make_unique<Matches>();
};

class PricingRuleSet::KeptLine {
    friend class PricingRuleSet;
    struct Steps {
        QDate offerDay;
        double quantity = 0.0;
        QList<SellPricingDefineDiscountStep> steps;
    };
    LineFacts m_facts;
    std::vector<int> m_matches;
    // Guarded by the set's mutex.
    std::vector<Steps> m_steps;
};

// One list's rules, converted and prepared at one instant and kept while the
// database is unchanged. They serve a call at another instant as long as no
// rule's publish time lies between the two: their tests then answer alike.
struct KeptRuleSet {
    std::shared_ptr<const PricingRuleSet> rules;
    // The list's priceApply the rules were converted with.
    qint64 priceApply = 0;
    qint64 preparedAtMsecs = 0;
    // The readable publish times, ascending.
    std::vector<qint64> publishMsecs;

    static KeptRuleSet prepare(const QList<SellPriceItemBrief> &rows, qint64 priceApply,
                               const QDateTime &now, RuleDates::ReadCache &reads);
    bool servesAt(qint64 nowMsecs) const;
};
