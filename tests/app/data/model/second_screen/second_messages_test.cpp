/*
 * Checks the messages for the customer display, from their exact JSON text to the windows that
 * receive them. The fixture registers the settings, hands the display service a fake screen list
 * and a window opener, and opens one recording window, so whatever SecondSendService sends ends up
 * in m_delivered. Tests send through m_sender and parse what arrived; others read the message
 * types directly from JSON. The display service is a process-wide instance, so each fixture has to
 * undo what it set there.
 */
#include "data/model/second_screen/second_messages.h"

#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "modules/sale/secondscreen/second_send_service.h"
#include "modules/sale/secondscreen/windows_cds_service.h"
#include "config/shell_settings.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {
namespace second_messages_test {

// A display window that keeps what it is given.
class RecordingWindow : public WindowsCDSService::DisplayWindow {
public:
    // The text list is borrowed from the fixture and must outlive the window's use. The flag is
    // shared by all windows of one test, so setting it once ends them all.
    RecordingWindow(QStringList *texts, std::shared_ptr<bool> gone)
        : m_texts(texts)
        , m_gone(std::move(gone))
    {
    }
    // Closing does not end the window; only the shared flag does, which TearDown sets.
    void close() override {}
    void deliver(const QString &text) override { m_texts->append(text); }
    bool ended() const override { return *m_gone; }

private:
    QStringList *m_texts;
    std::shared_ptr<bool> m_gone;
};

class SecondMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        auto settings = std::make_shared<ShellSettings>();
        // Read through the lambda when asked for, so a test can clear m_displayId after SetUp and
        // still affect the sending.
        settings->customerDisplayId = [this] { return m_displayId; };
        ServiceLocator::put<ShellSettings>(settings);
        WindowsCDSService &display = WindowsCDSService::instance();
        display.setScreenLister([] { return QList<QRect>{QRect(0, 0, 1194, 834)}; });
        // The opener must be set before showWindowsSubScreen, which uses it to create the window.
        // It captures the fixture, which the display service outlives.
        display.setWindowOpener([this](const QString &, const QRect &) {
            return std::make_unique<RecordingWindow>(&m_delivered, m_gone);
        });
        display.showWindowsSubScreen();
    }
    void TearDown() override
    {
        WindowsCDSService &display = WindowsCDSService::instance();
        display.closeWindowsSubScreen();
        // Windows left open by a test are gone with it.
        *m_gone = true;
        // Both callbacks are replaced because the service stays alive between tests, and the old
        // opener would point at a fixture that no longer exists.
        display.setScreenLister({});
        display.setWindowOpener({});
        ServiceLocator::reset();
    }

    static Json parsed(const QString &text) { return PosJson::parse(text); }
    // The payload of the last message delivered.
    Json lastPayload() const
    {
        // Parsed twice: the envelope is JSON, and its "data" is a string that holds JSON itself.
        // This does not work for the idle message, whose data is the plain word "back".
        return parsed(QString::fromStdString(parsed(m_delivered.last()).at("data").get<std::string>()));
    }

    // Any test that wants messages delivered needs this to be filled; an empty text means there is
    // no customer display.
    QString m_displayId = QStringLiteral("1");
    QStringList m_delivered;
    std::shared_ptr<bool> m_gone = std::make_shared<bool>(false);
    SecondSendService m_sender;
};

ImageListEntity oneAdvert()
{
    ImageListEntity list;
    list.data = QList<ImageInfoEntity>{
        ImageInfoEntity::fromJson(Json{{"metaId", "https://cdn.example/a.png"}, {"metaType", 1}})};
    return list;
}

TEST_F(SecondMessagesTest, EveryCodeHasItsEnvelope)
{
    // The envelope is compared as text and not as parsed JSON, so key order, the string form of
    // the code and the explicit nulls for message and address are all part of what the display
    // expects.
    struct Case {
        const char *name;
        std::function<void(SecondSendService &)> send;
        const char *envelope;
    };
    SecondPaymentUrlData url;
    url.url = QStringLiteral("https://pay.example/q/1");
    url.payAmount = 12.5;
    SecondOrderData noLines;
    // A list that is set but empty is written as [], while an unset one leaves its key out, as the
    // "paying" case shows with {}.
    noLines.items.emplace();
    SecondPaymentData noTenders;
    noTenders.paymentItems.emplace();
    const QList<Case> cases = {
        {"profile", [](SecondSendService &s) { s.sendProfile(QStringLiteral("Shop"), QStringLiteral("ja")); },
         R"({"data":"{\"deptName\":\"Shop\",\"locale\":\"ja\"}","code":"20000","message":null,"address":null})"},
        {"back idle", [](SecondSendService &s) { s.sendBackIdle(); },
         R"({"data":"back","code":"20001","message":null,"address":null})"},
        {"adverts", [](SecondSendService &s) { s.sendAdInfo(oneAdvert()); },
         R"({"data":"{\"data\":[{\"metaId\":\"https://cdn.example/a.png\",\"metaType\":1}]}","code":"20002","message":null,"address":null})"},
        {"adverts as the cloud listed them",
         [](SecondSendService &s) {
             // A bare array is wrapped in the same {"data":[...]} object as the typed list, so the
             // display sees no difference between the two.
             s.sendAdInfo(Json::array({Json{{"metaId", "https://cdn.example/a.png"}, {"metaType", 1}}}));
         },
         R"({"data":"{\"data\":[{\"metaId\":\"https://cdn.example/a.png\",\"metaType\":1}]}","code":"20002","message":null,"address":null})"},
        {"ordering", [noLines](SecondSendService &s) { s.sendOrderingInfo(noLines); },
         R"({"data":"{\"items\":[]}","code":"20003","message":null,"address":null})"},
        {"paying", [](SecondSendService &s) { s.sendPayingInfo(SecondOrderData()); },
         R"({"data":"{}","code":"20004","message":null,"address":null})"},
        {"paid", [noTenders](SecondSendService &s) { s.sendPaySuccessInfo(noTenders); },
         R"({"data":"{\"paymentItems\":[]}","code":"20005","message":null,"address":null})"},
        {"account settings", [](SecondSendService &s) { s.sendAccSettingsInfo(Json{{"currency", 1}}); },
         R"({"data":"{\"currency\":1}","code":"20006","message":null,"address":null})"},
        {"payment address", [url](SecondSendService &s) { s.sendOrderPaymentUrl(url); },
         R"({"data":"{\"url\":\"https://pay.example/q/1\",\"payAmount\":12.5}","code":"20007","message":null,"address":null})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case so that the size check proves one message per send.
        m_delivered.clear();
        c.send(m_sender);
        ASSERT_EQ(m_delivered.size(), 1);
        EXPECT_EQ(m_delivered[0], QString::fromUtf8(c.envelope));
    }
}

TEST_F(SecondMessagesTest, FlagsAreWrittenAsOneOrZeroAndReadAsSetOnlyForTrueOrOne)
{
    SecondSalesOrderItemDTO line;
    // Only this flag is set; the other two must still be written, as 0, and not left out.
    line.scalable = true;
    const Json written = line.toJson();
    EXPECT_EQ(written.at("scalable"), 1);
    EXPECT_EQ(written.at("weightChanged"), 0);
    EXPECT_EQ(written.at("isPromotionPrice"), 0);

    struct Case {
        const char *name;
        std::optional<Json> value;
        bool set;
    };
    const QList<Case> cases = {{"true", Json(true), true},   {"one", Json(1), true},
                               {"false", Json(false), false}, {"zero", Json(0), false},
                               {"absent", std::nullopt, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // For the "absent" case the row stays empty, so the keys are missing altogether instead of
        // being null.
        Json row = Json::object();
        if (c.value) {
            row["scalable"] = *c.value;
            row["weightChanged"] = *c.value;
            row["isPromotionPrice"] = *c.value;
        }
        const SecondSalesOrderItemDTO read = SecondSalesOrderItemDTO::fromJson(row);
        EXPECT_EQ(read.scalable, c.set);
        EXPECT_EQ(read.weightChanged, c.set);
        EXPECT_EQ(read.isPromotionPrice, c.set);
    }
}

TEST_F(SecondMessagesTest, ReadingIsStrictAboutKinds)
{
    struct Case {
        const char *name;
        std::function<void()> read;
    };
    // A value of the wrong kind must throw and not be converted: "5" is not taken as 5, 1.5 is not
    // cut to 1, and 20003 is not turned into the text "20003".
    const QList<Case> cases = {
        {"a number as a text", [] { SecondProfileData::fromJson(Json{{"deptName", 5}}); }},
        {"a text as a number", [] { SecondSaleOrderDto::fromJson(Json{{"totalOfSum", "5"}}); }},
        {"a real as a payment kind",
         [] { SecondPaymentActivityDTO::fromJson(Json{{"paymentFlag", 1.5}}); }},
        {"an object as the envelope's data",
         [] { SecondData::fromJson(Json{{"data", Json::object()}, {"code", "20003"}}); }},
        {"a numeric code", [] { SecondData::fromJson(Json{{"code", 20003}}); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_ANY_THROW(c.read());
    }
    // Unknown keys are ignored; absent lines are none.
    const SecondOrderData order =
        SecondOrderData::fromJson(Json{{"saleOrder", Json::object()}, {"extra", 1}});
    // An empty object still counts as an order that is there, while a missing "items" stays unset
    // and does not become an empty list.
    EXPECT_TRUE(order.saleOrder);
    EXPECT_FALSE(order.items);
}

OrderLine line(const char *name, double price, double quantity)
{
    auto l = std::make_shared<SalesOrderItemDTO>();
    l->materialName = QString::fromLatin1(name);
    l->billPrice = price;
    l->quantity = quantity;
    // Called once price and quantity are in place, because the line's amount is worked out from
    // them: 4.5 and 2 give the 9 expected as the cart's total.
    OrderViewModel::calcPriceAndAmount(*l, ChangeOrderTypeEnum::quantity);
    return l;
}

TEST_F(SecondMessagesTest, TheCartGoesAsOrderingOrBackToIdle)
{
    // The model needs a customer lookup to be constructed. This one succeeds without a customer.
    OrderViewModel order([](CustomerUniqueQuery) -> QCoro::Task<ApiResponse<CustomerBrief>> {
        co_return ApiResponse<CustomerBrief>::success();
    });
    // A cart that never had a line sends the display back to idle.
    m_sender.sendOrderingInfo(order);
    EXPECT_EQ(parsed(m_delivered.last()).at("code"), "20001");

    const OrderLine voided = line("Tea", 3, 2);
    voided->orderSubID = 1;
    order.orderItemList.append(voided);
    order.afterAddOrderItem();
    // The voided line no longer goes to the display, yet the cart is not treated as untouched: it
    // is sent as an order with an empty list and not as idle.
    order.removeOrderItem(voided);
    m_sender.sendOrderingInfo(order);
    EXPECT_EQ(parsed(m_delivered.last()).at("code"), "20003");
    EXPECT_EQ(lastPayload().at("items"), Json::array());

    const OrderLine kept = line("Cake", 4.5, 2);
    kept->orderSubID = order.nextLineNumber();
    kept->normalPrice = 5.0;
    // With a promotion on the line, its price is flagged as promotional and the normal price
    // travels beside it as originalPrice.
    kept->sellPromotionID = 8;
    kept->scalable = true;
    order.orderItemList.append(kept);
    order.afterAddOrderItem();
    m_sender.sendOrderingInfo(order);
    const Json payload = lastPayload();
    ASSERT_EQ(payload.at("items").size(), 1u);
    EXPECT_EQ(payload.at("items")[0].at("materialName"), "Cake");
    EXPECT_EQ(payload.at("items")[0].at("isPromotionPrice"), 1);
    EXPECT_EQ(payload.at("items")[0].at("scalable"), 1);
    EXPECT_EQ(payload.at("items")[0].at("originalPrice"), 5.0);
    EXPECT_EQ(payload.at("saleOrder").at("totalOfSum"), 9.0);
    // Two at the normal price of 5 against 9 to pay.
    EXPECT_EQ(payload.at("saleOrder").at("savePrice"), 1.0);
    // Present with a null value; at() would throw if the key were left out.
    EXPECT_TRUE(payload.at("saleOrder").at("changeAmount").is_null());
}

TEST_F(SecondMessagesTest, ThePaidMessageLeavesOutCashOutAndCodelessLines)
{
    OrderViewModel order([](CustomerUniqueQuery) -> QCoro::Task<ApiResponse<CustomerBrief>> {
        co_return ApiResponse<CustomerBrief>::success();
    });
    const OrderLine cake = line("Cake", 10, 3);
    cake->orderSubID = 1;
    // Three at the normal price of 12 make 36 against the 30 charged, hence the saving of 6
    // expected below.
    cake->normalPrice = 12.0;
    order.orderItemList.append(cake);
    order.afterAddOrderItem();

    PaymentViewModel payment;
    payment.salesAmount = 30;
    // A null code leaves ssCode unset, which is what keeps that line out of the message.
    const auto tender = [](const char *code, double pay, qint64 kind) {
        auto t = std::make_shared<PaymentActivityDTO>();
        if (code)
            t->ssCode = QString::fromLatin1(code);
        t->ssName = QStringLiteral("name");
        t->payAmount = pay;
        t->paymentFlag = kind;
        return t;
    };
    // CASH 20 and CARD 15 add up to the 35 expected as paid. OUT, of kind 4, is the cash-out: its
    // 5 is neither listed nor counted.
    payment.paymentActivityList = {tender("CASH", 20, 1), tender("CARD", 15, 5),
                                   tender("OUT", 5, 4), tender(nullptr, 0, 0)};
    // Set before refreshBalance so that the balance is worked out with the charge already on the
    // tender.
    payment.paymentActivityList[1]->specialCharge = 0.3;
    payment.refreshBalance();
    const SecondPaymentData paid = SecondMessages::paymentData(
        order, payment, SecondMessages::specialChargeNameOf(std::nullopt));
    m_sender.sendPaySuccessInfo(paid);
    const Json payload = lastPayload();
    ASSERT_EQ(payload.at("paymentItems").size(), 2u);
    EXPECT_EQ(payload.at("paymentItems")[0].at("ssCode"), "CASH");
    EXPECT_EQ(payload.at("paymentItems")[1].at("ssCode"), "CARD");
    EXPECT_EQ(payload.at("paymentItems")[1].at("specialChargeName"), "Special Charge");
    EXPECT_EQ(payload.at("saleOrder").at("payAmountOfSum"), 35.0);
    EXPECT_EQ(payload.at("saleOrder").at("totalOfSum"), 30.0);
    EXPECT_EQ(payload.at("saleOrder").at("savePrice"), 6.0);
    EXPECT_EQ(payload.at("saleOrder").at("specialChargeOfSum"), 0.3);
}

TEST_F(SecondMessagesTest, WithoutADisplayNumberNothingIsSentOrLogged)
{
    // The window opened in SetUp is still there; the missing number alone must stop the sending,
    // and without a trace in the log.
    m_displayId.clear();
    LogCapture logs;
    m_sender.sendProfile(QStringLiteral("Shop"), QStringLiteral("en"));
    m_sender.sendBackIdle();
    m_sender.sendOrderPaymentUrl(SecondPaymentUrlData());
    EXPECT_TRUE(m_delivered.isEmpty());
    EXPECT_TRUE(logs.texts(LogLevel::info).isEmpty());
    EXPECT_TRUE(logs.texts(LogLevel::error).isEmpty());
}

TEST_F(SecondMessagesTest, AnEncodingFailureLogsOnlyItsLine)
{
    LogCapture logs;
    Json settings = Json::object();
    // These bytes are not valid UTF-8, so writing the settings as JSON text fails before anything
    // can be delivered.
    settings["paymentSpecialChargeName"] = std::string("\xff\xfe");
    m_sender.sendAccSettingsInfo(settings);
    EXPECT_TRUE(m_delivered.isEmpty());
    const QStringList infos = logs.texts(LogLevel::info);
    // The failure is caught inside the send call and leaves one info line; it must neither reach
    // the caller nor be logged as an error.
    ASSERT_EQ(infos.size(), 1);
    EXPECT_TRUE(infos[0].contains(QStringLiteral("=====CDS====sendAccSettingsInfo fail:")))
        << infos[0].toStdString();
    EXPECT_TRUE(logs.texts(LogLevel::error).isEmpty());
}

TEST_F(SecondMessagesTest, EveryWindowStartedHereGetsEveryMessageInOrder)
{
    // Opens a second window beside the one from SetUp. Both write into the same list, so two
    // messages give four entries, and the first message reaches both windows before the second is
    // sent.
    WindowsCDSService::instance().showWindowsSubScreen();
    m_sender.sendBackIdle();
    m_sender.sendProfile(QStringLiteral("Shop"), QStringLiteral("en"));
    ASSERT_EQ(m_delivered.size(), 4);
    EXPECT_EQ(parsed(m_delivered[0]).at("code"), "20001");
    EXPECT_EQ(parsed(m_delivered[1]).at("code"), "20001");
    EXPECT_EQ(parsed(m_delivered[2]).at("code"), "20000");
    EXPECT_TRUE(m_sender.secondDisplayAvailable());
    WindowsCDSService::instance().closeWindowsSubScreen();
    // The first window is still there.
    EXPECT_TRUE(m_sender.secondDisplayAvailable());
    // Closes the remaining window. TearDown calls closeWindowsSubScreen once more, so an extra
    // call has to be harmless.
    WindowsCDSService::instance().closeWindowsSubScreen();
}

} // namespace second_messages_test
} // namespace
