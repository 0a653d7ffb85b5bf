/*
 * Builds the list of table definitions by asking the record types for their own, so a table's
 * definition stays in one place, next to its record. Nothing is cached: a call returns a fresh
 * vector that the caller owns.
 */
#include "explorer_tables.h"

#include "data/basic/customer_brief.h"
#include "data/basic/supplier_brief.h"
#include "data/basic/ware_house_brief.h"
#include "data/products/dept_product_sales_channel_brief.h"
#include "data/products/encoding_relation_brief.h"
#include "data/products/material_brief.h"
#include "data/products/material_dimensions_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_sort_brief.h"
#include "data/products/material_unit_brief.h"
#include "data/products/material_unit_price_brief.h"
#include "data/products/product_promotion_dto.h"
#include "data/products/sell_promotion_dto.h"

namespace ExplorerTables {

std::vector<TableDefine> tableDefines()
{
    // The sequence is part of the result, since the header promises the explorer's order. A new
    // table belongs at the place where the explorer counts it, not simply at the end.
    return {
        MaterialInfoBrief::tableDefine(),
        MaterialBrief::tableDefine(),
        EncodingRelationBrief::tableDefine(),
        MaterialSortBrief::tableDefine(),
        MaterialUnitBrief::tableDefine(),
        MaterialUnitPriceBrief::tableDefine(),
        MaterialDimensionsBrief::tableDefine(),
        CustomerBrief::tableDefine(),
        SupplierBrief::tableDefine(),
        WareHouseBrief::tableDefine(),
        DeptProductSalesChannelBrief::tableDefine(),
        ProductPromotionMainDTO::tableDefine(),
        SellPromotionDTO::tableDefine(),
    };
}

} // namespace ExplorerTables
