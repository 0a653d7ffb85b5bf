/*
 * Seeds one trading day through the terminal's own save, payment and push, then checks that the
 * daily report, its page, its printed ticket and the product history agree with sums taken
 * straight from the local database. The fixture's sell and seedDay write the documents, sqlFigures
 * and its filter builders recompute the figures in SQL, and the tests compare the two sides.
 * Amounts are compared as whole cents, rounded per document or line before summing, so
 * floating-point drift cannot decide a result. Seeding has to come first in a test, since both the
 * report and the SQL depend on the pushed documents and the pulled payment methods.
 */
#include "app/modules/report/report_fixture.h"

#include "data/business/cash_float_req.h"
#include "dataservices/cash_float_data_service.h"
#include "dataservices/sales_order_data_service.h"
#include "modules/product/productinfo/productinfo_controller.h"
#include "modules/report/report_page.h"
#include "modules/framework/tabs/drawer_host.h"
#include "modules/framework/tabs/slider_view.h"
#include "modules/sale/home/home_page.h"
#include "services/print/model/print_commands.h"
#include "services/print/transport/printer_access.h"
#include "common/app_folders.h"
#include "support/printer_sim/printer_sim_tickets.h"
#include "modules/report/widgets/summary_card.h"
#include "modules/report/widgets/summary_field_list.h"
#include "utils/text_tables.h"
#include "routes/app_routes.h"
#include "utils/number_extensions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <cmath>
#include <map>

namespace {
namespace report_documents_test {

// Cents, the way the test's SQL sums them: each document's amount rounded.
qint64 cents(const std::optional<JsonNumber> &value)
{
    // An absent value becomes 0, so this helper cannot tell a missing figure from a zero one.
    // Checks that care about the difference test has_value or the JSON key themselves.
    return value ? qRound64(value->toDouble() * 100) : 0;
}

// Whole cents as the ticket writes them: two decimals, no symbol.
QString decimals(qint64 cents)
{
    // The sign is taken off first and written once by hand. With -5 cents, -5 / 100 is 0 and would
    // lose the minus, while -5 % 100 would put it behind the point; this way the result is -0.05.
    const qint64 whole = std::abs(cents);
    // The remainder is padded to two digits with a zero, so 1205 cents give 12.05 and not 12.5.
    return QStringLiteral("%1%2.%3").arg(cents < 0 ? QStringLiteral("-") : QString()).arg(whole / 100).arg(whole % 100, 2, 10, QLatin1Char('0'));
}

// A printed line as the texts of its columns; a rule carries none.
struct TicketRow {
    // Blank runs are never stored, so a line of spaces gives a row with no texts at all. Code that
    // reads the first text has to allow for that.
    QStringList texts;
    bool rule = false;
    // Where the first column starts, in dots; -1 at the line's start.
    int x = -1;
};

// The ticket's rows: a line that only carries on the first column of a
// two-column row from the line's start (a label wrapped inside its
// twelfths) joins the row above.
QList<TicketRow> ticketRows(const Json &job)
{
    QList<TicketRow> rows;
    for (const Json &event : job.value("events", Json::array())) {
        // The job holds other events besides printed lines; they carry no row and are passed over.
        if (event.value("kind", std::string()) != "line")
            continue;
        TicketRow row;
        for (const Json &run : event.value("runs", Json::array())) {
            const QString text = PosJson::toQString(run.value("text", Json("")));
            if (text.trimmed().isEmpty())
                continue;
            // The start is taken from the first run that has visible text, not from leading
            // blanks. A run without a position leaves -1, which the join below treats like 0.
            if (row.texts.isEmpty())
                row.x = run.value("x", -1);
            row.texts.append(text);
        }
        // A rule is a single text of more than ten characters, all of them dashes. The length
        // limit keeps a short dash, such as an empty value, from being read as a rule.
        row.rule = row.texts.size() == 1 && row.texts.first().size() > 10 &&
                   row.texts.first().count(QLatin1Char('-')) == row.texts.first().size();
        // Joining needs a lone text at the left edge under a row of exactly two texts that also
        // starts there. The joined row still has two texts, so a label wrapped over three lines
        // keeps growing. A three-column payment row never takes in the line below it, and neither
        // does a rule.
        if (!row.rule && row.texts.size() == 1 && row.x <= 0 && !rows.isEmpty() && rows.last().texts.size() == 2 &&
            rows.last().x <= 0) {
            // The ticket breaks labels between words: the blank is the break.
            rows.last().texts.first() += u' ' + row.texts.first();
            continue;
        }
        rows.append(row);
    }
    // Trimming waits until the joins are done, and works on the finished texts, so labels and
    // values can be compared exactly with the expected strings.
    for (TicketRow &row : rows)
        for (QString &text : row.texts)
            text = text.trimmed();
    return rows;
}

// A day of the demo's department sold on this terminal's database through
// its own save and payment, then pushed: 14 orders on machines T1 and T2
// by users u1 and u2 (two of them refunds, one with a void pair), in the
// two first categories under S01 and the first under S02, paid in cash with
// change and rounding, by card and on account; two sales the day before,
// and a float in and out.
class ReportDocumentsTest : public ReportFixture {
protected:
    // One order and its payment. The id keys the order and, with the prefix P-, the payment
    // request; the time is an ISO string used for both documents, so they fall on the same day
    // under orderFilter and paymentFilter.
    struct Sale {
        QString id;
        QString time;
        QString machine;
        QString user;
        Json lines;
        QString method;
    };

    // A line of the demo product of the category: the cloud files a line
    // under its product's category.
    static Json line(const char *sort, double quantity, double price, bool isVoid = false)
    {
        // Only these three category codes are known; at() throws std::out_of_range for any other,
        // so a new category needs its product added here.
        const std::map<std::string, const char *> products{
            {"S0101", "P000001"}, {"S0102", "P000002"}, {"S0201", "P000005"}};
        // The amount follows the sign of the quantity, which is how refunds and voids become
        // negative. The tax is one eleventh of the amount, rounded to cents per line: 4.12 / 11 is
        // 0.3745 and is stored as 0.37.
        return Json{{"materialCode", products.at(sort)}, {"matInCode", products.at(sort)},
                    {"materialSortCode", sort}, {"materialSortName", sort},
                    {"quantity", quantity},      {"billPrice", price},       {"fAmount", quantity * price},
                    {"gstAmount", qRound64(quantity * price / 11 * 100) / 100.0}, {"voidFlag", isVoid}};
    }

    // Adds one amount field over the lines and rounds the sum to cents, which removes the drift of
    // adding doubles. A void line counts with its negative amount, so a void pair adds nothing.
    static double totalOf(const Json &lines, const char *key = "fAmount")
    {
        double total = 0;
        for (const Json &l : lines)
            total += l.at(key).get<double>();
        return qRound64(total * 100) / 100.0;
    }

    // Saves the order first and then pays it under the same id. It returns void because the fatal
    // assertions of GoogleTest leave the function with a plain return.
    void sell(const Sale &sale)
    {
        const double total = totalOf(sale.lines);
        Json order{{"clientOrderMainID", sale.id.toStdString()}, {"deptCode", "D001"},
                   {"billCode", "1220"},                         {"machineID", sale.machine.toStdString()},
                   {"maker", sale.user.toStdString()},           {"localBillTime", sale.time.toStdString()},
                   {"billDate", sale.time.toStdString()},        {"totalFAmount", total},
                   {"totalGSTAmount", totalOf(sale.lines, "gstAmount")}, {"items", sale.lines}};
        SalesOrderDataService orders;
        const auto saved = awaitTask(orders.commitSalesOrder(SalesOrderMainDTO::fromJson(order)));
        ASSERT_TRUE(saved.isSuccess()) << saved.message.toStdString();
        Json items = Json::array();
        // Only a positive cash total gets tendered money, change and rounding. A cash refund takes
        // the other branch and is paid back as one negative line with the exact total.
        if (sale.method == QLatin1String("CASH") && total > 0) {
            // Rounded to the 5 cents, paid with the next 10 up and the rest back.
            const double rounded = qRound64(total * 20) / 20.0;
            // For a total of 16.47 the rounded amount is 16.45 and the tendered one 20. That gives
            // a CASH line of 20, a CHANGE line of -3.55 and a ROUNDING line of -0.02.
            const double tendered = std::ceil(rounded / 10) * 10;
            items.push_back(Json{{"ssCode", "CASH"}, {"payAmount", tendered}, {"paymentFlag", 1}});
            // Comparing doubles exactly works here because total and rounded are each a whole
            // number divided once, so equal amounts are the same double. A cash sale of 20.00
            // therefore gets neither a change nor a rounding line.
            if (tendered != rounded)
                items.push_back(Json{{"ssCode", "CHANGE"}, {"payAmount", rounded - tendered}, {"paymentFlag", 1}});
            // The flag 2 marks the rounding line; the SQL below finds rounding by this flag and
            // not by the method's code.
            if (rounded != total)
                items.push_back(Json{{"ssCode", "ROUNDING"}, {"payAmount", qRound64((rounded - total) * 100) / 100.0}, {"paymentFlag", 2}});
        } else {
            items.push_back(Json{{"ssCode", sale.method.toStdString()}, {"payAmount", total}, {"paymentFlag", 1}});
        }
        // The paymentReq wrapper matters: the payment queries read the stored JSON under
        // $.paymentReq, including its own time, machine and user.
        const Json payment{{"paymentReq",
                            {{"requestID", ("P-" + sale.id).toStdString()}, {"deptCode", "D001"},
                             {"machineID", sale.machine.toStdString()}, {"operateUserCode", sale.user.toStdString()},
                             {"localBillTime", sale.time.toStdString()}, {"billDate", sale.time.toStdString()},
                             {"paymentItems", items}}}};
        const auto paid = awaitTask(orders.updatePayment(sale.id, SalesPaymentBillReq::fromJson(payment)));
        ASSERT_TRUE(paid.isSuccess()) << paid.message.toStdString();
    }

    // Fills the database, pushes it and pulls the payment methods. The spread of machines, users
    // and methods over the index i is what gives each filter of the tests its own result, so
    // changing one modulus shifts the expected coverage.
    void seedDay()
    {
        const char *const methods[] = {"CASH", "CARD", "ACCOUNT"};
        for (int i = 0; i < 14; ++i) {
            Sale sale;
            sale.id = QStringLiteral("D%1").arg(i);
            // Two orders per hour from 08:00 on: i = 5 gives 10:30 and the last one, i = 13, gives
            // 14:30.
            sale.time = QStringLiteral("2026-12-20T%1:%2:00.000").arg(8 + i / 2, 2, 10, QLatin1Char('0')).arg(i % 2 * 30, 2, 10, QLatin1Char('0'));
            sale.machine = i % 2 ? QStringLiteral("T2") : QStringLiteral("T1");
            // The same i % 3 picks user and method, so u2 has the cash orders (0, 3, 6, 9 and 12)
            // and u1 the card and account ones.
            sale.user = i % 3 == 0 ? QStringLiteral("u2") : QStringLiteral("u1");
            sale.method = QString::fromLatin1(methods[i % 3]);
            // The last two orders are refunds. Order 12 belongs to T1 and u2, order 13 to T2 and
            // u1, so the machine filter and the user filter each see one refund.
            const double sign = i >= 12 ? -1 : 1;
            // 4.12 leaves some cash totals off the 5 cents.
            sale.lines = Json::array({line("S0101", sign * (i % 3 + 1), 2.35), line("S0102", sign, 4.12)});
            // Orders 0, 4, 8 and 12 carry the second top-level category. They are all even, so T2
            // never sells it.
            if (i % 4 == 0)
                sale.lines.push_back(line("S0201", sign, 10.0));
            // The pair adds nothing to the order's total, but its second line counts as one voided
            // item of 3.00. The order is u1's on T2, so the report for u2 must show no voids.
            if (i == 5) {
                sale.lines.push_back(line("S0101", 1, 3.0));
                sale.lines.push_back(line("S0101", -1, 3.0, true));
            }
            sell(sale);
        }
        // One sale of 9.40 on T1 by u1 and one of 20.00 on T2 by u2. The comparison with the day
        // before divides by that day's sales, so every filter used needs a sale here.
        sell({QStringLiteral("B1"), QStringLiteral("2026-12-19T10:00:00.000"), QStringLiteral("T1"), QStringLiteral("u1"),
              Json::array({line("S0101", 4, 2.35)}), QStringLiteral("CARD")});
        sell({QStringLiteral("B2"), QStringLiteral("2026-12-19T15:00:00.000"), QStringLiteral("T2"), QStringLiteral("u2"),
              Json::array({line("S0201", 2, 10.0)}), QStringLiteral("CASH")});
        CashFloatDataService floats;
        // Both tuples must have the same type for the braced list to compile, hence 0.0 and not 0
        // for the empty side.
        for (const auto &[id, at, in, out] : {std::tuple{"F1", "2026-12-20T07:45:00.000", 100.0, 0.0},
                                              std::tuple{"F2", "2026-12-20T17:00:00.000", 0.0, 30.0}}) {
            CashFloatReq row;
            row.requestID = QString::fromLatin1(id);
            row.deptCode = QStringLiteral("D001");
            row.machineID = QStringLiteral("T1");
            row.opUser = QStringLiteral("u1");
            row.opDate = QString::fromLatin1(at);
            row.cashIn = JsonNumber(in);
            row.cashOut = JsonNumber(out);
            // Waiting for the push, as the float form stores it.
            row.syncStatus = 1;
            ASSERT_TRUE(awaitTask(floats.addAsync(row)).isSuccess());
        }
        // The push comes after all orders, payments and floats are stored, so that one call covers
        // the whole day.
        const ApiResponse<int> pushed = awaitTask(m_sync->pushDefaultBusinessData(true));
        ASSERT_TRUE(pushed.isSuccess()) << pushed.message.toStdString();
        // The methods' kinds, for the test's payment buckets.
        awaitTask(m_sync->pullDataUntilSuccessfulAsync({QStringLiteral("gy_settlement")}, true));
        // With an empty table the LEFT JOIN in sqlFigures would find no method, and every payment
        // line except the rounding would land in otherPayment.
        ASSERT_FALSE(rows(QStringLiteral("SELECT ssCode FROM gy_settlement")).empty());
    }

    // Reads the first value of the first row, so the query should select a single column. SUM over
    // no rows is NULL in SQL, and that comes back as 0 here, as does a result without rows.
    qint64 sqlCents(const QString &sql) const
    {
        const Json result = rows(sql);
        const Json value = result.empty() ? Json() : result[0].begin().value();
        return value.is_number() ? value.get<qint64>() : 0;
    }

    // The day's orders on this database under the filter, as SQL.
    static QString orderFilter(const QString &day, const QString &machine, const QString &user)
    {
        // Held and cancelled orders count nowhere.
        QString where = QStringLiteral("substr(localBillTime, 1, 10) = '%1' AND "
                                       "COALESCE(json_extract(jsonContent, '$.cancelFlag'), 0) IN (0, 'false') AND "
                                       "COALESCE(json_extract(jsonContent, '$.holdOrderFlag'), 0) = 0")
                            .arg(day);
        // An empty machine or user means no restriction, which is how the whole department is
        // asked for.
        if (!machine.isEmpty())
            where += QStringLiteral(" AND json_extract(jsonContent, '$.machineID') = '%1'").arg(machine);
        if (!user.isEmpty())
            where += QStringLiteral(" AND json_extract(jsonContent, '$.maker') = '%1'").arg(user);
        return where;
    }

    // Every figure of the summary for the day under the filter, in whole
    // cents per document (counts as they are, the void quantity in
    // hundredths), from this database alone.
    std::map<std::string, qint64> sqlFigures(const QString &day, const QString &machine, const QString &user) const
    {
        // Builds the SQL for one amount of an order in cents, with a missing key as 0. ROUND has
        // to come before CAST, because CAST cuts off: 4.35 * 100 is 434.99999999999994 as a double
        // and would become 434.
        const auto cent = [](const char *key) {
            return QStringLiteral("CAST(ROUND(COALESCE(json_extract(jsonContent, '$.%1'), 0) * 100) AS INTEGER)")
                .arg(QLatin1String(key));
        };
        const QString orders = orderFilter(day, machine, user);
        const QString total = cent("totalFAmount");
        // Sums an expression over the filtered orders under one more condition. Passing 1 as the
        // expression counts orders, and passing 1 as the condition adds no restriction.
        const auto orderSum = [&](const QString &what, const QString &where) {
            return sqlCents(QStringLiteral("SELECT SUM(%1) FROM xs_order WHERE %2 AND %3").arg(what, orders, where));
        };
        std::map<std::string, qint64> f;
        // An order with a total of zero counts as a sale; only a negative total makes a refund.
        const QString sale = total + QStringLiteral(" >= 0");
        f["totalSales"] = orderSum(total, sale);
        // The refunds keep their minus sign. Orders 12 and 13 come to -16.47 and -8.82, together
        // -25.29.
        f["salesRefund"] = orderSum(total, total + QStringLiteral(" < 0"));
        // Only the tax of sales is summed; the negative tax of refunds stays out, to match
        // totalSales, from which it is subtracted next.
        f["gstCollected"] = orderSum(cent("totalGSTAmount"), sale);
        f["excludeGSTTotalSales"] = f["totalSales"] - f["gstCollected"];
        f["itemDiscount"] = orderSum(cent("totalDeductAmount"), QStringLiteral("1"));
        f["dollorDiscount"] = orderSum(cent("orderDiscount"), QStringLiteral("1"));
        f["voucherDiscount"] = orderSum(cent("totalVoucherAmount"), QStringLiteral("1"));
        f["redeemPoints"] = orderSum(cent("totalPointsEqAmount"), QStringLiteral("1"));
        // Adding is right because refunds are negative: the seeded day has 135.84 + -25.29 =
        // 110.55.
        f["salesSubtotal"] = f["totalSales"] + f["salesRefund"];
        // Points and vouchers are taken off here, but the item and dollar discounts are not; those
        // stand as figures of their own.
        f["totalNetSales"] = f["salesSubtotal"] - f["redeemPoints"] - f["voucherDiscount"];
        const QString layBy = sale + QStringLiteral(" AND %1 != 0").arg(cent("eDownPaymentAmount"));
        f["layBySales"] = orderSum(total, layBy);
        f["labySettledAmount"] = orderSum(cent("ePayAmount"), layBy);
        // MAX with two arguments is SQLite's per-row function, not the aggregate. An order paid
        // beyond its total counts as 0 and so cannot hide what is still open on another order.
        f["salesBalance"] = orderSum(QStringLiteral("MAX(0, %1 - %2)").arg(total, cent("ePayAmount")), sale);
        f["settledSales"] = f["totalSales"] - f["salesBalance"];
        f["totalTransactions"] = orderSum(QStringLiteral("1"), QStringLiteral("1"));
        const qint64 sales = orderSum(QStringLiteral("1"), sale);
        // Divides by the number of sales without the refunds, and gives 0 when there are none. The
        // seeded day has 13584 cents over 12 sales, so 1132.
        f["averageSales"] = sales == 0 ? 0 : qRound64(double(f["totalSales"]) / double(sales));
        // json_each turns every item of an order into a row. Void lines are stored negative, so
        // ABS makes the figure positive: the seeded pair gives 100 for the quantity in hundredths
        // and 300 for the amount in cents.
        const QString voids = QStringLiteral(
            "SELECT SUM(CAST(ROUND(ABS(json_extract(i.value, '$.%1')) * 100) AS INTEGER)) FROM xs_order, "
            "json_each(jsonContent, '$.items') i WHERE %2 AND json_extract(i.value, '$.voidFlag') IN (1, 'true')");
        f["voidItemQty"] = sqlCents(voids.arg(QStringLiteral("quantity"), orders));
        f["voidItemFAmount"] = sqlCents(voids.arg(QStringLiteral("fAmount"), orders));

        // Each payment line in its method's bucket; the rounding apart.
        for (const char *bucket : {"roundingPayment", "remissionPayment", "giftCardPayment", "creditNotesPayment",
                                   "depositPayment", "acctPayment", "toPayablePayment", "cashPayment",
                                   "eftPOSPayment", "otherPayment"})
            f[bucket] = 0;
        // The order of the cases decides. Rounding is recognised first by its flag, then the
        // linked device is tested before the kind, so a method of kind 1 to 3 with device 1 counts
        // as eftPOSPayment. A method unknown to the table falls through to otherPayment. Buckets
        // without a line return no row and keep the 0 set above, which remissionPayment and
        // toPayablePayment always do.
        for (const Json &row : rows(QStringLiteral(
                 "SELECT CASE WHEN json_extract(i.value, '$.paymentFlag') = 2 THEN 'roundingPayment' "
                 "WHEN s.linkToDevice IN (1, 12) THEN 'eftPOSPayment' WHEN s.linkToDevice = 2 THEN 'giftCardPayment' "
                 "WHEN s.linkToDevice = 7 THEN 'depositPayment' WHEN s.kind = 8 THEN 'creditNotesPayment' "
                 "WHEN s.kind = 6 THEN 'acctPayment' WHEN s.kind BETWEEN 1 AND 3 THEN 'cashPayment' "
                 "ELSE 'otherPayment' END AS bucket, "
                 "SUM(CAST(ROUND(json_extract(i.value, '$.payAmount') * 100) AS INTEGER)) AS amount "
                 "FROM xs_payment_activity p, json_each(p.jsonContent, '$.paymentReq.paymentItems') i "
                 "LEFT JOIN gy_settlement s ON s.ssCode = json_extract(i.value, '$.ssCode') "
                 "WHERE %1 GROUP BY bucket")
                                        .arg(paymentFilter(day, machine, user))))
            f[row.at("bucket").get<std::string>()] = row.at("amount").get<qint64>();
        // The remission and to-payable buckets are left out of the received total, while the
        // rounding is part of it.
        f["totalReceived"] = 0;
        for (const char *bucket : {"roundingPayment", "giftCardPayment", "creditNotesPayment", "depositPayment",
                                   "acctPayment", "cashPayment", "eftPOSPayment", "otherPayment"})
            f["totalReceived"] += f[bucket];
        f["cashReceived"] = f["cashPayment"];
        // Cash paid out is stored on the payment lines themselves, apart from the floats, and is
        // taken off the drawer below. A line without the key counts as 0.
        const qint64 paidOut = sqlCents(
            QStringLiteral("SELECT SUM(CAST(ROUND(COALESCE(json_extract(i.value, '$.cashOut'), 0) * 100) AS INTEGER)) "
                           "FROM xs_payment_activity p, json_each(p.jsonContent, '$.paymentReq.paymentItems') i WHERE %1")
                .arg(paymentFilter(day, machine, user)));
        // Floats live in plain columns with their own names for day and user, so neither
        // orderFilter nor paymentFilter fits them.
        QString floats = QStringLiteral("substr(opDate, 1, 10) = '%1'").arg(day);
        if (!machine.isEmpty())
            floats += QStringLiteral(" AND machineID = '%1'").arg(machine);
        if (!user.isEmpty())
            floats += QStringLiteral(" AND opUser = '%1'").arg(user);
        const QString floatSum = QStringLiteral("SELECT SUM(CAST(ROUND(%1 * 100) AS INTEGER)) FROM gy_cashfloat WHERE %2");
        f["cashFloatIn"] = sqlCents(floatSum.arg(QStringLiteral("cashIn"), floats));
        f["cashFloatOut"] = sqlCents(floatSum.arg(QStringLiteral("cashOut"), floats));
        // Starts from the cash bucket, without the rounding. The seeded floats of 100 in and 30
        // out raise the drawer by 70 over the cash taken.
        f["cashInDrawer"] = f["cashReceived"] + f["cashFloatIn"] - f["cashFloatOut"] - paidOut;
        // No document of the terminal carries these.
        for (const char *none : {"memberDeposit", "giftCardSales"})
            f[none] = 0;
        return f;
    }

    // Selects payments by the day, machine and user of the payment request, not by those of the
    // order. The text uses the alias p, so a query has to name xs_payment_activity p.
    static QString paymentFilter(const QString &day, const QString &machine, const QString &user)
    {
        QString where =
            QStringLiteral("substr(json_extract(p.jsonContent, '$.paymentReq.localBillTime'), 1, 10) = '%1'").arg(day);
        if (!machine.isEmpty())
            where += QStringLiteral(" AND json_extract(p.jsonContent, '$.paymentReq.machineID') = '%1'").arg(machine);
        if (!user.isEmpty())
            where += QStringLiteral(" AND json_extract(p.jsonContent, '$.paymentReq.operateUserCode') = '%1'").arg(user);
        return where;
    }
};

// Fetches the report once per filter and checks it against SQL in several steps: the main totals
// with short queries of their own, then the full set from sqlFigures, then the lists by category,
// top-level category and payment method, and last the floats and the comparison with the day
// before.
TEST_F(ReportDocumentsTest, TheFiguresAreTheSumsOfTheDocumentsTheTerminalPushed)
{
    seedDay();
    // The categories' tree, for the top-level mode.
    ASSERT_TRUE(awaitTask(m_sync->pullOnlyBasicProductData()).isSuccess());
    struct Filter {
        const char *name;
        QString machine;
        QString user;
    };
    // One run without a filter, one by machine and one by user, so a filter that the report
    // ignored would show as totals that are too high.
    for (const Filter &filter : {Filter{"the whole department", {}, {}}, Filter{"machine T2", "T2", {}},
                                 Filter{"user u2", {}, "u2"}}) {
        SCOPED_TRACE(filter.name);
        // A new controller for each filter keeps the figures of the previous run from passing for
        // the new ones. The filter has to be in its state before the fetch.
        ReportController controller;
        controller.state.machineID = filter.machine;
        controller.state.operatorCode = filter.user;
        EXPECT_TRUE(run(controller.fetchDailyReport()).isEmpty());
        const DailySummaryDTO summary = controller.state.dailySummary.value();
        const QString today = orderFilter(QStringLiteral("2026-12-20"), filter.machine, filter.user);
        const QString amount = QStringLiteral("CAST(ROUND(json_extract(jsonContent, '$.totalFAmount') * 100) AS INTEGER)");
        const qint64 sales = sqlCents(QStringLiteral("SELECT SUM(%1) FROM xs_order WHERE %2 AND %1 >= 0").arg(amount, today));
        // Without sales both sides would be 0 and the comparisons would pass without proving
        // anything.
        ASSERT_GT(sales, 0);
        EXPECT_EQ(cents(summary.totalSales), sales);
        EXPECT_EQ(cents(summary.salesRefund),
                  sqlCents(QStringLiteral("SELECT SUM(%1) FROM xs_order WHERE %2 AND %1 < 0").arg(amount, today)));
        // A missing count becomes -1, which no COUNT can return, so it cannot pass as zero
        // transactions.
        EXPECT_EQ(summary.totalTransactions ? qRound64(summary.totalTransactions->toDouble()) : -1,
                  sqlCents(QStringLiteral("SELECT COUNT(*) FROM xs_order WHERE %1").arg(today)));
        // Goes through cents and back, so a voided quantity of 1 becomes 100 and then 1 again, in
        // the whole units the query returns.
        EXPECT_EQ(cents(summary.voidItemQty) / 100,
                  sqlCents(QStringLiteral("SELECT SUM(ABS(json_extract(i.value, '$.quantity'))) FROM xs_order, "
                                          "json_each(jsonContent, '$.items') i WHERE %1 AND "
                                          "json_extract(i.value, '$.voidFlag') IN (1, 'true')")
                               .arg(today)));

        // Every figure of the summary.
        const Json shown = summary.toJson();
        for (const auto &[key, expected] : sqlFigures(QStringLiteral("2026-12-20"), filter.machine, filter.user)) {
            SCOPED_TRACE(key);
            // The key has to be present even when its figure is 0, since cents alone would take a
            // missing one for 0.
            ASSERT_TRUE(shown.contains(key));
            const std::optional<JsonNumber> value = JsonNumber::fromJson(shown.at(key));
            // The transaction count is the one figure held as a plain number, so the factor 100 is
            // taken out again: 14 becomes 1400 and then 14. The void quantity stays in hundredths
            // on both sides.
            EXPECT_EQ(key == "totalTransactions" ? cents(value) / 100 : cents(value), expected);
        }

        // Each category and each payment method, whole cents per document line;
        // the rounding is a method of the list too, so it sums to the total settled.
        std::map<QString, qint64> categories;
        // Keyed by code, so the order of the list is not checked, but a category too many or too
        // few fails the comparison.
        for (const MaterialSorts &sort : summary.materialSorts.value_or(QList<MaterialSorts>()))
            categories[sort.materialSortCode.value_or(QString())] = cents(sort.amount);
        std::map<QString, qint64> expectedCategories;
        // Refunds and void lines are summed with the rest. For S0201 over the whole department
        // that is three sales of 10.00 less one refund, so 2000 cents.
        for (const Json &row : rows(QStringLiteral("SELECT json_extract(i.value, '$.materialSortCode') AS code, "
                                                   "SUM(CAST(ROUND(json_extract(i.value, '$.fAmount') * 100) AS INTEGER)) AS amount "
                                                   "FROM xs_order, json_each(jsonContent, '$.items') i WHERE %1 GROUP BY code")
                                        .arg(today)))
            expectedCategories[PosJson::toQString(row.at("code"))] = row.at("amount").get<qint64>();
        EXPECT_EQ(categories, expectedCategories);
        // By top-level category: the demo's tree has two levels.
        std::map<QString, qint64> roots;
        for (const MaterialSorts &sort : summary.rootMaterialSorts.value_or(QList<MaterialSorts>()))
            roots[sort.materialSortCode.value_or(QString())] = cents(sort.amount);
        std::map<QString, qint64> expectedRoots;
        // Each line moves up one step to its category's parent; a category with no parent or an
        // empty one counts as its own root. The inner join drops lines whose category is not in
        // the table, so the tree has to be pulled before.
        for (const Json &row : rows(QStringLiteral("SELECT COALESCE(NULLIF(s.parentCode, ''), s.materialSortCode) AS code, "
                                                   "SUM(CAST(ROUND(json_extract(i.value, '$.fAmount') * 100) AS INTEGER)) AS amount "
                                                   "FROM xs_order, json_each(jsonContent, '$.items') i JOIN gy_materialsort s "
                                                   "ON s.materialSortCode = json_extract(i.value, '$.materialSortCode') "
                                                   "WHERE %1 GROUP BY code")
                                        .arg(today)))
            expectedRoots[PosJson::toQString(row.at("code"))] = row.at("amount").get<qint64>();
        EXPECT_EQ(roots, expectedRoots);
        // The count of two is expected only without a filter. T2 has no S0201 lines and therefore
        // just one root.
        if (filter.machine.isEmpty() && filter.user.isEmpty()) {
            EXPECT_EQ(roots.size(), 2u);
        }

        std::map<QString, qint64> payments;
        // CASH, CHANGE and ROUNDING are separate codes here, so the tendered money and the change
        // are checked each on its own, not as a net amount.
        for (const Payments &payment : summary.payments.value_or(QList<Payments>()))
            payments[payment.ssCode.value_or(QString())] = cents(payment.payAmount);
        std::map<QString, qint64> expectedPayments;
        for (const Json &row : rows(QStringLiteral("SELECT json_extract(i.value, '$.ssCode') AS code, "
                                                   "SUM(CAST(ROUND(json_extract(i.value, '$.payAmount') * 100) AS INTEGER)) AS amount "
                                                   "FROM xs_payment_activity p, json_each(p.jsonContent, '$.paymentReq.paymentItems') i "
                                                   "WHERE %1 GROUP BY code")
                                        .arg(paymentFilter(QStringLiteral("2026-12-20"), filter.machine, filter.user))))
            expectedPayments[PosJson::toQString(row.at("code"))] = row.at("amount").get<qint64>();
        EXPECT_EQ(payments, expectedPayments);
        EXPECT_EQ(cents(summary.roundingPayment),
                  sqlCents(QStringLiteral("SELECT SUM(CAST(ROUND(json_extract(i.value, '$.payAmount') * 100) AS INTEGER)) "
                                          "FROM xs_payment_activity p, json_each(p.jsonContent, '$.paymentReq.paymentItems') i "
                                          "WHERE %1 AND json_extract(i.value, '$.paymentFlag') = 2")
                               .arg(paymentFilter(QStringLiteral("2026-12-20"), filter.machine, filter.user))));

        // The floats are u1's on T1.
        const bool floats = (filter.machine.isEmpty() || filter.machine == QLatin1String("T1")) &&
                            (filter.user.isEmpty() || filter.user == QLatin1String("u1"));
        const QString floatDay = QStringLiteral("substr(opDate, 1, 10) = '2026-12-20'");
        // When the filter leaves out u1 or T1 the expected float is 0, not the day's sum, which
        // the query would return because it has no filter but the day.
        EXPECT_EQ(cents(summary.cashFloatIn),
                  floats ? sqlCents(QStringLiteral("SELECT SUM(CAST(ROUND(cashIn * 100) AS INTEGER)) FROM gy_cashfloat WHERE %1").arg(floatDay)) : 0);
        EXPECT_EQ(cents(summary.cashFloatOut),
                  floats ? sqlCents(QStringLiteral("SELECT SUM(CAST(ROUND(cashOut * 100) AS INTEGER)) FROM gy_cashfloat WHERE %1").arg(floatDay)) : 0);

        // Against the day before.
        const qint64 before = sqlCents(QStringLiteral("SELECT SUM(%1) FROM xs_order WHERE %2 AND %1 >= 0")
                                           .arg(amount, orderFilter(QStringLiteral("2026-12-19"), filter.machine, filter.user)));
        // The percentage divides by this sum, so it must not be zero.
        ASSERT_GT(before, 0);
        ASSERT_TRUE(summary.periodTotalSalesPercent.has_value());
        // The factor 10000.0 forces floating-point division and leaves two decimals after the
        // final / 100. For the whole department 13584 against 2940 cents gives 362.04 percent. The
        // tolerance is half of the last decimal.
        EXPECT_NEAR(summary.periodTotalSalesPercent->toDouble(), qRound64((sales - before) * 10000.0 / before) / 100.0, 0.005);
    }
}

// The page the side menu opens shows the same day on its cards and every
// summary row, and its print button prints the same sums.
TEST_F(ReportDocumentsTest, TheReportPageFromTheSideMenuShowsAndPrintsTheDaysSums)
{
    seedDay();

    // Fills the category table whose names the ticket's lines are matched against below.
    ASSERT_TRUE(awaitTask(m_sync->pullOnlyBasicProductData()).isSuccess());
    // The sales screen with its side menu, as after a login; the till's
    // opening cash declaration it asks for first is left for later.
    m_config->initialDataLoaded = true;
    // Set before the window is shown, so the side menu opens without a slide the test would have
    // to wait for.
    DrawerHost::setSlideDuration(0);
    m_window->show();
    navigator()->offAll(AppRoutes::tabs, FromLockArgs{});
    OverlayEntry *opening = nullptr;
    // The dialog comes up some time after the navigation, so the event loop runs until the topmost
    // overlay contains it. The lambda leaves the overlay in opening, which is then used to close
    // it.
    ASSERT_TRUE(spinUntil([&] {
        opening = m_window->overlays()->topmost();
        return opening && opening->findChild<QWidget *>(QStringLiteral("CashDeclarationOpeningDialog"));
    }));
    opening->finish();
    auto *sales = navigator()->currentPage()->findChild<HomePage *>();
    ASSERT_NE(sales, nullptr);
    sales->drawer()->openDrawer();
    ASSERT_NE(sales->slider(), nullptr);
    ASSERT_NE(sales->slider()->entry(QStringLiteral("dashboard")), nullptr);
    sales->slider()->entry(QStringLiteral("dashboard"))->trigger();
    // The page exists before its figures do, so the wait also asks for text on the first card and
    // for a loaded total. The checks run in this order because the cast gives null on another page
    // and first() needs a card.
    ASSERT_TRUE(spinUntil([this] {
        auto *page = qobject_cast<ReportPage *>(navigator()->currentPage());
        return page && !page->cards().isEmpty() && !page->cards().first()->valueLabel()->text().isEmpty() &&
               ServiceLocator::find<ReportController>()->state.dailySummary.value().totalSales.has_value();
    }));
    // The report lies on top of the tabs instead of replacing them, so there is a page to go back
    // to.
    EXPECT_EQ(navigator()->routeNames(), (QStringList{QStringLiteral("/tabs"), QStringLiteral("/report")}));
    auto *page = qobject_cast<ReportPage *>(navigator()->currentPage());
    const std::map<std::string, qint64> figures = sqlFigures(QStringLiteral("2026-12-20"), {}, {});
    const qint64 sold = figures.at("totalSales");
    ASSERT_GT(sold, 0);
    const QString amount = QStringLiteral("CAST(ROUND(json_extract(jsonContent, '$.totalFAmount') * 100) AS INTEGER)");
    const QString today = orderFilter(QStringLiteral("2026-12-20"), {}, {});
    // Counts sales only, for the average: 12 on the seeded day. The second card shows all 14
    // transactions, refunds included.
    const qint64 count = sqlCents(QStringLiteral("SELECT COUNT(*) FROM xs_order WHERE %1 AND %2 >= 0").arg(today, amount));
    EXPECT_EQ(page->cards().at(0)->valueLabel()->text(), NumberDisplay::toMoneyString(sold / 100.0));
    EXPECT_EQ(page->cards().at(1)->valueLabel()->text(), QString::number(figures.at("totalTransactions")));
    EXPECT_EQ(page->cards().at(2)->valueLabel()->text(),
              NumberDisplay::toMoneyString(qRound64(double(sold) / double(count)) / 100.0));

    // Every summary row of the panel and of the ticket, in order. A flag
    // names the outputs it holds for: S the screen, T the ticket. The
    // ticket leaves out the subtotal and the gift card sales, has the points
    // before the discounts and prints the member deposit always.
    enum Kind { money, count_, quantity };
    // Bit flags, so ST is S and T together and a rule can be tested with a single & against the
    // output in question.
    enum Out { none = 0, S = 1, T = 2, ST = 3 };
    struct Row {
        // The key finds the label in the text tables, the field finds the value in sqlFigures. The
        // last three members are Out masks: where the row appears, where its label gets a leading
        // dash, and where it is hidden at zero.
        const char *key;
        const char *field;
        Kind kind;
        int on;
        int dash;
        int whenNotZero;
    };
    // One list in one order serves both outputs. A row whose place differs between them therefore
    // stands twice, as redeem_points does, once for T and once for S.
    const Row summaryRules[] = {
        {"total_sales", "totalSales", money, ST, none, none},
        {"layby_sales", "layBySales", money, ST, ST, none},
        {"gst_collected", "gstCollected", money, ST, ST, none},
        {"exclude_gst_total_sales", "excludeGSTTotalSales", money, ST, ST, none},
        {"sales_refund", "salesRefund", money, ST, none, none},
        {"redeem_points", "redeemPoints", money, T, none, none},
        {"item_discount", "itemDiscount", money, ST, none, none},
        {"dollar_discount", "dollorDiscount", money, ST, none, none},
        {"sales_subtotal", "salesSubtotal", money, S, none, none},
        {"redeem_points", "redeemPoints", money, S, none, none},
        {"voucher_discount", "voucherDiscount", money, ST, none, none},
        {"total_net_sales", "totalNetSales", money, ST, none, none},
        {"settled_sales", "settledSales", money, ST, S, none},
        {"laby_settled_amount", "labySettledAmount", money, ST, ST, none},
        {"unsettle_sales", "salesBalance", money, ST, S, none},
        {"total_transactions", "totalTransactions", count_, ST, none, none},
        {"average_sales", "averageSales", money, ST, none, none},
        // A count: a quantity on screen, two decimals on the ticket.
        {"void_qty", "voidItemQty", quantity, ST, none, none},
        {"void_amount", "voidItemFAmount", money, ST, none, none},
        {"total_settled", "totalReceived", money, ST, none, none},
        {"rounding_payment", "roundingPayment", money, ST, ST, ST},
        {"remission_payment", "remissionPayment", money, ST, ST, ST},
        {"gift_card_payment", "giftCardPayment", money, ST, ST, ST},
        {"credit_notes_payment", "creditNotesPayment", money, ST, ST, ST},
        {"deposit_payment", "depositPayment", money, ST, ST, ST},
        {"acct_payment", "acctPayment", money, ST, ST, ST},
        {"topayable_payment", "toPayablePayment", money, ST, ST, ST},
        {"cash_payment", "cashPayment", money, ST, ST, ST},
        {"eft_pos_payment", "eftPOSPayment", money, ST, ST, ST},
        {"other_payment", "otherPayment", money, ST, ST, ST},
        {"cash_received", "cashReceived", money, ST, none, none},
        {"cash_float_in_report", "cashFloatIn", money, ST, none, none},
        {"cash_float_out_report", "cashFloatOut", money, ST, none, none},
        {"cash_in_drawer", "cashInDrawer", money, ST, none, none},
        {"member_deposit", "memberDeposit", money, ST, none, S},
        {"gift_card_sales_amount", "giftCardSales", money, S, none, S},
    };
    // Label and value of each row the output shows, hidden zero rows left out.
    const auto expectedRows = [&](Out out) {
        QList<QStringList> rows;
        for (const Row &row : summaryRules) {
            const qint64 value = figures.at(row.field);
            // Skips a row that does not belong to this output, or that this output hides at zero.
            // A zero row without the hiding flag stays in the list.
            if (!(row.on & out) || ((row.whenNotZero & out) && value == 0))
                continue;
            const QString label = ((row.dash & out) ? QStringLiteral("- ") : QString()) + Texts::lookup(row.key);
            // Starts from the ticket's form and replaces it for the screen. A voided quantity of
            // 100 hundredths is printed as 1.00, while the screen gets it as 1 through the
            // quantity format.
            QString text = row.kind == count_ ? QString::number(value) : decimals(value);
            if (out == S && row.kind == quantity)
                text = NumberDisplay::toQuantityString(value / 100.0);
            else if (out == S && row.kind == money)
                text = NumberDisplay::toMoneyString(value / 100.0);
            rows.append({label, text});
        }
        return rows;
    };
    // The day has rounding, cash, card and account lines.
    for (const char *bucket : {"roundingPayment", "cashPayment", "eftPOSPayment", "acctPayment", "voidItemQty"})
        EXPECT_NE(figures.at(bucket), 0) << bucket;
    // Lists, not maps, so the comparison covers the order of the rows as well as their texts.
    QList<QStringList> shown;
    for (const auto &[label, value] : page->summary()->shownTexts())
        shown.append({label, value});
    EXPECT_EQ(shown, expectedRows(S));

    // The ticket of the same day, on the printer simulator (set once the
    // sales screen has read its own settings).
    PrinterAccess access;
    const QString jobs = AppFolders::join(localAppData(), QStringLiteral("jobs"));
    PrinterSimProcess printer(jobs);
    ASSERT_TRUE(printer.start());
    printTicketsOn(printer, access);
    QTest::mouseClick(page->printButton(), Qt::LeftButton);
    const QString done = QDir(jobs).filePath(QStringLiteral("job-1.json"));
    // The printer's pause between chunks runs on the fake clock, beside the
    // sales screen's own timers: each turn lets the socket work, then moves
    // the clock on by one pause.
    for (int turn = 0; turn < 2000 && !QFile::exists(done); ++turn) {
        // Waits briefly for the job file while events are handled. The clock moves only if the
        // file is still not there, and the limit on turns lets a print that never finishes fail at
        // the assertion below instead of hanging.
        spinUntil([&] { return QFile::exists(done); }, 20);
        if (!QFile::exists(done))
            m_clock->advance(PrintCommands::defaultDelayMs);
    }
    ASSERT_TRUE(QFile::exists(done));
    const QList<TicketRow> ticket = ticketRows(printer.awaitJob(1));
    ASSERT_FALSE(ticket.isEmpty());
    // Finds the first row from a given position whose first column equals the text exactly, or
    // returns -1. Rows without texts are skipped before first() is called. The start position
    // matters because the sections are searched in the order they are printed.
    const auto at = [&ticket](const QString &first, qsizetype from = 0) {
        for (qsizetype i = from; i < ticket.size(); ++i)
            if (!ticket[i].texts.isEmpty() && ticket[i].texts.first() == first)
                return i;
        return qsizetype(-1);
    };

    // The categories and their total, by name.
    const qsizetype categoryHeader = at(Texts::lookup("product_category"));
    // The colon tells the total line of the categories from the summary row with the same label,
    // which is searched for later without it.
    const qsizetype categoryTotal = at(Texts::lookup("total_sales") + QLatin1Char(':'));
    ASSERT_GE(categoryHeader, 0);
    ASSERT_GT(categoryTotal, categoryHeader);
    std::map<QString, QStringList> categories;
    for (qsizetype i = categoryHeader + 1; i < categoryTotal; ++i)
        categories[ticket[i].texts.first()] = ticket[i].texts.mid(1);
    std::map<QString, QStringList> expectedCategories;
    qint64 categorySum = 0;
    // Named as the categories' table names them.
    for (const Json &row : rows(QStringLiteral("SELECT s.materialSortName AS name, "
                                               "SUM(CAST(ROUND(json_extract(i.value, '$.quantity') * 100) AS INTEGER)) AS qty, "
                                               "SUM(CAST(ROUND(json_extract(i.value, '$.fAmount') * 100) AS INTEGER)) AS amount "
                                               "FROM xs_order, json_each(jsonContent, '$.items') i JOIN gy_materialsort s "
                                               "ON s.materialSortCode = json_extract(i.value, '$.materialSortCode') "
                                               "WHERE %1 GROUP BY name")
                                    .arg(today))) {
        // Quantity and amount are both summed in hundredths, so decimals can write either of them
        // the way the ticket does.
        expectedCategories[PosJson::toQString(row.at("name"))] = {decimals(row.at("qty").get<qint64>()),
                                                                    decimals(row.at("amount").get<qint64>())};
        categorySum += row.at("amount").get<qint64>();
    }
    EXPECT_EQ(categories, expectedCategories);
    // The total line has a single value after its label. For the seeded orders the categories add
    // up to 110.55, the sales less the refunds.
    EXPECT_EQ(ticket[categoryTotal].texts.mid(1), QStringList{decimals(categorySum)});

    // The payment methods, their bills and amounts, and their total.
    const qsizetype paymentTotal = at(Texts::lookup("total") + QLatin1Char(':'), categoryTotal);
    // The search started at the category total, so a hit proves that the payment section is
    // printed after the categories.
    ASSERT_GT(paymentTotal, categoryTotal);
    std::map<QString, QStringList> payments;
    // A payment row has exactly three columns: name, bills and amount. Rules and other lines
    // between the two totals are left out by this count.
    for (qsizetype i = categoryTotal + 1; i < paymentTotal; ++i)
        if (ticket[i].texts.size() == 3)
            payments[ticket[i].texts.first()] = ticket[i].texts.mid(1);
    std::map<QString, QStringList> expectedPayments;
    qint64 paidSum = 0;
    // A method missing from the table is listed under its code. DISTINCT on the payment's rowid is
    // needed because json_each gives one row per payment line, and a bill with two lines of the
    // same name must count once.
    for (const Json &row : rows(QStringLiteral("SELECT COALESCE(s.ssName, json_extract(i.value, '$.ssCode')) AS name, "
                                               "COUNT(DISTINCT p.rowid) AS bills, "
                                               "SUM(CAST(ROUND(json_extract(i.value, '$.payAmount') * 100) AS INTEGER)) AS amount "
                                               "FROM xs_payment_activity p, json_each(p.jsonContent, '$.paymentReq.paymentItems') i "
                                               "LEFT JOIN gy_settlement s ON s.ssCode = json_extract(i.value, '$.ssCode') "
                                               "WHERE %1 GROUP BY name")
                                    .arg(paymentFilter(QStringLiteral("2026-12-20"), {}, {})))) {
        expectedPayments[PosJson::toQString(row.at("name"))] = {QString::number(row.at("bills").get<qint64>()),
                                                                  decimals(row.at("amount").get<qint64>())};
        paidSum += row.at("amount").get<qint64>();
    }
    EXPECT_EQ(payments, expectedPayments);
    EXPECT_EQ(ticket[paymentTotal].texts.mid(1), QStringList{decimals(paidSum)});

    // The 33 summary rows.
    const qsizetype first = at(Texts::lookup("total_sales"), paymentTotal);
    ASSERT_GT(first, paymentTotal);
    QList<QStringList> summaryRows;
    // The summary runs from its first row to the next rule or the end of the ticket.
    for (qsizetype i = first; i < ticket.size() && !ticket[i].rule; ++i)
        summaryRows.append(ticket[i].texts);
    // Payment buckets at zero, such as remissionPayment, are missing on both sides; the member
    // deposit is expected even at zero.
    EXPECT_EQ(summaryRows, expectedRows(T));
}

// Once pushed, the invoices of the day's sales are the product's history,
// page by page, newest first.
TEST_F(ReportDocumentsTest, TheProductHistoryListsTheInvoiceLinesOfThePushedSales)
{
    seedDay();
    // One row per invoice line and not per invoice, so order 5, which has three lines of this
    // product, can appear more than once.
    const Json lines = rows(QStringLiteral("SELECT needBillCode, json_extract(i.value, '$.quantity') AS quantity "
                                           "FROM ar_needbill, json_each(jsonContent, '$.items') i WHERE needType = 1 "
                                           "AND json_extract(i.value, '$.matInCode') = 'P000001' ORDER BY billDate DESC"));
    ASSERT_GT(lines.size(), 1u);
    ProductInfoController products;
    products.setArguments(ProductInfoArgs{QStringLiteral("P000001"), QStringLiteral("P000001")});
    // Loads page after page until the pager reports the end, and requires each load to finish
    // without an error.
    while (!products.pages().ended())
        EXPECT_TRUE(run(products.loadMore()).isEmpty());
    const QList<SalesProductHistoryItemDTO> history = products.state.salesHistoryList.value();
    // Fatal on purpose: the loop below reads both lists by the same index.
    ASSERT_EQ(history.size(), qsizetype(lines.size()));
    QStringList codes;
    QStringList expected;
    for (qsizetype i = 0; i < history.size(); ++i) {
        codes << history[i].orderCode.value_or(QString());
        expected << PosJson::toQString(lines[size_t(i)].at("needBillCode"));
        EXPECT_EQ(history[i].quantity ? history[i].quantity->toDouble() : -1, lines[size_t(i)].at("quantity").get<double>());
    }
    // The codes are compared as a sorted set, which does not depend on their order; the order by
    // date is checked only through the quantities, position by position.
    codes.sort();
    expected.sort();
    EXPECT_EQ(codes, expected);
}

} // namespace report_documents_test
} // namespace
