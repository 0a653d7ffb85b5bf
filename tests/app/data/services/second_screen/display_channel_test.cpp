#include "data/services/second_screen/display_channel.h"

#include "support/fake_clock.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>

#include <gtest/gtest.h>

namespace {
namespace display_channel_test {

// Local sockets answer within a few loop turns; the limit only stops a hang.
bool spin(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

class DisplayChannelTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_server.ensureListening()); }

    // A display that connects with the token and keeps every line it hears.
    std::unique_ptr<DisplayChannelClient> display(const QString &token)
    {
        auto client = std::make_unique<DisplayChannelClient>(
            m_server.serverName(), token, [this](const QString &text) { m_heard.append(text); });
        QObject::connect(client.get(), &DisplayChannelClient::closed, [this] { ++m_closed; });
        return client;
    }

    ScopedFakeClock m_clock;
    DisplayChannelServer m_server;
    QStringList m_heard;
    int m_closed = 0;
};

TEST_F(DisplayChannelTest, MessagesSentBeforeTheDisplayConnectsArriveInOrder)
{
    DisplayChannel *channel = m_server.open();
    channel->send(QStringLiteral("{\"code\":\"20000\"}"));
    channel->send(QStringLiteral("{\"code\":\"20006\"}"));
    EXPECT_EQ(channel->heldCount(), 2);
    auto client = display(channel->token());
    client->connectToParent();
    ASSERT_TRUE(spin([&] { return channel->isConnected() && m_heard.size() == 2; }));
    channel->send(QStringLiteral("{\"code\":\"20003\"}"));
    ASSERT_TRUE(spin([&] { return m_heard.size() == 3; }));
    EXPECT_EQ(m_heard, (QStringList{"{\"code\":\"20000\"}", "{\"code\":\"20006\"}",
                                    "{\"code\":\"20003\"}"}));

    channel->close();
    ASSERT_TRUE(spin([&] { return m_closed > 0; }));
}

TEST_F(DisplayChannelTest, ADisplayThatDoesNotConnectInTimeDropsWhatWasHeld)
{
    DisplayChannel *channel = m_server.open();
    channel->send(QStringLiteral("one"));
    channel->send(QStringLiteral("two"));
    LogCapture logs;
    m_clock->advance(DisplayChannel::kConnectTimeoutMs - 1);
    EXPECT_EQ(channel->heldCount(), 2);
    m_clock->advance(1);
    EXPECT_EQ(channel->heldCount(), 0);
    const QStringList errors = logs.texts(LogLevel::error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("2 held messages dropped")));
    // Nothing else is queued.
    channel->send(QStringLiteral("three"));
    EXPECT_EQ(channel->heldCount(), 0);
}

TEST_F(DisplayChannelTest, AForeignClientIsDroppedUnanswered)
{
    DisplayChannel *channel = m_server.open();
    channel->send(QStringLiteral("secret order"));
    for (const QByteArray &first : {QByteArray("wrong-token\n"), QByteArray(300, 'x')}) {
        SCOPED_TRACE(first.left(12).toStdString());
        QLocalSocket foreign;
        foreign.connectToServer(m_server.serverName());
        ASSERT_TRUE(spin([&] { return foreign.state() == QLocalSocket::ConnectedState; }));
        foreign.write(first);
        foreign.flush();
        ASSERT_TRUE(spin([&] { return foreign.state() == QLocalSocket::UnconnectedState; }));
        EXPECT_EQ(foreign.readAll(), QByteArray());
    }
    EXPECT_EQ(channel->heldCount(), 1);
    // A used token is not taken twice.
    auto first = display(channel->token());
    first->connectToParent();
    ASSERT_TRUE(spin([&] { return m_heard.size() == 1; }));
    QLocalSocket again;
    again.connectToServer(m_server.serverName());
    ASSERT_TRUE(spin([&] { return again.state() == QLocalSocket::ConnectedState; }));
    again.write(channel->token().toUtf8() + '\n');
    again.flush();
    ASSERT_TRUE(spin([&] { return again.state() == QLocalSocket::UnconnectedState; }));
}

TEST(DisplayLineReaderTest, LinesAboveTheCapAreDroppedAndReadingGoesOn)
{
    DisplayLineReader reader(8);
    struct Step {
        QByteArray bytes;
        QList<QByteArray> lines;
    };
    const QList<Step> steps = {
        {"abc\nde", {"abc"}},
        {"f\n", {"def"}},
        {"0123456", {}},
        {"789abc\nok\n", {"ok"}},
        {"\n\nlast\n", {"last"}},
    };
    LogCapture logs;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.bytes.toStdString());
        EXPECT_EQ(reader.feed(step.bytes), step.lines);
    }
    EXPECT_EQ(logs.texts(LogLevel::error).size(), 1);
}

} // namespace display_channel_test
} // namespace
