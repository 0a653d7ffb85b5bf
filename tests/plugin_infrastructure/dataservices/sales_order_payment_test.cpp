#include "data_service_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "data/basic/customer_brief.h"
#include "data/basic/pay_con_brief.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/products/material_info_brief.h"
#include "dataservices/data_service_registrations.h"
#include "dataservices/infra_error_codes.h"
#include "dataservices/sales_order_data_service.h"
#include "services/sequence/service/sequence_service.h"
#include "support/loopback_node.h"

#include <gmock/gmock.h>

namespace {
namespace sales_order_payment_test {

using ::testing::HasSubstr;

const QDateTime kNow(QDate(2026, 12, 20), QTime(9, 15), Qt::UTC);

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
        if (GetParam()) {
            m_node.start({std::make_shared<DataServiceApiHandler>()});
            m_node.useAsRemote(options());
        }
    }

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
        JsonNumber total = 0.0;
        for (const SalesOrderItemDTO &item : items)
            total = total + item.fAmount.value_or(0);
        order.totalFAmount = total;
        order.totalBillAmount = total;
        if (!refunds.isEmpty())
            order.referMainCode = refunds;
        order.items = std::move(items);
        const auto saved = awaitTask(m_orders.commitSalesOrder(order));
        EXPECT_TRUE(saved.hasSuccessData()) << saved.message.toStdString();
        return saved.data ? saved.data->billNumberCode.value_or(QString()) : QString();
    }

    static SalesPaymentBillReq payment(const QString &requestId, QList<Pay> lines,
                                       qint64 buzType = 0, std::optional<qint64> noteType = 1)
    {
        PaymentBillReq bill;
        bill.requestID = requestId;
        bill.deptCode = QStringLiteral("D001");
        bill.machineID = QStringLiteral("T1");
        bill.buzType = buzType;
        bill.billDate = QStringLiteral("2026-12-20T10:05:00.000");
        if (!lines.isEmpty()) {
            QList<PaymentActivityDTO> items;
            for (const Pay &pay : lines) {
                PaymentActivityDTO item;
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

    Json everything() const
    {
        return Json{
            {"orders", sqliteCli(dbFile(), QStringLiteral("SELECT * FROM xs_order"))},
            {"bills", sqliteCli(dbFile(), QStringLiteral("SELECT * FROM ar_needbill"))},
            {"payments", sqliteCli(dbFile(), QStringLiteral("SELECT * FROM xs_payment_activity"))}};
    }

    void addDownPaymentProduct()
    {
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
    ASSERT_TRUE(pay("A", payment("P1", {{50}, {-10, 4}})).isSuccess());

    const Json a = order("A");
    EXPECT_EQ(a["ePayAmount"], 50.0);
    EXPECT_EQ(a["initPaidAmount"], 50.0);
    EXPECT_EQ(a["eAccountedAmount"], 50.0);
    EXPECT_EQ(a["eAccountedCount"], 1);
    EXPECT_EQ(a["syncStatus"], 1);
    EXPECT_EQ(a["order"]["eAccountState"], 1);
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
    EXPECT_EQ(credit["ePayAmount"], nullptr);
    EXPECT_EQ(credit["eAccountedAmount"], 80.0);
    EXPECT_EQ(credit["eAccountedCount"], 1);
    EXPECT_EQ(credit["syncStatus"], 1);

    saveOrder("deposit", {line(1, 5, 500)});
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
    EXPECT_EQ(waiting[3]["requestID"], "R1");
    EXPECT_EQ(waiting[3]["syncStatus"], 3);
    EXPECT_EQ(waiting[3]["pendingSyncTime"], "2026-12-20T09:20:00.000Z");
}

TEST_P(SalesOrderPaymentTest, APaymentIsAppliedOnceAndAllOrNothing)
{
    saveOrder("A", {line(1, 1, 40)});
    awaitTask(dbDataProvider().executeSql(QStringLiteral(
        "CREATE TRIGGER break_orders BEFORE UPDATE ON xs_order BEGIN SELECT RAISE(ABORT, "
        "'order columns are broken'); END")));
    const auto broken = pay("A", payment("P1", {{40}}));
    EXPECT_EQ(broken.code, "1001");
    EXPECT_THAT(broken.message.toStdString(), HasSubstr("order columns are broken"));
    EXPECT_TRUE(bills().empty());
    EXPECT_TRUE(payments().empty());

    awaitTask(dbDataProvider().executeSql(QStringLiteral("DROP TRIGGER break_orders")));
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
        for (const char *table : {"xs_order", "ar_needbill", "xs_payment_activity"})
            awaitTask(dbDataProvider().executeSql(QStringLiteral("DELETE FROM ") + table));
        saveOrder("A", {line(1, 1, row.orderTotal)});
        for (qsizetype i = 0; i + 1 < row.steps.size(); ++i) {
            const Step &step = row.steps[i];
            ASSERT_TRUE(pay("A", payment(step.requestId, {{step.amount}}, 0, step.noteType))
                            .isSuccess());
        }
        const Step &last = row.steps.last();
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
        const QString code = saveOrder(id, {line(1, 1, 10)});
        SalesOrderMainDTO again;
        again.clientOrderMainID = id;
        again.deptCode = QStringLiteral("D001");
        again.orderCode = code;
        again.items = QList<SalesOrderItemDTO>{line(1, 1, 10)};
        auto saving = m_orders.commitSalesOrder(again);
        auto paying =
            m_orders.updatePayment(id, payment(QStringLiteral("P-%1").arg(round), {{10}}));
        const auto saved = awaitTask(std::move(saving));
        const auto paid = awaitTask(std::move(paying));
        ASSERT_TRUE(paid.isSuccess()) << paid.message.toStdString();
        ASSERT_TRUE(saved.hasSuccessData()) << saved.message.toStdString();
        EXPECT_EQ(saved.data->billNumberCode, code);
        const Json row = order(id);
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
    saveOrder("second", {line(1, -1, -10, 1)}, original);
    ASSERT_TRUE(pay("first", payment("R1", {{-10}}, 5)).isSuccess());
    const ApiResponse<CommonActionResult> again = pay("second", payment("R2", {{-10}}, 5));
    EXPECT_EQ(again.code, "1001");
    EXPECT_EQ(again.message, "quantity_refunded_higher_than_refundable");
    EXPECT_EQ(order("original")["order"]["items"][0]["eReturnStockQuantity"], 1.0);
    EXPECT_EQ(order("second")["ePayAmount"], nullptr) << "the refused refund was booked";
    EXPECT_EQ(payments().size(), 2u);
    // The other line still takes its own units back.
    saveOrder("third", {line(1, -2, -20, 2)}, original);
    EXPECT_TRUE(pay("third", payment("R3", {{-20}}, 5)).isSuccess());
}

INSTANTIATE_TEST_SUITE_P(Terminals, SalesOrderPaymentTest, ::testing::Values(false, true),
                         [](const auto &info) {
                             return info.param ? "NodeClient" : "OwnDatabase";
                         });

} // namespace sales_order_payment_test
} // namespace
