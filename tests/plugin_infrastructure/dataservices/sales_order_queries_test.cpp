/*
 * Runs the sales order service against a seeded database and compares its answers with lists
 * computed in plain C++ from the same values. Fixture orders become JSON, are stored as rows, and
 * are read back through list queries or a single fetch by id set. The predicates that build the
 * expected lists state the filter rules a second time, so a change of rule has to be made here as
 * well. Several tests take the answers locally first, then switch the same service to a loopback
 * node and expect the same results. That switch comes last, because from then on queries travel
 * through the node.
 */
#include "data_service_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "data/basic/customer_brief.h"
#include "data/basic/dept_user_brief.h"
#include "data/products/material_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_unit_brief.h"
#include "dataservices/data_service_registrations.h"
#include "dataservices/infra_error_codes.h"
#include "dataservices/sales_order_data_service.h"
#include "plugin_infrastructure/data/application/data_sync/local_documents.h"
#include "support/loopback_node.h"
#include "support/product_catalogue.h"

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <functional>

namespace {
namespace sales_order_queries_test {

using ::testing::ElementsAre;

// One order of the generated fixture; its row is made from these values.
struct FixtureOrder {
    // Index from 0 to 199 from which the other values are worked out; the predicates use it to
    // name single orders or residue classes.
    int n = 0;
    QString id;
    QString code;
    QString billDate;
    QString dept;
    QString machine;
    QString cusCode;
    bool cancelled = false;
    // 0 is an ordinary order; 1 and 2 are the two kinds of hold, which the list filter does not
    // treat alike.
    qint64 held = 0;
    // Kept out of orderJson and passed to putOrder separately.
    qint64 sync = 0;
    double total = 0;
    double accounted = 0;
    double paid = 0;
    double initPaid = 0;
    // Absent: an order without a line list.
    std::optional<QList<double>> prices;
    QString variant;
};

// 200 orders whose values cycle at different periods, so that every filter
// keeps a different part of them. localBillTime grows with n, so every list
// is in descending n.
QList<FixtureOrder> fixtureOrders()
{
    // Built in ascending n; expected() walks the list backwards to get the newest first.
    QList<FixtureOrder> orders;
    const QDate firstDay(2024, 5, 1);
    for (int n = 0; n < 200; ++n) {
        FixtureOrder o;
        o.n = n;
        // Zero padding fixes the lengths: n = 7 gives "C007" and "1220-T1-24050007". The 16
        // characters of the code matter to the search test, which looks up one complete code.
        o.id = QStringLiteral("C%1").arg(n, 3, 10, QLatin1Char('0'));
        o.code = QStringLiteral("1220-T1-2405%1").arg(n, 4, 10, QLatin1Char('0'));
        // The day repeats every 40 orders and the hour steps up with each repeat. n = 45 gives day
        // offset 5 and hour 8 + 1, so 2024-05-06T09:00. Days run from 1 May to 9 June, which lets
        // a range ending on 31 May cut some off.
        o.billDate = firstDay.addDays(n % 40).toString(Qt::ISODate) +
                     QStringLiteral("T%1:00:00.000").arg(8 + n / 40, 2, 10, QLatin1Char('0'));
        // Orders 5 and 6 are moved to the two sides of midnight at the end of May, to pin the
        // upper bound of the date filter. Both are neither cancelled nor held, so only the date
        // decides about them.
        if (n == 5)
            o.billDate = QStringLiteral("2024-05-31T23:30:00.000");
        if (n == 6)
            o.billDate = QStringLiteral("2024-06-01T00:00:00.000");
        o.dept = n % 10 == 9 ? QStringLiteral("D2") : QStringLiteral("D1");
        o.machine = n % 2 ? QStringLiteral("T2") : QStringLiteral("T1");
        o.cusCode = QStringLiteral("CU%1").arg(n % 8);
        // Cancelled orders have an n ending in 3 or 8, held ones an n ending in 1 or 2, so no
        // generated order is both.
        o.cancelled = n % 25 == 3;
        o.held = n % 20 == 1 ? 1 : n % 20 == 2 ? 2 : 0;
        o.sync = n % 3;
        // Every eleventh order, from n = 4 on, is a refund with a negative total: n = 15 gives
        // -25. The amount filters have to turn their comparison round for these.
        o.total = n % 11 == 4 ? -(10.0 + n) : 10.0 + (n % 50) * 3;
        // Fully, not at all, or half invoiced. Half of a refund of -25 is -12.5, which is greater
        // than the total although the order is still open.
        o.accounted = n % 4 == 0 ? o.total : n % 4 == 1 ? 0.0 : o.total / 2;
        // The two paid amounts follow different periods, so an order may be settled by either one,
        // by both (n = 35) or by neither.
        o.paid = n % 5 == 0 ? o.total : 0.0;
        o.initPaid = n % 7 == 0 ? o.total : 0.0;
        // Covers a list with a price on each side of a bound, single prices, an empty list and no
        // list at all. The last two must fail any price filter, and they reach the service
        // differently: as an empty array and as a missing key.
        static const QList<std::optional<QList<double>>> s_prices{
            QList<double>{5, 20}, QList<double>{12}, QList<double>{30, 40},
            QList<double>{},      std::nullopt,      QList<double>{8}};
        o.prices = s_prices[n % 6];
        o.variant = n % 9 == 0 ? QStringLiteral("MT-L") : QStringLiteral("MX-1");
        orders.append(o);
    }
    return orders;
}

QString localTimeOf(int n)
{
    // Steps of 13 minutes give each n its own time, so the order of a list is never a matter of
    // chance: n = 2 is 00:26 on 1 May and n = 199 is 19:07 on 2 May. The fixed-width text sorts in
    // the same order as the times.
    return QDateTime(QDate(2024, 5, 1), QTime(0, 0))
        .addSecs(qint64(n) * 13 * 60)
        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

Json orderJson(const FixtureOrder &o)
{
    Json json{{"clientOrderMainID", o.id},
              {"orderCode", o.code},
              {"billDate", o.billDate},
              {"localBillTime", localTimeOf(o.n)},
              {"deptCode", o.dept},
              {"machineID", o.machine},
              {"cusCode", o.cusCode},
              {"cancelFlag", o.cancelled},
              {"holdOrderFlag", o.held},
              {"totalFAmount", o.total},
              {"eAccountedAmount", o.accounted},
              {"ePayAmount", o.paid},
              {"initPaidAmount", o.initPaid}};
    // An order without a line list gets no "items" key, while an empty list is written as an empty
    // array.
    if (o.prices) {
        Json items = Json::array();
        for (const double price : *o.prices)
            items.push_back({{"matInCode", o.variant}, {"price", price}, {"quantity", 1}});
        json["items"] = items;
    }
    return json;
}

// An order outside the generated ones, listed before them when it is newer.
// A negative minute makes it older than all of them.
Json extraOrder(const char *id, const char *code, const char *cusCode, int minute,
                const char *variant = "MX-1")
{
    // The generated orders end on 2 May, so 1 July is after and 1 April before all of them. The
    // minute goes straight into QTime, so its size must stay below 60; -1 becomes 00:01 on 1
    // April.
    const QDate day = minute < 0 ? QDate(2024, 4, 1) : QDate(2024, 7, 1);
    return {{"clientOrderMainID", id},
            {"orderCode", code},
            {"billDate", "2024-05-20T09:00:00.000"},
            {"localBillTime", QDateTime(day, QTime(0, std::abs(minute)))
                                  .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))},
            {"deptCode", "D1"},
            {"cusCode", cusCode},
            {"cancelFlag", false},
            {"holdOrderFlag", 0},
            {"totalFAmount", 10.0},
            {"items", Json::array({{{"matInCode", variant}, {"price", 10.0}, {"quantity", 1}}})}};
}

QStringList idsOf(const ApiResponse<QList<SalesOrderMainDTO>> &answer)
{
    // An answer without data gives an empty list, and an order without an id gives an empty
    // string, so the number of entries still equals the number of orders.
    QStringList ids;
    for (const SalesOrderMainDTO &order : answer.data.value_or(QList<SalesOrderMainDTO>()))
        ids.append(order.clientOrderMainID.value_or(QString()));
    return ids;
}

Json jsonOf(const ApiResponse<QList<SalesOrderMainDTO>> &answer)
{
    // Keeps the code, the message and each order's full JSON, so that comparing a local answer
    // with one from the node also shows a field lost on the way, not just a different choice of
    // orders.
    Json list = Json::array();
    for (const SalesOrderMainDTO &order : answer.data.value_or(QList<SalesOrderMainDTO>()))
        list.push_back(order.toJson());
    return {{"code", answer.code}, {"message", answer.message}, {"data", list}};
}

class SalesOrderQueriesTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        // The extra tables are listed before the base SetUp runs; the service registrations and
        // options follow it. A test that stores another record type needs its table added here.
        moreTableDefines = ProductCatalogue::tableDefines();
        moreTableDefines.push_back(SalesOrderLocal::tableDefine());
        moreTableDefines.push_back(ArNeedBillLocal::tableDefine());
        moreTableDefines.push_back(CustomerBrief::tableDefine());
        moreTableDefines.push_back(DeptUserBrief::tableDefine());
        DataServiceFixture::SetUp();
        registerTableDataServices(dataServiceManager());
        options().merchantID = QStringLiteral("M1");
        // The list is not narrowed to this department: the query without filters is expected to
        // return D2 orders too.
        options().deptCode = QStringLiteral("D1");
    }

    void becomeNodeClient()
    {
        // The node is started before the options are pointed at it. Nothing is seeded again after
        // the switch, and the tests do not switch back, so local answers must be collected before
        // this call.
        m_node.start({std::make_shared<DataServiceApiHandler>()});
        m_node.useAsRemote(options());
    }

    template<typename T> static void store(const Json &rows)
    {
        QList<T> records;
        for (const Json &row : rows)
            records.append(T::fromJson(row));
        // A failed ASSERT leaves only this function, not the calling test; the test is marked as
        // failed but carries on with the rows missing.
        ASSERT_EQ(awaitTask(dbDataProvider().addList<T>(records)), records.size());
    }

    // The generated orders, their customers, the receivable bills of the
    // payment-method filter and a product found by "Tea".
    void seedFixture()
    {
        for (const FixtureOrder &o : m_orders)
            putOrder(orderJson(o), o.sync);
        // Most names come in pairs that differ only where a LIKE wildcard would stand: "A_1" and
        // "AB1", "100%" and "1000", "ORD_12" and "ORDX12". A search that left the wildcards
        // unescaped would return both customers of a pair.
        store<CustomerBrief>(Json::array({
            {{"clientCusID", "c0"}, {"cusCode", "CU0"}, {"cusName", "Alpha Foods"}},
            {{"clientCusID", "c1"}, {"cusCode", "CU1"}, {"cusName", "A_1 Ltd"}},
            {{"clientCusID", "c2"}, {"cusCode", "CU2"}, {"cusName", "AB1 Ltd"}},
            {{"clientCusID", "c3"}, {"cusCode", "CU3"}, {"cusName", "100% Fresh"}},
            {{"clientCusID", "c4"}, {"cusCode", "CU4"}, {"cusName", "1000 Fresh"}},
            {{"clientCusID", "c5"}, {"cusCode", "CU5"}, {"cusName", "ORD_12 Shop"}},
            {{"clientCusID", "c6"}, {"cusCode", "CU6"}, {"cusName", "ORDX12 Shop"}},
            {{"clientCusID", "c7"}, {"cusCode", "CU7"}, {"cusName", "Tabby Ltd"}},
        }));
        // The bills of orders 10 to 16: CASH matches the first four only.
        const char *methods[] = {"CASH",     "CASH;",  "CARD;CASH", "CARD;CASH;EFT;",
                                 "CASHOUT;", "XCASH;", "CASH;"};
        // Order 14 fails because CASHOUT merely begins with the code, order 15 because XCASH
        // merely ends with it, and order 16 because its bill refers to another bill code although
        // the method is right. All seven orders are visible, so nothing but the bill can drop
        // them.
        for (int i = 0; i < 7; ++i) {
            const FixtureOrder &o = m_orders[10 + i];
            putBill({{"clientNeedBillID", QStringLiteral("B%1").arg(o.n)},
                     {"needBillCode", QStringLiteral("0210-T1-000000%1").arg(o.n)},
                     {"referBillCode", i == 6 ? "9999" : "1220"},
                     {"referMainCode", o.code},
                     {"paymentMethods", methods[i]},
                     {"deptCode", "D1"}},
                    1);
        }
        // Text matches a product name here, and the variant rows below lead from the product to
        // the matInCode on order lines: "Tea" finds MT, then MT-L.
        store<MaterialInfoBrief>(Json::array({
            {{"materialCode", "MT"}, {"identityCode", "GT-1"}, {"materialName", "Green Tea"}},
            {{"materialCode", "MX"}, {"identityCode", "MX-1"}, {"materialName", "Mixer"}},
        }));
        store<MaterialBrief>(Json::array({
            {{"matInCode", "MT-L"}, {"materialCode", "MT"}},
            {{"matInCode", "MX-1"}, {"materialCode", "MX"}},
        }));
    }

    // The ids of the generated orders that pass, newest first.
    QStringList expected(const std::function<bool(const FixtureOrder &)> &keep) const
    {
        QStringList ids;
        // Reverse order of n equals descending localBillTime, so the result can be compared with
        // the service's list including its order.
        for (auto o = m_orders.crbegin(); o != m_orders.crend(); ++o)
            if (keep(*o))
                ids.append(o->id);
        return ids;
    }

    ApiResponse<QList<SalesOrderMainDTO>> list(const Json &query)
    {
        return awaitTask(m_service.querySalesOrdersAsync(SalesOrderQC::fromJson(query)));
    }

    // GoogleTest builds a new fixture object for each test. These values are ready at once, but
    // they reach the database only when a test calls seedFixture().
    const QList<FixtureOrder> m_orders = fixtureOrders();
    SalesOrderDataService m_service;
    LoopbackNode m_node;
};

bool visible(const FixtureOrder &o)
{
    // What a list query keeps when it sets neither the cancel nor the hold flag; most filters
    // below are applied on top of this.
    return !o.cancelled && o.held == 0;
}

bool anyPrice(const FixtureOrder &o, const std::function<bool(double)> &test)
{
    // Both a missing and an empty line list give false. The test is applied to one price at a
    // time, so a range needs a single line inside both bounds.
    return o.prices && std::any_of(o.prices->begin(), o.prices->end(), test);
}

TEST_F(SalesOrderQueriesTest, EachFilterKeepsItsOrdersNewestFirstLocallyAndThroughTheNode)
{
    seedFixture();
    using Keep = std::function<bool(const FixtureOrder &)>;
    // Each case pairs a query with the predicate for the same rule. Hold flag 1 takes in both
    // kinds of hold, 2 only the second, and 0 acts like no flag at all. Asking for cancelled
    // orders still leaves out held ones.
    const struct {
        const char *name;
        Json query;
        Keep keep;
        // Set where an empty answer is the point; elsewhere an empty expectation fails the test,
        // since it would prove nothing.
        bool keepsNone = false;
    } cases[] = {
        {"no filter: ordinary orders not cancelled", Json::object(), visible},
        {"held by the cashier or automatically",
         {{"holdOrderFlag", 1}},
         [](const FixtureOrder &o) { return !o.cancelled && o.held != 0; }},
        {"held automatically",
         {{"holdOrderFlag", 2}},
         [](const FixtureOrder &o) { return !o.cancelled && o.held == 2; }},
        {"held flag 0", {{"holdOrderFlag", 0}}, visible},
        {"cancelled",
         {{"cancelFlag", true}},
         [](const FixtureOrder &o) { return o.cancelled && o.held == 0; }},
        {"department",
         {{"deptCode", "D2"}},
         [](const FixtureOrder &o) { return visible(o) && o.dept == u"D2"; }},
        {"upload state",
         {{"syncStatus", 1}},
         [](const FixtureOrder &o) { return visible(o) && o.sync == 1; }},
        {"client id",
         {{"clientOrderMainID", "C044"}},
         [](const FixtureOrder &o) { return o.n == 44; }},
        {"order code",
         {{"orderCode", "1220-T1-24050077"}},
         [](const FixtureOrder &o) { return o.n == 77; }},
        // The end bound is the day after: 31 May 23:30 stays, 1 June 00:00 does not.
        {"bill dates 10 to 31 May",
         {{"orderDateStart", "2024-05-10T15:00:00"}, {"orderDateEnd", "2024-05-31"}},
         [](const FixtureOrder &o) {
             // Only the day of the start bound counts. Order 9 is dated 10 May 08:00, before the
             // 15:00 in the query, and must still be listed.
             const QString day = o.billDate.left(10);
             return visible(o) && day >= u"2024-05-10" && day <= u"2024-05-31";
         }},
        {"not yet fully invoiced",
         {{"onlyAccountingEnabled", true}},
         [](const FixtureOrder &o) {
             // A refund is open while its total lies below the invoiced amount. Order 15 has -25
             // against -12.5 and is kept; order 4 has -14 on both sides and is dropped.
             return visible(o) && (o.total >= 0 ? o.total > o.accounted : o.total < o.accounted);
         }},
        {"not yet fully paid",
         {{"onlyUnpaidOrders", 1}},
         [](const FixtureOrder &o) {
             // The two paid amounts are not added up: the one further from zero counts. Order 15
             // has paid -25 and initPaid 0; the minimum, -25, settles it, whereas the maximum
             // would leave it open.
             const double paid =
                 o.total >= 0 ? std::max(o.initPaid, o.paid) : std::min(o.initPaid, o.paid);
             return visible(o) && (o.total >= 0 ? o.total > paid : o.total < paid);
         }},
        {"terminal",
         {{"machineID", "T2"}},
         [](const FixtureOrder &o) { return visible(o) && o.machine == u"T2"; }},
        {"paid with CASH",
         {{"settlementCode", "CASH"}},
         [](const FixtureOrder &o) { return o.n >= 10 && o.n <= 13; }},
        // Unescaped, "C_SH;%" would take the bill paid "CASH;".
        {"payment method with an underscore",
         {{"settlementCode", "C_SH"}},
         [](const FixtureOrder &) { return false; },
         true},
        {"a line at most 10",
         {{"priceMax", 10}},
         [](const FixtureOrder &o) {
             return visible(o) && anyPrice(o, [](double p) { return p <= 10; });
         }},
        {"a line at least 30",
         {{"priceMin", 30}},
         [](const FixtureOrder &o) {
             // The bound is inclusive: the lines {30, 40} would pass anyway, but a price of
             // exactly 30 is meant to count.
             return visible(o) && anyPrice(o, [](double p) { return p >= 30; });
         }},
        {"a line from 10 to 25",
         {{"priceMin", 10}, {"priceMax", 25.0}},
         [](const FixtureOrder &o) {
             // {5, 20} passes through its 20 and {12} through its 12; {8} and {30, 40} have no
             // line inside the range.
             return visible(o) && anyPrice(o, [](double p) { return p >= 10 && p <= 25; });
         }},
        {"several at once",
         {{"deptCode", "D1"}, {"machineID", "T1"}, {"syncStatus", 0}, {"priceMax", 10}},
         [](const FixtureOrder &o) {
             // The conditions are joined by AND. Even n, n divisible by 3 and a price of at most
             // 10 leave the visible multiples of 6, whose lines are {5, 20}.
             return visible(o) && o.dept == u"D1" && o.machine == u"T1" && o.sync == 0 &&
                    anyPrice(o, [](double p) { return p <= 10; });
         }},
    };

    // Holds one entry per case, in the order of the table. A failed ASSERT in the loop ends the
    // test, so the index used for the node run below cannot slip.
    std::vector<Json> local;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = list(c.query);
        ASSERT_TRUE(answer.isSuccess()) << answer.message.toStdString();
        const QStringList ids = expected(c.keep);
        EXPECT_EQ(idsOf(answer), ids);
        // The fixture gives every case something to drop and, but for one, to keep.
        EXPECT_LT(ids.size(), m_orders.size());
        EXPECT_EQ(ids.isEmpty(), c.keepsNone);
        local.push_back(jsonOf(answer));
    }

    becomeNodeClient();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(jsonOf(list(cases[i].query)), local[i]);
    }
}

// Payments summed in binary leave 65.36999999999999 beside a total of 65.37:
// such an order is paid and invoiced, not listed as open.
TEST_F(SalesOrderQueriesTest, AmountsEqualToTheFourthPlaceAreSettled)
{
    const struct {
        const char *id;
        double total;
        double done;
    } orders[] = {
        {"settled", 65.37, 65.36999999999999},
        {"open", 65.37, 65.36},
        {"refund settled", -65.37, -65.36999999999999},
        {"refund open", -6.16, -6.1},
        {"a hundredth of a cent short", 10.0, 9.9999},
    };
    // Later rows get later minutes, so the expected list runs from the bottom of the table to the
    // top.
    int minute = 1;
    for (const auto &o : orders) {
        Json order = extraOrder(o.id, o.id, "CU0", minute++);
        order["totalFAmount"] = o.total;
        // The same amount is written as invoiced and as paid, which lets both filters share one
        // expected list. 10.0 against 9.9999 differs by 0.0001 and stays open, while the gap of
        // about 1e-14 does not count.
        order["eAccountedAmount"] = o.done;
        order["initPaidAmount"] = o.done;
        putOrder(order, 0);
    }
    for (const char *filter : {"onlyUnpaidOrders", "onlyAccountingEnabled"}) {
        SCOPED_TRACE(filter);
        const auto answer = list({{filter, true}});
        ASSERT_TRUE(answer.isSuccess()) << answer.message.toStdString();
        EXPECT_EQ(idsOf(answer),
                  QStringList({"a hundredth of a cent short", "refund open", "open"}));
    }
}

TEST_F(SalesOrderQueriesTest, TheSearchTextChoosesTheStrategyAndListsEachOrderOnce)
{
    seedFixture();
    putOrder(extraOrder("S1", "ABX-1", "CU0", 1), 0);
    // Oldest of all, but first found by its code: it stays at that place.
    putOrder(extraOrder("S2", "Tabby", "CU7", -1), 0);
    // Matches "Tea" twice, by its code and by its product MT-L, so it would appear twice if the
    // two result lists were simply joined.
    putOrder(extraOrder("S3", "TEA-7", "CU0", 2, "MT-L"), 0);
    // Its product's name would match "A_1" and "100%" as patterns.
    store<MaterialInfoBrief>(Json::array(
        {{{"materialCode", "MG"}, {"identityCode", "G-1"}, {"materialName", "A-1 Glue 100ml"}}}));
    store<MaterialBrief>(Json::array({{{"matInCode", "MG-1"}, {"materialCode", "MG"}}}));
    putOrder(extraOrder("S4", "GLUE-1", "CU0", 3, "MG-1"), 0);
    const auto ofCustomer = [this](int cu) {
        return expected([cu](const FixtureOrder &o) { return visible(o) && o.n % 8 == cu; });
    };
    // The order needs a line to carry the product. Among the multiples of 9 those with n % 6 == 3
    // have an empty list, which leaves the visible multiples of 18.
    const QStringList withTea = expected([](const FixtureOrder &o) {
        return visible(o) && o.n % 9 == 0 && o.prices && !o.prices->isEmpty();
    });
    // "Ab" is found inside both "AB1 Ltd" and "Tabby Ltd", so letter case and position do not
    // matter for customer names.
    const QStringList abInName = expected(
        [](const FixtureOrder &o) { return visible(o) && (o.n % 8 == 2 || o.n % 8 == 7); });

    // The order of ids is part of each expectation. S2 comes last for "Ab", where just its
    // customer's name matches and its old date counts, but first for "Tabby", where its code
    // matches. "1220-T1" begins every generated code and still finds nothing.
    const struct {
        const char *text;
        QStringList ids;
    } cases[] = {
        // 16 capitals, digits and hyphens: the order-code statement alone.
        {"1220-T1-24050007", {"C007"}},
        {" 0210-T1-00000012 ", {"C012"}},
        {"1220-T1", {}},
        // Four characters: the free-text search, whose prefix finds them all.
        {"1220", expected(visible)},
        {"ORD_12", ofCustomer(5)},
        {"A_1", ofCustomer(1)},
        {"100%", ofCustomer(3)},
        // Two letters: no prefix search, but customer names still match.
        {"Ab", abInName + QStringList{"S2"}},
        {"ABX", {"S1"}},
        {"Tabby", QStringList{"S2"} + ofCustomer(7)},
        // The product's orders follow what the text found, without repeats.
        {"Tea", QStringList{"S3"} + withTea},
    };
    // A failed ASSERT returns from the lambda only, so the run through the node still takes place
    // after a local failure.
    const auto runAll = [&] {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.text);
            const auto answer = list({{"searchText", c.text}});
            ASSERT_TRUE(answer.isSuccess()) << answer.message.toStdString();
            EXPECT_EQ(idsOf(answer), c.ids);
        }
    };
    runAll();
    // Guards the "Tea" case: with no such orders it would pass without testing the product search.
    EXPECT_FALSE(withTea.isEmpty());
    becomeNodeClient();
    runAll();
}

TEST_F(SalesOrderQueriesTest, TheTextListIsCutAt1000AndTheProductListIsAddedWhole)
{
    QList<SalesOrderLocal> rows;
    for (int n = 0; n < 1100; ++n) {
        // The blank id and code and the time are placeholders, replaced below; minute 0 therefore
        // has no effect on the order.
        Json order = extraOrder("", "", "CU0", 0);
        order["clientOrderMainID"] = QStringLiteral("Q%1").arg(n, 4, 10, QLatin1Char('0'));
        order["orderCode"] = QStringLiteral("Q12-%1").arg(n, 4, 10, QLatin1Char('0'));
        order["localBillTime"] = localTimeOf(n);
        SalesOrderLocal row = SalesOrderLocal::fromDTO(SalesOrderMainDTO::fromJson(order));
        row.syncStatus = 0;
        rows.append(row);
    }
    // These codes do not begin with Q12, so the orders can be found only through the product "Q12
    // Cola". They are newer than all the Q orders, yet must come after them.
    for (int n = 0; n < 50; ++n) {
        Json order = extraOrder("", "", "CU0", 0, "MQ-1");
        order["clientOrderMainID"] = QStringLiteral("Z%1").arg(n, 2, 10, QLatin1Char('0'));
        order["orderCode"] = QStringLiteral("Z-%1").arg(n, 2, 10, QLatin1Char('0'));
        order["localBillTime"] = localTimeOf(2000 + n);
        rows.append(SalesOrderLocal::fromDTO(SalesOrderMainDTO::fromJson(order)));
    }
    ASSERT_EQ(awaitTask(dbDataProvider().addList<SalesOrderLocal>(rows)), rows.size());
    store<MaterialInfoBrief>(Json::array({{{"materialCode", "MQ"}, {"materialName", "Q12 Cola"}}}));
    store<MaterialBrief>(Json::array({{{"matInCode", "MQ-1"}, {"materialCode", "MQ"}}}));

    const QStringList ids = idsOf(list({{"searchText", "Q12"}}));
    // 1000 of the 1100 text matches plus all 50 product matches. The cut drops the oldest, Q0099
    // to Q0000, so index 999 is Q0100 and the product orders start at index 1000, again newest
    // first.
    ASSERT_EQ(ids.size(), 1050);
    EXPECT_EQ(ids.first(), "Q1099");
    EXPECT_EQ(ids[999], "Q0100");
    EXPECT_EQ(ids[1000], "Z49");
    EXPECT_EQ(ids.last(), "Z00");
}

TEST_F(SalesOrderQueriesTest, AOneLetterTextMatching40000VariantsStillFindsTheirOrders)
{
    store<MaterialInfoBrief>(Json::array({{{"materialCode", "MV"}, {"materialName", "Vase"}}}));
    QList<MaterialBrief> variants;
    for (int n = 0; n < 40000; ++n) {
        MaterialBrief variant;
        variant.matInCode = QStringLiteral("V%1").arg(n, 5, 10, QLatin1Char('0'));
        variant.materialCode = QStringLiteral("MV");
        variants.append(variant);
    }
    // The variants go in before the limit is lowered, so that the limit bears on the search and
    // not on this insert.
    ASSERT_EQ(awaitTask(dbDataProvider().addList<MaterialBrief>(variants)), 40000);
    // SQLite's own build takes at most 32766 bound values, fewer than the
    // codes; Debian's build allows more, so the test sets the stock limit.
    const int limit = awaitTask(dbDataProvider().runOnConnection<int>([](SqliteConnection &db) {
        // SQLite keeps this limit per connection and silently lowers a value above its built-in
        // maximum. Passing -1 changes nothing and returns the current value, which is how the next
        // line confirms the setting.
        sqlite3_limit(db.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, 32766);
        return sqlite3_limit(db.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    }));
    ASSERT_EQ(limit, 32766);
    // V39999 is the last of the 40000 codes, so a search that used only the first part of them
    // would miss this order. W1 belongs to no stored variant and must stay out.
    putOrder(extraOrder("O1", "1220-1", "CU0", 1, "V39999"), 0);
    putOrder(extraOrder("O2", "1220-2", "CU0", 2, "W1"), 0);

    const auto answer = list({{"searchText", "V"}});
    ASSERT_TRUE(answer.isSuccess()) << answer.message.toStdString();
    EXPECT_THAT(idsOf(answer), ElementsAre("O1"));
}

TEST_F(SalesOrderQueriesTest, AnUnreadableDateAnswers1001)
{
    // A date in the wrong format must fail the query; ignoring the bound would return an
    // unfiltered list that looks like a valid answer.
    const auto answer = list({{"orderDateStart", "31/05/2024"}});
    EXPECT_EQ(answer.code, "1001");
    EXPECT_FALSE(answer.message.isEmpty());
}

// ---- one order by its id set ----

class SalesOrderByIdSetTest : public SalesOrderQueriesTest {
protected:
    void SetUp() override
    {
        // The base SetUp has to come first, as it provides the tables filled below. The generated
        // orders are not stored here, so the database holds just the three orders O1 to O3.
        SalesOrderQueriesTest::SetUp();
        store<MaterialInfoBrief>(Json::array({{{"materialCode", "MP"},
                                               {"identityCode", "P-1"},
                                               {"materialName", "Plate"},
                                               {"materialName2", "Teller"},
                                               {"materialName3", "Assiette"},
                                               {"materialName4", "Piatto"},
                                               {"model", "Round"},
                                               {"materialSortCode", "S9"},
                                               {"materialSortName", "Tableware"},
                                               {"hsUnitCode", "EA"},
                                               {"hsUnitRatio", 1.0},
                                               {"trackingType", 2},
                                               {"allowRewardPoint", true},
                                               {"rewardPointsMultiplier", 1.5}}}));
        store<MaterialBrief>(
            Json::array({{{"matInCode", "MP-W"}, {"materialCode", "MP"}, {"colorName", "White"}}}));
        // PK and KG, which the second line of O1 uses, are left out on purpose, so that units
        // without a stored name are covered.
        store<MaterialUnitBrief>(Json::array({
            {{"materialCode", "MP"}, {"unitCode", "EA"}, {"unitName", "each"}},
            {{"materialCode", "MP"}, {"unitCode", "BOX"}, {"unitName", "box of 6"}},
        }));
        store<CustomerBrief>(
            Json::array({{{"clientCusID", "c9"}, {"cusCode", "CU9"}, {"cusName", "Nine Ltd"}},
                         {{"clientCusID", "c8"}, {"cusCode", "CU8"}, {"cusName", "Eight Ltd"}}}));
        // The same user code exists in two departments, so the maker's name is settled only by
        // code and department together.
        store<DeptUserBrief>(
            Json::array({{{"userCode", "U7"}, {"deptCode", "D1"}, {"userName", "Una"}},
                         {{"userCode", "U7"}, {"deptCode", "D2"}, {"userName", "Other Una"}}}));
        // The first line has just a variant and a unit, so the rest must be filled in; the second
        // brings values of its own that must survive; the third names a variant that is not
        // stored.
        putOrder({{"clientOrderMainID", "O1"},
                  {"orderCode", "1220-T1-00000001"},
                  {"deptCode", "D1"},
                  {"cusCode", "CU9"},
                  {"maker", "U7"},
                  {"items", Json::array({
                                {{"matInCode", "MP-W"}, {"unitCode", "BOX"}},
                                {{"matInCode", "MP-W"},
                                 {"unitCode", "PK"},
                                 {"hsUnitCode", "KG"},
                                 {"hsUnitRatio", 0.5},
                                 {"exTrackingType", 1}},
                                {{"matInCode", "GHOST"}, {"materialName", "kept"}},
                            })}},
                 0);
        // Has a customer name of its own that the look-up must not replace, and no department,
        // which leaves its maker without a name.
        putOrder({{"clientOrderMainID", "O2"},
                  {"orderCode", "1220-T1-00000002"},
                  {"cusCode", "CU9"},
                  {"cusName", "Own Name"},
                  {"maker", "U7"},
                  {"items", Json::array()}},
                 1);
        // No customer ids: the look-up must not take whichever comes first.
        putOrder({{"clientOrderMainID", "O3"}, {"orderCode", "1220-T1-00000003"}}, 0);
    }

    ApiResponse<SalesOrderMainDTO> fetch(const Json &idSet)
    {
        return awaitTask(m_service.getSalesOrderByIdSet(SalesOrderIdSet::fromJson(idSet)));
    }
};

TEST_F(SalesOrderByIdSetTest, TheFetchFillsProductUnitCustomerAndMakerNames)
{
    const auto answer = fetch({{"clientOrderMainID", "O1"}});
    // Checked before the dereference below, since a failed answer may have no data.
    ASSERT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
    const SalesOrderMainDTO &order = *answer.data;
    EXPECT_EQ(order.cusName, "Nine Ltd");
    EXPECT_EQ(order.makerName, "Una");
    ASSERT_EQ(order.items->size(), 3);

    // Compared as JSON so that one table of keys covers all the filled fields, and the key printed
    // on failure tells which one is wrong.
    const Json first = order.items->at(0).toJson();
    const Json filled{{"materialCode", "MP"},
                      {"materialIdentityCode", "P-1"},
                      {"materialName", "Plate"},
                      {"materialName2", "Teller"},
                      {"materialName3", "Assiette"},
                      {"materialName4", "Piatto"},
                      {"model", "Round"},
                      {"materialSortCode", "S9"},
                      {"materialSortName", "Tableware"},
                      {"colorName", "White"},
                      {"hsUnitCode", "EA"},
                      {"hsUnitRatio", 1.0},
                      {"exTrackingType", 2},
                      {"allowRewardPoint", true},
                      {"rewardPointsMultiplier", 1.5},
                      {"unitName", "box of 6"},
                      {"hsUnitName", "each"}};
    for (const auto &[key, value] : filled.items())
        EXPECT_EQ(first[key], value) << key;

    // The line's own base unit stays; an unknown unit shows its code.
    const SalesOrderItemDTO &second = order.items->at(1);
    EXPECT_EQ(second.hsUnitCode, "KG");
    EXPECT_EQ(second.hsUnitRatio->toDouble(), 0.5);
    EXPECT_EQ(second.exTrackingType, 1);
    EXPECT_EQ(second.unitName, "PK");
    EXPECT_EQ(second.hsUnitName, "each");
    EXPECT_EQ(second.materialName, "Plate");

    // An unknown variant is no error: the line stays in the order with the name it came with, and
    // the fields that cannot be looked up remain unset.
    const SalesOrderItemDTO &ghost = order.items->at(2);
    EXPECT_EQ(ghost.materialName, "kept");
    EXPECT_FALSE(ghost.colorName.has_value());
    EXPECT_FALSE(ghost.unitName.has_value());
}

TEST_F(SalesOrderByIdSetTest, EachIdSetAnswersAsLocallyThroughTheNode)
{
    // The last field is read according to the outcome: the expected order id on success, the
    // expected message on failure.
    const struct {
        const char *name;
        Json idSet;
        const char *code;
        QString orderOrMessage;
    } cases[] = {
        {"by client id", {{"clientOrderMainID", "O1"}}, "1000", "O1"},
        {"by order code", {{"orderCode", "1220-T1-00000002"}}, "1000", "O2"},
        {"both: the client id wins",
         {{"orderCode", "1220-T1-00000002"}, {"clientOrderMainID", "O1"}},
         "1000",
         "O1"},
        {"no customer ids", {{"clientOrderMainID", "O3"}}, "1000", "O3"},
        {"neither",
         {{"orderCode", ""}},
         "1001",
         InfraErrorCodes::parameterValidateError(QStringLiteral("orderCode/clientOrderMainID"))},
        {"no such order",
         {{"clientOrderMainID", "NOPE"}},
         "1001",
         InfraErrorCodes::dataNotExists()},
    };
    std::vector<Json> local;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = fetch(c.idSet);
        EXPECT_EQ(answer.code, c.code);
        if (answer.isSuccess())
            EXPECT_EQ(answer.data->clientOrderMainID, c.orderOrMessage);
        else
            EXPECT_EQ(answer.message, c.orderOrMessage);
        // Failures are recorded too, with null data, so the node must pass on the same code and
        // message as the local call.
        local.push_back({{"code", answer.code},
                         {"message", answer.message},
                         {"data", answer.data ? answer.data->toJson() : Json(nullptr)}});
    }
    // Index 1 is O2 and index 3 is O3, so new cases belong at the end of the table. O2 gets no
    // maker name although the options name department D1 and U7 exists there: the terminal's
    // department does not stand in for a missing one on the order.
    EXPECT_EQ(local[1]["data"]["cusName"], "Own Name");
    EXPECT_EQ(local[1]["data"]["makerName"], nullptr);
    EXPECT_EQ(local[3]["data"]["cusName"], nullptr);

    becomeNodeClient();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const auto answer = fetch(cases[i].idSet);
        EXPECT_EQ(Json({{"code", answer.code},
                        {"message", answer.message},
                        {"data", answer.data ? answer.data->toJson() : Json(nullptr)}}),
                  local[i]);
    }
}

} // namespace sales_order_queries_test
} // namespace
