/*
 * Exercises saving and removing sales orders through SalesOrderDataService and checks both the
 * answers and the rows left in the database. The fixture pins the clock, registers the data
 * services and the sequence service, and for one of its two parameter values starts a loopback
 * node and points the options at it. Tests build orders with line() and order(), send them with
 * save(), and then read the database file directly through stored() and counters(). Those reads
 * bypass the service, so they show what was really written in either mode. markPaid() and raw SQL
 * create states that the tests do not reach through a save.
 */
#include "data_service_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "dataservices/data_service_registrations.h"
#include "dataservices/infra_error_codes.h"
#include "dataservices/sales_order_data_service.h"
#include "services/sequence/service/sequence_service.h"
#include "support/loopback_node.h"

#include <gmock/gmock.h>

namespace {
namespace sales_order_save_test {

using ::testing::HasSubstr;

// Same day as the billDate in order(), so an order without a date still gets 261220 in its number.
const QDateTime kNow(QDate(2026, 12, 20), QTime(9, 15), Qt::UTC);

// Saves on a terminal with its own database, and as a client of a node on
// loopback that serves the same file: both must answer alike.
class SalesOrderSaveTest : public DataServiceFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        // Set ahead of the base SetUp so that the order table is among the definitions when the
        // database is prepared.
        moreTableDefines = {SalesOrderLocal::tableDefine()};
        DataServiceFixture::SetUp();
        registerTableDataServices(dataServiceManager());
        ServiceLocator::put<SequenceService>(std::make_shared<SequenceService>());
        m_clock->setNow(kNow);
        options().merchantID = QStringLiteral("M1");
        options().deptCode = QStringLiteral("D001");
        // The number tests expect this flag between the date and the counter: M1 followed by 001
        // gives the M1001 at the end of SO-261220-M1001.
        options().deviceSettings.machineSimpleFlag = QStringLiteral("M1");
        // True means the client run: the node is started first, then the options are directed to
        // it. With false the options stay as they are and the saves work on the terminal's own
        // database.
        if (GetParam()) {
            m_node.start({std::make_shared<DataServiceApiHandler>()});
            m_node.useAsRemote(options());
        }
    }

    // The material code follows from subId, so line(2, ...) carries "M2", which a test later looks
    // for in the stored JSON.
    static SalesOrderItemDTO line(qint64 subId, double quantity, double amount)
    {
        SalesOrderItemDTO item;
        item.orderSubID = subId;
        item.matInCode = QStringLiteral("M%1").arg(subId);
        item.quantity = quantity;
        item.fAmount = amount;
        return item;
    }

    static SalesOrderMainDTO order(const QString &id, QList<SalesOrderItemDTO> items)
    {
        SalesOrderMainDTO order;
        order.clientOrderMainID = id;
        order.deptCode = QStringLiteral("D001");
        order.billDate = QStringLiteral("2026-12-20T10:00:00.000");
        order.items = std::move(items);
        return order;
    }

    // Takes the order by value, so a test can keep or reuse its own copy, and waits for the task
    // so that the database can be read straight afterwards.
    ApiResponse<SaveBillOperationResult> save(SalesOrderMainDTO order)
    {
        return awaitTask(m_orders.commitSalesOrder(std::move(order)));
    }

    // Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed save adds
    // its message to the test output and normally yields an empty string, which then fails the
    // caller's comparison too.
    static std::string codeOf(const ApiResponse<SaveBillOperationResult> &answer)
    {
        EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
        return answer.data ? answer.data->billNumberCode.value_or(QString()).toStdString() : "";
    }

    // Rows are sorted by order ID, so a test may address them by index or compare the whole array.
    Json stored(const QString &columns = QStringLiteral("clientOrderMainID, orderCode, syncStatus, "
                                                        "holdOrderFlag")) const
    {
        return sqliteCli(dbFile(), QStringLiteral("SELECT %1 FROM xs_order ORDER BY "
                                                  "clientOrderMainID")
                                       .arg(columns));
    }

    // Sorted by billCode, which puts 1035 before 1220. Index 0 is the 1220 row as long as no
    // cancel number has been drawn.
    Json counters() const
    {
        return sqliteCli(dbFile(), QStringLiteral("SELECT billCode, nowNumber FROM gy_billbumber "
                                                  "ORDER BY billCode"));
    }

    // Changes the row behind the service's back, so that later saves and removals meet an order
    // that counts as processed.
    void markPaid(const QString &id)
    {
        awaitTask(dbDataProvider().executeSql(
            QStringLiteral("UPDATE xs_order SET eAccountedCount = 1, syncStatus = 1 WHERE "
                           "clientOrderMainID = '%1'")
                .arg(id)));
    }

    ScopedFakeClock m_clock;
    SalesOrderDataService m_orders;
    // Declared last and therefore destroyed first, so the node is gone before the data service and
    // the fake clock are.
    LoopbackNode m_node;
};

TEST_P(SalesOrderSaveTest, NewOrdersAreNumberedAndCancelledOnesTakeTheCancelNumber)
{
    EXPECT_EQ(codeOf(save(order("A", {line(1, 1, 10)}))), "SO-261220-M1001");

    // B draws from two counters: 1035 supplies the 001 in its CSO code, while 1220 also moves from
    // 2 to 3. That is why the next ordinary order, C, ends in 003 and not 002.
    SalesOrderMainDTO cancelled = order("B", {line(1, -1, -10)});
    cancelled.cancelBillCode = QStringLiteral("1035");
    cancelled.syncStatus = 1;
    EXPECT_EQ(codeOf(save(cancelled)), "CSO-261220-M1001");
    // Both counters moved on (each holds its next number).
    EXPECT_EQ(counters(), Json::parse(R"([{"billCode":"1035","nowNumber":2},)"
                                      R"({"billCode":"1220","nowNumber":3}])"));

    SalesOrderMainDTO undated = order("C", {line(1, 1, 10)});
    undated.billDate.reset();
    EXPECT_EQ(codeOf(save(undated)), "SO-261220-M1003");

    // An order that brings its own code keeps it. Its syncStatus of 5 is stored as 0, whereas B's
    // 1 was kept, and the hold flag goes through unchanged.
    SalesOrderMainDTO coded = order("D", {line(1, 1, 10)});
    coded.orderCode = QStringLiteral("SO-OWN-1");
    coded.syncStatus = 5;
    coded.holdOrderFlag = 1;
    EXPECT_EQ(codeOf(save(coded)), "SO-OWN-1");

    EXPECT_EQ(stored(), Json::parse(R"([
        {"clientOrderMainID":"A","orderCode":"SO-261220-M1001","syncStatus":0,"holdOrderFlag":0},
        {"clientOrderMainID":"B","orderCode":"CSO-261220-M1001","syncStatus":1,"holdOrderFlag":0},
        {"clientOrderMainID":"C","orderCode":"SO-261220-M1003","syncStatus":0,"holdOrderFlag":0},
        {"clientOrderMainID":"D","orderCode":"SO-OWN-1","syncStatus":0,"holdOrderFlag":1}])"));
}

TEST_P(SalesOrderSaveTest, AHeldOrderIsReplacedAndAProcessedOneOnlyConfirmed)
{
    ASSERT_EQ(codeOf(save(order("A", {line(1, 1, 10)}))), "SO-261220-M1001");
    // Unprocessed: the same code, no number drawn, the lines replaced.
    EXPECT_EQ(codeOf(save(order("A", {line(1, 2, 20), line(2, 1, 5)}))), "SO-261220-M1001");
    // The first save drew 1 and left 2 as the next number; a second draw would have made this 3.
    EXPECT_EQ(counters()[0]["nowNumber"], 2);
    EXPECT_THAT(stored("jsonContent")[0]["jsonContent"].get<std::string>(), HasSubstr("\"M2\""));

    markPaid("A");
    // Snapshot for the comparison after the accepted repeat and the three refused saves, none of
    // which may alter the row.
    const Json before = stored("jsonContent, syncStatus, eAccountedCount");
    // The same lines, other order data: the code, and nothing written.
    SalesOrderMainDTO same = order("A", {line(2, 1, 5.001), line(1, 2, 19.999)});
    // Line order and tiny amount differences (5.001 for 5, 19.999 for 20) do not count as a
    // change, and neither does the remark. The save succeeds, but the new remark is not stored.
    same.remark = QStringLiteral("changed header");
    EXPECT_EQ(codeOf(save(same)), "SO-261220-M1001");
    const std::string refusal =
        "Exception: " + InfraErrorCodes::orderProcessedMessage().toStdString();
    for (const auto &changed :
         {order("A", {line(1, 2, 20)}), order("A", {line(1, 3, 20), line(2, 1, 5)}),
          order("A", {line(1, 2, 20), line(2, 1, 5), line(3, 1, 1)})}) {
        const auto answer = save(changed);
        EXPECT_EQ(answer.code, "1001");
        EXPECT_EQ(answer.message.toStdString(), refusal);
    }
    EXPECT_EQ(stored("jsonContent, syncStatus, eAccountedCount"), before);

    // A is still processed here, yet the answer is about the missing items, so that check takes
    // precedence over the processed one.
    SalesOrderMainDTO noLines = order("A", {});
    noLines.items.reset();
    EXPECT_EQ(save(noLines).message, InfraErrorCodes::itemsEmptyMessage());
}

TEST_P(SalesOrderSaveTest, AFailedReSaveLeavesTheHeldOrderAsItWas)
{
    ASSERT_EQ(codeOf(save(order("A", {line(1, 1, 10)}))), "SO-261220-M1001");
    const Json before = stored("orderCode, jsonContent");
    // RAISE(ABORT) undoes just the failing insert, not earlier statements of the same transaction.
    // The old row therefore survives only if the save as a whole is undone when its insert fails.
    awaitTask(dbDataProvider().executeSql(QStringLiteral(
        "CREATE TRIGGER break_orders BEFORE INSERT ON xs_order BEGIN SELECT RAISE(ABORT, "
        "'orders are broken'); END")));
    const auto answer = save(order("A", {line(1, 5, 50)}));
    EXPECT_EQ(answer.code, "1001");
    EXPECT_THAT(answer.message.toStdString(), HasSubstr("orders are broken"));
    EXPECT_EQ(stored("orderCode, jsonContent"), before);
}

TEST_P(SalesOrderSaveTest, OnlyAnUnprocessedOrderIsRemovedAsHeld)
{
    ASSERT_EQ(codeOf(save(order("held", {line(1, 1, 10)}))), "SO-261220-M1001");
    ASSERT_EQ(codeOf(save(order("paid", {line(1, 1, 10)}))), "SO-261220-M1002");
    // Differs from "paid" in that eAccountedCount is not set by the test: syncStatus 1 alone is
    // enough to refuse the removal.
    SalesOrderMainDTO queued = order("queued", {line(1, 1, 10)});
    queued.syncStatus = 1;
    ASSERT_EQ(codeOf(save(queued)), "SO-261220-M1003");
    markPaid("paid");

    const auto removed = awaitTask(m_orders.removeHoldOrder("held"));
    ASSERT_TRUE(removed.hasSuccessData()) << removed.message.toStdString();
    EXPECT_TRUE(removed.data->result.value_or(false));
    // Removing an order that is already gone still succeeds, so a repeated request does no harm.
    EXPECT_TRUE(awaitTask(m_orders.removeHoldOrder("held")).isSuccess());
    for (const char *kept : {"paid", "queued"}) {
        const auto refused = awaitTask(m_orders.removeHoldOrder(kept));
        EXPECT_EQ(refused.code, "1001") << kept;
        EXPECT_EQ(refused.message, InfraErrorCodes::orderProcessedMessage()) << kept;
    }
    // An empty ID is rejected as a parameter error instead of being treated as an order that does
    // not exist.
    EXPECT_EQ(awaitTask(m_orders.removeHoldOrder("")).message,
              InfraErrorCodes::parameterValidateError("clientOrderMainID"));
    EXPECT_EQ(stored("clientOrderMainID"),
              Json::parse(R"([{"clientOrderMainID":"paid"},{"clientOrderMainID":"queued"}])"));
}

// Runs each test twice, and the suffix in the test name tells which mode failed.
INSTANTIATE_TEST_SUITE_P(Terminals, SalesOrderSaveTest, ::testing::Values(false, true),
                         [](const auto &info) {
                             return info.param ? "NodeClient" : "OwnDatabase";
                         });

} // namespace sales_order_save_test
} // namespace
