#include "common/json.h"
#include "common/pos_error.h"
#include "utils/text_tables.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

std::string str(const QString &text)
{
    return text.toStdString();
}

Texts::TextTables fixtureTables()
{
    return Texts::TextTables({
        {"en", {{"ok", "OK"}, {"credit", "Credit"}, {"app_title", "QivPOS Retail "}}},
        {"ja", {{"ok", "確定"}, {"app_title", "QivPOS リテール"}}},
        {"zh", {{"ok", "确定"}, {"down_payment_payment", "预付款支付"}}},
    });
}

TEST(TextTablesTest, LooksUpTheLocaleThenEnglishThenTheKey)
{
    const Texts::TextTables tables = fixtureTables();
    struct Case {
        const char *locale;
        const char *key;
        const char *expected;
    } cases[] = {
        {"zh", "ok", "确定"},
        {"zh", "credit", "Credit"},
        {"zh_CN", "down_payment_payment", "预付款支付"},
        {"en", "down_payment_payment", "down_payment_payment"},
        {"ja", "ok", "確定"},
        {"ja_JP", "ok", "確定"},
        {"ja-JP", "credit", "Credit"},
        {"JA", "ok", "確定"},
        {"en_US", "app_title", "QivPOS Retail "},
        {"de", "ok", "OK"},
        {"", "ok", "OK"},
        {"ja", "no_such_key", "no_such_key"},
        {"en", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(str(tables.lookup(QString::fromUtf8(c.key), QString::fromUtf8(c.locale))),
                  c.expected)
            << c.locale << " " << c.key;
    }
}

TEST(TextTablesTest, ReadsTableFilesStrictly)
{
    const Texts::Table table =
        Texts::TextTables::readTable(R"({"a":"A","b":"","c":"line\nbreak"})");
    EXPECT_EQ(table.value("a"), "A");
    EXPECT_TRUE(table.contains("b"));
    EXPECT_EQ(table.value("c"), "line\nbreak");
    EXPECT_THROW(Texts::TextTables::readTable(R"(["a"])"), PosError);
    EXPECT_THROW(Texts::TextTables::readTable(R"({"a":1})"), PosError);
    EXPECT_THROW(Texts::TextTables::readTable("{"), PosError);
}

// The tables are resources of a static library; this also proves they are
// registered without the caller doing anything.
TEST(TextTablesTest, ShippedTablesHoldEveryEnglishKey)
{
    const Texts::TextTables &tables = Texts::TextTables::standard();
    EXPECT_EQ(str(tables.lookup("data_not_exist", "en")), "Data not exists.");
    EXPECT_EQ(str(tables.lookup("email_send_successfully_message", "en")),
              "Email successfully sent.");
    for (const char *key :
         {"success", "fail", "finished", "data_not_exist", "email_send_successfully_message"}) {
        const QString english = tables.lookup(key, "en");
        EXPECT_NE(str(english), key);
        for (const char *locale : {"ja", "zh"}) {
            const QString text = tables.lookup(key, locale);
            EXPECT_FALSE(text.isEmpty()) << locale << " " << key;
            EXPECT_NE(text, english) << locale << " " << key << " falls back to English";
        }
    }
    EXPECT_EQ(str(tables.lookup("data_not_exist", "ja")), "データが存在しません。");
    EXPECT_EQ(str(tables.lookup("data_not_exist", "zh_CN")), "数据不存在");
}

// A shipped table's rows in file order; a key written twice counts once.
QList<std::pair<QString, QString>> shippedRows(const char *language)
{
    Texts::TextTables::standard(); // registers the resources
    QFile file(QStringLiteral(":/text_tables/%1.json").arg(QLatin1String(language)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << language;
    const Json table = PosJson::parse(file.readAll());
    QList<std::pair<QString, QString>> rows;
    for (const auto &[key, text] : table.items())
        rows.append({QString::fromStdString(key), text.get<QString>()});
    return rows;
}

QStringList keysOf(const QList<std::pair<QString, QString>> &rows)
{
    QStringList keys;
    for (const auto &row : rows)
        keys.append(row.first);
    return keys;
}

// What a translator must keep: the placeholders a caller fills.
QStringList placeholdersOf(const QString &text)
{
    static const QRegularExpression named(QStringLiteral("@[A-Za-z]+"));
    QStringList found(text.count(QStringLiteral("%s")), QStringLiteral("%s"));
    for (const auto &match : named.globalMatch(text))
        found.append(match.captured());
    found.sort();
    return found;
}

TEST(TextTablesTest, ShippedTablesShareKeysOrderAndPlaceholders)
{
    const auto en = shippedRows("en");
    const auto ja = shippedRows("ja");
    const auto zh = shippedRows("zh");
    EXPECT_EQ(keysOf(ja), keysOf(en));

    // Chinese may lack only these older rows, which fall back to English; every newer row is
    // translated, and it alone has one.
    const QStringList mayLack = {"items", "warehouse", "daily_report", "report_date",
                                 "print_time", "account_balance_payment", "refund_print_title",
                                 "credit"};
    QStringList zhKeys = keysOf(zh);
    EXPECT_EQ(zhKeys.removeAll(QStringLiteral("down_payment_payment")), 1);
    QStringList expectedZh;
    for (const QString &key : keysOf(en))
        if (zhKeys.contains(key) || !mayLack.contains(key))
            expectedZh.append(key);
    EXPECT_EQ(zhKeys, expectedZh);

    const Texts::TextTables &tables = Texts::TextTables::standard();
    for (const auto &[language, rows] :
         {std::pair{"en", &en}, std::pair{"ja", &ja}, std::pair{"zh", &zh}}) {
        for (const auto &[key, text] : *rows) {
            if (key != QLatin1String("GenderType.U")) {
                EXPECT_FALSE(text.trimmed().isEmpty()) << language << " " << str(key);
            }
            const QString english = tables.lookup(key, QStringLiteral("en"));
            if (english != key) {
                EXPECT_EQ(placeholdersOf(text), placeholdersOf(english))
                    << language << " " << str(key) << ": " << str(text);
            }
        }
    }
    EXPECT_EQ(str(tables.lookup("GenderType.U", "zh")), "");
    EXPECT_EQ(str(tables.lookup("GenderType.U", "ja")), " ");
}

TEST(TextTablesTest, CurrentLocaleDrivesTheLookup)
{
    EXPECT_EQ(str(Texts::currentLocale()), "en");
    EXPECT_EQ(str(Texts::lookup("data_not_exist")), "Data not exists.");
    Texts::setCurrentLocale("ja_JP");
    EXPECT_EQ(str(Texts::currentLocale()), "ja_JP");
    EXPECT_EQ(str(Texts::lookup("data_not_exist")), "データが存在しません。");
    EXPECT_EQ(str(Texts::lookup("unknown_key")), "unknown_key");
    Texts::setCurrentLocale("en");
}

TEST(TextTablesTest, FillsNamedPlaceholders)
{
    struct Case {
        const char *text;
        QMap<QString, QString> values;
        const char *expected;
    } cases[] = {
        {"Available deposit:@deposit", {{"deposit", "$12.00"}}, "Available deposit:$12.00"},
        {"Total @total points, equivalent of @equivalent, \nMin use @minUse and redeemable "
         "@redeemable on current order",
         {{"total", "500"}, {"equivalent", "$5.00"}, {"minUse", "100"}, {"redeemable", "400"}},
         "Total 500 points, equivalent of $5.00, \nMin use 100 and redeemable 400 on current "
         "order"},
        {"Redeem Rule:@baseCurrency=@redeemAmount.",
         {{"baseCurrency", "1"}, {"redeemAmount", "$0.01"}},
         "Redeem Rule:1=$0.01."},
        {"@a and @a", {{"a", "x"}}, "x and x"},
        // The longest name wins, whatever the order of the values.
        {"@min/@minUse", {{"min", "1"}, {"minUse", "2"}}, "1/2"},
        // A filled-in value is not searched again.
        {"@name", {{"name", "@other"}, {"other", "no"}}, "@other"},
        {"mail me @ home or @unknown", {{"name", "x"}}, "mail me @ home or @unknown"},
        {"ends with @", {{"x", "y"}}, "ends with @"},
        {"no placeholders", {}, "no placeholders"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(str(Texts::fillNamed(QString::fromUtf8(c.text), c.values)), c.expected) << c.text;

    // A key no table holds is shown as itself, and filled as well.
    EXPECT_EQ(str(Texts::lookup("Total @total", {{"total", "5"}})), "Total 5");
}

} // namespace

namespace {

TEST(TextTablesTest, FillPositionalFillsInOrder)
{
    const struct {
        const char *text;
        QStringList values;
        const char *expected;
    } cases[] = {
        {"Parameter [%s] validate fail.",
         {"clientOrderMainID"},
         "Parameter [clientOrderMainID] validate fail."},
        {"Change payment method from [%s] to [%s]?",
         {"Cash", "Card"},
         "Change payment method from [Cash] to [Card]?"},
        // Values are not searched again, and a missing value leaves the placeholder.
        {"%s and %s", {"%s"}, "%s and %s"},
        {"%s", {"a", "spare"}, "a"},
        {"100%", {"x"}, "100%"},
        {"none", {}, "none"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(str(Texts::fillPositional(QString::fromUtf8(c.text), c.values)), c.expected)
            << c.text;
}

} // namespace
