/*
 * Resets a simulator to its demo data, reads the seeded collections back, mostly through the
 * terminal's own record types, and checks that their codes agree with each other and with the
 * terminal's constants. The fixture reseeds before each test; records decodes a collection into
 * typed rows, rows hands out the raw JSON, and codes gathers one field into a set for membership
 * checks. The tests cover payment methods, promotions and prices, customers, receivables, units
 * and sales channels, and user rights. Many follow a reference from one collection into another,
 * so renaming a code in the seed means changing the rows that point to it as well.
 */
#include "cloud_sim_test_support.h"

#include "data/basic/acc_information_brief.h"
#include "data/basic/acc_information_setting.h"
#include "data/basic/customer_brief.h"
#include "data/basic/custype_brief.h"
#include "data/basic/dept_brief_dto.h"
#include "data/basic/dept_user_brief.h"
#include "data/basic/pay_con_brief.h"
#include "data/basic/person_brief.h"
#include "data/basic/settlement_brief.h"
#include "data/basic/supplier_brief.h"
#include "data/business/ar_need_bill_dto.h"
#include "data/basic/ware_house_brief.h"
#include "data/products/dept_product_sales_channel_brief.h"
#include "data/products/family_promotion_main_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_unit_brief.h"
#include "data/products/product_promotion_dto.h"
#include "data/products/sell_price_item_brief.h"
#include "data/products/sell_price_item_material_brief.h"
#include "data/products/sell_price_main_brief.h"
#include "data/products/sell_promotion_dto.h"
#include "data/products/sell_promotion_enums.h"
#include "dataservices/model/constants/link_to_pay_types.h"
#include "dataservices/model/gy/machine_brief.h"
#include "dataservices/model/material_sort_filter.h"

#include <QDateTime>
#include <QMap>
#include <QSet>

#include "dataservices/domanservice/sales_order_to_ar_need_converter.h"
#include "utils/number_extensions.h"

#include <gtest/gtest.h>

// Every code the demo seed writes, read back from a seeded simulator with the
// terminal's own records and held against the terminal's own constants, so
// that the seed cannot drift from what the terminal reads.
namespace {
namespace cloud_sim_demo_codes_test {

// The demo data is put back before each test, so no test depends on what another one read or left
// behind.
class CloudSimDemoCodesTest : public CloudSimFixture {
protected:
    void SetUp() override
    {
        CloudSimFixture::SetUp();
        sim().resetDemo();
    }

    // Decodes each row with the record's own fromJson, so a field the seed names differently from
    // the record reaches the checks as missing or defaulted and not as the seeded value.
    template<typename R> QList<R> records(const char *collection)
    {
        QList<R> read;
        for (const Json &row : rows(collection))
            read.append(R::fromJson(row));
        return read;
    }

    Json rows(const char *collection)
    {
        return sim().admin("GET", QStringLiteral("rows/") + QString::fromLatin1(collection));
    }

    // Duplicates collapse in the set, so it serves for membership and not for counting. A row
    // without the field makes at() throw and fails the test.
    QSet<QString> codes(const char *collection, const char *field)
    {
        QSet<QString> found;
        for (const Json &row : rows(collection))
            found.insert(PosJson::toQString(row.at(field)));
        return found;
    }
};

// A rule's dates are read against this instant, never the clock.
const QDateTime s_offerTime(QDate(2026, 6, 1), QTime(12, 0));

// Compares the seeded methods with a full table, both ways: the sizes must agree and each expected
// code must be present, so a method added to the seed needs a row here too.
TEST_F(CloudSimDemoCodesTest, EveryPaymentMethodHasTheKindAndLinkThePaymentScreenReads)
{
    // One expected row: the method's code, the terminal's kind and link constants, and three flags
    // for being shown on the method panel, opening the drawer and being the default.
    struct Method {
        const char *code;
        qint64 kind;
        qint64 link;
        bool offered;
        bool drawer;
        bool isDefault;
    };
    const Method expected[] = {
        // Taken with the cash keys; the drawer opens.
        {"CASH", SettlementKind::cash, SettlementLink::none, true, true, true},
        // A button of the method panel, charged on the EFTPOS terminal.
        {"CARD", SettlementKind::ordinary, SettlementLink::eftpos, true, false, false},
        {"ACCOUNT", SettlementKind::receivableItems, SettlementLink::none, true, false, false},
        // Booked by the payment saving; never tendered.
        {"CHANGE", SettlementKind::change, SettlementLink::none, false, false, false},
        {"ROUNDING", SettlementKind::rounding, SettlementLink::none, false, false, false},
        {"CREDIT", SettlementKind::receivableOffset, SettlementLink::none, false, false, false},
        // What the coupon step pays with.
        {"COUPON", SettlementKind::ordinary, SettlementLink::coupon, false, false, false},
        // Checked with the card's or the member's payment password.
        {"GIFTCARD", SettlementKind::ordinary, SettlementLink::giftCard, true, false, false},
        {"DEPOSIT", SettlementKind::ordinary, SettlementLink::customerDeposit, true, false, false},
    };
    QMap<QString, SettlementBrief> seeded;
    // Keyed by code so that the table below can be checked in its own order, whatever order the
    // seed uses.
    for (const SettlementBrief &method : records<SettlementBrief>("settlements"))
        seeded.insert(method.ssCode.value_or(QString()), method);
    ASSERT_EQ(seeded.size(), qsizetype(std::size(expected)));
    for (const Method &m : expected) {
        SCOPED_TRACE(m.code);
        // The lookup that follows uses operator[], which would insert an empty method for an
        // unknown code; asserting first stops the test with the code named by the trace.
        ASSERT_TRUE(seeded.contains(QString::fromLatin1(m.code)));
        const SettlementBrief &method = seeded[QString::fromLatin1(m.code)];
        EXPECT_EQ(method.kind, m.kind);
        EXPECT_EQ(method.linkToDevice, m.link);
        EXPECT_EQ(method.showOnSelectPanel, m.offered);
        EXPECT_EQ(method.openDrawer, m.drawer);
        EXPECT_EQ(method.defaultMethod, m.isDefault);
        // The EFTPOS flag has no column of its own because it must follow from the link: of the
        // rows above only CARD has the eftpos link, so only CARD may have the flag set.
        EXPECT_EQ(method.eftposPayment, m.link == SettlementLink::eftpos);
        EXPECT_FALSE(method.stopFlag);
    }
    // Surcharging is checked on one method that has it and one that has not, so a seed that
    // switched it on or off for both would be noticed.
    EXPECT_TRUE(seeded[QStringLiteral("CARD")].surchargeEnable());
    EXPECT_FALSE(seeded[QStringLiteral("CASH")].surchargeEnable());
}

// Loads the four kinds of price and promotion rule and checks the enumerated values they carry,
// then follows the category codes in the promotions' scopes back to the seeded categories.
TEST_F(CloudSimDemoCodesTest, EveryRuleIsOfTheRetailSaleAndEveryScopeAndRewardOfAKindTheEnginesKnow)
{
    const auto retail = SellOperateTypeEnum::retail;
    const QList<SellPriceItemBrief> lines = records<SellPriceItemBrief>("item-sell-pricings");
    const QList<FamilyPromotionMainBrief> families =
        records<FamilyPromotionMainBrief>("family-promption");
    const QList<ProductPromotionMainDTO> tiered =
        records<ProductPromotionMainDTO>("product-promotions");
    const QList<SellPromotionDTO> promotions = records<SellPromotionDTO>("sell-promotions");
    // The checks below run inside loops, which would pass without testing anything if a collection
    // came back empty.
    ASSERT_FALSE(lines.isEmpty());
    ASSERT_FALSE(families.isEmpty());
    ASSERT_FALSE(tiered.isEmpty());
    ASSERT_FALSE(promotions.isEmpty());
    for (const SellPriceItemBrief &line : lines)
        EXPECT_TRUE(line.sellOperateType == retail);
    for (const FamilyPromotionMainBrief &family : families)
        EXPECT_TRUE(family.sellOperateType == retail);
    // Product promotions carry the kind as a plain integer.
    for (const ProductPromotionMainDTO &promotion : tiered)
        EXPECT_TRUE(sellOperateTypeFromInt(promotion.sellOperateType) == retail);

    const QSet<QString> categories = codes("materialsorts", "materialSortCode");
    // Serves the condition scopes and the reward scopes alike. The scope and its item list are
    // both optional, so they are tested before being dereferenced. ASSERT_TRUE returns from this
    // lambda only: the failure is recorded and the caller goes on with the next scope.
    const auto scopeNamesCategories = [&](const std::optional<ProductAmongDTO> &among) {
        ASSERT_TRUE(among && among->items && !among->items->isEmpty());
        for (const SellPromotionAmongItemDTO &item : *among->items) {
            EXPECT_TRUE(item.amongType == ProductAmongTypeEnum::materialSort);
            // Falling back to an empty code for a missing one turns the gap into a failed lookup
            // instead of a dereference of an empty optional.
            EXPECT_TRUE(categories.contains(item.amongCode.value_or(QString())))
                << item.amongCode.value_or(QString()).toStdString();
        }
    };
    for (const SellPromotionDTO &promotion : promotions) {
        SCOPED_TRACE(promotion.sellPromotionCode.value_or(QString()).toStdString());
        EXPECT_TRUE(promotion.sellOperateType == retail);
        EXPECT_TRUE(promotion.posEnabled);
        // Both lists are optional and are dereferenced by the loops below, so a promotion lacking
        // either one ends the test here.
        ASSERT_TRUE(promotion.conditionRules && promotion.rewards);
        for (const SellPromotionConditionRuleDTO &rule : *promotion.conditionRules)
            scopeNamesCategories(rule.among);
        for (const SellPromotionRewardDTO &reward : *promotion.rewards) {
            // "Buy two, get one free": the third snack as a free item.
            EXPECT_TRUE(reward.rewardType == RewardTypeEnum::freeItem);
            scopeNamesCategories(reward.among);
        }
    }

    // All promotions of a group apply, as the sale expects.
    const AccInformationSetting settings = AccInformationSetting::buildAccInformationSetting(
        records<AccInformationBrief>("pos-acc-information"));
    EXPECT_TRUE(sellPromotionActivePolicyFromInt(settings.sellPromotionActivePolicy) ==
                SellPromotionActivePolicyEnum::allAvailable);
}

// The price types, scopes and bases have no names in the terminal: the
// pricing engine's own check of a rule, and its match of a line, read them.
TEST_F(CloudSimDemoCodesTest, ThePriceListAndTheFamilyAreRulesThePricingEngineTakesForTheirProducts)
{
    // Price lines do not hold their list's priceApply themselves; it is collected here by list ID
    // and handed to the conversion of each line further down.
    QMap<qint64, qint64> applyOfList;
    for (const SellPriceMainBrief &list : records<SellPriceMainBrief>("main-sell-pricings")) {
        // 0: an ordinary list, not a promotion list.
        EXPECT_EQ(list.priceApply, 0);
        applyOfList.insert(list.priceID.value_or(0), list.priceApply.value_or(0));
    }
    const QList<SellPriceItemMaterialBrief> listed =
        records<SellPriceItemMaterialBrief>("item-material-sell-pricings");
    QSet<QString> listedCodes;
    // Each line is rebuilt the way the engine needs it: its products are joined on, it is
    // converted to a PricingItem, and that rule is then prepared, validated and asked for matches.
    for (const SellPriceItemBrief &seededLine : records<SellPriceItemBrief>("item-sell-pricings")) {
        SellPriceItemBrief line = seededLine;
        // Starts from a present but empty list, so the appends and the later dereference hold even
        // for a line to which no product row belongs.
        line.materials = QList<SellPriceItemMaterialBrief>();
        for (const SellPriceItemMaterialBrief &row : listed) {
            if (row.priceID == line.priceID && row.priceSubID == line.priceSubID) {
                line.materials->append(row);
                listedCodes.insert(row.materialCode.value_or(QString()));
            }
        }
        // QMap::value answers 0 for an unknown key, and 0 also means an ordinary list. Without
        // this assertion a line pointing to a list that does not exist would pass for one on an
        // ordinary list.
        ASSERT_TRUE(applyOfList.contains(line.priceID.value_or(0)));
        PricingItem rule = line.convertToPricingItem(applyOfList.value(line.priceID.value_or(0)));
        // The rule is prepared for the same fixed instant that it is asked about afterwards, so
        // the outcome does not change with the day the test runs.
        rule.prepare(s_offerTime);
        EXPECT_TRUE(rule.validate());
        EXPECT_TRUE(rule.isAvailableOn(s_offerTime, 1));
        // Each listed product must match in department D001 for a retail sale of one piece. The
        // opposite check on P000008 below is what catches a rule that matches regardless of
        // product.
        for (const SellPriceItemMaterialBrief &row : *line.materials) {
            EXPECT_TRUE(rule.isMatched(QStringLiteral("D001"), SellOperateTypeEnum::retail, 1,
                                       QString(), row.materialCode, QString(), QStringList()))
                << row.materialCode.value_or(QString()).toStdString();
        }
        // The demo's plain product is on no list.
        EXPECT_FALSE(rule.isMatched(QStringLiteral("D001"), SellOperateTypeEnum::retail, 1,
                                    QString(), QStringLiteral("P000008"), QString(),
                                    QStringList()));
    }
    // The match checks run per joined product, so if no product row had found its line they would
    // have been skipped without a failure.
    EXPECT_FALSE(listedCodes.isEmpty());

    // The families are checked and their IDs collected in one pass, and calling the lambda at once
    // lets the set be const. Only EXPECT macros fit in here: ASSERT expands to a plain return,
    // which a lambda returning a set cannot contain.
    const QSet<qint64> familyIds = [&] {
        QSet<qint64> ids;
        for (const FamilyPromotionMainBrief &family :
             records<FamilyPromotionMainBrief>("family-promption")) {
            PricingItem rule = family.convertToPricingItem();
            rule.prepare(s_offerTime);
            EXPECT_TRUE(rule.validate()) << family.promotionCode.value_or(QString()).toStdString();
            // A family is asked about at its own quantity, not at 1 as the price lines are,
            // because its offer is for that many pieces together.
            EXPECT_TRUE(rule.isAvailableOn(s_offerTime, family.quantity));
            ids.insert(family.promotionID.value_or(0));
        }
        return ids;
    }();
    int members = 0;
    for (const MaterialInfoBrief &product : records<MaterialInfoBrief>("material-infos")) {
        // Belonging to a family is optional, so products without an ID are passed over. Those that
        // have one must name a family seen above, and the counter makes sure that at least one
        // does.
        if (!product.familyPromotionID)
            continue;
        ++members;
        EXPECT_TRUE(familyIds.contains(*product.familyPromotionID));
    }
    EXPECT_GT(members, 0);
}

// Goes through the payment conditions first, keeping them by code, then follows each customer's
// type code and condition code into the seeded rows.
TEST_F(CloudSimDemoCodesTest, CustomersNameSeededTypesAndPayConditionsAndTheDefaultConditionIsPaidNow)
{
    const QList<PayConBrief> conditions = records<PayConBrief>("paycons");
    QMap<QString, PayConBrief> byCode;
    int defaults = 0;
    for (const PayConBrief &condition : conditions) {
        byCode.insert(condition.payConCode.value_or(QString()), condition);
        // 1: an ordinary payment note; 2 and 3 are down payments.
        EXPECT_EQ(condition.paymentNoteType, 1);
        // The defaults are counted rather than just looked for, since two default conditions would
        // be as wrong as none.
        defaults += condition.isDefault ? 1 : 0;
        if (condition.isDefault) {
            // Paid in full at once: the default sale is no down payment.
            EXPECT_EQ(condition.minPayPercent, 100.0);
            // A missing month or day count is read as zero, so a default condition may leave both
            // out but may not postpone the payment.
            EXPECT_EQ(condition.increaseMonths.value_or(0) + condition.increaseDays.value_or(0), 0);
        }
    }
    EXPECT_EQ(defaults, 1);

    const QSet<QString> types = codes("cus-types", "cusTypeCode");
    int walkIn = 0;
    for (const CustomerBrief &customer : records<CustomerBrief>("endpoint-customers")) {
        SCOPED_TRACE(customer.cusCode.value_or(QString()).toStdString());
        EXPECT_TRUE(types.contains(customer.cusTypeCode.value_or(QString())));
        // Asserted because the walk-in check below dereferences the customer's condition code and
        // looks it up.
        ASSERT_TRUE(byCode.contains(customer.payConCode.value_or(QString())));
        // The kind the terminal gives the customers it keeps itself.
        EXPECT_EQ(customer.customerType, QStringLiteral("03"));
        // One customer carries this identity, and the condition it names must be the default one.
        // The count after the loop fails both when the walk-in customer is missing and when there
        // is a second.
        if (customer.identityCode == QStringLiteral("POS-DEFAULT-USER")) {
            ++walkIn;
            EXPECT_TRUE(byCode.value(*customer.payConCode).isDefault);
        }
    }
    EXPECT_EQ(walkIn, 1);
}

// Every ticket heads with the shop's company (linked to its department), and
// a receivable bill's receipt needs its type, what it was made from, its
// department and its cashier; its lines name their products and units.
TEST_F(CloudSimDemoCodesTest, EachShopHasItsCompanyAndEachReceivableWhatItsReceiptPrints)
{
    // Companies are looked up by the department they are linked to and not by their own code,
    // because the loop below starts from the shops.
    QMap<QString, SupplierBrief> companies;
    for (const SupplierBrief &company : records<SupplierBrief>("suppliers"))
        companies.insert(company.linkAsDeptCode.value_or(QString()), company);
    for (const DeptBriefDTO &dept : records<DeptBriefDTO>("all-org-depts")) {
        const QString code = dept.deptCode.value_or(QString());
        SCOPED_TRACE(code.toStdString());
        // Stops before companies[code] can insert an empty company for a shop that has none, which
        // would show up as a row of misleading failures.
        ASSERT_TRUE(companies.contains(code));
        EXPECT_EQ(companies[code].supplierName, dept.deptName);
        EXPECT_FALSE(companies[code].abn.value_or(QString()).isEmpty());
        EXPECT_FALSE(companies[code].address.value_or(QString()).isEmpty());
        EXPECT_FALSE(companies[code].telephone.value_or(QString()).isEmpty());
    }

    QMap<QString, QString> names;
    for (const Json &product : rows("material-infos"))
        names.insert(PosJson::toQString(product.at("materialCode")),
                     PosJson::toQString(product.at("materialName")));
    const QList<ArNeedBillDTO> bills = records<ArNeedBillDTO>("ar-needs");
    // The exact number is part of the expectation: adding a receivable to the seed means changing
    // it here.
    ASSERT_EQ(bills.size(), 3);
    for (const ArNeedBillDTO &bill : bills) {
        SCOPED_TRACE(bill.needBillCode.value_or(QString()).toStdString());
        // The three optional fields are visited through pointers to members of the bill, which
        // avoids copying them. A field that is absent and one that is empty fail alike.
        for (const std::optional<QString> *field : {&bill.billCode, &bill.referBillCode, &bill.deptCode})
            EXPECT_FALSE(field->value_or(QString()).isEmpty());
        EXPECT_EQ(bill.makerName, QStringLiteral("Manager City"));
        ASSERT_TRUE(bill.items && !bill.items->isEmpty());
        double gst = 0;
        for (const ArNeedBillItemDTO &line : *bill.items) {
            EXPECT_FALSE(line.materialName.value_or(QString()).isEmpty());
            // An unknown product code yields an empty name from the map, and the line above has
            // already ruled out an empty name, so the two checks together also prove that the
            // product exists.
            EXPECT_EQ(line.materialName, names.value(line.materialCode.value_or(QString())));
            // The receipt prints "quantity x price/unit", and an RRP only
            // where the normal price differs from the price sold at.
            EXPECT_EQ(line.unitName, QStringLiteral("Each"));
            EXPECT_EQ(line.normalPrice, line.price);
            EXPECT_EQ(line.gstRate, 10.0);
            // Prices include 10 percent GST, so the tax is one eleventh of the line amount: 22.00
            // holds 2.00, because 20.00 plus 10 percent is 22.00.
            EXPECT_EQ(line.gstAmount, NumberRounding::toMoney(JsonNumbers::orZero(line.fAmount) / 11));
            gst += JsonNumbers::orZero(line.gstAmount);
        }
        // The bill's tax is the sum of the rounded line taxes, not an eleventh of its total. In
        // whole cents two lines of 5.00 give 0.45 + 0.45 = 0.90, while 10.00 / 11 would give 0.91.
        // Rounding the sum again removes the residue of adding doubles.
        EXPECT_EQ(bill.totalGSTAmount, NumberRounding::toMoney(gst));
    }
}

// Follows the links that a sale relies on: from products, prices and relation codes to units, from
// shops to the card terminal and warehouses, from staff to shops, and from channels to the tills.
TEST_F(CloudSimDemoCodesTest, UnitsWarehousesChannelsAndTheCardTerminalLinkToWhatTheTerminalLooksFor)
{
    // Two levels, product code and then unit code, because a unit code is only looked up within
    // its product.
    QMap<QString, QMap<QString, MaterialUnitBrief>> units;
    for (const MaterialUnitBrief &unit : records<MaterialUnitBrief>("material-units"))
        units[unit.materialCode.value_or(QString())].insert(unit.unitCode.value_or(QString()), unit);
    // One product takes lay-by deposits, one gift-card sales and one top-ups,
    // each known by its identity at any price typed; the stored value is free of GST.
    QMap<QString, int> byIdentity;
    for (const MaterialInfoBrief &product : records<MaterialInfoBrief>("material-infos")) {
        SCOPED_TRACE(product.materialCode.value_or(QString()).toStdString());
        const QString identity = product.identityCode.value_or(QString());
        for (const QString &special : {SalesOrderToArNeedConverter::downPaymentIdentityCode,
                                       QStringLiteral("giftcard"), QStringLiteral("recharge")}) {
            // At most one of the three identities can fit, so an ordinary product passes through
            // this loop without any check.
            if (identity != special)
                continue;
            ++byIdentity[identity];
            EXPECT_TRUE(product.openPrice);
            EXPECT_FALSE(product.allowDiscount);
            // The lay-by deposit product is left out of the GST check; only gift cards and top-ups
            // have to be rated at zero.
            if (special != SalesOrderToArNeedConverter::downPaymentIdentityCode) {
                EXPECT_EQ(product.gstRate, 0.0);
            }
        }
        // A product without units gets an empty inner map here, so the assertions below fail for
        // it. The reference is const, which keeps the later own[...] reads from adding entries.
        const auto &own = units[product.materialCode.value_or(QString())];
        const QString hs = product.hsUnitCode.value_or(QString());
        const QString least = product.minUnitCode.value_or(QString());
        ASSERT_TRUE(own.contains(hs));
        ASSERT_TRUE(own.contains(least));
        EXPECT_EQ(own[hs].isHSUnit, true);
        // The ratio is held twice, on the product and on its unit row, and the two copies must
        // agree.
        EXPECT_EQ(own[hs].unitRatio, product.hsUnitRatio);
        EXPECT_EQ(own[least].isMinUnit, true);
    }
    // Comparing the whole map checks presence and count at once: a missing identity, or one
    // carried by two products, makes the maps differ.
    EXPECT_EQ(byIdentity,
              (QMap<QString, int>{{SalesOrderToArNeedConverter::downPaymentIdentityCode, 1},
                                  {QStringLiteral("giftcard"), 1},
                                  {QStringLiteral("recharge"), 1}}));
    // These two collections are read as raw JSON because only the two field names they share are
    // needed. A row naming an unknown product finds an empty map and fails as well.
    for (const char *collection : {"material-unit-prices", "relation-codes"}) {
        for (const Json &row : rows(collection)) {
            const QString product = PosJson::toQString(row.at("materialCode"));
            EXPECT_TRUE(units[product].contains(PosJson::toQString(row.at("unitCode"))))
                << collection << " " << row.dump();
        }
    }

    const QList<DeptBriefDTO> depts = records<DeptBriefDTO>("all-org-depts");
    ASSERT_FALSE(depts.isEmpty());
    // The demo's card terminal is the payment simulator's Linkly one.
    qint64 linkly = -1;
    // The code is looked up by its name in the terminal's list of supported types, so no number is
    // repeated here. -1 stands for not found, and the assertion after the loop keeps the shops
    // from being compared with it.
    for (const auto &[code, name] : LinkToEftPosType::supportEftPosTypes()) {
        if (name == QStringLiteral("Linkly On Perm"))
            linkly = code;
    }
    ASSERT_NE(linkly, -1);
    QSet<QString> deptCodes;
    for (const DeptBriefDTO &dept : depts) {
        deptCodes.insert(dept.deptCode.value_or(QString()));
        EXPECT_EQ(dept.eftposLink, linkly) << dept.deptCode.value_or(QString()).toStdString();
    }
    QSet<QString> stocked;
    for (const WareHouseBrief &warehouse : records<WareHouseBrief>("dept-warehouses")) {
        // This check catches a warehouse of an unknown shop; the comparison of the two sets after
        // the loop catches a shop without a warehouse.
        EXPECT_TRUE(deptCodes.contains(warehouse.deptCode.value_or(QString())));
        stocked.insert(warehouse.deptCode.value_or(QString()));
    }
    EXPECT_EQ(stocked, deptCodes) << "every shop has a warehouse to sell from";
    for (const PersonBrief &person : records<PersonBrief>("person"))
        EXPECT_TRUE(deptCodes.contains(person.deptCode.value_or(QString())));

    // Categories and products are sold through the channel the tills are
    // bound to, under the identity the sales screen filters by.
    QSet<QString> bound;
    for (const MachineBrief &machine : records<MachineBrief>("machines")) {
        // A till may be bound to several channels, written as one comma-separated string, and the
        // channels of all tills are pooled. The split does not trim, so a blank after a comma
        // would become part of the code.
        for (const QString &channel : machine.bindChannels.value_or(QString()).split(QLatin1Char(',')))
            bound.insert(channel);
    }
    // Takes the identities from a default-built filter, so the test follows the filter's own
    // defaults and needs no copy of them.
    const QStringList identities = MaterialSortFilter().channelIdentityCodes;
    bool categories = false;
    bool products = false;
    for (const DeptProductSalesChannelBrief &channel :
         records<DeptProductSalesChannelBrief>("dept-product-sales-channels")) {
        // 1: a category, 2: a product.
        EXPECT_TRUE(channel.relationType == 1 || channel.relationType == 2);
        // The relation type is checked on each row, but the identity only for channels that some
        // till is bound to; the rest are skipped.
        if (!bound.contains(channel.channelCode.value_or(QString())))
            continue;
        EXPECT_TRUE(identities.contains(channel.channelIdentityCode.value_or(QString())));
        categories |= channel.relationType == 1;
        products |= channel.relationType == 2;
    }
    // Proves that the loop saw at least one category and one product on a bound channel, which the
    // checks inside it would not notice missing.
    EXPECT_TRUE(categories && products);
}

// The function codes the terminal checks, as the demo's roles hold
// them: the manager all but the void allowance, cashiers the selling ones.
TEST_F(CloudSimDemoCodesTest, TheDemoUsersHoldTheFunctionCodesOfTheirRoles)
{
    // One function code and whether the manager and the cashiers are expected to hold it.
    struct Right {
        const char *code;
        bool manager;
        bool cashier;
    };
    // The spelling is compared as it stands, including the two codes that begin with POS_ where
    // the others begin with Pos_. The manager column holds 17 of the 18 codes and the cashier
    // column 6.
    const Right rights[] = {
        {"Pos_CheckOut", true, true},         {"Pos_VoidItem", true, true},
        {"Pos_AllowVoidItems", false, true},  {"Pos_Discount", true, true},
        {"Pos_WareHouse", true, true},        {"Pos_CashFloat", true, true},
        {"Pos_CancelOrder", true, false},     {"Pos_ChangePrice", true, false},
        {"Pos_Refund", true, false},          {"Pos_CreditSale", true, false},
        {"Pos_CreditNote", true, false},      {"Pos_ShowMargin", true, false},
        {"POS_Takings_Edit", true, false},    {"POS_TakingsHistory", true, false},
        {"Pos_DailyReportView", true, false}, {"Pos_ManualOpenDrawer", true, false},
        {"Pos_Customer", true, false},        {"Pos_ChangeProductPrice", true, false},
    };
    QSet<QString> known;
    for (const Right &right : rights)
        known.insert(QString::fromLatin1(right.code));
    const QList<DeptUserBrief> users = records<DeptUserBrief>("dept-users");
    ASSERT_FALSE(users.isEmpty());
    for (const DeptUserBrief &user : users) {
        SCOPED_TRACE(user.userCode.value_or(QString()).toStdString() + " of " +
                     user.deptCode.value_or(QString()).toStdString());
        // Only the user code "manager" selects the manager column; a demo user with any other code
        // is measured as a cashier.
        const bool manager = user.userCode == QStringLiteral("manager");
        // Split as the sign-in splits them: case and blanks count.
        const QStringList held = user.functionIDs.value_or(QString()).split(QLatin1Char(','));
        // The two loops together pin the exact set: this one refuses a code that is not in the
        // table, the next one a code held without right or missing. A user without any functions
        // splits into one empty entry, which fails here as unknown.
        for (const QString &code : held)
            EXPECT_TRUE(known.contains(code)) << code.toStdString();
        for (const Right &right : rights) {
            EXPECT_EQ(held.contains(QString::fromLatin1(right.code)),
                      manager ? right.manager : right.cashier)
                << right.code;
        }
    }
}

} // namespace cloud_sim_demo_codes_test
} // namespace
