#pragma once

#include "data/common/table_define.h"

#include <QDate>
#include <QString>

#include <vector>

// The sales-order benchmark's shop: 50,000 orders of department D1 over the
// 120 days up to `today`, 400,000 lines, 60,000 bills and 80,000 payments,
// 500 customers, written through the data layer's own rows; the same every
// run (one seed).
namespace SalesOrderShop {

constexpr int kOrders = 50000;
constexpr int kLinesPerOrder = 8;
constexpr int kBills = 60000;
constexpr int kPayments = 80000;
constexpr int kCustomers = 500;
constexpr int kDays = 120;

std::vector<TableDefine> tableDefines();
// The text of the bench_meta row "shape" of a filled file.
QString shape();
// Fills the open database and records its shape.
void fill(const QDate &today);

} // namespace SalesOrderShop
