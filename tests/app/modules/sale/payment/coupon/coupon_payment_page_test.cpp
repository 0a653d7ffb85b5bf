/*
 * Checks the coupon page as laid out in a real window, at a desktop and a phone size. The fixture
 * fills the payment view model first, then lets the controller read the coupons, and a test builds
 * the page over that controller with show(). Taps go to the cells, and their effect is read both
 * from the check marks and from the controller and payment state behind them.
 */
#include "app/global_widgets/widget_window_test.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "core/navigator.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "modules/sale/payment/coupon/coupon_cell.h"
#include "modules/sale/payment/coupon/coupon_payment_page.h"

#include <QLabel>

namespace {
namespace coupon_payment_page_test {

// The coupon step's page over ten offered coupons, the third with a
// description too long for two lines.
class CouponPageTest : public WidgetWindowTest {
public:
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        payment = ServiceLocator::put<PaymentViewModel>(std::make_shared<PaymentViewModel>());
        ServiceLocator::put<OrderViewModel>(std::make_shared<OrderViewModel>());
        ValidCouponDTO answer;
        QList<CouponItem> coupons;
        for (int i = 1; i <= 10; ++i) {
            CouponItem item;
            item.couponId = QStringLiteral("C%1").arg(i);
            item.couponType = 1;
            // Each coupon is worth its own number, so the discount tells which cell was tapped:
            // index 3 is coupon C4, worth 4.
            item.couponValue = i;
            item.couponAvailableDesc = i == 3 ? QStringLiteral("Fifteen percent off coffee, tea and every pastry of the "
                                                               "bakery counter, valid on weekdays until the end of the "
                                                               "month, one coupon per visit and never with another offer")
                                              : QStringLiteral("$%1.00 off").arg(i);
            coupons << item;
        }
        answer.couponList = coupons;
        payment->validCoupon = answer;
        controller = std::make_shared<CouponPaymentController>(window.navigator());
        // onInit reads validCoupon, so the answer has to be in place before this call.
        controller->onInit();
    }
    void TearDown() override
    {
        // Deleting the page takes it out of its parent window, so the window will not delete it
        // again. It also goes before the controller that the fixture shares with it.
        delete page;
        controller.reset();
        WidgetWindowTest::TearDown();
        ServiceLocator::remove<PaymentViewModel>();
        ServiceLocator::remove<OrderViewModel>();
        ServiceLocator::remove<ConfigXService>();
    }
    // The window gets its size first and the events are drained, because the page copies the
    // window's rectangle only once when it is built.
    void show(QSize size)
    {
        window.resize(size);
        FakeClock::drainEvents();
        page = new CouponPaymentPage(controller, PaymentArgs{});
        page->setParent(&window);
        page->setGeometry(window.rect());
        page->show();
        FakeClock::drainEvents();
    }
    QList<CouponCell *> cells() const { return page->body()->cells(); }
    // Returns the indexes of all marked cells, so comparing with a list of one also shows that the
    // earlier choice has lost its mark.
    QList<int> chosen() const
    {
        QList<int> marked;
        for (int i = 0; i < cells().size(); ++i)
            if (cells()[i]->chosen())
                marked << i;
        return marked;
    }

    std::shared_ptr<PaymentViewModel> payment;
    std::shared_ptr<CouponPaymentController> controller;
    // Stays null until show() runs, and deleting null does nothing, so a test may call delete
    // before its first show().
    CouponPaymentPage *page = nullptr;
};

TEST_F(CouponPageTest, CellsAreNumberedInTwoColumnsAndTheCheckFollowsTheTap)
{
    show(QSize(1194, 834));
    ASSERT_EQ(cells().size(), 10);
    EXPECT_EQ(cells()[0]->label()->text(), QStringLiteral("[01] $1.00 off"));
    EXPECT_EQ(cells()[9]->label()->text(), QStringLiteral("[10] $10.00 off"));
    // Two columns: the second cell beside the first, the third below it.
    EXPECT_EQ(cells()[1]->y(), cells()[0]->y());
    EXPECT_GT(cells()[1]->x(), cells()[0]->x());
    EXPECT_GT(cells()[2]->y(), cells()[0]->y());
    EXPECT_TRUE(chosen().isEmpty());

    tap(cells()[3]);
    EXPECT_EQ(controller->state.selectedIndex.value(), 3);
    EXPECT_EQ(chosen(), QList<int>{3});
    EXPECT_DOUBLE_EQ(payment->voucherDiscountOfSum.value(), 4);
    // A second tap on the chosen cell keeps it.
    tap(cells()[3]);
    EXPECT_EQ(chosen(), QList<int>{3});
    tap(cells()[9]);
    EXPECT_EQ(chosen(), QList<int>{9});
    EXPECT_EQ(payment->couponId.value(), QStringLiteral("C10"));
}

TEST_F(CouponPageTest, ALongDescriptionEndsInDotsOnItsSecondLine)
{
    struct Case {
        const char *name;
        QSize size;
        bool oneColumn;
    };
    const Case cases[] = {{"desktop", QSize(1194, 834), false}, {"phone", QSize(390, 844), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the page of the previous round; show() then overwrites the pointer, which must
        // not be used in between.
        delete page;
        show(c.size);
        ASSERT_EQ(cells().size(), 10);
        // With two columns the first two cells share a row and the comparison is false; with one
        // column the second lies lower and it is true.
        EXPECT_EQ(cells()[1]->y() > cells()[0]->y(), c.oneColumn);
        const QLabel *label = cells()[2]->label();
        // The line breaks are part of the label's text, so the lines can be counted without
        // looking at the drawing.
        const QStringList lines = label->text().split(u'\n');
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[03] Fifteen")));
        // U+2026 is the single ellipsis character, so three separate full stops would not pass.
        EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
        // Each line is measured in the label's own font, since a line wider than the content area
        // would be cut although the count of two is right.
        for (const QString &line : lines)
            EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width());
        // A short one stays whole on one line.
        EXPECT_EQ(cells()[0]->label()->text(), QStringLiteral("[01] $1.00 off"));
    }
}

} // namespace coupon_payment_page_test
} // namespace
