/*
 * Runs the configuration page in a real window on a stored terminal record and checks what a user
 * sees and can reach from it. The fixture stores the record, registers the running configuration,
 * and shares one controller between the tests and the page. A test changes the controller's state
 * or the settings, lets the page build its body again and then looks widgets up by object name.
 * Rebuilding and web loading go through the event loop, so the tests wait for a result before they
 * check it.
 */
#include "app/modules/framework/configuration/recording_configuration_dialogs.h"
#include "app/startup/app_infrastructure_fixture.h"

#include "common/secret_store.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/storage.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/theme/app_theme.h"
#include "global_widgets/input/app_input_field.h"
#include "startup/infra_global.h"
#include "data/services/local_storage_service.h"
#include "modules/framework/configuration/configuration_controller.h"
#include "modules/framework/configuration/configuration_page.h"
#include "modules/framework/configuration/widgets/cctv_dialog.h"
#include "modules/framework/weblink/weblink_controller.h"
#include "modules/framework/weblink/weblink_page.h"
#include "routes/app_routes.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/task_probe.h"
#include "support/wheel_steps.h"
#include "utils/text_tables.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include <QLabel>
#include <QTest>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {
namespace configuration_page_test {

// The configuration page in a shown cashier window, on a terminal folder of
// its own against the simulator, with the web link route beside it.
class ConfigurationPageTest : public AppInfrastructureFixture {
protected:
    // The order matters: storage and secrets are reset before the record is written, and the
    // record and the settlement row are in place before the controller loads them.
    void SetUp() override
    {
        AppInfrastructureFixture::SetUp();
        Storage::resetForTests();
        SecretStore::setInstance(std::make_shared<FileSecretStore>(path("secrets.json")));
        m_running = std::make_shared<ConfigXService>();
        ServiceLocator::put<ConfigXService>(m_running);
        // The merchant id holds an "&" on purpose, so that a link built without encoding it would
        // break apart in the web page test.
        const Json record{{"cloudServerAddress", sim().baseUrl().toStdString()},
                          {"merchantID", "M&1"},
                          {"deptCode", "D001"},
                          {"deptName", "Main street"},
                          {"machineID", "T01"},
                          {"machineSimpleFlag", "A"},
                          {"theme", "blue"}};
        // The record goes both to local storage and to the running service, because the tests read
        // values back from each of them.
        awaitTask(LocalStorageService::storeLocalSetting(LocalSetting::fromJson(record)));
        awaitTask(m_running->setByLocalSetting(LocalSetting::fromJson(record), false));
        // Card terminals are in use: the set-up buttons show.
        rows(QStringLiteral("INSERT INTO gy_settlement (ssCode, ssName, linkToDevice) VALUES ('CARD', 'Card', 1)"));

        AppTheme::apply(QStringLiteral("blue"));
        window = std::make_unique<MainWindow>();
        window->resize(1280, 800);
        ScreenUnits::instance()->attach(window.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Without a transition the pushed page does not have to slide in before a test can use it.
        window->navigator()->setTransitionDuration(0);
        controller = std::make_shared<ConfigurationController>(dialogs);
        std::vector<RouteEntry> routes;
        // The route hands the page the fixture's own controller, so a change a test makes to
        // controller->state is the one the page draws from.
        routes.push_back(makeRouteEntry(AppRoutes::configuration, [this](const ConfigurationArgs &) -> QWidget * {
            return new ConfigurationPage(controller);
        }));
        routes.push_back(makeRouteEntry(AppRoutes::weblink, [](const WeblinkArgs &args) -> QWidget * {
            return new WeblinkPage(std::make_shared<WeblinkController>(), args);
        }));
        window->navigator()->setRoutes(std::move(routes));
        window->navigator()->pushNamed({QString::fromLatin1(AppRoutes::configuration.name), ConfigurationArgs{}});
        awaitTask(controller->load());
        // This button needs the card settlement inserted above, so its presence shows that the
        // body was built from the loaded data.
        ASSERT_TRUE(spinUntil([this] { return page() && page()->findChild<QWidget *>(QStringLiteral("eftPosSetting")); }));
    }
    void TearDown() override
    {
        // Overlays are closed and their events handled while the window still exists. The window
        // then goes before the controller and the configuration service that its pages use, and
        // the shared instances are cleared last.
        window->overlays()->closeAll();
        FakeClock::drainEvents();
        window.reset();
        // ScreenUnits is a single shared instance that outlives the window, so it is detached from
        // it here.
        ScreenUnits::instance()->attach(nullptr);
        controller.reset();
        ServiceLocator::remove<ConfigXService>();
        m_running.reset();
        SecretStore::setInstance(nullptr);
        Storage::resetForTests();
        AppInfrastructureFixture::TearDown();
    }
    // Gives null while another kind of page is in front, so the tests also use page() and
    // weblink() to wait for a change of page.
    ConfigurationPage *page() const { return qobject_cast<ConfigurationPage *>(window->navigator()->currentPage()); }
    WeblinkPage *weblink() const { return qobject_cast<WeblinkPage *>(window->navigator()->currentPage()); }
    // Null means that the widget is absent or that the configuration page is not in front. The
    // lookup does not wait; callers wrap it in spinUntil when the body is being rebuilt.
    template<typename T = QWidget> T *shown(const char *name) const
    {
        ConfigurationPage *p = page();
        return p ? p->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    }
    void tap(QWidget *widget)
    {
        // A null widget fails the test here, but the assertion returns only from tap() and the
        // test goes on.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    QString evaluate(const QString &script) const
    {
        QString answer;
        bool done = false;
        // The script's result arrives later through the callback, so the event loop is run until
        // then, for at most 20 seconds. Without an answer the string stays empty. The web link
        // page must be in front.
        weblink()->view()->page()->runJavaScript(script, [&](const QVariant &value) {
            answer = value.toString();
            done = true;
        });
        spinUntil([&] { return done; }, 20000);
        return answer;
    }
    CloudSimProcess &sim() const { return CloudSimProcess::instance(); }

    std::shared_ptr<RecordingConfigurationDialogs> dialogs = std::make_shared<RecordingConfigurationDialogs>();
    std::shared_ptr<ConfigXService> m_running;
    std::shared_ptr<ConfigurationController> controller;
    std::unique_ptr<MainWindow> window;
};

TEST_F(ConfigurationPageTest, TheWebSetUpPageOpensOnTheCloudWithItsValuesAndDoneClosesIt)
{
    // A type without a vendor dialog, chosen on the screen.
    auto *box = shown<QComboBox>("eftPosType");
    ASSERT_NE(box, nullptr);
    // The entries carry their type as text, so the search is for "1" and not the number.
    // setCurrentIndex does not emit activated, so the user's choice is completed by hand.
    box->setCurrentIndex(box->findData(QStringLiteral("1")));
    emit box->activated(box->currentIndex());
    EXPECT_EQ(m_running->eftPosType, 1);
    tap(shown("eftPosSetting"));
    // The title comes from the loaded web page, and starting the web engine can be slow, hence the
    // limit of 60 seconds.
    ASSERT_TRUE(spinUntil([this] { return weblink() && weblink()->pageTitle() == QLatin1String("EFTPOS set-up"); }, 60000));
    // The choice must have reached local storage too, not only the running configuration checked
    // above.
    EXPECT_EQ(awaitTask(LocalStorageService::getEftPosType()), 1);
    const QUrlQuery query(weblink()->shownUrl());
    // A bare "&" would end the value at "M". Encoded as %26 it stays inside the value, and
    // FullyDecoded turns it back into "M&1".
    EXPECT_EQ(query.queryItemValue(QStringLiteral("merchantId"), QUrl::FullyDecoded), QStringLiteral("M&1"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("eftPosType")), QStringLiteral("1"));
    // The page got the "&" inside the merchant id as its own value.
    EXPECT_EQ(evaluate(QStringLiteral("document.getElementById('query').innerText")).split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("machineId=T01"), QStringLiteral("merchantId=M&1"),
                           QStringLiteral("branchId=D001"), QStringLiteral("userCode="),
                           QStringLiteral("eftPosType=1")}));

    // The bridge is injected once the page has loaded.
    ASSERT_TRUE(spinUntil(
        [this] { return evaluate(QStringLiteral("typeof WebViewJavascriptBridge")) == QLatin1String("object"); }, 60000));
    // click() returns undefined, so the closing 1 gives the script a plain value to answer with.
    evaluate(QStringLiteral("document.getElementById('done').click(); 1"));
    ASSERT_TRUE(spinUntil([this] { return page() != nullptr; }, 60000));
    EXPECT_EQ(window->navigator()->currentRoute(), QString::fromLatin1(AppRoutes::configuration.name));
}

TEST_F(ConfigurationPageTest, ThePaymentRowsFollowTheCardTerminalFlagAndAreAbsentFromLogin)
{
    // The second case keeps the type boxes but loses the set-up buttons and the QR choice, so
    // those two follow the card terminal flag. The third has the flag on and still shows none of
    // them, so coming from login outweighs it.
    const struct {
        bool fromLogin;
        bool cardTerminal;
        bool boxes, buttons, qr;
    } cases[] = {{false, true, true, true, true}, {false, false, true, false, false}, {true, true, false, false, false}};
    for (const auto &c : cases) {
        controller->state.fromLogin = c.fromLogin;
        controller->state.hasEftPosSettlement = c.cardTerminal;
        // The page builds its body again; the old one goes.
        QPointer<QWidget> before = shown("configurationBody");
        ASSERT_TRUE(before);
        emit controller->refreshed();
        // Waiting for a new body alone is not enough, since the old one would be found under the
        // same name. The QPointer turns null when the old body is destroyed, and its copy in the
        // lambda follows that too.
        ASSERT_TRUE(spinUntil([this, before] { return !before && shown("configurationBody"); }))
            << c.fromLogin << c.cardTerminal;
        EXPECT_EQ(shown("eftPosType") != nullptr, c.boxes) << c.fromLogin << c.cardTerminal;
        EXPECT_EQ(shown("eftPosBackupType") != nullptr, c.boxes) << c.fromLogin << c.cardTerminal;
        EXPECT_EQ(shown("eftPosSetting") != nullptr, c.buttons) << c.fromLogin << c.cardTerminal;
        EXPECT_EQ(shown("eftPosBackupSetting") != nullptr, c.buttons) << c.fromLogin << c.cardTerminal;
        EXPECT_EQ(shown("qrPayType") != nullptr, c.qr) << c.fromLogin << c.cardTerminal;
        // This button depends on the login flag alone, so it must also show in the case without a
        // card terminal.
        EXPECT_EQ(shown("push_db_to_support") != nullptr, !c.fromLogin) << c.fromLogin;
    }
}

TEST_F(ConfigurationPageTest, TheScaleAndRecognitionButtonsOpenThePluginsPanels)
{
    tap(shown("scaleSettings"));
    // The panels are looked up in the whole window, as they need not be children of the
    // configuration page.
    EXPECT_TRUE(spinUntil([this] { return window->findChild<QWidget *>(QStringLiteral("scaleSettingsFrame")); }));
    tap(shown("aiSettings"));
    EXPECT_TRUE(spinUntil([this] { return window->findChild<QWidget *>(QStringLiteral("recognitionSettingsPanel")); }));
}

TEST_F(ConfigurationPageTest, TheClosingCashInAmountEndsWithTheAccountsCurrencySign)
{
    controller->state.closingCashInEnable = true;
    // Each pair is a currency code and the sign expected for it. Codes 0 and 7 both expect the
    // dollar sign.
    const std::pair<qint64, QString> signs[] = {
        {1, QStringLiteral("\uFFE5")}, {5, QStringLiteral("\u09F3")}, {0, QStringLiteral("$")}, {7, QStringLiteral("$")}};
    for (const auto &[currency, sign] : signs) {
        // A structured binding cannot be captured by a lambda in C++17, so the code is copied to a
        // plain variable. The lambda takes it by value because it is stored in the options and
        // called after this line.
        const qint64 code = currency;
        infraOptions().parameterSettings.accInformation = [code] {
            AccInformationSetting account;
            account.currency = code;
            return std::optional<AccInformationSetting>(account);
        };
        QPointer<QWidget> before = shown("configurationBody");
        emit controller->refreshed();
        ASSERT_TRUE(spinUntil([this, before] { return !before && shown("configurationBody"); })) << currency;
        // The suffix is polled separately, so the sign may arrive after the new body does.
        ASSERT_TRUE(spinUntil([this, sign] {
            auto *amount = shown<AppInputField>("closingCashInAmount");
            return amount && amount->suffixLabel() && amount->suffixLabel()->text() == sign;
        })) << currency;
    }
    // The options do not belong to the fixture, so the function is taken out again before later
    // tests run.
    infraOptions().parameterSettings.accInformation = {};
}

// Every text a person can read in the window: labels, fields, buttons and
// choice entries.
QStringList windowTexts(QWidget *window)
{
    QStringList texts;
    for (QLabel *label : window->findChildren<QLabel *>())
        texts << label->text();
    // text() gives the real content even where the field masks it on screen, so a secret loaded
    // into a password field is found as well.
    for (QLineEdit *edit : window->findChildren<QLineEdit *>())
        texts << edit->text() << edit->placeholderText();
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        texts << button->text();
    // All entries are collected, not only the current one, since opening the box would show them.
    for (QComboBox *box : window->findChildren<QComboBox *>())
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
    return texts;
}

TEST_F(ConfigurationPageTest, NoStoredSecretShowsOnTheScreenOrInItsCctvDialog)
{
    const QString password = QStringLiteral("Cam-Secret-3390");
    const QString token = QStringLiteral("branch-Token-7781");
    // The stored record is read, changed in three fields and written back, so the rest of the
    // fixture's values stay as they were.
    Json record = awaitTask(LocalStorageService::getLocalSetting(false)).toJson();
    record["cctvPassword"] = password.toStdString();
    record["cctvIP"] = "10.0.0.8";
    record["cctvID"] = "2";
    awaitTask(LocalStorageService::storeLocalSetting(LocalSetting::fromJson(record)));
    AccInformationSetting account;
    account.cctvEnabled = true;
    // The button waited for below needs CCTV enabled in the account, and the token is put where
    // the running configuration holds its department. Both must be set before the load.
    m_running->accSettings = account;
    DeptBriefDTO dept;
    dept.qivBranchToken = token;
    m_running->deptInfo = dept;
    awaitTask(controller->load());
    ASSERT_TRUE(spinUntil([this] { return shown("cctvSettings") != nullptr; }));

    // The screen's own dialog, as the button opens it.
    auto onScreen = std::make_shared<ConfigurationController>(ConfigurationDialogs::onScreen());
    awaitTask(onScreen->loadSettings());
    // The controller is a parameter and not a capture, because a coroutine keeps its parameters in
    // its frame while the captures die with the temporary lambda. The probe lets the test go on
    // while cctvSettings() waits for its dialog.
    TaskProbe<bool> dialog([](std::shared_ptr<ConfigurationController> c) -> QCoro::Task<bool> {
        co_await c->cctvSettings();
        co_return true;
    }(onScreen));
    ASSERT_TRUE(spinUntil([this] { return window->findChild<CctvDialog *>() != nullptr; }));
    const QStringList texts = windowTexts(window.get());
    // These two texts show that the dialog was filled and collected; without them the search for
    // secrets could pass on an empty list. The expected text is "3" although the stored cctvID is
    // "2".
    EXPECT_TRUE(texts.contains(QStringLiteral("10.0.0.8")));
    EXPECT_TRUE(texts.contains(QStringLiteral("3")));
    // filter() matches parts of a text, so a secret inside a longer label counts too.
    for (const QString &secret : {password, token})
        EXPECT_TRUE(texts.filter(secret).isEmpty()) << secret.toStdString();
    // Closing the dialog and handling the events lets the waiting task end while the probe and its
    // controller still exist.
    window->overlays()->closeAll();
    FakeClock::drainEvents();
}

TEST_F(ConfigurationPageTest, TheWheelScrollsThePageOverTheCustomerDisplayBoxAndLeavesItsChoice)
{
    // The box lives in the body that a new choice rebuilds, so a QPointer is used to notice its
    // destruction instead of leaving a stale pointer.
    QPointer<QComboBox> box = shown<QComboBox>("customerDisplay");
    ASSERT_TRUE(box);
    // The checks below mean something only if the wheel could have changed the choice: with a
    // single entry, or already on the last one, the box would stay put anyway.
    ASSERT_GT(box->count(), 1) << "a choice the wheel could move to";
    ASSERT_EQ(box->currentIndex(), 0) << "the wheel turned down moves off the first";
    QScrollArea *area = nullptr;
    // Climbs from the box to the nearest scroll area around it, as that is the one the wheel has
    // to move.
    for (QWidget *up = box->parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QScrollArea *>(up);
    ASSERT_NE(area, nullptr);
    // Starting from the top and scrolling only as far as the box needs leaves as much room below
    // as possible, which the next check requires.
    area->verticalScrollBar()->setValue(0);
    area->ensureWidgetVisible(box);
    QScrollBar *bar = area->verticalScrollBar();
    ASSERT_LT(bar->value(), bar->maximum()) << "room to scroll down";
    const QString display = controller->state.displayId;
    const QString toggle = shown<QAbstractButton>("customerDisplayButton")->text();
    const int scrolled = bar->value();
    // One step down over the box would move an ordinary combo box from index 0 to 1; here the step
    // has to reach the scroll bar instead.
    wheel_steps::turn(box, -1);
    QCoreApplication::processEvents();
    // A new choice builds the body again.
    ASSERT_TRUE(box);
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(controller->state.displayId, display);
    EXPECT_EQ(shown<QAbstractButton>("customerDisplayButton")->text(), toggle);
    EXPECT_GT(bar->value(), scrolled) << "the page did not scroll";
}

} // namespace configuration_page_test
} // namespace
