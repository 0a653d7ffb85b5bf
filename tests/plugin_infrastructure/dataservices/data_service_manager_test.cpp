#include "dataservices/data_service_manager.h"

#include "support/sync_test_row.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

class DataServiceManagerTest : public ::testing::Test {
protected:
    DataServiceManager m_manager;
    std::shared_ptr<SyncTestRowDataService> m_service = std::make_shared<SyncTestRowDataService>();
};

TEST_F(DataServiceManagerTest, AServiceIsFoundByItsRecordTypeAndByItsServiceName)
{
    m_manager.registerDataService<SyncTestRow>(QStringLiteral("gy_sync_test_row"), m_service,
                                               &SyncTestRow::fromJson);

    EXPECT_EQ(m_manager.getRegisteredDataServiceName<SyncTestRow>(),
              QStringLiteral("gy-sync-test-row"));
    EXPECT_EQ(m_manager.getRegisteredDataTableName<SyncTestRow>(),
              QStringLiteral("gy_sync_test_row"));
    EXPECT_EQ(m_manager.getRegisteredDataService(QStringLiteral("gy-sync-test-row")), m_service);
    // The table name is not a service name.
    EXPECT_EQ(m_manager.getRegisteredDataService(QStringLiteral("gy_sync_test_row")), nullptr);

    const SyncTestRow row =
        m_manager.getRegisteredFromJson<SyncTestRow>()(Json{{"id", "A1"}, {"amount", 3}});
    EXPECT_EQ(row.id, QStringLiteral("A1"));
    EXPECT_EQ(row.amount, 3);
}

TEST_F(DataServiceManagerTest, AnUnregisteredTypeHasNoNamesAndNoReader)
{
    EXPECT_EQ(m_manager.getRegisteredDataServiceName<SyncTestRow>(), QString());
    EXPECT_EQ(m_manager.getRegisteredDataTableName<SyncTestRow>(), QString());
    try {
        (void)m_manager.getRegisteredFromJson<SyncTestRow>();
        FAIL() << "no reader is registered";
    } catch (const PosError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("No fromJson function registered for type SyncTestRow"));
    }
}

TEST_F(DataServiceManagerTest, ASecondRegistrationReplacesTheServiceButKeepsTheFirstReader)
{
    const auto second = std::make_shared<SyncTestRowDataService>();
    m_manager.registerDataService<SyncTestRow>(QStringLiteral("t_a"), m_service, [](const Json &) {
        SyncTestRow row;
        row.id = QStringLiteral("first");
        return row;
    });
    m_manager.registerDataService<SyncTestRow>(QStringLiteral("t_a"), second, [](const Json &) {
        SyncTestRow row;
        row.id = QStringLiteral("second");
        return row;
    });
    EXPECT_EQ(m_manager.getRegisteredDataService(QStringLiteral("t-a")), second);
    EXPECT_EQ(m_manager.getRegisteredFromJson<SyncTestRow>()(Json::object()).id,
              QStringLiteral("first"));

    // The record type follows its latest table.
    m_manager.registerDataService<SyncTestRow>(QStringLiteral("t_b"), m_service,
                                               &SyncTestRow::fromJson);
    EXPECT_EQ(m_manager.getRegisteredDataTableName<SyncTestRow>(), QStringLiteral("t_b"));
    EXPECT_EQ(m_manager.getRegisteredDataService(QStringLiteral("t-a")), second);
}

} // namespace
