#pragma once

#include "data/business/ar_need_bill_local.h"
#include "data/business/sales_order_local.h"
#include "provider/db_data_provider.h"
#include "startup/infra_global.h"
#include "support/await_task.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"

#include <gtest/gtest.h>

#include <QString>

// A paid sale of department D1 as this till stores it: the order with its
// lines, one receivable bill and the bill's payments, the coupon's among
// them. Amounts are in the currency; each line's amount is rounded to cents.
class PaidOrderBuilder {
public:
    static constexpr const char *couponCode = "COUPON";

    PaidOrderBuilder(QString id, QString code) : m_id(std::move(id)), m_code(std::move(code)) {}

    // `quantity` at `price`, less the line's own `discount`.
    PaidOrderBuilder &line(double quantity, double price, double discount = 0, Json extra = Json::object())
    {
        const double billed = NumberRounding::toMoney(quantity * price);
        Json row = {{"orderSubID", qint64(m_lines.size() + 1)},
                    {"materialCode", QStringLiteral("P%1").arg(m_lines.size() + 1).toStdString()},
                    {"materialName", QStringLiteral("Item %1").arg(m_lines.size() + 1).toStdString()},
                    {"unitName", "EA"},
                    {"quantity", quantity},
                    {"billPrice", price},
                    {"price", price},
                    {"billAmount", billed},
                    {"deductAmount", discount},
                    {"fAmount", NumberRounding::toMoney(billed - discount)},
                    {"gstRate", 10.0},
                    {"voidFlag", false}};
        row.update(extra);
        m_lines.push_back(row);
        return *this;
    }
    // A weighed line: the weight kept to grams.
    PaidOrderBuilder &scaleLine(double weight, double price, double discount = 0)
    {
        return line(NumberRounding::toPrecision(weight, 3), price, discount, {{"scalable", true}});
    }
    // A line taken off the sale: it stays on the order and counts nowhere.
    PaidOrderBuilder &voidLine(double quantity, double price)
    {
        return line(quantity, price, 0, {{"voidFlag", true}});
    }
    // Of what was paid, `amount` was paid with the coupon method.
    PaidOrderBuilder &coupon(double amount)
    {
        m_coupon = amount;
        return *this;
    }
    // The line numbered `subId` has had `quantity` returned before.
    PaidOrderBuilder &returned(qint64 subId, double quantity)
    {
        m_lines.at(std::size_t(subId - 1))["eReturnStockQuantity"] = quantity;
        return *this;
    }
    // What was paid in all; the whole total unless given (a lay-by pays less).
    PaidOrderBuilder &paid(double amount)
    {
        m_paid = amount;
        return *this;
    }

    // What the lines that are not void come to.
    double total() const
    {
        Decimal sum;
        for (const Json &row : m_lines)
            if (!row.at("voidFlag").get<bool>())
                sum += BrannixNum::toDigitDecimal(row.at("fAmount").get<double>());
        return sum.toDouble();
    }
    double paidAmount() const { return m_paid.value_or(total()); }
    double couponAmount() const { return m_coupon; }

    Json order() const
    {
        Decimal billed;
        for (const Json &row : m_lines)
            if (!row.at("voidFlag").get<bool>())
                billed += BrannixNum::toDigitDecimal(row.at("billAmount").get<double>());
        return {{"clientOrderMainID", m_id.toStdString()},
                {"orderCode", m_code.toStdString()},
                {"deptCode", "D1"},
                {"cancelFlag", false},
                {"holdOrderFlag", 0},
                {"orderType", 1},
                {"billDate", "2024-03-05"},
                {"localBillTime", "2024-03-05T10:00:00.000"},
                {"makeTime", "2024-03-05T09:00:00.000Z"},
                {"makerName", "Ann"},
                {"machineID", "M1"},
                {"cusCode", "C1"},
                {"cusName", "Bea Brown"},
                {"billCode", "1220"},
                {"totalBillAmount", billed.toDouble()},
                {"totalFAmount", total()},
                {"eAccountedCount", 1},
                {"eAccountedAmount", paidAmount()},
                {"ePayAmount", paidAmount()},
                {"initPaidAmount", paidAmount()},
                {"items", m_lines}};
    }

    // The order's bill with a coupon payment (when there is one) and the rest in cash.
    Json bill() const
    {
        Json payments = Json::array();
        if (!consideredAsZero(m_coupon))
            payments.push_back({{"payActivityID", 1}, {"ssCode", couponCode}, {"payAmount", m_coupon}});
        const double cash = NumberRounding::toMoney(paidAmount() - m_coupon);
        if (!consideredAsZero(cash))
            payments.push_back({{"payActivityID", 2}, {"ssCode", "CASH"}, {"payAmount", cash}});
        return {{"clientNeedBillID", ("B-" + m_code).toStdString()},
                {"needBillCode", ("INV-" + m_code).toStdString()},
                {"deptCode", "D1"},
                {"referBillCode", "1220"},
                {"referMainCode", m_code.toStdString()},
                {"cusCode", "C1"},
                {"billAmount", total()},
                {"ePayAmount", paidAmount()},
                {"localBillTime", "2024-03-05T10:05:00.000"},
                {"billDate", "2024-03-05"},
                {"payActivities", payments}};
    }

    // The order and its bill into the shop's database.
    void store() const
    {
        const QList<SalesOrderLocal> orders{SalesOrderLocal::fromDTO(SalesOrderMainDTO::fromJson(order()))};
        ASSERT_EQ(awaitTask(dbDataProvider().addList<SalesOrderLocal>(orders)), 1);
        const QList<ArNeedBillLocal> bills{ArNeedBillLocal::fromDTO(ArNeedBillDTO::fromJson(bill()))};
        ASSERT_EQ(awaitTask(dbDataProvider().addList<ArNeedBillLocal>(bills)), 1);
    }

    // The payment method the coupon payments are made with.
    static Json couponMethod()
    {
        return {{"ssCode", couponCode}, {"ssName", "Coupon"}, {"kind", 3}, {"linkToDevice", 8}};
    }

private:
    QString m_id;
    QString m_code;
    Json m_lines = Json::array();
    double m_coupon = 0;
    std::optional<double> m_paid;
};
