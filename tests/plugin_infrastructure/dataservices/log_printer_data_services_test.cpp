#include "data_service_fixture.h"

#include "common/id_generator.h"
#include "dataservices/login_log_data_service.h"
#include "dataservices/print_log_data_service.h"
#include "dataservices/printer_device_data_service.h"
#include "dataservices/printer_location_category_data_service.h"
#include "dataservices/printer_location_data_service.h"
#include "dataservices/printer_location_product_data_service.h"
#include "dataservices/text_template_data_service.h"

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;

PrintLogRequest printRequest(qint64 buzType)
{
    PrintLogRequest request;
    request.deptCode = QStringLiteral("D1");
    request.referMainCode = QStringLiteral("INV-7");
    request.buzType = buzType;
    return request;
}

PrinterDeviceBrief device(const QString &id, const QString &name)
{
    PrinterDeviceBrief brief;
    brief.deviceId = id;
    brief.name = name;
    brief.model = QStringLiteral("TM-1");
    brief.port = QStringLiteral("usb0");
    brief.active = true;
    return brief;
}

class LogPrinterDataServicesTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        DataServiceFixture::SetUp();
        InfrastructureStartup::registerServices({});
        IdGenerator::setInstance(&m_ids);
        awaitTask(InfrastructureStartup::initDatabase(
            false,
            {SyncTestRow::tableDefine(), PrintLogBrief::tableDefine(), LoginLogBrief::tableDefine(),
             PrinterDeviceBrief::tableDefine(), PrinterLocationBrief::tableDefine(),
             PrinterLocationProductBrief::tableDefine(),
             PrinterLocationCategoryBrief::tableDefine(), TextTemplateBrief::tableDefine()}));
    }

    void TearDown() override
    {
        IdGenerator::setInstance(nullptr);
        DataServiceFixture::TearDown();
    }

    void sql(const QString &statement) { awaitTask(dbDataProvider().executeSql(statement)); }

    // Lets reads of `table` pass while every insert and update fails.
    void refuseWrites(const QString &table)
    {
        for (const char *kind : {"INSERT", "UPDATE"})
            sql(QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON %1 BEGIN "
                               "SELECT RAISE(ABORT, 'disk refused'); END")
                    .arg(table, QLatin1String(kind)));
    }

    Json rows(const QString &table) const
    {
        return sqliteCli(dbFile(), QStringLiteral("SELECT * FROM ") + table);
    }

    SeededIdGenerator m_ids{7};
    PrintLogDataService m_printLogs;
    PrinterDeviceDataService m_devices;
};

TEST_F(LogPrinterDataServicesTest, PrintingADocumentTwiceCountsTwoPrintsOnOneRow)
{
    const auto first = awaitTask(m_printLogs.savePrintLog(printRequest(1)));
    ASSERT_TRUE(first.hasSuccessData()) << first.message.toStdString();
    const QString id = first.data->clientAttID.value_or(QString());
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id.at(14), u'4');

    const auto second = awaitTask(m_printLogs.savePrintLog(printRequest(1)));
    ASSERT_TRUE(second.hasSuccessData());
    EXPECT_EQ(second.data->printTimes, 2);

    const Json stored = rows(QStringLiteral("gy_printlog"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].at("clientAttID"), id.toStdString());
    EXPECT_EQ(stored[0].at("printTimes"), 2);
    EXPECT_EQ(stored[0].at("syncStatus"), 1);

    // A job list of the same code is another document.
    PrintLogQuery jobList;
    jobList.deptCode = QStringLiteral("D1");
    jobList.referMainCode = QStringLiteral("INV-7");
    jobList.buzType = 2;
    const auto notFound = awaitTask(m_printLogs.queryOnePrintLog(jobList));
    EXPECT_TRUE(notFound.isSuccess());
    EXPECT_FALSE(notFound.data.has_value());
}

TEST_F(LogPrinterDataServicesTest, AStoredRowWithoutPrintTimesCountsItsFirstPrint)
{
    PrintLogBrief row;
    row.clientAttID = QStringLiteral("log-1");
    row.deptCode = QStringLiteral("D1");
    row.referMainCode = QStringLiteral("INV-7");
    row.buzType = 1;
    ASSERT_EQ(awaitTask(m_printLogs.addAsync(row)).data, 1);

    const auto saved = awaitTask(m_printLogs.savePrintLog(printRequest(1)));
    ASSERT_TRUE(saved.hasSuccessData());
    const Json stored = rows(QStringLiteral("gy_printlog"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].at("printTimes"), 1);
}

TEST_F(LogPrinterDataServicesTest, FailedLookUpsAndWritesAnswerFailureAndWriteNothing)
{
    struct Case {
        const char *name;
        bool seedPrintLog;
        bool dropTables;
    };
    // Dropped tables fail the look-up; a refusing trigger fails the write
    // after a good look-up, of an insert or of an update.
    const Case cases[] = {
        {"look-up fails", false, true},
        {"insert fails", false, false},
        {"update fails", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *table : {"gy_printlog", "gy_printer_device", "gy_loginlog"})
            sql(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(table)));
        for (const TableDefine &define :
             {PrintLogBrief::tableDefine(), PrinterDeviceBrief::tableDefine(),
              LoginLogBrief::tableDefine()})
            ASSERT_TRUE(awaitTask(dbDataProvider().createTable(define)));
        if (c.seedPrintLog) {
            ASSERT_TRUE(awaitTask(m_printLogs.savePrintLog(printRequest(1))).isSuccess());
            ASSERT_TRUE(awaitTask(m_devices.addPrinterDevice(device(QStringLiteral("P1"), "Bar")))
                            .isSuccess());
        }
        const Json printLogsBefore = rows(QStringLiteral("gy_printlog"));
        const Json devicesBefore = rows(QStringLiteral("gy_printer_device"));
        if (c.dropTables) {
            sql(QStringLiteral("DROP TABLE gy_printlog"));
            sql(QStringLiteral("DROP TABLE gy_printer_device"));
            sql(QStringLiteral("DROP TABLE gy_loginlog"));
        } else {
            refuseWrites(QStringLiteral("gy_printlog"));
            refuseWrites(QStringLiteral("gy_printer_device"));
            refuseWrites(QStringLiteral("gy_loginlog"));
        }
        const QString message =
            c.dropTables ? QStringLiteral("no such table") : QStringLiteral("disk refused");

        const auto printed = awaitTask(m_printLogs.savePrintLog(printRequest(1)));
        EXPECT_EQ(printed.code, "1001");
        EXPECT_THAT(printed.message.toStdString(), HasSubstr(message.toStdString()));

        const auto added =
            awaitTask(m_devices.addPrinterDevice(device(QStringLiteral("P1"), "Kitchen")));
        EXPECT_EQ(added.code, "1001");
        EXPECT_THAT(added.message.toStdString(), HasSubstr(message.toStdString()));

        if (!c.seedPrintLog) {
            LoginLogDataService logins;
            const auto logged = awaitTask(logins.saveLoginLog(logins.buildLoginLog("u1")));
            EXPECT_EQ(logged.code, "1001");
            EXPECT_THAT(logged.message.toStdString(), HasSubstr(message.toStdString()));
        }

        if (!c.dropTables) {
            EXPECT_EQ(rows(QStringLiteral("gy_printlog")), printLogsBefore);
            EXPECT_EQ(rows(QStringLiteral("gy_printer_device")), devicesBefore);
            EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("gy_loginlog")), 0);
        }
    }
}

TEST_F(LogPrinterDataServicesTest, AddingAStoredDeviceKeepsItsUsbIdentity)
{
    PrinterDeviceBrief stored = device(QStringLiteral("P1"), QStringLiteral("Bar"));
    stored.productId = QStringLiteral("0x0e15");
    stored.vendorId = QStringLiteral("0x04b8");
    stored.locationName = QStringLiteral("Bar counter");
    ASSERT_TRUE(awaitTask(m_devices.addPrinterDevice(stored)).hasSuccessData());

    PrinterDeviceBrief changed = device(QStringLiteral("P1"), QStringLiteral("Kitchen"));
    changed.port = QStringLiteral("usb1");
    changed.active = false;
    const auto answer = awaitTask(m_devices.addPrinterDevice(changed));
    ASSERT_TRUE(answer.hasSuccessData());
    EXPECT_EQ(answer.data->result, true);

    const auto devices = awaitTask(m_devices.getPrinterDevices());
    ASSERT_TRUE(devices.hasSuccessData());
    ASSERT_EQ(devices.data->size(), 1);
    const PrinterDeviceBrief &row = devices.data->first();
    EXPECT_EQ(row.name, QStringLiteral("Kitchen"));
    EXPECT_EQ(row.port, QStringLiteral("usb1"));
    EXPECT_FALSE(row.active);
    EXPECT_EQ(row.syncStatus, 1);
    EXPECT_EQ(row.productId, QStringLiteral("0x0e15"));
    EXPECT_EQ(row.vendorId, QStringLiteral("0x04b8"));

    ASSERT_TRUE(
        awaitTask(m_devices.addPrinterDevice(device(QStringLiteral("P2"), "Front"))).isSuccess());
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("gy_printer_device")), 2);
}

TEST_F(LogPrinterDataServicesTest, DeletingADeviceAnswersWhetherOneWasRemoved)
{
    ASSERT_TRUE(
        awaitTask(m_devices.addPrinterDevice(device(QStringLiteral("P1"), "Bar"))).isSuccess());

    const auto unknown = awaitTask(m_devices.deletePrinterDevice(QStringLiteral("P9")));
    EXPECT_EQ(unknown.code, "1001");
    EXPECT_EQ(unknown.message, QStringLiteral("Failed to delete printer device."));

    const auto removed = awaitTask(m_devices.deletePrinterDevice(QStringLiteral("P1")));
    ASSERT_TRUE(removed.hasSuccessData());
    EXPECT_EQ(removed.data->result, true);
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("gy_printer_device")), 0);

    sql(QStringLiteral("DROP TABLE gy_printer_device"));
    const auto failed = awaitTask(m_devices.deletePrinterDevice(QStringLiteral("P1")));
    EXPECT_EQ(failed.message, QStringLiteral("Failed to delete printer device."));
}

TEST_F(LogPrinterDataServicesTest, LocationAssignmentsKeepOnlyRowsNotStopped)
{
    PrinterLocationProductDataService products;
    PrinterLocationCategoryDataService categories;
    EXPECT_FALSE(awaitTask(products.getPrinterLocationProduct()).data.has_value());

    sql(QStringLiteral("INSERT INTO gy_printer_location_product (pid, stopFlag) "
                       "VALUES (1, 0), (2, 1), (3, 0)"));
    sql(QStringLiteral("INSERT INTO gy_printer_location_category (pid, stopFlag) "
                       "VALUES (9, 1)"));

    const auto active = awaitTask(products.getPrinterLocationProduct());
    ASSERT_TRUE(active.hasSuccessData());
    QList<qint64> ids;
    for (const PrinterLocationProductBrief &row : *active.data)
        ids.append(row.pid.value_or(0));
    EXPECT_EQ(ids, (QList<qint64>{1, 3}));

    const auto onlyStopped = awaitTask(categories.getPrinterLocationCategory());
    EXPECT_TRUE(onlyStopped.isSuccess());
    EXPECT_FALSE(onlyStopped.data.has_value());
}

TEST_F(LogPrinterDataServicesTest, CloudListsComeFromTheCloudWhateverTheTerminalUses)
{
    m_cloud.on("GET", QStringLiteral("/api/data/printer-device"),
               FakeReply::success(Json::array({{{"deviceId", "P7"}, {"name", "Cloud"}}})));
    m_cloud.on("GET", QStringLiteral("/api/data/printer-location"),
               FakeReply::success(Json::array({{{"locationCode", "L1"}}})));
    m_cloud.on("GET", QStringLiteral("/api/data/printer-location-product"),
               FakeReply::success(Json::array({{{"stopFlag", true}}})));

    const auto devices = awaitTask(m_devices.getPrinterDevices(true));
    ASSERT_TRUE(devices.hasSuccessData());
    ASSERT_EQ(devices.data->size(), 1);
    EXPECT_EQ(devices.data->first().deviceId, QStringLiteral("P7"));

    PrinterLocationDataService locations;
    const auto listed = awaitTask(locations.listPrinterLocations(true));
    ASSERT_TRUE(listed.hasSuccessData());
    EXPECT_EQ(listed.data->first().locationCode, QStringLiteral("L1"));

    // The cloud's answer comes back as it is, stopped rows included.
    PrinterLocationProductDataService products;
    const auto assigned = awaitTask(products.getPrinterLocationProduct(true));
    ASSERT_TRUE(assigned.hasSuccessData());
    EXPECT_EQ(assigned.data->size(), 1);

    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("gy_printer_device")), 0);
}

TEST_F(LogPrinterDataServicesTest, ALoginLogIsBuiltForTheTerminalAndSavedWaitingForUpload)
{
    ScopedFakeClock clock;
    options().merchantID = QStringLiteral("M1");
    options().deviceSettings.machineID = QStringLiteral("T9");
    LoginLogDataService logins;

    const LoginLogBrief built = logins.buildLoginLog(QStringLiteral("u1"));
    EXPECT_EQ(built.merchantID, QStringLiteral("M1"));
    EXPECT_EQ(built.machineCode, QStringLiteral("T9"));
    EXPECT_EQ(built.userCode, QStringLiteral("u1"));
    EXPECT_EQ(built.loginCode, QStringLiteral("u1"));
    EXPECT_EQ(built.application, QStringLiteral("POS"));
    EXPECT_EQ(built.loginState, 1);
    EXPECT_EQ(built.loginFrom, 2);
    EXPECT_EQ(built.loginTime, QStringLiteral("2024-03-01T09:00:00.000Z"));
    EXPECT_EQ(built.updateAt, QStringLiteral("2024-03-01T10:00:00.000"));
    EXPECT_EQ(built.iPAdress, QString());
    EXPECT_FALSE(built.clientCusID.has_value());
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("gy_loginlog")), 0);

    const auto saved = awaitTask(logins.saveLoginLog(built));
    ASSERT_TRUE(saved.hasSuccessData());
    const Json stored = rows(QStringLiteral("gy_loginlog"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].at("clientCusID"), saved.data->clientCusID->toStdString());
    EXPECT_EQ(stored[0].at("syncStatus"), 1);
    EXPECT_EQ(stored[0].at("loginTime"), "2024-03-01T09:00:00.000Z");
}

TEST_F(LogPrinterDataServicesTest, ATemplateIsFoundByIdentityCodeAndType)
{
    TextTemplateDataService templates;
    sql(QStringLiteral("INSERT INTO gy_texttemplate (templateCode, identityCode, templateType) "
                       "VALUES ('T1', 'INV', 1), ('T2', 'INV', 2)"));
    TextTemplateQuery query;
    query.identityCode = QStringLiteral("INV");
    query.templateType = 2;
    const auto found = awaitTask(templates.queryUniqueTemplateAsync(query));
    ASSERT_TRUE(found.hasSuccessData());
    EXPECT_EQ(found.data->templateCode, QStringLiteral("T2"));

    query.templateType = 3;
    const auto none = awaitTask(templates.queryUniqueTemplateAsync(query));
    EXPECT_TRUE(none.isSuccess());
    EXPECT_FALSE(none.data.has_value());
}

} // namespace
