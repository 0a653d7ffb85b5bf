#include "product_catalogue.h"

#include "data/products/dept_product_sales_channel_brief.h"
#include "data/products/encoding_relation_brief.h"
#include "data/products/material_brief.h"
#include "data/products/material_dimensions_brief.h"
#include "data/products/material_info_aux_sort_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_sort_brief.h"
#include "data/products/material_unit_brief.h"
#include "data/products/material_unit_price_brief.h"
#include "provider/db_data_provider.h"
#include "startup/infra_global.h"
#include "support/await_task.h"

#include <stdexcept>

namespace ProductCatalogue {

std::vector<TableDefine> tableDefines()
{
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

template<typename T> void store(const Json &rows)
{
    QList<T> records;
    for (const Json &row : rows)
        records.append(T::fromJson(row));
    const int written = awaitTask(dbDataProvider().template addList<T>(records));
    if (written != static_cast<int>(records.size()))
        throw std::runtime_error("catalogue rows not written");
}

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
    row.update(extra);
    return row;
}

} // namespace

void seed()
{
    store<MaterialSortBrief>(Json::array({
        {{"materialSortCode", "S1"}, {"materialSortName", "apple"}, {"treeCode", "01"}},
        {{"materialSortCode", "S2"},
         {"materialSortName", "Cups"},
         {"treeCode", "0101"},
         {"parentCode", "S1"}},
        {{"materialSortCode", "S3"}, {"materialSortName", "Bread"}, {"treeCode", "02"}},
    }));
    store<MaterialInfoBrief>(Json::array({
        product("M1", "AB12", "RED", "Cup", "a", "S2", {{"barCode", "P0001"}}),
        product("M2", "MUG1", "red mug", "", "b", "S2", {{"isColor", 1}}),
        product("M3", "BR1", "Bread", "", "c", "S3", {{"stopFlag", 1}}),
        product("M4", "GONE", "red cup", "", "d", "S3", {{"isDeleted", 1}}),
        product("M5", "TEA", "Tea", "green tea", "e", "S1"),
    }));
    store<MaterialBrief>(Json::array({
        {{"matInCode", "M2-R"}, {"materialCode", "M2"}, {"colorCode", "R"}, {"colorName", "Red"}},
        {{"matInCode", "M2-G"}, {"materialCode", "M2"}, {"colorCode", "G"}, {"colorName", "Green"}},
        {{"matInCode", "M2-B"}, {"materialCode", "M2"}, {"colorCode", "B"}, {"colorName", "Blue"}},
    }));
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
    store<MaterialInfoAuxSortBrief>(Json::array({
        {{"pid", 1}, {"materialCode", "M5"}, {"auxSortCode", "AUX1"}},
    }));
}

} // namespace ProductCatalogue
