/*
 * Runs the printer list and its editor: loading, adding, changing, deleting and test printing. The
 * state's currentPrinter is the working copy being edited, printerBackup is what cancel returns
 * to, and selectedIndex tells a stored printer from a new one. The settings and name texts are
 * kept beside the record, and fieldsChanged announces when code rather than typing has replaced
 * them. Saving and deleting go to the data service first, then refresh StoredPrinters and reload
 * the list. Coroutines hold a weak pointer to m_alive, which expires with the controller.
 */
#include "joblistprinter_controller.h"

#include "modules/framework/printer/printer_test_print.h"

#include "core/binding_scope.h"
#include "global_widgets/dialog/app_dialog.h"

#include "common/id_generator.h"
#include "dataservices/printer_device_data_service.h"
#include "dataservices/printer_location_data_service.h"
#include "services/print/escpos/esc_pos_generator.h"
#include "services/print/print_x_service.h"
#include "services/print/stored_printers.h"
#include "services/print/transport/usb_printer_connection.h"
#include "utils/text_tables.h"

namespace {

// A function-local static gives one lister for all controllers. It is empty until setUsbLister()
// fills it.
JoblistprinterController::UsbLister &usbLister()
{
    static JoblistprinterController::UsbLister lister;
    return lister;
}

// A lister that has been set replaces the real lookup completely. The real lookup yields names
// only, so vendor and product ids are not filled in by this function.
QList<TicketPrinter> listedUsbPrinters()
{
    if (const auto &lister = usbLister())
        return lister();
    QList<TicketPrinter> printers;
    for (const QString &name : UsbPrinterConnection::listUsbPrinters()) {
        TicketPrinter printer;
        printer.deviceName = name;
        printer.typePrinter = ExtraPrinterType::usb;
        printer.mode = PrinterModeTypes::ESC;
        printers.append(printer);
    }
    return printers;
}

// The port is stored as the enum's name, so the comparison is by text; a record without a port is
// not USB.
bool isUsb(const std::optional<QString> &port)
{
    return port && *port == PrinterEnums::name(ExtraPrinterType::usb);
}

} // namespace

JoblistprinterController::JoblistprinterController() = default;
JoblistprinterController::~JoblistprinterController() = default;

// Applies to every controller in the process, and an empty function brings back the real lookup.
void JoblistprinterController::setUsbLister(UsbLister lister)
{
    usbLister() = std::move(lister);
}

void JoblistprinterController::onReady()
{
    // The task is not awaited: it runs on by itself, and fetchPrinters() checks m_alive before it
    // writes to the controller.
    fetchPrinters();
}

void JoblistprinterController::notice(bool success, const QString &message) const
{
    PrinterTestPrint::showNotice(success, message);
}

// Changes a copy and assigns it back, so the property sees a new value and can notify. With no
// current printer the change is not called.
void JoblistprinterController::updateCurrent(const std::function<void(PrinterDeviceBrief &)> &change)
{
    std::optional<PrinterDeviceBrief> current = m_state.currentPrinter.value();
    if (!current)
        return;
    change(*current);
    m_state.currentPrinter = current;
}

// Loads printers and locations one after the other and joins them. A failed printer request leaves
// an empty list, whereas a failed location request keeps the locations known before.
QCoro::Task<> JoblistprinterController::fetchPrinters()
{
    std::weak_ptr<bool> alive = m_alive;
    PrinterDeviceDataService devices;
    const ApiResponse<QList<PrinterDeviceBrief>> rows = co_await devices.getPrinterDevices();
    PrinterLocationDataService locationService;
    const ApiResponse<QList<PrinterLocationBrief>> locations =
        co_await locationService.listPrinterLocations();
    // Nothing of the controller is touched between the first await and this check, since it may
    // have been destroyed in the meantime.
    if (alive.expired())
        co_return;
    if (locations.hasSuccessData() && !locations.data->isEmpty()) {
        m_locations = *locations.data;
        m_locationChoices.clear();
        for (const PrinterLocationBrief &location : m_locations)
            m_locationChoices.append({location.locationCode.value_or(QString()),
                                      location.locationName.value_or(QString())});
    }
    QList<PrinterDeviceBrief> printers = rows.hasSuccessData() ? *rows.data : QList<PrinterDeviceBrief>();
    for (PrinterDeviceBrief &printer : printers) {
        // The name is rebuilt from the location code instead of being taken from the row. A
        // printer at "K1" gets the name of location K1; a code with no match leaves it unset.
        printer.locationName.reset();
        for (const PrinterLocationBrief &location : std::as_const(m_locations))
            if (location.locationCode && location.locationCode == printer.location)
                printer.locationName = location.locationName;
    }
    m_instructionSets = {QStringLiteral("ESC")};
    m_state.printers = printers;
    m_state.printerCount = int(printers.size());
}

// Starts a record that exists only here: it has no deviceId yet, and noSelection is what later
// sends onSavePressed() down its path for new printers.
void JoblistprinterController::onAddPressed()
{
    m_state.isEditing = true;
    PrinterDeviceBrief added;
    added.name = QString();
    added.model = QStringLiteral("tickerPrinter");
    added.port = PrinterEnums::name(ExtraPrinterType::network);
    added.settings = QString();
    if (!m_locationChoices.isEmpty())
        added.location = m_locationChoices.first().value;
    added.instructionSet = QStringLiteral("ESC");
    added.active = true;
    m_state.currentPrinter = added;
    m_settingsText.clear();
    m_nameText.clear();
    m_state.chosenDevice = std::nullopt;
    m_state.selectedIndex = JoblistprinterState::noSelection;
    emit fieldsChanged();
    // Returns at once for the network port set above; the USB list is filled when
    // printerPortChange() picks that port.
    scanPrinter();
}

void JoblistprinterController::selectPrinter(int index)
{
    const QList<PrinterDeviceBrief> printers = m_state.printers;
    if (index < 0 || index >= printers.size())
        return;
    // Comes before the scan, which reads the current record and preselects a device only while
    // none is chosen.
    initState(printers.at(index), index);
    scanPrinter();
}

// Takes two copies of the row, one to edit and one as backup. Calling it again after a save makes
// the saved values the new point of return for cancel.
void JoblistprinterController::initState(const PrinterDeviceBrief &printer, int index)
{
    m_state.selectedIndex = index;
    m_state.currentPrinter = printer;
    PrinterDeviceBrief backup = JoblistprinterState::emptyBackup();
    backup.deviceId = printer.deviceId;
    backup.name = printer.name;
    backup.model = printer.model;
    backup.port = printer.port;
    backup.settings = printer.settings;
    backup.location = printer.location;
    backup.locationName = printer.locationName;
    backup.instructionSet = printer.instructionSet;
    backup.productId = printer.productId;
    backup.vendorId = printer.vendorId;
    backup.active = printer.active;
    m_state.printerBackup = backup;
    m_state.chosenDevice = std::nullopt;
    m_settingsText = printer.settings.value_or(QString());
    m_nameText = printer.name.value_or(QString());
    emit fieldsChanged();
}

// Lists the USB devices, and only for a record on the USB port. The device whose name equals the
// stored settings becomes the chosen one; the first match wins, and a choice already made is kept.
void JoblistprinterController::scanPrinter()
{
    const std::optional<PrinterDeviceBrief> current = m_state.currentPrinter.value();
    if (!current || !isUsb(current->port))
        return;
    m_state.discoveredPrinters = QList<TicketPrinter>();
    QList<TicketPrinter> found;
    for (TicketPrinter printer : listedUsbPrinters()) {
        printer.typePrinter = ExtraPrinterType::usb;
        // A USB printer takes ESC/POS; CPCL goes only through the label channel.
        printer.mode = PrinterModeTypes::ESC;
        found.append(printer);
        if (!m_state.chosenDevice.value() && printer.deviceName == current->settings)
            m_state.chosenDevice = printer;
    }
    m_state.discoveredPrinters = found;
}

void JoblistprinterController::printerPortChange(ExtraPrinterType type)
{
    const std::optional<PrinterDeviceBrief> current = m_state.currentPrinter.value();
    if (!current)
        return;
    const QString port = PrinterEnums::name(type);
    // Settings hold a device name for USB and an address for the network, so they mean nothing
    // after a change of port and are emptied. Picking the same port again keeps them and, for USB,
    // just scans anew.
    const bool changed = current->port != port;
    updateCurrent([&](PrinterDeviceBrief &record) {
        record.port = port;
        if (changed)
            record.settings = QString();
    });
    if (changed) {
        m_settingsText.clear();
        m_state.chosenDevice = std::nullopt;
        emit fieldsChanged();
    }
    if (type == ExtraPrinterType::usb)
        scanPrinter();
}

void JoblistprinterController::locationChanged(const QString &code)
{
    updateCurrent([&](PrinterDeviceBrief &record) {
        // The code is stored and the name is looked up beside it, so that the record can be shown
        // without another search.
        record.location = code;
        for (const PrinterLocationBrief &location : std::as_const(m_locations))
            if (location.locationCode == code)
                record.locationName = location.locationName;
    });
}

// The device name becomes the record's settings, which is how scanPrinter() finds the device again
// next time. The ids go along for the test print.
void JoblistprinterController::chooseDevice(const TicketPrinter &device)
{
    m_state.chosenDevice = device;
    updateCurrent([&](PrinterDeviceBrief &record) {
        record.settings = device.deviceName;
        record.productId = device.productId;
        record.vendorId = device.vendorId;
    });
    m_settingsText = device.deviceName.value_or(QString());
    emit fieldsChanged();
}

// Text and record are updated together because both are read on saving: a new printer is checked
// and stored with the text, an existing one is sent as the record. No fieldsChanged is emitted
// here.
void JoblistprinterController::setSettingsText(const QString &text)
{
    m_settingsText = text;
    updateCurrent([&](PrinterDeviceBrief &record) { record.settings = text; });
}

void JoblistprinterController::setNameText(const QString &text)
{
    m_nameText = text;
    updateCurrent([&](PrinterDeviceBrief &record) { record.name = text; });
}

void JoblistprinterController::setActive(bool active)
{
    updateCurrent([&](PrinterDeviceBrief &record) { record.active = active; });
}

// Only opens the editor; the data is sent by onSavePressed().
void JoblistprinterController::onUpdatePressed()
{
    if (m_state.selectedIndex == JoblistprinterState::noSelection) {
        notice(false, QStringLiteral("Please select a printer to update."));
        return;
    }
    m_state.isEditing = true;
}

// Saves a stored printer or creates a new one, depending on selectedIndex. Both use
// addPrinterDevice(): the stored one carries its own deviceId, the new one gets a fresh UUID. If
// the service refuses, editing stays on and the input is kept.
QCoro::Task<> JoblistprinterController::onSavePressed()
{
    std::weak_ptr<bool> alive = m_alive;
    const std::optional<PrinterDeviceBrief> current = m_state.currentPrinter.value();
    if (!current)
        co_return;
    PrinterDeviceDataService devices;
    const QString failed = Texts::lookup(QStringLiteral("printer.faild_add_printer"));
    if (m_state.selectedIndex != JoblistprinterState::noSelection) {
        const ApiResponse<BooleanResult> saved = co_await devices.addPrinterDevice(*current);
        if (alive.expired())
            co_return;
        if (!saved.isSuccess()) {
            notice(false, saved.message.isEmpty() ? failed : saved.message);
            co_return;
        }
        notice(true, Texts::lookup(QStringLiteral("printer.success_update_printer")));
        co_await StoredPrinters::refresh();
        co_await fetchPrinters();
        if (alive.expired())
            co_return;
        // The reload may have moved the row, so it is found by deviceId and not by the old index:
        // a printer that was at 2 and is now at 0 is selected at 0.
        const QList<PrinterDeviceBrief> printers = m_state.printers;
        for (int i = 0; i < printers.size(); ++i)
            if (printers.at(i).deviceId == current->deviceId)
                initState(printers.at(i), i);
        m_state.isEditing = false;
        co_return;
    }
    // These checks apply to new printers only and come before any request, so an incomplete one is
    // never sent.
    if (m_settingsText.isEmpty()) {
        notice(false, QStringLiteral("Please input settings."));
        co_return;
    }
    if (m_nameText.isEmpty()) {
        notice(false, QStringLiteral("Please input name."));
        co_return;
    }
    PrinterDeviceBrief added;
    added.deviceId = IdGenerator::instance().uuidV4();
    added.name = current->name;
    added.model = current->model;
    added.port = current->port;
    added.location = current->location;
    added.instructionSet = current->instructionSet;
    added.settings = m_settingsText;
    added.active = true;
    const ApiResponse<BooleanResult> saved = co_await devices.addPrinterDevice(added);
    if (alive.expired())
        co_return;
    if (!saved.isSuccess()) {
        notice(false, saved.message.isEmpty() ? failed : saved.message);
        co_return;
    }
    co_await StoredPrinters::refresh();
    co_await fetchPrinters();
    if (alive.expired())
        co_return;
    // A new printer counts as added only once the reloaded list contains its id; the service's
    // success alone is not enough.
    const QList<PrinterDeviceBrief> printers = m_state.printers;
    for (int i = 0; i < printers.size(); ++i) {
        if (printers.at(i).deviceId == added.deviceId) {
            initState(printers.at(i), i);
            notice(true, Texts::lookup(QStringLiteral("printer.success_add_printer")));
            m_state.isEditing = false;
            co_return;
        }
    }
    // The id was not in the list: the record stays current without a selection, the editor stays
    // open and the failure is shown.
    m_state.currentPrinter = added;
    m_state.selectedIndex = JoblistprinterState::noSelection;
    notice(false, failed);
}

// A new printer has no stored row to return to and is dropped; a selected one gets its backup
// values back.
void JoblistprinterController::onCancelPressed()
{
    m_state.isEditing = false;
    if (m_state.selectedIndex == JoblistprinterState::noSelection)
        m_state.currentPrinter = std::nullopt;
    else
        reconvertPrinterMain();
}

// Undoes the edits with the copy taken by initState(), then resets both texts and announces them,
// so the fields do not go on showing the discarded input.
void JoblistprinterController::reconvertPrinterMain()
{
    const PrinterDeviceBrief backup = m_state.printerBackup;
    updateCurrent([&](PrinterDeviceBrief &record) {
        record.active = backup.active;
        record.deviceId = backup.deviceId;
        record.name = backup.name;
        record.model = backup.model;
        record.port = backup.port;
        record.settings = backup.settings;
        record.location = backup.location;
        record.locationName = backup.locationName;
        record.instructionSet = backup.instructionSet;
        record.productId = backup.productId;
        record.vendorId = backup.vendorId;
    });
    m_settingsText = backup.settings.value_or(QString());
    m_nameText = backup.name.value_or(QString());
    emit fieldsChanged();
}

void JoblistprinterController::onClosePressed()
{
    // Cancelling first ends the editing and resets the texts; after that the record is cleared in
    // either case.
    onCancelPressed();
    m_state.currentPrinter = std::nullopt;
}

QCoro::Task<> JoblistprinterController::onDeletePressed()
{
    std::weak_ptr<bool> alive = m_alive;
    if (m_state.selectedIndex == JoblistprinterState::noSelection) {
        notice(false, QStringLiteral("Please select a printer to Delete."));
        co_return;
    }
    // Built before the await: GCC 12 mishandles temporaries inside it.
    ConfirmDialogTexts texts;
    texts.title = Texts::lookup(QStringLiteral("confirm_operation"));
    texts.confirmText = Texts::lookup(QStringLiteral("confirm"));
    texts.cancelText = Texts::lookup(QStringLiteral("cancel"));
    const QString message = Texts::lookup(QStringLiteral("confirm_content"));
    const std::optional<bool> confirmed = co_await AppDialog::showConfirmDialog(message, texts);
    // The answer is optional: both "no" and no answer at all differ from true and stop the
    // deletion.
    if (alive.expired() || confirmed != true)
        co_return;
    co_await _performDeleteAction();
}

// Deletes the current record by its id. The editor closes whether or not this works; only the
// notice and the reload depend on the result.
QCoro::Task<> JoblistprinterController::_performDeleteAction()
{
    std::weak_ptr<bool> alive = m_alive;
    const std::optional<PrinterDeviceBrief> current = m_state.currentPrinter.value();
    PrinterDeviceDataService devices;
    const QString deviceId = current ? current->deviceId.value_or(QString()) : QString();
    const ApiResponse<BooleanResult> deleted = co_await devices.deletePrinterDevice(deviceId);
    if (alive.expired())
        co_return;
    if (deleted.isSuccess()) {
        notice(true, Texts::lookup(QStringLiteral("printer.success_delete_printer")));
        co_await StoredPrinters::refresh();
        if (alive.expired())
            co_return;
        // Not awaited, so closing the editor below need not wait for the new list.
        fetchPrinters();
    } else {
        notice(false, deleted.message.isEmpty() ? QStringLiteral("Failed to delete printer.")
                                                : deleted.message);
    }
    m_state.isEditing = false;
    m_state.currentPrinter = std::nullopt;
}

// Tests the working copy, so changes can be tried before they are saved. Without a current printer
// it returns a failed result with no message.
QCoro::Task<PrintResult> JoblistprinterController::onTestPressed()
{
    const std::optional<PrinterDeviceBrief> current = m_state.currentPrinter.value();
    if (!current)
        co_return PrintResult{false, QString()};
    TicketPrinter printer;
    // Settings fill both the name and the address, since the port type set below decides which of
    // the two applies.
    printer.deviceName = current->settings;
    printer.address = current->settings;
    printer.port = QStringLiteral("9100");
    printer.vendorId = current->vendorId;
    printer.productId = current->productId;
    printer.typePrinter = PrintXService::stringToExtraPrinterType(current->port.value_or(QString()));
    printer.isBle = false;
    printer.mode = PrintXService::stringToPrinterModeTypes(current->instructionSet.value_or(QString()));
    co_return co_await testPrinter(printer);
}

// Takes the printer by value: a coroutine keeps its own copy of such a parameter across
// suspension, while a reference could outlive the caller's object.
QCoro::Task<PrintResult> JoblistprinterController::testPrinter(TicketPrinter printer)
{
    const EscPosGenerator generator(6);
    // The bytes run in the order they are printed: a reset to clear earlier formatting, a feed,
    // the centred title, the time, then a feed before the cut so that the last line clears the
    // blade.
    const QByteArray bytes = generator.reset() + generator.feed(2) +
                             generator.text(QStringLiteral("Test Print"), {.align = EscAlign::center}) +
                             generator.text(PrinterTestPrint::timeText()) +
                             generator.feed(2) + generator.cut(true);
    co_return co_await PrinterTestPrint::send(std::move(printer), bytes);
}

// Registers a factory rather than an instance, so no controller is constructed by this function
// itself.
void JoblistprinterBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<JoblistprinterController>([] { return std::make_shared<JoblistprinterController>(); });
}
