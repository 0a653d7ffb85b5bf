/*
 * Runs the conversion of sales orders into AR need bills, and the due date rule, against the
 * fixture's database with the clock held at 2024-05-20 08:30 UTC. Static builders make order
 * lines, an order and a payment request, and `convert` hands them to a fresh converter and waits
 * for the bill. The expected figures are worked from fixed values inside the builders, such as the
 * two discounts, so a changed builder shifts the results of several tests. Tests that need a
 * stored material or payment condition add the rows themselves before they convert.
 */
#include "../data_service_fixture.h"

#include "data/basic/pay_con_brief.h"
#include "data/products/material_info_brief.h"
#include "dataservices/data_service_registrations.h"
#include "dataservices/domanservice/pay_con_service.h"
#include "dataservices/domanservice/sales_order_to_ar_need_converter.h"
#include "dataservices/infra_error_codes.h"
#include "support/failure_of.h"

#include <gmock/gmock.h>

namespace {

class SalesOrderToArNeedTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        // Set before the base SetUp runs, so that it already finds the two extra tables in the
        // list.
        moreTableDefines = {MaterialInfoBrief::tableDefine(), PayConBrief::tableDefine()};
        DataServiceFixture::SetUp();
        registerTableDataServices(dataServiceManager());
        // With index 2 the deposit line is expected to carry materialName2, "Anzahlung", and not
        // "Deposit".
        options().deviceSettings.descriptionIndex = 2;
        m_clock->setNow(QDateTime(QDate(2024, 5, 20), QTime(8, 30), Qt::UTC));
    }

    // An ASSERT leaves only the function it stands in, so a failed insert marks the test as failed
    // but the caller still runs on.
    static void addDownPaymentProduct()
    {
        MaterialInfoBrief product = MaterialInfoBrief::fromJson({{"materialCode", "DP"},
                                                                 {"identityCode", "DownPayment"},
                                                                 {"materialName", "Deposit"},
                                                                 {"materialName2", "Anzahlung"},
                                                                 {"hsUnitCode", "EA"},
                                                                 {"gstRate", 10}});
        ASSERT_EQ(awaitTask(dbDataProvider().add<MaterialInfoBrief>(product)), 1);
    }

    static SalesOrderItemDTO line(qint64 subId, double quantity, double amount,
                                  std::optional<double> accounted = std::nullopt,
                                  bool voided = false)
    {
        SalesOrderItemDTO item;
        item.orderSubID = subId;
        item.matInCode = QStringLiteral("M%1").arg(subId);
        item.quantity = quantity;
        // A line without quantity gets price 0 instead of a division by zero; otherwise 33 over 3
        // gives 11.
        item.price = quantity == 0 ? 0 : amount / quantity;
        item.fAmount = amount;
        item.billAmount = amount;
        // An eleventh is the tax held in an amount that includes 10 percent: 33 contains 3.
        item.gstAmount = amount / 11;
        item.deductAmount = 0;
        // Left unset unless given, so a line never accounted differs from one accounted with a
        // number.
        if (accounted)
            item.eAccountedQuantity = *accounted;
        item.voidFlag = voided;
        return item;
    }

    static SalesOrderMainDTO order(QList<SalesOrderItemDTO> items, double total)
    {
        SalesOrderMainDTO order;
        order.orderCode = QStringLiteral("1220-0001");
        order.clientOrderMainID = QStringLiteral("client-1");
        order.deptCode = QStringLiteral("D1");
        order.cusCode = QStringLiteral("C1");
        order.totalFAmount = total;
        order.totalBillAmount = total;
        // Both discounts land in one field of the bill: 2 + 1.5 = 3.5.
        order.orderDiscount = 2;
        order.promotionDiscount = 1.5;
        order.items = std::move(items);
        return order;
    }

    // Payment lines as (payAmount, cashOut); a note type of 2 or 3 is a down payment.
    static SalesPaymentBillReq payment(QList<std::pair<double, double>> lines,
                                       std::optional<qint64> noteType = std::nullopt)
    {
        PaymentBillReq bill;
        bill.billDate = QStringLiteral("2024-05-20T10:00:00.000");
        bill.machineID = QStringLiteral("T1");
        QList<PaymentActivityDTO> items;
        for (const auto &[paid, cashOut] : lines) {
            PaymentActivityDTO item;
            item.payAmount = paid;
            item.cashOut = cashOut;
            items.append(item);
        }
        bill.paymentItems = items;
        SalesPaymentBillReq request;
        request.paymentReq = bill;
        // An ordinary payment carries no relate record at all, rather than one with an empty note
        // type.
        if (noteType) {
            SalesPaymentRelate relate;
            relate.paymentNoteType = noteType;
            request.salesRelateInfo = relate;
        }
        return request;
    }

    static ArNeedBillDTO convert(SalesOrderMainDTO order, SalesPaymentBillReq paid)
    {
        // The converter is a local that outlives the task, because awaitTask returns only with the
        // result.
        SalesOrderToArNeedConverter converter;
        return awaitTask(
            converter.convert(std::move(order), QStringLiteral("T1"), std::move(paid)));
    }

    // As a member it replaces the clock before SetUp sets the time, and it lasts as long as the
    // test object.
    ScopedFakeClock m_clock;
};

TEST_F(SalesOrderToArNeedTest, InvoiceTakesTheLinesNotYetInvoicedAndSumsTheTotals)
{
    const ArNeedBillDTO bill =
        convert(order({line(1, 2, 20), line(2, 1, 30, 1.0), line(3, 1, 5, std::nullopt, true),
                       line(4, 3, 33, 1.0)},
                      88),
                payment({{50, 0}, {0, 20}}));
    EXPECT_EQ(bill.billCode, "0210");
    EXPECT_EQ(bill.needType, 1);
    EXPECT_EQ(bill.referMainClientID, "client-1");
    EXPECT_EQ(bill.makeTime, "2024-05-20T08:30:00.000Z");
    ASSERT_EQ(bill.items->size(), 2);
    EXPECT_EQ(bill.items->at(0).needBillSubID, 1);
    EXPECT_EQ(bill.items->at(0).referSubID, 1);
    EXPECT_EQ(bill.items->at(1).needBillSubID, 2);
    EXPECT_EQ(bill.items->at(1).coreSubID, 4);
    // The whole line quantity, not what is left of it.
    EXPECT_DOUBLE_EQ(bill.items->at(1).quantity->toDouble(), 3);
    EXPECT_DOUBLE_EQ(bill.billAmount->toDouble(), 53);
    // A cash out counts towards the paid sum like a payment: 50 + 20 = 70.
    EXPECT_DOUBLE_EQ(bill.ePayAmount->toDouble(), 70);
    EXPECT_DOUBLE_EQ(bill.orderDiscount->toDouble(), 3.5);
    // Comes to -20.5, so a balance below zero is kept and not cut off at 0.
    EXPECT_DOUBLE_EQ(bill.balance->toDouble(), 53 - 70 - 3.5);
}

TEST_F(SalesOrderToArNeedTest, NegativeOrderMakesARefundBill)
{
    const ArNeedBillDTO bill = convert(order({line(1, -1, -25)}, -25), payment({{-25, 0}}));
    EXPECT_EQ(bill.billCode, "0220");
    EXPECT_EQ(bill.needType, 3);
}

TEST_F(SalesOrderToArNeedTest, DepositThenRemainderSubtractsTheDeposit)
{
    // Must be stored before the deposit is converted; the failure test below shows the error
    // raised without it.
    addDownPaymentProduct();
    // The two payments of 60 and 40 become one line of quantity 1 and price 100. The order's own
    // line of 500 does not appear on the deposit bill.
    const ArNeedBillDTO deposit =
        convert(order({line(1, 5, 500)}, 500), payment({{60, 0}, {40, 0}}, 3));
    ASSERT_EQ(deposit.items->size(), 1);
    const ArNeedBillItemDTO &depositLine = deposit.items->at(0);
    EXPECT_EQ(depositLine.materialName, "Anzahlung");
    EXPECT_EQ(depositLine.materialIdentityCode, "DownPayment");
    EXPECT_EQ(depositLine.unitCode, "EA");
    EXPECT_DOUBLE_EQ(depositLine.quantity->toDouble(), 1);
    EXPECT_DOUBLE_EQ(depositLine.price->toDouble(), 100);
    // The product's rate of 10 is applied on top of the amount, 100 * 10 / 100, unlike the
    // eleventh used in `line`.
    EXPECT_DOUBLE_EQ(depositLine.gstAmount->toDouble(), 10);
    EXPECT_DOUBLE_EQ(deposit.billAmount->toDouble(), 100);

    SalesOrderMainDTO rest = order({line(1, 5, 500)}, 500);
    // The first conversion does not feed the second: the deposit is entered by hand, as a stored
    // order would carry it. The bill is then 500 - 100 = 400.
    rest.eDownPaymentAmount = 100.0;
    const ArNeedBillDTO remainder = convert(rest, payment({{400, 0}}));
    ASSERT_EQ(remainder.items->size(), 2);
    const ArNeedBillItemDTO &minus = remainder.items->at(1);
    EXPECT_DOUBLE_EQ(minus.quantity->toDouble(), -1);
    EXPECT_DOUBLE_EQ(minus.price->toDouble(), 100);
    EXPECT_DOUBLE_EQ(minus.fAmount->toDouble(), -100);
    EXPECT_DOUBLE_EQ(remainder.billAmount->toDouble(), 400);
}

TEST_F(SalesOrderToArNeedTest, FailuresAreThrownForTheCallingAction)
{
    // No deposit product is stored in this test, so note type 2 finds no material to bill.
    EXPECT_THAT(failureOf([&] {
                    convert(order({line(1, 5, 500)}, 500), payment({{100, 0}}, 2));
                }),
                ::testing::HasSubstr(InfraErrorCodes::noDownPaymentMaterial().toStdString()));
    SalesOrderItemDTO noQuantity = line(1, 1, 10);
    noQuantity.quantity.reset();
    // Here and below only the fact of a failure is checked, not its text.
    EXPECT_NE(failureOf([&] {
                  convert(order({noQuantity}, 10), payment({{10, 0}}));
              }),
              "no failure");
    SalesPaymentBillReq noBill = payment({});
    noBill.paymentReq.reset();
    EXPECT_NE(failureOf([&] { convert(order({line(1, 1, 10)}, 10), noBill); }), "no failure");
}

TEST_F(SalesOrderToArNeedTest, DueDateFollowsThePaymentCondition)
{
    const Json conditions =
        Json::array({{{"payConCode", "EOM7"}, {"toEndOfMonth", true}, {"increaseDays", 7}},
                     {{"payConCode", "M1"}, {"increaseMonths", 1}},
                     {{"payConCode", "EOM"}, {"toEndOfMonth", true}}});
    for (const Json &row : conditions)
        ASSERT_EQ(awaitTask(dbDataProvider().add<PayConBrief>(PayConBrief::fromJson(row))), 1);

    // EOM7 moves 10 May to 31 May and then adds 7 days, giving 7 June at midnight. M1 from 31
    // January stops at 29 February, the last day of that month in 2024. An unknown or empty
    // condition hands the bill date back unchanged, time included. With no bill date the condition
    // is not applied either, or EOM7 would give 7 June again.
    const struct {
        const char *billDate;
        const char *condition;
        const char *due;
    } cases[] = {
        {"2024-05-10T15:20:00.000", "EOM7", "2024-06-07T00:00:00.000"},
        {"2024-01-31T09:00:00.000", "M1", "2024-02-29T00:00:00.000"},
        {"2024-06-03", "EOM", "2024-06-30T00:00:00.000"},
        {"2024-05-10T15:20:00.000", "UNKNOWN", "2024-05-10T15:20:00.000"},
        {"2024-05-10T15:20:00.000", "", "2024-05-10T15:20:00.000"},
        // No bill date: today's midnight on the terminal (Berlin: 10:30 local).
        {"", "EOM7", "2024-05-20T00:00:00.000"},
    };
    PayConService service;
    for (const auto &c : cases)
        EXPECT_EQ(awaitTask(service.getDueDate(c.billDate, c.condition)), c.due)
            << c.billDate << " " << c.condition;
    // Text that is no date fails; it is not treated like the empty bill date above.
    EXPECT_NE(failureOf([&] { awaitTask(service.getDueDate("not a date", "M1")); }), "no failure");
}

} // namespace
