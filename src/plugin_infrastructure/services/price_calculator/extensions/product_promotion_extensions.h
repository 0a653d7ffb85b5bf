#pragma once

#include "data/products/product_promotion_dto.h"
#include "services/price_calculator/model/sell_price_offer_calc_dto.h"

#include <QDateTime>
#include <QHash>

#include <optional>

// The tiers of the product promotions of one pricing run, their dates read
// once; a tier with an unreadable date is logged once and never in force.
class ProductPromotionExtensions {
public:
    // The steps of the promotion's tiers in force for the line's variant.
    QList<SellPricingDefineDiscountStep> conditionValidate(const ProductPromotionMainDTO &promotion,
                                                           const QDate &offerDay,
                                                           const std::optional<QString> &matInCode);

private:
    // Local days.
    struct TierDates {
        std::optional<QDate> effectStart;
        std::optional<QDate> effectEnd;
        bool unreadable = false;
    };
    const TierDates &datesOf(const ProductPromotionItemDTO &item);

    QHash<const ProductPromotionItemDTO *, TierDates> m_dates;
};
