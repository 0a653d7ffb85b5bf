/*
 * Renders the customer display at several stages of a sale and saves a picture of each. A
 * parameter pairs the picture's settings with the message texts to deliver first; the test builds
 * a window holding the display page, feeds those texts to the controller and captures the result.
 * It then checks the picture's pixel size and that no visible label crosses the window's edge. The
 * message builders share one set of sale figures, so the ordering, paying and paid pictures agree
 * on a total of 25.15.
 */
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"
#include "support/temp_folder_fixture.h"

#include "core/main_window.h"
#include "modules/sale/secondscreen/second_screen_page.h"
#include "modules/sale/secondscreen/second_send_service.h"
#include "modules/sale/secondscreen/secondscreen_controller.h"

#include "common/service_locator.h"
#include "config/storage.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace second_screen_screenshot {

struct DisplayShot {
    ScreenshotShot shot;
    QStringList messages;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// DisplayShot; a failure then names the picture instead of dumping the bytes of the struct.
void PrintTo(const DisplayShot &shot, std::ostream *out)
{
    *out << shot.shot.name.toStdString();
}

QString message(const QString &code, const Json &payload)
{
    return SecondSendService::envelopeText(code, QString::fromStdString(payload.dump()));
}

Json orderPayload()
{
    // The lines add up to the sums below: 8.0 + 9.0 + 5.4 + 2.75 = 25.15, and their GST 0.73 +
    // 0.82 + 0.49 + 0.25 = 2.29. Change a line and its sums together, or the picture shows a sale
    // that does not add up.
    const Json lines = Json::array({
        Json{{"materialName", "Granny Smith apples"}, {"unitName", "kg"}, {"quantity", 1.25},
             {"price", 6.4}, {"fAmount", 8.0}, {"gstAmount", 0.73}, {"scalable", 1},
             {"weightChanged", 1}},
        Json{{"materialName", "Sparkling water 6 x 500 ml"}, {"unitName", "pack"}, {"quantity", 2},
             {"price", 4.5}, {"originalPrice", 5.5}, {"fAmount", 9.0}, {"gstAmount", 0.82},
             {"isPromotionPrice", 1}},
        Json{{"materialName", "Sourdough loaf"}, {"colorName", "Large"}, {"unitName", "pc"},
             {"quantity", 1}, {"price", 5.4}, {"fAmount", 5.4}, {"gstAmount", 0.49},
             {"deductRate", 10}},
        Json{{"materialName", "Bananas"}, {"unitName", "kg"}, {"quantity", 0.86}, {"price", 3.2},
             {"fAmount", 2.75}, {"gstAmount", 0.25}, {"scalable", 1}},
    });
    const Json sums = Json{{"amountOfSum", 27.75}, {"discountOfSum", 2.6}, {"totalOfSum", 25.15},
                           {"totalIncludesGstOfSum", 2.29}, {"savePrice", 2.6},
                           {"paidAmountOfSum", 0}};
    return Json{{"saleOrder", sums}, {"items", lines}};
}

QString payingMessage()
{
    Json payload = orderPayload();
    payload["saleOrder"]["paidAmountOfSum"] = 10.0;
    return message(SecondCodes::paying, payload);
}

QString paidMessage()
{
    // The tenders cover the total, 10.0 + 15.15 = 25.15, while the 30.0 in the sums less that
    // total gives the change of 4.85.
    const Json tenders = Json::array({
        Json{{"ssName", "Cash"}, {"payAmount", 10.0}},
        Json{{"ssName", "Card"}, {"payAmount", 15.15}, {"surcharge", 0.23}, {"specialCharge", 0.3},
             {"specialChargeName", "Service fee"}},
    });
    const Json sums = Json{{"payAmountOfSum", 30.0}, {"changeAmount", 4.85},
                           {"roundingAmount", -0.02}, {"totalOfSum", 25.15},
                           {"specialChargeOfSum", 0.3}, {"specialChargeName", "Service fee"},
                           {"surchargeOfSum", 0.23}, {"balance", 0}, {"savePrice", 2.6}};
    return message(SecondCodes::paid, Json{{"saleOrder", sums}, {"paymentItems", tenders}});
}

class SecondScreenScreenshot : public TempFolderFixture,
                               public ::testing::WithParamInterface<DisplayShot> {};

TEST_P(SecondScreenScreenshot, TheDisplayFitsItsWindow)
{
    const DisplayShot &param = GetParam();
    ScopedFakeClock clock;
    Storage::resetForTests();
    auto controller =
        ServiceLocator::put<SecondscreenController>(std::make_shared<SecondscreenController>());
    MainWindow window;
    ScreenshotTool::prepare(&window, param.shot);
    auto *page = new SecondScreenPage(&window);
    window.pages()->addWidget(page);
    // The profile goes first because it carries the language, so the sale messages that follow
    // arrive with the picture's locale already sent.
    controller->receiveData(message(SecondCodes::profile, Json{{"deptName", "Harbour Street Market"},
                                                               {"locale", param.shot.language}}));
    for (const QString &text : param.messages)
        controller->receiveData(text);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    const QString path = ScreenshotTool::capture(&window, param.shot);
    ASSERT_FALSE(path.isEmpty());
    // The picture is measured in device pixels and the shot in logical ones: at a ratio of 2, 1194
    // x 834 has to come out as 2388 x 1668.
    EXPECT_EQ(QImage(path).size(), param.shot.size * window.devicePixelRatio());
    // No text runs out of the window.
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        // Visibility is asked relative to the window, so labels on hidden pages or in hidden
        // parents are skipped; their geometry says nothing about the picture.
        if (!label->isVisibleTo(&window) || label->text().isEmpty())
            continue;
        const QRect box(label->mapTo(&window, QPoint()), label->size());
        EXPECT_TRUE(window.rect().contains(box)) << qPrintable(label->text());
    }
    ServiceLocator::reset();
    Storage::resetForTests();
}

ScreenshotShot shot(const char *name, const char *language = "en")
{
    return {QStringLiteral("secondscreen_") + QString::fromLatin1(name), QSize(1194, 834),
            QStringLiteral("blue"), QString::fromLatin1(language)};
}

// The last argument names each test after its picture, such as secondscreen_paid. GoogleTest
// accepts only letters, digits and underscores there and needs the names to be unique, so a new
// shot must keep to both.
INSTANTIATE_TEST_SUITE_P(
    Display, SecondScreenScreenshot,
    ::testing::Values(
        DisplayShot{shot("welcome"), {}},
        DisplayShot{shot("ordering"), {message(SecondCodes::ordering, orderPayload())}},
        DisplayShot{shot("ordering_ja", "ja"), {message(SecondCodes::ordering, orderPayload())}},
        DisplayShot{shot("paying"), {payingMessage()}},
        DisplayShot{shot("paid"), {paidMessage()}},
        DisplayShot{shot("payment_url"),
                    {message(SecondCodes::paymentUrl,
                             Json{{"url", "https://pay.example/qr/8f3a"}, {"payAmount", 25.15}})}}),
    [](const ::testing::TestParamInfo<DisplayShot> &info) {
        return info.param.shot.name.toStdString();
    });

} // namespace second_screen_screenshot
} // namespace
