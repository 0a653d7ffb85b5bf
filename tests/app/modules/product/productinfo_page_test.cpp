/*
 * Drives the product information page in the main window against a simulated cloud and the
 * terminal's own database file. A test opens the page by its route or from the sales screen, waits
 * until its loads have ended, and then compares labels, table models and controller state with the
 * simulator's rows and request log or with SQL on the file. Saves and refreshes run as probe
 * tasks, so that a test can answer their dialogs or look at the page while they are under way. The
 * product tables have to be pulled before a page opens, because its units and prices are read
 * locally.
 */
#include "app/modules/framework/login_area_fixture.h"

#include "core/user_notice.h"
#include "data/infrastructure/default_sync_tables.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/loading/app_loading.h"
#include "global_widgets/pull_to_refresh/pull_to_refresh.h"
#include "modules/product/productinfo/productinfo_controller.h"
#include "modules/product/productinfo/productinfo_page.h"
#include "modules/product/productinfo/widgets/product_sales_history_widget.h"
#include "modules/product/productinfo/widgets/product_simple_widget.h"
#include "data/model/sales/order_view_model.h"
#include "modules/sale/home/home_controller.h"
#include "modules/sale/home/home_page.h"
#include "modules/sale/home/order_widgets/order_item_list_widget.h"
#include "modules/sale/home/product_widgets/product_item_card.h"
#include "routes/app_routes.h"
#include "services/network_image/network_image_ssl.h"
#include "utils/number_extensions.h"
#include "support/child_process.h"

#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace productinfo_page_test {

// Serves as the product code and as the SKU code: open() passes it as both by default, which the
// price query treats as a product without variants.
const QString s_product = QStringLiteral("P000003");

// The demo's P000003 (by the piece and by the carton, with a picture) on a
// terminal of D001 whose product tables were pulled; the user may change
// prices unless a case takes the right away.
class ProductInfoPageTest : public LoginAreaFixture {
protected:
    void SetUp() override
    {
        // The base comes first: the options, the sync service and the simulator used below are its
        // own.
        LoginAreaFixture::SetUp();
        // The picture cache outlives a test, so a picture fetched by an earlier one would leave
        // the request count at 0 where 1 is expected.
        NetworkImageSSL::clearCache();
        infraOptions().authSettings.logined = true;
        infraOptions().authSettings.userCode = QStringLiteral("cashier1");
        infraOptions().authSettings.userFunctions = QStringList{QStringLiteral("Pos_ChangeProductPrice")};
        // Fills the local tables from the cloud; without these rows the price list would stay
        // empty and loaded() would run into its limit.
        const ApiResponse<int> pulled = awaitTask(m_sync->pullOnlyBasicProductData());
        ASSERT_TRUE(pulled.isSuccess()) << pulled.message.toStdString();
        // Three on hand and 2.5 available differ on purpose of the checks: the page has to show
        // 3.00 and 2.50, so swapped figures would be noticed.
        sim().admin("POST", QStringLiteral("rows/sku-stocks"),
                    Json{{"matInCode", s_product.toStdString()}, {"deptCode", "D001"}, {"onHandQuantity", 3},
                         {"availableQuantity", 2.5}});
    }

    // Undoes the sign-in while the base's objects still stand. The reset leaves the user's
    // functions without a value, which is not the same as the empty list used to take the right
    // away.
    void TearDown() override
    {
        infraOptions().authSettings.logined = false;
        infraOptions().authSettings.userFunctions.reset();
        LoginAreaFixture::TearDown();
    }

    // Counts the entries of the simulator's request log whose path is exactly this one. It is a
    // running total, so a test that cares about one step takes the count before it and compares
    // afterwards.
    qsizetype requests(const QString &path) const
    {
        qsizetype count = 0;
        for (const Json &entry : CloudSimProcess::instance().admin("GET", QStringLiteral("requests")))
            if (PosJson::toQString(entry.at("path")) == path)
                ++count;
        return count;
    }

    // The page once its three loads have ended.
    ProductInfoPage *open(const QString &matInCode = s_product, const QString &materialCode = s_product)
    {
        // The push's task lasts as long as the page is up, so its probe is kept in a member and
        // not in a local that would end with this call.
        m_opened = std::make_unique<TaskProbe<std::optional<NoResult>>>(
            navigator()->push(AppRoutes::productinfo, ProductInfoArgs{matInCode, materialCode}));
        return loaded();
    }

    // A page index above 1 tells that the first history page has come, since the index then points
    // at the next one; the other conditions cover the prices and the details. ASSERT cannot be
    // used in a function that returns a value, so a timeout is recorded by EXPECT and callers
    // check the pointer, which is null when another page is on top.
    ProductInfoPage *loaded()
    {
        EXPECT_TRUE(spinUntil([this] {
            auto *page = qobject_cast<ProductInfoPage *>(navigator()->currentPage());
            const auto products = ServiceLocator::find<ProductInfoController>();
            return page && products && !products->state.unitPriceList.value().isEmpty() &&
                   !products->pages().loading() && products->state.pageIndex.value() > 1 &&
                   products->state.materialSkuInfo.value().matInCode;
        }));
        return qobject_cast<ProductInfoPage *>(navigator()->currentPage());
    }

    // The sales screen of the shop's store room, its product buttons shown.
    void showSales()
    {
        // The store room is set before the tabs open, so the sales screen starts with it.
        m_config->warehouseCode = QStringLiteral("WH-D001");
        m_config->warehouseName = QStringLiteral("City store room");
        m_window->show();
        navigator()->offAll(AppRoutes::tabs);
        ASSERT_TRUE(spinUntil([this] { return card() != nullptr; }));
        // A new day asks for the opening cash first; that is not what is
        // tried here, so it is dismissed (its sale waits until it ends).
        OverlayEntry *opening = nullptr;
        // The wait also stores the entry it found, which is then finished below. Both the overlay
        // and the dialog in it are checked, as another overlay could be on top for a while.
        ASSERT_TRUE(spinUntil([&] {
            opening = m_window->overlays()->topmost();
            return opening && opening->findChild<QWidget *>(QStringLiteral("CashDeclarationOpeningDialog"));
        }));
        opening->finish();
        FakeClock::drainEvents();
    }

    // The shown button of the product, or of any product without a code.
    ProductItemCard *card(const QString &materialCode = {}) const
    {
        // Takes the first visible match in the order of the child list. Hidden buttons are passed
        // over because a mouse event sent to one would not be what a cashier can do.
        for (ProductItemCard *each : m_window->findChildren<ProductItemCard *>())
            if (each->isVisible() && each->product() && each->product()->materialCode &&
                (materialCode.isEmpty() || each->product()->materialCode == materialCode))
                return each;
        return nullptr;
    }

    // Holds the button as long as a long press takes.
    void hold(ProductItemCard *button)
    {
        ASSERT_NE(button, nullptr);
        // The fake clock is moved between press and release, so the long press fires without real
        // waiting; without the step the two events would make a plain tap.
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
        m_clock->advance(ProductItemCard::longPressMs);
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    }

    // The product's page opened from the sales screen by holding its button.
    ProductInfoPage *openByHolding()
    {
        // The sales screen pushes the page itself here, so m_opened stays empty and close() is not
        // needed to end it.
        showSales();
        hold(card(s_product));
        return loaded();
    }

    // The page is popped and the events run before the probe is dropped, so the push's task can
    // finish while its probe still exists.
    void close()
    {
        navigator()->back();
        FakeClock::drainEvents();
        m_opened.reset();
    }

    // Looked up afresh on each call, since every opened page may bring its own controller. The
    // result can be null before a page has one, which the waits check for.
    static std::shared_ptr<ProductInfoController> controller() { return ServiceLocator::find<ProductInfoController>(); }

    // Searches the whole tree below the root, not just its direct children, and gives null when no
    // widget has both the name and the type.
    template<typename T = QWidget> static T *child(const QWidget *root, const char *name)
    {
        return root->findChild<T *>(QString::fromLatin1(name));
    }

    static QString text(const QWidget *root, const char *name)
    {
        const auto *label = child<QLabel>(root, name);
        return label ? label->text() : QStringLiteral("<none>");
    }

    // The stored sales and wholesale price of a unit of the product for a
    // department ("" for all of them).
    std::pair<double, double> localPrice(const char *unitCode, const char *dept) const
    {
        // IFNULL lets a row whose department is null match the empty department, so rows for all
        // departments are found however they were stored.
        const Json rows = sqliteCli(dbFile(), QStringLiteral("SELECT consultSalePrice, wholeSalePrice FROM "
                                                             "gy_materialunit_price WHERE materialCode = '%1' AND "
                                                             "unitCode = '%2' AND IFNULL(deptCode, '') = '%3'")
                                                  .arg(s_product, QLatin1String(unitCode), QLatin1String(dept)));
        // Anything but exactly one row gives -1 for both prices. Tests use this as the sign that
        // no row was written, as no real price here is negative.
        if (rows.size() != 1)
            return {-1, -1};
        return {rows[0].at("consultSalePrice").get<double>(), rows[0].at("wholeSalePrice").get<double>()};
    }

    // Finds a unit by the name in column 0, so tests do not depend on the order of the units; -1
    // when it is not there. The row found also serves as the index into the controller's
    // unitPriceList.
    static int rowOf(const ProductSimpleWidget *product, const QString &unitName)
    {
        for (int row = 0; row < product->priceModel()->rowCount(); ++row)
            if (product->priceModel()->index(row, 0).data().toString() == unitName)
                return row;
        return -1;
    }

    // Gives the text as displayed: column 1 is the sales price and column 2 the wholesale price.
    static QString cell(const ProductSimpleWidget *product, int row, int column)
    {
        return product->priceModel()->index(row, column).data().toString();
    }

    // isVisible() is true only when the window is shown too, so a test has to show the window
    // before it presses anything. isVisibleTo(page), used in many checks, does not need that.
    void press(QWidget *button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        FakeClock::drainEvents();
    }

    static void type(QWidget *input, const QString &text)
    {
        // The cast also gives null for a null input, so a price cell that is not being edited
        // fails at the next line.
        auto *edit = qobject_cast<QLineEdit *>(input);
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit, Qt::LeftButton);
        // The tap selected the whole price, so typing replaces it.
        ASSERT_EQ(edit->selectedText(), edit->text());
        // Typing an empty text would send no key and leave the price as it was; Backspace deletes
        // the selected text instead.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }

    // The running push of a page opened by open(); empty when the sales screen opened the page.
    std::unique_ptr<TaskProbe<std::optional<NoResult>>> m_opened;
};

// Checks where each figure comes from: name, tax and stock from the cloud, units and prices from
// the local table. A second opening then shows that the picture comes out of the cache.
TEST_F(ProductInfoPageTest, TheCloudGivesDetailsStockAndPictureAndTheTerminalItsPrices)
{
    m_window->show();
    ProductInfoPage *page = open();
    ASSERT_TRUE(page);
    const ProductSimpleWidget *product = page->product();
    // The expected name is read from the simulator's rows. It must not be empty, or an empty label
    // would pass as equal to it.
    QString name;
    for (const Json &row : sim().admin("GET", QStringLiteral("rows/material-infos")))
        if (row.at("materialCode") == s_product.toStdString())
            name = PosJson::toQString(row.at("materialName"));
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(text(product, "materialName"), name);
    EXPECT_EQ(text(product, "identityCode"), s_product);
    EXPECT_FALSE(child(product, "colour")->isVisibleTo(page));
    EXPECT_EQ(text(product, "defaultUnit"), "Default Unit: Each");
    EXPECT_EQ(text(product, "taxLine"), "Tax Include");
    EXPECT_EQ(text(product, "taxRate"), "Tax Rate: 10.00%");
    EXPECT_EQ(text(product, "onHand_qy"), "3.00");
    EXPECT_EQ(text(product, "available_qty"), "2.50");
    // The posted stock row has neither of these two figures. Unavailable is not worked out as 3 -
    // 2.5 = 0.5 but shown as 0.00.
    EXPECT_EQ(text(product, "unavailable_qty"), "0.00");
    EXPECT_EQ(text(product, "committed_qty"), "0.00");

    // The units and prices are the local table's.
    ASSERT_EQ(product->priceModel()->rowCount(), 2);
    const int each = rowOf(product, QStringLiteral("Each"));
    const int carton = rowOf(product, QStringLiteral("Carton"));
    ASSERT_GE(each, 0);
    ASSERT_GE(carton, 0);
    // No price has been saved for D001 yet, so the rows that hold for all departments are the ones
    // to compare with.
    const auto [sales, wholesale] = localPrice("EA", "");
    EXPECT_EQ(cell(product, each, 1), DoubleDisplay::toPrecisionString(sales));
    EXPECT_EQ(cell(product, each, 2), DoubleDisplay::toPrecisionString(wholesale));
    EXPECT_EQ(cell(product, carton, 1), DoubleDisplay::toPrecisionString(localPrice("CTN", "").first));
    EXPECT_EQ(product->priceModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Sales Price");

    // The picture is fetched once per process.
    const QString picture = QStringLiteral("/files/products/P000003.png");
    ASSERT_TRUE(spinUntil([product] { return product->picture()->hasPicture(); }));
    EXPECT_EQ(requests(picture), 1);
    close();
    page = open();
    ASSERT_TRUE(page);
    // Checked without a wait: a cached picture has to be there by the time the page has loaded,
    // and the request count stays at 1.
    EXPECT_TRUE(page->product()->picture()->hasPicture());
    EXPECT_EQ(requests(picture), 1);
}

// A long name stops at three lines, cut short with dots; a colour shows as
// its chip, and a short name stays whole.
TEST_F(ProductInfoPageTest, TheNameTakesAtMostThreeLinesAndTheColourItsChip)
{
    m_window->show();
    ProductInfoPage *page = open();
    ASSERT_TRUE(page);
    const ProductSimpleWidget *product = page->product();
    // A changed copy of the details is put back into the state as a whole, and the page follows
    // it. No request is involved, so the simulator's product keeps its name.
    MaterialSkuInfoDTO sku = controller()->state.materialSkuInfo.value();
    const QString longName = QStringLiteral("Extra virgin olive oil, cold pressed, first harvest, "
                                            "unfiltered, in the dark glass bottle of one litre");
    sku.materialName = longName;
    sku.colorName = QStringLiteral("Green");
    controller()->state.materialSkuInfo = sku;
    FakeClock::drainEvents();
    // The label's text holds the line breaks itself, so splitting it gives the lines as they are
    // shown.
    const QStringList lines = text(product, "materialName").split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    // Measured with the label's own font, as a width from another font would say nothing about the
    // fit. The cut line has to stay within 166 with its dots included.
    const QFontMetrics metrics(child(product, "materialName")->font());
    for (const QString &line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), 166) << line.toStdString();
    EXPECT_EQ(text(product, "colour"), "Green");
    EXPECT_TRUE(child(product, "colour")->isVisibleTo(page));

    // The same copy goes through the state again, which shows that the dots and the chip disappear
    // once they are no longer needed.
    sku.materialName = QStringLiteral("Olive oil");
    sku.colorName = QString();
    controller()->state.materialSkuInfo = sku;
    FakeClock::drainEvents();
    EXPECT_EQ(text(product, "materialName"), "Olive oil");
    EXPECT_FALSE(child(product, "colour")->isVisibleTo(page));
}

// The sales screen as the cashier sees it: holding a product's button opens
// the real page for the variant on it, and going back returns to the sale.
TEST_F(ProductInfoPageTest, HoldingAProductOnTheSalesScreenOpensItsInformation)
{
    showSales();
    ProductItemCard *held = card();
    ASSERT_NE(held, nullptr);
    // Copied by value, so the checks after the change of page do not read through the button.
    const MaterialInfoBrief product = *held->product();
    hold(held);
    // Waits for the details and the prices but not for the history, so it ends earlier than
    // loaded() may.
    ASSERT_TRUE(spinUntil([this] {
        auto *page = qobject_cast<ProductInfoPage *>(navigator()->currentPage());
        const auto products = controller();
        return page && products && products->state.materialSkuInfo.value().matInCode &&
               !products->state.unitPriceList.value().isEmpty();
    }));
    EXPECT_EQ(controller()->state.materialSkuInfo.value().materialCode, product.materialCode);
    auto *page = qobject_cast<ProductInfoPage *>(navigator()->currentPage());
    EXPECT_EQ(text(page->product(), "identityCode"), product.identityCode.value_or(QString()));
    for (const MaterialUnitPriceBrief &price : controller()->state.unitPriceList.value())
        EXPECT_EQ(price.materialCode, product.materialCode);
    EXPECT_EQ(navigator()->routeNames(), (QStringList{QStringLiteral("/tabs"), QStringLiteral("/productinfo")}));
    navigator()->back();
    FakeClock::drainEvents();
    EXPECT_EQ(navigator()->routeNames(), QStringList{QStringLiteral("/tabs")});

    // Every page cleared while the product's is up (as a lock does): the
    // sales screen that opened it is gone when its page ends.
    hold(card());
    ASSERT_TRUE(spinUntil([this] { return qobject_cast<ProductInfoPage *>(navigator()->currentPage()) != nullptr; }));
    // Clears the stack instead of going back, so both the product's page and the sales screen
    // below it end.
    navigator()->offAll(AppRoutes::productsku);
    FakeClock::drainEvents();
    // A hidden HomePage would still be found, so null tells that it has really left the window's
    // object tree.
    ASSERT_TRUE(spinUntil([this] { return m_window->findChild<HomePage *>() == nullptr; }));
    EXPECT_EQ(navigator()->routeNames(), QStringList{QStringLiteral("/productsku")});
}

// A tap puts the product on the sale; "Product Info" under the cart opens
// the page of the selected line's product.
TEST_F(ProductInfoPageTest, TheProductInfoButtonOpensTheSelectedCartLinesProduct)
{
    // A sale needs the shop's department and store room.
    ASSERT_TRUE(awaitTask(m_sync->pullDefaultBasicData()).isSuccess());
    showSales();
    // One sold by the piece only, so the tap asks for no unit.
    const QString milk = QStringLiteral("P000001");
    ProductItemCard *tapped = card(milk);
    ASSERT_NE(tapped, nullptr);
    // The tap waits until the loading sign is gone, so that it lands on the button and not on what
    // covers it.
    ASSERT_TRUE(spinUntil([] { return !AppLoading::isShowing(); }));
    QTest::mouseClick(tapped, Qt::LeftButton, {}, tapped->rect().center());
    FakeClock::drainEvents();
    auto *sales = m_window->findChild<HomePage *>();
    ASSERT_NE(sales, nullptr);
    HomeController *home = sales->controller();
    ASSERT_NE(home, nullptr);
    // The line is there once the sale has taken it whole (its prices too).
    ASSERT_TRUE(spinUntil([&] {
        // One line in the list is not enough: the free mutex and the missing loading sign tell
        // that adding the product has ended and not just begun.
        return home->orderModel->showOrderItemList().size() == 1 && !home->orderMutex.isLocked() &&
               !AppLoading::isShowing();
    }));
    // The cashier taps the line's name to select it.
    auto *cart = m_window->findChild<OrderItemListWidget *>();
    ASSERT_NE(cart, nullptr);
    // An item view gets its mouse events through the viewport, so the click goes there, at the
    // middle of the name's box in row 0.
    QTest::mouseClick(cart->listView()->viewport(), Qt::LeftButton, {}, cart->cellsOf(0).nameBox.center());
    FakeClock::drainEvents();
    ASSERT_EQ(home->orderModel->orderItemSelectedIndex.value(), 0);
    auto *button = m_window->findChild<AppButton *>(QStringLiteral("product_info"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    // The button on the sales screen pushes the page, so there is no probe to set and waiting with
    // loaded() is enough.
    ProductInfoPage *page = loaded();
    ASSERT_TRUE(page);
    EXPECT_EQ(controller()->state.materialSkuInfo.value().matInCode, milk);
    EXPECT_EQ(text(page->product(), "identityCode"), milk);
    for (const MaterialUnitPriceBrief &price : controller()->state.unitPriceList.value())
        EXPECT_EQ(price.materialCode, milk);
    EXPECT_EQ(navigator()->routeNames(), (QStringList{QStringLiteral("/tabs"), QStringLiteral("/productinfo")}));
    navigator()->back();
    FakeClock::drainEvents();
    // The sale keeps its line.
    EXPECT_EQ(home->orderModel->showOrderItemList().size(), 1);
}

// In each case the card must end up without a picture and with its "No Image" text, whether or not
// the address was worth a request.
TEST_F(ProductInfoPageTest, ThePictureCardShowsNoImageForAnEmptyABrokenOrANonWebAddress)
{
    // "asked" marks a case whose request has to reach the server before the card is judged;
    // otherwise the check could pass before any answer was possible.
    struct Case {
        const char *name;
        QString address;
        bool asked;
    };
    const Case cases[] = {
        {"an empty address", QString(), false},
        {"a file on the terminal", QStringLiteral("file:///etc/hostname"), false},
        {"a picture the server does not have", sim().baseUrl() + QStringLiteral("/files/products/none/x.png"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new card for each case, so no state is carried over from the address before.
        ProductPictureCard card;
        const qsizetype before = requests(QStringLiteral("/files/products/none/x.png"));
        card.showAddress(c.address);
        if (c.asked) {
            ASSERT_TRUE(spinUntil([&] { return requests(QStringLiteral("/files/products/none/x.png")) > before; }));
        }
        // For an address that is not asked there is no event to wait for, so the loop is turned a
        // number of times to let a late change show itself.
        for (int turn = 0; turn < 20; ++turn)
            FakeClock::drainEvents();
        EXPECT_FALSE(card.hasPicture());
        EXPECT_EQ(card.text(), "No Image");
    }
}

// Tries the controller alone, without a page: how the two codes of the route become the price
// query and the price change, and what happens to the details when the SKU code is missing.
TEST_F(ProductInfoPageTest, TheQueriesCarryTheCodesTheRouteGave)
{
    // The last two fields are what the query must carry; nullopt means that it does not narrow by
    // that code. P1-R with P1 gives product P1 and variant P1-R, while P1 with P1 gives no
    // variant, as equal codes mean there is none.
    struct Case {
        const char *name;
        QString matInCode;
        QString materialCode;
        std::optional<QString> priceMaterial;
        std::optional<QString> priceVariant;
    };
    const Case cases[] = {
        {"a product without variants", "P1", "P1", "P1", std::nullopt},
        {"a variant", "P1-R", "P1", "P1", "P1-R"},
        {"no SKU code", "", "P1", "P1", std::nullopt},
        // The change then names the product by the code the prices were asked by.
        {"no product code", "P1-R", "", "P1-R", "P1-R"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProductInfoController products;
        products.setArguments(ProductInfoArgs{c.matInCode, c.materialCode});
        const MaterialSkuUnitPriceQuery query = products.priceQuery();
        EXPECT_EQ(query.deptCode, "D001");
        EXPECT_EQ(query.materialCode, c.priceMaterial);
        EXPECT_EQ(query.matInCode, c.priceVariant);
        EXPECT_EQ(products.priceChange().materialCode, c.priceMaterial);
    }

    // Without a SKU code no details are asked and nothing is shown.
    ProductInfoController products;
    products.setArguments(ProductInfoArgs{QString(), s_product});
    const qsizetype before = requests(QStringLiteral("/api/data/material-sku/") + s_product);
    // The controller is handed over as a parameter and not captured: a coroutine keeps its
    // parameters in its own frame, while captures live in the lambda object, which is gone at the
    // end of this statement.
    TaskProbe<bool> details([](ProductInfoController *c) -> QCoro::Task<bool> {
        co_await c->fetchMaterialSKUInfo();
        co_return true;
    }(&products));
    // An empty list means that the fetch ended without a dialog, and the unchanged count that it
    // ended without a request.
    EXPECT_TRUE(answerDialogs(details).isEmpty());
    EXPECT_EQ(requests(QStringLiteral("/api/data/material-sku/") + s_product), before);
    // With no details loaded the title falls back to "Tax Exclude", while the loaded demo product
    // shows "Tax Include".
    EXPECT_EQ(products.getIncludeGstTitle(), "Tax Exclude");
}

// Follows one price through the whole way: typed into the cell, held in the state, sent to the
// cloud, written to the local table, shown with two places, and pulled by another terminal.
TEST_F(ProductInfoPageTest, AnEntryOfTwelveFiftyIsSavedToTheCloudAndTheTableAndShownTwoPlaces)
{
    m_window->show();
    ProductInfoPage *page = open();
    ASSERT_TRUE(page);
    ProductSimpleWidget *product = page->product();
    const int each = rowOf(product, QStringLiteral("Each"));
    ASSERT_GE(each, 0);
    // Kept so that the wholesale price can be typed back after the trial entries.
    const QString wholesaleBefore = cell(product, each, 2);
    // A price has an input only while editing is on. The same two checks return after the save to
    // show that editing has been closed again.
    EXPECT_EQ(product->priceInput(each, 1), nullptr);
    EXPECT_FALSE(product->priceModel()->flags(product->priceModel()->index(each, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(child(product, "save")->isVisibleTo(page));
    press(child(product, "modify"));
    EXPECT_FALSE(child(product, "modify")->isVisibleTo(page));
    EXPECT_TRUE(child(product, "cancel")->isVisibleTo(page));
    // Opening the editing selects no price; a tap selects its own alone.
    const QList<QLineEdit *> inputs = product->findChildren<QLineEdit *>();
    // Two units with a sales and a wholesale price each make four inputs.
    ASSERT_EQ(inputs.size(), 4);
    for (const QLineEdit *input : inputs)
        EXPECT_FALSE(input->hasSelectedText() || input->hasFocus()) << input->objectName().toStdString();
    // The second tap has to take the selection away from the first input; with two selections
    // left, the cashier could not tell which price the typing replaces.
    QTest::mouseClick(inputs[0], Qt::LeftButton);
    QTest::mouseClick(inputs[1], Qt::LeftButton);
    for (const QLineEdit *input : inputs)
        EXPECT_EQ(input->hasSelectedText(), input == inputs[1]) << input->objectName().toStdString();

    // A negative entry and a non-number keep the last valid price; an
    // empty one is 0.
    type(product->priceInput(each, 2), QStringLiteral("-3"));
    // The stored price is the last valid one here, since nothing valid has been typed yet.
    EXPECT_EQ(controller()->state.unitPriceList.value().at(each).wholeSalePrice,
              localPrice("EA", "").second);
    type(product->priceInput(each, 2), QStringLiteral("abc"));
    EXPECT_EQ(controller()->state.unitPriceList.value().at(each).wholeSalePrice,
              localPrice("EA", "").second);
    type(product->priceInput(each, 2), QString());
    EXPECT_EQ(controller()->state.unitPriceList.value().at(each).wholeSalePrice, 0.0);
    // Puts back the wholesale price that the empty entry had set to 0, so the sales price is the
    // one change that gets saved.
    type(product->priceInput(each, 2), wholesaleBefore);
    type(product->priceInput(each, 1), QStringLiteral("12.5"));
    EXPECT_EQ(controller()->state.unitPriceList.value().at(each).consultSalePrice, 12.5);

    EXPECT_TRUE(child(product, "save")->isVisibleTo(page));
    // The save is started directly, so the probe can follow it to its end. The continuation turns
    // a task without a result into one with a bool, which is what the probe holds.
    TaskProbe<bool> saved(controller()->savePriceCommit().then([] { return true; }));
    EXPECT_EQ(answerDialogs(saved), QStringList{"Save Success"});
    EXPECT_FALSE(controller()->state.isEditing.value());
    EXPECT_FALSE(AppLoading::isShowing());

    // Every row went out, the purchase price unset, under the user's code.
    const QList<Json> sent = [&] {
        // Picks the bodies of the price changes out of the whole request log; the body is stored
        // there as text and has to be parsed again.
        QList<Json> bodies;
        for (const Json &entry : sim().admin("GET", QStringLiteral("requests")))
            if (PosJson::toQString(entry.at("path")) == QLatin1String("/api/pub/material-price-change"))
                bodies.append(PosJson::parse(PosJson::toQString(entry.at("body"))));
        return bodies;
    }();
    // One request carries both units, although just one price was changed.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].at("items").size(), 2u);
    EXPECT_EQ(sent[0].at("operateUserCode"), "cashier1");
    EXPECT_EQ(sent[0].at("materialCode"), s_product.toStdString());

    // The local table and the simulator hold 12.50 for the department.
    EXPECT_EQ(localPrice("EA", "D001").first, 12.5);
    // Stays -1 when no row matches. The lookups use a default value because a row may lack one of
    // the keys, a department for example.
    double cloudPrice = -1;
    for (const Json &row : sim().admin("GET", QStringLiteral("rows/material-unit-prices")))
        if (row.value("materialCode", Json()) == s_product.toStdString() && row.value("deptCode", Json()) == "D001" &&
            row.value("unitCode", Json()) == "EA")
            cloudPrice = row.at("consultSalePrice").get<double>();
    EXPECT_EQ(cloudPrice, 12.5);
    EXPECT_EQ(cell(product, each, 1), "12.50");
    EXPECT_EQ(product->priceInput(each, 1), nullptr);
    EXPECT_FALSE(product->priceModel()->flags(product->priceModel()->index(each, 1)) & Qt::ItemIsEditable);

    // A second terminal of the shop, in a process and a data folder of its
    // own, pulls the products and reads the new price.
    const QString second = path(QStringLiteral("second/tesvar2/Database/tesvar2.db"));
    QProcess terminal;
    // Tied to the test program before it starts, so the process does not outlive a test that stops
    // early.
    endWithTestProgram(terminal);
    terminal.setProgram(QStringLiteral(POS_PUSH_DRIVER));
    // The same shop and merchant but another machine, database file and folder, so the new price
    // can reach it through the cloud alone.
    terminal.setArguments({"--pull-products", "--db", second, "--cloud", sim().baseUrl(), "--merchant", sim().merchant(),
                           "--dept", "D001", "--machine", "M2", "--folder", path(QStringLiteral("second/folder")),
                           "--tables", DefaultSyncTables::pull().join(u',')});
    // Errors go straight to the test's own error output; the standard output stays apart, as it is
    // read and checked below.
    terminal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    terminal.start();
    ASSERT_TRUE(terminal.waitForStarted(-1));
    // QProcess learns of the end through the event loop, so the loop is kept running here; the
    // exit code has a meaning only after that.
    ASSERT_TRUE(spinUntil([&] { return terminal.state() == QProcess::NotRunning; }, 120000));
    const QString output = QString::fromUtf8(terminal.readAllStandardOutput());
    ASSERT_EQ(terminal.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.startsWith(QStringLiteral("pulled "))) << output.toStdString();
    const Json prices = sqliteCli(second, QStringLiteral("SELECT consultSalePrice FROM gy_materialunit_price WHERE "
                                                         "materialCode = '%1' AND unitCode = 'EA' AND deptCode = 'D001'")
                                              .arg(s_product));
    ASSERT_EQ(prices.size(), 1u) << output.toStdString();
    EXPECT_EQ(prices[0].at("consultSalePrice").get<double>(), 12.5);
}

// A refusal by the cloud must change nothing on the terminal: the entry stays open for another
// try, and cancelling goes back to what the table holds.
TEST_F(ProductInfoPageTest, ARefusedSaveKeepsEditingAndCancelBringsBackTheStoredPrices)
{
    m_window->show();
    ProductInfoPage *page = open();
    ASSERT_TRUE(page);
    ProductSimpleWidget *product = page->product();
    const int each = rowOf(product, QStringLiteral("Each"));
    const QString stored = cell(product, each, 1);
    press(child(product, "modify"));
    type(product->priceInput(each, 1), QStringLiteral("99"));
    // The fault's path is given without the leading /api/ that the request log shows for the same
    // address.
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"method", "POST"}, {"path", "pub/material-price-change"}, {"effect", "refusal"},
                     {"message", "Prices are locked"}});
    TaskProbe<bool> saved(controller()->savePriceCommit().then([] { return true; }));
    EXPECT_EQ(answerDialogs(saved), QStringList{"Prices are locked"});
    EXPECT_TRUE(controller()->state.isEditing.value());
    EXPECT_FALSE(AppLoading::isShowing());
    ASSERT_NE(product->priceInput(each, 1), nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit *>(product->priceInput(each, 1))->text(), "99");
    // -1 means that there is no row for D001, so the refused price was not written to the local
    // table.
    EXPECT_EQ(localPrice("EA", "D001").first, -1);

    press(child(product, "cancel"));
    // Waited for and not read at once, as the stored price may come back after some turns of the
    // event loop.
    ASSERT_TRUE(spinUntil([&] { return cell(product, each, 1) == stored; }));
    EXPECT_FALSE(controller()->state.isEditing.value());
    EXPECT_TRUE(child(product, "modify")->isVisibleTo(page));
}

// The right is checked twice: the page leaves out its buttons, and the controller refuses a save
// that is started without them.
TEST_F(ProductInfoPageTest, WithoutTheRightThereAreNoButtonsAndASaveIsRefused)
{
    // Taken away before the page opens, as the page decides on its button row from it. The list is
    // set but empty.
    infraOptions().authSettings.userFunctions = QStringList();
    QStringList notices;
    // Sends the notices into a local list, which makes their text checkable. The function refers
    // to that list, so it is unbound again below, before the list goes out of scope.
    UserNotice::bind([&notices](QString message) -> QCoro::Task<> {
        notices << message;
        co_return;
    });
    ProductInfoPage *page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->product()->buttonRow(), nullptr);
    TaskProbe<bool> saved(controller()->savePriceCommit().then([] { return true; }));
    EXPECT_TRUE(answerDialogs(saved).isEmpty());
    UserNotice::bind({});
    EXPECT_EQ(notices, QStringList{"You don't have permission to perform this action."});
    // The refusal comes before any request: the log has no price change at all.
    EXPECT_EQ(requests(QStringLiteral("/api/pub/material-price-change")), 0);
}

// 45 invoiced sales of the product, newest first, in pages of 20.
TEST_F(ProductInfoPageTest, TheHistoryPagesOnceEachAndEndsAtAShortPageAndPullingRestarts)
{
    Json bills = Json::array();
    // The bills give pages of 20, 20 and 5. The day is 1 + i % 28, so it stays within 01 to 28 and
    // is valid in January: bill 1 falls on the 2nd, bill 28 on the 1st and bill 45 on the 18th.
    for (int i = 1; i <= 45; ++i)
        bills.push_back(Json{{"clientArNeedMainID", QStringLiteral("H%1").arg(i).toStdString()},
                             {"needBillCode", QStringLiteral("INV%1").arg(i, 3, 10, QLatin1Char('0')).toStdString()},
                             {"deptCode", "D001"},
                             {"needType", 1},
                             {"billDate", QStringLiteral("2026-01-%1T10:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')).toStdString()},
                             {"cusName", "Walk-in"},
                             {"items", Json::array({Json{{"matInCode", s_product.toStdString()},
                                                         {"quantity", i},
                                                         {"billPrice", 4.5},
                                                         {"unitName", "Each"}}})}});
    sim().admin("POST", QStringLiteral("rows/ar-needs"), bills);
    const QString pager = QStringLiteral("/api/data/material/sales-invoices/query-pager");

    // Opened from the sales screen after the bills are in place, so the first history page already
    // holds them.
    ProductInfoPage *page = openByHolding();
    ASSERT_TRUE(page);
    ProductSalesHistoryWidget *history = page->history();
    EXPECT_EQ(history->model()->rowCount(), 20);
    EXPECT_EQ(requests(pager), 1);
    const QModelIndex first = history->model()->index(0, 0);
    EXPECT_TRUE(first.data().toString().startsWith("INV"));
    EXPECT_EQ(history->model()->index(0, 4).data().toString(), NumberDisplay::toMoneyString(4.5));
    EXPECT_EQ(history->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Order No.");

    // A height too small for 20 rows gives the scroll bar a range; without one there would be no
    // end to scroll to.
    history->table()->resize(700, 300);
    FakeClock::drainEvents();
    QScrollBar *bar = history->table()->verticalScrollBar();
    const auto controllerNow = controller();
    QWidget *footer = history->loadingFooter();
    EXPECT_FALSE(footer->isVisibleTo(page));
    for (const int expected : {40, 45}) {
        ASSERT_GT(bar->maximum(), 0);
        // Two ends signalled while the page is on its way ask once; the
        // footer says so under the rows until it has come.
        bar->setValue(bar->maximum());
        // Setting the bar to the value it already has signals nothing, so it is moved one step off
        // the end and back to reach the end a second time.
        bar->setValue(bar->maximum() - 1);
        bar->setValue(bar->maximum());
        EXPECT_TRUE(footer->isVisibleTo(page));
        EXPECT_EQ(text(footer, "loadingText"), "Loading...");
        // Waits for the rows and for the end of loading, since the next round would ask for
        // nothing while a page is still on its way.
        ASSERT_TRUE(spinUntil([&] { return history->model()->rowCount() == expected && !controllerNow->pages().loading(); }));
        EXPECT_FALSE(footer->isVisibleTo(page));
    }
    // The first page and two more make 3, so the doubled signals cost no extra request. The last
    // page had 5 rows instead of 20, which ends the history.
    EXPECT_EQ(requests(pager), 3);
    EXPECT_TRUE(controllerNow->pages().ended());
    // Once the history has ended, reaching the bottom again must not ask for a fourth page.
    bar->setValue(0);
    bar->setValue(bar->maximum());
    FakeClock::drainEvents();
    EXPECT_EQ(requests(pager), 3);

    // The widget is passed as a parameter, so it lives in the coroutine's frame and is still there
    // after the lambda is gone.
    TaskProbe<bool> refreshed([](PullToRefresh *pull) -> QCoro::Task<bool> {
        co_await pull->refresh();
        co_return true;
    }(history->pull()));
    // The pull's own indicator turns, not the footer.
    EXPECT_TRUE(history->pull()->isRefreshing());
    EXPECT_FALSE(footer->isVisibleTo(page));
    ASSERT_TRUE(spinUntil([&] { return refreshed.done(); }));
    // Down from 45 to 20: the refresh replaces the list by the first page and does not add to it.
    // The index is 2 again, ready for the next page.
    EXPECT_EQ(history->model()->rowCount(), 20);
    EXPECT_EQ(controllerNow->state.pageIndex.value(), 2);
    EXPECT_EQ(requests(pager), 4);
}

// The counterpart of the short page: when the number of bills is a full page exactly, the end
// shows itself only by an empty answer.
TEST_F(ProductInfoPageTest, AnEmptyPageEndsTheHistoryAndAnAnswerWithoutRecordsShowsItsMessage)
{
    Json bills = Json::array();
    // Exactly 20 bills fill the first page, so the controller cannot tell yet that there are no
    // more.
    for (int i = 1; i <= 20; ++i)
        bills.push_back(Json{{"clientArNeedMainID", QStringLiteral("E%1").arg(i).toStdString()},
                             {"needBillCode", QStringLiteral("INV%1").arg(i).toStdString()},
                             {"deptCode", "D001"},
                             {"needType", 1},
                             {"billDate", "2026-01-05T10:00:00"},
                             {"items", Json::array({Json{{"matInCode", s_product.toStdString()}, {"quantity", 1}}})}});
    sim().admin("POST", QStringLiteral("rows/ar-needs"), bills);
    ProductInfoPage *page = openByHolding();
    ASSERT_TRUE(page);
    const auto products = controller();
    EXPECT_EQ(products->state.salesHistoryList.value().size(), 20);
    TaskProbe<bool> more(products->loadMore().then([] { return true; }));
    EXPECT_TRUE(answerDialogs(more).isEmpty());
    EXPECT_TRUE(products->pages().ended());
    // The index moves on even for an empty page, from 2 to 3, while the list keeps its 20 rows.
    EXPECT_EQ(products->state.pageIndex.value(), 3);
    EXPECT_EQ(products->state.salesHistoryList.value().size(), 20);

    // Makes the simulator answer the history query without its data, which is a different case
    // from an empty list of records.
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"method", "POST"}, {"path", "data/material/sales-invoices/query-pager"}, {"effect", "withoutData"}});
    TaskProbe<bool> refreshed(products->refresh().then([] { return true; }));
    EXPECT_EQ(answerDialogs(refreshed).size(), 1);
    // The failed refresh must not leave the loading mark set, or later pages could not be asked
    // for. The index has gone back from 3 to 1 and stays there, since no page was taken in.
    EXPECT_FALSE(products->pages().loading());
    EXPECT_EQ(products->state.pageIndex.value(), 1);
}

} // namespace productinfo_page_test
} // namespace
