/*
 * Prices 2500 generated carts and checks rules that must hold for any cart, instead of fixed
 * figures. For each seed the generator builds products, promotions and price lists, then draws a
 * cart from the same random stream. The test first looks at the priced lines, where it can see
 * which rule set each price, and then calls agreementPrice twice on the request and once on a
 * shuffled copy. The draws depend on the seed and on their order, so adding or moving one changes
 * the worlds that follow.
 */
#include "services/price_calculator/service/material_pricing_builder.h"
#include "services/price_calculator/service/sell_pricing_getter.h"

#include "utils/number_extensions.h"

#include "support/pricing_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {
namespace pricing_properties_test {

using namespace PricingFixture;

// Plain products ("P…", category tree "99") are named by no rule and belong
// to no family; family products are N1 to N6.
struct World {
    PricingDataSet data;
    QStringList plain;
    // The products that rules and promotions pick from. Because plain products are never in this
    // list, no product rule can name them.
    QStringList others;
    // Products with a price row for BX; the cart sells boxes of these only.
    QStringList boxed;
    // Copied from the family's keepWhenExceed. When it is set and the request names the family,
    // the test does not hold plain products to their normal price.
    bool keepFamily = false;
    // Set for price type 2 without keepWhenExceed, the case in which the test can work out the
    // family's total from whole groups.
    bool bundleFamily = false;
};

class Generator {
public:
    explicit Generator(unsigned seed)
        : m_random(seed)
    {
    }

    // Both ends are included. The standard does not fix how this distribution maps the engine's
    // output, so a seed stands for the same world only with the same standard library.
    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    bool chance(int percent) { return number(1, 100) <= percent; }
    // Draws whole cents, so a price has at most two decimals: cents(0, 20) gives 0.00 to 20.00 in
    // steps of 0.01.
    double cents(int low, int high) { return number(low * 100, high * 100) / 100.0; }
    // The list must not be empty, as the distribution needs an upper bound no lower than its lower
    // one. The result refers into the list and lives no longer than it.
    template<typename T> const T &pick(const QList<T> &from)
    {
        return from.at(number(0, int(from.size()) - 1));
    }

    World world()
    {
        World w;
        w.data = emptyData();
        w.data.materialSorts.clear();
        // The category rules below use the trees 01 and 02 only. S9 on tree 99 is kept for the
        // plain products, which keeps those rules away from them.
        const std::vector<std::pair<const char *, const char *>> sorts{
            {"S1", "01"}, {"S2", "0101"}, {"S3", "02"}, {"S9", "99"}};
        for (const auto &[code, tree] : sorts) {
            MaterialSortBrief sort;
            sort.materialSortCode = QString::fromLatin1(code);
            sort.treeCode = QString::fromLatin1(tree);
            w.data.materialSorts.append(sort);
        }
        // The numbers run on across both groups: N1 to N6 carry family 7, and M7 to M22 carry
        // none.
        for (int i = 1; i <= 22; ++i) {
            const QString code = (i <= 6 ? QStringLiteral("N%1") : QStringLiteral("M%1")).arg(i);
            MaterialInfoBrief &product =
                addProduct(w.data, code, cents(0, 20), i <= 6 ? std::optional<qint64>(7) : std::nullopt);
            product.materialSortCode = QStringLiteral("S%1").arg(number(1, 3));
            product.costPrice = cents(0, 10);
            w.others.append(code);
            if (chance(30)) {
                MaterialInfoAuxSortBrief aux;
                aux.materialCode = code;
                aux.auxSortCode = QStringLiteral("AX%1").arg(number(1, 2));
                w.data.auxSorts->append(aux);
            }
            addBox(w, code);
        }
        for (int i = 1; i <= 8; ++i) {
            const QString code = QStringLiteral("P%1").arg(i);
            addProduct(w.data, code, cents(0, 20)).materialSortCode = QStringLiteral("S9");
            w.plain.append(code);
            addBox(w, code);
        }
        // About three worlds in ten get no family here, although N1 to N6 still carry its id and
        // the cart may still ask for it. Pricing has to cope with that as well.
        if (chance(70)) {
            FamilyPromotionMainBrief family =
                familyOf(7, number(1, 5), number(2, 4), cents(1, 20), chance(40));
            family.baseOnType = family.priceType <= 2 ? 0 : 3;
            if (family.priceType == 3)
                family.priceValue = number(0, 60);
            w.keepFamily = family.keepWhenExceed;
            w.bundleFamily = family.priceType == 2 && !family.keepWhenExceed;
            w.data.family = family;
        }
        // List 1 is the default and list 20 belongs to the customer. The cart can ask for list 50
        // by id, while 60 and 61 are there for rules that base their price on another list.
        w.data.defaultList = listOf(1);
        w.data.customerLists.append(listOf(20, 1));
        w.data.lists.insert(50, listOf(50));
        w.data.lists.insert(60, listOf(60));
        w.data.lists.insert(61, listOf(61));
        const QList<qint64> lists{1, 20, 50, 60, 61};
        for (const qint64 id : lists) {
            for (int n = number(0, 5), i = 1; i <= n; ++i)
                addRule(w.data, ruleFor(w, id, i));
        }
        QList<ProductPromotionMainDTO> promotions;
        for (int i = 0, n = number(0, 6); i < n; ++i) {
            QList<ProductPromotionItemDTO> tiers;
            for (int t = number(1, 3); t >= 1; --t)
                tiers.append(tierOf(40 + i, t, number(1, 2), number(1, 6), cents(0, 10), chance(30)));
            // Puts the largest quantity first. The comparison dereferences quantity, so each tier
            // must have one.
            std::sort(tiers.begin(), tiers.end(), [](const auto &a, const auto &b) {
                return *a.quantity > *b.quantity;
            });
            promotions.append(promotionOf(40 + i, pick(w.others), tiers));
        }
        w.data.productPromotions = promotions;
        return w;
    }

    // Call this after world() on the same generator: it continues the random stream and needs the
    // world's product lists to be filled.
    SellBillPriceMainReq cart(const World &w)
    {
        QList<SellBillPriceItemReq> lines;
        const int count = number(1, 12);
        QList<qint64> rows;
        // Each row id lies in a decade of its own, 10 to 19, then 20 to 29 and so on, so ids are
        // unique. The test relies on this when it finds a line again by its rowId after shuffling.
        for (int i = 1; i <= count; ++i)
            rows.append(i * 10 + number(0, 9));
        std::shuffle(rows.begin(), rows.end(), m_random);
        for (const qint64 row : rows) {
            const QString product = chance(30) ? pick(w.plain) : pick(w.others);
            // About a quarter of the lines get a quantity in thousandths, from 0.100 to 3.000,
            // which brings rounding into play. The others get 1 to 10 whole units.
            double quantity = chance(25) ? number(100, 3000) / 1000.0 : number(1, 10);
            // About one line in ten is negative. The test still demands a price and an amount of
            // zero or more for it.
            if (chance(10))
                quantity = -quantity;
            // The chance is drawn only for a product that has a box price, so the number of draws
            // depends on the product. A box counts as 6 pieces.
            const bool box = w.boxed.contains(product) && chance(30);
            lines.append(lineOf(row, product, quantity, box ? QStringLiteral("BX") : QStringLiteral("PC"),
                                box ? 6.0 : 1.0));
        }
        SellBillPriceMainReq request = requestOf(lines);
        if (chance(60))
            request.familyPromotionID = 7;
        if (chance(50))
            request.priceID = 50;
        return request;
    }

private:
    void addBox(World &w, const QString &code)
    {
        // Leaving early also skips the entry in `boxed`, so the cart cannot sell a box that has no
        // price row.
        if (!chance(30))
            return;
        MaterialUnitPriceBrief row;
        row.materialCode = code;
        row.unitCode = QStringLiteral("BX");
        if (chance(50))
            row.deptCode = QStringLiteral("D1");
        row.consultSalePrice = cents(0, 90);
        w.data.unitPrices->append(row);
        w.boxed.append(code);
    }

    // Draws one rule for a price list. It can aim at a category tree, an auxiliary sort or a
    // single product, but never at a plain product.
    SellPriceItemBrief ruleFor(const World &w, qint64 list, int sub)
    {
        const qint64 priceType = number(1, 5);
        const bool keep = chance(50);
        // The fourth argument can be 0 only when keep is set, and then in about one rule out of
        // five; in the other cases it is 1 to 4.
        SellPriceItemBrief rule = ruleOf(list, sub, priceType, keep && chance(20) ? 0 : number(1, 4),
                                         priceType == 3 ? number(0, 60) : cents(0, 10), keep);
        if (priceType >= 3) {
            rule.baseOnType = std::vector<qint64>{2, 3, 1}.at(std::size_t(number(0, 2)));
            // A rule based on another list points at 61, or at 60 when it belongs to 61 itself.
            // Rules of 60 and 61 can therefore point at each other, and pricing must still come to
            // an end.
            if (rule.baseOnType == 1) {
                rule.baseOnPriceID = list == 61 ? 60 : 61;
                rule.keepWhenExceed = true;
            }
        }
        rule.roudingType = number(0, 2);
        rule.extendValue = number(-5, 5) / 100.0;
        // Two of the four draws land in the default branch, so about half of the rules name a
        // single product.
        switch (number(0, 3)) {
        case 0:
            rule.applyOnType = 3;
            // "S" is none of the category codes in this world, so the rule can be tied to products
            // only through its tree code.
            rule.materialSortCode = QStringLiteral("S");
            rule.materialSortTreeCode = chance(50) ? QStringLiteral("01") : QStringLiteral("02");
            break;
        case 1:
            rule.applyOnType = 5;
            rule.auxSortCode = QStringLiteral("AX%1").arg(number(1, 2));
            break;
        default:
            rule = productRule(rule, pick(w.others));
            // Half of the product rules are narrowed to one variant, whose code is derived from
            // the product that productRule has just entered.
            if (chance(50)) {
                rule.applyOnType = 9;
                rule.materials->first().matInCode = variantOf(*rule.materials->first().materialCode);
            }
        }
        return rule;
    }

    std::mt19937 m_random;
};

QByteArray answerText(const SellPricingGetter::Answer &answer)
{
    return PosJson::dump(answer.toJson([](const QList<SellPriceOfferDTO> &offers) {
               Json list = Json::array();
               for (const SellPriceOfferDTO &offer : offers)
                   list.push_back(offer.toJson());
               return list;
           }))
        .toUtf8();
}

TEST(PricingPropertiesTest, SeededCartsKeepThePricingInvariants)
{
    int familyCarts = 0;
    for (unsigned seed = 1; seed <= 2500; ++seed) {
        // The ASSERTs leave the test at the first seed that breaks a rule, and this trace names it
        // for a replay.
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Generator generator(seed);
        const World world = generator.world();
        const SellBillPriceMainReq request = generator.cart(world);

        // These lines are read again after pricing for their familyQuantity, so they have to stay
        // in scope until the bundle check is done.
        QList<SellPriceOfferRequest> lines =
            MaterialPricingBuilder::buildSellPriceOffRequests(request, world.data);
        const QList<SellPricingGetter::PricedLine> priced =
            SellPricingGetter::_calcResults(request, lines, world.data);
        ASSERT_EQ(priced.size(), lines.size());
        // Money is added up as Decimal, because a sum of doubles could drift and spoil the exact
        // comparison of the totals.
        Decimal familyTotal;
        Decimal familyExpected;
        bool anyFamily = false;
        QList<qint64> familyRows;
        for (const SellPricingGetter::PricedLine &p : priced) {
            // Each base quantity is priced once, at no price below zero.
            ASSERT_NEAR(p.result.currentCalcQuantity, p.line->hsQuantity, 1e-9);
            ASSERT_GE(p.result.currentFAmount, 0.0);
            ASSERT_GE(p.result.currentPrice, 0.0);
            const bool plain = world.plain.contains(*p.line->materialCode);
            // No rule names a plain product, so it must end at its normal price whatever else is
            // in the cart.
            if (plain && !(world.keepFamily && request.familyPromotionID)) {
                ASSERT_EQ(p.pricedBy, SellPricingGetter::PricedBy::normalPrice);
                // The exact product, rounded once: 1.335 × 8 is 10.68, not 10.67.
                ASSERT_EQ(p.result.currentFAmount,
                          (Decimal::fromDouble(p.line->hsPrice) *
                           Decimal::fromDouble(p.line->hsQuantity))
                              .rounded(2)
                              .toDouble());
                ASSERT_FALSE(p.result.promotionPriceID);
            }
            if (p.pricedBy == SellPricingGetter::PricedBy::family) {
                anyFamily = true;
                familyRows.append(*p.line->rowId);
                familyTotal += Decimal::fromDouble(p.result.currentFAmount);
                // The share is the part of the line taken into bundles, and the rest is charged at
                // the normal price, rounded for each line. A line of 5 with a share of 3 at 2.00
                // adds 4.00 here.
                const double share = p.line->familyQuantity.value_or(0.0);
                familyExpected += Decimal::fromDouble(NumberRounding::toMoney(
                    (Decimal::fromDouble(p.line->hsQuantity - share) *
                     Decimal::fromDouble(p.line->hsPrice))
                        .toDouble()));
            }
        }
        if (anyFamily && world.bundleFamily) {
            // The bundles themselves: whole groups of the family's quantity.
            ++familyCarts;
            const FamilyPromotionMainBrief &family = *world.data.family;
            Decimal shared;
            for (const SellPriceOfferRequest &line : lines)
                shared += Decimal::fromDouble(line.familyQuantity.value_or(0.0));
            // Lines share bundles, so the groups are counted over the whole cart. Shares of 2, 3
            // and 1 make 6; with a family quantity of 3 that is 2 groups, and at 5.00 each they
            // add 10.00.
            const Decimal groups = shared.truncatedQuotient(Decimal::fromDouble(*family.quantity));
            familyExpected += groups * Decimal::fromDouble(*family.priceValue);
            ASSERT_EQ(familyTotal.toFixedString(2), familyExpected.toFixedString(2));
        }

        // The same request twice answers the same bytes.
        const SellPricingGetter::Answer first = SellPricingGetter::agreementPrice(request, world.data);
        ASSERT_TRUE(first.hasSuccessData()) << first.message.toStdString();
        ASSERT_EQ(answerText(first), answerText(SellPricingGetter::agreementPrice(request, world.data)));

        // Each line's answer ignores the order of the lines, but for which
        // family line takes the rounding difference.
        SellBillPriceMainReq shuffled = request;
        // A separate engine, so the new order takes nothing from the generator's stream and
        // depends on the seed alone.
        std::mt19937 order(seed);
        std::shuffle(shuffled.items->begin(), shuffled.items->end(), order);
        const SellPricingGetter::Answer again = SellPricingGetter::agreementPrice(shuffled, world.data);
        ASSERT_TRUE(again.hasSuccessData());
        Decimal firstFamily;
        Decimal againFamily;
        for (const SellPriceOfferDTO &offer : *first.data) {
            // Positions differ after the shuffle, so the same line is found by its rowId.
            const auto same = std::find_if(again.data->begin(), again.data->end(),
                                           [&](const SellPriceOfferDTO &o) { return o.rowId == offer.rowId; });
            ASSERT_NE(same, again.data->end());
            // Only bundle prices are split over several lines, so only they get a tolerance, which
            // grows with the number of family rows: 3 rows allow 0.015. Family lines of other
            // price types must match exactly below.
            if (familyRows.contains(*offer.rowId) && world.data.family->priceType == 2) {
                // At most half a cent lost or gained per family line.
                ASSERT_NEAR(*same->calcFAmount, *offer.calcFAmount,
                            0.005 * double(familyRows.size()) + 1e-9);
                firstFamily += Decimal::fromDouble(*offer.calcFAmount);
                againFamily += Decimal::fromDouble(*same->calcFAmount);
                continue;
            }
            ASSERT_EQ(PosJson::dump(same->toJson()), PosJson::dump(offer.toJson()));
        }
        // Cents may move between family lines, but their total must not change. Without such lines
        // both sums are zero and the check passes.
        ASSERT_EQ(firstFamily.toFixedString(2), againFamily.toFixedString(2));
    }
    // The seeds reach the bundle families often enough to mean something.
    EXPECT_GT(familyCarts, 50);
}

} // namespace pricing_properties_test
} // namespace
