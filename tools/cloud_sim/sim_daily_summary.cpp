/*
 * Computes a sales report for a period from uploaded orders, payment bills and cash floats, with
 * the help of the category, settlement and product rows. Calculator first indexes those rows and
 * what each order was paid, then runs over the documents twice: for the period asked, and for the
 * equally long one just before it, from which the percentage changes come. Sums are kept as
 * Decimal and become JSON numbers only on output. Calculator refers to the documents without
 * copying them, so they must outlive it.
 */
#include "sim_daily_summary.h"

#include "common/pos_error.h"
#include "sim_http.h"
#include "utils/decimal.h"
#include "utils/time/time_text.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace {
namespace daily_summary {

using SimHttp::text;

// Going through the decimal text gives the double nearest to the printed value.
Json numberOf(const Decimal &value)
{
    return value.toString().toDouble();
}

// Flags may come as a boolean or as a number, where anything but 0 is set. A text counts as not
// set, even "true" or "1".
bool truthy(const Json &json, const char *key)
{
    const auto found = json.find(key);
    if (found == json.end() || found->is_null())
        return false;
    if (found->is_boolean())
        return found->get<bool>();
    return found->is_number() && found->get<double>() != 0;
}

// Tells an uploaded 0 from a missing figure: the 0 is used as it stands, while only a missing one
// is replaced by a computed value.
bool present(const Json &json, const char *key)
{
    const auto found = json.find(key);
    return found != json.end() && !found->is_null();
}

// A payment line that takes cash out of the drawer pays no order.
constexpr qint64 cashOutFlag = 4;

std::optional<qint64> secondOf(const QString &time)
{
    if (time.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<QDateTime> instant = TimeText::tryParse(time, TimeText::Zoneless::Local);
    if (!instant)
        return std::nullopt;
    // Whole seconds are compared, so a period ending at 23:59:59 also takes in a bill made half a
    // second later.
    return instant->toSecsSinceEpoch();
}

// Both ends of the period belong to it. An empty department, machine or operator lets every row
// through.
struct Filter {
    QString dept;
    QString machine;
    QString operatorCode;
    qint64 from = 0;
    qint64 to = 0;

    bool matches(const QString &time, const QString &rowDept, const QString &rowMachine,
                 const QString &rowOperator) const
    {
        // A row whose time is missing or does not parse belongs to no period and drops out of the
        // figures.
        const std::optional<qint64> second = secondOf(time);
        if (!second || *second < from || *second > to)
            return false;
        if (!dept.isEmpty() && rowDept != dept)
            return false;
        if (!machine.isEmpty() && rowMachine != machine)
            return false;
        return operatorCode.isEmpty() || rowOperator == operatorCode;
    }
};

// Categories in the order first met.
struct SortTotals {
    QStringList order;
    QHash<QString, QString> names;
    QHash<QString, Decimal> quantity;
    QHash<QString, Decimal> amount;

    void add(const QString &code, const QString &name, const Decimal &qty, const Decimal &money)
    {
        // Must come before the sums below, because indexing a QHash inserts the key and the
        // category would then never get into the order. The name met first is kept.
        if (!quantity.contains(code)) {
            order.append(code);
            names.insert(code, name);
        }
        quantity[code] += qty;
        amount[code] += money;
    }

    Json toJson() const
    {
        Json list = Json::array();
        for (const QString &code : order)
            list.push_back(Json{{"materialSortCode", code},
                                {"materialSortName", names.value(code)},
                                {"quantity", numberOf(quantity.value(code))},
                                {"amount", numberOf(amount.value(code))}});
        return list;
    }
};

// Besides the finished JSON, the three figures that are compared between periods are kept in exact
// form, so the percentages are not computed from doubles.
struct PeriodFigures {
    Json figures = Json::object();
    Decimal totalSales;
    qint64 transactions = 0;
    Decimal averageSales;
};

// The values index the array of sums in addPayments, so a new one needs a larger array there.
enum class Bucket { eftpos, giftCard, deposit, creditNotes, account, cash, other };

// The device link is tested before the kind, so a settlement with link 2 and kind 1 counts as a
// gift card and not as cash. A null pointer, for a code without a settlement row, falls under
// other.
Bucket bucketOf(const Json *settlement)
{
    if (!settlement)
        return Bucket::other;
    const qint64 link = qint64(SimHttp::number(*settlement, "linkToDevice"));
    const qint64 kind = qint64(SimHttp::number(*settlement, "kind"));
    if (link == 1 || link == 12)
        return Bucket::eftpos;
    if (link == 2)
        return Bucket::giftCard;
    if (link == 7)
        return Bucket::deposit;
    if (kind == 8)
        return Bucket::creditNotes;
    if (kind == 6)
        return Bucket::account;
    if (kind >= 1 && kind <= 3)
        return Bucket::cash;
    return Bucket::other;
}

class Calculator {
public:
    explicit Calculator(const SimDailySummary::Documents &documents)
        : m_documents(documents)
    {
        for (const QByteArray &row : documents.materialSorts) {
            const Json sort = PosJson::parse(row);
            m_parents.insert(text(sort, "materialSortCode"), text(sort, "parentCode"));
            m_sortNames.insert(text(sort, "materialSortCode"), text(sort, "materialSortName"));
        }
        for (const QByteArray &row : documents.settlements) {
            const Json settlement = PosJson::parse(row);
            m_settlements.insert(text(settlement, "ssCode"), settlement);
        }
        // What each order was paid by its payment bills, cash out apart, for
        // the uploads that carry no ePayAmount.
        for (const QByteArray &row : documents.payments) {
            const Json bill = PosJson::parse(row);
            const auto req = bill.find("paymentReq");
            if (req == bill.end() || !req->is_object())
                continue;
            const auto items = req->find("paymentItems");
            if (items == req->end() || !items->is_array())
                continue;
            // Several bills for one order add up: 60 and 40 give 100. No period filter applies
            // here, so a payment made after the report's end still lowers the order's open
            // balance.
            Decimal &paid = m_paidByOrder[text(bill, "clientOrderMainID")];
            for (const Json &line : *items)
                if (SimHttp::number(line, "paymentFlag") != cashOutFlag)
                    paid += SimHttp::decimal(line, "payAmount");
        }
        for (const QByteArray &row : documents.products) {
            const Json product = PosJson::parse(row);
            m_productSorts.insert(text(product, "materialCode"), text(product, "materialSortCode"));
        }
    }

    // Makes one pass over the orders and then has addPayments fill in the money side. It changes
    // no member, so it can be called for one period after another.
    PeriodFigures period(const Filter &filter) const
    {
        PeriodFigures result;
        Json &out = result.figures;
        Decimal totalSales, salesRefund, gst, itemDiscount, dollarDiscount, voucher, points;
        Decimal layBy, layByPaid, balance, voidQty, voidAmount;
        qint64 sales = 0;
        qint64 refunds = 0;
        SortTotals fine;
        SortTotals roots;
        for (const QByteArray &row : m_documents.orders) {
            const Json order = PosJson::parse(row);
            // Cancelled orders and orders on hold are neither sales nor refunds and add to no
            // figure.
            if (truthy(order, "cancelFlag") || SimHttp::number(order, "holdOrderFlag") != 0)
                continue;
            if (!filter.matches(text(order, "localBillTime"), text(order, "deptCode"), text(order, "machineID"),
                                text(order, "maker")))
                continue;
            const Decimal total = SimHttp::decimal(order, "totalFAmount");
            // An order totalling exactly 0 counts as a sale. GST, lay-by and open balance are
            // taken from sales alone, while the discounts and item lines further down are summed
            // for refunds as well.
            const bool sale = total.sign() >= 0;
            if (sale) {
                ++sales;
                totalSales += total;
                gst += present(order, "totalGSTAmount") ? SimHttp::decimal(order, "totalGSTAmount") : SimDailySummary::linesGst(order);
                const Decimal paid = present(order, "ePayAmount")
                                         ? SimHttp::decimal(order, "ePayAmount")
                                         : m_paidByOrder.value(text(order, "clientOrderMainID"));
                // A down payment other than zero is what marks an order as a lay-by.
                if (!SimHttp::decimal(order, "eDownPaymentAmount").isZero()) {
                    layBy += total;
                    layByPaid += paid;
                }
                // Only a shortfall counts. An order of 50 paid with 60 adds nothing, so it does
                // not hide what is still owed on another order.
                const Decimal open = total - paid;
                if (open.sign() > 0)
                    balance += open;
            } else {
                ++refunds;
                salesRefund += total;
            }
            itemDiscount += SimHttp::decimal(order, "totalDeductAmount");
            dollarDiscount += SimHttp::decimal(order, "orderDiscount");
            voucher += SimHttp::decimal(order, "totalVoucherAmount");
            points += SimHttp::decimal(order, "totalPointsEqAmount");
            const auto items = order.find("items");
            if (items == order.end() || !items->is_array())
                continue;
            for (const Json &line : *items) {
                const Decimal quantity = SimHttp::decimal(line, "quantity");
                const Decimal amount = SimHttp::decimal(line, "fAmount");
                if (truthy(line, "voidFlag")) {
                    // Void quantities and amounts are summed by size, so lines of 2 and -3 give 5
                    // and do not cancel out.
                    voidQty += quantity.sign() < 0 ? -quantity : quantity;
                    voidAmount += amount.sign() < 0 ? -amount : amount;
                }
                QString code = text(line, "materialSortCode");
                // The line's own category comes first, then that of its product row. If neither is
                // known, the code stays empty and such lines share one entry.
                if (code.isEmpty())
                    code = m_productSorts.value(text(line, "materialCode"));
                QString name = text(line, "materialSortName");
                if (name.isEmpty())
                    name = m_sortNames.value(code);
                fine.add(code, name, quantity, amount);
                const QString root = rootOf(code);
                // The line's own name is used for the root only when no category row gives it one.
                roots.add(root, m_sortNames.value(root, name), quantity, amount);
            }
        }
        // The refund total is negative, so adding it lowers the figure: 500 and -80 give 420. With
        // 10 in points and 5 in vouchers, the net sales below are 405. The item and order
        // discounts are reported but not deducted here.
        const Decimal subtotal = totalSales + salesRefund;
        result.totalSales = totalSales;
        result.transactions = sales + refunds;
        // Refunds do not enter the average: three sales of 100 in total give 33.33. Without a sale
        // it is 0, which also avoids a division by zero.
        result.averageSales = sales == 0 ? Decimal() : totalSales.roundedQuotient(Decimal(sales), 2);
        out["totalSales"] = numberOf(totalSales);
        out["layBySales"] = numberOf(layBy);
        out["salesRefund"] = numberOf(salesRefund);
        out["gstCollected"] = numberOf(gst);
        out["excludeGSTTotalSales"] = numberOf(totalSales - gst);
        out["redeemPoints"] = numberOf(points);
        out["itemDiscount"] = numberOf(itemDiscount);
        // The cloud spells these keys so.
        out["dollorDiscount"] = numberOf(dollarDiscount);
        out["voucherDiscount"] = numberOf(voucher);
        out["salesSubtotal"] = numberOf(subtotal);
        out["totalNetSales"] = numberOf(subtotal - points - voucher);
        out["totalTransactions"] = result.transactions;
        out["averageSales"] = numberOf(result.averageSales);
        out["salesBalance"] = numberOf(balance);
        out["settledSales"] = numberOf(totalSales - balance);
        out["labySettledAmount"] = numberOf(layByPaid);
        out["voidItemQty"] = numberOf(voidQty);
        out["voidItemFAmount"] = numberOf(voidAmount);
        out["materialSorts"] = fine.toJson();
        out["rootMaterialSorts"] = roots.toJson();
        // The same filter is applied to the payments' own time, machine and operator, so a payment
        // counts in the period it was made in, even for an order from an earlier one.
        addPayments(filter, out);
        return result;
    }

private:
    QString rootOf(QString code) const
    {
        // A loop in the parents stops where it closes.
        QStringList seen;
        // A code without a parent, or one not listed, is its own root. If A has parent B and B has
        // parent A, starting at A visits A and B, returns to A and stops there.
        while (!m_parents.value(code).isEmpty() && !seen.contains(code)) {
            seen.append(code);
            code = m_parents.value(code);
        }
        return code;
    }

    void addPayments(const Filter &filter, Json &out) const
    {
        QStringList order;
        QHash<QString, QString> names;
        QHash<QString, Decimal> amounts;
        QHash<QString, qint64> bills;
        // One sum for each value of Bucket.
        Decimal buckets[7];
        Decimal rounding, received, cashOut;
        for (const QByteArray &row : m_documents.payments) {
            const Json bill = PosJson::parse(row);
            const auto found = bill.find("paymentReq");
            if (found == bill.end() || !found->is_object())
                continue;
            const Json &req = *found;
            if (!filter.matches(text(req, "localBillTime"), text(req, "deptCode"), text(req, "machineID"),
                                text(req, "operateUserCode")))
                continue;
            const auto items = req.find("paymentItems");
            if (items == req.end() || !items->is_array())
                continue;
            // Counts a bill once for each settlement code, even if it is split into two lines with
            // that code.
            QStringList inBill;
            for (const Json &line : *items) {
                const QString code = text(line, "ssCode");
                const Decimal amount = SimHttp::decimal(line, "payAmount");
                // Taken before any sorting, so it covers every line. Each line then goes either to
                // the rounding or to one bucket, and together these add up to the amount received.
                received += amount;
                cashOut += SimHttp::decimal(line, "cashOut");
                const auto settlement = m_settlements.constFind(code);
                // The map is not changed after construction, so a pointer into it stays valid.
                const Json *method = settlement == m_settlements.cend() ? nullptr : &*settlement;
                // Has to precede the sum below, which would insert the code. The name on the line
                // wins over the one in the settlement row.
                if (!amounts.contains(code)) {
                    order.append(code);
                    const QString name = text(line, "ssName");
                    names.insert(code, !name.isEmpty() || !method ? name : text(*method, "ssName"));
                }
                amounts[code] += amount;
                if (!inBill.contains(code)) {
                    inBill.append(code);
                    ++bills[code];
                }
                // Rounding lines are in the settlement's amount and count by now, but are kept out
                // of the buckets, so the cash figure is free of rounding.
                if (SimHttp::number(line, "paymentFlag") == 2) {
                    rounding += amount;
                    continue;
                }
                buckets[int(bucketOf(method))] += amount;
            }
        }
        Json list = Json::array();
        for (const QString &code : order)
            list.push_back(Json{{"ssCode", code},
                                {"ssName", names.value(code)},
                                {"payAmount", numberOf(amounts.value(code))},
                                {"orderCount", bills.value(code)}});
        out["payments"] = list;
        out["roundingPayment"] = numberOf(rounding);
        out["eftPOSPayment"] = numberOf(buckets[int(Bucket::eftpos)]);
        out["giftCardPayment"] = numberOf(buckets[int(Bucket::giftCard)]);
        out["depositPayment"] = numberOf(buckets[int(Bucket::deposit)]);
        out["creditNotesPayment"] = numberOf(buckets[int(Bucket::creditNotes)]);
        out["acctPayment"] = numberOf(buckets[int(Bucket::account)]);
        out["cashPayment"] = numberOf(buckets[int(Bucket::cash)]);
        out["otherPayment"] = numberOf(buckets[int(Bucket::other)]);
        out["totalReceived"] = numberOf(received);
        const Decimal cash = buckets[int(Bucket::cash)];
        out["cashReceived"] = numberOf(cash);

        Decimal floatIn, floatOut;
        for (const QByteArray &row : m_documents.cashFloats) {
            const Json cashFloat = PosJson::parse(row);
            // Floats are matched by their own time and user, independently of orders and payments.
            if (!filter.matches(text(cashFloat, "opDate"), text(cashFloat, "deptCode"), text(cashFloat, "machineID"),
                                text(cashFloat, "opUser")))
                continue;
            floatIn += SimHttp::decimal(cashFloat, "cashIn");
            floatOut += SimHttp::decimal(cashFloat, "cashOut");
        }
        out["cashFloatIn"] = numberOf(floatIn);
        out["cashFloatOut"] = numberOf(floatOut);
        // With 300 in cash payments, 100 put in, 50 taken out and 20 handed out as cash out, the
        // drawer holds 330.
        out["cashInDrawer"] = numberOf(cash + floatIn - floatOut - cashOut);
    }

    const SimDailySummary::Documents &m_documents;
    QHash<QString, Decimal> m_paidByOrder;
    QHash<QString, QString> m_parents;
    QHash<QString, QString> m_sortNames;
    QHash<QString, Json> m_settlements;
    QHash<QString, QString> m_productSorts;
};

// (current − previous) ÷ |previous| × 100 at two places; absent after a
// previous period of nothing.
Json changeOf(const Decimal &current, const Decimal &previous)
{
    if (previous.isZero())
        return nullptr;
    // Multiplying first leaves a single rounding at the end: from 120 to 150 is 3000 ÷ 120, so 25.
    // Dividing by the size of the earlier figure keeps a rise positive: from -50 to 50 gives 200.
    const Decimal change = (current - previous) * Decimal(qint64(100));
    const Decimal base = previous.sign() < 0 ? -previous : previous;
    return numberOf(change.roundedQuotient(base, 2));
}

Json computeSummary(const SimDailySummary::Documents &documents, const Json &query)
{
    const std::optional<qint64> from = secondOf(text(query, "startReportDate"));
    const std::optional<qint64> to = secondOf(text(query, "endReportDate"));
    // Also stops a period that ends before it starts. One that starts and ends in the same second
    // is valid.
    if (!from || !to || *to < *from)
        throw PosError(QStringLiteral("The report period %1 to %2 does not read.")
                           .arg(text(query, "startReportDate"), text(query, "endReportDate")));
    Filter current{text(query, "deptCode"), text(query, "machineID"), text(query, "operator"), *from, *to};
    Filter previous = current;
    // Both ends are included, hence the 1: a period from 1000 to 1099 has 100 seconds, and the one
    // before it runs from 900 to 999, with neither a gap nor an overlap.
    const qint64 length = *to - *from + 1;
    previous.from = *from - length;
    previous.to = *from - 1;

    const Calculator calculator(documents);
    const PeriodFigures now = calculator.period(current);
    const PeriodFigures before = calculator.period(previous);
    Json summary = now.figures;
    // No document of the terminal carries these.
    for (const char *key : {"remissionPayment", "toPayablePayment", "memberDeposit", "giftCardSales"})
        summary[key] = 0.0;
    summary["periodTotalSales"] = numberOf(now.totalSales);
    summary["periodOrderCnt"] = now.transactions;
    summary["periodAverageSales"] = numberOf(now.averageSales);
    summary["periodTotalSalesPercent"] = changeOf(now.totalSales, before.totalSales);
    summary["periodOrderCntPercent"] = changeOf(Decimal(now.transactions), Decimal(before.transactions));
    summary["periodAverageSalesPercent"] = changeOf(now.averageSales, before.averageSales);
    return summary;
}

} // namespace daily_summary
} // namespace

namespace SimDailySummary {

Json compute(const Documents &documents, const Json &query)
{
    return daily_summary::computeSummary(documents, query);
}

} // namespace SimDailySummary

// Stands in for an order's missing GST total. An order without an item list gives 0.
Decimal SimDailySummary::linesGst(const Json &order)
{
    Decimal gst;
    const auto items = order.find("items");
    if (items != order.end() && items->is_array())
        for (const Json &line : *items)
            gst += SimHttp::decimal(line, "gstAmount");
    return gst;
}
