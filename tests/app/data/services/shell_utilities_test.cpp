/*
 * Checks three small services without a sound device, a network or real waiting. The warning-sound
 * tests put a recording player into AudioPlayerHelper and move a fake clock, so each call to the
 * player is logged with the milliseconds passed. The connection tests check both halves of
 * NetWorkUtils: turning reachability and medium into connection kinds, and judging those kinds as
 * connected or not. The last test pins the text and the numbers of some enum members.
 */
#include "data/enums/app_enums.h"
#include "data/enums/enum_text.h"
#include "data/services/audio_player_helper.h"
#include "data/services/net_work_utils.h"

#include "support/fake_clock.h"
#include "support/task_probe.h"

#include <gtest/gtest.h>

namespace {
namespace shell_utilities_test {

// What the player was asked to do, with the clock's time of each call.
class RecordingPlayer final : public SoundPlayer {
public:
    // The list belongs to the fixture and must outlive the player. The start time is read here, so
    // a fake clock has to be in place before the player is built.
    explicit RecordingPlayer(QStringList *calls)
        : m_calls(calls)
        , m_start(Clock::instance().nowMsecsSinceEpoch())
    {
    }
    void setVolume(float volume) override { record(QStringLiteral("volume %1").arg(volume)); }
    void setSource(const QUrl &source) override
    {
        record(QStringLiteral("source ") + source.toString());
    }
    void play() override { record(QStringLiteral("play")); }

private:
    void record(const QString &call)
    {
        // Times are relative to the player's construction, which makes the first entries start
        // with 0 whatever time the fake clock begins at.
        const qint64 elapsed = Clock::instance().nowMsecsSinceEpoch() - m_start;
        m_calls->append(QStringLiteral("%1 %2").arg(elapsed).arg(call));
    }

    QStringList *m_calls;
    qint64 m_start;
};

class AudioPlayerHelperTest : public ::testing::Test {
protected:
    AudioPlayerHelperTest()
    {
        auto player = std::make_unique<RecordingPlayer>(&calls);
        helper = std::make_unique<AudioPlayerHelper>(std::move(player));
        // The setting is handed over as a function, so a test can change soundsOn after the helper
        // has been built.
        helper->setWarningSoundsEnabled([this] { return soundsOn; });
    }

    // Wraps the playback in a task with a bool result, which gives TaskProbe<bool> something to
    // hold when the wait is over.
    static QCoro::Task<bool> played(AudioPlayerHelper *helper)
    {
        co_await helper->playWarningSound();
        co_return true;
    }

    // Declared first because the player reads the clock when it is constructed. The helper comes
    // last and is therefore destroyed first, while the list its player writes to still exists.
    ScopedFakeClock clock;
    QStringList calls;
    bool soundsOn = true;
    std::unique_ptr<AudioPlayerHelper> helper;
};

TEST_F(AudioPlayerHelperTest, soundsOffPlaysNothingAndReturnsAtOnce)
{
    soundsOn = false;
    TaskProbe<bool> probe(played(helper.get()));
    EXPECT_TRUE(probe.done());
    // A second of fake time would bring out a playback that had merely been delayed.
    clock->advance(1'000);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(AudioPlayerHelperTest, onlyTheFirstPlaybackWaits50ms)
{
    const QString source = QStringLiteral("source qrc:/assets/sounds/warning_sound.mp3");
    TaskProbe<bool> first(played(helper.get()));
    clock->advance(49);
    EXPECT_FALSE(first.done());
    // Volume and source are set before the wait; only play() is held back. At 49 ms the list has
    // two entries, and the 50th millisecond adds "50 play".
    EXPECT_EQ(calls, QStringList({"0 volume 1", "0 " + source}));
    clock->advance(1);
    EXPECT_TRUE(first.done());

    TaskProbe<bool> second(played(helper.get()));
    EXPECT_TRUE(second.done());
    // The second reloads the sound and plays it again at once.
    EXPECT_EQ(calls, QStringList({"0 volume 1", "0 " + source, "50 play", "50 volume 1",
                                  "50 " + source, "50 play"}));
}

TEST(NetWorkUtilsTest, onlyWifiMobileOrEthernetCountAsConnected)
{
    using Kind = NetWorkUtils::ConnectionKind;
    struct Case {
        const char *name;
        std::optional<QList<Kind>> kinds;
        bool connected;
    };
    // An unknown state and an empty list differ: std::nullopt counts as connected, while a list
    // without Wi-Fi, mobile or Ethernet does not. A VPN neither helps nor harms, so it needs
    // Ethernet beside it to pass.
    const Case cases[] = {
        {"platform cannot tell", std::nullopt, true},
        {"no link", QList<Kind>{Kind::none}, false},
        {"nothing reported", QList<Kind>{}, false},
        {"only a VPN", QList<Kind>{Kind::vpn}, false},
        {"only Bluetooth", QList<Kind>{Kind::bluetooth}, false},
        {"something else", QList<Kind>{Kind::other}, false},
        {"Wi-Fi", QList<Kind>{Kind::wifi}, true},
        {"mobile", QList<Kind>{Kind::mobile}, true},
        {"VPN over Ethernet", QList<Kind>{Kind::vpn, Kind::ethernet}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The function refers to the current case, which lives in the array until the test ends.
        NetWorkUtils::setConnectionKinds([&c] { return c.kinds; });
        TaskProbe<bool> probe(NetWorkUtils::isConnected());
        ASSERT_TRUE(probe.done());
        EXPECT_EQ(probe.value(), c.connected);
    }
    // The source of kinds is static and would outlast this test's array, so it is replaced by an
    // empty function here.
    NetWorkUtils::setConnectionKinds({});
}

TEST(NetWorkUtilsTest, AWorkingLinkTheMonitorCannotNameCountsAsTheCable)
{
    using Kind = NetWorkUtils::ConnectionKind;
    using Reach = QNetworkInformation::Reachability;
    using Medium = QNetworkInformation::TransportMedium;
    struct Case {
        const char *name;
        std::optional<Reach> reachability;
        std::optional<Medium> medium;
        std::optional<QList<Kind>> kinds;
    };
    // Disconnected gives none even with Wi-Fi named. A usable link without a known medium becomes
    // ethernet, and with neither value known the result is std::nullopt, which the test above
    // counts as connected.
    const Case cases[] = {
        {"online, no media known to the backend", Reach::Online, std::nullopt,
         QList<Kind>{Kind::ethernet}},
        {"site only, medium unknown", Reach::Site, Medium::Unknown, QList<Kind>{Kind::ethernet}},
        {"disconnected beats the medium", Reach::Disconnected, Medium::WiFi,
         QList<Kind>{Kind::none}},
        {"Wi-Fi named", Reach::Online, Medium::WiFi, QList<Kind>{Kind::wifi}},
        {"cellular without reachability", std::nullopt, Medium::Cellular,
         QList<Kind>{Kind::mobile}},
        {"nothing known", Reach::Unknown, Medium::Unknown, std::nullopt},
        {"no features", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NetWorkUtils::kindsOf(c.reachability, c.medium), c.kinds);
    }
}

TEST(AppEnumsTest, textIsTheEnumerationAndTheMembersName)
{
    EXPECT_EQ(enumText(PaymentStepEnum::coupon), QStringLiteral("PaymentStepEnum.coupon"));
    EXPECT_EQ(enumText(ArNeedListShowType::FromSales),
              QStringLiteral("ArNeedListShowType.FromSales"));
    EXPECT_EQ(enumText(PaymentFromEnum::giftCardPage),
              QStringLiteral("PaymentFromEnum.giftCardPage"));
    EXPECT_EQ(enumText(PrintContentTypes::printJoblist),
              QStringLiteral("PrintContentTypes.printJoblist"));
    EXPECT_EQ(enumText(ChangeOrderTypeEnum::discountRate),
              QStringLiteral("ChangeOrderTypeEnum.discountRate"));
    // Members count from 0 in their listed order.
    EXPECT_EQ(int(PaymentFromEnum::giftCardPage), 6);
    EXPECT_EQ(int(PrintContentTypes::drawer), 3);
}

} // namespace shell_utilities_test
} // namespace
