/*
 * Fetches which categories belong to which printer location; only the local branch passes through
 * activeRowsOf, so cloud rows may include stopped ones.
 */
#include "printer_location_category_data_service.h"

#include "dataservices/cloud_list.h"

QCoro::Task<ApiResponse<QList<PrinterLocationCategoryBrief>>>
PrinterLocationCategoryDataService::getPrinterLocationCategory(bool isFromCloud)
{
    if (isFromCloud)
        co_return co_await cloudListAsync<PrinterLocationCategoryBrief>(
            QStringLiteral("data/printer-location-category"));
    const ApiResponse<QList<PrinterLocationCategoryBrief>> rows = co_await queryListAsync();
    co_return activeRowsOf(rows);
}
