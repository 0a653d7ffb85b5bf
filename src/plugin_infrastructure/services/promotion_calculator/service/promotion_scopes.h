#pragma once

#include "common/json.h"
#include "common/shared_json.h"
#include "data/products/sell_promotion_dto.h"
#include "services/promotion_calculator/model/sell_promotion_offer_material_dto.h"
#include "utils/decimal.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

// The product scopes of a set of promotions, turned once into sets of code
// ids, so that the many calls over an unchanged set neither trim nor hash a
// scope's codes again. Codes compare as StringExtensions::equalsField does:
// trimmed, letter case counting, absent and empty alike.
namespace PromotionScopeCodes {

// A code as equalsField sees it: absent, the empty text, or the id of its
// trimmed text (-1 for a text no scope names).
struct CodeKey {
    int id = -1;
    bool absent = true;
    bool exactEmpty = false;
};

// The trimmed texts of every scope code, each with its id.
class CodeTable {
public:
    int add(const QString &trimmed);
    CodeKey known(const std::optional<QString> &text) const;
    // The id of the empty text, -1 when no scope names one.
    int emptyId() const { return m_ids.value(QString(), -1); }
    int size() const { return int(m_ids.size()); }

private:
    QHash<QString, int> m_ids;
};

// The codes of one kind in a scope.
struct CodeSet {
    // The ids named, ascending, each once.
    std::vector<int> ids;
    bool any = false;
    bool hasAbsent = false;
    bool hasExactEmpty = false;

    bool has(int id) const;
    // equalsField against any member; emptyId is the table's.
    bool contains(const CodeKey &k, int emptyId) const;
};

struct Scope {
    bool hasItems = false;
    CodeSet sorts, auxSorts, products;
};

struct RuleScopes {
    Scope among, except;
    // The rule's thresholds as the count reads them: whether either is above
    // 0, and those that take part, as decimals.
    bool counts = false;
    std::optional<Decimal> minQuantity, minAmount;
};

struct RewardScopes {
    Scope among, except;
    // The scopes as a grant writes them, shared by every grant.
    std::optional<SharedJson> amongJson, exceptJson;
    // The reward's figures as decimals.
    Decimal priceValue, quantityRewarded;
    std::optional<Decimal> maxDiscountAmount; // when above 0
};

struct PromotionParts {
    std::vector<RuleScopes> rules;
    std::vector<RewardScopes> rewards;
    // Neither invalid nor deleted.
    bool live = false;
    // The id in the department table of the trimmed department the
    // promotion is limited to; none for a promotion of every department.
    std::optional<int> dept;
};

// One entry per promotion, in list order, and per rule and reward of each.
struct Prepared {
    CodeTable codes;
    // The trimmed departments the promotions name.
    CodeTable depts;
    std::vector<PromotionParts> promotions;
    // The promotions group after group, the groups in order of first
    // appearance (no group walks as group 0), each in list order: those of
    // the g-th are byGroup[groupStarts[g]] up to byGroup[groupStarts[g + 1]].
    std::vector<int> byGroup;
    std::vector<int> groupStarts;
    // The promotions whose first condition takes only lines of codes it
    // names, listed under each such code's id, per kind (sorts, auxiliary
    // sorts, products): a call walks only those its lines' codes name,
    // besides the promotions walked whatever the lines.
    std::array<std::vector<std::vector<int>>, 3> byFirstCondition;
    std::vector<int> walkedAlways;

    static std::shared_ptr<const Prepared> of(const QList<SellPromotionDTO> &promotions);
    // Whether these are the scopes of that very list (not of a copy that
    // was changed since).
    bool isFor(const QList<SellPromotionDTO> &list) const
    {
        return list.constData() == m_source.constData() && list.size() == m_source.size();
    }

private:
    // Held, so that its storage is not reused by another list.
    QList<SellPromotionDTO> m_source;
};

// The codes of each product's facts as one Prepared's table knows them, so
// that a call finds a line's codes by one look-up of its product code.
class ProductCodes {
public:
    struct Product {
        CodeKey material, sort;
        std::vector<CodeKey> auxSorts;
    };

    static std::shared_ptr<const ProductCodes>
    of(const QList<SellPromotionOfferMaterialDTO> &facts,
       const std::shared_ptr<const Prepared> &scopes);
    // Whether these are the codes of that very list in that very table.
    bool isFor(const QList<SellPromotionOfferMaterialDTO> &facts, const Prepared &scopes) const
    {
        return facts.constData() == m_source.constData() && facts.size() == m_source.size() &&
               &scopes == m_scopes.get();
    }
    // The first product of that exact code; none without one.
    const Product *find(const std::optional<QString> &code) const;

private:
    QHash<QString, int> m_byCode;
    std::vector<Product> m_products;
    // Both held, so that their storage is not reused.
    QList<SellPromotionOfferMaterialDTO> m_source;
    std::shared_ptr<const Prepared> m_scopes;
};

} // namespace PromotionScopeCodes
