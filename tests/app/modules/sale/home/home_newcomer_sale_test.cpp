#include "plugin_infrastructure/dataservices/data_service_fixture.h"
#include "support/sales/sales_database.h"
#include "support/sales/sales_routes.h"

#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/theme/app_theme.h"
#include "data/basic/customer_brief.h"
#include "data/basic/pay_con_brief.h"
#include "data/basic/settlement_brief.h"
#include "data/basic/ware_house_brief.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/cash_declaration_req.h"
#include "data/business/sales_order_local.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/products/product_among_dto.h"
#include "data/products/sell_promotion_dto.h"
#include "dataservices/cash_declaration_data_service.h"
#include "dataservices/data_service_registrations.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "global_widgets/home_keypad/home_digit_keyboard.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/loading/app_loading.h"
#include "modules/sale/holdorder/holdorder_page.h"
#include "modules/sale/holdorder/widgets/hold_order_screen_widget.h"
#include "modules/sale/home/home_controller.h"
#include "modules/sale/home/home_page.h"
#include "modules/sale/home/order_widgets/order_action_widget.h"
#include "modules/sale/home/order_widgets/order_summary_widgets.h"
#include "modules/sale/home/product_widgets/product_item_card.h"
#include "modules/sale/home/widgets/home_screen_widget.h"
#include "modules/sale/home/widgets/panel_product_widget.h"
#include "modules/sale/loyalty/customersearch/customer_search_widget.h"
#include "modules/sale/paymentmethod/widgets/payment_card.h"
#include "routes/app_pages.h"
#include "routes/app_routes.h"
#include "services/sequence/service/sequence_service.h"
#include "utils/text_tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace home_newcomer_sale_test {

QList<Json> demoProducts()
{
    QFile file(QFileInfo(CloudSimProcess::instance().storePath()).absoluteDir().filePath(
        QStringLiteral("demo_products.json")));
    QList<Json> products;
    if (!file.open(QIODevice::ReadOnly))
        return products;
    for (const Json &product : PosJson::parse(file.readAll()))
        products.append(product);
    return products;
}

QString demoBarcode(const char *kind)
{
    for (const Json &product : demoProducts())
        if (product.value("kind", std::string()) == kind)
            return PosJson::toQString(product.at("barcode"));
    ADD_FAILURE() << "no demo product of kind " << kind;
    return {};
}

// The terminal's own pages on the demo catalogue's D001, in a cashier window
// that a new cashier signs in to; only the payment screen is played by the
// route fixture, which pays the order in cash.
class HomeNewcomerSaleTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        moreTableDefines = SalesDatabase::saleTableDefines();
        moreTableDefines.push_back(CashDeclarationReq::tableDefine());
        DataServiceFixture::SetUp();
        SalesDatabase::openForFixture(dbFile(), clock.clock(), moreTableDefines, dataServiceManager());
        if (HasFatalFailure())
            return;
        configXService().machineID = QStringLiteral("Demo");
        ServiceLocator::put<SequenceService>(std::make_shared<SequenceService>());
        infraOptions().deviceSettings.machineSimpleFlag = QStringLiteral("T1");

        AppTheme::apply(QStringLiteral("blue"));
        AppDialog::setSheetAnimationMs(0);
        PaymentCard::setBadgeSlideMs(0);
        window = std::make_unique<MainWindow>();
        window->resize(1280, 800);
        ScreenUnits::instance()->attach(window.get());
        window->navigator()->setTransitionDuration(0);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        routes = std::make_unique<SalesRoutes>(window->navigator(), AppPages::routes());
    }

    void TearDown() override
    {
        if (window)
            window->overlays()->closeAll();
        FakeClock::drainEvents();
        window.reset();
        FakeClock::drainEvents();
        ScreenUnits::instance()->attach(nullptr);
        routes.reset();
        FakeClock::drainEvents();
        DataServiceFixture::TearDown();
    }

    // The loop runs until done holds: the database answers on a thread of its own.
    [[nodiscard]] static bool waitUntil(const std::function<bool()> &done)
    {
        return QTest::qWaitFor(
            [&done] {
                FakeClock::drainEvents();
                return done();
            },
            30000);
    }

    // As a cashier does, a press waits until the spinner is gone: the
    // loading overlay takes presses.
    void tap(QWidget *widget)
    {
        ASSERT_TRUE(waitUntil([] { return !AppLoading::isShowing(); }));
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        FakeClock::drainEvents();
    }

    OverlayEntry *topDialog() const { return window->overlays()->topmost(); }

    // Waits for a dialog that holds a button of that name and presses it.
    void press(const QString &button, const QString &label = {})
    {
        AppButton *found = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            found = nullptr;
            OverlayEntry *top = topDialog();
            if (!top)
                return false;
            for (AppButton *each : top->findChildren<AppButton *>(button))
                if (each->isVisible() && (label.isEmpty() || each->settings().text == label))
                    found = each;
            return found != nullptr;
        })) << button.toStdString() << ' ' << label.toStdString();
        tap(found);
    }

    // The message of the topmost dialog, once one shows.
    QString message()
    {
        QLabel *text = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            text = topDialog() ? topDialog()->findChild<QLabel *>(QStringLiteral("message")) : nullptr;
            return text != nullptr;
        }));
        return text ? text->text() : QString();
    }

    HomePage *page() const { return window->findChild<HomePage *>(); }
    HomeController &home() const { return *page()->controller(); }
    OrderViewModel &order() const { return *home().orderModel; }
    HomeScreenWidget *screen() const { return qobject_cast<HomeScreenWidget *>(page()->body()); }
    HomeDigitKeyBoard *keypad() const { return screen()->panel()->actions()->keypad(); }
    OrderHeaderWidget *header() const { return page()->headerBox()->findChild<OrderHeaderWidget *>(); }
    qsizetype liveLines() const { return order().showOrderItemList().size(); }

    void typeAsScanner(const QString &code)
    {
        ASSERT_TRUE(waitUntil([] { return !AppLoading::isShowing(); }));
        for (const QChar ch : code) {
            QTest::keyClick(page()->scanInput(), ch.toLatin1());
            clock->advance(15);
        }
        QTest::keyClick(page()->scanInput(), Qt::Key_Return);
        FakeClock::drainEvents();
    }

    void keys(const QString &text)
    {
        for (const QChar ch : text)
            tap(keypad()->key(QString(ch)));
    }

    // A product of the page that a tap adds at once: one variant, one unit,
    // no weighing, naming or serial numbers.
    ProductItemCard *plainCard()
    {
        for (ProductItemCard *card : screen()->products()->productCards()) {
            if (!card->isVisible() || !card->product())
                continue;
            const MaterialInfoBrief &product = *card->product();
            if (product.scalable || product.allowCustomeName || product.openPrice || product.isColor
                || product.trackingType.value_or(0) != 0)
                continue;
            const std::optional<MaterialAttach> attach = awaitTask(
                home().fetchProductOne(configXService().deptCode, product.materialCode.value_or(QString())));
            if (!attach || attach->getValidMaterial().value_or(QList<MaterialBrief>()).size() != 1
                || attach->materialUnits.value_or(QList<MaterialUnitBrief>()).size() != 1)
                continue;
            return card;
        }
        return nullptr;
    }

    // A customer of the shop other than the walk-in one.
    CustomerBrief demoCustomer() const
    {
        for (const CustomerBrief &customer : awaitTask(dbDataProvider().queryListAsync<CustomerBrief>()))
            if (customer.cusCode != configXService().defaultCustomerCode && customer.cusName
                && !customer.cusName->isEmpty())
                return customer;
        ADD_FAILURE() << "no demo customer";
        return {};
    }

    ScopedFakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(11, 0), Qt::UTC)};
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<SalesRoutes> routes;
};

TEST_F(HomeNewcomerSaleTest, ANewCashiersFirstSaleFromTheSignInToThePayment)
{
    ASSERT_FALSE(HasFatalFailure());
    // A cashier of the printed list signs in; the sales screen asks for the float.
    ASSERT_TRUE(SalesDatabase::signIn().isSuccess());
    window->navigator()->offAll(AppRoutes::tabs);
    DigitKeyboard *pad = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (pad = window->findChild<DigitKeyboard *>()) != nullptr; }));
    for (const char *key : {"1", "0", "0"})
        tap(pad->key(QString::fromLatin1(key)));
    tap(pad->key(Texts::lookup(QStringLiteral("ok"))));
    ASSERT_TRUE(waitUntil([&] { return !window->findChild<DigitKeyboard *>(); }));
    const QList<CashDeclarationReq> declared =
        awaitTask(CashDeclarationDataService().queryListAsync()).data.value_or(QList<CashDeclarationReq>());
    ASSERT_EQ(declared.size(), 1);
    EXPECT_TRUE(declared.at(0).isOpening);
    ASSERT_TRUE(page());
    ASSERT_TRUE(screen());
    ASSERT_TRUE(waitUntil([&] { return page()->scanInput()->hasFocus(); }));

    // The first scan asks for the warehouse; the second adds the line.
    const QString plain = demoBarcode("plain");
    typeAsScanner(plain);
    EXPECT_EQ(message(), Texts::lookup(QStringLiteral("warehouse_not_config")));
    press(QStringLiteral("confirm"));
    press(QStringLiteral("choice"));
    ASSERT_TRUE(waitUntil([&] { return !home().state.warehouseCode.value().isEmpty(); }));
    EXPECT_EQ(liveLines(), 0);
    ASSERT_TRUE(waitUntil([&] { return page()->scanInput()->hasFocus(); }));
    typeAsScanner(plain);
    ASSERT_TRUE(waitUntil([&] { return liveLines() == 1; }));

    // The carton's code typed on the keypad's PLU mode.
    keys(demoBarcode("carton"));
    tap(keypad()->key(OrderActionWidget::modeLabel("plu")));
    ASSERT_TRUE(waitUntil([&] { return liveLines() == 2; }));
    EXPECT_EQ(order().showOrderItemList().at(1)->unitCode, QStringLiteral("CTN"));

    // A category, then one of its products.
    PanelProductWidget *panel = screen()->products();
    ASSERT_TRUE(waitUntil([&] { return !panel->categoryCards().isEmpty() && panel->categoryCards().first()->isVisible(); }));
    tap(panel->categoryCards().first());
    ASSERT_TRUE(waitUntil([&] { return plainCard() != nullptr; }));
    ProductItemCard *card = plainCard();
    const QString tapped = card->product()->materialCode.value_or(QString());
    tap(card);
    ASSERT_TRUE(waitUntil([&] { return liveLines() == 3; }));
    EXPECT_EQ(order().showOrderItemList().at(2)->materialCode, tapped);

    // The tapped line gets 3 pieces and 10 % off.
    order().orderItemSelectedIndex = 2;
    keys(QStringLiteral("3"));
    tap(keypad()->key(OrderActionWidget::modeLabel("qty")));
    ASSERT_TRUE(waitUntil([&] { return JsonNumbers::orZero(order().showOrderItemList().at(2)->quantity) == 3.0; }));
    keys(QStringLiteral("10"));
    tap(keypad()->key(OrderActionWidget::modeLabel("discount_percent")));
    // The discount asks whether it is the line's or the order's.
    press(QStringLiteral("choice"), Texts::lookup(QStringLiteral("single_item_discount_title")));
    const auto discounted = [&] { return JsonNumbers::orZero(order().showOrderItemList().at(2)->deductRate) == 10.0; };
    // Below the cost price the till asks first; the cashier goes on.
    ASSERT_TRUE(waitUntil([&] { return discounted() || (topDialog() && topDialog()->findChild<AppButton *>(QStringLiteral("confirm"))); }));
    if (!discounted())
        press(QStringLiteral("confirm"));
    ASSERT_TRUE(waitUntil(discounted));

    // The carton line is voided.
    order().orderItemSelectedIndex = 1;
    FakeClock::drainEvents();
    tap(screen()->panel()->actions()->button(QStringLiteral("void_item")));
    press(QStringLiteral("confirm"));
    ASSERT_TRUE(waitUntil([&] { return liveLines() == 2; }));

    // A customer from the search; the box turns orange.
    const CustomerBrief customer = demoCustomer();
    ASSERT_FALSE(header()->customer()->tinted());
    tap(header()->customer());
    CustomerSearchWidget *search = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (search = window->findChild<CustomerSearchWidget *>()) != nullptr; }));
    QTest::keyClicks(search->searchField()->edit(), customer.cusCode.value_or(QString()));
    ASSERT_TRUE(waitUntil([&] { return search->rows().size() == 1; }));
    tap(search->rows().at(0));
    ASSERT_TRUE(waitUntil([&] { return order().cusCode.value() == customer.cusCode.value_or(QString()); }));
    EXPECT_TRUE(header()->customer()->tinted());

    // Held, the order empties and the badge counts it; recalled from the list.
    const QString orderId = order().clientOrderMainID.value_or(QString());
    tap(header()->held());
    ASSERT_TRUE(waitUntil([&] { return liveLines() == 0 && header()->held()->count() == 1; }));
    tap(header()->held());
    HoldorderPage *held = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        held = qobject_cast<HoldorderPage *>(window->navigator()->currentPage());
        return held && held->screen()->rows().size() == 1;
    }));
    tap(held->screen()->rows().at(0));
    tap(held->findChild<AppButton *>(QStringLiteral("recall")));
    ASSERT_TRUE(waitUntil([&] { return liveLines() == 2 && header()->held()->count() == 0; }));
    EXPECT_EQ(order().cusCode.value(), customer.cusCode.value_or(QString()));

    // Paid through the payment screen; the stored order has its bill number.
    const double due = order().totalOfSum.value();
    tap(screen()->panel()->actions()->button(QStringLiteral("continue_to_payment")));
    ASSERT_TRUE(waitUntil([&] { return routes->confirmations.size() == 1 && routes->settled(); }));
    EXPECT_TRUE(routes->confirmations.at(0).isSuccess()) << routes->confirmations.at(0).message.toStdString();
    EXPECT_EQ(routes->opened.count(QStringLiteral("/payment")), 1);
    EXPECT_NEAR(routes->paidAmounts.at(0), due, 0.005);
    EXPECT_EQ(liveLines(), 0);
    const Json stored = sqliteCli(dbFile(), QStringLiteral("SELECT orderCode, syncStatus FROM %1 WHERE holdOrderFlag = 0")
                                                .arg(SalesOrderLocal::tableName()));
    ASSERT_EQ(stored.size(), 1u) << orderId.toStdString();
    EXPECT_FALSE(stored.at(0).value("orderCode", std::string()).empty());
    EXPECT_EQ(stored.at(0).value("syncStatus", Json()), Json(1));
}

} // namespace home_newcomer_sale_test
} // namespace
