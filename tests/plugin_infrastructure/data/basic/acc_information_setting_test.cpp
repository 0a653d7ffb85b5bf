#include "data/basic/acc_information_setting.h"

#include "support/failure_of.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

using Item = std::pair<const char *, std::optional<QString>>;

AccInformationBrief row(const char *code, std::optional<QString> value)
{
    AccInformationBrief brief;
    brief.itemCode = QString::fromLatin1(code);
    brief.itemValue = std::move(value);
    return brief;
}

// The ten codes every build needs, then the given rows.
QList<AccInformationBrief> requiredRowsAnd(const std::vector<Item> &items)
{
    QList<AccInformationBrief> rows;
    for (const char *code :
         {"QtyFormat", "PriceFormat", "MoneyFormat", "DateFormat", "DateTimeFormat", "Currency",
          "CurrencyFormat", "EFTPOSNotPrintCustomerCopy", "EFTPOSMerchantReceipt",
          "EFTPOSDeclinedPrint"})
        rows.append(row(code, QStringLiteral("1")));
    for (const Item &item : items)
        rows.append(row(item.first, item.second));
    return rows;
}

Json built(const QList<AccInformationBrief> &rows)
{
    return AccInformationSetting::buildAccInformationSetting(rows).toJson();
}

TEST(AccInformationSettingTest, WithoutRowsTheNewRecordValuesHold)
{
    const Json json = AccInformationSetting::buildAccInformationSetting(std::nullopt).toJson();
    EXPECT_EQ(
        PosJson::dump(json),
        R"({"qtyFormat":1,"priceFormat":3,"moneyFormat":3,"dateFormat":2,"dateTimeFormat":2,)"
        R"("currency":0,"currencyFormat":0,"eFTPOSNotPrintCustomerCopy":0,)"
        R"("eFTPOSMerchantReceipt":0,"eFTPOSDeclinedPrint":0,"gyItemName1Enabled":true,)"
        R"("gyItemName2Enabled":false,"gyItemName3Enabled":false,"gyItemName4Enabled":false,)"
        R"("printPointsOnReceipt":false,"printGiftReceipt":false,"printJobList":false,)"
        R"("shippingLaterEnabled":false,"paymentTermsEnabled":false,"printCompanyLogo":false,)"
        R"("printQRCode":false,"attendanceEnabled":false,"onlyOutboundSerialEntry":false,)"
        R"("syncDaysOfDataToPos":60,"paymentSpecialChargeName":null,)"
        R"("quickPayAndAutoConfirmEnabled":true,"cctvEnabled":false,)"
        R"("sellPromotionActivePolicy":null,"defaultUnitSalesEnabled":null,)"
        R"("specialPriceManualDiscountDisabled":null,"attributeSelector":0,)"
        R"("voidItemFrequency":0.0})");
}

TEST(AccInformationSettingTest, OnlyTheRequiredRowsGiveTheOptionalDefaults)
{
    const Json json = built(requiredRowsAnd({}));
    for (const char *flag :
         {"gyItemName2Enabled", "gyItemName3Enabled", "gyItemName4Enabled", "printPointsOnReceipt",
          "printGiftReceipt", "printJobList", "shippingLaterEnabled", "paymentTermsEnabled",
          "printCompanyLogo", "printQRCode", "attendanceEnabled", "onlyOutboundSerialEntry",
          "cctvEnabled", "defaultUnitSalesEnabled", "specialPriceManualDiscountDisabled"})
        EXPECT_EQ(json[flag], Json(false)) << flag;
    EXPECT_EQ(json["qtyFormat"], Json(1));
    EXPECT_EQ(json["gyItemName1Enabled"], Json(true));
    EXPECT_EQ(json["quickPayAndAutoConfirmEnabled"], Json(true));
    EXPECT_EQ(json["paymentSpecialChargeName"], Json("Special Charge"));
    EXPECT_EQ(json["sellPromotionActivePolicy"], Json(1));
    EXPECT_EQ(json["syncDaysOfDataToPos"], Json(60));
    EXPECT_EQ(json["voidItemFrequency"], Json(0.0));
    EXPECT_EQ(json["attributeSelector"], Json(0));
}

struct Fallback {
    const char *name;
    std::vector<Item> rows;
    const char *key;
    Json expected;
};

TEST(AccInformationSettingTest, EachCodeFallsBackByItsOwnRule)
{
    const std::optional<QString> absent;
    const std::vector<Fallback> cases{
        {"policy 0", {{"SellPromotionActivePolicy", "0"}}, "sellPromotionActivePolicy", 1},
        {"policy -2", {{"SellPromotionActivePolicy", "-2"}}, "sellPromotionActivePolicy", 1},
        {"policy x", {{"SellPromotionActivePolicy", "x"}}, "sellPromotionActivePolicy", 1},
        {"policy 3", {{"SellPromotionActivePolicy", "3"}}, "sellPromotionActivePolicy", 3},
        {"policy 7", {{"SellPromotionActivePolicy", "7"}}, "sellPromotionActivePolicy", 7},
        {"quick pay missing", {}, "quickPayAndAutoConfirmEnabled", true},
        {"quick pay empty text",
         {{"QuickPayAndAutoConfirmEnabled", ""}},
         "quickPayAndAutoConfirmEnabled",
         false},
        {"quick pay absent value",
         {{"QuickPayAndAutoConfirmEnabled", absent}},
         "quickPayAndAutoConfirmEnabled",
         true},
        {"quick pay 2",
         {{"QuickPayAndAutoConfirmEnabled", "2"}},
         "quickPayAndAutoConfirmEnabled",
         false},
        {"flag 1", {{"PrintJobList", "1"}}, "printJobList", true},
        {"flag 2", {{"PrintJobList", "2"}}, "printJobList", false},
        {"flag true", {{"CCTVEnabled", "true"}}, "cctvEnabled", false},
        {"flag empty", {{"AttendanceEnabled", ""}}, "attendanceEnabled", false},
        {"flag absent value",
         {{"DefaultUnitSalesEnabled", absent}},
         "defaultUnitSalesEnabled",
         false},
        {"charge name empty", {{"PaymentSpecialChargeName", ""}}, "paymentSpecialChargeName", ""},
        {"charge name absent value",
         {{"PaymentSpecialChargeName", absent}},
         "paymentSpecialChargeName",
         "Special Charge"},
        {"charge name kept",
         {{"PaymentSpecialChargeName", " Fee "}},
         "paymentSpecialChargeName",
         " Fee "},
        {"days unreadable", {{"SyncDaysOfDataToPos", "abc"}}, "syncDaysOfDataToPos", nullptr},
        {"days given", {{"SyncDaysOfDataToPos", "14"}}, "syncDaysOfDataToPos", 14},
        {"void frequency decimal", {{"VoidItemFrequency", "1.5"}}, "voidItemFrequency", 1.5},
        {"void frequency unreadable", {{"VoidItemFrequency", "x"}}, "voidItemFrequency", nullptr},
        {"selector unreadable", {{"AttributeSelector", "x"}}, "attributeSelector", 0},
        {"selector given", {{"AttributeSelector", "2"}}, "attributeSelector", 2},
        {"slot 3 alone",
         {{"GyItemName1Enabled", "0"}, {"GyItemName3Enabled", "1"}},
         "gyItemName1Enabled",
         false},
        {"all slots off",
         {{"GyItemName1Enabled", "0"},
          {"GyItemName2Enabled", "0"},
          {"GyItemName3Enabled", "0"},
          {"GyItemName4Enabled", "0"}},
         "gyItemName1Enabled",
         true},
        // Codes match exactly, letter case included.
        {"code in lower case", {{"printjoblist", "1"}}, "printJobList", false},
    };
    for (const Fallback &c : cases)
        EXPECT_EQ(built(requiredRowsAnd(c.rows))[c.key], c.expected) << c.name;

    const Json nameSlots =
        built(requiredRowsAnd({{"GyItemName1Enabled", "0"}, {"GyItemName3Enabled", "1"}}));
    EXPECT_EQ(nameSlots["gyItemName3Enabled"], Json(true));
}

TEST(AccInformationSettingTest, RequiredRowsParseTheirValue)
{
    QList<AccInformationBrief> rows = requiredRowsAnd({});
    rows[0].itemValue.reset();                 // QtyFormat absent: counts as "0"
    rows[1].itemValue = QString();             // PriceFormat empty text
    rows[2].itemValue = QStringLiteral("abc"); // MoneyFormat not an integer
    rows[5].itemValue = QStringLiteral("2");   // the first Currency row
    rows.append(row("Currency", QStringLiteral("5")));
    const AccInformationSetting setting = AccInformationSetting::buildAccInformationSetting(rows);
    EXPECT_EQ(setting.qtyFormat, 0);
    EXPECT_FALSE(setting.priceFormat);
    EXPECT_FALSE(setting.moneyFormat);
    EXPECT_EQ(setting.currency, 2);

    QList<AccInformationBrief> withoutDateFormat = requiredRowsAnd({});
    withoutDateFormat.removeAt(3);
    EXPECT_EQ(
        failureOf([&] { AccInformationSetting::buildAccInformationSetting(withoutDateFormat); }),
        "The account setting DateFormat is missing.");
    // A present list without rows is no account without rows.
    EXPECT_EQ(failureOf([] {
                  AccInformationSetting::buildAccInformationSetting(QList<AccInformationBrief>());
              }),
              "The account setting QtyFormat is missing.");
}

TEST(AccInformationSettingTest, JsonFormNeedsTheQuickPayFlag)
{
    const AccInformationSetting setting = AccInformationSetting::buildAccInformationSetting(
        requiredRowsAnd({{"VoidItemFrequency", "3"}}));
    EXPECT_EQ(AccInformationSetting::fromJson(setting.toJson()).toJson(), setting.toJson());

    // Reading does not apply the build's defaults, save the two that read 0.
    const AccInformationSetting read =
        AccInformationSetting::fromJson(Json{{"quickPayAndAutoConfirmEnabled", false}});
    EXPECT_FALSE(read.quickPayAndAutoConfirmEnabled);
    EXPECT_FALSE(read.qtyFormat);
    EXPECT_FALSE(read.syncDaysOfDataToPos);
    EXPECT_FALSE(read.gyItemName1Enabled);
    EXPECT_EQ(read.attributeSelector, 0);
    EXPECT_EQ(read.voidItemFrequency, 0.0);

    EXPECT_EQ(
        failureOf([] { AccInformationSetting::fromJson(Json::object()); }),
        R"(AccInformationSetting: key "quickPayAndAutoConfirmEnabled" is required, found nothing)");
    EXPECT_EQ(
        failureOf([] {
            AccInformationSetting::fromJson(Json{{"quickPayAndAutoConfirmEnabled", nullptr}});
        }),
        R"(AccInformationSetting: key "quickPayAndAutoConfirmEnabled" is required, found null)");
    EXPECT_EQ(
        failureOf([] {
            AccInformationSetting::fromJson(Json{{"quickPayAndAutoConfirmEnabled", 1}});
        }),
        R"(AccInformationSetting: key "quickPayAndAutoConfirmEnabled" expects a truth value, found integer 1)");
    EXPECT_EQ(failureOf([] {
                  AccInformationSetting::fromJson(
                      Json{{"quickPayAndAutoConfirmEnabled", true}, {"voidItemFrequency", "1"}});
              }),
              R"(AccInformationSetting: key "voidItemFrequency" expects a number, found text "1")");
}

} // namespace
