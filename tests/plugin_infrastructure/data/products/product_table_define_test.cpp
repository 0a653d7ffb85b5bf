/*
 * Pins the SQLite definitions of twenty product records: names, versions, columns, primary keys
 * and index statements. allTables() pairs the live tableDefine() result of each record with
 * expected literals, and both tests walk that list. The first test compares text in memory, where
 * signatureOf() flattens the columns and s_existingIndexes gives the index statements that must
 * stay at the front of attachSql. The second feeds the same definitions to the sqlite3 shell,
 * builds one database file from them and reads query plans to see which index a lookup takes. A
 * changed definition therefore needs its literal changed here.
 */
#include "data/products/dept_product_sales_channel_brief.h"
#include "data/products/encoding_relation_brief.h"
#include "data/products/family_promotion_main_brief.h"
#include "data/products/material_brief.h"
#include "data/products/material_dimensions_brief.h"
#include "data/products/material_info_aux_sort_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_sort_brief.h"
#include "data/products/material_unit_brief.h"
#include "data/products/material_unit_price_brief.h"
#include "data/products/product_promotion_dto.h"
#include "data/products/purchase_price_item_brief.h"
#include "data/products/sell_price_main_brief.h"
#include "data/products/sell_promotion_dto.h"
#include "support/sqlite_cli.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One real definition next to the values it is held against. The table version is compared apart
// from the column versions: gy_materialinfo expects 3.2 although some of its columns carry 3.3, so
// neither can be derived from the other.
struct ProductTableCase {
    TableDefine define;
    // Compared in lower case with entityKey, so MaterialInfoBrief stands for the key
    // materialinfobrief.
    const char *recordName;
    const char *tableName;
    double version;
    // Key columns as they stand in the create statement, the id column before the parent column
    // whatever their order in the table. gy_material_dimensions lists materialCode (parent) before
    // dimensionsType (id), yet its key reads "dimensionsType, materialCode".
    const char *keyColumns;
    // "column:SQL type:key mark:column version", in column order.
    const char *columns;
};

// Builds the list anew on each call, so tableDefine() runs inside a running test and not during
// static initialisation. A new table needs an entry here, and one in s_existingIndexes as well if
// its definition has attachSql.
std::vector<ProductTableCase> allTables()
{
    // In gy_material, "materialCode:nvarchar(50):parent:1" is a parent key column of version 1,
    // while "serialNo:INT::1" has an empty key mark, hence the two colons. A table can have a
    // parent column and no id column, as gy_purchasepricesub and gy_sellpricesub_material do with
    // pid; the key is then that column alone. Types are compared with their case, so NVARCHAR(255)
    // and nvarchar(50) must stay as spelled.
    return {
        {MaterialInfoBrief::tableDefine(), "MaterialInfoBrief", "gy_materialinfo", 3.2,
         "materialCode",
         "materialCode:nvarchar(50):id:1 deptCode:nvarchar(50)::2 useDeptCode:nvarchar(50)::3.3 "
         "identityCode:nvarchar(50)::1 materialName:NVARCHAR(255)::1 "
         "materialName2:NVARCHAR(255)::1 materialName3:NVARCHAR(255)::1 "
         "materialName4:NVARCHAR(255)::1 isColor:BOOLEAN::1 isShelfLife:BOOLEAN::1 "
         "trackingType:INT::1 includeGST:BOOLEAN::1 openPrice:BOOLEAN::1 "
         "allowDiscount:BOOLEAN::1 itemDiscountRate:DOUBLE::1 gstRate:DOUBLE::1 "
         "defaultSalesQty:DOUBLE::1 minAddQty:DOUBLE::3.3 hsUnitRatio:DOUBLE::1 "
         "model:nvarchar(50)::1 materialSortCode:nvarchar(50)::1 "
         "materialSortName:nvarchar(50)::3.3 materialSortTreeCode:nvarchar(50)::1 "
         "shelfLifeDays:INT::1 advCourse:INT::1 stopFlag:BOOLEAN::1 minUnitCode:nvarchar(50)::1 "
         "minUnitName:nvarchar(50)::1 hsUnitCode:nvarchar(50)::1 hsUnitName:nvarchar(50)::3.3 "
         "helpName:nvarchar(50)::1 firstPinYinChar:nvarchar(50)::1 "
         "firstPinYinName:nvarchar(50)::1 fullPinYinName:nvarchar(50)::1 barCode:nvarchar(50)::1 "
         "imagePathUrl:nvarchar(50)::1 consultPurchasePrice:DOUBLE::1 consultSalePrice:DOUBLE::1 "
         "wholeSalePrice:DOUBLE::1 costPrice:DOUBLE::1 showOnPos:BOOLEAN::1 scalable:BOOLEAN::1 "
         "tareWeight:DOUBLE::1 familyPromotionID:INT::1 wholesaleFamilyPromotionID:INT::1 "
         "isDeleted:BOOLEAN::1 allowCustomeName:BOOLEAN::2 unitRoundingUp:BOOLEAN::2.1 "
         "jsonContent:TEXT::3.3 allowRewardPoint:BOOLEAN::3.3 rewardPointsMultiplier:DOUBLE::3.3"},
        {MaterialBrief::tableDefine(), "MaterialBrief", "gy_material", 3, "matInCode, materialCode",
         "matInCode:nvarchar(50):id:1 materialCode:nvarchar(50):parent:1 serialNo:INT::1 "
         "colorCode:nvarchar(50)::1 colorName:nvarchar(50)::1 imagePathUrl:nvarchar(50)::1.1 "
         "stopFlag:BOOLEAN::1.1 jsonContent:TEXT::3.1"},
        {MaterialDimensionsBrief::tableDefine(), "MaterialDimensionsBrief",
         "gy_material_dimensions", 3, "dimensionsType, materialCode",
         "materialCode:nvarchar(50):parent:1 dimensionsType:INT:id:1 length:DOUBLE::1 "
         "width:DOUBLE::1 height:DOUBLE::1 weight:DOUBLE::1 stopFlag:BOOLEAN::1.1"},
        {MaterialInfoAuxSortBrief::tableDefine(), "MaterialInfoAuxSortBrief",
         "gy_materialinfo_auxsort", 3, "pid",
         "pid:BIGINT:id:1 materialCode:nvarchar(50)::1 auxSortCode:nvarchar(50)::1"},
        {MaterialSortBrief::tableDefine(), "MaterialSortBrief", "gy_materialsort", 1.1,
         "materialSortCode",
         "materialSortCode:nvarchar(50):id:1 identityCode:nvarchar(50)::1 "
         "materialSortName:nvarchar(50)::1 materialSortName2:nvarchar(50)::1 "
         "materialSortName3:nvarchar(50)::1 materialSortName4:nvarchar(50)::1 "
         "parentCode:nvarchar(50)::1 treeCode:nvarchar(50)::1 updateAt:nvarchar(50)::1 "
         "deptCode:nvarchar(50)::1.2 isDeleted:BOOLEAN::1.2"},
        {MaterialUnitBrief::tableDefine(), "MaterialUnitBrief", "gy_material_unit", 3,
         "unitCode, materialCode",
         "materialCode:nvarchar(50):parent:1 unitCode:nvarchar(50):id:1 unitName:nvarchar(50)::1 "
         "unitRatio:DOUBLE::1 isHSUnit:BOOLEAN::1 isMinUnit:BOOLEAN::1 isSerialUnit:BOOLEAN::1 "
         "stopFlag:BOOLEAN::1 barCode:nvarchar(50)::1 subModel:nvarchar(50)::1"},
        {MaterialUnitPriceBrief::tableDefine(), "MaterialUnitPriceBrief", "gy_materialunit_price",
         3, "pid",
         "pid:BIGINT:id:1 deptCode:nvarchar(50)::1 unitCode:nvarchar(50)::1 "
         "materialCode:nvarchar(50)::1 matInCode:nvarchar(50)::1.3 "
         "consultPurchasePrice:DOUBLE::1 consultSalePrice:DOUBLE::1 wholeSalePrice:DOUBLE::1 "
         "updateAt:nvarchar(50)::1"},
        {EncodingRelationBrief::tableDefine(), "EncodingRelationBrief", "gy_encoding_relation", 1.2,
         "pid",
         "pid:BIGINT:id:1 relationCode:nvarchar(50)::1 encodingType:INT::1 "
         "materialCode:nvarchar(50)::1 matInCode:nvarchar(50)::1 unitCode:nvarchar(50)::1 "
         "supplierCode:nvarchar(50)::1 deptCode:nvarchar(50)::1 updateAt:nvarchar(50)::1 "
         "stopFlag:BOOLEAN::1.3"},
        {DeptProductSalesChannelBrief::tableDefine(), "DeptProductSalesChannelBrief",
         "gy_dept_product_channel", 1, "relationCode, channelCode",
         "channelCode:nvarchar(50):parent:1 relationCode:nvarchar(50):id:1 "
         "channelIdentityCode:nvarchar(50)::1 relationType:INT::1 stopFlag:BOOLEAN::1 "
         "updateAt:nvarchar(50)::1 showOnDisplay:BOOLEAN::1"},
        {PurchasePriceItemBrief::tableDefine(), "PurchasePriceItemBrief", "gy_purchasepricesub",
         1.1, "pid",
         "pid:BIGINT:parent:1 deptCode:nvarchar(50)::1 supplierCode:nvarchar(50)::1 "
         "materialCode:nvarchar(50)::1 effectStartDate:nvarchar(50)::1 "
         "effectEndDate:nvarchar(50)::1 quantity:DOUBLE::1 priceType:INT::1 roudingType:INT::1 "
         "priceValue:DOUBLE::1 extendValue:DOUBLE::1 keepWhenExceed:BOOLEAN::1 "
         "publishTime:nvarchar(50)::1 invalid:BOOLEAN::1"},
        {SellPriceMainBrief::tableDefine(), "SellPriceMainBrief", "gy_sellpricing_main", 1.5,
         "priceID",
         "priceID:BIGINT:id:1 priceCode:nvarchar(50)::1 pricelistName:nvarchar(50)::1 "
         "deptCode:nvarchar(50)::1 isDefault:BOOLEAN::1 invalid:BOOLEAN::1 priceApply:INT::1.5 "
         "assignType:INT::1.5 priority:INT::1.5 lastUpdateTime:nvarchar(50)::1.5 "
         "isDeleted:BOOLEAN::1.6 updateAt:nvarchar(50)::1"},
        {SellPriceItemBrief::tableDefine(), "SellPriceItemBrief", "gy_sellpricing_sub", 1.5,
         "priceSubID, priceID",
         "priceID:BIGINT:parent:1 priceSubID:BIGINT:id:1 calcType:INT::1 baseOnType:INT::1 "
         "applyOnType:INT::1 baseOnPriceID:INT::1 materialSortCode:nvarchar(50)::1 "
         "auxSortCode:nvarchar(50)::1 materialSortTreeCode:nvarchar(50)::1 "
         "effectStartDate:nvarchar(50)::1 effectEndDate:nvarchar(50)::1 "
         "weekCodes:nvarchar(50)::1.6 quantity:DOUBLE::1 priceType:INT::1 roudingType:INT::1 "
         "sellOperateType:INT::1 priceValue:DOUBLE::1 extendValue:DOUBLE::1 "
         "keepWhenExceed:BOOLEAN::1 publishTime:nvarchar(50)::1 invalid:BOOLEAN::1"},
        {SellPriceItemMaterialBrief::tableDefine(), "SellPriceItemMaterialBrief",
         "gy_sellpricesub_material", 1.4, "pid",
         "pid:BIGINT:parent:1 priceID:BIGINT::1 priceSubID:BIGINT::1 "
         "materialCode:nvarchar(50)::1 matInCode:nvarchar(50)::1 updateAt:nvarchar(50)::1"},
        {FamilyPromotionMainBrief::tableDefine(), "FamilyPromotionMainBrief",
         "gy_familypromotionmain", 1.2, "promotionID",
         "promotionID:BIGINT:id:1 promotionCode:nvarchar(50)::1 promotionName:nvarchar(50)::1 "
         "sellOperateType:INT::1 baseOnType:INT::1 priceType:INT::1 quantity:DOUBLE::1 "
         "priceValue:DOUBLE::1 extendValue:DOUBLE::1 roudingType:INT::1 "
         "keepWhenExceed:BOOLEAN::1 effectStartDate:nvarchar(50)::1 "
         "effectEndDate:nvarchar(50)::1 weekCodes:nvarchar(50)::1.3 invalid:BOOLEAN::1 "
         "remark:nvarchar(50)::1 deptCode:nvarchar(50)::1 publishTime:nvarchar(50)::1 "
         "updateAt:nvarchar(50)::1 isDeleted:BOOLEAN::1.3"},
        {ProductPromotionMainDTO::tableDefine(), "ProductPromotionMainDTO",
         "gy_product_promotionmain", 1, "promotionMainID",
         "promotionMainID:INT:id:1 sellOperateType:INT::1 deptCode:nvarchar(50)::1 "
         "materialCode:nvarchar(50)::1 orderIndex:INT::1 updateAt:nvarchar(50)::1 "
         "isDeleted:BOOLEAN::1.1"},
        {ProductPromotionItemDTO::tableDefine(), "ProductPromotionItemDTO",
         "gy_product_promotionsub", 1.1, "promotionSubID, promotionMainID",
         "promotionMainID:INT:parent:1 promotionSubID:INT:id:1 calcType:INT::1 priceType:INT::1 "
         "quantity:DOUBLE::1 priceValue:DOUBLE::1 extendValue:DOUBLE::1 roudingType:INT::1 "
         "keepWhenExceed:INT::1 effectStartDate:nvarchar(50)::1 effectEndDate:nvarchar(50)::1 "
         "weekCodes:nvarchar(50)::1.2 matInCodes:TEXT::1"},
        {SellPromotionDTO::tableDefine(), "SellPromotionDTO", "gy_sellpromotion", 1.1,
         "sellPromotionID",
         "sellPromotionID:INT:id:1 sellPromotionCode:nvarchar(50)::1 deptCode:nvarchar(50)::1 "
         "sellPromotionName:nvarchar(50)::1 sellOperateType:INT::1 "
         "effectStartDate:nvarchar(50)::1 effectEndDate:nvarchar(50)::1 "
         "weekCodes:nvarchar(50)::1.2 priority:INT::1.3 promotionGroup:INT::1.4 invalid:INT::1 "
         "includeTax:INT::1 remark:nvarchar(50)::1 webSalesEnabled:INT::1 posEnabled:INT::1 "
         "eCommerceEnabled:INT::1 maker:nvarchar(50)::1 makeTime:nvarchar(50)::1 "
         "checker:nvarchar(50)::1 checkTime:nvarchar(50)::1 isDeleted:BOOLEAN::1.4"},
        {SellPromotionConditionRuleDTO::tableDefine(), "SellPromotionConditionRuleDTO",
         "gy_sellpromotion_rule", 1, "buzId",
         "buzId:INT:id:1 sellPromotionID:INT::1 minQuantity:DOUBLE::1 minAmount:DOUBLE::1"},
        {SellPromotionRewardDTO::tableDefine(), "SellPromotionRewardDTO", "gy_sellpromotion_reward",
         1.2, "buzId",
         "buzId:INT:id:1 sellPromotionID:INT::1 rewardType:INT::1 discountOn:INT::1 "
         "discountType:INT::1 priceValue:DOUBLE::1 descriptionOnOrder:nvarchar(50)::1 "
         "multiTimesEnabled:INT::1 maxDiscountAmount:DOUBLE::1 quantityRewarded:DOUBLE::1 "
         "discountRateRewarded:DOUBLE::1"},
        {SellPromotionAmongItemDTO::tableDefine(), "SellPromotionAmongItemDTO",
         "gy_sellpromotion_among", 1.1, "buzId",
         "buzId:INT:id:1 sellPromotionID:INT::1 rewardBuzId:INT::1 conditionRuleBuzId:INT::1 "
         "amongCode:nvarchar(50)::1 amongType:INT::1 isExcluded:INT::1 "
         "identityCode:nvarchar(50)::1 amongName:nvarchar(50)::1"},
    };
}

// Line break and indentation between two index statements inside attachSql. The match is on exact
// text, so indenting those statements in a definition by anything but twelve blanks makes the
// first test fail.
const QString s_indexSeparator = QStringLiteral("\n") + QString(12, QLatin1Char(' '));

// The index statements each table has had all along, before the NOCASE ones.
const std::map<QString, QStringList> s_existingIndexes{
    // Only added ones: the product pull replaces their rows by product.
    {"gy_materialunit_price", {}},
    {"gy_materialinfo_auxsort", {}},
    // Only added ones: the pricing reads take their rows by list or header.
    {"gy_sellpricing_sub", {}},
    {"gy_sellpricesub_material", {}},
    {"gy_product_promotionmain", {}},
    {"gy_product_promotionsub", {}},
    // Only added ones: the promotion reads take their parts by promotion.
    {"gy_sellpromotion_rule", {}},
    {"gy_sellpromotion_reward", {}},
    {"gy_sellpromotion_among", {}},
    {"gy_materialinfo",
     {"CREATE INDEX IF NOT EXISTS ix_materialinfo_identityCode ON gy_materialinfo (materialCode);",
      "CREATE INDEX IF NOT EXISTS ix_materialinfo_barcode ON gy_materialinfo (barCode);"}},
    {"gy_material",
     {"CREATE INDEX IF NOT EXISTS ix_material_materialcode ON gy_material (materialCode);"}},
    {"gy_material_dimensions",
     {"CREATE INDEX IF NOT EXISTS ix_materialdimensions_materialcode ON gy_material_dimensions "
      "(materialCode);",
      "CREATE INDEX IF NOT EXISTS ix_materialdimensions_dimensionsType ON "
      "gy_material_dimensions (dimensionsType);"}},
    {"gy_material_unit",
     {"CREATE INDEX IF NOT EXISTS ix_materialunit_materialcode ON gy_material_unit "
      "(materialCode);",
      "CREATE INDEX IF NOT EXISTS ix_materialunit_barcode ON gy_material_unit (barCode);"}},
    {"gy_encoding_relation",
     {"CREATE INDEX IF NOT EXISTS ix_encodingrelation_relatecode ON gy_encoding_relation "
      "(relationCode);",
      "CREATE INDEX IF NOT EXISTS ix_encodingrelation_materialCode ON gy_encoding_relation "
      "(materialCode);"}},
    {"gy_dept_product_channel",
     {"CREATE INDEX IF NOT EXISTS idx_relationCode_channelcode ON gy_dept_product_channel "
      "(relationCode,channelCode);",
      "CREATE INDEX IF NOT EXISTS idx_relationCode_identitycode ON gy_dept_product_channel "
      "(relationCode,channelIdentityCode);"}},
};

// Flattens the columns into the notation of ProductTableCase::columns. One string comparison then
// covers names, types, key marks, versions and order, and a failure prints both lists in full.
QString signatureOf(const TableDefine &define)
{
    QStringList columns;
    for (const TableColumnDefine &c : define.columns) {
        // The id mark wins if a column has both flags set, so such a column would show up as id
        // and not as parent.
        const QString key = c.isId         ? QStringLiteral("id")
                            : c.isParentId ? QStringLiteral("parent")
                                           : QString();
        // The four-argument arg() fills the places in one pass, so a percent sign inside a value
        // is not taken for a place. QString::number() writes no trailing zeros: version 1 gives
        // "1" and 3.3 gives "3.3", as in the literals.
        columns.append(QStringLiteral("%1:%2:%3:%4")
                           .arg(c.columnId, c.columnType, key, QString::number(c.version)));
    }
    return columns.join(QLatin1Char(' '));
}

// Needs no database. After a failed EXPECT the loop goes on to the next table, while the one
// ASSERT ends the whole test, since the code behind it dereferences attachSql.
TEST(ProductTableDefineTest, DefinitionsHoldTheirColumnsKeysVersionsAndIndexes)
{
    for (const ProductTableCase &c : allTables()) {
        // Adds the table name to failures raised in this pass of the loop; several of the checks
        // would not show which table they belong to.
        SCOPED_TRACE(c.tableName);
        const TableDefine &define = c.define;
        EXPECT_EQ(define.entityKey, QString::fromLatin1(c.recordName).toLower());
        EXPECT_EQ(define.tableName, c.tableName);
        EXPECT_EQ(define.version, c.version);
        EXPECT_EQ(signatureOf(define), c.columns);
        // The brackets on both sides make this the complete key: an extra column, a missing one or
        // another order breaks the match. For gy_material the text looked for is ", primary key
        // (matInCode, materialCode) ", and the blank and line break after the bracket belong to
        // the match too.
        EXPECT_TRUE(define.generateCreateSql().contains(
            QStringLiteral(", primary key (%1) \n").arg(c.keyColumns)));
        // Neither a default order nor a query type on a column is part of these definitions;
        // setting one makes the test fail.
        EXPECT_FALSE(define.defaultOrderBy.has_value());
        for (const TableColumnDefine &column : define.columns)
            EXPECT_FALSE(column.queryType.has_value()) << column.columnId.toStdString();

        // Three cases follow from the map. A table that is not in it, such as gy_materialsort,
        // must have no attachSql. One with an empty list, such as gy_sellpricing_sub, must have
        // attachSql but no fixed text at its front. One with statements, such as gy_material, must
        // begin with exactly those.
        const auto existing = s_existingIndexes.find(define.tableName);
        if (existing == s_existingIndexes.end()) {
            EXPECT_FALSE(define.attachSql.has_value());
            // Leaves before existing is dereferenced below, which an end iterator does not allow.
            continue;
        }
        ASSERT_TRUE(define.attachSql.has_value());
        // The existing statements stay as they are; added ones follow with the same separator.
        const QString own = existing->second.join(s_indexSeparator);
        EXPECT_TRUE(define.attachSql->startsWith(own)) << define.attachSql->toStdString();
        // Cuts by length alone, so the rest is the added part only if the prefix check above held.
        const QString added = define.attachSql->mid(own.size());
        // The separator belongs between statements, not before the first one. For gy_material the
        // added part must start with a line break, twelve blanks and CREATE INDEX; for
        // gy_sellpromotion_rule, which has no earlier statements, directly with CREATE INDEX.
        const QString start = own.isEmpty() ? QStringLiteral("CREATE INDEX")
                                            : s_indexSeparator + QStringLiteral("CREATE INDEX");
        EXPECT_TRUE(added.isEmpty() || added.startsWith(start)) << added.toStdString();
    }
}

// Every create statement and index statement runs in the sqlite3 shell, and
// the lookups that ignore case find their rows through an index.
TEST(ProductTableDefineTest, StatementsRunInSqliteAndCaseFreeLookupsUseAnIndex)
{
    // The directory and the database in it are removed when dir is destroyed, so dir must outlive
    // the sqliteScript() calls. These calls share the one file, which is how tables made by the
    // first are there for the later ones.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("tables.db"));
    QString script;
    for (const ProductTableCase &c : allTables()) {
        // The table comes before its indexes, because SQLite refuses an index on a table that does
        // not exist.
        script += c.define.generateCreateSql() + QStringLiteral(";\n");
        // A missing attachSql becomes an empty text, and splitting that gives one empty piece,
        // which the trim check drops, as it does the empty rest behind a last semicolon. Cutting
        // here relies on no index statement containing a semicolon of its own, for instance in a
        // quoted literal.
        for (const QString &piece : c.define.attachSql.value_or(QString()).split(';')) {
            if (!piece.trimmed().isEmpty())
                script += piece.trimmed() + QStringLiteral(";\n");
        }
    }
    // The exit code is an ASSERT, as plans read from a half-built database would say nothing
    // useful. Error output is checked as well, so a message printed by a run that still ends with
    // zero fails the test too.
    const SqliteScriptResult created = sqliteScript(file, script);
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    EXPECT_TRUE(created.err.isEmpty()) << created.err.toStdString();

    const SqliteScriptResult tables =
        sqliteScript(file, "SELECT count(*) FROM sqlite_master WHERE type = 'table';\n");
    // The count falls short of the list if a definition leaves no table behind or two of them
    // share a table name.
    EXPECT_EQ(tables.out.trimmed(), QString::number(allTables().size()));

    // SQLite can use an index for an equality only if the index has the collation of the
    // comparison. A plain index takes the column's collation, BINARY by default, so COLLATE NOCASE
    // in the condition rules it out and the plan has to name the _nocase one. CREATE INDEX IF NOT
    // EXISTS passes silently when the name is taken, so the script's success alone would not show
    // that these indexes are in place.
    const struct {
        const char *lookup;
        const char *index;
    } lookups[] = {
        {"SELECT materialCode FROM gy_materialinfo WHERE barCode = 'ab12' COLLATE NOCASE",
         "ix_materialinfo_barcode_nocase"},
        {"SELECT materialCode FROM gy_materialinfo WHERE identityCode = 'ab12' COLLATE NOCASE",
         "ix_materialinfo_identitycode_nocase"},
        {"SELECT materialCode FROM gy_material_unit WHERE barCode = 'ab12' COLLATE NOCASE",
         "ix_materialunit_barcode_nocase"},
        {"SELECT materialCode FROM gy_encoding_relation WHERE relationCode = 'ab12' COLLATE "
         "NOCASE",
         "ix_encodingrelation_relatecode_nocase"},
    };
    for (const auto &l : lookups) {
        // EXPLAIN QUERY PLAN reports the plan without running the query, so empty tables are
        // enough.
        const SqliteScriptResult plan =
            sqliteScript(file, QStringLiteral("EXPLAIN QUERY PLAN %1;\n").arg(l.lookup));
        // A plan line reads like "SEARCH gy_material_unit USING INDEX
        // ix_materialunit_barcode_nocase (barCode=?)". The blank after the name keeps a longer
        // index name with the same beginning from matching.
        EXPECT_TRUE(plan.out.contains(QStringLiteral("INDEX %1 ").arg(l.index)))
            << l.lookup << "\n"
            << plan.out.toStdString();
        // Needed beside the name check: SQLite also writes "SCAN ... USING INDEX" when it walks a
        // whole index, and that line would satisfy the check above.
        EXPECT_FALSE(plan.out.contains("SCAN")) << plan.out.toStdString();
    }
}

} // namespace
