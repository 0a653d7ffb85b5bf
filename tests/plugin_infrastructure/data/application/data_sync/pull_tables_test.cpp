/*
 * Compares the list of pulled tables with two sources that must agree with it: the tables the
 * database set-up creates and the page sizes by which a first pull is counted. One helper does the
 * comparison and returns its findings as text. The first test runs it on the real service's list
 * and expects no finding; the second feeds it small hand-made lists and expects exact messages.
 */
#include "data/application/data_sync/pull_data_executor.h"
#include "data/application/data_sync/sync_basic_data_service.h"
#include "data/application/database/data_base_init_service.h"
#include "data/basic/customer_brief.h"
#include "data/business/business_table_defines.h"
#include "data/products/material_info_brief.h"
#include "data/products/purchase_price_item_brief.h"
#include "provider/db_data_provider.h"
#include "services/sequence/model/sequence_table_defines.h"

#include <gmock/gmock.h>

namespace {

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

using PagedTables = QList<PullDataExecutor::PagedTable>;

// What is wrong with a pull list, given the tables the set-up creates and the
// page sizes by which a first pull's pages are counted: a pulled table the
// set-up does not create, a table pulled with two page sizes, and a paged
// pull whose page size is not the counted one.
QStringList pullListProblems(const QList<SyncDataDefine> &defines, const QStringList &created,
                             const PagedTables &paged)
{
    QStringList problems;
    for (qsizetype i = 0; i < defines.size(); ++i) {
        const SyncDataDefine &define = defines.at(i);
        if (!created.contains(define.tableName))
            problems.append(define.tableName + QStringLiteral(" is not created"));
        // Looking only at earlier entries reports a conflicting pair once, at its later entry. An
        // entry repeated with the same page size is accepted.
        for (qsizetype j = 0; j < i; ++j) {
            const SyncDataDefine &earlier = defines.at(j);
            if (earlier.tableName == define.tableName && earlier.pageSize != define.pageSize)
                problems.append(QStringLiteral("%1 is pulled by pages of %2 and of %3")
                                    .arg(define.tableName)
                                    .arg(earlier.pageSize)
                                    .arg(define.pageSize));
        }
        const auto counted =
            std::find_if(paged.cbegin(), paged.cend(), [&](const PullDataExecutor::PagedTable &t) {
                return t.tableName == define.tableName;
            });
        // A table without a counted entry gets size 0, the same as an unpaged definition. An
        // unpaged table may therefore be absent from the counted list, while one pulled by pages
        // of 1000 and absent is reported as counted by pages of 0.
        const qint64 countedSize = counted == paged.cend() ? 0 : counted->pageSize;
        if (countedSize != define.pageSize)
            problems.append(QStringLiteral("%1 is pulled by pages of %2 but counted by pages of %3")
                                .arg(define.tableName)
                                .arg(define.pageSize)
                                .arg(countedSize));
    }
    return problems;
}

QStringList createdTables()
{
    std::vector<TableDefine> defines = DataBaseInitService::ownTableDefines();
    for (std::vector<TableDefine> more :
         {SequenceTables::tableDefines(), businessExtraTableDefines()})
        defines.insert(defines.end(), more.begin(), more.end());
    QStringList names;
    for (const TableDefine &define : defines)
        names.append(define.tableName);
    return names;
}

// Sets just the name and page size. The braces are positional, so they must follow the member
// order of SyncDataDefine.
SyncDataDefine pulled(const QString &table, qint64 pageSize = 0)
{
    return {table, std::nullopt, {}, pageSize};
}

TEST(PullTablesTest, EveryPulledTableIsCreatedAndCountedByTheOnePageSizeItIsPulledBy)
{
    SyncBasicDataService pulls(DbDataProvider::instance());
    const QList<SyncDataDefine> defines = pulls.listSyncDataDefines();
    // An empty list would yield no problems and pass, so it has to stop the test here.
    ASSERT_FALSE(defines.isEmpty());
    // The purchase prices are pulled for their watermark alone: no table
    // of the set-up stores them.
    const QStringList created = createdTables() + QStringList{PurchasePriceItemBrief::tableName()};
    // The counted sizes are derived from the same definitions, so this also checks that
    // pagedTables() keeps the right size for each table.
    EXPECT_THAT(pullListProblems(defines, created, PullDataExecutor::pagedTables(defines)),
                IsEmpty());
}

// The check itself, on small lists: a sound one passes, and each fault is
// named.
TEST(PullTablesTest, TheCheckNamesUnknownTablesAndDifferingPageSizes)
{
    const QString customers = CustomerBrief::tableName();
    const QString products = MaterialInfoBrief::tableName();
    const QStringList created{customers, products};
    const QList<SyncDataDefine> sound{pulled(customers, 1000), pulled(products)};
    EXPECT_THAT(pullListProblems(sound, created, {{customers, 1000}}), IsEmpty());
    // The derived page list must do as well as the one written by hand above.
    EXPECT_THAT(pullListProblems(sound, created, PullDataExecutor::pagedTables(sound)), IsEmpty());

    EXPECT_THAT(pullListProblems({pulled(customers, 1000), pulled("gy_unknown")}, created,
                                 {{customers, 1000}}),
                UnorderedElementsAre("gy_unknown is not created"));
    EXPECT_THAT(pullListProblems(sound, created, {{customers, 500}}),
                UnorderedElementsAre(customers +
                                     " is pulled by pages of 1000 but counted by pages of 500"));
    EXPECT_THAT(
        pullListProblems(sound, created, {{customers, 1000}, {products, 300}}),
        UnorderedElementsAre(products + " is pulled by pages of 0 but counted by pages of 300"));
    // One fault gives two messages, both at the second entry: the pair check sees 1000 against
    // 2000, then the count check finds the counted size 1000 and compares it with 2000. The first
    // entry matches its counted size and adds nothing.
    const QList<SyncDataDefine> twice{pulled(customers, 1000), pulled(customers, 2000)};
    EXPECT_THAT(pullListProblems(twice, created, PullDataExecutor::pagedTables(twice)),
                UnorderedElementsAre(
                    customers + " is pulled by pages of 1000 and of 2000",
                    customers + " is pulled by pages of 2000 but counted by pages of 1000"));
}

} // namespace
