/*
 * Checks which order lines join a given line in a family price request, and how the request is
 * filled. One order of eight lines serves all cases, and getAgreementParam is called for one line
 * at a time. Results are compared by row number, in order.
 */
#include "support/sales/sales_home_fixture.h"

#include <gtest/gtest.h>

namespace {
namespace home_agreement_price_test {

// The number becomes both the line's ID and its variant, so familyLine(9, 1) has variant V9 and
// appears as row 9. The defaults give an ordinary, unvoided line of family 7.
OrderLine familyLine(qint64 number, double quantity, qint64 sellKind = 1, bool voided = false,
                     qint64 family = 7)
{
    auto line = std::make_shared<SalesOrderItemDTO>();
    line->orderSubID = number;
    line->matInCode = QStringLiteral("V%1").arg(number);
    line->unitCode = QStringLiteral("EA");
    line->quantity = JsonNumber(quantity);
    line->sellKind = sellKind;
    line->voidFlag = voided;
    line->familyPromotionID = family;
    return line;
}

QList<qint64> rowsOf(const SellBillPriceMainReq &request)
{
    // A missing item list reads as an empty one.
    QList<qint64> rows;
    for (const SellBillPriceItemReq &item : request.items.value_or(QList<SellBillPriceItemReq>()))
        rows.append(item.rowId.value_or(0));
    return rows;
}

class HomeAgreementPriceTest : public SalesHomeFixture {};

TEST_F(HomeAgreementPriceTest, AFamilyRequestCarriesOnlyTheLinesThatPriceTogether)
{
    // 1 ordinary, 2 reward, 3 by hand, 4 scale-priced, 5 voided, 6 a refund,
    // 7 of another family, 8 ordinary.
    order().orderItemList = {familyLine(1, 2),          familyLine(2, 1, 2),
                             familyLine(3, 1, 3),       familyLine(4, 1, 4),
                             familyLine(5, 1, 1, true), familyLine(6, -1),
                             familyLine(7, 1, 1, false, 8), familyLine(8, 1)};
    struct Case {
        const char *name;
        OrderLine line;
        double quantity;
        QList<qint64> rows;
    };
    const std::vector<Case> cases{
        {"a new ordinary line last", familyLine(9, 1), 1, {1, 8, 9}},
        {"a line of the order is not its own partner", order().orderItemList[7], 1, {1, 8}},
        {"a refund line prices with refunds", familyLine(9, -2), -2, {6, 9}},
        {"a hand-priced line sends only its partners", familyLine(9, 1, 3), 1, {1, 8}},
        {"a reward line goes alone", familyLine(9, 1, 2), 1, {9}},
        {"no variant is an empty request", [] {
             // Family and quantity stay valid, so the missing variant alone empties the request.
             OrderLine l = familyLine(9, 1);
             l->matInCode.reset();
             return l;
         }(), 1, {}},
        {"quantity 0 on both sides is an empty request", familyLine(9, 0), 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SellBillPriceMainReq request = home->getAgreementParam(c.quantity, *c.line);
        EXPECT_EQ(rowsOf(request), c.rows);
    }
    const SellBillPriceMainReq request = home->getAgreementParam(-2, *familyLine(9, -2));
    ASSERT_TRUE(request.items);
    // The last item is the refund line itself, and its quantity goes out without the sign: -2 is
    // sent as 2.
    EXPECT_DOUBLE_EQ(request.items->last().quantity.value_or(0), 2);
    EXPECT_EQ(request.familyPromotionID, 7);
}

} // namespace home_agreement_price_test
} // namespace
