/*
 * Checks that a price change sent by a terminal is stored for its department and comes back on the
 * next pull. change() posts the items, pulledPrices() reads the product's unit prices again, and
 * rowOf() picks one row by unit, department and variant code. A null department marks the general
 * price, which a change must leave alone. Refused changes must leave the number of rows as it was.
 */
#include "cloud_sim_test_support.h"

#include <gtest/gtest.h>

namespace {
namespace cloud_sim_price_change_test {

// The demo's P000003 sells by the piece and by the carton, priced for every
// department; requests come from D001.
class CloudSimPriceChangeTest : public CloudSimFixture {
protected:
    void SetUp() override
    {
        CloudSimFixture::SetUp();
        sim().resetDemo();
        useDepartment(QStringLiteral("D001"));
    }

    // matInCode is a Json so that a test can pass null as well as a code.
    static Json item(const char *unitCode, const Json &matInCode, double sales, double wholesale)
    {
        return Json{{"deptCode", "D001"},        {"materialCode", "P000003"}, {"matInCode", matInCode},
                    {"unitCode", unitCode},      {"consultSalePrice", sales}, {"wholeSalePrice", wholesale},
                    {"consultPurchasePrice", nullptr}, {"unitRatio", 1}};
    }

    // The product code is also sent as the header's matInCode. Items are passed on unchecked, so
    // tests can send a wrong shape on purpose.
    static ApiResponse<Json> change(Json items, const char *materialCode = "P000003")
    {
        return postThroughClient(QStringLiteral("pub/material-price-change"),
                                 Json{{"deptCode", "D001"},
                                      {"materialCode", materialCode},
                                      {"matInCode", materialCode},
                                      {"operateUserCode", "cashier1"},
                                      {"items", std::move(items)}});
    }

    // The product's unit-price rows as a terminal of D001 pulls them.
    static QList<Json> pulledPrices()
    {
        const auto rows = listThroughClient(QStringLiteral("datasync/material-unit-prices"),
                                            Json{{"deptCode", "D001"}, {"materialCodes", {"P000003"}}});
        EXPECT_TRUE(rows.isSuccess()) << rows.message.toStdString();
        return rows.data.value_or(QList<Json>());
    }

    // A missing field counts as null, so passing nullptr finds rows without a department or
    // variant. The pointer leads into the caller's list, which must outlive it; no match gives
    // nullptr.
    static const Json *rowOf(const QList<Json> &rows, const char *unitCode, const Json &dept, const Json &matInCode)
    {
        for (const Json &row : rows)
            if (row.value("unitCode", Json()) == unitCode && row.value("deptCode", Json()) == dept &&
                row.value("matInCode", Json()) == matInCode)
                return &row;
        return nullptr;
    }
};

TEST_F(CloudSimPriceChangeTest, AChangeIsStoredForTheDepartmentAndTheNextPullBringsIt)
{
    const QList<Json> before = pulledPrices();
    const Json *general = rowOf(before, "EA", nullptr, nullptr);
    ASSERT_NE(general, nullptr);
    const Json generalRow = *general;
    // D001 must start without a row of its own, or the count of added rows below would not hold.
    ASSERT_EQ(rowOf(before, "EA", "D001", nullptr), nullptr);
    // The answer is the clock's new time, a minute on, so the product can only match this mark
    // through the change that follows.
    const QString mark = PosJson::toQString(sim().admin("POST", QStringLiteral("clock"), Json{{"advanceMs", 60000}}));

    // An item whose matInCode equals the product code is stored with a null one, which is how the
    // lookups below find it.
    ASSERT_TRUE(change(Json::array({item("EA", "P000003", 12.5, 10), item("CTN", "P000003", 140, 120)})).isSuccess());
    // The same unit again replaces the row it added.
    ASSERT_TRUE(change(Json::array({item("EA", "P000003", 12.75, 10)})).isSuccess());
    // A variant's prices are a row of their own.
    ASSERT_TRUE(change(Json::array({item("EA", "P000003-R", 13, 11)})).isSuccess());

    // A pull from the watermark brings the product again, and its prices with it.
    const auto changed = listThroughClient(QStringLiteral("datasync/material-infos"), Json{{"fromUpdateAt", mark.toStdString()}});
    ASSERT_TRUE(changed.isSuccess()) << changed.message.toStdString();
    ASSERT_EQ(changed.data->size(), 1);
    EXPECT_EQ(changed.data->first().at("materialCode"), "P000003");
    const QList<Json> after = pulledPrices();
    // Four items were sent but three rows are new: EA, CTN and the EA row of P000003-R. The second
    // EA item overwrote 12.5 with 12.75.
    EXPECT_EQ(after.size(), before.size() + 3);
    const Json *own = rowOf(after, "EA", "D001", nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->at("consultSalePrice"), 12.75);
    EXPECT_EQ(own->at("wholeSalePrice"), 10);
    ASSERT_NE(rowOf(after, "CTN", "D001", nullptr), nullptr);
    EXPECT_EQ(rowOf(after, "CTN", "D001", nullptr)->at("consultSalePrice"), 140);
    ASSERT_NE(rowOf(after, "EA", "D001", "P000003-R"), nullptr);
    EXPECT_EQ(rowOf(after, "EA", "D001", "P000003-R")->at("consultSalePrice"), 13);
    // The prices of every department stay as they were.
    Json general2 = *rowOf(after, "EA", nullptr, nullptr);
    Json general1 = generalRow;
    // The change stamp is left out of the comparison; every other field must be the same as
    // before.
    general1.erase("updateAt");
    general2.erase("updateAt");
    EXPECT_EQ(general2, general1);
}

TEST_F(CloudSimPriceChangeTest, AChangeOfNoKnownProductOrWithoutItemsIsRefusedAndStoresNothing)
{
    const QList<Json> before = pulledPrices();
    const ApiResponse<Json> unknown = change(Json::array({item("EA", nullptr, 1, 1)}), "NOPE");
    EXPECT_EQ(unknown.code, "1001");
    // Items must be an array of objects: an object in its place and an array holding a number are
    // both refused.
    EXPECT_EQ(change(Json::object()).code, "1001");
    EXPECT_EQ(change(Json::array({1})).code, "1001");
    EXPECT_EQ(pulledPrices().size(), before.size());
}

} // namespace cloud_sim_price_change_test
} // namespace
