#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One quantity tier of a product promotion.
class ProductPromotionItemDTO : public StoredRecord<ProductPromotionItemDTO> {
public:
    std::optional<qint64> promotionMainID;
    std::optional<qint64> promotionSubID;
    std::optional<qint64> calcType;
    std::optional<qint64> priceType;
    std::optional<double> quantity;
    std::optional<double> priceValue;
    std::optional<double> extendValue;
    // The cloud's spelling.
    std::optional<qint64> roudingType;
    bool keepWhenExceed = false;
    std::optional<QString> effectStartDate;
    std::optional<QString> effectEndDate;
    std::optional<QString> weekCodes;
    // The variants the tier is limited to; absent or empty means all. Its
    // TEXT column holds the list as JSON text.
    std::optional<QStringList> matInCodes;

    // Whether the tier applies on the offer date to the variant. An
    // unreadable date is logged once and answers false.
    bool isAvailable(const QString &offerDate, const std::optional<QString> &matInCode) const;

    static const RecordSchema<ProductPromotionItemDTO> &schema();
};

// A product promotion header, the parent of its tiers.
class ProductPromotionMainDTO : public StoredRecord<ProductPromotionMainDTO> {
public:
    std::optional<qint64> promotionMainID;
    // The sale kind's code as a plain integer (1 retail, 3 wholesale).
    std::optional<qint64> sellOperateType;
    // Empty means any department.
    std::optional<QString> deptCode;
    std::optional<QString> materialCode;
    std::optional<qint64> orderIndex;
    std::optional<QString> updateAt;
    bool isDeleted = false;
    // Present when the JSON carried them or the engine read them from their table.
    std::optional<QList<ProductPromotionItemDTO>> items;

    static const RecordSchema<ProductPromotionMainDTO> &schema();
};

extern template class RecordSchema<ProductPromotionItemDTO>;
extern template class RecordSchema<ProductPromotionMainDTO>;
