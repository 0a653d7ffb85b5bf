#include "data_service_fixture.h"

#include "data/business/sales_order_local.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/ar_pay_activity_service.h"
#include "dataservices/cash_declaration_data_service.h"
#include "dataservices/cash_float_data_service.h"
#include "dataservices/channel_payment_activity_data_service.h"
#include "dataservices/channel_payment_transaction_data_service.h"
#include "dataservices/data_service_registrations.h"
#include "dataservices/db_version_data_service.h"
#include "dataservices/finalise_taking_data_service.h"
#include "dataservices/sales_order_data_service.h"

#include <gtest/gtest.h>

namespace {

// Every table the data layer serves, in the order of registration.
const QStringList s_registrationOrder{
    "gy_dbversion",
    "gy_customer",
    "gy_supplier",
    "gy_accinformation",
    "ar_needbill",
    "xs_payment_activity",
    "gy_attendance",
    "gy_cashfloat",
    "gy_cashdeclaration",
    "eft_channel_payment_activity",
    "eft_channel_payment_transaction",
    "gy_custype",
    "gy_department",
    "gy_deptuser",
    "gy_loginlog",
    "gy_material",
    "gy_material_dimensions",
    "gy_materialinfo",
    "gy_materialsort",
    "gy_material_unit",
    "gy_materialunit_price",
    "gy_paycon",
    "gy_person",
    "gy_printlog",
    "gy_dept_product_channel",
    "gy_return_reason",
    "xs_order",
    "gy_settlement",
    "gy_texttemplate",
    "gy_warehouse",
    "gy_printer_location",
    "gy_printer_location_category",
    "gy_printer_location_product",
    "gy_printer_device",
    "ar_takingsbill",
};

struct ExpectedRow {
    const char *table;
    std::type_index recordType;
    std::type_index serviceType;
};

// The rows whose records and services exist; each must be registered.
const std::vector<ExpectedRow> s_expectedRows{
    {"gy_dbversion", typeid(DbVersion), typeid(DbVersionDataService)},
    {"ar_needbill", typeid(ArNeedBillLocal), typeid(ArNeedBillService)},
    {"xs_payment_activity", typeid(SalesPaymentLocal), typeid(ArPayActivityService)},
    {"gy_cashfloat", typeid(CashFloatReq), typeid(CashFloatDataService)},
    {"gy_cashdeclaration", typeid(CashDeclarationReq), typeid(CashDeclarationDataService)},
    {"eft_channel_payment_activity", typeid(ChannelPaymentActivity),
     typeid(ChannelPaymentActivityDataService)},
    {"eft_channel_payment_transaction", typeid(ChannelPaymentTransaction),
     typeid(ChannelPaymentTransactionDataService)},
    {"xs_order", typeid(SalesOrderLocal), typeid(SalesOrderDataService)},
    {"ar_takingsbill", typeid(FinaliseTakingBillBrief), typeid(FinaliseTakingDataService)},
};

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
    // The registered tables keep their relative order, and none is unknown.
    QStringList inOrder;
    for (const QString &table : s_registrationOrder) {
        if (tables.contains(table))
            inOrder.append(table);
    }
    EXPECT_EQ(tables, inOrder);

    for (const ExpectedRow &expected : s_expectedRows) {
        SCOPED_TRACE(expected.table);
        const QString table = QString::fromLatin1(expected.table);
        ASSERT_TRUE(tables.contains(table));
        const DataServiceRegistration &row = dataServiceRegistrations()[tables.indexOf(table)];
        EXPECT_EQ(row.recordType, expected.recordType);
        EXPECT_EQ(row.serviceType, expected.serviceType);
        EXPECT_EQ(manager.getRegisteredDataTableName(expected.recordType), table);
    }

    // The payment table holds SalesPaymentLocal rows under the receivable
    // payment service.
    const auto payments = manager.getRegisteredDataService(QStringLiteral("xs-payment-activity"));
    EXPECT_NE(std::dynamic_pointer_cast<ArPayActivityService>(payments), nullptr);
    EXPECT_EQ(manager.getRegisteredDataServiceName<SalesPaymentLocal>(),
              QStringLiteral("xs-payment-activity"));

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
    // The set-up wrote one row per table; the service replaced this one.
    EXPECT_EQ(sqliteCli(dbFile(), QStringLiteral("SELECT lastPullAt FROM gy_dbversion WHERE id = "
                                                 "'gy_customer'")),
              (Json::array({Json{{"lastPullAt", "2024-03-01T09:00:00.000Z"}}})));
}

class SalesOrderServiceTest : public DataServiceFixture {
protected:
    SalesOrderServiceTest() { moreTableDefines = {SalesOrderLocal::tableDefine()}; }
};

TEST_F(SalesOrderServiceTest, AStoredOrderReadsBackThroughTheRegisteredService)
{
    InfrastructureStartup::registerServices({});
    const auto service = std::dynamic_pointer_cast<SalesOrderDataService>(
        dataServiceManager().getRegisteredDataService(QStringLiteral("xs-order")));
    ASSERT_NE(service, nullptr);

    const SalesOrderMainDTO order = SalesOrderMainDTO::fromJson(Json::parse(R"({
        "clientOrderMainID": "SO-1", "cusCode": "C001", "totalFAmount": 45.5,
        "items": [{"clientOrderSubID": "L1", "materialName": "Apple", "quantity": 2}]})"));
    SalesOrderLocal row = SalesOrderLocal::fromDTO(order);
    row.syncStatus = 1;
    EXPECT_EQ(awaitTask(service->addAsync(row)).data, 1);
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("xs_order")), 1);

    const auto stored = awaitTask(service->getByIdAsync(QStringLiteral("SO-1")));
    ASSERT_TRUE(stored.hasSuccessData()) << stored.message.toStdString();
    EXPECT_EQ(stored.data->syncStatus, 1);
    const RecordResult<SalesOrderMainDTO> restored = stored.data->toDTO();
    ASSERT_TRUE(restored.isSuccess()) << restored.message().toStdString();
    EXPECT_EQ(PosJson::dump(restored.value().toJson()), PosJson::dump(order.toJson()));
}

} // namespace
