/*
 * Prices carts from a local SQLite database and checks both the prices and the statements run to
 * get them. Most tests build a cart with line() and request(), price it through
 * SellPricingGetter::agreementPrice and use the counting or recording helpers to see what was
 * read. Rows are kept between calls until the database changes, so a test that needs a cold start
 * first makes a harmless write with touchPricing(). Others change data through the provider or a
 * second connection and expect the next call to notice. The last test drives the keeping by code
 * alone, on a table in memory.
 */
#include "plugin_infrastructure/services/price_calculator/pricing_database_fixture.h"

#include "services/price_calculator/data/customer_data_local_service.h"
#include "services/price_calculator/data/material_data_local_service.h"
#include "services/price_calculator/data/pricing_rows.h"
#include "services/price_calculator/data/sell_pricing_data_local_service.h"
#include "services/price_calculator/service/pricing_data_loader.h"
#include "services/price_calculator/service/product_promotion_pricing_calculator.h"
#include "services/price_calculator/service/sell_pricing_getter.h"

#include "data/products/rule_dates.h"
#include "dataservices/infra_error_codes.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace {
namespace pricing_local_queries_test {

class PricingLocalQueriesTest : public PricingDatabaseFixture {
protected:
    static QList<qint64> idsOf(const QList<SellPriceMainBrief> &lists)
    {
        QList<qint64> ids;
        // A list without an id becomes -1 and is not dropped, so it shows up as a mismatch in the
        // comparison.
        for (const SellPriceMainBrief &list : lists)
            ids.append(list.priceID.value_or(-1));
        return ids;
    }

    static SellBillPriceItemReq line(qint64 rowId, const char *product, double quantity)
    {
        return pricedLine(rowId, product, quantity);
    }

    static SellBillPriceMainReq request(QList<SellBillPriceItemReq> items)
    {
        return priceRequest(std::move(items));
    }

    // The statements and rows one pricing call ran.
    static DbDataProvider::StatementCounts countsOf(const SellBillPriceMainReq &r)
    {
        // The counters are shared and keep running, so they are reset right before the measured
        // call. Statements run by anything else in between would be counted too.
        DbDataProvider::resetStatementCounts();
        const SellPricingGetter::Answer answer = awaitTask(SellPricingGetter::agreementPrice(r));
        EXPECT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
        return DbDataProvider::statementCounts();
    }

    // A write that changes no price, through the provider's own connection.
    static void touchPricing()
    {
        // Sets the column to its own value: no price can change, yet SQLite counts it as a write,
        // which is enough for the kept rows to be dropped.
        awaitTask(dbDataProvider().executeSql(
            QStringLiteral("UPDATE gy_sellpricing_main SET priority=priority WHERE priceID=50")));
    }

    // The price of the cart's one line.
    static double priceOf(const SellBillPriceMainReq &r)
    {
        // A failed, empty or priceless answer gives -1, which no test expects as a price. The
        // check for an empty list is needed because EXPECT does not stop the function.
        const SellPricingGetter::Answer answer = awaitTask(SellPricingGetter::agreementPrice(r));
        EXPECT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
        return answer.data && !answer.data->isEmpty() ? answer.data->first().calcPrice.value_or(-1)
                                                      : -1;
    }

    // The prices of a cart's lines, in line order.
    static QList<double> pricesOf(const SellBillPriceMainReq &cart)
    {
        const SellPricingGetter::Answer answer = awaitTask(SellPricingGetter::agreementPrice(cart));
        EXPECT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
        QList<double> prices;
        // A missing price becomes -1 in its place, so the prices after it stay aligned with their
        // lines.
        for (const SellPriceOfferDTO &offer : answer.data.value_or(QList<SellPriceOfferDTO>()))
            prices.append(offer.calcPrice.value_or(-1));
        return prices;
    }

    // The values of each of the pricing reads a call runs with one of these texts.
    static QStringList argsOf(const QStringList &statements, const std::function<void()> &call)
    {
        // The recorder is a stored function that reads may call from another thread. The mutex
        // protects the list, and shared ownership keeps both valid for as long as a copy of the
        // recorder exists.
        auto reads = std::make_shared<QStringList>();
        auto mutex = std::make_shared<std::mutex>();
        PricingRows::setRecorderForBenchmarks(
            [reads, mutex, statements](const QString &sql, const SqlArgs &args) {
                const std::lock_guard lock(*mutex);
                // Each matching read adds one entry, its values as JSON text. The size of the
                // result is therefore the number of reads, and contains() on an entry tells which
                // codes were asked for.
                if (statements.contains(sql))
                    reads->append(PosJson::dump(Json(args)));
            });
        call();
        // The recorder is removed as soon as call() returns, so call() has to wait for its own
        // reads or they are missed.
        PricingRows::setRecorderForBenchmarks({});
        return *reads;
    }

    // The statement texts a call runs.
    static QStringList textsOf(const std::function<void()> &call)
    {
        auto texts = std::make_shared<QStringList>();
        auto mutex = std::make_shared<std::mutex>();
        // Unlike the recorder above, this sees the statements run on the connection and not just
        // the pricing reads, so callers filter the texts by the batched statements they care
        // about.
        SqliteConnection::setStatementObserverForTests([texts, mutex](const QString &sql) {
            const std::lock_guard lock(*mutex);
            texts->append(sql);
        });
        call();
        SqliteConnection::setStatementObserverForTests({});
        const std::lock_guard lock(*mutex);
        return *texts;
    }

    // The whole answer, to compare two of them.
    static std::string answerText(const SellPricingGetter::Answer &answer)
    {
        // Comparing the JSON covers every field the offers write out, as well as the status and
        // message around them.
        return PosJson::dump(answer.toJson([](const QList<SellPriceOfferDTO> &offers) {
                   Json list = Json::array();
                   for (const SellPriceOfferDTO &offer : offers)
                       list.push_back(offer.toJson());
                   return list;
               }))
            .toStdString();
    }

    // Used to call the list queries directly, without pricing a cart.
    SellPricingDataLocalService m_lists;
};

TEST_F(PricingLocalQueriesTest, PriceListQueriesAnswerTheirRowsInOrder)
{
    // The rules of one list in the order in which they are tried. Order decides the price when
    // several rules fit a product, so the exact sequence is checked and not just the set.
    const auto rules = awaitTask(m_lists.listLocalSortedPriceItemsByPriceID(50));
    ASSERT_TRUE(rules.hasSuccessData());
    QList<qint64> subs;
    for (const SellPriceItemBrief &rule : *rules.data)
        subs.append(*rule.priceSubID);
    // Products before categories, a sub-category's tree before its parent's,
    // then the higher priceSubID.
    EXPECT_EQ(subs, (QList<qint64>{502, 501, 504, 503}));

    const auto products = awaitTask(m_lists.listByPriceID(3));
    ASSERT_TRUE(products.hasSuccessData());
    ASSERT_EQ(products.data->size(), 2);
    EXPECT_EQ(products.data->at(0).pid, 1);

    // Equal priority: the department's default first; its invalid rule left out.
    const auto defaults = awaitTask(m_lists.getLocalMaterialDefaultPricelist());
    // Holds when two default lists have the same priority. Its items come with it, unlike the
    // plain lookup by id further down.
    ASSERT_TRUE(defaults.hasSuccessData());
    EXPECT_EQ(defaults.data->priceID, 3);
    ASSERT_TRUE(defaults.data->items);
    ASSERT_EQ(defaults.data->items->size(), 1);
    EXPECT_EQ(defaults.data->items->first().priceSubID, 31);
    // A default whose rules are all invalid is still answered, without items.
    awaitTask(dbDataProvider().executeSql(QStringLiteral("UPDATE gy_sellpricing_sub SET invalid=1")));
    const auto noRules = awaitTask(m_lists.getLocalMaterialDefaultPricelist());
    ASSERT_TRUE(noRules.hasSuccessData());
    ASSERT_TRUE(noRules.data->items);
    EXPECT_TRUE(noRules.data->items->isEmpty());

    // A lookup by id gives the list alone: items stays unset, which is different from the empty
    // list of a default without valid rules.
    const auto one = awaitTask(m_lists.getLocalMaterialPricelist(50));
    ASSERT_TRUE(one.hasSuccessData());
    EXPECT_FALSE(one.data->items);
    // An unknown id has no data, and a missing id still counts as success; neither is reported as
    // an error.
    EXPECT_FALSE(awaitTask(m_lists.getLocalMaterialPricelist(999)).data);
    EXPECT_TRUE(awaitTask(m_lists.getLocalMaterialPricelist(std::nullopt)).isSuccess());

    // The ids are given out of order, with an empty text and with lists that must not appear, so
    // sorting and filtering are checked together.
    const auto sorted =
        awaitTask(m_lists.listLocalSortedPricelist({"50", "", "20", "3", "70", "71", "1"}));
    ASSERT_TRUE(sorted.hasSuccessData());
    // Promotion lists first, then priority, department descending, id descending;
    // deleted and invalid ones left out.
    EXPECT_EQ(idsOf(*sorted.data), (QList<qint64>{20, 3, 1, 50}));

    // Ids that are all blank must be answered without touching the database, so the counter is
    // reset first and must still be 0.
    DbDataProvider::resetStatementCounts();
    const auto blank = awaitTask(m_lists.listLocalSortedPricelist({"", ""}));
    ASSERT_TRUE(blank.hasSuccessData());
    EXPECT_TRUE(blank.data->isEmpty());
    EXPECT_EQ(DbDataProvider::statementCounts().statements, 0);

    const auto all = awaitTask(m_lists.listLocalAllPricelist());
    ASSERT_TRUE(all.hasSuccessData());
    // Of the two lists the sorted query left out, only 70 is missing here; 71 is part of the full
    // answer.
    EXPECT_FALSE(idsOf(*all.data).contains(70));
    EXPECT_TRUE(idsOf(*all.data).contains(71));
}

TEST_F(PricingLocalQueriesTest, GenericPromotionListsNeedARuleInForceAndSkipUnreadableDates)
{
    // Created before the query, so that the message about the skipped rule is caught.
    const LogCapture log;
    const auto everyone = awaitTask(m_lists.listGenericPromotionPrice(0));
    ASSERT_TRUE(everyone.hasSuccessData()) << everyone.message.toStdString();
    // 31 is for members, 32 ended yesterday, 34 is invalid; 33 keeps its other rule.
    EXPECT_EQ(idsOf(*everyone.data), (QList<qint64>{30, 33}));
    // With 1 as argument the members' list 31 joins the lists for everyone; 32 and 34 stay out in
    // both answers.
    const auto members = awaitTask(m_lists.listGenericPromotionPrice(1));
    ASSERT_TRUE(members.hasSuccessData());
    EXPECT_EQ(idsOf(*members.data), (QList<qint64>{30, 31, 33}));
    // 30 February does not exist. Such a rule is skipped with a log line that names it, while the
    // query still succeeds and list 33 stays because of its other rule.
    EXPECT_NE(log.text().find("Pricing rule priceID 33, priceSubID 332 skipped: unreadable date "
                              "\"2024-02-30\""),
              std::string::npos)
        << log.text();
}

TEST_F(PricingLocalQueriesTest, CustomerAndProductReads)
{
    CustomerDataLocalService customers;
    // With the code "0" the customer is found by the client id. The next lookup goes the other way
    // and finds c-2 by its code alone.
    const auto byLocalId = awaitTask(customers.getCustomer(QStringLiteral("0"), QStringLiteral("c-1")));
    ASSERT_TRUE(byLocalId.hasSuccessData());
    EXPECT_EQ(byLocalId.data->cusCode, QStringLiteral("C1"));
    EXPECT_EQ(awaitTask(customers.getCustomer(QStringLiteral("C2"), std::nullopt)).data->clientCusID,
              QStringLiteral("c-2"));
    // An unknown customer is reported through a code and message, not as an empty success.
    const auto missing = awaitTask(customers.getCustomer(QStringLiteral("C9"), std::nullopt));
    EXPECT_EQ(missing.code, QStringLiteral("1001"));
    EXPECT_EQ(missing.message, InfraErrorCodes::dataNotExists());

    MaterialDataLocalService materials;
    DbDataProvider::resetStatementCounts();
    // A query with a department but no product codes has nothing to look for. It gives no value
    // and runs no statement, as the count of 0 shows.
    MaterialRelateKeyQuery none;
    none.deptCode = QStringLiteral("D1");
    EXPECT_FALSE(awaitTask(materials.listLocalMaterialUnitPrices(none)));
    EXPECT_FALSE(awaitTask(materials.listLocalMaterials({})));
    EXPECT_EQ(DbDataProvider::statementCounts().statements, 0);

    // The department's rows and those without department; another's and an
    // empty one's are left out.
    awaitTask(dbDataProvider().executeSql(QStringLiteral(
        "INSERT INTO gy_materialunit_price (pid, deptCode, unitCode, materialCode, "
        "consultSalePrice) VALUES (901, 'D1', 'EA', 'PN1', 1), (902, NULL, 'EA', 'PN1', 2), "
        "(903, 'D2', 'EA', 'PN1', 3), (904, '', 'EA', 'PN1', 4)")));
    MaterialRelateKeyQuery query;
    query.deptCode = QStringLiteral("D1");
    query.materialCodes = QStringList{QStringLiteral("PN1")};
    const auto prices = awaitTask(materials.listLocalMaterialUnitPrices(query));
    ASSERT_TRUE(prices);
    QList<qint64> pids;
    for (const MaterialUnitPriceBrief &row : *prices)
        pids.append(*row.pid);
    // The query's order is not part of this check, so the ids are sorted before they are compared.
    std::sort(pids.begin(), pids.end());
    EXPECT_EQ(pids, (QList<qint64>{901, 902}));
}

TEST_F(PricingLocalQueriesTest, ProductPromotionsOfTheDepartmentComeFirst)
{
    // PT1 and PN1 are asked for together; the answer is ordered by promotion, with 41 of
    // department D1 before 40.
    const QStringList codes{QStringLiteral("PT1"), QStringLiteral("PN1")};
    const auto retail = awaitTask(dbDataProvider().runOnConnection<std::optional<QList<ProductPromotionMainDTO>>>(
        [codes](SqliteConnection &c) {
            // The function works on an open connection, so it runs inside runOnConnection() and
            // takes the codes by value into the lambda.
            return ProductPromotionPricingCalculator::readActiveByMaterialCodesSort(
                c, SellOperateTypeEnum::retail, codes, QStringLiteral("D1"));
        }));
    ASSERT_TRUE(retail);
    ASSERT_EQ(retail->size(), 2);
    EXPECT_EQ(retail->at(0).promotionMainID, 41);
    EXPECT_EQ(retail->at(1).promotionMainID, 40);
    ASSERT_TRUE(retail->at(0).items);
    ASSERT_EQ(retail->at(0).items->size(), 2);
    // The rules inside a promotion have an order too; 412 must be the first of the two.
    EXPECT_EQ(retail->at(0).items->at(0).promotionSubID, 412);
}

TEST_F(PricingLocalQueriesTest, BatchedReadsUseTheIndexes)
{
    // Collects the batched statements of three services, so that a statement added to one of these
    // lists is checked without changing the test.
    QStringList statements = SellPricingDataLocalService::batchedStatements();
    statements += MaterialDataLocalService::batchedStatements();
    statements += ProductPromotionPricingCalculator::batchedStatements();
    // The tables that hold many rows per shop and must be searched through an index. A statement
    // may still walk a table that is not named here, such as a temporary list of codes.
    const QStringList indexed{"gy_sellpricing_sub",       "gy_sellpricesub_material",
                              "gy_product_promotionmain", "gy_product_promotionsub",
                              "gy_materialunit_price",    "gy_materialinfo_auxsort"};
    for (const QString &sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        SqlArgs args;
        // Binds one value per question mark so that the statement is complete. EXPLAIN QUERY PLAN
        // does not run the query, so the value need not match a row. The count takes each ? in the
        // text as a parameter.
        for (qsizetype i = 0; i < sql.count(QLatin1Char('?')); ++i)
            args.append(Json(QStringLiteral("[\"PT1\"]")));
        const QStringList plan = awaitTask(dbDataProvider().runOnConnection<QStringList>(
            [sql, args](SqliteConnection &c) {
                QStringList details;
                // SQLite describes a full walk as SCAN and an index lookup as SEARCH, each
                // followed by the table name. Returning true from the callback asks for the next
                // row.
                DbOperations::forEachRow(c, QStringLiteral("EXPLAIN QUERY PLAN ") + sql, args,
                                         [&details](Json &&row) {
                                             details.append(row["detail"].get<QString>());
                                             return true;
                                         });
                return details;
            }));
        // An empty plan would let the loop below pass without having checked anything.
        ASSERT_FALSE(plan.isEmpty());
        for (const QString &step : plan) {
            for (const QString &table : indexed)
                EXPECT_FALSE(step.startsWith(QStringLiteral("SCAN ") + table)) << step.toStdString();
        }
    }
}

TEST_F(PricingLocalQueriesTest, ACallsStatementsDoNotGrowWithItsLines)
{
    const QList<const char *> products{"PF1", "PC1", "PO1", "PT1", "PN1", "PD1"};
    // One line against 200. Equal statement counts show that codes are read in batches and not
    // line by line.
    SellBillPriceMainReq one = request({line(1, "PT1", 1)});
    QList<SellBillPriceItemReq> many;
    for (int i = 0; i < 200; ++i)
        many.append(line(i + 1, products.at(i % products.size()), 1 + i % 3));
    SellBillPriceMainReq wide = request(many);
    // Both carts get the same customer and family promotion, so they need the same sources and
    // differ only in their lines.
    for (SellBillPriceMainReq *r : {&one, &wide}) {
        r->cusCode = QStringLiteral("C1");
        r->familyPromotionID = 7;
    }
    // A write empties what earlier calls kept, so each call here reads all
    // its sources.
    const auto afterAWrite = [](const SellBillPriceMainReq &r) {
        touchPricing();
        return countsOf(r);
    };
    const auto small = afterAWrite(one);
    const auto large = afterAWrite(wide);
    // The larger number of rows shows that the wide cart really read more data with the same
    // statements.
    EXPECT_EQ(small.statements, large.statements);
    EXPECT_GT(large.rowsRead, small.rowsRead);

    // The order list's rule based on a chain of three lists.
    one.priceID = 50;
    // With list 50 the rule 502 takes its base price from another list, which in turn leans on a
    // further one, so the lists are read in rounds.
    const auto chained = afterAWrite(one);
    // Changes the base of rule 502, so the chain is no longer followed. The update is itself a
    // write that empties the kept rows, which is why countsOf() is called directly here.
    awaitTask(dbDataProvider().executeSql(
        QStringLiteral("UPDATE gy_sellpricing_sub SET baseOnType=3 WHERE priceSubID=502")));
    const auto plain = countsOf(one);
    // Each round: the lists, their rules and the rules' products.
    EXPECT_GT(chained.statements, plain.statements);
    // Three rounds of at most three statements allow 9 more than the plain call. The limit depends
    // on the depth of the chain, not on the number of lines.
    EXPECT_LE(chained.statements - plain.statements, 3 * 3);
}

// Rules and lists read by one call serve the next while the database is
// unchanged; a write through the provider or through another connection
// to the file is seen by the call after it.
TEST_F(PricingLocalQueriesTest, KeptRulesServeTheNextCallUntilTheDatabaseChanges)
{
    // PC1 gets its price of 1.50 from rule 201, whose value the updates below change, so the price
    // shows whether the old or the new rule was used.
    SellBillPriceMainReq cart = request({line(1, "PC1", 3)});
    cart.cusCode = QStringLiteral("C1");
    cart.priceID = 50;
    EXPECT_DOUBLE_EQ(priceOf(cart), 1.50);

    const QStringList rules{SellPricingDataLocalService::batchedStatements()};
    // The second call still runs some statements, but none that reads lists or rules.
    const QStringList again = textsOf([&] { EXPECT_DOUBLE_EQ(priceOf(cart), 1.50); });
    EXPECT_FALSE(again.isEmpty());
    for (const QString &sql : again)
        EXPECT_FALSE(rules.contains(sql)) << sql.toStdString();

    // Another connection to the same file, as a second process would write.
    sqlite3 *other = nullptr;
    // Opened with plain SQLite, so the provider is not told of the write and can learn of it only
    // from the database file.
    ASSERT_EQ(sqlite3_open(dbFile().toUtf8().constData(), &other), SQLITE_OK);
    // Waits up to five seconds for a lock the provider may hold, where the update would otherwise
    // fail at once.
    sqlite3_busy_timeout(other, 5000);
    EXPECT_EQ(sqlite3_exec(other, "UPDATE gy_sellpricing_sub SET priceValue=1.25 WHERE priceSubID=201",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    // Checks price and statements together: the new price alone would not show that it came
    // through a rule read.
    const QStringList reread = textsOf([&] { EXPECT_DOUBLE_EQ(priceOf(cart), 1.25); });
    EXPECT_TRUE(std::any_of(reread.cbegin(), reread.cend(),
                            [&](const QString &sql) { return rules.contains(sql); }));

    awaitTask(dbDataProvider().executeSql(
        QStringLiteral("UPDATE gy_sellpricing_sub SET priceValue=1.10 WHERE priceSubID=201")));
    EXPECT_DOUBLE_EQ(priceOf(cart), 1.10);

    // A change of the schema, with no row written, reads anew too.
    awaitTask(dbDataProvider().executeSql(
        QStringLiteral("CREATE INDEX test_rule_value ON gy_sellpricing_sub (priceValue)")));
    // The price stays at 1.10, so here only the statement texts can show that the rules were read
    // again.
    const QStringList afterSchema = textsOf([&] { EXPECT_DOUBLE_EQ(priceOf(cart), 1.10); });
    EXPECT_TRUE(std::any_of(afterSchema.cbegin(), afterSchema.cend(),
                            [&](const QString &sql) { return rules.contains(sql); }));
}

// The product rows one call read serve the next while the database is
// unchanged: a cart grown by a product reads that product alone, and a write
// through another connection or through the provider is seen by the next call.
TEST_F(PricingLocalQueriesTest, KeptProductRowsServeTheNextCallUntilTheDatabaseChanges)
{
    // Records only the product reads, so statements for rules, promotions or version checks do not
    // disturb the counts.
    const auto productReads = [](const std::function<void()> &call) {
        return argsOf(MaterialDataLocalService::batchedStatements(), call);
    };
    // Starts from nothing kept; otherwise rows left by earlier calls could lower the first count.
    touchPricing();
    const SellBillPriceMainReq one = request({line(1, "PN1", 1)});
    const SellBillPriceMainReq two = request({line(1, "PN1", 1), line(2, "PC1", 1)});
    // The first product costs five reads: the four named further down and the category.
    EXPECT_EQ(productReads([&] { EXPECT_EQ(pricesOf(one), QList<double>({3.00})); }).size(), 5);
    const QStringList grown = productReads([&] {
        EXPECT_EQ(pricesOf(two), QList<double>({3.00, 3.00}));
    });
    // Variants, products, auxiliary categories and unit prices; the category
    // both products share was read with the first.
    EXPECT_EQ(grown.size(), 4);
    for (const QString &args : grown) {
        // Looks at the values and not just the count: the reads must ask for the new product and
        // leave out the one already kept.
        EXPECT_TRUE(args.contains(QStringLiteral("PC1"))) << args.toStdString();
        EXPECT_FALSE(args.contains(QStringLiteral("PN1"))) << args.toStdString();
    }
    // The same cart again, with the database unchanged, needs no product read at all.
    EXPECT_TRUE(productReads([&] {
                    EXPECT_EQ(pricesOf(two), QList<double>({3.00, 3.00}));
                }).isEmpty());

    sqlite3 *other = nullptr;
    // A write from outside the provider must drop the kept product rows as well. Only PN1 changes,
    // so PC1 has to keep its 3.00.
    ASSERT_EQ(sqlite3_open(dbFile().toUtf8().constData(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 5000);
    EXPECT_EQ(
        sqlite3_exec(other,
                     "UPDATE gy_materialinfo SET consultSalePrice=3.40 WHERE materialCode='PN1'",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(pricesOf(two), QList<double>({3.40, 3.00}));

    // The same through the provider. PN1 must still show the 3.40 of the earlier write, which
    // proves that the fresh read takes in both.
    awaitTask(dbDataProvider().executeSql(QStringLiteral(
        "UPDATE gy_materialinfo SET consultSalePrice=2.80 WHERE materialCode='PC1'")));
    EXPECT_EQ(pricesOf(two), QList<double>({3.40, 2.80}));
}

// A cart priced right after another one answers as if nothing were kept,
// whichever codes, order, repeats or unknown codes the cart before it had.
TEST_F(PricingLocalQueriesTest, KeptProductRowsAnswerEachCartAsAFreshReadWould)
{
    // The sequence is chosen for its neighbours: reversed order, one product exchanged, a repeated
    // product, an unknown code, a cart of one, and a line added at the end.
    const QList<QList<const char *>> carts = {
        {"PD1", "PT1", "PC1"}, {"PC1", "PT1", "PD1"},        {"PB1", "PT1", "PD1"},
        {"PD1", "PD1", "PT1", "PC1"}, {"PB1", "PT1", "PC1"}, {"PB1", "PX9", "PC1"},
        {"PN1"},               {"PD1", "PT1", "PC1", "PF1"}, {"PD1", "PT1", "PC1"}};
    const auto cartOf = [](const QList<const char *> &products) {
        QList<SellBillPriceItemReq> lines;
        for (const char *product : products)
            lines.append(line(lines.size() + 1, product, double(lines.size() + 1)));
        return request(lines);
    };
    const auto offersOf = [](const SellBillPriceMainReq &cart) {
        const SellPricingGetter::Answer answer = awaitTask(SellPricingGetter::agreementPrice(cart));
        EXPECT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
        QStringList offers;
        for (const SellPriceOfferDTO &offer : answer.data.value_or(QList<SellPriceOfferDTO>()))
            offers.append(PosJson::dump(offer.toJson()));
        return offers;
    };
    // The expected answers. touchPricing() before each cart makes sure that none of them is built
    // from kept rows.
    QList<QStringList> fresh;
    for (const QList<const char *> &products : carts) {
        touchPricing();
        fresh.append(offersOf(cartOf(products)));
    }
    // Twice over, so the first cart also follows the last one.
    for (int round = 0; round < 2; ++round) {
        for (qsizetype i = 0; i < carts.size(); ++i)
            EXPECT_EQ(offersOf(cartOf(carts.at(i))), fresh.at(i)) << "cart " << i << ", round " << round;
    }
}

// The product promotions one call read serve a call with the same products,
// operate type and department while the database is unchanged; another
// department, or a write through another connection or the provider, reads
// them anew.
TEST_F(PricingLocalQueriesTest, KeptProductPromotionsServeTheSameCartUntilTheDatabaseChanges)
{
    const QStringList promotionReads = ProductPromotionPricingCalculator::batchedStatements();
    // True if at least one of the texts is a promotion read; how many there were does not matter
    // here.
    const auto readsPromotions = [&](const QStringList &texts) {
        return std::any_of(texts.cbegin(), texts.cend(), [&](const QString &sql) {
            return promotionReads.contains(sql);
        });
    };
    touchPricing();
    SellBillPriceMainReq cart = request({line(1, "PT1", 1)});
    // The department's promotion comes first.
    EXPECT_TRUE(readsPromotions(textsOf([&] { EXPECT_DOUBLE_EQ(priceOf(cart), 1.50); })));
    EXPECT_FALSE(readsPromotions(textsOf([&] { EXPECT_DOUBLE_EQ(priceOf(cart), 1.50); })));

    // Changes the promotion's price from outside the provider: the next call must read again and
    // answer 1.40.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile().toUtf8().constData(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 5000);
    EXPECT_EQ(sqlite3_exec(other,
                           "UPDATE gy_product_promotionsub SET priceValue=1.40 WHERE promotionSubID=411",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(readsPromotions(textsOf([&] { EXPECT_DOUBLE_EQ(priceOf(cart), 1.40); })));

    // Another department has only the promotion without one.
    cart.deptCode = QStringLiteral("D2");
    EXPECT_TRUE(readsPromotions(textsOf([&] { EXPECT_DOUBLE_EQ(priceOf(cart), 0.10); })));
    cart.deptCode = QStringLiteral("D1");
    // Going back to D1 reads again although nothing was written, so promotions are kept for one
    // department at a time.
    EXPECT_TRUE(readsPromotions(textsOf([&] { EXPECT_DOUBLE_EQ(priceOf(cart), 1.40); })));

    // With the department's promotion deleted, D1 falls back to the one without a department, at
    // 0.10.
    awaitTask(dbDataProvider().executeSql(
        QStringLiteral("UPDATE gy_product_promotionmain SET isDeleted=1 WHERE promotionMainID=41")));
    EXPECT_DOUBLE_EQ(priceOf(cart), 0.10);
}

// A cart that grows reads the product promotions of its new products only,
// and each of its lines still finds its own product's first promotion.
TEST_F(PricingLocalQueriesTest, AGrowingCartReadsOnlyItsNewProductsPromotions)
{
    // Records only the first of the batched statements, so one round of promotion reads counts as
    // one entry.
    const auto promotionReads = [](const std::function<void()> &call) {
        return argsOf({ProductPromotionPricingCalculator::batchedStatements().first()}, call);
    };
    touchPricing();
    const SellBillPriceMainReq one = request({line(1, "PT1", 1)});
    const SellBillPriceMainReq two = request({line(1, "PT1", 1), line(2, "PN1", 1)});
    const SellBillPriceMainReq other = request({line(1, "PN1", 1), line(2, "PT1", 1)});
    EXPECT_EQ(promotionReads([&] { EXPECT_EQ(pricesOf(one), QList<double>({1.50})); }).size(), 1);
    const QStringList grown =
        promotionReads([&] { EXPECT_EQ(pricesOf(two), QList<double>({1.50, 3.00})); });
    // The ASSERT guards first() below, which must not be called on an empty list.
    ASSERT_EQ(grown.size(), 1);
    EXPECT_TRUE(grown.first().contains(QStringLiteral("PN1"))) << grown.first().toStdString();
    EXPECT_FALSE(grown.first().contains(QStringLiteral("PT1"))) << grown.first().toStdString();
    // The same two products in reverse order and then only one of them: both carts are answered
    // from kept rows, and each price follows its product and not its position.
    EXPECT_TRUE(promotionReads([&] {
                    EXPECT_EQ(pricesOf(other), QList<double>({3.00, 1.50}));
                    EXPECT_EQ(pricesOf(one), QList<double>({1.50}));
                }).isEmpty());
}

// A hold reads the versions once, yet the connection's own writes made while
// it is held still empty the memo.
TEST_F(PricingLocalQueriesTest, AHeldMemoStillSeesItsConnectionsOwnWrites)
{
    // Runs in a transaction so that the hold, the write and the checks share one connection, whose
    // memo is the one under test.
    const bool emptied = awaitTask(dbDataProvider().runInTransaction<bool>([](SqliteConnection &c) {
        // Lives until the lambda ends, so the write below happens while the memo is held.
        const ReadMemo::Hold hold(c.memo());
        *c.memo().slot<int>(QStringLiteral("test.kept")) = 7;
        const bool keptWhileUnchanged = *c.memo().slot<int>(QStringLiteral("test.kept")) == 7;
        // Sets the column to its own value again: the write counts even though no data changes.
        // The slot must then be empty, and an empty int slot reads 0 instead of 7.
        c.execute(QStringLiteral("UPDATE gy_sellpricing_main SET priority=priority WHERE priceID=50"));
        return keptWhileUnchanged && *c.memo().slot<int>(QStringLiteral("test.kept")) == 0;
    }));
    EXPECT_TRUE(emptied);
}

// Rules kept between calls answer at each call's own instant: a rule
// published between two calls over an unchanged database is in force for
// the second.
TEST_F(PricingLocalQueriesTest, KeptRulesAnswerAtEachCallsInstant)
{
    // 12:30 in Berlin, half an hour after the fixture's now.
    awaitTask(dbDataProvider().executeSql(QStringLiteral(
        "UPDATE gy_sellpricing_sub SET publishTime='2024-03-05T12:30:00' WHERE priceID=50 AND "
        "priceSubID=501")));
    // PO1 costs 3.00 until rule 501 of list 50 is in force and 2.00 after that, so the price shows
    // which instant was used.
    SellBillPriceMainReq cart = request({line(1, "PO1", 1)});
    cart.priceID = 50;
    EXPECT_DOUBLE_EQ(priceOf(cart), 3.00);
    // Berlin is one hour ahead of UTC in early March, so this is 12:20 there. Between the calls
    // only the clock moves; the database stays as it is.
    m_clock->setNow(QDateTime(QDate(2024, 3, 5), QTime(11, 20), Qt::UTC));
    EXPECT_DOUBLE_EQ(priceOf(cart), 3.00);
    // Exactly the time of publication: the rule is not yet in force. One second later, in the next
    // step, it is.
    m_clock->setNow(QDateTime(QDate(2024, 3, 5), QTime(11, 30), Qt::UTC));
    EXPECT_DOUBLE_EQ(priceOf(cart), 3.00);
    m_clock->setNow(QDateTime(QDate(2024, 3, 5), QTime(11, 30, 1), Qt::UTC));
    EXPECT_DOUBLE_EQ(priceOf(cart), 2.00);
    // Turning the clock back brings the old price back, so the verdict about the rule is not what
    // was kept, only the rule itself.
    m_clock->setNow(QDateTime(QDate(2024, 3, 5), QTime(11, 0), Qt::UTC));
    EXPECT_DOUBLE_EQ(priceOf(cart), 3.00);
}

// A rule is named by its list and its priceSubID together: two lists may
// each hold a rule 201, and each names only its own products.
TEST_F(PricingLocalQueriesTest, RulesOfTwoListsWithOneSubIdKeepTheirOwnProducts)
{
    // Copies the publication time of list 20's rule, so the new one is in force as well. Both are
    // now called 201 and differ in list, price and products.
    awaitTask(dbDataProvider().executeSql(QStringLiteral(
        "INSERT INTO gy_sellpricing_sub (priceID, priceSubID, applyOnType, baseOnType, priceType, "
        "quantity, priceValue, extendValue, roudingType, keepWhenExceed, sellOperateType, "
        "publishTime, invalid) SELECT 3, 201, 7, 0, 1, 1.0, 2.75, 0.0, 0, 1, 1, publishTime, 0 "
        "FROM gy_sellpricing_sub WHERE priceID=20 AND priceSubID=201")));
    // Ties PN1 to the pair of list 3 and rule 201. If products were matched by the sub-id alone,
    // PN1 would also count for list 20.
    awaitTask(dbDataProvider().executeSql(QStringLiteral(
        "INSERT INTO gy_sellpricesub_material (pid, priceID, priceSubID, materialCode) VALUES "
        "(90, 3, 201, 'PN1')")));
    // The customer's list 20 names PC1 only; PN1 falls to the default list 3.
    SellBillPriceMainReq cart = request({line(1, "PC1", 1), line(2, "PN1", 1)});
    cart.cusCode = QStringLiteral("C1");
    const SellPricingGetter::Answer answer = awaitTask(SellPricingGetter::agreementPrice(cart));
    ASSERT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
    ASSERT_EQ(answer.data->size(), 2);
    // 1.50 is the price of list 20's rule and 2.75 that of list 3's. A mix-up of the two would put
    // one line's price on the other.
    EXPECT_DOUBLE_EQ(answer.data->at(0).calcPrice.value_or(-1), 1.50);
    EXPECT_DOUBLE_EQ(answer.data->at(1).calcPrice.value_or(-1), 2.75);
}

// Prices are answered as stored: a product whose prices exclude GST is
// answered without it, and its flag says so; the caller adds the tax.
TEST_F(PricingLocalQueriesTest, PricesWithoutGstAreAnsweredWithoutIt)
{
    // Two products with the same rate and opposite flags: only the flag may differ in how the
    // prices are to be read.
    awaitTask(dbDataProvider().executeSql(QStringLiteral(
        "UPDATE gy_materialinfo SET includeGST=0, gstRate=10 WHERE materialCode='PN1'")));
    awaitTask(dbDataProvider().executeSql(QStringLiteral(
        "UPDATE gy_materialinfo SET includeGST=1, gstRate=10 WHERE materialCode='PO1'")));
    const SellPricingGetter::Answer answer =
        awaitTask(SellPricingGetter::agreementPrice(request({line(1, "PN1", 2), line(2, "PO1", 1)})));
    ASSERT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
    ASSERT_EQ(answer.data->size(), 2);
    const SellPriceOfferDTO &excluded = answer.data->at(0);
    EXPECT_FALSE(excluded.includeGST);
    // Two pieces at 3.00 give 6.00. With the tax of 10 % added it would be 3.30 and 6.60, which
    // must not happen at this point.
    EXPECT_DOUBLE_EQ(excluded.calcPrice.value_or(-1), 3.00);
    EXPECT_DOUBLE_EQ(excluded.calcFAmount.value_or(-1), 6.00);
    EXPECT_DOUBLE_EQ(excluded.gstRate.value_or(-1), 10.0);
    const SellPriceOfferDTO &included = answer.data->at(1);
    EXPECT_TRUE(included.includeGST);
    EXPECT_DOUBLE_EQ(included.calcPrice.value_or(-1), 3.00);
}

// What one line is expected to get. An empty promotionID and offerType mean that no promotion may
// be named on the line, and this is compared like the other values.
struct Priced {
    qint64 rowId;
    double price;
    double amount;
    std::optional<qint64> promotionID;
    std::optional<qint64> offerType;
};

TEST_F(PricingLocalQueriesTest, OneCartGetsEveryKindOfPriceFromItsOwnDatabase)
{
    // Seven lines that end up with different sources of price: a family promotion, a customer's
    // list, the order's list, a chain of lists, a product promotion and the product's own price.
    // They are priced together to show that the sources do not disturb each other.
    SellBillPriceMainReq cart = request({line(1, "PF1", 2), line(2, "PF2", 2), line(3, "PC1", 3),
                                         line(4, "PO1", 2), line(5, "PB1", 1), line(6, "PT1", 8),
                                         line(7, "PN1", 3)});
    cart.cusCode = QStringLiteral("C1");
    cart.priceID = 50;
    cart.familyPromotionID = 7;
    // Names neither a price list nor a customer code, only the client id, so the prices do not
    // come from list 50.
    SellBillPriceMainReq byDefault = request({line(1, "PD1", 2), line(2, "PO1", 1)});
    byDefault.clientCusID = QStringLiteral("c-2");
    // PF1 and PF2 add up to exactly 7.00 a pair (3.335 + 3.665) and 14.00 in all, so the split
    // loses no cent, and only PF1 names the promotion. PB1 keeps its unit price of 1.458 while the
    // amount is rounded to 1.46. The 9.00 of PT1 over 8 pieces gives 1.125 each.
    const std::vector<std::pair<SellBillPriceMainReq, std::vector<Priced>>> cases{
        {cart,
         {{1, 3.335, 6.67, 7, 2},
          {2, 3.665, 7.33, std::nullopt, std::nullopt},
          {3, 1.50, 4.50, 20, 4},
          {4, 2.00, 4.00, std::nullopt, std::nullopt},
          // 10 % off 1.62, which is 10 % off 1.80, which is 10 % off 2.00.
          {5, 1.458, 1.46, std::nullopt, std::nullopt},
          {6, 1.125, 9.00, 41, 1},
          {7, 3.00, 9.00, std::nullopt, std::nullopt}}},
        {byDefault,
         {{1, 4.50, 9.00, std::nullopt, std::nullopt}, {2, 3.00, 3.00, std::nullopt, std::nullopt}}},
    };
    for (const auto &[r, expected] : cases) {
        const SellPricingGetter::Answer answer = awaitTask(SellPricingGetter::agreementPrice(r));
        ASSERT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
        // The sizes must match before the answer is read by position below.
        ASSERT_EQ(answer.data->size(), qsizetype(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const SellPriceOfferDTO &offer = answer.data->at(qsizetype(i));
            SCOPED_TRACE(expected[i].rowId);
            EXPECT_EQ(offer.rowId, expected[i].rowId);
            // Prices such as 1.458 come out of floating-point steps, so they are compared within a
            // tiny margin.
            EXPECT_NEAR(*offer.calcPrice, expected[i].price, 1e-9);
            EXPECT_NEAR(*offer.calcFAmount, expected[i].amount, 1e-9);
            EXPECT_EQ(offer.promotionID, expected[i].promotionID);
            EXPECT_EQ(offer.promotionOfferType, expected[i].offerType);
        }
    }
    // The whole test must work from the local database: not one request may have gone to the
    // cloud.
    EXPECT_EQ(m_cloud.requests().size(), 0u);
}

// The load reads only the product columns the builder uses: its answers must
// be those of the whole rows, or a field the builder reads was left out.
TEST_F(PricingLocalQueriesTest, TheLoadsNarrowProductReadsPriceAsWholeRows)
{
    // One cart with eight products that are priced in different ways, so that as many product
    // columns as possible take part in the comparison.
    SellBillPriceMainReq retail =
        request({line(1, "PF1", 2), line(2, "PF2", 2), line(3, "PC1", 3), line(4, "PO1", 2),
                 line(5, "PB1", 1), line(6, "PT1", 8), line(7, "PN1", 3), line(8, "PD1", 2)});
    retail.cusCode = QStringLiteral("C1");
    retail.priceID = 50;
    retail.familyPromotionID = 7;
    // The same cart as wholesale, because a different operate type may use other columns of the
    // product.
    SellBillPriceMainReq wholesale = retail;
    wholesale.operateType = SellOperateTypeEnum::wholesale;
    const auto text = &PricingLocalQueriesTest::answerText;
    MaterialDataLocalService products;
    for (const SellBillPriceMainReq &r : {retail, wholesale}) {
        SCOPED_TRACE(r.operateType == SellOperateTypeEnum::wholesale ? "wholesale" : "retail");
        // Loading and pricing are two steps here: the loaded data can be changed and priced again
        // without another load.
        PricingDataSet data = awaitTask(PricingDataLoader::load(r, RuleDates::now()));
        ASSERT_FALSE(data.materialInfos.isEmpty());
        const SellPricingGetter::Answer narrow = SellPricingGetter::agreementPrice(r, data);
        ASSERT_TRUE(narrow.hasSuccessData()) << narrow.message.toStdString();

        // Collects the codes of the rows the load found, so the full reads below fetch the same
        // variants, products and categories.
        QStringList matInCodes, materialCodes, sortCodes;
        for (const MaterialBrief &variant : data.materials) {
            matInCodes.append(*variant.matInCode);
            materialCodes.append(*variant.materialCode);
        }
        for (const MaterialInfoBrief &product : data.materialInfos)
            sortCodes.append(product.materialSortCode.value_or(QString()));
        // Only these three sets are replaced. Rules, promotions and the instant stay the same, so
        // a different answer can come only from columns the narrow read lacks.
        data.materials = *awaitTask(products.listLocalMaterials(matInCodes));
        data.materialInfos = *awaitTask(products.listLocalMaterialInfos(materialCodes));
        data.materialSorts = *awaitTask(products.listLocalMaterialSorts(sortCodes));
        // The whole rows do hold more than the narrow read took.
        ASSERT_TRUE(data.materialInfos.first().materialName.has_value());
        EXPECT_EQ(text(SellPricingGetter::agreementPrice(r, data)), text(narrow));
    }
}

// What one request loaded prices another exactly when the loads are alike;
// otherwise the other is loaded on its own.
TEST_F(PricingLocalQueriesTest, DataLoadedForOneRequestPricesAnotherThatLoadsAlike)
{
    SellBillPriceMainReq cart = request({line(1, "PF1", 2), line(2, "PC1", 3), line(3, "PB1", 1)});
    cart.cusCode = QStringLiteral("C1");
    cart.priceID = 50;
    cart.familyPromotionID = 7;
    // Changes a copy and leaves the cart alone, so each case differs from it by its own change and
    // no other.
    const auto with = [&cart](const std::function<void(SellBillPriceMainReq &)> &change) {
        SellBillPriceMainReq changed = cart;
        change(changed);
        return changed;
    };
    // The flag says whether data loaded for the cart may also price the changed request.
    // Quantities, row ids, unit ratios and the offer date text do not affect what is loaded.
    // Customer, list, family, operate type, department and the products with their order do.
    const std::vector<std::tuple<const char *, SellBillPriceMainReq, bool>> cases{
        {"other quantities and rows", with([](SellBillPriceMainReq &r) {
             (*r.items)[0].quantity = 5;
             (*r.items)[2].rowId = 9;
         }),
         true},
        {"another unit ratio and offer text", with([](SellBillPriceMainReq &r) {
             (*r.items)[1].unitRatio = 6;
             r.offerDate = QStringLiteral("2024-03-01T10:00:00");
         }),
         true},
        {"another customer", with([](SellBillPriceMainReq &r) { r.cusCode = QString(); }), false},
        {"another client id", with([](SellBillPriceMainReq &r) { r.clientCusID = QStringLiteral("c-2"); }),
         false},
        {"another price list", with([](SellBillPriceMainReq &r) { r.priceID = std::nullopt; }), false},
        {"no family", with([](SellBillPriceMainReq &r) { r.familyPromotionID = std::nullopt; }), false},
        {"wholesale", with([](SellBillPriceMainReq &r) { r.operateType = SellOperateTypeEnum::wholesale; }),
         false},
        {"another department", with([](SellBillPriceMainReq &r) { r.deptCode = QStringLiteral("D9"); }),
         false},
        {"a line more", with([](SellBillPriceMainReq &r) { r.items->append(line(4, "PO1", 2)); }), false},
        {"the lines in another order", with([](SellBillPriceMainReq &r) {
             // The products are the same and only their order differs, but this already counts as
             // a different load.
             std::swap((*r.items)[0], (*r.items)[2]);
         }),
         false},
    };
    const PricingDataSet loaded = awaitTask(PricingDataLoader::load(cart, RuleDates::now()));
    for (const auto &[name, other, alike] : cases) {
        SCOPED_TRACE(name);
        // Asked in both directions, since the answer must not depend on which of the two requests
        // was loaded first.
        EXPECT_EQ(PricingDataLoader::loadsAlike(cart, other), alike);
        EXPECT_EQ(PricingDataLoader::loadsAlike(other, cart), alike);
        // Data of a load that is not alike must not be used for the other request, so there is
        // nothing more to compare.
        if (!alike)
            continue;
        // Loads at the instant of the shared data. With a later time, a rule could come into force
        // in between and the answers would differ for that reason alone.
        const PricingDataSet own = awaitTask(PricingDataLoader::load(other, loaded.now));
        const SellPricingGetter::Answer answer = SellPricingGetter::agreementPrice(other, loaded);
        ASSERT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
        // The borrowed data must give the same full answer as the request's own load.
        EXPECT_EQ(answerText(answer), answerText(SellPricingGetter::agreementPrice(other, own)));
    }
}

// A code's rows as a read by codes gives them.
struct CodeRow {
    // The number tells rows of the same code apart, so a lost, doubled or reordered row shows in
    // the answer.
    std::optional<QString> code;
    int n = 0;
};

// A cart that grew at its end, or changed, or whose read failed, gets the
// answer a memo that never saw it would give; only codes read by no earlier
// call are read.
TEST(KeptByCodeTest, EachAnswerIsAFreshMemosAndOnlyNewCodesAreRead)
{
    // A has two rows and B none. The empty result has to be remembered as well, or B would be read
    // again in later steps. Codes that are missing here, such as E, F and G, give no rows either.
    const QHash<QString, QList<CodeRow>> table{
        {"A", {{"A", 1}, {"A", 2}}}, {"B", {}}, {"C", {{"C", 3}}}, {"D", {{"D", 4}}}};
    QList<QStringList> reads;
    bool failNext = false;
    const auto read = [&](const QStringList &codes) -> std::optional<QList<CodeRow>> {
        // Noted before the failure below, so a read that throws appears in the list too.
        reads.append(codes);
        // std::exchange clears the flag as it reads it, so exactly one read fails and the retry
        // works.
        if (std::exchange(failNext, false))
            throw std::runtime_error("disk I/O error");
        QList<CodeRow> rows;
        for (const QString &code : codes)
            rows.append(table.value(code));
        return rows;
    };
    const auto codeOf = [](const CodeRow &row) -> const auto & { return row.code; };
    // Writes the rows as short texts of code and number: asking for A and B gives A1 and A2, since
    // B has no rows.
    const auto answer = [&](PricingRows::KeptByCode<CodeRow> &kept, const QStringList &codes) {
        QStringList rows;
        for (const CodeRow &row : PricingRows::keptByCodeIn(&kept, codes, read, codeOf).value())
            rows.append(QStringLiteral("%1%2").arg(*row.code).arg(row.n));
        return rows;
    };
    // The expected answer, from a memo that has seen nothing. Its reads are taken back out of the
    // list, so they do not mix with those of the kept memo, whichever of the two is evaluated
    // first.
    const auto fresh = [&](const QStringList &codes) {
        const QList<QStringList> before = reads;
        PricingRows::KeptByCode<CodeRow> kept;
        const QStringList rows = answer(kept, codes);
        reads = before;
        return rows;
    };
    // The codes asked for and the reads this may cause: one inner list for each read, and none
    // when everything is already kept.
    struct Step {
        QStringList codes;
        QList<QStringList> reads;
    };
    // The memo carries over from step to step. A and B are read first, then C alone although A is
    // repeated, then D alone. After that the cart shrinks and changes its order, and nothing more
    // has to be read.
    const Step steps[] = {
        {{"A", "B"}, {{"A", "B"}}},
        {{"A", "B", "A", "C"}, {{"C"}}},
        {{"A", "B", "A", "C", "D", "C"}, {{"D"}}},
        {{"C", "A"}, {}},
        {{"C", "A", "B"}, {}},
        {{"C", "A", "B"}, {}},
    };
    PricingRows::KeptByCode<CodeRow> kept;
    for (const Step &step : steps) {
        reads.clear();
        EXPECT_EQ(answer(kept, step.codes), fresh(step.codes)) << step.codes.join(',').toStdString();
        EXPECT_EQ(reads, step.reads) << step.codes.join(',').toStdString();
    }
    // E is the one new code of the next cart, so the read for it fails and the exception must
    // reach the caller.
    failNext = true;
    const QStringList grown{"C", "A", "B", "E", "D"};
    EXPECT_THROW(answer(kept, grown), std::runtime_error);
    // Removes the note of the failed attempt, so only the retry is compared.
    reads.clear();
    EXPECT_EQ(answer(kept, grown), fresh(grown));
    // E is read again, so the failure was not taken for an empty result. The other codes are not,
    // so what was kept before the failure is still there.
    EXPECT_EQ(reads, (QList<QStringList>{{"E"}}));
    // Many codes more are answered as a new cart, from the kept rows.
    const QStringList many = grown + QStringList{"A", "F", "B", "C", "F", "D"};
    reads.clear();
    EXPECT_EQ(answer(kept, many), fresh(many));
    EXPECT_EQ(reads, (QList<QStringList>{{"F"}}));
    // The end of the cart changed: its last code replaced, lines taken off,
    // a new product scanned instead.
    const Step ends[] = {
        {many.first(many.size() - 1) + QStringList{"A"}, {}},
        {many.first(4), {}},
        {many.first(4) + QStringList{"G", "F", "G"}, {{"G"}}},
        {many.first(4) + QStringList{"F"}, {}},
    };
    for (const Step &step : ends) {
        // Cleared before each step, so only the reads of that step are compared.
        reads.clear();
        EXPECT_EQ(answer(kept, step.codes), fresh(step.codes)) << step.codes.join(',').toStdString();
        EXPECT_EQ(reads, step.reads) << step.codes.join(',').toStdString();
    }
}

} // namespace pricing_local_queries_test
} // namespace
