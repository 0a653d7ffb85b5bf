/*
 * These tests fill a database with a small set of promotions and check what the local query
 * service, the data loader and the calculator make of it. SetUp writes promotions, their rules and
 * rewards, and the scope rows that tie those parts to products; the tests then read them back
 * through listQueryAsync, or price a cart through PromotionCalculator and
 * PromotionCalculatorService. Several tests count SQL statements or record reads to show what
 * comes from memory and what is read again, so writes such as touchPromotions stand between calls
 * on purpose. The expected ids, amounts and row lists follow from the stored rows, so a change to
 * one row can shift the expectations of several tests.
 */
#include "plugin_infrastructure/services/promotion_calculator/promotion_database_fixture.h"

#include "services/price_calculator/data/material_data_local_service.h"
#include "services/promotion_calculator/data/sell_promotion_data_local_service.h"
#include "services/promotion_calculator/promotion_calculator_service.h"
#include "services/promotion_calculator/service/promotion_calculator.h"

#include "data/products/rule_dates.h"
#include "services/price_calculator/data/pricing_rows.h"
#include "services/price_calculator/service/pricing_data_loader.h"
#include "services/promotion_calculator/service/promotion_data_loader.h"
#include "services/scan_pricing/scan_pricing_preload.h"
#include "support/log_capture.h"
#include "utils/time/time_text.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <mutex>
#include <tuple>
#include <vector>

namespace {
namespace promotion_local_queries_test {

// GoogleTest builds a new fixture object and runs SetUp for each TEST_F, so a test that updates
// rows does so after the full set has been written again. The helpers are static where they need
// nothing from the fixture object.
class PromotionLocalQueriesTest : public PromotionDatabaseFixture {
protected:
    void SetUp() override
    {
        // The base class has to go first, because the store calls below write through what it sets
        // up.
        PromotionDatabaseFixture::SetUp();
        // Rows 101 to 105 differ in department and code and test the order of the answer; 106 to
        // 116 share promotion group 2 and mostly vary one condition at a time. In the query cases
        // 110 (invalid), 111 (null checkTime), 113 (deleted) and 115 (unreadable date) are never
        // found. 116 is found on all the days asked, so a null isDeleted counts as not deleted and
        // an empty weekCodes as no limit on the weekday.
        store<SellPromotionDTO>(Json::array({
            promotionRow(101, {{"deptCode", "D1"}, {"sellPromotionCode", "A1"}}),
            promotionRow(102, {{"deptCode", ""}, {"sellPromotionCode", "B1"}}),
            promotionRow(103, {{"sellPromotionCode", "C1"}}),
            promotionRow(104, {{"deptCode", "D2"}, {"sellPromotionCode", "D1"}}),
            promotionRow(105, {{"deptCode", "D1"}, {"sellPromotionCode", "Z1"}}),
            // Group 2: the day and the flags.
            promotionRow(106, {{"promotionGroup", 2},
                               {"effectStartDate", "2024-03-05T10:00:00"},
                               {"effectEndDate", "2024-03-05T10:00:00"}}),
            // 00:30 on the 5th in Berlin, but the 4th as the text gives it.
            promotionRow(107, {{"promotionGroup", 2}, {"effectEndDate", "2024-03-04T23:30:00Z"}}),
            promotionRow(108, {{"promotionGroup", 2}, {"weekCodes", "1,2,3,4,5"}}),
            promotionRow(109, {{"promotionGroup", 2}, {"weekCodes", "0"}}),
            promotionRow(110, {{"promotionGroup", 2}, {"invalid", 1}}),
            promotionRow(111, {{"promotionGroup", 2}, {"checkTime", nullptr}}),
            promotionRow(112, {{"promotionGroup", 2}, {"posEnabled", 0}}),
            promotionRow(113, {{"promotionGroup", 2}, {"isDeleted", 1}}),
            promotionRow(114, {{"promotionGroup", 2}, {"sellOperateType", 3}}),
            promotionRow(115, {{"promotionGroup", 2}, {"effectStartDate", "2024-13-45"}}),
            promotionRow(116, {{"promotionGroup", 2}, {"isDeleted", nullptr}, {"weekCodes", ""}}),
        }));
        // Stored out of key order: the parts keep the order they were written in.
        store<SellPromotionConditionRuleDTO>(Json::array({
            {{"buzId", 1012}, {"sellPromotionID", 101}, {"minAmount", 5.0}},
            {{"buzId", 1011}, {"sellPromotionID", 101}, {"minQuantity", 2.0}},
            {{"buzId", 1051}, {"sellPromotionID", 105}},
        }));
        // Promotion 101 grants a quantity (1014) and takes money off (1013), while 105 has just
        // one discount, 1052. As with the rules, 1014 is written before 1013, so an answer sorted
        // by buzId would fail the order test.
        store<SellPromotionRewardDTO>(Json::array({
            {{"buzId", 1014},
             {"sellPromotionID", 101},
             {"rewardType", 2},
             {"quantityRewarded", 1.0}},
            {{"buzId", 1013},
             {"sellPromotionID", 101},
             {"rewardType", 1},
             {"discountOn", 4},
             {"priceValue", 1.0}},
            {{"buzId", 1052},
             {"sellPromotionID", 105},
             {"rewardType", 1},
             {"discountOn", 1},
             {"priceValue", 0.5}},
        }));
        // A scope row belongs to a rule through conditionRuleBuzId or to a reward through
        // rewardBuzId. Rule 1011 takes category S2 (amongType 3) but excludes product M2
        // (amongType 1 with isExcluded), and reward 1014 is limited to product M5. Rule 1012 and
        // reward 1013 have no rows here, and neither does promotion 105; the parts test relies on
        // that difference.
        store<SellPromotionAmongItemDTO>(Json::array({
            {{"buzId", 9001},
             {"sellPromotionID", 101},
             {"conditionRuleBuzId", 1011},
             {"amongType", 3},
             {"amongCode", "S2"}},
            {{"buzId", 9002},
             {"sellPromotionID", 101},
             {"conditionRuleBuzId", 1011},
             {"amongType", 1},
             {"amongCode", "M2"},
             {"isExcluded", 1}},
            {{"buzId", 9003},
             {"sellPromotionID", 101},
             {"rewardBuzId", 1014},
             {"amongType", 1},
             {"amongCode", "M5"}},
        }));
    }

    // Builds a query that asks for promotions enabled at the POS and, by default, for retail. The
    // department is optional so that a case can tell an unset one from an empty one, and passing
    // nullopt as kind leaves out the kind of sale.
    static SellPromotionQC
    query(std::optional<QString> dept, const char *effectDate,
          std::optional<SellOperateTypeEnum> kind = SellOperateTypeEnum::retail)
    {
        SellPromotionQC qc;
        qc.deptCode = std::move(dept);
        qc.sellOperateType = kind;
        qc.effectDate = QString::fromLatin1(effectDate);
        qc.posEnabled = true;
        return qc;
    }

    // Returns the ids in the order of the answer, so comparing the list checks the sorting as well
    // as the selection. A failed answer is reported and gives an empty list; a promotion without
    // an id shows up as -1. The check is an EXPECT because GoogleTest's ASSERT macros can't be
    // used in a function that returns a value.
    QList<qint64> idsFound(const SellPromotionQC &qc)
    {
        const auto answer = awaitTask(m_promotions.listQueryAsync(qc));
        EXPECT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
        QList<qint64> ids;
        for (const SellPromotionDTO &promotion : answer.data.value_or(QList<SellPromotionDTO>()))
            ids.append(promotion.sellPromotionID.value_or(-1));
        return ids;
    }

    // The statements one calculation ran.
    static qint64 statementsOf(const SellPromotionOfferDTO &request)
    {
        // Resetting directly before the calculation keeps the statements of SetUp, of store and of
        // earlier calls out of the count.
        DbDataProvider::resetStatementCounts();
        const SellPromotionRewardResult result =
            awaitTask(PromotionCalculator().calcPromotion(request));
        EXPECT_TRUE(result.rewards);
        return DbDataProvider::statementCounts().statements;
    }

    // A write that changes no promotion, through the provider's connection.
    static void touchPromotions()
    {
        // Setting priority to itself leaves the values alone but is still a write, and that is
        // enough to make the next calculation read again what it would otherwise take from memory.
        awaitTask(dbDataProvider().executeSql(
            QStringLiteral("UPDATE %1 SET priority=priority WHERE sellPromotionID=101")
                .arg(SellPromotionDTO::tableName())));
    }

    // The query service under test. Tests that calculate rewards go through the calculator classes
    // instead and don't use this object, except to fetch whole product rows for a comparison.
    SellPromotionDataLocalService m_promotions;
};

// Runs the same query service with different departments, moments and flags and compares complete
// id lists. Promotion 104 belongs to D2 and so appears in none of the lists.
TEST_F(PromotionLocalQueriesTest, TheQueryFindsThePromotionsInForceInItsOrder)
{
    struct Found {
        const char *name;
        SellPromotionQC qc;
        QList<qint64> ids;
    };
    // query() sets posEnabled, so the case without that condition has to clear it afterwards. It
    // then finds 112 as well, whose flag is 0.
    SellPromotionQC anyPos = query(QStringLiteral("D1"), "2024-03-05T12:00:00");
    anyPos.posEnabled.reset();
    // The first list shows the sorting: 105 (Z1) comes before 101 (A1) within D1, then 102 with an
    // empty department, then 103 with none, although C1 is the higher code. Group 2 follows. 5
    // March 2024 is a Tuesday, so 108 (weekdays 1 to 5) is in force and 109 (weekday 0, Sunday) is
    // not. 106 starts and ends at 10:00 that day yet is found at 00:00 and at 23:59:59, so the day
    // counts and not the time.
    const std::vector<Found> cases{
        {"the department's own first, then empty and none, the higher code first",
         query(QStringLiteral("D1"), "2024-03-05T12:00:00"),
         {105, 101, 102, 103, 116, 108, 106}},
        {"an empty department finds only promotions without one",
         query(QStringLiteral(""), "2024-03-05T12:00:00"),
         {102, 103, 116, 108, 106}},
        {"an unset department likewise",
         query(std::nullopt, "2024-03-05T12:00:00"),
         {102, 103, 116, 108, 106}},
        {"a day's promotion is in force from its first moment",
         query(QStringLiteral("D1"), "2024-03-05T00:00:00"),
         {105, 101, 102, 103, 116, 108, 106}},
        {"and to its last",
         query(QStringLiteral("D1"), "2024-03-05T23:59:59"),
         {105, 101, 102, 103, 116, 108, 106}},
        {"Saturday drops the weekday promotion",
         query(QStringLiteral("D1"), "2024-03-09T12:00:00"),
         {105, 101, 102, 103, 116}},
        {"Sunday keeps the Sunday promotion",
         query(QStringLiteral("D1"), "2024-03-10T12:00:00"),
         {105, 101, 102, 103, 116, 109}},
        {"without a kind of sale every kind is found",
         query(QStringLiteral("D1"), "2024-03-05T12:00:00", std::nullopt),
         {105, 101, 102, 103, 116, 114, 108, 106}},
        {"without posEnabled the POS flag is not asked",
         anyPos,
         {105, 101, 102, 103, 116, 112, 108, 106}},
    };
    // The capture has to exist before the queries run, since the error line about promotion 115 is
    // written while they do.
    LogCapture logs;
    for (const Found &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(idsFound(c.qc), c.ids);
    }
    // The unreadable date drops its promotion only, with a line naming it.
    const QStringList errors = logs.texts(LogLevel::error);
    // An ASSERT, because first() on an empty list is not allowed.
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.first().contains(QStringLiteral("sellPromotionID 115")));
    EXPECT_TRUE(errors.first().contains(QStringLiteral("2024-13-45")));
}

TEST_F(PromotionLocalQueriesTest, ThePartsComeInStoredOrderWithTheirScopes)
{
    // Department D1 on this day puts 105 at index 0, 101 at index 1 and 102 at index 2, and the
    // checks below pick promotions by these positions.
    const auto answer =
        awaitTask(m_promotions.listQueryAsync(query(QStringLiteral("D1"), "2024-03-05T12:00:00")));
    ASSERT_TRUE(answer.hasSuccessData());
    const SellPromotionDTO &with = answer.data->at(1);
    // Stops the test if the sorting has changed; otherwise the checks on rules and rewards would
    // run against the wrong promotion.
    ASSERT_EQ(with.sellPromotionID, 101);
    ASSERT_EQ(with.conditionRules->size(), 2);
    // SetUp wrote 1012 before 1011, so this order proves that the parts are not sorted by their
    // key.
    EXPECT_EQ(with.conditionRules->at(0).buzId, 1012);
    EXPECT_EQ(with.conditionRules->at(1).buzId, 1011);
    ASSERT_EQ(with.rewards->size(), 2);
    EXPECT_EQ(with.rewards->at(0).buzId, 1014);
    EXPECT_EQ(with.rewards->at(1).buzId, 1013);

    // Rule 1011 owns two scope rows, and isExcluded decides where each goes: 9001 (S2) to among,
    // 9002 (M2) to exceptAmong.
    const SellPromotionConditionRuleDTO &scoped = with.conditionRules->at(1);
    ASSERT_EQ(scoped.among->items->size(), 1);
    EXPECT_EQ(scoped.among->items->first().amongCode, QStringLiteral("S2"));
    ASSERT_EQ(scoped.exceptAmong->items->size(), 1);
    EXPECT_EQ(scoped.exceptAmong->items->first().amongCode, QStringLiteral("M2"));
    // Without rows of its own, a part of a promotion with scope rows gets two empty scopes.
    const SellPromotionConditionRuleDTO &open = with.conditionRules->at(0);
    EXPECT_TRUE(open.among->items->isEmpty());
    EXPECT_TRUE(open.exceptAmong->items->isEmpty());
    EXPECT_EQ(with.rewards->at(0).among->items->first().amongCode, QStringLiteral("M5"));
    EXPECT_TRUE(with.rewards->at(1).among->items->isEmpty());

    // A promotion without scope rows keeps its scopes unset.
    const SellPromotionDTO &without = answer.data->at(0);
    // The difference matters to callers: an unset scope must not be dereferenced, whereas an empty
    // one has a list to look at. 105 has a rule and a reward but no scope rows, so its scopes are
    // unset.
    ASSERT_EQ(without.sellPromotionID, 105);
    EXPECT_FALSE(without.conditionRules->first().among);
    EXPECT_FALSE(without.conditionRules->first().exceptAmong);
    EXPECT_FALSE(without.rewards->first().among);
    // Promotions without parts get empty lists.
    EXPECT_TRUE(answer.data->at(2).conditionRules->isEmpty());
}

TEST_F(PromotionLocalQueriesTest, ProductReadsAndTheirEmptyCases)
{
    // No codes is a valid request, but the two reads answer it differently: the product read
    // succeeds with an empty list, the auxiliary sort read returns an unset value even though a
    // department is given. Neither reaches the database, which the statement count of 0 confirms
    // for both calls together.
    MaterialCodesQuery none;
    DbDataProvider::resetStatementCounts();
    const auto empty = awaitTask(m_promotions.listMaterialInfoByMaterialCodes(none));
    ASSERT_TRUE(empty.hasSuccessData());
    EXPECT_TRUE(empty.data->isEmpty());
    MaterialRelateKeyQuery noCodes;
    noCodes.deptCode = QStringLiteral("D1");
    EXPECT_FALSE(awaitTask(m_promotions.listLocalMaterialInfoAuxSorts(noCodes)));
    EXPECT_EQ(DbDataProvider::statementCounts().statements, 0);

    MaterialCodesQuery codes;
    // M5 is asked for twice and NOPE doesn't exist. The expected answer holds M5 once and leaves
    // the unknown code out without failing.
    codes.materialCodes = {QStringLiteral("M5"), QStringLiteral("M1"), QStringLiteral("M5"),
                           QStringLiteral("NOPE")};
    const auto products = awaitTask(m_promotions.listMaterialInfoByMaterialCodes(codes));
    ASSERT_TRUE(products.hasSuccessData());
    QStringList found;
    for (const MaterialInfoBrief &product : *products.data)
        found.append(*product.materialCode);
    // Sorting first keeps the order of the returned products out of the check.
    found.sort();
    EXPECT_EQ(found, (QStringList{"M1", "M5"}));
    MaterialRelateKeyQuery aux;
    aux.materialCodes = {QStringLiteral("M5")};
    aux.deptCode = QStringLiteral("D2");
    const auto rows = awaitTask(m_promotions.listLocalMaterialInfoAuxSorts(aux));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->first().auxSortCode, QStringLiteral("AUX1"));
}

TEST_F(PromotionLocalQueriesTest, NoStatementScansAPartTable)
{
    // Takes the SQL text from the services themselves, so a changed statement is checked in its
    // new form.
    QStringList statements = SellPromotionDataLocalService::batchedStatements();
    statements += MaterialDataLocalService::batchedStatements();
    const QStringList parts{"gy_sellpromotion_rule", "gy_sellpromotion_reward",
                            "gy_sellpromotion_among"};
    for (const QString &sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        // Fills all the placeholders with a JSON array as text, the form in which a batch of keys
        // is passed. EXPLAIN QUERY PLAN reports how SQLite would run the statement without running
        // it, so the key itself has no influence on the outcome of a query here.
        SqlArgs args;
        for (qsizetype i = 0; i < sql.count(QLatin1Char('?')); ++i)
            args.append(Json(QStringLiteral("[101]")));
        const QStringList plan = awaitTask(
            dbDataProvider().runOnConnection<QStringList>([sql, args](SqliteConnection &c) {
                // SQLite describes the steps of a plan in the column named detail. The lambda
                // captures sql and args by value and returns its own list, so it shares nothing
                // with the test body while it runs.
                QStringList details;
                DbOperations::forEachRow(c, QStringLiteral("EXPLAIN QUERY PLAN ") + sql, args,
                                         [&details](Json &&row) {
                                             details.append(row["detail"].get<QString>());
                                             return true;
                                         });
                return details;
            }));
        // With an empty plan the loops below would pass without having checked a thing.
        ASSERT_FALSE(plan.isEmpty());
        for (const QString &step : plan) {
            // A step that begins with SCAN goes through the whole table or index, while SEARCH
            // looks up just the matching rows. Scanning a part table would make the cost of a call
            // grow with the number of stored promotions.
            for (const QString &table : parts)
                EXPECT_FALSE(step.startsWith(QStringLiteral("SCAN ") + table))
                    << step.toStdString();
        }
    }
}

// Compares the number of statements for one line with that for 200 lines, then repeats the
// comparison with 500 more promotions. Reading parts or products one at a time would raise the
// count in one of the two directions.
TEST_F(PromotionLocalQueriesTest, ACallsStatementsDoNotGrowWithPromotionsOrLines)
{
    // The 200 lines cycle through four products, 50 lines each, with quantities 1, 2, 3 in turn.
    // This gives many lines but few different products.
    const QList<const char *> products{"M1", "M2", "M5", "M3"};
    QList<SellPromotionOfferItemDTO> many;
    for (int i = 0; i < 200; ++i)
        many.append(orderLine(i + 1, products.at(i % products.size()), 1 + i % 3, 2.5));
    const SellPromotionOfferDTO one = order({orderLine(1, "M1", 2, 5)});
    const SellPromotionOfferDTO wide = order(many);
    EXPECT_EQ(statementsOf(one), 6);
    // Without this write the wide order would take the promotions kept from the previous call, and
    // its count could not be compared with the first 6.
    touchPromotions();
    EXPECT_EQ(statementsOf(wide), 6);
    // Over an unchanged database the next call takes the candidates with
    // their parts, and the facts of products read before, from memory; a
    // product no call read yet costs only its facts.
    EXPECT_EQ(statementsOf(wide), 0);
    // M1 is also among the products of the wide order, so the small order needs nothing new. M4 is
    // new, and the 2 statements on the next line read its facts.
    EXPECT_EQ(statementsOf(one), 0);
    EXPECT_EQ(statementsOf(order({orderLine(1, "M4", 1, 5)})), 2);

    Json promotions = Json::array();
    Json rules = Json::array();
    Json scopes = Json::array();
    // Adds promotions 1000 to 1499, spread over groups 3 to 12, each with one rule and a scope on
    // S2. The key ranges for rules (from 100000) and scopes (from 200000) stay clear of the rows
    // SetUp wrote.
    for (int i = 0; i < 500; ++i) {
        promotions.push_back(promotionRow(1000 + i, {{"promotionGroup", 3 + i % 10}}));
        rules.push_back({{"buzId", 100000 + i}, {"sellPromotionID", 1000 + i}, {"minQuantity", 1}});
        scopes.push_back({{"buzId", 200000 + i},
                          {"sellPromotionID", 1000 + i},
                          {"conditionRuleBuzId", 100000 + i},
                          {"amongType", 3},
                          {"amongCode", "S2"}});
    }
    store<SellPromotionDTO>(promotions);
    store<SellPromotionConditionRuleDTO>(rules);
    store<SellPromotionAmongItemDTO>(scopes);
    // The store calls above have changed the database, so this call reads everything again without
    // a touch. The count is still 6, with 500 promotions more than before.
    EXPECT_EQ(statementsOf(one), 6);
    touchPromotions();
    EXPECT_EQ(statementsOf(wide), 6);
    EXPECT_EQ(statementsOf(wide), 0);
}

// The promotions one call read serve the next while the database is
// unchanged; a write through another connection to the file, or through
// the provider, is seen by the call after it.
TEST_F(PromotionLocalQueriesTest, KeptPromotionsServeTheNextCallUntilTheDatabaseChanges)
{
    // Row number, product, quantity and amount: 2 of M1 for 8, 3 of M2 for 9 and 1 of M5 for 4,
    // together 21.
    const SellPromotionOfferDTO cart =
        order({orderLine(1, "M1", 2, 8), orderLine(2, "M2", 3, 9), orderLine(3, "M5", 1, 4)});
    // Writes a reward as promotion/reward and its value, which is the money taken off for a
    // discount and the quantity granted otherwise. With the value in the text, a changed price is
    // visible even when the same promotions apply.
    const auto earned = [&] {
        const auto answer = awaitTask(PromotionCalculatorService().calcPromotion(cart));
        EXPECT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
        QStringList rewards;
        for (const SellPromotionRewardItemDTO &reward :
             answer.data.value_or(SellPromotionRewardResult()).rewards.value_or(
                 QList<SellPromotionRewardItemDTO>()))
            rewards.append(QStringLiteral("%1/%2 %3")
                               .arg(*reward.sellPromotionID)
                               .arg(*reward.rewardBuzId)
                               .arg(reward.rewardType == RewardTypeEnum::discount
                                        ? reward.amountDiscounted->toDouble()
                                        : reward.quantityRewarded->toDouble()));
        return rewards;
    };
    // Asking twice shows that the second call, with nothing written in between, gives the same
    // answer as the first.
    const QStringList first{"105/1052 0.5", "101/1014 1", "101/1013 1"};
    EXPECT_EQ(earned(), first);
    EXPECT_EQ(earned(), first);

    // A plain SQLite handle on the same file stands for a writer the provider knows nothing about,
    // so the change can't be noticed from the provider's own statements. The busy timeout lets the
    // update wait up to 5000 ms for a lock instead of failing at once.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile().toUtf8().constData(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 5000);
    const QByteArray cheaper = QStringLiteral("UPDATE %1 SET priceValue=0.25 WHERE buzId=1052")
                                   .arg(SellPromotionRewardDTO::tableName())
                                   .toUtf8();
    EXPECT_EQ(sqlite3_exec(other, cheaper.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // Just the changed reward moves, from 0.5 to 0.25; the rewards of 101 stay as they were.
    EXPECT_EQ(earned(), (QStringList{"105/1052 0.25", "101/1014 1", "101/1013 1"}));

    // Now the write goes through the provider. Marking 105 invalid removes it from the answer
    // altogether.
    awaitTask(dbDataProvider().executeSql(
        QStringLiteral("UPDATE %1 SET invalid=1 WHERE sellPromotionID=105")
            .arg(SellPromotionDTO::tableName())));
    EXPECT_EQ(earned(), (QStringList{"101/1014 1", "101/1013 1"}));
}

// The product facts and their scope codes one call made serve the next
// while the database is unchanged; a product's new category, written through
// another connection or through the provider, is matched by the call after.
TEST_F(PromotionLocalQueriesTest, KeptProductFactsServeTheNextCallUntilTheDatabaseChanges)
{
    // Rule 1011 takes S2 but not M2: only M1 meets it.
    const SellPromotionOfferDTO cart =
        order({orderLine(1, "M1", 2, 8), orderLine(2, "M2", 3, 9), orderLine(3, "M5", 1, 4)});
    // Leaves the values out, since this test is about which promotions match after a product
    // changes its category.
    const auto earned = [&] {
        const SellPromotionRewardResult result =
            awaitTask(PromotionCalculator().calcPromotion(cart));
        QStringList rewards;
        for (const SellPromotionRewardItemDTO &reward : *result.rewards)
            rewards.append(QStringLiteral("%1/%2").arg(*reward.sellPromotionID).arg(
                *reward.rewardBuzId));
        return rewards;
    };
    const QStringList both{"105/1052", "101/1014", "101/1013"};
    // Qt's arg() replaces the lowest numbered marker left in the text, so the table name fills %1
    // here and %2 stays open for the category, which is supplied later, first as S9 and then as
    // S2.
    const QString sortOfM1 =
        QStringLiteral("UPDATE %1 SET materialSortCode='%2' WHERE materialCode='M1'")
            .arg(MaterialInfoBrief::tableName());
    EXPECT_EQ(earned(), both);
    EXPECT_EQ(earned(), both);

    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile().toUtf8().constData(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 5000);
    EXPECT_EQ(sqlite3_exec(other, sortOfM1.arg(QStringLiteral("S9")).toUtf8().constData(), nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    // With M1 in S9, M2 is the one product of the cart left in S2, and rule 1011 excludes it.
    // Promotion 101 then earns nothing, although its other rule, an amount of at least 5, is still
    // met by 21. Promotion 105 has no scope and is not affected.
    EXPECT_EQ(earned(), QStringList{"105/1052"});
    EXPECT_EQ(earned(), QStringList{"105/1052"});

    // Moving M1 back through the provider brings 101 back, so kept facts are renewed after this
    // kind of write too.
    awaitTask(dbDataProvider().executeSql(sortOfM1.arg(QStringLiteral("S2"))));
    EXPECT_EQ(earned(), both);
}

// A scan prices its cart, then asks for promotions over the same database:
// the facts of the products the pricing load read come from its rows, only
// the others are read, and they are the facts a load of its own would find.
TEST_F(PromotionLocalQueriesTest, TheFactsOfProductsThePricingLoadReadAreNotReadAgain)
{
    // The order of the products matters below: once M2 is known from pricing, M5 and M1 remain, in
    // this order.
    const SellPromotionOfferDTO cart =
        order({orderLine(1, "M2", 3, 9), orderLine(2, "M5", 1, 4), orderLine(3, "M1", 2, 8)});
    const QString effectDate = TimeText::localText(RuleDates::now());
    const auto factsOf = [](const PromotionDataSet &data) {
        Json facts = Json::array();
        for (const SellPromotionOfferMaterialDTO &fact : data.materials)
            facts.push_back(fact.toJson());
        return PosJson::dump(facts).toStdString();
    };
    const std::string alone = factsOf(awaitTask(PromotionDataLoader::load(cart, effectDate)));
    // Two empty lists would be equal as well, so the comparison at the end needs facts to compare.
    ASSERT_NE(alone, "[]");
    // The load above may have left its product facts in memory. This write makes the load below
    // fetch them anew, so that the recorded reads mean something.
    touchPromotions();

    // The pricing request names its product by the code M2-R, not M2. The facts of M2 are
    // nevertheless missing from the reads recorded later, because the pricing load has already
    // brought in that product.
    SellBillPriceMainReq priced;
    SellBillPriceItemReq line;
    line.matInCode = QStringLiteral("M2-R");
    priced.items = QList<SellBillPriceItemReq>{line};
    // The recorder holds copies of both shared pointers, so the list and its mutex live for as
    // long as the recorder does.
    auto reads = std::make_shared<QStringList>();
    auto mutex = std::make_shared<std::mutex>();
    // The facts' narrow read, fourth of the service's statements.
    const QString factsRead = MaterialDataLocalService::batchedStatements().at(3);
    // Both loads run on one connection inside one read transaction and so see the same state of
    // the database. The lambda refers to priced, effectDate and cart by reference, so these locals
    // have to outlive the job, which is awaited below.
    auto job = dbDataProvider().runInReadTransaction<PromotionDataSet>(
        [&priced, &effectDate, &cart, reads, mutex, factsRead](SqliteConnection &c) {
            // Declared ahead of both loads and released when the lambda returns, so the hold
            // covers the step from pricing to promotions.
            const ReadMemo::Hold hold(c.memo());
            PricingDataLoader::loadOn(c, priced, RuleDates::now());
            // Set after the pricing load so that just the reads of the promotion load are
            // recorded, and cleared with an empty function before returning, because it would
            // otherwise go on recording later statements.
            PricingRows::setRecorderForBenchmarks(
                [reads, mutex, factsRead](const QString &sql, const SqlArgs &args) {
                    const std::lock_guard lock(*mutex);
                    if (sql == factsRead)
                        reads->append(PosJson::dump(Json(args)));
                });
            PromotionDataSet data = PromotionDataLoader::loadOn(c, cart, effectDate);
            PricingRows::setRecorderForBenchmarks({});
            return data;
        });
    // Awaiting the job comes before looking at reads, which is filled while the job runs. The
    // facts must equal those of the load that had no pricing before it.
    EXPECT_EQ(factsOf(awaitTask(std::move(job))), alone);
    // One entry is expected, with M5 and M1 in a single list argument. A second entry, or M2 in
    // the list, would mean that something was read needlessly.
    const SqlArgs others{PricingRows::listArg(QStringList{QStringLiteral("M5"), QStringLiteral("M1")})};
    EXPECT_EQ(*reads, QStringList{PosJson::dump(Json(others))});
}

TEST_F(PromotionLocalQueriesTest, LocalCallsAnswerWithoutThrowing)
{
    const auto text = [](const ApiResponse<SellPromotionRewardResult> &answer) {
        return PosJson::dump(
            answer.toJson([](const SellPromotionRewardResult &result) { return result.toJson(); }));
    };
    // M3 is in no promotion's scope and nothing else applies.
    SellPromotionOfferDTO nothing = order({orderLine(1, "M3", 1, 1)});
    nothing.deptCode = QStringLiteral("D9");
    nothing.operateType = SellOperateTypeEnum::wholesale;
    SellPromotionOfferDTO unset = order({});
    unset.items.reset();
    for (const SellPromotionOfferDTO &request : {nothing, unset, order({})}) {
        const auto answer = awaitTask(PromotionCalculatorService().calcPromotion(request));
        EXPECT_EQ(text(answer),
                  QStringLiteral(R"({"code":"1000","message":"success","data":{"rewards":[]}})"));
    }

    LogCapture logs;
    // Two lines, the second stripped of its product code. The failure comes back as code 1001 with
    // a message and no data, and no exception reaches the caller.
    SellPromotionOfferDTO broken = order({orderLine(1, "M1", 2, 5), orderLine(2, "M5", 1, 1)});
    (*broken.items)[1].materialCode.reset();
    const auto failed = awaitTask(PromotionCalculatorService().calcPromotion(broken));
    EXPECT_EQ(failed.code, QStringLiteral("1001"));
    EXPECT_FALSE(failed.data);
    EXPECT_FALSE(failed.message.isEmpty());
    EXPECT_TRUE(logs.joined().contains(failed.message));
    const QStringList errors = logs.texts(LogLevel::error);
    // The check above accepts the message at whichever level was captured; this one requires it on
    // a line logged as an error.
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                            [&](const QString &line) { return line.contains(failed.message); }));
}

TEST_F(PromotionLocalQueriesTest, AnOrderEarnsFromItsOwnDatabase)
{
    // M1 and M2 are in S2; M2 is excluded from rule 1011, M5 is granted.
    const SellPromotionOfferDTO cart =
        order({orderLine(1, "M1", 2, 8), orderLine(2, "M2", 3, 9), orderLine(3, "M5", 1, 4)});
    const auto answer = awaitTask(PromotionCalculatorService().calcPromotion(cart));
    ASSERT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
    // The text reads promotion/reward, value, times matched, then the rows that met the condition
    // and the rows the reward applies to, with a dash where none are given.
    QStringList earned;
    for (const SellPromotionRewardItemDTO &reward : *answer.data->rewards)
        earned.append(QStringLiteral("%1/%2 %3 %4 [%5|%6]")
                          .arg(*reward.sellPromotionID)
                          .arg(*reward.rewardBuzId)
                          .arg(reward.rewardType == RewardTypeEnum::discount
                                   ? reward.amountDiscounted->toDouble()
                                   : reward.quantityRewarded->toDouble())
                          .arg(*reward.matchTimes)
                          .arg(reward.matchConditionRowIDs.value_or(QStringLiteral("-")),
                               reward.matchRewardRowIDs.value_or(QStringLiteral("-"))));
    // 105 first (0.5 off every line); 101 counts min(2 of M1 / 2, 21 / 5) = 1.
    EXPECT_EQ(earned, (QStringList{"105/1052 0.5 1 [1,2,3|1,2,3]", "101/1014 1 1 [1,2,3|-]",
                                   "101/1013 1 1 [1,2,3|1,2,3]"}));
    // The whole calculation has to be answered locally, without a request to the cloud.
    EXPECT_EQ(m_cloud.requests().size(), 0u);
}

// The load reads only the product facts the calculator uses: its rewards must
// be those of the whole product rows.
TEST_F(PromotionLocalQueriesTest, TheLoadsNarrowProductReadRewardsAsWholeRows)
{
    const SellPromotionOfferDTO cart =
        order({orderLine(1, "M1", 2, 8), orderLine(2, "M2", 3, 9), orderLine(3, "M5", 1, 4)});
    const QString effectDate = TimeText::localText(RuleDates::now());
    const auto text = [](const SellPromotionRewardResult &result) {
        return PosJson::dump(result.toJson()).toStdString();
    };
    const auto policy = SellPromotionActivePolicyEnum::allAvailable;
    // Not const, because the same data set is calculated a second time with nothing but its
    // materials replaced. The narrow result must therefore be taken before that replacement.
    PromotionDataSet data = awaitTask(PromotionDataLoader::load(cart, effectDate));
    ASSERT_FALSE(data.materials.isEmpty());
    const std::string narrow = text(PromotionCalculator::compute(cart, data, policy));

    QStringList codes;
    for (const SellPromotionOfferItemDTO &line : *cart.items)
        codes.append(*line.materialCode);
    MaterialCodesQuery byCodes;
    byCodes.materialCodes = codes;
    const auto whole = awaitTask(m_promotions.listMaterialInfoByMaterialCodes(byCodes));
    ASSERT_TRUE(whole.hasSuccessData());
    // A filled name shows that these are whole product rows; the calculation itself has no need of
    // the name.
    ASSERT_TRUE(whole.data->first().materialName.has_value());
    MaterialRelateKeyQuery auxQuery;
    auxQuery.materialCodes = codes;
    // Builds the materials from separately read products and auxiliary sorts, joined by the
    // loader's own function. Promotions and parts are unchanged, so a different result could come
    // only from the product facts.
    data.materials = PromotionDataLoader::attachInfo(
        *whole.data, awaitTask(m_promotions.listLocalMaterialInfoAuxSorts(auxQuery)));
    EXPECT_EQ(text(PromotionCalculator::compute(cart, data, policy)), narrow);
}

// What one order loaded serves, on the same day, another whose reads it
// serves, and gives the service's own answer.
TEST_F(PromotionLocalQueriesTest, DataLoadedForOneOrderServesAnotherThatReadsTheSame)
{
    const SellPromotionOfferDTO cart =
        order({orderLine(1, "M1", 2, 8), orderLine(2, "M2", 3, 9), orderLine(3, "M5", 1, 4)});
    // Changes a copy, so the cases stay independent of one another and cart keeps its original
    // lines.
    const auto with = [&cart](const std::function<void(SellPromotionOfferDTO &)> &change) {
        SellPromotionOfferDTO changed = cart;
        change(changed);
        return changed;
    };
    // The flag says whether data loaded for cart may serve the changed order. What counts is the
    // department, the kind of sale and the different products in the order they first appear, here
    // M1, M2, M5. Amounts, quantities, row numbers and repeated products don't matter: adding M2
    // at the end or M1 at the front leaves that sequence as it is.
    const std::vector<std::tuple<const char *, SellPromotionOfferDTO, bool>> cases{
        {"other amounts and rows", with([](SellPromotionOfferDTO &r) {
             (*r.items)[0].billAmount = 20;
             (*r.items)[0].hsQuantity = 5;
             (*r.items)[2].rowId = 9;
         }),
         true},
        {"a product again", with([](SellPromotionOfferDTO &r) { r.items->append(orderLine(4, "M2", 1, 3)); }),
         true},
        {"a product again first", with([](SellPromotionOfferDTO &r) { r.items->prepend(orderLine(4, "M1", 1, 3)); }),
         true},
        {"another department", with([](SellPromotionOfferDTO &r) { r.deptCode = QStringLiteral("D9"); }), false},
        {"wholesale", with([](SellPromotionOfferDTO &r) { r.operateType = SellOperateTypeEnum::wholesale; }),
         false},
        {"a product more", with([](SellPromotionOfferDTO &r) { r.items->append(orderLine(4, "M3", 1, 1)); }),
         false},
        {"a product less", with([](SellPromotionOfferDTO &r) { r.items->removeLast(); }), false},
        {"the products in another order", with([](SellPromotionOfferDTO &r) {
             // First appearances become M2, M1, M5: the same products, but not the same sequence.
             std::swap((*r.items)[0], (*r.items)[1]);
         }),
         false},
        {"a later product before an earlier one", with([](SellPromotionOfferDTO &r) {
             // The lines become M1, M5, M2, M5, so M5 now appears ahead of M2. This repeats a
             // product like the served cases do, yet changes the order of first appearance.
             r.items->insert(1, orderLine(4, "M5", 1, 1));
         }),
         false},
        {"a line without its product", with([](SellPromotionOfferDTO &r) { (*r.items)[1].materialCode.reset(); }),
         false},
    };
    const auto text = [](const ApiResponse<SellPromotionRewardResult> &answer) {
        return PosJson::dump(
                   answer.toJson([](const SellPromotionRewardResult &result) { return result.toJson(); }))
            .toStdString();
    };
    // Describes what loading a given order reads. The result is optional, so callers check it
    // before asking whether it serves another order.
    const auto readsOf = [](const SellPromotionOfferDTO &request) {
        return PromotionDataLoader::Reads::of(
            request, awaitTask(PromotionDataLoader::load(request, PromotionCalculator::effectDate())));
    };
    const std::optional<PromotionDataLoader::Reads> reads = readsOf(cart);
    ASSERT_TRUE(reads);
    const PromotionDataSet loaded = awaitTask(PromotionDataLoader::load(cart, PromotionCalculator::effectDate()));
    ASSERT_FALSE(loaded.materials.isEmpty());
    for (const auto &[name, other, served] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(reads->serve(other), served);
        const std::optional<PromotionDataLoader::Reads> back = readsOf(other);
        // The relation has to hold in both directions. An order for which no reads can be
        // described counts as not serving, which is why back is tested first.
        EXPECT_EQ(back && back->serve(cart), served);
        if (!served)
            continue;
        // Calculates the changed order from the data loaded for cart. The answer must use the
        // amounts and rows of the changed order, so it is compared in full with a call that does
        // its own loading.
        const auto answer = PromotionCalculatorService::calcLoaded(other, loaded);
        ASSERT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
        EXPECT_EQ(text(answer), text(awaitTask(PromotionCalculatorService().calcPromotion(other))));
    }
    // A failure the data holds fails the answer as the service's own call does.
    SellPromotionOfferDTO broken = cart;
    (*broken.items)[1].materialCode.reset();
    // The load itself completes even though a line lacks its product; the failure travels in the
    // data and appears when calcLoaded makes the answer.
    const PromotionDataSet failing = awaitTask(PromotionDataLoader::load(broken, PromotionCalculator::effectDate()));
    EXPECT_EQ(text(PromotionCalculatorService::calcLoaded(broken, failing)),
              text(awaitTask(PromotionCalculatorService().calcPromotion(broken))));
}

// A scan's read-ahead serves the day it was read on: the next day's
// promotions are read again.
TEST_F(PromotionLocalQueriesTest, ReadAheadPromotionDataServesItsOwnDayOnly)
{
    const SellPromotionOfferDTO cart = order({orderLine(1, "M1", 2, 8), orderLine(2, "M5", 1, 4)});
    // Declared outside the job and filled by reference, so it has to outlive the awaited job and
    // keeps the data for the checks that follow.
    ScanPricingPreload preload;
    auto job = dbDataProvider().runInReadTransaction<bool>([&preload, &cart](SqliteConnection &c) {
        preload.load(c, SellBillPriceMainReq(), cart);
        return true;
    });
    ASSERT_TRUE(awaitTask(std::move(job)));
    EXPECT_NE(preload.promotionFor(cart), nullptr);
    // Moves the fixture's clock on by 86,400,000 ms, one day. The cart is the same as in the check
    // before, so the date alone makes the preloaded data unusable and gives a null pointer.
    m_clock->advance(qint64(24) * 3600 * 1000);
    EXPECT_EQ(preload.promotionFor(cart), nullptr);
}

} // namespace promotion_local_queries_test
} // namespace
