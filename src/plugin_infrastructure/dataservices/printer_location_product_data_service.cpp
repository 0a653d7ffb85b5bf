/*
 * Fetches which products belong to which printer location, filtering stored rows through
 * activeRowsOf but handing on the cloud's answer without that filter.
 */
#include "printer_location_product_data_service.h"

#include "dataservices/cloud_list.h"

QCoro::Task<ApiResponse<QList<PrinterLocationProductBrief>>>
PrinterLocationProductDataService::getPrinterLocationProduct(bool isFromCloud)
{
    if (isFromCloud)
        co_return co_await cloudListAsync<PrinterLocationProductBrief>(
            QStringLiteral("data/printer-location-product"));
    const ApiResponse<QList<PrinterLocationProductBrief>> rows = co_await queryListAsync();
    co_return activeRowsOf(rows);
}
