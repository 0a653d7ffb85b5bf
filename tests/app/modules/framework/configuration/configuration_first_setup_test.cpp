/*
 * Walks one terminal through its whole first set-up in the real window: a refused sign-in, the
 * configuration page, the device binding dialog, the return to login and a sign-in that succeeds.
 * The fixture empties the configuration and gives the simulator a free machine, T09, and two sales
 * channels for D001. Each stage of the test needs the one before it, so the steps cannot be
 * reordered. Pages, dialogs and lists appear from the event loop, so the helpers wait for a widget
 * before they use it.
 */
#include "app/modules/framework/configuration/machine_rows.h"
#include "app/modules/framework/login_area_fixture.h"

#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/framework/configuration/configuration_controller.h"
#include "modules/framework/configuration/configuration_page.h"
#include "modules/framework/configuration/widgets/device_bind_widget.h"
#include "routes/app_routes.h"
#include "utils/text_tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QStackedWidget>
#include <QTest>

namespace {
namespace configuration_first_setup_test {

// A terminal that was never set up, on the cashier window with the
// application's routes, against the simulator.
class ConfigurationFirstSetUpTest : public LoginAreaFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the window, the configuration and the simulator used
        // below are its own.
        LoginAreaFixture::SetUp();
        AppDialog::setSheetAnimationMs(0);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        // These fields are emptied so that no value from the base fixture can pass for one the
        // set-up entered.
        for (QString *value : {&m_config->cloudServerAddress, &m_config->merchantID, &m_config->machineSimpleFlag,
                               &m_config->machineID, &m_config->deptCode, &m_config->deptName})
            value->clear();
        // The binding must carry this id to the cloud; the test later expects it in the deviceID
        // of T09.
        m_config->deviceId = QStringLiteral("DEV-FIRST");
        sim().admin("POST", QStringLiteral("rows/machines"), Json::array({MachineRows::unbound("T09")}));
        // The demo's shops sell through no named channel; this one through two.
        sim().admin("PATCH", QStringLiteral("rows/all-org-depts/D001"),
                    Json{{"salesChannelList", Json::array({Json{{"channelCode", "POS01"}, {"channelName", "Counter"}},
                                                           Json{{"channelCode", "WEB01"}, {"channelName", "Online"}}})}});
    }
    void TearDown() override
    {
        // The duration is set through a static call and outlasts this fixture, so later tests get
        // 250 ms back instead of 0.
        AppDialog::setSheetAnimationMs(250);
        LoginAreaFixture::TearDown();
    }

    template<typename W> W *find(QWidget *in, const char *name)
    {
        W *found = nullptr;
        // The result is assigned inside the condition, so it is null when the wait ends without
        // the widget.
        spinUntil([&] { return (found = in->findChild<W *>(QString::fromLatin1(name))) != nullptr; });
        return found;
    }
    QWidget *page() { return m_window->pages()->currentWidget(); }
    OverlayEntry *overlayNamed(const char *name)
    {
        OverlayEntry *top = nullptr;
        spinUntil([&] {
            top = m_window->overlays()->topmost();
            return top && top->objectName() == QLatin1String(name) && !top->isFinished();
        });
        // The name is checked again because the wait can run out with another overlay on top, and
        // that one must not be returned.
        return top && top->objectName() == QLatin1String(name) ? top : nullptr;
    }
    // The text of the next message dialog, which is closed.
    QString nextMessage()
    {
        // Waits for the dialog to come up, so it can be called straight after a click. An empty
        // string means that no message dialog came or that it had no label.
        OverlayEntry *top = overlayNamed("messageDialog");
        if (!top)
            return QString();
        auto *label = top->findChild<QLabel *>(QStringLiteral("message"));
        const QString text = label ? label->text() : QString();
        // The text has been copied by now, so finishing the overlay cannot take it away.
        top->finish();
        return text;
    }
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    static void choose(QComboBox *box, const QString &value)
    {
        // The lookup goes by the entry's data, not its visible text. A missing value fails the
        // test, but the assertion leaves only this helper.
        const int index = box->findData(value);
        ASSERT_GE(index, 0) << value.toStdString();
        box->setCurrentIndex(index);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the signal is sent by hand.
        emit box->activated(index);
    }
};

TEST_F(ConfigurationFirstSetUpTest, ANewTerminalIsSetUpFromTheSignInAndKeepsItAfterARestart)
{
    // A sign-in attempt says the set-up is missing and opens it from login.
    navigator()->offAll(AppRoutes::login);
    auto login = ServiceLocator::get<LoginController>();
    // The probe keeps the sign-in going while its dialogs are answered. The list must equal this
    // one text, so a further dialog, such as one about the password "x", would fail the test.
    TaskProbe<bool> attempt(login->login(QStringLiteral("cashier1"), QStringLiteral("x"), 0));
    EXPECT_EQ(answerDialogs(attempt), QStringList{Texts::lookup("config_not_completed")});
    ASSERT_TRUE(spinUntil([&] { return navigator()->currentRoute() == QStringLiteral("/configuration"); }));
    ASSERT_NE(qobject_cast<ConfigurationPage *>(page()), nullptr);
    // The controller may not be registered yet when the route changes, so the lookup is tested for
    // null before its state is read.
    ASSERT_TRUE(spinUntil([] {
        const auto screen = ServiceLocator::find<ConfigurationController>();
        return screen && screen->state.ready;
    }));

    // The server row's test shows the simulator's version; the merchant is typed.
    type(find<AppInputField>(page(), "serverAddress")->edit(), sim().baseUrl());
    QTest::mouseClick(find<AppButton>(page(), "connect"), Qt::LeftButton);
    EXPECT_EQ(nextMessage(), QStringLiteral("Cloud simulator 1.0"));
    type(find<AppInputField>(page(), "merchant")->edit(), sim().merchant());

    // "register_device": a demo user verifies, D001 offers its free machine.
    QTest::mouseClick(find<AppButton>(page(), "registerDevice"), Qt::LeftButton);
    OverlayEntry *verify = overlayNamed("verifyDialog");
    ASSERT_NE(verify, nullptr);
    type(find<AppInputField>(verify, "verifyUser")->edit(), QStringLiteral("manager"));
    type(find<AppInputField>(verify, "verifyPassword")->edit(), password(QStringLiteral("manager")));
    QTest::mouseClick(find<AppButton>(verify, "ok"), Qt::LeftButton);
    DeviceBindWidget *bind = nullptr;
    // The topmost overlay can still be the verify dialog, so the wait looks for the widget inside
    // whatever is on top. The text after the assertion is evaluated only on failure and then
    // reports the message shown instead.
    ASSERT_TRUE(spinUntil([&] {
        OverlayEntry *top = m_window->overlays()->topmost();
        return top && (bind = top->findChild<DeviceBindWidget *>()) != nullptr;
    })) << nextMessage().toStdString();
    choose(find<QComboBox>(bind, "department"), QStringLiteral("D001"));
    // Choosing the department brings the machines in later; choosing T09 before it is listed would
    // fail in choose().
    ASSERT_TRUE(spinUntil([&] {
        auto *machines = bind->findChild<QComboBox *>(QStringLiteral("machine"));
        return machines && machines->findData(QStringLiteral("T09")) >= 0;
    }));
    choose(find<QComboBox>(bind, "machine"), QStringLiteral("T09"));
    QCheckBox *channel = nullptr;
    // The boxes are known only by the prefix of their object names. The first match is taken,
    // whichever of the two channels it is, and the later checks use its code.
    ASSERT_TRUE(spinUntil([&] {
        for (QCheckBox *box : bind->findChildren<QCheckBox *>())
            if (box->objectName().startsWith(QStringLiteral("channel_")))
                return (channel = box) != nullptr;
        return false;
    }));
    // "channel_" is eight characters long, so "channel_POS01" leaves "POS01".
    const QString channelCode = channel->objectName().mid(8);
    channel->click();
    QTest::mouseClick(find<AppButton>(bind, "ok"), Qt::LeftButton);
    EXPECT_EQ(nextMessage(), Texts::lookup("processed_success"));

    // The cloud's machine is this device's, with the chosen channel.
    const Json bound = MachineRows::row(sim(), "T09");
    EXPECT_EQ(bound.at("deviceID"), Json("DEV-FIRST"));
    EXPECT_EQ(bound.at("bindChannels"), Json(channelCode));
    // "ok" closes the screen.
    ASSERT_TRUE(spinUntil([&] { return m_window->overlays()->topmost() == nullptr; }));
    // The click waits until no overlay is left, so it acts on the bare page and not beneath a
    // dialog.
    QTest::mouseClick(find<AppButton>(page(), "ok"), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return navigator()->currentRoute() == QStringLiteral("/login"); }));

    // A restart reads every value back.
    auto restarted = std::make_shared<ConfigXService>();
    // A new service shares no memory with m_config, so the values below can only match if the
    // set-up stored them.
    awaitTask(restarted->initLoad());
    EXPECT_EQ(restarted->cloudServerAddress, sim().baseUrl());
    EXPECT_EQ(restarted->merchantID, sim().merchant());
    EXPECT_EQ(restarted->deptCode, QStringLiteral("D001"));
    EXPECT_EQ(restarted->machineID, QStringLiteral("T09"));
    // The flag the cloud's answer gave, "P" when it gave none.
    EXPECT_EQ(restarted->machineSimpleFlag, m_config->machineSimpleFlag);
    EXPECT_FALSE(restarted->machineSimpleFlag.isEmpty());
    // Comparing with a filled optional makes an absent channel list fail as well as a wrong one.
    EXPECT_EQ(restarted->bindChannels, std::optional<QStringList>(QStringList{channelCode}));

    // Signing in now reaches the initial load.
    TaskProbe<bool> signIn(
        login->login(QStringLiteral("manager"), password(QStringLiteral("manager")), 0));
    // An empty list means that the sign-in raised no dialog, neither the set-up message of the
    // first attempt nor another.
    EXPECT_TRUE(answerDialogs(signIn).isEmpty());
    EXPECT_EQ(navigator()->currentRoute(), QStringLiteral("/initial"));
}

} // namespace configuration_first_setup_test
} // namespace
