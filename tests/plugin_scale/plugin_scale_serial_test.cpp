#include "scale_fixture.h"

#include "key_injector.h"
#include "support/log_capture.h"
#include "support/pty_serial/pty_serial.h"

#include <gtest/gtest.h>

namespace {
namespace plugin_scale_serial_test {

Decimal milli(qint64 n)
{
    return Decimal::fromMantissa(n, 3);
}

class RecordingInjector final : public KeyInjector {
public:
    bool typeText(const QString &text) override
    {
        typed.append(text);
        return true;
    }
    QStringList typed;
};

class PluginScaleSerialTest : public ScaleFixture {};

TEST_F(PluginScaleSerialTest, EachProtocolAnswersItsWeight)
{
    struct Case {
        qint64 type;
        int baudRate;
        bool xonXoff;
    };
    for (const Case c : {Case{4, 9600, false}, Case{0, 9600, false}, Case{7, 9600, true},
                         Case{8, 9600, true}, Case{10, 9600, false}}) {
        SCOPED_TRACE(c.type);
        connectScale(c.type);
        ASSERT_TRUE(plugin->isConnected());
        EXPECT_EQ(simulator->lineSettings().baudRate, c.baudRate);
        EXPECT_EQ(simulator->lineSettings().xonXoff, c.xonXoff);
        const QDateTime start = clock->nowUtc();

        switch (c.type) {
        case 4: {
            simulator->setWeight(1234);
            TaskProbe<Decimal> request(plugin->askWeightAsync());
            settle();
            EXPECT_FALSE(request.done()) << "one frame is not yet a weight";
            advance(350);
            ASSERT_TRUE(spinUntil([&] { return request.done(); }));
            EXPECT_EQ(request.value(), milli(1234));
            EXPECT_EQ(elapsedMs(start), 350);
            EXPECT_EQ(simulator->countOf("W"), 2);
            EXPECT_EQ(simulator->countOf("\r"), 2);
            break;
        }
        case 0: {
            simulator->setAnswerDataRequest(false);
            TaskProbe<Decimal> request(plugin->askWeightAsync());
            settle();
            EXPECT_EQ(simulator->received(), QByteArray("\x05\x11"));
            advance(990);
            EXPECT_EQ(simulator->countOf("\x05"), 1);
            advance(10);
            EXPECT_EQ(simulator->countOf("\x05"), 2);
            EXPECT_FALSE(request.done());
            simulator->setAnswerDataRequest(true);
            advance(1400);
            ASSERT_TRUE(spinUntil([&] { return request.done(); }));
            EXPECT_EQ(request.value(), milli(1234));
            break;
        }
        case 7: {
            simulator->setWeight(1250);
            TaskProbe<Decimal> request(plugin->askWeightAsync());
            ASSERT_TRUE(spinUntil([&] { return request.done(); }))
                << "the scale received " << simulator->received().toHex().constData();
            EXPECT_EQ(request.value(), milli(1250));
            EXPECT_EQ(elapsedMs(start), 0);
            EXPECT_EQ(simulator->countOf("11\x03\x03"), 1) << "the status asked for the weight";
            break;
        }
        case 8: {
            simulator->setWeight(500);
            TaskProbe<Decimal> request(plugin->askWeightAsync());
            settle();
            ASSERT_TRUE(spinUntil([&] { return request.done(); }));
            EXPECT_EQ(request.value(), milli(500));
            break;
        }
        case 10: {
            simulator->setWeight(1000);
            advance(100);
            TaskProbe<Decimal> request(plugin->askWeightAsync());
            ASSERT_TRUE(spinUntil([&] { return request.done(); })) << "the stable weight came before the request";
            EXPECT_EQ(request.value(), milli(1000));
            break;
        }
        }
        EXPECT_TRUE(waitFor(plugin->disconnect()));
        plugin.reset();
        simulator.reset();
    }
}

TEST_F(PluginScaleSerialTest, LineParametersOfEachType)
{
    // Ptys force 8 bits without parity, so the requested values are checked here.
    struct Case {
        qint64 type;
        ScaleLineParams params;
    } cases[] = {
        {0, {9600, 8, 1, 0, 0}},   {1, {9600, 7, 1, 2, 0}},  {4, {9600, 7, 1, 2, 0}},
        {6, {9600, 7, 1, 2, 0}},   {7, {9600, 7, 1, 1, 1}},  {8, {9600, 7, 1, 1, 1}},
        {9, {115200, 7, 1, 0, 0}}, {10, {9600, 8, 1, 0, 0}}, {11, {9600, 7, 1, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(ScaleTypes::connectParams(c.type), c.params);
    }
}

TEST_F(PluginScaleSerialTest, NoWeightEndsWithZeroAfterTheTwelfthPoll)
{
    using Scenario = ScaleSimulator::Scenario;
    for (const qint64 type : {0, 4}) {
        for (const Scenario scenario : {Scenario::zero, Scenario::unstable, Scenario::overload}) {
            SCOPED_TRACE(QStringLiteral("type %1 scenario %2").arg(type).arg(int(scenario)).toStdString());
                connectScale(type);
            simulator->setScenario(scenario);
            const QDateTime start = clock->nowUtc();
            TaskProbe<Decimal> request(plugin->askWeightAsync());
            settle();
            advance(3500);
            EXPECT_FALSE(request.done());
            advance(700);
            ASSERT_TRUE(spinUntil([&] { return request.done(); }));
            EXPECT_EQ(request.value(), Decimal());
            EXPECT_LE(elapsedMs(start), 4200);
            EXPECT_EQ(simulator->countOf(type == 0 ? "\x05" : "W"), 12);
            plugin.reset();
            simulator.reset();
        }
    }
}

TEST_F(PluginScaleSerialTest, ZeroAnswersOfScannerScalesEndAtOnce)
{
    struct Case {
        qint64 type;
        bool statusSaysZero;
    };
    for (const Case c : {Case{7, true}, Case{7, false}, Case{8, false}}) {
        SCOPED_TRACE(c.type);
        connectScale(c.type);
        simulator->setStatusAsksWeight(!c.statusSaysZero);
        simulator->setWeight(0);
        TaskProbe<Decimal> request(plugin->askWeightAsync());
        settle();
        ASSERT_TRUE(spinUntil([&] { return request.done(); }));
        EXPECT_EQ(request.value(), Decimal());
        plugin.reset();
        simulator.reset();
    }
}

TEST_F(PluginScaleSerialTest, GarbageNeverYieldsAWeightAndANoiseBurstIsCapped)
{
    for (const qint64 type : {4, 7, 8}) {
        SCOPED_TRACE(type);
        connectScale(type);
        // Requests end with zero; garbage is sent before every answer.
        TaskProbe<Decimal> request(plugin->askWeightAsync());
        simulator->setScenario(ScaleSimulator::Scenario::overload);
        simulator->sendRaw(QByteArray::fromHex("30D030D0C328C3"));
        simulator->sendGarbage(200, 7);
        settle();
        advance(4200);
        ASSERT_TRUE(spinUntil([&] { return request.done(); }));
        EXPECT_EQ(request.value(), Decimal());

        simulator->sendGarbage(100 * 1024, 11);
        settle();
        EXPECT_LE(plugin->bufferedByteCount(), ScaleFrameDecoder::kBufferCap);
        simulator->setScenario(ScaleSimulator::Scenario::weight);
        simulator->setWeight(2500);
        TaskProbe<Decimal> clean(plugin->askWeightAsync());
        settle();
        advance(800);
        ASSERT_TRUE(spinUntil([&] { return clean.done(); }));
        EXPECT_EQ(clean.value(), milli(2500));
        plugin.reset();
        simulator.reset();
    }
}

TEST_F(PluginScaleSerialTest, FramesSplitByteByByteAndTwoInOneWrite)
{
    connectScale(7);
    simulator->setSplitBytes(true);
    simulator->setWeight(1250);
    TaskProbe<Decimal> split(plugin->askWeightAsync());
    settle();
    ASSERT_TRUE(spinUntil([&] { return split.done(); }));
    EXPECT_EQ(split.value(), milli(1250));

    // Of two frames in one chunk the second waits in the buffer for the next chunk.
    connectScale(4);
    simulator->setWeight(1500);
    TaskProbe<Decimal> twoFrames(plugin->askWeightAsync());
    settle();
    advance(20);
    simulator->sendRaw(simulator->weightFrame(1400) + simulator->weightFrame(1500));
    settle();
    FakeClock::drainEvents();
    EXPECT_FALSE(twoFrames.done());
    EXPECT_EQ(plugin->bufferedByteCount(), simulator->weightFrame(1500).size());
    // The next answer decodes the waiting 1.5 first, then the request needs another equal one.
    advance(350);
    FakeClock::drainEvents();
    EXPECT_FALSE(twoFrames.done());
    advance(350);
    ASSERT_TRUE(spinUntil([&] { return twoFrames.done(); }));
    EXPECT_EQ(twoFrames.value(), milli(1500));
}

TEST_F(PluginScaleSerialTest, UnplugHalfWayThenReplugBehindTheSameLink)
{
    LogCapture log;
    connectScale(4);
    simulator->setWeight(1234);
    TaskProbe<Decimal> request(plugin->askWeightAsync());
    settle();
    simulator->unplug(true);
    ASSERT_TRUE(spinUntil([&] { return !plugin->isConnected(); }));
    ASSERT_TRUE(spinUntil([&] { return request.done(); }));
    EXPECT_EQ(request.value(), Decimal());
    EXPECT_TRUE(plugin->lastError().contains(linkPath()));
    // More turns of the loop log nothing more: the notifier is off.
    for (int i = 0; i < 50; ++i)
        FakeClock::drainEvents();
    int lines = 0;
    for (const QString &text : log.texts(LogLevel::info))
        lines += text.contains(linkPath()) ? 1 : 0;
    EXPECT_EQ(lines, 1);

    advance(2000, 1000);
    EXPECT_FALSE(plugin->isConnected());
    ASSERT_TRUE(simulator->replug());
    resyncAfterReplug();
    clock->advance(1000);
    settle();
    ASSERT_TRUE(plugin->isConnected());
    EXPECT_TRUE(plugin->lastError().isEmpty());
    TaskProbe<Decimal> again(plugin->askWeightAsync());
    settle();
    advance(350);
    ASSERT_TRUE(spinUntil([&] { return again.done(); }));
    EXPECT_EQ(again.value(), milli(1234));
}

TEST_F(PluginScaleSerialTest, ScannerScalesTurnTheScannerOnAndOffAndRetypeBarcodes)
{
    for (const qint64 type : {7, 8}) {
        SCOPED_TRACE(type);
        plugin.reset();
        simulator = std::make_unique<ScaleSimulator>(int(type), linkPath());
        makePlugin(linkPath(), type);
        auto injector = std::make_shared<RecordingInjector>();
        plugin->setKeyInjector(injector);
        ASSERT_TRUE(waitFor(plugin->connect()));
        settle();
        EXPECT_TRUE(simulator->scannerOn());

        // A barcode during a request is re-typed and the polling resumes.
        simulator->setWeight(800);
        simulator->setScenario(ScaleSimulator::Scenario::overload);
        TaskProbe<Decimal> request(plugin->askWeightAsync());
        settle();
        clearReceived();
        simulator->sendBarcode(QStringLiteral("0123456789"));
        settle();
        EXPECT_EQ(injector->typed, QStringList{QStringLiteral("0123456789")});
        simulator->setScenario(ScaleSimulator::Scenario::weight);
        advance(350);
        ASSERT_TRUE(spinUntil([&] { return request.done(); }));
        EXPECT_EQ(request.value(), milli(800));

        clearReceived();
        waitFor(plugin->reboot());
        settle();
        EXPECT_EQ(simulator->received(), type == 8 ? QByteArray("S00\r") : QByteArray());

        EXPECT_TRUE(waitFor(plugin->disconnect()));
        ASSERT_TRUE(spinUntil([&] { return !simulator->scannerOn(); }));
        plugin.reset();
        simulator.reset();
    }
}

TEST_F(PluginScaleSerialTest, XonXoffStopsWritesUntilResumed)
{
    connectScale(7);
    simulator->setWeight(1250);
    // The line discipline eats both: the plug-in never sees them.
    simulator->sendRaw(QByteArray("\x13"));
    sentBefore += 1;
    ASSERT_TRUE(spinUntil([&] { return !waitFor(plugin->write(QStringLiteral("03"))); }));
    TaskProbe<Decimal> stopped(plugin->askWeightAsync());
    ASSERT_TRUE(spinUntil([&] { return stopped.done(); }));
    EXPECT_EQ(stopped.value(), Decimal()) << "the poll could not be written";

    simulator->sendRaw(QByteArray("\x11"));
    sentBefore += 1;
    ASSERT_TRUE(spinUntil([&] { return waitFor(plugin->write(QStringLiteral("03"))); }));
    settle();
    TaskProbe<Decimal> resumed(plugin->askWeightAsync());
    ASSERT_TRUE(spinUntil([&] { return resumed.done(); }));
    EXPECT_EQ(resumed.value(), milli(1250));
    EXPECT_EQ(plugin->receivedByteCount() + sentBefore, simulator->sentCount());
}

TEST_F(PluginScaleSerialTest, RequestMends)
{
    connectScale(4);
    simulator->setWeight(1500);
    // Both callers get the answer of the request that replaced the first.
    TaskProbe<Decimal> first(plugin->askWeightAsync());
    TaskProbe<Decimal> second(plugin->askWeightAsync());
    settle();
    advance(700);
    ASSERT_TRUE(spinUntil([&] { return first.done(); }));
    ASSERT_TRUE(spinUntil([&] { return second.done(); }));
    EXPECT_EQ(first.value(), milli(1500));
    EXPECT_EQ(second.value(), milli(1500));

    // Disconnecting ends a pending request with zero.
    TaskProbe<Decimal> cut(plugin->askWeightAsync());
    EXPECT_TRUE(waitFor(plugin->disconnect()));
    ASSERT_TRUE(spinUntil([&] { return cut.done(); }));
    EXPECT_EQ(cut.value(), Decimal());

    // A poll that cannot be written (a type without a poll command) ends at once.
    plugin.reset();
    connectScale(11);
    TaskProbe<Decimal> unwritten(plugin->askWeightAsync());
    ASSERT_TRUE(spinUntil([&] { return unwritten.done(); }));
    EXPECT_EQ(unwritten.value(), Decimal());
}

TEST_F(PluginScaleSerialTest, WritesAndConnectRefusals)
{
    connectScale(4);
    clearReceived();
    EXPECT_TRUE(waitFor(plugin->write(QStringLiteral("0D0A"))));
    for (const char *bad : {"5", "5G", "zz", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(waitFor(plugin->write(QString::fromLatin1(bad))));
    }
    settle();
    EXPECT_EQ(simulator->received(), QByteArray("\r\n"));

    for (const auto &[port, type] : {std::pair{QString(), qint64(4)}, std::pair{linkPath(), qint64(-1)}}) {
        PluginScale other;
        waitFor(other.settingsReady());
        waitFor(other.saveSettings(port, type));
        EXPECT_FALSE(waitFor(other.connect()));
        EXPECT_FALSE(other.isConnected());
    }
    EXPECT_TRUE(waitFor(plugin->disconnect()));
    EXPECT_TRUE(waitFor(plugin->disconnect())) << "not connected: true at once";
}

} // namespace plugin_scale_serial_test
} // namespace
