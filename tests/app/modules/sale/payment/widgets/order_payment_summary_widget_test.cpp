/*
 * Checks the rows of the payment summary against a view model that the tests fill and change
 * directly. place() hosts the widget over the fixture's view model and counts taps on its header;
 * rows are read by name, and an absent row reads as empty text. Changes to the view model show
 * after events are drained. The second test covers the narrow layout, where the details can be
 * folded.
 */
#include "app/global_widgets/widget_window_test.h"

#include "data/model/sales/payment_view_model.h"
#include "modules/sale/payment/widgets/order_payment_summary_widget.h"

#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QVBoxLayout>

namespace {
namespace order_payment_summary_widget_test {

class OrderPaymentSummaryTest : public WidgetWindowTest {
public:
    OrderPaymentSummaryWidget *place(bool expanded)
    {
        // The widget gets the view model's address, not a copy, which is how later writes to the
        // fields reach it.
        auto *summary = new OrderPaymentSummaryWidget(&viewModel, [this] { ++taps; }, expanded);
        auto *page = new QWidget(&window);
        auto *column = new QVBoxLayout(page);
        column->addWidget(summary);
        column->addStretch();
        page->setGeometry(window.rect());
        page->show();
        FakeClock::drainEvents();
        return summary;
    }
    // Formats expectations with the application's own function, so the tests do not depend on the
    // currency format.
    static QString money(double value) { return NumberDisplay::toMoneyString(value); }

    PaymentViewModel viewModel;
    int taps = 0;
};

TEST_F(OrderPaymentSummaryTest, TheDetailRowsFollowTheViewModel)
{
    viewModel.salesAmount = 100;
    viewModel.roundingAmount = -0.02;
    // Not zero, but inside the 0.00001 band, so the row must be missing and not read as a zero
    // amount.
    viewModel.specialCharge = 0.000001;
    viewModel.surcharge = 2.03;
    viewModel.totalTips = 1;
    viewModel.currentPaidAmount = 50;
    OrderPaymentSummaryWidget *summary = place(true);

    EXPECT_EQ(summary->shownValue(QStringLiteral("total")), money(100));
    EXPECT_EQ(summary->shownLabel(QStringLiteral("total")), Texts::lookup(QStringLiteral("total")));
    EXPECT_EQ(summary->shownValue(QStringLiteral("rounding")), money(-0.02));
    EXPECT_EQ(summary->shownValue(QStringLiteral("specialCharge")), QString())
        << "a special charge within 0.00001 of zero is hidden";
    EXPECT_EQ(summary->shownValue(QStringLiteral("surcharge")), money(2.03));
    EXPECT_EQ(summary->shownValue(QStringLiteral("tips")), money(1));
    EXPECT_EQ(summary->shownValue(QStringLiteral("paid")), money(50));
    EXPECT_EQ(summary->shownValue(QStringLiteral("customer")), QString());
    // The desktop panel has no fold arrow.
    EXPECT_FALSE(summary->findChild<QWidget *>(QStringLiteral("foldArrow")));

    viewModel.specialCharge = 1.5;
    viewModel.paidAmount = 40;
    // The rows are refreshed through events, so the two changes above can be read only after this.
    FakeClock::drainEvents();
    EXPECT_EQ(summary->shownValue(QStringLiteral("specialCharge")), money(1.5));
    EXPECT_EQ(summary->shownLabel(QStringLiteral("specialCharge")), QStringLiteral("Special Charge"));
    // 100 less the paid 40. The currentPaidAmount of 50 set earlier has its own row and did not
    // lower the total.
    EXPECT_EQ(summary->shownValue(QStringLiteral("total")), money(60));
}

TEST_F(OrderPaymentSummaryTest, OnAPhoneTheHeaderFoldsTheDetails)
{
    // The size is set before place(), so the widget is built for the phone layout.
    window.resize(390, 844);
    viewModel.salesAmount = 18.4;
    viewModel.cusName = QStringLiteral("Ada Lovelace");
    OrderPaymentSummaryWidget *summary = place(false);
    EXPECT_EQ(summary->shownValue(QStringLiteral("customer")), QStringLiteral("Ada Lovelace"));
    EXPECT_TRUE(summary->findChild<QWidget *>(QStringLiteral("foldArrow")));
    // Empty because the details are folded; once expanded, the same row reads as a zero amount.
    EXPECT_EQ(summary->shownValue(QStringLiteral("paid")), QString());

    auto *header = summary->findChild<QWidget *>(QStringLiteral("total"));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->height(), 30);
    tap(header);
    EXPECT_EQ(taps, 1);
    // The header tap is checked through the callback's count; the test then does the unfolding
    // itself, as the owner of the widget would.
    summary->setExpanded(true);
    FakeClock::drainEvents();
    EXPECT_EQ(summary->shownValue(QStringLiteral("paid")), money(0));
    window.resize(1280, 800);
}

} // namespace order_payment_summary_widget_test
} // namespace
