/*
 * Books one till's cash movements through the terminal's data services, then reads the resulting
 * cash back from the takings, the closing declaration and the daily report. Each test begins with
 * open(), adds sales, refunds, invoice payments or cash put in with later() between them, and ends
 * with one call of cashFigures(). That helper reads the takings and the closing first, pushes the
 * stored rows, and then fetches the report. Its five texts are compared as one list, so a mismatch
 * shows the figures side by side.
 */
#include "app/modules/report/report_fixture.h"

#include "data/business/ar_need_bill_local.h"
#include "data/business/cash_declaration_req.h"
#include "data/business/cash_float_req.h"
#include "dataservices/application/cash_declaration_app_service.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/cash_declaration_data_service.h"
#include "dataservices/cash_float_data_service.h"
#include "dataservices/sales_order_data_service.h"
#include "modules/sale/finalisetakings/finalise_takings_controller.h"
#include "modules/sale/finalisetakings/takings_reads.h"
#include "utils/time/time_text.h"

#include <gtest/gtest.h>

namespace {
namespace takings_closing_report_test {

// One till's day as the drawer sees it, written by the terminal's own data
// services and pushed to the cloud simulator: the end-of-day counts of the
// takings, of the closing declaration and of the daily report must hold the
// same cash.
class TakingsClosingReportTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // A failed ASSERT in the base SetUp() returns from that function alone, so without this
        // check the lines below would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        // The reads are reached through a static accessor, not through the fixture, so they are
        // put back to their defaults before each test.
        TakingsReads::current() = TakingsReads::defaults();
        // The payment methods are pulled before anything is booked. The row check stops the test
        // here when the pull brings none, instead of letting it surface later as a difference in
        // the amounts.
        awaitTask(m_sync->pullDataUntilSuccessfulAsync({QStringLiteral("gy_settlement")}, true));
        ASSERT_FALSE(rows(QStringLiteral("SELECT ssCode FROM gy_settlement")).empty());
    }

    QString now() const { return TimeText::nowLocalText(); }
    // Called between bookings so that they do not all fall on one instant of the test clock.
    void later() { m_clock->advance(600'000); }

    PaymentBillReq paymentOf(const QString &requestID, const Json &items) const
    {
        // The items go in as given, signs included: a refund's amounts must already be negative,
        // and change is a separate negative line beside the cash tendered.
        return PaymentBillReq::fromJson({{"requestID", requestID.toStdString()},
                                         {"deptCode", "D001"},
                                         {"machineID", m_config->machineID.toStdString()},
                                         {"operateUserCode", "cashier1"},
                                         {"localBillTime", now().toStdString()},
                                         {"billDate", now().toStdString()},
                                         {"paymentItems", items}});
    }

    // A sale (or, with a negative line, a refund) of one line, paid as given.
    void sell(const char *id, double quantity, double price, const Json &items)
    {
        // The sign of the quantity carries through: -1 at 3.30 gives a total of -3.30, and the tax
        // below turns negative with it.
        const double total = quantity * price;
        // The price includes the tax, which is one eleventh of it rounded to cents: 14.30 / 11 =
        // 1.30, 5.00 / 11 = 0.4545 becomes 0.45, and -20.00 / 11 = -1.818 becomes -1.82.
        const Json line{{"materialCode", "P000001"}, {"matInCode", "P000001"},
                        {"quantity", quantity},      {"billPrice", price},
                        {"fAmount", total},          {"gstAmount", qRound64(total / 11 * 100) / 100.0}};
        const Json order{{"clientOrderMainID", id},
                         {"deptCode", "D001"},
                         {"billCode", "1220"},
                         {"machineID", m_config->machineID.toStdString()},
                         {"maker", "cashier1"},
                         {"localBillTime", now().toStdString()},
                         {"billDate", now().toStdString()},
                         {"totalFAmount", total},
                         {"totalGSTAmount", line.at("gstAmount")},
                         {"items", Json::array({line})}};
        SalesOrderDataService orders;
        // The order is committed first because updatePayment() refers to it by the same id.
        const auto saved = awaitTask(orders.commitSalesOrder(SalesOrderMainDTO::fromJson(order)));
        ASSERT_TRUE(saved.isSuccess()) << saved.message.toStdString();
        SalesPaymentBillReq request;
        // The payment's own id is derived from the sale's, so different sale ids within a test
        // also give different payments.
        request.paymentReq = paymentOf(QStringLiteral("P-") + QString::fromLatin1(id), items);
        const auto paid = awaitTask(orders.updatePayment(QString::fromLatin1(id), request));
        ASSERT_TRUE(paid.isSuccess()) << paid.message.toStdString();
    }

    // The demo's invoice of the trade customer, pulled before today, paid in
    // cash here as the invoice list books it.
    void payInvoice(double amount)
    {
        // The bill amount and the balance are both the full amount, so the single cash payment
        // below settles the whole invoice.
        const ArNeedBillDTO invoice = ArNeedBillDTO::fromJson({{"needBillID", 900001},
                                                               {"clientNeedBillID", "INV-1"},
                                                               {"needBillCode", "INV-DEMO-0001"},
                                                               {"needType", 1},
                                                               {"billCode", "0210"},
                                                               {"checkState", 1},
                                                               {"deptCode", "D001"},
                                                               {"cusCode", "C0005"},
                                                               {"billDate", "2026-12-19T09:00:00.000"},
                                                               {"localBillTime", "2026-12-19T09:00:00.000"},
                                                               {"billAmount", amount},
                                                               {"balance", amount}});
        // The invoice has to be stored before it can be paid; the expected 1 is the one row added.
        ASSERT_EQ(awaitTask(dbDataProvider().addList<ArNeedBillLocal>({ArNeedBillLocal::fromDTO(invoice)})), 1);
        PaymentBillReq payment = paymentOf(QStringLiteral("P-INV"),
                                           Json::array({{{"ssCode", "CASH"}, {"ssName", "Cash"},
                                                         {"payAmount", amount}, {"paymentFlag", 3}}}));
        // The bill code ties the payment to the invoice stored above. No sales order is written
        // here, so this cash reaches the drawer without a sale.
        payment.needBillCode = invoice.needBillCode;
        payment.buzType = 6;
        const auto booked = awaitTask(ArNeedBillService().addNeedPayment(payment));
        ASSERT_TRUE(booked.isSuccess()) << booked.message.toStdString();
    }

    void cashIn(double amount)
    {
        CashFloatReq row;
        row.requestID = QStringLiteral("F-IN");
        row.deptCode = QStringLiteral("D001");
        row.machineID = m_config->machineID;
        row.opUser = QStringLiteral("cashier1");
        row.opDate = now();
        // Money put into the drawer that is not takings: it must raise what the drawer holds and
        // leave the cash received as it was. The request id is fixed, which suits one call per
        // test.
        row.cashIn = JsonNumber(amount);
        row.cashOut = JsonNumber(0.0);
        row.syncStatus = 1;
        ASSERT_TRUE(awaitTask(CashFloatDataService().addAsync(row)).isSuccess());
    }

    void open(double amount)
    {
        CashDeclarationReq opening;
        opening.requestID = QStringLiteral("OPEN-1");
        opening.deptCode = QStringLiteral("D001");
        opening.machineID = m_config->machineID;
        opening.userCode = QStringLiteral("cashier1");
        // This flag makes the declaration the start of the till's period. The closing summary in
        // cashFigures() is asked for the same department and machine, and its expected amount
        // includes the float declared here.
        opening.isOpening = true;
        opening.startDateTime = now();
        opening.endDateTime = now();
        opening.totalAmount = JsonNumber(amount);
        opening.syncStatus = 1;
        ASSERT_TRUE(awaitTask(CashDeclarationDataService().addAsync(opening)).isSuccess());
    }

    // The takings' cash line, the closing's cash taken and expected, the
    // report's cash taken and in the drawer, as money texts.
    QStringList cashFigures()
    {
        // ASSERT_* needs a function returning void, so the checks in here are EXPECT_*: after a
        // failure the remaining figures are still collected and show up in the final comparison.
        QStringList figures;
        FinaliseTakingsController takings;
        awaitTask(takings.fetchTakingItems());
        EXPECT_TRUE(takings.state.gatherFailure.value().isEmpty())
            << takings.state.gatherFailure.value().toStdString();
        const FinaliseTakingBillBrief record = takings.state.takingBill.value();
        // Two fixed decimals keep the binary noise of summed doubles out of the comparison, and a
        // missing value reads as 0.00.
        const auto money = [](const std::optional<JsonNumber> &value) {
            return QString::number(JsonNumbers::orZero(value), 'f', 2);
        };
        // The first line is taken as the cash line. A dash stands for no line at all, which keeps
        // an empty record apart from a cash line of 0.00.
        figures << QStringLiteral("takings cash ") +
                       (record.items && !record.items->isEmpty()
                            ? money(record.items->first().recordedAmount)
                            : QStringLiteral("-"));

        CashDeclarationOpeningQC till;
        till.deptCode = QStringLiteral("D001");
        till.machineID = m_config->machineID;
        const auto closing =
            awaitTask(CashDeclarationAppService().queryCurrentOpenningDeclarationSummaryAsync(till));
        EXPECT_TRUE(closing.hasSuccessData()) << closing.message.toStdString();
        // A failed query falls back to an empty summary, so the test ends in a readable mismatch
        // and not in the access of a missing value.
        const CashDeclarationInfoDTO summary = closing.data.value_or(CashDeclarationInfoDTO());
        figures << QStringLiteral("closing received ") + money(summary.willIncrementValue.cashReceived)
                << QStringLiteral("closing expected ") + money(summary.expectedAmount);

        // The report is fetched after the push because it counts what has reached the cloud
        // simulator; the two figures above come from the terminal's side and need no upload.
        const ApiResponse<int> pushed = awaitTask(m_sync->pushDefaultBusinessData(true));
        EXPECT_TRUE(pushed.isSuccess()) << pushed.message.toStdString();
        ReportController report;
        report.state.machineID = m_config->machineID;
        EXPECT_TRUE(run(report.fetchDailyReport()).isEmpty());
        const DailySummaryDTO day = report.state.dailySummary.value();
        figures << QStringLiteral("report received ") + money(day.cashReceived)
                << QStringLiteral("report in drawer ") + money(day.cashInDrawer);
        return figures;
    }
};

TEST_F(TakingsClosingReportTest, TheTakingsTheClosingAndTheReportCountTheSameCash)
{
    // The cash received is 20.00 - 5.70 - 3.30 + 25.00 = 36.00. The closing expects 200.00 + 36.00
    // + 50.00 = 286.00, whereas the report's drawer figure leaves the opening out: 36.00 + 50.00 =
    // 86.00.
    open(200.0);
    later();
    // 14.30 paid with a 20, 5.70 change.
    sell("S1", 1, 14.3,
         Json::array({{{"ssCode", "CASH"}, {"payAmount", 20.0}, {"paymentFlag", 3}},
                      {{"ssCode", "CHANGE"}, {"payAmount", -5.7}, {"paymentFlag", 1}}}));
    later();
    sell("R1", -1, 3.3, Json::array({{{"ssCode", "CASH"}, {"payAmount", -3.3}, {"paymentFlag", 3}}}));
    later();
    payInvoice(25.0);
    later();
    cashIn(50.0);
    later();
    // 14.30 - 3.30 + 25.00 taken; the opening and the cash in on top.
    EXPECT_EQ(cashFigures(), (QStringList{"takings cash 36.00", "closing received 36.00",
                                          "closing expected 286.00", "report received 36.00",
                                          "report in drawer 86.00"}));
}

// Edge days: the drawer's only cash is an invoice's payment; a refund paid
// out in cash beyond the day's cash sales.
TEST_F(TakingsClosingReportTest, AnInvoicesPaymentAloneAndARefundBeyondTheCashSalesAgree)
{
    // With no sales order in the period, each count has to find the invoice's payment by itself.
    // The closing expects 100.00 + 25.00 = 125.00; the report's drawer figure, without the
    // opening, stays at 25.00.
    open(100.0);
    later();
    payInvoice(25.0);
    later();
    EXPECT_EQ(cashFigures(), (QStringList{"takings cash 25.00", "closing received 25.00",
                                          "closing expected 125.00", "report received 25.00",
                                          "report in drawer 25.00"}));
}

TEST_F(TakingsClosingReportTest, ARefundBeyondTheDaysCashSalesLeavesTheSameShortfallEverywhere)
{
    // The cash taken is 5.00 - 20.00 = -15.00 and must stay negative in all three places, not stop
    // at zero. The closing then expects 100.00 - 15.00 = 85.00.
    open(100.0);
    later();
    sell("S1", 1, 5.0, Json::array({{{"ssCode", "CASH"}, {"payAmount", 5.0}, {"paymentFlag", 3}}}));
    later();
    sell("R1", -1, 20.0, Json::array({{{"ssCode", "CASH"}, {"payAmount", -20.0}, {"paymentFlag", 3}}}));
    later();
    EXPECT_EQ(cashFigures(), (QStringList{"takings cash -15.00", "closing received -15.00",
                                          "closing expected 85.00", "report received -15.00",
                                          "report in drawer -15.00"}));
}

} // namespace takings_closing_report_test
} // namespace
