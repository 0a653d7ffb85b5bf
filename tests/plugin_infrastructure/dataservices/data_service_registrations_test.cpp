#include "data_service_fixture.h"

#include "dataservices/data_service_registrations.h"
#include "dataservices/db_version_data_service.h"

#include <gtest/gtest.h>

namespace {

class DataServiceRegistrationsTest : public DataServiceFixture {};

TEST_F(DataServiceRegistrationsTest, StartUpRegistersEveryRowFoundByTypeAndByNameInOrder)
{
    InfrastructureStartup::registerServices({});
    const DataServiceManager &manager = dataServiceManager();

    QStringList tables;
    for (const DataServiceRegistration &row : dataServiceRegistrations()) {
        SCOPED_TRACE(row.tableName.toStdString());
        tables.append(row.tableName);
        const QString serviceName = QString(row.tableName).replace(u'_', u'-');
        EXPECT_EQ(manager.getRegisteredDataServiceName(row.recordType), serviceName);
        EXPECT_EQ(manager.getRegisteredDataTableName(row.recordType), row.tableName);
        const auto service = manager.getRegisteredDataService(serviceName);
        ASSERT_NE(service, nullptr);
        EXPECT_EQ(std::type_index(typeid(*service)), row.serviceType);
    }
    EXPECT_EQ(tables, (QStringList{"gy_dbversion", "gy_material", "gy_material_dimensions",
                                   "gy_materialinfo", "gy_materialsort", "gy_material_unit",
                                   "gy_materialunit_price", "gy_dept_product_channel"}));

    // The application's own services join the same registry beside them.
    EXPECT_NE(manager.getRegisteredDataService(QStringLiteral("test-sync-row")), nullptr);
}

TEST_F(DataServiceRegistrationsTest, TheVersionTableServiceReadsTheLocalTable)
{
    InfrastructureStartup::registerServices({});
    const auto service = std::dynamic_pointer_cast<DbVersionDataService>(
        dataServiceManager().getRegisteredDataService(QStringLiteral("gy-dbversion")));
    ASSERT_NE(service, nullptr);
    DbVersion version;
    version.id = QStringLiteral("gy_customer");
    version.version = 1.0;
    version.lastPullAt = QStringLiteral("2024-03-01T09:00:00.000Z");
    EXPECT_EQ(awaitTask(service->addAsync(version)).data, 1);

    const auto listed = awaitTask(service->queryListAsync(
        {.whereSql = QStringLiteral("lastPullAt is not null order by lastPullAt desc")}));
    ASSERT_TRUE(listed.hasSuccessData());
    ASSERT_EQ(listed.data->size(), 1);
    EXPECT_EQ(listed.data->first().id, QStringLiteral("gy_customer"));
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("gy_dbversion")), 1);
}

} // namespace
