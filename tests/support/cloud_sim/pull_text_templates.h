#pragma once

#include "config/infrastructure_options.h"
#include "data/application/data_sync/sync_basic_data_service.h"
#include "data/basic/text_template_brief.h"
#include "provider/db_data_provider.h"
#include "support/await_task.h"
#include "support/cloud_sim/cloud_sim_fixture.h"

#include <gtest/gtest.h>

// Pulls the simulator's text templates into the terminal's table as a
// terminal of the demo's city shop does; the options' cloud, merchant and
// department are left as they were, the address pointing at the simulator.
inline void pullTextTemplates(InfrastructureOptions &options)
{
    CloudSimProcess &sim = CloudSimProcess::instance();
    options.cloudServerAddress = sim.baseUrl();
    const std::optional<QString> merchant = options.merchantID;
    const std::optional<QString> dept = options.deptCode;
    options.merchantID = sim.merchant();
    options.deptCode = QStringLiteral("D001");
    SyncBasicDataService pulls(DbDataProvider::instance());
    for (const SyncDataDefine &define : pulls.listSyncDataDefines()) {
        if (define.tableName != TextTemplateBrief::tableName())
            continue;
        DbVersion version;
        version.id = define.tableName;
        const ApiResponse<int> pulled = awaitTask(define.syncAction(version));
        EXPECT_TRUE(pulled.isSuccess()) << pulled.message.toStdString();
    }
    options.merchantID = merchant;
    options.deptCode = dept;
}
