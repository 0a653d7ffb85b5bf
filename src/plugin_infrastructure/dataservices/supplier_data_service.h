#pragma once

#include "data/basic/supplier_brief.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/supplier_unique_query.h"

// The data service of the suppliers.
class SupplierDataService : public GenericDataProvider<SupplierBrief> {
public:
    // The first supplier linked to the query's department, or the first of
    // all without one; success without data when none is stored.
    [[nodiscard]] QCoro::Task<ApiResponse<SupplierBrief>>
    queryUniqueSupplier(SupplierUniqueQuery query);
};
