#include "translations/app_translation.h"

#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "config/storage.h"
#include "data/business/sales_order_dto.h"
#include "dataservices/infra_error_codes.h"
#include "provider/data_header.h"
#include "support/await_task.h"
#include "support/temp_folder_fixture.h"
#include "utils/text_tables.h"

#include <gtest/gtest.h>

namespace {
namespace app_translation_test {

std::string str(const QString &text)
{
    return text.toStdString();
}

class AppTranslationTest : public ::testing::Test {
protected:
    void TearDown() override { Texts::setCurrentLocale(QStringLiteral("en")); }
};

TEST_F(AppTranslationTest, FourLocaleNamesShareThreeTables)
{
    const QList<AppTranslation::Entry> &entries = AppTranslation::translations();
    QStringList names;
    for (const AppTranslation::Entry &entry : entries) {
        names.append(entry.localeName);
        ASSERT_NE(entry.table, nullptr) << str(entry.localeName);
        EXPECT_EQ(entry.table, Texts::TextTables::standard().table(entry.language));
    }
    EXPECT_EQ(names, (QStringList{"zh_CN", "en_US", "ja", "ja_JP"}));

    EXPECT_EQ(AppTranslation::table("ja"), AppTranslation::table("ja_JP"));
    EXPECT_EQ(AppTranslation::table("zh_CN")->value("down_payment_payment"), "预付款支付");
    EXPECT_FALSE(AppTranslation::table("en_US")->contains("down_payment_payment"));
    EXPECT_EQ(AppTranslation::table("ja_JP")->value("ok"), "確定");
    EXPECT_EQ(AppTranslation::table("zh"), nullptr);
    EXPECT_EQ(AppTranslation::table("de_DE"), nullptr);
    EXPECT_EQ(AppTranslation::table(AppTranslation::fallbackLocale()),
              Texts::TextTables::standard().table("en"));
}

TEST_F(AppTranslationTest, ShippedTablesFallBackToEnglishThenTheKey)
{
    const Texts::TextTables &tables = Texts::TextTables::standard();
    const struct {
        const char *locale;
        const char *key;
        const char *expected;
    } cases[] = {
        {"zh", "credit", "Credit"},
        {"zh_CN", "ok", "确定"},
        {"zh", "items", "Item(s)"},
        {"zh", "down_payment_payment", "预付款支付"},
        {"en", "down_payment_payment", "down_payment_payment"},
        {"ja", "down_payment_payment", "down_payment_payment"},
        {"ja", "ok", "確定"},
        {"ja_JP", "ok", "確定"},
        {"en_US", "ok", "OK"},
        {"en", "tips_title", "Tips"},
        {"ja", "auth_tips_message", "まずログインしてください"},
        {"zh", "no_permission", "没有执行此操作的权限"},
        {"en", "account_balance_payment", "account_balance_payment"},
        {"en", "Shift", "Shift"},
        {"ja", "123", "123"},
        {"zh", "no_such_key", "no_such_key"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(str(tables.lookup(QString::fromUtf8(c.key), QString::fromUtf8(c.locale))),
                  c.expected)
            << c.locale << " " << c.key;
    EXPECT_EQ(str(tables.lookup("GenderType.U", "en")), "");
    EXPECT_EQ(str(tables.lookup("GenderType.U", "ja")), " ");
}

TEST_F(AppTranslationTest, ArgumentsFillTheShippedTexts)
{
    const struct {
        const char *locale;
        const char *key;
        QStringList arguments;
        const char *expected;
    } positional[] = {
        // One argument leaves the second placeholder for the reader to see.
        {"en", "change_payment_method_notice", {"Cash"}, "Change payment method from [Cash] to [%s]?"},
        {"ja", "change_payment_method_notice", {"現金", "カード"},
         "支払い方法を [現金] から [カード] に変更しますか？"},
        {"en", "data_initialize_fail", {"3", "timeout"},
         "Retried 3 times.Initialize fail,reason:timeout "},
        {"zh", "sales_price_lower_than_cost", {"苹果", "1.00", "2.00"},
         "苹果销售价 1.00 低于成本价 2.00，是否确定按此价格销售？"},
        {"en", "inSomeDays", {"5", "spare"}, "In 5 days"},
    };
    for (const auto &c : positional) {
        Texts::setCurrentLocale(QString::fromUtf8(c.locale));
        EXPECT_EQ(str(Texts::lookupPositional(QString::fromUtf8(c.key), c.arguments)), c.expected)
            << c.locale << " " << c.key;
    }

    Texts::setCurrentLocale("en");
    EXPECT_EQ(str(Texts::lookup("available_deposit_tips", {{"deposit", "$12.00"}})),
              "Available deposit:$12.00");
    Texts::setCurrentLocale("zh");
    EXPECT_EQ(str(Texts::lookup("points_redeem_rule", {{"total", "500"},
                                                       {"equivalent", "$5.00"},
                                                       {"minUse", "100"},
                                                       {"redeemable", "400"}})),
              "可用积分500, 可兑换$5.00,\n本单最少使用100,最多可使用400");
}

class LanguageSwitchTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        Storage::resetForTests();
        ServiceLocator::put<InfrastructureOptions>(std::make_shared<InfrastructureOptions>());
    }

    void TearDown() override
    {
        Texts::setCurrentLocale(QStringLiteral("en"));
        ServiceLocator::reset();
        Storage::resetForTests();
        TempFolderFixture::TearDown();
    }

    static QString acceptLanguage()
    {
        for (const auto &[name, value] : DataHeader::defaultHeaders(std::nullopt))
            if (name == QLatin1String("Accept-Language"))
                return value;
        return {};
    }

    // What the next start reads.
    static std::optional<QString> storedLanguage()
    {
        Storage::resetForTests();
        return awaitTask(Storage::instance().getString(AppTranslation::localeKey()));
    }
};

TEST_F(LanguageSwitchTest, TextsHeaderAndStoredChoiceChangeTogether)
{
    SalesOrderItemDTO line;
    line.unitName = QStringLiteral("Box");
    line.gstAmount = 1.5;
    // Read once before the switch: nothing may keep this language's text.
    EXPECT_TRUE(line.subDescription().contains(QStringLiteral("G.S.T.")));
    EXPECT_EQ(str(InfraErrorCodes::userValidateError()), "Wrong user name or password.");

    awaitTask(AppTranslation::changeLanguage(QStringLiteral("ja")));
    EXPECT_EQ(str(Texts::currentLocale()), "ja");
    EXPECT_EQ(str(Texts::lookup("ok")), "確定");
    EXPECT_EQ(str(InfraErrorCodes::userValidateError()),
              "ユーザー名またはパスワードが間違っています。");
    EXPECT_TRUE(line.subDescription().contains(QStringLiteral("消費税")))
        << str(line.subDescription());
    EXPECT_EQ(str(acceptLanguage()), "ja");
    EXPECT_EQ(storedLanguage(), QStringLiteral("ja"));

    // A locale name switches to its language alone.
    awaitTask(AppTranslation::changeLanguage(QStringLiteral("zh_CN")));
    EXPECT_EQ(str(Texts::currentLocale()), "zh");
    EXPECT_EQ(str(Texts::lookup("ok")), "确定");
    EXPECT_EQ(str(Texts::lookup("credit")), "Credit");
    EXPECT_EQ(str(acceptLanguage()), "zh");
    EXPECT_EQ(storedLanguage(), QStringLiteral("zh"));
}

} // namespace app_translation_test
} // namespace
