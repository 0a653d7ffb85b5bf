#include "data/products/product_promotion_dto.h"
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

} // namespace
