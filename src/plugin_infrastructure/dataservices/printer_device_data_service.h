#pragma once

#include "data/printer/printer_device_brief.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/boolean_result.h"

// The data service of the shop's job-list printers.
class PrinterDeviceDataService : public GenericDataProvider<PrinterDeviceBrief> {
public:
    // From the cloud its answer as it is; stored ones answer success, without
    // data when the query failed.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<PrinterDeviceBrief>>>
    getPrinterDevices(bool isFromCloud = false);
    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>>
    addPrinterDevice(PrinterDeviceBrief device);
    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>> deletePrinterDevice(QString deviceId);

protected:
    // Adds the device or updates the stored one of its `deviceId`, keeping
    // the stored `productId` and `vendorId`. A failed look-up or write
    // answers "1001" and writes nothing further.
    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>>
    _insertOrUpdate(PrinterDeviceBrief device);
};
