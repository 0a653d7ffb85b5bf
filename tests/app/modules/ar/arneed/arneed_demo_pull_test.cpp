#include "support/sales/demo_shop_fixture.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/sales/sales_database.h"

#include "data/application/data_sync/sync_basic_data_service.h"
#include "data/business/ar_need_bill_local.h"
#include "modules/ar/arneed/arneed_list_controller.h"
#include "utils/time/time_text.h"

#include <gtest/gtest.h>

namespace {
namespace arneed_demo_pull_test {

// The demo shop D001 after the terminal's own pull of its receivable bills,
// on the day the simulator made them.
class ArNeedDemoPullTest : public DemoShopFixture {
protected:
    void SetUp() override
    {
        DemoShopFixture::SetUp();
        if (HasFatalFailure())
            return;
        const QDateTime seeded = TimeText::parse(
            PosJson::toQString(CloudSimProcess::instance().admin("GET", QStringLiteral("clock"))), TimeText::Zoneless::Utc);
        clock.clock().setNow(seeded.addSecs(600));
    }
    void TearDown() override
    {
        list.reset();
        FakeClock::drainEvents();
        DemoShopFixture::TearDown();
    }

    static ApiResponse<int> pullBills()
    {
        SyncBasicDataService pulls(DbDataProvider::instance());
        for (const SyncDataDefine &define : pulls.listSyncDataDefines())
            if (define.tableName == ArNeedBillLocal::tableName()) {
                DbVersion version;
                version.id = define.tableName;
                version.version = 1.0;
                return awaitTask(define.syncAction(version));
            }
        return ApiResponse<int>::failure(QStringLiteral("no pull of the receivable bills"));
    }

    std::shared_ptr<ArNeedListController> list;
    QStringList messages;
};

TEST_F(ArNeedDemoPullTest, TheSideMenusListShowsTheTradeCustomersPulledBillsWithTheirSerials)
{
    const ApiResponse<int> pulled = pullBills();
    ASSERT_TRUE(pulled.isSuccess()) << pulled.message.toStdString();

    // As the side menu opens it: no arguments, the shop's own bills of today.
    list = std::make_shared<ArNeedListController>();
    list->showMessage = [this](QString text) -> QCoro::Task<> {
        messages.append(text);
        co_return;
    };
    awaitTask(list->start(ArNeedListArgs{}));
    awaitTask(list->fetchArNeedListData());
    EXPECT_FALSE(list->state.isFromCloud.value());
    QStringList listed;
    int serialBill = -1;
    for (const ArNeedBillDTO &bill : list->state.needList.value()) {
        EXPECT_EQ(bill.cusCode, QStringLiteral("C0005"));
        if (bill.needBillCode == u"INV-DEMO-0002")
            serialBill = int(listed.size());
        listed.append(bill.needBillCode.value_or(QString()));
    }
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"CN-DEMO-0001", "INV-DEMO-0001", "INV-DEMO-0002"}));
    ASSERT_GE(serialBill, 0);

    awaitTask(list->selectRow(serialBill));
    const ArNeedBillDTO opened = list->state.currentNeed.value();
    ASSERT_TRUE(opened.items && opened.items->size() == 1);
    QStringList serials;
    for (const SalesSerialSubDTO &serial : opened.items->first().serialItems.value_or(QList<SalesSerialSubDTO>()))
        serials.append(serial.serialNumber.value_or(QString()));
    EXPECT_EQ(serials, (QStringList{"SN-0001", "SN-0002"}));
    EXPECT_FALSE(opened.isPaid());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

} // namespace arneed_demo_pull_test
} // namespace
