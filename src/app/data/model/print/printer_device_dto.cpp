#include "printer_device_dto.h"

#include "data/model/print/print_model_fields.h"

#include <QHash>

template class RecordSchema<PrinterDeviceDTO>;
template class RecordSchema<PrinterDeviceGroupProductModel>;

bool PrinterDeviceDTO::operator==(const PrinterDeviceDTO &other) const
{
    return deviceId == other.deviceId && name == other.name && model == other.model && port == other.port
           && settings == other.settings && instructionSet == other.instructionSet && paperWidth == other.paperWidth
           && active == other.active && templateIdentityCode == other.templateIdentityCode
           && printCount == other.printCount;
}

size_t qHash(const PrinterDeviceDTO &device, size_t seed)
{
    // Location stays out, as it does of equality.
    return qHashMulti(seed, device.deviceId.value_or(QString()), device.name.value_or(QString()),
                      device.model.value_or(QString()), device.port.value_or(QString()),
                      device.settings ? PosJson::dump(*device.settings) : QString(),
                      device.instructionSet.value_or(QString()), device.paperWidth.value_or(-1),
                      int(device.active.value_or(false)) + (device.active ? 2 : 0),
                      device.templateIdentityCode.value_or(QString()), device.printCount.value_or(-1));
}

const RecordSchema<PrinterDeviceDTO> &PrinterDeviceDTO::schema()
{
    using F = Fields<PrinterDeviceDTO>;
    using R = PrinterDeviceDTO;
    static const RecordSchema<PrinterDeviceDTO> s{QStringLiteral("PrinterDeviceDTO"),
                                                  {
                                                      F::text("deviceId", &R::deviceId),
                                                      F::text("name", &R::name),
                                                      F::text("model", &R::model),
                                                      F::text("port", &R::port),
                                                      PrintModelFields::anyValue("settings", &R::settings),
                                                      F::text("location", &R::location),
                                                      F::text("instructionSet", &R::instructionSet),
                                                      F::integer("paperWidth", &R::paperWidth),
                                                      PrintModelFields::truth<R>("active", &R::active),
                                                      F::text("templateIdentityCode", &R::templateIdentityCode),
                                                      F::integer("printCount", &R::printCount),
                                                  }};
    return s;
}

const RecordSchema<PrinterDeviceGroupProductModel> &PrinterDeviceGroupProductModel::schema()
{
    using F = Fields<PrinterDeviceGroupProductModel>;
    using R = PrinterDeviceGroupProductModel;
    static const RecordSchema<PrinterDeviceGroupProductModel> s{
        QStringLiteral("PrinterDeviceGroupProductModel"),
        {
            F::text("id", &R::id),
            F::text("model", &R::model),
            PrintModelFields::anyValue("settings", &R::settings),
            F::text("instructionSet", &R::instructionSet),
            F::text("port", &R::port),
            F::text("name", &R::name),
            F::text("templateIdentityCode", &R::templateIdentityCode),
            F::integer("printCount", &R::printCount),
            F::integer("paperWidth", &R::paperWidth),
            PrintModelFields::truth<R>("showDesc1", &R::showDesc1),
            PrintModelFields::truth<R>("showDesc2", &R::showDesc2),
            F::recordList("items", &R::items),
        }};
    return s;
}

QString printerModelText(PrinterModel model)
{
    switch (model) {
    case PrinterModel::tickerPrinter:
        break;
    }
    return QStringLiteral("PrinterModel.tickerPrinter");
}
