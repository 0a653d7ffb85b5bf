#pragma once

#include "data/products/material_sort_brief.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/material_sort_filter.h"

// The data service of the product categories.
class MaterialSortDataService : public GenericDataProvider<MaterialSortBrief> {
public:
    // The categories the product grid shows, sorted by name.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<MaterialSortBrief>>>
    queryMaterialSorts(MaterialSortFilter filter);

private:
    [[nodiscard]] QCoro::Task<QList<MaterialSortBrief>>
    queryLocally(std::optional<QStringList> salesChannels);
};
