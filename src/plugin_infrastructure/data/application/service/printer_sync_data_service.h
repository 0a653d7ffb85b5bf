#pragma once

#include "data/application/service/lenient_list_reader.h"
#include "data/application/service/pending_upload.h"
#include "data/common/latest_search.h"
#include "data/printer/printer_device_brief.h"
#include "data/printer/printer_location_brief.h"
#include "data/printer/printer_location_category_brief.h"
#include "data/printer/printer_location_product_brief.h"

#include <qcoro/qcorotask.h>

// The printer locations and their category and product assignments as the
// cloud holds them. Printer devices set up on a terminal stay on it: their
// upload sends nothing.
class PrinterSyncDataService {
public:
    [[nodiscard]] static QCoro::Task<ApiResponse<LenientListReader::Result<PrinterLocationBrief>>>
    cloudListSyncPrinterLocations(LatestSearch search);
    // The cloud names the category in itemCode; it is answered as categoryCode.
    [[nodiscard]] static QCoro::Task<
        ApiResponse<LenientListReader::Result<PrinterLocationCategoryBrief>>>
    cloudListSyncPrinterLocationCategory(LatestSearch search);
    // The cloud names the product in itemCode; it is answered as productCode.
    [[nodiscard]] static QCoro::Task<
        ApiResponse<LenientListReader::Result<PrinterLocationProductBrief>>>
    cloudListSyncPrinterLocationProduct(LatestSearch search);

    // Always "1001" without a request.
    [[nodiscard]] static QCoro::Task<ApiResponse<PrinterDeviceBrief>>
    syncPrinterDeviceToCloud(PendingUpload::Waiting<PrinterDeviceBrief> row);
};
