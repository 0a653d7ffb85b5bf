/*
 * Checks how payment activities are read, refunded, summed and merged, against a local database
 * and against a simulated cloud. Bills built by paymentBill go into the local table through store,
 * which first moves a fake clock, so the order of rows and the time ranges depend on the times
 * each test passes. The service's tasks are run to completion with awaitTask and their results
 * compared. The merge test needs no fixture, and the cloud test uploads the same kind of bills as
 * JSON rows instead of storing them.
 */
#include "data_service_fixture.h"

#include "dataservices/ar_pay_activity_service.h"
#include "dataservices/data_service_registrations.h"
#include "dataservices/domanservice/ar_pay_activity_merger.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "utils/time/time_text.h"

#include <gmock/gmock.h>

namespace {
namespace ar_pay_activity_service_test {

using ::testing::ElementsAre;

struct Item {
    const char *ssCode;
    double payAmount;
    // The cash summary test shows how the flags count: 3 is cash, 2 rounding, 1 change and 4 cash
    // paid out. The default 5 serves the card and account lines.
    qint64 paymentFlag = 5;
    const char *handNumber = "";
};

// Department D1, machine T1 and the bill date are the same for every bill, so tests tell rows
// apart by request ID, document and store time. A buzType of 3 makes the bill a credit sale, which
// the activity query leaves out.
SalesPaymentBillReq paymentBill(const QString &requestId, const QString &document,
                                const QList<Item> &items, qint64 buzType = 0)
{
    PaymentBillReq bill;
    bill.requestID = requestId;
    bill.needBillCode = document;
    bill.deptCode = QStringLiteral("D1");
    bill.machineID = QStringLiteral("T1");
    bill.buzType = buzType;
    bill.billDate = QStringLiteral("2024-05-20T00:00:00.000");
    QList<PaymentActivityDTO> lines;
    for (const Item &item : items) {
        PaymentActivityDTO line;
        line.ssCode = QString::fromLatin1(item.ssCode);
        line.payAmount = item.payAmount;
        line.paymentFlag = item.paymentFlag;
        // An empty hand number leaves the field as the DTO has it by default instead of setting an
        // empty string. The pointer is dereferenced, so it must not be null.
        if (*item.handNumber)
            line.handNumber = QString::fromLatin1(item.handNumber);
        lines.append(line);
    }
    bill.paymentItems = lines;
    SalesPaymentBillReq request;
    request.paymentReq = bill;
    return request;
}

class ArPayActivityServiceTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        // The extra table has to be named before the base SetUp runs, and the services are
        // registered only after it.
        moreTableDefines = {SalesPaymentLocal::tableDefine()};
        DataServiceFixture::SetUp();
        registerTableDataServices(dataServiceManager());
    }

    // Stores the row as written at `operateAt` (local time).
    void store(const SalesPaymentBillReq &bill, const char *operateAt, qint64 syncStatus = 1)
    {
        // The clock is moved before the row is built, because the write time is not passed to
        // fromRequest.
        m_clock->setNow(TimeText::parse(QString::fromLatin1(operateAt), TimeText::Zoneless::Local));
        const SalesPaymentLocal row =
            SalesPaymentLocal::fromRequest(QStringLiteral("D1"), std::nullopt, syncStatus, bill);
        // A fatal assertion in a helper returns from the helper only; the calling test goes on.
        ASSERT_EQ(awaitTask(dbDataProvider().add<SalesPaymentLocal>(row)), 1);
    }

    // Renders each activity as request ID/ssCode, with an unset value shown as empty, so that one
    // matcher checks both content and order.
    static QStringList activityCodes(const QList<ArPayActivityBrief> &activities)
    {
        QStringList codes;
        for (const ArPayActivityBrief &a : activities)
            codes.append(a.requestID.value_or(QString()) + QLatin1Char('/') +
                         a.ssCode.value_or(QString()));
        return codes;
    }

    ScopedFakeClock m_clock;
    ArPayActivityService m_service;
};

TEST_F(ArPayActivityServiceTest, LocalActivitiesAreNewestFirstWithoutCreditSalesOrZeroLines)
{
    // The zero CASH line must disappear while the CARD line of the same bill stays, so the filter
    // works per line and not per bill.
    store(paymentBill("P1", "INV-1", {{"CASH", 0, 3}, {"CARD", 20}}), "2024-05-20T10:00:00.000");
    store(paymentBill("P2", "INV-1", {{"CASH", 30, 3}}), "2024-05-20T11:00:00.000");
    store(paymentBill("P3", "INV-1", {{"ACCT", 50}}, 3), "2024-05-20T12:00:00.000");
    store(paymentBill("P4", "INV-2", {{"ACCT", 50}}, 3), "2024-05-20T12:00:00.000");

    ArPayActivityQC query;
    query.deptCode = QStringLiteral("D1");
    query.referMainCode = QStringLiteral("INV-1");
    const auto found = awaitTask(m_service.queryPaymentActivities(query));
    ASSERT_TRUE(found.isSuccess()) << found.message.toStdString();
    EXPECT_THAT(activityCodes(*found.data), ElementsAre("P2/CASH", "P1/CARD"));
    // The activity carries the bill's own date, midnight, and not the 10:00 at which the row was
    // stored.
    EXPECT_EQ(found.data->at(1).billDate, "2024-05-20T00:00:00.000");

    // Only a credit sale: no activities, but an answer.
    query.referMainCode = QStringLiteral("INV-2");
    const auto credit = awaitTask(m_service.queryPaymentActivities(query));
    ASSERT_TRUE(credit.isSuccess());
    EXPECT_TRUE(credit.data && credit.data->isEmpty());

    // A document with no rows at all gives no data, unlike the empty list for INV-2 above.
    query.referMainCode = QStringLiteral("INV-9");
    EXPECT_FALSE(awaitTask(m_service.queryPaymentActivities(query)).data.has_value());
    // The department is required: without it the query answers with code 1001.
    query.deptCode.reset();
    EXPECT_EQ(awaitTask(m_service.queryPaymentActivities(query)).code, "1001");
}

TEST_F(ArPayActivityServiceTest, HandNumberRefundRewritesEveryMatchingRow)
{
    // P1 and P2 share hand number H-7 but have different sync statuses, 3 and 0, so an update that
    // wrote one fixed status would show. H-8 and P3's H-1 must stay untouched.
    store(paymentBill("P1", "INV-1", {{"CARD", 20, 5, "H-7"}, {"CASH", 5, 3, "H-8"}}),
          "2024-05-20T10:00:00.000", 3);
    store(paymentBill("P2", "INV-1", {{"CARD", 9, 5, "H-7"}}), "2024-05-20T11:00:00.000", 0);
    store(paymentBill("P3", "INV-1", {{"CARD", 9, 5, "H-1"}}), "2024-05-20T11:00:00.000", 0);

    ArPayActivityBrief refund;
    refund.deptCode = QStringLiteral("D1");
    // The brief holds the old hand number to look for; the new one, H-70, is passed as an
    // argument.
    refund.handNumber = QStringLiteral("H-7");
    refund.refundAmount = -5.0;
    ASSERT_TRUE(
        awaitTask(m_service.updatePaymentByHandNumber("INV-1", "H-70", refund)).isSuccess());

    const Json rows =
        sqliteCli(dbFile(), QStringLiteral("SELECT requestID, syncStatus, jsonContent "
                                           "FROM xs_payment_activity ORDER BY requestID"));
    ASSERT_EQ(rows.size(), 3u);
    // The index follows the ORDER BY of the query: 0 is P1, 1 is P2 and 2 is P3.
    const auto itemsOf = [&](size_t i) {
        return PosJson::parse(QByteArray::fromStdString(
            rows[i]["jsonContent"].get<std::string>()))["paymentReq"]["paymentItems"];
    };
    EXPECT_EQ(itemsOf(0)[0]["handNumber"], "H-70");
    // The refund was given as -5.0 and is stored as a positive amount.
    EXPECT_EQ(itemsOf(0)[0]["refundAmount"], 5.0);
    EXPECT_EQ(itemsOf(0)[1]["handNumber"], "H-8");
    EXPECT_EQ(itemsOf(1)[0]["handNumber"], "H-70");
    EXPECT_EQ(itemsOf(2)[0]["handNumber"], "H-1");
    // The sync status of each row stays as it was.
    EXPECT_EQ(rows[0]["syncStatus"], 3);
    EXPECT_EQ(rows[1]["syncStatus"], 0);
}

// The hand-number refund rewrites documents through the generic update; the
// items of the rows it rewrites are derived again, the others stay.
TEST_F(ArPayActivityServiceTest, AHandNumberRefundKeepsEveryRowsItemsAsItsDocumentHasThem)
{
    store(paymentBill("P1", "INV-1", {{"CARD", 20, 5, "H-7"}, {"CASH", 5, 3, "H-8"}}),
          "2024-05-20T10:00:00.000");
    store(paymentBill("P2", "INV-1", {{"CARD", 9, 5, "H-1"}}), "2024-05-20T11:00:00.000");
    ArPayActivityBrief refund;
    refund.deptCode = QStringLiteral("D1");
    refund.handNumber = QStringLiteral("H-7");
    refund.refundAmount = -5.0;
    ASSERT_TRUE(
        awaitTask(m_service.updatePaymentByHandNumber("INV-1", "H-70", refund)).isSuccess());

    const auto [items, stray] = paymentsWithStrayItems();
    // Two items from P1 and one from P2: the rewrite neither loses an item nor adds a second copy.
    EXPECT_EQ(items, 3);
    EXPECT_EQ(stray, Json::array());
}

TEST_F(ArPayActivityServiceTest, CashSummaryIsNetOfChangeWithoutRoundingStartInclusiveEndExclusive)
{
    // 50.00 cash, 0.05 rounding, -4.95 change: the row's cash is 45.10.
    store(paymentBill("P1", "INV-1", {{"CASH", 50, 3}, {"ROUND", 0.05, 2}, {"CHANGE", -4.95, 1}}),
          "2024-05-20T09:00:00.000");
    store(paymentBill("P2", "INV-2", {{"OUT", 10, 4}}), "2024-05-20T09:30:00.000");
    // Stored exactly at 10:00, the end of the first range, so it is excluded there. Moving the end
    // by one millisecond adds its 7: 45.05 + 7 = 52.05.
    store(paymentBill("P3", "INV-3", {{"CASH", 7, 3}}), "2024-05-20T10:00:00.000");
    // One millisecond before the start, so no range counts it.
    store(paymentBill("P4", "INV-4", {{"CASH", 1, 3}}), "2024-05-20T08:59:59.999");

    // An empty machine means no machine filter. The first sum is 50 - 4.95 = 45.05, with the 0.05
    // rounding left out, and P2's 10 goes to cash out only. The bound 08:00Z equals 10:00 local at
    // two hours ahead of UTC. T2 has no rows and still succeeds, with zeros.
    const struct {
        const char *start;
        const char *end;
        const char *machine;
        double cash;
        double cashOut;
    } cases[] = {
        {"2024-05-20T09:00:00.000", "2024-05-20T10:00:00.000", "", 45.05, 10},
        // The same bounds without milliseconds, and one with a zone.
        {"2024-05-20T09:00:00", "2024-05-20T08:00:00Z", "", 45.05, 10},
        {"2024-05-20T09:00:00.000", "2024-05-20T10:00:00.001", "T1", 52.05, 10},
        {"2024-05-20T09:00:00.000", "2024-05-20T10:00:00.001", "T2", 0, 0},
    };
    for (const auto &c : cases) {
        const auto summary = awaitTask(m_service.getPaymentCashSummary(c.start, c.end, c.machine));
        ASSERT_TRUE(summary.isSuccess()) << summary.message.toStdString();
        EXPECT_NEAR(summary.data->cashAmount.toDouble(), c.cash, 1e-9) << c.start << " " << c.end;
        EXPECT_NEAR(summary.data->cashOutAmount.toDouble(), c.cashOut, 1e-9) << c.start;
    }
    EXPECT_EQ(awaitTask(m_service.getPaymentCashSummary("not a time", "", "")).code, "1001");
}

// An empty requestId leaves the field unset, which stands for an activity without a request ID.
ArPayActivityBrief activity(std::optional<qint64> id, const char *requestId)
{
    ArPayActivityBrief a;
    a.payActivityID = id;
    if (*requestId)
        a.requestID = QString::fromLatin1(requestId);
    return a;
}

TEST(ArPayActivityMergerTest, SecondListAddsOnlyWhatTheFirstLacks)
{
    const QList<ArPayActivityBrief> first{activity(1, "R1"), activity(std::nullopt, "R2"),
                                          activity(2, "")};
    // Against the first list, 1/R9 is dropped for its ID and 7/R1 for its request ID. The R2 entry
    // is kept, since the first list's R2 has no activity ID and is itself left out. Entry 10,
    // without a request ID, is dropped here but kept when there is no first list.
    const QList<ArPayActivityBrief> second{activity(1, "R9"),
                                           activity(7, "R1"),
                                           activity(8, "R3"),
                                           activity(9, "R3"),
                                           activity(std::nullopt, "R2"),
                                           activity(10, "")};
    const QList<ArPayActivityBrief> merged = ArPayActivityMerger::merge(first, second);
    QStringList shown;
    for (const ArPayActivityBrief &a : merged)
        shown.append(QString::number(a.payActivityID.value_or(-1)) + QLatin1Char('/') +
                     a.requestID.value_or(QString()));
    // 8 and 9 are two tenders of one payment read: both stay.
    EXPECT_THAT(shown, ElementsAre("1/R1", "2/", "8/R3", "9/R3", "-1/R2"));

    // An entry of the first list without an activity ID is left out even when there is no second
    // list to replace it.
    EXPECT_TRUE(
        ArPayActivityMerger::merge(QList{activity(std::nullopt, "R1")}, std::nullopt).isEmpty());
    EXPECT_EQ(ArPayActivityMerger::merge(std::nullopt, second).size(), 6);
    // The same activity read twice is taken once.
    EXPECT_EQ(ArPayActivityMerger::merge(std::nullopt, QList{activity(8, "R3"), activity(8, "R3")}).size(), 1);
}

class ArPayActivityCloudTest : public CloudSimFixture {};

TEST_F(ArPayActivityCloudTest, CloudActivitiesComeFromTheUploadedPayments)
{
    sim().admin("POST", QStringLiteral("rows/all-org-depts"),
                Json::array({Json{{"deptCode", "D1"}}}));
    useDepartment(QStringLiteral("D1"));
    Json uploaded = Json::array();
    for (const auto &[id, bill] :
         {std::pair{"P1", paymentBill("P1", "INV-1", {{"CASH", 0, 3}, {"CARD", 20}})},
          std::pair{"P2", paymentBill("P2", "INV-2", {{"CASH", 30, 3}})}}) {
        Json row = bill.toJson();
        // The request ID is also set at the top level of the row, beside the bill's own JSON.
        row["requestID"] = id;
        uploaded.push_back(row);
    }
    sim().admin("POST", QStringLiteral("rows/local-payments"), uploaded);
    ArPayActivityQC query;
    query.deptCode = QStringLiteral("D1");
    query.referMainCode = QStringLiteral("INV-1");
    ArPayActivityService service;
    // The second argument sends the query to the cloud; the local tests leave it out.
    const auto found = awaitTask(service.queryPaymentActivities(query, true));
    ASSERT_TRUE(found.isSuccess()) << found.message.toStdString();
    ASSERT_EQ(found.data->size(), 1);
    EXPECT_EQ(found.data->at(0).ssCode, "CARD");
    EXPECT_EQ(found.data->at(0).requestID, "P1");
    EXPECT_TRUE(found.data->at(0).payActivityID.has_value());
    const QList<Json> bodies = sim().listQueryBodies(QStringLiteral("arpayactivity"));
    ASSERT_EQ(bodies.size(), 1);
    // Pins the number of entries in the request body, so adding or removing a query field changes
    // this count.
    EXPECT_EQ(bodies[0].size(), 15u);
}

} // namespace ar_pay_activity_service_test
} // namespace
