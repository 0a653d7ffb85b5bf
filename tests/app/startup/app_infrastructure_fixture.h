#pragma once

#include "app/startup/recording_startup_config.h"
#include "common/app_folders.h"
#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/infrastructure/use_infrastructure.h"
#include "provider/db_data_provider.h"
#include "support/await_task.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/sqlite_cli.h"

#include <memory>

// The data layer brought up as the application does, on the test's own
// folder, against the simulator, for department D001 with its own tables.
class AppInfrastructureFixture : public CloudSimFixture {
protected:
    void SetUp() override
    {
        CloudSimFixture::SetUp();
        // The demo's departments: the cloud answers only known ones.
        sim().resetDemo();
        DbDataProvider::resetForTests();
        UseInfrastructure::init();
        m_options = ServiceLocator::get<InfrastructureOptions>();
        m_config = std::make_shared<RecordingStartupConfig>();
        m_config->values.cloudServerAddress = sim().baseUrl();
        m_config->values.merchantID = sim().merchant();
        m_config->values.deptCode = QStringLiteral("D001");
        m_config->values.providerType = ProviderTypes::local;
        m_config->values.machineSimpleFlag = QStringLiteral("M1");
        // What a first reset copies, set here for the tests that run none.
        m_options->cloudServerAddress = sim().baseUrl();
        m_options->merchantID = sim().merchant();
        m_options->deptCode = QStringLiteral("D001");
        m_options->providerType = ProviderTypes::local;
        awaitTask(UseInfrastructure::initDatabase(false));
        m_infrastructure = std::make_unique<UseInfrastructure>(m_config);
        m_infrastructure->registerServices();
        m_sync = ServiceLocator::get<DataBaseSyncXService>();
    }

    void TearDown() override
    {
        m_sync.reset();
        m_infrastructure.reset();
        DbDataProvider::resetForTests();
        CloudSimFixture::TearDown();
    }

    QString dbFile() const
    {
        return AppFolders::join(localAppData(), QStringLiteral("tesvar/Database/tesvar.db"));
    }

    Json rows(const QString &sql) const { return sqliteCli(dbFile(), sql); }

    std::shared_ptr<RecordingStartupConfig> m_config;
    std::unique_ptr<UseInfrastructure> m_infrastructure;
    std::shared_ptr<DataBaseSyncXService> m_sync;
};
