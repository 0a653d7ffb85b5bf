/*
 * Lists printer locations from the cloud or local storage; the local branch rebuilds the answer
 * from its data alone, dropping any error message.
 */
#include "printer_location_data_service.h"

#include "dataservices/cloud_list.h"

QCoro::Task<ApiResponse<QList<PrinterLocationBrief>>>
PrinterLocationDataService::listPrinterLocations(bool isFromCloud)
{
    if (isFromCloud)
        co_return co_await cloudListAsync<PrinterLocationBrief>(
            QStringLiteral("data/printer-location"));
    const ApiResponse<QList<PrinterLocationBrief>> rows = co_await queryListAsync();
    co_return ApiResponse<QList<PrinterLocationBrief>>::success(rows.data);
}
