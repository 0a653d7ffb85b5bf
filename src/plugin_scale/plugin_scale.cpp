/*
 * Connects to a scale over a serial port, a USB serial device or a driver library, and answers
 * weight requests. Received bytes pass through the decoder, whose result is a weight, a barcode
 * typed as keyboard input, a handshake or a zero status. askWeightAsync() opens a request,
 * askScaleForWeight() repeats polls on a timer, and sendBackWeight() is the single place that
 * closes the request and wakes its callers. Settings load asynchronously from the constructor, so
 * callers that need them await settingsReady(). A port watcher reconnects when the device returns.
 */
#include "plugin_scale.h"

#include "dialog/scale_settings_panel.h"
#include "driver/hprt_scales_helper.h"
#include "key_injector.h"
#include "transport/port_watcher.h"
#include "transport/serial_link.h"
#include "transport/usb_serial_devices.h"

#include "common/json.h"
#include "common/logging/logger_manager.h"
#include "config/storage.h"

#include <qcoro/qcorosignal.h>

namespace {

// A port with this prefix names a USB device rather than a path: USB:12 is matched by device id,
// USB:Name::Serial by product name and serial number.
const QString kUsbPrefix = QStringLiteral("USB:");

// Scanner on or off for scanner-scales; empty for every other type.
QString scannerCommand(qint64 type, bool on)
{
    if (type == 7)
        return on ? QStringLiteral("303103") : QStringLiteral("303603");
    if (type == 8)
        return on ? QStringLiteral("5330310D") : QStringLiteral("5330320D");
    return QString();
}

QVariantMap entryOf(const QVariant &value, const QString &name)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("name"), name}};
}

} // namespace

PluginScale::PluginScale(QObject *parent)
    : QObject(parent),
      m_watcher(new PortWatcher(this)),
      m_usbDevices(std::make_shared<LibSerialPortUsbDevices>()),
      m_portListing(&listSerialPorts),
      m_keyInjector(std::make_shared<FocusKeyInjector>()),
      m_driver(&HPRTScalesHelper::instance())
{
    QObject::connect(m_watcher, &PortWatcher::attached, this, &PluginScale::portAttached);
    QObject::connect(m_watcher, &PortWatcher::detached, this, &PluginScale::portDetached);
    // The coroutine starts running at once, so it comes after the members and signal connections
    // are set up.
    _internal();
}

PluginScale::~PluginScale()
{
    // The watcher's callback reads this object's settings and device list, so it is stopped before
    // they are destroyed.
    m_watcher->stop();
    if (m_serialLink)
        m_serialLink->close();
    if (m_usbLink)
        m_usbLink->close();
}

QCoro::Task<> PluginScale::_internal()
{
    QPointer<PluginScale> self(this);
    std::optional<QString> stored;
    try {
        stored = co_await Storage::instance().getString(QString(ScaleSettings::storageKey));
    } catch (const std::exception &error) {
        LoggerManager::instance().info(QStringLiteral("scale settings not read"),
                                       QString::fromUtf8(error.what()));
    }
    // The object may have been deleted while storage was being read; from here on members are
    // touched.
    if (!self)
        co_return;
    if (stored) {
        try {
            m_settings = ScaleSettings::fromJson(PosJson::parse(*stored));
        } catch (const std::exception &error) {
            // An ill-typed record is not applied: the defaults stay.
            m_settings = ScaleSettings();
            LoggerManager::instance().info(QStringLiteral("scale settings not applied"),
                                           QString::fromUtf8(error.what()));
        }
    }
    // Reached after a failed read or parse too, so waiters are not left hanging. The flag is set
    // before the signal so that later settingsReady() calls return without waiting for it.
    m_settingsLoaded = true;
    emit settingsLoadedChanged();
}

QCoro::Task<> PluginScale::settingsReady()
{
    if (!m_settingsLoaded)
        co_await qCoro(this, &PluginScale::settingsLoadedChanged);
}

QCoro::Task<> PluginScale::saveSettings(QString port, qint64 scale)
{
    ScaleSettings settings;
    settings.port = port;
    settings.scale = scale;
    settings.mode = 0;
    // The settings in memory change before the write to storage is awaited, so a connection made
    // meanwhile already uses them. An open connection is not reopened here.
    m_settings = settings;
    co_await Storage::instance().setString(QString(ScaleSettings::storageKey),
                                           PosJson::dump(settings.toJson()));
}

void PluginScale::setUsbSerialDevices(std::shared_ptr<UsbSerialDevices> devices)
{
    m_usbDevices = std::move(devices);
}

void PluginScale::setPortListing(std::function<std::optional<QList<SerialPortEntry>>()> listing)
{
    m_portListing = std::move(listing);
}

void PluginScale::setKeyInjector(std::shared_ptr<KeyInjector> injector)
{
    m_keyInjector = std::move(injector);
}

void PluginScale::setDriver(HPRTScalesHelper *driver)
{
    m_driver = driver;
}

// --- connection -------------------------------------------------------------

QCoro::Task<bool> PluginScale::connect()
{
    co_return connectNow();
}

bool PluginScale::connectNow()
{
    const qint64 type = m_settings.scale;
    const QString port = m_settings.port;
    if (type == -1 || port.isEmpty())
        return false;
    // A partial frame from the previous connection is dropped, and the decoder knows the type
    // before the port opens and bytes can arrive.
    m_decoder.clear();
    m_decoder.setType(type);
    const ScaleLineParams params = ScaleTypes::connectParams(type);
    bool connected = false;
    if (port.startsWith(kUsbPrefix)) {
        connected = connectUsb(params);
    } else if (type == 9) {
        // The driver library handles its own port: this path starts no watcher and sends no
        // scanner command.
        m_isConnected = m_driver->open(port, QString::number(params.baudRate));
        return m_isConnected;
    } else {
        connected = connectSerial(params);
    }
    m_isConnected = connected;
    if (!connected)
        return false;
    m_lastError = QString();
    watchPort();
    if (ScaleTypes::isScannerScale(type))
        writeNow(scannerCommand(type, true));
    // Returns the flag rather than the local result, because portLost() clears it should the port
    // be lost during the write.
    return m_isConnected;
}

bool PluginScale::connectUsb(const ScaleLineParams &params)
{
    const QStringList parts = m_settings.port.mid(kUsbPrefix.size()).split(QStringLiteral("::"));
    const QList<UsbSerialDevices::Device> devices = m_usbDevices->listDevices();
    // Points into the local list above, which therefore has to live until open() has read the port
    // name. The first matching device wins.
    const UsbSerialDevices::Device *chosen = nullptr;
    for (const UsbSerialDevices::Device &device : devices) {
        const bool byId = parts.size() == 1 && QString::number(device.deviceId) == parts.at(0);
        const bool byName = parts.size() >= 2 && device.productName == parts.at(0)
                            && device.serialNumber == parts.at(1);
        if (byId || byName) {
            chosen = &device;
            break;
        }
    }
    if (!chosen)
        return false;
    m_connectionKind = QStringLiteral("usb");
    // The link is created once and reused, so its signals are connected once and data is not
    // handled twice after a reconnect.
    if (!m_usbLink) {
        m_usbLink = new SerialLink(this);
        QObject::connect(m_usbLink, &SerialLink::received, this, &PluginScale::_processReceivedData);
        QObject::connect(m_usbLink, &SerialLink::lost, this, &PluginScale::portLost);
    }
    return m_usbLink->open(chosen->portName, params, SerialLink::SetupOrder::usb);
}

bool PluginScale::connectSerial(const ScaleLineParams &params)
{
    if (!m_serialLink) {
        m_serialLink = new SerialLink(this);
        QObject::connect(m_serialLink, &SerialLink::received, this,
                         &PluginScale::_processReceivedData);
        QObject::connect(m_serialLink, &SerialLink::lost, this, &PluginScale::portLost);
    }
    // Closes a port still open from an earlier connection, as the settings may name another one
    // now.
    m_serialLink->close();
    const bool opened =
        m_serialLink->open(m_settings.port, params, SerialLink::SetupOrder::serial);
    if (opened)
        m_connectionKind = QStringLiteral("serial");
    return opened;
}

QCoro::Task<bool> PluginScale::disconnect()
{
    co_return disconnectNow(true);
}

bool PluginScale::disconnectNow(bool stopWatching)
{
    // Done before the connection check, so a requested disconnect also ends the automatic
    // reconnect while the device is away. The watcher's own handlers pass false to stay on the
    // lookout for its return.
    if (stopWatching)
        m_watcher->stop();
    if (!m_isConnected)
        return true;
    const qint64 type = m_settings.scale;
    // The scanner is switched off while the port can still be written.
    if (ScaleTypes::isScannerScale(type))
        writeNow(scannerCommand(type, false));
    const bool closed = closeNow();
    m_decoder.clear();
    // A failed close leaves the plug-in connected and an open request waiting.
    m_isConnected = !closed;
    if (closed && m_completionOpen)
        sendBackWeight(Decimal());
    return closed;
}

QCoro::Task<bool> PluginScale::close()
{
    co_return closeNow();
}

bool PluginScale::closeNow()
{
    if (m_settings.scale == 9)
        return m_driver->close();
    if (m_connectionKind == QLatin1String("usb") && m_usbLink)
        return m_usbLink->close();
    return m_serialLink ? m_serialLink->close() : false;
}

// Gives the watcher the system name of the configured port, or an empty text when the USB device
// is not listed. The matching must stay in step with connectUsb(), or the watcher would follow
// another device than the one opened.
QString PluginScale::identifyConfiguredPort()
{
    const QString port = m_settings.port;
    if (!port.startsWith(kUsbPrefix))
        return SerialLink::resolvedName(port);
    const QStringList parts = port.mid(kUsbPrefix.size()).split(QStringLiteral("::"));
    for (const UsbSerialDevices::Device &device : m_usbDevices->listDevices()) {
        if ((parts.size() == 1 && QString::number(device.deviceId) == parts.at(0))
            || (parts.size() >= 2 && device.productName == parts.at(0)
                && device.serialNumber == parts.at(1)))
            return SerialLink::resolvedName(device.portName);
    }
    return QString();
}

void PluginScale::watchPort()
{
    if (m_settings.scale == 9)
        return;
    // Restarted on every connection: the port may have changed since.
    m_watcher->start([this] { return identifyConfiguredPort(); });
}

void PluginScale::portAttached()
{
    // A connection still marked open belongs to the earlier attachment and is closed before the
    // port is opened again. On success connectNow() also restarts the watcher whose signal led
    // here.
    if (m_isConnected)
        disconnectNow(false);
    connectNow();
}

void PluginScale::portDetached()
{
    if (m_isConnected)
        disconnectNow(false);
}

void PluginScale::portLost(const QString &reason)
{
    const QString port = m_settings.port;
    m_isConnected = false;
    m_decoder.clear();
    m_lastError = QStringLiteral("Scale port %1 lost (%2)").arg(port, reason);
    LoggerManager::instance().info(m_lastError);
    // The device's return counts as an attach, even under its old name.
    m_watcher->forget();
    // No reading can arrive any more, so the waiting caller gets zero now.
    if (m_completionOpen)
        sendBackWeight(Decimal());
}

// --- commands ---------------------------------------------------------------

QCoro::Task<bool> PluginScale::write(QString hex)
{
    co_return writeNow(hex);
}

bool PluginScale::writeNow(const QString &hex)
{
    const std::optional<QByteArray> bytes = ScaleFrameDecoder::hexToBytes(hex);
    if (!bytes)
        return false;
    qsizetype written = 0;
    if (m_connectionKind == QLatin1String("usb") && m_usbLink && m_usbLink->isOpen()) {
        // The USB facility takes an empty write as done.
        if (bytes->isEmpty())
            return true;
        written = m_usbLink->write(*bytes);
    } else if (m_serialLink) {
        written = m_serialLink->write(*bytes);
    }
    // A negative result from a failed write must not reduce the counter.
    m_writtenBytes += qMax<qsizetype>(0, written);
    // Any byte written counts as success, including a partial write.
    return written > 0;
}

QCoro::Task<bool> PluginScale::enableScanner()
{
    const qint64 type = m_settings.scale;
    co_return ScaleTypes::isScannerScale(type) && writeNow(scannerCommand(type, true));
}

QCoro::Task<bool> PluginScale::disableScanner()
{
    const qint64 type = m_settings.scale;
    co_return ScaleTypes::isScannerScale(type) && writeNow(scannerCommand(type, false));
}

QCoro::Task<> PluginScale::reboot()
{
    if (m_settings.scale == 8)
        writeNow(QStringLiteral("5330300D"));
    co_return;
}

QCoro::Task<bool> PluginScale::simulateKeyboardInput(QString barcode)
{
    co_return m_keyInjector && m_keyInjector->typeText(barcode);
}

QString PluginScale::hexStringToString(const QString &hex)
{
    return ScaleFrameDecoder::hexStringToString(hex);
}

QString PluginScale::bytesToHexString(const QByteArray &bytes)
{
    return ScaleFrameDecoder::bytesToHexString(bytes);
}

QCoro::Task<QVariantList> PluginScale::scaleList()
{
    QVariantList list;
    for (const ScaleTypes::Entry &entry : ScaleTypes::scaleList())
        list.append(entryOf(entry.value, entry.name));
    co_return list;
}

QCoro::Task<QVariantList> PluginScale::portList()
{
    // The empty value stands for no port: connectNow() refuses it and the settings panel hides
    // Connect.
    QVariantList list{entryOf(QString(), QStringLiteral("N/A"))};
    const std::optional<QList<SerialPortEntry>> ports =
        m_portListing ? m_portListing() : std::nullopt;
    if (ports) {
        for (const SerialPortEntry &port : *ports)
            list.append(entryOf(port.name, port.description));
    } else {
        // Used only when no listing is available; an empty listing adds no entries. The numbers
        // differ by one: /dev/ttyS0 is shown as COM1.
        for (int i = 0; i < 8; ++i)
            list.append(entryOf(QStringLiteral("/dev/ttyS%1").arg(i), QStringLiteral("COM%1").arg(i + 1)));
    }
    co_return list;
}

QCoro::Task<> PluginScale::config(QWidget *context)
{
    // Neither list suspends, so the context pointer is used before control returns to the caller.
    // A real wait in either would require guarding context and this object.
    const QVariantList scales = co_await scaleList();
    const QVariantList ports = co_await portList();
    ScaleSettingsPanel::show(this, context, scales, ports);
}

// --- weight requests --------------------------------------------------------

QCoro::Task<Decimal> PluginScale::askWeightAsync()
{
    m_pollCounter = 0;
    m_requestPending = true;
    m_completionOpen = true;
    // Bytes left over from before the request must not become part of its first reading.
    m_decoder.clear();
    const quint64 serial = ++m_requestSerial;
    askScaleForWeight();
    // Some requests end inside the call above, for example with type 9 or a failed write, and
    // their signal has already gone. If this is request 5, m_endedSerial is then 5 and the stored
    // answer is returned; awaiting the signal would miss it.
    if (m_endedSerial >= serial)
        co_return m_lastAnswer;
    // An earlier caller still waiting gets this request's answer too.
    const Decimal weight = co_await qCoro(this, &PluginScale::weightRequestEnded);
    co_return weight;
}

void PluginScale::startPollTimer(qint64 delayMs)
{
    m_pollTimer.start(delayMs, [this] { askScaleForWeight(); });
}

void PluginScale::askScaleForWeight()
{
    // This method is called directly as well as by the timer, so a pending round is cancelled to
    // avoid polling twice.
    m_pollTimer.stop();
    if (!m_completionOpen)
        return;
    // Data is still coming in, so the poll is put off; this does not count towards kPollLimit.
    if (m_receiving) {
        startPollTimer(kPollIntervalMs);
        return;
    }
    const qint64 type = m_settings.scale;
    if (type == 9) {
        sendBackWeight(m_driver->getResult());
        return;
    }
    if (m_pollCounter < kPollLimit) {
        ++m_pollCounter;
        // Type 10 gets no poll command. Its stable weight is stored by _parseReceivedData() as
        // data arrives and is only looked up here, so one stored before the request answers it at
        // once.
        if (type == 10) {
            if (m_stableWeight > Decimal())
                sendBackWeight(m_stableWeight);
            else
                startPollTimer(kPollIntervalMs);
            return;
        }
        // A poll that cannot be written would leave the request hanging.
        if (writeNow(ScaleTypes::pollCommand(type)))
            startPollTimer(kPollIntervalMs);
        else
            sendBackWeight(Decimal());
        return;
    }
    m_requestPending = false;
    sendBackWeight(Decimal());
}

// By value: callers pass the stable weight, which this resets.
void PluginScale::sendBackWeight(Decimal weight)
{
    m_pollTimer.stop();
    // Cleared so that the next request has to gather its own readings.
    m_lastWeight = Decimal();
    m_stableWeight = Decimal();
    m_requestPending = false;
    // A zero status or a timer can lead here with no request open; then only the state is reset.
    if (!m_completionOpen)
        return;
    // The request is closed and its answer stored before the signal, because a receiver may start
    // a new request at once, and that one must not be overwritten afterwards.
    m_completionOpen = false;
    m_lastAnswer = weight;
    m_endedSerial = m_requestSerial;
    emit weightRequestEnded(weight);
}

void PluginScale::_processReceivedData(const QByteArray &bytes)
{
    m_receivedBytes += bytes.size();
    // Type 10 does not set m_receiving, so a steady flow of its data cannot keep postponing
    // askScaleForWeight().
    if (m_settings.scale == 10) {
        _parseReceivedData(bytes);
        return;
    }
    m_debounceTimer.stop();
    // Stays set until kDebounceMs pass without further bytes, since each chunk restarts the timer.
    m_receiving = true;
    _parseReceivedData(bytes);
    m_debounceTimer.start(kDebounceMs, [this] { m_receiving = false; });
}

void PluginScale::_parseReceivedData(const QByteArray &bytes)
{
    const qint64 type = m_settings.scale;
    // Data has arrived, so the scheduled poll is dropped. Every path below that leaves a request
    // open has to schedule the next one, or the caller would wait without end.
    if (type != 10)
        m_pollTimer.stop();
    const ScaleDecodeResult result = m_decoder.feed(bytes);

    if (type == 10) {
        if (result.stableWeight)
            m_stableWeight = *result.stableWeight;
        return;
    }
    if (result.zeroStatus) {
        sendBackWeight(Decimal());
        return;
    }
    // The scale expects the decoder's reply first; the next poll follows after
    // kHandshakeIntervalMs.
    if (result.handshake) {
        writeNow(result.reply);
        startPollTimer(kHandshakeIntervalMs);
        return;
    }
    if (!result.barcodes.isEmpty()) {
        for (const QString &barcode : result.barcodes)
            simulateKeyboardInput(barcode);
        // The barcode's frame stopped the polling; a waiting request resumes.
        if (m_requestPending)
            askScaleForWeight();
        return;
    }
    // The reply goes out even when no request is waiting, hence before the pending check.
    if (result.weight && !result.reply.isEmpty())
        writeNow(result.reply);
    if (!m_requestPending)
        return;
    if (result.weight) {
        // For scanner-scales a single reading is accepted, zero included.
        if (ScaleTypes::isScannerScale(type)) {
            sendBackWeight(*result.weight);
            return;
        }
        // Other types need two equal positive readings in a row: 0.500, 0.512, 0.512 answers 0.512
        // on the third. A zero reading is remembered but does not end the request here.
        if (*result.weight > Decimal() && *result.weight == m_lastWeight) {
            sendBackWeight(*result.weight);
            return;
        }
        m_lastWeight = *result.weight;
    }
    // m_receiving is still set at this point, so askScaleForWeight() schedules the next poll after
    // kPollIntervalMs instead of writing at once.
    if (m_pollCounter >= kPollLimit)
        sendBackWeight(Decimal());
    else
        askScaleForWeight();
}
