/*
 * Drives the home controller through its choices of customer, member, warehouse and sale type and
 * checks what reaches the live order, the settings and the database. Answers are queued with
 * expect() before a call and used up as the controller asks, so they must be queued in the order
 * of the prompts. The promotion engine is wrapped in a counter, which is how a test sees whether a
 * change of customer re-priced the order. The last test leaves the controller out and calls the
 * customer search's selection step directly.
 */
#include "support/sales/sales_home_fixture.h"

#include "core/keyboard_pressed_service.h"
#include "data/services/local_storage_service.h"
#include "dataservices/customer_data_service.h"
#include "modules/sale/loyalty/customersearch/customer_search_controller.h"
#include "services/promotion_calculator/promotion_calculator_service.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "utils/md5.h"

#include <gtest/gtest.h>

namespace {
namespace home_customer_test {

// The arguments are taken by value so that the counter and the request live in the coroutine's
// frame across the co_await, whatever becomes of the lambda that started it. The count rises
// before the engine is asked, so a failed calculation counts too.
QCoro::Task<ApiResponse<SellPromotionRewardResult>> countedPromotion(std::shared_ptr<int> passes,
                                                                     SellPromotionOfferDTO request)
{
    ++*passes;
    PromotionCalculatorService engine;
    const ApiResponse<SellPromotionRewardResult> answer = co_await engine.calcPromotion(std::move(request));
    co_return answer;
}

// Takes its arguments by value like the counter above. The co_return makes it a coroutine, which
// the Task return type calls for although nothing is awaited.
QCoro::Task<> recordMessage(std::shared_ptr<QStringList> shown, QString text)
{
    shown->append(text);
    co_return;
}

// The shop's customers with a walk-in customer, and the simulator as the
// loyalty backend with its demo members (VIP00001 at 10 %, VIP00002 at 5 %,
// neither stored in the shop).
class HomeCustomerTest : public SalesHomeFixture {
protected:
    void SetUp() override
    {
        SalesHomeFixture::SetUp();
        CloudSimProcess &sim = CloudSimProcess::instance();
        sim.resetProducts(1);
        // The address and the merchant belong together: both come from the simulator, and the
        // merchant id also goes into the local id made for a member.
        options().gantroServerAddress = sim.baseUrl();
        options().merchantID = sim.merchant();
        storeRows<CustomerBrief>(Json::array({
            {{"clientCusID", "c-0"}, {"cusCode", "WALKIN"}, {"cusName", "Walk-in customer"},
             {"identityCode", "POS-DEFAULT-USER"}},
        }));
        // Has to follow the storing of the walk-in row, whose code WALKIN the tests expect on the
        // order.
        awaitTask(order().setDefaultCustomer());
        // The one right granted here opens the choice of warehouse; the test of warehouse changes
        // takes it away to see the refusal.
        infraOptions().authSettings.userFunctions = QStringList{QStringLiteral("Pos_WareHouse")};
        home->setPromotionEngine(
            [passes = promotionPasses](SellPromotionOfferDTO request) { return countedPromotion(passes, std::move(request)); });
    }

    // An unknown code fails the test but still returns an empty item, so the caller can run on
    // without reading an empty optional.
    CustomerItem storedCustomer(const QString &code)
    {
        CustomerDataService customers;
        CustomerUniqueQuery query;
        query.cusCode = code;
        const ApiResponse<CustomerBrief> found = awaitTask(customers.queryUniqueCustomer(query));
        EXPECT_TRUE(found.data) << code.toStdString();
        return found.data ? CustomerItem::buildBriefToCustomerITem(*found.data) : CustomerItem();
    }

    // Shared with the engine wrapper given to home. Tests compare it with a reading taken just
    // before a step, so they do not depend on how many passes a step needs.
    std::shared_ptr<int> promotionPasses = std::make_shared<int>(0);
};

TEST_F(HomeCustomerTest, TheButtonSearchesFromTheWalkInAndRemovesAChosenCustomer)
{
    scan(QStringLiteral("9300000000011"));
    // Takes one entry per prompt. The test makes four: a search, the detail panel, a search
    // answered with the walk-in customer and a cancelled search.
    QList<bool> listeningAtAsk;
    dialogs->onAsk = [&listeningAtAsk](const QString &) {
        listeningAtAsk.append(KeyboardPressedService::instance().isListening());
    };
    // Turned on first, as otherwise finding it off during a prompt would prove nothing.
    KeyboardPressedService::instance().startListen();

    // C2 has no member code: no loyalty call.
    const int before = *promotionPasses;
    dialogs->expect("customerSearch", storedCustomer(QStringLiteral("C2")));
    awaitTask(home->showCustomerSelectorAsync());
    EXPECT_EQ(order().cusCode.value(), QStringLiteral("C2"));
    EXPECT_EQ(order().clientCusID.value(), QStringLiteral("c-2"));
    EXPECT_FALSE(order().isDefaultCustomer.value());
    EXPECT_EQ(order().customerId.value(), QStringLiteral("0"));
    EXPECT_GT(*promotionPasses, before);

    // Another customer shows the detail panel; "remove_select" brings the
    // walk-in customer back and re-prices.
    const int chosen = *promotionPasses;
    dialogs->expect("customerDetail", false, QStringLiteral("remove_select"));
    awaitTask(home->showCustomerSelectorAsync());
    EXPECT_EQ(dialogs->lastCustomerShown->customerCode, QStringLiteral("C2"));
    EXPECT_EQ(order().cusCode.value(), QStringLiteral("WALKIN"));
    EXPECT_TRUE(order().isDefaultCustomer.value());
    // The stored walk-in row has the id "c-0", but an order for the default customer carries an
    // empty one.
    EXPECT_TRUE(order().clientCusID.value().isEmpty());
    EXPECT_GT(*promotionPasses, chosen);

    // The same customer again re-prices nothing; a cancel changes nothing.
    const int removed = *promotionPasses;
    // Answers with the customer the order already has, so the pass counter must stay where it is.
    dialogs->expect("customerSearch", CustomerItem::walkIn());
    awaitTask(home->showCustomerSelectorAsync());
    dialogs->expect("customerSearch");
    awaitTask(home->showCustomerSelectorAsync());
    EXPECT_EQ(*promotionPasses, removed);
    EXPECT_EQ(order().cusCode.value(), QStringLiteral("WALKIN"));
    EXPECT_TRUE(dialogs->scriptDone());

    // The capture was off at every ask and is back on after each.
    EXPECT_EQ(listeningAtAsk, QList<bool>(4, false));
    EXPECT_TRUE(KeyboardPressedService::instance().isListening());
    EXPECT_EQ(dialogs->loadingDepth(), 0);
}

TEST_F(HomeCustomerTest, AScannedLoyaltyOnlyMemberBecomesALocalCustomerOfTypeThree)
{
    scan(QStringLiteral("9300000000011"));
    // With this rule VIP00002 counts as a member code: five characters follow the prefix VIP.
    home->memberCodeRule = MemberCodeRuleDTO::fromJson(Json{{"prefix", "VIP"}, {"length", 5}});
    dialogs->expect("customerDetail", true, QStringLiteral("select"));
    awaitTask(home->showCustomerDetail(QStringLiteral("VIP00002")));
    EXPECT_TRUE(dialogs->scriptDone());
    ASSERT_TRUE(dialogs->lastMemberInfo);
    EXPECT_EQ(dialogs->lastCustomerShown->onlyMember, true);

    // The member has no customer code in the shop, so the order knows it by its member code and
    // the local id.
    EXPECT_TRUE(order().cusCode.value().isEmpty());
    EXPECT_EQ(order().cusName.value(), QStringLiteral("Noah Brown"));
    EXPECT_EQ(order().memberCode.value(), QStringLiteral("VIP00002"));
    EXPECT_EQ(order().customerId.value(), QStringLiteral("C2"));
    EXPECT_DOUBLE_EQ(order().memberDiscountRate.value(), 5.0);
    // A member gets the same local id on every terminal of the merchant.
    const QString id = generateMd5(QStringLiteral("VIP00002") + options().merchantID.value());
    // The hash is taken over the member code followed by the merchant id. Another order of the two
    // would give another id, and so a second local customer for the same member.
    EXPECT_EQ(order().clientCusID.value(), id);

    CustomerDataService customers;
    CustomerUniqueQuery query;
    query.memberCode = QStringLiteral("VIP00002");
    // Looked up by member code, which shows that the selection stored the member and did not just
    // fill in the order.
    const ApiResponse<CustomerBrief> stored = awaitTask(customers.queryUniqueCustomer(query));
    ASSERT_TRUE(stored.data);
    EXPECT_EQ(stored.data->customerType, QStringLiteral("03"));
    EXPECT_EQ(stored.data->clientCusID, id);
    EXPECT_EQ(stored.data->cellTel, QStringLiteral("0412000002"));
    // The member's rate reached the live line.
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(lines().first()->deductRate), 5.0);
}

// The refusal tells which way a code went: product_not_exist when the rule does not match,
// product_user_not_exist when it was looked up as a member and not found. With prefix M and length
// 8, M1234567 leaves 7 characters and fails the rule, while M12345678 leaves 8 and passes.
TEST_F(HomeCustomerTest, TheMemberCodeRuleMeasuresWhatFollowsItsPrefix)
{
    struct Case {
        const char *name;
        const char *prefix;
        const char *code;
        const char *refusal;
    };
    for (const Case &c : {Case{"seven digits after the prefix", "M", "M1234567", "product_not_exist"},
                          Case{"eight digits after it: looked up whole", "M", "M12345678", "product_user_not_exist"},
                          Case{"no prefix in the code", "M", "12345678", "product_not_exist"},
                          Case{"an empty prefix measures the whole code", "", "1234567", "product_not_exist"},
                          Case{"an empty prefix, right length", "", "12345678", "product_user_not_exist"}}) {
        SCOPED_TRACE(c.name);
        home->memberCodeRule = MemberCodeRuleDTO::fromJson(Json{{"prefix", c.prefix}, {"length", 8}});
        dialogs->expect("message", {}, QString::fromLatin1(c.refusal));
        awaitTask(home->showCustomerDetail(QString::fromLatin1(c.code)));
        EXPECT_TRUE(dialogs->scriptDone());
        // A code that leads nowhere must leave the customer on the order alone.
        EXPECT_EQ(order().cusCode.value(), QStringLiteral("WALKIN"));
    }
}

TEST_F(HomeCustomerTest, TheWarehouseCheckPassesOncePerController)
{
    // The first pass succeeds with the fixture's warehouse and is remembered in the controller's
    // state, so the unknown code set next goes unnoticed.
    EXPECT_TRUE(awaitTask(home->checkWarehouseRight()));
    // Not looked at again for this controller's life.
    home->state.warehouseCode = QStringLiteral("GONE");
    EXPECT_TRUE(awaitTask(home->checkWarehouseRight()));

    struct Case {
        const char *name;
        const char *code;
        const char *message;
    };
    for (const Case &c : {Case{"unknown warehouse", "GONE", "please_select_available_warehouse"},
                          Case{"no warehouse", "", "warehouse_not_config"}}) {
        SCOPED_TRACE(c.name);
        // A fresh controller is needed, since the old one has already passed the check and would
        // not ask.
        makeHome();
        home->state.warehouseCode = QString::fromLatin1(c.code);
        dialogs->expect("message", {}, QString::fromLatin1(c.message));
        // The choice opens after the check has answered.
        dialogs->expect("select");
        EXPECT_FALSE(awaitTask(home->checkWarehouseRight()));
        // Lets the postponed choice run; without it the queued select could still be open when the
        // script is checked.
        settle();
        EXPECT_TRUE(dialogs->scriptDone());
        // A failed check is not remembered, so the next one looks again.
        EXPECT_FALSE(home->state.warehouseChecked);
    }
}

TEST_F(HomeCustomerTest, TheFirstScanAsksForTheWarehouseAndStoresItInThreePlaces)
{
    home->state.warehouseCode = QString();
    dialogs->expect("message", {}, QStringLiteral("warehouse_not_config"));
    // The answer is an index into the offered names counted from 0, so 1 picks "Back room", which
    // is WH2.
    dialogs->expect("select", 1);
    scan(QStringLiteral("9300000000011"));
    settle();
    // The scan that raised the question adds no line, even though a warehouse was chosen; the item
    // has to be scanned again.
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(dialogs->lastChoices, (QStringList{QStringLiteral("Main store"), QStringLiteral("Back room")}));
    EXPECT_EQ(home->state.warehouseCode.value(), QStringLiteral("WH2"));
    EXPECT_EQ(home->state.warehouseName.value(), QStringLiteral("Back room"));
    EXPECT_EQ(configXService().warehouseCode, QStringLiteral("WH2"));
    EXPECT_TRUE(configXService().warehousePositionEnabled);
    EXPECT_EQ(awaitTask(LocalStorageService::getWarehouseCode()), QStringLiteral("WH2"));
    EXPECT_EQ(awaitTask(LocalStorageService::getWarehouseName()), QStringLiteral("Back room"));
    EXPECT_TRUE(awaitTask(LocalStorageService::getWarehousePositionEnabled()));

    scan(QStringLiteral("9300000000011"));
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines().first()->warehouseCode, QStringLiteral("WH2"));
    EXPECT_TRUE(dialogs->scriptDone());
}

// Follows one order from a refusal through a change with a live line to one with void lines only,
// and ends with a cancelled choice.
TEST_F(HomeCustomerTest, AWarehouseChangeAsksAboutTheLinesOnlyWhenSomeAreLive)
{
    infraOptions().authSettings.userFunctions = QStringList();
    dialogs->expect("message", {}, QStringLiteral("no_permission"));
    EXPECT_FALSE(awaitTask(home->selectWarehouse()));
    infraOptions().authSettings.userFunctions = QStringList{QStringLiteral("Pos_WareHouse")};

    scan(QStringLiteral("9300000000011"));
    scan(QStringLiteral("930000000035"));
    // Removing a line does not shorten the list: the line stays and a counter line joins at the
    // end. Of the three entries only the middle one is live, so only that one moves to WH2.
    order().removeOrderItem(lines().first());
    dialogs->expect("select", 1);
    dialogs->expect("confirm", true, QStringLiteral("reset_order_warehouse_message"));
    EXPECT_TRUE(awaitTask(home->selectWarehouse()));
    QStringList codes;
    for (const OrderLine &line : lines())
        codes.append(line->warehouseCode.value_or(QString()));
    // The void pair keeps its warehouse.
    EXPECT_EQ(codes, (QStringList{QStringLiteral("WH1"), QStringLiteral("WH2"), QStringLiteral("WH1")}));

    // Only void lines: nothing to ask.
    order().removeOrderItem(lines().at(1));
    // No confirm is queued here: a question about the lines would find no answer in the script.
    dialogs->expect("select", 0);
    EXPECT_TRUE(awaitTask(home->selectWarehouse()));
    // A select without an answer is a cancel, so the call returns false and WH1 from the choice
    // before stays.
    dialogs->expect("select");
    EXPECT_FALSE(awaitTask(home->selectWarehouse()));
    EXPECT_EQ(home->state.warehouseCode.value(), QStringLiteral("WH1"));
    EXPECT_TRUE(dialogs->scriptDone());
}

TEST_F(HomeCustomerTest, TheSaleTypeIsTheChosenKey)
{
    dialogs->expect("select", 1);
    awaitTask(home->selectSaleType());
    EXPECT_EQ(dialogs->lastChoices, (QStringList{QStringLiteral("sale"), QStringLiteral("wholesale")}));
    // The stored value equals the chosen index, 1 for "wholesale"; the cancelled choice after it
    // must not reset it.
    EXPECT_EQ(order().saleType.value(), 1);
    dialogs->expect("select");
    awaitTask(home->selectSaleType());
    EXPECT_EQ(order().saleType.value(), 1);
}

TEST_F(HomeCustomerTest, ChoosingACloudMemberFailsWithoutAStoreAndTakesTheMemberRate)
{
    // The member's discount is a fraction and the customer's rate a percentage: 0.07 arrives as
    // 7.0.
    MemberDetailDTO member = MemberDetailDTO::fromJson(Json{{"memberCode", "VIP9"}, {"defaultDiscount", 0.07}});
    CustomerItem local = storedCustomer(QStringLiteral("C1"));
    // A local customer is not stored again; the member's rate comes over.
    const std::optional<CustomerItem> chosen = awaitTask(CustomerSearchController::onItemSelected(local, member));
    // The fallback of -1 in the rate checks tells a rate that was not set from a real rate of 0.
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->clientCusId, QStringLiteral("c-1"));
    EXPECT_DOUBLE_EQ(chosen->memberDiscountRate.value_or(-1), 7.0);
    // Without details: rate 0, nothing stored.
    EXPECT_DOUBLE_EQ(awaitTask(CustomerSearchController::onItemSelected(local, std::nullopt))->memberDiscountRate.value_or(-1),
                     0.0);

    // A failed store: its message, nothing chosen.
    awaitTask(dbDataProvider().executeSql(QStringLiteral("DROP TABLE gy_customer")));
    CustomerItem cloudOnly;
    cloudOnly.customerName = QStringLiteral("Cloud only");
    cloudOnly.memberCode = QStringLiteral("VIP9");
    // Marks the customer as unknown to the shop, so choosing it means storing it first, and that
    // fails now that the table is gone.
    cloudOnly.onlyMember = true;
    auto shown = std::make_shared<QStringList>();
    CustomerSearchController::ShowMessage record = [shown](QString text) { return recordMessage(shown, std::move(text)); };
    EXPECT_FALSE(awaitTask(CustomerSearchController::onItemSelected(cloudOnly, member, record)));
    ASSERT_EQ(shown->size(), 1);
    EXPECT_FALSE(shown->first().isEmpty());
}

} // namespace home_customer_test
} // namespace
