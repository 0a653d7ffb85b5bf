#include "provider_test_support.h"

#include "provider/read_memo.h"

#include <functional>
#include <optional>
#include <vector>

namespace {
namespace read_memo_test {

// What a kept read of t_item's codes answered, and whether it read them.
struct KeptCodes {
    QStringList codes;
    bool read = false;
};

class ReadMemoTest : public ProviderFixture {
protected:
    // The codes, kept on the chosen connection while t_item is unwritten.
    static KeptCodes keptCodes(bool onReader = true)
    {
        std::optional<DbDataProvider::ReaderScope> reader;
        if (onReader)
            reader.emplace();
        auto task = provider().runOnConnection<KeptCodes>(
            [](SqliteConnection &connection) { return keptCodesOn(connection); });
        reader.reset();
        return awaitTask(std::move(task));
    }

    static KeptCodes keptCodesOn(SqliteConnection &connection)
    {
        // The table named as a definition may spell it.
        const auto kept = connection.memo().slotWhileUnwritten<std::optional<QStringList>>(
            QStringLiteral("test codes"), {QStringLiteral("T_Item")});
        if (*kept)
            return {**kept, false};
        QStringList codes;
        SqliteStatement statement =
            connection.prepare(QStringLiteral("SELECT code FROM t_item ORDER BY code"));
        while (statement.step())
            codes.append(QString::fromStdString(std::string(*statement.columnText(0))));
        *kept = codes;
        return {codes, true};
    }

    static void seed()
    {
        ASSERT_EQ(
            awaitTask(provider().addList<TestItem>({TestItem::make("A"), TestItem::make("B")})), 2);
    }
};

struct WriteCase {
    const char *name;
    std::function<void()> write;
    QStringList codes;
};

// Every way a table is written makes the next kept read of it read again,
// on the reader as on the writer, and with the answer the write left.
TEST_F(ReadMemoTest, EveryWriteToATableMakesItsNextKeptReadFresh)
{
    DbDataProvider &db = provider();
    const auto sql = [&db](const char *text) { awaitTask(db.executeSql(QString::fromUtf8(text))); };
    const std::vector<WriteCase> cases{
        {"add", [&] { (void)awaitTask(db.add(TestItem::make("C"))); }, {"A", "B", "C"}},
        {"batch",
         [&] {
             (void)awaitTask(db.addList<TestItem>({TestItem::make("C"), TestItem::make("D")}));
         },
         {"A", "B", "C", "D"}},
        {"update",
         [&] { (void)awaitTask(db.update(TestItem::make("Z"), QStringLiteral("A"))); },
         {"B", "Z"}},
        {"update of values",
         [&] {
             (void)awaitTask(db.updateValues<TestItem>(Json{{"code", "Y"}},
                                                       QStringLiteral("code = ?"), {Json("B")}));
         },
         {"A", "Y"}},
        {"remove", [&] { (void)awaitTask(db.removeById<TestItem>(QStringLiteral("A"))); }, {"B"}},
        {"clear with a condition",
         [&] { (void)awaitTask(db.clear(QStringLiteral("t_item"), QStringLiteral("code = 'B'"))); },
         {"A"}},
        // SQLite drops every row at once here, and its hook sees none of them.
        {"clear of the whole table",
         [&] { (void)awaitTask(db.clear(QStringLiteral("t_item"))); },
         {}},
        {"clear and add",
         [&] {
             (void)awaitTask(
                 db.clearAndAddList<TestItem>({TestItem::make("E")}, QStringLiteral("1 = 1")));
         },
         {"E"}},
        {"raw statement",
         [&] { sql("UPDATE t_item SET code = 'X' WHERE code = 'A'"); },
         {"B", "X"}},
        {"job in a transaction",
         [&] {
             awaitTask(db.runInTransaction<void>([](SqliteConnection &c) {
                 c.execute(QStringLiteral("DELETE FROM t_item WHERE code = 'A'"));
             }));
         },
         {"B"}},
        {"trigger of another table's write",
         [&] {
             (void)awaitTask(db.add(TestLine::make(QStringLiteral("L"), QStringLiteral("b1"))));
         },
         {"A", "B", "L"}},
        {"table made again",
         [&] { (void)awaitTask(db.createTable(TestItem::tableDefine(), true)); },
         {}},
    };
    // Made before the reads: a change of the schema alone makes every read fresh.
    sql("CREATE TRIGGER t_line_item AFTER INSERT ON t_line BEGIN "
        "INSERT INTO t_item(code) VALUES (new.id); END");
    for (const WriteCase &c : cases) {
        for (const bool onReader : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (onReader ? " (reader)" : " (writer)"));
            sql("DELETE FROM t_item WHERE code IS NOT NULL");
            seed();
            EXPECT_TRUE(keptCodes(onReader).read);
            const KeptCodes kept = keptCodes(onReader);
            EXPECT_FALSE(kept.read);
            EXPECT_EQ(kept.codes, (QStringList{"A", "B"}));
            c.write();
            const KeptCodes fresh = keptCodes(onReader);
            EXPECT_TRUE(fresh.read);
            EXPECT_EQ(fresh.codes, c.codes);
        }
    }
}

// Writes to other tables leave the kept read as it was: that is its point.
TEST_F(ReadMemoTest, WritesToOtherTablesKeepTheRead)
{
    seed();
    EXPECT_TRUE(keptCodes().read);
    ASSERT_EQ(awaitTask(provider().add(TestLine::make(QStringLiteral("L1"), QStringLiteral("b1")))),
              1);
    awaitTask(provider().executeSql(QStringLiteral("UPDATE t_line SET amount = 2")));
    const KeptCodes kept = keptCodes();
    EXPECT_FALSE(kept.read);
    EXPECT_EQ(kept.codes, (QStringList{"A", "B"}));
}

// The reader sees only what is committed: a read made while the writer's
// transaction is open keeps the rows from before it, and its commit makes
// the next read fresh.
TEST_F(ReadMemoTest, AReadBesideAnOpenTransactionIsReadAgainAfterItsCommit)
{
    seed();
    awaitTask(provider().executeSql(QStringLiteral("BEGIN IMMEDIATE")));
    awaitTask(provider().executeSql(QStringLiteral("INSERT INTO t_item(code) VALUES ('C')")));
    const KeptCodes before = keptCodes();
    EXPECT_EQ(before.codes, (QStringList{"A", "B"}));
    awaitTask(provider().executeSql(QStringLiteral("COMMIT")));
    const KeptCodes after = keptCodes();
    EXPECT_TRUE(after.read);
    EXPECT_EQ(after.codes, (QStringList{"A", "B", "C"}));
}

// Inside one transaction the connection's own rows count before the commit.
TEST_F(ReadMemoTest, AConnectionsOwnOpenWritesMakeItsNextKeptReadFresh)
{
    seed();
    const std::vector<KeptCodes> reads =
        awaitTask(provider().runInTransaction<std::vector<KeptCodes>>([](SqliteConnection &c) {
            std::vector<KeptCodes> answers{keptCodesOn(c), keptCodesOn(c)};
            c.execute(QStringLiteral("INSERT INTO t_item(code) VALUES ('C')"));
            answers.push_back(keptCodesOn(c));
            c.execute(QStringLiteral("INSERT INTO t_item(code) VALUES ('D')"));
            answers.push_back(keptCodesOn(c));
            return answers;
        }));
    ASSERT_EQ(reads.size(), 4u);
    EXPECT_FALSE(reads[1].read);
    EXPECT_EQ(reads[2].codes, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(reads[3].codes, (QStringList{"A", "B", "C", "D"}));
}

} // namespace read_memo_test
} // namespace
