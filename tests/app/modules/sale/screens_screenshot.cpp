/*
 * Photographs the held orders, product selector and customer screens at several window sizes and
 * checks that their contents fit. For each shot the test shows a window with a plain label as its
 * base page, and build() seeds the data and opens the screen over it. Dialogs are coroutines that
 * stay pending while open, so their tasks are kept in a probe until TearDown() closes the
 * overlays. After the capture the visible labels and buttons are measured against the window.
 */
#include "app/modules/sale/sales_window_fixture.h"
#include "support/screenshot/screenshot_matrix.h"
#include "support/screenshot/screenshot_tool.h"
#include "support/task_probe.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"
#include "data/business/sales_order_local.h"
#include "dataservices/customer_data_service.h"
#include "global_widgets/buttons/status_widgets.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/holdorder/holdorder_controller.h"
#include "modules/sale/holdorder/holdorder_page.h"
#include "modules/sale/holdorder/widgets/hold_order_screen_widget.h"
#include "modules/sale/loyalty/customer/customer_content_widget.h"
#include "modules/sale/loyalty/customersearch/customer_search_widget.h"
#include "modules/sale/productselector/productselector_controller.h"
#include "modules/sale/productselector/widgets/product_panel_widget.h"
#include "modules/sale/productselector/widgets/product_selector_widget.h"
#include "modules/sale/productselector/widgets/selected_cart_widget.h"
#include "core/guarded_zone.h"
#include "utils/text_tables.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace screens_screenshot {

// The three selector values open the same dialog and differ in how far openSelector() takes it:
// products added, the cart opened as well, or the quantity pad.
enum class Screen { heldOrders, selector, selectorCart, selectorPad, customerSearch, customerDetail };

// Pairs the picture's settings with the screen to build, in the field order that the entries in
// shots() rely on.
struct ScreensShot {
    ScreenshotShot shot;
    Screen screen;
};

// GoogleTest finds this by its name in the type's own namespace and prints the shot's name in
// messages instead of raw bytes.
void PrintTo(const ScreensShot &shot, std::ostream *out)
{
    *out << shot.shot.name.toStdString();
}

// Turns a task without a result into one that yields true, so a single probe type can hold any of
// the dialogs. The task is taken by value and therefore lives in this coroutine's frame until it
// has finished.
QCoro::Task<bool> done(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return true;
}

class ScreensScreenshot : public SalesHomeFixture, public ::testing::WithParamInterface<ScreensShot> {
protected:
    void SetUp() override
    {
        SalesHomeFixture::SetUp();
        // Sheets must stand at their final place at once, as the checks measure positions.
        AppDialog::setSheetAnimationMs(0);
        ServiceLocator::put<SalesDialogs>(dialogs);
        ServiceLocator::put<SalesScale>(scale);
    }
    // The order matters: closing the overlays lets the pending dialogs end, the drain runs what
    // they still have to do, and only then do the probe and the window go. The services are
    // removed last, because closing code may still look them up.
    void TearDown() override
    {
        // Null if the test never got as far as creating its window.
        if (window)
            window->overlays()->closeAll();
        FakeClock::drainEvents();
        probe.reset();
        window.reset();
        FakeClock::drainEvents();
        // ScreenUnits is shared by the whole process and must not keep hold of a window that is
        // gone.
        ScreenUnits::instance()->attach(nullptr);
        ServiceLocator::remove<SalesDialogs>();
        ServiceLocator::remove<SalesScale>();
        SalesHomeFixture::TearDown();
    }

    // Stores three held orders that vary what a row has to fit: a short name, a walk-in customer
    // without a deposit, and a very long name with a larger sum. It has to run before the
    // controller fetches its list.
    void seedHeld()
    {
        QList<SalesOrderLocal> rows;
        const struct {
            const char *id, *code, *made, *customer, *maker;
            double total, paid;
        } held[] = {{"C1", "B2403050012", "2024-03-05T10:05:00Z", "Bea Hart", "Alexandra Whitfield", 12.0, 5.0},
                    {"C2", "B2403050011", "2024-03-05T10:00:00Z", "Walk-in customer", "Ann Lee", 38.5, 0.0},
                    {"C3", "B2403050009", "2024-03-05T09:30:00Z",
                     "Northside Community Kitchen and Catering Cooperative", "Ann Lee", 214.9, 100.0}};
        for (const auto &h : held)
            rows.append(SalesOrderLocal::fromDTO(SalesOrderMainDTO::fromJson(Json{
                {"clientOrderMainID", h.id}, {"orderCode", h.code}, {"deptCode", "D1"}, {"cancelFlag", 0},
                {"holdOrderFlag", 1}, {"totalFAmount", h.total}, {"eAccountedAmount", h.paid},
                {"makeTime", h.made}, {"localBillTime", h.made}, {"billDate", "2024-03-05 10:00:00"},
                {"makerName", h.maker}, {"cusName", h.customer}, {"billCode", "1220"}})));
        // The insert reports how many rows it wrote, so a row that was not stored stops here and
        // does not show up as a gap in the picture.
        ASSERT_EQ(awaitTask(dbDataProvider().addList<SalesOrderLocal>(rows)), int(rows.size()));
    }

    // All three names begin with "Be", the text searched for later, so each of them should match.
    // Only the first has an email address and a member code, which shows rows with and without
    // them.
    void seedCustomers()
    {
        storeRows<CustomerBrief>(Json::array({
            {{"clientCusID", "c-1"}, {"cusCode", "C100"}, {"cusName", "Bea Hart"}, {"identityCode", "C100"},
             {"cellTel", "0412 555 010"}, {"email", "bea.hart@example.com"}, {"memberCode", "M-0077"}},
            {{"clientCusID", "c-2"}, {"cusCode", "C101"}, {"cusName", "Beatrice Ong"}, {"identityCode", "C101"},
             {"cellTel", "0499 000 111"}},
            {{"clientCusID", "c-3"}, {"cusCode", "C102"}, {"cusName", "Bernard Kowalczyk-Delacroix"},
             {"identityCode", "C102"}, {"cellTel", "0400 123 456"}},
        }));
    }

    // Describes the offer the selector is opened for: up to 3 items at a rate of 50, under a title
    // long enough to test the header on narrow windows.
    static ProductSelectorArgs reward()
    {
        ProductSelectorArgs args;
        args.title = QStringLiteral("Breakfast deal (choose 3 at half price)");
        args.maxQuantity = 3;
        args.discountRate = 50;
        args.showAllProducts = true;
        return args;
    }

    void openSelector(Screen screen)
    {
        // The task ends only when the selector closes, so it is held in the probe and not awaited.
        probe = std::make_unique<TaskProbe<bool>>(done(ProductSelectorWidget::show(reward())));
        FakeClock::drainEvents();
        clock->advance(1);
        SalesWindowFixture::flushDatabase();
        // The dialog gives no pointer back, so it is looked up among the window's children once it
        // has been opened.
        auto *selector = window->findChild<ProductSelectorWidget *>();
        ASSERT_TRUE(selector);
        if (screen == Screen::selectorPad) {
            // Needs at least one product card. The tap is expected to open the quantity pad, and
            // the early return leaves the cart empty for this picture.
            ProductCardWidget *milk = selector->panel()->cards().front();
            QTest::mouseClick(milk, Qt::LeftButton);
            ASSERT_TRUE(SalesWindowFixture::waitUntil([&] {
                return window->findChild<QWidget *>(QStringLiteral("selectorQuantityPad")) != nullptr;
            }));
            return;
        }
        const auto controller = selector->controller();
        // A copy of the list, so adding items to the controller cannot change what the loop runs
        // over.
        const QList<MaterialInfoBrief> page = controller->productViewModel->productPageList;
        // Takes up to three products and fewer if the page holds fewer. The first asks for 2
        // pieces, and the third carries a colour so that one cart line has extra text.
        for (int i = 0; i < 3 && i < page.size(); ++i) {
            SalesProductItem item;
            item.materialInfo = page.at(i);
            item.quantity = i == 0 ? 2 : 1;
            item.unit.unitName = QStringLiteral("EA");
            if (i == 2)
                item.material.colorName = QStringLiteral("Red");
            controller->addSalesProductItem(item);
        }
        if (screen == Screen::selectorCart) {
            QTest::mouseClick(selector->cartButton(), Qt::LeftButton);
            FakeClock::drainEvents();
        }
    }

    void build(Screen screen)
    {
        switch (screen) {
        case Screen::heldOrders: {
            seedHeld();
            auto controller = std::make_shared<HoldorderController>();
            // Replaced by a coroutine that does nothing, so no print job can start while the
            // picture is made.
            controller->holdPrint = [](QString, QString) -> QCoro::Task<> { co_return; };
            // The list has to be loaded before a row can be selected.
            awaitTask(controller->fetchHoldOrdersData());
            controller->selectRow(0);
            auto *page = new HoldorderPage(controller);
            window->pages()->addWidget(page);
            // The stack already holds the base label, and QStackedWidget does not switch to a page
            // that is merely added.
            window->pages()->setCurrentWidget(page);
            heldController = controller;
            break;
        }
        case Screen::selector:
        case Screen::selectorCart:
        case Screen::selectorPad:
            openSelector(screen);
            break;
        case Screen::customerSearch: {
            seedCustomers();
            // The lambda captures nothing, so it does no harm that the closure itself is gone
            // while its coroutine is still waiting.
            probe = std::make_unique<TaskProbe<bool>>(done([]() -> QCoro::Task<> {
                (void)co_await CustomerSearchWidget::show();
            }()));
            FakeClock::drainEvents();
            auto *search = window->findChild<CustomerSearchWidget *>();
            ASSERT_TRUE(search);
            // Set before the search starts, so the search works as if offline and relies on the
            // customers stored above.
            search->controller()->isOnline = [] { return false; };
            search->searchField()->edit()->setText(QStringLiteral("Be"));
            // Setting the text fills the field for the picture; the search is then run and awaited
            // directly, so the results do not depend on any delay after typing.
            awaitTask(search->controller()->searchCustomerAsync(QStringLiteral("Be")));
            FakeClock::drainEvents();
            break;
        }
        case Screen::customerDetail: {
            CustomerItem item;
            item.customerCode = QStringLiteral("C100");
            item.customerName = QStringLiteral("Bea Hart");
            item.memberCode = QStringLiteral("M-0077");
            item.mobile = QStringLiteral("0412 555 010");
            item.email = QStringLiteral("bea.hart@example.com");
            // The customer is passed as a parameter, which a coroutine copies into its own frame.
            // A capture would live in the temporary closure and be gone before the dialog closes.
            probe = std::make_unique<TaskProbe<bool>>(done([](CustomerItem shown) -> QCoro::Task<> {
                (void)co_await CustomerContentWidget::show(std::move(shown), std::nullopt, true);
            }(item)));
            break;
        }
        }
        FakeClock::drainEvents();
    }

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<TaskProbe<bool>> probe;
    std::shared_ptr<HoldorderController> heldController;
};

TEST_P(ScreensScreenshot, TheScreenFitsItsWindow)
{
    const ScreensShot &param = GetParam();
    window = std::make_unique<MainWindow>();
    ScreenshotTool::prepare(window.get(), param.shot);
    window->pages()->addWidget(new QLabel(QStringLiteral("sales screen")));
    window->show();
    // The window has to be on screen before build(), which sends mouse clicks to some of the
    // screens.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    build(param.screen);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    const QString path = ScreenshotTool::capture(window.get(), param.shot);
    ASSERT_FALSE(path.isEmpty());
    // Compared in picture pixels: a window of 360 x 640 at a ratio of 2 has to give an image of
    // 720 x 1280.
    EXPECT_EQ(QImage(path).size(), ScreenshotTool::pictureSize(window.get(), param.shot));
    // Nothing a cashier reads or taps lies outside the window, and every
    // button is big enough for a finger.
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window.get()))
            continue;
        // Translated to window coordinates, so widgets at any depth can be compared with the
        // window's own rectangle.
        const QRect box(widget->mapTo(window.get(), QPoint()), widget->size());
        if (const auto *label = qobject_cast<const QLabel *>(widget); label && !label->text().isEmpty()) {
            const QWidget *scroller = widget->parentWidget();
            bool scrolled = false;
            // Looks through all ancestors for a scroll area. A label inside one may lie outside
            // the window, because the user can scroll to it.
            for (; scroller; scroller = scroller->parentWidget())
                if (scroller->inherits("QScrollArea"))
                    scrolled = true;
            if (!scrolled) {
                EXPECT_TRUE(window->rect().contains(box)) << qPrintable(label->text());
            }
            // Checked line by line, as a line break has no glyph of its own, and an empty line
            // passes.
            for (const QString &line : label->text().split(QLatin1Char('\n'))) {
                EXPECT_TRUE(ScreenshotTool::hasRealGlyphs(line, label->font()) || line.isEmpty())
                    << qPrintable(line);
            }
        }
        // Tool buttons and the scroll area's own container are left out of the size check.
        if (qobject_cast<const QAbstractButton *>(widget) && !widget->inherits("QToolButton")
            && widget->objectName() != QLatin1String("qt_scrollarea_hcontainer")) {
            // The shorter side counts: a button of 120 x 30 fails although it is wide.
            EXPECT_GE(qMin(box.width(), box.height()), 32) << qPrintable(widget->objectName());
        }
    }
}

// Combines six screens with five sizes, then adds single pictures for the dark theme, Chinese and
// a large window.
std::vector<ScreensShot> shots()
{
    const struct {
        Screen screen;
        const char *name;
    } screens[] = {{Screen::heldOrders, "held_orders"},       {Screen::selector, "product_selector"},
                   {Screen::selectorCart, "product_selector_cart"}, {Screen::selectorPad, "product_selector_pad"},
                   {Screen::customerSearch, "customer_search"}, {Screen::customerDetail, "customer_detail"}};
    const struct {
        QSize size;
        const char *suffix;
        const char *theme;
        const char *language;
        // Left out by the entries at normal density, so only the phone entry states a ratio.
        qreal ratio = 1;
    } sizes[] = {{{1280, 800}, "1280x800", "blue", "en"},
                 {{390, 844}, "390x844", "blue", "en"},
                 {{1194, 834}, "1194x834", "blue", "en"},
                 {{720, 1280}, "720x1280", "blue", "en"},
                 // A phone of 720 x 1280 pixels at a ratio of 2.
                 {{360, 640}, "720x1280_2x", "blue", "en", 2}};
    std::vector<ScreensShot> all = screenshotMatrix<ScreensShot>(QStringLiteral("sales"), screens, sizes);
    // One dark set and one in Chinese of the two screens of their own.
    all.push_back({{QStringLiteral("sales/held_orders_1920x1080_dark"), {1920, 1080}, QStringLiteral("dark")},
                   Screen::heldOrders});
    all.push_back({{QStringLiteral("sales/product_selector_cart_720x1280_zh"), {720, 1280}, QStringLiteral("blue"),
                    QStringLiteral("zh")},
                   Screen::selectorCart});
    all.push_back({{QStringLiteral("sales/customer_search_1920x1080"), {1920, 1080}}, Screen::customerSearch});
    all.push_back({{QStringLiteral("sales/customer_search_1920x1080_dark"), {1920, 1080}, QStringLiteral("dark")},
                   Screen::customerSearch});
    all.push_back({{QStringLiteral("sales/held_orders_1280x800_zh"), {1280, 800}, QStringLiteral("blue"),
                    QStringLiteral("zh")},
                   Screen::heldOrders});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Sales, ScreensScreenshot, ::testing::ValuesIn(shots()),
                         [](const ::testing::TestParamInfo<ScreensShot> &info) {
                             // The name is copied because remove() changes the string in place.
                             // The folder has to go, as a test name cannot contain a slash:
                             // "sales/held_orders_1920x1080_dark" becomes
                             // "held_orders_1920x1080_dark".
                             QString name = info.param.shot.name;
                             return name.remove(QStringLiteral("sales/")).toStdString();
                         });

} // namespace screens_screenshot
} // namespace
