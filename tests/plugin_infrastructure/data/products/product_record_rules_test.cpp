/*
 * Checks how product, price, promotion and query records read JSON and write it back, mostly by a
 * round trip through fromJson and toJson followed by a comparison of dumped text. Small templates
 * turn a record type into a plain callable, so that one table can hold cases for many types.
 * Refused input is checked by the text that failureOf returns. Other tests cover rows made by
 * RecordRows, an SQLite table built from a record's own definition, tax arithmetic, names by slot
 * and enumeration codes. No state is shared between tests, so they can run in any order.
 */
#include "config/infrastructure_device_settings.h"
#include "data/products/dept_product_sales_channel_brief.h"
#include "data/products/encoding_relation_brief.h"
#include "data/products/family_promotion_main_brief.h"
#include "data/products/material_brief.h"
#include "data/products/material_dimensions_brief.h"
#include "data/products/material_info_aux_sort_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_queries.h"
#include "data/products/material_sort_brief.h"
#include "data/products/material_unit_brief.h"
#include "data/products/material_unit_price_brief.h"
#include "data/products/product_promotion_dto.h"
#include "data/products/purchase_price_item_brief.h"
#include "data/products/sell_price_main_brief.h"
#include "data/products/sell_promotion_dto.h"
#include "dataservices/model/material_choose_info_dto.h"
#include "dataservices/model/material_info_filter.h"
#include "support/failure_of.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

Json parsed(const char *text)
{
    return PosJson::parse(QByteArray(text));
}

// Reads a record and writes it again, so a result shows both directions at once. R cannot be
// deduced from the text and has to be named at the call, as in written<MaterialBrief>.
template<typename R> Json written(const char *text)
{
    return R::fromJson(parsed(text)).toJson();
}

// Puts the read off until the returned function is called, so that building a table of failing
// cases does not itself fail. The lambda keeps only the pointer, so the text must outlive it, as
// string literals do.
template<typename R> std::function<void()> reading(const char *text)
{
    return [text] { R::fromJson(parsed(text)); };
}

// Comparing dumped text checks the written form itself: key order counts when a whole record is
// compared.
std::string rulesText(const Json &json)
{
    return PosJson::dump(json).toStdString();
}

// What one key of a record is written as after reading a given JSON.
struct WrittenValue {
    const char *name;
    // A std::function rather than a template parameter, because rows of one table use different
    // record types.
    std::function<Json(const char *)> write;
    const char *input;
    const char *key;
    Json expected;
};

// A flag counts as set only from true or the number 1. Texts such as "1" or "true", null and a
// missing key do not fail but read as not set. The flags are mostly written as 1 or 0, while the
// filter writes true or false.
TEST(ProductRecordRulesTest, FlagsAreTrueOnlyForTrueOrOne)
{
    const auto info = written<MaterialInfoBrief>;
    const auto unit = written<MaterialUnitBrief>;
    const std::vector<WrittenValue> cases{
        {"1", info, R"({"isColor":1})", "isColor", 1},
        {"true", info, R"({"isColor":true})", "isColor", 1},
        {"the text 1", info, R"({"isColor":"1"})", "isColor", 0},
        {"0", info, R"({"isColor":0})", "isColor", 0},
        {"absent", info, R"({})", "isColor", 0},
        {"category text true", written<MaterialSortBrief>, R"({"isDeleted":"true"})", "isDeleted",
         0},
        {"category 1", written<MaterialSortBrief>, R"({"isDeleted":1})", "isDeleted", 1},
        {"relation null", written<EncodingRelationBrief>, R"({"stopFlag":null})", "stopFlag", 0},
        {"channel shown", written<DeptProductSalesChannelBrief>, R"({"showOnDisplay":1})",
         "showOnDisplay", 1},
        {"channel absent", written<DeptProductSalesChannelBrief>, R"({})", "showOnDisplay", 0},
        {"price list text 1", written<SellPriceMainBrief>, R"({"isDefault":"1"})", "isDefault", 0},
        {"scope entry text 1", written<SellPromotionAmongItemDTO>, R"({"isExcluded":"1"})",
         "isExcluded", 0},
        {"scope entry 1", written<SellPromotionAmongItemDTO>, R"({"isExcluded":1})", "isExcluded",
         1},
        // The five unit flags keep a third state: empty.
        {"unit null", unit, R"({"isHSUnit":null})", "isHSUnit", nullptr},
        {"unit absent", unit, R"({})", "isHSUnit", nullptr},
        {"unit 0", unit, R"({"isHSUnit":0})", "isHSUnit", 0},
        {"unit true", unit, R"({"isHSUnit":true})", "isHSUnit", 1},
        {"unit text", unit, R"({"stopFlag":"yes"})", "stopFlag", 0},
        // The attribute's truth value is written as itself.
        {"attribute false", written<MaterialInfoAttributeItem>, R"({"active":false})", "active",
         false},
        {"attribute empty", written<MaterialInfoAttributeItem>, R"({})", "active", nullptr},
        {"choice 1", written<MaterialChooseInfoDTO>, R"({"isColor":1})", "isColor", 1},
        {"filter true", written<MaterialInfoFilter>, R"({"showOnPos":1})", "showOnPos", true},
        {"filter empty", written<MaterialInfoFilter>, R"({})", "stopFlag", false},
    };
    // The case name is added to the output because the whole table shares one assertion, and the
    // line alone would not tell which row failed.
    for (const WrittenValue &c : cases)
        EXPECT_EQ(rulesText(c.write(c.input)[c.key]), rulesText(c.expected)) << c.name;
}

// The kind of a key decides the written form: a rate read as 10 comes back as 10.0, while an
// integer key stays an integer. A key backed by an enumeration turns a code it does not know into
// null instead of failing, so rewardType 7 is lost on the round trip while 2 survives.
TEST(ProductRecordRulesTest, NumbersIntegersAndCodesReadByTheirKind)
{
    const std::vector<WrittenValue> cases{
        {"integer", written<MaterialInfoBrief>, R"({"trackingType":1})", "trackingType", 1},
        {"whole rate", written<MaterialInfoBrief>, R"({"gstRate":10})", "gstRate", 10.0},
        {"decimal rate", written<MaterialInfoBrief>, R"({"gstRate":10.0})", "gstRate", 10.0},
        // serialNo takes any number although its column is INT.
        {"serial 2", written<MaterialBrief>, R"({"serialNo":2})", "serialNo", 2.0},
        {"serial 2.0", written<MaterialBrief>, R"({"serialNo":2.0})", "serialNo", 2.0},
        {"unit ratio", written<MaterialUnitBrief>, R"({"unitRatio":0.5})", "unitRatio", 0.5},
        {"relation type", written<DeptProductSalesChannelBrief>, R"({"relationType":2})",
         "relationType", 2},
        {"unit price pid", written<MaterialUnitPriceBrief>, R"({"pid":123})", "pid", 123},
        // A tier's sale kind is a plain integer, not the enumeration.
        {"header kind 2", written<ProductPromotionMainDTO>, R"({"sellOperateType":2})",
         "sellOperateType", 2},
        {"reward 2", written<SellPromotionRewardDTO>, R"({"rewardType":2})", "rewardType", 2},
        {"reward 7", written<SellPromotionRewardDTO>, R"({"rewardType":7})", "rewardType", nullptr},
        {"family kind 2", written<FamilyPromotionMainBrief>, R"({"sellOperateType":2})",
         "sellOperateType", nullptr},
        {"line wholesale", written<SellPriceItemBrief>, R"({"sellOperateType":3})",
         "sellOperateType", 3},
        {"line kind 2", written<SellPriceItemBrief>, R"({"sellOperateType":2})", "sellOperateType",
         nullptr},
        {"scope none", written<SellPromotionAmongItemDTO>, R"({"amongType":0})", "amongType", 0},
        {"scope 9", written<SellPromotionAmongItemDTO>, R"({"amongType":9})", "amongType", nullptr},
    };
    for (const WrittenValue &c : cases)
        EXPECT_EQ(rulesText(c.write(c.input)[c.key]), rulesText(c.expected)) << c.name;
}

// One read that must fail, with the whole message it must give. The read runs inside the loop, not
// when the table is built.
struct Failing {
    const char *name;
    std::function<void()> read;
    const char *message;
};

// Each nested record puts its own name and key in front of the inner message, so the text reads as
// a path from the outermost record to the bad key. A list with a wrong element also names the
// index. For "jsonContent" three refusals are told apart: text that is no JSON, text holding a
// list and text holding null.
TEST(ProductRecordRulesTest, WrongKindFailsNamingRecordAndKey)
{
    const std::vector<Failing> cases{
        {"integer given 1.0", reading<MaterialInfoBrief>(R"({"trackingType":1.0})"),
         R"(MaterialInfoBrief: key "trackingType" expects an integer, found real 1.0)"},
        {"text given a number", reading<MaterialSortBrief>(R"({"materialSortCode":12})"),
         R"(MaterialSortBrief: key "materialSortCode" expects a text, found integer 12)"},
        {"number given text", reading<MaterialUnitBrief>(R"({"unitRatio":"12"})"),
         R"(MaterialUnitBrief: key "unitRatio" expects a number, found text "12")"},
        {"pid given 123.0", reading<MaterialUnitPriceBrief>(R"({"pid":123.0})"),
         R"(MaterialUnitPriceBrief: key "pid" expects an integer, found real 123.0)"},
        {"dimension type 1.0", reading<MaterialDimensionsBrief>(R"({"dimensionsType":1.0})"),
         R"(MaterialDimensionsBrief: key "dimensionsType" expects an integer, found real 1.0)"},
        {"relation type 2.0", reading<DeptProductSalesChannelBrief>(R"({"relationType":2.0})"),
         R"(DeptProductSalesChannelBrief: key "relationType" expects an integer, found real 2.0)"},
        {"header id as text", reading<SellPriceMainBrief>(R"({"priceID":"12"})"),
         R"(SellPriceMainBrief: key "priceID" expects an integer, found text "12")"},
        {"attribute active 1",
         reading<MaterialInfoBrief>(
             R"({"extendInfo":{"attributes":[{"attributes":[{"active":1}]}]}})"),
         R"(MaterialInfoBrief: key "extendInfo": MaterialInfoExtend: key "attributes": )"
         R"(MaterialInfoAttributes: key "attributes": MaterialInfoAttributeItem: key "active" )"
         R"(expects a truth value, found integer 1)"},
        {"extension not an object", reading<MaterialInfoBrief>(R"({"extendInfo":[1]})"),
         R"(MaterialInfoBrief: key "extendInfo" expects an object, found list)"},
        {"dimensions not objects",
         reading<MaterialInfoBrief>(R"({"extendInfo":{"dimensions":[1]}})"),
         R"(MaterialInfoBrief: key "extendInfo": MaterialInfoExtend: key "dimensions" expects )"
         R"(a list of objects, found a list holding integer at index 0)"},
        {"jsonContent a number", reading<MaterialInfoBrief>(R"({"jsonContent":5})"),
         R"(MaterialInfoBrief: key "jsonContent" expects a text, found integer 5)"},
        {"jsonContent empty", reading<MaterialInfoBrief>(R"({"jsonContent":""})"),
         R"(MaterialInfoBrief: key "jsonContent" expects the JSON text of an object, found a )"
         R"(text that is no JSON)"},
        {"jsonContent a list", reading<MaterialInfoBrief>(R"({"jsonContent":"[1]"})"),
         R"(MaterialInfoBrief: key "jsonContent" expects the JSON text of an object, found a )"
         R"(text holding a JSON list)"},
        {"jsonContent null text", reading<MaterialInfoBrief>(R"({"jsonContent":"null"})"),
         R"(MaterialInfoBrief: key "jsonContent" expects the JSON text of an object, found a )"
         R"(text holding a JSON null)"},
        {"variant jsonContent empty", reading<MaterialBrief>(R"({"jsonContent":""})"),
         R"(MaterialBrief: key "jsonContent" expects the JSON text of an object, found a text )"
         R"(that is no JSON)"},
        {"items not objects", reading<SellPriceMainBrief>(R"({"items":["a"]})"),
         R"(SellPriceMainBrief: key "items" expects a list of objects, found a list holding )"
         R"(text at index 0)"},
        {"scope not an object", reading<SellPromotionConditionRuleDTO>(R"({"among":[]})"),
         R"(SellPromotionConditionRuleDTO: key "among" expects an object, found list)"},
        {"enumeration code as text", reading<SellPromotionRewardDTO>(R"({"rewardType":"2"})"),
         R"(SellPromotionRewardDTO: key "rewardType" expects an integer, found text "2")"},
        {"variants not texts", reading<ProductPromotionItemDTO>(R"({"matInCodes":[1]})"),
         R"(ProductPromotionItemDTO: key "matInCodes" expects a list of texts, found a list )"
         R"(holding integer at index 0)"},
        {"variants text of no list", reading<ProductPromotionItemDTO>(R"({"matInCodes":"A"})"),
         R"(ProductPromotionItemDTO: key "matInCodes" expects a list of texts, found a text )"
         R"(that is no JSON list)"},
        {"lenient id a real", reading<PurchasePriceItemBrief>(R"({"pid":12.5})"),
         R"(PurchasePriceItemBrief: key "pid" expects an integer or a text of its digits, )"
         R"(found real 12.5)"},
    };
    // The full message is compared, so changing a word, a key name or the order of the nested
    // parts breaks these cases.
    for (const Failing &c : cases)
        EXPECT_EQ(failureOf(c.read), c.message) << c.name;
}

// These ids are read from an integer or from a text of its digits, and are written as text in both
// cases. Anything else has to fail rather than be rounded, trimmed or read as empty.
TEST(ProductRecordRulesTest, LenientIdsReadNumbersAndDigitTextsAndWriteText)
{
    struct Id {
        const char *name;
        // Takes parsed JSON, unlike the text-based helpers above, because the loops below build
        // each input object from a key and a value.
        std::function<Json(const Json &)> write;
        const char *key;
    };
    const std::vector<Id> ids{
        {"line priceID", [](const Json &j) { return SellPriceItemBrief::fromJson(j).toJson(); },
         "priceID"},
        {"line priceSubID", [](const Json &j) { return SellPriceItemBrief::fromJson(j).toJson(); },
         "priceSubID"},
        {"product row pid",
         [](const Json &j) { return SellPriceItemMaterialBrief::fromJson(j).toJson(); }, "pid"},
        {"product row priceID",
         [](const Json &j) { return SellPriceItemMaterialBrief::fromJson(j).toJson(); }, "priceID"},
        {"product row priceSubID",
         [](const Json &j) { return SellPriceItemMaterialBrief::fromJson(j).toJson(); },
         "priceSubID"},
        {"purchase pid", [](const Json &j) { return PurchasePriceItemBrief::fromJson(j).toJson(); },
         "pid"},
    };
    // 1700000000000123457 lies above 2^53, and doubles of that size are 256 apart, so a detour
    // through a double would change its last digits. Null is accepted and stays null; it does not
    // become the text "null".
    const std::vector<std::pair<Json, Json>> accepted{
        {123, "123"},
        {"123", "123"},
        {1700000000000123457LL, "1700000000000123457"},
        {"1700000000000123457", "1700000000000123457"},
        {"-5", "-5"},
        {nullptr, nullptr},
    };
    // 12.0 is refused although it is whole, because it is a real. The text of twenty nines exceeds
    // the largest signed 64-bit value, 9223372036854775807. A lone sign, a leading space and an
    // empty text are refused too, and true is not taken as 1.
    const std::vector<Json> refused{
        12.5, 12.0, "12.0", "x", " 12", "", "-", "99999999999999999999", true, Json::array()};
    // Every key meets every input, which makes 6 × (6 + 10) = 96 checks. A new id key that follows
    // the same rule only needs a row in the table above.
    for (const Id &id : ids) {
        for (const auto &[input, output] : accepted) {
            Json json = Json::object();
            json[id.key] = input;
            EXPECT_EQ(rulesText(id.write(json)[id.key]), rulesText(output))
                << id.name << " " << rulesText(input);
        }
        for (const Json &input : refused) {
            Json json = Json::object();
            json[id.key] = input;
            // Only the shared part of the message is searched for, since the record name, the key
            // and the value found differ from row to row.
            EXPECT_NE(failureOf([&] { id.write(json); }).find("expects an integer or a text"),
                      std::string::npos)
                << id.name << " " << rulesText(input);
        }
    }
    // Text is only the written form: in memory the id is an integer and keeps all its digits.
    const SellPriceItemBrief line =
        SellPriceItemBrief::fromJson(parsed(R"({"priceID":"1700000000000123457"})"));
    EXPECT_EQ(line.priceID, 1700000000000123457LL);
}

// The extension can arrive as an object under "extendInfo" or as its text under "jsonContent".
// Both fill the same member, and only the text form is written.
TEST(ProductRecordRulesTest, ProductExtensionComesFromExtendInfoOrItsText)
{
    // Written back as compact text, with no "extendInfo" key.
    const Json json = written<MaterialInfoBrief>(R"({"extendInfo":{"taxRateTypeCode":"GST"}})");
    EXPECT_FALSE(json.contains("extendInfo"));
    EXPECT_EQ(json["jsonContent"], Json(R"({"taxRateTypeCode":"GST"})"));
    // Feeding the written JSON back takes the other way in, through the text, and must give the
    // same extension.
    const MaterialInfoBrief back = MaterialInfoBrief::fromJson(json);
    // An ASSERT, not an EXPECT, because the next lines dereference the optional and must not run
    // when it is empty.
    ASSERT_TRUE(back.extendInfo.has_value());
    EXPECT_EQ(back.extendInfo->taxRateTypeCode, "GST");
    EXPECT_FALSE(back.extendInfo->attributes.has_value());

    // "extendInfo" wins; a text that would fail alone is then not read.
    const MaterialInfoBrief both = MaterialInfoBrief::fromJson(
        parsed(R"({"extendInfo":{"taxRateTypeCode":"A"},"jsonContent":"[1]"})"));
    EXPECT_EQ(both.extendInfo->taxRateTypeCode, "A");

    // A null "jsonContent" means there is no extension. The empty text and the text "null" are
    // failures instead, as the table of failing cases shows.
    const Json none = written<MaterialInfoBrief>(R"({"jsonContent":null})");
    EXPECT_TRUE(none["jsonContent"].is_null());

    // An empty list differs from an absent one.
    EXPECT_EQ(rulesText(written<MaterialInfoExtend>(R"({"attributes":[]})")),
              R"({"attributes":[],"taxRateTypeCode":null})");
    // A null list reads as absent and its key is left out, while the empty taxRateTypeCode is
    // still written as null. Lists and single values therefore show absence in different ways.
    EXPECT_EQ(rulesText(written<MaterialInfoExtend>(R"({"attributes":null})")),
              R"({"taxRateTypeCode":null})");
}

// The written text is made from the attributes that were read, not copied from the input.
TEST(ProductRecordRulesTest, VariantExtensionIsRebuiltFromItsAttributes)
{
    // The input holds two keys the records do not know, "extra" and "more". Both vanish on the way
    // back, and the attribute's keys that were missing appear as null.
    const Json json = written<MaterialBrief>(
        R"({"jsonContent":"{\"attributes\":[{\"attributeCode\":\"R\",\"extra\":1}],\"more\":2}"})");
    EXPECT_EQ(json["jsonContent"],
              Json(R"({"attributes":[{"attributeCode":"R","attributeName":null,"active":null,)"
                   R"("price":null,"originalPrice":null,"taxPrice":null,"quantity":null}]})"));

    // With both sources given, the members keep both, but toJson writes from extendInfo: the
    // result is {"attributes":[]}, and the {"x":1} still held in jsonContent is not written.
    const MaterialBrief both = MaterialBrief::fromJson(
        parsed(R"({"extendInfo":{"attributes":[]},"jsonContent":"{\"x\":1}"})"));
    EXPECT_EQ(both.extendInfo->attributes->size(), 0);
    EXPECT_EQ(both.jsonContent, R"({"x":1})");
    EXPECT_EQ(both.toJson()["jsonContent"], Json(R"({"attributes":[]})"));

    // An object text without a known key still gives an extension, an empty one, which is written
    // as {}. Without any text there is no extension and the key is null.
    EXPECT_EQ(written<MaterialBrief>(R"({"jsonContent":"{\"x\":1}"})")["jsonContent"], Json("{}"));
    EXPECT_TRUE(written<MaterialBrief>(R"({"matInCode":"V"})")["jsonContent"].is_null());
}

// Covers the price with tax and the discounted price together. When tax is already included, the
// first is the stored price itself, unrounded, so 9.995 stays 9.995, while the discounted price is
// rounded to two places and gives 10.0.
TEST(ProductRecordRulesTest, SalePricesWithTax)
{
    struct Case {
        const char *name;
        std::optional<double> sale;
        std::optional<double> wholesalePrice;
        std::optional<double> rate;
        bool includeGST;
        bool wholesale;
        // A percentage taken off: with 10, the first case gives 11 × 1.1 × 0.9 = 10.89.
        double discount;
        // Empty and 0.0 are different results here: an empty price stays empty when tax is
        // included, but counts as 0 when tax is to be added.
        std::optional<double> withGst;
        double discounted;
    };
    // In the "rounded once" case, discounting the already rounded 11.01 would give 9.909 and so
    // 9.91 instead of 9.9. An empty wholesale price does not fall back to the sale price of 11. A
    // missing rate adds no tax, so 11 at 50 percent off gives 5.5.
    const std::vector<Case> cases{
        {"tax added", 11, std::nullopt, 10, false, false, 10, 12.1, 10.89},
        // Only the final value is rounded: 10.005 × 1.1 × 0.9 = 9.90495.
        {"rounded once", 10.005, std::nullopt, 10, false, false, 10, 11.01, 9.9},
        {"tax included, empty price", std::nullopt, std::nullopt, 10, true, false, 0, std::nullopt,
         0},
        {"tax included, not rounded", 9.995, std::nullopt, 10, true, false, 0, 9.995, 10.0},
        {"tax included 9.99", 9.99, std::nullopt, 10, true, false, 0, 9.99, 9.99},
        {"no rate", 11, std::nullopt, std::nullopt, false, false, 50, 11, 5.5},
        {"wholesale empty", 11, std::nullopt, 10, true, true, 0, std::nullopt, 0},
        {"wholesale empty with tax", 11, std::nullopt, 10, false, true, 0, 0.0, 0},
        {"wholesale", 11, 8, 25, false, true, 0, 10, 10},
    };
    for (const Case &c : cases) {
        MaterialInfoBrief product;
        product.consultSalePrice = c.sale;
        product.wholeSalePrice = c.wholesalePrice;
        product.gstRate = c.rate;
        product.includeGST = c.includeGST;
        // The comparison of doubles is exact, so a computed price must land on the very double
        // that the literal in the table denotes.
        EXPECT_EQ(product.salePriceWithGst(c.wholesale), c.withGst) << c.name;
        EXPECT_EQ(product.saleDiscountPriceWithGst(c.wholesale, c.discount), c.discounted)
            << c.name;
    }
}

// A name is chosen in order: the custom name, then the name of the slot asked for, then the main
// name. An empty text counts as missing, so slot 3, set to "", falls back to "Cup" just as the
// unset slots 4 and 5 do.
TEST(ProductRecordRulesTest, ShownNamesBySlot)
{
    MaterialInfoBrief product;
    product.materialName = "Cup";
    product.materialName2 = "Tasse";
    product.materialName3 = "";
    EXPECT_EQ(product.getDescription(1), "Cup");
    EXPECT_EQ(product.getDescription(2), "Tasse");
    EXPECT_EQ(product.getDescription(3), "Cup");
    EXPECT_EQ(product.getDescription(4), "Cup");
    EXPECT_EQ(product.getDescription(5), "Cup");
    // Set only now, since it wins in every slot, even slot 2 with its own name, and would hide the
    // fallbacks checked above.
    product.customeMaterialName = "My cup";
    for (int slot = 1; slot <= 5; ++slot)
        EXPECT_EQ(product.getDescription(slot), "My cup");

    MaterialSortBrief category;
    category.materialSortName = "Bread";
    category.materialSortName4 = "Pain";
    category.materialSortName2 = "";
    EXPECT_EQ(category.getDescription(4), "Pain");
    EXPECT_EQ(category.getDescription(2), "Bread");
    EXPECT_EQ(category.getDescription(1), "Bread");

    MaterialChooseInfoDTO choice = MaterialChooseInfoDTO::fromJson(
        parsed(R"({"materialName":"Cup","materialName3":"Becher"})"));
    EXPECT_EQ(choice.getDescription(3), "Becher");
    EXPECT_EQ(choice.getDescription(2), "Cup");

    // An empty value is shown as the bare word null in the text form.
    EXPECT_EQ(MaterialAttribute::fromJson(parsed(R"({"attributeCode":"R"})")).toString(),
              "MaterialAttribute{attributeCode: R, attributeName: null}");
}

// The conversions return an optional: an unknown code gives an empty result, not an error. The
// number cases earlier rely on this when an unknown code is written as null.
TEST(ProductRecordRulesTest, EnumerationsByCode)
{
    EXPECT_EQ(sellOperateTypeFromInt(1), SellOperateTypeEnum::retail);
    EXPECT_EQ(sellOperateTypeFromInt(3), SellOperateTypeEnum::wholesale);
    // Code 2 falls between retail (1) and wholesale (3) and belongs to neither, so a range check
    // alone would not do.
    for (const qint64 code : {0, 2, 4, -1})
        EXPECT_FALSE(sellOperateTypeFromInt(code).has_value()) << code;
    EXPECT_FALSE(sellOperateTypeFromInt(std::nullopt).has_value());

    // Zero is no reward code, whereas for the scope and the policy below it is a member of its
    // own, none.
    EXPECT_FALSE(rewardTypeFromInt(0).has_value());
    EXPECT_EQ(rewardTypeFromInt(2), RewardTypeEnum::freeItem);
    EXPECT_EQ(rewardTypeFromInt(3), RewardTypeEnum::discountedPurchase);
    EXPECT_FALSE(rewardTypeFromInt(7).has_value());

    EXPECT_EQ(productAmongTypeFromInt(0), ProductAmongTypeEnum::none);
    EXPECT_EQ(productAmongTypeFromInt(4), ProductAmongTypeEnum::auxSort);
    EXPECT_FALSE(productAmongTypeFromInt(5).has_value());

    EXPECT_EQ(sellPromotionActivePolicyFromInt(0), SellPromotionActivePolicyEnum::none);
    EXPECT_EQ(sellPromotionActivePolicyFromInt(2),
              SellPromotionActivePolicyEnum::multiPriorityAvailable);
    EXPECT_FALSE(sellPromotionActivePolicyFromInt(4).has_value());

    EXPECT_EQ(toString(RewardTypeEnum::freeItem), "RewardTypeEnum.freeItem");
    EXPECT_EQ(toString(SellOperateTypeEnum::wholesale), "SellOperateTypeEnum.wholesale");
    EXPECT_EQ(toString(ProductAmongTypeEnum::materialSort), "ProductAmongTypeEnum.materialSort");
    EXPECT_EQ(toString(SellPromotionActivePolicyEnum::onlyOnePriorityAvailable),
              "SellPromotionActivePolicyEnum.onlyOnePriorityAvailable");
}

// A missing or null list leaves its key out, and an empty list is written as []. A reader of the
// JSON can thus tell "not loaded" from "loaded and empty".
TEST(ProductRecordRulesTest, ListsAreWrittenOnlyWhenPresent)
{
    const Json noRules = written<SellPromotionDTO>(R"({"sellPromotionID":1})");
    EXPECT_FALSE(noRules.contains("conditionRules"));
    EXPECT_FALSE(noRules.contains("rewards"));
    EXPECT_EQ(rulesText(written<SellPromotionDTO>(R"({"conditionRules":[]})")["conditionRules"]),
              "[]");
    EXPECT_FALSE(written<SellPriceMainBrief>(R"({"priceID":1})").contains("items"));
    EXPECT_EQ(rulesText(written<SellPriceMainBrief>(R"({"items":[]})")["items"]), "[]");
    EXPECT_FALSE(written<ProductPromotionMainDTO>(R"({"items":null})").contains("items"));

    // A scope without a list is the empty object; a rule without scopes writes none.
    EXPECT_EQ(rulesText(ProductAmongDTO().toJson()), "{}");
    // Single values follow the other rule: the three that were not given are written as null, and
    // only the scope disappears.
    EXPECT_EQ(rulesText(written<SellPromotionConditionRuleDTO>(R"({"buzId":6})")),
              R"({"buzId":6,"sellPromotionID":null,"minQuantity":null,"minAmount":null})");
    EXPECT_EQ(rulesText(written<SellPromotionRewardDTO>(R"({"among":{}})")["among"]), "{}");
}

// The same member has two forms: toJson gives a JSON list, while toRow gives one text holding that
// list, which fits a single column. fromRow has to turn the text back into the list.
TEST(ProductRecordRulesTest, TierVariantsTravelAsAListAndAreStoredAsItsText)
{
    const ProductPromotionItemDTO tier =
        ProductPromotionItemDTO::fromJson(parsed(R"({"promotionSubID":1,"matInCodes":["A","B"]})"));
    EXPECT_EQ(tier.matInCodes, (QStringList{"A", "B"}));
    EXPECT_EQ(rulesText(tier.toJson()["matInCodes"]), R"(["A","B"])");
    const Json row = RecordRows::toRow(tier);
    EXPECT_EQ(row["matInCodes"], Json(R"(["A","B"])"));
    EXPECT_EQ(RecordRows::fromRow<ProductPromotionItemDTO>(row).matInCodes,
              (QStringList{"A", "B"}));
    // A tier without a list is stored as null, not as the text "[]", so absence survives storage.
    EXPECT_TRUE(RecordRows::toRow(ProductPromotionItemDTO())["matInCodes"].is_null());
}

// Lets a unique_ptr own the connection. sqlite3_close refuses to close while prepared statements
// are open; the test only uses sqlite3_exec, which finalizes its own.
struct RulesCloser {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};

// Reading a record without its id succeeds; it is the table that turns the row away. The test
// follows the missing id from JSON to the row and then to the insert.
TEST(ProductRecordRulesTest, AuxiliaryCategoryWithoutIdIsRefusedByItsTable)
{
    const MaterialInfoAuxSortBrief row =
        MaterialInfoAuxSortBrief::fromJson(parsed(R"({"materialCode":"M1","auxSortCode":"A"})"));
    EXPECT_FALSE(row.pid.has_value());
    // Declared before the connection, so it is destroyed after it: the database is closed first,
    // and then its directory is removed.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(dir.filePath("aux.db").toUtf8().constData(), &raw), SQLITE_OK);
    // From here on the connection is closed on every way out, including the early return of a
    // failed ASSERT.
    const std::unique_ptr<sqlite3, RulesCloser> db(raw);
    // The statement comes from the record's own definition, so the constraint tested below is the
    // one that this definition writes.
    const QByteArray create = MaterialInfoAuxSortBrief::tableDefine().generateCreateSql().toUtf8();
    ASSERT_EQ(sqlite3_exec(db.get(), create.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(RecordRows::toRow(row)["pid"], Json(nullptr));
    // SQLite by itself would give a NULL in an INTEGER PRIMARY KEY column a new id, so the refusal
    // has to come from a constraint in the table definition.
    EXPECT_EQ(sqlite3_exec(db.get(),
                           "INSERT INTO gy_materialinfo_auxsort (pid, materialCode, auxSortCode) "
                           "VALUES (NULL, 'M1', 'A')",
                           nullptr, nullptr, nullptr),
              SQLITE_CONSTRAINT);
}

// A query body has a fixed set of keys: values that are not set are written as null, not left out.
// MaterialLatestSearch writes its withExtendInfo flag as 0 or 1.
TEST(ProductRecordRulesTest, PullQueriesWriteTheirKeySets)
{
    MaterialLatestSearch latest;
    latest.fromUpdateAt = "2024-03-05T10:20:00";
    EXPECT_EQ(rulesText(latest.toJson()),
              R"({"fromUpdateAt":"2024-03-05T10:20:00","pageIndex":null,"pageSize":null,)"
              R"("application":null,"showOnPos":null,"stopFlag":null,"withExtendInfo":0,)"
              R"("channelCodes":null,"channelIdentityCodes":null})");
    latest.withExtendInfo = true;
    EXPECT_EQ(latest.toJson()["withExtendInfo"], Json(1));

    // One device setup and the two lists expected in the query, given as dumped JSON, so "null"
    // stands for a null value and "[]" for an empty list.
    struct Terminal {
        const char *name;
        bool node;
        std::optional<QStringList> bound;
        std::optional<QStringList> sales;
        const char *channelCodes;
        const char *identityCodes;
    };
    // A server node sends neither list. Otherwise a filled bound list is sent alone; an empty one
    // is sent as [] together with the sales channels. With neither list set, the identity codes
    // default to POS-SALE.
    const std::vector<Terminal> terminals{
        {"server node", true, QStringList{"CH1"}, QStringList{"POS-SALE"}, "null", "null"},
        {"bound channels", false, QStringList{"CH1", "CH2"}, QStringList{"POS-SALE"},
         R"(["CH1","CH2"])", "null"},
        {"empty bound list", false, QStringList{}, QStringList{"POS-SALE", "WEB"}, "[]",
         R"(["POS-SALE","WEB"])"},
        {"no bound list", false, std::nullopt, std::nullopt, "null", R"(["POS-SALE"])"},
    };
    for (const Terminal &t : terminals) {
        InfrastructureDeviceSettings device;
        device.asServerNode = t.node;
        device.bindChannels = t.bound;
        device.salesChannels = t.sales;
        MaterialLatestSearch search;
        // A leftover value shows whether setChannelLists also clears: in the first two cases the
        // list must end as null, not as ["stale"].
        search.channelIdentityCodes = QStringList{"stale"};
        search.setChannelLists(device.asServerNode, device.bindChannels, device.salesChannels);
        const Json json = search.toJson();
        // Still nine keys when both lists are null, so clearing a list must not drop its key.
        EXPECT_EQ(json.size(), 9u) << t.name;
        EXPECT_EQ(rulesText(json["channelCodes"]), t.channelCodes) << t.name;
        EXPECT_EQ(rulesText(json["channelIdentityCodes"]), t.identityCodes) << t.name;
    }

    MaterialRelateSearch relate;
    // Set on purpose: the expected text shows that userCode is written as null even when it has a
    // value. The price list query below behaves the same.
    relate.userCode = "U1";
    relate.deptCode = "D1";
    relate.materialCodes = {"M1"};
    EXPECT_EQ(rulesText(relate.toJson()),
              R"({"userCode":null,"deptCode":"D1","materialCodes":["M1"],"withExtendInfo":1})");
    EXPECT_EQ(rulesText(MaterialRelateKeyQuery().toJson()),
              R"({"deptCode":null,"materialCodes":[]})");
    EXPECT_EQ(rulesText(MaterialCodesQuery().toJson()), R"({"materialCodes":[]})");
    PricelistRelateSearch lines;
    lines.userCode = "U1";
    // Ids in this query are written as JSON numbers, unlike the price row ids above, which are
    // written as text.
    lines.priceIDs = QList<qint64>{1700000000000123457LL};
    EXPECT_EQ(rulesText(lines.toJson()),
              R"({"userCode":null,"deptCode":null,"priceIDs":[1700000000000123457]})");
}

// Collects small rules on defaults, on keys that are left out and on empty values written as null.
TEST(ProductRecordRulesTest, SmallRecordsKeepTheirDefaultsAndForms)
{
    // A dimension as documents carry it is read from the brief's JSON form.
    MaterialDimensionsBrief brief;
    brief.dimensionsType = 2;
    brief.width = 3.5;
    EXPECT_EQ(rulesText(MaterialDimensionsDTO::fromJson(brief.toJson()).toJson()),
              R"({"dimensionsType":2,"length":null,"width":3.5,"height":null,"weight":null})");

    // An explicit null leaves pageSize empty, while the two paging values missing from the input
    // take their defaults, 0 and 1.
    const MaterialInfoFilter filter = MaterialInfoFilter::fromJson(parsed(R"({"pageSize":null})"));
    EXPECT_EQ(filter.pageIndex, 0);
    EXPECT_EQ(filter.fetchPageCount, 1);
    EXPECT_FALSE(filter.pageSize.has_value());
    EXPECT_FALSE(filter.toJson().contains("productAmong"));

    // A unit price written and stored keeps neither the unit's name nor its ratio.
    MaterialUnitPriceBrief price;
    // Too large for a double to hold exactly, so the check on the row below also shows that the id
    // stays an integer.
    price.pid = 1709900000000123456LL;
    price.unitName = "Box";
    price.unitRatio = 12;
    const Json row = RecordRows::toRow(price);
    EXPECT_FALSE(row.contains("unitName"));
    EXPECT_FALSE(row.contains("unitRatio"));
    EXPECT_EQ(row["pid"], Json(1709900000000123456LL));

    MaterialUnitPriceRequest request;
    request.unitCode = "BX";
    EXPECT_TRUE(request.toJson()["matInCode"].is_null());
    EXPECT_TRUE(PurchasePriceItemBrief().toJson()["pid"].is_null());
}

} // namespace
