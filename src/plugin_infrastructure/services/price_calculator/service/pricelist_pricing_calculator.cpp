/*
 * Prices lines from price lists. The rules of the customer's lists and of the order's list, or
 * else the default one, are joined once and matched against every line. Rules based on another
 * list come back through the resolver, which looks up that single list. Rule sets are kept by list
 * id and offer days by their text, so repeated lines and lists cost little.
 */
#include "pricelist_pricing_calculator.h"

#include "common/pos_error.h"
#include "data/products/rule_dates.h"

// Each text is parsed once and its day kept. An unreadable date is kept too, as no day, so it is
// logged once and not for every line that has it.
std::optional<QDate> OfferDays::of(const std::optional<QString> &offerDate)
{
    if (!offerDate)
        throw PosError(QStringLiteral("A price line has no offer date"));
    const auto it = m_days.constFind(*offerDate);
    if (it != m_days.constEnd())
        return *it;
    std::optional<QDate> day;
    try {
        // The day is taken in local time, since the same instant can fall on another date in UTC.
        day = RuleDates::read(*offerDate).toLocalTime().date();
    } catch (const RuleDates::UnreadableDate &failure) {
        RuleDates::logUnreadable(QStringLiteral("Every pricing rule"), failure);
    }
    m_days.insert(*offerDate, day);
    return day;
}

PricelistPricingCalculator::PricelistPricingCalculator(const SellBillPriceMainReq &request,
                                                       const PricingDataSet &data,
                                                       OfferDays &offerDays)
    : m_request(request)
    , m_data(data)
    , m_offerDays(offerDays)
{
}

QList<SellPriceOfferCalcDTO>
PricelistPricingCalculator::calculatePricing(const std::vector<SellPriceOfferRequest *> &lines)
{
    QList<SellPriceOfferCalcDTO> results;
    const PricingRuleSet &rules = listInitPricingItems();
    if (rules.isEmpty())
        return results;
    SellPricingCalculator calculator;
    calculator.baseOnPricesGetter = resolver();
    // Lines without a matching rule are missing from the results, so these may be fewer than the
    // lines.
    for (SellPriceOfferRequest *line : lines) {
        const std::optional<SellPricingDefineDTO> define = listMatchedPriceSub(*line, rules);
        if (define)
            results.append(calculator.calc(m_request.operateType, *line, line->hsQuantity, *define));
    }
    return results;
}

// Built on the first call and kept for the life of the calculator, so request and data must not
// change after that.
const PricingRuleSet &PricelistPricingCalculator::listInitPricingItems()
{
    if (m_initRules)
        return *m_initRules;
    std::vector<std::shared_ptr<const PricingRuleSet>> sets;
    for (const SellPriceMainBrief &list : m_data.customerLists)
        sets.push_back(getSellPriceItemsByPricelist(m_request.deptCode, list));
    if (!m_request.deptCode)
        throw PosError(QStringLiteral("A price request has no department"));
    std::shared_ptr<const PricingRuleSet> orderRules;
    // An id of 0 counts as no list, as does one that is unknown, invalid or deleted.
    if (m_request.priceID.value_or(0) != 0) {
        const auto it = m_data.lists.constFind(*m_request.priceID);
        if (it != m_data.lists.constEnd() && !it->invalid && !it->isDeleted)
            orderRules = getSellPriceItemsByPricelist(m_request.deptCode, *it);
    }
    // The default list also steps in when the order's list is there but yields no rules; the two
    // are never joined.
    if (!orderRules || orderRules->isEmpty())
        orderRules = getSellPriceItemsByPricelist(m_request.deptCode, m_data.defaultList);
    // Comes after the customer's lists, so the joined set is given their rules first.
    sets.push_back(orderRules);
    m_initRules = PricingRuleSet::joinedShared(sets);
    return *m_initRules;
}

std::shared_ptr<const PricingRuleSet>
PricelistPricingCalculator::getSellPriceItemsByPricelist(const std::optional<QString> &deptCode,
                                                         const std::optional<SellPriceMainBrief> &list)
{
    static const auto s_none = std::make_shared<const PricingRuleSet>();
    // Availability depends on the department, but the kept sets are found by id alone, so it is
    // checked before each lookup.
    if (!list || !list->priceID || !isAvailablePricelist(deptCode, *list))
        return s_none;
    const qint64 id = *list->priceID;
    if (const auto it = m_listRules.constFind(id); it != m_listRules.constEnd())
        return *it;
    // A set that came with the data is taken only if it was made for the same priceApply and still
    // serves at the data's time; otherwise the rules are built from the rows.
    if (const auto kept = m_data.ruleSets.constFind(id);
        kept != m_data.ruleSets.constEnd() && kept->priceApply == list->priceApply.value_or(0) &&
        kept->servesAt(m_dateReads.epochMsecsOf(m_data.now))) {
        m_listRules.insert(id, kept->rules);
        return kept->rules;
    }
    QList<PricingItem> items;
    const auto rows = m_data.rules.constFind(id);
    if (rows != m_data.rules.constEnd()) {
        items.reserve(rows->size());
        for (const SellPriceItemBrief &row : *rows) {
            PricingItem item = row.convertToPricingItem(list->priceApply.value_or(0));
            item.prepare(m_data.now, &m_dateReads);
            items.append(std::move(item));
        }
    }
    auto rules = std::make_shared<const PricingRuleSet>(std::move(items));
    // A list without rows is kept as well, as an empty set, so it isn't built again.
    m_listRules.insert(id, rules);
    return rules;
}

bool PricelistPricingCalculator::isAvailablePricelist(const std::optional<QString> &deptCode,
                                                      const SellPriceMainBrief &list)
{
    if (list.invalid || list.isDeleted)
        return false;
    // A list without a department holds for all of them.
    return !list.deptCode || list.deptCode->isEmpty() || list.deptCode == deptCode;
}

std::optional<SellPricingDefineDTO>
PricelistPricingCalculator::listMatchedPriceSub(const SellPriceOfferRequest &line,
                                                const PricingRuleSet &rules) const
{
    // Matching comes before the date, so a missing offer date throws only for a line that some
    // rule matches.
    const std::shared_ptr<PricingRuleSet::KeptLine> kept = rules.keptLine(line);
    if (!PricingRuleSet::matchesAny(*kept))
        return std::nullopt;
    const std::optional<QDate> offer = m_offerDays.of(line.offerDate);
    if (!offer)
        return std::nullopt;
    // Day and quantity can still rule out every match; the line then counts as unmatched.
    QList<SellPricingDefineDiscountStep> steps = rules.keptSteps(*kept, *offer, line.hsQuantity);
    if (steps.isEmpty())
        return std::nullopt;
    return SellPricingDefineDTO{std::move(steps)};
}

// Looks at the one list a rule is based on, not at the joined set. The operate type plays no part
// in the choice.
std::optional<SellPricingDefineDTO>
PricelistPricingCalculator::getSellPriceItems(const QString &deptCode, SellOperateTypeEnum,
                                              SellPriceOfferRequest &line, qint64 baseOnPriceID)
{
    const auto it = m_data.lists.constFind(baseOnPriceID);
    if (it == m_data.lists.constEnd() || it->invalid || it->isDeleted)
        return std::nullopt;
    return listMatchedPriceSub(line, *getSellPriceItemsByPricelist(deptCode, *it));
}

BaseOnPricesGetter PricelistPricingCalculator::resolver()
{
    // Captures this calculator, which must outlive every copy of the returned function.
    return [this](const QString &deptCode, SellOperateTypeEnum operateType,
                  SellPriceOfferRequest &line, qint64 baseOnPriceID) {
        return getSellPriceItems(deptCode, operateType, line, baseOnPriceID);
    };
}

// Joins both lists without repeating a generic id: a customer with "3,5" and generic lists 5 and 8
// gives 3, 5, 8. The customer's ids keep their order and come first.
QStringList PricelistPricingCalculator::resetPromotionIDs(const CustomerBrief &customer,
                                                          const QList<SellPriceMainBrief> &genericLists)
{
    QStringList own;
    if (customer.promotionPriceIDs)
        own = customer.promotionPriceIDs->split(QLatin1Char(','));
    QStringList generic;
    for (const SellPriceMainBrief &list : genericLists) {
        if (!list.invalid && list.priceID)
            generic.append(QString::number(*list.priceID));
    }
    if (generic.isEmpty())
        return own;
    if (own.isEmpty())
        return generic;
    for (const QString &id : generic) {
        if (!own.contains(id))
            own.append(id);
    }
    return own;
}
