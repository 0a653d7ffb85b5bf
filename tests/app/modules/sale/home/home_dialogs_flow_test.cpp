/*
 * Plays the sales home controller's dialog flows from their trigger to the resulting order lines.
 * The first fixture gives the controller scripted dialogs: a test queues the asks it expects with
 * their answers, awaits a controller method, then checks that the script is used up and what the
 * order holds. The second fixture builds on the first but swaps in the overlay's dialogs and a
 * real window, so the answers come from mouse clicks on widgets found by type or object name. Most
 * tests start from a scanned milk line and call settle() before reading the order, because an
 * action can leave work pending.
 */
#include "support/sales/sales_home_fixture.h"

#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "dataservices/material_info_data_service.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/home_keypad/home_digit_keyboard.h"
#include "modules/sale/home/dialogs/product_selection_dialogs.h"
#include "modules/sale/home/home_page.h"
#include "modules/sale/home/order_widgets/order_action_widget.h"
#include "modules/sale/home/order_widgets/order_item_list_widget.h"
#include "modules/sale/home/order_widgets/promotion_reward_view.h"
#include "modules/sale/home/sales_dialogs_overlay.h"
#include "modules/sale/home/widgets/home_keypad_sheet.h"
#include "modules/sale/paymentmethod/widgets/payment_card.h"
#include "support/task_probe.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace home_dialogs_flow_test {

// An absent value reads as 0, so a comparison with 0 cannot tell a missing number from a stored
// zero.
double number(const std::optional<JsonNumber> &value)
{
    return JsonNumbers::orZero(value);
}

// The default of 1 suits a single serial number. A batch passes its own count, so serialOf("B1",
// 3) stands for three pieces under one number.
SalesSerialSubDTO serialOf(const char *number, double quantity = 1)
{
    SalesSerialSubDTO entry;
    entry.serialNumber = QString::fromLatin1(number);
    entry.serialNumberQuantity = JsonNumber(quantity);
    return entry;
}

// What is left to give is granted minus taken: 3 granted and 1 taken leave room for 2, while 2 and
// 2 leave none. The name and the fixed "one free" text come back in the expected titles and
// choices, and the wholesale type comes back as the request's wholesale flag.
SellPromotionRewardItemDTO productReward(qint64 promotion, qint64 buzId, double granted, double taken,
                                         const char *name)
{
    SellPromotionRewardItemDTO reward;
    reward.sellPromotionID = promotion;
    reward.rewardBuzId = buzId;
    reward.rewardType = RewardTypeEnum::freeItem;
    reward.quantityRewarded = JsonNumber(granted);
    reward.quantityDiscounted = JsonNumber(taken);
    reward.sellPromotionName = QString::fromLatin1(name);
    reward.descriptionOnOrder = QStringLiteral("one free");
    reward.sellOperateType = SellOperateTypeEnum::wholesale;
    return reward;
}

// The scripted dialogs, with the reward products' selector answered from a
// list given in advance.
class RewardDialogs : public ScriptedSalesDialogs {
public:
    QCoro::Task<std::optional<QList<SalesProductItem>>> rewardProducts(RewardProductsRequest request) override
    {
        // The request is kept before the answer goes out, so a test can check the title and the
        // maximum even when nothing is picked.
        requests.append(request);
        co_return picks;
    }
    QCoro::Task<LineNumberAnswer> lineNumberInput(SalesText title, int decimals, bool handPriceFooter) override
    {
        // Folds the whole ask into one string, such as "modify_item_qty 3" or "modify_item_price 2
        // footer", so that one comparison covers key, decimals and footer.
        numberAsks.append(QStringLiteral("%1 %2%3").arg(title.key).arg(decimals).arg(handPriceFooter ? " footer" : ""));
        co_return numberAnswer;
    }
    QList<RewardProductsRequest> requests;
    // Empty until a test fills it, which answers the selector with no choice. The value stays
    // after a call, so tests that ask repeatedly have to reset it themselves.
    std::optional<QList<SalesProductItem>> picks;
    QStringList numberAsks;
    // Left at its default, this is the answer of a dialog that was exited without a number.
    LineNumberAnswer numberAnswer;
};

// Puts RewardDialogs in the place of the dialogs the base fixture set up, and holds the helpers
// that arrange tracked lines, picks and rewards.
class HomeDialogsFlowTest : public SalesHomeFixture {
protected:
    void SetUp() override
    {
        // The base setup has to come first, because the next line already uses the controller.
        SalesHomeFixture::SetUp();
        home->setDialogs(rewardDialogs);
        // The inherited pointer moves to the same object, so expectations queued through either
        // name land in the one script the controller plays.
        dialogs = rewardDialogs;
    }

    // The milk line tracked by serial numbers, as the entry left it.
    OrderLine trackedLine(qint64 tracking, QList<SalesSerialSubDTO> entries, double quantity)
    {
        scan(QStringLiteral("9300000000011"));
        settle();
        OrderLine line = order().showOrderItemList().last();
        // Tracking type and entries are written straight onto the shared line before the quantity
        // changes, so the change already runs on a tracked line.
        line->exTrackingType = tracking;
        line->serialItems = entries;
        order().changeOrderItem(line, ChangeOrderTypeEnum::quantity, OrderViewModel::LineChange().withQty(quantity));
        return line;
    }

    // Mixes sources: the material info is read through the data service, while the brief and the
    // unit are built by hand. SP1 therefore has to exist in the test data, and the codes in both
    // JSON objects have to match it.
    SalesProductItem milkPick()
    {
        SalesProductItem item;
        item.materialInfo = *awaitTask(MaterialInfoDataService().getByIdAsync(QStringLiteral("SP1"))).data;
        item.material = MaterialBrief::fromJson(Json{{"matInCode", "SP1-V"}, {"materialCode", "SP1"}});
        item.unit = MaterialUnitBrief::fromJson(
            Json{{"materialCode", "SP1"}, {"unitCode", "EA"}, {"unitRatio", 1.0}, {"isHSUnit", 1}});
        return item;
    }

    // Stands in for a promotion calculation by placing a ready result on the order. The banner
    // flag is worked out last, since it depends on the surplus of the rewards just stored.
    void rewards(QList<SellPromotionRewardItemDTO> list)
    {
        SellPromotionRewardResult result;
        result.rewards = std::move(list);
        order().rewardResult = result;
        order().promotionFreeItemToAdd = !home->rewardsWithSurplus().isEmpty();
    }

    // Created with the fixture object, so it exists before SetUp() hands it on. It is shared
    // because the controller and the base fixture refer to the same dialogs.
    std::shared_ptr<RewardDialogs> rewardDialogs = std::make_shared<RewardDialogs>();
};

// The entries returned by the dialog decide the line's quantity: serials of 1 and 1 give 2,
// batches of 3 and 2 give 5. A cancelled dialog must leave both entries and quantity as they were.
TEST_F(HomeDialogsFlowTest, TheSerialDialogSetsTheLineFromItsEntries)
{
    struct Case {
        const char *name;
        qint64 tracking;
        QList<SalesSerialSubDTO> before;
        double quantityBefore;
        // An empty optional means cancelled. That differs from an optional holding an empty list,
        // which says that every entry was deleted.
        std::optional<QList<SalesSerialSubDTO>> answer;
        // Also scales the expected amount. With the milk at 3.3, a quantity of 2 gives 6.6 and a
        // quantity of 5 gives 16.5.
        double quantityAfter;
        int entriesAfter;
    };
    const Case cases[] = {
        {"one of three serials deleted", 1, {serialOf("S1"), serialOf("S2"), serialOf("S3")}, 3,
         QList<SalesSerialSubDTO>{serialOf("S1"), serialOf("S3")}, 2, 2},
        {"batches of 3 and 2", 2, {serialOf("B1", 3)}, 3, QList<SalesSerialSubDTO>{serialOf("B1", 3), serialOf("B2", 2)},
         5, 2},
        {"cancelled", 1, {serialOf("S1"), serialOf("S2")}, 2, std::nullopt, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing, the scan could meet the line of the previous case, and last() would no
        // longer be a fresh one.
        order().clearOrderItems();
        OrderLine line = trackedLine(c.tracking, c.before, c.quantityBefore);
        const int focusBefore = int(focusRequests->count());
        rewardDialogs->expect("serial", c.answer);
        awaitTask(home->showSerialNoDialog(line));
        settle();
        EXPECT_TRUE(rewardDialogs->scriptDone());
        EXPECT_DOUBLE_EQ(number(line->quantity), c.quantityAfter);
        EXPECT_EQ(line->serialItems->size(), c.entriesAfter);
        // The amount follows the new count.
        EXPECT_DOUBLE_EQ(number(line->billAmount), 3.3 * c.quantityAfter);
        // Holds for the cancelled case too: closing the dialog has to ask for the input focus
        // again whatever the answer was.
        EXPECT_GT(focusRequests->count(), focusBefore);
    }
}

TEST_F(HomeDialogsFlowTest, EmptyingTheSerialsRemovesTheLineAndALineWithoutSerialsAsksNothing)
{
    OrderLine line = trackedLine(1, {serialOf("S1")}, 1);
    // The optional is engaged and its list is empty, so this is a confirmed deletion of the last
    // serial, not a cancel.
    rewardDialogs->expect("serial", std::optional(QList<SalesSerialSubDTO>()));
    awaitTask(home->showSerialNoDialog(line));
    settle();
    EXPECT_TRUE(rewardDialogs->scriptDone());
    EXPECT_TRUE(order().showOrderItemList().isEmpty());

    scan(QStringLiteral("9300000000011"));
    settle();
    // Drops what was recorded so far, so the emptiness check below speaks for this one call alone.
    rewardDialogs->clearAsks();
    awaitTask(home->showSerialNoDialog(order().showOrderItemList().last()));
    EXPECT_TRUE(rewardDialogs->asks().isEmpty());
}

// Rewards without room are left out before anything is asked. One remaining reward goes straight
// to the product selector, several first bring up a choice, and none ends the action silently.
TEST_F(HomeDialogsFlowTest, TheBannersAddAsksForThePromotionOnlyWhenSeveralHaveRoom)
{
    scan(QStringLiteral("9300000000011"));
    settle();
    struct Case {
        const char *name;
        QList<SellPromotionRewardItemDTO> rewards;
        std::optional<int> chosen;
        QString title;
        double maxQuantity;
    };
    // In the first case the used reward has 2 - 2 = 0 left, so tea is taken unasked with 2 - 0 =
    // 2. In the second, milk has 1 and tea 3 - 1 = 2 left, and the zero-based answer 1 picks tea.
    const Case cases[] = {
        {"one with room goes straight on", {productReward(3, 30, 2, 2, "Used"), productReward(4, 40, 2, 0, "Tea")},
         std::nullopt, "Tea(one free)", 2},
        {"two with room: the second chosen", {productReward(3, 30, 1, 0, "Milk"), productReward(4, 40, 3, 1, "Tea")},
         1, "Tea(one free)", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rewards(c.rewards);
        rewardDialogs->requests.clear();
        // With no picks the selector comes back empty-handed, so a case adds no reward lines that
        // would disturb the next one.
        rewardDialogs->picks.reset();
        if (c.chosen)
            rewardDialogs->expect("select", std::optional<int>(*c.chosen));
        awaitTask(home->addPromotionRewards());
        // For the case without a choice nothing was queued; for the other this proves that the
        // question really came.
        EXPECT_TRUE(rewardDialogs->scriptDone());
        if (c.chosen) {
            EXPECT_EQ(rewardDialogs->lastChoices, (QStringList{QStringLiteral("Milk-one free"), QStringLiteral("Tea-one free")}));
        }
        // An ASSERT, because first() on an empty list below would not be valid.
        ASSERT_EQ(rewardDialogs->requests.size(), 1);
        const RewardProductsRequest &request = rewardDialogs->requests.first();
        EXPECT_EQ(request.title, c.title);
        EXPECT_DOUBLE_EQ(request.maxQuantity, c.maxQuantity);
        EXPECT_TRUE(request.wholesale);
    }

    // None with room: nothing is asked.
    rewards({productReward(3, 30, 1, 1, "Used")});
    rewardDialogs->requests.clear();
    awaitTask(home->addPromotionRewards());
    EXPECT_TRUE(rewardDialogs->requests.isEmpty());

    // A dismissed choice ends the action.
    rewards({productReward(3, 30, 1, 0, "Milk"), productReward(4, 40, 1, 0, "Tea")});
    // An empty optional is the dismissed choice. An engaged 0 would have picked the first reward.
    rewardDialogs->expect("select", std::optional<int>());
    awaitTask(home->addPromotionRewards());
    EXPECT_TRUE(rewardDialogs->requests.isEmpty());
}

// Follows a reward to its end: the picks become lines carrying the reward's business and promotion
// ids, the taken quantity rises, and the banner flag drops once nothing is left.
TEST_F(HomeDialogsFlowTest, PickedRewardProductsBecomeRewardLinesAndTheBannerGoes)
{
    scan(QStringLiteral("9300000000011"));
    settle();
    rewards({productReward(3, 30, 2, 0, "Milk")});
    EXPECT_TRUE(order().promotionFreeItemToAdd.value());
    // Two picks of the same product use up exactly the two pieces granted.
    rewardDialogs->picks = QList<SalesProductItem>{milkPick(), milkPick()};
    awaitTask(home->addPromotionRewards());
    settle();
    const QList<OrderLine> shown = order().showOrderItemList();
    int rewardLines = 0;
    for (const OrderLine &line : shown) {
        // A line without a sell kind counts as an ordinary one, kind 1. Kind 2 marks the reward
        // lines.
        if (line->sellKind.value_or(1) != 2)
            continue;
        ++rewardLines;
        EXPECT_EQ(line->referBusinessID, QStringLiteral("30"));
        EXPECT_EQ(line->sellPromotionID, 3);
    }
    // The loop passes when it finds no reward line at all, so this check is what demands one. It
    // leaves open whether the two equal picks share a line.
    EXPECT_GE(rewardLines, 1);
    // The taken quantity went from 0 to 2, equal to the granted 2, which is why the flag below
    // must be off.
    EXPECT_DOUBLE_EQ(number(order().rewardResult->rewards->first().quantityDiscounted), 2);
    EXPECT_FALSE(order().promotionFreeItemToAdd.value());
}

// The keypad reports a function key by its label, so dispatch has to work with the translated
// text. The expected quantity runs on across the languages: 1 becomes 4 then 5, next 8 then 9,
// last 12 then 13.
TEST_F(HomeDialogsFlowTest, TheKeypadDispatchesOnItsModeKeyInEveryLanguage)
{
    scan(QStringLiteral("9300000000011"));
    settle();
    double quantity = 1;
    for (const char *locale : {"en", "zh", "ja"}) {
        SCOPED_TRACE(locale);
        Texts::setCurrentLocale(QString::fromLatin1(locale));
        // Fetched again after each change of locale, because the labels are compared with the
        // texts of the current language.
        const HomeDigitKeyBoardSettings keys = salesKeypadSettings(home.get());
        EXPECT_EQ(keys.qtyLabel, Texts::lookup(QStringLiteral("qty")));
        quantity += 3;
        keys.onFunctionKey(keys.qtyLabel, QString::number(quantity));
        settle();
        EXPECT_DOUBLE_EQ(number(order().showOrderItemList().last()->quantity), quantity);
        keys.onFunctionKey(keys.qtyStepLabel, QString());
        settle();
        ++quantity;
        EXPECT_DOUBLE_EQ(number(order().showOrderItemList().last()->quantity), quantity);
        // A label of another language names no key.
        keys.onFunctionKey(QStringLiteral("Qty?"), QStringLiteral("99"));
        settle();
        EXPECT_DOUBLE_EQ(number(order().showOrderItemList().last()->quantity), quantity);
    }
    // The locale is set through a static call and outlives this test, so later tests would
    // otherwise read Japanese labels.
    Texts::setCurrentLocale(QStringLiteral("en"));
}

// Each edit must ask with the right title and decimals, three for a quantity and two for a price,
// and then apply the answer. An exit leaves the line alone; a typed price turns it into sell kind
// 3; cleaning brings back kind 1 and the price of 3.3.
TEST_F(HomeDialogsFlowTest, TheLineListsEditsAskTheirNumberAndApplyIt)
{
    struct Case {
        const char *name;
        OrderItemEditActions edit;
        // May be empty, for cases that edit the line just as it was scanned; it is tested before
        // the call.
        std::function<void(SalesOrderItemDTO &)> arrange;
        // Holds an optional number and a flag for cleaning the hand price. {4.0, false} enters 4,
        // {} exits, and {std::nullopt, true} cleans.
        LineNumberAnswer answer;
        QString asked;
        std::function<void(const SalesOrderItemDTO &)> check;
    };
    const std::vector<Case> cases{
        {"a quantity", OrderItemEditActions::qty, {}, {4.0, false}, "modify_item_qty 3",
         [](const SalesOrderItemDTO &line) { EXPECT_DOUBLE_EQ(number(line.quantity), 4); }},
        {"a quantity left by exit", OrderItemEditActions::qty, {}, {}, "modify_item_qty 3",
         [](const SalesOrderItemDTO &line) { EXPECT_DOUBLE_EQ(number(line.quantity), 1); }},
        {"a price by hand", OrderItemEditActions::price, {}, {5.0, false}, "modify_item_price 2",
         [](const SalesOrderItemDTO &line) {
             EXPECT_DOUBLE_EQ(number(line.billPrice), 5);
             EXPECT_EQ(line.sellKind, 3);
         }},
        {"a hand price cleaned", OrderItemEditActions::price,
         [](SalesOrderItemDTO &line) {
             line.sellKind = 3;
             line.billPrice = 9.0;
         },
         {std::nullopt, true}, "modify_item_price 2 footer",
         [](const SalesOrderItemDTO &line) {
             EXPECT_EQ(line.sellKind, 1);
             EXPECT_DOUBLE_EQ(number(line.billPrice), 3.3);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        order().clearOrderItems();
        scan(QStringLiteral("9300000000011"));
        settle();
        OrderLine line = order().showOrderItemList().last();
        if (c.arrange)
            c.arrange(*line);
        rewardDialogs->numberAsks.clear();
        rewardDialogs->numberAnswer = c.answer;
        awaitTask(home->orderItemEditAction(c.edit));
        settle();
        // Compares the whole list, so a second ask fails the case just as a wrong one does.
        EXPECT_EQ(rewardDialogs->numberAsks, QStringList{c.asked});
        c.check(*order().showOrderItemList().last());
    }

    // A reward line opens no number dialog.
    order().showOrderItemList().last()->sellKind = 2;
    rewardDialogs->numberAsks.clear();
    rewardDialogs->expect("message", {}, QStringLiteral("reward_item_cannot_adjust_msg"));
    // The refusal is a message and comes before the number dialog, as the empty list of asks below
    // confirms.
    awaitTask(home->orderItemEditAction(OrderItemEditActions::qty));
    EXPECT_TRUE(rewardDialogs->scriptDone());
    EXPECT_TRUE(rewardDialogs->numberAsks.isEmpty());
}

// With conversion switched on, the same quantity edit goes to the converter in place of the plain
// number dialog, and the confirmed quantity lands on the line.
TEST_F(HomeDialogsFlowTest, WithUnitConversionTheQuantityEditOpensTheConverter)
{
    scan(QStringLiteral("9300000000011"));
    settle();
    home->state.orderUnitConversionEnabled = true;
    // Confirmed with the line's own quantity and unit: nothing changes.
    MaterialUnitBrief each;
    each.unitCode = QStringLiteral("EA");
    rewardDialogs->expect("convert", std::optional(UnitConversionAnswer{1.0, each}));
    awaitTask(home->orderItemEditAction(OrderItemEditActions::qty));
    settle();
    EXPECT_TRUE(rewardDialogs->scriptDone());
    // The converter has to open with the line's present quantity, not with an empty or earlier
    // one.
    EXPECT_DOUBLE_EQ(rewardDialogs->lastConvertQuantity, 1);
    EXPECT_TRUE(rewardDialogs->numberAsks.isEmpty());
    EXPECT_DOUBLE_EQ(number(order().showOrderItemList().last()->quantity), 1);
    rewardDialogs->expect("convert", std::optional(UnitConversionAnswer{3.0, each}));
    awaitTask(home->orderItemEditAction(OrderItemEditActions::qty));
    settle();
    EXPECT_DOUBLE_EQ(number(order().showOrderItemList().last()->quantity), 3);
}

// The sales page in a cashier window, with the overlay's real dialogs.
class HomeDialogsOnScreenTest : public HomeDialogsFlowTest {
protected:
    void SetUp() override
    {
        HomeDialogsFlowTest::SetUp();
        // Replaces the scripted dialogs after the inherited setup has installed them. From here
        // on, expectations queued on rewardDialogs are not what the controller asks.
        home->setDialogs(std::make_shared<SalesDialogsOverlay>());
        // Durations of 0 keep clicks and lookups from meeting a widget that is still sliding.
        PaymentCard::setBadgeSlideMs(0);
        AppDialog::setSheetAnimationMs(0);
        window = std::make_unique<MainWindow>();
        ScreenUnits::instance()->attach(window.get());
    }
    void TearDown() override
    {
        // Overlays are closed and their events drained while the window still exists. The window
        // goes next, then the screen units are detached so that they keep no pointer to it, and
        // the inherited teardown comes last.
        window->overlays()->closeAll();
        FakeClock::drainEvents();
        window.reset();
        ScreenUnits::instance()->attach(nullptr);
        HomeDialogsFlowTest::TearDown();
    }
    void show(QSize size)
    {
        window->resize(size);
        // Told the size directly, before the page is built, because a hidden window gets its
        // resize event only when it is shown.
        ScreenUnits::instance()->update(size);
        page = new HomePage(home);
        window->pages()->addWidget(page);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        FakeClock::drainEvents();
    }
    // The null check stops before the click when a lookup found nothing. Draining afterwards lets
    // queued reactions finish, so the caller can look for the widget the tap opened or closed.
    void tap(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
        FakeClock::drainEvents();
    }

    // Runs the loop until done() holds, however long the database takes.
    static void runUntil(const std::function<bool()> &done)
    {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        poll.start(1);
        // A condition that already holds skips the loop. Otherwise the one-millisecond timer
        // checks it again between the events that the loop delivers.
        if (!done())
            loop.exec();
    }

    std::unique_ptr<MainWindow> window;
    // The window's page stack owns the page once it is added, so this pointer is for access and
    // must not be used after the window is gone.
    HomePage *page = nullptr;
};

TEST_F(HomeDialogsOnScreenTest, ABarcodeOfTwoVariantsAsksForTheRowAndAddsThePickedOne)
{
    show(QSize(1194, 834));
    // The scan cannot finish until the dialog is answered, so it is started under a probe.
    // Awaiting it here would block before any click could be made.
    TaskProbe<bool> scanned(home->onScanBarCode(QStringLiteral("9300000000059"), false));
    // The lookups answer from the database's thread; the dialog follows them.
    runUntil([this] { return window->findChild<ProductItemSelector *>() != nullptr; });
    auto *selector = window->findChild<ProductItemSelector *>();
    ASSERT_TRUE(selector);
    QListWidget *list = selector->list();
    ASSERT_EQ(list->count(), 2);
    // List rows are not widgets of their own, so the click goes to the viewport at the centre of
    // the second row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    FakeClock::drainEvents();
    tap(selector->findChild<AppButton *>(QStringLiteral("ok")));
    runUntil([&scanned] { return scanned.done(); });
    ASSERT_TRUE(scanned.done());
    settle();
    ASSERT_EQ(order().showOrderItemList().size(), 1);
    EXPECT_EQ(order().showOrderItemList().first()->materialCode, QStringLiteral("SP4"));
}

TEST_F(HomeDialogsOnScreenTest, ThePhoneKeypadSheetTypesOnTheSelectedLine)
{
    scan(QStringLiteral("9300000000011"));
    settle();
    show(QSize(390, 844));
    tap(page->findChild<AppButton *>(QStringLiteral("showKeypad")));
    auto *sheet = window->findChild<HomeKeypadSheet *>();
    ASSERT_TRUE(sheet);
    // The digit is only typed here. The quantity key that follows applies it to the line, so their
    // order matters.
    tap(sheet->keypad()->key(QStringLiteral("3")));
    tap(sheet->keypad()->key(Texts::lookup(QStringLiteral("qty"))));
    settle();
    EXPECT_DOUBLE_EQ(number(order().showOrderItemList().last()->quantity), 3);
    // The sheet stays for the next number until its close button.
    ASSERT_TRUE(window->findChild<HomeKeypadSheet *>());
    tap(sheet->findChild<AppButton *>(QStringLiteral("closeKeypad")));
    FakeClock::drainEvents();
    EXPECT_FALSE(window->findChild<HomeKeypadSheet *>());
}

TEST_F(HomeDialogsOnScreenTest, TheDiscountLabelOpensTheBreakdownOfTheOrder)
{
    // Runs the wide and the phone layout in turn on the same order, which is why discounts and
    // page are set up anew inside the loop.
    for (const QSize size : {QSize(1194, 834), QSize(390, 844)}) {
        SCOPED_TRACE(size.width());
        scan(QStringLiteral("9300000000011"));
        settle();
        order().setOrderDiscount(5);
        order().itemDiscountOfSum = 2;
        show(size);
        home->state.summaryDrawerOpen = true;
        FakeClock::drainEvents();
        QLabel *label = nullptr;
        // Several labels may carry this name, and a click makes sense only on the one that is
        // showing.
        for (QLabel *each : page->findChildren<QLabel *>(QStringLiteral("discountLabel")))
            if (each->isVisible())
                label = each;
        ASSERT_TRUE(label);
        tap(label);
        auto *view = window->findChild<PromotionRewardView *>();
        ASSERT_TRUE(view);
        // Discounts are stored as positive numbers and shown negated, so 5 on the order reads as
        // -5 and 2 on the items as -2.
        EXPECT_EQ(view->figure(QStringLiteral("dollar_discount")), NumberDisplay::toMoneyString(-5.0));
        EXPECT_EQ(view->figure(QStringLiteral("item_discount")), NumberDisplay::toMoneyString(-2.0));
        tap(view->findChild<AppButton *>(QStringLiteral("close")));
        EXPECT_FALSE(window->findChild<PromotionRewardView *>());
        // Deleting the widget also takes it out of the stack, so the next round shows a newly
        // built page at the other size.
        delete page;
        page = nullptr;
    }
}

} // namespace home_dialogs_flow_test
} // namespace
