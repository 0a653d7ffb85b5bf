#pragma once

#include "data/printer/printer_location_category_brief.h"
#include "dataservices/generic_data_provider.h"

// The data service of which categories print at which printer location.
class PrinterLocationCategoryDataService
    : public GenericDataProvider<PrinterLocationCategoryBrief> {
public:
    // From the cloud its answer as it is; stored ones only those not
    // stopped, success without data when none is left.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<PrinterLocationCategoryBrief>>>
    getPrinterLocationCategory(bool isFromCloud = false);
};
