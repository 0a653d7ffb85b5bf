#pragma once

#include "data/products/material_info_aux_sort_brief.h"
#include "data/products/material_info_brief.h"
#include "provider/sqlite_connection.h"
#include "services/promotion_calculator/model/sell_promotion_offer_dto.h"
#include "services/promotion_calculator/service/promotion_data_set.h"

#include <QHash>

#include <qcoro/qcorotask.h>

#include <optional>

// The load phase of a promotion call: the candidates with their parts and
// the product facts, a fixed number of statements in one job on the
// database thread inside one transaction.
class PromotionDataLoader {
public:
    [[nodiscard]] static QCoro::Task<PromotionDataSet> load(SellPromotionOfferDTO request,
                                                            QString effectDate);
    static PromotionDataSet loadOn(SqliteConnection &connection,
                                   const SellPromotionOfferDTO &request, const QString &effectDate);

    // What loadOn reads of a request, the day aside: data loaded for one
    // request serves, on the same day, every request these reads serve. The
    // day decides the promotions in force, as for the kept ones.
    class Reads {
    public:
        // Of the data loadOn loaded for the request; none for a request with
        // a line without product code: its failure names its row.
        static std::optional<Reads> of(const SellPromotionOfferDTO &request,
                                       const PromotionDataSet &data);
        bool serve(const SellPromotionOfferDTO &request) const;

    private:
        std::optional<QString> m_deptCode;
        std::optional<SellOperateTypeEnum> m_operateType;
        // The products in the order of their first line.
        QStringList m_products;
    };

    // Each product found, in the order read, with its auxiliary categories.
    static QList<SellPromotionOfferMaterialDTO>
    attachInfo(const QList<MaterialInfoBrief> &products,
               const std::optional<QList<MaterialInfoAuxSortBrief>> &auxSorts);
};
