#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One stock-keeping unit (a product's variant) as the cloud describes it:
// names, units, prices and stock figures.
class MaterialSkuInfoDTO : public JsonRecord<MaterialSkuInfoDTO> {
public:
    std::optional<QString> matInCode;
    std::optional<QString> materialCode;
    std::optional<QString> identityCode;
    std::optional<QString> materialName;
    std::optional<QString> materialName2;
    std::optional<QString> materialName3;
    std::optional<QString> materialName4;
    // Read, never written.
    std::optional<QString> simpleMaterialDescription;
    // Read, never written.
    std::optional<QString> colorName;
    // The unit flagged "isHSUnit" among the product's units.
    std::optional<QString> hsUnitCode;
    std::optional<QString> hsUnitName;
    // The cloud's spelling.
    std::optional<double> hsUnitRadio;
    std::optional<QString> barcode;
    std::optional<QString> materialSortCode;
    std::optional<QString> materialSortName;
    std::optional<QString> model;
    std::optional<double> consultPurchasePrice;
    std::optional<double> consultSalePrice;
    std::optional<double> wholeSalePrice;
    std::optional<double> costPrice;
    std::optional<QString> imagePathUrl;
    std::optional<double> incomingQuantity;
    std::optional<double> onHandQuantity;
    std::optional<double> committedQuantity;
    std::optional<double> reservedQuantity;
    std::optional<double> damagedQuantity;
    std::optional<double> safetyStockQuantity;
    std::optional<double> qualityControlQuantity;
    std::optional<double> availableQuantity;
    std::optional<double> unavailableQuantity;
    // Read from true or 1; written as the text "1" or "0".
    bool includeGst = false;
    std::optional<double> gstRate;

    static const RecordSchema<MaterialSkuInfoDTO> &schema();
};

extern template class RecordSchema<MaterialSkuInfoDTO>;
