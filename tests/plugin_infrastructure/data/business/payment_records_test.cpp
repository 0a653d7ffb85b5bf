/*
 * Checks that payment records keep their figures and meaning on their way between memory, JSON and
 * SQLite rows. Payment lines are built small and summed by a bill; a whole request is flattened
 * into a local row, inserted, read back and turned into a request again. Further tests cover the
 * activity made from a payment line, the rule that recognises a repeated terminal payment, and the
 * terminal's own records. Tests that depend on the time of day install a fake clock first, because
 * the records under test read the current time themselves. JSON is mostly compared as dumped text,
 * so key order and the form of a number count too.
 */
#include "sqlite_table_file.h"

#include "data/business/ar_pay_activity_brief.h"
#include "data/business/channel_payment_activity.h"
#include "data/business/channel_payment_transaction.h"
#include "data/business/payment_bill_req.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/business/sales_payment_bill_req.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

namespace {

// Sets just the two fields the totals depend on; everything else stays unset. With no kind, the
// line still counts in the overall paid amount but matches no kind asked for.
PaymentActivityDTO lineOf(std::optional<qint64> kind, JsonNumber amount)
{
    PaymentActivityDTO line;
    line.paymentFlag = kind;
    line.payAmount = amount;
    return line;
}

TEST(PaymentRecordsTest, TotalsOfThePaymentLines)
{
    // A bill whose list of lines was never set must total 0 rather than fail.
    PaymentBillReq bill;
    EXPECT_EQ(bill.getTotalPaidAmount(), 0);
    EXPECT_EQ(bill.getTotalPayment(1), 0);
    // The lines include a negative amount and one without a kind, so the sums below show which
    // lines each total takes in.
    bill.paymentItems =
        QList<PaymentActivityDTO>{lineOf(1, 50),  lineOf(2, 0.03), lineOf(3, 20),
                                  lineOf(4, -30), lineOf(5, 100),  lineOf(std::nullopt, 7)};
    // One line carries a surcharge and another a special charge. The lines that leave these fields
    // unset add nothing to the two charge totals.
    bill.paymentItems->front().surcharge = 1.5;
    bill.paymentItems->back().specialCharge = 2;
    // The kinds may be given in any order: 20 + 0.03 + 50 = 70.03. The comparison allows for
    // rounding, as 0.03 has no exact binary form.
    EXPECT_DOUBLE_EQ(bill.getTotalPayment(3, 2, 1), 70.03);
    EXPECT_EQ(bill.getTotalPayment(4), -30);
    // Kind 9 has no line here and adds nothing, so the answer is the 100 of kind 5 alone.
    EXPECT_EQ(bill.getTotalPayment(5, 9), 100);
    // All six lines count, including the negative one and the one without a kind: 50 + 0.03 + 20 -
    // 30 + 100 + 7 = 147.03.
    EXPECT_DOUBLE_EQ(bill.getTotalPaidAmount(), 147.03);
    EXPECT_EQ(bill.getTotalSurchargeAmount(), 1.5);
    EXPECT_EQ(bill.getTotalSpecialChargeAmount(), 2);
}

// Some fields live in memory alone. A round trip through JSON loses them, so code that needs them
// after a reload must work them out again.
TEST(PaymentRecordsTest, MemoryOnlyFieldsHaveNoJsonForm)
{
    PaymentActivityDTO line = lineOf(1, 10);
    line.isPending = true;
    line.roundingAmount = 0.02;
    line.subActivities = std::vector<PaymentActivityDTO>{lineOf(1, 4), lineOf(1, 6)};
    const PaymentActivityDTO back = PaymentActivityDTO::fromJson(line.toJson());
    EXPECT_FALSE(back.isPending.has_value());
    EXPECT_FALSE(back.roundingAmount.has_value());
    EXPECT_FALSE(back.subActivities.has_value());
    // Equal dumps show that the three lost fields are the sole difference: neither side writes
    // them, and the rest returns in the same order.
    EXPECT_EQ(PosJson::dump(back.toJson()), PosJson::dump(line.toJson()));

    SalesPaymentBillReq request;
    request.clientOrderMainID = "A1";
    request.paymentReq = PaymentBillReq();
    // An unset requestID is still written, as null, while an unset salesRelateInfo leaves its key
    // out altogether. The expected text also fixes the order of the leading keys.
    EXPECT_TRUE(PosJson::dump(request.toJson())
                    .startsWith(R"({"clientOrderMainID":"A1","paymentReq":{"requestID":null,)"));
    EXPECT_FALSE(request.toJson().contains("salesRelateInfo"));
}

// The order number is "OTHER" at both levels, different from the "A1" later given to the row, so a
// test can tell which of them survives. The down payment is marked, but deductDownPayment is left
// unset for the row to settle.
SalesPaymentBillReq cashPayment()
{
    SalesPaymentBillReq request;
    request.clientOrderMainID = "OTHER";
    PaymentBillReq payment;
    payment.requestID = "P1";
    payment.needBillCode = "NB1";
    payment.machineID = "M1";
    payment.buzType = 5;
    payment.paymentItems =
        QList<PaymentActivityDTO>{lineOf(1, 50), lineOf(2, 0.03), lineOf(7, 40), lineOf(4, -10)};
    request.paymentReq = payment;
    SalesPaymentRelate relate;
    relate.clientOrderMainID = "OTHER";
    relate.isDownPayment = true;
    request.salesRelateInfo = relate;
    return request;
}

TEST(PaymentRecordsTest, StoredPaymentReadsBackAsItsRequest)
{
    // Must be in place before fromRequest runs, since operateAt is taken from this clock.
    // 08:00:00.005 UTC becomes 09:00:00.005 in the row: local winter time, milliseconds kept, no
    // zone written.
    ScopedFakeClock clock(QDateTime(QDate(2024, 1, 15), QTime(8, 0, 0, 5), Qt::UTC));
    SqliteTableFile file;
    file.create(SalesPaymentLocal::tableDefine());
    const SalesPaymentBillReq request = cashPayment();
    const SalesPaymentLocal row = SalesPaymentLocal::fromRequest("D01", "A1", 1, request);
    EXPECT_EQ(row.requestID, "P1");
    // Kinds 1 and 2 give 50 + 0.03; the 40 of kind 7 stays out.
    EXPECT_EQ(row.cashAmount, JsonNumber(50.03));
    // The cash paid out keeps its minus sign.
    EXPECT_EQ(row.cashOutAmount, JsonNumber(-10.0));
    EXPECT_EQ(row.operateAt, "2024-01-15T09:00:00.005");
    EXPECT_EQ(row.buzType, 5);
    // A new row has no pending sync time; fromRequest leaves it unset.
    EXPECT_FALSE(row.pendingSyncTime.has_value());
    file.insert(row);

    const SalesPaymentLocal back = file.readBack<SalesPaymentLocal>();
    EXPECT_EQ(PosJson::dump(back.toJson()), PosJson::dump(row.toJson()));
    const SalesPaymentBillReq restored = back.toRequest().value();
    // The row's order wins and the down payment counts as deducted.
    EXPECT_EQ(restored.salesRelateInfo->clientOrderMainID, "A1");
    EXPECT_TRUE(restored.salesRelateInfo->deductDownPayment);
    // The replacement reaches just the order number inside salesRelateInfo. The request's own
    // number stays as it was sent.
    EXPECT_EQ(restored.clientOrderMainID, "OTHER");
    EXPECT_EQ(PosJson::dump(restored.paymentReq->toJson()),
              PosJson::dump(request.paymentReq->toJson()));

    // Without salesRelateInfo there is nothing to replace, so the entire request must come back
    // unchanged, even for a row with an empty order number.
    SalesPaymentBillReq plain = request;
    plain.salesRelateInfo.reset();
    const SalesPaymentBillReq plainBack =
        SalesPaymentLocal::fromRequest("D01", "", 1, plain).toRequest().value();
    EXPECT_EQ(PosJson::dump(plainBack.toJson()), PosJson::dump(plain.toJson()));
}

// Covers both ends of a poor row: one made from a request without a payment, and rows whose
// jsonContent cannot become a request.
TEST(PaymentRecordsTest, RowWithoutAPaymentOrAReadableRequest)
{
    const SalesPaymentLocal bare =
        SalesPaymentLocal::fromRequest("D01", "A1", 1, SalesPaymentBillReq());
    EXPECT_EQ(bare.deptCode, "D01");
    EXPECT_EQ(bare.clientOrderMainID, "A1");
    EXPECT_EQ(bare.syncStatus, 1);
    EXPECT_FALSE(bare.requestID.has_value());
    EXPECT_FALSE(bare.jsonContent.has_value());
    // No time is recorded when the request holds no payment, which is why this test needs no fake
    // clock.
    EXPECT_FALSE(bare.operateAt.has_value());

    // Failures come back as messages that name the row by its requestID. Missing content and
    // content that is not an object, such as null, are told apart.
    SalesPaymentLocal row;
    row.requestID = "P9";
    EXPECT_EQ(row.toRequest().message(), R"(SalesPaymentLocal "P9": jsonContent is missing)");
    row.jsonContent = "null";
    EXPECT_EQ(row.toRequest().message(),
              R"(SalesPaymentLocal "P9": jsonContent is not a JSON object)");
    // The text "5" is not converted to a number. The message gives the whole path from the row
    // through the request and the payment to the key, so a bad stored row can be found.
    row.jsonContent = R"({"paymentReq":{"buzType":"5"}})";
    EXPECT_EQ(
        row.toRequest().message(),
        R"(SalesPaymentLocal "P9": SalesPaymentBillReq: key "paymentReq": PaymentBillReq: key "buzType" expects an integer, found text "5")");
    EXPECT_EQ(
        SalesPaymentLocal::fromJson(Json::parse(R"({"cashAmount":12})")).toJson()["cashAmount"],
        Json(12));
}

// The activity takes its payment details from the line and its requestID from the bill. The second
// half checks the amount that can still be refunded.
TEST(PaymentRecordsTest, ActivityOfAPaymentLineAndItsOpenAmount)
{
    PaymentBillReq bill;
    bill.requestID = "P1";
    bill.billDate = "2024-05-01";
    bill.localBillTime = "2024-05-01T10:00:00.000";
    bill.deptCode = "D01";
    PaymentActivityDTO line = lineOf(3, 50);
    // This id is larger than 2^53 and odd, so passing through a double would change it. Comparing
    // the exact value catches such a detour.
    line.payActivityID = 1700000000000123457LL;
    line.buzTrxID = "T1";
    line.cusCode = "C1";
    line.machineID = "M1";
    const ArPayActivityBrief activity = ArPayActivityBrief::fromPaymentLine(line, bill);
    EXPECT_EQ(activity.payActivityID, 1700000000000123457LL);
    EXPECT_EQ(activity.requestID, "P1");
    EXPECT_EQ(activity.buzTrxID, "T1");
    EXPECT_EQ(activity.paymentFlag, JsonNumber(3));
    const Json json = activity.toJson();
    // The line does hold a customer and a machine, and the bill a department and a date, yet none
    // of them is carried over. Whoever needs these fields must fill them in afterwards.
    for (const char *unset : {"maker", "makerName", "kjYear", "period", "deptCode", "cusCode",
                              "machineID", "ssName", "cusName", "deptName", "personName"})
        EXPECT_TRUE(json[unset].is_null()) << unset;

    struct Open {
        std::optional<JsonNumber> paid;
        std::optional<JsonNumber> refunded;
        const char *text;
    };
    // The open amount is paid minus refunded, with a missing side counted as 0: 50 - 12.5 = 37.5.
    // The dumped text also shows that whole numbers stay whole, "0" and not "0.0".
    for (const Open &o : std::vector<Open>{{50, std::nullopt, "50"},
                                           {50, 50, "0"},
                                           {std::nullopt, std::nullopt, "0"},
                                           {-20, std::nullopt, "-20"},
                                           {50, 12.5, "37.5"}}) {
        ArPayActivityBrief a;
        a.payAmount = o.paid;
        a.refundAmount = o.refunded;
        EXPECT_EQ(PosJson::dump(a.unRefundAmount().toJson()), o.text);
    }
    // The kind is kept here as a number with its written form, so 3.0 is not shortened to 3.
    EXPECT_EQ(PosJson::dump(ArPayActivityBrief::fromJson(Json::parse(R"({"paymentFlag":3.0})"))
                                .toJson()["paymentFlag"]),
              "3.0");
}

// Order, version, amount, cash out and channel match what the tests ask for, so a refusal comes
// from the status, the start time or the one argument a case changes.
ChannelPaymentActivity activityFor(std::optional<qint64> status, std::optional<QString> paymentTime)
{
    ChannelPaymentActivity activity;
    activity.orderNo = "S1";
    activity.orderVersion = "v2";
    activity.amount = 10;
    activity.cashOut = 0;
    activity.channel = "eftpos";
    activity.status = status;
    activity.paymentTime = paymentTime;
    return activity;
}

TEST(PaymentRecordsTest, SamePayRule)
{
    // Noon UTC is the moment from which the age of each start time below is measured.
    ScopedFakeClock clock(QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC));
    struct Case {
        const char *name;
        ChannelPaymentActivity activity;
        std::optional<JsonNumber> amount;
        std::optional<JsonNumber> cashOut;
        bool same;
    };
    // Age counts in full minutes, and 60 is still accepted: 10:59:00.001 is 60 minutes 59.999
    // seconds old and passes, one millisecond earlier makes 61 and fails. A future time passes. A
    // missing or empty time skips the age check, but an unreadable one refuses. Status 3 refuses
    // even after one minute.
    const std::vector<Case> cases{
        {"failed", activityFor(3, "2024-05-01T11:59:00.000Z"), 10, 0, false},
        {"60 minutes 30 seconds", activityFor(2, "2024-05-01T10:59:30.000Z"), 10, 0, true},
        {"60 minutes 59.999 seconds", activityFor(1, "2024-05-01T10:59:00.001Z"), 10, 0, true},
        {"61 minutes", activityFor(1, "2024-05-01T10:59:00.000Z"), 10, 0, false},
        {"microseconds of the cloud", activityFor(1, "2024-05-01T11:30:00.123456Z"), 10, 0, true},
        {"in the future", activityFor(1, "2024-05-01T14:00:00.000Z"), 10, 0, true},
        {"no start time", activityFor(2, std::nullopt), 10, 0, true},
        {"empty start time", activityFor(2, ""), 10, 0, true},
        {"unreadable start time", activityFor(2, "yesterday"), 10, 0, false},
        {"amount as a real", activityFor(1, std::nullopt), 10.0, 0, true},
        {"other amount", activityFor(1, std::nullopt), 10.5, 0, false},
        {"cash out given, none held", activityFor(1, std::nullopt), 10, std::nullopt, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.activity.isSamePay("S1", "v2", c.amount, c.cashOut, "eftpos"), c.same)
            << c.name;

    // Together with the last case above, this shows that an unset cash out never equals 0,
    // whichever side lacks it.
    ChannelPaymentActivity noCashOut = activityFor(1, std::nullopt);
    noCashOut.cashOut.reset();
    EXPECT_FALSE(noCashOut.isSamePay("S1", "v2", 10, 0, "eftpos"));
    // A different version, or a different channel, is enough on its own to make it another
    // payment.
    EXPECT_FALSE(activityFor(1, std::nullopt).isSamePay("S1", "v3", 10, 0, "eftpos"));
    EXPECT_FALSE(activityFor(1, std::nullopt).isSamePay("S1", "v2", 10, 0, "qr"));
}

TEST(PaymentRecordsTest, TerminalRecordsStoreAndReadBack)
{
    SqliteTableFile file;
    file.create(ChannelPaymentActivity::tableDefine());
    file.create(ChannelPaymentTransaction::tableDefine());

    // A cloud activity: its id and the refund's original transaction; the
    // balance has no column.
    const ChannelPaymentActivity activity = ChannelPaymentActivity::fromJson(
        PosJson::parse(businessFixture("channel_payment_activity.json")));
    file.insert(activity);
    const std::vector<Json> activityRows =
        file.select("SELECT buzId FROM eft_channel_payment_activity");
    // The column holds the id as text, with all its digits; readBack turns it into a number again.
    EXPECT_EQ(activityRows.at(0)["buzId"], Json("1700000000000123457"));
    const ChannelPaymentActivity activityBack = file.readBack<ChannelPaymentActivity>();
    EXPECT_EQ(activityBack.buzId, 1700000000000123457LL);
    EXPECT_EQ(activityBack.originalChannelTrxId, activity.originalChannelTrxId);
    EXPECT_FALSE(activityBack.originalChannelBalance.has_value());
    // The expected form is adjusted in two ways before comparing: the balance becomes null, having
    // no column, and the amounts become reals, as an integer 10 would come back as 10.0.
    Json expected = activity.toJson();
    expected["originalChannelBalance"] = nullptr;
    for (const char *amount : {"amount", "tips", "cashOut"})
        expected[amount] = expected[amount].get<double>();
    EXPECT_EQ(PosJson::dump(activityBack.toJson()), PosJson::dump(expected));

    ChannelPaymentTransaction refund;
    refund.requestID = "R1";
    refund.isRefund = true;
    refund.buzId = 42;
    refund.baseAmount = 20;
    file.insert(refund);
    const std::vector<Json> rows = file.select("SELECT * FROM eft_channel_payment_transaction");
    // An unset text is stored as SQL NULL, and a true flag as the integer 1, which readBack turns
    // back into a bool.
    EXPECT_TRUE(rows.at(0)["transactionReference"].is_null());
    EXPECT_EQ(rows.at(0)["isRefund"], Json(1));
    const ChannelPaymentTransaction back = file.readBack<ChannelPaymentTransaction>();
    EXPECT_TRUE(back.isRefund);
    EXPECT_EQ(back.buzId, 42);
    // Unlike the activity's column, this record writes its buzId as a number.
    EXPECT_EQ(back.toJson()["buzId"], Json(42));
    EXPECT_EQ(PosJson::dump(back.toJson()["baseAmount"]), "20.0");
}

} // namespace
