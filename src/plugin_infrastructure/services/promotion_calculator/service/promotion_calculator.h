#pragma once

#include "data/business/sell_promotion_reward_result.h"
#include "data/products/rule_dates.h"
#include "data/products/sell_promotion_enums.h"
#include "services/promotion_calculator/model/sell_promotion_offer_dto.h"
#include "services/promotion_calculator/service/promotion_data_set.h"

#include <qcoro/qcorotask.h>

// The promotion rewards one order earns, from the local tables: each group
// of promotions walked by priority under the account's reward policy. A new
// calculator serves each request.
class PromotionCalculator {
public:
    // The rewards list is always present. Failures are not caught here: a
    // line without product code, a failed read of auxiliary categories.
    [[nodiscard]] QCoro::Task<SellPromotionRewardResult>
    calcPromotion(SellPromotionOfferDTO request);
    // The same answer from data PromotionDataLoader::loadOn read for the
    // request on effectDate().
    static SellPromotionRewardResult calcLoaded(const SellPromotionOfferDTO &request,
                                                const PromotionDataSet &data);
    // The instant the promotions are judged at.
    static QString effectDate(const QDateTime &now = RuleDates::now());

    // The compute phase: no I/O, no clock, no options.
    static SellPromotionRewardResult compute(const SellPromotionOfferDTO &request,
                                             const PromotionDataSet &data,
                                             SellPromotionActivePolicyEnum policy);
};
