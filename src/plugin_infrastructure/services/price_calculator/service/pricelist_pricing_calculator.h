#pragma once

#include "services/price_calculator/model/sell_bill_price_main_req.h"
#include "services/price_calculator/service/pricing_data_set.h"
#include "services/price_calculator/service/pricing_rule_index.h"
#include "services/price_calculator/service/sell_pricing_calculator.h"

#include <QDate>
#include <QHash>

#include <memory>
#include <vector>

// The lines' offer days of one pricing run, shared by its kinds: each text
// is read once, as every reading converts local time.
class OfferDays {
public:
    // Absent (logged) when the text cannot be read, so that no rule is in
    // force. A missing offer date fails the run.
    std::optional<QDate> of(const std::optional<QString> &offerDate);

private:
    QHash<QString, std::optional<QDate>> m_days;
};

// Prices the lines that no family priced by the customer's promotion lists,
// then the order's list or the default list; also resolves based-on rules.
// One per pricing run, over its data set.
class PricelistPricingCalculator {
public:
    PricelistPricingCalculator(const SellBillPriceMainReq &request, const PricingDataSet &data,
                               OfferDays &offerDays);

    QList<SellPriceOfferCalcDTO> calculatePricing(const std::vector<SellPriceOfferRequest *> &lines);

    // All rules that may apply to the request, in tried order.
    const PricingRuleSet &listInitPricingItems();
    // The rules of one usable list; empty for a list the department may not use.
    std::shared_ptr<const PricingRuleSet>
    getSellPriceItemsByPricelist(const std::optional<QString> &deptCode,
                                 const std::optional<SellPriceMainBrief> &list);
    static bool isAvailablePricelist(const std::optional<QString> &deptCode,
                                     const SellPriceMainBrief &list);
    // The steps of the rules that match the line and are in force.
    std::optional<SellPricingDefineDTO> listMatchedPriceSub(const SellPriceOfferRequest &line,
                                                            const PricingRuleSet &rules) const;
    // The resolver of based-on rules.
    std::optional<SellPricingDefineDTO> getSellPriceItems(const QString &deptCode,
                                                          SellOperateTypeEnum operateType,
                                                          SellPriceOfferRequest &line,
                                                          qint64 baseOnPriceID);
    BaseOnPricesGetter resolver();

    // The ids of a customer's promotion lists: its own, then the generic
    // ones it does not hold yet.
    static QStringList resetPromotionIDs(const CustomerBrief &customer,
                                         const QList<SellPriceMainBrief> &genericLists);

private:
    const SellBillPriceMainReq &m_request;
    const PricingDataSet &m_data;
    OfferDays &m_offerDays;
    std::shared_ptr<const PricingRuleSet> m_initRules;
    // Rules converted once per list and run.
    QHash<qint64, std::shared_ptr<const PricingRuleSet>> m_listRules;
    RuleDates::ReadCache m_dateReads;
};
