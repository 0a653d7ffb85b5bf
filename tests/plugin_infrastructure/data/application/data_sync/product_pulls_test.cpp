/*
 * Runs the pulls of products, categories, prices and sales channels against the cloud simulator
 * and compares the local tables with what the cloud holds. The product pull works page by page:
 * the products come first, then the dependent tables are asked for by the material codes of that
 * page. The watermark moves only when the pull succeeds, so a failed pull is repeated from the old
 * mark. Tests seed the simulator, pull at 3600 seconds, change the cloud at 5400 and pull again at
 * 7200, and at 9000 where a failure has to be made good. Marks lie 60 seconds before the clock of
 * their pull.
 */
#include "product_pull_fixture.h"

#include "data/application/service/material_sync_data_service.h"
#include "data/products/material_info_brief.h"

#include <gtest/gtest.h>

namespace {

// Gives the code of a numbered product in the uniform catalogue, padded with zeros to six digits:
// 2 becomes P000002.
QString code(int number)
{
    return QStringLiteral("P%1").arg(number, 6, 10, QLatin1Char('0'));
}

// A simulator row key part: numbers by their decimal form.
QString keyText(const Json &value)
{
    return value.is_string() ? PosJson::toQString(value) : QString::number(value.get<qint64>());
}

// Tells whether the terminal should receive a row: its department is absent, null or D001, the
// department set by the fixture. It is used to work out the expected counts from the simulator's
// rows.
bool general(const Json &row, const char *deptField = "deptCode")
{
    const Json dept = row.value(deptField, Json());
    return dept.is_null() || dept == "D001";
}

class ProductPullsTest : public ProductPullFixture {
protected:
    // Takes a snapshot of the row counts by table name, so that the state before and after a step
    // can be compared in one expectation.
    std::map<QString, qint64> counts(const QStringList &tables) const
    {
        std::map<QString, qint64> result;
        for (const QString &table : tables)
            result[table] = count(table);
        return result;
    }

    // Pulls the tables in the order of productTables() and stops at the first failure. A failed
    // ASSERT returns from this helper only; the calling test goes on.
    void pullAll()
    {
        for (const QString &table : productTables()) {
            const ApiResponse<int> answer = pull(table);
            ASSERT_EQ(answer.code, "1000") << table.toStdString() << answer.message.toStdString();
        }
    }
};

TEST_F(ProductPullsTest, TheDemoCatalogueIsPulledWholeAndReloadedAfterEmptying)
{
    seed();
    QStringList order;
    for (const SyncDataDefine &define : m_pulls.listSyncProductDataDefines()) {
        order.append(define.tableName);
        EXPECT_FALSE(define.isDefault.value_or(false)) << define.tableName.toStdString();
    }
    // pullAll() follows productTables(), so this check ties it to the service's own list: an entry
    // added, dropped or moved there shows up here.
    EXPECT_EQ(order, productTables());

    pullAll();
    const Json cloudCounts = sim().admin("GET", QStringLiteral("counts"));
    EXPECT_EQ(count("gy_materialsort"), cloudCounts.at("materialsorts").get<qint64>());
    EXPECT_EQ(count("gy_materialinfo"), cloudCounts.at("material-infos").get<qint64>());
    EXPECT_EQ(count("gy_material_unit"), cloudCounts.at("material-units").get<qint64>());
    EXPECT_EQ(count("gy_material_dimensions"), cloudCounts.at("material-dimensions").get<qint64>());
    EXPECT_EQ(count("gy_materialinfo_auxsort"),
              cloudCounts.at("material-info-auxsorts").get<qint64>());
    // Prices meant for other departments are not sent to this terminal, so the expected number is
    // counted row by row and not taken from the cloud's total.
    qint64 prices = 0;
    for (const Json &row : simRows("material-unit-prices"))
        prices += general(row) ? 1 : 0;
    EXPECT_EQ(count("gy_materialunit_price"), prices);
    // Colour products take the cloud's variants, every other product one of its own.
    qint64 plain = 0;
    for (const Json &product : simRows("material-infos"))
        plain += product.at("isColor") == true ? 0 : 1;
    // The variant made locally for a plain product has serialNo 0, which keeps it apart from the
    // cloud's variants in the same table.
    EXPECT_EQ(count("gy_material", "serialNo = 0"), plain);
    EXPECT_EQ(count("gy_material", "serialNo <> 0"),
              cloudCounts.at("material-attrs").get<qint64>());
    qint64 channels = 0;
    // The terminal has no bound channels here and so asks by the identity POS-SALE. The
    // conditional covers the whole && expression: a row adds one only if both parts hold.
    for (const Json &row : simRows("dept-product-sales-channels"))
        channels += general(row) && row.at("channelIdentityCode") == "POS-SALE" ? 1 : 0;
    EXPECT_EQ(count("gy_dept_product_channel"), channels);
    EXPECT_EQ(count("gy_sellpricing_sub"), cloudCounts.at("item-sell-pricings").get<qint64>());
    EXPECT_EQ(count("gy_sellpricesub_material"),
              cloudCounts.at("item-material-sell-pricings").get<qint64>());
    EXPECT_EQ(count("gy_familypromotionmain"), cloudCounts.at("family-promption").get<qint64>());
    EXPECT_EQ(count("gy_product_promotionsub"), 2);
    EXPECT_EQ(count("gy_sellpromotion_rule"), 1);
    EXPECT_EQ(count("gy_sellpromotion_reward"), 1);
    EXPECT_EQ(count("gy_sellpromotion_among"), 2);
    // Two pages of products, each with one request per dependent table.
    EXPECT_EQ(bodiesTo("datasync/material-infos").size(), 3);
    // The third product request brings no further page, so the dependent resources see two
    // requests each.
    EXPECT_EQ(bodiesTo("datasync/material-units").size(), 2);
    EXPECT_EQ(bodiesTo("datasync/material-attrs").size(), 2);
    for (const QString &table : productTables()) {
        EXPECT_EQ(versionRow(table).value("lastEditAt", Json()), Json(markAt(3600)))
            << table.toStdString();
    }

    // Taken before the clearing, to be compared with the tables after it and again after the
    // reload.
    const auto pulled = counts(productTables());
    const auto dependants = counts(dependentTables());
    // A table of the list without a version row is left as it is.
    ASSERT_EQ(awaitTask(DbDataProvider::instance().removeById<DbVersion>("gy_sellpromotion")), 1);
    awaitTask(m_pulls.clearProductDB());
    for (const QString &table : productTables()) {
        // Its version row was removed above, so the clearing passes it over and its rows are still
        // there.
        if (table == "gy_sellpromotion") {
            EXPECT_EQ(count(table), pulled.at(table));
            continue;
        }
        EXPECT_EQ(count(table), 0) << table.toStdString();
        const Json row = versionRow(table);
        EXPECT_EQ(row.value("lastEditAt", Json()), "") << table.toStdString();
        // Clearing resets the edit mark but keeps the time of the last pull.
        EXPECT_EQ(row.value("lastPullAt", Json()), Json(markAt(3600))) << table.toStdString();
    }
    // The clearing goes by the product list; the dependent tables are not in it and keep their
    // rows until the reload replaces them.
    EXPECT_EQ(counts(dependentTables()), dependants);

    // The empty watermark asks for everything again.
    at(7200);
    pullAll();
    // The sell promotions and the dependent tables were still filled when they were pulled again.
    // Equal counts show that their rows were replaced and not added a second time.
    EXPECT_EQ(counts(productTables()), pulled);
    EXPECT_EQ(counts(dependentTables()), dependants);
    EXPECT_EQ(bodiesTo("datasync/material-infos").back().at("fromUpdateAt"), Json());
}

TEST_F(ProductPullsTest, OnlyTheChangedPriceAndCategoryArePulled)
{
    seed();
    ASSERT_EQ(pull("gy_materialsort").code, "1000");
    ASSERT_EQ(pull("gy_materialinfo").code, "1000");
    const QString firstMark = markAt(3600);

    // P000002 is in category S0102; S0101 holds P000001, P000017, ...
    const Json price = [] {
        // Looks for the EA price of the product that holds for every department. If there is none,
        // the lambda returns null and the assertion after it stops the test before the price ID is
        // read.
        for (const Json &row : simRows("material-unit-prices")) {
            if (row.at("materialCode") == "P000002" && row.at("unitCode") == "EA" &&
                row.at("deptCode").is_null())
                return row;
        }
        return Json();
    }();
    ASSERT_FALSE(price.is_null());
    simAt(5400);
    // Prices are asked for by the codes of changed products, so the product has to be patched
    // together with its price for the new price to arrive.
    patch("material-unit-prices", QString::number(price.at("pid").get<qint64>()),
          Json{{"consultSalePrice", 99.95}});
    patch("material-infos", "P000002", Json{{"consultSalePrice", 99.95}});
    patch("materialsorts", "S0101", Json{{"treeCode", "0909"}});
    // A local product whose tree code is unknown keeps it.
    query("UPDATE gy_materialinfo SET materialSortTreeCode = NULL WHERE materialCode = 'P000017'");

    at(7200);
    // The category pull does more than store the category: it also writes the new tree code to the
    // local products of that category. The products themselves have not changed in the cloud.
    const ApiResponse<int> categories = pull("gy_materialsort");
    EXPECT_EQ(categories.code, "1000");
    EXPECT_EQ(categories.data, 1);
    const ApiResponse<int> products = pull("gy_materialinfo");
    EXPECT_EQ(products.code, "1000");
    // Only P000002 is sent. The new tree codes checked below can therefore not have come with the
    // products of S0101.
    EXPECT_EQ(products.data, 1);
    EXPECT_EQ(bodiesTo("datasync/materialsorts").back().at("fromUpdateAt"), Json(firstMark));
    EXPECT_EQ(bodiesTo("datasync/material-infos").back().at("fromUpdateAt"), Json(firstMark));
    EXPECT_EQ(bodiesTo("datasync/material-unit-prices").back().at("materialCodes"),
              Json::array({"P000002"}));

    EXPECT_EQ(query(QStringLiteral("SELECT consultSalePrice FROM gy_materialunit_price WHERE pid = "
                                   "%1")
                        .arg(price.at("pid").get<qint64>())),
              Json::parse(R"([{"consultSalePrice":99.95}])"));
    // One less than the category holds, because P000017 had its tree code set to null and is left
    // out.
    EXPECT_EQ(count("gy_materialinfo", "materialSortCode = 'S0101' AND materialSortTreeCode = "
                                       "'0909'"),
              count("gy_materialinfo", "materialSortCode = 'S0101'") - 1);
    EXPECT_EQ(count("gy_materialinfo", "materialCode = 'P000017' AND materialSortTreeCode IS NULL"),
              1);
    // The same number without the category condition: no product outside S0101 was given the new
    // tree code.
    EXPECT_EQ(count("gy_materialinfo", "materialSortTreeCode = '0909'"),
              count("gy_materialinfo", "materialSortCode = 'S0101'") - 1);
    EXPECT_EQ(versionRow("gy_materialinfo").at("lastEditAt"), Json(markAt(7200)));
}

TEST_F(ProductPullsTest, ATreeCodeReachesOnlyProductsWithAnotherKnownOne)
{
    // No products in the cloud: the rows are added by hand and the service is called directly,
    // without a pull.
    seed(0);
    const auto product = [](const char *materialCode, const char *sortCode,
                            std::optional<QString> treeCode) {
        MaterialInfoBrief row;
        row.materialCode = QString::fromLatin1(materialCode);
        row.materialSortCode = QString::fromLatin1(sortCode);
        row.materialSortTreeCode = std::move(treeCode);
        return row;
    };
    struct Case {
        const char *name;
        std::optional<QString> categoryTree;
        Json expected;
    };
    // The four rows stand for the cases of the update: A has another tree code, B has none, C
    // already has the new one and D belongs to another category. With a new code only A changes;
    // without one nothing does, and the answer is still a success.
    const Case cases[] = {
        {"a new tree code", QStringLiteral("0909"),
         Json::parse(R"([{"materialCode":"A","materialSortTreeCode":"0909"},
                         {"materialCode":"B","materialSortTreeCode":null},
                         {"materialCode":"C","materialSortTreeCode":"0909"},
                         {"materialCode":"D","materialSortTreeCode":"0102"}])")},
        {"no tree code", std::nullopt,
         Json::parse(R"([{"materialCode":"A","materialSortTreeCode":"0101"},
                         {"materialCode":"B","materialSortTreeCode":null},
                         {"materialCode":"C","materialSortTreeCode":"0909"},
                         {"materialCode":"D","materialSortTreeCode":"0102"}])")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The second case adds the same four codes again. This puts A back to 0101 after the first
        // case has changed it to 0909.
        ASSERT_EQ(awaitTask(DbDataProvider::instance().addList<MaterialInfoBrief>({
                      product("A", "S0101", QStringLiteral("0101")),
                      product("B", "S0101", std::nullopt),
                      product("C", "S0101", QStringLiteral("0909")),
                      product("D", "S0102", QStringLiteral("0102")),
                  })),
                  4);
        MaterialSortBrief category;
        category.materialSortCode = QStringLiteral("S0101");
        category.treeCode = c.categoryTree;
        const ApiResponse<bool> answer =
            awaitTask(MaterialSyncDataService(DbDataProvider::instance())
                          .updateMaterialSortTreeCode(category));
        EXPECT_EQ(answer.code, "1000");
        EXPECT_EQ(answer.data, true);
        EXPECT_EQ(query("SELECT materialCode, materialSortTreeCode FROM gy_materialinfo ORDER BY "
                        "materialCode"),
                  c.expected);
    }
}

TEST_F(ProductPullsTest, ColourProductsAskTheCloudForTheirVariantsOnce)
{
    seed(1000);
    // The changes are made before the first pull, so it already finds three colour products among
    // the thousand.
    simAt(1800);
    const QStringList colours{code(10), code(500), code(999)};
    for (const QString &colour : colours) {
        // A colour product has no single variant of its own, so the unique variant code is taken
        // away along with setting the flag.
        patch("material-infos", colour, Json{{"isColor", true}, {"uniqueMatInCode", nullptr}});
        Json variants = Json::array();
        for (const char *c : {"RED", "BLUE"}) {
            // Gives codes such as P000010-RED. Both variants have serialNo 1, which is what the
            // counts below select by.
            variants.push_back(Json{{"matInCode", colour + "-" + c},
                                    {"materialCode", colour},
                                    {"serialNo", 1},
                                    {"colorCode", c},
                                    {"colorName", c}});
        }
        sim().admin("POST", QStringLiteral("rows/material-attrs"), variants);
    }

    const ApiResponse<int> first = pull("gy_materialinfo");
    ASSERT_EQ(first.code, "1000") << first.message.toStdString();
    EXPECT_EQ(first.data, 1000);
    // The 997 products that are not coloured each get one local variant, with the product's code
    // as its own.
    EXPECT_EQ(count("gy_material", "serialNo = 0 AND matInCode = materialCode"), 997);
    const QList<Json> asked = bodiesTo("datasync/material-attrs");
    // The three codes lie far apart in the catalogue but go out together in one request. Plain
    // products are not asked for.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).at("materialCodes"), Json(colours));
    EXPECT_EQ(asked.at(0).at("deptCode"), "D001");
    EXPECT_EQ(asked.at(0).at("withExtendInfo"), 1);
    EXPECT_EQ(count("gy_material", "serialNo = 1"), 6);

    // The colour products change in the cloud, but their variants do not arrive.
    simAt(5400);
    for (const QString &colour : colours)
        patch("material-infos", colour, Json{{"materialName", "changed"}});
    // Only the request for variants fails; the products themselves still arrive.
    fault(Json{
        {"path", "datasync/material-attrs/query-list"}, {"effect", "status"}, {"status", 500}});
    at(7200);
    const ApiResponse<int> failed = pull("gy_materialinfo");
    EXPECT_EQ(failed.code, "1001");
    EXPECT_EQ(count("gy_material", "serialNo = 1"), 6);
    // The change at 5400 is later than this mark of 3540, so the three products will be sent
    // again.
    EXPECT_EQ(versionRow("gy_materialinfo").at("lastEditAt"), Json(markAt(3600)));

    // The next pull asks for the same page again.
    at(9000);
    const ApiResponse<int> repeated = pull("gy_materialinfo");
    EXPECT_EQ(repeated.code, "1000") << repeated.message.toStdString();
    EXPECT_EQ(repeated.data, 3);
    EXPECT_EQ(bodiesTo("datasync/material-infos").back().at("fromUpdateAt"), Json(markAt(3600)));
    // Still three products with two variants: the repeated page replaces the stored variants and
    // does not add to them.
    EXPECT_EQ(count("gy_material", "serialNo = 1"), 6);
    EXPECT_EQ(versionRow("gy_materialinfo").at("lastEditAt"), Json(markAt(9000)));
}

// Each dependent table of a page: its failed request keeps its rows and the
// watermark; a successful empty reply takes the page's rows away.
TEST_F(ProductPullsTest, APageIsCompleteOnlyWhenAllItsDependantsAnswered)
{
    struct Case {
        const char *resource;
        const char *table;
        // The fields that make up the simulator's row key, in the order in which the key joins
        // them.
        QStringList keyFields;
        // The uniform catalogue has none of these: the test adds one per product.
        bool added;
    };
    const Case cases[] = {
        {"material-units", "gy_material_unit", {"unitCode", "materialCode"}, false},
        {"material-unit-prices", "gy_materialunit_price", {"pid"}, false},
        {"material-info-auxsorts", "gy_materialinfo_auxsort", {"pid"}, true},
        {"material-dimensions", "gy_material_dimensions", {"dimensionsType", "materialCode"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.resource);
        // Removes the version rows too. Otherwise the first pull would send the watermark left by
        // the previous case and not start from nothing.
        forgetLocal();
        seed(3);
        const QString resource = QString::fromLatin1(c.resource);
        const QString table = QString::fromLatin1(c.table);
        if (c.added) {
            Json rows = Json::array();
            for (int i = 1; i <= 3; ++i) {
                // One row shape serves both added resources: the auxiliary sorts are keyed by pid,
                // here 901 to 903, the dimensions by type and material code.
                rows.push_back(Json{{"pid", 900 + i},
                                    {"materialCode", code(i)},
                                    {"auxSortCode", "AUX"},
                                    {"dimensionsType", 1}});
            }
            sim().admin("POST", QStringLiteral("rows/") + resource, rows);
        }
        const Json cloudRows = simRows(resource);
        ASSERT_EQ(pull("gy_materialinfo").code, "1000");
        const qint64 before = count(table);
        ASSERT_EQ(before, qint64(cloudRows.size()));
        // With an empty table the comparisons below would hold without proving anything.
        ASSERT_GT(before, 0);

        simAt(5400);
        // Only the second product changes, so the next page holds it alone and the rows of the
        // other two must stay untouched throughout.
        patch("material-infos", code(2), Json{{"materialName", "changed"}});
        fault(Json{{"path", QStringLiteral("datasync/%1/query-list").arg(resource)},
                   {"effect", "status"},
                   {"status", 500},
                   {"message", "down"}});
        at(7200);
        const ApiResponse<int> failed = pull("gy_materialinfo");
        EXPECT_EQ(failed.code, "1001");
        // A failed request is not an empty reply: nothing may be deleted on its account.
        EXPECT_EQ(count(table), before);
        EXPECT_EQ(versionRow("gy_materialinfo").at("lastEditAt"), Json(markAt(3600)));

        // Now the cloud holds none of them for the changed product.
        qint64 removed = 0;
        for (const Json &row : cloudRows) {
            if (row.at("materialCode") != code(2).toStdString())
                continue;
            QStringList key;
            for (const QString &field : c.keyFields)
                key.append(keyText(row.at(field.toStdString())));
            // The key parts are joined with a bar, for example 1|P000002 for a dimension or just
            // 902 for an auxiliary sort.
            sim().admin("DELETE", QStringLiteral("rows/%1/%2").arg(resource, key.join('|')));
            ++removed;
        }
        // Makes sure that the cloud really had rows of the changed product to lose; otherwise the
        // counts after the repeated pull would say nothing.
        ASSERT_GT(removed, 0);
        at(9000);
        const ApiResponse<int> repeated = pull("gy_materialinfo");
        EXPECT_EQ(repeated.code, "1000") << repeated.message.toStdString();
        // The product is sent again although it has not changed since 5400, because the failed
        // pull left the mark at 3540.
        EXPECT_EQ(repeated.data, 1);
        EXPECT_EQ(count(table, QStringLiteral("materialCode = '%1'").arg(code(2))), 0);
        // The deletion is limited to the codes of the page, so the other two products keep their
        // rows.
        EXPECT_EQ(count(table), before - removed);
        EXPECT_EQ(versionRow("gy_materialinfo").at("lastEditAt"), Json(markAt(9000)));
    }
}

TEST_F(ProductPullsTest, SalesChannelsFollowTheTerminalsChannelSettings)
{
    struct Case {
        const char *name;
        bool serverNode;
        std::optional<QStringList> bindChannels;
        Json channelCodes;
        Json channelIdentityCodes;
    };
    // The settings are tried in this order: a server node asks without any channel filter, even if
    // channels are bound; otherwise bound channels are sent as codes; with none bound the identity
    // POS-SALE is sent. At most one of the two filters is set.
    const Case cases[] = {
        {"the server node", true, QStringList{"A", "B"}, Json(), Json()},
        {"bound channels", false, QStringList{"A", "B"}, Json::array({"A", "B"}), Json()},
        {"no bound channels", false, std::nullopt, Json(), Json::array({"POS-SALE"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        forgetLocal();
        seed();
        // Set before the pull, which builds its request from these options.
        options().deviceSettings.asServerNode = c.serverNode;
        options().deviceSettings.bindChannels = c.bindChannels;
        const ApiResponse<int> answer = pull("gy_dept_product_channel");
        EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
        const QList<Json> bodies = bodiesTo("datasync/dept-product-sales-channels");
        ASSERT_FALSE(bodies.isEmpty());
        // Every recorded request is checked, so later pages must carry the same filter as the
        // first. It also relies on the new seeding having dropped the requests of the previous
        // case.
        for (const Json &body : bodies) {
            EXPECT_EQ(body.at("channelCodes"), c.channelCodes);
            EXPECT_EQ(body.at("channelIdentityCodes"), c.channelIdentityCodes);
            EXPECT_EQ(body.at("withExtendInfo"), 0);
            EXPECT_EQ(body.at("pageSize"), 1000);
        }
    }
}

TEST_F(ProductPullsTest, AProductWithoutItsCodeIsSkippedAndTheRestWritten)
{
    seed(5);
    // Rows count from zero, so row 1 is the second product, P000002, and its code is missing from
    // the reply.
    fault(Json{{"path", "datasync/material-infos/query-list"},
               {"effect", "nullKey"},
               {"row", 1},
               {"field", "materialCode"}});
    const ApiResponse<int> answer = pull("gy_materialinfo");
    EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
    // The number reported is that of the products written, not of the rows received.
    EXPECT_EQ(answer.data, 4);
    EXPECT_EQ(count("gy_materialinfo"), 4);
    EXPECT_EQ(count("gy_materialinfo", QStringLiteral("materialCode = '%1'").arg(code(2))), 0);
    const Json row = versionRow("gy_materialinfo");
    // The mark moves on despite the skipped row; only the reason tells that one was left out.
    EXPECT_EQ(row.at("lastEditAt"), Json(markAt(3600)));
    EXPECT_TRUE(PosJson::toQString(row.at("reason")).startsWith(markAt(3600) + ",skipped 1"))
        << row.at("reason").dump();
    // The dependent tables are asked for with the four codes that are left; the row without a code
    // adds no empty entry.
    EXPECT_EQ(bodiesTo("datasync/material-units").back().at("materialCodes").size(), 4);
}

} // namespace
