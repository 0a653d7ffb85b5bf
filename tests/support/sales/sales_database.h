#pragma once

#include "plugin_infrastructure/data/application/data_sync/product_tables.h"

#include "data/basic/customer_brief.h"
#include "data/basic/pay_con_brief.h"
#include "data/basic/return_reason_brief.h"
#include "data/basic/settlement_brief.h"
#include "data/basic/ware_house_brief.h"
#include "data/products/product_among_dto.h"
#include "data/products/sell_promotion_dto.h"
#include "support/product_catalogue.h"

#include "config/infrastructure_options.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/sales_order_local.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/application/data_sync/sync_basic_data_service.h"
#include "dataservices/application/auth_app_service.h"
#include "provider/db_data_provider.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "dataservices/data_service_registrations.h"
#include "startup/infra_global.h"
#include "startup/infrastructure_startup.h"
#include "support/await_task.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/fake_clock.h"
#include "support/sqlite_cli.h"
#include "support/sync_test_row.h"
#include "utils/time/time_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

// Department D001 of the simulator's demo catalogue, pulled by the
// terminal's own product pulls once per test program into a file of the
// build tree; each test starts from a copy of it in its own folder.
class SalesDatabase {
public:
    static constexpr const char *deptCode = "D001";

    // The tables a sale on the shop reads and writes: the catalogue with its
    // prices and promotions, the sales documents and the master data the
    // sales screen looks up.
    static std::vector<TableDefine> saleTableDefines()
    {
        std::vector<TableDefine> defines = ProductCatalogue::tableDefines();
        for (const TableDefine &define : ProductCatalogue::pricingTableDefines())
            defines.push_back(define);
        for (const TableDefine &define :
             {SellPromotionDTO::tableDefine(), SellPromotionConditionRuleDTO::tableDefine(),
              SellPromotionRewardDTO::tableDefine(), SellPromotionAmongItemDTO::tableDefine(),
              SalesOrderLocal::tableDefine(), WareHouseBrief::tableDefine(), SettlementBrief::tableDefine(),
              PayConBrief::tableDefine(), ArNeedBillLocal::tableDefine(), SalesPaymentLocal::tableDefine(),
              CustomerBrief::tableDefine(), ReturnReasonBrief::tableDefine()})
            defines.push_back(define);
        return defines;
    }

    // The demo product of that kind ("plain", "carton", ...), as the list
    // beside the simulator's store names it for a new user.
    static Json demoProduct(const char *kind)
    {
        QFile file(QFileInfo(CloudSimProcess::instance().storePath()).absoluteDir().filePath(
            QStringLiteral("demo_products.json")));
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no demo product list";
            return Json::object();
        }
        for (const Json &product : PosJson::parse(file.readAll()))
            if (product.value("kind", std::string()) == kind)
                return product;
        ADD_FAILURE() << "no demo product of kind " << kind;
        return Json::object();
    }

    // A data-service fixture's database as the shop: the copy with the sync
    // test row and the fixture's tables, their data services, and the
    // configuration at D001. The caller returns on a fatal failure.
    static void openForFixture(const QString &dbFile, FakeClock &clock, const std::vector<TableDefine> &tables,
                               DataServiceManager &services)
    {
        std::vector<TableDefine> defines{SyncTestRow::tableDefine()};
        defines.insert(defines.end(), tables.begin(), tables.end());
        useIn(dbFile, clock, std::move(defines));
        if (testing::Test::HasFatalFailure())
            return;
        registerTableDataServices(services);
        ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        configXService().deptCode = QString::fromLatin1(deptCode);
    }

    // The built file; empty until the first test built it.
    static QString &builtFile()
    {
        static QString file;
        return file;
    }

    // Replaces the test's open database (dbFile) by the copy, built first
    // when this program has not built it yet, and opens it again with the
    // given tables. The options then point at the simulator's D001.
    static void useIn(const QString &dbFile, FakeClock &clock, std::vector<TableDefine> defines)
    {
        CloudSimProcess &sim = CloudSimProcess::instance();
        InfrastructureOptions &options = infraOptions();
        options.cloudServerAddress = sim.baseUrl();
        options.merchantID = sim.merchant();
        options.deptCode = QString::fromLatin1(deptCode);
        if (builtFile().isEmpty()) {
            sim.resetDemo();
            // The pulls' marks follow the simulator's change times.
            const QDateTime seeded = TimeText::parse(
                PosJson::toQString(sim.admin("GET", QStringLiteral("clock"))), TimeText::Zoneless::Utc);
            const QDateTime before = clock.nowUtc();
            clock.setNow(seeded.addSecs(3600));
            SyncBasicDataService pulls(DbDataProvider::instance());
            const auto pull = [](const SyncDataDefine &define) {
                DbVersion version;
                version.id = define.tableName;
                version.version = 1.0;
                const ApiResponse<int> answer = awaitTask(define.syncAction(version));
                EXPECT_EQ(answer.code, "1000") << define.tableName.toStdString() << ' '
                                               << answer.message.toStdString();
            };
            for (const QString &table : productTables())
                for (const SyncDataDefine &define : pulls.listSyncProductDataDefines())
                    if (define.tableName == table)
                        pull(define);
            // The shop's other master data the test's tables hold; no
            // documents, the sale starts on an empty till.
            const QStringList documents{SalesOrderLocal::tableName(), ArNeedBillLocal::tableName(),
                                        SalesPaymentLocal::tableName()};
            for (const SyncDataDefine &define : pulls.listSyncDataDefines()) {
                const bool held = std::any_of(defines.begin(), defines.end(), [&](const TableDefine &table) {
                    return table.tableName == define.tableName;
                });
                if (held && !productTables().contains(define.tableName) && !documents.contains(define.tableName))
                    pull(define);
            }
            if (::testing::Test::HasFailure())
                return;
            clock.setNow(before);
            closeAndCheckpoint(dbFile);
            const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/sales_database");
            QDir().mkpath(folder);
            const QString built = folder + QStringLiteral("/demo_d001.db");
            // ctest runs each case as a process of its own, several at once:
            // the file is replaced in one rename, so no process copies a half
            // written one or finds the name taken between remove and copy.
            const QString staged =
                built + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
            QFile::remove(staged);
            ASSERT_TRUE(QFile::copy(dbFile, staged));
            ASSERT_EQ(std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(built).constData()), 0)
                << std::strerror(errno);
            builtFile() = built;
        } else {
            // A case run earlier in this process may have emptied or changed
            // the simulator; the copy's shop must be there again.
            sim.resetDemo();
            closeAndCheckpoint(dbFile);
            for (const char *suffix : {"", "-wal", "-shm"})
                QFile::remove(dbFile + QLatin1String(suffix));
            ASSERT_TRUE(QFile::copy(builtFile(), dbFile));
            QFile(dbFile).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        awaitTask(InfrastructureStartup::initDatabase(false, std::move(defines)));
    }

    // A demo user of D001 signs in through the terminal's own log-in.
    static ApiResponse<LoginResp> signIn(const QString &userCode = QStringLiteral("cashier1"))
    {
        const Json users = CloudSimProcess::instance().credentials();
        for (const Json &user : users.value("users", Json::array())) {
            if (user.value("userCode", std::string()) != userCode.toStdString()
                || user.value("deptCode", std::string()) != deptCode)
                continue;
            LoginReq request;
            request.userCode = userCode;
            request.password = QString::fromStdString(user.value("password", std::string()));
            request.deptCode = QString::fromLatin1(deptCode);
            request.merchantID = infraOptions().merchantID;
            return awaitTask(AuthAppService().login(request));
        }
        ADD_FAILURE() << "no demo user " << userCode.toStdString();
        return ApiResponse<LoginResp>::failure(QStringLiteral("no demo user"));
    }

private:
    static void closeAndCheckpoint(const QString &dbFile)
    {
        DbDataProvider::resetForTests();
        sqliteCli(dbFile, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
};
