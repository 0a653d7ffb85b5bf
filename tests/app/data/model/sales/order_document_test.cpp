/*
 * Checks the SalesOrderMainDTO that OrderViewModel::buildSalesOrderMainDTO() makes from a cart.
 * The fixture fixes the ids, the clock, the user and the department, so that stamps and codes can
 * be compared as exact texts. Lines go into the model through add(), the tests then set
 * order-level values such as discounts, and the build turns both into one document. The cases
 * cover sums, void pairs, refunds, stable ids and the document's independence from later edits.
 */
#include "data/model/sales/order_view_model.h"

#include "common/id_generator.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

namespace {
namespace order_document_test {

// Reads an unset number as 0, so a comparison with 0 can't tell an unset field from a stored zero.
double num(const std::optional<JsonNumber> &value)
{
    return JsonNumbers::orZero(value);
}

class OrderDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The generator is installed as a plain pointer to a fixture member, so TearDown() has to
        // take it out again before the fixture is destroyed.
        IdGenerator::setInstance(&m_ids);
        m_config = ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        m_options = ServiceLocator::put<InfrastructureOptions>(std::make_shared<InfrastructureOptions>());
        m_options->authSettings.userCode = QStringLiteral("U7");
        m_options->authSettings.userName = QStringLiteral("Mia");
        m_config->deptCode = QStringLiteral("D001");
        m_config->deptName = QStringLiteral("Harbour St");
        m_config->machineID = QStringLiteral("M-3");
        m_config->cctvID = QStringLiteral("cam-1");
        // Built last, once the services it may look up are registered.
        m_model = std::make_unique<OrderViewModel>();
    }
    void TearDown() override
    {
        // Reverse order of SetUp(): the model goes while the services and the id generator are
        // still in place.
        m_model.reset();
        ServiceLocator::reset();
        IdGenerator::setInstance(nullptr);
    }

    // Prices the line first, then numbers and appends it, and at the end lets the model react to
    // the new line. The row number is drawn before the append, and afterAddOrderItem() needs the
    // line to be in the list already.
    OrderLine add(double billPrice, double quantity, double gstRate = 0)
    {
        auto line = std::make_shared<SalesOrderItemDTO>();
        line->billPrice = billPrice;
        line->quantity = quantity;
        line->gstRate = gstRate;
        OrderViewModel::calcPriceAndAmount(*line, ChangeOrderTypeEnum::quantity);
        line->orderSubID = m_model->nextLineNumber();
        m_model->orderItemList.append(line);
        m_model->afterAddOrderItem();
        return line;
    }

    // Declared before m_model, so these outlive the model even when the members are destroyed
    // without TearDown().
    SeededIdGenerator m_ids{20};
    // Midnight in Berlin, 23:00 the day before in UTC.
    ScopedFakeClock m_clock{QDateTime(QDate(2024, 3, 1), QTime(23, 0), Qt::UTC)};
    std::shared_ptr<ConfigXService> m_config;
    std::shared_ptr<InfrastructureOptions> m_options;
    std::unique_ptr<OrderViewModel> m_model;
};

// Three lines are added and the second is voided, so what counts is 11 x 3 = 33 and 2.5 x 1 = 2.5.
// That gives 2 lines, quantity 4 and a bill amount of 35.5. The amount without tax is 30 + 2.5 =
// 32.5, as the first line's 10 % tax is taken out of its price.
TEST_F(OrderDocumentTest, TheDocumentCarriesTheOrderTheSumsAndOneReadingOfTheClock)
{
    add(11, 3, 10);
    const OrderLine voided = add(4, 2);
    add(2.5, 1);
    m_model->removeOrderItem(voided);
    m_model->setOrderDiscount(1.5);
    m_model->calcOrderingSummaryInfo();
    m_model->orderCode = QStringLiteral("S-9");
    m_model->cusCode = QStringLiteral("C-1");
    m_model->cusName = QStringLiteral("Ann");
    m_model->saleType = 1;
    m_model->creditSaleFlag = 1;
    m_model->voucherDiscountOfSum = 2;

    // The first argument comes back as holdOrderFlag and the last one as cancelFlag.
    const SalesOrderMainDTO order = m_model->buildSalesOrderMainDTO(2, *m_config, false);
    // The bill date and the local bill time follow local time, so they fall on 2 March while the
    // UTC stamps below still say 1 March.
    EXPECT_EQ(order.billDate, QStringLiteral("2024-03-02"));
    EXPECT_EQ(order.localBillTime, QStringLiteral("2024-03-02T00:00:00.000"));
    for (const auto &stamp : {order.makeTime, order.submitTime, order.checkTime, order.updateTimestamp})
        EXPECT_EQ(stamp, QStringLiteral("2024-03-01T23:00:00.000Z"));
    EXPECT_EQ(order.billCode, QStringLiteral("1220"));
    EXPECT_EQ(order.sourceType, 3);
    EXPECT_EQ(order.orderCode, QStringLiteral("S-9"));
    EXPECT_EQ(order.maker, QStringLiteral("U7"));
    EXPECT_EQ(order.checker, QStringLiteral("U7"));
    EXPECT_EQ(order.checkerName, QStringLiteral("Mia"));
    EXPECT_EQ(order.deptName, QStringLiteral("Harbour St"));
    EXPECT_EQ(order.machineID, QStringLiteral("M-3"));
    EXPECT_EQ(order.cctvID, QStringLiteral("cam-1"));
    EXPECT_EQ(order.primeCusCode, QStringLiteral("C-1"));
    EXPECT_EQ(order.cusName, QStringLiteral("Ann"));
    EXPECT_EQ(order.holdOrderFlag, 2);
    EXPECT_EQ(order.cancelFlag, false);
    EXPECT_EQ(order.wholesale, true);
    EXPECT_EQ(order.creditSales, true);
    EXPECT_EQ(order.totalCount, 2);
    EXPECT_EQ(num(order.totalQuantity), 4);
    EXPECT_EQ(num(order.totalBillAmount), 35.5);
    EXPECT_EQ(num(order.totalPrimeAmount), 32.5);
    // The first line's tax follows its share of the order discount.
    EXPECT_EQ(num(order.totalGSTAmount), 2.87);
    // 35.5 less the order discount of 1.5. The voucher amount of 2 is reported in its own field
    // and doesn't lower this net.
    EXPECT_EQ(num(order.totalFAmount), 34);
    EXPECT_EQ(num(order.totalVoucherAmount), 2);
    EXPECT_EQ(num(order.orderDiscount), 1.5);
    EXPECT_EQ(order.isRefund, false);
    ASSERT_TRUE(order.items);
    // Three added lines plus the negated copy that voiding appends. The document keeps the void
    // pair although totalCount leaves it out.
    EXPECT_EQ(order.items->size(), 4);
}

// Building twice must give the same main and line ids, so that a repeated build still describes
// the same order.
TEST_F(OrderDocumentTest, IdsAreDrawnOnceAndKeptForTheNextBuild)
{
    add(1, 1);
    add(2, 1);
    const SalesOrderMainDTO first = m_model->buildSalesOrderMainDTO(0, *m_config, false);
    ASSERT_TRUE(first.clientOrderMainID);
    EXPECT_EQ(first.clientOrderMainID->size(), 36);
    // In the 36-character text form of a UUID, position 14 holds the version digit, here 4 for a
    // random one.
    EXPECT_EQ(first.clientOrderMainID->at(14), QLatin1Char('4'));
    const SalesOrderMainDTO second = m_model->buildSalesOrderMainDTO(0, *m_config, false);
    EXPECT_EQ(second.clientOrderMainID, first.clientOrderMainID);
    ASSERT_EQ(second.items->size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        ASSERT_TRUE((*first.items)[i].clientOrderSubID);
        EXPECT_EQ((*second.items)[i].clientOrderSubID, (*first.items)[i].clientOrderSubID);
        EXPECT_NE((*first.items)[i].clientOrderSubID, first.clientOrderMainID);
    }
}

// The built document holds its own item values instead of sharing the cart's line objects. After
// the build the cart line goes to quantity 5 and is voided, yet the document still has one
// unvoided item with quantity 1.
TEST_F(OrderDocumentTest, LaterCartEditsLeaveABuiltDocumentAsItWas)
{
    const OrderLine line = add(10, 1);
    const SalesOrderMainDTO order = m_model->buildSalesOrderMainDTO(0, *m_config, false);
    m_model->changeOrderItem(line, ChangeOrderTypeEnum::quantity, OrderViewModel::LineChange().withQty(5));
    m_model->removeCurrentOrderItem();
    ASSERT_EQ(order.items->size(), 1);
    EXPECT_EQ(num((*order.items)[0].quantity), 1);
    EXPECT_FALSE((*order.items)[0].voidFlag);
}

// The line and its negated copy cancel out, 10 - 10 = 0, but both stay in the items, so the
// document still shows what was voided.
TEST_F(OrderDocumentTest, AVoidedSaleSumsToNothingButKeepsBothLines)
{
    const OrderLine line = add(10, 1);
    m_model->removeOrderItem(line);
    const SalesOrderMainDTO order = m_model->buildSalesOrderMainDTO(0, *m_config, true);
    EXPECT_EQ(order.totalCount, 0);
    EXPECT_EQ(num(order.totalBillAmount), 0);
    EXPECT_EQ(num(order.totalFAmount), 0);
    EXPECT_EQ(order.items->size(), 2);
    EXPECT_EQ(order.cancelFlag, true);
}

// The net is the price less the order discount and the promotion: 10 - 3 - 8 = -1 is a refund. A
// net of exactly 0 isn't, so a rounding residue just below zero must not tip the flag.
TEST_F(OrderDocumentTest, OnlyANetBelowTheThresholdMakesARefund)
{
    const struct {
        const char *name;
        double price, orderDiscount, promotion, net;
        bool refund;
    } cases[] = {
        {"discounts beyond the net", 10, 3, 8, -1, true},
        // Binary sums would leave -2.8e-17 here.
        {"discounted to nothing", 0.3, 0.1, 0.2, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the list without starting a new order. The discount and the promotion left from
        // the previous case are overwritten below, after the line is added.
        m_model->orderItemList.clear();
        add(c.price, 1);
        m_model->setOrderDiscount(c.orderDiscount);
        m_model->promotionDiscount = c.promotion;
        // No summary call comes first: the build has to work out the net from the current discount
        // and promotion by itself.
        const SalesOrderMainDTO order = m_model->buildSalesOrderMainDTO(0, *m_config, false);
        EXPECT_EQ(num(order.totalFAmount), c.net);
        EXPECT_EQ(order.isRefund, c.refund);
    }
}

// Unset user settings must end up as empty text in the document. In Qt a null QString equals an
// empty one, so these checks accept both.
TEST_F(OrderDocumentTest, WithoutALoggedInUserTheUserFieldsAreEmptyTexts)
{
    m_options->authSettings.userCode.reset();
    m_options->authSettings.userName.reset();
    add(1, 1);
    const SalesOrderMainDTO order = m_model->buildSalesOrderMainDTO(0, *m_config, false);
    EXPECT_EQ(order.maker, QString());
    EXPECT_EQ(order.submitter, QString());
    EXPECT_EQ(order.makerName, QString());
}

} // namespace order_document_test
} // namespace
