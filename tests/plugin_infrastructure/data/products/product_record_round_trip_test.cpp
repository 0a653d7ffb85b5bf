/*
 * Checks that product records lose and reorder nothing between JSON text, fields and an SQLite
 * table. jsonCase() and storedCase() turn the fixtures into RoundTripCase entries, which hide the
 * record type behind functions so that allRecords() can return them in one list. The test walks
 * that list and compares the rewritten JSON with the fixture as text. For stored records it also
 * creates the table, inserts one row, reads it back and compares again. The tables share one
 * temporary database and are not dropped in between, so a table should appear in the list once.
 */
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
#include "dataservices/model/material_attach.h"
#include "dataservices/model/material_barcode_query.h"
#include "dataservices/model/material_choose_info_dto.h"
#include "dataservices/model/material_info_filter.h"
#include "dataservices/model/material_price_change_request.h"
#include "dataservices/model/material_sku_unit_price_query.h"
#include "dataservices/model/material_sort_filter.h"
#include "provider/sqlite_row.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>

namespace {

// Every key of each record in its written order, each with a value of its
// kind; ids beyond 2^53 where a column holds 64 bits.
const char *const s_attributeItem =
    R"({"attributeCode":"R","attributeName":"Red","active":true,"price":1.5,)"
    R"("originalPrice":2.5,"taxPrice":0.25,"quantity":3.0})";
// Holds the item of s_attributeItem inside a list, so that order and values are checked for nested
// records too.
const char *const s_attributes =
    R"({"categoryCode":"COL","categoryName":"Colour","activeAttributeCode":"R","attributes":[)"
    R"({"attributeCode":"R","attributeName":"Red","active":true,"price":1.5,)"
    R"("originalPrice":2.5,"taxPrice":0.25,"quantity":3.0}]})";
const char *const s_dimension =
    R"({"materialCode":"M1","dimensionsType":2,"length":1.5,"width":2.5,"height":3.5,"weight":4.5})";
// active is false here and true in the fixtures above: a flag that is off must be written and not
// dropped as if it were empty.
const char *const s_extend =
    R"({"attributes":[{"categoryCode":"COL","categoryName":"Colour","activeAttributeCode":"R",)"
    R"("attributes":[{"attributeCode":"R","attributeName":"Red","active":false,"price":1.5,)"
    R"("originalPrice":2.5,"taxPrice":0.25,"quantity":3.0}]}],"dimensions":[{"materialCode":"M1",)"
    R"("dimensionsType":2,"length":1.5,"width":2.5,"height":3.5,"weight":4.5}],)"
    R"("taxRateTypeCode":"GST"})";

// jsonContent is JSON carried as text within a string, hence the escaped quotes. It is compared
// character by character, so its inner keys must keep their order and their nulls as well. Rates
// and quantities such as 12.0 have a decimal point so that they are parsed as floating-point
// numbers and not as integers.
const char *const s_materialInfo =
    R"({"materialCode":"M1","deptCode":"D1","useDeptCode":"D2","uniqueMatInCode":"M1-U",)"
    R"("identityCode":"AB12","materialName":"Red cup","materialName2":"Tasse","materialName3":"N3",)"
    R"("materialName4":"N4","isColor":1,"isShelfLife":1,"trackingType":2,"openPrice":1,)"
    R"("allowDiscount":1,"itemDiscountRate":5.5,"gstRate":10.0,"includeGST":1,)"
    R"("defaultSalesQty":1.5,"minAddQty":0.5,"model":"MOD","materialSortCode":"S1",)"
    R"("materialSortName":"Cups","materialSortTreeCode":"0102","shelfLifeDays":30.0,)"
    R"("advCourse":2.0,"stopFlag":1,"minUnitCode":"PC","minUnitName":"Piece","hsUnitCode":"BX",)"
    R"("hsUnitName":"Box","hsUnitRatio":12.0,"hsSubModel":null,"helpName":"Cup",)"
    R"("firstPinYinChar":"rc","firstPinYinName":"red cup","fullPinYinName":"redcup",)"
    R"("barCode":"4006381333931","imagePathUrl":"img/cup.png","consultPurchasePrice":3.25,)"
    R"("consultSalePrice":11.0,"wholeSalePrice":9.5,"costPrice":2.75,"barUnitCode":"BX",)"
    R"("showOnPos":1,"scalable":1,"tareWeight":0.125,"familyPromotionID":7,)"
    R"("wholesaleFamilyPromotionID":8,"isDeleted":1,"allowCustomeName":1,)"
    R"("customeMaterialName":"My cup","unitRoundingUp":1,"minNowQuantity":2.5,)"
    R"("jsonContent":"{\"attributes\":[{\"categoryCode\":\"COL\",\"categoryName\":\"Colour\",)"
    R"(\"activeAttributeCode\":\"R\",\"attributes\":[{\"attributeCode\":\"R\",)"
    R"(\"attributeName\":\"Red\",\"active\":null,\"price\":1.5,\"originalPrice\":null,)"
    R"(\"taxPrice\":null,\"quantity\":null}]}],\"taxRateTypeCode\":\"GST\"}",)"
    R"("allowRewardPoint":1,"rewardPointsMultiplier":1.5})";

const char *const s_material =
    R"({"matInCode":"M1-R","materialCode":"M1","serialNo":2.0,"colorCode":"R","colorName":"Red",)"
    R"("imagePathUrl":"img/red.png","stopFlag":1,)"
    R"("jsonContent":"{\"attributes\":[{\"attributeCode\":\"R\",\"attributeName\":\"Red\",)"
    R"(\"active\":true,\"price\":null,\"originalPrice\":null,\"taxPrice\":null,)"
    R"(\"quantity\":null}]}"})";

const char *const s_dimensionsBrief =
    R"({"materialCode":"M1","dimensionsType":2,"length":1.5,"width":2.5,"height":3.5,)"
    R"("weight":4.5,"stopFlag":1})";
// The same measures as in s_dimensionsBrief, but this record writes neither materialCode nor
// stopFlag.
const char *const s_dimensionsDto =
    R"({"dimensionsType":2,"length":1.5,"width":2.5,"height":3.5,"weight":4.5})";
// At this size neighbouring doubles lie 256 apart and an odd number such as this pid falls between
// them. A passage through a double would therefore show in the last digits.
const char *const s_auxSort =
    R"({"pid":1700000000000123457,"materialCode":"M1","auxSortCode":"AUX"})";
const char *const s_materialSort =
    R"({"materialSortCode":"S1","materialSortName":"Cups","materialSortName2":"Tassen",)"
    R"("materialSortName3":"N3","materialSortName4":"N4","identityCode":"CUP","parentCode":"S0",)"
    R"("treeCode":"0102","updateAt":"2024-03-05T10:20:00","deptCode":"D1","isDeleted":1})";
// The bar code begins with 0, which would be lost if it became a number on its way through the
// table.
const char *const s_unit =
    R"({"materialCode":"M1","unitCode":"BX","unitName":"Box","barCode":"04006381333931",)"
    R"("unitRatio":12.0,"isHSUnit":1,"isMinUnit":0,"isSerialUnit":1,"isUse":1,"stopFlag":0,)"
    R"("subModel":"SM"})";
const char *const s_unitPrice =
    R"({"pid":1709900000000123456,"materialCode":"M1","matInCode":"M1-R","unitCode":"BX",)"
    R"("deptCode":"D1","consultPurchasePrice":3.25,"consultSalePrice":11.5,)"
    R"("wholeSalePrice":9.5,"updateAt":"2024-03-05T10:20:00","unitName":"Box","unitRatio":12.0})";
const char *const s_unitPriceRequest =
    R"({"deptCode":"D1","materialCode":"M1","matInCode":"M1-R","unitCode":"BX",)"
    R"("consultPurchasePrice":3.25,"consultSalePrice":11.5,"wholeSalePrice":9.5,"unitRatio":12.0})";
const char *const s_encodingRelation =
    R"({"pid":1700000000000123457,"relationCode":"X-77","encodingType":3,"materialCode":"M1",)"
    R"("matInCode":"M1-R","unitCode":"BX","deptCode":"D1","supplierCode":"SUP",)"
    R"("updateAt":"2024-03-05T10:20:00","stopFlag":1})";
const char *const s_salesChannel =
    R"({"relationCode":"M1","channelCode":"CH1","channelIdentityCode":"POS-SALE",)"
    R"("relationType":2,"stopFlag":1,"updateAt":"2024-03-05T10:20:00","showOnDisplay":1})";
// pid is text in this record and a number in s_auxSort. The comparison sees the quotes, so each
// record has to keep its own form.
const char *const s_purchasePrice =
    R"({"pid":"1700000000000123457","deptCode":"D1","supplierCode":"SUP","materialCode":"M1",)"
    R"("extendValue":1.5,"roudingType":2,"effectStartDate":"2024-03-01",)"
    R"("effectEndDate":"2024-03-31","quantity":10.0,"priceType":1,"priceValue":2.5,)"
    R"("keepWhenExceed":1,"publishTime":"2024-02-28T10:00:00","invalid":1})";
// Keys without a value are written as null here and not left out, so the fixture has to name them.
const char *const s_latestSearch =
    R"({"fromUpdateAt":"2024-03-05T10:20:00","pageIndex":2,"pageSize":1000,"application":null,)"
    R"("showOnPos":null,"stopFlag":null,"withExtendInfo":1,"channelCodes":["CH1","CH2"],)"
    R"("channelIdentityCodes":["POS-SALE"]})";
const char *const s_relateSearch =
    R"({"userCode":null,"deptCode":"D1","materialCodes":["M1","M2"],"withExtendInfo":1})";
// Unlike s_relateSearch, this query writes neither userCode nor withExtendInfo.
const char *const s_relateKeyQuery = R"({"deptCode":"D1","materialCodes":["M1","M2"]})";
const char *const s_codesQuery = R"({"materialCodes":["M1","M2"]})";

const char *const s_priceLine =
    R"({"priceID":"1700000000000123457","priceSubID":"1700000000000123458",)"
    R"("materialSortCode":"S1","auxSortCode":"AUX","materialSortTreeCode":"0102","calcType":1,)"
    R"("baseOnType":0,"applyOnType":3,"baseOnPriceID":4,"extendValue":1.5,"roudingType":2,)"
    R"("effectStartDate":"2024-03-01","effectEndDate":"2024-03-31","quantity":2.0,)"
    R"("priceType":1,"sellOperateType":3,"priceValue":9.5,"keepWhenExceed":1,)"
    R"("publishTime":"2024-02-28T10:00:00","invalid":1,"weekCodes":"1,3,5"})";
// priceID is a number in the header and text in its line, with the same digits. Empty fields of
// the line are written as null, while flags that are off are written as 0.
const char *const s_priceHeader =
    R"({"priceID":1700000000000123457,"priceCode":"PL1","isDefault":1,"pricelistName":"Main",)"
    R"("deptCode":"D1","invalid":1,"items":[{"priceID":"1700000000000123457",)"
    R"("priceSubID":"31","materialSortCode":null,"auxSortCode":null,)"
    R"("materialSortTreeCode":null,"calcType":null,"baseOnType":null,"applyOnType":1,)"
    R"("baseOnPriceID":null,"extendValue":null,"roudingType":null,"effectStartDate":null,)"
    R"("effectEndDate":null,"quantity":1.0,"priceType":3,"sellOperateType":1,"priceValue":2.5,)"
    R"("keepWhenExceed":0,"publishTime":null,"invalid":0,"weekCodes":null}],"priceApply":1,)"
    R"("assignType":2,"priority":3,"lastUpdateTime":"2024-03-05T10:20:00",)"
    R"("updateAt":"2024-03-05T10:20:00","isDeleted":1})";
const char *const s_priceMaterial =
    R"({"pid":"1700000000000123459","priceID":"1700000000000123457",)"
    R"("priceSubID":"1700000000000123458","matInCode":"M1-R","materialCode":"M1",)"
    R"("updateAt":"2024-03-05T10:20:00"})";
const char *const s_pricelistRelate =
    R"({"userCode":null,"deptCode":"D1","priceIDs":[1700000000000123457,12]})";

const char *const s_familyPromotion =
    R"({"promotionID":1700000000000123457,"promotionCode":"F1","promotionName":"Family",)"
    R"("sellOperateType":1,"baseOnType":0,"priceType":1,"quantity":3.0,"priceValue":9.5,)"
    R"("extendValue":1.5,"roudingType":2,"keepWhenExceed":1,"effectStartDate":"2024-03-01",)"
    R"("effectEndDate":"2024-03-31","weekCodes":"0,6","invalid":1,"remark":"R",)"
    R"("deptCode":"D1","publishTime":"2024-02-28T10:00:00","updateAt":"2024-03-05T10:20:00",)"
    R"("isDeleted":1})";
const char *const s_promotionTier =
    R"({"promotionMainID":1700000000000123457,"promotionSubID":1700000000000123458,)"
    R"("calcType":1,"priceType":2,"quantity":6.0,"priceValue":8.5,"extendValue":1.5,)"
    R"("roudingType":2,"keepWhenExceed":1,"effectStartDate":"2024-03-01",)"
    R"("effectEndDate":"2024-03-31","weekCodes":"1","matInCodes":["M1-R","M1-B"]})";
// matInCodes is null in this tier and a list in s_promotionTier. Read from JSON, a missing list
// must not come back as an empty one.
const char *const s_promotionHeader =
    R"({"promotionMainID":1700000000000123457,"sellOperateType":3,"deptCode":"D1",)"
    R"("materialCode":"M1","orderIndex":4,"updateAt":"2024-03-05T10:20:00","items":[)"
    R"({"promotionMainID":1700000000000123457,"promotionSubID":9,"calcType":null,)"
    R"("priceType":null,"quantity":null,"priceValue":null,"extendValue":null,)"
    R"("roudingType":null,"keepWhenExceed":0,"effectStartDate":null,"effectEndDate":null,)"
    R"("weekCodes":null,"matInCodes":null}],"isDeleted":1})";

const char *const s_amongItem =
    R"({"buzId":1700000000000123457,"sellPromotionID":5,"conditionRuleBuzId":6,)"
    R"("rewardBuzId":7,"amongCode":"S1","amongType":3,"isExcluded":1,"identityCode":"CUP",)"
    R"("amongName":"Cups"})";
const char *const s_among =
    R"({"items":[{"buzId":1,"sellPromotionID":5,"conditionRuleBuzId":6,"rewardBuzId":null,)"
    R"("amongCode":"M1","amongType":1,"isExcluded":0,"identityCode":"AB12",)"
    R"("amongName":"Red cup"}]})";
// exceptAmong is {} because a group without a list leaves out the items key. s_reward also has a
// group with an empty list, and the two forms must stay apart.
const char *const s_rule =
    R"({"buzId":1700000000000123457,"sellPromotionID":5,"minQuantity":2.0,"minAmount":10.5,)"
    R"("among":{"items":[{"buzId":1,"sellPromotionID":5,"conditionRuleBuzId":6,)"
    R"("rewardBuzId":null,"amongCode":"M1","amongType":1,"isExcluded":0,"identityCode":null,)"
    R"("amongName":null}]},"exceptAmong":{}})";
const char *const s_reward =
    R"({"buzId":1700000000000123457,"sellPromotionID":5,"rewardType":3,"discountOn":1,)"
    R"("discountType":2,"priceValue":1.5,"descriptionOnOrder":"Second half price",)"
    R"("multiTimesEnabled":1,"maxDiscountAmount":20.5,"quantityRewarded":1.0,)"
    R"("discountRateRewarded":50.0,"among":{},"exceptAmong":{"items":[]}})";
// The rule and the reward nested here have no among or exceptAmong key at all, a third form
// besides {} and an empty list. A missing group must not turn into null.
const char *const s_promotion =
    R"({"sellPromotionID":1700000000000123457,"sellPromotionCode":"SP1","deptCode":"D1",)"
    R"("sellPromotionName":"Buy two","sellOperateType":1,"effectStartDate":"2024-03-01",)"
    R"("effectEndDate":"2024-03-31","weekCodes":"1,2","priority":1,"promotionGroup":2,)"
    R"("invalid":1,"includeTax":1,"remark":"R","webSalesEnabled":1,"posEnabled":1,)"
    R"("eCommerceEnabled":1,"maker":"U1","makeTime":"2024-02-01T09:00:00","checker":"U2",)"
    R"("checkTime":"2024-02-02T09:00:00","conditionRules":[{"buzId":6,"sellPromotionID":5,)"
    R"("minQuantity":2.0,"minAmount":null}],"rewards":[{"buzId":7,"sellPromotionID":5,)"
    R"("rewardType":1,"discountOn":null,"discountType":null,"priceValue":null,)"
    R"("descriptionOnOrder":null,"multiTimesEnabled":0,"maxDiscountAmount":null,)"
    R"("quantityRewarded":null,"discountRateRewarded":null}],"isDeleted":1})";

// showOnPos and stopFlag are true and false in this filter, whereas s_sortFilter writes showOnPos
// as 1. A shared way of writing flags would break one of the two.
const char *const s_infoFilter =
    R"({"searchText":"red cup","deptCode":"D1","materialSortTreeCode":"01","pageIndex":2,)"
    R"("fetchPageCount":3,"pageSize":50,"showOnPos":true,"stopFlag":false,)"
    R"("salesChannels":["CH1"],"channelIdentityCodes":["POS-SALE"],"materialCodes":["M1"],)"
    R"("productAmong":{"items":[]},"exceptProductAmong":{}})";
const char *const s_barcodeQuery =
    R"({"barCode":"4006381333931","deptCode":"D1","salesChannels":["CH1"],)"
    R"("channelIdentityCodes":["POS-SALE"]})";
const char *const s_attachQuery = R"({"materialCode":"M1","deptCode":"D1"})";
// An empty materialDimensions has to stay [], whereas materialInfoExtend leaves out the keys it
// has no value for.
const char *const s_attach =
    R"({"materialCode":"M1","deptCode":"D1","materials":[{"matInCode":"M1","materialCode":"M1",)"
    R"("serialNo":0.0,"colorCode":null,"colorName":null,"imagePathUrl":null,"stopFlag":0,)"
    R"("jsonContent":null}],"materialDimensions":[],"materialUnits":[{"materialCode":"M1",)"
    R"("unitCode":"PC","unitName":"Piece","barCode":null,"unitRatio":1.0,"isHSUnit":1,)"
    R"("isMinUnit":null,"isSerialUnit":null,"isUse":null,"stopFlag":null,"subModel":null}],)"
    R"("materialInfoExtend":{"taxRateTypeCode":"GST"}})";
const char *const s_sortFilter = R"({"deptCode":"D1","salesChannels":["CH1","CH2"],)"
                                 R"("channelIdentityCodes":["POS-SALE"],"showOnPos":1})";
const char *const s_skuQuery = R"({"deptCode":"D1","materialCode":"M1","matInCode":"M1-R"})";
const char *const s_priceChange =
    R"({"deptCode":"D1","materialCode":"M1","matInCode":null,"operateUserCode":"U1","items":[)"
    R"({"deptCode":"D1","materialCode":"M1","matInCode":null,"unitCode":"BX",)"
    R"("consultPurchasePrice":null,"consultSalePrice":12.5,"wholeSalePrice":10.5,)"
    R"("unitRatio":12.0}]})";
const char *const s_chooseInfo =
    R"({"identityCode":"AB12","materialCode":"M1","materialName":"Red cup",)"
    R"("materialName2":"Tasse","materialName3":"N3","materialName4":"N4","model":"MOD",)"
    R"("gstRate":10.0,"includeGST":1,"defaultSalesQty":1.5,"openPrice":1,"allowDiscount":1,)"
    R"("itemDiscountRate":5.5,"unitCode":"BX","unitName":"Box","unitRatio":12.0,)"
    R"("hsUnitCode":"BX","hsUnitRatio":12.0,"matInCode":"M1-R","colorName":"Red",)"
    R"("colorCode":"R","price":null,"isColor":1,"isShelfLife":1,"trackingType":2,)"
    R"("allowCustomeName":1})";

// One record with its fixture and the conversions to run on it. The functions take and return
// JSON, so records of different types fit in the same list.
struct RoundTripCase {
    QString name;
    Json fixture;
    std::function<Json(const Json &)> roundTrip;
    // Stored records only.
    std::optional<TableDefine> define;
    // storedCase() sets this and fromRow together with define. For other records both are empty
    // and calling them would throw, which is why the test looks at define first.
    std::function<Json(const Json &)> toRow;
    std::function<Json(const Json &)> fromRow;
    // The JSON form of an empty record: what keys that are no columns come back as.
    Json empty;
};

// Builds the part that needs a JSON form and no table. The lambda captures nothing, because the
// record type is fixed in it by the template.
template<typename R> RoundTripCase jsonCase(const char *json)
{
    RoundTripCase c;
    c.name = R::schema().recordName();
    c.fixture = PosJson::parse(QByteArray(json));
    c.roundTrip = [](const Json &j) { return R::fromJson(j).toJson(); };
    // Comes from a record nobody has filled, so it shows which keys are written even then and with
    // what value.
    c.empty = R().toJson();
    return c;
}

// Adds the table side to a JSON case. Both directions pass through the record's fields, JSON to
// row and row to JSON, so the test can compare JSON at either end.
template<typename R> RoundTripCase storedCase(const char *json)
{
    RoundTripCase c = jsonCase<R>(json);
    c.define = R::tableDefine();
    c.toRow = [](const Json &j) { return RecordRows::toRow(R::fromJson(j)); };
    c.fromRow = [](const Json &row) { return RecordRows::fromRow<R>(row).toJson(); };
    return c;
}

// A record is checked once it is entered here. One that has a table belongs in storedCase(), as
// jsonCase() would leave its columns untested.
std::vector<RoundTripCase> allRecords()
{
    // The fixture for MaterialExtend is joined from pieces as a temporary QByteArray. That works
    // because jsonCase() parses the text before the temporary ends and keeps no pointer to it.
    return {
        jsonCase<MaterialInfoAttributeItem>(s_attributeItem),
        jsonCase<MaterialInfoAttributes>(s_attributes),
        jsonCase<MaterialDimension>(s_dimension),
        jsonCase<MaterialInfoExtend>(s_extend),
        jsonCase<MaterialAttribute>(R"({"attributeCode":"R","attributeName":"Red"})"),
        storedCase<MaterialInfoBrief>(s_materialInfo),
        jsonCase<MaterialExtend>(R"({"attributes":[)" + QByteArray(s_attributeItem) + "]}"),
        storedCase<MaterialBrief>(s_material),
        storedCase<MaterialDimensionsBrief>(s_dimensionsBrief),
        jsonCase<MaterialDimensionsDTO>(s_dimensionsDto),
        storedCase<MaterialInfoAuxSortBrief>(s_auxSort),
        storedCase<MaterialSortBrief>(s_materialSort),
        storedCase<MaterialUnitBrief>(s_unit),
        storedCase<MaterialUnitPriceBrief>(s_unitPrice),
        jsonCase<MaterialUnitPriceRequest>(s_unitPriceRequest),
        storedCase<EncodingRelationBrief>(s_encodingRelation),
        storedCase<DeptProductSalesChannelBrief>(s_salesChannel),
        storedCase<PurchasePriceItemBrief>(s_purchasePrice),
        jsonCase<MaterialLatestSearch>(s_latestSearch),
        jsonCase<MaterialRelateSearch>(s_relateSearch),
        jsonCase<MaterialRelateKeyQuery>(s_relateKeyQuery),
        jsonCase<MaterialCodesQuery>(s_codesQuery),
        storedCase<SellPriceMainBrief>(s_priceHeader),
        storedCase<SellPriceItemBrief>(s_priceLine),
        storedCase<SellPriceItemMaterialBrief>(s_priceMaterial),
        jsonCase<PricelistRelateSearch>(s_pricelistRelate),
        storedCase<FamilyPromotionMainBrief>(s_familyPromotion),
        storedCase<ProductPromotionMainDTO>(s_promotionHeader),
        storedCase<ProductPromotionItemDTO>(s_promotionTier),
        storedCase<SellPromotionDTO>(s_promotion),
        storedCase<SellPromotionConditionRuleDTO>(s_rule),
        storedCase<SellPromotionRewardDTO>(s_reward),
        storedCase<SellPromotionAmongItemDTO>(s_amongItem),
        jsonCase<ProductAmongDTO>(s_among),
        jsonCase<MaterialInfoFilter>(s_infoFilter),
        jsonCase<MaterialBarcodeQuery>(s_barcodeQuery),
        jsonCase<MaterialAttachQuery>(s_attachQuery),
        jsonCase<MaterialAttach>(s_attach),
        jsonCase<MaterialSortFilter>(s_sortFilter),
        jsonCase<MaterialSkuUnitPriceQuery>(s_skuQuery),
        jsonCase<MaterialPriceChangeRequest>(s_priceChange),
        jsonCase<MaterialChooseInfoDTO>(s_chooseInfo),
    };
}

struct RoundTripCloser {
    // sqlite3_close() refuses while a statement is unfinished, so the statements have to be gone
    // before the database handle is released.
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
struct StatementCloser {
    // unique_ptr calls this for a statement that exists, so a failed prepare needs no handling of
    // its own.
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

// Compiles the SQL and hands the statement to the caller, who owns it. If that fails, SQLite's
// message is reported with the SQL and an empty Statement is returned. EXPECT is used because
// ASSERT does not compile in a function that returns a value.
Statement prepare(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *raw = nullptr;
    // The bytes are kept in a variable because both the call and the failure message use a pointer
    // into them.
    const QByteArray text = sql.toUtf8();
    EXPECT_EQ(sqlite3_prepare_v2(db, text.constData(), -1, &raw, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db) << "\n"
        << text.constData();
    return Statement(raw);
}

// Stores the row as the local provider does: each value bound by its kind.
void insertRow(sqlite3 *db, const QString &table, const Json &row)
{
    // The keys become the column list and set the number of placeholders: two keys a and b give
    // "(a, b) VALUES (?, ?)".
    QStringList keys;
    for (auto it = row.begin(); it != row.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    const Statement statement =
        prepare(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, keys.join(", "), QStringList(keys.size(), "?").join(", ")));
    // SQLite counts placeholders from 1. This second walk visits the same object in the same order
    // as the first, so each value lands under its own key.
    int index = 1;
    for (auto it = row.begin(); it != row.end(); ++it, ++index) {
        const Json &v = it.value();
        sqlite3_stmt *s = statement.get();
        // Integers have a branch of their own so that a 64-bit id is not turned into a double. A
        // boolean is no number in JSON and ends in the failure branch, as lists and objects do, so
        // a row has to carry flags as 0 or 1. SQLITE_TRANSIENT makes SQLite take its own copy of
        // the text.
        if (v.is_null())
            sqlite3_bind_null(s, index);
        else if (v.is_number_integer())
            sqlite3_bind_int64(s, index, v.get<sqlite3_int64>());
        else if (v.is_number_float())
            sqlite3_bind_double(s, index, v.get<double>());
        else if (v.is_string())
            sqlite3_bind_text(s, index, v.get_ref<const std::string &>().c_str(), -1,
                              SQLITE_TRANSIENT);
        else
            ADD_FAILURE() << it.key() << " holds a " << PosJson::kindName(v).toStdString()
                          << ", which no column takes";
    }
    // A failed ASSERT leaves this function but not the test that called it; readOnlyRow() would
    // then report the missing row as well.
    ASSERT_EQ(sqlite3_step(statement.get()), SQLITE_DONE) << sqlite3_errmsg(db);
}

Json readOnlyRow(sqlite3 *db, const QString &table)
{
    // One step is enough, because the table holds the single row that insertRow() stored.
    const Statement statement = prepare(db, QStringLiteral("SELECT * FROM %1").arg(table));
    EXPECT_EQ(sqlite3_step(statement.get()), SQLITE_ROW);
    // The row is converted while the statement still exists, since the column values SQLite hands
    // out end with it.
    return SqliteRow::toJson(statement.get());
}

std::string roundTripText(const Json &json)
{
    // Text is compared instead of JSON values so that the order of keys, the quotes around an id
    // and the difference between null and a missing key count.
    return PosJson::dump(json).toStdString();
}

QStringList roundTripKeysOf(const Json &json)
{
    // Gives the keys in the object's own order; the test sorts them itself where order does not
    // matter.
    QStringList keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    return keys;
}

// Read, written, stored, read back and written again: keys in their order,
// values unchanged (64-bit ids to the last digit), and keys that are no
// columns come back as an empty record has them.
TEST(ProductRecordRoundTripTest, EveryRecordKeepsItsKeysOrderAndValues)
{
    // Declared before the database handle and so destroyed after it: the file is closed by the
    // time the folder is removed.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(dir.filePath("products.db").toUtf8().constData(), &raw), SQLITE_OK);
    const std::unique_ptr<sqlite3, RoundTripCloser> db(raw);
    // Spares the wait for the disk after each write. The database is thrown away at the end, so a
    // crash could lose nothing of value.
    sqlite3_exec(db.get(), "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);

    for (const RoundTripCase &c : allRecords()) {
        // Adds the record's name to each failure below, which would otherwise not tell which entry
        // of the list was at work.
        SCOPED_TRACE(c.name.toStdString());
        const Json written = c.roundTrip(c.fixture);
        EXPECT_EQ(roundTripText(written), roundTripText(c.fixture));
        // A second pass must change nothing more, so what a record writes is also what it reads.
        EXPECT_EQ(roundTripText(c.roundTrip(written)), roundTripText(written));
        if (!c.define)
            continue;

        const TableDefine &define = *c.define;
        // ASSERT ends the test here, because without the table each later step for this record
        // would fail as well.
        ASSERT_EQ(sqlite3_exec(db.get(), define.generateCreateSql().toUtf8().constData(), nullptr,
                               nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db.get());
        const Json row = c.toRow(c.fixture);
        // The row must have exactly the columns of the table, empty ones included. Both lists are
        // sorted because only the set of names is compared; the row itself keeps its order.
        QStringList columns;
        for (const TableColumnDefine &column : define.columns)
            columns.append(column.columnId);
        QStringList rowKeys = roundTripKeysOf(row);
        rowKeys.sort();
        columns.sort();
        EXPECT_EQ(rowKeys, columns) << "the fixture fills every column";
        insertRow(db.get(), define.tableName, row);

        // Starts as a copy of the fixture so that the keys keep their places. Keys with a column
        // stay as they are, since the table must return them unchanged.
        Json expected = c.fixture;
        // Walks the fixture and changes the copy, so erasing a key does not disturb the iterator.
        for (auto it = c.fixture.begin(); it != c.fixture.end(); ++it) {
            if (define.findColumn(QString::fromStdString(it.key())))
                continue;
            // A key without a column is lost in the table. It comes back with the value an empty
            // record writes for it, or not at all if an empty record leaves it out. The test with
            // contains() is needed because [] on a constant object must not be used with a missing
            // key.
            if (c.empty.contains(it.key()))
                expected[it.key()] = c.empty[it.key()];
            else
                expected.erase(it.key());
        }
        // Goes the whole way back: SQLite row to JSON row, to record fields, to the written JSON.
        EXPECT_EQ(roundTripText(c.fromRow(readOnlyRow(db.get(), define.tableName))),
                  roundTripText(expected));
    }
}

} // namespace
