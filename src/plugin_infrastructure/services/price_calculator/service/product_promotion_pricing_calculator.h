#pragma once

#include "services/price_calculator/model/sell_bill_price_main_req.h"
#include "services/price_calculator/service/pricing_data_set.h"
#include "services/price_calculator/service/sell_pricing_calculator.h"
#include "provider/sqlite_connection.h"

#include <vector>

class OfferDays;

// Prices the lines that no price list priced by their product's own tiers.
class ProductPromotionPricingCalculator {
public:
    ProductPromotionPricingCalculator(const SellBillPriceMainReq &request,
                                      const PricingDataSet &data, OfferDays &offerDays);

    QList<SellPriceOfferCalcDTO> calculatePricing(const std::vector<SellPriceOfferRequest *> &lines);

    // The products' promotions of the sale kind, a department's before those
    // for every department, each with its tiers, larger quantities first:
    // two statements for all products. Absent when none is found.
    static std::optional<QList<ProductPromotionMainDTO>>
    readActiveByMaterialCodesSort(SqliteConnection &connection, SellOperateTypeEnum operateType,
                                  const QStringList &materialCodes,
                                  const std::optional<QString> &deptCode);
    static QStringList batchedStatements();

private:
    const SellBillPriceMainReq &m_request;
    const PricingDataSet &m_data;
    OfferDays &m_offerDays;
};
