#pragma once

#include "data/products/dept_product_sales_channel_brief.h"
#include "dataservices/generic_data_provider.h"

// The data service of the sales-channel relations of products and categories.
class ProductSalesChannelDataService : public GenericDataProvider<DeptProductSalesChannelBrief> {
public:
    // The category relations of the given categories (all without codes) for
    // the channels, or for the point-of-sale channel when none are given.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<DeptProductSalesChannelBrief>>>
    listValidAsync(QStringList materialSortCodes, std::optional<QStringList> salesChannels);

    // The read listValidAsync makes.
    static QueryListArgs validQuery(const QStringList &materialSortCodes,
                                    const std::optional<QStringList> &salesChannels);
};
