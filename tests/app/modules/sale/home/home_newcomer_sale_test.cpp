#include "app/modules/sale/payment/payment_test_support.h"
#include "plugin_infrastructure/dataservices/data_service_fixture.h"
#include "support/event_loop_wait.h"
#include "support/payment_sim/test_ui_host.h"
#include "linkly_peer.h"
#include "config/storage.h"
#include "plugin_payment.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/cashdeclaration/widgets/cash_count_form.h"
#include "modules/sale/cashdeclaration/widgets/cash_declaration_opening_dialog.h"
#include "modules/sale/payment/app_payment_ui_host.h"
#include "support/printer_sim/printer_sim_process.h"
#include "support/sales/sales_database.h"
#include "support/sales/sales_routes.h"
#include "support/sales/till_steps.h"

#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/theme/app_theme.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "data/basic/acc_information_setting.h"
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
#include "modules/framework/tabs/drawer_host.h"
#include "modules/framework/tabs/slider_view.h"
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
#include "modules/sale/payment/print_invoice/print_invoice_after_payment_widget.h"
#include "modules/sale/payment/screen_new_widget.h"
#include "modules/sale/payment/widgets/order_payment_summary_widget.h"
#include "modules/sale/paymentmethod/widgets/payment_card.h"
#include "modules/sale/productselector/productselector_controller.h"
#include "modules/sale/productselector/widgets/product_panel_widget.h"
#include "modules/sale/productselector/widgets/product_selector_widget.h"
#include "modules/sale/salesorder/sales_order_controller.h"
#include "modules/sale/salesorder/sales_order_page.h"
#include "modules/sale/salesorder/widgets/order_detail_widget.h"
#include "modules/sale/salesorder/widgets/orders_widget.h"
#include "modules/sale/salesorder/widgets/refund_widget.h"
#include "modules/sale/salesorder/widgets/screen_widget.h"
#include "routes/app_pages.h"
#include "routes/app_routes.h"
#include "services/print/print_x_service.h"
#include "services/print/transport/printer_access.h"
#include "services/sequence/service/sequence_service.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QAbstractButton>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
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
class HomeNewcomerSaleTest : public DataServiceFixture, protected TillSteps {
protected:
    MainWindow *tillWindow() const override { return window.get(); }
    void passTime(qint64 ms) override { clock->advance(ms); }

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

    // A demo user signs in and counts 100 as the opening float; the sales
    // screen then waits for a scan.
    void openTheTill(const QString &userCode)
    {
        ASSERT_TRUE(SalesDatabase::signIn(userCode).isSuccess());
        window->navigator()->offAll(AppRoutes::tabs);
        countOpeningFloat();
    }

    // A product of the page that a tap adds at once: one variant, one unit,
    // no weighing, naming or serial numbers.
    ProductItemCard *plainCard(const QStringList &except = {})
    {
        for (ProductItemCard *card : screen()->products()->productCards()) {
            if (!card->isVisible() || !card->product())
                continue;
            const MaterialInfoBrief &product = *card->product();
            if (except.contains(product.materialCode.value_or(QString())))
                continue;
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

    // The customer box's search, by the customer's code; "select" takes it.
    void chooseCustomer(const CustomerBrief &customer)
    {
        tap(header()->customer());
        CustomerSearchWidget *search = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (search = window->findChild<CustomerSearchWidget *>()) != nullptr; }));
        QTest::keyClicks(search->searchField()->edit(), customer.cusCode.value_or(QString()));
        QTest::keyClick(search->searchField()->edit(), Qt::Key_Return);
        // The one row found opens its detail at once.
        AppButton *select = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            select = window->findChild<AppButton *>(QStringLiteral("select"));
            return select && select->isVisible();
        }));
        tap(select);
        ASSERT_TRUE(waitUntil([&] { return order().cusCode.value() == customer.cusCode.value_or(QString()); }));
    }

    ScopedFakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(11, 0), Qt::UTC)};
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<SalesRoutes> routes;
};

TEST_F(HomeNewcomerSaleTest, ANewCashiersFirstSaleFromTheSignInToThePayment)
{
    ASSERT_FALSE(HasFatalFailure());
    // A cashier of the printed list signs in; the sales screen asks for the float.
    openTheTill(QStringLiteral("cashier1"));
    ASSERT_FALSE(HasFatalFailure());
    const QList<CashDeclarationReq> declared =
        awaitTask(CashDeclarationDataService().queryListAsync()).data.value_or(QList<CashDeclarationReq>());
    ASSERT_EQ(declared.size(), 1);
    EXPECT_TRUE(declared.at(0).isOpening);
    scanFirst(demoBarcode("plain"));
    ASSERT_FALSE(HasFatalFailure());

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
    chooseCustomer(customer);
    ASSERT_FALSE(HasFatalFailure());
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

// The demo as a new user meets it after scripts/run.sh: the real payment
// screen with the demo's own methods, the printer simulator as the receipt
// printer and drawer, and the upload to the cloud simulator.
class HomeDemoWalkTest : public HomeNewcomerSaleTest {
protected:
    void SetUp() override
    {
        HomeNewcomerSaleTest::SetUp();
        if (HasFatalFailure())
            return;
        // The real pages, the payment screen too.
        routes.reset();
        window->navigator()->setRoutes(AppPages::routes());
        printer = std::make_unique<PrinterSimProcess>(path(QStringLiteral("printer")));
        ASSERT_TRUE(printer->start());
        // As demo_setup leaves the terminal: the simulator is the default
        // printer at the deployment's port, and every sale prints.
        print = usePaymentReceiptPrinter(configXService(), printer->port(), access);
        // The demo's EFTPOS terminal: Linkly on the premises, its simulator
        // where demo_setup points the terminal's Linkly settings.
        // The sales screen makes the provider from these at its start.
        ASSERT_TRUE(linkly.listen());
        awaitTask(Storage::instance().setString(
            QStringLiteral("linkly_on_perm_settings"),
            QString::fromUtf8(PosJson::dumpUtf8(Json{{"host", "127.0.0.1"}, {"port", linkly.port()}}))));
        configXService().eftPosType = 4;
        awaitTask(PluginPayment::instance().ensureInitialized());
        payment::setPaymentUiHost(&AppPaymentUiHost::instance());
        // The account settings the sign-in's initial load takes from the demo.
        QList<AccInformationBrief> rows;
        for (const Json &row : CloudSimProcess::instance().admin("GET", QStringLiteral("rows/pos-acc-information")))
            rows.append(AccInformationBrief::fromJson(row));
        ASSERT_FALSE(rows.isEmpty());
        configXService().accSettings = AccInformationSetting::buildAccInformationSetting(rows);
    }
    void TearDown() override
    {
        payment::setPaymentUiHost(nullptr);
        // The terminal's provider is kept per process: the next case's
        // terminal listens on a port of its own.
        PluginPayment::resetForTests();
        HomeNewcomerSaleTest::TearDown();
        ServiceLocator::remove<PrintXService>();
        printer.reset();
    }

    // The method cells the payment screen offers, by code.
    QStringList offeredMethods() const
    {
        QStringList codes;
        for (QWidget *cell : window->findChildren<QWidget *>(QStringLiteral("paymentMethodCell")))
            if (cell->isVisible())
                codes << cell->property("ssCode").toString();
        return codes;
    }

    // The smallest quick cash key above the due amount.
    AppButton *cashKeyAbove(double due) const
    {
        AppButton *best = nullptr;
        for (AppButton *key : paymentScreen()->findChildren<AppButton *>(QStringLiteral("cashKey"))) {
            bool number = false;
            const double value = key->text().remove(QLatin1Char('$')).toDouble(&number);
            if (number && value > due + 0.005 && (!best || value < best->text().remove(QLatin1Char('$')).toDouble()))
                best = key;
        }
        return best;
    }

    // The rest of the due goes to the card: the terminal works on the clock;
    // the approved tender, the terminal's transactions then number
    // `transactions`, is confirmed as a cash one is, and the sale ends on the
    // result page.
    void payByCard(qsizetype transactions, const std::function<void()> &approvedShown = {})
    {
        ASSERT_TRUE(waitUntil([&] { return cardCell() != nullptr; }));
        tap([&] { return cardCell(); });
        bool confirmed = false;
        for (int i = 0; i < 120 && !resultPage(); ++i) {
            spinUntil([&] { return resultPage() != nullptr; }, 30);
            const std::shared_ptr<PaymentViewModel> model = ServiceLocator::get<PaymentViewModel>();
            bool approved = linkly.ledger().size() == transactions && !model->paymentActivityList.isEmpty();
            for (const auto &activity : model->paymentActivityList)
                approved = approved && activity->isPending == false;
            if (approved && !confirmed && paymentScreen() && paymentScreen()->confirmButton()
                && paymentScreen()->confirmButton()->isVisible()) {
                if (approvedShown)
                    approvedShown();
                tap([&]() -> QWidget * { return paymentScreen()->confirmButton(); });
                confirmed = true;
            }
            if (!resultPage())
                clock->advance(1000);
        }
        ASSERT_NE(resultPage(), nullptr) << "the card payment reached no result page; transactions "
                                         << linkly.ledger().size() << ", confirmed " << confirmed;
    }

    // The stored uploads that name the order or its bill, by kind
    // ("1" orders, "4" bills, "5" payments), and their text.
    static std::pair<QMap<QString, int>, QString> uploadsNaming(const QString &orderId, const QString &billNumber)
    {
        std::pair<QMap<QString, int>, QString> found;
        for (const Json &entry : CloudSimProcess::instance().admin("GET", QStringLiteral("receipts/datasync/local-datas"))) {
            const QString document = QString::fromStdString(entry.value("document", Json()).dump());
            // The bill is keyed by the payment; it names the order by its number.
            if (!document.contains(orderId) && (billNumber.isEmpty() || !document.contains(billNumber)))
                continue;
            ++found.first[PosJson::toQString(entry.at("key")).section(QLatin1Char('|'), 0, 0)];
            found.second += document;
        }
        return found;
    }

    ScopedTestUiHost uiHost;
    LinklyPeer linkly;
    std::unique_ptr<PrinterSimProcess> printer;
    // Kept past the case: a ticket still being built when it ends (its
    // payments asked of the cloud) prints through it later, in one process
    // during another case.
    PrinterAccess &access = *new PrinterAccess;
    std::shared_ptr<PrintXService> print;
};

TEST_F(HomeDemoWalkTest, TheDemoSalesArePaidInCashAndByCardPrintedAndUploaded)
{
    ASSERT_FALSE(HasFatalFailure());
    // The manager signs in, counts the opening float and scans the plain product.
    openTheTill(QStringLiteral("manager"));
    ASSERT_FALSE(HasFatalFailure());
    const QString plain = demoBarcode("plain");
    scanFirst(plain);
    ASSERT_FALSE(HasFatalFailure());
    // Two snacks.
    QList<Json> snacks;
    for (const Json &product : demoProducts())
        if (product.value("kind", std::string()) == "snack")
            snacks.append(product);
    ASSERT_EQ(snacks.size(), 2);
    for (const Json &snack : snacks) {
        ASSERT_TRUE(waitUntil([&] { return page()->scanInput()->hasFocus(); }));
        const qsizetype before = liveLines();
        typeAsScanner(PosJson::toQString(snack.at("barcode")));
        ASSERT_TRUE(waitUntil([&] { return liveLines() == before + 1; }));
    }

    // Two snacks earn the third free: the orange bar's "Add", the first snack
    // of the offer, its quantity, and "confirm".
    ASSERT_TRUE(waitUntil([&] { return order().promotionFreeItemToAdd.value(); }));
    AppButton *add = window->findChild<AppButton *>(QStringLiteral("promotionAdd"));
    ASSERT_TRUE(waitUntil([&] { return add && add->isVisible(); }));
    tap(add);
    const QString snackName = PosJson::toQString(snacks[0].at("name"));
    ProductCardWidget *freeSnack = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        ProductSelectorWidget *selector = window->findChild<ProductSelectorWidget *>();
        if (!selector)
            return false;
        for (ProductCardWidget *card : selector->panel()->cards())
            if (card->product() && card->isVisible() && card->name() == snackName)
                freeSnack = card;
        return freeSnack != nullptr;
    }));
    tap(freeSnack);
    DigitKeyboard *quantity = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (quantity = window->findChild<DigitKeyboard *>()) != nullptr; }));
    tap(quantity->key(Texts::lookup(QStringLiteral("ok"))));
    ASSERT_TRUE(waitUntil([&] {
        return window->findChild<ProductSelectorWidget *>()->controller()->state.salesProductItems.size() == 1;
    }));
    tap(window->findChild<ProductSelectorWidget *>()->findChild<AppButton *>(QStringLiteral("confirm")));
    ASSERT_TRUE(waitUntil([&] { return liveLines() == 4 && !order().promotionFreeItemToAdd.value(); }));
    EXPECT_EQ(order().showOrderItemList().at(3)->sellKind, 2);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(order().showOrderItemList().at(3)->fAmount), 0.0) << "the third snack is free";

    // The payment screen offers the cash keys, the card, the account and the
    // gift card; the member deposit is for a member's sale only.
    const double due = order().totalOfSum.value();
    ASSERT_GT(due, 0.0);
    tap(screen()->panel()->actions()->button(QStringLiteral("continue_to_payment")));
    ASSERT_TRUE(waitUntil([&] { return paymentScreen() && paymentScreen()->isVisible() && !offeredMethods().isEmpty(); }));
    EXPECT_EQ(offeredMethods(),
              (QStringList{QStringLiteral("CARD"), QStringLiteral("ACCOUNT"), QStringLiteral("GIFTCARD")}));
    AppButton *cash = cashKeyAbove(due);
    ASSERT_NE(cash, nullptr) << "no quick cash key above " << due;
    const double tendered = cash->text().remove(QLatin1Char('$')).toDouble();
    const QString orderId = order().clientOrderMainID.value_or(QString());
    ASSERT_FALSE(orderId.isEmpty());

    // Paid in cash with a quick key: the change page, the drawer and the receipt.
    tap(cash);
    tap([&]() -> QWidget * { return paymentScreen()->confirmButton(); });
    ASSERT_TRUE(waitUntil([&] { return resultPage() != nullptr; }));
    // The demo rounds cash to 5 cents: the change is the screen's.
    const std::shared_ptr<PaymentViewModel> payment = ServiceLocator::get<PaymentViewModel>();
    ASSERT_FALSE(payment->paymentActivityList.isEmpty());
    const double changeDue = JsonNumbers::orZero(payment->paymentActivityList.first()->change);
    EXPECT_GT(changeDue, 0.0);
    const QString change = NumberDisplay::toMoneyString(changeDue);
    EXPECT_TRUE(waitUntil([&] {
        for (QLabel *label : resultPage()->findChildren<QLabel *>())
            if (label->isVisible() && label->text().contains(change))
                return true;
        return false;
    })) << "the change " << change.toStdString() << " shows";
    // The print's pauses between chunks run on the clock.
    const QString secondJob = path(QStringLiteral("printer/job-2.json"));
    for (int i = 0; i < 50 && !QFile::exists(secondJob); ++i) {
        clock->advance(100);
        spinUntil([&] { return QFile::exists(secondJob); }, 50);
    }
    ASSERT_FALSE(printer->awaitJob(2).is_null())
        << "the kick and the receipt reach the printer: "
        << QDir(path(QStringLiteral("printer"))).entryList(QDir::Files).join(u' ').toStdString() << "\n"
        << printer->transcript(1).toStdString();
    EXPECT_TRUE(printer->transcript(1).contains(QStringLiteral("[DRAWER"))) << printer->transcript(1).toStdString();
    const QString receipt = printer->transcript(2);
    for (const QString &expected : {PosJson::toQString(snacks[0].at("name")), PosJson::toQString(snacks[1].at("name")),
                                    NumberDisplay::toMoneyString(due), NumberDisplay::toMoneyString(tendered), change})
        EXPECT_TRUE(receipt.contains(expected)) << expected.toStdString() << " missing from\n" << receipt.toStdString();
    EXPECT_EQ(receipt.count(QStringLiteral("[CUT")), 1) << receipt.toStdString();

    // After the next push the cloud holds the order once, its bill with the
    // bill number, and the payment with its cash and change.
    clock->advance(10'000);
    ASSERT_TRUE(waitUntil([&] { return resultPage() == nullptr; }));
    const Json bills = sqliteCli(dbFile(), QStringLiteral("SELECT needBillCode FROM ") + ArNeedBillLocal::tableName());
    ASSERT_EQ(bills.size(), 1u);
    const std::string billNumber = bills.at(0).value("needBillCode", std::string());
    ASSERT_FALSE(billNumber.empty());
    ServiceLocator::put<DataSyncMonitorXService>(std::make_shared<DataSyncMonitorXService>());
    DataBaseSyncXService sync;
    const ApiResponse<int> pushed = awaitTask(sync.pushCustomData(
        {SalesOrderLocal::tableName(), ArNeedBillLocal::tableName(), SalesPaymentLocal::tableName()}));
    ASSERT_TRUE(pushed.isSuccess()) << pushed.message.toStdString();
    const auto [uploadsByKind, uploaded] = uploadsNaming(orderId, QString::fromStdString(billNumber));
    EXPECT_EQ(uploadsByKind.value(QStringLiteral("1")), 1) << "the order, once";
    EXPECT_EQ(uploadsByKind.value(QStringLiteral("4")), 1) << "its bill, once";
    EXPECT_EQ(uploadsByKind.value(QStringLiteral("5")), 1) << "its payment, once";
    for (const std::string &expected : {billNumber, std::string("\"CASH\""), std::string("\"CHANGE\"")})
        EXPECT_TRUE(uploaded.contains(QString::fromStdString(expected)))
            << expected << " not uploaded: " << uploaded.left(3000).toStdString();

    // A second sale, paid by card on the simulated Linkly terminal: one
    // charge, one receipt with the terminal's lines, the order stored once.
    // Like a real one, and as scripts/run.sh starts it, the terminal adds its
    // own surcharge, the demo card method's 1.5 %, and reports it.
    linkly.setSurchargePercent(1.5);
    linkly.pushOutcome(SimOutcome::approve);
    ASSERT_TRUE(waitUntil([&] { return page()->scanInput()->hasFocus(); }));
    typeAsScanner(plain);
    ASSERT_TRUE(waitUntil([&] { return liveLines() == 1; }));
    tap(screen()->panel()->actions()->button(QStringLiteral("continue_to_payment")));
    ASSERT_TRUE(waitUntil([&] { return cardCell() != nullptr; }));
    // Saved unpaid before the payment opened.
    const QString cardOrderId = order().clientOrderMainID.value_or(QString());
    ASSERT_FALSE(cardOrderId.isEmpty());
    // The card key offers the amount with the surcharge; the customer is
    // charged that, and the Summary says so.
    auto *keyTotal = cardCell()->findChild<QLabel *>(QStringLiteral("methodTotal"));
    ASSERT_NE(keyTotal, nullptr);
    const QString keyAmount = keyTotal->text();
    QString keySurcharge;
    for (QLabel *label : cardCell()->findChildren<QLabel *>())
        if (label->text().endsWith(u'/'))
            keySurcharge = label->text().chopped(1);
    ASSERT_FALSE(keySurcharge.isEmpty()) << "the card key shows its surcharge";
    QString summaryTotal;
    QString summarySurcharge;
    payByCard(1, [&] {
        // The Summary follows the approval on a later turn of the loop.
        waitUntil([&] {
            auto *summary = paymentScreen()->findChild<OrderPaymentSummaryWidget *>();
            if (!summary)
                return false;
            summaryTotal = summary->shownValue(QStringLiteral("total"));
            summarySurcharge = summary->shownValue(QStringLiteral("surcharge"));
            return !summaryTotal.isEmpty() && !summarySurcharge.isEmpty();
        });
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(linkly.ledger().size(), 1) << "one charge";
    const qint64 chargedCents = linkly.ledger().first().cents;
    const QString charged =
        NumberDisplay::toMoneyString(Decimal::fromMantissa(chargedCents, 2).toDouble());
    EXPECT_EQ(keyAmount, charged) << "the card key's amount is what the terminal charged";
    // The Summary's total is the sale's due; with its surcharge beside it, it
    // makes the charge.
    const auto moneyOf = [](QString shown) { return Decimal::parse(shown.remove(u'$')); };
    ASSERT_FALSE(summaryTotal.isEmpty() || summarySurcharge.isEmpty());
    EXPECT_EQ(moneyOf(summaryTotal) + moneyOf(summarySurcharge),
              Decimal::fromMantissa(chargedCents, 2))
        << "the Summary's total " << summaryTotal.toStdString() << " and surcharge "
        << summarySurcharge.toStdString() << " against the charge " << charged.toStdString();
    qint64 purchaseCents = 0;
    for (const LinklyPeer::SeenRequest &request : linkly.requests())
        if (request.kind == QLatin1String("purchase"))
            purchaseCents = request.cents;
    ASSERT_GT(linkly.surchargeCents(purchaseCents), 0);
    EXPECT_EQ(summarySurcharge,
              NumberDisplay::toMoneyString(
                  Decimal::fromMantissa(linkly.surchargeCents(purchaseCents), 2).toDouble()))
        << "the Summary's surcharge is the terminal's";
    EXPECT_EQ(summarySurcharge, keySurcharge) << "the Summary's surcharge is the key's";
    const QString cardJob = path(QStringLiteral("printer/job-3.json"));
    for (int i = 0; i < 50 && !QFile::exists(cardJob); ++i) {
        clock->advance(100);
        spinUntil([&] { return QFile::exists(cardJob); }, 50);
    }
    ASSERT_FALSE(printer->awaitJob(3).is_null()) << "the card receipt";
    const QString cardReceipt = printer->transcript(3);
    EXPECT_FALSE(cardReceipt.contains(QStringLiteral("[DRAWER"))) << "no kick for a card";
    EXPECT_TRUE(cardReceipt.contains(QStringLiteral("Card"))) << cardReceipt.toStdString();
    EXPECT_EQ(cardReceipt.count(QStringLiteral("[CUT")), 1) << cardReceipt.toStdString();
    clock->advance(10'000);
    ASSERT_TRUE(waitUntil([&] { return resultPage() == nullptr; }));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("printer/job-4.json")))) << "one receipt";
    ASSERT_TRUE(awaitTask(sync.pushCustomData(
        {SalesOrderLocal::tableName(), ArNeedBillLocal::tableName(), SalesPaymentLocal::tableName()})).isSuccess());
    EXPECT_EQ(uploadsNaming(cardOrderId, QString()).first.value(QStringLiteral("1")), 1) << "the card order, once";
}

// The demo's refund and exchange as the manager meets it: a sale of two each
// of three products, part cash and part card, found again in the order list,
// one of each refunded or returned, the third one exchanged on the sales
// screen and the balance given back on the card terminal.
class HomeDemoRefundTest : public HomeDemoWalkTest {
protected:
    SalesOrderPage *ordersPage() const { return qobject_cast<SalesOrderPage *>(window->navigator()->currentPage()); }
    static std::shared_ptr<SalesOrderController> orders() { return ServiceLocator::find<SalesOrderController>(); }

    // The line's quantity typed on the keypad.
    void setQuantity(int line, const QString &quantity)
    {
        order().orderItemSelectedIndex = line;
        FakeClock::drainEvents();
        keys(quantity);
        tap(keypad()->key(OrderActionWidget::modeLabel("qty")));
        ASSERT_TRUE(waitUntil([&] {
            return JsonNumbers::orZero(order().showOrderItemList().at(line)->quantity) == quantity.toDouble();
        }));
    }

    // A product of the first category, by a tap on its card.
    void tapProduct(const QStringList &except, QString *code)
    {
        PanelProductWidget *panel = screen()->products();
        ASSERT_TRUE(waitUntil([&] { return !panel->categoryCards().isEmpty() && panel->categoryCards().first()->isVisible(); }));
        tap(panel->categoryCards().first());
        ASSERT_TRUE(waitUntil([&] { return plainCard(except) != nullptr; }));
        ProductItemCard *card = plainCard(except);
        *code = card->product()->materialCode.value_or(QString());
        const qsizetype before = liveLines();
        tap(card);
        ASSERT_TRUE(waitUntil([&] { return liveLines() == before + 1; }));
    }

    // The side menu's "Orders" opens the order list.
    void openOrders()
    {
        ASSERT_TRUE(waitUntil([] { return !AppLoading::isShowing(); }));
        tap(page()->findChild<QAbstractButton *>(QStringLiteral("menu")));
        ASSERT_TRUE(waitUntil([&] { return page()->slider() && page()->slider()->entry(QStringLiteral("orders")); }));
        tap(page()->slider()->entry(QStringLiteral("orders")));
        ASSERT_TRUE(waitUntil([&] { return ordersPage() && orders() && orders()->state.orderCount.value() > 0; }));
    }

    // Typed into the list's search field and searched: whether the list
    // comes to hold just `expected`.
    bool searchLists(const QString &text, const QStringList &expected)
    {
        QLineEdit *field = ordersPage()->screen()->orders()->searchField()->edit();
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        tap(ordersPage()->screen()->orders()->searchButton());
        const std::shared_ptr<SalesOrderController> controller = orders();
        return waitUntil([&] {
            QStringList found;
            for (const SalesOrderMainDTO &listed : controller->state.orders.value())
                found << listed.clientOrderMainID.value_or(QString());
            return !AppLoading::isShowing() && controller->state.orderCount.value() == expected.size() && found == expected;
        });
    }

    void tapFirstRow()
    {
        QListView *list = ordersPage()->screen()->orders()->list();
        ASSERT_TRUE(waitUntil([&] { return list->model()->rowCount() > 0; }));
        const QRect box = list->visualRect(list->model()->index(0, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
        FakeClock::drainEvents();
        ASSERT_TRUE(waitUntil([&] { return !AppLoading::isShowing() && orders()->state.selectedOrder.value(); }));
        ASSERT_TRUE(waitUntil([&] {
            QWidget *content = ordersPage()->screen()->detail()->content();
            return content && content->findChild<AppButton *>(QStringLiteral("refundOrExchange"));
        }));
    }

    void enterRefund()
    {
        tap([&]() -> QWidget * {
            return ordersPage()->screen()->detail()->content()->findChild<AppButton *>(QStringLiteral("refundOrExchange"));
        });
        ASSERT_TRUE(waitUntil([&] {
            return ordersPage()->screen()->refund()->isVisible() && ordersPage()->screen()->refund()->rows().size() == 3;
        }));
    }

    // The quantity typed on the refund keypad for the row at `row`.
    void refundQuantity(int row, const QString &quantity)
    {
        RefundWidget *refund = ordersPage()->screen()->refund();
        tap([&]() -> QWidget * { return refund->rows().value(row); });
        ASSERT_TRUE(waitUntil([&] { return orders()->state.refundItemIndex.value() == row; }));
        for (const QChar ch : quantity)
            tap(refund->keyboard()->key(QString(ch)));
        tap(refund->keyboard()->key(Texts::lookup(QStringLiteral("ok"))));
    }

    double refundQuantityOf(int line) const
    {
        return orders()->state.selectedOrder.value()->items->at(line).refundQuantity.value_or(0);
    }
};

TEST_F(HomeDemoRefundTest, ASaleIsFoundRefundedAndExchangedAndTheCardGetsTheBalance)
{
    ASSERT_FALSE(HasFatalFailure());
    openTheTill(QStringLiteral("manager"));
    ASSERT_FALSE(HasFatalFailure());
    // Two each of A (the plain product), B (the carton) and C (from the shelf).
    scanFirst(demoBarcode("plain"));
    ASSERT_FALSE(HasFatalFailure());
    setQuantity(0, QStringLiteral("2"));
    typeAsScanner(demoBarcode("carton"));
    ASSERT_TRUE(waitUntil([&] { return liveLines() == 2; }));
    setQuantity(1, QStringLiteral("2"));
    QStringList codes;
    for (const OrderLine &line : order().showOrderItemList())
        codes << line->materialCode.value_or(QString());
    QString c;
    tapProduct(codes, &c);
    ASSERT_FALSE(HasFatalFailure());
    setQuantity(2, QStringLiteral("2"));
    ASSERT_FALSE(HasFatalFailure());
    codes << c;
    const CustomerBrief customer = demoCustomer();
    chooseCustomer(customer);
    ASSERT_FALSE(HasFatalFailure());
    const QString itemName = order().showOrderItemList().at(2)->getDisplayMaterialName();
    const double due = order().totalOfSum.value();
    ASSERT_GT(due, 20.0);

    // 20 in cash, the rest on the card.
    linkly.pushOutcome(SimOutcome::approve);
    tap(screen()->panel()->actions()->button(QStringLiteral("continue_to_payment")));
    ASSERT_TRUE(waitUntil([&] { return paymentScreen() && paymentScreen()->isVisible() && cardCell(); }));
    const QString saleId = order().clientOrderMainID.value_or(QString());
    ASSERT_FALSE(saleId.isEmpty());
    tap([&] { return paymentScreen()->findChild<AppButton *>(QStringLiteral("payingAmount")); });
    DigitKeyboard *paying = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        paying = topDialog() ? topDialog()->findChild<DigitKeyboard *>() : nullptr;
        return paying != nullptr;
    }));
    for (const QChar ch : QStringLiteral("20"))
        tap(paying->key(QString(ch)));
    tap(paying->key(Texts::lookup(QStringLiteral("ok"))));
    const std::shared_ptr<PaymentViewModel> payment = ServiceLocator::get<PaymentViewModel>();
    ASSERT_TRUE(waitUntil([&] { return payment->remainingDue.value() == 20.0 && !topDialog(); }));
    ASSERT_TRUE(waitUntil([&] { return cashKeyAbove(19.99) != nullptr; }));
    tap([&]() -> QWidget * { return cashKeyAbove(19.99); });
    ASSERT_TRUE(waitUntil([&] { return payment->paymentActivityList.size() == 1 && cardCell(); }));
    payByCard(1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(linkly.ledger().size(), 1);
    EXPECT_EQ(linkly.ledger().at(0).kind, QStringLiteral("purchase"));
    EXPECT_EQ(linkly.ledger().at(0).cents, qRound64((due - 20.0) * 100));
    clock->advance(10'000);
    ASSERT_TRUE(waitUntil([&] { return resultPage() == nullptr && page() && page()->isVisible(); }));
    const QString saleCode = sqliteCli(dbFile(), QStringLiteral("SELECT orderCode FROM %1 WHERE clientOrderMainID = '%2'")
                                                     .arg(SalesOrderLocal::tableName(), saleId))
                                 .at(0)
                                 .value("orderCode", std::string())
                                 .c_str();
    ASSERT_FALSE(saleCode.isEmpty());

    // In the order list the sale is found by its number, an item's name and
    // the customer; a text that matches nothing lists nothing.
    openOrders();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(searchLists(QStringLiteral("no such thing"), {}));
    for (const QString &text : {saleCode, itemName, customer.cusName.value_or(QString())})
        EXPECT_TRUE(searchLists(text, {saleId})) << text.toStdString();
    tapFirstRow();
    ASSERT_FALSE(HasFatalFailure());
    enterRefund();
    ASSERT_FALSE(HasFatalFailure());
    refundQuantity(0, QStringLiteral("1"));
    refundQuantity(1, QStringLiteral("1"));
    refundQuantity(2, QStringLiteral("1"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return refundQuantityOf(0) == 1 && refundQuantityOf(1) == 1 && refundQuantityOf(2) == 1; }));
    // C goes back with a reason from the sheet.
    tap([&]() -> QWidget * {
        QWidget *row = ordersPage()->screen()->refund()->rows().value(2);
        return row ? row->findChild<QWidget *>(QStringLiteral("reason")) : nullptr;
    });
    press(QStringLiteral("choice"));
    ASSERT_TRUE(waitUntil([&] {
        return !orders()->state.selectedOrder.value()->items->at(2).rReasonCode.value_or(QString()).isEmpty();
    }));
    const QString reasonCode = orders()->state.selectedOrder.value()->items->at(2).rReasonCode.value_or(QString());
    tap(ordersPage()->screen()->refund()->refundButton());

    // The sales screen takes the refund over; D is added as C's exchange.
    ASSERT_TRUE(waitUntil([&] { return !ordersPage() && page() && page()->isVisible() && liveLines() == 3; }));
    for (const OrderLine &line : order().showOrderItemList())
        EXPECT_DOUBLE_EQ(JsonNumbers::orZero(line->quantity), -1.0);
    const double refunded = order().totalOfSum.value();
    QString d;
    tapProduct(codes, &d);
    ASSERT_FALSE(HasFatalFailure());
    // The total follows the added line once the order is priced again.
    ASSERT_TRUE(waitUntil([&] {
        const double added = JsonNumbers::orZero(order().showOrderItemList().at(3)->fAmount);
        return added > 0 && std::abs(order().totalOfSum.value() - (refunded + added)) < 0.005;
    }));
    const double net = order().totalOfSum.value();
    ASSERT_LT(net, 0.0) << "D costs less than what goes back";

    // The net refund goes to the card.
    linkly.pushOutcome(SimOutcome::approve);
    tap(screen()->panel()->actions()->button(QStringLiteral("continue_to_payment")));
    ASSERT_TRUE(waitUntil([&] { return paymentScreen() && paymentScreen()->isVisible() && cardCell(); }));
    payByCard(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(linkly.ledger().size(), 2);
    EXPECT_EQ(linkly.ledger().at(1).kind, QStringLiteral("refund"));
    EXPECT_EQ(linkly.ledger().at(1).cents, qRound64(-net * 100));
    clock->advance(10'000);
    ASSERT_TRUE(waitUntil([&] { return resultPage() == nullptr && page() && page()->isVisible(); }));
    const Json refunds = sqliteCli(dbFile(), QStringLiteral("SELECT clientOrderMainID, orderCode FROM %1 WHERE referMainCode = '%2'")
                                                 .arg(SalesOrderLocal::tableName(), saleCode));
    ASSERT_EQ(refunds.size(), 1u) << "one refund order";
    const QString refundId = QString::fromStdString(refunds.at(0).value("clientOrderMainID", std::string()));
    const Json refundBills = sqliteCli(dbFile(), QStringLiteral("SELECT needBillCode FROM %1 WHERE referMainCode = '%2'")
                                                     .arg(ArNeedBillLocal::tableName(),
                                                          QString::fromStdString(refunds.at(0).value("orderCode", std::string()))));
    ASSERT_EQ(refundBills.size(), 1u) << "one refund bill";
    const QString refundBill = QString::fromStdString(refundBills.at(0).value("needBillCode", std::string()));
    // The sale's lines count their returned units.
    const Json returned = sqliteCli(
        dbFile(), QStringLiteral("SELECT json_extract(j.value, '$.eReturnStockQuantity') AS returned FROM %1, "
                                 "json_each(json_extract(jsonContent, '$.items')) j WHERE clientOrderMainID = '%2'")
                      .arg(SalesOrderLocal::tableName(), saleId));
    EXPECT_EQ(returned, Json::parse(R"([{"returned":1.0},{"returned":1.0},{"returned":1.0}])")) << returned.dump();

    // After the next push the cloud holds the refund order, its bill and
    // payment, the refund's activity and transaction, and the sale with its
    // returned quantities, each once.
    ServiceLocator::put<DataSyncMonitorXService>(std::make_shared<DataSyncMonitorXService>());
    DataBaseSyncXService sync;
    const ApiResponse<int> pushed = awaitTask(sync.pushCustomData(
        {SalesOrderLocal::tableName(), ArNeedBillLocal::tableName(), SalesPaymentLocal::tableName(),
         QStringLiteral("eft_channel_payment_activity"), QStringLiteral("eft_channel_payment_transaction")}));
    ASSERT_TRUE(pushed.isSuccess()) << pushed.message.toStdString();
    CloudSimProcess &sim = CloudSimProcess::instance();
    const auto rowsWhere = [&](const char *collection, const char *field, const QString &value) {
        QList<Json> found;
        for (const Json &row : sim.admin("GET", QStringLiteral("rows/") + QLatin1String(collection)))
            if (PosJson::toQString(row.value(field, Json(""))) == value)
                found.append(row);
        return found;
    };
    const QList<Json> cloudRefund = rowsWhere("sales-orders", "clientOrderMainID", refundId);
    ASSERT_EQ(cloudRefund.size(), 1);
    const Json refundLines = cloudRefund.at(0).value("items", Json::array());
    ASSERT_EQ(refundLines.size(), 4u) << refundLines.dump(1);
    for (int line = 0; line < 3; ++line) {
        EXPECT_EQ(refundLines.at(line).value("referSubID", Json()), Json(line + 1)) << line;
        EXPECT_EQ(refundLines.at(line).value("quantity", Json()).get<double>(), -1.0) << line;
        EXPECT_EQ(PosJson::toQString(refundLines.at(line).value("materialCode", Json(""))), codes.at(line)) << line;
    }
    EXPECT_EQ(PosJson::toQString(refundLines.at(2).value("rReasonCode", Json(""))), reasonCode);
    EXPECT_FALSE(PosJson::toQString(refundLines.at(2).value("returnReason", Json(""))).isEmpty());
    EXPECT_EQ(PosJson::toQString(refundLines.at(3).value("materialCode", Json(""))), d);
    EXPECT_EQ(refundLines.at(3).value("quantity", Json()).get<double>(), 1.0);
    const auto [refundUploads, refundText] = uploadsNaming(refundId, refundBill);
    EXPECT_EQ(refundUploads.value(QStringLiteral("1")), 1) << "the refund order, once";
    EXPECT_EQ(refundUploads.value(QStringLiteral("4")), 1) << "its bill, once";
    EXPECT_EQ(refundUploads.value(QStringLiteral("5")), 1) << "its payment, once";
    const QList<Json> refundActivities = rowsWhere("eft-activities", "orderNo", refundId);
    ASSERT_EQ(refundActivities.size(), 1);
    EXPECT_NEAR(refundActivities.at(0).value("amount", Json(0.0)).get<double>(), net, 0.005);
    // Against the sale's card payment, named by the sale's bill.
    const Json saleBills = sqliteCli(dbFile(), QStringLiteral("SELECT needBillCode FROM %1 WHERE referMainCode = '%2'")
                                                   .arg(ArNeedBillLocal::tableName(), saleCode));
    ASSERT_EQ(saleBills.size(), 1u);
    EXPECT_EQ(refundActivities.at(0).value("originalOrderNo", Json()), saleBills.at(0).at("needBillCode"));
    const QList<Json> refundTransactions = rowsWhere("eft-transactions", "orderNo", refundId);
    ASSERT_EQ(refundTransactions.size(), 1);
    EXPECT_EQ(refundTransactions.at(0).value("isRefund", Json()), Json(1));
    EXPECT_NEAR(refundTransactions.at(0).value("baseAmount", Json(0.0)).get<double>(), -net, 0.005);
    const QList<Json> cloudSale = rowsWhere("sales-orders", "clientOrderMainID", saleId);
    ASSERT_EQ(cloudSale.size(), 1);
    const Json soldLines = cloudSale.at(0).value("items", Json::array());
    ASSERT_EQ(soldLines.size(), 3u);
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(soldLines.at(line).value("eReturnStockQuantity", Json()), Json(1.0)) << line << soldLines.at(line).dump(1);
    EXPECT_EQ(uploadsNaming(saleId, QString()).first.value(QStringLiteral("1")), 1) << "the sale, once";

    // Opened again, the sale gives back only A's second unit: two are refused
    // with the message, one is taken.
    openOrders();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(searchLists(saleCode, {saleId}));
    tapFirstRow();
    ASSERT_FALSE(HasFatalFailure());
    enterRefund();
    ASSERT_FALSE(HasFatalFailure());
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(ordersPage()->screen()->refund()->rows().at(row)->findChild<QLabel *>(QStringLiteral("refunded"))) << row;
    refundQuantity(0, QStringLiteral("2"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(message(), Texts::lookup(QStringLiteral("refund_qty_not_returnable")).replace(QStringLiteral("%s"), QStringLiteral("2")));
    press(QStringLiteral("confirm"));
    EXPECT_EQ(refundQuantityOf(0), 0.0);
    refundQuantity(0, QStringLiteral("1"));
    ASSERT_TRUE(waitUntil([&] { return refundQuantityOf(0) == 1.0; }));
    EXPECT_EQ(linkly.ledger().size(), 2) << "no further card transaction";
}

} // namespace home_newcomer_sale_test
} // namespace
