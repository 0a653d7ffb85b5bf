#include "app/modules/ar/ar_cloud_fixture.h"

#include "modules/ar/aroutstanding/aroutstanding_controller.h"
#include "modules/ar/aroutstanding/aroutstanding_page.h"
#include "utils/number_extensions.h"

#include <QAbstractButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace {
namespace aroutstanding_test {

using namespace ar_test;

// The matching of C0005's open lines against the simulator, opened as the
// payment screen opens it.
class ArOutstandingTest : public ArCloudFixture {
public:
    void SetUp() override
    {
        ArCloudFixture::SetUp();
        if (HasFatalFailure())
            return;
        useAppRoute(AppRoutes::aroutstanding.name);
    }

    void TearDown() override
    {
        chosen.reset();
        ArCloudFixture::TearDown();
    }

    ArOutstandingController &open(double toPay)
    {
        ArOutstandingArgs arguments;
        arguments.toPayAmount = toPay;
        arguments.cusCode = QStringLiteral("C0005");
        chosen = std::make_unique<TaskProbe<std::optional<QList<ArCloseItemDTO>>>>(
            window->navigator()->push(AppRoutes::aroutstanding, arguments));
        FakeClock::drainEvents();
        const auto controller = ServiceLocator::get<ArOutstandingController>();
        controller->showMessage = [this](QString text) -> QCoro::Task<> {
            messages.append(text);
            co_return;
        };
        EXPECT_TRUE(waitUntil([controller] { return !controller->state.outstandingList.isEmpty(); }));
        return *controller;
    }

    int rowOf(const ArOutstandingController &matching, const char *code) const
    {
        for (int i = 0; i < matching.state.outstandingList.size(); ++i)
            if (matching.state.outstandingList.at(i).needBillCode == QLatin1String(code))
                return i;
        ADD_FAILURE() << code;
        return -1;
    }

    static QString payOf(const ArOutstandingController &matching, int row)
    {
        return NumberRules::decimalTextRounding(JsonNumbers::orZero(matching.state.outstandingList.at(row).payAmount), 2);
    }

    std::unique_ptr<TaskProbe<std::optional<QList<ArCloseItemDTO>>>> chosen;
};

TEST_F(ArOutstandingTest, CreditsMatchTheTenderInTheOrderTickedAndBackReturnsOnlyThoseTicked)
{
    putCloudBills(Json::array({invoice("X1", "INV-1", 100, 0), credit("X2", "CN-30", -30), credit("X3", "CN-90", -90),
                               credit("X4", "CN-50", -50)}));
    ArOutstandingController &matching = open(100);
    EXPECT_EQ(matching.state.title.value(), "Select credits. Total: " + DoubleDisplay::toMoneyString(100.0));
    // Credits only: the customer is paying.
    ASSERT_EQ(matching.state.outstandingList.size(), 3);
    const int c30 = rowOf(matching, "CN-30");
    const int c90 = rowOf(matching, "CN-90");
    const int c50 = rowOf(matching, "CN-50");
    matching.onItemToggle(c30);
    matching.onItemToggle(c90);
    EXPECT_EQ(payOf(matching, c30), QStringLiteral("-30.00"));
    EXPECT_EQ(payOf(matching, c90), QStringLiteral("-70.00"));
    matching.onItemToggle(c50);
    FakeClock::drainEvents();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Matched completed")});
    EXPECT_FALSE(matching.isTicked(c50));
    // Unticking frees its part for the next tick.
    matching.onItemToggle(c30);
    matching.onItemToggle(c50);
    EXPECT_EQ(payOf(matching, c50), QStringLiteral("-30.00"));
    EXPECT_EQ(matching.matchedAmount, -100.0);

    tap(window->navigator()->currentPage()->findChild<QAbstractButton *>(QStringLiteral("back")));
    ASSERT_TRUE(waitUntil([this] { return chosen->done(); }));
    ASSERT_TRUE(chosen->value());
    QStringList returned;
    for (const ArCloseItemDTO &line : *chosen->value())
        returned.append(line.needBillCode.value_or(QString()) + QLatin1Char(' ')
                        + NumberRules::decimalTextRounding(JsonNumbers::orZero(line.payAmount), 2));
    EXPECT_EQ(returned, (QStringList{"CN-90 -70.00", "CN-50 -30.00"}));
}

TEST_F(ArOutstandingTest, ARefreshClearsTheTicksAndEdgeTendersMatchAsExpected)
{
    putCloudBills(Json::array({invoice("X1", "INV-1", 100, 0), credit("X2", "CN-25", -25)}));
    ArOutstandingController &matching = open(25);
    const int c25 = rowOf(matching, "CN-25");
    matching.onItemToggle(c25);
    EXPECT_EQ(payOf(matching, c25), QStringLiteral("-25.00"));
    awaitTask(matching.fetchOutstandingList());
    EXPECT_TRUE(matching.state.selectedIndexes.isEmpty());
    EXPECT_EQ(matching.matchedAmount, 0.0);

    // A tender of 0 has nothing to match.
    matching.toPayAmount = 0;
    matching.onItemToggle(c25);
    FakeClock::drainEvents();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Matched completed")});
}

TEST_F(ArOutstandingTest, MoneyGoingBackMatchesInvoicesUpToTheTendersSize)
{
    putCloudBills(Json::array({invoice("X1", "INV-1", 30, 0), invoice("X2", "INV-2", 50, 0), credit("X3", "CN-9", -9)}));
    ArOutstandingController &matching = open(-60);
    ASSERT_EQ(matching.state.outstandingList.size(), 2);
    EXPECT_FALSE(matching.isPaying);
    matching.onItemToggle(rowOf(matching, "INV-1"));
    matching.onItemToggle(rowOf(matching, "INV-2"));
    // Stored negative: the payment screen takes a refund's lines as they are.
    EXPECT_EQ(payOf(matching, rowOf(matching, "INV-1")), QStringLiteral("-30.00"));
    EXPECT_EQ(payOf(matching, rowOf(matching, "INV-2")), QStringLiteral("-30.00"));
    EXPECT_EQ(matching.matchedAmount, 60.0);
    EXPECT_EQ(matching.result().size(), 2);
}

} // namespace aroutstanding_test
} // namespace
