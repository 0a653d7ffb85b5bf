#pragma once

#include "data/business/ar_pay_activity_brief.h"
#include "data/business/sales_order_dto.h"

// How the detail panel signs an order's figures: a refund order (orderType
// 5) is stored negative and shown positive.
namespace OrderFigures {

int panelSign(const SalesOrderMainDTO &order);
// A change payment of a sale and any other payment of a refund order are
// shown turned round.
int paymentSign(const ArPayActivityBrief &payment, const SalesOrderMainDTO &order);
bool isChange(const ArPayActivityBrief &payment);
// sign × (payAmount + cashOut) as money, in parentheses for change.
QString paymentText(const ArPayActivityBrief &payment, const SalesOrderMainDTO &order);
// The sum of the order's own, order and promotion discounts.
double discountSum(const SalesOrderMainDTO &order);

} // namespace OrderFigures
