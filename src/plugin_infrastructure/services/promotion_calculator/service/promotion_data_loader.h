#pragma once

#include "data/products/material_info_aux_sort_brief.h"
#include "data/products/material_info_brief.h"
#include "provider/sqlite_connection.h"
#include "services/promotion_calculator/model/sell_promotion_offer_dto.h"
#include "services/promotion_calculator/service/promotion_data_set.h"

#include <qcoro/qcorotask.h>

// The load phase of a promotion call: the candidates with their parts and
// the product facts, a fixed number of statements in one job on the
// database thread inside one transaction.
class PromotionDataLoader {
public:
    [[nodiscard]] static QCoro::Task<PromotionDataSet> load(SellPromotionOfferDTO request,
                                                            QString effectDate);
    static PromotionDataSet loadOn(SqliteConnection &connection,
                                   const SellPromotionOfferDTO &request, const QString &effectDate);

    // Each product found, in the order read, with its auxiliary categories.
    static QList<SellPromotionOfferMaterialDTO>
    attachInfo(const QList<MaterialInfoBrief> &products,
               const std::optional<QList<MaterialInfoAuxSortBrief>> &auxSorts);
};
