/*
 * Builds a repeatable set of sales orders with their bills and payments in memory, then writes it
 * through the project's data provider. Payment methods and customers are stored first, and each
 * order then yields its lines, one or two bills, and one or two payments per bill, linked by the
 * codes they share. One random generator feeds all of it, so the order of the draws is part of the
 * data. The shape text is stored after the rows.
 */
#include "support/sales_order_generator.h"

#include "support/run_on_loop.h"

#include "data/basic/customer_brief.h"
#include "data/basic/dept_user_brief.h"
#include "data/products/material_brief.h"
#include "data/basic/settlement_brief.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/payment_bill_req.h"
#include "data/business/sales_order_local.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/business/sales_payment_bill_req.h"
#include "provider/db_data_provider.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"

#include <cstdio>
#include <random>

namespace SalesOrderShop {

namespace {

// The fill loop and the random picks both use a literal 4, which has to match the number of
// entries here.
const char *const s_methods[] = {"CASH", "CARD", "EFT", "GIFT"};

// Stores the rows in slices, waiting for each before sending the next: 12,000 rows go as 5,000,
// 5,000 and 2,000. An empty list sends nothing.
template<typename T> void addAll(const QList<T> &rows)
{
    constexpr int kBatch = 5000;
    for (int at = 0; at < rows.size(); at += kBatch)
        BenchLoop::runOnLoop(dbDataProvider().addList<T>(rows.mid(at, kBatch)));
}

// Numbers start at 1 and are padded to seven digits: i = 0 gives SO-0000001.
QString orderCode(int i) { return QStringLiteral("SO-%1").arg(i + 1, 7, 10, QLatin1Char('0')); }

} // namespace

// The fill writes no rows for MaterialBrief or DeptUserBrief; the other five tables get theirs
// from it.
std::vector<TableDefine> tableDefines()
{
    return {SalesOrderLocal::tableDefine(),  ArNeedBillLocal::tableDefine(), SalesPaymentLocal::tableDefine(),
            CustomerBrief::tableDefine(),    SettlementBrief::tableDefine(), MaterialBrief::tableDefine(),
            DeptUserBrief::tableDefine()};
}

// Names the data by its seed and counts. The seed here is a literal that must follow the one in
// fill, and a change to how rows are made shows only if the version text changes too. The text
// goes into SQL between single quotes, so it may not contain one.
QString shape()
{
    return QStringLiteral("sales orders v1 seed 17 %1 %2 %3 %4").arg(kOrders).arg(kLinesPerOrder).arg(kBills).arg(kPayments);
}

void fill(const QDate &today)
{
    // The generator's sequence is fixed by the C++ standard, and plain remainders are used in
    // place of the library's distributions, whose results differ between implementations. An
    // added, removed or moved draw changes all the data after it.
    std::mt19937_64 random(17);
    QList<SettlementBrief> methods;
    for (int i = 0; i < 4; ++i)
        methods.append(SettlementBrief::fromJson({{"ssCode", s_methods[i]}, {"ssName", s_methods[i]}, {"kind", 3}}));
    addAll(methods);

    QList<CustomerBrief> customers;
    for (int i = 0; i < kCustomers; ++i) {
        // Every 25th customer, from 0, gets the other name, so that name matches one in 25.
        const QString name = i % 25 == 0 ? QStringLiteral("Harbour Trading %1").arg(i) : QStringLiteral("Customer %1").arg(i);
        customers.append(CustomerBrief::fromJson({{"cusCode", QStringLiteral("C%1").arg(i).toStdString()},
                                                  {"clientCusID", QStringLiteral("CID%1").arg(i).toStdString()},
                                                  {"cusName", name.toStdString()}}));
    }
    addAll(customers);

    // Orders the newest first; the first 10,000 have a second bill, and the
    // first 20,000 bills a second payment.
    QList<SalesOrderLocal> orders;
    QList<ArNeedBillLocal> bills;
    QList<SalesPaymentLocal> payments;
    // One bill per order plus these extra ones makes kBills in all, as long as kBills lies between
    // kOrders and twice that.
    const int secondBills = kBills - kOrders;
    for (int i = 0; i < kOrders; ++i) {
        // Spreads the orders evenly over kDays back from today: order 0 is today's, and the one
        // halfway through the list is about kDays / 2 days old. The product is widened to 64 bits
        // before the division.
        const QDate day = today.addDays(-qint64(i) * kDays / kOrders);
        // Times run from 08:00 to 17:59 and repeat every 600 orders: i = 725 leaves 125, two hours
        // and five minutes on, so 10:05.
        const QString time = day.toString(Qt::ISODate) + QStringLiteral("T%1:%2:00.000")
                                                              .arg(8 + (i % 600) / 60, 2, 10, QLatin1Char('0'))
                                                              .arg(i % 60, 2, 10, QLatin1Char('0'));
        Json lines = Json::array();
        double total = 0;
        for (int l = 0; l < kLinesPerOrder; ++l) {
            // Prices run from 0.50 to 50.49, quantities from 1 to 3.
            const double price = double(50 + random() % 5000) / 100.0;
            const double quantity = double(1 + random() % 3);
            const double amount = NumberRounding::toMoney(price * quantity);
            total += amount;
            const std::string code = QStringLiteral("P%1").arg(random() % 20000).toStdString();
            lines.push_back({{"orderSubID", l + 1}, {"materialCode", code}, {"matInCode", code},
                             {"materialName", "Product " + code}, {"unitName", "EA"}, {"quantity", quantity},
                             {"billPrice", price}, {"price", price}, {"billAmount", amount}, {"fAmount", amount},
                             {"gstRate", 10.0}, {"voidFlag", false}});
        }
        // Rounded again because adding doubles can leave a tiny error in the sum.
        total = NumberRounding::toMoney(total);
        const int customer = int(random() % kCustomers);
        const QString code = orderCode(i);
        const int billCount = i < secondBills ? 2 : 1;
        // The order is paid in full: the accounted, paid and initial amounts all equal its total.
        // The customer's name is looked up by position, which works because customer i was
        // appended at index i.
        const Json order = {{"clientOrderMainID", QStringLiteral("C-%1").arg(i).toStdString()},
                            {"orderCode", code.toStdString()}, {"deptCode", "D1"}, {"cancelFlag", false},
                            {"holdOrderFlag", 0}, {"orderType", 1}, {"billDate", day.toString(Qt::ISODate).toStdString()},
                            {"localBillTime", time.toStdString()}, {"makerName", "Ann"}, {"machineID", "M1"},
                            {"cusCode", QStringLiteral("C%1").arg(customer).toStdString()},
                            {"cusName", customers.at(customer).cusName.value_or(QString()).toStdString()},
                            {"clientCusID", QStringLiteral("CID%1").arg(customer).toStdString()},
                            {"billCode", "1220"}, {"totalFAmount", total}, {"totalBillAmount", total},
                            {"eAccountedCount", billCount}, {"eAccountedAmount", total}, {"ePayAmount", total},
                            {"initPaidAmount", total}, {"items", lines}};
        orders.append(SalesOrderLocal::fromDTO(SalesOrderMainDTO::fromJson(order)));
        for (int b = 0; b < billCount; ++b) {
            const QString billCode = QStringLiteral("INV-%1-%2").arg(i).arg(b);
            // The second bill takes what the first one's rounded half leaves, not a half of its
            // own, so the two add up to the order's total.
            const double part = billCount == 1 ? total : NumberRounding::toMoney(b == 0 ? total / 2 : total - NumberRounding::toMoney(total / 2));
            // Read before this bill is appended, so the size is the bill's own index. One payment
            // per bill plus one more for each split bill gives kPayments.
            const bool split = bills.size() < kPayments - kBills;
            const QString first = QString::fromLatin1(s_methods[random() % 4]);
            // Drawn even when the bill is not split, so each bill uses two draws. It may equal the
            // first method.
            const QString second = QString::fromLatin1(s_methods[random() % 4]);
            ArNeedBillDTO bill = ArNeedBillDTO::fromJson(
                {{"clientNeedBillID", billCode.toStdString()}, {"needBillCode", billCode.toStdString()},
                 {"needType", 1}, {"deptCode", "D1"}, {"machineID", "M1"}, {"referBillCode", "1220"},
                 {"referMainCode", code.toStdString()}, {"cusCode", order.at("cusCode")}, {"billAmount", part},
                 {"ePayAmount", part}, {"localBillTime", time.toStdString()},
                 {"billDate", day.toString(Qt::ISODate).toStdString()}});
            // Each method is followed by a semicolon, the last one too: CASH;CARD; for a split
            // bill, CASH; for a single payment.
            bill.paymentMethods = split ? first + u';' + second + u';' : first + u';';
            bills.append(ArNeedBillLocal::fromDTO(bill));
            for (int p = 0; p < (split ? 2 : 1); ++p) {
                PaymentActivityDTO item;
                item.ssCode = p == 0 ? first : second;
                item.payAmount = split ? NumberRounding::toMoney(part / 2) : part;
                PaymentBillReq request;
                // Order, bill and payment index together keep the id unique: R-0-1-0 is the first
                // payment on INV-0-1, the second bill of order 0.
                request.requestID = QStringLiteral("R-%1-%2-%3").arg(i).arg(b).arg(p);
                request.needBillCode = billCode;
                request.paymentItems = QList<PaymentActivityDTO>{item};
                SalesPaymentBillReq stored;
                stored.paymentReq = request;
                payments.append(SalesPaymentLocal::fromRequest(QStringLiteral("D1"), std::nullopt, 2, stored));
            }
        }
    }
    addAll(orders);
    addAll(bills);
    addAll(payments);
    BenchLoop::runOnLoop(dbDataProvider().executeSql(
        QStringLiteral("CREATE TABLE IF NOT EXISTS bench_meta (key TEXT PRIMARY KEY, value TEXT)")));
    // Written after all the rows, so a fill that is stopped earlier does not record its shape. The
    // primary key lets a later fill replace the row instead of adding another.
    BenchLoop::runOnLoop(dbDataProvider().executeSql(
        QStringLiteral("INSERT OR REPLACE INTO bench_meta VALUES ('shape', '%1')").arg(shape())));
    std::fprintf(stderr, "sales orders bench data: %lld orders, %lld bills, %lld payments\n",
                 static_cast<long long>(orders.size()), static_cast<long long>(bills.size()),
                 static_cast<long long>(payments.size()));
}

} // namespace SalesOrderShop
