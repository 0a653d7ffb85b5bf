/*
 * Runs DbDataProvider against a real SQLite file and checks what comes back through the provider
 * as well as what the file itself holds. The fixtures supply a provider; a typical test waits for
 * its tasks with awaitTask, or takes the error text of one that must fail with failureOf, and then
 * looks at the table through sqliteCli or sqliteCount. The middle of the code covers batches,
 * transactions and checks on names put into SQL. The later part compares two ways of reading a
 * record, from the statement's columns and from a row object, using a type with many kinds of
 * field. The last test takes the operations through a provider that was not opened.
 */
#include "provider_test_support.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <sqlite3.h>

#include <map>

namespace {

using ::testing::HasSubstr;

// Plain alias of the shared fixture, so these tests are reported under their own suite name.
class DbDataProviderTest : public ProviderFixture {};

// toJson → addList → the file → getById and queryListAsync → toJson.
template<typename T>
void expectRoundTrip(
    const QString &file, const QList<T> &records,
    const std::function<std::pair<QString, std::optional<QString>>(const T &)> &keyOf)
{
    // The table must be empty beforehand and the records must be passed in the order the table
    // lists them, because sizes are compared exactly and rows are matched by position. A failed
    // ASSERT returns from this helper alone; the calling test goes on with its next block.
    DbDataProvider &db = DbDataProvider::instance();
    ASSERT_EQ(awaitTask(db.addList(records)), records.size());
    // Counted from the file path rather than through the provider, so a row that lives just in the
    // provider's own view would not pass.
    EXPECT_EQ(sqliteCount(file, T::tableDefine().tableName), records.size());

    const QList<T> listed = awaitTask(db.queryListAsync<T>());
    ASSERT_EQ(listed.size(), records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        // Dumped text is compared so that the spelling of numbers counts: as Json values, 12 and
        // 12.0 would be equal.
        EXPECT_EQ(PosJson::dump(listed[i].toJson()), PosJson::dump(records[i].toJson()));
        // An empty parentId makes getById match on the id alone. A table keyed by two columns has
        // to supply it, or the lookup may find another row with the same id.
        const auto [id, parentId] = keyOf(records[i]);
        const std::optional<T> byId = awaitTask(db.getById<T>(id, parentId));
        // Stops before byId is dereferenced below, and names the id that was not found.
        ASSERT_TRUE(byId.has_value()) << id.toStdString();
        EXPECT_EQ(PosJson::dump(byId->toJson()), PosJson::dump(records[i].toJson()));
    }
}

TEST_F(DbDataProviderTest, RecordsRoundTripThroughTheFile)
{
    {
        SCOPED_TRACE("DbVersion");
        DbVersion full;
        full.id = QStringLiteral("gy_product");
        full.version = 1.0;
        full.lastEditAt = QStringLiteral("2024-03-01T09:00:00.000Z");
        full.lastPullAt = QStringLiteral("2024-03-01T09:00:01.000Z");
        full.lastPushAt = QStringLiteral("2024-03-01T09:00:02.000Z");
        // An optional that is set but holds a null QString, which is a different starting point
        // from the sparse record below, where reason is not set at all.
        full.reason = QString();
        DbVersion sparse;
        sparse.id = QStringLiteral("db");
        sparse.version = 3.2;
        expectRoundTrip<DbVersion>(dbFile(), {full, sparse}, [](const DbVersion &v) {
            return std::pair{*v.id, std::optional<QString>()};
        });
    }
    {
        SCOPED_TRACE("TestItem");
        TestItem full = TestItem::make(QStringLiteral("A1"));
        // Too wide for a double: near 1.7e18 doubles are 256 apart, so this odd number would come
        // back changed if any step of the round trip turned it into one.
        full.pid = 1700000000000123457LL;
        full.price = 12.0;
        full.deleted = false;
        // Nested JSON with an object and an array inside, which has to survive being kept in one
        // column of the row.
        full.extra = Json{{"colour", "red"}, {"sizes", {1, 2}}};
        // Everything but the key stays as constructed, so the round trip also covers columns that
        // have no value.
        TestItem empty;
        empty.code = QStringLiteral("A2");
        expectRoundTrip<TestItem>(dbFile(), {full, empty}, [](const TestItem &v) {
            return std::pair{*v.code, std::optional<QString>()};
        });
    }
    {
        SCOPED_TRACE("TestLine");
        // Both lines share the id L1 and differ by parent, so the pair (id, billId) is what tells
        // them apart. A key of the id alone would leave one row, and the count check in the helper
        // would fail.
        expectRoundTrip<TestLine>(dbFile(),
                                  {TestLine::make("L1", "B1", 0.1), TestLine::make("L1", "B2", -3)},
                                  [](const TestLine &v) {
                                      // Passes the parent along, so that the lookup for B2 cannot
                                      // be answered by the B1 row.
                                      return std::pair{*v.id, v.billId};
                                  });
    }

    // Flags in BOOLEAN columns are stored as 1/0, reals in DOUBLE columns as reals.
    const Json stored = sqliteCli(
        dbFile(),
        QStringLiteral(
            "SELECT typeof(active) AS a, active, typeof(deleted) AS d, typeof(price) AS p, "
            "price, CAST(pid AS TEXT) AS pid FROM t_item WHERE code = 'A1'"));
    // The query casts pid to text so its digits are compared one by one with no number parsed on
    // the way. The extra parentheses keep the commas inside the braces from being taken as macro
    // arguments.
    EXPECT_EQ(stored.at(0), (Json{{"a", "integer"},
                                  {"active", 1},
                                  {"d", "integer"},
                                  {"p", "real"},
                                  {"price", 12.0},
                                  {"pid", "1700000000000123457"}}));
    // The stored version is 1.0, a whole number, which is the value that would show up as an
    // integer if the real type were lost on the way in.
    const Json version = sqliteCli(
        dbFile(),
        QStringLiteral("SELECT typeof(version) AS t FROM gy_dbversion WHERE id = 'gy_product'"));
    EXPECT_EQ(version.at(0).at("t"), "real");
}

TEST_F(DbDataProviderTest, WideIntegersStayExactOnEveryPath)
{
    const qint64 pid = 1700000000000123457LL;
    TestItem item = TestItem::make(QStringLiteral("P"));
    item.pid = pid;
    ASSERT_EQ(awaitTask(provider().add(item)), 1);
    // Bound as a value and compared in SQL, read back raw and through the record.
    const QList<Json> raw = awaitTask(
        provider().rawQuery(QStringLiteral("SELECT pid FROM t_item WHERE pid = ?"), {Json(pid)}));
    // One hit proves the bound parameter reached SQLite exactly; a value rounded to a multiple of
    // 256 would match no row.
    ASSERT_EQ(raw.size(), 1);
    EXPECT_EQ(PosJson::dump(raw[0]), R"({"pid":1700000000000123457})");
    const auto back = awaitTask(provider().getById<TestItem>(QStringLiteral("P")));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pid, pid);
    // Here SQLite itself compares the stored value with the literal and answers 1 or 0, so no
    // conversion on the C++ side can hide a difference.
    EXPECT_EQ(
        sqliteCli(dbFile(), QStringLiteral("SELECT pid = 1700000000000123457 AS same FROM t_item"))
            .at(0)
            .at("same"),
        1);
}

TEST_F(DbDataProviderTest, AddFollowsTheConflictRule)
{
    // The four adds use the same key with quantities 1 to 4, so the qty left in the table tells
    // which add took effect.
    ASSERT_EQ(awaitTask(provider().add(TestItem::make("K", 1))), 1);

    // With abort, the second add fails with SQLite's own message and the row keeps qty 1.
    const QString text =
        failureOf(provider().add(TestItem::make("K", 2), ConflictAlgorithm::abort));
    EXPECT_THAT(text.toStdString(), HasSubstr("UNIQUE constraint failed"));
    EXPECT_EQ(sqliteCli(dbFile(), "SELECT qty FROM t_item").at(0).at("qty"), 1);

    // With ignore, the clash is no failure: the result 0 says that no row was written.
    EXPECT_EQ(awaitTask(provider().add(TestItem::make("K", 3), ConflictAlgorithm::ignore)), 0);
    // Without an algorithm the add replaces the row: it reports 1, qty becomes 4 and the table
    // still holds one row.
    EXPECT_EQ(awaitTask(provider().add(TestItem::make("K", 4))), 1);
    EXPECT_EQ(sqliteCli(dbFile(), "SELECT qty FROM t_item").at(0).at("qty"), 4);
    EXPECT_EQ(sqliteCount(dbFile(), "t_item"), 1);
}

TEST_F(DbDataProviderTest, OnlyColumnKeysAreWritten)
{
    // No column key at all: nothing written, 0.
    EXPECT_EQ(awaitTask(provider().add(TestSparse())), 0);
    // Two records without any column key count as nothing written, just as an empty list does;
    // neither is an error.
    EXPECT_EQ(awaitTask(provider().addList(QList<TestSparse>{TestSparse(), TestSparse()})), 0);
    EXPECT_EQ(awaitTask(provider().addList(QList<TestItem>{})), 0);
    EXPECT_EQ(sqliteCount(dbFile(), "t_sparse"), 0);

    // Keys that are no column are dropped silently.
    TestSparse sparse;
    // key is a column of t_sparse and remark is not, so the row goes in with its key alone.
    sparse.key = QStringLiteral("S");
    sparse.remark = QStringLiteral("not stored");
    EXPECT_EQ(awaitTask(provider().add(sparse)), 1);
    // label was not among the written keys and therefore reads back as NULL. SELECT * also shows
    // that no column for remark exists.
    EXPECT_EQ(sqliteCli(dbFile(), "SELECT * FROM t_sparse"),
              (Json::array({{{"key", "S"}, {"label", nullptr}}})));

    // The filter itself, called without the database: of key, remark and other, just key is a
    // column of the table and stays.
    const Json row{{"key", "x"}, {"remark", "r"}, {"other", 1}};
    EXPECT_EQ(DbDataProvider::filterColumns(row, TestSparse::tableDefine()), (Json{{"key", "x"}}));
}

// Rows of one batch that differ in their keys each go in with the statement
// of their own keys, however they alternate; no value of one row is left
// bound for the next.
TEST_F(DbDataProviderTest, RowsOfOneBatchKeepTheirOwnKeys)
{
    // Seven rows in which K0, K3 and K6 have no label, so the set of keys changes several times
    // within one batch.
    QList<TestSparse> records;
    Json expected = Json::array();
    for (int i = 0; i < 7; ++i) {
        TestSparse record;
        record.key = QStringLiteral("K%1").arg(i);
        // Leaving label unset drops the key from the row instead of sending a null, which is what
        // gives the rows different key sets.
        if (i % 3 != 0)
            record.label = QStringLiteral("L%1").arg(i);
        records.append(record);
        // A missing label is expected as null. If the binding of the row before leaked through, K3
        // would show L2 here.
        expected.push_back({{"key", record.key->toStdString()},
                            {"label", record.label ? Json(*record.label) : Json()}});
    }
    // The second round repeats the batch on the same provider after a full clear, so a value or
    // statement left over from the first round would show up as a different table.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(awaitTask(provider().clearAndAddList(records, std::nullopt)), 7);
        // Sorting by key gives the order of writing, because the numbers have a single digit.
        EXPECT_EQ(sqliteCli(dbFile(), "SELECT key, label FROM t_sparse ORDER BY key"), expected);
    }
}

TEST_F(DbDataProviderTest, ALongBatchOfMixedKeysIsWrittenInItsOwnOrder)
{
    // Rows with and without a label have different keys; the last ten come
    // back under keys written earlier and must replace them.
    QList<TestSparse> records;
    // The map sorts its keys as text, as ORDER BY key does: K10 comes before K2 in both, so the
    // two lists can be compared position by position.
    std::map<QString, std::optional<QString>> expected;
    for (int i = 0; i < 150; ++i) {
        TestSparse record;
        // Rows 140 to 149 wrap round to K0 to K9. K0 is first written with L0 and then with L140;
        // if rows were regrouped by their keys and written out of order, the older label could
        // win.
        record.key = QStringLiteral("K%1").arg(i % 140);
        if (i % 7 != 3)
            record.label = QStringLiteral("L%1").arg(i);
        records.append(record);
        // Assignment overwrites an earlier entry for the key, mirroring the replacement in the
        // table.
        expected[*record.key] = record.label;
    }
    // The result counts rows written, replacements included: 150 here, although the table ends up
    // with 140.
    EXPECT_EQ(awaitTask(provider().addList(records)), 150);
    Json rows = Json::array();
    for (const auto &[key, label] : expected)
        rows.push_back({{"key", key.toStdString()}, {"label", label ? Json(*label) : Json()}});
    EXPECT_EQ(sqliteCli(dbFile(), "SELECT key, label FROM t_sparse ORDER BY key"), rows);
}

// Rows handed on once written, for their owner to free elsewhere: each one
// whole, in its place, and never before its statement ran, whichever way its
// group was written (a long statement of its keys, or one by one).
TEST_F(DbDataProviderTest, ABatchHandsOnEachRowOnlyOnceItIsWritten)
{
    // The inserter's callback refers to these rows from inside the transaction, so they have to
    // stay alive until the task has been awaited.
    std::vector<Json> rows;
    Json expected = Json::array();
    for (int i = 0; i < 150; ++i) {
        // Numbers are padded to three digits (K007), so sorting by key returns the rows in the
        // order they were inserted and expected needs no sorting.
        Json row{{"key", QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0'))}};
        // A run of 70 labelled rows, then keys that change every few rows.
        if (i < 70 || i % 4 != 0)
            row["label"] = QStringLiteral("L%1").arg(i);
        // The second half of the condition also labels 70 and 71, so the first run reaches row 71.
        // Row 72 then stands alone without a label, 73 to 75 have one, 76 has none, and so on.
        rows.push_back(row);
        expected.push_back({{"key", row.at("key")}, {"label", row.value("label", Json())}});
    }
    // Filled by the inserter through the pointer it is given, so it is declared outside the
    // callback and outlives both the inserter and the transaction.
    std::vector<Json> written;
    auto write = provider().runInTransaction<int>([&](SqliteConnection &connection) {
        // Works on the transaction's own connection, which puts its statements inside that
        // transaction.
        DbOperations::BatchInserter inserter(connection, QStringLiteral("t_sparse"), &written);
        for (const Json &row : rows)
            inserter.insert(row);
        // insert can hold rows back to write them as a group; the flush writes what is still
        // waiting before the callback ends and the transaction with it.
        inserter.flush();
        return 0;
    });
    awaitTask(std::move(write));
    EXPECT_EQ(sqliteCli(dbFile(), "SELECT key, label FROM t_sparse ORDER BY key"), expected);
    // Same rows in the same order: a row handed on twice, left out, emptied or out of place would
    // break the equality.
    EXPECT_EQ(written, rows);
}

TEST_F(DbDataProviderTest, BatchesAreAllOrNothing)
{
    // These two rows are the state that each failing case below has to leave behind.
    ASSERT_EQ(awaitTask(provider().addList(
                  QList<TestItem>{TestItem::make("OLD1"), TestItem::make("OLD2")})),
              2);
    // The code is the column that may not be null, so removing it makes a row that SQLite itself
    // refuses.
    TestItem noKey = TestItem::make("X");
    noKey.code.reset();
    // The bad row sits in the middle: N1 is a good row ahead of it and has to be gone again after
    // the failure.
    const QList<TestItem> withBadRow{TestItem::make("N1"), noKey, TestItem::make("N2")};
    // Two hundred rows with the bad one at position 10, enough for the batch to be written in
    // larger groups, so the rollback is checked for that way of writing too.
    QList<TestItem> longWithBadRow;
    for (int i = 0; i < 200; ++i)
        longWithBadRow.append(i == 10 ? noKey : TestItem::make(QStringLiteral("M%1").arg(i)));

    // run is a function rather than a ready task, so each operation is created inside the loop,
    // after the case before it has finished and been checked.
    struct Case {
        const char *name;
        std::function<QCoro::Task<int>()> run;
        const char *expected;
    };
    // The last case is the one where the delete has already worked when the insert fails, so
    // finding OLD1 and OLD2 afterwards proves that the delete was rolled back as well.
    const std::vector<Case> cases{
        {"addList with a row that breaks NOT NULL", [&] { return provider().addList(withBadRow); },
         "NOT NULL constraint failed"},
        {"addList with a bad row among many",
         [&] { return provider().addList(longWithBadRow); }, "NOT NULL constraint failed"},
        {"clearAndAddList whose delete fails",
         [&] {
             // The unknown column makes the delete fail, so N1 must not be inserted either.
             return provider().clearAndAddList(QList<TestItem>{TestItem::make("N1")},
                                               QStringLiteral("nosuchcolumn = ?"), {Json(1)});
         },
         "no such column"},
        {"clearAndAddList whose inserts fail after the delete",
         [&] { return provider().clearAndAddList(withBadRow, std::nullopt); },
         "NOT NULL constraint failed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(failureOf(c.run()).toStdString(), HasSubstr(c.expected));
        // Checked after each case, which also guarantees that the next case starts from the same
        // two rows.
        EXPECT_EQ(sqliteCli(dbFile(), "SELECT code FROM t_item ORDER BY code"),
                  (Json::array({{{"code", "OLD1"}}, {{"code", "OLD2"}}})));
    }

    // The condition removes OLD1 and leaves OLD2. The result is 2, the rows inserted; the deleted
    // row is not counted.
    EXPECT_EQ(awaitTask(provider().clearAndAddList(
                  QList<TestItem>{TestItem::make("N1"), TestItem::make("N2")},
                  QStringLiteral("code = ?"), {Json("OLD1")})),
              2);
    EXPECT_EQ(sqliteCli(dbFile(), "SELECT code FROM t_item ORDER BY code"),
              (Json::array({{{"code", "N1"}}, {{"code", "N2"}}, {{"code", "OLD2"}}})));
    // Without a condition the whole table is cleared first, so N1, N2 and OLD2 all make way for Z.
    EXPECT_EQ(
        awaitTask(provider().clearAndAddList(QList<TestItem>{TestItem::make("Z")}, std::nullopt)),
        1);
    EXPECT_EQ(sqliteCli(dbFile(), "SELECT code FROM t_item"), (Json::array({{{"code", "Z"}}})));
}

// A calculation's load while another process holds the file's write lock: it
// must not wait for that writer, and a commit landing between two of its
// reads stays out of its snapshot.
TEST_F(DbDataProviderTest, AReadTransactionTakesNoWriteLockAndKeepsOneSnapshot)
{
    ASSERT_EQ(awaitTask(provider().add(TestItem::make("A"))), 1);
    // A second connection opened straight through the SQLite API plays the part of the other
    // process; the provider knows nothing of it.
    sqlite3 *writer = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile().toUtf8().constData(), &writer), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once. Row B is written but not committed, so the
    // lock stays held until the COMMIT further down.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE; INSERT INTO t_item(code) VALUES('B')", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // step has to run before the column can be read. The statement ends with the call, so no open
    // cursor stays behind between the two counts.
    const auto countOf = [](SqliteConnection &c) {
        SqliteStatement statement = c.prepare(QStringLiteral("SELECT count(*) FROM t_item"));
        statement.step();
        return statement.column(0).get<qint64>();
    };
    auto read = provider().runInReadTransaction<std::pair<qint64, qint64>>(
        [writer, countOf](SqliteConnection &c) {
            // In WAL mode a deferred transaction gets its snapshot with its first read, not with
            // BEGIN. This count must therefore come before the commit; the other way round, both
            // counts would be 2.
            const qint64 before = countOf(c);
            // The other connection commits while this read transaction is open, which works
            // because in WAL mode a reader does not block the writer.
            const int committed = sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
            // A failed commit is turned into -1, so the comparison below fails instead of passing
            // merely because B never arrived. The second count runs after the commit.
            return std::pair(committed == SQLITE_OK ? before : -1, countOf(c));
        });
    const std::pair<qint64, qint64> counts = awaitTask(std::move(read));
    // Both counts are 1: B was committed between them and is still outside this snapshot.
    EXPECT_EQ(counts, std::make_pair(qint64(1), qint64(1)));
    // A new read transaction takes a new snapshot and finds A and B. Without this check, the equal
    // counts above could also mean that B was lost.
    auto after = provider().runInReadTransaction<qint64>(countOf);
    EXPECT_EQ(awaitTask(std::move(after)), 2);
    sqlite3_close(writer);
}

TEST_F(DbDataProviderTest, ParentKeyTable)
{
    // Two lines belong to B1, and the third has an empty text as its parent.
    ASSERT_EQ(awaitTask(provider().addList(QList<TestLine>{TestLine::make("L1", "B1", 1),
                                                           TestLine::make("L2", "B1", 2),
                                                           TestLine::make("L3", "", 3)})),
              3);

    // getById follows its argument: without a parent id it matches on the id alone.
    EXPECT_EQ(awaitTask(provider().getById<TestLine>("L1"))->billId, "B1");
    // A null parent id counts as no parent id, so the row is found although its billId is B1.
    EXPECT_EQ(awaitTask(provider().getById<TestLine>("L1", QString()))->billId, "B1");
    EXPECT_TRUE(awaitTask(provider().getById<TestLine>("L1", "B1")));
    // A parent id that was given has to match: L1 exists, but not under B9.
    EXPECT_FALSE(awaitTask(provider().getById<TestLine>("L1", "B9")));

    // update and removeById always match id and parent id.
    TestLine changed = TestLine::make("L1", "B1", 9);
    // Unlike getById, update does not fall back to the id alone. Leaving out the parent gives 0
    // changed rows, not an error, so a caller has to look at the count.
    EXPECT_EQ(awaitTask(provider().update(changed, "L1")), 0);
    EXPECT_EQ(awaitTask(provider().update(changed, "L1", "B1")), 1);
    EXPECT_EQ(sqliteCli(dbFile(), "SELECT amount FROM t_line WHERE id = 'L1'").at(0).at("amount"),
              9.0);
    // The same rule for deletion: without its parent L2 stays, with B1 it goes.
    EXPECT_EQ(awaitTask(provider().removeById<TestLine>("L2")), 0);
    EXPECT_EQ(awaitTask(provider().removeById<TestLine>("L2", "B1")), 1);

    // Of the two lines under B1 just L1 is left, since L2 was removed above.
    EXPECT_EQ(awaitTask(provider().listByParentId<TestLine>("B1")).size(), 1);
    // B2 has no rows and adds nothing; an unknown parent is not an error.
    EXPECT_EQ(awaitTask(provider().listByParentIds<TestLine>({"B1", "B2"})).size(), 1);
    // An empty list binds one empty text: the rows without parent.
    const QList<TestLine> orphans = awaitTask(provider().listByParentIds<TestLine>({}));
    ASSERT_EQ(orphans.size(), 1);
    EXPECT_EQ(orphans[0].id, "L3");
    // Ids without a row are skipped, so the result can be shorter than the list asked for and its
    // positions need not match it.
    EXPECT_EQ(awaitTask(provider().listByIds<TestLine>({"L1", "L3", "nope"})).size(), 2);
    // Removes L1 and leaves L3, whose parent is the empty text.
    EXPECT_EQ(awaitTask(provider().removeByParentId<TestLine>("B1")), 1);
    EXPECT_EQ(sqliteCount(dbFile(), "t_line"), 1);
}

TEST_F(DbDataProviderTest, TableWithoutParentKey)
{
    ASSERT_EQ(
        awaitTask(provider().addList(QList<TestItem>{TestItem::make("A"), TestItem::make("B")})),
        2);
    // t_item has no parent column, so reads and deletes by parent give an empty list or 0 instead
    // of failing, and the rows stay untouched.
    EXPECT_TRUE(awaitTask(provider().listByParentId<TestItem>("A")).isEmpty());
    EXPECT_TRUE(awaitTask(provider().listByParentIds<TestItem>({})).isEmpty());
    EXPECT_EQ(awaitTask(provider().removeByParentId<TestItem>("A")), 0);
    // A real parent id cannot match in a table without a parent column, so nothing is found even
    // though A exists. The null one in the next check counts as not given.
    EXPECT_FALSE(awaitTask(provider().getById<TestItem>("A", "P")));
    EXPECT_TRUE(awaitTask(provider().getById<TestItem>("A", QString())));
    EXPECT_EQ(awaitTask(provider().removeById<TestItem>("A")), 1);
    EXPECT_EQ(sqliteCount(dbFile(), "t_item"), 1);
}

// A table keyed by its parent alone.
class TestNoId : public StoredRecord<TestNoId> {
public:
    std::optional<QString> billId;
    std::optional<QString> note;

    // Each entry ties a column to the member it fills. The schema is built on the first call and
    // returned by reference, so later calls share the same object.
    static const RecordSchema<TestNoId> &schema()
    {
        using F = Fields<TestNoId>;
        // parentKey without any primaryKey is the point of this type: rows can be found by parent
        // but have no id to look up.
        static const RecordSchema<TestNoId> s{
            QStringLiteral("TestNoId"),
            StoredTable(QStringLiteral("t_noid"), 1.0),
            {
                F::text("billId", &TestNoId::billId).column("nvarchar(50)").parentKey(),
                F::text("note", &TestNoId::note).column("nvarchar(50)"),
            }};
        return s;
    }
};

TEST_F(DbDataProviderTest, TableWithoutIdentifier)
{
    // The type must be registered as well as have its table: for an unregistered type, add logs
    // and returns 0, and the ASSERT below would fail.
    provider().addDefine(TestNoId::tableDefine());
    awaitTask(provider().createTable(TestNoId::tableDefine()));
    TestNoId row;
    row.billId = QStringLiteral("B");
    ASSERT_EQ(awaitTask(provider().add(row)), 1);
    // Reads by id fail on every call, and the table's other reads still run.
    for (int call = 0; call < 2; ++call) {
        // The failure is the same with and without a parent id, and it is raised again in the
        // second round, so a first failed attempt must leave nothing behind that changes the next
        // one.
        EXPECT_EQ(failureOf(provider().getById<TestNoId>("B")),
                  "table t_noid has no identifier column");
        EXPECT_EQ(failureOf(provider().getById<TestNoId>("B", "B")),
                  "table t_noid has no identifier column");
        EXPECT_EQ(awaitTask(provider().listByParentId<TestNoId>("B")).size(), 1);
    }
}

TEST_F(DbDataProviderTest, UpdatesWriteNullsAndCheckTheirKeys)
{
    TestItem item = TestItem::make("U", 5);
    item.pid = 42;
    ASSERT_EQ(awaitTask(provider().add(item)), 1);
    // The pid was stored as 42. Resetting it must write NULL over the old value; an update that
    // skipped empty fields would leave 42 in place.
    item.pid.reset();
    item.name = QStringLiteral("renamed");
    // The key comes from the arguments; the record's code is written too.
    EXPECT_EQ(awaitTask(provider().update(item, "U")), 1);
    EXPECT_EQ(sqliteCli(dbFile(), "SELECT name, pid FROM t_item"),
              (Json::array({{{"name", "renamed"}, {"pid", nullptr}}})));

    // Column names are matched without regard to case, so QTY sets qty, and an explicit null
    // clears the name.
    EXPECT_EQ(awaitTask(provider().updateValues<TestItem>(Json{{"QTY", 7}, {"name", nullptr}},
                                                          QStringLiteral("code = ?"), {Json("U")})),
              1);
    EXPECT_EQ(sqliteCli(dbFile(), "SELECT qty, name FROM t_item"),
              (Json::array({{{"qty", 7}, {"name", nullptr}}})));
    // Without any value there is no SET clause to build; the call fails instead of reporting 0
    // rows.
    EXPECT_FALSE(
        failureOf(provider().updateValues<TestItem>(Json::object(), "code = ?", {Json("U")}))
            .isEmpty());
}

TEST_F(DbDataProviderTest, NamesFromOutsideAreCheckedBeforeAnyStatement)
{
    // Created in the test body, after the fixture has done its own work, so what it records comes
    // from the calls below.
    StatementRecorder recorder;
    // Each entry is a function, so a read starts inside the loop. The texts put valid and invalid
    // parts together: checking just the first column or the first word would let several of them
    // through.
    const std::vector<std::pair<const char *, std::function<QCoro::Task<QList<TestItem>>()>>> reads{
        {"column",
         [] { return provider().queryListAsync<TestItem>({.columns = QStringList{"a=1 OR 1"}}); }},
        {"page column",
         [] {
             // The first column is valid and the second is not, so the whole list has to be
             // checked.
             return provider().queryPageAsync<TestItem>(QStringList{"code", "x; drop"}, {}, {}, 0,
                                                        10, {});
         }},
        {"page order",
         [] {
             // Starts like a proper order, a name and DESC, and goes on with more text, so a check
             // of the beginning is not enough.
             return provider().queryPageAsync<TestItem>({}, {}, {}, 0, 10,
                                                        QString("x DESC; drop table t"));
         }},
        {"page order of an unknown column",
         [] {
             // Well formed, but nope is no column of the table: names are checked against the
             // definition, not just for their shape.
             return provider().queryPageAsync<TestItem>({}, {}, {}, 0, 10,
                                                        QString("name, nope DESC"));
         }},
    };
    for (const auto &[name, read] : reads) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(failureOf(read()).isEmpty());
    }
    // The keys of the value object become column names in the SET clause, where they cannot be
    // bound as parameters, so they need the same check.
    EXPECT_FALSE(failureOf(provider().updateValues<TestItem>(Json{{"qty = 1, name", 1}}, "1 = 1"))
                     .isEmpty());
    // Failing is not enough, since SQLite would reject some of these texts itself. The empty
    // record shows that the refusal came before any statement was run.
    EXPECT_TRUE(recorder.statements().isEmpty()) << recorder.statements().join(" | ").toStdString();
}

TEST_F(DbDataProviderTest, QueryListAndPage)
{
    QList<TestItem> items;
    // Codes run from C00 to C24 and qty equals the number, so the expected rows of each query can
    // be worked out from qty.
    for (int i = 0; i < 25; ++i)
        items.append(TestItem::make(QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), i));
    ASSERT_EQ(awaitTask(provider().addList(items)), 25);

    EXPECT_EQ(awaitTask(provider().queryListAsync<TestItem>()).size(), 25);
    // Leaving the condition out lists the whole table, whereas an empty or blank one is refused. A
    // condition that came out empty by mistake therefore does not turn into a full listing.
    EXPECT_FALSE(failureOf(provider().queryListAsync<TestItem>({.whereSql = QString()})).isEmpty());
    EXPECT_FALSE(
        failureOf(provider().queryListAsync<TestItem>({.whereSql = QString("  ")})).isEmpty());

    // The condition text may carry its own ORDER BY. The quantities 20 to 24 match, which makes
    // five rows starting with 24.
    const QList<TestItem> ordered = awaitTask(provider().queryListAsync<TestItem>(
        {.whereArgs = {Json(20)}, .whereSql = QString("qty >= ? ORDER BY qty DESC")}));
    ASSERT_EQ(ordered.size(), 5);
    EXPECT_EQ(ordered.front().qty, 24);
    EXPECT_EQ(ordered.back().qty, 20);

    // Naming columns limits the read to them: CODE fills code whatever its case, and name stays
    // unset because it was not selected.
    const QList<TestItem> named =
        awaitTask(provider().queryListAsync<TestItem>({.columns = QStringList{"CODE", "qty"}}));
    ASSERT_EQ(named.size(), 25);
    EXPECT_EQ(named[3].code, "C03");
    EXPECT_FALSE(named[3].name.has_value());

    // Pages count from 0. The condition leaves 24 down to 5; page 0 of size 7 would hold 24 to 18,
    // so page 1 holds 17 to 11.
    const QList<TestItem> page = awaitTask(provider().queryPageAsync<TestItem>(
        std::nullopt, {Json(5)}, QString("qty >= ?"), 1, 7, QString("qty desc")));
    ASSERT_EQ(page.size(), 7);
    EXPECT_EQ(page.front().qty, 17);
    EXPECT_EQ(page.back().qty, 11);
    // Page 3 of size 10 starts after 30 rows and there are 25, so the result is an empty list and
    // not an error.
    EXPECT_EQ(awaitTask(provider().queryPageAsync<TestItem>({}, {}, {}, 3, 10, {})).size(), 0);
}

TEST_F(DbDataProviderTest, RawStatementsAndTables)
{
    awaitTask(provider().executeSql(
        QStringLiteral("INSERT INTO t_item (code, qty, price) VALUES (?, ?, ?)"),
        {Json("R"), Json(3), Json(0.5)}));
    const QList<Json> rows = awaitTask(provider().rawQuery(
        QStringLiteral("SELECT code, qty, price, name FROM t_item WHERE code = ?"), {Json("R")}));
    ASSERT_EQ(rows.size(), 1);
    // The keys follow the order of the SELECT list, and a NULL column appears as null instead of
    // being left out.
    EXPECT_EQ(PosJson::dump(rows[0]), R"({"code":"R","qty":3,"price":0.5,"name":null})");
    const QList<TestItem> entities = awaitTask(provider().rawQueryEntity<TestItem>(
        QStringLiteral("SELECT * FROM t_item"), {}, &TestItem::fromJson));
    ASSERT_EQ(entities.size(), 1);
    EXPECT_EQ(entities[0].qty, 3);

    // One statement per text, every value bound or refused.
    EXPECT_THAT(
        failureOf(provider().executeSql("DELETE FROM t_item; DROP TABLE t_item")).toStdString(),
        HasSubstr("more than one statement"));
    // An array has no SQLite type to bind as, so it is refused rather than stored in some
    // converted form.
    EXPECT_FALSE(
        failureOf(provider().rawQuery("SELECT * FROM t_item WHERE code = ?", {Json::array({1})}))
            .isEmpty());
    // SQLite itself would treat a missing argument as NULL and return no rows. The provider has to
    // report it, or a forgotten argument would look like an empty result.
    EXPECT_FALSE(failureOf(provider().rawQuery("SELECT * FROM t_item WHERE code = ?")).isEmpty());
    // The row is still there, so the DELETE in front of the second statement was not run either.
    EXPECT_EQ(sqliteCount(dbFile(), "t_item"), 1);

    EXPECT_EQ(awaitTask(provider().clear("t_item", QString("code = ?"), {Json("nope")})), 0);
    // As with the reads, an empty condition is refused; clearing the whole table takes a call
    // without one, as on the next line.
    EXPECT_FALSE(failureOf(provider().clear("t_item", QString())).isEmpty());
    EXPECT_EQ(awaitTask(provider().clear("t_item")), 1);

    // createTable keeps an existing table unless asked to drop it first.
    EXPECT_FALSE(awaitTask(provider().createTable(TestItem::tableDefine())));
    // Adds a row that tells the two outcomes apart: it is gone after the call with true, which
    // shows that the table was really dropped and built again.
    ASSERT_EQ(awaitTask(provider().add(TestItem::make("D"))), 1);
    EXPECT_TRUE(awaitTask(provider().createTable(TestItem::tableDefine(), true)));
    EXPECT_EQ(sqliteCount(dbFile(), "t_item"), 0);
    // SQLite keeps the statement as given, with its opening words normalised.
    const QString createSql = TestLine::tableDefine().generateCreateSql().trimmed();
    // The primary key spans both columns, which is what allows the same id under different
    // parents.
    EXPECT_THAT(createSql.toStdString(), HasSubstr(", primary key (id, billId) \n"));
    // Cuts the 27 characters of the opening words and puts SQLite's own in front. A change to the
    // opening that generateCreateSql writes has to be made here too.
    EXPECT_EQ(
        sqliteCli(dbFile(), "SELECT sql FROM sqlite_master WHERE name = 't_line'").at(0).at("sql"),
        ("CREATE TABLE " + createSql.mid(QStringLiteral("create table if not exists ").size()))
            .toStdString());
    EXPECT_TRUE(awaitTask(provider().tableExists("t_line")));
    EXPECT_FALSE(awaitTask(provider().tableExists("t_none")));

    // The connection's settings: a committed write survives a power cut.
    EXPECT_EQ(sqliteCli(dbFile(), "PRAGMA journal_mode").at(0).at("journal_mode"), "wal");
    // Asked through the provider because synchronous belongs to a connection, and another one
    // would report its own setting; 2 is FULL. The WAL mode above is kept in the file, so any
    // connection can see it.
    EXPECT_EQ(awaitTask(provider().rawQuery("PRAGMA synchronous")).at(0).at("synchronous"), 2);
}

TEST_F(DbDataProviderTest, ColumnExistsMatchesWholeNames)
{
    TableDefine customers;
    customers.entityKey = QStringLiteral("customer");
    customers.tableName = QStringLiteral("t_customer");
    TableColumnDefine cusCode;
    cusCode.columnId = QStringLiteral("cusCode");
    cusCode.columnType = QStringLiteral("nvarchar(50)");
    cusCode.isId = true;
    // A copy that changes its name and gives up the id flag, so the table has one id column.
    TableColumnDefine code = cusCode;
    code.columnId = QStringLiteral("code");
    code.isId = false;
    customers.columns = {cusCode, code};
    // t_shop has cusCode but no code, which sets up the trap for the lookup: the name sought is
    // contained in the name of an existing column.
    TableDefine shops = customers;
    shops.tableName = QStringLiteral("t_shop");
    shops.columns = {cusCode};
    ASSERT_TRUE(awaitTask(provider().createTable(customers)));
    ASSERT_TRUE(awaitTask(provider().createTable(shops)));

    // Looking for the name inside the table's create statement would find code in cusCode, cus in
    // cusCode and t_shop in the table's own name. Case does not matter, and a table that does not
    // exist gives false instead of an error.
    const std::vector<std::tuple<const char *, const char *, bool>> cases{
        {"t_shop", "code", false}, {"t_shop", "cusCode", true},  {"t_shop", "CUSCODE", true},
        {"t_shop", "cus", false},  {"t_customer", "CODE", true}, {"t_customer", "code", true},
        {"t_none", "code", false}, {"t_shop", "t_shop", false},
    };
    for (const auto &[table, column, expected] : cases) {
        SCOPED_TRACE(std::string(table) + "." + column);
        EXPECT_EQ(awaitTask(provider().columnExists(table, column)), expected);
    }
}

TEST_F(DbDataProviderTest, UnregisteredTypeLogsAndLeavesTheFileAlone)
{
    // Both the recorder and the log capture have to exist before the first call, or they would
    // miss what it does.
    StatementRecorder recorder;
    const LogCapture capture;
    TestUnregistered record;
    record.id = QStringLiteral("u");
    // For an unregistered type the calls return 0 or nothing rather than failing, so the log entry
    // is what tells this apart from a table without matching rows.
    EXPECT_EQ(awaitTask(provider().add(record)), 0);
    EXPECT_EQ(awaitTask(provider().addList(QList<TestUnregistered>{record})), 0);
    EXPECT_EQ(awaitTask(provider().update(record, "u")), 0);
    EXPECT_EQ(awaitTask(provider().removeById<TestUnregistered>("u")), 0);
    EXPECT_FALSE(awaitTask(provider().getById<TestUnregistered>("u")));
    EXPECT_TRUE(awaitTask(provider().queryListAsync<TestUnregistered>()).isEmpty());
    const std::string log = capture.text();
    // The message is matched letter for letter as it is logged, so its spelling is part of what
    // this test fixes.
    EXPECT_THAT(log, HasSubstr("table not intialized.table name:testunregistered"));
    EXPECT_TRUE(recorder.statements().isEmpty());
}

TEST_F(DbDataProviderTest, RegistrationKeepsTheFirstDefinition)
{
    // Same table name, different entityKey. Were definitions told apart by entityKey, this one
    // would be added and the count below would be five.
    TableDefine other = TestItem::tableDefine();
    other.entityKey = QStringLiteral("other");
    provider().addDefine(other);
    provider().addDefine(TestItem::tableDefine());
    const auto defines = provider().defines();
    ASSERT_EQ(defines.size(), 4u);
    // The entry still carries its first entityKey, so the later definition neither joined the list
    // nor replaced the earlier one.
    EXPECT_EQ(defines[1].entityKey, "testitem");
}

enum class Shade { light = 1, dark = 2 };

// Turns a stored code into a Shade. The check comes before the cast, so a number such as 99 gives
// no value instead of a Shade without a name; the field decides what that means for the record.
std::optional<Shade> shadeOf(qint64 code)
{
    if (code == 1 || code == 2)
        return Shade(code);
    return std::nullopt;
}

// One field of every kind a field table has, each in an untyped column so
// that a row may hold any value in any of them.
class TestKinds : public StoredRecord<TestKinds> {
public:
    std::optional<QString> id;
    std::optional<QString> groupCode;
    std::optional<QString> t;
    std::optional<qint64> i;
    std::optional<double> n;
    std::optional<JsonNumber> jn;
    std::optional<qint64> it;
    // Plain bools have no state for a missing value, unlike ts below, which can also be unset.
    bool f1 = false;
    bool f2 = false;
    bool f3 = false;
    bool f4 = false;
    std::optional<bool> ts;
    // Both use shadeOf and differ in what an unknown code does: eEmpty is declared to read it as
    // empty, while e keeps the default handling.
    std::optional<Shade> e;
    std::optional<Shade> eEmpty;
    QStringList tl;
    QList<Json> vl;
    std::optional<Json> ob;
    std::optional<Json> jt;
    std::optional<QString> li;
    std::optional<qint64> lint;
    std::optional<QString> req;
    std::optional<QString> fb;
    std::optional<qint64> ab;
    std::optional<QString> cu;
    std::optional<TestLine> rec;
    // Set by the read hook from the row's "t".
    QString hookSeen;

    static const RecordSchema<TestKinds> &schema()
    {
        using F = Fields<TestKinds>;
        // Columns declared as BLOB have no affinity, so SQLite keeps a value in the type it was
        // given. In an nvarchar column the integer 12 would be stored as the text 12, and the
        // cases of the wrong kind could not be set up.
        const QString any = QStringLiteral("BLOB");
        // The lambda runs once, while the static is being initialised, so capturing the local any
        // by reference is sound: it is not used after that first call.
        static const RecordSchema<TestKinds> s = [&any] {
            // A few entries work together: fb turns to fbOld when it has no value, and fbOld is
            // declared as columnOnly so that the column exists without a member. ab reads a
            // missing value as 7, and f1 to f4 differ in which stored values count as true.
            RecordSchema<TestKinds> schema{
                QStringLiteral("TestKinds"),
                StoredTable(QStringLiteral("t_kinds"), 1.0),
                {
                    F::text("id", &TestKinds::id).column("nvarchar(50)").primaryKey(),
                    F::text("groupCode", &TestKinds::groupCode).column("nvarchar(50)").parentKey(),
                    F::text("t", &TestKinds::t).column(any),
                    F::integer("i", &TestKinds::i).column(any),
                    F::number("n", &TestKinds::n).column(any),
                    F::number("jn", &TestKinds::jn).column(any),
                    F::integerOrText("it", &TestKinds::it).column(any),
                    F::flag("f1", &TestKinds::f1).column(any),
                    F::flag("f2", &TestKinds::f2, FlagRead::booleanOnly).column(any),
                    F::flag("f3", &TestKinds::f3, FlagRead::trueOrOneElseFalse).column(any),
                    F::flag("f4", &TestKinds::f4, FlagRead::oneOnly).column(any),
                    F::triState("ts", &TestKinds::ts).column(any),
                    F::enumeration("e", &TestKinds::e, shadeOf).column(any),
                    F::enumeration("eEmpty", &TestKinds::eEmpty, shadeOf, UnknownCode::empty)
                        .column(any),
                    F::textList("tl", &TestKinds::tl).column(any),
                    F::valueList("vl", &TestKinds::vl).column(any),
                    F::object("ob", &TestKinds::ob).column(any),
                    F::jsonText("jt", &TestKinds::jt).column(any),
                    F::lenientId("li", &TestKinds::li).column(any),
                    F::lenientInteger("lint", &TestKinds::lint).column(any),
                    F::text("req", &TestKinds::req).column(any).requiredKey(),
                    F::text("fb", &TestKinds::fb).column(any).orKey("fbOld"),
                    F::columnOnly("fbOld").column(any),
                    F::integer("ab", &TestKinds::ab).absentAs(Json(7)).column(any),
                    F::custom(
                        "cu",
                        [](TestKinds &r, const Json &v) {
                            // A stored 4 becomes #4 in the record and is written back as that
                            // text. The third function clears the member for a row without a
                            // value.
                            r.cu =
                                QStringLiteral("#") + QString::number(RecordFields::readInteger(v));
                        },
                        [](const TestKinds &r) { return r.cu ? Json(*r.cu) : Json(); },
                        [](TestKinds &r) { r.cu.reset(); })
                        .column(any),
                    F::droppedText("dt").column(any),
                    F::record("rec", &TestKinds::rec).column(any),
                }};
            // Runs once the fields are read and notes what it was given for t. A missing key
            // becomes absent while a null is dumped as null, so the two stay distinguishable in
            // the comparison.
            schema.afterRead = [](TestKinds &r, const Json &row) {
                const auto found = row.find("t");
                r.hookSeen = found == row.end() ? QStringLiteral("absent") : PosJson::dump(*found);
            };
            // Declares which key of the row the hook looks at. A read straight from the columns
            // must hand the hook the same t as a read through the row object, or the outcomes
            // would differ in hookSeen.
            schema.afterReadKeys = std::vector<std::string>{"t"};
            return schema;
        }();
        return s;
    }
};

class RecordReadingTest : public ProviderFixture {
protected:
    // The base class goes first because it provides the open provider; then the type is registered
    // and its table created.
    void SetUp() override
    {
        ProviderFixture::SetUp();
        provider().addDefine(TestKinds::tableDefine());
        awaitTask(provider().createTable(TestKinds::tableDefine()));
    }

    // The record as written back, with what its hook saw, or the failure.
    template<typename Read> static QString outcomeOf(Read read)
    {
        // Turns a failure into text too, so that two ways of reading can be compared by one string
        // whether they succeed or fail. Just PosError is caught; any other exception fails the
        // test.
        try {
            const auto records = read();
            QStringList texts;
            // No record at all gives an empty string, which the test uses to notice a row that was
            // not found.
            for (const TestKinds &r : records)
                texts.append(PosJson::dump(r.toJson()) + QStringLiteral(" hook:") + r.hookSeen);
            return texts.join(QStringLiteral("\n"));
        } catch (const PosError &failure) {
            return QStringLiteral("fails: ") + failure.message();
        }
    }
};

// Records read straight from the statement's columns and records read from
// the row's object are the same, and fail alike, whatever the columns hold.
TEST_F(RecordReadingTest, ColumnsReadAsTheRowObjectIsRead)
{
    const Json blob = Json::binary({0x01, 0xff});
    struct Case {
        const char *what;
        Json columns;
    };
    // A case lists just the columns it cares about; the others stay NULL. Many put a value of the
    // wrong kind into a field, where both ways of reading have to agree on the result or on the
    // error message, whichever it is.
    const Case cases[] = {
        {"every field that a row can fill",
         {{"t", "Café 東京"},
          {"i", 1700000000000123457LL},
          {"n", 2.5},
          {"jn", 12},
          {"it", "-9007199254740993"},
          {"f1", 1},
          {"f3", 5},
          {"f4", 1},
          {"ts", 0},
          {"e", 2},
          {"eEmpty", 1},
          {"jt", R"({"a":[1,2.0]})"},
          {"li", "L"},
          {"lint", "12345678901234567"},
          {"fb", "new"},
          {"fbOld", "old"},
          {"ab", 3},
          {"cu", 4},
          {"dt", "gone"}}},
        {"nothing but the keys", Json::object()},
        {"the required key null", {{"req", nullptr}}},
        {"a real in an integer field", {{"i", 2.5}}},
        {"an integer in a text field", {{"t", 12}}},
        {"a blob in a text field", {{"t", blob}}},
        {"a text in a number field", {{"n", "cheap"}}},
        {"a real kept as a real", {{"jn", 12.0}, {"n", 3}}},
        {"an integer as text with a sign and a wide id", {{"it", "-12"}, {"li", 77}}},
        {"a text of no digits as an integer", {{"it", "12a"}}},
        {"a real as a lenient integer", {{"lint", 1.5}}},
        {"flags from other integers", {{"f1", 2}, {"f3", "yes"}, {"f4", 2}, {"ts", 1}}},
        {"a truth value only flag given an integer", {{"f2", 1}}},
        {"an unknown code", {{"e", 99}}},
        {"an unknown code that reads as empty", {{"eEmpty", 99}}},
        {"a text in a list field", {{"tl", "a;b"}}},
        {"a text in a value list field", {{"vl", "[1]"}}},
        {"a text in an object field", {{"ob", R"({"a":1})"}}},
        {"a text that is no JSON", {{"jt", "{x"}}},
        {"an integer in a JSON text field", {{"jt", 5}}},
        {"the second key when the first is null", {{"fb", nullptr}, {"fbOld", "old"}}},
        {"the second key of the wrong kind", {{"fbOld", 3}}},
        {"an absent value read as its stand-in", {{"ab", nullptr}}},
        {"a custom field given a text", {{"cu", "x"}}},
        {"a dropped text given a number", {{"dt", 5}}},
        {"a nested record given a text", {{"rec", R"({"id":"L"})"}}},
        {"texts with a NUL inside and an empty one", {{"t", std::string("a\0b", 3)}, {"li", ""}}},
    };
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new id for each case, K1, K2 and so on, so a kept statement is run with a different
        // argument every time.
        const QString id = QStringLiteral("K%1").arg(++row);
        Json columns = c.columns;
        columns["id"] = id;
        columns["groupCode"] = "G";
        // contains is also true for a key whose value is null, so the case with a null req keeps
        // its null and the others get a value.
        if (!columns.contains("req"))
            columns["req"] = "r";
        // The cases share the parent G. Without clearing, listByParentId would also return the
        // rows of earlier cases.
        awaitTask(provider().clear(TestKinds::tableName()));
        // Inserted with plain SQL instead of add, because a TestKinds record could not hold values
        // of the wrong kind. Names and values come from the same object, so their orders match.
        awaitTask(provider().executeSql(DbOperations::insertSql(TestKinds::tableName(),
                                                                DbOperations::keysOf(columns),
                                                                ConflictAlgorithm::replace),
                                        DbOperations::valuesOf(columns)));

        // Passing fromJson forces the way through the row object, and its outcome is the yardstick
        // for the reads below, which leave it out.
        const QString byObject = outcomeOf([&] {
            const auto r = awaitTask(provider().getById<TestKinds>(id, {}, &TestKinds::fromJson));
            return r ? QList<TestKinds>{*r} : QList<TestKinds>{};
        });
        // A row that was not found would give an empty text on both sides, and the comparisons
        // would pass without having read anything.
        EXPECT_FALSE(byObject.isEmpty());
        const QString byColumns = outcomeOf([&] {
            const auto r = awaitTask(provider().getById<TestKinds>(id));
            return r ? QList<TestKinds>{*r} : QList<TestKinds>{};
        });
        EXPECT_EQ(byColumns.toStdString(), byObject.toStdString());
        // The list reads take the same way, a kept statement and a fresh one.
        EXPECT_EQ(outcomeOf([] {
                      return awaitTask(provider().listByParentId<TestKinds>("G"));
                  }).toStdString(),
                  byObject.toStdString());
        EXPECT_EQ(outcomeOf([&] {
                      return awaitTask(provider().listByIds<TestKinds>({id}));
                  }).toStdString(),
                  byObject.toStdString());
    }
}

// A kept statement that SQLite prepares again after its table changed reads
// the table's new columns, not the places of the old ones.
TEST_F(RecordReadingTest, AKeptReadFollowsItsTablesNewColumns)
{
    // The record takes its quantity of 1 from make, which the last check relies on.
    ASSERT_EQ(awaitTask(provider().add(TestItem::make(QStringLiteral("A")))), 1);
    // This first read is needed: it leaves a kept statement that was prepared for the old columns.
    ASSERT_EQ(awaitTask(provider().getById<TestItem>(QStringLiteral("A")))->name, "item A");
    // Changed on the connection itself, which keeps its statements.
    awaitTask(provider().runOnConnection<void>([](SqliteConnection &connection) {
        // The old column keeps its place and its value, item A, under a new name, while the new
        // name column is added at the end. A read that went by the old places would still return
        // item A.
        connection.execute(QStringLiteral("ALTER TABLE t_item RENAME COLUMN name TO oldName"));
        connection.execute(QStringLiteral("ALTER TABLE t_item ADD COLUMN name nvarchar(255)"));
        connection.execute(QStringLiteral("UPDATE t_item SET name = 'renamed'"));
    }));
    const std::optional<TestItem> read =
        awaitTask(provider().getById<TestItem>(QStringLiteral("A")));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, "renamed");
    // A column that was not touched must be found as before, so the places are looked up anew
    // without mixing up the rest.
    EXPECT_EQ(read->qty, 1);
}

class ClosedProviderTest : public ProviderFixture {
protected:
    void SetUp() override
    {
        // Has to be set before the base SetUp runs, since that is where the flag takes effect.
        openOnSetUp = false;
        ProviderFixture::SetUp();
    }
};

TEST_F(ClosedProviderTest, EveryOperationFailsWithoutAConnection)
{
    EXPECT_FALSE(provider().isOpen());
    // Each function turns its task into the failure text, so operations with different result
    // types fit in one list. Several would return 0 or an empty list on an open provider, such as
    // adding a record without columns or listing items by parent, so the connection has to be
    // checked before those shortcuts.
    const std::vector<std::pair<const char *, std::function<QString()>>> operations{
        {"add", [] { return failureOf(provider().add(TestItem::make("A"))); }},
        {"add without columns", [] { return failureOf(provider().add(TestSparse())); }},
        {"addList", [] { return failureOf(provider().addList(QList<TestItem>{})); }},
        {"update", [] { return failureOf(provider().update(TestItem::make("A"), "A")); }},
        {"updateValues",
         [] {
             return failureOf(provider().updateValues<TestItem>(Json{{"qty", 1}}, "1 = 1"));
         }},
        {"removeById", [] { return failureOf(provider().removeById<TestItem>("A")); }},
        {"removeByParentId", [] { return failureOf(provider().removeByParentId<TestItem>("A")); }},
        {"clear", [] { return failureOf(provider().clear("t_item")); }},
        {"clearAndAddList",
         [] { return failureOf(provider().clearAndAddList(QList<TestItem>{}, {})); }},
        {"getById", [] { return failureOf(provider().getById<TestItem>("A")); }},
        {"getById with parent", [] { return failureOf(provider().getById<TestItem>("A", "P")); }},
        {"listByIds", [] { return failureOf(provider().listByIds<TestItem>({"A"})); }},
        {"listByParentId", [] { return failureOf(provider().listByParentId<TestLine>("B")); }},
        {"listByParentIds", [] { return failureOf(provider().listByParentIds<TestItem>({})); }},
        {"queryListAsync", [] { return failureOf(provider().queryListAsync<TestItem>()); }},
        {"queryPageAsync",
         [] { return failureOf(provider().queryPageAsync<TestItem>({}, {}, {}, 0, 1, {})); }},
        {"rawQuery", [] { return failureOf(provider().rawQuery("SELECT 1")); }},
        {"rawQueryEntity",
         [] {
             return failureOf(
                 provider().rawQueryEntity<TestItem>("SELECT 1", {}, &TestItem::fromJson));
         }},
        {"executeSql", [] { return failureOf(provider().executeSql("SELECT 1")); }},
        {"createTable", [] { return failureOf(provider().createTable(TestItem::tableDefine())); }},
        {"tableExists", [] { return failureOf(provider().tableExists("t_item")); }},
        {"columnExists", [] { return failureOf(provider().columnExists("t_item", "code")); }},
    };
    for (const auto &[name, failure] : operations) {
        SCOPED_TRACE(name);
        // The same message for each operation, so a caller can recognise a closed database
        // whichever call ran into it.
        EXPECT_EQ(failure(), "the local database is not open");
    }
}

} // namespace
