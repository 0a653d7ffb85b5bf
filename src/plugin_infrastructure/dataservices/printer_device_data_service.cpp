/*
 * Lists, saves and deletes printers, with the list taken from the cloud or from local storage.
 * Saving reads the stored devices first to choose between insert and update; saving and deleting
 * both report success through done().
 */
#include "printer_device_data_service.h"

#include "dataservices/cloud_list.h"

namespace {

ApiResponse<BooleanResult> done()
{
    BooleanResult result;
    result.result = true;
    return ApiResponse<BooleanResult>::success(std::move(result));
}

} // namespace

QCoro::Task<ApiResponse<QList<PrinterDeviceBrief>>>
PrinterDeviceDataService::getPrinterDevices(bool isFromCloud)
{
    if (isFromCloud)
        co_return co_await cloudListAsync<PrinterDeviceBrief>(
            QStringLiteral("data/printer-device"));
    const ApiResponse<QList<PrinterDeviceBrief>> rows = co_await queryListAsync();
    // Only the data is carried over, so a caller cannot tell a failed query from the status and
    // has to check whether data is present.
    co_return ApiResponse<QList<PrinterDeviceBrief>>::success(rows.data);
}

QCoro::Task<ApiResponse<BooleanResult>>
PrinterDeviceDataService::addPrinterDevice(PrinterDeviceBrief device)
{
    co_return co_await _insertOrUpdate(std::move(device));
}

QCoro::Task<ApiResponse<BooleanResult>>
PrinterDeviceDataService::_insertOrUpdate(PrinterDeviceBrief device)
{
    const ApiResponse<QList<PrinterDeviceBrief>> stored = co_await queryListAsync();
    if (!stored.isSuccess())
        co_return ApiResponse<BooleanResult>::failure(stored.message);

    std::optional<PrinterDeviceBrief> found;
    if (stored.data) {
        for (const PrinterDeviceBrief &row : *stored.data) {
            // Both ids are optional and two unset ones compare equal, so a device without an id
            // matches a stored row without one.
            if (row.deviceId == device.deviceId) {
                found = row;
                break;
            }
        }
    }

    ApiResponse<int> written;
    if (!found) {
        written = co_await addAsync(std::move(device));
    } else {
        // Starting from the stored row preserves the fields not assigned below. Those assigned
        // take the incoming value even when it is unset, so callers must pass a complete device. A
        // new field of the brief has to be added here to be updated.
        PrinterDeviceBrief row = *found;
        row.deviceId = device.deviceId;
        row.name = device.name;
        row.model = device.model;
        row.port = device.port;
        row.settings = device.settings;
        row.instructionSet = device.instructionSet;
        row.location = device.location;
        row.active = device.active;
        row.syncStatus = 1;
        // The id is copied out first, because argument evaluation order is unspecified and the row
        // is moved in the same call.
        const QString id = row.deviceId.value_or(QString());
        written = co_await updateAsync(std::move(row), id);
    }
    if (!written.isSuccess())
        co_return ApiResponse<BooleanResult>::failure(written.message);
    co_return done();
}

QCoro::Task<ApiResponse<BooleanResult>>
PrinterDeviceDataService::deletePrinterDevice(QString deviceId)
{
    const ApiResponse<int> removed = co_await removeByIdAsync(std::move(deviceId));
    // A missing count is taken as 0, so a failed delete and an id that matches no row give the
    // same failure.
    if (removed.data.value_or(0) < 1)
        co_return ApiResponse<BooleanResult>::failure(
            QStringLiteral("Failed to delete printer device."));
    co_return done();
}
