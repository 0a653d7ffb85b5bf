#pragma once

#include "data/printer/printer_location_brief.h"
#include "dataservices/generic_data_provider.h"

// The data service of the printer locations.
class PrinterLocationDataService : public GenericDataProvider<PrinterLocationBrief> {
public:
    // From the cloud its answer as it is; stored ones answer success, without
    // data when the query failed.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<PrinterLocationBrief>>>
    listPrinterLocations(bool isFromCloud = false);
};
