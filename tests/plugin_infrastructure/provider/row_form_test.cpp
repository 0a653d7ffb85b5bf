#include "data/products/product_promotion_dto.h"
#include "provider/db_operations.h"
#include "provider_test_support.h"

namespace {

class RowFormTest : public ProviderFixture {};

// A field kept in its column in another shape than its JSON (a list held as
// JSON text) must be stored in that row form, not bound as a list.
TEST_F(RowFormTest, ListFieldIsStoredAsItsRowTextAndReadBack)
{
    DbDataProvider &db = provider();
    db.addDefine(ProductPromotionItemDTO::tableDefine());
    awaitTask(db.createTable(ProductPromotionItemDTO::tableDefine()));

    const auto item = ProductPromotionItemDTO::fromJson(PosJson::parse(
        QByteArray(R"({"promotionMainID":7,"promotionSubID":1,"matInCodes":["M1-R","M1-B"]})")));
    EXPECT_EQ(awaitTask(db.add(item)), 1);
    EXPECT_EQ(awaitTask(db.addList(QList<ProductPromotionItemDTO>{item})), 1);

    const Json stored =
        sqliteCli(dbFile(), QStringLiteral("SELECT matInCodes FROM gy_product_promotionsub"));
    EXPECT_EQ(stored.at(0).at("matInCodes"), Json(R"(["M1-R","M1-B"])"));

    const auto back =
        awaitTask(db.getById<ProductPromotionItemDTO>(QStringLiteral("1"), QStringLiteral("7")));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->matInCodes, (QStringList{"M1-R", "M1-B"}));
}

// rowsOf and firstOf read the rows of a record's own reader from the columns;
// they must give what that reader gives of the row's object, and any other
// reader, even of the same record, must still be the one that reads.
TEST_F(RowFormTest, ARecordsOwnReaderReadsTheColumnsAsItsRowObject)
{
    DbDataProvider &db = provider();
    TestItem full = TestItem::make(QStringLiteral("A"), 3);
    full.deleted = true;
    full.extra = PosJson::parse(QByteArray(R"({"k":[1,2]})"));
    TestItem sparse;
    sparse.code = QStringLiteral("B");
    EXPECT_EQ(awaitTask(db.addList(QList<TestItem>{full, sparse})), 2);

    const RecordReader<TestItem> own = &TestItem::fromJson;
    const RecordReader<TestItem> marking = [](const Json &row) {
        TestItem item = TestItem::fromJson(row);
        item.note = QStringLiteral("read by the caller");
        return item;
    };
    struct Read {
        QList<TestItem> rows;
        std::optional<TestItem> first;
    };
    const auto read = [&](const RecordReader<TestItem> &reader, const QString &sql) {
        return awaitTask(db.runOnConnection<Read>([reader, sql](SqliteConnection &c) {
            const std::optional<SqlStatement> statement = SqlStatement{sql, {}};
            return Read{DbOperations::rowsOf<TestItem>(c, statement, reader),
                        DbOperations::firstOf<TestItem>(c, statement, reader)};
        }));
    };
    const auto text = [](const TestItem &item) { return PosJson::dump(item.toJson()); };
    for (const QString &sql : {QStringLiteral("SELECT * FROM t_item ORDER BY code"),
                               QStringLiteral("SELECT qty, code FROM t_item ORDER BY code")}) {
        SCOPED_TRACE(sql.toStdString());
        const Read byOwn = read(own, sql);
        const Read byOther = read(marking, sql);
        ASSERT_EQ(byOwn.rows.size(), 2);
        ASSERT_EQ(byOther.rows.size(), 2);
        ASSERT_TRUE(byOwn.first && byOther.first);
        for (qsizetype i = 0; i < 2; ++i) {
            EXPECT_EQ(byOther.rows[i].note, QStringLiteral("read by the caller"));
            TestItem expected = byOther.rows[i];
            expected.note.reset();
            EXPECT_EQ(text(byOwn.rows[i]), text(expected));
        }
        EXPECT_EQ(text(*byOwn.first), text(byOwn.rows.first()));
    }
}

} // namespace
