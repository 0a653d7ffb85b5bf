/*
 * Fills a test's open database with fixed shop rows, written as JSON literals and turned into
 * records. The two table lists say which tables have to exist first; the seeding functions then go
 * table by table through store(), which waits for each write and throws on a short one. seed()
 * lays down the catalogue, and seedPricing() adds more products to the same tables, with price
 * lists, rules, promotions and customers around them. Rows refer to one another by codes and ids
 * repeated in the literals, so a changed id has to be changed in its partner rows too.
 */
#include "product_catalogue.h"

#include "data/products/dept_product_sales_channel_brief.h"
#include "data/products/encoding_relation_brief.h"
#include "data/products/material_brief.h"
#include "data/products/material_dimensions_brief.h"
#include "data/products/material_info_aux_sort_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_sort_brief.h"
#include "data/products/material_unit_brief.h"
#include "data/basic/customer_brief.h"
#include "data/products/family_promotion_main_brief.h"
#include "data/products/material_unit_price_brief.h"
#include "data/products/product_promotion_dto.h"
#include "data/products/sell_price_item_brief.h"
#include "data/products/sell_price_item_material_brief.h"
#include "data/products/sell_price_main_brief.h"
#include "provider/db_data_provider.h"
#include "startup/infra_global.h"
#include "support/await_task.h"

#include <stdexcept>

namespace ProductCatalogue {

std::vector<TableDefine> tableDefines()
{
    // The unit price and dimensions tables get no rows from seed() or seedPricing(); a test that
    // needs some adds its own.
    return {MaterialInfoBrief::tableDefine(),
            MaterialSortBrief::tableDefine(),
            MaterialBrief::tableDefine(),
            MaterialUnitBrief::tableDefine(),
            EncodingRelationBrief::tableDefine(),
            DeptProductSalesChannelBrief::tableDefine(),
            MaterialInfoAuxSortBrief::tableDefine(),
            MaterialUnitPriceBrief::tableDefine(),
            MaterialDimensionsBrief::tableDefine()};
}

namespace {

// Converts the rows with T::fromJson and writes them in one addList call, blocking until it is
// done. T has to be the record type whose JSON keys the rows use.
template<typename T> void store(const Json &rows)
{
    QList<T> records;
    for (const Json &row : rows)
        records.append(T::fromJson(row));
    const int written = awaitTask(dbDataProvider().template addList<T>(records));
    // A count that differs from the rows given ends the seeding here, so a test fails at its setup
    // and not later on a missing product.
    if (written != static_cast<int>(records.size()))
        throw std::runtime_error("catalogue rows not written");
}

// A product of department D1, in force unless `extra` says otherwise. The one `pinyin` value fills
// both pinyin keys.
Json product(const char *code, const char *identity, const char *name, const char *name2,
             const char *pinyin, const char *sort, Json extra = Json::object())
{
    Json row = {{"materialCode", code},
                {"identityCode", identity},
                {"materialName", name},
                {"materialName2", name2},
                {"firstPinYinName", pinyin},
                {"firstPinYinChar", pinyin},
                {"materialSortCode", sort},
                {"useDeptCode", "D1"},
                {"stopFlag", 0},
                {"isDeleted", 0},
                {"gstRate", 10.0}};
    // Keys in `extra` win over the defaults: M3's stopFlag 1 replaces the 0 above, while M1's
    // barCode is simply added.
    row.update(extra);
    return row;
}

} // namespace

void seed()
{
    // Tree codes nest by prefix: S2's "0101" begins with the "01" of its parent S1, while S3's
    // "02" is a root of its own. The lower-case "apple" comes first when case is ignored but last
    // in byte order, after "Bread" and "Cups".
    store<MaterialSortBrief>(Json::array({
        {{"materialSortCode", "S1"}, {"materialSortName", "apple"}, {"treeCode", "01"}},
        {{"materialSortCode", "S2"},
         {"materialSortName", "Cups"},
         {"treeCode", "0101"},
         {"parentCode", "S1"}},
        {{"materialSortCode", "S3"}, {"materialSortName", "Bread"}, {"treeCode", "02"}},
    }));
    // "red" and "cup" recur in different cases and name slots: M1 has "RED" and "Cup" in two
    // slots, M2 "red mug", M4 "red cup" in one. M4 is deleted and M3 stopped, so a query that
    // drops either flag returns a product too many.
    store<MaterialInfoBrief>(Json::array({
        product("M1", "AB12", "RED", "Cup", "a", "S2", {{"barCode", "P0001"}}),
        product("M2", "MUG1", "red mug", "", "b", "S2", {{"isColor", 1}}),
        product("M3", "BR1", "Bread", "", "c", "S3", {{"stopFlag", 1}}),
        product("M4", "GONE", "red cup", "", "d", "S3", {{"isDeleted", 1}}),
        product("M5", "TEA", "Tea", "green tea", "e", "S1"),
    }));
    // The variants of M2, the one product here with isColor set. They are written as R, G, B,
    // which is not the order of their codes or names, so an unsorted read can be told from a
    // sorted one.
    store<MaterialBrief>(Json::array({
        {{"matInCode", "M2-R"}, {"materialCode", "M2"}, {"colorCode", "R"}, {"colorName", "Red"}},
        {{"matInCode", "M2-G"}, {"materialCode", "M2"}, {"colorCode", "G"}, {"colorName", "Green"}},
        {{"matInCode", "M2-B"}, {"materialCode", "M2"}, {"colorCode", "B"}, {"colorName", "Blue"}},
    }));
    // M1 is sold in two units, each with its own barcode: one BOX has the ratio 6.0 against 1.0
    // for EA. The box's barcode starts with 0 and has to stay text, since as a number it would
    // lose that digit. M3 and M4 have no unit row.
    store<MaterialUnitBrief>(Json::array({
        {{"materialCode", "M1"},
         {"unitCode", "EA"},
         {"unitName", "each"},
         {"unitRatio", 1.0},
         {"barCode", "2000000000011"}},
        {{"materialCode", "M1"},
         {"unitCode", "BOX"},
         {"unitName", "box"},
         {"unitRatio", 6.0},
         {"barCode", "0123456789012"}},
        {{"materialCode", "M2"},
         {"unitCode", "EA"},
         {"unitName", "each"},
         {"unitRatio", 1.0},
         {"barCode", "2000000000028"}},
        {{"materialCode", "M5"},
         {"unitCode", "EA"},
         {"unitName", "each"},
         {"unitRatio", 1.0},
         {"barCode", "2000000000035"}},
    }));
    // EXT-D1 leads to a unit of M1 (BOX) and EXT-D2 to M1 without a unit, each for its own
    // department. EXT-ALL has no deptCode and leads to the single variant M2-G.
    store<EncodingRelationBrief>(Json::array({
        {{"pid", 1},
         {"relationCode", "EXT-D1"},
         {"materialCode", "M1"},
         {"unitCode", "BOX"},
         {"deptCode", "D1"},
         {"stopFlag", 0}},
        {{"pid", 2},
         {"relationCode", "EXT-D2"},
         {"materialCode", "M1"},
         {"deptCode", "D2"},
         {"stopFlag", 0}},
        {{"pid", 3},
         {"relationCode", "EXT-ALL"},
         {"materialCode", "M2"},
         {"matInCode", "M2-G"},
         {"stopFlag", 0}},
    }));
    // relationType 2 goes with product codes and 1 with category codes. M2 is in force but not
    // shown on display. S2 is stopped on C1 and in force on C2, so a lookup that ignores the
    // channel mixes the two up. M3 and M5 have no row of their own, only their categories S3 and
    // S1 do.
    store<DeptProductSalesChannelBrief>(Json::array({
        {{"relationCode", "M1"},
         {"channelCode", "C1"},
         {"channelIdentityCode", "POS-SALE"},
         {"relationType", 2},
         {"showOnDisplay", 1},
         {"stopFlag", 0}},
        {{"relationCode", "M2"},
         {"channelCode", "C1"},
         {"channelIdentityCode", "POS-SALE"},
         {"relationType", 2},
         {"showOnDisplay", 0},
         {"stopFlag", 0}},
        {{"relationCode", "S1"},
         {"channelCode", "C1"},
         {"channelIdentityCode", "POS-SALE"},
         {"relationType", 1},
         {"showOnDisplay", 1},
         {"stopFlag", 0}},
        {{"relationCode", "S2"},
         {"channelCode", "C1"},
         {"channelIdentityCode", "POS-SALE"},
         {"relationType", 1},
         {"showOnDisplay", 1},
         {"stopFlag", 1}},
        {{"relationCode", "S2"},
         {"channelCode", "C2"},
         {"channelIdentityCode", "POS-SALE"},
         {"relationType", 1},
         {"showOnDisplay", 1},
         {"stopFlag", 0}},
        {{"relationCode", "S3"},
         {"channelCode", "C1"},
         {"channelIdentityCode", "POS-SALE"},
         {"relationType", 1},
         {"showOnDisplay", 1},
         {"stopFlag", 0}},
    }));
    // M5 keeps its main category S1 and gets AUX1 beside it; AUX1 has no row among the categories
    // above.
    store<MaterialInfoAuxSortBrief>(Json::array({
        {{"pid", 1}, {"materialCode", "M5"}, {"auxSortCode", "AUX1"}},
    }));
}

std::vector<TableDefine> pricingTableDefines()
{
    // The product tables are not repeated here, yet seedPricing() writes to two of them, so a
    // database for it needs the tables of both lists.
    return {SellPriceMainBrief::tableDefine(),         SellPriceItemBrief::tableDefine(),
            SellPriceItemMaterialBrief::tableDefine(), FamilyPromotionMainBrief::tableDefine(),
            ProductPromotionMainDTO::tableDefine(),    ProductPromotionItemDTO::tableDefine(),
            CustomerBrief::tableDefine()};
}

namespace {

// Shared by the rules and the family promotion, so the publish time never decides between two of
// them.
const char *const s_published = "2024-03-01T09:00:00";

// A product whose code is also its identity code and name, with one price for both retail and
// wholesale keys. It carries its unit EA itself, as no unit rows are written for these products,
// and sits in category S1, which seed() writes.
Json pricedProduct(const char *code, double price, Json extra = Json::object())
{
    Json row = {{"materialCode", code},     {"identityCode", code},   {"materialName", code},
                {"materialSortCode", "S1"}, {"hsUnitCode", "EA"},     {"hsUnitRatio", 1.0},
                {"consultSalePrice", price}, {"wholeSalePrice", price}, {"allowDiscount", 1},
                {"stopFlag", 0},            {"isDeleted", 0}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        row[it.key()] = it.value();
    return row;
}

// The id also makes the code and name, so 20 becomes "L20" and "List 20". The default is a valid
// list of priority 5 that is not a default list. `priceApply` is 1 for the customer's list 20 and
// the generic lists 30 to 34, and 0 for the others.
Json priceList(qint64 id, qint64 priceApply, Json extra = Json::object())
{
    Json row = {{"priceID", id},     {"priceCode", "L" + std::to_string(id)},
                {"pricelistName", "List " + std::to_string(id)},
                {"isDefault", 0},    {"invalid", 0},
                {"priceApply", priceApply}, {"assignType", 0},
                {"priority", 5},     {"isDeleted", 0}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        row[it.key()] = it.value();
    return row;
}

// A fixed price for every product unless changed.
Json rule(qint64 list, qint64 sub, Json extra = Json::object())
{
    // applyOnType decides what else a rule needs: type 7 rules have their products in rows made by
    // named(), type 3 rules carry a category code and tree code, and type 1 needs neither.
    Json row = {{"priceID", list},      {"priceSubID", sub},   {"applyOnType", 1},
                {"baseOnType", 0},      {"priceType", 1},      {"quantity", 1.0},
                {"priceValue", 1.0},    {"extendValue", 0.0},  {"roudingType", 0},
                {"keepWhenExceed", 1},  {"sellOperateType", 1}, {"publishTime", s_published},
                {"invalid", 0}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        row[it.key()] = it.value();
    return row;
}

// Ties a product to one rule; `list` and `sub` have to repeat the ids given to rule(). `pid`
// numbers the rows and is not reused.
Json named(qint64 pid, qint64 list, qint64 sub, const char *product)
{
    return {{"pid", pid}, {"priceID", list}, {"priceSubID", sub}, {"materialCode", product}};
}

// One quantity step of a product promotion at a fixed price, tied to its promotion by `main`.
Json tier(qint64 main, qint64 sub, double quantity, double price)
{
    return {{"promotionMainID", main}, {"promotionSubID", sub}, {"priceType", 1},
            {"quantity", quantity},    {"priceValue", price},   {"extendValue", 0.0},
            {"keepWhenExceed", 0}};
}

} // namespace

void seedPricing()
{
    Json products = Json::array();
    Json variants = Json::array();
    const std::vector<std::pair<const char *, double>> priced{
        {"PF1", 4.00}, {"PF2", 4.00}, {"PC1", 3.00}, {"PO1", 3.00}, {"PB1", 10.00},
        {"PD1", 5.00}, {"PT1", 2.50}, {"PN1", 3.00}};
    for (const auto &[code, price] : priced) {
        // rfind from position 0 can only match at the very start, so this is a prefix test: "PF1"
        // gives 0, "PC1" gives npos.
        const bool family = std::string(code).rfind("PF", 0) == 0;
        products.push_back(
            pricedProduct(code, price, family ? Json{{"familyPromotionID", 7}} : Json::object()));
        variants.push_back({{"matInCode", std::string(code) + "-V"}, {"materialCode", code}});
    }
    store<MaterialInfoBrief>(products);
    store<MaterialBrief>(variants);
    // Three family pieces, say one PF1 and two PF2, cost 3 x 4.00 = 12.00 at the normal price and
    // 10.00 together here. The id 7 is the familyPromotionID given to the PF products above.
    store<FamilyPromotionMainBrief>(Json::array({
        {{"promotionID", 7}, {"promotionCode", "FAM7"}, {"sellOperateType", 1},
         {"baseOnType", 0}, {"priceType", 2}, {"quantity", 3.0}, {"priceValue", 10.0},
         {"extendValue", 0.0}, {"keepWhenExceed", 0}, {"invalid", 0},
         {"publishTime", s_published}, {"isDeleted", 0}},
    }));
    // C1 refers to price list 20 by its id as text, whose rule 201 puts PC1 at 1.50 against the
    // normal 3.00. C2 has no list and no member code, as the contrast.
    store<CustomerBrief>(Json::array({
        {{"clientCusID", "c-1"}, {"cusCode", "C1"}, {"cusName", "Member"}, {"memberCode", "MB1"},
         {"promotionPriceIDs", "20"}},
        {{"clientCusID", "c-2"}, {"cusCode", "C2"}, {"cusName", "Walk-in"}},
    }));
    store<SellPriceMainBrief>(Json::array({
        // Two defaults of one priority: the department's comes first.
        priceList(1, 0, {{"isDefault", 1}, {"priority", 1}}),
        priceList(3, 0, {{"isDefault", 1}, {"priority", 1}, {"deptCode", "D1"}}),
        priceList(20, 1),
        priceList(30, 1, {{"assignType", 1}}),
        priceList(31, 1, {{"assignType", 3}}),
        priceList(32, 1, {{"assignType", 1}}),
        priceList(33, 1, {{"assignType", 1}}),
        priceList(34, 1, {{"assignType", 1}, {"invalid", 1}}),
        priceList(50, 0, {{"priority", 2}}),
        priceList(60, 0),
        priceList(61, 0),
        priceList(62, 0),
        priceList(70, 0, {{"isDeleted", 1}}),
        priceList(71, 0, {{"invalid", 1}}),
    }));
    // PB1's price is worked out from the far end: rule 601 gives 2.00, then 10 % off in each of
    // 611, 621 and 502 gives 1.80, 1.62 and 1.458, before any rounding. A list missing from the
    // chain would show in the result. PD1 has 4.50 from rule 31, while the invalid rule 32 beside
    // it would give 9.00.
    store<SellPriceItemBrief>(Json::array({
        rule(1, 11, {{"invalid", 1}}),
        rule(3, 31, {{"applyOnType", 7}, {"priceValue", 4.5}}),
        rule(3, 32, {{"applyOnType", 7}, {"priceValue", 9.0}, {"invalid", 1}}),
        rule(20, 201, {{"applyOnType", 7}, {"priceValue", 1.5}}),
        // Generic lists: 30 in force, 32 ended yesterday, 33 with one
        // unreadable date beside a rule in force.
        rule(30, 301, {{"applyOnType", 7}, {"effectEndDate", "2024-03-31"}}),
        rule(31, 311, {{"applyOnType", 7}}),
        rule(32, 321, {{"applyOnType", 7}, {"effectEndDate", "2024-03-04"}}),
        rule(33, 331, {{"applyOnType", 7}, {"effectStartDate", "2024-03-05"}}),
        rule(33, 332, {{"applyOnType", 7}, {"effectStartDate", "2024-02-30"}}),
        rule(34, 341, {{"applyOnType", 7}}),
        // Rule order: products before categories before all, larger
        // quantities first.
        rule(50, 501, {{"applyOnType", 7}, {"priceValue", 2.0}}),
        rule(50, 502, {{"applyOnType", 7}, {"priceType", 3}, {"baseOnType", 1},
                       {"baseOnPriceID", 62}, {"priceValue", 10.0}}),
        rule(50, 503, {{"applyOnType", 3}, {"materialSortCode", "S9"},
                       {"materialSortTreeCode", "99"}, {"quantity", 5.0}}),
        rule(50, 504, {{"applyOnType", 3}, {"materialSortCode", "S9"},
                       {"materialSortTreeCode", "9901"}, {"quantity", 2.0}}),
        rule(62, 621, {{"priceType", 3}, {"baseOnType", 1}, {"baseOnPriceID", 61},
                       {"priceValue", 10.0}}),
        rule(61, 611, {{"priceType", 3}, {"baseOnType", 1}, {"baseOnPriceID", 60},
                       {"priceValue", 10.0}}),
        rule(60, 601, {{"priceValue", 2.0}}),
    }));
    store<SellPriceItemMaterialBrief>(Json::array({
        named(1, 3, 31, "PD1"), named(2, 3, 32, "PD1"), named(3, 20, 201, "PC1"),
        // The generic lists name a product no cart sells.
        named(4, 30, 301, "PG1"), named(5, 31, 311, "PG1"), named(6, 32, 321, "PG1"),
        named(7, 33, 331, "PG1"), named(8, 33, 332, "PG1"), named(9, 34, 341, "PG1"),
        named(10, 50, 501, "PO1"), named(11, 50, 502, "PB1"),
    }));
    // PT1 has a promotion for all departments (40) and one for D1 (41). PN1 has one too, but with
    // sellOperateType 3, and is still expected at its normal 3.00.
    store<ProductPromotionMainDTO>(Json::array({
        {{"promotionMainID", 40}, {"sellOperateType", 1}, {"materialCode", "PT1"}, {"isDeleted", 0}},
        {{"promotionMainID", 41}, {"sellOperateType", 1}, {"materialCode", "PT1"},
         {"deptCode", "D1"}, {"isDeleted", 0}},
        {{"promotionMainID", 42}, {"sellOperateType", 3}, {"materialCode", "PN1"}, {"isDeleted", 0}},
    }));
    // The prices tell which tier was taken. In D1 a single PT1 is 1.50 and six are 6 x 1.00 =
    // 6.00; a price of 0.10 would mean promotion 40 was used in place of the department's own.
    store<ProductPromotionItemDTO>(Json::array({
        tier(40, 401, 1, 0.10),
        tier(41, 411, 1, 1.50),
        tier(41, 412, 6, 1.00),
        tier(42, 421, 1, 0.50),
    }));
}

} // namespace ProductCatalogue
