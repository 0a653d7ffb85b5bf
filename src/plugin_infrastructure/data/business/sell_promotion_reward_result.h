#pragma once

#include "common/shared_json.h"
#include "data/common/record_fields.h"
#include "data/products/sell_promotion_enums.h"

#include <QList>

#include <optional>

// One reward an order earns from a sell promotion.
class SellPromotionRewardItemDTO : public JsonRecord<SellPromotionRewardItemDTO> {
public:
    std::optional<qint64> sellPromotionID;
    std::optional<qint64> rewardBuzId;
    std::optional<RewardTypeEnum> rewardType;
    std::optional<SellOperateTypeEnum> sellOperateType;
    std::optional<QString> sellPromotionName;
    std::optional<QString> descriptionOnOrder;
    std::optional<JsonNumber> amountDiscounted;
    std::optional<JsonNumber> quantityDiscounted;
    std::optional<JsonNumber> quantityRewarded;
    std::optional<JsonNumber> discountRateRewarded;
    std::optional<qint64> matchTimes;
    std::optional<JsonNumber> matchQuantity;
    std::optional<JsonNumber> matchAmount;
    // Row ids (orderSubID of the order's lines) joined by ",".
    std::optional<QString> matchConditionRowIDs;
    std::optional<QString> matchRewardRowIDs;
    // Product scopes of the granted items, kept as their JSON objects; the
    // rewards of one promotion share the promotion's copy.
    std::optional<SharedJson> amongRewarded;
    std::optional<SharedJson> exceptAmongRewarded;

    // The row ids as a list (a copy; an empty list when never set).
    QList<qint64> getMatchConditionRowIDs() const;
    QList<qint64> getMatchRewardRowIDs() const;
    // Sets the list and its text ("3,1,12", the empty text for no ids).
    void resetMatchConditionRowIDs(const QList<qint64> &rowIds);
    void resetMatchRewardRowIDs(const QList<qint64> &rowIds);
    // The reward rows of another reward, list and text shared, not joined again.
    void shareMatchRewardRowIDs(const SellPromotionRewardItemDTO &from);
    // quantityRewarded − quantityDiscounted, empty as 0.
    JsonNumber getSurplusQuantityRewarded() const;

    static const RecordSchema<SellPromotionRewardItemDTO> &schema();

private:
    // Working lists, never serialised; derived from the texts on reading.
    std::optional<QList<qint64>> m_matchConditionRowIDList;
    std::optional<QList<qint64>> m_matchRewardRowIDList;
};

// The rewards of one order, in the order the promotion engine made them.
class SellPromotionRewardResult : public JsonRecord<SellPromotionRewardResult> {
public:
    // No list and an empty list differ: only a list is written.
    std::optional<QList<SellPromotionRewardItemDTO>> rewards;

    // descriptionOnOrder of the first reward whose rewardBuzId, as decimal
    // text, equals `referBusinessID` by StringExtensions::equalsField.
    std::optional<QString> getRewardDesc(const std::optional<QString> &referBusinessID) const;
    // Surplus quantities of the free-item and discounted-purchase rewards.
    double getTotalPromotionSurplusQuantity() const;
    // amountDiscounted of the discount rewards.
    double getTotalPromotionDiscountAmount() const;

    static const RecordSchema<SellPromotionRewardResult> &schema();
};

extern template class RecordSchema<SellPromotionRewardItemDTO>;
extern template class RecordSchema<SellPromotionRewardResult>;
