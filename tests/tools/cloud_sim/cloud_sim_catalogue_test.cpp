/*
 * Compares the catalogue lists that the terminal's client pulls from the simulator with the rows
 * its admin routes hold. The admin side gives the expected counts and the codes that dependent
 * lists are asked for, while the client side also has the terminal's record types read the rows.
 * Further tests cover the sums of data-explore, repeatable seeding, a catalogue of 100000 products
 * in a process of its own and the sample products file. Tests that need the demo data reset it
 * themselves, as the fixture here does not.
 */
#include "cloud_sim_test_support.h"

#include "data/basic/acc_information_brief.h"
#include "data/basic/acc_information_setting.h"
#include "data/basic/customer_brief.h"
#include "data/basic/customer_person_relation_brief.h"
#include "data/basic/custype_brief.h"
#include "data/basic/dept_brief_dto.h"
#include "data/basic/dept_user_brief.h"
#include "data/basic/pay_con_brief.h"
#include "data/basic/person_brief.h"
#include "data/basic/return_reason_brief.h"
#include "data/basic/settlement_brief.h"
#include "data/basic/ware_house_brief.h"
#include "data/printer/printer_location_brief.h"
#include "data/products/dept_product_sales_channel_brief.h"
#include "data/products/encoding_relation_brief.h"
#include "data/products/family_promotion_main_brief.h"
#include "data/products/material_brief.h"
#include "data/products/material_dimensions_brief.h"
#include "data/products/material_info_aux_sort_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_sort_brief.h"
#include "data/products/material_unit_brief.h"
#include "data/products/material_unit_price_brief.h"
#include "data/products/product_promotion_dto.h"
#include "data/products/sell_price_item_brief.h"
#include "data/products/sell_price_item_material_brief.h"
#include "data/products/sell_price_main_brief.h"
#include "data/products/sell_promotion_dto.h"
#include "support/child_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Adds the digits from the left with weights 1, 3, 1, 3 and so on, check digit included; the code
// is valid when the sum ends in 0. For 2000000000008 that is 2 + 8 = 10. The code must have at
// least 13 characters, as at(i) needs a valid index.
bool validEan13(const QString &code)
{
    int sum = 0;
    for (int i = 0; i < 13; ++i)
        sum += code.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return sum % 10 == 0;
}

// The helpers read the admin routes, which gives the tests a second view of the data to hold the
// client's answers against.
class CloudSimCatalogueTest : public CloudSimFixture {
protected:
    // The admin route's rows of a collection that the department sees.
    qint64 adminCount(const QString &collection, const QString &deptRule)
    {
        const Json rows = sim().admin("GET", QStringLiteral("rows/") + collection);
        qint64 count = 0;
        for (const Json &row : rows) {
            // A row without a deptCode is treated like one where it is null.
            const Json dept = row.value("deptCode", Json());
            // The rules differ in what they do with rows of no department. Of three rows for D001,
            // null and D002, "none" counts 3, "exact" counts 1 and "general" counts 2.
            if (deptRule == QStringLiteral("exact") && dept != Json("D001"))
                continue;
            if (deptRule == QStringLiteral("general") && !dept.is_null() && dept != Json("D001"))
                continue;
            ++count;
        }
        return count;
    }

    // Collects the values of one field as text for use as a code list. A number is written out as
    // its JSON text, so 12 becomes "12", and a value that several rows share is listed once.
    QStringList allCodes(const QString &collection, const char *field)
    {
        QStringList codes;
        for (const Json &row : sim().admin("GET", QStringLiteral("rows/") + collection))
            codes.append(row.at(field).is_string() ? PosJson::toQString(row.at(field))
                                                   : QString::fromStdString(row.at(field).dump()));
        codes.removeDuplicates();
        return codes;
    }
};

// Ties a list the client reads to the admin collection it must match in number. Lists that hang on
// a parent, such as units on products, also name the body key for the parent's codes and where to
// collect them.
struct ListCase {
    const char *resource;
    const char *collection;
    const char *deptRule;       // "none", "exact", "general"
    const char *relationKey;    // the body's code list, or ""
    const char *relationSource; // collection.field the codes come from
    RowCheck check;
};

TEST_F(CloudSimCatalogueTest, EveryDemoListIsReadByTheTerminalRecordsInTheAdminCounts)
{
    sim().resetDemo();
    // Must be the department that adminCount filters by, or the two counts would be of different
    // rows.
    useDepartment(QStringLiteral("D001"));
    // The deptRule column says how a list depends on the department: "exact" for its own rows,
    // "general" for its own and those of no department, "none" for no filter.
    const ListCase cases[] = {
        {"datasync/pos-acc-information", "pos-acc-information", "none", "", "",
         readWith<AccInformationBrief>()},
        {"datasync/all-org-depts", "all-org-depts", "none", "", "", readWith<DeptBriefDTO>()},
        {"datasync/dept-users", "dept-users", "exact", "", "", readWith<DeptUserBrief>()},
        {"datasync/person", "person", "exact", "", "", readWith<PersonBrief>()},
        {"datasync/dept-warehouses", "dept-warehouses", "exact", "", "",
         readWith<WareHouseBrief>()},
        {"datasync/settlements", "settlements", "none", "", "", readWith<SettlementBrief>()},
        {"datasync/paycons", "paycons", "none", "", "", readWith<PayConBrief>()},
        {"datasync/relation-codes", "relation-codes", "none", "", "",
         readWith<EncodingRelationBrief>()},
        {"datasync/endpoint-customers", "endpoint-customers", "none", "", "",
         readWith<CustomerBrief>()},
        {"datasync/cus-person-relation", "cus-person-relation", "exact", "cusCodes",
         "endpoint-customers.cusCode", readWith<CustomerPersonRelationBrief>()},
        {"datasync/cus-types", "cus-types", "none", "", "", readWith<CustypeBrief>()},
        {"datasync/return-reasons", "return-reasons", "none", "", "",
         readWith<ReturnReasonBrief>()},
        {"datasync/materialsorts", "materialsorts", "none", "", "", readWith<MaterialSortBrief>()},
        {"datasync/material-infos", "material-infos", "none", "", "",
         readWith<MaterialInfoBrief>()},
        {"datasync/material-attrs", "material-attrs", "none", "materialCodes",
         "material-infos.materialCode", readWith<MaterialBrief>()},
        {"datasync/material-units", "material-units", "none", "materialCodes",
         "material-infos.materialCode", readWith<MaterialUnitBrief>()},
        {"datasync/material-unit-prices", "material-unit-prices", "general", "materialCodes",
         "material-infos.materialCode", readWith<MaterialUnitPriceBrief>()},
        {"datasync/material-info-auxsorts", "material-info-auxsorts", "none", "materialCodes",
         "material-infos.materialCode", readWith<MaterialInfoAuxSortBrief>()},
        {"datasync/material-dimensions", "material-dimensions", "none", "materialCodes",
         "material-infos.materialCode", readWith<MaterialDimensionsBrief>()},
        {"datasync/dept-product-sales-channels", "dept-product-sales-channels", "general", "", "",
         readWith<DeptProductSalesChannelBrief>()},
        {"datasync/main-sell-pricings", "main-sell-pricings", "none", "", "",
         readWith<SellPriceMainBrief>()},
        {"datasync/item-sell-pricings", "item-sell-pricings", "none", "priceIDs",
         "main-sell-pricings.priceID", readWith<SellPriceItemBrief>()},
        {"datasync/item-material-sell-pricings", "item-material-sell-pricings", "none", "priceIDs",
         "main-sell-pricings.priceID", readWith<SellPriceItemMaterialBrief>()},
        {"datasync/family-promption", "family-promption", "none", "", "",
         readWith<FamilyPromotionMainBrief>()},
        {"datasync/product-promotions", "product-promotions", "none", "", "",
         readWith<ProductPromotionMainDTO>()},
        {"datasync/sell-promotions", "sell-promotions", "none", "", "",
         readWith<SellPromotionDTO>()},
    };
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.resource);
        Json body = Json::object();
        // An empty key marks a list that needs no parent codes and is asked for with an empty
        // body.
        if (*c.relationKey) {
            // Split at the dot: "main-sell-pricings.priceID" gives the collection
            // main-sell-pricings and the field priceID.
            const QString source = QString::fromLatin1(c.relationSource);
            // The pointer from constData stays valid for the whole call, since the temporary byte
            // array lives to the end of the statement.
            const QStringList codes =
                allCodes(source.section(QLatin1Char('.'), 0, 0),
                         source.section(QLatin1Char('.'), 1).toLatin1().constData());
            body[c.relationKey] = codes;
        }
        const auto response = listThroughClient(QString::fromLatin1(c.resource), body, c.check);
        // Fatal, so the first list that can't be read ends the test; the trace above names its
        // resource.
        ASSERT_EQ(response.code, QStringLiteral("1000")) << response.message.toStdString();
        ASSERT_TRUE(response.data);
        const qint64 expected =
            adminCount(QString::fromLatin1(c.collection), QString::fromLatin1(c.deptRule));
        // Without this, a collection that was never seeded would agree with an empty answer.
        EXPECT_GT(expected, 0);
        EXPECT_EQ(qint64(response.data->size()), expected);
    }
}

TEST_F(CloudSimCatalogueTest, DemoCatalogueHoldsWhatTheTerminalNeedsToStart)
{
    sim().resetDemo();
    useDepartment(QStringLiteral("D001"));
    const auto settings =
        listThroughClient(QStringLiteral("datasync/pos-acc-information"), Json::object());
    ASSERT_TRUE(settings.data);
    QList<AccInformationBrief> rows;
    for (const Json &row : *settings.data)
        rows.append(AccInformationBrief::fromJson(row));
    // Builds the terminal's settings from all the rows together, which shows that they fit as a
    // set and not just row by row.
    EXPECT_NO_THROW((void)AccInformationSetting::buildAccInformationSetting(rows));

    const auto customers =
        listThroughClient(QStringLiteral("datasync/endpoint-customers"), Json::object());
    ASSERT_TRUE(customers.data);
    const auto walkIn =
        std::count_if(customers.data->begin(), customers.data->end(), [](const Json &row) {
            // A customer without an identityCode yields null and simply does not match.
            return row.value("identityCode", Json()) == Json("POS-DEFAULT-USER");
        });
    // Exactly one: with none there is no default customer to find, and with two the choice would
    // be open.
    EXPECT_EQ(walkIn, 1);

    // Every unit barcode carries a valid EAN-13 check digit.
    for (const Json &unit : sim().admin("GET", QStringLiteral("rows/material-units"))) {
        const QString code = PosJson::toQString(unit.at("barCode"));
        // Fatal, because validEan13 reads 13 characters without checking the length.
        ASSERT_EQ(code.size(), 13);
        EXPECT_TRUE(validEan13(code)) << code.toStdString();
    }
}

TEST_F(CloudSimCatalogueTest, PrinterListsAreServedByGetForTheDepartment)
{
    // This test does not load the demo data, and a request without a token is refused when its
    // branch is unknown, so D001 is entered first.
    sim().admin("POST", QStringLiteral("rows/all-org-depts"), Json{{"deptCode", "D001"}});
    // One row for each of two departments: the BAR row of D002 shows whether the answer is really
    // limited to D001.
    sim().admin(
        "POST", QStringLiteral("rows/printer-location"),
        Json::array(
            {Json{{"pid", 1}, {"locationCode", "KITCHEN"}, {"active", true}, {"$dept", "D001"}},
             Json{{"pid", 2}, {"locationCode", "BAR"}, {"active", true}, {"$dept", "D002"}}}));
    useDepartment(QStringLiteral("D001"));
    auto task = []() -> QCoro::Task<ApiResponse<QList<Json>>> {
        // The provider is a local of the coroutine, so it lives on in its frame until the awaited
        // request is done.
        RestfulDataProvider provider(ProviderTypes::cloud);
        auto inner = provider.listAllAsync<Json>(QStringLiteral("data/printer-location"),
                                                 [](const Json &row) {
                                                     (void)PrinterLocationBrief::fromJson(row);
                                                     // The record is built just to see that the row can
                                                     // be read; the raw row is handed back so that the
                                                     // test can look at its fields.
                                                     return row;
                                                 });
        co_return co_await inner;
    };
    const auto locations = awaitTask(task());
    ASSERT_EQ(locations.code, QStringLiteral("1000")) << locations.message.toStdString();
    ASSERT_EQ(locations.data->size(), 1);
    EXPECT_EQ(locations.data->first().at("locationCode"), Json("KITCHEN"));
}

TEST_F(CloudSimCatalogueTest, SeedingIsTheSameForTheSameSeed)
{
    sim().resetDemo();
    const Json first = sim().admin("GET", QStringLiteral("rows/material-infos"));
    sim().resetDemo();
    const Json second = sim().admin("GET", QStringLiteral("rows/material-infos"));
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // Copies, as updateAt is taken out before comparing: it tells when a row was written and
        // may differ between two seedings. Rows are compared by position, so their order has to
        // repeat as well.
        Json a = first[i];
        Json b = second[i];
        a.erase("updateAt");
        b.erase("updateAt");
        ASSERT_EQ(a, b);
    }
}

TEST_F(CloudSimCatalogueTest, DataExploreCountsTheChangedRowsAndPages)
{
    sim().resetDemo();
    useDepartment(QStringLiteral("D001"));
    // A null fromUpdateAt asks for the counts without a starting time, so the whole seeded data is
    // counted.
    const auto all =
        listThroughClient(QStringLiteral("datasync/data-explore"),
                          Json{{"fromUpdateAt", nullptr}, {"channelIdentityCodes", {"POS-SALE"}}});
    ASSERT_TRUE(all.data);
    // Keyed by table name so that the checks don't depend on the order of the answer. A table not
    // in the answer gives null, which fails the comparison.
    std::map<std::string, Json> byTable;
    for (const Json &brief : *all.data)
        byTable[brief.at("tableName").get<std::string>()] = brief;
    EXPECT_EQ(byTable["gy_materialinfo"]["itemCnt"], Json(2000));
    // Pages are counted by each table's own page size: 2000 products take two pages, while the
    // same number of encoding relations fits in one.
    EXPECT_EQ(byTable["gy_materialinfo"]["pagerCnt"], Json(2));
    EXPECT_EQ(byTable["gy_encoding_relation"]["itemCnt"], Json(2000));
    EXPECT_EQ(byTable["gy_encoding_relation"]["pagerCnt"], Json(1));
    EXPECT_EQ(byTable["gy_customer"]["itemCnt"], Json(51));
    // Categories and products of the POS channel; the web channel's rows are left out.
    EXPECT_EQ(byTable["gy_dept_product_channel"]["itemCnt"], Json(2020));
    EXPECT_EQ(byTable["xs_order"]["itemCnt"], Json(0));
    // The trade customer's two invoices and credit note.
    EXPECT_EQ(byTable["ar_needbill"]["itemCnt"], Json(3));

    // Moving the clock on by a minute before reading the mark leaves the seeded rows behind it, so
    // the product renamed next is the one change to be counted.
    sim().admin("POST", QStringLiteral("clock"), Json{{"advanceMs", 60000}});
    const QString mark = PosJson::toQString(sim().admin("GET", QStringLiteral("clock")));
    sim().admin("PATCH", QStringLiteral("rows/material-infos/P000001"),
                Json{{"materialName", "Renamed"}});
    const auto changed =
        listThroughClient(QStringLiteral("datasync/data-explore"), Json{{"fromUpdateAt", mark}});
    ASSERT_TRUE(changed.data);
    // The entry is compared as a whole, so a further field in it would fail too. It also has to
    // come first in the answer.
    EXPECT_EQ((*changed.data)[0],
              (Json{{"tableName", "gy_materialinfo"}, {"itemCnt", 1}, {"pagerCnt", 1}}));
}

TEST_F(CloudSimCatalogueTest, ProductsOptionSeedsALargeCatalogueAndServesItsFirstPage)
{
    // A separate process with its own store file, so the large catalogue does not touch the
    // simulator that the other tests share.
    QProcess process;
    process.setProgram(QStringLiteral(POS_CLOUD_SIM_PATH));
    // Set up before the start, so that the process is already tied to the test program when it
    // begins to run.
    endWithTestProgram(process);
    // Port 0 lets the system choose a free port; the process reports the one it got in its first
    // line of output.
    process.setArguments({QStringLiteral("--db"), path(QStringLiteral("large.db")),
                          QStringLiteral("--port"), QStringLiteral("0"),
                          QStringLiteral("--products"), QStringLiteral("100000")});
    process.start();
    ASSERT_TRUE(process.waitForStarted());
    QByteArray line;
    // The line may arrive in pieces, so output is gathered until a newline is there. The wait ends
    // when nothing new comes for 110 seconds or the process stops, and the check below then shows
    // its error output.
    while (!line.contains('\n') && process.waitForReadyRead(110000))
        line += process.readAllStandardOutput();
    ASSERT_TRUE(line.contains('\n')) << process.readAllStandardError().toStdString();
    const int port = PosJson::parse(line.left(line.indexOf('\n'))).at("port").get<int>();
    // From here on the client talks to the new process, which goes by another merchant than the
    // shared simulator.
    m_options->cloudServerAddress = QStringLiteral("http://127.0.0.1:%1").arg(port);
    m_options->merchantID = QStringLiteral("DEMO-MERCHANT");
    useDepartment(QStringLiteral("D001"));

    const auto counts = listThroughClient(QStringLiteral("datasync/data-explore"), Json::object());
    ASSERT_TRUE(counts.data) << counts.message.toStdString();
    EXPECT_EQ((*counts.data)[0].at("itemCnt"), Json(100000));
    EXPECT_EQ((*counts.data)[1].at("itemCnt"), Json(100000));
    // Asks for a single page of 1000 instead of all 100000 products; page numbers start at 0.
    const auto page =
        listThroughClient(QStringLiteral("datasync/material-infos"),
                          Json{{"pageIndex", 0}, {"pageSize", 1000}, {"withExtendInfo", 1}},
                          readWith<MaterialInfoBrief>());
    ASSERT_TRUE(page.data) << page.message.toStdString();
    EXPECT_EQ(page.data->size(), 1000);
    // Reached when no fatal check failed before. Otherwise the QProcess destructor kills the
    // process as the test returns.
    process.terminate();
    process.waitForFinished();
}

TEST_F(CloudSimCatalogueTest, TheDemoListsItsSampleProductsBesideTheStoreAsTheyAreSold)
{
    sim().resetDemo();
    // The samples file lies in the same directory as the simulator's store, so its path is derived
    // from the store path.
    QFile file(QFileInfo(sim().storePath()).absoluteDir().filePath(QStringLiteral("demo_products.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json samples = PosJson::parse(file.readAll());
    QStringList kinds;
    for (const Json &sample : samples)
        kinds.append(PosJson::toQString(sample.at("kind")));
    // The order is checked as well as the kinds, and two snacks are expected.
    EXPECT_EQ(kinds, (QStringList{"weighed", "plain", "coloured", "carton", "snack", "snack"}));

    QMap<QString, Json> products;
    for (const Json &row : sim().admin("GET", QStringLiteral("rows/material-infos")))
        products.insert(PosJson::toQString(row.at("materialCode")), row);
    // Keyed by barcode rather than product, since a product can have several units and the barcode
    // tells which one is meant.
    QMap<QString, Json> units;
    for (const Json &row : sim().admin("GET", QStringLiteral("rows/material-units")))
        units.insert(PosJson::toQString(row.at("barCode")), row);
    QSet<QString> onPriceLists;
    for (const Json &row : sim().admin("GET", QStringLiteral("rows/item-material-sell-pricings")))
        onPriceLists.insert(PosJson::toQString(row.at("materialCode")));
    for (const Json &sample : samples) {
        const QString code = PosJson::toQString(sample.at("materialCode"));
        SCOPED_TRACE(code.toStdString());
        // Checked before the lookup, because operator[] on this map would add an empty entry for
        // an unknown code.
        ASSERT_TRUE(products.contains(code));
        const Json &product = products[code];
        EXPECT_EQ(sample.at("name"), product.at("materialName"));
        // A price list or family promotion could lead to a price other than the one in the file,
        // so a sample product must have neither.
        EXPECT_FALSE(onPriceLists.contains(code));
        EXPECT_TRUE(product.at("familyPromotionID").is_null());
        // The barcode answers the product in the unit the price is for.
        const QString barcode = PosJson::toQString(sample.at("barcode"));
        EXPECT_TRUE(validEan13(barcode));
        ASSERT_TRUE(units.contains(barcode));
        EXPECT_EQ(PosJson::toQString(units[barcode].at("materialCode")), code);
        const QString kind = PosJson::toQString(sample.at("kind"));
        // The carton's barcode stands for a unit of 12, so its price is not comparable with the
        // product's consultSalePrice and the ratio is checked instead.
        if (kind == QStringLiteral("carton")) {
            EXPECT_EQ(units[barcode].at("unitRatio").get<double>(), 12);
        } else {
            EXPECT_DOUBLE_EQ(sample.at("price").get<double>(), product.at("consultSalePrice").get<double>());
        }
        // Comparing two truth values checks both directions: a weighed sample must be scalable,
        // and a sample of another kind must not be. The colour and snack checks below work the
        // same way.
        EXPECT_EQ(product.at("scalable").get<bool>(), kind == QStringLiteral("weighed"));
        EXPECT_EQ(product.at("isColor").get<bool>(), kind == QStringLiteral("coloured"));
        EXPECT_EQ(PosJson::toQString(product.at("materialSortCode")) == QStringLiteral("S0104"),
                  kind == QStringLiteral("snack"));
    }
}

} // namespace
