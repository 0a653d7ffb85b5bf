/*
 * Pulls the simulator's demo catalogue table by table into the local database and prices one mixed
 * cart there. The expected figures are not written down but worked out from the simulator's own
 * rows, after asserting that the rules are of the kinds the arithmetic relies on. The cart is then
 * built from the list of expected lines, so request, answer and expectation share one index, and
 * rowId is that index plus one.
 */
#include "plugin_infrastructure/data/application/data_sync/product_pull_fixture.h"

#include "services/price_calculator/price_calculator_service.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
namespace demo_catalogue_pricing_test {

// A missing field or a null or text value throws here, so a changed catalogue row stops the test
// instead of counting as zero.
double jsonNumber(const Json &row, const char *field)
{
    return row.at(field).get<double>();
}

// Rounds halves away from zero: with two places, 7.125 is scaled to 712.5, rounded to 713 and
// returned as 7.13.
double rounded(double value, int places)
{
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

// The demo catalogue pulled into the terminal's own database, priced there.
class DemoCataloguePricingTest : public ProductPullFixture {
protected:
    void SetUp() override
    {
        ProductPullFixture::SetUp();
        seed();
        // The first pull that does not answer 1000 ends SetUp with a fatal failure, and googletest
        // then skips the test body, so no cart is priced on half a catalogue.
        for (const QString &table : productTables()) {
            const ApiResponse<int> answer = pull(table);
            ASSERT_EQ(answer.code, "1000") << table.toStdString() << answer.message.toStdString();
        }
    }

    // The one simulator row of a collection whose field has that value.
    static Json simRow(const QString &collection, const char *field, const Json &value)
    {
        // The search stops at the first match. A row without the field counts as having null
        // there.
        for (const Json &row : simRows(collection)) {
            if (row.value(field, Json()) == value)
                return row;
        }
        ADD_FAILURE() << "no " << collection.toStdString() << " row with " << field << " "
                      << value.dump();
        // ADD_FAILURE does not leave the function, so something must be returned; the caller's
        // next at() on this empty object throws.
        return Json::object();
    }

    static QString text(const Json &value) { return PosJson::toQString(value); }
};

// A cart line and the answer wanted for it in one row. The quantity counts the named unit, and
// unitRatio says how many base units one such unit holds.
struct ExpectedLine {
    QString product;
    QString unit;
    double unitRatio = 1;
    double quantity = 1;
    double calcPrice = 0;
    double calcFAmount = 0;
    double normalPrice = 0;
    // Filled for family lines (offer type 2) and product promotion lines (offer type 1). It stays
    // empty for a price list or the normal price, and the answer must then be empty too.
    std::optional<qint64> promotionID;
    std::optional<qint64> offerType;
};

TEST_F(DemoCataloguePricingTest, ACartOfEveryKindGetsTheCataloguesPrices)
{
    const Json family = simRow(QStringLiteral("family-promption"), "promotionCode", "FAM-3FOR");
    // A fixed price per unit for whole groups: each unit of a group at the price.
    ASSERT_EQ(family.at("priceType"), 1) << family.dump();
    ASSERT_EQ(family.at("keepWhenExceed"), false) << family.dump();
    const qint64 familyID = family.at("promotionID").get<qint64>();
    const int groupSize = int(jsonNumber(family, "quantity"));
    const double familyPrice = jsonNumber(family, "priceValue");

    const Json defaultList = simRow(QStringLiteral("main-sell-pricings"), "isDefault", true);
    const Json listLine =
        simRow(QStringLiteral("item-sell-pricings"), "priceID", defaultList.at("priceID"));
    // A fixed price per base unit for the listed products, from one unit on.
    ASSERT_EQ(listLine.at("priceType"), 1) << listLine.dump();
    ASSERT_EQ(listLine.at("applyOnType"), 7) << listLine.dump();
    ASSERT_EQ(jsonNumber(listLine, "quantity"), 1.0) << listLine.dump();
    const double listPrice = jsonNumber(listLine, "priceValue");
    // The list line and its products are joined through priceSubID. The codes are sorted before
    // the comparison, so the simulator's row order does not matter.
    QStringList listed;
    for (const Json &row : simRows(QStringLiteral("item-material-sell-pricings"))) {
        if (row.at("priceSubID") == listLine.at("priceSubID"))
            listed.append(text(row.at("materialCode")));
    }
    listed.sort();
    ASSERT_EQ(listed, (QStringList{"P000001", "P000002", "P000003", "P000004", "P000005"}));

    const Json tiered = simRow(QStringLiteral("product-promotions"), "materialCode", "P000006");
    // Bundle prices, the larger group first, each taking whole groups only.
    std::map<int, double> tiers;
    // The map sorts by group size, which is why the first entry is the small group and the last
    // one the large group. Two tiers of the same size would overwrite each other here.
    for (const Json &tier : tiered.at("items")) {
        ASSERT_EQ(tier.at("priceType"), 2) << tier.dump();
        ASSERT_EQ(tier.at("keepWhenExceed"), false) << tier.dump();
        tiers[int(jsonNumber(tier, "quantity"))] = jsonNumber(tier, "priceValue");
    }
    ASSERT_EQ(tiers.size(), 2u);
    const auto [smallGroup, smallPrice] = *tiers.begin();
    const auto [largeGroup, largePrice] = *tiers.rbegin();

    QStringList members;
    std::map<QString, Json> products;
    for (const Json &product : simRows(QStringLiteral("material-infos"))) {
        products[text(product.at("materialCode"))] = product;
        if (product.value("familyPromotionID", Json()) == family.at("promotionID"))
            members.append(text(product.at("materialCode")));
    }
    members.sort();
    ASSERT_GE(members.size(), groupSize);
    // The family's first member is also price-listed: the family wins.
    ASSERT_EQ(members.first(), "P000005");

    // The general (no department) price of a product's unit.
    const auto normal = [](const QString &product, const char *unit) {
        // Only the row without a department counts, although the request is made for D001: the
        // general price is the one expected there.
        for (const Json &row : simRows(QStringLiteral("material-unit-prices"))) {
            if (text(row.at("materialCode")) == product && row.at("unitCode") == unit &&
                row.at("deptCode").is_null())
                return jsonNumber(row, "consultSalePrice");
        }
        ADD_FAILURE() << "no price of " << product.toStdString() << " " << unit;
        return 0.0;
    };
    // The lambda is called on the spot so that the ratio can be const. If no row matches, the
    // failure is recorded and the test goes on with 1.0.
    const double cartonRatio = [&] {
        for (const Json &row : simRows(QStringLiteral("material-units"))) {
            if (row.at("materialCode") == "P000003" && row.at("unitCode") == "CTN")
                return jsonNumber(row, "unitRatio");
        }
        ADD_FAILURE() << "no carton of P000003";
        return 1.0;
    }();
    // P000008 has no rule of any kind.
    ASSERT_TRUE(products.at("P000008").at("familyPromotionID").is_null());

    // One large and one small group, so each tier is used once and nothing is left over. With
    // groups of 5 and 3, for example, 8 units fill one group of 5, and the remaining 3 fill the
    // small one.
    const double tieredQuantity = largeGroup + smallGroup;
    const double tieredAmount = largePrice + smallPrice;
    std::vector<ExpectedLine> expected;
    // One unit from each of the first groupSize members makes exactly one whole group, so no unit
    // is left to be charged at its normal price.
    for (int i = 0; i < groupSize; ++i) {
        expected.push_back({members.at(i), "EA", 1, 1, familyPrice, familyPrice,
                            normal(members.at(i), "EA"), familyID, 2});
    }
    // The sorted members begin with P000005, so P000001 to P000004 cannot belong to the family and
    // the list price is free to apply to them.
    expected.push_back({"P000001", "EA", 1, 2, listPrice, 2 * listPrice, normal("P000001", "EA"),
                        std::nullopt, std::nullopt});
    expected.push_back({"P000004", "EA", 1, 1, listPrice, listPrice, normal("P000004", "EA"),
                        std::nullopt, std::nullopt});
    // A carton: the list's price is per piece.
    expected.push_back({"P000003", "CTN", cartonRatio, 1, listPrice * cartonRatio,
                        listPrice * cartonRatio, normal("P000003", "CTN"), std::nullopt,
                        std::nullopt});
    // The amount is the plain sum of the two bundle prices, and the unit price is that sum spread
    // over the units and rounded to four places. Price times quantity may therefore differ
    // slightly from the amount.
    expected.push_back({"P000006", "EA", 1, tieredQuantity, rounded(tieredAmount / tieredQuantity, 4),
                        tieredAmount, normal("P000006", "EA"),
                        tiered.at("promotionMainID").get<qint64>(), 1});
    expected.push_back({"P000008", "EA", 1, 3, normal("P000008", "EA"),
                        rounded(3 * normal("P000008", "EA"), 2), normal("P000008", "EA"),
                        std::nullopt, std::nullopt});

    SellBillPriceMainReq request;
    // Taken from the fixture's clock as a local calendar day, which near midnight is not the same
    // as the UTC day.
    request.offerDate = m_clock->nowUtc().toLocalTime().date().toString(Qt::ISODate);
    request.deptCode = QStringLiteral("D001");
    request.operateType = SellOperateTypeEnum::retail;
    request.familyPromotionID = familyID;
    QList<SellBillPriceItemReq> items;
    for (size_t i = 0; i < expected.size(); ++i) {
        SellBillPriceItemReq item;
        item.rowId = qint64(i + 1);
        // A product without colours is its own variant.
        item.matInCode = expected[i].product;
        item.unitCode = expected[i].unit;
        item.unitRatio = expected[i].unitRatio;
        item.quantity = expected[i].quantity;
        items.append(item);
    }
    request.items = items;

    const ApiResponse<QList<SellPriceOfferDTO>> answer =
        awaitTask(PriceCalculatorService().agreementPrice(request));
    // The data is dereferenced below and indexed by position, so both its presence and its size
    // are asserted first.
    ASSERT_TRUE(answer.hasSuccessData()) << answer.code.toStdString() << answer.message.toStdString();
    ASSERT_EQ(answer.data->size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const ExpectedLine &want = expected[i];
        const SellPriceOfferDTO &got = answer.data->at(qsizetype(i));
        SCOPED_TRACE(want.product.toStdString() + " " + want.unit.toStdString());
        EXPECT_EQ(got.rowId, qint64(i + 1));
        // A missing number becomes -1 and so fails against an expected price of zero or more
        // instead of matching by chance.
        EXPECT_NEAR(got.calcPrice.value_or(-1), want.calcPrice, 1e-9);
        EXPECT_NEAR(got.calcFAmount.value_or(-1), want.calcFAmount, 1e-9);
        EXPECT_NEAR(got.normalPrice.value_or(-1), want.normalPrice, 1e-9);
        EXPECT_EQ(got.promotionID, want.promotionID);
        EXPECT_EQ(got.promotionOfferType, want.offerType);
    }
}

} // namespace demo_catalogue_pricing_test
} // namespace
