/*
 * Drives the whole sales page in an active window and checks what the cashier meets: the layout
 * for a window size, keyboard focus, order rows, rights, keypad and totals. The state sits in the
 * controller `home` and its order; tests change it by scans, clicks or direct assignment, let
 * pending work finish where needed, and then read the widgets. Expected dialogs are scripted
 * before the action that opens them. A resize can replace both the title and the body, so widget
 * pointers taken before a layout switch must be looked up again after it.
 */
#include "support/sales/sales_home_fixture.h"

#include "core/main_window.h"
#include "core/screen_units.h"
#include "core/keyboard_pressed_service.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/home/home_page.h"
#include "global_widgets/home_keypad/home_digit_keyboard.h"
#include "modules/sale/home/order_widgets/order_action_widget.h"
#include "modules/sale/home/order_widgets/order_item_list_widget.h"
#include "modules/sale/home/order_widgets/order_summary_widgets.h"
#include "global_widgets/buttons/status_widgets.h"
#include "utils/number_extensions.h"
#include "modules/sale/home/widgets/home_screen_widget.h"
#include "modules/sale/home/widgets/home_title.h"
#include "services/sequence/service/sequence_service.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace home_views_test {

// Replaces the whole list of rights instead of adding to it, so a test that needs two rights has
// to name both. An empty argument leaves an empty list, which is not the same as an unset
// optional.
void grant(QStringList functions)
{
    infraOptions().authSettings.userFunctions = std::move(functions);
}

// The sales page on the fixture's controller, in a cashier window.
class HomeViewsTest : public SalesHomeFixture {
protected:
    void SetUp() override
    {
        SalesHomeFixture::SetUp();
        // The service is registered before the page is built, so it can already be found while the
        // page and the scans are at work.
        ServiceLocator::put<SequenceService>(std::make_shared<SequenceService>());
        options().merchantID = QStringLiteral("M1");
        options().deptCode = QStringLiteral("D1");
        options().deviceSettings.machineSimpleFlag = QStringLiteral("M1");
        grant({QStringLiteral("Pos_VoidItem"), QStringLiteral("Pos_ChangePrice")});
        window = std::make_unique<MainWindow>();
        // The window is attached and sized before the page exists, so the page is built against
        // 1194 x 834 and starts in the wide layout.
        ScreenUnits::instance()->attach(window.get());
        resize(QSize(1194, 834));
        page = new HomePage(home);
        window->pages()->addWidget(page);
        window->show();
        window->activateWindow();
        // A widget reports the keyboard focus only while its window is active, so the focus checks
        // in the tests depend on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        FakeClock::drainEvents();
    }

    // The order matters: the window goes first and takes the page with it while the base fixture's
    // objects still exist. Only then is the screen unit object detached, so that it keeps no
    // pointer to a destroyed window, and the base is torn down last.
    void TearDown() override
    {
        window.reset();
        ScreenUnits::instance()->attach(nullptr);
        SalesHomeFixture::TearDown();
    }

    // Sets the size on the window and hands the same size to the screen units, since the page's
    // scaling has to agree with the real geometry. Draining the events lets the layout settle, so
    // callers may measure widgets straight after the call.
    void resize(QSize size)
    {
        window->resize(size);
        ScreenUnits::instance()->update(size);
        FakeClock::drainEvents();
    }

    // Builds a new page on the same controller, for state that is read only during construction.
    // Pointers to the old page's title, body or rows are dead after this call. The new page is
    // made current explicitly, because adding a page does not bring it to the front of a stack
    // that already shows another.
    void rebuildPage()
    {
        delete page;
        page = new HomePage(home);
        window->pages()->addWidget(page);
        window->pages()->setCurrentWidget(page);
        FakeClock::drainEvents();
    }

    // Searched for afresh on every call, because a resize across the layout limit puts another
    // body, with its own list, under the page.
    OrderItemListWidget *lineList() const
    {
        return page->body()->findChild<OrderItemListWidget *>();
    }

    // Reads the names from the model in row order. A line without a name gives an empty string and
    // is not skipped, so an index in the result is also the row number.
    QStringList rowNames() const
    {
        QStringList names;
        OrderItemListModel *model = lineList()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->lineAt(row)->materialName.value_or(QString()));
        return names;
    }

    // Sends the code as single key presses and moves the fake clock on by 15 after each, so a
    // 13-digit code spans 195 on that clock before Return ends it. The keys go to the given widget
    // whether or not it is the scan input. Codes must be plain Latin-1 characters.
    void typeAsScanner(QWidget *target, const QString &code)
    {
        for (const QChar ch : code) {
            QTest::keyClick(target, ch.toLatin1());
            clock->advance(15);
        }
        QTest::keyClick(target, Qt::Key_Return);
    }

    // Owns the page too, through its stack of pages; `page` below is a plain pointer that must not
    // be used once the window is gone.
    std::unique_ptr<MainWindow> window;
    HomePage *page = nullptr;
};

TEST_F(HomeViewsTest, ShortestSideOfSixHundredDecidesTheLayoutAtEveryResize)
{
    struct Case {
        QSize size;
        bool mobile;
    };
    // The cases lie on both sides of the limit and in both orientations: 1194 x 600 and 600 x 900
    // have a shortest side of 600 and stay wide, while 599 on either side turns mobile. The last
    // case proves that the page also switches back from mobile.
    for (const Case c : {Case{{1194, 600}, false}, Case{{1194, 599}, true}, Case{{600, 900}, false},
                         Case{{599, 900}, true}, Case{{1280, 800}, false}}) {
        SCOPED_TRACE(testing::Message() << c.size.width() << 'x' << c.size.height());
        resize(c.size);
        EXPECT_EQ(page->isMobileLayout(), c.mobile);
        // The title and the body switch together.
        EXPECT_EQ(qobject_cast<MobileHomeTitle *>(page->titleView()) != nullptr, c.mobile);
        EXPECT_EQ(qobject_cast<HomeTitle *>(page->titleView()) != nullptr, !c.mobile);
        EXPECT_EQ(qobject_cast<HomeMobileScreenWidget *>(page->body()) != nullptr, c.mobile);
        EXPECT_EQ(qobject_cast<HomeScreenWidget *>(page->body()) != nullptr, !c.mobile);
        EXPECT_EQ(lineList()->isMobileLayout(), c.mobile);
    }
}

TEST_F(HomeViewsTest, OrderColumnLiesUnderTheHeaderBox)
{
    for (const QSize size : {QSize(1194, 834), QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(testing::Message() << size.width() << 'x' << size.height());
        resize(size);
        auto *screen = qobject_cast<HomeScreenWidget *>(page->body());
        ASSERT_TRUE(screen);
        const QRect header(page->headerBox()->mapTo(window.get(), QPoint()), page->headerBox()->size());
        QWidget *column = screen->orderColumn();
        const QRect order(column->mapTo(window.get(), QPoint()), column->size());
        // The header box takes 546 of every 1194 pixels of window width, rounded: 546 at 1194, 625
        // at 1366 and 878 at 1920.
        EXPECT_EQ(header.width(), qRound(546.0 * size.width() / 1194));
        // The column's left border is the header box's first pixel.
        EXPECT_EQ(order.left(), header.left() + 1);
        EXPECT_EQ(order.right(), header.right());
        // QRect's bottom() is the last row inside the rectangle, so adding one means that the
        // column starts directly under the header with no gap.
        EXPECT_EQ(order.top(), header.bottom() + 1);
        EXPECT_LE(order.bottom(), window->rect().bottom());
        const QWidget *products = screen->productArea();
        // The sum of x and width is the first pixel past the products. One more pixel lies between
        // them and the column, and it is in line with the header box's first pixel.
        EXPECT_EQ(products->mapTo(window.get(), QPoint()).x() + products->width() + 1, order.left());
    }
}

TEST_F(HomeViewsTest, ScannerKeysOnTheScanInputEndInAPricedRowAndSearchKeysAddNothing)
{
    home->registerScannerListener();
    // The typed keys stand for a scanner only if the scan input holds the focus, so the test stops
    // here if it does not.
    ASSERT_TRUE(page->scanInput()->hasFocus());
    typeAsScanner(page->scanInput(), QStringLiteral("9300000000011"));
    settle();
    ASSERT_EQ(lineList()->model()->rowCount(), 1);
    const OrderLine line = lineList()->model()->lineAt(0);
    EXPECT_EQ(line->materialName, QStringLiteral("Milk"));
    EXPECT_EQ(line->getDisplayQuantity(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(line->billPrice), 3.3);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(line->fAmount), 3.3);

    auto *title = qobject_cast<HomeTitle *>(page->titleView());
    ASSERT_TRUE(title);
    QLineEdit *search = title->search()->edit();
    QTest::mouseClick(search, Qt::LeftButton);
    // The focus is set explicitly after the click, so the field holds it whatever the page did
    // with the press.
    search->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(search->hasFocus());
    // The same barcode as before, this time typed into the search field at the same pace. Only the
    // target differs, so an extra row could not be put down to an unknown code or to slower
    // typing.
    typeAsScanner(search, QStringLiteral("9300000000011"));
    settle();
    EXPECT_EQ(lineList()->model()->rowCount(), 1);
    EXPECT_EQ(lines().size(), 1);
}

TEST_F(HomeViewsTest, APressNoControlTakesGivesTheScannerTheFocusBack)
{
    auto *title = qobject_cast<HomeTitle *>(page->titleView());
    ASSERT_TRUE(title);
    QLineEdit *search = title->search()->edit();
    search->setFocus(Qt::MouseFocusReason);
    // Moving the focus to the search field may itself have been recorded, so the count starts
    // again and covers the click alone.
    focusRequests->clear();
    auto *screen = qobject_cast<HomeScreenWidget *>(page->body());
    QTest::mouseClick(screen->productArea(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(focusRequests->count(), 1);
    EXPECT_TRUE(page->scanInput()->hasFocus());
    // A control keeps its press: the warehouse button opens the choice.
    const std::optional<QStringList> rights = infraOptions().authSettings.userFunctions;
    // The choice is opened with this right alone. The list found before is kept in `rights` and
    // put back at the end of the test.
    infraOptions().authSettings.userFunctions = QStringList{QStringLiteral("Pos_WareHouse")};
    focusRequests->clear();
    dialogs->expect("select");
    QTest::mouseClick(title->warehouse(), Qt::LeftButton);
    // Waits until the scripted choice has been asked for, at most five seconds, before the focus
    // requests are counted. Counting earlier could miss a request made while the dialog opens.
    EXPECT_TRUE(QTest::qWaitFor([this] { return dialogs->scriptDone(); }, 5000));
    EXPECT_EQ(focusRequests->count(), 0);
    infraOptions().authSettings.userFunctions = rights;
}

TEST_F(HomeViewsTest, TitleShowsWarehouseAndNameByTheirFallbacks)
{
    auto *title = qobject_cast<HomeTitle *>(page->titleView());
    ASSERT_TRUE(title);
    // The fixture's start-up chose its warehouse; none chosen shows the prompt.
    home->state.warehouseName = QString();
    // No events are drained between the assignment and this check, so the button's text has to
    // follow the state at once.
    EXPECT_EQ(title->warehouse()->text(), QStringLiteral("Select WareHouse"));
    home->state.warehouseName = QStringLiteral("Back store");
    EXPECT_EQ(title->warehouse()->text(), QStringLiteral("Back store"));
    struct Case {
        std::optional<QString> person;
        std::optional<QString> user;
        QString shown;
    };
    // An empty person name counts as missing and gives way to the user name, so the second case
    // shows "ann". With neither set the result is an empty string. The function reads the options
    // directly, so no page has to be refreshed between the cases.
    for (const Case &c : {Case{QStringLiteral("Ann Lee"), QStringLiteral("ann"), QStringLiteral("Ann Lee")},
                          Case{QString(), QStringLiteral("ann"), QStringLiteral("ann")},
                          Case{std::nullopt, std::nullopt, QString()}}) {
        infraOptions().authSettings.personName = c.person;
        infraOptions().authSettings.userName = c.user;
        EXPECT_EQ(HomeNameLabel::signedInName(), c.shown);
    }
    // An enabled custom menu shows the switch; while the product panel is
    // shown the search field stays.
    home->state.customMenuEnabled = true;
    EXPECT_TRUE(title->search()->isVisible());
    EXPECT_TRUE(title->menuSwitch()->isVisible());
}

TEST_F(HomeViewsTest, VoidedRowGoesAndLaterRowsMoveUpWithoutAReset)
{
    // The first and the third barcode both show as Milk, in different units, which is why the last
    // check of this test looks at the unit and not at the name.
    scan(QStringLiteral("9300000000011"));
    scan(QStringLiteral("0930000000035"));
    scan(QStringLiteral("9300000000028"));
    settle();
    ASSERT_EQ(rowNames(), (QStringList{"Milk", "Tea", "Milk"}));
    OrderItemListModel *model = lineList()->model();
    // The spies are attached after the scans, so they record only what the void does.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    order().orderItemSelectedIndex = 0;
    dialogs->expect("confirm", true, QStringLiteral("void_item_message"));
    awaitTask(home->voidItem());
    settle();
    EXPECT_EQ(rowNames(), (QStringList{"Tea", "Milk"}));
    ASSERT_EQ(removed.count(), 1);
    // The second argument of rowsRemoved is the first row removed, here the selected row 0. With a
    // reset instead, the view would lose its selection and would have to build its rows again.
    EXPECT_EQ(removed[0][1].toInt(), 0);
    EXPECT_EQ(resets.count(), 0);
    // The carton line was row 2 before the void and is now row 1, so the rows kept their order.
    EXPECT_EQ(model->lineAt(1)->unitName, QStringLiteral("CTN"));
}

TEST_F(HomeViewsTest, ManyLinesAppendAndSelectWithoutAReset)
{
    OrderItemListModel *model = lineList()->model();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    for (int i = 0; i < 1000; ++i) {
        auto line = std::make_shared<SalesOrderItemDTO>();
        line->materialName = QStringLiteral("Line %1").arg(i);
        line->quantity = 1;
        line->billPrice = 1.0;
        order().orderItemList.append(line);
    }
    // The lines are appended to the list directly, and this one call follows for the whole batch,
    // as it does for the single line further down.
    order().afterAddOrderItem();
    FakeClock::drainEvents();
    EXPECT_EQ(model->rowCount(), 1000);
    // The thousand lines may arrive in one insertion or in several; the test does not fix that
    // number and only asks for exactly one more afterwards.
    const int insertsBefore = int(inserted.count());
    auto extra = std::make_shared<SalesOrderItemDTO>();
    extra->materialName = QStringLiteral("Last");
    order().orderItemList.append(extra);
    order().afterAddOrderItem();
    FakeClock::drainEvents();
    EXPECT_EQ(model->rowCount(), 1001);
    ASSERT_EQ(inserted.count(), insertsBefore + 1);
    // Rows count from zero, so the 1001st line is inserted at row 1000.
    EXPECT_EQ(inserted.last()[1].toInt(), 1000);
    // A selection change repaints the two rows concerned.
    order().orderItemSelectedIndex = 3;
    // Drops the signals of the move to row 3, which is there only to give the next change a known
    // starting row.
    changed.clear();
    order().orderItemSelectedIndex = 500;
    // The row that loses the selection is reported first, then the one that gains it. The count is
    // asserted because the lines below index into the recorded signals.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 3);
    EXPECT_EQ(changed[1][0].toModelIndex().row(), 500);
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(HomeViewsTest, AddingScrollsToTheEndAndATapInTheMiddleDoesNot)
{
    for (int i = 0; i < 40; ++i) {
        auto line = std::make_shared<SalesOrderItemDTO>();
        line->materialName = QStringLiteral("Line %1").arg(i);
        line->quantity = 1;
        order().orderItemList.append(line);
    }
    order().afterAddOrderItem();
    FakeClock::drainEvents();
    QScrollBar *bar = lineList()->listView()->verticalScrollBar();
    // With nothing to scroll, the checks on the bar would all hold at zero, so the forty lines
    // must overflow the view.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    bar->setValue(bar->maximum() / 2);
    const int middle = bar->value();
    QWidget *viewport = lineList()->listView()->viewport();
    const QModelIndex tapped = lineList()->listView()->indexAt(QPoint(10, viewport->height() / 2));
    ASSERT_TRUE(tapped.isValid());
    // The tap goes into the name box because other cells, such as price and discount, have actions
    // of their own. The boxes are in the viewport's coordinates, which is what the click expects.
    const QRect name = lineList()->cellsOf(tapped.row()).nameBox;
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(name.left() + 4, name.center().y()));
    FakeClock::drainEvents();
    EXPECT_EQ(order().orderItemSelectedIndex.value(), tapped.row());
    EXPECT_EQ(bar->value(), middle);
}

TEST_F(HomeViewsTest, CellTapsFollowTheirRights)
{
    scan(QStringLiteral("9300000000011"));
    scan(QStringLiteral("0930000000035"));
    settle();
    // Row 0 is selected while the taps go to row 1, so a tap that wrongly moved the selection
    // would show.
    order().orderItemSelectedIndex = 0;
    QWidget *viewport = lineList()->listView()->viewport();
    const OrderItemCells cells = lineList()->cellsOf(1);
    // Without "Pos_Discount": the message, and the selection stays.
    grant({});
    dialogs->expect("message", {}, QStringLiteral("no_permission"));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cells.discount.center());
    settle();
    EXPECT_TRUE(dialogs->scriptDone());
    EXPECT_EQ(order().orderItemSelectedIndex.value(), 0);
    // Without "Pos_ChangePrice": nothing at all.
    dialogs->clearAsks();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cells.price.center());
    settle();
    // The asks were cleared before this tap, so the message from the discount tap cannot be
    // mistaken for one about the price.
    EXPECT_TRUE(dialogs->asks().isEmpty());
    EXPECT_EQ(order().orderItemSelectedIndex.value(), 0);
    // The row's own tap selects it.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cells.amount.center());
    EXPECT_EQ(order().orderItemSelectedIndex.value(), 1);
}

TEST_F(HomeViewsTest, RowTextsFollowTheLayoutRules)
{
    SalesOrderItemDTO line;
    line.materialName = QStringLiteral("Shirt");
    line.model = QStringLiteral("M-12");
    line.unitName = QStringLiteral("EA");
    line.sellPromotionID = 4;
    line.promotionPriceID = 0;
    // The wide layout appends the model after a dash, while the mobile one appends the unit in
    // brackets and leaves the model out.
    EXPECT_EQ(OrderItemDelegate::nameText(line, false), QStringLiteral("Shirt - M-12"));
    EXPECT_EQ(OrderItemDelegate::nameText(line, true), QStringLiteral("Shirt(EA)"));
    // A sell promotion tags the row on the wide layout only.
    EXPECT_TRUE(OrderItemDelegate::showsPromotionTag(line, false));
    EXPECT_FALSE(OrderItemDelegate::showsPromotionTag(line, true));
    line.exTrackingType = 0;
    EXPECT_FALSE(OrderItemDelegate::showsSerialBadge(line));
    line.exTrackingType = 1;
    EXPECT_TRUE(OrderItemDelegate::showsSerialBadge(line));
    line.sellKind = 2;
    line.referBusinessID = QStringLiteral("77");
    EXPECT_EQ(OrderItemDelegate::rewardText(line, std::nullopt), QStringLiteral("Promotion"));
    // The reward is found by comparing the line's text "77" with the number 77 in the result. With
    // no result, or with "78", which has no match, the row falls back to "Promotion".
    SellPromotionRewardResult result = SellPromotionRewardResult::fromJson(
        Json{{"rewards", Json::array({Json{{"rewardBuzId", 77}, {"descriptionOnOrder", "Buy 2 get 1"}}})}});
    EXPECT_EQ(OrderItemDelegate::rewardText(line, result), QStringLiteral("Buy 2 get 1"));
    line.referBusinessID = QStringLiteral("78");
    EXPECT_EQ(OrderItemDelegate::rewardText(line, result), QStringLiteral("Promotion"));
}

TEST_F(HomeViewsTest, MarginColumnNeedsTheSwitchAndTheRight)
{
    struct Case {
        bool enabled;
        QStringList functions;
        bool shown;
    };
    for (const Case &c : {Case{true, {QStringLiteral("Pos_ShowMargin")}, true},
                          Case{true, {}, false},
                          Case{false, {QStringLiteral("Pos_ShowMargin")}, false}}) {
        grant(c.functions);
        // The switch is first set to the opposite value, so the next assignment is a real change
        // even if the state already held it. The second case needs this: the switch stays on and
        // only the right has gone.
        home->state.orderMarginEnabled = !c.enabled;
        home->state.orderMarginEnabled = c.enabled;
        EXPECT_EQ(lineList()->showMargin(), c.shown);
        // The label is looked up by its existence and not by its visibility, so a hidden column
        // must have no such label in the header.
        EXPECT_EQ(lineList()->header()->findChild<QLabel *>(QStringLiteral("margin_rate")) != nullptr,
                  c.shown);
    }
}

TEST_F(HomeViewsTest, KeypadDiscountAndVoidButtonReachTheController)
{
    // The discount right is added for the keypad, and the void right is named again because the
    // new list replaces the one from the set-up.
    grant({QStringLiteral("Pos_VoidItem"), QStringLiteral("Pos_Discount")});
    scan(QStringLiteral("9300000000011"));
    scan(QStringLiteral("0930000000035"));
    settle();
    order().orderItemSelectedIndex = 0;
    auto *screen = qobject_cast<HomeScreenWidget *>(page->body());
    ASSERT_TRUE(screen);
    OrderActionWidget *actions = screen->panel()->actions();
    HomeDigitKeyBoard *keypad = actions->keypad();
    // Typing 1 and then 0 leaves 10 in the keypad, which the discount key then applies to the
    // selected row 0 as a rate of 10.0.
    for (const char *key : {"1", "0"})
        QTest::mouseClick(keypad->key(QString::fromLatin1(key)), Qt::LeftButton);
    // The discount asks for its kind; the line's own.
    dialogs->expect("select", 2);
    QTest::mouseClick(keypad->key(OrderActionWidget::modeLabel("discount_percent")), Qt::LeftButton);
    settle();
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(order().showOrderItemList().at(0)->deductRate), 10.0);
    EXPECT_EQ(lineList()->model()->rowCount(), 2);

    dialogs->expect("confirm", true, QStringLiteral("void_item_message"));
    QTest::mouseClick(actions->button(QStringLiteral("void_item")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(dialogs->scriptDone());
    // The void took the selected Milk line, so only Tea is left.
    EXPECT_EQ(rowNames(), QStringList{"Tea"});
}

TEST_F(HomeViewsTest, GreyedButtonsStillReactAndTheMoreSheetFollowsTheSign)
{
    // The rights are read when the page is built, as after a sign-in.
    grant({});
    rebuildPage();
    auto *screen = qobject_cast<HomeScreenWidget *>(page->body());
    ASSERT_TRUE(screen);
    AppButton *pay = screen->panel()->actions()->button(QStringLiteral("continue_to_payment"));
    // This flag marks the button as greyed without blocking it: further down a click on the void
    // button still reaches the controller, which answers with the message.
    EXPECT_TRUE(pay->settings().operateDisabled);
    AppButton *voidItem = screen->panel()->actions()->button(QStringLiteral("void_item"));
    EXPECT_TRUE(voidItem->settings().operateDisabled);
    scan(QStringLiteral("9300000000011"));
    settle();
    order().orderItemSelectedIndex = 0;
    // The void behind the greyed button tells the cashier why.
    dialogs->expect("message", {}, QStringLiteral("no_permission"));
    QTest::mouseClick(voidItem, Qt::LeftButton);
    settle();
    EXPECT_TRUE(dialogs->scriptDone());

    struct Case {
        double amount;
        bool sales;
        bool note;
    };
    grant({QStringLiteral("Pos_CreditSale"), QStringLiteral("Pos_CreditNote")});
    // Zero falls on the sales side: amounts of 5.0 and 0.0 offer the credit sale and -2.0 offers
    // the credit note. Both rights are granted, so the sign alone decides.
    for (const Case c : {Case{5.0, true, false}, Case{0.0, true, false}, Case{-2.0, false, true}}) {
        order().amountOfSum = c.amount;
        // A new sheet is built for each amount, after the amount has been set, so its buttons are
        // chosen from the current total.
        MoreFunctionWidget sheet(home.get(), 180, 64);
        EXPECT_EQ(sheet.button(QStringLiteral("credit_sales")) != nullptr, c.sales) << c.amount;
        EXPECT_EQ(sheet.button(QStringLiteral("credit_note")) != nullptr, c.note) << c.amount;
        EXPECT_TRUE(sheet.button(QStringLiteral("order_notes")));
        EXPECT_TRUE(sheet.button(QStringLiteral("cash_float")));
    }
}

TEST_F(HomeViewsTest, HeaderAndTotalsFollowTheOrder)
{
    auto *header = page->headerBox()->findChild<OrderHeaderWidget *>();
    ASSERT_TRUE(header);
    EXPECT_FALSE(header->customer()->tinted());
    EXPECT_EQ(header->held()->count(), 0);
    order().cusName = QStringLiteral("Ann Lee");
    order().isDefaultCustomer = false;
    EXPECT_TRUE(header->customer()->tinted());
    EXPECT_EQ(header->customer()->text(), QStringLiteral("Ann Lee"));
    // Only the flag changes here and the name stays, which shows that the tint follows the flag
    // and not the presence of a name.
    order().isDefaultCustomer = true;
    EXPECT_FALSE(header->customer()->tinted());
    home->state.heldOrderCount = 2;
    EXPECT_EQ(header->held()->count(), 2);
    // Choosing wholesale sets the sale type alone.
    QTest::mouseClick(header->saleType()->button(QStringLiteral("Wholesale")), Qt::LeftButton);
    EXPECT_EQ(order().saleType.value(), 1);

    scan(QStringLiteral("9300000000011"));
    scan(QStringLiteral("9300000000011"));
    settle();
    auto *summary = page->body()->findChild<OrderItemSummaryWidget *>();
    ASSERT_TRUE(summary);
    // The expected text goes through a money formatter from the order's own total, so the test
    // checks that the two agree without fixing a price.
    EXPECT_EQ(summary->value(QStringLiteral("total")), NumberDisplay::toMoneyString(order().totalOfSum.value()));
    EXPECT_EQ(summary->value(QStringLiteral("total_qty")), QStringLiteral("2"));

    // A shortest side of 390 is under the limit of 600, so the mobile body replaces the wide one.
    // The summary found above belonged to the wide body and must not be used from here on.
    resize(QSize(390, 844));
    auto *mobile = qobject_cast<HomeMobileScreenWidget *>(page->body());
    ASSERT_TRUE(mobile);
    OrderItemSummaryDrawerWidget *drawer = mobile->summary();
    EXPECT_FALSE(drawer->isOpen());
    EXPECT_EQ(drawer->value(QStringLiteral("total_qty")), QStringLiteral("2"));
    // A press near the drawer's corner opens it. Both the state and the widget are checked, since
    // the widget has to follow the state.
    QTest::mouseClick(drawer, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(home->state.summaryDrawerOpen.value());
    EXPECT_TRUE(drawer->isOpen());
    EXPECT_EQ(mobile->onHoldBadge()->text(), QStringLiteral("2"));
}

// A desktop window of any shape keeps the order column's controls apart,
// inside the column and with their labels whole; a portrait one stacks them.
TEST_F(HomeViewsTest, TheOrderColumnsControlsFitSideBySideOrStacked)
{
    grant({QStringLiteral("Pos_VoidItem"), QStringLiteral("Pos_CheckOut")});
    struct Case {
        QSize size;
        bool stacked;
    };
    // The shortest side is at least 600 in every case, so the wide layout stays throughout and
    // only the arrangement inside the order column changes. The portrait sizes stack the controls.
    for (const Case c : {Case{{1280, 800}, false}, Case{{1194, 834}, false}, Case{{1920, 1080}, false},
                         Case{{720, 1280}, true}, Case{{600, 900}, true}}) {
        SCOPED_TRACE(testing::Message() << c.size.width() << 'x' << c.size.height());
        resize(c.size);
        auto *screen = qobject_cast<HomeScreenWidget *>(page->body());
        ASSERT_TRUE(screen);
        OrderActionWidget *actions = screen->panel()->actions();
        EXPECT_EQ(actions->isNarrow(), c.stacked);
        const QWidget *column = screen->orderColumn();
        const QRect inside(column->mapTo(window.get(), QPoint()), column->size());
        // Maps a widget into the window's coordinates, because rectangles of widgets with
        // different parents cannot be compared directly.
        const auto box = [this](const QWidget *widget) {
            return QRect(widget->mapTo(window.get(), QPoint()), widget->size());
        };
        QList<const QWidget *> controls{actions->keypad()};
        for (const char *key : {"orders", "continue_to_payment", "void_item", "product_info", "more_function"}) {
            AppButton *button = actions->button(QString::fromLatin1(key));
            ASSERT_TRUE(button) << key;
            EXPECT_GE(button->width(), button->sizeHint().width()) << key;
            controls.append(button);
        }
        for (qsizetype i = 0; i < controls.size(); ++i) {
            EXPECT_TRUE(inside.contains(box(controls[i]))) << controls[i]->objectName().toStdString();
            // Starting at i + 1 tests each pair once and never a control against itself: the
            // keypad and five buttons make 15 pairs.
            for (qsizetype j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(box(controls[i]).intersects(box(controls[j])))
                    << controls[i]->objectName().toStdString() << " over " << controls[j]->objectName().toStdString();
        }
        // The keypad's keys keep a finger's size.
        EXPECT_GE(actions->keypad()->keyWidth(), c.stacked ? 48 : 1);
        // The height limit of 48 holds in both arrangements, while the width has to reach 48 only
        // when the controls are stacked.
        EXPECT_GE(actions->keypad()->keyHeight(), 48);

        auto *summary = screen->findChild<OrderItemSummaryWidget *>();
        ASSERT_TRUE(summary);
        for (const QLabel *label : summary->findChildren<QLabel *>())
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        auto *header = page->headerBox()->findChild<OrderHeaderWidget *>();
        ASSERT_TRUE(header);
        const QRect headerBox = box(page->headerBox());
        // The casts give the three parts one common pointer type, without which the braced list
        // could not be looped over.
        for (const QWidget *part : {static_cast<const QWidget *>(header->saleType()),
                                    static_cast<const QWidget *>(header->held()),
                                    static_cast<const QWidget *>(header->customer())})
            EXPECT_TRUE(headerBox.contains(box(part))) << part->objectName().toStdString();
        EXPECT_GE(header->saleType()->width(), header->saleType()->sizeHint().width());
    }
}

} // namespace home_views_test
} // namespace
