#pragma once

#include "data/printer/printer_location_product_brief.h"
#include "dataservices/generic_data_provider.h"

// The data service of which products print at which printer location.
class PrinterLocationProductDataService : public GenericDataProvider<PrinterLocationProductBrief> {
public:
    // From the cloud its answer as it is; stored ones only those not
    // stopped, success without data when none is left.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<PrinterLocationProductBrief>>>
    getPrinterLocationProduct(bool isFromCloud = false);
};
