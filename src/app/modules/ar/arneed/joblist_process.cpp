/*
 * Loads one bill, turns its lines into job list lines and routes them to printers, ending in one
 * set of print commands per printer with a template. _buildPrintDataModel reads the bill, print
 * log, account settings and routing tables, and leaves its results in the shared members model and
 * deviceGroups. buildFullTemplateTicketContent runs it when there is no model yet, then fills each
 * printer's template with that printer's lines. markJobListAsPrinted saves the log entry that a
 * later build reads for its printed flag, so it belongs after the printing.
 */
#include "joblist_process.h"

#include "common/clock.h"
#include "config/config_x_service.h"
#include "dataservices/print_log_data_service.h"
#include "dataservices/printer_device_data_service.h"
#include "dataservices/printer_location_category_data_service.h"
#include "dataservices/printer_location_data_service.h"
#include "dataservices/printer_location_product_data_service.h"
#include "modules/ar/arneed/arneed_print_support.h"
#include "common/pos_error.h"
#include "services/print/escpos/esc_pos_generator.h"
#include "services/print/template_helper/esc_template_helper.h"
#include "services/template/text_template_builder.h"
#include "utils/number_extensions.h"

#include <memory>

namespace {
namespace joblist_process {

using ArNeedPrint::filled;
using JsonNumbers::orZero;

constexpr qint64 jobRefundNeedType = 3;
constexpr qint64 jobListTemplateType = 5;
// Used both to look up and to save the print log; the two must agree, or a printed job list is not
// recognised later.
constexpr qint64 jobListPrintLog = 2;

// Paper width codes 1 to 5 are the paper sizes of those numbers; anything
// else is 80 mm.
int paperSizeOf(std::optional<qint64> widthCode)
{
    // A missing code becomes 0 and falls outside the range: 3 gives 3, while no code, 0 and 9 give
    // 6.
    const qint64 code = widthCode.value_or(0);
    return code >= 1 && code <= 5 ? int(code) : 6;
}

// One routing table's answer; a failed read counts as no table.
template<typename T> std::optional<QList<T>> tableOf(const ApiResponse<QList<T>> &answer)
{
    return answer.isSuccess() ? answer.data : std::nullopt;
}

// The tables are read once per build, so the lines of a bill are routed by the same state. A
// missing table acts like an empty one: it adds no assignment, location or printer and raises no
// error.
struct Routing {
    std::optional<QList<PrinterLocationBrief>> locations;
    std::optional<QList<PrinterLocationCategoryBrief>> categories;
    std::optional<QList<PrinterLocationProductBrief>> products;
    std::optional<QList<PrinterDeviceBrief>> devices;
};

// The active locations of the assigned codes, each with its active printers.
QList<PrinterLocationDTO> locationsOf(const QStringList &assignedCodes, const Routing &routing)
{
    QList<PrinterLocationDTO> chosen;
    for (const QString &code : assignedCodes) {
        const QList<PrinterLocationBrief> all = routing.locations.value_or(QList<PrinterLocationBrief>());
        const auto found = std::find_if(all.begin(), all.end(),
                                        [&code](const PrinterLocationBrief &l) { return l.locationCode == code; });
        // An assignment may name a location that is unknown or switched off; it is passed over and
        // the other codes still count.
        if (found == all.end() || !found->active)
            continue;
        PrinterLocationDTO location;
        location.locationCode = code;
        location.templateIdentityCode = found->templateIdentityCode;
        location.printCount = found->printCount;
        location.paperWidth = found->paperWidth;
        location.active = found->active;
        if (routing.devices) {
            for (const PrinterDeviceBrief &device : *routing.devices) {
                if (device.location != code || !device.active)
                    continue;
                PrinterDeviceDTO printer;
                printer.deviceId = device.deviceId;
                printer.name = device.name;
                printer.model = device.model;
                printer.port = device.port;
                if (device.settings)
                    printer.settings = Json(*device.settings);
                printer.instructionSet = device.instructionSet;
                printer.active = device.active;
                printer.location = device.location;
                // Template, copies and paper width belong to the location, not the device. They
                // are copied down because the later steps see only the printer.
                printer.templateIdentityCode = location.templateIdentityCode;
                printer.printCount = location.printCount;
                printer.paperWidth = location.paperWidth;
                location.devices.append(printer);
            }
        }
        chosen.append(location);
    }
    return chosen;
}

// A product's own points come before its category's.
QList<PrinterLocationDTO> chosenLocations(const ArNeedBillItemDTO &line, const Routing &routing)
{
    QStringList byProduct;
    // Without the filled check, a line that has no code could match an assignment that has none
    // either.
    if (routing.products && filled(line.materialCode))
        for (const PrinterLocationProductBrief &assigned : *routing.products)
            if (assigned.productCode == line.materialCode)
                byProduct.append(assigned.locationCode.value_or(QString()));
    const QList<PrinterLocationDTO> productLocations = locationsOf(byProduct, routing);
    // The choice hangs on active locations, not on printers. If the product's only location is
    // switched off, the category is tried; if it is active but has no printer, the line goes to no
    // printer.
    if (!productLocations.isEmpty())
        return productLocations;
    QStringList byCategory;
    if (routing.categories && filled(line.materialSortCode))
        for (const PrinterLocationCategoryBrief &assigned : *routing.categories)
            if (assigned.categoryCode == line.materialSortCode)
                byCategory.append(assigned.locationCode.value_or(QString()));
    return locationsOf(byCategory, routing);
}

// lineNo counts from 1 and gives the position text, such as 2/5 for the second of five lines. The
// model must already hold the showDesc switches, which are copied onto the line.
JobListPrintItemModel jobLineOf(const ArNeedBillItemDTO &line, qint64 lineNo, qsizetype lineCount, bool refund,
                             const JobListPrintModel &model)
{
    JobListPrintItemModel item;
    item.needBillSubID = line.needBillSubID;
    item.lineNo = lineNo;
    item.itemIndexNo = QString::number(lineNo) + QLatin1Char('/') + QString::number(lineCount);
    item.showDesc = model.showDesc.value_or(false);
    item.showDesc2 = model.showDesc2.value_or(false);
    item.showDesc3 = model.showDesc3.value_or(false);
    item.showDesc4 = model.showDesc4.value_or(false);
    item.materialIdentityCode = line.materialIdentityCode;
    item.materialDescription = JobListProcess::buildMaterialDescription(line, line.materialName);
    item.materialDescription2 = JobListProcess::buildMaterialDescription(line, line.materialName2);
    item.materialDescription3 = JobListProcess::buildMaterialDescription(line, line.materialName3);
    item.materialDescription4 = JobListProcess::buildMaterialDescription(line, line.materialName4);
    item.unitName = line.unitName;
    item.hsUnitName = line.hsUnitName;
    item.subModel = line.subModel;
    item.model = line.model;
    item.normalPrice = NumberDisplay::toRealPriceMoneyString(JsonNumbers::toDouble(line.normalPrice));
    item.salePrice = NumberDisplay::toRealPriceMoneyString(JsonNumbers::toDouble(line.price));
    item.primePrice = NumberDisplay::toRealPriceMoneyString(JsonNumbers::toDouble(line.primePrice));
    // billPrice is shown only while billAmount equals fAmount; once they differ, price is used.
    item.price = NumberDisplay::toRealPriceMoneyString(
        JsonNumbers::toDouble(line.billAmount == line.fAmount ? line.billPrice : line.price));

    // Converts the quantity to the second unit; a ratio of 0 or none is taken as 1 to avoid a
    // division by zero. Quantity 24, unitRatio 1 and hsUnitRatio 12 give 2 second units, so a
    // primeAmount of 60 comes to 30 each.
    const double ratio = orZero(line.hsUnitRatio);
    const double secondUnits = orZero(line.quantity) * orZero(line.unitRatio) / (ratio == 0 ? 1 : ratio);
    // Nothing per second unit when there are none.
    item.hsUnitPrimePrice =
        secondUnits == 0 ? QString() : DoubleDisplay::toMoneyString(orZero(line.primeAmount) / secondUnits);
    item.hsUnitQty = DoubleDisplay::toQuantityString(secondUnits);
    item.gst = NumberDisplay::toMoneyString(orZero(line.gstAmount));
    // gstRate is a percentage: a primePrice of 20 at rate 10 gives 2.
    item.preGst = NumberDisplay::toMoneyString(orZero(line.primePrice) * orZero(line.gstRate) / 100);
    item.discountAmount = NumberDisplay::toMoneyString(orZero(line.deductAmount));
    item.discountRate = NumberDisplay::toPercentString(JsonNumbers::toDouble(line.deductRate));
    item.imagePathUrl = line.imagePathUrl.value_or(QString());

    const double quantity = orZero(line.quantity);
    // A refund turns the sign of the quantity and of the three amounts below, so 2 units at a
    // normalPrice of 5 give -2 and -10. Unit prices, gst and discount keep the sign they have on
    // the bill.
    const double sign = refund ? -1 : 1;
    if (refund) {
        item.quantity = NumberDisplay::toQuantityString(-quantity);
    } else {
        item.quantity = line.scalable ? NumberDisplay::toDecimal(quantity, 3) : NumberDisplay::toQuantityString(quantity);
        item.remark = line.remarkSub;
    }
    item.fAmount = NumberDisplay::toMoneyString(sign * orZero(line.fAmount));
    item.primeAmount = NumberDisplay::toMoneyString(sign * orZero(line.primeAmount));
    item.normaAmount = NumberDisplay::toMoneyString(sign * orZero(line.normalPrice) * quantity);
    item.weightChanged = line.weightChanged;
    // Only code and name are kept, and a key that an attribute lacks is written as null. An empty
    // list stays an empty array while a missing list stays unset, so the two remain distinct.
    if (line.materialAttributes && !line.materialAttributes->isEmpty()) {
        Json attributes = Json::array();
        for (const Json &attribute : *line.materialAttributes) {
            Json kept = Json::object();
            kept["attributeCode"] = attribute.value("attributeCode", Json());
            kept["attributeName"] = attribute.value("attributeName", Json());
            attributes.push_back(kept);
        }
        item.materialAttributes = attributes;
    } else if (line.materialAttributes) {
        item.materialAttributes = Json::array();
    }
    item.materialSortName = line.materialSortName;
    item.materialSortCode = line.materialSortCode;
    return item;
}

PrinterDeviceGroupProductModel groupOf(const PrinterDeviceDTO &printer, const QList<JobListPrintItemModel> &lines,
                                       const JobListPrintModel &model)
{
    PrinterDeviceGroupProductModel group;
    group.id = printer.deviceId;
    group.name = printer.name;
    group.model = printer.model;
    group.port = printer.port;
    group.settings = printer.settings;
    group.instructionSet = printer.instructionSet;
    group.templateIdentityCode = printer.templateIdentityCode;
    group.printCount = printer.printCount;
    group.paperWidth = printer.paperWidth;
    group.showDesc1 = model.showDesc;
    group.showDesc2 = model.showDesc2;
    QList<JobListPrintItemModel> copies;
    for (const JobListPrintItemModel &line : lines)
        copies.append(JobListPrintItemModel::fromJson(line.toJson()));
    const qsizetype count = copies.size();
    for (qsizetype k = 0; k < count; ++k) {
        copies[k].lineNo = k + 1;
        copies[k].itemIndexNo = QString::number(k + 1) + QLatin1Char('/') + QString::number(count);
    }
    group.items = copies;
    // Runs after the renumbering, because the categories take copies of the lines and would
    // otherwise keep the old numbers. Categories stand in the order of their first line, and lines
    // without a category code share one.
    for (const JobListPrintItemModel &line : copies) {
        const auto same = std::find_if(group.categories.begin(), group.categories.end(),
                                       [&line](const JobListPrintCategoryModel &c) { return c.categoryCode == line.materialSortCode; });
        if (same != group.categories.end()) {
            same->items->append(line);
            continue;
        }
        JobListPrintCategoryModel category;
        category.categoryName = line.materialSortName;
        category.categoryCode = line.materialSortCode;
        category.items = QList<JobListPrintItemModel>{line};
        group.categories.append(category);
    }
    return group;
}

// A JSON string is passed on as its bare text, since dumping it would add quotes and escapes;
// other values are serialised. Absent and null settings both give an empty text.
QString settingsText(const std::optional<Json> &settings)
{
    if (!settings || settings->is_null())
        return {};
    return settings->is_string() ? PosJson::toQString(*settings) : PosJson::dump(*settings);
}

} // namespace joblist_process
} // namespace

using namespace joblist_process;
using ArNeedPrint::filled;

// Stores only the means to find the bill; nothing is read yet. isFromCloud goes to the bill load
// and to the four routing reads alike, so they must not be given different values.
JobListProcess::JobListProcess(std::optional<qint64> needBillID, std::optional<QString> clientNeedBillID,
                               bool isFromCloud)
    : needBillID(needBillID)
    , clientNeedBillID(std::move(clientNeedBillID))
    , isFromCloud(isFromCloud)
{
}

QCoro::Task<std::optional<ArNeedBillDTO>> JobListProcess::loadBill()
{
    // Nothing is kept between calls, so building and marking each load the bill again.
    co_return co_await ArNeedPrint::loadBill(needBillID, clientNeedBillID, isFromCloud);
}

// A custom name replaces whichever name is passed in, so all four descriptions of such a line read
// the same. The name Tea with model 500g gives Tea(500g).
QString JobListProcess::buildMaterialDescription(const ArNeedBillItemDTO &line, const std::optional<QString> &name)
{
    QString text = filled(line.customeMaterialName) ? *line.customeMaterialName : name.value_or(QString());
    if (filled(line.model))
        text += QLatin1Char('(') + *line.model + QLatin1Char(')');
    return text;
}

// Returns no value when there is no bill, but throws when the account settings are missing.
QCoro::Task<std::optional<JobListPrintModel>> JobListProcess::_buildPrintDataModel()
{
    const std::optional<ArNeedBillDTO> loaded = co_await loadBill();
    if (!loaded)
        co_return std::nullopt;
    const ArNeedBillDTO &bill = *loaded;
    ArNeedPrint::requirePrintable(bill);
    const QString deptCode = *bill.deptCode;
    const QString billNumber = bill.needBillCode.value_or(QString());
    JobListPrintModel built;

    PrintLogQuery printLog;
    printLog.deptCode = deptCode;
    printLog.referMainCode = billNumber;
    printLog.buzType = jobListPrintLog;
    const ApiResponse<PrintLogBrief> logged = co_await PrintLogDataService().queryOnePrintLog(printLog);
    // Becomes true once an entry exists for this department, bill number and log kind. A failed
    // query leaves it false, so a read error counts as not printed.
    built.printed = logged.hasSuccessData();
    built.mealType = QStringLiteral("pickUp");
    // A short number is shown whole.
    built.orderDisplayNo = billNumber.size() < 4 ? billNumber : billNumber.right(4);
    built.formatedPrintDate = Clock::instance().nowLocal().toString(QStringLiteral("HH:mm:ss"));

    const ArNeedPrint::Parties parties = co_await ArNeedPrint::readParties(bill);
    Routing routing;
    routing.locations = tableOf(co_await PrinterLocationDataService().listPrinterLocations(isFromCloud));
    routing.categories = tableOf(co_await PrinterLocationCategoryDataService().getPrinterLocationCategory(isFromCloud));
    routing.products = tableOf(co_await PrinterLocationProductDataService().getPrinterLocationProduct(isFromCloud));
    routing.devices = tableOf(co_await PrinterDeviceDataService().getPrinterDevices(isFromCloud));

    built.pageTitle = QStringLiteral("JOB LIST");
    ArNeedPrint::fillHeader(built, bill, parties);
    if (filled(bill.remark))
        built.notes = bill.remark;

    // A missing switch would later be read as false by jobLineOf, so the build stops here instead.
    // The switches must also be set before the line loop, since jobLineOf and groupOf take them
    // from built.
    const std::optional<AccInformationSetting> &account = configXService().accSettings;
    if (!account || !account->gyItemName1Enabled || !account->gyItemName2Enabled || !account->gyItemName3Enabled
        || !account->gyItemName4Enabled)
        throw PosError(QStringLiteral("The account settings with the product name switches are not loaded"));
    built.showDesc = account->gyItemName1Enabled;
    built.showDesc2 = account->gyItemName2Enabled;
    built.showDesc3 = account->gyItemName3Enabled;
    built.showDesc4 = account->gyItemName4Enabled;
    built.showTicketCompanyLogo = account->printCompanyLogo;
    built.showTicketQrCode = account->printQRCode;

    const QList<ArNeedBillItemDTO> lines = bill.items.value_or(QList<ArNeedBillItemDTO>());
    double quantity = 0;
    for (const ArNeedBillItemDTO &line : lines)
        quantity += orZero(line.quantity);
    // The sign is dropped from the sum, not from each line: -2 and -1 show as 3, and so do 5 and
    // -2.
    built.itemsQty = NumberDisplay::toQuantityString(std::abs(quantity));

    const bool refund = bill.needType == jobRefundNeedType;
    QList<JobListPrintItemModel> items;
    // printers and printerLines run in step, entry i of one belonging to entry i of the other, so
    // they are only extended together. Printers stand in the order in which the lines first reach
    // them.
    QList<PrinterDeviceDTO> printers;
    QList<QList<JobListPrintItemModel>> printerLines;
    qint64 lineNo = 0;
    for (const ArNeedBillItemDTO &line : lines) {
        const JobListPrintItemModel item = jobLineOf(line, ++lineNo, lines.size(), refund, built);
        items.append(item);
        for (const PrinterLocationDTO &location : chosenLocations(line, routing))
            for (const PrinterDeviceDTO &printer : location.devices) {
                qsizetype at = printers.indexOf(printer);
                if (at < 0) {
                    printers.append(printer);
                    printerLines.append(QList<JobListPrintItemModel>());
                    at = printers.size() - 1;
                }
                // A line can reach one printer twice, for example when its product is assigned to
                // the same location twice; it is still listed once.
                if (!printerLines[at].contains(item))
                    printerLines[at].append(item);
            }
    }
    built.items = items;
    // Emptied first, so a second build replaces the groups instead of adding to them.
    deviceGroups.clear();
    for (qsizetype i = 0; i < printers.size(); ++i)
        deviceGroups.append(groupOf(printers[i], printerLines[i], built));
    // Assigned last, so a build that throws earlier leaves the model as it was, and a first build
    // that failed is tried again on the next call.
    model = built;
    // A copy: the task would move from the member it returns.
    std::optional<JobListPrintModel> kept = model;
    co_return kept;
}

// An empty list means that there was no bill, that no printer was routed, or that none of the
// printers has a template code.
QCoro::Task<QList<PrintFullContent>> JobListProcess::buildFullTemplateTicketContent()
{
    QList<PrintFullContent> contents;
    if (!model) {
        const std::optional<JobListPrintModel> built = co_await _buildPrintDataModel();
        if (!built)
            co_return contents;
    }
    if (deviceGroups.isEmpty())
        co_return contents;
    for (std::optional<QString> *text : {&model->condition, &model->qrCodeCondition})
        if (*text)
            (*text)->remove(QStringLiteral("<br>"));
    // A copy, because the loop suspends and a new build in between would clear deviceGroups under
    // it.
    const QList<PrinterDeviceGroupProductModel> groups = deviceGroups;
    for (const PrinterDeviceGroupProductModel &group : groups) {
        if (group.templateIdentityCode.value_or(QString()).isEmpty())
            continue;
        // Each printer gets a model of its own, with the header from the shared one and the lines
        // and categories from its group. The shared model keeps the full list.
        JobListPrintModel copy = JobListPrintModel::fromJson(model->toJson());
        copy.items = group.items;
        copy.categories = group.categories;
        const ApiResponse<QString> stored =
            co_await TextTemplateBuilder::getJsonTemplateText(*group.templateIdentityCode, jobListTemplateType);
        Json document = PosJson::parse(stored.data.value_or(stored.message));
        // The helper and the generator must share this size. The paperWidth reported below keeps
        // the stored code instead, so code 9 is laid out as size 6 but passed on as 9.
        const int paperSize = paperSizeOf(group.paperWidth);
        EscTemplateHelper helper(std::move(document), copy.toJson(), QStringLiteral("$"),
                                 PrintCommands::defaultDelayMs, paperSize);
        auto generator = std::make_shared<EscPosGenerator>(paperSize);
        PrintFullContent content;
        content.id = group.id.value_or(QString());
        content.name = group.name.value_or(QString());
        content.model = group.model.value_or(QString());
        content.port = group.port;
        content.settings = settingsText(group.settings);
        content.instructionSet = group.instructionSet;
        content.templateIdentityCode = *group.templateIdentityCode;
        // An unset count or width leaves the default of PrintFullContent in place.
        if (group.printCount)
            content.printCount = int(*group.printCount);
        if (group.paperWidth)
            content.paperWidth = int(*group.paperWidth);
        content.printCommands = co_await helper.buildCommands(generator);
        contents.append(content);
    }
    co_return contents;
}

// Writes the three fields that _buildPrintDataModel searches by. The bill is read again, so no
// model has to exist, and a model already built keeps its old printed flag. Without a bill nothing
// is logged.
QCoro::Task<> JobListProcess::markJobListAsPrinted()
{
    const std::optional<ArNeedBillDTO> bill = co_await loadBill();
    if (!bill)
        co_return;
    PrintLogRequest request;
    request.deptCode = bill->deptCode;
    request.referMainCode = bill->needBillCode;
    request.buzType = jobListPrintLog;
    co_await PrintLogDataService().savePrintLog(request);
}
