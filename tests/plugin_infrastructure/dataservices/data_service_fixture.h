#pragma once

#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "dataservices/data_service_manager.h"
#include "event_bus/event_bus_util.h"
#include "event_bus/infrastructure_events.h"
#include "provider/data_header.h"
#include "provider/db_data_provider.h"
#include "startup/infra_global.h"
#include "startup/infrastructure_startup.h"
#include "support/await_task.h"
#include "support/fake_clock.h"
#include "support/fake_cloud/fake_cloud.h"
#include "support/sqlite_cli.h"
#include "support/sync_test_row.h"
#include "support/temp_folder_fixture.h"

#include <gtest/gtest.h>

// The data layer brought up as the application does, on the test's own
// folder and database file, with the test table registered and a fake cloud
// on loopback as the cloud address. Calls default to the local database.
class DataServiceFixture : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        ServiceLocator::reset();
        DbDataProvider::resetForTests();
        DataHeader::beforeBuildHeaders = nullptr;
        ASSERT_TRUE(m_cloud.start());
        InfrastructureStartup::init([this](InfrastructureOptions &options) {
            options.providerType = ProviderTypes::local;
            options.cloudServerAddress = m_cloud.baseUrl();
            options.configRemoteAccessSettings([](InfrastructureRemoteAccessSettings &settings) {
                settings.buildHeaders = [](ProviderTypes type) {
                    return DataHeader::buildHeaders(type);
                };
                settings.getBaseUrl = DataHeader::getBaseUrl;
            });
        });
        if (registerTestTable)
            dataServiceManager().registerDataService<SyncTestRow>(s_syncTestTable, m_service,
                                                                  &SyncTestRow::fromJson);
        std::vector<TableDefine> defines{SyncTestRow::tableDefine()};
        defines.insert(defines.end(), moreTableDefines.begin(), moreTableDefines.end());
        awaitTask(InfrastructureStartup::initDatabase(false, std::move(defines)));
        m_events = EventBusUtil::listen<PushDataChangedEvent>(
            [this](const PushDataChangedEvent &event) { m_pushedRows.append(event.rows); });
    }

    void TearDown() override
    {
        m_events.cancel();
        DataHeader::beforeBuildHeaders = nullptr;
        DbDataProvider::resetForTests();
        ServiceLocator::reset();
        TempFolderFixture::TearDown();
    }

    QString dbFile() const
    {
        return AppFolders::join(localAppData(), QStringLiteral("tesvar/Database/tesvar.db"));
    }

    // The stored bills whose figure columns differ from their documents.
    Json billsWithStrayFigures() const
    {
        return sqliteCli(dbFile(),
                         QStringLiteral("SELECT needBillCode FROM ar_needbill WHERE billAmount IS "
                                        "NOT json_extract(jsonContent, '$.billAmount') OR "
                                        "totalDeductAmount IS NOT json_extract(jsonContent, "
                                        "'$.totalDeductAmount') OR totalGSTAmount IS NOT "
                                        "json_extract(jsonContent, '$.totalGSTAmount')"));
    }

    // The payment items that differ from the items of their payments'
    // documents, whichever side lacks them; with the number of items stored.
    std::pair<qint64, Json> paymentsWithStrayItems() const
    {
        const QString stored = QStringLiteral(
            "SELECT requestID, lineNo, deptCode, needBillCode, ssCode, payAmount FROM "
            "xs_payment_activity_item");
        const QString documents = QStringLiteral(
            "SELECT p.requestID, i.key, p.deptCode, p.needBillCode, json_extract(i.value, "
            "'$.ssCode'), json_extract(i.value, '$.payAmount') FROM xs_payment_activity p, "
            "json_each(p.jsonContent, '$.paymentReq.paymentItems') i");
        const Json count =
            sqliteCli(dbFile(), QStringLiteral("SELECT COUNT(*) AS n FROM xs_payment_activity_item"));
        return {count.at(0).at("n").get<qint64>(),
                sqliteCli(dbFile(), QStringLiteral("SELECT * FROM (%1 EXCEPT %2) UNION ALL "
                                                   "SELECT * FROM (%2 EXCEPT %1)")
                                        .arg(stored, documents))};
    }

    Json storedRows() const
    {
        return sqliteCli(dbFile(), QStringLiteral("SELECT * FROM test_sync_row ORDER BY id"));
    }

    // The row counts of the pushed-rows events fired so far.
    QList<int> pushedRows()
    {
        FakeClock::drainEvents();
        return m_pushedRows;
    }

    static InfrastructureOptions &options() { return infraOptions(); }

    bool registerTestTable = true;
    // Tables a test needs beside the test table, set before SetUp.
    std::vector<TableDefine> moreTableDefines;
    FakeCloud m_cloud;
    std::shared_ptr<SyncTestRowDataService> m_service = std::make_shared<SyncTestRowDataService>();
    EventSubscription m_events;
    QList<int> m_pushedRows;
};
