/*
 * Takes pictures of the orders, refund and lay-by pages, one for each entry of shots(). The
 * fixture stores three orders with their bills, and the test builds the page for the wanted view,
 * brings its controller into the right state, lets the fake clock and the event loop settle and
 * captures the window. After the capture it goes through the visible labels for missing glyphs and
 * untranslated keys. The window is prepared with size, theme and language before any page is
 * created.
 */
#include "app/modules/sale/salesorder/sales_order_fixture.h"
#include "support/screenshot/screenshot_tool.h"

#include "core/main_window.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/laybyorder/unpaid_sale_order_controller.h"
#include "modules/sale/laybyorder/unpaid_sale_order_page.h"
#include "modules/sale/salesorder/sales_order_page.h"
#include "modules/sale/salesorder/widgets/orders_widget.h"
#include "modules/sale/salesorder/widgets/refund_widget.h"
#include "modules/sale/salesorder/widgets/screen_widget.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {
namespace sales_order_screenshot {

// Decides which page is built and how far its controller is driven. The two phone values differ
// from list and sale in the steps taken, not just in window size.
enum class View { list, filter, sale, refundOrder, refund, reasonSheet, phoneList, phoneOrder, layBy };

// The name serves as both file name and test name. Theme, language and ratio have defaults, so an
// entry only spells out what differs.
struct Shot {
    const char *name;
    View view;
    QSize size;
    const char *theme = "blue";
    const char *language = "en";
    // Size is in logical pixels: 360 x 640 at a ratio of 2 stands for a screen of 720 x 1280
    // pixels.
    qreal ratio = 1;
};

class SalesOrderScreenshot : public SalesHomeFixture,
                             public SalesOrderRows,
                             public ::testing::WithParamInterface<Shot> {
protected:
    void SetUp() override
    {
        // Filled before the base SetUp runs, so that setup already finds the extra tables.
        extraTableDefines = tables();
        SalesHomeFixture::SetUp();
        infraOptions().authSettings.userFunctions =
            QStringList{QStringLiteral("Pos_Refund"), QStringLiteral("Pos_CheckOut")};
        // The amounts of each line agree with each other: 3 x 20 is 60, less the deduction of 6
        // gives 54.
        const Json discounted = lineRow(1, "Organic full cream milk 2L", 3, 20,
                                        {{"deductAmount", 6.0}, {"fAmount", 54.0},
                                         {"serialItems", Json::array({{{"serialNumber", "SN-88123"}, {"serialNumberQuantity", 1.0}}})}});
        // One of the two pieces is already returned, so a single piece is left to refund.
        const Json returned = lineRow(2, "Green tea bags", 2, 10, {{"eReturnStockQuantity", 1.0}});
        // A quantity by weight: 0.754 x 5 gives 3.77.
        const Json weighed = lineRow(3, "Apples", 0.754, 5, {{"scalable", true}, {"fAmount", 3.77}, {"billAmount", 3.77}});
        // The totals must match the lines, as both appear in the same picture. For the first order
        // 60 + 20 + 3.77 is 83.77, and less 6 it is 77.77. The third order is a refund that names
        // the first in referMainCode; its total is -2 x 10, or -20.
        storeOrders(Json::array({
            orderRow("C-A", "SO-D1-000301", "2024-03-05T10:00:00.000",
                     {{"totalBillAmount", 83.77}, {"totalFAmount", 77.77}, {"totalDeductAmount", 6.0},
                      {"ePayAmount", 77.77}, {"initPaidAmount", 77.77}, {"remark", "Gift wrap, please"},
                      {"expireDate", "2024-06-30T00:00:00.000"},
                      {"items", Json::array({discounted, returned, weighed})}}),
            orderRow("C-B", "SO-D1-000302", "2024-03-05T10:30:00.000",
                     {{"cusName", "Walk-in customer"}, {"ePayAmount", 20.0}, {"initPaidAmount", 20.0}}),
            orderRow("C-R", "SO-D1-000303", "2024-03-05T11:00:00.000",
                     {{"orderType", 5}, {"totalBillAmount", -20.0}, {"totalFAmount", -20.0}, {"totalGSTAmount", -1.82},
                      {"ePayAmount", -20.0}, {"initPaidAmount", 0.0}, {"eAccountedAmount", -20.0},
                      {"referMainCode", "SO-D1-000301"},
                      {"items", Json::array({lineRow(1, "Green tea bags", -2, 10, {{"fAmount", -20.0}})})}}),
        }));
        storeCustomer("C1", "Bea Brown", {{"memberCode", "M-7"}});
        // The payments add up to the bill: 50 in cash, 2.23 given back as change and 30 by card
        // make 77.77. The surcharge of 0.45 is kept apart and is not part of that sum.
        Json cash = {{"ssCode", "CASH"}, {"ssName", "Cash"}, {"payAmount", 50.0}, {"paymentFlag", 3}};
        Json change = {{"ssCode", "CASH"}, {"ssName", "Cash"}, {"payAmount", -2.23}, {"paymentFlag", 1}};
        Json card = {{"ssCode", "CARD"}, {"ssName", "Card"}, {"payAmount", 30.0}, {"paymentFlag", 3}, {"surcharge", 0.45}};
        storeBill("INV-D1-000120", "SO-D1-000301",
                  {{"billAmount", 77.77}, {"ePayAmount", 77.77}, {"eSurcharge", 0.45},
                   {"payActivities", Json::array({cash, change, card})}});
        Json refundCash = {{"ssCode", "CASH"}, {"ssName", "Cash"}, {"payAmount", -20.0}, {"paymentFlag", 3}};
        storeBill("INV-D1-000121", "SO-D1-000303",
                  {{"billAmount", -20.0}, {"ePayAmount", -20.0}, {"payActivities", Json::array({refundCash})}});
        storeReasons();
        ServiceLocator::put<SalesDialogs>(dialogs);
    }
};

TEST_P(SalesOrderScreenshot, ThePageReadsAsACashierSeesIt)
{
    const Shot &param = GetParam();
    ScreenshotShot shot{QStringLiteral("salesorder/") + QString::fromLatin1(param.name), param.size};
    shot.theme = QString::fromLatin1(param.theme);
    shot.language = QString::fromLatin1(param.language);
    shot.devicePixelRatio = param.ratio;
    // Without an animation the reason sheet stands at its final place when the picture is taken.
    AppDialog::setSheetAnimationMs(0);
    MainWindow window;
    ScreenshotTool::prepare(&window, shot);
    auto controller = std::make_shared<SalesOrderController>();
    // Registered for code that looks the controller up instead of being handed it, and removed
    // again at the end of the test.
    ServiceLocator::put<SalesOrderController>(controller);
    awaitTask(controller->fetchData());
    awaitTask(controller->refreshSettlements());
    const bool phone = param.view == View::phoneList || param.view == View::phoneOrder;
    // The newest order comes first, so row 0 is the refund and row 2 is the sale with the
    // discount, the return and the weighed line.
    const int row = param.view == View::refundOrder ? 0 : 2;
    // Stays null for the lay-by and phone order views; only the filter view uses it later, and
    // that view always builds it.
    SalesOrderPage *page = nullptr;
    std::shared_ptr<UnPaidSaleOrderController> layBy;
    if (param.view == View::layBy) {
        layBy = std::make_shared<UnPaidSaleOrderController>();
        awaitTask(layBy->fetchData());
        layBy->selectOrder(0);
        window.pages()->addWidget(new UnPaidSaleOrderPage(layBy));
    } else if (param.view == View::phoneOrder) {
        awaitTask(controller->selectOrder(row));
        window.pages()->addWidget(new SalesOrderDetailPage(controller));
    } else {
        page = new SalesOrderPage(controller);
        window.pages()->addWidget(page);
        // Together with the next condition this selects a row for all views of this branch but
        // phoneList, which shows the bare list.
        if (!phone && param.view != View::list)
            awaitTask(controller->selectOrder(row));
        if (param.view == View::list)
            awaitTask(controller->selectOrder(row));
    }
    if (param.view == View::refund || param.view == View::reasonSheet) {
        awaitTask(controller->toRefundPage(true));
        controller->selectRefundLine(0);
        awaitTask(controller->confirmRefundQuantity(2.0));
        controller->chooseReason(0, QStringLiteral("R1"));
        controller->selectRefundLine(1);
        awaitTask(controller->confirmRefundQuantity(1.0));
    }
    window.show();
    FakeClock::drainEvents();
    // The sheet stays open until the overlays close at the end.
    std::optional<QCoro::Task<std::optional<QString>>> sheet;
    // The task is kept and not awaited, because it ends only when the sheet does; waiting here
    // would hold up the picture.
    if (param.view == View::reasonSheet)
        sheet.emplace(RefundWidget::refundReasonSelect(controller->returnReasonTexts, QStringLiteral("R1")));
    // Declared after the window, so it is destroyed first. The window is also its parent and would
    // otherwise delete it a second time.
    std::unique_ptr<QWidget> popup;
    if (param.view == View::filter) {
        popup.reset(page->screen()->orders()->buildFilterPopup(&window));
        const QPoint corner = page->screen()->orders()->filterButton()->mapTo(&window, QPoint());
        // Puts the popup's right edge 40 pixels to the right of the button's left edge, but never
        // beyond the window's left side. With the button at x 1000 and a popup 300 wide, x is 740;
        // with the button at 200 it is 0.
        popup->move(qMax(0, corner.x() - popup->width() + 40), corner.y() + 50);
        popup->show();
        popup->raise();
    }
    // Time moves first, so that due timers fire, and the rounds of the event loop then handle the
    // layouts and repaints they cause.
    clock->advance(1000);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    const QString path = ScreenshotTool::capture(&window, shot);
    ASSERT_FALSE(path.isEmpty());
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->isVisibleTo(&window) || label->text().isEmpty())
            continue;
        EXPECT_TRUE(ScreenshotTool::hasRealGlyphs(label->text(), label->font())) << qPrintable(label->text());
        // Text keys are recognised by their underscore, so the stored names, codes and remarks
        // must not contain one.
        EXPECT_FALSE(label->text().contains(QLatin1Char('_'))) << "a raw key: " << qPrintable(label->text());
    }
    // Closing the overlays ends the open sheet, and the last drain lets its task finish while the
    // window and the controller still exist.
    window.overlays()->closeAll();
    ServiceLocator::remove<SalesOrderController>();
    FakeClock::drainEvents();
}

// Names must be unique and hold only letters, digits and underscores, since they become test
// names. The phone entries at a ratio of 2 give the logical size in the size field and the pixel
// size in the name.
std::vector<Shot> shots()
{
    std::vector<Shot> list{
        {"list_1194x834", View::list, {1194, 834}},
        {"list_1194x834_dark", View::list, {1194, 834}, "dark"},
        {"list_1920x1080", View::list, {1920, 1080}},
        {"list_1194x834_zh", View::list, {1194, 834}, "blue", "zh"},
        {"filter_1194x834", View::filter, {1194, 834}},
        {"sale_detail_1194x834", View::sale, {1194, 834}},
        {"sale_detail_1920x1080_dark", View::sale, {1920, 1080}, "dark"},
        {"refund_order_1194x834", View::refundOrder, {1194, 834}},
        {"refund_panel_1194x834", View::refund, {1194, 834}},
        {"refund_panel_1280x800", View::refund, {1280, 800}},
        {"refund_panel_1920x1080", View::refund, {1920, 1080}},
        {"refund_panel_390x844", View::refund, {390, 844}},
        {"list_1280x800", View::list, {1280, 800}},
        {"list_390x844", View::phoneList, {390, 844}},
        {"sale_detail_1280x800", View::sale, {1280, 800}},
        {"refund_panel_1194x834_zh", View::refund, {1194, 834}, "blue", "zh"},
        {"reason_sheet_1194x834", View::reasonSheet, {1194, 834}},
        {"reason_sheet_1920x1080_dark", View::reasonSheet, {1920, 1080}, "dark"},
        {"phone_list_720x1280_2x", View::phoneList, {360, 640}, "blue", "en", 2},
        {"phone_order_720x1280_2x", View::phoneOrder, {360, 640}, "blue", "en", 2},
        {"layby_list_1194x834", View::layBy, {1194, 834}},
        {"layby_list_1920x1080_dark", View::layBy, {1920, 1080}, "dark"},
        {"layby_list_1194x834_zh", View::layBy, {1194, 834}, "blue", "zh"},
    };
    return list;
}

INSTANTIATE_TEST_SUITE_P(SalesOrder, SalesOrderScreenshot, ::testing::ValuesIn(shots()),
                         [](const ::testing::TestParamInfo<Shot> &info) { return std::string(info.param.name); });

} // namespace sales_order_screenshot
} // namespace
