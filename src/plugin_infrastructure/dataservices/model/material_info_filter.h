#pragma once

#include "data/common/record_fields.h"
#include "data/products/product_among_dto.h"

#include <optional>

// The product search of the product grid, selector and menu editor.
class MaterialInfoFilter : public JsonRecord<MaterialInfoFilter> {
public:
    std::optional<QString> searchText;
    std::optional<QString> deptCode;
    // The category and every category below it.
    std::optional<QString> materialSortTreeCode;
    qint64 pageIndex = 0;
    qint64 fetchPageCount = 1;
    // 100 when empty; the search keeps that value in the filter.
    std::optional<qint64> pageSize;
    std::optional<bool> showOnPos;
    // True includes stopped products.
    std::optional<bool> stopFlag;
    // Present, even empty, joins the products' channel relations.
    std::optional<QStringList> salesChannels;
    std::optional<QStringList> channelIdentityCodes;
    std::optional<QStringList> materialCodes;
    std::optional<ProductAmongDTO> productAmong;
    std::optional<ProductAmongDTO> exceptProductAmong;

    static const RecordSchema<MaterialInfoFilter> &schema();
};

extern template class RecordSchema<MaterialInfoFilter>;
