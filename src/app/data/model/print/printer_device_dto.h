#pragma once

#include "data/common/record_fields.h"
#include "data/model/print/job_list_print_model.h"

#include <QList>

#include <optional>

// A printer of a preparation point. Its location is not part of its
// identity: one printer serving two points with other templates, copies or
// paper counts as two.
class PrinterDeviceDTO : public JsonRecord<PrinterDeviceDTO> {
public:
    std::optional<QString> deviceId;
    std::optional<QString> name;
    std::optional<QString> model;
    // An ExtraPrinterType name.
    std::optional<QString> port;
    // The address; a text for network printers, any value otherwise.
    std::optional<Json> settings;
    std::optional<QString> location;
    // A PrinterModeTypes name.
    std::optional<QString> instructionSet;
    std::optional<qint64> paperWidth;
    std::optional<bool> active;
    std::optional<QString> templateIdentityCode;
    std::optional<qint64> printCount;

    bool operator==(const PrinterDeviceDTO &other) const;

    static const RecordSchema<PrinterDeviceDTO> &schema();
};

size_t qHash(const PrinterDeviceDTO &device, size_t seed = 0);

// A preparation point with its active printers.
struct PrinterLocationDTO {
    std::optional<QString> locationCode;
    std::optional<QString> templateIdentityCode;
    std::optional<qint64> printCount;
    std::optional<qint64> paperWidth;
    std::optional<bool> active;
    QList<PrinterDeviceDTO> devices;
};

// One printer with the lines it prints.
class PrinterDeviceGroupProductModel : public JsonRecord<PrinterDeviceGroupProductModel> {
public:
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> model;
    std::optional<QString> port;
    std::optional<Json> settings;
    std::optional<QString> instructionSet;
    std::optional<QString> templateIdentityCode;
    std::optional<qint64> printCount;
    std::optional<qint64> paperWidth;
    std::optional<bool> showDesc1;
    std::optional<bool> showDesc2;
    std::optional<QList<JobListPrintItemModel>> items;
    // Filled per printer; not part of the key/value form.
    QList<JobListPrintCategoryModel> categories;

    static const RecordSchema<PrinterDeviceGroupProductModel> &schema();
};

// The printer kinds the job-list set-up offers.
enum class PrinterModel { tickerPrinter };

QString printerModelText(PrinterModel model);

extern template class RecordSchema<PrinterDeviceDTO>;
extern template class RecordSchema<PrinterDeviceGroupProductModel>;
