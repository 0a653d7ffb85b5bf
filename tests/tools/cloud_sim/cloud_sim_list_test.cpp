/*
 * Checks how the simulator answers list queries: by watermark, page, bill date, department, listed
 * codes and sales channel, and how it refuses a bad body. Tests fill tables through the admin
 * routes, then ask through the terminal's own client code and compare the codes that come back,
 * mostly in order. The clock is set to a fixed instant in SetUp() and moved only by advance(), so
 * each row's change stamp is known beforehand. Changes meant to be newer than a watermark must
 * therefore come after an advance().
 */
#include "cloud_sim_test_support.h"

#include "data/business/sales_order_dto.h"
#include "data/products/dept_product_sales_channel_brief.h"
#include "data/products/material_info_brief.h"
#include "services/price_calculator/data/sell_pricing_data_service.h"

#include <gtest/gtest.h>

namespace {

class CloudSimListTest : public CloudSimFixture {
protected:
    void SetUp() override
    {
        CloudSimFixture::SetUp();
        // Rows stored before any advance() carry exactly this stamp, which the watermark cases
        // compare against to the millisecond.
        sim().admin("POST", QStringLiteral("clock"), Json{{"set", "2024-05-01T10:00:00.000Z"}});
        useDepartment(QStringLiteral("D001"));
        // The pre-log-in headers need a known branch.
        sim().admin("POST", QStringLiteral("rows/all-org-depts"),
                    Json::array({Json{{"deptCode", "D001"}}, Json{{"deptCode", "D002"}}}));
    }

    // Both ends are included, so (9, 9) stores one row. The number is padded to four digits: 9
    // becomes M0009 and 10 becomes M0010.
    void putProducts(int from, int to)
    {
        Json rows = Json::array();
        for (int i = from; i <= to; ++i)
            rows.push_back(
                Json{{"materialCode", QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0'))},
                     {"materialName", QStringLiteral("Product %1").arg(i)}});
        sim().admin("POST", QStringLiteral("rows/material-infos"), rows);
    }

    void advance(qint64 ms)
    {
        sim().admin("POST", QStringLiteral("clock"), Json{{"advanceMs", ms}});
    }

    // Returns the field's values in answer order. A refused query records a failure and gives an
    // empty list, so a test that expects no rows still fails when the query itself was refused. A
    // row without the field makes at() throw.
    static QStringList codes(const ApiResponse<QList<Json>> &response,
                             const char *field = "materialCode")
    {
        QStringList list;
        EXPECT_EQ(response.code, QStringLiteral("1000")) << response.message.toStdString();
        for (const Json &row : response.data.value_or(QList<Json>()))
            list.append(PosJson::toQString(row.at(field)));
        return list;
    }

    QStringList products(const Json &body)
    {
        return codes(listThroughClient(QStringLiteral("datasync/material-infos"), body,
                                       readWith<MaterialInfoBrief>()));
    }
};

TEST_F(CloudSimListTest, WatermarkFormsSelectTheRowsChangedFromThatInstant)
{
    putProducts(1, 3);
    struct Case {
        const char *name;
        Json mark;
        int expected;
    };
    // The mark is inclusive and compared as an instant, not as text: 12:00 at +02:00 is 10:00 UTC,
    // the stamp of all three rows, so all three come back. One millisecond later none do. Null and
    // empty marks select everything, as a missing one does.
    const Case cases[] = {
        {"absent", Json(), 3},
        {"null", nullptr, 3},
        {"empty", "", 3},
        {"same instant without fraction", "2024-05-01T10:00:00Z", 3},
        {"same instant with an offset", "2024-05-01T12:00:00+02:00", 3},
        {"one millisecond later", "2024-05-01T10:00:00.001Z", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Json body = Json::object();
        // Json() is itself null, so the absent case has to leave the key out or it would repeat
        // the null case.
        if (std::string(c.name) != "absent")
            body["fromUpdateAt"] = c.mark;
        EXPECT_EQ(products(body).size(), c.expected);
    }
}

TEST_F(CloudSimListTest, AQueryFromAnEarlierMarkAnswersExactlyTheChangedRows)
{
    putProducts(1, 5);
    // The five products keep the stamp 10:00:00, while the mark and every change below fall on
    // 10:00:01.
    advance(1000);
    const QString mark = PosJson::toQString(sim().admin("GET", QStringLiteral("clock")));
    sim().admin("PATCH", QStringLiteral("rows/material-infos/M0004"),
                Json{{"materialName", "New name"}});
    putProducts(9, 9);
    // A deleted row is not reported to a watermark query; it is simply missing from the answer.
    sim().admin("DELETE", QStringLiteral("rows/material-infos/M0002"));
    EXPECT_EQ(products(Json{{"fromUpdateAt", mark}}), (QStringList{"M0004", "M0009"}));
    // The stamp is also the record's own change field.
    const auto rows =
        listThroughClient(QStringLiteral("datasync/material-infos"), Json{{"fromUpdateAt", mark}});
    EXPECT_EQ(rows.data->first().at("updateAt"), Json("2024-05-01T10:00:01.000Z"));
}

TEST_F(CloudSimListTest, PagesConcatenateToTheFullAnswerAlsoWhileRowsChange)
{
    putProducts(1, 10);
    // Without paging fields the whole list comes back in one answer, which serves as the reference
    // for the pages.
    const QStringList full = products(Json::object());
    ASSERT_EQ(full.size(), 10);
    QStringList paged;
    for (int page = 0;; ++page) {
        const QStringList rows = products(Json{{"pageIndex", page}, {"pageSize", 4}});
        paged += rows;
        // A row changed between pages keeps its place.
        if (page == 0)
            sim().admin("PATCH", QStringLiteral("rows/material-infos/M0002"),
                        Json{{"materialName", "x"}});
        // Ten rows in pages of four come as 4, 4 and 2, and the short page ends the loop. A
        // refused query also ends it, because products() then returns an empty list.
        if (rows.size() < 4)
            break;
    }
    // Comparing the joined pages with the full list catches a row given twice as well as one left
    // out.
    EXPECT_EQ(paged, full);

    // A page of exactly pageSize rows is followed by an empty page.
    EXPECT_EQ(products(Json{{"pageIndex", 1}, {"pageSize", 5}}).size(), 5);
    EXPECT_TRUE(products(Json{{"pageIndex", 2}, {"pageSize", 5}}).isEmpty());
    // A page far beyond the end is an empty success, not an error, since codes() also checks the
    // answer's code.
    EXPECT_TRUE(products(Json{{"pageIndex", 40}, {"pageSize", 5}}).isEmpty());
}

// The sim seeks to a page it has seen the start of; a page must still be the
// same slice of the whole list as when the rows before it are counted out,
// in any order of asking, and after a removal has moved the later rows up.
TEST_F(CloudSimListTest, APageIsItsSliceOfTheWholeListInAnyOrderAndAfterARemoval)
{
    // One step either asks for a page or removes a row. A non-empty removed wins, and page is then
    // not looked at.
    struct Step {
        int page = -1;        // asked, pages of 3
        QString removed = {}; // or removed first
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
    };
    // After M0002 goes, the list runs M0001, M0003, M0004 and so on, so page 2 starts at index 6
    // with M0008 instead of M0007, and page 1 becomes M0005 to M0007. In the last case nine rows
    // remain, so page 3 is empty.
    const Case cases[] = {
        {"in order", {{0}, {1}, {2}, {3}, {4}}},
        {"backwards, then again forwards", {{3}, {2}, {1}, {0}, {1}, {2}, {3}}},
        {"a page asked twice", {{0}, {1}, {1}, {2}, {2}}},
        {"a removal before the page after", {{0}, {1}, {.removed = "M0002"}, {2}, {1}}},
        {"a removal on a later page", {{0}, {1}, {.removed = "M0008"}, {2}, {3}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs all ten rows again, as the one before it ends by deleting them.
        putProducts(1, 10);
        QStringList whole = products(Json::object());
        ASSERT_EQ(whole.size(), 10);
        for (const Step &step : c.steps) {
            if (!step.removed.isEmpty()) {
                sim().admin("DELETE", QStringLiteral("rows/material-infos/") + step.removed);
                // The expected list shrinks along with the table, so later slices are cut from
                // what the simulator should now hold.
                whole.removeAll(step.removed);
                continue;
            }
            SCOPED_TRACE(step.page);
            EXPECT_EQ(products(Json{{"pageIndex", step.page}, {"pageSize", 3}}),
                      whole.mid(step.page * 3, 3));
        }
        // Rows removed by a step have already left this list, so none is deleted twice.
        for (const QString &code : whole)
            sim().admin("DELETE", QStringLiteral("rows/material-infos/") + code);
    }
}

// A change can bring an earlier row into a watermark's pages: the pages after
// it move on by one.
TEST_F(CloudSimListTest, ARowChangedBetweenPagesOfAWatermarkMovesTheLaterPagesOn)
{
    putProducts(1, 9);
    // The nine rows are now older than the mark, so only those patched from here on belong to the
    // watermark's answer.
    advance(1000);
    const QString mark = PosJson::toQString(sim().admin("GET", QStringLiteral("clock")));
    for (const char *code : {"M0003", "M0004", "M0005", "M0006", "M0007", "M0008", "M0009"})
        sim().admin("PATCH", QStringLiteral("rows/material-infos/") + code,
                    Json{{"materialName", "changed"}});
    const auto page = [&](int index) {
        return products(Json{{"fromUpdateAt", mark}, {"pageIndex", index}, {"pageSize", 2}});
    };
    EXPECT_EQ(page(0), (QStringList{"M0003", "M0004"}));
    EXPECT_EQ(page(1), (QStringList{"M0005", "M0006"}));
    // M0001 enters at its own place in the table, ahead of M0003, not at the end as the latest
    // change.
    sim().admin("PATCH", QStringLiteral("rows/material-infos/M0001"),
                Json{{"materialName", "changed"}});
    // The answer now runs M0001, M0003, M0004, M0005, M0006, M0007, so index 2 with two rows a
    // page starts at M0006, which page 1 has already given.
    EXPECT_EQ(page(2), (QStringList{"M0006", "M0007"}));
    EXPECT_EQ(page(1), (QStringList{"M0004", "M0005"}));
}

TEST_F(CloudSimListTest, DocumentsAreFilteredByBillDateAndDepartment)
{
    Json orders = Json::array();
    const char *const rows[][3] = {{"O1", "D001", "2024-04-01T09:00:00"},
                                   {"O2", "D001", "2024-04-20T09:00:00"},
                                   {"O3", "D002", "2024-04-25T09:00:00"}};
    for (const auto &row : rows)
        orders.push_back(
            Json{{"clientOrderMainID", row[0]}, {"deptCode", row[1]}, {"billDate", row[2]}});
    sim().admin("POST", QStringLiteral("rows/sales-orders"), orders);
    // The body names no department. The answer can only be narrowed to one by what useDepartment()
    // set for the client.
    const auto pull = [](const char *fromBillDate) {
        return listThroughClient(QStringLiteral("datasync/sales-orders"),
                                 Json{{"fromUpdateAt", nullptr}, {"fromBillDate", fromBillDate}},
                                 readWith<SalesOrderMainDTO>());
    };
    EXPECT_EQ(codes(pull("2024-04-15T00:00:00"), "clientOrderMainID"), QStringList{"O2"});
    // An empty bill date sets no lower bound, so O1 returns; O3 stays out because it belongs to
    // D002.
    EXPECT_EQ(codes(pull(""), "clientOrderMainID"), (QStringList{"O1", "O2"}));
    useDepartment(QStringLiteral("D002"));
    EXPECT_EQ(codes(pull(""), "clientOrderMainID"), QStringList{"O3"});
}

// 1200 units are stored and the first 1000 are asked for, so the test shows both that the other
// 200 stay out and that a long code list is answered in full.
TEST_F(CloudSimListTest, RelationLookupsAnswerTheRowsOfTheListedCodes)
{
    Json units = Json::array();
    QStringList asked;
    for (int i = 1; i <= 1200; ++i) {
        const QString code = QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0'));
        units.push_back(Json{{"materialCode", code}, {"unitCode", "EA"}});
        if (i <= 1000)
            asked.append(code);
    }
    sim().admin("POST", QStringLiteral("rows/material-units"), units);
    const auto many = listThroughClient(QStringLiteral("datasync/material-units"),
                                        Json{{"materialCodes", asked}});
    EXPECT_EQ(codes(many), asked);
    // An empty code list selects no rows. It must not be taken as a missing filter, which would
    // bring the whole table.
    const auto none = listThroughClient(QStringLiteral("datasync/material-units"),
                                        Json{{"materialCodes", Json::array()}});
    EXPECT_TRUE(codes(none).isEmpty());
}

TEST_F(CloudSimListTest, TheChannelFilterTakesCodesThenIdentityCodesThenNone)
{
    sim().admin("POST", QStringLiteral("rows/dept-product-sales-channels"),
                Json::array({Json{{"relationCode", "M1"},
                                  {"channelCode", "POS01"},
                                  {"channelIdentityCode", "POS-SALE"}},
                             Json{{"relationCode", "M2"},
                                  {"channelCode", "POS02"},
                                  {"channelIdentityCode", "POS-SALE"}},
                             Json{{"relationCode", "M3"},
                                  {"channelCode", "WEB01"},
                                  {"channelIdentityCode", "WEB-SALE"}}}));
    struct Case {
        const char *name;
        Json body;
        QStringList expected;
    };
    // Channel codes win when both lists are given: M3 comes back although its identity code was
    // not asked for, and M1 stays out although its identity code was. Identity codes count only
    // when the channel codes are null, and two nulls filter nothing.
    const Case cases[] = {
        {"channel codes",
         Json{{"channelCodes", {"POS02", "WEB01"}}, {"channelIdentityCodes", {"POS-SALE"}}},
         {"M2", "M3"}},
        {"identity codes only",
         Json{{"channelCodes", nullptr}, {"channelIdentityCodes", {"POS-SALE"}}},
         {"M1", "M2"}},
        {"neither",
         Json{{"channelCodes", nullptr}, {"channelIdentityCodes", nullptr}},
         {"M1", "M2", "M3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto response =
            listThroughClient(QStringLiteral("datasync/dept-product-sales-channels"), c.body,
                              readWith<DeptProductSalesChannelBrief>());
        EXPECT_EQ(codes(response, "relationCode"), c.expected);
    }
}

TEST_F(CloudSimListTest, AMalformedBodyIsRefusedWithAClearMessage)
{
    // The request is sent raw with its headers written out, because the client helper takes a Json
    // value and could not send broken text.
    const auto reply =
        sim().request("POST", QStringLiteral("/api/datasync/material-infos/query-list"),
                      "{not json", {{"MerchantId", "TEST-MERCHANT"}, {"BranchId", "D001"}});
    // The refusal travels in the body's code; the HTTP status stays 200.
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json().at("code"), Json("1001"));
    EXPECT_EQ(reply.json().at("message"), Json("The request body is not a JSON object."));
    // This body parses, but its mark is no time. The message must name the field at fault.
    const auto mark = listThroughClient(QStringLiteral("datasync/material-infos"),
                                        Json{{"fromUpdateAt", "soon"}});
    EXPECT_EQ(mark.code, QStringLiteral("1001"));
    EXPECT_TRUE(mark.message.contains(QStringLiteral("fromUpdateAt")))
        << mark.message.toStdString();
}

} // namespace

TEST_F(CloudSimListTest, ThePriceListsOfTheCloudLeaveOutDeletedOnesAndKeepInvalidOnes)
{
    // isDeleted counts as set both as true and as the number 1, so GONE and GONE1 drop out. Null
    // counts as not deleted, and an invalid list stays in.
    sim().admin("POST", QStringLiteral("rows/main-sell-pricings"),
                Json::array({Json{{"priceID", 1}, {"priceCode", "KEEP"}, {"isDeleted", false}},
                             Json{{"priceID", 2}, {"priceCode", "GONE"}, {"isDeleted", true}},
                             Json{{"priceID", 3}, {"priceCode", "GONE1"}, {"isDeleted", 1}},
                             Json{{"priceID", 4}, {"priceCode", "INVALID"}, {"invalid", true}},
                             Json{{"priceID", 5}, {"priceCode", "UNSET"}, {"isDeleted", nullptr}}}));
    // The temporary service lives until the end of this full expression, so it outlasts the task
    // that awaitTask() runs.
    const auto lists = awaitTask(
        SellPricingDataService().listAllPricelist({.providerType = ProviderTypes::cloud}));
    ASSERT_TRUE(lists.hasSuccessData()) << lists.message.toStdString();
    QStringList codes;
    for (const SellPriceMainBrief &list : *lists.data)
        codes.append(list.priceCode.value_or(QString()));
    // Sorted because only the set of lists matters here, not the order of the answer.
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"INVALID", "KEEP", "UNSET"}));
}
