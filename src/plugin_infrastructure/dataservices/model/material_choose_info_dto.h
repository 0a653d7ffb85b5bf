#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One product, unit and variant that a scanned code can stand for.
class MaterialChooseInfoDTO : public JsonRecord<MaterialChooseInfoDTO> {
public:
    std::optional<QString> identityCode;
    std::optional<QString> materialCode;
    std::optional<QString> materialName;
    std::optional<QString> materialName2;
    std::optional<QString> materialName3;
    std::optional<QString> materialName4;
    std::optional<QString> model;
    std::optional<double> gstRate;
    bool includeGST = false;
    std::optional<double> defaultSalesQty;
    bool openPrice = false;
    bool allowDiscount = false;
    std::optional<double> itemDiscountRate;
    std::optional<QString> unitCode;
    std::optional<QString> unitName;
    std::optional<double> unitRatio;
    std::optional<QString> hsUnitCode;
    std::optional<double> hsUnitRatio;
    std::optional<QString> matInCode;
    std::optional<QString> colorName;
    std::optional<QString> colorCode;
    // Left empty by the lookup; the sales screen fills it.
    std::optional<double> price;
    bool isColor = false;
    bool isShelfLife = false;
    std::optional<qint64> trackingType;
    // The cloud's spelling.
    bool allowCustomeName = false;

    // Name slot 2 to 4 when that name is filled, else the first name.
    QString getDescription(int index) const;

    static const RecordSchema<MaterialChooseInfoDTO> &schema();
};

extern template class RecordSchema<MaterialChooseInfoDTO>;
