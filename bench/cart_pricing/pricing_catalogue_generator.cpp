/*
 * Fills a SQLite file with a repeatable shop and builds carts that fit it. Unless the file already
 * carries the wanted shape, ensure runs createTables, fillProducts, fillPricing and the promotion
 * generator in one transaction and stores the shape text last. One random engine passes from
 * fillProducts to fillPricing, so an added or removed draw shifts the drawn values after it. cart
 * writes nothing: it works out codes, cartons and family members by the formulas the fill used, so
 * the two must change together.
 */
#include "pricing_catalogue_generator.h"
#include "promotion_catalogue_generator.h"

#include "data/basic/customer_brief.h"
#include "data/products/family_promotion_main_brief.h"
#include "data/products/material_brief.h"
#include "data/products/material_info_aux_sort_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_sort_brief.h"
#include "data/products/material_unit_price_brief.h"
#include "data/products/product_promotion_dto.h"
#include "data/products/sell_price_item_brief.h"
#include "data/products/sell_price_item_material_brief.h"
#include "data/products/sell_price_main_brief.h"

#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include "support/sqlite_fill.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace PricingCatalogueGenerator {

namespace {

// Raised when the generator's scheme changes, so old files are rebuilt.
constexpr int s_generatorVersion = 2;
// The promotion generator keeps its own copy of this count, so a change here must be made there
// too.
constexpr int s_leafSorts = 400;
constexpr int s_families = 200;
// Families take products 1 to 2000 and product promotions 3001 to 5000, so no product has both. A
// shape needs at least 5000 products for the promoted codes to exist.
constexpr int s_familyProducts = 2000;
constexpr int s_promotedFrom = 3001;
constexpr int s_promotions = 2000;
constexpr int s_customers = 1000;
const char *const s_published = "2024-01-01T00:00:00";

using BenchSqlite::exec;
using BenchSqlite::fail;
using Rows = BenchSqlite::Inserter;

// Version, seed and product count all go into the text, so a change in one of them leads to a new
// fill.
QString metaText(const Shape &shape)
{
    return BenchSqlite::shapeText(s_generatorVersion, shape.seed, shape.products);
}

bool holds(const QString &path, const Shape &shape)
{
    return BenchSqlite::holds(path, metaText(shape));
}

// Pads to six digits: 12 becomes P000012. The code must stay free of dashes, because variants
// append "-V" or "-C0" and the promotion request cuts at the first dash to get the product back.
QString productCode(int i)
{
    return QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
}

// 7919 shares no factor with 400, so 400 products in a row land on 400 different leaves: product 1
// on 319, product 2 on 238. The multiplication fits an int up to product 271181, which bounds the
// size of a shape.
int leafOf(int product)
{
    return (product * 7919) % s_leafSorts;
}

// The carton of a product, or 0: 30 % of them.
int cartonOf(int product)
{
    // The last digit decides whether there is a carton, the remainder by 3 its size: 11 gives 24,
    // 12 gives 6, 13 gives 0. fillProducts writes a CT price exactly where this is not 0, and cart
    // asks here before it orders a CT, so that unit has a price.
    if (product % 10 >= 3)
        return 0;
    static const int sizes[] = {6, 12, 24};
    return sizes[product % 3];
}

// Leaves the tables present and empty, whether or not they existed. It has to precede the fills,
// whose inserters name these tables.
void createTables(sqlite3 *db)
{
    std::vector<TableDefine> defines{
        MaterialInfoBrief::tableDefine(),        MaterialBrief::tableDefine(),
        MaterialSortBrief::tableDefine(),        MaterialInfoAuxSortBrief::tableDefine(),
        MaterialUnitPriceBrief::tableDefine(),   SellPriceMainBrief::tableDefine(),
        SellPriceItemBrief::tableDefine(),       SellPriceItemMaterialBrief::tableDefine(),
        FamilyPromotionMainBrief::tableDefine(), ProductPromotionMainDTO::tableDefine(),
        ProductPromotionItemDTO::tableDefine(),  CustomerBrief::tableDefine()};
    for (const TableDefine &define : PromotionCatalogueGenerator::tableDefines())
        defines.push_back(define);
    for (const TableDefine &define : defines) {
        // The data layer's own set-up made the tables; a file it has not
        // seen yet gets them here.
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?", -1,
                           &stmt, nullptr);
        const QByteArray name = define.tableName.toUtf8();
        sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        const bool exists = sqlite3_step(stmt) == SQLITE_ROW;
        sqlite3_finalize(stmt);
        if (exists)
            exec(db, QStringLiteral("DELETE FROM ") + define.tableName);
        else
            exec(db, define.generateCreateSql());
        // Runs for old and new tables alike. Empty pieces come from a closing semicolon or from no
        // SQL at all. The split ignores quoting, so no single statement may contain a semicolon.
        for (const QString &index : define.attachSql.value_or(QString()).split(QLatin1Char(';')))
            if (!index.trimmed().isEmpty())
                exec(db, index);
    }
}

// Rows are built value by value in the order of the column list and closed with row(). A branch
// must therefore supply a value or null(), or the later columns slip. One price is drawn per
// product; the rest follows from its number.
void fillProducts(sqlite3 *db, const Shape &shape, std::mt19937_64 &random)
{
    Rows sorts(db, MaterialSortBrief::tableName(),
               {"materialSortCode", "materialSortName", "treeCode", "parentCode", "isDeleted"});
    // Three levels: 10 at the top, 90 below them, 400 leaves.
    for (int i = 0; i < 10; ++i)
        sorts.text(QStringLiteral("T%1").arg(i)).text(QStringLiteral("Top %1").arg(i))
            .text(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))).null().integer(0).row();
    for (int i = 0; i < 90; ++i)
        sorts.text(QStringLiteral("M%1").arg(i)).text(QStringLiteral("Mid %1").arg(i))
            .text(QStringLiteral("%1%2").arg(i % 10, 2, 10, QLatin1Char('0')).arg(i, 2, 10, QLatin1Char('0')))
            .text(QStringLiteral("T%1").arg(i % 10)).integer(0).row();
    // A tree code begins with its parent's: leaf 123 has parent M33, coded 0333 under T3's 03, and
    // so gets 0333123.
    for (int i = 0; i < s_leafSorts; ++i)
        sorts.text(QStringLiteral("L%1").arg(i)).text(QStringLiteral("Leaf %1").arg(i))
            .text(QStringLiteral("%1%2%3")
                      .arg((i % 90) % 10, 2, 10, QLatin1Char('0'))
                      .arg(i % 90, 2, 10, QLatin1Char('0'))
                      .arg(i, 3, 10, QLatin1Char('0')))
            .text(QStringLiteral("M%1").arg(i % 90)).integer(0).row();

    Rows products(db, MaterialInfoBrief::tableName(),
                  {"materialCode", "identityCode", "materialName", "materialSortCode", "hsUnitCode",
                   "hsUnitRatio", "consultSalePrice", "wholeSalePrice", "costPrice", "gstRate",
                   "includeGST", "allowDiscount", "familyPromotionID", "stopFlag", "isDeleted"});
    Rows variants(db, MaterialBrief::tableName(), {"matInCode", "materialCode", "colorName", "stopFlag"});
    Rows prices(db, MaterialUnitPriceBrief::tableName(),
                {"pid", "deptCode", "unitCode", "materialCode", "consultSalePrice", "wholeSalePrice"});
    Rows aux(db, MaterialInfoAuxSortBrief::tableName(), {"pid", "materialCode", "auxSortCode"});
    std::uniform_int_distribution<int> cents(50, 5000);
    qint64 pricePid = 1;
    qint64 auxPid = 1;
    for (int i = 1; i <= shape.products; ++i) {
        const QString code = productCode(i);
        const double price = cents(random) / 100.0;
        products.text(code).text(code).text(QStringLiteral("Product %1").arg(i))
            .text(QStringLiteral("L%1").arg(leafOf(i))).text(QStringLiteral("EA")).real(1.0)
            .real(price).real(price * 0.9).real(price * 0.6).real(10.0).integer(1).integer(1);
        // Products 1, 201, 401 and so on up to 1801 share family 1. cart relies on this step of
        // s_families to pick lines of one family.
        if (i <= s_familyProducts)
            products.integer((i - 1) % s_families + 1);
        else
            products.null();
        products.integer(0).integer(0).row();
        variants.text(code + QStringLiteral("-V")).text(code).null().integer(0).row();
        if (i % 10 == 1) {
            for (int c = 0; c < 2 + i % 3; ++c)
                variants.text(code + QStringLiteral("-C%1").arg(c)).text(code)
                    .text(QStringLiteral("Colour %1").arg(c)).integer(0).row();
        }
        prices.integer(pricePid++).null().text(QStringLiteral("EA")).text(code).real(price)
            .real(price * 0.9).row();
        if (i % 10 == 5)
            prices.integer(pricePid++).text(QStringLiteral("D1")).text(QStringLiteral("EA")).text(code)
                .real(price * 0.95).real(price * 0.85).row();
        // Priced per carton, not per piece: at 10.00 a piece, a carton of 12 costs 108.00, or
        // 96.00 wholesale.
        if (const int carton = cartonOf(i))
            prices.integer(pricePid++).null().text(QStringLiteral("CT")).text(code)
                .real(price * carton * 0.9).real(price * carton * 0.8).row();
        // One to three neighbouring codes, wrapping at 9, so a product never gets the same one
        // twice: product 2 has AUX2, AUX3 and AUX4.
        if (i % 5 == 2) {
            for (int a = 0; a <= i % 3; ++a)
                aux.integer(auxPid++).text(code).text(QStringLiteral("AUX%1").arg((i + a) % 9)).row();
        }
    }
}

// Takes the engine as fillProducts left it, so the rules depend on the product count as well as on
// the seed.
void fillPricing(sqlite3 *db, const Shape &shape, std::mt19937_64 &random)
{
    Rows lists(db, SellPriceMainBrief::tableName(),
               {"priceID", "priceCode", "pricelistName", "deptCode", "isDefault", "invalid",
                "priceApply", "assignType", "priority", "isDeleted"});
    // 1 default, 2 the order's, 3-6 customers' promotion lists, 7-8 generic
    // for everyone, 9 generic for members, 10 <- 11 <- 12 a based-on chain,
    // 13-20 other ordinary lists.
    for (int id = 1; id <= 20; ++id) {
        const bool promotion = id >= 3 && id <= 9;
        lists.integer(id).text(QStringLiteral("PL%1").arg(id)).text(QStringLiteral("List %1").arg(id));
        if (id == 13)
            lists.text(QStringLiteral("D1"));
        else
            lists.null();
        lists.integer(id == 1 ? 1 : 0).integer(0).integer(promotion ? 1 : 0)
            .integer(id == 9 ? 3 : (id >= 7 ? 1 : 0)).integer(id).integer(0).row();
    }
    Rows rules(db, SellPriceItemBrief::tableName(),
               {"priceID", "priceSubID", "applyOnType", "baseOnType", "baseOnPriceID",
                "materialSortCode", "auxSortCode", "materialSortTreeCode", "effectStartDate",
                "effectEndDate", "weekCodes", "quantity", "priceType", "roudingType",
                "sellOperateType", "priceValue", "extendValue", "keepWhenExceed", "publishTime",
                "invalid"});
    Rows named(db, SellPriceItemMaterialBrief::tableName(),
               {"pid", "priceID", "priceSubID", "materialCode"});
    std::uniform_int_distribution<int> any(0, 1 << 20);
    qint64 namedPid = 1;
    // Deals 50 rules to each of the 20 lists. sub runs on across the lists, so it is unique even
    // without the list id.
    for (int line = 0; line < 1000; ++line) {
        const int list = line % 20 + 1;
        const qint64 sub = 1000 + line;
        const int kind = any(random) % 10;
        const int priceType = any(random) % 5 + 1;
        // The chain's lists and some of the order list's rules are based on the next list.
        const bool basedOn = (list == 11 || list == 12 || (list == 2 && line % 7 == 0)) && priceType >= 3;
        // Six kinds in ten give 7 (named products), two give 3 (a category), one gives 5 (an
        // auxiliary category) and one gives 1, without a target.
        const int applyOn = kind < 6 ? 7 : (kind < 8 ? 3 : (kind < 9 ? 5 : 1));
        rules.integer(list).integer(sub).integer(applyOn)
            .integer(basedOn ? 1 : (priceType <= 2 ? 0 : 3));
        // List 2 points to 12, 12 to 11 and 11 to 10. Rules of list 10 never have a base list, so
        // following the chain comes to an end.
        if (basedOn)
            rules.integer(list == 2 ? 12 : list - 1);
        else
            rules.null();
        const int leaf = any(random) % s_leafSorts;
        // The tree code written is that of the top level alone: leaf 123 gives L123 with 03.
        if (applyOn == 3)
            rules.text(QStringLiteral("L%1").arg(leaf)).null()
                .text(QStringLiteral("%1").arg(leaf % 10, 2, 10, QLatin1Char('0')));
        else if (applyOn == 5)
            rules.null().text(QStringLiteral("AUX%1").arg(leaf % 9)).null();
        else
            rules.null().null().null();
        rules.text(QStringLiteral("2024-01-01"))
            .text(line % 50 == 0 ? QStringLiteral("2024-02-01") : QStringLiteral("2099-12-31"));
        if (line % 9 == 0)
            rules.text(QStringLiteral("1,2,3,4,5"));
        else
            rules.null();
        // A based-on rule has keep set without a draw. Quantity 0 occurs only together with keep;
        // otherwise it is 1 to 6.
        const bool keep = basedOn || any(random) % 2 == 0;
        rules.real(keep && line % 5 == 0 ? 0 : any(random) % 6 + 1).integer(priceType)
            .integer(any(random) % 3).integer(1)
            .real(priceType == 3 ? any(random) % 40 : (any(random) % 900) / 100.0)
            .real(0.0).integer(keep ? 1 : 0).text(QString::fromLatin1(s_published)).integer(0).row();
        // The five draws may repeat a product, so pid is what tells the rows apart.
        if (applyOn == 7) {
            for (int p = 0; p < 5; ++p)
                named.integer(namedPid++).integer(list).integer(sub)
                    .text(productCode(any(random) % shape.products + 1)).row();
        }
    }

    Rows families(db, FamilyPromotionMainBrief::tableName(),
                  {"promotionID", "promotionCode", "sellOperateType", "baseOnType", "priceType",
                   "quantity", "priceValue", "extendValue", "roudingType", "keepWhenExceed",
                   "invalid", "publishTime", "isDeleted"});
    for (int id = 1; id <= s_families; ++id) {
        const int priceType = id % 3 == 0 ? 1 : 2;
        families.integer(id).text(QStringLiteral("FAM%1").arg(id)).integer(1).integer(0)
            .integer(priceType).real(3).real(priceType == 2 ? 9.99 : 2.50).real(0.0).integer(0)
            .integer(id % 4 == 0 ? 1 : 0).integer(0).text(QString::fromLatin1(s_published))
            .integer(0).row();
    }

    Rows headers(db, ProductPromotionMainDTO::tableName(),
                 {"promotionMainID", "sellOperateType", "deptCode", "materialCode", "isDeleted"});
    Rows tiers(db, ProductPromotionItemDTO::tableName(),
               {"promotionMainID", "promotionSubID", "priceType", "quantity", "priceValue",
                "extendValue", "roudingType", "keepWhenExceed", "effectStartDate", "effectEndDate"});
    qint64 tierId = 1;
    for (int i = 0; i < s_promotions; ++i) {
        const int id = i + 1;
        headers.integer(id).integer(1);
        if (i % 4 == 0)
            headers.text(QStringLiteral("D1"));
        else
            headers.null();
        headers.text(productCode(s_promotedFrom + i)).integer(0).row();
        // Tiers start at quantities 1, 4 and 7. Product 3003 has all three: 1.99 with type 1, then
        // 10.00 and 15.00 with type 2.
        for (int t = 0; t <= i % 3; ++t)
            tiers.integer(id).integer(tierId++).integer(t == 0 ? 1 : 2).real(1 + t * 3)
                .real(t == 0 ? 1.99 : 5.00 * (t + 1)).real(0.0).integer(0).integer(0)
                .text(QStringLiteral("2024-01-01")).text(QStringLiteral("2099-12-31")).row();
    }

    Rows customers(db, CustomerBrief::tableName(),
                   {"clientCusID", "cusCode", "cusName", "memberCode", "promotionPriceIDs"});
    for (int i = 1; i <= s_customers; ++i) {
        customers.text(QStringLiteral("c-%1").arg(i)).text(QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')))
            .text(QStringLiteral("Customer %1").arg(i));
        if (i % 2 == 0)
            customers.text(QStringLiteral("MB%1").arg(i));
        else
            customers.null();
        // Two different lists out of 3 to 6: customer 2 gets 5,6 and customer 3 gets 6,3.
        customers.text(QStringLiteral("%1,%2").arg(3 + i % 4).arg(3 + (i + 1) % 4)).row();
    }
}

} // namespace

void ensure(const QString &path, const Shape &shape)
{
    if (holds(path, shape))
        return;
    QElapsedTimer timer;
    timer.start();
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        fail(db, "open");
    // SQLite cannot switch to WAL inside a transaction, so this comes before BEGIN.
    exec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    exec(db, QStringLiteral("BEGIN"));
    createTables(db);
    std::mt19937_64 random(shape.seed);
    fillProducts(db, shape, random);
    fillPricing(db, shape, random);
    // Seed + 1 starts a separate stream, which changed draws in the fills above leave alone.
    // Passing productCode makes both generators name products alike.
    PromotionCatalogueGenerator::fill(db, shape.products, shape.seed + 1, &productCode);
    // Committed together with the rows: a run that breaks off before COMMIT leaves no shape text
    // for a half-filled file.
    exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS bench_meta (key TEXT PRIMARY KEY, value TEXT)"));
    exec(db, QStringLiteral("INSERT OR REPLACE INTO bench_meta VALUES ('shape', '%1')")
                 .arg(metaText(shape)));
    exec(db, QStringLiteral("COMMIT"));
    // Readers then find the rows in the file, not in a large write-ahead log.
    exec(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    sqlite3_close_v2(db);
    std::printf("cart pricing data: %d products written in %.1f s\n", shape.products,
                double(timer.elapsed()) / 1000.0);
}

// The same shape and line count give the same cart. The count is part of the seed, so a longer
// cart is not a shorter one with lines added.
SellBillPriceMainReq cart(const Shape &shape, int lines)
{
    std::mt19937_64 random(shape.seed + quint64(lines));
    std::uniform_int_distribution<int> any(0, 1 << 20);
    QList<SellBillPriceItemReq> items;
    for (int i = 0; i < lines; ++i) {
        int product = 0;
        // Five lines of family 1 (products 1, 201, 401, …), then promoted,
        // listed and other products.
        if (i < 5)
            product = 1 + i * s_families;
        else if (i % 4 == 1)
            product = s_promotedFrom + any(random) % s_promotions;
        else
            product = any(random) % shape.products + 1;
        SellBillPriceItemReq item;
        item.rowId = i + 1;
        item.matInCode = productCode(product) + QStringLiteral("-V");
        const int carton = cartonOf(product);
        const bool box = carton != 0 && i % 3 == 0;
        item.unitCode = box ? QStringLiteral("CT") : QStringLiteral("EA");
        item.unitRatio = box ? double(carton) : 1.0;
        item.quantity = i % 7 == 3 ? 0.35 + i % 3 : double(1 + i % 4);
        items.append(item);
    }
    SellBillPriceMainReq request;
    // These values lean on the fill: C0002 is a member with lists 5 and 6, D1 has prices of its
    // own, list 2 is the order's, and family 1 holds the first five lines.
    request.cusCode = QStringLiteral("C0002");
    request.offerDate = QStringLiteral("2024-03-05");
    request.deptCode = QStringLiteral("D1");
    request.operateType = SellOperateTypeEnum::retail;
    request.priceID = 2;
    request.familyPromotionID = 1;
    request.items = items;
    return request;
}

} // namespace PricingCatalogueGenerator
