/*
 * Drives the customer display's controller with the messages a cashier's window sends and checks
 * the observable state that results. Most tests wrap a payload in an envelope, pass it to
 * receiveData and read the step, lists and texts from the controller's state. The fixture gives
 * each test a new controller over reset storage and the English locale, since storage and locale
 * are shared by the whole process. Within one test the state carries over from message to message,
 * and several expectations depend on that.
 */
#include "modules/sale/secondscreen/secondscreen_controller.h"

#include "modules/sale/secondscreen/second_send_service.h"
#include "modules/sale/secondscreen/windows_cds_service.h"

#include "config/storage.h"
#include "support/await_task.h"
#include "support/log_capture.h"
#include "support/temp_folder_fixture.h"
#include "utils/text_tables.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {
namespace secondscreen_controller_test {

// The account settings as the cashier's window sends them, in yen with a blank.
Json yenWithSpace()
{
    AccInformationSetting settings;
    settings.currency = 1;
    settings.currencyFormat = 2;
    return settings.toJson();
}

QString envelope(const QString &code, const Json &payload)
{
    return SecondSendService::envelopeText(code, QString::fromStdString(payload.dump()));
}

// Builds the image message from address and type pairs. As the advert test shows, type 0 is the
// logo, type 1 an advert, and an entry of type 7 ends up as neither.
Json imageList(std::initializer_list<std::pair<const char *, int>> entries)
{
    Json list = Json::array();
    for (const auto &[address, type] : entries)
        list.push_back(Json{{"metaId", address}, {"metaType", type}});
    return Json{{"data", list}};
}

class SecondscreenControllerTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        // Storage is reset after the base fixture has set up its folder and before the controller
        // exists, so the controller does not start on values an earlier test left in memory.
        Storage::resetForTests();
        Texts::setCurrentLocale(QStringLiteral("en"));
        m_controller = std::make_unique<SecondscreenController>();
    }
    void TearDown() override
    {
        // The controller goes before the state it works with. The display service is a singleton
        // that outlives the test, so its handler is removed here and cannot carry over into the
        // next one.
        m_controller.reset();
        WindowsCDSService::instance().removeMethodHandler();
        Texts::setCurrentLocale(QStringLiteral("en"));
        Storage::resetForTests();
        TempFolderFixture::TearDown();
    }

    void receive(const QString &code, const Json &payload)
    {
        m_controller->receiveData(envelope(code, payload));
    }
    // Lets the image store and reload finish.
    static void settle()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    QStringList names(const QList<SecondSalesOrderItemDTO> &items) const
    {
        // A line without a name becomes an empty string instead of being dropped, so the list
        // keeps one entry for each item and its positions can be compared.
        QStringList list;
        for (const SecondSalesOrderItemDTO &item : items)
            list.append(item.materialName.value_or(QString()));
        return list;
    }

    std::unique_ptr<SecondscreenController> m_controller;
};

TEST_F(SecondscreenControllerTest, StepsFollowTheMessagesAndKeepTheirData)
{
    SecondscreenState &state = m_controller->state;
    const Json lines = Json::array({Json{{"materialName", "Tea"}}, Json{{"materialName", "Cake"}}});
    receive(SecondCodes::ordering,
            Json{{"saleOrder", Json{{"totalOfSum", 9.5}}}, {"items", lines}});
    EXPECT_EQ(state.step.value(), SecondSteps::inOrdering);
    EXPECT_EQ(names(state.orderItems.value()), (QStringList{"Tea", "Cake"}));
    EXPECT_EQ(state.orderItemCount.value(), 2);
    EXPECT_EQ(state.saleOrder.value().totalOfSum, 9.5);

    // Going back to idle changes the step but keeps the order: the count is still 2 afterwards.
    // The payload here is plain text, not JSON, and must not make the message fail.
    m_controller->receiveData(SecondSendService::envelopeText(SecondCodes::backIdle, "back"));
    EXPECT_EQ(state.step.value(), SecondSteps::idle);
    EXPECT_EQ(state.orderItemCount.value(), 2);

    // This message has no items, and that empties the list and sets the count to 0; the lines of
    // the earlier order must not stay on show while the customer pays.
    receive(SecondCodes::paying, Json{{"saleOrder", Json{{"totalOfSum", 9.5}}}});
    EXPECT_EQ(state.step.value(), SecondSteps::inPaying);
    EXPECT_TRUE(state.orderItems.value().isEmpty());
    EXPECT_EQ(state.orderItemCount.value(), 0);

    receive(SecondCodes::paymentUrl, Json{{"url", "https://pay.example/1"}, {"payAmount", 9.5}});
    EXPECT_EQ(state.step.value(), SecondSteps::paymentUrl);
    EXPECT_EQ(state.paymentUrlData.value().url, QStringLiteral("https://pay.example/1"));

    const Json tenders = Json::array({Json{{"ssName", "Cash"}, {"payAmount", 10}}});
    receive(SecondCodes::paid, Json{{"saleOrder", Json{{"changeAmount", 0.5}}}, {"paymentItems", tenders}});
    EXPECT_EQ(state.step.value(), SecondSteps::paidCompleted);
    EXPECT_EQ(state.paymentItemCount.value(), 1);
    EXPECT_EQ(secondStepText(state.step.value()), QStringLiteral("SecondSteps.paidCompleted"));

    // Settings and an unknown code leave the step.
    receive(SecondCodes::accSettings, yenWithSpace());
    receive(QStringLiteral("29999"), Json::object());
    EXPECT_EQ(state.step.value(), SecondSteps::paidCompleted);
    // The step stayed as it was, yet the settings were taken: currency 1 with format 2 gives the
    // yen sign, a blank and then the amount.
    EXPECT_EQ(m_controller->formatMoneyWithCurrency(1234.5), QStringLiteral("\uFFE5 1,234.50"));
}

TEST_F(SecondscreenControllerTest, FailedMessagesKeepWhatTheyChangedAndLog)
{
    SecondscreenState &state = m_controller->state;
    struct Case {
        const char *name;
        QString text;
        SecondSteps step;
        QString firstLog;
    };
    // The cases run in this order on one controller, so a step can come from the case before. The
    // numeric code and the text that is not JSON expect inOrdering because the second case left it
    // there, which shows that a message failing this early does not touch the step. The first two
    // show the opposite for a bad payload: the step has already moved when the handler fails.
    const QList<Case> cases = {
        {"paid without its order", envelope(SecondCodes::paid, Json{{"paymentItems", Json::array()}}),
         SecondSteps::paidCompleted, QStringLiteral("receivePaymentSuccessInfo fail: ")},
        {"ordering without its order", envelope(SecondCodes::ordering, Json{{"items", Json::array()}}),
         SecondSteps::inOrdering, QStringLiteral("receiveOrderInfo fail: ")},
        {"a numeric code", QStringLiteral(R"({"code":20003,"data":null})"), SecondSteps::inOrdering,
         QStringLiteral("Error in receiveData: ")},
        {"no JSON", QStringLiteral("not json"), SecondSteps::inOrdering,
         QStringLiteral("Error in receiveData: ")},
        {"a text where a number goes",
         envelope(SecondCodes::ordering, Json{{"saleOrder", Json{{"totalOfSum", "9"}}}}),
         SecondSteps::inOrdering, QStringLiteral("receiveOrderInfo fail: ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        m_controller->receiveData(c.text);
        EXPECT_EQ(state.step.value(), c.step);
        const QStringList errors = logs.texts(LogLevel::error);
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_TRUE(errors[0].contains(c.firstLog)) << errors[0].toStdString();
        // Failures caught in receiveData itself log two errors, the message and then a stack
        // trace. For failures inside a handler only the first line is checked.
        if (c.firstLog.startsWith(QStringLiteral("Error in receiveData"))) {
            ASSERT_EQ(errors.size(), 2);
            EXPECT_TRUE(errors[1].contains(QStringLiteral("Stack trace: ")));
        }
    }
}

TEST_F(SecondscreenControllerTest, OnlyTheCashiersWindowIsHeard)
{
    const QString text = envelope(SecondCodes::ordering, Json{{"saleOrder", Json::object()}});
    // The last argument is the sending window's id. Id 7 is ignored although the method name and
    // text are good, while id 0 is heard even under another method name.
    m_controller->handleWindowsMethodCallback(QStringLiteral("data"), text, 7);
    EXPECT_EQ(m_controller->state.step.value(), SecondSteps::idle);
    m_controller->handleWindowsMethodCallback(QStringLiteral("anything"), text, 0);
    EXPECT_EQ(m_controller->state.step.value(), SecondSteps::inOrdering);
}

TEST_F(SecondscreenControllerTest, AdvertsKeepOnlyHttpsAddressesAndStartWithTheBuiltInPicture)
{
    struct Case {
        const char *name;
        Json list;
        QString logo;
        QStringList adverts;
    };
    // The order matters here too: the second case must clear the adverts of the first, and the
    // third must clear the logo of the second. In the third case the one https address has type 7,
    // so it does not count as an advert.
    const QList<Case> cases = {
        {"logo and two adverts",
         imageList({{"https://cdn.example/logo.png", 0}, {"https://cdn.example/a.png", 1},
                    {"https://cdn.example/b.png", 1}}),
         QStringLiteral("https://cdn.example/logo.png"),
         {"https://cdn.example/a.png", "https://cdn.example/b.png"}},
        {"a logo alone", imageList({{"https://cdn.example/logo.png", 0}}),
         QStringLiteral("https://cdn.example/logo.png"), {}},
        {"no https anywhere",
         imageList({{"http://cdn.example/logo.png", 0}, {"file:///etc/passwd", 1},
                    {"assets/images/Qiv/customer_facing_display.png", 1},
                    {"/tmp/picture.png", 1}, {"https://cdn.example/c.png", 7}}),
         QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        receive(SecondCodes::images, c.list);
        settle();
        EXPECT_EQ(m_controller->state.logoUrl.value(), c.logo);
        QStringList adverts;
        for (const DisplayImage &image : m_controller->imageList) {
            if (!image.builtIn)
                adverts.append(image.url);
        }
        EXPECT_EQ(adverts, c.adverts);
        // The built-in picture is added only when there are adverts: two adverts give a count of
        // 3, and none gives 0 rather than 1.
        const int expected = c.adverts.isEmpty() ? 0 : int(c.adverts.size()) + 1;
        EXPECT_EQ(m_controller->state.imageCount.value(), expected);
        if (expected > 0) {
            EXPECT_TRUE(m_controller->imageList.first().builtIn);
        }
    }
}

TEST_F(SecondscreenControllerTest, ARestartedDisplayShowsTheLastProfileAndAdvertsFromThePreferences)
{
    receive(SecondCodes::images,
            imageList({{"https://cdn.example/logo.png", 0}, {"https://cdn.example/a.png", 1}}));
    settle();
    // The name and the locale are written straight to storage by the test, whereas the logo and
    // advert were stored by the controller when the images message arrived.
    awaitTask(Storage::instance().setString(QStringLiteral("brannix_local_settings"),
                                            QStringLiteral(R"({"deptName":"Harbour Shop"})")));
    awaitTask(Storage::instance().setString(QStringLiteral("brannix_locale"), QStringLiteral("ja")));

    // A new process on the same file.
    Storage::resetForTests();
    SecondscreenController restarted;
    awaitTask(restarted.loadData());
    EXPECT_EQ(restarted.state.deptName.value(), QStringLiteral("Harbour Shop"));
    EXPECT_EQ(Texts::languageOf(Texts::currentLocale()), QStringLiteral("ja"));
    EXPECT_EQ(restarted.state.logoUrl.value(), QStringLiteral("https://cdn.example/logo.png"));
    // One stored advert plus the built-in picture.
    EXPECT_EQ(restarted.state.imageCount.value(), 2);
}

TEST_F(SecondscreenControllerTest, AProfileInTheSameLanguageOnlyChangesTheName)
{
    SecondscreenState &state = m_controller->state;
    receive(SecondCodes::profile, Json{{"deptName", "North"}, {"locale", "en"}});
    EXPECT_EQ(state.deptName.value(), QStringLiteral("North"));
    // The version counts language changes, not profile messages: "en" on an English display leaves
    // it at 0, and the later "zh" raises it to 1.
    EXPECT_EQ(state.languageVersion.value(), 0);
    // A null name is accepted and clears the old one, so "North" does not stay on the display.
    receive(SecondCodes::profile, Json{{"deptName", nullptr}, {"locale", "zh"}});
    EXPECT_EQ(state.deptName.value(), QString());
    EXPECT_EQ(Texts::currentLocale(), QStringLiteral("zh"));
    EXPECT_EQ(state.languageVersion.value(), 1);
}

TEST_F(SecondscreenControllerTest, MoneyTakesTheAccountsCurrencyAndPlace)
{
    struct Case {
        std::optional<qint64> currency;
        std::optional<qint64> format;
        std::optional<double> amount;
        const char *text;
    };
    // Formats 0 and 1 put the sign directly before or after the amount, 2 and 3 do the same with a
    // blank between. Without a format the currency is not used either: currency 1 then shows a
    // dollar sign. The amount -0.001 rounds to 0.00 and must lose its minus sign, and a missing
    // amount reads as zero.
    const QList<Case> cases = {
        {1, 2, 1234.5, "\uFFE5 1,234.50"},
        {1, std::nullopt, 1234.5, "$1,234.50"},
        {0, 0, 1234.5, "$1,234.50"},
        {5, 1, 2, "2.00\u09F3"},
        {std::nullopt, 3, -0.001, "0.00 $"},
        {0, 0, std::nullopt, "$0.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        AccInformationSetting settings;
        settings.currency = c.currency;
        settings.currencyFormat = c.format;
        m_controller->state.accSetting = settings;
        EXPECT_EQ(m_controller->formatMoneyWithCurrency(c.amount), QString::fromUtf8(c.text));
    }
}

} // namespace secondscreen_controller_test
} // namespace
