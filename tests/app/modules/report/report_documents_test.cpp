#include "app/modules/report/report_fixture.h"

#include "data/business/cash_float_req.h"
#include "dataservices/cash_float_data_service.h"
#include "dataservices/sales_order_data_service.h"
#include "modules/product/productinfo/productinfo_controller.h"
#include "modules/report/report_page.h"
#include "modules/report/widgets/summary_card.h"
#include "modules/report/widgets/summary_field_list.h"
#include "utils/text_tables.h"
#include "routes/app_routes.h"
#include "utils/number_extensions.h"

#include <gtest/gtest.h>

#include <map>

namespace {
namespace report_documents_test {

// Cents, the way the test's SQL sums them: each document's amount rounded.
qint64 cents(const std::optional<JsonNumber> &value)
{
    return value ? qRound64(value->toDouble() * 100) : 0;
}

// A day of the demo's department sold on this terminal's database through
// its own save and payment, then pushed: 14 orders on machines T1 and T2
// by users u1 and u2 (two of them refunds, one with a void pair), in the
// two first categories under S01 and the first under S02, paid in cash with
// change and rounding, by card and on account; two sales the day before,
// and a float in and out.
class ReportDocumentsTest : public ReportFixture {
protected:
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
        const std::map<std::string, const char *> products{
            {"S0101", "P000001"}, {"S0102", "P000002"}, {"S0201", "P000005"}};
        return Json{{"materialCode", products.at(sort)}, {"matInCode", products.at(sort)},
                    {"materialSortCode", sort}, {"materialSortName", sort},
                    {"quantity", quantity},      {"billPrice", price},       {"fAmount", quantity * price},
                    {"voidFlag", isVoid}};
    }

    static double totalOf(const Json &lines)
    {
        double total = 0;
        for (const Json &l : lines)
            total += l.at("fAmount").get<double>();
        return qRound64(total * 100) / 100.0;
    }

    void sell(const Sale &sale)
    {
        const double total = totalOf(sale.lines);
        Json order{{"clientOrderMainID", sale.id.toStdString()}, {"deptCode", "D001"},
                   {"billCode", "1220"},                         {"machineID", sale.machine.toStdString()},
                   {"maker", sale.user.toStdString()},           {"localBillTime", sale.time.toStdString()},
                   {"billDate", sale.time.toStdString()},        {"totalFAmount", total},
                   {"totalGSTAmount", qRound64(total / 11 * 100) / 100.0}, {"items", sale.lines}};
        SalesOrderDataService orders;
        const auto saved = awaitTask(orders.commitSalesOrder(SalesOrderMainDTO::fromJson(order)));
        ASSERT_TRUE(saved.isSuccess()) << saved.message.toStdString();
        Json items = Json::array();
        if (sale.method == QLatin1String("CASH") && total > 0) {
            // Rounded to the 5 cents, paid with the next 10 up and the rest back.
            const double rounded = qRound64(total * 20) / 20.0;
            const double tendered = std::ceil(rounded / 10) * 10;
            items.push_back(Json{{"ssCode", "CASH"}, {"payAmount", tendered}, {"paymentFlag", 1}});
            if (tendered != rounded)
                items.push_back(Json{{"ssCode", "CHANGE"}, {"payAmount", rounded - tendered}, {"paymentFlag", 1}});
            if (rounded != total)
                items.push_back(Json{{"ssCode", "ROUNDING"}, {"payAmount", qRound64((rounded - total) * 100) / 100.0}, {"paymentFlag", 2}});
        } else {
            items.push_back(Json{{"ssCode", sale.method.toStdString()}, {"payAmount", total}, {"paymentFlag", 1}});
        }
        const Json payment{{"paymentReq",
                            {{"requestID", ("P-" + sale.id).toStdString()}, {"deptCode", "D001"},
                             {"machineID", sale.machine.toStdString()}, {"operateUserCode", sale.user.toStdString()},
                             {"localBillTime", sale.time.toStdString()}, {"billDate", sale.time.toStdString()},
                             {"paymentItems", items}}}};
        const auto paid = awaitTask(orders.updatePayment(sale.id, SalesPaymentBillReq::fromJson(payment)));
        ASSERT_TRUE(paid.isSuccess()) << paid.message.toStdString();
    }

    void seedDay()
    {
        const char *const methods[] = {"CASH", "CARD", "ACCOUNT"};
        for (int i = 0; i < 14; ++i) {
            Sale sale;
            sale.id = QStringLiteral("D%1").arg(i);
            sale.time = QStringLiteral("2026-12-20T%1:%2:00.000").arg(8 + i / 2, 2, 10, QLatin1Char('0')).arg(i % 2 * 30, 2, 10, QLatin1Char('0'));
            sale.machine = i % 2 ? QStringLiteral("T2") : QStringLiteral("T1");
            sale.user = i % 3 == 0 ? QStringLiteral("u2") : QStringLiteral("u1");
            sale.method = QString::fromLatin1(methods[i % 3]);
            const double sign = i >= 12 ? -1 : 1;
            sale.lines = Json::array({line("S0101", sign * (i % 3 + 1), 2.35), line("S0102", sign, 4.1)});
            if (i % 4 == 0)
                sale.lines.push_back(line("S0201", sign, 10.0));
            if (i == 5) {
                sale.lines.push_back(line("S0101", 1, 3.0));
                sale.lines.push_back(line("S0101", -1, 3.0, true));
            }
            sell(sale);
        }
        sell({QStringLiteral("B1"), QStringLiteral("2026-12-19T10:00:00.000"), QStringLiteral("T1"), QStringLiteral("u1"),
              Json::array({line("S0101", 4, 2.35)}), QStringLiteral("CARD")});
        sell({QStringLiteral("B2"), QStringLiteral("2026-12-19T15:00:00.000"), QStringLiteral("T2"), QStringLiteral("u2"),
              Json::array({line("S0201", 2, 10.0)}), QStringLiteral("CASH")});
        CashFloatDataService floats;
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
        const ApiResponse<int> pushed = awaitTask(m_sync->pushDefaultBusinessData(true));
        ASSERT_TRUE(pushed.isSuccess()) << pushed.message.toStdString();
    }

    qint64 sqlCents(const QString &sql) const
    {
        const Json result = rows(sql);
        const Json value = result.empty() ? Json() : result[0].begin().value();
        return value.is_number() ? value.get<qint64>() : 0;
    }

    // The day's orders on this database under the filter, as SQL.
    static QString orderFilter(const QString &day, const QString &machine, const QString &user)
    {
        QString where = QStringLiteral("substr(localBillTime, 1, 10) = '%1'").arg(day);
        if (!machine.isEmpty())
            where += QStringLiteral(" AND json_extract(jsonContent, '$.machineID') = '%1'").arg(machine);
        if (!user.isEmpty())
            where += QStringLiteral(" AND json_extract(jsonContent, '$.maker') = '%1'").arg(user);
        return where;
    }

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
    for (const Filter &filter : {Filter{"the whole department", {}, {}}, Filter{"machine T2", "T2", {}},
                                 Filter{"user u2", {}, "u2"}}) {
        SCOPED_TRACE(filter.name);
        ReportController controller;
        controller.state.machineID = filter.machine;
        controller.state.operatorCode = filter.user;
        EXPECT_TRUE(run(controller.fetchDailyReport()).isEmpty());
        const DailySummaryDTO summary = controller.state.dailySummary.value();
        const QString today = orderFilter(QStringLiteral("2026-12-20"), filter.machine, filter.user);
        const QString amount = QStringLiteral("CAST(ROUND(json_extract(jsonContent, '$.totalFAmount') * 100) AS INTEGER)");
        const qint64 sales = sqlCents(QStringLiteral("SELECT SUM(%1) FROM xs_order WHERE %2 AND %1 >= 0").arg(amount, today));
        ASSERT_GT(sales, 0);
        EXPECT_EQ(cents(summary.totalSales), sales);
        EXPECT_EQ(cents(summary.salesRefund),
                  sqlCents(QStringLiteral("SELECT SUM(%1) FROM xs_order WHERE %2 AND %1 < 0").arg(amount, today)));
        EXPECT_EQ(summary.totalTransactions ? qRound64(summary.totalTransactions->toDouble()) : -1,
                  sqlCents(QStringLiteral("SELECT COUNT(*) FROM xs_order WHERE %1").arg(today)));
        EXPECT_EQ(cents(summary.voidItemQty) / 100,
                  sqlCents(QStringLiteral("SELECT SUM(ABS(json_extract(i.value, '$.quantity'))) FROM xs_order, "
                                          "json_each(jsonContent, '$.items') i WHERE %1 AND "
                                          "json_extract(i.value, '$.voidFlag') IN (1, 'true')")
                               .arg(today)));

        // Each category and each payment method, whole cents per document line.
        std::map<QString, qint64> categories;
        for (const MaterialSorts &sort : summary.materialSorts.value_or(QList<MaterialSorts>()))
            categories[sort.materialSortCode.value_or(QString())] = cents(sort.amount);
        std::map<QString, qint64> expectedCategories;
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
        for (const Json &row : rows(QStringLiteral("SELECT COALESCE(NULLIF(s.parentCode, ''), s.materialSortCode) AS code, "
                                                   "SUM(CAST(ROUND(json_extract(i.value, '$.fAmount') * 100) AS INTEGER)) AS amount "
                                                   "FROM xs_order, json_each(jsonContent, '$.items') i JOIN gy_materialsort s "
                                                   "ON s.materialSortCode = json_extract(i.value, '$.materialSortCode') "
                                                   "WHERE %1 GROUP BY code")
                                        .arg(today)))
            expectedRoots[PosJson::toQString(row.at("code"))] = row.at("amount").get<qint64>();
        EXPECT_EQ(roots, expectedRoots);
        if (filter.machine.isEmpty() && filter.user.isEmpty()) {
            EXPECT_EQ(roots.size(), 2u);
        }

        std::map<QString, qint64> payments;
        for (const Payments &payment : summary.payments.value_or(QList<Payments>()))
            payments[payment.ssCode.value_or(QString())] = cents(payment.payAmount);
        std::map<QString, qint64> expectedPayments;
        for (const Json &row : rows(QStringLiteral("SELECT json_extract(i.value, '$.ssCode') AS code, "
                                                   "SUM(CAST(ROUND(json_extract(i.value, '$.payAmount') * 100) AS INTEGER)) AS amount "
                                                   "FROM xs_payment_activity p, json_each(p.jsonContent, '$.paymentReq.paymentItems') i "
                                                   "WHERE %1 AND json_extract(i.value, '$.paymentFlag') != 2 GROUP BY code")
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
        EXPECT_EQ(cents(summary.cashFloatIn),
                  floats ? sqlCents(QStringLiteral("SELECT SUM(CAST(ROUND(cashIn * 100) AS INTEGER)) FROM gy_cashfloat WHERE %1").arg(floatDay)) : 0);
        EXPECT_EQ(cents(summary.cashFloatOut),
                  floats ? sqlCents(QStringLiteral("SELECT SUM(CAST(ROUND(cashOut * 100) AS INTEGER)) FROM gy_cashfloat WHERE %1").arg(floatDay)) : 0);

        // Against the day before.
        const qint64 before = sqlCents(QStringLiteral("SELECT SUM(%1) FROM xs_order WHERE %2 AND %1 >= 0")
                                           .arg(amount, orderFilter(QStringLiteral("2026-12-19"), filter.machine, filter.user)));
        ASSERT_GT(before, 0);
        ASSERT_TRUE(summary.periodTotalSalesPercent.has_value());
        EXPECT_NEAR(summary.periodTotalSalesPercent->toDouble(), qRound64((sales - before) * 10000.0 / before) / 100.0, 0.005);
    }
}

// The page the side menu opens shows the same day on its cards and rows.
TEST_F(ReportDocumentsTest, TheReportPageShowsTheDaysSumsOnItsCardsAndSummaryRows)
{
    seedDay();
    m_window->show();
    TaskProbe<std::optional<NoResult>> opened(navigator()->push(AppRoutes::report));
    ASSERT_TRUE(spinUntil([this] {
        auto *page = qobject_cast<ReportPage *>(navigator()->currentPage());
        return page && !page->cards().isEmpty() && !page->cards().first()->valueLabel()->text().isEmpty() &&
               ServiceLocator::find<ReportController>()->state.dailySummary.value().totalSales.has_value();
    }));
    auto *page = qobject_cast<ReportPage *>(navigator()->currentPage());
    const QString amount = QStringLiteral("CAST(ROUND(json_extract(jsonContent, '$.totalFAmount') * 100) AS INTEGER)");
    const QString today = orderFilter(QStringLiteral("2026-12-20"), {}, {});
    const qint64 sales = sqlCents(QStringLiteral("SELECT SUM(%1) FROM xs_order WHERE %2 AND %1 >= 0").arg(amount, today));
    const qint64 count = sqlCents(QStringLiteral("SELECT COUNT(*) FROM xs_order WHERE %1 AND %2 >= 0").arg(today, amount));
    EXPECT_EQ(page->cards().at(0)->valueLabel()->text(), NumberDisplay::toMoneyString(sales / 100.0));
    EXPECT_EQ(page->cards().at(2)->valueLabel()->text(),
              NumberDisplay::toMoneyString(qRound64(double(sales) / double(count)) / 100.0));

    // The summary panel's rows of the same sums.
    const QList<std::pair<QString, QString>> shown = page->summary()->shownTexts();
    const auto row = [&shown](const char *key) {
        for (const auto &[label, value] : shown)
            if (label == Texts::lookup(key))
                return value;
        return QStringLiteral("<none>");
    };
    const qint64 refunds = sqlCents(QStringLiteral("SELECT SUM(%1) FROM xs_order WHERE %2 AND %1 < 0").arg(amount, today));
    const QString floats = QStringLiteral("SELECT SUM(CAST(ROUND(%1 * 100) AS INTEGER)) FROM gy_cashfloat WHERE "
                                          "substr(opDate, 1, 10) = '2026-12-20'");
    EXPECT_EQ(row("total_sales"), NumberDisplay::toMoneyString(sales / 100.0));
    EXPECT_EQ(row("sales_refund"), NumberDisplay::toMoneyString(refunds / 100.0));
    EXPECT_EQ(row("cash_float_in_report"), NumberDisplay::toMoneyString(sqlCents(floats.arg("cashIn")) / 100.0));
    EXPECT_EQ(row("cash_float_out_report"), NumberDisplay::toMoneyString(sqlCents(floats.arg("cashOut")) / 100.0));
}

// Once pushed, the invoices of the day's sales are the product's history,
// page by page, newest first.
TEST_F(ReportDocumentsTest, TheProductHistoryListsTheInvoiceLinesOfThePushedSales)
{
    seedDay();
    const Json lines = rows(QStringLiteral("SELECT needBillCode, json_extract(i.value, '$.quantity') AS quantity "
                                           "FROM ar_needbill, json_each(jsonContent, '$.items') i WHERE needType = 1 "
                                           "AND json_extract(i.value, '$.matInCode') = 'P000001' ORDER BY billDate DESC"));
    ASSERT_GT(lines.size(), 1u);
    ProductInfoController products;
    products.setArguments(ProductInfoArgs{QStringLiteral("P000001"), QStringLiteral("P000001")});
    while (!products.pages().ended())
        EXPECT_TRUE(run(products.loadMore()).isEmpty());
    const QList<SalesProductHistoryItemDTO> history = products.state.salesHistoryList.value();
    ASSERT_EQ(history.size(), qsizetype(lines.size()));
    QStringList codes;
    QStringList expected;
    for (qsizetype i = 0; i < history.size(); ++i) {
        codes << history[i].orderCode.value_or(QString());
        expected << PosJson::toQString(lines[size_t(i)].at("needBillCode"));
        EXPECT_EQ(history[i].quantity ? history[i].quantity->toDouble() : -1, lines[size_t(i)].at("quantity").get<double>());
    }
    codes.sort();
    expected.sort();
    EXPECT_EQ(codes, expected);
}

} // namespace report_documents_test
} // namespace
