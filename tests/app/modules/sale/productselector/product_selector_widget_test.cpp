/*
 * Drives the product selector dialog through its widgets, as a cashier would: tap a tile, type on
 * the keypad, open the cart, confirm or close. The fixture's open() starts the dialog's task,
 * keeps it in a probe and records what the confirm callback receives, so a test can tell a closed
 * dialog from a confirmed one. Database answers arrive later, so helpers that depend on them wait
 * for a visible change before going on. Scripted dialogs record the toasts, and the controller's
 * state is compared with what the widgets show.
 */
#include "app/modules/sale/sales_window_fixture.h"
#include "support/task_probe.h"

#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/status_widgets.h"
#include "global_widgets/date_field/date_field.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/home/product_widgets/product_item_card.h"
#include "modules/sale/productselector/productselector_controller.h"
#include "modules/sale/productselector/widgets/product_panel_widget.h"
#include "modules/sale/productselector/widgets/product_selector_widget.h"
#include "modules/sale/productselector/widgets/selected_cart_widget.h"
#include "plugin_recognition.h"
#include "utils/text_tables.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {
namespace product_selector_widget_test {

// Builds a scope that names products by their material code, one entry for each code in the given
// order. An empty list gives a scope with no items, which differs from having no scope at all.
ProductAmongDTO scopeOf(const QStringList &codes)
{
    QList<SellPromotionAmongItemDTO> items;
    for (const QString &code : codes) {
        SellPromotionAmongItemDTO item;
        item.amongCode = code;
        item.amongType = ProductAmongTypeEnum::materialInfo;
        items.append(item);
    }
    ProductAmongDTO among;
    among.items = items;
    return among;
}

// The selector opened as the promotion bar opens it, on the shop's
// products; its dialogs answer from the script and its toasts are recorded.
class ProductSelectorTest : public SalesWindowFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the scripted dialogs and scale are registered, before
        // any test opens a selector that may look them up. The image cache outlives a single test,
        // so it is emptied to keep tile pictures independent of the order of tests.
        SalesWindowFixture::SetUp();
        ServiceLocator::put<SalesDialogs>(dialogs);
        ServiceLocator::put<SalesScale>(scale);
        ProductItemCard::clearImageCache();
    }
    void TearDown() override
    {
        // The probe with the dialog's task goes first, while the services it may still use are
        // registered; the base fixture is taken down last.
        shown.reset();
        ServiceLocator::remove<SalesDialogs>();
        ServiceLocator::remove<SalesScale>();
        SalesWindowFixture::TearDown();
    }

    // Opens the dialog and returns it, or null if it did not appear, so callers check the result.
    // Any onConfirm already in the arguments is replaced by the recorder. A second call replaces
    // the probe of the first, so a test closes one dialog before it opens another.
    ProductSelectorWidget *open(ProductSelectorArgs args)
    {
        args.onConfirm = [this](QList<SalesProductItem> items) { confirmed.append(items); ++confirmations; };
        shown = std::make_unique<TaskProbe<bool>>(wrap(ProductSelectorWidget::show(std::move(args))));
        // The order matters: pending events let the dialog be built, the clock step releases what
        // waits on a timer, and the flush lets started queries finish before the test looks at the
        // tiles.
        FakeClock::drainEvents();
        clock->advance(1);
        flushDatabase();
        return selector();
    }
    // Gives a task without a result the value true, so that TaskProbe<bool> can hold it; done()
    // then tells that the dialog has ended.
    static QCoro::Task<bool> wrap(QCoro::Task<> task)
    {
        co_await std::move(task);
        co_return true;
    }

    ProductSelectorWidget *selector() const { return find<ProductSelectorWidget>(QStringLiteral("ProductSelectorWidget")); }
    DigitKeyboard *pad() const { return window->findChild<DigitKeyboard *>(); }
    ProductCardWidget *card(const char *name)
    {
        // Looks through the cells of the current page only and skips empty ones, which have no
        // product to ask for a name. The answer is null when the product is not on the page.
        for (ProductCardWidget *card : selector()->panel()->cards())
            if (card->product() && card->name() == QLatin1String(name))
                return card;
        return nullptr;
    }
    void keys(const QStringList &labels)
    {
        for (const QString &label : labels)
            tap(pad()->key(label));
    }
    // Picks the product with the quantity typed on the keypad.
    // Taps the tile and waits for the keypad (after the product's variants load).
    void pickTile(const char *product)
    {
        // The keypad does not open within the tap itself, so the helper waits until it can be
        // found.
        tap(card(product));
        ASSERT_TRUE(waitUntil([&] { return pad() != nullptr; }));
    }
    void pickWith(const char *product, const QStringList &typed)
    {
        // The cart is filled after the keypad has closed, so the size from before the pick is the
        // mark to wait against. This counts on the pick adding a new entry: one that only raised
        // an existing entry would never end the wait.
        const int before = int(selector()->controller()->state.salesProductItems.size());
        pickTile(product);
        keys(typed);
        tap(pad()->key(Texts::lookup(QStringLiteral("ok"))));
        ASSERT_TRUE(waitUntil([&] { return selector()->controller()->state.salesProductItems.size() > before; }));
    }
    // One name for each cell in grid order, with "-" for an empty cell, so a test can check both
    // the order of products and the number of free cells.
    QStringList cardNames()
    {
        QStringList names;
        for (ProductCardWidget *card : selector()->panel()->cards())
            names.append(card->product() ? card->name() : QStringLiteral("-"));
        return names;
    }

    // Arguments for a reward limited to max pieces of SP1 and SP2, which the grid shows as Milk
    // and Tea. Without a rate no discount is passed, which is not the same input as a rate of 0.
    static ProductSelectorArgs reward(double max, std::optional<double> rate = std::nullopt)
    {
        ProductSelectorArgs args;
        args.title = QStringLiteral("Tea time (one free)");
        args.maxQuantity = max;
        args.discountRate = rate;
        args.productAmong = scopeOf({QStringLiteral("SP1"), QStringLiteral("SP2")});
        args.showAllProducts = true;
        return args;
    }

    std::unique_ptr<TaskProbe<bool>> shown;
    // Collects items over all confirmations of a test, while the counter below tells how often the
    // callback ran, also when it was handed an empty list.
    QList<SalesProductItem> confirmed;
    int confirmations = 0;
};

TEST_F(ProductSelectorTest, TheKeypadOffersWhatIsLeftAndRefusesMore)
{
    ProductSelectorWidget *dialog = open(reward(3));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(cardNames().mid(0, 3), (QStringList{"Milk", "Tea", "-"}));
    pickTile("Milk");
    // With nothing picked yet the pad offers the whole maximum, 3.00.
    EXPECT_EQ(pad()->text(), QStringLiteral("3.00"));
    keys({"4"});
    EXPECT_EQ(pad()->errorMessage(), QStringLiteral("Only enter numbers less than or equal to 3.0"));
    // OK with 4 typed must leave the pad open, as 4 is above the 3 that are left.
    tap(pad()->key(Texts::lookup(QStringLiteral("ok"))));
    ASSERT_TRUE(pad()) << "the keypad took a quantity above the maximum";
    // Its toast holds the keys until it goes.
    clock->advance(10000);
    keys({"AC", "2"});
    EXPECT_EQ(pad()->text(), QStringLiteral("2"));
    EXPECT_EQ(pad()->errorMessage(), QString());
    tap(pad()->key(Texts::lookup(QStringLiteral("ok"))));
    // The pad closes at once on an accepted quantity, while the entry reaches the cart later;
    // hence the wait below.
    EXPECT_FALSE(pad());
    auto controller = dialog->controller();
    ASSERT_TRUE(waitUntil([&] { return !controller->state.salesProductItems.isEmpty(); }));
    EXPECT_FALSE(pad());
    ASSERT_EQ(controller->state.salesProductItems.size(), 1);
    EXPECT_EQ(controller->state.salesProductItems.at(0).quantity, 2.0);
    EXPECT_EQ(controller->state.salesProductItems.at(0).unit.unitCode, QStringLiteral("EA"));
    EXPECT_EQ(dialog->summary()->text(), QStringLiteral("Selected quantity:2.00 , Max Quantity:3"));
    EXPECT_FALSE(dialog->cartButton()->badgeText().isEmpty());
    EXPECT_TRUE(dialog->cartButton()->badgeText().startsWith(QLatin1Char('2')));
    pickTile("Tea");
    // 2 of 3 are taken, so the pad now offers 3 - 2 = 1. Leaving by exit must not change the cart,
    // which still holds its single entry.
    EXPECT_EQ(pad()->text(), QStringLiteral("1.00"));
    tap(pad()->key(Texts::lookup(QStringLiteral("exit"))));
    settle();
    EXPECT_EQ(controller->state.salesProductItems.size(), 1);
}

TEST_F(ProductSelectorTest, ConfirmHandsTheCartOverOnlyWithinTheMaximum)
{
    ProductSelectorWidget *dialog = open(reward(3));
    ASSERT_TRUE(dialog);
    pickWith("Milk", {"3"});
    // The whole maximum picked: the pad offers 0, and 0 takes one piece.
    pickTile("Tea");
    EXPECT_EQ(pad()->text(), QStringLiteral("0.00"));
    tap(pad()->key(Texts::lookup(QStringLiteral("ok"))));
    auto controller = dialog->controller();
    ASSERT_TRUE(waitUntil([&] { return controller->state.salesProductItems.size() == 2; }));
    // 3 pieces of Milk and the one piece of Tea make 4, one above the maximum. The cart may hold
    // that much; the limit is enforced on confirm.
    EXPECT_EQ(controller->state.selectedQuantity.value(), 4.0);
    tap(find(QStringLiteral("confirm")));
    EXPECT_EQ(dialogs->toasts(), QStringList{QStringLiteral("cannot_bigger_than_max_quantity")});
    EXPECT_EQ(confirmations, 0);
    ASSERT_TRUE(selector());
    // Index 1 is Tea, picked second. Without it the total is 3, and a total equal to the maximum
    // passes.
    controller->removeItem(1);
    FakeClock::drainEvents();
    tap(find(QStringLiteral("confirm")));
    ASSERT_TRUE(shown->done());
    EXPECT_EQ(confirmations, 1);
    ASSERT_EQ(confirmed.size(), 1);
    EXPECT_EQ(confirmed.at(0).materialInfo.materialCode, QStringLiteral("SP1"));
    EXPECT_EQ(confirmed.at(0).quantity, 3.0);
    // The controller is registered for as long as the dialog lives, so finding none shows that
    // closing has cleaned up.
    EXPECT_FALSE(ServiceLocator::find<ProductselectorController>());
}

TEST_F(ProductSelectorTest, TheCloseIconHandsNothingOver)
{
    ASSERT_TRUE(open(reward(5)));
    pickWith("Milk", {"2"});
    // The cart holds 2 pieces, well within 5, so nothing but the way of closing keeps them from
    // being handed over.
    tap(find(QStringLiteral("close")));
    ASSERT_TRUE(shown->done());
    EXPECT_EQ(confirmations, 0);
    EXPECT_FALSE(ServiceLocator::find<ProductselectorController>());
}

TEST_F(ProductSelectorTest, CartStepsNeverGoBelowAQuantityAboveZero)
{
    ProductSelectorWidget *dialog = open(reward(3));
    ASSERT_TRUE(dialog);
    pickWith("Milk", {"1"});
    pickWith("Tea", {"2"});
    auto controller = dialog->controller();
    tap(dialog->cartButton());
    auto *sheet = find<SelectedCartWidget>(QStringLiteral("SelectedCartWidget"));
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->rows().size(), 2);
    // The field is looked up anew on each use, as a change to the cart may rebuild the rows and
    // leave an old pointer dangling.
    auto stepper = [&](int row) { return sheet->rows().at(row)->findChild<NumberChangeField *>(); };
    // Typing 0 or emptying the box keeps the entry; raising it goes over the maximum.
    for (const char *typed : {"0", "", "-2"}) {
        // Clearing already leaves the box empty before a key is typed, so the entry has to survive
        // that step as well as the typed text. In all three rounds the quantity stays at the 2 it
        // was picked with.
        stepper(1)->box()->clear();
        QTest::keyClicks(stepper(1)->box(), QString::fromLatin1(typed));
        FakeClock::drainEvents();
        EXPECT_EQ(controller->state.salesProductItems.at(1).quantity, 2.0) << typed;
    }
    tap(stepper(1)->plusButton());
    // Tea goes from 2 to 3 and Milk is still 1, so the total is 4 against a maximum of 3. The
    // stepper allows it, and the sheet then refuses to close.
    EXPECT_EQ(controller->state.selectedQuantity.value(), 4.0);
    EXPECT_EQ(stepper(1)->box()->text(), QStringLiteral("3"));
    tap(find(QStringLiteral("close"), sheet));
    EXPECT_EQ(dialogs->toasts(), QStringList{QStringLiteral("cannot_bigger_than_max_quantity")});
    ASSERT_TRUE(find<SelectedCartWidget>(QStringLiteral("SelectedCartWidget")));
    // A step down from 1 takes the entry out rather than to 0 or below.
    tap(stepper(0)->minusButton());
    ASSERT_EQ(controller->state.salesProductItems.size(), 1);
    EXPECT_EQ(controller->state.salesProductItems.at(0).materialInfo.materialCode, QStringLiteral("SP2"));
    EXPECT_EQ(controller->state.selectedQuantity.value(), 3.0);
    ASSERT_EQ(sheet->rows().size(), 1);
    // With Milk gone the total is 3, so the sheet closes this time; the selector underneath stays
    // open.
    tap(find(QStringLiteral("close"), sheet));
    EXPECT_FALSE(find<SelectedCartWidget>(QStringLiteral("SelectedCartWidget")));
    EXPECT_TRUE(selector());
}

TEST_F(ProductSelectorTest, ADiscountShowsTheReducedPriceWithTheFullOneStruck)
{
    struct Case {
        std::optional<double> rate;
        QString price;
        QString full;
    };
    // Milk is 3.00 without tax, 3.30 with it.
    for (const Case &c : {Case{50.0, "$1.65", "$3.30"}, Case{0.0, "$3.30", ""}, Case{std::nullopt, "$3.30", ""}}) {
        // The -1 merely labels the case without a rate in a failure message.
        SCOPED_TRACE(c.rate.value_or(-1));
        ASSERT_TRUE(open(reward(3, c.rate)));
        ASSERT_TRUE(card("Milk"));
        EXPECT_EQ(card("Milk")->priceText(), c.price);
        EXPECT_EQ(card("Milk")->fullPriceText(), c.full);
        // Without an image address the tile shows the default picture.
        EXPECT_EQ(card("Milk")->picture(), TilePicture::placeholder);
        tap(find(QStringLiteral("close")));
        ASSERT_TRUE(shown->done());
    }
}

TEST_F(ProductSelectorTest, RecognitionLeavesTheLastCellOfEveryPageEmpty)
{
    Json products = Json::array();
    Json channels = Json::array();
    for (int i = 1; i <= 30; ++i) {
        // Codes are padded to two digits, R01 to R30, so they sort in number order as text. Thirty
        // products are more than the largest page of 25 cells, so a free cell cannot come from
        // running out of products.
        const QString code = QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0'));
        products.push_back({{"materialCode", code},   {"identityCode", code},  {"materialName", code},
                            {"materialSortCode", "S1"}, {"hsUnitCode", "EA"},  {"consultSalePrice", 1.0},
                            {"useDeptCode", "D1"},    {"stopFlag", 0},         {"isDeleted", 0}});
        // Every product also gets its row in the sales channel table, linked by the same code.
        channels.push_back({{"relationCode", code},
                            {"channelCode", "C1"},
                            {"channelIdentityCode", "POS-SALE"},
                            {"relationType", 2},
                            {"showOnDisplay", 1},
                            {"stopFlag", 0}});
    }
    storeRows<MaterialInfoBrief>(products);
    storeRows<DeptProductSalesChannelBrief>(channels);
    struct Case {
        QSize window;
        bool recognition;
        int cells;
        int filled;
    };
    // With recognition on, a page gives up one cell: 25 cells hold 24 products, and the phone's 10
    // hold 9. The first case shows that without it the same page fills up.
    for (const Case &c : {Case{{1280, 800}, false, 25, 25}, Case{{1280, 800}, true, 25, 24},
                          Case{{390, 844}, true, 10, 9}}) {
        SCOPED_TRACE(testing::Message() << c.window.width() << (c.recognition ? " recognising" : ""));
        resize(c.window);
        // Set before the dialog opens, so the first page is already laid out with the right number
        // of products.
        configXService().pluginRecognition->settings.enabled = c.recognition;
        ProductSelectorArgs args = reward(3);
        // Removes the scope of SP1 and SP2, so that the stored products can fill the page.
        args.productAmong.reset();
        ASSERT_TRUE(open(args));
        // The page fills when the database has answered, on a thread of its own.
        ASSERT_TRUE(waitUntil([&] { return cardNames().count(QStringLiteral("-")) < cardNames().size(); }));
        const QStringList names = cardNames();
        EXPECT_EQ(names.size(), c.cells);
        EXPECT_EQ(c.cells - names.count(QStringLiteral("-")), c.filled);
        if (c.filled < c.cells) {
            EXPECT_EQ(names.last(), QStringLiteral("-"));
        }
        tap(find(QStringLiteral("close")));
        ASSERT_TRUE(shown->done());
    }
    // The setting belongs to a shared service, so it is switched off again for the tests that
    // follow.
    configXService().pluginRecognition->settings.enabled = false;
}

TEST_F(ProductSelectorTest, ASearchWithoutMatchShowsAnEmptyGridAndPriorStaysOnTheFirstPage)
{
    ProductSelectorWidget *dialog = open(reward(3));
    ASSERT_TRUE(dialog);
    // On the first page the button answers with a toast and does not page back.
    tap(find(QStringLiteral("prior")));
    EXPECT_EQ(dialogs->toasts(), QStringList{QStringLiteral("First page")});
    QTest::keyClicks(dialog->searchField()->edit(), QStringLiteral("no such thing"));
    tap(find(QStringLiteral("search")));
    // The search has answered when each cell is "-"; the grid keeps its cells and empties them.
    ASSERT_TRUE(waitUntil([&] { return cardNames().count(QStringLiteral("-")) == int(cardNames().size()); }));
    dialog->searchField()->edit()->clear();
    QTest::keyClicks(dialog->searchField()->edit(), QStringLiteral("Tea"));
    // Return in the field starts the search just as the button does, and the grid recovers from
    // the empty result.
    QTest::keyClick(dialog->searchField()->edit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return cardNames().first() == QLatin1String("Tea"); }));
}

} // namespace product_selector_widget_test
} // namespace
