/*
 * Checks that the extra table definitions reach a real database and that takings records pass
 * through their data service unharmed. The fixture hands the definitions to the data layer; the
 * tests then work through the service and look into the same database file with the sqlite3
 * program, so the stored state is seen apart from the service.
 */
#include "plugin_infrastructure/dataservices/data_service_fixture.h"

#include "data/business/business_table_defines.h"
#include "dataservices/finalise_taking_data_service.h"

#include <gtest/gtest.h>

namespace {

// The data layer brought up with the extra tables the application hands over.
class BusinessTableDefinesTest : public DataServiceFixture {
protected:
    // Set in the constructor, which gtest runs before SetUp.
    BusinessTableDefinesTest() { moreTableDefines = businessExtraTableDefines(); }
};

TEST_F(BusinessTableDefinesTest, InitDatabaseCreatesTheTakingsTable)
{
    // The expected columns come from the definition itself, so a new column needs no change here.
    QStringList expected;
    for (const TableColumnDefine &column : FinaliseTakingBillBrief::tableDefine().columns)
        expected.append(column.columnId + u' ' + column.columnType);
    QStringList created;
    QStringList keys;
    for (const Json &column :
         sqliteCli(dbFile(), QStringLiteral("PRAGMA table_info(ar_takingsbill)"))) {
        const QString name = column.at("name").get<QString>();
        created.append(name + u' ' + column.at("type").get<QString>());
        if (column.at("pk").get<int>() != 0)
            keys.append(name);
    }
    EXPECT_EQ(created, expected);
    EXPECT_EQ(keys, QStringList{"clientID"});
}

// Stored through its service, a takings record keeps its lines in jsonDetail
// and reads back with the lines set and the text dropped.
TEST_F(BusinessTableDefinesTest, TakingsStoreAndReadBackThroughTheirService)
{
    InfrastructureStartup::registerServices({});
    // The cast yields null for a service of another type as well as for none, so the assertion
    // below must precede any use.
    const auto service = std::dynamic_pointer_cast<FinaliseTakingDataService>(
        dataServiceManager().getRegisteredDataService(QStringLiteral("ar-takingsbill")));
    ASSERT_NE(service, nullptr);

    FinaliseTakingBillBrief takings = FinaliseTakingBillBrief::fromJson(Json::parse(R"({
        "clientID": "T1", "totalCountedAmount": 15.5,
        "items": [{"ssCode": "CASH", "countedAmount": 10}, {"ssCode": "EFT", "countedAmount": 5.5}]})"));
    EXPECT_EQ(awaitTask(service->addAsync(takings)).data, 1);
    const Json stored =
        sqliteCli(dbFile(), QStringLiteral("SELECT jsonDetail FROM ar_takingsbill"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_FALSE(stored[0].at("jsonDetail").is_null());

    const auto back = awaitTask(service->getByIdAsync(QStringLiteral("T1")));
    ASSERT_TRUE(back.hasSuccessData()) << back.message.toStdString();
    EXPECT_FALSE(back.data->jsonDetail.has_value());
    ASSERT_TRUE(back.data->items.has_value());
    ASSERT_EQ(back.data->items->size(), 2);
    EXPECT_EQ(back.data->items->at(1).ssCode, QStringLiteral("EFT"));
    // The amount still prints as 10 and not 10.0, because the lines are stored as JSON text and
    // not in a DOUBLE column.
    EXPECT_EQ(PosJson::dump(back.data->items->at(0).toJson()["countedAmount"]), "10");
}

} // namespace
