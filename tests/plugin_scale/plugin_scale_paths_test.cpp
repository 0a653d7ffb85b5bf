#include "scale_fixture.h"

#include "dialog/scale_settings_panel.h"
#include "driver/hprt_scales_helper.h"
#include "key_injector.h"
#include "support/pty_serial/pty_serial.h"
#include "support/scale_driver_stub/scale_driver_stub.h"
#include "transport/usb_serial_devices.h"

#include "core/keyboard_pressed_service.h"
#include "event_bus/event_bus_util.h"
#include "event_bus/infrastructure_events.h"
#include "support/log_capture.h"
#include "support/key_steps.h"

#include <QComboBox>
#include <QLibrary>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <sys/ioctl.h>

#include <gtest/gtest.h>

#include <thread>

namespace {
namespace plugin_scale_paths_test {

Decimal milli(qint64 n)
{
    return Decimal::fromMantissa(n, 3);
}

class ListedUsbDevices final : public UsbSerialDevices {
public:
    QList<Device> listDevices() override { return devices; }
    QList<Device> devices;
};

class PluginScalePathsTest : public ScaleFixture {
protected:
    // A plug-in on a USB device whose tty is the simulator's slave.
    void connectUsb(const QString &port)
    {
        plugin.reset();
        simulator = std::make_unique<ScaleSimulator>(4, linkPath());
        makePlugin(port, 4);
        usb = std::make_shared<ListedUsbDevices>();
        usb->devices = {{1004, QStringLiteral("Scale"), QStringLiteral("A1"), simulator->slavePath()}};
        plugin->setUsbSerialDevices(usb);
    }

    std::shared_ptr<ListedUsbDevices> usb;
};

TEST_F(PluginScalePathsTest, UsbDevicesByIdOrByNameAndSerial)
{
    for (const char *port : {"USB:1004", "USB:Scale::A1", "USB:Scale::A1::extra"}) {
        SCOPED_TRACE(port);
        connectUsb(QString::fromLatin1(port));
        ASSERT_TRUE(waitFor(plugin->connect()));
        EXPECT_EQ(plugin->connectionKind(), "usb");
        const int bits = PtySerial::modemBits(simulator->slavePath());
        EXPECT_EQ(bits & (TIOCM_DTR | TIOCM_RTS), TIOCM_DTR | TIOCM_RTS);
        EXPECT_EQ(simulator->lineSettings().baudRate, 9600);
        simulator->setWeight(700);
        TaskProbe<Decimal> request(plugin->askWeightAsync());
        settle();
        advance(350);
        ASSERT_TRUE(spinUntil([&] { return request.done(); }));
        EXPECT_EQ(request.value(), milli(700));
    }
    for (const char *port : {"USB:1005", "USB:Scale::B2", "USB:Other::A1", "USB:"}) {
        SCOPED_TRACE(port);
        connectUsb(QString::fromLatin1(port));
        EXPECT_FALSE(waitFor(plugin->connect()));
        EXPECT_TRUE(plugin->lastError().isEmpty());
    }
}

TEST_F(PluginScalePathsTest, UsbAttachReconnectsAndDetachDisconnects)
{
    connectUsb(QStringLiteral("USB:1004"));
    ASSERT_TRUE(waitFor(plugin->connect()));
    // The device comes back on another tty: an attach while connected.
    auto second = std::make_unique<ScaleSimulator>(4, path(QStringLiteral("second-link")));
    usb->devices[0].portName = second->slavePath();
    clock->advance(1000);
    ASSERT_TRUE(plugin->isConnected());
    EXPECT_TRUE(waitFor(plugin->write(QStringLiteral("57"))));
    ASSERT_TRUE(spinUntil([&] { return second->received() == "W"; }));

    usb->devices.clear();
    clock->advance(1000);
    EXPECT_FALSE(plugin->isConnected());
}

TEST_F(PluginScalePathsTest, SerialAfterUsbWritesAndClosesTheSerialPort)
{
    connectUsb(QStringLiteral("USB:1004"));
    ASSERT_TRUE(waitFor(plugin->connect()));
    auto serial = std::make_unique<ScaleSimulator>(4, path(QStringLiteral("serial-link")));
    waitFor(plugin->saveSettings(path(QStringLiteral("serial-link")), 4));
    ASSERT_TRUE(waitFor(plugin->connect()));
    EXPECT_EQ(plugin->connectionKind(), "serial");
    simulator->clearReceived();
    EXPECT_TRUE(waitFor(plugin->write(QStringLiteral("57"))));
    ASSERT_TRUE(spinUntil([&] { return serial->received() == "W"; }));
    EXPECT_TRUE(waitFor(plugin->disconnect()));
    EXPECT_FALSE(plugin->isConnected());
    EXPECT_EQ(PtySerial::modemBits(serial->slavePath()), -1) << "the serial port is closed";
    FakeClock::drainEvents();
    EXPECT_EQ(simulator->received(), QByteArray()) << "nothing went to the USB port";
}

class DriverPathTest : public ScaleFixture {
protected:
    void SetUp() override
    {
        ScaleFixture::SetUp();
        HPRTScalesHelper::instance().setLibraryName(QStringLiteral(POS_SCALE_DRIVER_STUB));
        stubLibrary.setFileName(QStringLiteral(POS_SCALE_DRIVER_STUB));
        ASSERT_TRUE(stubLibrary.load());
        state = reinterpret_cast<ScaleDriverStubStateFn>(stubLibrary.resolve("ScaleDriverStub_state"))();
        fire = reinterpret_cast<ScaleDriverStubFireFn>(stubLibrary.resolve("ScaleDriverStub_fire"));
        makePlugin(QStringLiteral("/dev/ttyUSB7"), 9);
    }

    void setReading(const QByteArray &text)
    {
        std::memset(state->reading, 0, sizeof state->reading);
        std::memcpy(state->reading, text.constData(), size_t(text.size()));
        state->readingLength = int(text.size());
    }

    QLibrary stubLibrary;
    ScaleDriverStubState *state = nullptr;
    ScaleDriverStubFireFn fire = nullptr;
};

TEST_F(DriverPathTest, OpensWithPortAndSpeedThenReadsTheFifthField)
{
    state->openResult = 0;
    EXPECT_FALSE(waitFor(plugin->connect()));
    EXPECT_STREQ(state->calls, "o") << "a refused open sets up nothing";

    state->openResult = 1;
    state->callCount = 0;
    std::memset(state->calls, 0, sizeof state->calls);
    ASSERT_TRUE(waitFor(plugin->connect()));
    EXPECT_STREQ(state->lastOpen, "/dev/ttyUSB7:115200");
    EXPECT_STREQ(state->calls, "oac");

    struct Case {
        const char *name;
        int resultCode;
        QByteArray reading;
        Decimal weight;
    };
    const Case cases[] = {
        {"reading", 1, "a,b,c,d,1.234", milli(1234)},
        {"result not 1", 0, "a,b,c,d,1.234", Decimal()},
        {"empty", 1, "", Decimal()},
        {"four fields", 1, "a,b,c,1.234", Decimal()},
        {"fifth no number", 1, "a,b,c,d,kg", Decimal()},
        {"exponent", 1, "a,b,c,d,1e3", Decimal()},
        {"blank inside", 1, "a,b,c,d,1.2 5", Decimal()},
        {"padded", 1, "a,b,c,d, 1.234\r\n", milli(1234)},
        {"100 bytes without zero", 1, "a,b,c,d," + QByteArray(92, '1'), Decimal()},
        {"stops at 100 bytes", 1, "a,b,c,d,1.5," + QByteArray(100, 'x'), Decimal::parse(u"1.5")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        state->resultCode = c.resultCode;
        setReading(c.reading.left(100));
        TaskProbe<Decimal> request(plugin->askWeightAsync());
        ASSERT_TRUE(spinUntil([&] { return request.done(); }));
        EXPECT_EQ(request.value(), c.weight);
    }
}

TEST_F(DriverPathTest, CallbackFromAnotherThreadIsLoggedOnTheLoop)
{
    LogCapture log;
    ASSERT_TRUE(waitFor(plugin->connect()));
    ASSERT_NE(state->callback, nullptr);
    fire("weight changed", 7);
    EXPECT_TRUE(log.texts(LogLevel::info).filter(QStringLiteral("weight changed")).isEmpty())
        << "queued onto the loop, not run on the driver's thread";
    FakeClock::drainEvents();
    EXPECT_EQ(log.texts(LogLevel::info).filter(QStringLiteral("weight changed")).size(), 1);
}

TEST(ScaleDriverMissingTest, OpenAnswersFalseWithALogLine)
{
    LogCapture log;
    HPRTScalesHelper::instance().setLibraryName(QStringLiteral("NoSuchScaleDriver"));
    EXPECT_FALSE(HPRTScalesHelper::instance().open(QStringLiteral("COM3"), QStringLiteral("115200")));
    EXPECT_EQ(log.texts(LogLevel::info).filter(QStringLiteral("NoSuchScaleDriver")).size(), 1);
}

class ScaleSettingsTest : public ScaleFixture {};

TEST_F(ScaleSettingsTest, StoredRecordAndIllTypedRecords)
{
    makePlugin(QStringLiteral("/dev/ttyS3"), 7);
    EXPECT_EQ(waitFor(Storage::instance().getString(QStringLiteral("scale_settings"))),
              QStringLiteral(R"({"port":"/dev/ttyS3","scale":7,"mode":0})"));
    PluginScale reread;
    waitFor(reread.settingsReady());
    EXPECT_EQ(reread.settings().port, "/dev/ttyS3");
    EXPECT_EQ(reread.settings().scale, 7);

    for (const char *stored : {R"({"port":5,"scale":7,"mode":0})", R"({"port":"a","scale":"7","mode":0})",
                               R"({"port":"a","scale":7,"mode":0.5})", R"(not json)"}) {
        SCOPED_TRACE(stored);
        waitFor(Storage::instance().setString(QStringLiteral("scale_settings"), QString::fromLatin1(stored)));
        PluginScale fresh;
        waitFor(fresh.settingsReady());
        EXPECT_EQ(fresh.settings().port, QString());
        EXPECT_EQ(fresh.settings().scale, -1);
        EXPECT_FALSE(waitFor(fresh.connect()));
    }
}

TEST_F(ScaleSettingsTest, PortListAndScaleList)
{
    makePlugin(QString(), -1);
    plugin->setPortListing([] {
        return std::optional<QList<SerialPortEntry>>(
            QList<SerialPortEntry>{{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("USB serial")}});
    });
    auto names = [](const QVariantList &list) {
        QStringList out;
        for (const QVariant &entry : list)
            out.append(entry.toMap().value("value").toString() + "=" + entry.toMap().value("name").toString());
        return out;
    };
    EXPECT_EQ(names(waitFor(plugin->portList())), (QStringList{"=N/A", "/dev/ttyUSB0=USB serial"}));
    plugin->setPortListing([] { return std::optional<QList<SerialPortEntry>>(); });
    EXPECT_EQ(names(waitFor(plugin->portList())),
              (QStringList{"=N/A", "/dev/ttyS0=COM1", "/dev/ttyS1=COM2", "/dev/ttyS2=COM3", "/dev/ttyS3=COM4",
                           "/dev/ttyS4=COM5", "/dev/ttyS5=COM6", "/dev/ttyS6=COM7", "/dev/ttyS7=COM8"}));
    EXPECT_EQ(names(waitFor(plugin->scaleList())),
              (QStringList{"-1=N/A", "0=CAS (AP1W)", "4=CAS (PD-II)",
                           "7=NCR RealPOS Scanner/Scale (Single Cable)",
                           "8=DATALOGIC Magellan (Single Cable)", "9=HPRT CS1", "10=CAS (PDN)"}));
}

TEST(ScaleSettingsButtonsTest, WhichButtonsShow)
{
    struct Case {
        bool connected;
        qint64 type;
        bool portSelected;
        ScaleSettingsButtons shown;
    } cases[] = {
        {false, -1, false, {true, false, false, false, true}},
        {false, -1, true, {true, false, false, false, true}},
        {false, 4, false, {true, false, false, false, true}},
        {false, 4, true, {true, false, false, true, true}},
        {false, 8, true, {true, false, false, true, true}},
        {true, 4, true, {true, false, true, false, false}},
        {true, 8, true, {true, true, true, false, false}},
        {true, 8, false, {true, true, true, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.connected).arg(c.type).arg(c.portSelected).toStdString());
        EXPECT_EQ(ScaleSettingsButtons::of(c.connected, c.type, c.portSelected), c.shown);
    }
}

TEST_F(ScaleSettingsTest, PanelShowsOverTheWindowAndSavesAnUnlistedPortAsEmpty)
{
    makePlugin(QStringLiteral("/dev/ttyGone"), 4);
    plugin->setPortListing([] {
        return std::optional<QList<SerialPortEntry>>(
            QList<SerialPortEntry>{{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("USB serial")}});
    });
    QWidget window;
    window.resize(800, 600);
    auto *field = new QLineEdit(&window);
    window.show();
    waitFor(plugin->config(field));
    auto *panel = window.findChild<ScaleSettingsPanel *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), window.rect()) << "covers the window, so nothing beneath takes input";
    EXPECT_EQ(panel->portBox()->currentText(), "N/A");
    EXPECT_EQ(panel->scaleBox()->currentText(), "CAS (PD-II)");
    EXPECT_EQ(panel->shownButtons(), ScaleSettingsButtons::of(false, 4, false));

    panel->portBox()->setCurrentIndex(1);
    EXPECT_EQ(panel->shownButtons(), ScaleSettingsButtons::of(false, 4, true));
    panel->portBox()->setCurrentIndex(0);
    QPointer<ScaleSettingsPanel> watched(panel);
    panel->button(QStringLiteral("Save"))->click();
    ASSERT_TRUE(spinUntil([&] {
        FakeClock::drainEvents();
        return watched.isNull();
    }));
    EXPECT_EQ(waitFor(Storage::instance().getString(QStringLiteral("scale_settings"))),
              QStringLiteral(R"({"port":"","scale":4,"mode":0})"));
}

TEST_F(ScaleSettingsTest, ChangingTheTypeWhileConnectedDisconnectsFirst)
{
    connectScale(8);
    plugin->setPortListing([this] {
        return std::optional<QList<SerialPortEntry>>(
            QList<SerialPortEntry>{{linkPath(), QStringLiteral("scale")}});
    });
    QWidget window;
    window.resize(800, 600);
    window.show();
    waitFor(plugin->config(&window));
    auto *panel = window.findChild<ScaleSettingsPanel *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->portBox()->currentText(), "scale");
    EXPECT_EQ(panel->shownButtons(), ScaleSettingsButtons::of(true, 8, true));

    clearReceived();
    panel->button(QStringLiteral("Reboot"))->click();
    settle();
    EXPECT_EQ(simulator->received(), QByteArray("S00\r"));

    panel->scaleBox()->setCurrentIndex(panel->scaleBox()->findData(QVariant(qint64(4))));
    ASSERT_TRUE(spinUntil([&] { return !plugin->isConnected(); }));
    EXPECT_EQ(panel->shownButtons(), ScaleSettingsButtons::of(false, 4, true));
    EXPECT_EQ(plugin->settings().scale, 8) << "a choice takes effect only on Save";
}

TEST_F(ScaleSettingsTest, BarcodeReachesTheScannerCaptureAsKeys)
{
    FocusKeyInjector injector;
    ASSERT_EQ(QGuiApplication::focusObject(), nullptr);
    EXPECT_FALSE(injector.typeText(QStringLiteral("1"))) << "nothing holds the focus";

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *scanInput = new QLineEdit(&window);
    layout->addWidget(scanInput);
    ASSERT_TRUE(key_steps::showActive(window));
    KeyboardPressedService capture;
    capture.requestFocus(scanInput);
    capture.startListen();
    QStringList scans;
    EventSubscription subscription = EventBusUtil::listen<QivScanTextEvent>(
        [&scans](const QivScanTextEvent &event) { scans.append(event.text); });

    ASSERT_TRUE(injector.typeText(QStringLiteral("0123456789")));
    ASSERT_TRUE(spinUntil([&] { return !scans.isEmpty(); }));
    EXPECT_EQ(scans, QStringList{QStringLiteral("0123456789")});
}

} // namespace plugin_scale_paths_test
} // namespace
