/*
 * Runs the sync coordinator over whole table lists and compares the local tables, the version rows
 * and the progress calls with what the simulator holds. The fixture hands the application's pull
 * and push lists to the coordinator; each test then starts a run, awaits it and reads the SQLite
 * file. One test covers the full default pull, one clears and reloads the products, and a
 * parameterised one stops a product run early. Expected counts are derived from the simulator's
 * rows by the visibility rules below, and those counts in turn give the expected progress step.
 */
#include "product_tables.h"
#include "sync_engine_fixture.h"

#include "support/event_loop_wait.h"

#include <gmock/gmock.h>

#include <functional>
#include <map>

namespace {

// The watermark that a run at the fixture's starting time writes. After the clock is advanced by
// 60000 ms the expected mark is one minute later, 09:00:00.250Z.
const QString kRunsMark = QStringLiteral("2026-12-21T08:59:00.250Z");

// Which of a collection's rows the terminal of D001 receives.
enum class Sees { all, own, generalOrOwn, saleChannel };

// Where a table's rows come from and which of them should arrive. The document flag only lifts the
// demand that there is at least one row.
struct SimSource {
    const char *collection;
    Sees sees;
    // The simulator's demo holds no documents: these tables stay empty.
    bool document = false;
};

// The simulator's collection behind every table a default pull may take,
// the document tables included before their pulls exist.
const std::map<QString, SimSource> &simSources()
{
    // Built once and returned by reference, so an iterator found through one call can be compared
    // with end() from another.
    static const std::map<QString, SimSource> sources{
        {"gy_bill", {"bill", Sees::all}},
        {"gy_attendance", {"attendance", Sees::own, true}},
        {"gy_accinformation", {"pos-acc-information", Sees::all}},
        {"gy_department", {"all-org-depts", Sees::all}},
        {"gy_deptuser", {"dept-users", Sees::own}},
        {"gy_warehouse", {"dept-warehouses", Sees::own}},
        {"gy_settlement", {"settlements", Sees::all}},
        {"gy_paycon", {"paycons", Sees::all}},
        {"gy_encoding_relation", {"relation-codes", Sees::all}},
        {"gy_materialsort", {"materialsorts", Sees::all}},
        {"gy_materialinfo", {"material-infos", Sees::all}},
        {"gy_dept_product_channel", {"dept-product-sales-channels", Sees::saleChannel}},
        {"gy_sellpricing_main", {"main-sell-pricings", Sees::all}},
        {"gy_familypromotionmain", {"family-promption", Sees::all}},
        {"gy_product_promotionmain", {"product-promotions", Sees::all}},
        {"gy_sellpromotion", {"sell-promotions", Sees::all}},
        {"gy_texttemplate", {"text-templates", Sees::all}},
        {"gy_supplier", {"suppliers", Sees::all}},
        {"gy_person", {"person", Sees::own}},
        {"gy_printlog", {"print-log", Sees::own}},
        {"gy_customer", {"endpoint-customers", Sees::all}},
        {"gy_custype", {"cus-types", Sees::all}},
        {"gy_return_reason", {"return-reasons", Sees::all}},
        {"gy_cashdeclaration", {"cash-declaration", Sees::own, true}},
        {"gy_printer_location", {"printer-location", Sees::generalOrOwn}},
        {"gy_printer_location_category", {"printer-location-category", Sees::all}},
        {"gy_printer_location_product", {"printer-location-product", Sees::all}},
        {"ar_needbill", {"ar-needs", Sees::own, true}},
        {"xs_order", {"sales-orders", Sees::own, true}},
        {"eft_channel_payment_activity", {"eft-activities", Sees::own, true}},
    };
    return sources;
}

// The tables whose first pull the cloud's counts size, with their page sizes.
const std::map<QString, qint64> kPagedTables{
    {"gy_materialinfo", 1000}, {"gy_encoding_relation", 2000},
    {"gy_customer", 1000},     {"gy_dept_product_channel", 1000},
    {"xs_order", 300},         {"ar_needbill", 300}};

// Runs of the coordinator with the application's lists, over the built-in
// pull list and the simulator's demo catalogue.
class CoordinatorRunsTest : public SyncEngineFixture {
protected:
    void SetUp() override
    {
        SyncEngineFixture::SetUp();
        // The default pull list is formed from these names together with the tables that are
        // always pulled, so they have to be set before a test asks for that list.
        m_sync->setDefaultAutoSyncTableData(appPullTables(), appPushTables());
    }

    // The simulator's rows of a collection that this terminal receives.
    qint64 simCountFor(const SimSource &source)
    {
        qint64 n = 0;
        for (const Json &row : sim().admin("GET", QStringLiteral("rows/") + source.collection)) {
            // A row without a deptCode is treated like one with null or an empty text: it is
            // general and belongs to no single department.
            const Json dept = row.value("deptCode", Json());
            const bool own = dept == Json("D001");
            const bool general = dept.is_null() || dept == Json("");
            switch (source.sees) {
            case Sees::all:
                ++n;
                break;
            case Sees::own:
                n += own ? 1 : 0;
                break;
            case Sees::generalOrOwn:
                // Of three rows with deptCode D001, none and D002, this rule counts two, while the
                // rule own would count only the first.
                n += own || general ? 1 : 0;
                break;
            case Sees::saleChannel:
                // A channel row must pass both tests, the department and the sales channel. The
                // condition is added as 0 or 1.
                n += (own || general) && row.value("channelIdentityCode", Json()) == "POS-SALE";
                break;
            }
        }
        return n;
    }

    qint64 count(const QString &table) const { return sqliteCount(dbFile(), table); }

    // Returned as a map, so that one comparison before and after a reload covers the tables and
    // their counts together.
    std::map<QString, qint64> counts(const QStringList &tables) const
    {
        std::map<QString, qint64> result;
        for (const QString &table : tables)
            result[table] = count(table);
        return result;
    }

    // 1 over the tables' page estimates, as the cloud's counts give them.
    static double progressStep(const QStringList &tables, const std::map<QString, qint64> &rows)
    {
        qint64 pages = 0;
        for (const QString &table : tables) {
            const auto paged = kPagedTables.find(table);
            const qint64 items = rows.count(table) ? rows.at(table) : 0;
            // Integer division plus one: 2500 rows at 1000 a page give 3 pages, and exactly 1000
            // rows give 2, room for the empty page that follows a full one. An empty or unpaged
            // table counts as 1. With two unpaged tables beside those 2500 rows the step is 1 / (3
            // + 1 + 1) = 0.2.
            pages += paged != kPagedTables.end() && items > 0 ? items / paged->second + 1 : 1;
        }
        return 1.0 / double(pages);
    }

    // Rows for the collections that the demo leaves empty, some of them for
    // another department.
    void seedWhatTheDemoLacks()
    {
        sim().admin("POST", QStringLiteral("rows/text-templates"),
                    Json::array({Json{{"templateCode", "T1"}, {"identityCode", "RECEIPT"}},
                                 Json{{"templateCode", "T2"}, {"identityCode", "LABEL"}}}));
        sim().admin("POST", QStringLiteral("rows/suppliers"),
                    Json::array({Json{{"supplierCode", "S1"}}, Json{{"supplierCode", "S2"}}}));
        // The third row belongs to D002 and must not arrive, so the local table should end with
        // two.
        sim().admin("POST", QStringLiteral("rows/print-log"),
                    Json::array({Json{{"clientAttID", "p1"}, {"deptCode", "D001"}},
                                 Json{{"clientAttID", "p2"}, {"deptCode", "D001"}},
                                 Json{{"clientAttID", "p3"}, {"deptCode", "D002"}}}));
        // One row for this department, one general and one for D002: the first two are expected.
        sim().admin(
            "POST", QStringLiteral("rows/printer-location"),
            Json::array({Json{{"pid", 1}, {"deptCode", "D001"}, {"locationName", "Bar"}},
                         Json{{"pid", 2}, {"locationName", "Kitchen"}},
                         Json{{"pid", 3}, {"deptCode", "D002"}, {"locationName", "Hall"}}}));
        sim().admin("POST", QStringLiteral("rows/printer-location-category"),
                    Json{{"pid", 1}, {"itemCode", "S01"}});
        sim().admin("POST", QStringLiteral("rows/printer-location-product"),
                    Json{{"pid", 1}, {"itemCode", "M0001"}});
    }
};

// The main run: each table of the default list must end with exactly the rows this terminal may
// see, and with a version row that fits what was received.
TEST_F(CoordinatorRunsTest, TheFirstFullPullFillsEveryTableOfTheDefaultList)
{
    seedWhatTheDemoLacks();
    const QStringList tables = tableNames(m_sync->_listDefaultPullDataDefines());
    // The application's names, and the always-pulled tables.
    for (const QString &table : productTables() + QStringList{"gy_customer", "gy_printer_location"})
        EXPECT_TRUE(tables.contains(table)) << table.toStdString();
    for (const char *table : {"gy_billbumber", "gy_attendance", "gy_purchasepricesub"})
        EXPECT_FALSE(tables.contains(QLatin1String(table))) << table;

    std::map<QString, qint64> expected;
    for (const QString &table : tables) {
        const auto source = simSources().find(table);
        // Stops the test before the iterator is used, so a table added to the default list without
        // an entry in simSources() is named in the failure.
        ASSERT_NE(source, simSources().end())
            << "no simulator collection for " << table.toStdString();
        expected[table] = simCountFor(source->second);
        if (!source->second.document) {
            // Without this check, an empty collection and a pull that stored nothing would agree
            // at 0 and pass.
            EXPECT_GT(expected[table], 0) << table.toStdString();
        }
        // The tables start empty, so the rows counted after the run were brought by it.
        ASSERT_EQ(count(table), 0) << table.toStdString();
    }

    Progress progress;
    const auto result = awaitTask(m_sync->pullDefaultBasicData(
        {.forInitialUISync = true, .updateProcess = progress.callback()}));
    ASSERT_EQ(result.code, "1000") << result.message.toStdString();

    qint64 total = 0;
    for (const QString &table : tables) {
        EXPECT_EQ(count(table), expected.at(table)) << table.toStdString();
        total += expected.at(table);
        const Json row = versionRow(table);
        ASSERT_TRUE(row.is_object()) << "no version row for " << table.toStdString();
        // A paged pull that receives nothing on its first run moves only
        // lastPullAt (the document tables of an empty demo).
        static const QStringList pagedDocuments{"ar_needbill", "xs_order",
                                                "eft_channel_payment_activity"};
        // Being a document table is not enough for this exception: gy_cashdeclaration is marked as
        // one in simSources() but is not in this list, so its watermark would be expected to move
        // even without rows.
        if (expected.at(table) == 0 && pagedDocuments.contains(table)) {
            EXPECT_EQ(row.value("lastEditAt", Json()), Json("")) << table.toStdString();
        } else {
            EXPECT_EQ(row.value("lastEditAt", Json()), Json(kRunsMark)) << table.toStdString();
        }
        EXPECT_EQ(row.value("lastPullAt", Json()), Json(kRunsMark)) << table.toStdString();
        const Json reason = row.value("reason", Json());
        EXPECT_TRUE(reason.is_null() || reason == "") << table.toStdString() << reason.dump();
    }
    // The answer is the sum over the tables of the list. The staff relations checked next are not
    // part of it.
    EXPECT_EQ(result.data, total);
    // The customers' staff relations come by their own pull beside the run.
    const qint64 relations = simCountFor({"cus-person-relation", Sees::own});
    EXPECT_GT(relations, 0);
    // The run does not wait for this pull, so the count is polled while the event loop turns.
    EXPECT_TRUE(spinUntil(
        [&] { return count(QStringLiteral("gy_customer_person_relation")) == relations; }));

    // One step per table, then the end.
    ASSERT_EQ(progress.calls.size(), tables.size() + 1);
    const double step = progressStep(tables, expected);
    // Every table reports the same share, whatever its own number of pages.
    for (qsizetype i = 0; i < tables.size(); ++i) {
        EXPECT_DOUBLE_EQ(progress.calls.at(i).first, step) << i;
        EXPECT_FALSE(progress.calls.at(i).second) << i;
    }
    EXPECT_TRUE(progress.calls.last().second);
    // The counts that size the pages are asked once for the whole run, not once per table.
    EXPECT_EQ(requestsTo(QStringLiteral("datasync/data-explore")).size(), 1u);
}

// Clearing must empty the product tables and their watermarks, and the reload must then fetch
// everything from the start and reach the same counts, also in the dependent tables.
TEST_F(CoordinatorRunsTest, ClearingAndReloadingTheProductsRestoresTheirCounts)
{
    ASSERT_EQ(tableNames(m_sync->_listPullBaseProductDataDefines()), productTables());
    const auto first = awaitTask(m_sync->pullOnlyBasicProductData());
    ASSERT_EQ(first.code, "1000") << first.message.toStdString();
    const auto products = counts(productTables());
    const auto dependants = counts(dependentTables());
    // The comparison after the reload would say nothing about tables that were empty from the
    // outset.
    for (const QString &table : productTables() + dependentTables())
        EXPECT_GT(count(table), 0) << table.toStdString();

    awaitTask(m_sync->clearProductDB());
    for (const QString &table : productTables()) {
        EXPECT_EQ(count(table), 0) << table.toStdString();
        // An emptied watermark is what makes the reload a full one. If the old mark remained, the
        // cloud would send only later changes and the tables would stay empty.
        EXPECT_EQ(versionRow(table).value("lastEditAt", Json()), Json("")) << table.toStdString();
    }

    // Gives the reload a mark of its own, so the version rows written by the first run cannot
    // satisfy the check below.
    m_clock->advance(60'000);
    // The number of requests so far is also the index of the first request that the reload will
    // add to the log.
    const size_t productRequests = requestsTo(QStringLiteral("datasync/material-infos")).size();
    Progress progress;
    const auto reload = awaitTask(m_sync->pullOnlyBasicProductData(progress.callback()));
    ASSERT_EQ(reload.code, "1000") << reload.message.toStdString();
    qint64 productRows = 0;
    for (const auto &[table, rows] : products)
        productRows += rows;
    // Only the rows of the product tables are counted in the answer, not those of the dependent
    // tables.
    EXPECT_EQ(reload.data, productRows);
    EXPECT_EQ(counts(productTables()), products);
    EXPECT_EQ(counts(dependentTables()), dependants);
    for (const QString &table : productTables())
        EXPECT_EQ(versionRow(table).value("lastEditAt", Json()),
                  Json(QStringLiteral("2026-12-21T09:00:00.250Z")))
            << table.toStdString();
    // Asked from the beginning again.
    const Json asked = requestsTo(QStringLiteral("datasync/material-infos"));
    ASSERT_GT(asked.size(), productRequests);
    // The first product request of the reload must carry no watermark. A null value and an absent
    // field both pass here.
    EXPECT_EQ(PosJson::parse(PosJson::toQString(asked.at(productRequests).at("body")))
                  .value("fromUpdateAt", Json()),
              Json());

    // The weight of the products and the channels is their page estimate.
    ASSERT_EQ(progress.calls.size(), productTables().size() + 1);
    const double step = progressStep(productTables(), products);
    // The step is smaller than an even share per table only if at least one table was estimated at
    // more than one page, which shows that the row counts were taken into account.
    EXPECT_LT(step, 1.0 / double(productTables().size()));
    for (qsizetype i = 0; i < productTables().size(); ++i) {
        EXPECT_DOUBLE_EQ(progress.calls.at(i).first, step) << i;
        EXPECT_FALSE(progress.calls.at(i).second) << i;
    }
    EXPECT_TRUE(progress.calls.last().second);
}

// Declared ahead because the two types need each other: a case's arrange function takes the
// fixture, and the fixture is parameterised with the case.
class ProductRunFailureTest;

// A way to make the product run stop, with the number of tables that should be complete by then.
struct ProductRunFailure {
    const char *name;
    std::function<void(ProductRunFailureTest &)> arrange;
    // The tables done, each with its progress call, before the run ended.
    qsizetype done;
    // For a run ended by an exception: a part of its text, answered with "1001".
    const char *exceptionText = nullptr;
};

// GoogleTest finds this function by the parameter's type and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const ProductRunFailure &c, std::ostream *os)
{
    *os << c.name;
}

// The two helpers are public because the arrange functions are lambdas outside the class and could
// not call protected members.
class ProductRunFailureTest : public CoordinatorRunsTest,
                              public ::testing::WithParamInterface<ProductRunFailure> {
public:
    void faultOn(const char *path)
    {
        addFault(Json{{"path", path}, {"effect", "status"}, {"status", 500}});
    }
    // Removes the version table from the database file itself, so the coordinator meets the
    // missing table when it reads the versions.
    void dropVersions() const { sqliteCli(dbFile(), QStringLiteral("DROP TABLE gy_dbversion")); }
};

// A run that stops early keeps the tables it finished, leaves the later ones empty and reports no
// end. With done at 3 there are three progress calls, none of them marked as final.
TEST_P(ProductRunFailureTest, ARunThatStopsMakesNoCompletionCall)
{
    const ProductRunFailure &c = GetParam();
    c.arrange(*this);
    Progress progress;
    const auto result = awaitTask(m_sync->pullOnlyBasicProductData(progress.callback()));
    EXPECT_NE(result.code, "1000");
    EXPECT_FALSE(result.message.isEmpty());
    if (c.exceptionText) {
        EXPECT_EQ(result.code, "1001");
        EXPECT_TRUE(result.message.contains(QLatin1String(c.exceptionText)))
            << result.message.toStdString();
    }
    // One call per finished table: the table that failed adds none.
    ASSERT_EQ(progress.calls.size(), c.done);
    for (const auto &call : progress.calls)
        EXPECT_FALSE(call.second);
    qint64 received = 0;
    for (const QString &table : productTables().first(c.done)) {
        EXPECT_GT(count(table), 0) << table.toStdString();
        received += count(table);
    }
    // A failed answer may carry no number at all, which is read as 0. If it carries one, it must
    // equal the rows of the finished tables.
    EXPECT_EQ(result.data.value_or(0), received);
    // The failing table and all after it must be empty, so the run did not go on past the failure.
    for (const QString &table : productTables().mid(c.done))
        EXPECT_EQ(count(table), 0) << table.toStdString();
}

// The last argument names each test after its case. GoogleTest accepts only letters, digits and
// underscores there, so a case name must not contain blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProductRunFailureTest,
    ::testing::Values(
        // The fourth table, the price lists, fails.
        ProductRunFailure{
            "AFailingTable",
            [](ProductRunFailureTest &t) { t.faultOn("datasync/main-sell-pricings*"); }, 3},
        // The version rows cannot be read: the run fails before any table.
        ProductRunFailure{"AnUnreadableVersionTable",
                          [](ProductRunFailureTest &t) { t.dropVersions(); }, 0, "gy_dbversion"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
