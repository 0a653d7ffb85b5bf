/*
 * Fills SQLite product catalogues from a seed, so that a shape gives the same data again, and
 * picks codes to look up in them. ensure keeps a file whose stored shape text matches; otherwise
 * it deletes the file, creates and fills the product tables, adds prices and promotions for a
 * sales shape, records the table versions and writes the shape text near the end. Codes and prices
 * are computed from an index alone, so samples can name stored rows without opening the file. The
 * product rows, the sales rules and the samples draw from separate random streams, so that a
 * change in one leaves the others as they were.
 */
#include "support/catalogue_generator.h"

#include "data/products/dept_product_sales_channel_brief.h"
#include "data/products/encoding_relation_brief.h"
#include "data/products/material_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_sort_brief.h"
#include "data/products/material_unit_brief.h"
#include "data/application/database/data_base_init_service.h"
#include "data/basic/customer_brief.h"
#include "data/common/db_version.h"
#include "data/basic/ware_house_brief.h"
#include "data/products/family_promotion_main_brief.h"
#include "data/products/material_unit_price_brief.h"
#include "data/products/product_among_dto.h"
#include "data/products/product_promotion_dto.h"
#include "data/products/sell_price_item_brief.h"
#include "data/products/sell_price_item_material_brief.h"
#include "data/products/sell_price_main_brief.h"
#include "data/products/sell_promotion_dto.h"

#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include "support/sqlite_fill.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace CatalogueGenerator {

namespace {

// Raised when the generator's scheme changes, so old files are rebuilt.
// 2: the lookup file records its tables' versions, so the data layer keeps them.
constexpr int s_generatorVersion = 2;
// The sales layer's own scheme.
constexpr int s_salesVersion = 3;
// The 1,000 rules are dealt out in turn over the 20 lists, 50 to a list.
constexpr int s_priceLists = 20;
constexpr int s_priceRules = 1000;
// The families take products 0 to 1999 and the product promotions 3000 to 4999, so a sales shape
// needs at least 5,000 products for all of these rows to meet a stored product.
constexpr int s_families = 200;
constexpr int s_familySize = 10;
constexpr int s_productPromotions = 2000;
constexpr int s_sellPromotions = 500;
// Serves as the publish time of rules and families and as the check time of sell promotions.
const char *const s_published = "2024-01-01T00:00:00";
// samples draws from this same range, so the further codes it returns are among those that fill
// writes.
constexpr int s_furtherCodes = 100000;
constexpr int s_categories = 3000;

using BenchSqlite::exec;
using BenchSqlite::fail;
using BenchSqlite::Inserter;

// The text that decides whether a file is kept. A sales shape gets " sales v3" at its end, so
// raising s_salesVersion rebuilds sales files and leaves plain ones alone, while raising
// s_generatorVersion rebuilds both kinds.
QString metaText(const Shape &shape)
{
    const QString text = BenchSqlite::shapeText(s_generatorVersion, shape.seed, shape.products);
    return shape.sales ? text + QStringLiteral(" sales v%1").arg(s_salesVersion) : text;
}

bool holds(const QString &path, const Shape &shape)
{
    return BenchSqlite::holds(path, metaText(shape));
}

// Product 42 is "M0000042". The single letter before the number matters: the department price
// query cuts it off with substr to get the index back.
QString materialCode(int i)
{
    return QStringLiteral("M%1").arg(i, 7, 10, QLatin1Char('0'));
}

// Every seventh product's code is stored in mixed case.
bool mixedCase(int i)
{
    return i % 7 == 0;
}
// Product 14 gives "Ab0000014" and product 15 "ID0000015". samples asks for the first kind in
// capitals, which differs from the stored spelling.
QString identityCode(int i)
{
    return (mixedCase(i) ? QStringLiteral("Ab%1") : QStringLiteral("ID%1"))
        .arg(i, 7, 10, QLatin1Char('0'));
}

// Every fifth product has a barcode of its own.
bool ownBarCode(int i)
{
    return i % 5 == 0;
}
// Twelve digits after the letter, so product 5 has "P000000000005" and cannot clash with the
// all-digit unit barcodes.
QString productBarCode(int i)
{
    return QStringLiteral("P%1").arg(i, 12, 10, QLatin1Char('0'));
}

// Unit n of the whole file; every hundredth is stored with a leading "0".
QString unitBarCode(qint64 n)
{
    // Unit 300 becomes "0100000000300" and unit 301 "2000000000301", both 13 characters long.
    // samples cuts the zero off the first kind to get its twelve-digit codes.
    if (n % 100 == 0)
        return QStringLiteral("0%1").arg(100000000000LL + n, 12, 10, QLatin1Char('0'));
    return QString::number(2000000000000LL + n);
}

QString furtherCode(int k)
{
    return QStringLiteral("X%1").arg(k, 8, 10, QLatin1Char('0'));
}

// Used both to create the tables and to record their versions in a plain file, so a table added
// here gets both. It has to be added to salesTableDefines as well, for the sales files.
std::vector<TableDefine> lookupTableDefines()
{
    return {MaterialInfoBrief::tableDefine(), MaterialUnitBrief::tableDefine(),
            MaterialBrief::tableDefine(),     EncodingRelationBrief::tableDefine(),
            MaterialSortBrief::tableDefine(), DeptProductSalesChannelBrief::tableDefine()};
}

void createTables(sqlite3 *db)
{
    for (const TableDefine &define : lookupTableDefines()) {
        exec(db, define.generateCreateSql());
        // attachSql may hold several statements, which run one by one; the blank piece after a
        // final semicolon, or from a define without the text, is skipped. The split knows nothing
        // of SQL, so a statement must not contain a semicolon of its own.
        for (const QString &index : define.attachSql.value_or(QString()).split(u';'))
            if (!index.trimmed().isEmpty())
                exec(db, index);
    }
    // Created for plain and sales files alike, as ensure writes the shape text into it in both
    // cases.
    exec(db, QStringLiteral("CREATE TABLE bench_meta (key TEXT PRIMARY KEY, value TEXT)"));
}

// One random stream feeds the whole function, so the order of the draws is part of the data: an
// added, dropped or moved draw changes the rows after it and calls for a higher
// s_generatorVersion. The shape must have at least one product, or the product range is empty.
void fill(sqlite3 *db, const Shape &shape)
{
    std::mt19937_64 random(shape.seed);
    std::uniform_int_distribution<int> unitCount(1, 3);
    std::uniform_int_distribution<int> variantCount(2, 4);
    std::uniform_int_distribution<int> category(0, s_categories - 1);
    std::uniform_int_distribution<int> product(0, shape.products - 1);
    std::bernoulli_distribution withVariants(0.1);

    // Indexed by unit number. The arrays hold as many entries as unitCount and variantCount can
    // draw at most, three units and four colours, so a wider range needs longer arrays.
    static const char *const unitCodes[] = {"EA", "BOX", "CASE"};
    static const int unitRatios[] = {1, 6, 24};
    static const char *const colours[] = {"Black", "Blue", "Green", "Red"};

    // Values go in by position: the chained calls further down must follow this column list
    // exactly, with one call per column before row().
    Inserter products(db, QStringLiteral("gy_materialinfo"),
                      {"materialCode",    "identityCode", "barCode",          "materialName",
                       "materialName2",   "gstRate",      "includeGST",       "openPrice",
                       "allowDiscount",   "isShelfLife",  "trackingType",     "itemDiscountRate",
                       "defaultSalesQty", "isColor",      "allowCustomeName", "hsUnitCode",
                       "hsUnitRatio",     "stopFlag",     "isDeleted",        "useDeptCode",
                       "materialSortCode"});
    Inserter units(db, QStringLiteral("gy_material_unit"),
                   {"materialCode", "unitCode", "unitName", "unitRatio", "barCode"});
    Inserter variants(db, QStringLiteral("gy_material"),
                      {"matInCode", "materialCode", "colorCode", "colorName"});
    Inserter channels(db, QStringLiteral("gy_dept_product_channel"),
                      {"relationCode", "channelCode", "relationType", "stopFlag"});
    Inserter codes(db, QStringLiteral("gy_encoding_relation"),
                   {"pid", "relationCode", "materialCode", "unitCode", "deptCode", "stopFlag"});
    Inserter sorts(db, QStringLiteral("gy_materialsort"), {"materialSortCode", "materialSortName"});

    // An open transaction spares the inserts a commit of their own, which would dominate the
    // filling time.
    exec(db, QStringLiteral("BEGIN"));
    for (int c = 0; c < s_categories; ++c)
        sorts.text(QStringLiteral("S%1").arg(c, 4, 10, QLatin1Char('0')))
            .text(QStringLiteral("Category %1").arg(c))
            .row();
    // Runs on across products, so unit barcodes are unique and their numbers have no gaps, which
    // samples counts on.
    qint64 unitNumber = 0;
    for (int i = 0; i < shape.products; ++i) {
        const bool coloured = withVariants(random);
        products.text(materialCode(i)).text(identityCode(i));
        // The other four in five store NULL, so for them a lookup by the product's own barcode
        // finds nothing.
        if (ownBarCode(i))
            products.text(productBarCode(i));
        else
            products.null();
        products.text(QStringLiteral("Product %1").arg(i))
            .text(QStringLiteral("Item %1").arg(i))
            .real(10)
            .integer(1)
            .integer(0)
            .integer(1)
            .integer(0)
            .integer(0)
            .real(0)
            .real(1)
            .integer(coloured ? 1 : 0)
            .integer(0)
            .text(QStringLiteral("EA"))
            .real(1)
            .integer(0)
            .integer(0)
            .text(s_deptCode)
            .text(QStringLiteral("S%1").arg(category(random), 4, 10, QLatin1Char('0')))
            .row();
        // Units are taken from the start of the arrays, so each product has "EA"; a draw of 2 adds
        // "BOX" with ratio 6 and a draw of 3 also "CASE" with ratio 24.
        const int unitsHere = unitCount(random);
        for (int u = 0; u < unitsHere; ++u)
            units.text(materialCode(i))
                .text(QString::fromLatin1(unitCodes[u]))
                .text(QString::fromLatin1(unitCodes[u]).toLower())
                .real(unitRatios[u])
                .text(unitBarCode(unitNumber++))
                .row();
        if (coloured) {
            // Product 42 with two variants gets "M0000042-C0" in Black and "M0000042-C1" in Blue.
            // Products without colours get no variant here; the sales part adds one for them.
            const int variantsHere = variantCount(random);
            for (int v = 0; v < variantsHere; ++v)
                variants.text(materialCode(i) + QStringLiteral("-C%1").arg(v))
                    .text(materialCode(i))
                    .text(QStringLiteral("C%1").arg(v))
                    .text(QString::fromLatin1(colours[v]))
                    .row();
        }
        channels.text(materialCode(i)).text(s_channelCode).integer(2).integer(0).row();
        // Commits after products 99999, 199999 and so on, so that the write-ahead log can be
        // checkpointed between batches instead of growing with the whole catalogue. A new
        // transaction opens at once, and the commit at the end of the function closes the last
        // one.
        if (i % 100000 == 99999) {
            exec(db, QStringLiteral("COMMIT"));
            exec(db, QStringLiteral("BEGIN"));
        }
    }
    // Half of the further codes for the department, half for all.
    for (int k = 0; k < s_furtherCodes; ++k) {
        // The product is drawn at random, so one product may have several further codes and
        // another none. The unit code stays NULL.
        codes.integer(k + 1).text(furtherCode(k)).text(materialCode(product(random))).null();
        if (k % 2 == 0)
            codes.text(s_deptCode);
        else
            codes.null();
        codes.integer(0).row();
    }
    exec(db, QStringLiteral("COMMIT"));
}


// Must give the same text as the category codes written by fill, such as "S0042", or the rules and
// promotions would point at categories that do not exist.
QString categoryCode(int c)
{
    return QStringLiteral("S%1").arg(c, 4, 10, QLatin1Char('0'));
}

// The data layer rebuilds, empty, a table it holds no version row for at
// its define's version; the sales file records its tables as current.
void recordVersions(sqlite3 *db, const std::vector<TableDefine> &defines)
{
    exec(db, DbVersion::tableDefine().generateCreateSql());
    Inserter versions(db, DbVersion::tableName(), {"id", "version"});
    // The layout row goes into the same table as the table versions, under an id of its own.
    versions.text(DataBaseInitService::s_layoutRowId).real(DataBaseInitService::s_layoutVersion).row();
    for (const TableDefine &define : defines)
        versions.text(define.tableName).real(define.version).row();
}


// Creates the 13 tables that a sales file has beyond the six from createTables. A table added here
// must also go into salesTableDefines, or it gets no version row and the data layer would start it
// empty.
void createSalesTables(sqlite3 *db)
{
    for (const TableDefine &define :
         {MaterialUnitPriceBrief::tableDefine(), SellPriceMainBrief::tableDefine(),
          SellPriceItemBrief::tableDefine(), SellPriceItemMaterialBrief::tableDefine(),
          FamilyPromotionMainBrief::tableDefine(), ProductPromotionMainDTO::tableDefine(),
          ProductPromotionItemDTO::tableDefine(), CustomerBrief::tableDefine(),
          WareHouseBrief::tableDefine(), SellPromotionDTO::tableDefine(),
          SellPromotionConditionRuleDTO::tableDefine(), SellPromotionRewardDTO::tableDefine(),
          SellPromotionAmongItemDTO::tableDefine()}) {
        exec(db, define.generateCreateSql());
        for (const QString &index : define.attachSql.value_or(QString()).split(u';'))
            if (!index.trimmed().isEmpty())
                exec(db, index);
    }
}

// Prices on every product and unit, department prices on a tenth, the
// families and the walk-in customer and warehouse; its own random stream, so
// that the products' rows stay those of the plain file.
void fillSalesPrices(sqlite3 *db, const Shape &shape)
{
    // Carries the prices computed in C++ into SQL, so that the statements below can set products
    // and units in bulk through a join. Being a temporary table, it does not end up in the
    // catalogue file.
    exec(db, QStringLiteral("CREATE TEMP TABLE bench_price (materialCode TEXT PRIMARY KEY, price REAL)"));
    {
        // The block ends the inserter's life before the table is read and dropped.
        Inserter prices(db, QStringLiteral("bench_price"), {"materialCode", "price"});
        for (int i = 0; i < shape.products; ++i)
            prices.text(materialCode(i)).real(salesPrice(i)).row();
    }
    // Product 1 costs 29.69, which gives a wholesale price of 26.721 and a cost price of 17.814.
    exec(db, QStringLiteral(
                 "UPDATE gy_materialinfo SET consultSalePrice = p.price, wholeSalePrice = p.price * 0.9, "
                 "costPrice = p.price * 0.6 FROM bench_price p WHERE p.materialCode = gy_materialinfo.materialCode"));
    const QString units = MaterialUnitPriceBrief::tableName();
    // A unit's price is the product's price times the unit ratio: a "BOX" of product 5 is 46.45 *
    // 6 = 278.70, and 264.765 in the department rows added next. The pid is the unit's rowid here
    // and 100,000,000 more for the department rows, so the two sets stay apart while there are
    // fewer unit rows than that.
    exec(db, QStringLiteral("INSERT INTO %1 (pid, deptCode, unitCode, materialCode, consultSalePrice, "
                            "wholeSalePrice) SELECT u.rowid, NULL, u.unitCode, u.materialCode, "
                            "p.price * u.unitRatio, p.price * u.unitRatio * 0.9 FROM gy_material_unit u "
                            "JOIN bench_price p ON p.materialCode = u.materialCode")
                 .arg(units));
    // Every tenth product has a department price, a little lower.
    exec(db, QStringLiteral("INSERT INTO %1 (pid, deptCode, unitCode, materialCode, consultSalePrice, "
                            "wholeSalePrice) SELECT 100000000 + u.rowid, '%2', u.unitCode, u.materialCode, "
                            "p.price * u.unitRatio * 0.95, p.price * u.unitRatio * 0.85 FROM "
                            "gy_material_unit u JOIN bench_price p ON p.materialCode = u.materialCode "
                            "WHERE CAST(substr(u.materialCode, 2) AS INTEGER) % 10 = 5")
                 .arg(units, s_deptCode));
    exec(db, QStringLiteral("DROP TABLE bench_price"));
    // A product sells as one of its variants: the plain ones get theirs.
    exec(db, QStringLiteral("INSERT INTO gy_material (matInCode, materialCode) SELECT materialCode || '-V', "
                            "materialCode FROM gy_materialinfo WHERE isColor = 0"));
    // Products 0..1999: 200 families of ten.
    for (int f = 0; f < s_families; ++f)
        exec(db, QStringLiteral("UPDATE gy_materialinfo SET familyPromotionID = %1 WHERE materialCode "
                                "IN (%2)")
                     .arg(f + 1)
                     .arg([f] {
                         // Members lie 200 apart: family 0 takes products 0, 200, 400 up to 1800,
                         // family 199 takes 199 up to 1999. No product falls into two families,
                         // and the stored ID f + 1 matches the IDs 1 to 200 that fillSalesRules
                         // writes.
                         QStringList codes;
                         for (int m = 0; m < s_familySize; ++m)
                             codes.append(QLatin1Char('\'') + materialCode(f + m * s_families) +
                                          QLatin1Char('\''));
                         return codes.join(u',');
                     }()));

    // The customer and the warehouse are one row each, under the codes that the generator's users
    // share as constants.
    Inserter customers(db, CustomerBrief::tableName(), {"clientCusID", "cusCode", "cusName", "identityCode"});
    customers.text(QStringLiteral("c-walk-in")).text(s_walkInCode).text(QStringLiteral("Walk-in"))
        .text(QStringLiteral("POS-DEFAULT-USER")).row();
    Inserter warehouses(db, WareHouseBrief::tableName(), {"wareHouseCode", "identityCode", "wareHouseName", "deptCode"});
    warehouses.text(s_warehouseCode).text(s_warehouseCode).text(QStringLiteral("Shop floor")).text(s_deptCode).row();
}

// Needs the categories and products that fill wrote, as its rows refer to them by code. Its ID
// ranges are fixed by the constants at the top of the file, whatever the number of products.
void fillSalesRules(sqlite3 *db, const Shape &shape)
{
    std::mt19937_64 random(shape.seed + 2);
    // Takes the plain remainder rather than a standard distribution, whose results may differ
    // between standard libraries; n must be above zero. In the chained rows below, the draws
    // happen from left to right, so reordering columns changes the data.
    const auto below = [&random](int n) { return int(random() % quint64(n)); };

    Inserter lists(db, SellPriceMainBrief::tableName(),
                   {"priceID", "priceCode", "pricelistName", "deptCode", "isDefault", "invalid",
                    "priceApply", "assignType", "priority", "isDeleted"});
    // List 1 is the default. Lists 3 to 9 have priceApply 1, lists 7 and 8 also assignType 1, and
    // the priority equals the ID, so no two lists tie.
    for (int id = 1; id <= s_priceLists; ++id)
        lists.integer(id).text(QStringLiteral("PL%1").arg(id)).text(QStringLiteral("List %1").arg(id))
            .null().integer(id == 1 ? 1 : 0).integer(0).integer(id >= 3 && id <= 9 ? 1 : 0)
            .integer(id >= 7 && id <= 8 ? 1 : 0).integer(id).integer(0).row();
    Inserter rules(db, SellPriceItemBrief::tableName(),
                   {"priceID", "priceSubID", "applyOnType", "baseOnType", "materialSortCode",
                    "effectStartDate", "effectEndDate", "quantity", "priceType", "roudingType",
                    "sellOperateType", "priceValue", "extendValue", "keepWhenExceed", "publishTime",
                    "invalid"});
    Inserter named(db, SellPriceItemMaterialBrief::tableName(), {"pid", "priceID", "priceSubID", "materialCode"});
    qint64 namedPid = 1;
    for (int line = 0; line < s_priceRules; ++line) {
        const int list = line % s_priceLists + 1;
        const qint64 sub = 1000 + line;
        // Six in ten name three... five products, the rest a category.
        const bool byProduct = line % 10 < 6;
        const int priceType = below(2) + 1;
        // applyOnType 7 goes with products named in a table of their own, 3 with a category code
        // in the rule itself. The category column must still be filled for a product rule, hence
        // the NULL.
        rules.integer(list).integer(sub).integer(byProduct ? 7 : 3).integer(0);
        byProduct ? rules.null() : rules.text(categoryCode(below(s_categories)));
        // The minimum quantity is 1 to 4. Price type 1 draws a value from 1.00 to 9.99, type 2 a
        // whole number from 5 to 34.
        rules.text(QStringLiteral("2024-01-01")).text(QStringLiteral("2099-12-31"))
            .real(below(4) + 1).integer(priceType).integer(below(3)).integer(1)
            .real(priceType == 1 ? 1 + below(900) / 100.0 : 5 + below(30)).real(0.0)
            .integer(below(2)).text(QString::fromLatin1(s_published)).integer(0).row();
        // The five draws are independent, so a rule may name the same product twice; namedPid
        // still gives each row a pid of its own.
        if (byProduct)
            for (int p = 0; p < 5; ++p)
                named.integer(namedPid++).integer(list).integer(sub)
                    .text(materialCode(below(shape.products))).row();
    }

    Inserter families(db, FamilyPromotionMainBrief::tableName(),
                      {"promotionID", "promotionCode", "sellOperateType", "baseOnType", "priceType",
                       "quantity", "priceValue", "extendValue", "roudingType", "keepWhenExceed",
                       "invalid", "publishTime", "isDeleted"});
    for (int id = 1; id <= s_families; ++id) {
        // Every third family has type 1 with the value 2.50, the others type 2 with 9.99; all of
        // them ask for three pieces.
        const int priceType = id % 3 == 0 ? 1 : 2;
        families.integer(id).text(QStringLiteral("FAM%1").arg(id)).integer(1).integer(0)
            .integer(priceType).real(3).real(priceType == 2 ? 9.99 : 2.50).real(0.0).integer(0)
            .integer(0).integer(0).text(QString::fromLatin1(s_published)).integer(0).row();
    }

    Inserter headers(db, ProductPromotionMainDTO::tableName(),
                     {"promotionMainID", "sellOperateType", "deptCode", "materialCode", "isDeleted"});
    Inserter tiers(db, ProductPromotionItemDTO::tableName(),
                   {"promotionMainID", "promotionSubID", "priceType", "quantity", "priceValue",
                    "extendValue", "roudingType", "keepWhenExceed", "effectStartDate", "effectEndDate"});
    qint64 tierId = 1;
    for (int i = 0; i < s_productPromotions; ++i) {
        const int id = i + 1;
        headers.integer(id).integer(1);
        // Every fourth promotion belongs to the department and the rest have no department code.
        i % 4 == 0 ? headers.text(s_deptCode) : headers.null();
        // Starts at product 3000, past the last family member at 1999, so a product has a family
        // promotion or one of these, not both.
        headers.text(materialCode(3000 + i)).integer(0).row();
        // One to three tiers, by i % 3. With i = 2 they are 1.99 from one piece, 10.00 from four
        // and 15.00 from seven, the first of type 1 and the others of type 2.
        for (int t = 0; t <= i % 3; ++t)
            tiers.integer(id).integer(tierId++).integer(t == 0 ? 1 : 2).real(1 + t * 3)
                .real(t == 0 ? 1.99 : 5.00 * (t + 1)).real(0.0).integer(0).integer(0)
                .text(QStringLiteral("2024-01-01")).text(QStringLiteral("2099-12-31")).row();
    }

    // Sell promotions over the 3,000 categories: a condition of two or more
    // pieces, a percentage off or a free piece.
    Inserter promotions(db, SellPromotionDTO::tableName(),
                        {"sellPromotionID", "sellPromotionCode", "deptCode", "sellPromotionName",
                         "sellOperateType", "effectStartDate", "effectEndDate", "priority",
                         "promotionGroup", "invalid", "includeTax", "posEnabled", "checkTime", "isDeleted"});
    Inserter conditions(db, SellPromotionConditionRuleDTO::tableName(),
                        {"buzId", "sellPromotionID", "minQuantity", "minAmount"});
    Inserter rewards(db, SellPromotionRewardDTO::tableName(),
                     {"buzId", "sellPromotionID", "rewardType", "discountOn", "discountType", "priceValue",
                      "descriptionOnOrder", "multiTimesEnabled", "quantityRewarded", "discountRateRewarded"});
    Inserter scopes(db, SellPromotionAmongItemDTO::tableName(),
                    {"buzId", "sellPromotionID", "conditionRuleBuzId", "rewardBuzId", "amongCode",
                     "amongType", "isExcluded"});
    // Conditions and rewards share this counter, so their IDs never coincide: promotion 1 gets 1
    // and 2, promotion 2 gets 3 and 4.
    qint64 partId = 1;
    qint64 scopeId = 1;
    for (int id = 1; id <= s_sellPromotions; ++id) {
        promotions.integer(id).text(QStringLiteral("SP%1").arg(id, 4, 10, QLatin1Char('0')));
        // Odd IDs belong to the department, even ones have no department code.
        id % 2 ? promotions.text(s_deptCode) : promotions.null();
        promotions.text(QStringLiteral("Promotion %1").arg(id)).integer(1)
            .text(QStringLiteral("2024-01-01")).text(QStringLiteral("2099-12-31")).integer(1 + below(5))
            .integer(id % 10).integer(0).integer(below(2)).integer(1).text(QString::fromLatin1(s_published))
            .integer(0).row();
        const qint64 rule = partId++;
        const qint64 reward = partId++;
        conditions.integer(rule).integer(id).real(2 + below(3)).null().row();
        // IDs 3, 4 and 5 give types 1, 2 and 3. Type 1 takes a value from 5 to 34 off; type 2
        // rewards one piece at a rate of 100 and type 3 one piece at 50.
        const int type = 1 + id % 3;
        rewards.integer(reward).integer(id).integer(type);
        // Both branches fill three columns, and both branches of the later choice fill two; they
        // must keep matching, or the following values slide into the wrong columns.
        type == 1 ? rewards.integer(1).integer(2).real(5 + below(30)) : rewards.null().null().null();
        rewards.text(QStringLiteral("Reward %1").arg(reward)).integer(0);
        type == 1 ? rewards.null().null() : rewards.real(1).real(type == 2 ? 100 : 50);
        rewards.row();
        const int categories = 1 + below(3);
        for (int c = 0; c < categories; ++c) {
            // Promotions start six categories apart and use at most three, so none share one:
            // promotion 1 starts at 6, promotion 499 at 2994, and promotion 500 wraps round to 0.
            // More than 500 promotions, or fewer categories, would make them overlap.
            const QString code = categoryCode((id * 6 + c) % s_categories);
            // A category is entered twice, once under the condition and once under the reward, so
            // the pieces that trigger a promotion and those it rewards come from the same
            // categories.
            scopes.integer(scopeId++).integer(id).integer(rule).null().text(code).integer(3).integer(0).row();
            scopes.integer(scopeId++).integer(id).null().integer(reward).text(code).integer(3).integer(0).row();
        }
    }
}

} // namespace

// Must name each table that createTables and createSalesTables make, since ensure records the
// versions of a sales file from this list.
std::vector<TableDefine> salesTableDefines()
{
    return {MaterialInfoBrief::tableDefine(),      MaterialUnitBrief::tableDefine(),
            MaterialBrief::tableDefine(),          EncodingRelationBrief::tableDefine(),
            MaterialSortBrief::tableDefine(),      DeptProductSalesChannelBrief::tableDefine(),
            MaterialUnitPriceBrief::tableDefine(), SellPriceMainBrief::tableDefine(),
            SellPriceItemBrief::tableDefine(),     SellPriceItemMaterialBrief::tableDefine(),
            FamilyPromotionMainBrief::tableDefine(), ProductPromotionMainDTO::tableDefine(),
            ProductPromotionItemDTO::tableDefine(), CustomerBrief::tableDefine(),
            WareHouseBrief::tableDefine(),         SellPromotionDTO::tableDefine(),
            SellPromotionConditionRuleDTO::tableDefine(), SellPromotionRewardDTO::tableDefine(),
            SellPromotionAmongItemDTO::tableDefine()};
}

// 7919 and 5000 have no common factor, so 5,000 products in a row get 5,000 different prices from
// 0.50 to 50.49 before the pattern repeats. Product 1 gives 0.5 + 2919 / 100 = 29.69. The product
// is widened first because an int would overflow from about 271,000 products on.
double salesPrice(int product)
{
    return 0.5 + double((qint64(product) * 7919) % 5000) / 100.0;
}

void ensure(const QString &path, const Shape &shape)
{
    if (holds(path, shape))
        return;
    // The side files go too: SQLite could otherwise take a log left by the old file for part of
    // the new one.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
    QElapsedTimer timer;
    timer.start();
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        fail(db, "open");
    // The file is rebuilt from the seed when lost, so the fill need not be durable.
    exec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    // Skips waiting for the disk, so a power cut may damage the file.
    exec(db, QStringLiteral("PRAGMA synchronous=OFF"));
    // The data layer's mode from the start, so that it need not copy the
    // whole file once to switch.
    if (shape.sales)
        exec(db, QStringLiteral("PRAGMA auto_vacuum=INCREMENTAL"));
    createTables(db);
    // fill opens and commits its own transactions, and SQLite does not nest them, so it has to run
    // outside the one below.
    fill(db, shape);
    if (shape.sales) {
        exec(db, QStringLiteral("BEGIN"));
        createSalesTables(db);
        // Reads the products and units that fill has committed, and the price table made one step
        // before, so these calls cannot change places.
        fillSalesPrices(db, shape);
        fillSalesRules(db, shape);
        recordVersions(db, salesTableDefines());
        exec(db, QStringLiteral("COMMIT"));
    } else {
        exec(db, QStringLiteral("BEGIN"));
        recordVersions(db, lookupTableDefines());
        exec(db, QStringLiteral("COMMIT"));
    }
    // Written after the data is committed, so a run that breaks off during the filling leaves no
    // shape text that a later call could match.
    exec(db, QStringLiteral("INSERT INTO bench_meta VALUES ('shape', '%1')").arg(metaText(shape)));
    // Gathers statistics for the query planner, which is of use after the rows are in.
    exec(db, QStringLiteral("ANALYZE"));
    // Moves the logged pages into the main file and empties the log, so that readers start without
    // a long log to search.
    exec(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    sqlite3_close_v2(db);
    std::printf("filled %s with %d products in %.1f s\n", path.toUtf8().constData(), shape.products,
                double(timer.elapsed()) / 1000.0);
}

Samples samples(const Shape &shape, int count)
{
    // Units per product average two, so unit numbers below this exist.
    const qint64 units = qint64(shape.products);
    // The shape must be the one given to ensure, as the codes are computed and not looked up. A
    // stream of its own leaves the stored rows untouched by the number of samples. The lists may
    // hold duplicates, and with a count above zero the shape needs at least two products, or the
    // next loop finds no unit to take.
    std::mt19937_64 random(shape.seed + 1);
    std::uniform_int_distribution<int> product(0, shape.products - 1);
    std::uniform_int_distribution<qint64> unit(0, units - 1);
    std::uniform_int_distribution<int> further(0, s_furtherCodes - 1);
    Samples s;
    while (s.unitBarCodes.size() < count) {
        const qint64 n = unit(random);
        // The hundredths, stored with a leading zero, are left to the twelve-digit list at the
        // end.
        if (n % 100 != 0)
            s.unitBarCodes.append(unitBarCode(n));
    }
    while (s.productBarCodes.size() < count) {
        const int i = product(random);
        if (ownBarCode(i))
            s.productBarCodes.append(productBarCode(i));
    }
    while (s.identityCodesOtherCase.size() < count) {
        const int i = product(random);
        // Product 14, stored as "Ab0000014", is asked for as "AB0000014", so it is found by a
        // lookup that ignores case.
        if (mixedCase(i))
            s.identityCodesOtherCase.append(identityCode(i).toUpper());
    }
    while (s.furtherCodes.size() < count)
        s.furtherCodes.append(furtherCode(further(random)));
    // These numbers start at 9000000000000, far above the unit barcodes at 2000000000000 and up,
    // so they match none of the stored codes.
    while (s.misses.size() < count)
        s.misses.append(QString::number(9000000000000LL + unit(random)));
    while (s.twelveDigitCodes.size() < count) {
        // Rounds down to a hundredth, which exists because n itself does: 1234 becomes 1200,
        // stored as "0100000001200" and asked for as "100000001200".
        const qint64 n = unit(random) / 100 * 100;
        s.twelveDigitCodes.append(unitBarCode(n).mid(1));
    }
    return s;
}

} // namespace CatalogueGenerator
