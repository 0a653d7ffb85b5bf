#pragma once

#include "scale_frame_decoder.h"
#include "scale_settings.h"

#include "common/clock.h"
#include "utils/decimal.h"

#include <QObject>
#include <QPointer>
#include <QProperty>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class HPRTScalesHelper;
class KeyInjector;
class PortWatcher;
class QWidget;
class SerialLink;
class UsbSerialDevices;
struct SerialPortEntry;

// The terminal's one scale or scanner-scale: its settings, its connection
// (serial port, USB serial device or the maker's driver), weight requests
// and the re-typing of a scanner-scale's barcodes.
class PluginScale : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged BINDABLE bindableIsConnected)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged BINDABLE bindableLastError)
public:
    static constexpr qint64 kPollIntervalMs = 350;
    static constexpr qint64 kHandshakeIntervalMs = 1000;
    static constexpr qint64 kDebounceMs = 20;
    static constexpr int kPollLimit = 12;

    // Loads the stored settings; until then the defaults stand.
    explicit PluginScale(QObject *parent = nullptr);
    ~PluginScale() override;

    bool isConnected() const { return m_isConnected; }
    QBindable<bool> bindableIsConnected() { return &m_isConnected; }
    // Empty while all is well; names the port once it is lost.
    QString lastError() const { return m_lastError; }
    QBindable<QString> bindableLastError() { return &m_lastError; }

    const ScaleSettings &settings() const { return m_settings; }
    bool settingsLoaded() const { return m_settingsLoaded; }
    // Completes once the stored record has been read.
    QCoro::Task<> settingsReady();
    // Stores the record under "scale_settings" with mode 0.
    QCoro::Task<> saveSettings(QString port, qint64 scale);

    QCoro::Task<bool> connect();
    QCoro::Task<bool> disconnect();
    QCoro::Task<bool> close();
    QCoro::Task<bool> write(QString hex);
    QCoro::Task<bool> enableScanner();
    QCoro::Task<bool> disableScanner();
    QCoro::Task<> reboot();
    QCoro::Task<bool> simulateKeyboardInput(QString barcode);

    static QString hexStringToString(const QString &hex);
    static QString bytesToHexString(const QByteArray &bytes);

    // Maps with the keys "value" and "name".
    QCoro::Task<QVariantList> scaleList();
    QCoro::Task<QVariantList> portList();
    // Shows the settings panel over the context's window; returns once shown.
    QCoro::Task<> config(QWidget *context);

    // A weight, or zero when none comes.
    QCoro::Task<Decimal> askWeightAsync();
    void askScaleForWeight();
    void sendBackWeight(Decimal weight);

    // Test seams: the USB listing, the port listing, the key typing and the
    // driver; the defaults are the real ones.
    void setUsbSerialDevices(std::shared_ptr<UsbSerialDevices> devices);
    void setPortListing(std::function<std::optional<QList<SerialPortEntry>>()> listing);
    void setKeyInjector(std::shared_ptr<KeyInjector> injector);
    void setDriver(HPRTScalesHelper *driver);

    // Bytes received since the plug-in was made, for tests that wait for a peer.
    qsizetype receivedByteCount() const { return m_receivedBytes; }
    qsizetype writtenByteCount() const { return m_writtenBytes; }
    QString connectionKind() const { return m_connectionKind; }
    qsizetype bufferedByteCount() const { return m_decoder.buffer().size(); }

signals:
    void isConnectedChanged();
    void lastErrorChanged();
    void weightRequestEnded(const Decimal &weight);
    void settingsLoadedChanged();

private:
    QCoro::Task<> _internal();
    bool connectNow();
    bool connectUsb(const ScaleLineParams &params);
    bool connectSerial(const ScaleLineParams &params);
    bool disconnectNow(bool stopWatching);
    bool closeNow();
    bool writeNow(const QString &hex);
    void watchPort();
    QString identifyConfiguredPort();
    void portAttached();
    void portDetached();
    void portLost(const QString &reason);

    void _processReceivedData(const QByteArray &bytes);
    void _parseReceivedData(const QByteArray &bytes);
    void startPollTimer(qint64 delayMs);

    ScaleSettings m_settings;
    bool m_settingsLoaded = false;

    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PluginScale, bool, m_isConnected, false,
                                         &PluginScale::isConnectedChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PluginScale, QString, m_lastError, &PluginScale::lastErrorChanged)

    QString m_connectionKind = QStringLiteral("serial");
    SerialLink *m_serialLink = nullptr;
    SerialLink *m_usbLink = nullptr;
    PortWatcher *m_watcher = nullptr;
    std::shared_ptr<UsbSerialDevices> m_usbDevices;
    std::function<std::optional<QList<SerialPortEntry>>()> m_portListing;
    std::shared_ptr<KeyInjector> m_keyInjector;
    HPRTScalesHelper *m_driver = nullptr;

    ScaleFrameDecoder m_decoder;
    qsizetype m_receivedBytes = 0;
    qsizetype m_writtenBytes = 0;
    ClockTimer m_pollTimer;
    ClockTimer m_debounceTimer;
    int m_pollCounter = 0;
    bool m_requestPending = false;
    bool m_completionOpen = false;
    bool m_receiving = false;
    Decimal m_lastWeight;
    Decimal m_stableWeight;
    quint64 m_requestSerial = 0;
    quint64 m_endedSerial = 0;
    Decimal m_lastAnswer;
};
