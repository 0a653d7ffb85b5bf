/*
 * Builds the SQLite catalogue file for the barcode benchmark and hands out the codes to look up in
 * it. ensure keeps a file whose stored shape matches; otherwise it deletes the file, creates the
 * tables, fills them from a seeded random engine and records the shape last. samples never reads
 * the file: it works the codes out again with the same small functions that the fill uses. A
 * change to one of those functions or to the fill therefore needs a higher s_generatorVersion, or
 * an old file would stay in use with codes that no longer fit.
 */
#include "catalogue_generator.h"

#include "data/products/dept_product_sales_channel_brief.h"
#include "data/products/encoding_relation_brief.h"
#include "data/products/material_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_sort_brief.h"
#include "data/products/material_unit_brief.h"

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
constexpr int s_generatorVersion = 1;
// Used by the fill as a count and by samples as the upper bound of its draws. Neither this nor
// s_categories is part of the shape text, so changing one of them also calls for a new generator
// version.
constexpr int s_furtherCodes = 100000;
constexpr int s_categories = 3000;

using BenchSqlite::exec;
using BenchSqlite::fail;
using BenchSqlite::Inserter;

// The text that decides whether a file can be used again. Another version, seed or product count
// gives another text and so a rebuild.
QString metaText(const Shape &shape)
{
    return BenchSqlite::shapeText(s_generatorVersion, shape.seed, shape.products);
}

bool holds(const QString &path, const Shape &shape)
{
    return BenchSqlite::holds(path, metaText(shape));
}

// Padded to seven digits, so 42 becomes M0000042. A longer number is not cut off.
QString materialCode(int i)
{
    return QStringLiteral("M%1").arg(i, 7, 10, QLatin1Char('0'));
}

// Every seventh product's code is stored in mixed case.
bool mixedCase(int i)
{
    return i % 7 == 0;
}
QString identityCode(int i)
{
    // Product 14 gets Ab0000014 and product 15 gets ID0000015. Only the first kind changes when
    // put in upper case.
    return (mixedCase(i) ? QStringLiteral("Ab%1") : QStringLiteral("ID%1"))
        .arg(i, 7, 10, QLatin1Char('0'));
}

// Every fifth product has a barcode of its own.
bool ownBarCode(int i)
{
    return i % 5 == 0;
}
QString productBarCode(int i)
{
    return QStringLiteral("P%1").arg(i, 12, 10, QLatin1Char('0'));
}

// Unit n of the whole file; every hundredth is stored with a leading "0".
QString unitBarCode(qint64 n)
{
    // Both forms have 13 digits: unit 200 becomes 0100000000200 and unit 201 becomes
    // 2000000000201. The first kind feeds the lookups with a lost leading zero.
    if (n % 100 == 0)
        return QStringLiteral("0%1").arg(100000000000LL + n, 12, 10, QLatin1Char('0'));
    return QString::number(2000000000000LL + n);
}

QString furtherCode(int k)
{
    return QStringLiteral("X%1").arg(k, 8, 10, QLatin1Char('0'));
}

void createTables(sqlite3 *db)
{
    for (const TableDefine &define :
         {MaterialInfoBrief::tableDefine(), MaterialUnitBrief::tableDefine(),
          MaterialBrief::tableDefine(), EncodingRelationBrief::tableDefine(),
          MaterialSortBrief::tableDefine(), DeptProductSalesChannelBrief::tableDefine()}) {
        exec(db, define.generateCreateSql());
        // Each piece between semicolons runs as a statement of its own, and the blank piece after
        // a closing semicolon is skipped. A semicolon inside a statement would cut it in two.
        for (const QString &index : define.attachSql.value_or(QString()).split(u';'))
            if (!index.trimmed().isEmpty())
                exec(db, index);
    }
    exec(db, QStringLiteral("CREATE TABLE bench_meta (key TEXT PRIMARY KEY, value TEXT)"));
}

// All draws come from one engine in a fixed order. An added, removed or moved draw changes the
// rows that follow it, even with the same seed.
void fill(sqlite3 *db, const Shape &shape)
{
    std::mt19937_64 random(shape.seed);
    std::uniform_int_distribution<int> unitCount(1, 3);
    std::uniform_int_distribution<int> variantCount(2, 4);
    std::uniform_int_distribution<int> category(0, s_categories - 1);
    std::uniform_int_distribution<int> product(0, shape.products - 1);
    std::bernoulli_distribution withVariants(0.1);

    // The upper bounds of the draws above must fit these lists: up to three units for each product
    // and up to four colours.
    static const char *const unitCodes[] = {"EA", "BOX", "CASE"};
    static const int unitRatios[] = {1, 6, 24};
    static const char *const colours[] = {"Black", "Blue", "Green", "Red"};

    // The column lists here set the order in which the fill below gives its values; the two must
    // be changed together.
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

    // Without an open transaction SQLite would commit after every single row.
    exec(db, QStringLiteral("BEGIN"));
    for (int c = 0; c < s_categories; ++c)
        sorts.text(QStringLiteral("S%1").arg(c, 4, 10, QLatin1Char('0')))
            .text(QStringLiteral("Category %1").arg(c))
            .row();
    // Counts the units of the whole file, not those of one product, so the unit barcodes are
    // unique and their numbers have no gaps.
    qint64 unitNumber = 0;
    for (int i = 0; i < shape.products; ++i) {
        // Drawn before the product row because that row stores whether it has colours; the
        // variants themselves follow further down.
        const bool coloured = withVariants(random);
        products.text(materialCode(i)).text(identityCode(i));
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
        // The units are taken from the front of the list, so every product has EA with ratio 1,
        // and BOX and CASE come only with a second and third unit.
        const int unitsHere = unitCount(random);
        for (int u = 0; u < unitsHere; ++u)
            units.text(materialCode(i))
                .text(QString::fromLatin1(unitCodes[u]))
                .text(QString::fromLatin1(unitCodes[u]).toLower())
                .real(unitRatios[u])
                .text(unitBarCode(unitNumber++))
                .row();
        if (coloured) {
            const int variantsHere = variantCount(random);
            // Variant codes extend the product's code: M0000042-C0 is Black and M0000042-C1 is
            // Blue.
            for (int v = 0; v < variantsHere; ++v)
                variants.text(materialCode(i) + QStringLiteral("-C%1").arg(v))
                    .text(materialCode(i))
                    .text(QStringLiteral("C%1").arg(v))
                    .text(QString::fromLatin1(colours[v]))
                    .row();
        }
        channels.text(materialCode(i)).text(s_channelCode).integer(2).integer(0).row();
        // Commits after products 99,999, 199,999 and so on, which keeps a transaction from growing
        // with the whole file. The new BEGIN also covers the rows after the loop, which the last
        // COMMIT closes.
        if (i % 100000 == 99999) {
            exec(db, QStringLiteral("COMMIT"));
            exec(db, QStringLiteral("BEGIN"));
        }
    }
    // Half of the further codes for the department, half for all.
    for (int k = 0; k < s_furtherCodes; ++k) {
        // The product is drawn at random, so one product can have several further codes and
        // another none.
        codes.integer(k + 1).text(furtherCode(k)).text(materialCode(product(random))).null();
        if (k % 2 == 0)
            codes.text(s_deptCode);
        else
            codes.null();
        codes.integer(0).row();
    }
    exec(db, QStringLiteral("COMMIT"));
}

} // namespace

void ensure(const QString &path, const Shape &shape)
{
    if (holds(path, shape))
        return;
    // The side files go with the database, as an old log must not lie beside a new file of the
    // same name. Removing a file that is not there does no harm.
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
    exec(db, QStringLiteral("PRAGMA synchronous=OFF"));
    createTables(db);
    fill(db, shape);
    // Written after the fill has finished. If the program is stopped earlier, the file has no
    // shape to match and the next start builds it again.
    exec(db, QStringLiteral("INSERT INTO bench_meta VALUES ('shape', '%1')").arg(metaText(shape)));
    // Stores table statistics in the file, from which SQLite's planner works on every connection
    // that opens it later.
    exec(db, QStringLiteral("ANALYZE"));
    // Moves the log into the main file and empties it, so that the lookups do not have to read
    // rows out of a large log.
    exec(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    sqlite3_close_v2(db);
    std::printf("filled %s with %d products in %.1f s\n", path.toUtf8().constData(), shape.products,
                double(timer.elapsed()) / 1000.0);
}

Samples samples(const Shape &shape, int count)
{
    // Units per product average two, so unit numbers below this exist.
    const qint64 units = qint64(shape.products);
    // A seed of its own, so the codes looked up do not repeat the sequence of draws behind the
    // rows.
    std::mt19937_64 random(shape.seed + 1);
    std::uniform_int_distribution<int> product(0, shape.products - 1);
    // The fill gives every product at least one unit, so each number drawn here belongs to a
    // stored unit.
    std::uniform_int_distribution<qint64> unit(0, units - 1);
    std::uniform_int_distribution<int> further(0, s_furtherCodes - 1);
    Samples s;
    while (s.unitBarCodes.size() < count) {
        const qint64 n = unit(random);
        // Every hundredth unit has a leading zero and is left to twelveDigitCodes.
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
        // The stored code is in mixed case and the sample in upper case, Ab0000014 against
        // AB0000014, so it is found only when case is ignored.
        if (mixedCase(i))
            s.identityCodesOtherCase.append(identityCode(i).toUpper());
    }
    while (s.furtherCodes.size() < count)
        s.furtherCodes.append(furtherCode(further(random)));
    // Thirteen digits starting with 9. Stored codes start with 0, 2 or a letter, so none of these
    // can match.
    while (s.misses.size() < count)
        s.misses.append(QString::number(9000000000000LL + unit(random)));
    while (s.twelveDigitCodes.size() < count) {
        // Rounds down to a unit with a leading zero and then cuts that zero off: 1234 becomes
        // 1200, stored as 0100000001200 and sampled as 100000001200.
        const qint64 n = unit(random) / 100 * 100;
        s.twelveDigitCodes.append(unitBarCode(n).mid(1));
    }
    return s;
}

} // namespace CatalogueGenerator
