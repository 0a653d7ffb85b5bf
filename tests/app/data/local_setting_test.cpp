#include "data/model/dropdown_bean.h"
#include "data/model/local_setting.h"

#include "common/logging/log_redaction.h"
#include "common/pos_error.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace local_setting_test {

LocalSetting read(const char *json)
{
    return LocalSetting::fromJson(Json::parse(json));
}

QStringList keysOf(const Json &json)
{
    QStringList keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    return keys;
}

TEST(LocalSettingTest, ReadsEachKindByItsRule)
{
    struct Case {
        const char *json;
        std::function<void(const LocalSetting &)> check;
    };
    const Case cases[] = {
        // Only true or the number 1 count for a flag.
        {R"({"autoPrintTicket":1,"asServerNode":"1"})",
         [](const LocalSetting &s) {
             EXPECT_EQ(s.autoPrintTicket, true);
             EXPECT_EQ(s.asServerNode, false);
         }},
        {R"({})",
         [](const LocalSetting &s) {
             EXPECT_EQ(s.autoPrintTicket, false);
             EXPECT_EQ(s.warningSoundsEnable, false);
             EXPECT_EQ(s.lockScreenTimeEnable, std::nullopt);
             EXPECT_EQ(s.customMenuEnable, std::nullopt);
             EXPECT_EQ(s.cloudServerAddress, std::nullopt);
             EXPECT_EQ(s.printMode, PrintTicketMode::graphic);
         }},
        {R"({"lockScreenTimeEnable":null,"lockPrintTimeEnable":0,"landscapeInvoiceEnable":1,)"
         R"("customMenuEnable":"true"})",
         [](const LocalSetting &s) {
             EXPECT_EQ(s.lockScreenTimeEnable, std::nullopt);
             EXPECT_EQ(s.lockPrintTimeEnable, false);
             EXPECT_EQ(s.landscapeInvoiceEnable, true);
             EXPECT_EQ(s.customMenuEnable, false);
         }},
        {R"({"printMode":"command"})",
         [](const LocalSetting &s) { EXPECT_EQ(s.printMode, PrintTicketMode::command); }},
        {R"({"printMode":"Command"})",
         [](const LocalSetting &s) { EXPECT_EQ(s.printMode, PrintTicketMode::graphic); }},
        {R"({"printMode":"null"})",
         [](const LocalSetting &s) { EXPECT_EQ(s.printMode, PrintTicketMode::graphic); }},
        {R"({"printMode":"pdf"})",
         [](const LocalSetting &s) { EXPECT_EQ(s.printMode, PrintTicketMode::graphic); }},
        {R"({"cloudServerAddress":"","merchantID":null,"lockScreenTime":0.5,"machinePort":19527})",
         [](const LocalSetting &s) {
             EXPECT_EQ(s.cloudServerAddress, QString());
             EXPECT_EQ(s.merchantID, std::nullopt);
             EXPECT_EQ(JsonNumbers::toDouble(s.lockScreenTime), 0.5);
             EXPECT_EQ(s.machinePort, 19527);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        c.check(read(c.json));
    }
}

TEST(LocalSettingTest, AValueOfAnotherKindFailsTheWholeReadWithoutShowingASecret)
{
    const char *wrong[] = {
        R"({"merchantID":5})",
        R"({"machinePort":"19527"})",
        R"({"lockScreenTime":"5"})",
        R"({"printMode":1})",
        R"({"cctvPassword":987654})",
    };
    for (const char *json : wrong) {
        SCOPED_TRACE(json);
        try {
            read(json);
            ADD_FAILURE() << "read";
        } catch (const PosError &e) {
            EXPECT_TRUE(e.message().contains("LocalSetting")) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains("987654")) << e.message().toStdString();
        }
    }
}

TEST(LocalSettingTest, WritesThe39KeysInOrderWithUnsetOptionalFlagsAsNull)
{
    const Json written = LocalSetting().toJson();
    const QStringList keys{
        "cloudServerAddress", "serverNodeAddress", "merchantID", "branchID", "identityCode",
        "lockSeconds", "deptCode", "deptName", "machineID", "machineSimpleFlag",
        "customerDisplayId", "theme", "autoPrintTicket", "autoPrintJobList", "ticketPrinterInfo",
        "ticketPrinterName", "connectToServerNode", "asServerNode", "machineIP", "machinePort",
        "lockScreenTimeEnable", "lockScreenTime", "lockPrintTimeEnable", "lockPrintTime",
        "landscapeInvoiceEnable", "customMenuEnable", "customMenuDesktopId", "printMode",
        "bindChannels", "bindChannelNames", "qivBranchId", "cctvClientPath", "cctvIP", "cctvID",
        "cctvUser", "cctvPassword", "closingCashInEnable", "closingCashInDefaultAmount",
        "warningSoundsEnable"};
    ASSERT_EQ(keys.size(), 39);
    EXPECT_EQ(keysOf(written), keys);

    for (const char *flag : {"autoPrintTicket", "autoPrintJobList", "connectToServerNode",
                             "asServerNode", "closingCashInEnable", "warningSoundsEnable"})
        EXPECT_EQ(written.at(flag), Json(false)) << flag;
    for (const char *optional : {"lockScreenTimeEnable", "lockPrintTimeEnable",
                                 "landscapeInvoiceEnable", "customMenuEnable"})
        EXPECT_TRUE(written.at(optional).is_null()) << optional;
    EXPECT_EQ(written.at("printMode"), Json("null"));
    EXPECT_TRUE(written.at("cctvPassword").is_null());
    EXPECT_TRUE(written.at("lockSeconds").is_null());
}

TEST(LocalSettingTest, ARoundTripKeepsUnsetFlagsAndTheFormOfNumbers)
{
    const LocalSetting first = read(
        R"({"lockSeconds":30,"qivBranchId":12,"machinePort":19527,"lockScreenTime":5,)"
        R"("lockPrintTime":7.5,"closingCashInDefaultAmount":100.0,"printMode":"command",)"
        R"("autoPrintTicket":true})");
    const Json written = first.toJson();
    EXPECT_EQ(written.at("lockSeconds"), Json(30));
    EXPECT_TRUE(written.at("qivBranchId").is_number_integer());
    EXPECT_TRUE(written.at("machinePort").is_number_integer());
    EXPECT_EQ(written.dump().find("\"lockScreenTime\":5,") != std::string::npos, true);
    EXPECT_EQ(written.at("lockPrintTime"), Json(7.5));
    EXPECT_EQ(written.at("printMode"), Json("command"));
    EXPECT_EQ(written.at("autoPrintTicket"), Json(true));
    // The idle lock's switch stays unset, so the configuration keeps it on.
    EXPECT_TRUE(written.at("lockScreenTimeEnable").is_null());

    const LocalSetting second = LocalSetting::fromJson(written);
    EXPECT_EQ(second.lockScreenTimeEnable, std::nullopt);
    EXPECT_EQ(second.lockSeconds, 30);
    EXPECT_EQ(second.toJson(), written);
}

TEST(LocalSettingTest, ASetPasswordIsWrittenOnlyAsTheMarker)
{
    LocalSetting setting;
    setting.cctvPassword = QStringLiteral("cam-pass-42");
    const Json written = setting.toJson();
    EXPECT_EQ(written.at("cctvPassword"), Json(LocalSetting::passwordMarker));
    EXPECT_EQ(written.dump().find("cam-pass-42"), std::string::npos);
    // An older record's clear password is masked wherever its text is logged.
    EXPECT_FALSE(LogRedaction::redactText(R"({"machineID":"T1","cctvPassword":"cam-pass-42"})")
                     .contains("cam-pass-42"));
}

TEST(DropdownBeanTest, KeyThenValue)
{
    DropdownBean bean = DropdownBean::fromJson(Json::parse(R"({"value":"Receipt","key":"1"})"));
    EXPECT_EQ(bean.key, QStringLiteral("1"));
    EXPECT_EQ(bean.toJson().dump(), R"({"key":"1","value":"Receipt"})");
}

} // namespace local_setting_test
} // namespace
