/*
 * Tests how a till's takings are gathered from its bills and payments and then saved as one
 * record. Each test stores rows, lets a newly gathered controller fold them into a line per
 * payment method and a set of totals, and compares both as short texts. Failures are provoked by
 * swapping single functions in TakingsReads or by a database trigger, while scripted dialogs
 * answer the prompts of a save. The end of a saved record is where the next period begins, which
 * ties the saving tests to the gathering ones.
 */
#include "app/modules/sale/finalisetakings/takings_fixture.h"

#include "common/id_generator.h"
#include "common/pos_error.h"
#include "data/business/payment_activity_dto.h"
#include "data/business/payment_bill_req.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/business/sales_payment_bill_req.h"
#include "dataservices/finalise_taking_data_service.h"

#include <gtest/gtest.h>

namespace {
namespace finalise_takings_controller_test {

using Outcome = FinaliseTakingsController::SaveOutcome;

// One day of bills with the record expected from it. The same cases serve two tests, so the
// expectations must hold wherever the payments are stored.
struct GatherCase {
    const char *name;
    Json bills;
    // A line reads: method code, net recorded amount, amount taken, payments/refunds, amount
    // refunded. "CARD 15.40 22.00 1/2 -6.60" is one payment of 22.00 less two refunds of 6.60
    // together.
    QStringList lines;
    // "sales salesAmount average refunds refundAmount discount gst totalRecorded"
    QString totals;
};

// Flattens the record's totals into one text so that a mismatch shows all of them at once. Sales
// figures follow the bills, while the recorded total follows the method lines: a bill of 7 paid
// under an unknown code gives sales of 7 and a recorded total of 0.
QString totalsOf(const FinaliseTakingBillBrief &record)
{
    // A missing amount prints as a dash and a missing count as -1, so neither can pass for zero.
    // Twelve significant digits show 100 / 3 as 33.3333333333 and print a sum like
    // 0.30000000000000004 as 0.3.
    const auto amount = [](const std::optional<JsonNumber> &value) {
        return value ? QString::number(value->toDouble(), 'g', 12) : QStringLiteral("-");
    };
    return QStringLiteral("%1 %2 %3 %4/%5 %6 %7 %8 %9")
        .arg(record.numberOfSales.value_or(-1))
        .arg(amount(record.salesAmount), amount(record.salesAverage))
        .arg(record.refundNumber.value_or(-1))
        .arg(record.refundItemNumber.value_or(-1))
        .arg(amount(record.refundAmount), amount(record.discountAmount), amount(record.gst),
             amount(record.totalRecordedAmount));
}

class TakingsGatherTest : public TakingsFixture {
protected:
    // Returns new copies on each call, built with the fixture's bill and pay helpers.
    static std::vector<GatherCase> foldCases();
};

// Days of one or a few bills, each with its payments in its own list, and
// their lines and totals.
std::vector<GatherCase> TakingsGatherTest::foldCases()
{
    // A method without payments still has its line, with dashes for the amounts taken and
    // refunded. A line with just a refund shows 0.00 as taken instead, as in "CASH -20.00 0.00 0/1
    // -20.00".
    const QStringList idle{"CASH 0.00 - 0/0 -", "CARD 0.00 - 0/0 -", "EFT 0.00 - 0/0 -"};
    // Refund bills reduce the tax by its size, whatever the sign: 2.0 - 0.5 - 0.1 leaves 1.4. They
    // don't lower the sales amount or the average, so a sale of 5 with a refund of 20 still shows
    // 5 and 5 while -15 is recorded. Rounding separates bill from line: a refund of -20.05 with
    // 0.05 rounding is -20 in the refund amount but -20.05 in the line and the recorded total. A
    // negative payment on a sales bill counts as a refund in its line, yet leaves the record's
    // refund counts at 0.
    const std::vector<GatherCase> cases = {
        {"yesterday's bills are out of a terminal that never finalised",
         Json::array({{{"clientNeedBillID", "Y1"},
                       {"needBillCode", "Y1"},
                       {"needType", 1},
                       {"deptCode", "D1"},
                       {"machineID", "T1"},
                       {"localBillTime", "2024-03-04T23:59:59.999"},
                       {"billAmount", 9.0},
                       {"payActivities", Json::array({pay("CASH", 9.0, 3)})}}}),
         idle, "0 0 0 0/0 0 0 0 0"},
        {"50 cash with 10 change records 40 with one payment",
         Json::array({bill("S1", "10:00:00.000", 40.0,
                           Json::array({pay("CASH", 50.0, 3), pay("CHG", -10.0, 1)}))}),
         {"CASH 40.00 40.00 1/0 -", "CARD 0.00 - 0/0 -", "EFT 0.00 - 0/0 -"},
         "1 40 40 0/0 0 0 0 40"},
        {"a cash refund of 20 is one refund of its line and of the record",
         Json::array({bill("R1", "10:00:00.000", -20.0, Json::array({pay("CASH", -20.0, 3)}), 3)}),
         {"CASH -20.00 0.00 0/1 -20.00", "CARD 0.00 - 0/0 -", "EFT 0.00 - 0/0 -"},
         "0 0 0 1/1 -20 0 0 -20"},
        {"a cash refund larger than the day's cash sales leaves the drawer short",
         Json::array({bill("S1", "10:00:00.000", 5.0, Json::array({pay("CASH", 5.0, 3)})),
                      bill("R1", "11:00:00.000", -20.0, Json::array({pay("CASH", -20.0, 3)}), 3)}),
         {"CASH -15.00 5.00 1/1 -20.00", "CARD 0.00 - 0/0 -", "EFT 0.00 - 0/0 -"},
         "1 5 5 1/1 -20 0 0 -15"},
        {"a refund's tax is given back, whichever sign its bill holds it with",
         Json::array({bill("S1", "10:00:00.000", 22.0, Json::array({pay("CARD", 22.0)}), 1,
                           {{"totalGSTAmount", 2.0}}),
                      bill("R1", "11:00:00.000", -5.5, Json::array({pay("CARD", -5.5)}), 3,
                           {{"totalGSTAmount", -0.5}}),
                      bill("R2", "11:01:00.000", -1.1, Json::array({pay("CARD", -1.1)}), 3,
                           {{"totalGSTAmount", 0.1}})}),
         {"CASH 0.00 - 0/0 -", "CARD 15.40 22.00 1/2 -6.60", "EFT 0.00 - 0/0 -"},
         "1 22 22 2/2 -6.6 0 1.4 15.4"},
        {"a negative payment on a sales bill refunds its line; the bill is still a sale",
         Json::array({bill("S1", "10:00:00.000", 5.0,
                           Json::array({pay("CARD", 15.0), pay("CARD", -10.0)}))}),
         {"CASH 0.00 - 0/0 -", "CARD 5.00 15.00 1/1 -10.00", "EFT 0.00 - 0/0 -"},
         "1 5 5 0/0 0 0 0 5"},
        {"rounding is in no line but in its refund bill's total",
         Json::array({bill("R1", "10:00:00.000", -20.0,
                           Json::array({pay("CASH", -20.05, 3), pay("RND", 0.05, 2)}), 3)}),
         {"CASH -20.05 0.00 0/1 -20.05", "CARD 0.00 - 0/0 -", "EFT 0.00 - 0/0 -"},
         "0 0 0 1/1 -20 0 0 -20.05"},
        {"a second cash method, stopped, single-tender and virtual methods are in no line",
         Json::array({bill("S1", "10:00:00.000", 40.0,
                           Json::array({pay("CASH2", 10.0, 3), pay("OLD", 10.0),
                                        pay("GIFT", 10.0, 5), pay("PTS", 10.0, 10)}))}),
         {"CASH 0.00 - 0/0 -", "CARD 0.00 - 0/0 -", "EFT 0.00 - 0/0 -"},
         "1 40 40 0/0 0 0 0 0"},
        {"three sales of 100 in all average 33.333 unrounded",
         Json::array({bill("S1", "10:00:00.000", 33.0, Json::array({pay("CARD", 33.0)}), 1,
                           {{"totalDeductAmount", 1.5}, {"totalGSTAmount", 3.0}}),
                      bill("S2", "10:01:00.000", 33.0, Json::array({pay("CARD", 33.0)})),
                      bill("S3", "10:02:00.000", 34.0, Json::array({pay("EFT", 34.0)}), 1,
                           {{"totalGSTAmount", 0.1}})}),
         {"CASH 0.00 - 0/0 -", "CARD 66.00 66.00 2/0 -", "EFT 34.00 34.00 1/0 -"},
         "3 100 33.3333333333 0/0 0 1.5 3.1 100"},
        {"payments of 0.1 and 0.2 record exactly 0.30",
         Json::array(
             {bill("S1", "10:00:00.000", 0.3, Json::array({pay("EFT", 0.1), pay("EFT", 0.2)}))}),
         {"CASH 0.00 - 0/0 -", "CARD 0.00 - 0/0 -", "EFT 0.30 0.30 2/0 -"},
         "1 0.3 0.3 0/0 0 0 0 0.3"},
        {"a payment under a code of no method is in no line nor in the total",
         Json::array({bill("S1", "10:00:00.000", 7.0, Json::array({pay("NONE", 7.0)}))}), idle,
         "1 7 7 0/0 0 0 0 0"},
    };
    return cases;
}

TEST_F(TakingsGatherTest, FoldsTheDaysBillsPerMethodCashFirstThenTheListedMethodsInOrder)
{
    for (const GatherCase &c : foldCases()) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so bills of the previous case would otherwise be folded
        // into this one.
        awaitTask(dbDataProvider().executeSql(QStringLiteral("DELETE FROM ") +
                                              ArNeedBillLocal::tableDefine().tableName));
        storeBills(c.bills);
        const auto controller = gathered();
        EXPECT_TRUE(controller->state.gatherFailure.value().isEmpty())
            << controller->state.gatherFailure.value().toStdString();
        const FinaliseTakingBillBrief record = controller->state.takingBill.value();
        EXPECT_EQ(linesOf(record), c.lines);
        EXPECT_EQ(totalsOf(record), c.totals);
        // No record has been saved yet, so the period starts at the midnight of the current day
        // and ends at the moment of gathering.
        EXPECT_EQ(record.localStartTime.value_or(QString()),
                  QStringLiteral("2024-03-05T00:00:00.000"));
        EXPECT_EQ(record.localEndTime.value_or(QString()),
                  QStringLiteral("2024-03-05T12:00:00.000"));
        EXPECT_EQ(record.machineID.value_or(QString()), QStringLiteral("T1"));
        // Gathering leaves the id unset; it is assigned when the record is saved.
        EXPECT_FALSE(record.clientID.has_value());
        // The counted amounts are keyed by method code and come out alphabetically, unlike the
        // record's lines, which put cash first.
        EXPECT_EQ(controller->countedAmountTexts.value().keys(),
                  (QStringList{"CARD", "CASH", "EFT"}));
    }
}

// The same days with each bill's payments stored as its payment row instead:
// read from the payment items, or, with an activity id on an item, from the
// payment's document through the merge.
TEST_F(TakingsGatherTest, PaymentsStoredApartFromTheirBillsFoldAlike)
{
    for (const bool identified : {false, true}) {
        for (const GatherCase &c : foldCases()) {
            SCOPED_TRACE(std::string(c.name) + (identified ? ", with activity ids" : ""));
            // Both tables are emptied, because payments left from an earlier case could match a
            // bill code that is used again, such as S1.
            for (const QString &table : {ArNeedBillLocal::tableName(), SalesPaymentLocal::tableName()})
                awaitTask(dbDataProvider().executeSql(QStringLiteral("DELETE FROM ") + table));
            Json bills = Json::array();
            QList<SalesPaymentLocal> payments;
            // Taken by value, because the payments are cut out of the row below while the shared
            // case stays as it is.
            for (Json row : c.bills) {
                PaymentBillReq payment;
                // The list's size before the append numbers the requests P0, P1 and so on, which
                // keeps them distinct within a case.
                payment.requestID = QStringLiteral("P%1").arg(payments.size());
                // The bill code is what connects a payment to its bill once the two are stored
                // apart.
                payment.needBillCode = PosJson::toQString(row.at("needBillCode"));
                QList<PaymentActivityDTO> items;
                for (Json activity : row.at("payActivities")) {
                    if (identified)
                        activity["payActivityID"] = 100 + items.size();
                    items.append(PaymentActivityDTO::fromJson(activity));
                }
                payment.paymentItems = items;
                SalesPaymentBillReq request;
                request.paymentReq = payment;
                payments.append(
                    SalesPaymentLocal::fromRequest(QStringLiteral("D1"), std::nullopt, 2, request));
                // Removed after the items have been read, so the stored bill has no payments of
                // its own and the fold must find them in the payment rows.
                row.erase("payActivities");
                bills.push_back(std::move(row));
            }
            storeBills(bills);
            ASSERT_EQ(awaitTask(dbDataProvider().addList<SalesPaymentLocal>(payments)),
                      int(payments.size()));
            const auto controller = gathered();
            EXPECT_TRUE(controller->state.gatherFailure.value().isEmpty())
                << controller->state.gatherFailure.value().toStdString();
            const FinaliseTakingBillBrief record = controller->state.takingBill.value();
            EXPECT_EQ(linesOf(record), c.lines);
            EXPECT_EQ(totalsOf(record), c.totals);
        }
    }
}

// Payments the till took today on bills the period does not hold: an invoice
// of yesterday, another till's bill. They are the drawer's as the cash
// declaration counts them; a payment on a bill of the period counts once.
TEST_F(TakingsGatherTest, PaymentsTakenInThePeriodOnBillsOutsideItFoldAsPaymentsOnce)
{
    // INV1 is from the day before, S1 is this till's sale of the day, and X1 belongs to till T2.
    // None of them holds payments itself, so what is recorded must come from the payment rows
    // stored below.
    storeBills(Json::array({{{"clientNeedBillID", "INV1"},
                             {"needBillCode", "INV1"},
                             {"needType", 1},
                             {"deptCode", "D1"},
                             {"localBillTime", "2024-03-04T16:00:00.000"},
                             {"billAmount", 25.0}},
                            bill("S1", "10:00:00.000", 10.0, Json::array()),
                            bill("X1", "10:30:00.000", 7.0, Json::array(), 1,
                                 {{"machineID", "T2"}})}));
    struct Row {
        const char *request;
        const char *bill;
        const char *machine;
        const char *at;
        Json item;
        qint64 buzType;
    };
    // The first three rows count. P2 can be reached both through its bill S1 and as a payment
    // taken in the period, so it would show up twice if the two ways were simply added.
    const Row rows[] = {
        {"P1", "INV1", "T1", "2024-03-05T09:00:00.000", pay("CASH", 25.0, 3), 0},
        {"P2", "S1", "T1", "2024-03-05T10:00:00.000", pay("CASH", 10.0, 3), 0},
        {"P3", "X1", "T1", "2024-03-05T10:30:00.000", pay("CARD", 7.0), 0},
        // Yesterday's, another till's and a sale on credit's are not this drawer's today.
        {"P4", "INV1", "T1", "2024-03-04T16:00:00.000", pay("CASH", 3.0, 3), 0},
        {"P5", "INV1", "T2", "2024-03-05T11:00:00.000", pay("CASH", 4.0, 3), 0},
        {"P6", "INV1", "T1", "2024-03-05T11:30:00.000", pay("CARD", 5.0), 3},
    };
    QList<SalesPaymentLocal> stored;
    for (const Row &row : rows) {
        PaymentBillReq payment;
        payment.requestID = QString::fromLatin1(row.request);
        payment.needBillCode = QString::fromLatin1(row.bill);
        payment.machineID = QString::fromLatin1(row.machine);
        payment.buzType = row.buzType;
        payment.paymentItems = QList<PaymentActivityDTO>{PaymentActivityDTO::fromJson(row.item)};
        SalesPaymentBillReq request;
        request.paymentReq = payment;
        SalesPaymentLocal local =
            SalesPaymentLocal::fromRequest(QStringLiteral("D1"), std::nullopt, 2, request);
        // Set after the conversion, so that the row's own time decides whether the payment falls
        // into the period.
        local.operateAt = QString::fromLatin1(row.at);
        stored.append(local);
    }
    ASSERT_EQ(awaitTask(dbDataProvider().addList<SalesPaymentLocal>(stored)), int(stored.size()));

    const auto controller = gathered();
    ASSERT_TRUE(controller->state.gatherFailure.value().isEmpty())
        << controller->state.gatherFailure.value().toStdString();
    const FinaliseTakingBillBrief record = controller->state.takingBill.value();
    // Cash is 25 from P1 plus 10 from P2, and card is the 7 from P3. That records 42, although the
    // day's sales come to 10.
    EXPECT_EQ(linesOf(record), (QStringList{"CASH 35.00 35.00 2/0 -", "CARD 7.00 7.00 1/0 -",
                                            "EFT 0.00 - 0/0 -"}));
    // Only the day's own bill is a sale.
    EXPECT_EQ(totalsOf(record), QStringLiteral("1 10 10 0/0 0 0 0 42"));

    // A failed read of the payments is a failed gathering.
    TakingsReads::current().payments =
        [](QString, QString, QString) -> QCoro::Task<ApiResponse<QList<SalesPaymentLocal>>> {
        // The lambda captures nothing and takes its arguments by value, so the coroutine refers to
        // nothing that may be gone by the time it runs.
        co_return ApiResponse<QList<SalesPaymentLocal>>::failure(
            QStringLiteral("payments refused"));
    };
    EXPECT_EQ(gathered()->state.gatherFailure.value(), QStringLiteral("payments refused"));
}

TEST_F(TakingsGatherTest, TheNextPeriodStartsExactlyAtTheLastEndFoundByMachineAlone)
{
    // Saved under another department: the machine alone finds it.
    storeTakings("last", "2024-03-05T14:30:15.678", {{"machineID", "T1"}});
    // 15:00 UTC is expected as 16:00 in the record's local end time, so the tests run one hour
    // ahead of UTC. The bills' times are local.
    clock->setNow(QDateTime(QDate(2024, 3, 5), QTime(15, 0), Qt::UTC));
    // The start is inclusive to the millisecond: the bill at 15.500 seconds is left out, while
    // those at 15.678 and 15.900 count. That makes two sales and 6 + 7 = 13.00 on the card line.
    storeBills(Json::array({bill("before", "14:30:15.500", 5.0, Json::array({pay("CARD", 5.0)})),
                            bill("edge", "14:30:15.678", 6.0, Json::array({pay("CARD", 6.0)})),
                            bill("after", "14:30:15.900", 7.0, Json::array({pay("CARD", 7.0)}))}));
    const auto controller = gathered();
    const FinaliseTakingBillBrief record = controller->state.takingBill.value();
    EXPECT_EQ(record.localStartTime.value_or(QString()), QStringLiteral("2024-03-05T14:30:15.678"));
    EXPECT_EQ(record.localEndTime.value_or(QString()), QStringLiteral("2024-03-05T16:00:00.000"));
    EXPECT_EQ(record.numberOfSales.value_or(-1), 2);
    // Index 1 is the card line, since cash takes the first place even without payments.
    EXPECT_EQ(linesOf(record).value(1), QStringLiteral("CARD 13.00 13.00 2/0 -"));
}

TEST_F(TakingsGatherTest, AFailedReadShowsItsMessageTheEmptyRecordAndCannotBeSaved)
{
    storeBills(
        Json::array({bill("S1", "10:00:00.000", 40.0, Json::array({pay("CASH", 40.0, 3)}))}));
    using Break = std::function<void(TakingsReads &)>;
    // Each entry pairs a message with the change that makes one read fail with it; the message is
    // also the text expected in the failure state and in the dialog.
    const std::vector<std::pair<const char *, Break>> cases = {
        {"methods refused",
         [](TakingsReads &r) {
             r.paymentMethods = []() -> QCoro::Task<ApiResponse<QList<SettlementBrief>>> {
                 co_return ApiResponse<QList<SettlementBrief>>::failure(
                     QStringLiteral("methods refused"));
             };
         }},
        {"last record refused",
         [](TakingsReads &r) {
             r.lastRecord =
                 [](TakingRecordQuery) -> QCoro::Task<ApiResponse<FinaliseTakingBillBrief>> {
                 co_return ApiResponse<FinaliseTakingBillBrief>::failure(
                     QStringLiteral("last record refused"));
             };
         }},
        {"bills refused",
         [](TakingsReads &r) {
             r.bills = [](ArNeedQC) -> QCoro::Task<ApiResponse<QList<ArNeedBillDTO>>> {
                 co_return ApiResponse<QList<ArNeedBillDTO>>::failure(
                     QStringLiteral("bills refused"));
             };
         }},
        {"bills thrown",
         [](TakingsReads &r) {
             r.bills = [](ArNeedQC) -> QCoro::Task<ApiResponse<QList<ArNeedBillDTO>>> {
                 // The co_return after the throw is what makes this lambda a coroutine. Without it
                 // the exception would leave the call itself instead of being kept in the task and
                 // rethrown when that is awaited.
                 throw PosError(QStringLiteral("bills thrown"));
                 co_return ApiResponse<QList<ArNeedBillDTO>>::success();
             };
         }},
    };
    for (const auto &[message, breakRead] : cases) {
        SCOPED_TRACE(message);
        // Starts from the defaults each round, so that a single read is broken at a time.
        TakingsReads::current() = TakingsReads::defaults();
        breakRead(TakingsReads::current());
        const auto controller = gathered();
        EXPECT_EQ(controller->state.gatherFailure.value(), QString::fromLatin1(message));
        const FinaliseTakingBillBrief record = controller->state.takingBill.value();
        // The list of lines must be present and empty, not missing, so that it can be read like
        // that of any other record.
        EXPECT_TRUE(record.items && record.items->isEmpty());
        EXPECT_EQ(record.localStartTime.value_or(QString()),
                  QStringLiteral("2024-03-05T00:00:00.000"));
        EXPECT_EQ(JsonNumbers::orZero(record.totalRecordedAmount), 0.0);
        // The script holds just the failure message. A save that went on to ask for confirmation
        // would not match it.
        dialogs->expect(QStringLiteral("message"), {}, QString::fromLatin1(message));
        EXPECT_EQ(awaitTask(controller->saveTakingRecord()), Outcome::notSaved);
        EXPECT_TRUE(dialogs->scriptDone());
        EXPECT_TRUE(takingsRows().empty());
    }
}

TEST_F(TakingsGatherTest, NoActiveMethodAndChangeWithoutCashAreFailuresButAnEmptyDayIsNot)
{
    // With every method stopped there is nothing to build lines from, which is reported as a
    // failure and not as an empty record.
    awaitTask(dbDataProvider().executeSql(QStringLiteral("UPDATE gy_settlement SET stopFlag = 1")));
    EXPECT_EQ(gathered()->state.gatherFailure.value(), QStringLiteral("taking.no_payment_method"));

    // Both cash methods remain stopped from the update above, while the others become active
    // again.
    awaitTask(dbDataProvider().executeSql(QStringLiteral(
        "UPDATE gy_settlement SET stopFlag = 0 WHERE ssCode NOT IN ('CASH', 'CASH2')")));
    // The change of -10 belongs to cash, which has no line now. The gathering must fail, since the
    // change has nowhere to go.
    storeBills(Json::array({bill("S1", "10:00:00.000", 40.0,
                                 Json::array({pay("CARD", 50.0), pay("CHG", -10.0, 1)}))}));
    EXPECT_FALSE(gathered()->state.gatherFailure.value().isEmpty());

    awaitTask(dbDataProvider().executeSql(QStringLiteral("DELETE FROM ") +
                                          ArNeedBillLocal::tableDefine().tableName));
    // Success without a list stands for a day without bills and must give zero totals and no
    // failure.
    TakingsReads::current().bills = [](ArNeedQC) -> QCoro::Task<ApiResponse<QList<ArNeedBillDTO>>> {
        co_return ApiResponse<QList<ArNeedBillDTO>>::success();
    };
    const auto controller = gathered();
    EXPECT_TRUE(controller->state.gatherFailure.value().isEmpty());
    EXPECT_EQ(totalsOf(controller->state.takingBill.value()), QStringLiteral("0 0 0 0/0 0 0 0 0"));
    dialogs->expect(QStringLiteral("confirm"), true, QStringLiteral("taking.sure_finalised"));
    // Holding this right makes a successful save lead to the history; the tests that clear the
    // rights expect the form to close.
    options().authSettings.userFunctions =
        QStringList{QString::fromLatin1(FinaliseTakingsController::historyRight)};
    EXPECT_EQ(awaitTask(controller->saveTakingRecord()), Outcome::showHistory);
    EXPECT_EQ(takingsRows().size(), 1u);
}

TEST_F(TakingsGatherTest, ASaveStampsTheRecordKeepsOnlyReportedLinesAndReusesItsIdAfterAFailure)
{
    storeBills(Json::array({bill("S1", "10:00:00.000", 40.0,
                                 Json::array({pay("CASH", 50.0, 3), pay("CHG", -10.0, 1)})),
                            bill("S2", "10:05:00.000", 25.0, Json::array({pay("CARD", 25.0)}))}));
    SeededIdGenerator ids(7);
    // The global generator now points at a local object. It is reset below before the first ASSERT
    // after the saves, which could leave the test early with the pointer still set.
    IdGenerator::setInstance(&ids);
    const auto controller = gathered();
    controller->setCounted(QStringLiteral("CASH"), Decimal(qint64(40)));
    controller->setCounted(QStringLiteral("CARD"), Decimal::parse(u"25.00"));
    // The counted total is refreshed here from the entered amounts: 40 in cash and 25 by card make
    // 65. EFT is left uncounted.
    controller->recalculate();
    EXPECT_EQ(JsonNumbers::orZero(controller->state.takingBill.value().totalCountedAmount), 65.0);

    // The trigger makes the insert itself fail, so the save gets past the confirmation before it
    // is refused.
    awaitTask(dbDataProvider().executeSql(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ar_takingsbill BEGIN SELECT "
                       "RAISE(ABORT, 'disk refused'); END")));
    dialogs->expect(QStringLiteral("confirm"), true, QStringLiteral("taking.sure_finalised"))
        .expect(QStringLiteral("message"));
    EXPECT_EQ(awaitTask(controller->saveTakingRecord()), Outcome::notSaved);
    // The id is already in the state although nothing was stored. Its 36 characters are the length
    // of a UUID written with hyphens.
    const QString firstId = controller->state.takingBill.value().clientID.value_or(QString());
    EXPECT_EQ(firstId.size(), 36);
    EXPECT_TRUE(takingsRows().empty());

    awaitTask(dbDataProvider().executeSql(QStringLiteral("DROP TRIGGER refuse")));
    // Without the history right, the second save ends in close.
    options().authSettings.userFunctions = QStringList();
    dialogs->expect(QStringLiteral("confirm"), true, QStringLiteral("taking.sure_finalised"))
        .expect(QStringLiteral("message"), {}, QStringLiteral("save_success"));
    EXPECT_EQ(awaitTask(controller->saveTakingRecord()), Outcome::close);
    IdGenerator::setInstance(nullptr);
    EXPECT_TRUE(dialogs->scriptDone());
    const Json rows = takingsRows();
    ASSERT_EQ(rows.size(), 1u);
    const Json &row = rows.at(0);
    // The retry must store the id of the failed attempt, so that repeated attempts stand for one
    // record and not for several.
    EXPECT_EQ(QString::fromStdString(row.at("clientID").get<std::string>()), firstId);
    EXPECT_EQ(row.at("syncStatus"), 1);
    EXPECT_EQ(row.at("createBy"), "U1");
    // The bill time equals the start of the period here, not the moment of saving.
    EXPECT_EQ(row.at("localBillTime"), "2024-03-05T00:00:00.000");
    EXPECT_EQ(row.at("localStartTime"), "2024-03-05T00:00:00.000");
    EXPECT_EQ(row.at("localEndTime"), "2024-03-05T12:00:00.000");
    // The creation time is in UTC, marked by its Z, whereas the period's times are local and carry
    // no zone.
    EXPECT_TRUE(QString::fromStdString(row.at("createAt").get<std::string>()).endsWith(u'Z'));
    // The lines are stored as JSON text inside the row and need a second parse. EFT had neither a
    // recorded nor a counted amount, so two of the three lines remain.
    const Json detail = Json::parse(row.at("jsonDetail").get<std::string>());
    ASSERT_EQ(detail.size(), 2u) << detail.dump();
    EXPECT_EQ(detail.at(0).at("ssCode"), "CASH");
    EXPECT_EQ(detail.at(1).at("ssCode"), "CARD");
}

TEST_F(TakingsGatherTest, AnAllEmptyRecordIsStoredWithNoLinesAndTheNextPeriodStartsAtItsEnd)
{
    // No right to the history, so the save is expected to end in close.
    options().authSettings.userFunctions = QStringList();
    const auto controller = gathered();
    dialogs->expect(QStringLiteral("confirm"), true, QStringLiteral("taking.sure_finalised"))
        .expect(QStringLiteral("message"), {}, QStringLiteral("save_success"));
    EXPECT_EQ(awaitTask(controller->saveTakingRecord()), Outcome::close);
    const Json rows = takingsRows();
    ASSERT_EQ(rows.size(), 1u);
    // With all lines idle, the detail must be an empty array and not null or missing.
    EXPECT_EQ(Json::parse(rows.at(0).at("jsonDetail").get<std::string>()), Json::array());

    // A sale after that gathering belongs to the next period.
    clock->advance(60000);
    // The clock has moved past 12:00:30, so this bill lies between the saved end at 12:00 and the
    // present and is the one sale of the new period.
    storeBills(Json::array({bill("late", "12:00:30.000", 9.0, Json::array({pay("CARD", 9.0)}))}));
    const auto next = gathered();
    EXPECT_EQ(next->state.takingBill.value().localStartTime.value_or(QString()),
              QStringLiteral("2024-03-05T12:00:00.000"));
    EXPECT_EQ(next->state.takingBill.value().numberOfSales.value_or(0), 1);
}

} // namespace finalise_takings_controller_test
} // namespace
