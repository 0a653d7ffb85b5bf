/*
 * Checks the JSON that a sales order and its lines hand to the print templates. One test fills an
 * order and compares it with a stored golden document, including key order. The others vary a few
 * fields in tables and look at what the model derives from them: line count, weighing flag,
 * description and price text. Lines are built from short JSON texts, so a case names just the
 * fields it is about and leaves the rest unset.
 */
#include "data/model/print/sales_order_print_model.h"

#include <QFile>

#include "app/data/model/print/print_model_test_support.h"

#include <gtest/gtest.h>

namespace {
namespace sales_order_print_model_test {

// Takes the dollar hook from DollarMoneyTest, although the money in these tests is already given
// as finished text.
class SalesOrderPrintModelTest : public DollarMoneyTest {};

// Reads an expected document from the source tree; the directory macro is a string literal joined
// to the path at compile time. The open check is an EXPECT because ASSERT macros need a function
// returning void, so a file that can't be opened is reported by name and parsing still goes on
// with empty bytes.
Json goldenOf(const char *name)
{
    QFile file(QStringLiteral(POS_TEST_SOURCE_DIR "/app/data/model/print/golden/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return Json::parse(file.readAll().toStdString());
}

// Goes through fromJson, so fields absent from the text stay as that function leaves them; "{}"
// gives a line with nothing filled in.
SalesOrderItemPrintModel lineOf(const char *json)
{
    return SalesOrderItemPrintModel::fromJson(Json::parse(json));
}

TEST_F(SalesOrderPrintModelTest, TheDocumentMatchesItsGoldenKeyForKeyInOrder)
{
    SalesOrderPrintModel model;
    model.pageTitle = QStringLiteral("TAX INVOICE");
    model.billCode = QStringLiteral("0210");
    model.billNumber = QStringLiteral("INV-0001");
    model.cusName = QStringLiteral("Zoë & Co");
    // No discount still writes the zero money text; the flag then is false.
    model.totalDeductAmount = QStringLiteral("$0.00");
    model.eSurcharge = QStringLiteral("$1.50");
    model.eTips = QStringLiteral("$0.00");
    model.printed = true;
    // The amounts agree with each other: 2 at $5.00 make $10.00, and 2 at the normal $6.00 make
    // $12.00. They are ready-made texts, so a change here has to be carried into the golden
    // document by hand.
    SalesOrderItemPrintModel shirt = lineOf(R"({"lineNo": 1, "materialDescription": "Shirt", "subModel": "XL",
        "unitName": "EA", "normalPrice": "$6.00", "price": "$5.00", "quantity": "2", "fAmount": "$10.00",
        "normaAmount": "$12.00", "netSize": "10*20*30"})");
    // Two serials of quantity 1 match the line's quantity of 2. The beef line below has none, so
    // the golden document covers lines with and without serials.
    shirt.serialItems = QList<StockSerialSubPrintModel>{
        StockSerialSubPrintModel::fromJson(Json::parse(R"({"serialNumber": "SN-1", "serialNumberQuantity": "1"})")),
        StockSerialSubPrintModel::fromJson(Json::parse(R"({"serialNumber": "SN-2", "serialNumberQuantity": "1"})"))};
    const SalesOrderItemPrintModel beef = lineOf(R"({"lineNo": 2, "materialDescription": "牛肉", "unitName": "kg",
        "price": "$20.00", "quantity": "0.5", "fAmount": "$10.00", "normaAmount": "$10.00", "weightChanged": true})");
    model.items = QList<SalesOrderItemPrintModel>{shirt, beef};
    model.payActivityList = Json::parse(R"([{"ssName": "Cash", "payAmount": "-20.00", "amount": "-$20.00"}])");
    model.eftposPayActivities.append(ArPayActivityBrief());
    // Both sides are dumped with the same indent, so a mismatch shows as a readable text
    // difference and a moved key fails as well as a changed value.
    EXPECT_EQ(model.toJson().dump(1), goldenOf("sales_order_print_model.json").dump(1));
}

TEST_F(SalesOrderPrintModelTest, ComputedKeysFollowTheLines)
{
    // The optional list separates "no list" from "empty list": both give itemsLength 0, but the
    // items key is missing for the first and present for the second. In the last row one weighed
    // line out of two is enough for existWeightEnable, and the number 1 is accepted as a true
    // weightChanged.
    const struct {
        const char *name;
        std::optional<QList<SalesOrderItemPrintModel>> items;
        qint64 itemsLength;
        bool hasItems;
        bool existWeight;
    } cases[] = {
        {"no line list", std::nullopt, 0, false, false},
        {"an empty line list", QList<SalesOrderItemPrintModel>{}, 0, true, false},
        {"a weighed line", QList<SalesOrderItemPrintModel>{lineOf(R"({"weightChanged": 1})"), lineOf("{}")}, 2, true,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SalesOrderPrintModel model;
        model.items = c.items;
        const Json written = model.toJson();
        EXPECT_EQ(written.at("itemsLength"), c.itemsLength);
        EXPECT_EQ(written.contains("items"), c.hasItems);
        EXPECT_EQ(written.at("existWeightEnable"), c.existWeight);
        EXPECT_FALSE(written.contains("payActivityList"));
        // Never filled: present, without a value, so templates can test them.
        for (const char *key : {"cusEmail", "desRegion", "desPostCode", "desCountry", "desState", "desSuburb",
                                "depositBalance", "companyLogoImage", "formatedPrintDate", "mealType", "orderDisplayNo"})
            EXPECT_TRUE(written.at(key).is_null()) << key;
        // The two flags differ when their amounts are unset: the deduction counts as enabled, the
        // surcharge does not. A template that tests them can't assume one common default.
        EXPECT_EQ(written.at("totalDeductAmountEnable"), true);
        EXPECT_EQ(written.at("eSurchargeEnable"), false);
    }
}

TEST_F(SalesOrderPrintModelTest, ALineDescribesAndPricesItself)
{
    // The "--" placeholder stands in only when description, sub-model and weighing mark are all
    // missing; a weighed line without a description gives "#" alone. The price text joins
    // quantity, price and unit around fixed separators, so an empty line still yields " x /". The
    // discounted row, with $12.00 normal against $10.00 charged, gains the "(RRP $6.00) " prefix,
    // which the row with equal amounts lacks.
    const struct {
        const char *name;
        const char *line;
        const char *desc;
        const char *pricePrint;
    } cases[] = {
        {"nothing to describe", R"({})", "--", " x /"},
        {"a weighed line without a description", R"({"weightChanged": true})", "#", " x /"},
        {"a sub-model", R"({"materialDescription": "Shirt", "subModel": "XL"})", "Shirt XL", " x /"},
        {"weighed with a sub-model", R"({"materialDescription": "Shirt", "subModel": "XL", "weightChanged": true})",
         "#Shirt XL", " x /"},
        {"at the normal amount", R"({"quantity": "2", "price": "$5.00", "unitName": "EA", "normalPrice": "$5.00",
             "normaAmount": "$10.00", "fAmount": "$10.00"})",
         "--", "2 x $5.00/EA"},
        {"discounted", R"({"quantity": "2", "price": "$5.00", "unitName": "EA", "normalPrice": "$6.00",
             "normaAmount": "$12.00", "fAmount": "$10.00"})",
         "--", "(RRP $6.00) 2 x $5.00/EA"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SalesOrderItemPrintModel line = lineOf(c.line);
        EXPECT_EQ(line.desc(), c.desc);
        EXPECT_EQ(line.pricePrint(), c.pricePrint);
        const Json written = line.toJson();
        // Templates read the written keys and not the methods, so both routes must give the same
        // text.
        EXPECT_EQ(written.at("desc"), c.desc);
        EXPECT_EQ(written.at("pricePrint"), c.pricePrint);
        // Unset fields are written in two ways: serialItems is left out altogether, while
        // materialAttributes is present as null.
        EXPECT_FALSE(written.contains("serialItems"));
        EXPECT_TRUE(written.at("materialAttributes").is_null());
    }
}

} // namespace sales_order_print_model_test
} // namespace
