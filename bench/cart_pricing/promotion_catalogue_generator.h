#pragma once

#include "data/common/table_define.h"
#include "services/price_calculator/model/sell_bill_price_main_req.h"
#include "services/price_calculator/model/sell_price_offer_dto.h"
#include "services/promotion_calculator/model/sell_promotion_offer_dto.h"

#include <sqlite3.h>

#include <functional>
#include <vector>

// The sell promotions of the benchmark's shop, beside its priced products.
namespace PromotionCatalogueGenerator {

// The promotion tables the generator fills.
std::vector<TableDefine> tableDefines();

// 500 promotions in 10 groups with their rules, rewards and about 5,000
// scope rows over the shop's categories, auxiliary categories and products;
// productCode names product i.
void fill(sqlite3 *db, int products, quint64 seed, const std::function<QString(int)> &productCode);

// The promotion request of a priced cart, as the sales screen builds it:
// each line's amount is its agreement amount, without GST at 10 %.
SellPromotionOfferDTO requestOf(const SellBillPriceMainReq &cart,
                                const QList<SellPriceOfferDTO> &prices);

} // namespace PromotionCatalogueGenerator
