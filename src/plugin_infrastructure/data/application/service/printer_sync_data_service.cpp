#include "printer_sync_data_service.h"

#include "data/application/service/generic_pull.h"
#include "utils/text_tables.h"

QCoro::Task<ApiResponse<LenientListReader::Result<PrinterLocationBrief>>>
PrinterSyncDataService::cloudListSyncPrinterLocations(LatestSearch search)
{
    auto task = GenericPull::fetch<PrinterLocationBrief>(
        QStringLiteral("datasync/printer-location"), search.toJson());
    co_return co_await task;
}

QCoro::Task<ApiResponse<LenientListReader::Result<PrinterLocationCategoryBrief>>>
PrinterSyncDataService::cloudListSyncPrinterLocationCategory(LatestSearch search)
{
    auto task = GenericPull::fetch<PrinterLocationCategoryBrief>(
        QStringLiteral("datasync/printer-location-category"), search.toJson());
    auto reply = co_await task;
    if (reply.isSuccess() && reply.data) {
        for (PrinterLocationCategoryBrief &row : reply.data->items)
            row.categoryCode = row.itemCode;
    }
    co_return reply;
}

QCoro::Task<ApiResponse<LenientListReader::Result<PrinterLocationProductBrief>>>
PrinterSyncDataService::cloudListSyncPrinterLocationProduct(LatestSearch search)
{
    auto task = GenericPull::fetch<PrinterLocationProductBrief>(
        QStringLiteral("datasync/printer-location-product"), search.toJson());
    auto reply = co_await task;
    if (reply.isSuccess() && reply.data) {
        for (PrinterLocationProductBrief &row : reply.data->items)
            row.productCode = row.itemCode;
    }
    co_return reply;
}

QCoro::Task<ApiResponse<PrinterDeviceBrief>>
PrinterSyncDataService::syncPrinterDeviceToCloud(PendingUpload::Waiting<PrinterDeviceBrief>)
{
    co_return ApiResponse<PrinterDeviceBrief>::failure(
        Texts::lookup(QStringLiteral("printer_device_upload_unsupported")));
}
