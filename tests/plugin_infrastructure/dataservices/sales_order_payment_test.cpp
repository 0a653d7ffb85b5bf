/*
 * Books payments on sales orders through SalesOrderDataService and checks what lands in the SQLite
 * tables xs_order, ar_needbill and xs_payment_activity. The suite runs twice: once with the
 * services on their own database, and once as a client of a loopback node that serves
 * DataServiceApiHandler. A typical test saves an order with saveOrder, sends requests built by
 * payment through pay, and then reads the rows straight from the database file, so the checks do
 * not go through the service under test. The order must be saved before it is paid, and a refund
 * also needs the code that saving its original order returned. The last test adds amounts in whole
 * cents and compares them with the stored figures as text.
 */
#include "data_service_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "data/basic/customer_brief.h"
#include "data/basic/pay_con_brief.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/common/document_amounts.h"
#include "data/products/material_info_brief.h"
#include "dataservices/ar_pay_activity_service.h"
#include "dataservices/data_service_registrations.h"
#include "dataservices/infra_error_codes.h"
#include "dataservices/sales_order_data_service.h"
#include "services/sequence/service/sequence_service.h"
#include "support/loopback_node.h"

#include <gmock/gmock.h>

#include <random>

namespace {
namespace sales_order_payment_test {

using ::testing::HasSubstr;

// The clock is set to this instant, so times worked out from now can be checked exactly: the
// five-minute hold on a refund has to read 09:20. It also falls on the day used for the bill dates
// and the cash summary.
const QDateTime kNow(QDate(2026, 12, 20), QTime(9, 15), Qt::UTC);

// One payment line, filled by position: {50} is 50 with flag 3, and {-10, 4} is -10 with flag 4.
// Reordering the fields would silently change the meaning of the brace lists in the tests.
struct Pay {
    double amount;
    qint64 flag = 3;
    double cashOut = 0;
};

class SalesOrderPaymentTest : public DataServiceFixture,
                              public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        // The table list is set before the base SetUp runs, so that it is already in place there;
        // the services are registered afterwards, once the fixture has its data service manager.
        moreTableDefines = {SalesOrderLocal::tableDefine(),   ArNeedBillLocal::tableDefine(),
                            SalesPaymentLocal::tableDefine(), MaterialInfoBrief::tableDefine(),
                            CustomerBrief::tableDefine(),     PayConBrief::tableDefine()};
        DataServiceFixture::SetUp();
        registerTableDataServices(dataServiceManager());
        ServiceLocator::put<SequenceService>(std::make_shared<SequenceService>());
        m_clock->setNow(kNow);
        options().merchantID = QStringLiteral("M1");
        options().deptCode = QStringLiteral("D001");
        options().deviceSettings.machineSimpleFlag = QStringLiteral("M1");
        // The parameter picks the route, not the expectations: with true the same calls go to the
        // loopback node, and the tests still read dbFile(). The node is started before the options
        // are pointed at it.
        if (GetParam()) {
            m_node.start({std::make_shared<DataServiceApiHandler>()});
            m_node.useAsRemote(options());
        }
    }

    // The amount is for the whole line, not per unit: line(1, 2, 100) is two units for 100
    // together. A return passes a negative quantity and amount, with referSubId naming the line of
    // the original order that it takes back. The material code comes from subId, so equal sub ids
    // in different orders share a material.
    static SalesOrderItemDTO line(qint64 subId, double quantity, double amount,
                                  std::optional<qint64> referSubId = std::nullopt)
    {
        SalesOrderItemDTO item;
        item.orderSubID = subId;
        item.referSubID = referSubId;
        item.matInCode = QStringLiteral("M%1").arg(subId);
        item.quantity = quantity;
        item.fAmount = amount;
        item.billAmount = amount;
        return item;
    }

    // Saves an order of the lines and answers its code.
    QString saveOrder(const QString &id, QList<SalesOrderItemDTO> items,
                      const QString &refunds = QString())
    {
        SalesOrderMainDTO order;
        order.clientOrderMainID = id;
        order.deptCode = QStringLiteral("D001");
        order.billDate = QStringLiteral("2026-12-20T10:00:00.000");
        // The total is added up as Decimal, so that the order sent in does not already carry the
        // drift that adding doubles can bring, as in 0.1 + 0.2.
        Decimal total;
        for (const SalesOrderItemDTO &item : items)
            total += DocumentAmounts::of(item.fAmount);
        order.totalFAmount = DocumentAmounts::money(total);
        order.totalBillAmount = order.totalFAmount;
        // A plain sale leaves referMainCode unset; a refund carries the code of the order it
        // returns goods from.
        if (!refunds.isEmpty())
            order.referMainCode = refunds;
        order.items = std::move(items);
        // The function returns a value, so it cannot use ASSERT macros. A failed save is recorded
        // by EXPECT, the caller gets the code or an empty string, and the test carries on.
        const auto saved = awaitTask(m_orders.commitSalesOrder(order));
        EXPECT_TRUE(saved.hasSuccessData()) << saved.message.toStdString();
        return saved.data ? saved.data->billNumberCode.value_or(QString()) : QString();
    }

    // Builds a request without sending it. The defaults are an ordinary sale payment; the tests
    // pass buzType 3 for a credit sale, 5 for a refund, and noteType 2 or 3 for deposits. The
    // request id matters most: sending it again must book nothing more, and the resulting bill
    // takes it as its clientNeedBillID.
    static SalesPaymentBillReq payment(const QString &requestId, QList<Pay> lines,
                                       qint64 buzType = 0, std::optional<qint64> noteType = 1)
    {
        PaymentBillReq bill;
        bill.requestID = requestId;
        bill.deptCode = QStringLiteral("D001");
        bill.machineID = QStringLiteral("T1");
        bill.buzType = buzType;
        bill.billDate = QStringLiteral("2026-12-20T10:05:00.000");
        // With no lines paymentItems stays unset instead of holding an empty list, which is how
        // the credit sale is sent.
        if (!lines.isEmpty()) {
            QList<PaymentActivityDTO> items;
            for (const Pay &pay : lines) {
                PaymentActivityDTO item;
                // The method code follows from the flag alone, so a request with flags 3 and 4 is
                // expected to give the invoice the paymentMethods text "CASH;OTHER;".
                item.ssCode = pay.flag == 3 ? QStringLiteral("CASH") : QStringLiteral("OTHER");
                item.payAmount = pay.amount;
                item.paymentFlag = pay.flag;
                item.cashOut = pay.cashOut;
                items.append(item);
            }
            bill.paymentItems = items;
        }
        SalesPaymentBillReq request;
        request.paymentReq = bill;
        SalesPaymentRelate relate;
        relate.paymentNoteType = noteType;
        request.salesRelateInfo = relate;
        return request;
    }

    ApiResponse<CommonActionResult> pay(const QString &id, SalesPaymentBillReq request)
    {
        return awaitTask(m_orders.updatePayment(id, std::move(request)));
    }

    // Gives the columns at the top level and the parsed jsonContent under "order", so a test can
    // tell the two copies apart: ["ePayAmount"] is the column, while ["order"]["eAccountState"]
    // comes from the document. The order has to exist, since at(0) throws on an empty result.
    Json order(const QString &id) const
    {
        const Json rows = sqliteCli(
            dbFile(), QStringLiteral("SELECT ePayAmount, initPaidAmount, eAccountedAmount, "
                                     "eAccountedCount, eDownPaymentAmount, syncStatus, "
                                     "jsonContent FROM xs_order WHERE clientOrderMainID = '%1'")
                          .arg(id));
        Json row = rows.at(0);
        row["order"] =
            PosJson::parse(QByteArray::fromStdString(row["jsonContent"].get<std::string>()));
        row.erase("jsonContent");
        return row;
    }

    Json bills() const
    {
        const Json rows =
            sqliteCli(dbFile(), QStringLiteral("SELECT clientNeedBillID, needBillCode, "
                                               "syncStatus, jsonContent FROM "
                                               "ar_needbill ORDER BY needBillCode"));
        Json out = Json::array();
        for (Json row : rows) {
            row["bill"] =
                PosJson::parse(QByteArray::fromStdString(row["jsonContent"].get<std::string>()));
            row.erase("jsonContent");
            out.push_back(row);
        }
        return out;
    }

    Json payments() const
    {
        return sqliteCli(dbFile(), QStringLiteral("SELECT requestID, needBillCode, syncStatus, "
                                                  "pendingSyncTime FROM xs_payment_activity "
                                                  "ORDER BY requestID"));
    }

    // A snapshot of all columns of the three tables a payment touches. Two equal snapshots show
    // that a call in between left no trace in them, including in columns no test names.
    Json everything() const
    {
        return Json{
            {"orders", sqliteCli(dbFile(), QStringLiteral("SELECT * FROM xs_order"))},
            {"bills", sqliteCli(dbFile(), QStringLiteral("SELECT * FROM ar_needbill"))},
            {"payments", sqliteCli(dbFile(), QStringLiteral("SELECT * FROM xs_payment_activity"))}};
    }

    void addDownPaymentProduct()
    {
        // A failing ASSERT returns from this helper only; the test that called it goes on.
        ASSERT_EQ(awaitTask(dbDataProvider().add<MaterialInfoBrief>(
                      MaterialInfoBrief::fromJson({{"materialCode", "DP"},
                                                   {"identityCode", "downpayment"},
                                                   {"materialName", "Deposit"},
                                                   {"gstRate", 0}}))),
                  1);
    }

    ScopedFakeClock m_clock;
    SalesOrderDataService m_orders;
    LoopbackNode m_node;
};

TEST_P(SalesOrderPaymentTest, CashWithCashOutBooksTheOrderItsInvoiceAndThePaymentRow)
{
    saveOrder("A", {line(1, 2, 100)});
    // The two lines count differently. The order's paid amount takes the 50 and ignores the -10
    // with flag 4, while the invoice takes both and shows 50 - 10 = 40.
    ASSERT_TRUE(pay("A", payment("P1", {{50}, {-10, 4}})).isSuccess());

    const Json a = order("A");
    EXPECT_EQ(a["ePayAmount"], 50.0);
    EXPECT_EQ(a["initPaidAmount"], 50.0);
    EXPECT_EQ(a["eAccountedAmount"], 50.0);
    EXPECT_EQ(a["eAccountedCount"], 1);
    EXPECT_EQ(a["syncStatus"], 1);
    EXPECT_EQ(a["order"]["eAccountState"], 1);
    // Both units count as invoiced although only part of the 100 is paid: the first payment
    // invoices the whole order, and the rest stays open on that invoice.
    EXPECT_EQ(a["order"]["items"][0]["eAccountedQuantity"], 2.0);

    const Json stored = bills();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["clientNeedBillID"], "P1");
    EXPECT_EQ(stored[0]["needBillCode"], "INV-261220-M1001");
    EXPECT_EQ(stored[0]["syncStatus"], 1);
    EXPECT_EQ(stored[0]["bill"]["billAmount"], 100.0);
    EXPECT_EQ(stored[0]["bill"]["ePayAmount"], 40.0);
    EXPECT_EQ(stored[0]["bill"]["paymentMethods"], "CASH;OTHER;");
    EXPECT_EQ(payments(), Json::parse(R"([{"requestID":"P1","needBillCode":"INV-261220-M1001",)"
                                      R"("syncStatus":1,"pendingSyncTime":null}])"));

    // Fully invoiced: a further payment tops the invoice up; one beyond what
    // is open leaves it unchanged but is still recorded under its code.
    ASSERT_TRUE(pay("A", payment("P2", {{30}})).isSuccess());
    // After P2 the invoice stands at 40 + 30 = 70 of 100, so 30 is open and 500 does not fit. The
    // invoice stays at 70, yet the order still adds the full amount: 50 + 30 + 500 = 580.
    ASSERT_TRUE(pay("A", payment("P3", {{500}})).isSuccess());
    const Json after = bills();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]["bill"]["ePayAmount"], 70.0);
    EXPECT_EQ(after[0]["syncStatus"], 1);
    EXPECT_EQ(payments().size(), 3u);
    EXPECT_EQ(payments()[2]["needBillCode"], "INV-261220-M1001");
    EXPECT_EQ(order("A")["ePayAmount"], 580.0);
    // A top-up invoices nothing new.
    EXPECT_EQ(order("A")["order"]["items"][0]["eAccountedQuantity"], 2.0);
}

TEST_P(SalesOrderPaymentTest, CreditSaleDownPaymentAndRefundEachBookTheirOwnWay)
{
    saveOrder("credit", {line(1, 1, 80)});
    ASSERT_TRUE(pay("credit", payment("C1", {}, 3)).isSuccess());
    const Json credit = order("credit");
    // Nothing was paid, so the paid amount stays null and does not become 0, while the full 80
    // counts as accounted.
    EXPECT_EQ(credit["ePayAmount"], nullptr);
    EXPECT_EQ(credit["eAccountedAmount"], 80.0);
    EXPECT_EQ(credit["eAccountedCount"], 1);
    EXPECT_EQ(credit["syncStatus"], 1);

    saveOrder("deposit", {line(1, 5, 500)});
    // Without a deposit product the request is refused. The same id D1 then succeeds once the
    // product exists, so a refusal must not use up a request id.
    EXPECT_EQ(pay("deposit", payment("D1", {{100}}, 0, 2)).message,
              InfraErrorCodes::noDownPaymentMaterial());
    addDownPaymentProduct();
    ASSERT_TRUE(pay("deposit", payment("D1", {{100}}, 0, 2)).isSuccess());
    const Json deposit = order("deposit");
    EXPECT_EQ(deposit["eDownPaymentAmount"], 100.0);
    EXPECT_EQ(deposit["order"]["items"][0]["eAccountedQuantity"], nullptr);

    const QString original = saveOrder("original", {line(1, 1, 10), line(3, 5, 50)});
    ASSERT_TRUE(pay("original", payment("O1", {{60}})).isSuccess());
    saveOrder("refund", {line(1, -2, -20, 3), line(2, -1, -5, 9)}, original);
    SalesPaymentBillReq refund = payment("R1", {{-25}}, 5);
    ASSERT_TRUE(pay("refund", refund).isSuccess());
    const Json returned = order("original")["order"]["items"];
    EXPECT_EQ(returned[0]["eReturnStockQuantity"], nullptr);
    EXPECT_EQ(returned[1]["eReturnStockQuantity"], 2.0);

    const Json all = bills();
    // Bills come back sorted by bill code, so they are looked up by the request id that made them
    // and not by position.
    std::map<std::string, Json> byRequest;
    for (const Json &bill : all)
        byRequest[bill["clientNeedBillID"].get<std::string>()] = bill["bill"];
    EXPECT_EQ(byRequest["C1"]["needType"], 1);
    EXPECT_EQ(byRequest["D1"]["items"].size(), 1u);
    EXPECT_EQ(byRequest["D1"]["items"][0]["materialIdentityCode"], "downpayment");
    EXPECT_EQ(byRequest["R1"]["needType"], 3);
    EXPECT_EQ(byRequest["R1"]["billCode"], "0220");
    // The credit note is held back with its booking until it is released.
    for (const Json &bill : all)
        EXPECT_EQ(bill["syncStatus"], bill["clientNeedBillID"] == "R1" ? 3 : 1) << bill["clientNeedBillID"];
    // A refund on credit waits five minutes before it may be uploaded.
    const Json waiting = payments();
    // Rows are sorted by request id as C1, D1, O1, R1, which puts the refund at index 3. This also
    // relies on the credit sale having written a row although it had no payment lines.
    EXPECT_EQ(waiting[3]["requestID"], "R1");
    EXPECT_EQ(waiting[3]["syncStatus"], 3);
    EXPECT_EQ(waiting[3]["pendingSyncTime"], "2026-12-20T09:20:00.000Z");
}

TEST_P(SalesOrderPaymentTest, APaymentIsAppliedOnceAndAllOrNothing)
{
    saveOrder("A", {line(1, 1, 40)});
    // The order is saved first, and the trigger then makes any update of xs_order abort. The
    // booking fails at that step, and neither a bill nor a payment row may remain. The database's
    // own text has to reach the caller, also through the node.
    awaitTask(dbDataProvider().executeSql(QStringLiteral(
        "CREATE TRIGGER break_orders BEFORE UPDATE ON xs_order BEGIN SELECT RAISE(ABORT, "
        "'order columns are broken'); END")));
    const auto broken = pay("A", payment("P1", {{40}}));
    EXPECT_EQ(broken.code, "1001");
    EXPECT_THAT(broken.message.toStdString(), HasSubstr("order columns are broken"));
    EXPECT_TRUE(bills().empty());
    EXPECT_TRUE(payments().empty());

    awaitTask(dbDataProvider().executeSql(QStringLiteral("DROP TRIGGER break_orders")));
    // The failed attempt must not have left P1 marked as done, or this retry would be taken for a
    // repeat and book nothing.
    ASSERT_TRUE(pay("A", payment("P1", {{40}})).isSuccess());
    const Json once = everything();
    EXPECT_EQ(once["bills"].size(), 1u);
    EXPECT_EQ(once["payments"].size(), 1u);
}

TEST_P(SalesOrderPaymentTest, TheInvoiceAPaymentMakesOrTopsUpKeepsItsFiguresInItsColumns)
{
    saveOrder("A", {line(1, 1, 71.25)});
    ASSERT_TRUE(pay("A", payment("P1", {{30}})).isSuccess());
    ASSERT_TRUE(pay("A", payment("P2", {{12}})).isSuccess());
    EXPECT_EQ(sqliteCli(dbFile(), QStringLiteral("SELECT billAmount FROM ar_needbill")),
              (Json::array({Json{{"billAmount", 71.25}}})));
    EXPECT_EQ(billsWithStrayFigures(), Json::array());
}

TEST_P(SalesOrderPaymentTest, EachPaymentOnAnOrderStoresItsItemsAsItsDocumentHasThem)
{
    saveOrder("A", {line(1, 2, 100)});
    ASSERT_TRUE(pay("A", payment("P1", {{50}, {-10, 4}})).isSuccess());
    ASSERT_TRUE(pay("A", payment("P2", {{30}})).isSuccess());
    // The same request again books nothing more.
    ASSERT_TRUE(pay("A", payment("P2", {{30}})).isSuccess());
    // Three items are expected: two from P1 and one from P2. The repeated P2 would make it four if
    // its item were stored again.
    const auto [items, stray] = paymentsWithStrayItems();
    EXPECT_EQ(items, 3);
    EXPECT_EQ(stray, Json::array());
}

// One payment of a sequence on an order.
struct Step {
    const char *requestId;
    double amount;
    qint64 noteType = 1;
};

// The expected figures are totals over all steps. In "second payment" 30 + 12 gives 42 with a
// count of 2 but one bill, because the second payment tops up the first invoice; in "second
// deposit" 100 + 50 gives 150 and two bills, one per deposit.
struct RepeatCase {
    const char *name;
    double orderTotal;
    QList<Step> steps;
    // After the steps, whether or not the last one is repeated.
    double ePayAmount;
    qint64 eAccountedCount;
    std::optional<double> eDownPaymentAmount;
    std::size_t bills;
};

// The last payment of each sequence is sent again with the same request id,
// once while it is still being booked and once after: the order, its bills
// and the payment rows stay as the first booking left them.
TEST_P(SalesOrderPaymentTest, APaymentIsAppliedOncePerRequestId)
{
    const QList<RepeatCase> cases{
        {"first payment", 40, {{"P1", 40}}, 40, 1, std::nullopt, 1},
        // The second tops up the invoice the first one made, and makes no bill.
        {"second payment", 71.25, {{"P1", 30}, {"P2", 12}}, 42, 2, std::nullopt, 1},
        {"deposit", 500, {{"D1", 100, 2}}, 100, 1, 100, 1},
        {"second deposit", 500, {{"D1", 100, 2}, {"D2", 50, 3}}, 150, 2, 150, 2},
    };
    addDownPaymentProduct();
    for (const RepeatCase &row : cases) {
        SCOPED_TRACE(row.name);
        // The cases reuse the order id "A" and request ids such as P1, so the rows of the case
        // before must go, or a first payment would look like a repeat. The product table is left
        // alone, which is why the deposit product is added just once, ahead of the loop.
        for (const char *table : {"xs_order", "ar_needbill", "xs_payment_activity"})
            awaitTask(dbDataProvider().executeSql(QStringLiteral("DELETE FROM ") + table));
        saveOrder("A", {line(1, 1, row.orderTotal)});
        // Stops one short of the end, since the last step is sent separately below. A case with a
        // single step skips this loop.
        for (qsizetype i = 0; i + 1 < row.steps.size(); ++i) {
            const Step &step = row.steps[i];
            ASSERT_TRUE(pay("A", payment(step.requestId, {{step.amount}}, 0, step.noteType))
                            .isSuccess());
        }
        const Step &last = row.steps.last();
        // Both calls are made before either is awaited, so the retry can meet the booking while it
        // is under way. Both must report success: a repeat is answered like the first request and
        // not refused.
        auto booking = m_orders.updatePayment("A", payment(last.requestId, {{last.amount}}, 0,
                                                           last.noteType));
        auto retry = m_orders.updatePayment("A", payment(last.requestId, {{last.amount}}, 0,
                                                         last.noteType));
        EXPECT_TRUE(awaitTask(std::move(booking)).isSuccess());
        EXPECT_TRUE(awaitTask(std::move(retry)).isSuccess());
        const Json once = everything();
        ASSERT_TRUE(pay("A", payment(last.requestId, {{last.amount}}, 0, last.noteType))
                        .isSuccess());
        EXPECT_EQ(everything(), once);

        const Json a = order("A");
        EXPECT_EQ(a["ePayAmount"], row.ePayAmount);
        EXPECT_EQ(a["eAccountedCount"], row.eAccountedCount);
        // Json() is null, so an order without a deposit must keep the column null; a stored 0
        // would fail.
        EXPECT_EQ(a["eDownPaymentAmount"],
                  row.eDownPaymentAmount ? Json(*row.eDownPaymentAmount) : Json());
        EXPECT_EQ(bills().size(), row.bills);
        EXPECT_EQ(payments().size(), static_cast<std::size_t>(row.steps.size()));
    }
}

TEST_P(SalesOrderPaymentTest, RefusalsWriteNothing)
{
    saveOrder("A", {line(1, 1, 40)});
    const Json before = everything();
    EXPECT_EQ(pay("", payment("P1", {{40}})).message,
              InfraErrorCodes::parameterValidateError("clientOrderMainID"));
    EXPECT_EQ(pay("missing", payment("P1", {{40}})).message, InfraErrorCodes::dataNotExists());
    // Fully invoiced, but its bill is gone.
    awaitTask(dbDataProvider().executeSql(QStringLiteral(
        "UPDATE xs_order SET jsonContent = json_set(jsonContent, '$.eAccountState', 1)")));
    // A new snapshot is needed because the direct SQL edit has itself changed xs_order. The final
    // check against the earlier snapshot shows that the edit took effect, so the refusal is really
    // tested on an order marked as invoiced.
    const Json invoiced = everything();
    EXPECT_EQ(pay("A", payment("P1", {{40}})).message, InfraErrorCodes::paymentToInvoiceFail());
    EXPECT_EQ(everything(), invoiced);
    EXPECT_NE(before, invoiced);
}

// A save and a payment of one order racing each other: the payment is never
// lost to the save, and the order keeps one number.
TEST_P(SalesOrderPaymentTest, ASaveRacingAPaymentNeverUndoesIt)
{
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        const QString id = QStringLiteral("race-%1").arg(round);
        // Order and request ids carry the round number, so a round never meets the rows of an
        // earlier one.
        const QString code = saveOrder(id, {line(1, 1, 10)});
        SalesOrderMainDTO again;
        again.clientOrderMainID = id;
        again.deptCode = QStringLiteral("D001");
        again.orderCode = code;
        again.items = QList<SalesOrderItemDTO>{line(1, 1, 10)};
        auto saving = m_orders.commitSalesOrder(again);
        auto paying =
            m_orders.updatePayment(id, payment(QStringLiteral("P-%1").arg(round), {{10}}));
        // Both results are awaited before the first ASSERT. A failing ASSERT leaves the test at
        // once, and the other call could then still be running.
        const auto saved = awaitTask(std::move(saving));
        const auto paid = awaitTask(std::move(paying));
        ASSERT_TRUE(paid.isSuccess()) << paid.message.toStdString();
        ASSERT_TRUE(saved.hasSuccessData()) << saved.message.toStdString();
        EXPECT_EQ(saved.data->billNumberCode, code);
        const Json row = order(id);
        // These are the fields a late save could undo: if it wrote back the order as it was before
        // the payment, the count of 1 would be lost.
        EXPECT_EQ(row["eAccountedCount"], 1);
        EXPECT_EQ(row["syncStatus"], 1);
    }
}

TEST_P(SalesOrderPaymentTest, TheLastUnitOfALineIsReturnedOnlyOnce)
{
    const QString original = saveOrder("original", {line(1, 1, 10), line(2, 2, 20)});
    ASSERT_TRUE(pay("original", payment("O1", {{30}})).isSuccess());
    // Two tills each took the line's last unit back.
    saveOrder("first", {line(1, -1, -10, 1)}, original);
    // Both refund orders can be saved, as the limit is applied when a refund is paid. The first
    // payment brings returned units to 1 of 1; the second would make it 2 of 1 and is refused.
    saveOrder("second", {line(1, -1, -10, 1)}, original);
    ASSERT_TRUE(pay("first", payment("R1", {{-10}}, 5)).isSuccess());
    const ApiResponse<CommonActionResult> again = pay("second", payment("R2", {{-10}}, 5));
    EXPECT_EQ(again.code, "1001");
    EXPECT_EQ(again.message, "quantity_refunded_higher_than_refundable");
    EXPECT_EQ(order("original")["order"]["items"][0]["eReturnStockQuantity"], 1.0);
    EXPECT_EQ(order("second")["ePayAmount"], nullptr) << "the refused refund was booked";
    // The rows are O1 and R1; the refused R2 must leave none.
    EXPECT_EQ(payments().size(), 2u);
    // The other line still takes its own units back.
    saveOrder("third", {line(1, -2, -20, 2)}, original);
    EXPECT_TRUE(pay("third", payment("R3", {{-20}}, 5)).isSuccess());
}

// Amounts in whole cents: the oracle of every stored sum.
using Cents = qint64;

double amountOf(Cents cents)
{
    // One division by 100 gives the double closest to the decimal amount, the same one that the
    // literal 71.12 gives for 7112. Adding up such doubles could end on a neighbouring value, so
    // sums are kept in cents and converted last.
    return double(cents) / 100;
}

// The shortest text of a stored amount; what a document says it is.
std::string storedText(const Json &value)
{
    // Comparing text shows the drift of a sum, which prints with extra digits. A null or other
    // non-number gives its JSON text, so it fails as a mismatch and does not throw.
    return value.is_number() ? numberText(value.get<double>()).toStdString() : value.dump();
}

std::string centsText(Cents cents)
{
    return numberText(amountOf(cents)).toStdString();
}

// One payment request and what it books in cents.
struct Tender {
    QList<Pay> lines;
    Cents paid = 0;
    // Cash net of change, rounding included (the payment row's cash), and
    // without rounding (the cash summary's).
    Cents cash = 0;
    Cents cashRounded = 0;
};

// Flag 0 lines are not cash here, so both cash figures stay 0.
Tender plainTender(const QList<Cents> &parts)
{
    Tender tender;
    for (Cents part : parts) {
        tender.lines.append({amountOf(part), 0});
        tender.paid += part;
    }
    return tender;
}

// Pays `due` in 1 to 3 parts; the last part is often cash, rounded to five
// cents and tendered in whole tens with change.
Tender seededTender(Cents due, std::mt19937 &dice)
{
    Tender tender;
    const int parts = std::uniform_int_distribution<int>(1, 3)(dice);
    Cents left = due;
    // Each split leaves at least 1 cent for the last part, and splitting stops early when a single
    // cent is left.
    for (int i = 1; i < parts && left > 1; ++i) {
        const Cents part = std::uniform_int_distribution<Cents>(1, left - 1)(dice);
        tender.lines.append({amountOf(part), 0});
        left -= part;
    }
    tender.paid = due;
    if (std::bernoulli_distribution(0.3)(dice)) {
        tender.lines.append({amountOf(left), 0});
        return tender;
    }
    // For left = 1237 this gives 1239 / 5 * 5 = 1235, given = 2000, change 1235 - 2000 = -765 and
    // a rounding line of 2, and 2000 - 765 + 2 is 1237 again. The added 1 in `given` keeps it
    // above `rounded`, so there is change even when the amount is already a whole ten. With 1 or 2
    // cents left, `rounded` is 0 and all the cash goes back as change.
    const Cents rounded = (left + 2) / 5 * 5;
    const Cents given = (rounded / 1000 + 1) * 1000;
    tender.lines.append({amountOf(given), 3});
    tender.lines.append({amountOf(rounded - given), 1});
    if (left != rounded)
        tender.lines.append({amountOf(left - rounded), 2});
    tender.cash = left;
    tender.cashRounded = rounded;
    return tender;
}

struct PaidOrder {
    std::string name;
    QList<Cents> lines;
    // Sent one after another; a second one tops up the invoice of the first.
    QList<Tender> requests;
};

// Orders paid through the services, in one request or two, each read back
// from SQLite against its exact decimal sums: the order's paid amounts, the
// invoice's amount, paid amount and balance (0 once paid in full), each
// payment row's cash and the day's cash summary.
TEST_P(SalesOrderPaymentTest, StoredAmountsAreTheExactSumsOfTheTenders)
{
    QList<PaidOrder> orders{
        {"two payments, 71.12 then 112.84",
         {3556, 5129, 2175, 5763, 1773},
         {plainTender({7112}), plainTender({11284})}},
        {"73.36 then 49.06 + 14.74",
         {9060, 695, 3961},
         {plainTender({7336}), plainTender({4906, 1474})}},
        {"three lines then three lines",
         {4282, 319, 5034, 8234, 2608, 5629},
         {plainTender({11128, 3383, 6320}), plainTender({1737, 2825, 713})}},
        {"two lines then two lines",
         {9170, 5212, 8307, 730, 3896},
         {plainTender({8797, 4544}), plainTender({7853, 6121})}},
        // A refund's credit note is topped up towards its negative amount.
        {"a refund paid back in three parts",
         {-3333, -1667},
         {plainTender({-2000}), plainTender({-1000}), plainTender({-2000})}},
        {"65.37 cash with change and rounding", {3512, 3025}, {}},
    };
    {
        Tender cash;
        cash.lines = {{70.00, 3}, {-4.65, 1}, {0.02, 2}};
        cash.paid = 6537;
        cash.cash = 6537;
        cash.cashRounded = 6535;
        // last() has to be the cash order, so this must run before the seeded orders are appended.
        orders.last().requests = {cash};
    }
    // The fixed seed makes a run repeatable. The standard leaves the distributions' algorithm
    // open, so another standard library may draw other amounts; the test still holds, as the
    // expectations come from the same draws.
    std::mt19937 dice(20261230);
    for (int i = 0; i < 150; ++i) {
        PaidOrder order;
        order.name = "seeded " + std::to_string(i);
        const int lines = std::uniform_int_distribution<int>(2, 6)(dice);
        Cents total = 0;
        for (int l = 0; l < lines; ++l) {
            order.lines.append(std::uniform_int_distribution<Cents>(1, 9999)(dice));
            total += order.lines.last();
        }
        if (std::bernoulli_distribution(0.5)(dice)) {
            order.requests.append(seededTender(total, dice));
        } else {
            // There are at least two lines of 1 cent or more, so total - 1 is at least 1 and both
            // payments get a positive amount.
            const Cents first = std::uniform_int_distribution<Cents>(1, total - 1)(dice);
            order.requests.append(seededTender(first, dice));
            order.requests.append(seededTender(total - first, dice));
        }
        orders.append(order);
    }

    Cents dayCash = 0;
    for (qsizetype o = 0; o < orders.size(); ++o) {
        const PaidOrder &paid = orders[o];
        SCOPED_TRACE(paid.name);
        QList<SalesOrderItemDTO> lines;
        for (qsizetype l = 0; l < paid.lines.size(); ++l)
            lines.append(line(l + 1, paid.lines[l] < 0 ? -1 : 1, amountOf(paid.lines[l])));
        const QString id = QStringLiteral("O%1").arg(o);
        saveOrder(id, lines);
        for (qsizetype r = 0; r < paid.requests.size(); ++r) {
            const auto answer =
                pay(id, payment(QStringLiteral("%1-P%2").arg(id).arg(r), paid.requests[r].lines));
            ASSERT_TRUE(answer.isSuccess()) << answer.message.toStdString();
            // Adds the cash without rounding lines, unlike the payment rows checked further down,
            // which include them.
            dayCash += paid.requests[r].cashRounded;
        }
    }

    // The local `bills` hides the fixture method of that name from here on.
    std::map<std::string, Json> stored, bills, rows;
    for (Json row : sqliteCli(dbFile(), QStringLiteral("SELECT clientOrderMainID, ePayAmount, "
                                                       "initPaidAmount, eAccountedAmount FROM "
                                                       "xs_order")))
        stored[row["clientOrderMainID"].get<std::string>()] = row;
    for (Json row : sqliteCli(dbFile(), QStringLiteral("SELECT clientNeedBillID, billAmount, "
                                                       "jsonContent FROM ar_needbill")))
        bills[row["clientNeedBillID"].get<std::string>()] = row;
    for (Json row : sqliteCli(dbFile(), QStringLiteral("SELECT requestID, cashAmount FROM "
                                                       "xs_payment_activity")))
        rows[row["requestID"].get<std::string>()] = row;

    int wrong = 0;
    for (qsizetype o = 0; o < orders.size(); ++o) {
        const PaidOrder &paid = orders[o];
        SCOPED_TRACE(paid.name);
        const std::string id = "O" + std::to_string(o);
        Cents total = 0, tendered = 0;
        for (Cents cents : paid.lines)
            total += cents;
        for (const Tender &tender : paid.requests)
            tendered += tender.paid;
        // Checks the test data itself: the tenders must pay the order exactly, or the single total
        // expected below for paid, invoiced and billed amounts, and the balance of 0, would not
        // apply.
        ASSERT_EQ(tendered, total);
        const Json &row = stored[id];
        // The invoice is found under the first request's id, since later requests top it up and
        // make no bill of their own.
        const Json bill = PosJson::parse(
            QByteArray::fromStdString(bills[id + "-P0"]["jsonContent"].get<std::string>()));
        const std::pair<std::string, Json> figures[] = {
            {"order ePayAmount", row["ePayAmount"]},
            {"order initPaidAmount", row["initPaidAmount"]},
            {"order eAccountedAmount", row["eAccountedAmount"]},
            {"bill column billAmount", bills[id + "-P0"]["billAmount"]},
            {"bill billAmount", bill["billAmount"]},
            {"bill ePayAmount", bill["ePayAmount"]},
        };
        for (const auto &[name, value] : figures) {
            EXPECT_EQ(storedText(value), centsText(total)) << name;
            wrong += storedText(value) != centsText(total);
        }
        EXPECT_EQ(storedText(bill["balance"]), centsText(0)) << "bill balance";
        wrong += storedText(bill["balance"]) != centsText(0);
        for (qsizetype r = 0; r < paid.requests.size(); ++r) {
            const Json &cashRow = rows[id + "-P" + std::to_string(r)];
            EXPECT_EQ(storedText(cashRow["cashAmount"]), centsText(paid.requests[r].cash))
                << "cash of payment " << r;
        }
        // Keeps a general fault from flooding the log with some 150 orders. `wrong` counts order
        // and bill figures but not the cash rows, so cash mismatches alone do not end the loop.
        if (HasFailure() && wrong > 12)
            break;
    }

    ArPayActivityService activities;
    // The range runs from midnight to midnight around both the clock and the bill dates, so it
    // takes in the cash of all the orders above.
    const auto summary = awaitTask(
        activities.getPaymentCashSummary(QStringLiteral("2026-12-20T00:00:00.000"),
                                         QStringLiteral("2026-12-21T00:00:00.000"), QString()));
    ASSERT_TRUE(summary.hasSuccessData()) << summary.message.toStdString();
    EXPECT_EQ(storedText(summary.data->cashAmount.toJson()), centsText(dayCash));
}

// The names replace the index in the test name, so a failure shows whether it came from the direct
// route or the one through the node.
INSTANTIATE_TEST_SUITE_P(Terminals, SalesOrderPaymentTest, ::testing::Values(false, true),
                         [](const auto &info) {
                             return info.param ? "NodeClient" : "OwnDatabase";
                         });

} // namespace sales_order_payment_test
} // namespace
