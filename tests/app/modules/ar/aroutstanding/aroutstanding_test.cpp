/*
 * Drives the page on which open bills are ticked against a tender, through its controller and its
 * back button. The sign of the tender decides what is listed: credits when the customer pays,
 * invoices when money goes back. Each tick takes as much of its line as the tender still leaves,
 * and an untick returns that part. Tests put the bills in the cloud before calling open, toggle
 * rows found by bill code, and read the chosen lines from the task that completes when the page
 * closes.
 */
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
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before going on.
        if (HasFatalFailure())
            return;
        useAppRoute(AppRoutes::aroutstanding.name);
    }

    void TearDown() override
    {
        // The probe holds a task of the window's navigator, so it goes before the base takes its
        // own things down.
        chosen.reset();
        ArCloudFixture::TearDown();
    }

    // The bills must be in the cloud before this call, with at least one of the kind the sign of
    // toPay selects, or the wait for a filled list fails. A test that opens the page again must
    // use the newly returned controller.
    ArOutstandingController &open(double toPay)
    {
        ArOutstandingArgs arguments;
        arguments.toPayAmount = toPay;
        arguments.cusCode = QStringLiteral("C0005");
        chosen = std::make_unique<TaskProbe<std::optional<QList<ArCloseItemDTO>>>>(
            window->navigator()->push(AppRoutes::aroutstanding, arguments));
        FakeClock::drainEvents();
        const auto controller = ServiceLocator::get<ArOutstandingController>();
        // Messages are recorded instead of shown, so a test can check their text and number.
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
        // A fatal assertion cannot be used in a function that returns a value, so a missing code
        // is recorded as a failure and the caller gets -1.
        ADD_FAILURE() << code;
        return -1;
    }

    static QString payOf(const ArOutstandingController &matching, int row)
    {
        // A line without a pay amount reads as 0.00, the same as a line that has been unticked.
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
    // Of the tender of 100, CN-30 takes 30 and CN-90 just the remaining 70 of its 90. CN-50 then
    // finds nothing left, so it stays unticked and the user is told.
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
    // The second argument is the number of decimals: this is -100.00, made up of 70 from CN-90 and
    // 30 from CN-50.
    EXPECT_EQ(matching.matchedAmount, Decimal(-10000, 2));

    tap(window->navigator()->currentPage()->findChild<QAbstractButton *>(QStringLiteral("back")));
    ASSERT_TRUE(waitUntil([this] { return chosen->done(); }));
    ASSERT_TRUE(chosen->value());
    QStringList returned;
    for (const ArCloseItemDTO &line : *chosen->value())
        returned.append(line.needBillCode.value_or(QString()) + QLatin1Char(' ')
                        + NumberRules::decimalTextRounding(JsonNumbers::orZero(line.payAmount), 2));
    // CN-30 was unticked and is left out. The other two come back with the part matched, not their
    // full amounts.
    EXPECT_EQ(returned, (QStringList{"CN-90 -70.00", "CN-50 -30.00"}));
}

TEST_F(ArOutstandingTest, ARefreshClearsTheTicksAndEdgeTendersMatchAsExpected)
{
    putCloudBills(Json::array({invoice("X1", "INV-1", 100, 0), credit("X2", "CN-25", -25)}));
    ArOutstandingController &matching = open(25);
    const int c25 = rowOf(matching, "CN-25");
    // This uses up the whole tender without a message. The one expected at the end comes from a
    // later tick that finds nothing left to match.
    matching.onItemToggle(c25);
    EXPECT_EQ(payOf(matching, c25), QStringLiteral("-25.00"));
    awaitTask(matching.fetchOutstandingList());
    EXPECT_TRUE(matching.state.selectedIndexes.isEmpty());
    EXPECT_EQ(matching.matchedAmount, Decimal());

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
    // INV-1 takes 30 of the 60, so INV-2 gets 30 of its 50.
    matching.onItemToggle(rowOf(matching, "INV-2"));
    // Stored negative: the payment screen takes a refund's lines as they are.
    EXPECT_EQ(payOf(matching, rowOf(matching, "INV-1")), QStringLiteral("-30.00"));
    EXPECT_EQ(payOf(matching, rowOf(matching, "INV-2")), QStringLiteral("-30.00"));
    // The total is positive although both lines are stored as negative. When the customer pays,
    // the total is negative like its lines.
    EXPECT_EQ(matching.matchedAmount, Decimal(6000, 2));
    EXPECT_EQ(matching.result().size(), 2);
}

// Ticks and unticks in both directions: an untick gives back exactly what
// its tick took, so the tender's rest is matched by the next tick.
TEST_F(ArOutstandingTest, AnUntickGivesBackWhatItsTickMatchedInBothDirections)
{
    // Toggles one line, then gives the state expected after it: the matched total in cents, the
    // amount on that line, and whether the user is told that nothing is left to match.
    struct Step {
        const char *code;
        qint64 matchedCents;
        const char *pay;
        bool complete = false;
    };
    const struct {
        const char *name;
        double toPay;
        std::vector<Step> steps;
    } cases[] = {
        {"the customer pays: credits",
         100,
         {{"CN-30", -3000, "-30.00"},
          {"CN-90", -10000, "-70.00"},
          {"CN-30", -7000, "0.00"},
          {"CN-50", -10000, "-30.00"},
          {"CN-90", -3000, "0.00"},
          {"CN-30", -6000, "-30.00"},
          {"CN-90", -10000, "-40.00"},
          {"CN-90", -6000, "0.00"}}},
        {"money goes back: invoices",
         -60,
         {{"INV-30", 3000, "-30.00"},
          {"INV-50", 6000, "-30.00"},
          {"INV-30", 3000, "0.00"},
          {"INV-40", 6000, "-30.00"},
          {"INV-30", 6000, "0.00", true},
          {"INV-50", 3000, "0.00"},
          {"INV-30", 6000, "-30.00"},
          {"INV-40", 3000, "0.00"},
          {"INV-40", 6000, "-30.00"}}},
    };
    // One set of bills serves both cases, since each opening lists just the three lines of its own
    // kind.
    putCloudBills(Json::array({invoice("X1", "INV-30", 30, 0), invoice("X2", "INV-50", 50, 0),
                               invoice("X3", "INV-40", 40, 0), credit("X4", "CN-30", -30),
                               credit("X5", "CN-90", -90), credit("X6", "CN-50", -50)}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        ArOutstandingController &matching = open(c.toPay);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step &step = c.steps[i];
            SCOPED_TRACE(testing::Message() << "step " << i << " " << step.code);
            // The same code can come up several times in a case; whether a toggle ticks or unticks
            // depends on the steps before it. In the first case CN-90 takes 70, gives it back, and
            // later takes 40, because 60 is matched by then.
            const int row = rowOf(matching, step.code);
            matching.onItemToggle(row);
            FakeClock::drainEvents();
            EXPECT_EQ(matching.matchedAmount.toMinorUnits(), step.matchedCents);
            EXPECT_EQ(payOf(matching, row), QString::fromLatin1(step.pay));
            EXPECT_EQ(messages, step.complete ? QStringList{QStringLiteral("Matched completed")} : QStringList());
            // Cleared after each step, so a message counts for the step that caused it.
            messages.clear();
        }
        // The page has to be closed and its task finished before the next case opens a new one and
        // replaces the probe.
        tap(window->navigator()->currentPage()->findChild<QAbstractButton *>(QStringLiteral("back")));
        ASSERT_TRUE(waitUntil([this] { return chosen->done(); }));
    }
}

} // namespace aroutstanding_test
} // namespace
