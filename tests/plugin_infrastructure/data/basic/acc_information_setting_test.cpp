#include "data/basic/acc_information_setting.h"

#include "support/failure_of.h"

#include <gtest/gtest.h>

namespace {

TEST(AccInformationSetting, ANewRecordHoldsTheValuesOfAnAccountWithoutRows)
{
    const AccInformationSetting acc;
    EXPECT_EQ(acc.currency, 0);
    EXPECT_EQ(acc.currencyFormat, 0);
    EXPECT_EQ(acc.syncDaysOfDataToPos, 60);
    EXPECT_EQ(acc.attendanceEnabled, false);
    EXPECT_FALSE(acc.sellPromotionActivePolicy);
}

TEST(AccInformationSetting, JsonKeepsEmptyFieldsEmptyAndChecksKinds)
{
    AccInformationSetting acc;
    acc.currency = 2;
    acc.attendanceEnabled = true;
    acc.syncDaysOfDataToPos.reset();
    const Json json = acc.toJson();
    EXPECT_EQ(PosJson::dump(json),
              R"({"currency":2,"currencyFormat":0,"attendanceEnabled":true,)"
              R"("syncDaysOfDataToPos":null,"sellPromotionActivePolicy":null})");

    const AccInformationSetting back = AccInformationSetting::fromJson(json);
    EXPECT_EQ(back.currency, 2);
    EXPECT_EQ(back.attendanceEnabled, true);
    // Reading does not put the new-record defaults back.
    EXPECT_FALSE(back.syncDaysOfDataToPos);
    EXPECT_FALSE(AccInformationSetting::fromJson(Json::object()).currency);

    for (const Json &wrong :
         {Json{{"currency", "2"}}, Json{{"currency", 2.5}}, Json{{"attendanceEnabled", 1}}}) {
        SCOPED_TRACE(wrong.dump());
        EXPECT_NE(failureOf([&] { AccInformationSetting::fromJson(wrong); }), "no failure");
    }
}

} // namespace
