#include "app/modules/sale/payment/payment_test_support.h"
#include "app/modules/sale/sales_window_fixture.h"

#include "data/basic/customer_brief.h"
#include "data/basic/dept_brief.h"
#include "data/basic/supplier_brief.h"
#include "data/basic/text_template_brief.h"
#include "data/business/channel_payment_transaction.h"
#include "data/log/print_log_brief.h"
#include "dataservices/sales_order_data_service.h"
#include "global_widgets/buttons/app_button.h"
#include "modules/sale/payment/payment_binding.h"
#include "modules/sale/payment/payment_widget.h"
#include "modules/sale/payment/print_invoice/print_invoice_after_payment_widget.h"
#include "modules/sale/payment/screen_new_widget.h"
#include "routes/app_routes.h"
#include "services/print/print_x_service.h"
#include "services/print/transport/printer_access.h"
#include "support/sales/test_display.h"
#include "support/sqlite_cli.h"
#include "support/task_probe.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include "printer_sim_server.h"

#include <QLabel>

#include <algorithm>

namespace {
namespace payment_cash_sale_test {

// A cash sale from the shop's cart to the printed receipt: the sales
// controller opens the real payment screen, its save books the order in the
// database, the receipt is built from the stored bill and decoded by the
// printer simulator, and the customer display listens on its channel.
class PaymentCashSaleTest : public SalesWindowFixture {
public:
    void SetUp() override
    {
        extraTableDefines = {TextTemplateBrief::tableDefine(), SupplierBrief::tableDefine(), DeptBrief::tableDefine(),
                             ChannelPaymentTransaction::tableDefine(), PrintLogBrief::tableDefine(), CustomerBrief::tableDefine()};
        SalesWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        numberOrders();
        storeRows<SettlementBrief>(Json::array({
            {{"ssCode", "CASH"}, {"ssName", "Cash"}, {"kind", 3}, {"defaultMethod", true}},
            {{"ssCode", "CHG"}, {"ssName", "Change"}, {"kind", 1}},
        }));
        storeRows<PayConBrief>(Json::array({
            {{"payConCode", "PC0"}, {"payConName", "Cash sale"}, {"isDefault", true}, {"paymentNoteType", 1}},
        }));
        storeRows<DeptBrief>(Json::array({{{"deptCode", "D1"}, {"deptName", "City"}}}));
        storeRows<SupplierBrief>(Json::array({
            {{"supplierCode", "S1"}, {"supplierName", "Harbour Deli"}, {"linkAsDeptCode", "D1"}},
        }));
        // No pause after a chunk: pauses run on the fake clock, which the test
        // moves only for the result page.
        storeRows<TextTemplateBrief>(Json::array({
            {{"templateCode", "pos-invoice-ticket"}, {"identityCode", "pos-invoice-ticket"}, {"templateType", 4},
             {"templateText", R"({"pageDelay": 0, "commands": [
                {"type": "text", "content": "{{billNumber}}"},
                {"type": "loop", "dataPath": "items", "template": [
                    {"type": "text", "content": "{{item.materialDescription}} x{{item.quantity}} {{item.fAmount}}"}]},
                {"type": "text", "content": "TOTAL {{totalFAmount}}"},
                {"type": "cutPaper"}]})"}},
        }));
        infraOptions().authSettings.userFunctions = QStringList{QStringLiteral("Pos_CheckOut")};

        ConfigXService &config = configXService();
        config.machineID = QStringLiteral("POS-1");
        ASSERT_TRUE(printer.listen());
        print = usePaymentReceiptPrinter(config, printer.port(), access);

        std::vector<RouteEntry> routes;
        routes.push_back(makeRouteEntry(Route<>{"/tabs"}, [](const NoArguments &) -> QWidget * {
            return new QLabel(QStringLiteral("sales"));
        }));
        routes.push_back(makeRouteEntry(
            AppRoutes::payment,
            [](const PaymentArgs &args) -> QWidget * {
                return new PaymentWidget(ServiceLocator::find<PaymentController>(), args);
            },
            {&PaymentBinding::dependencies}));
        window->navigator()->setRoutes(std::move(routes));
        window->navigator()->offAllNamed(RouteSettings{QStringLiteral("/tabs"), {}});
        home->setNavigator(window->navigator());
    }
    void TearDown() override
    {
        SalesWindowFixture::TearDown();
        ServiceLocator::remove<PrintXService>();
        // The start-up the sale ran hooked the currency to the options just removed.
        setCurrencyHook({});
    }

    QStringList shownTexts() const
    {
        QStringList texts;
        for (QLabel *label : window->overlays()->findChildren<QLabel *>())
            if (label->isVisible())
                texts << label->text();
        return texts;
    }

    PrintInvoiceAfterPaymentWidget *resultPage() const { return window->findChild<PrintInvoiceAfterPaymentWidget *>(); }

    // The lines of the stored payment, as (method, amount).
    QList<std::pair<QString, double>> savedLines() const
    {
        QList<std::pair<QString, double>> lines;
        for (const Json &row : sqliteCli(dbFile(), QStringLiteral("SELECT jsonContent FROM ") + SalesPaymentLocal::tableName())) {
            const Json request = PosJson::parse(QByteArray::fromStdString(row.at("jsonContent").get<std::string>()));
            for (const Json &item : request.at("paymentReq").at("paymentItems"))
                lines.append({PosJson::toQString(item.at("ssCode")), item.at("payAmount").get<double>()});
        }
        return lines;
    }

    PrinterSimServer printer;
    PrinterAccess access;
    std::shared_ptr<PrintXService> print;
};

TEST_F(PaymentCashSaleTest, TheQuickKeyPaysWithChangeKicksTheDrawerPrintsTheStoredBillAndTellsTheDisplay)
{
    // Three milks and two teas, 10 % tax on top.
    for (const char *code : {"9300000000011", "9300000000011", "9300000000011", "930000000035", "930000000035"})
        ASSERT_TRUE(scan(QString::fromLatin1(code)));
    settle();
    const Decimal due = BrannixNum::toDigitDecimal(order().totalOfSum.value());
    ASSERT_EQ(due, Decimal(qint64(1430), 2));

    TestDisplay display;
    TaskProbe<bool> paying(home->showPayment());
    ASSERT_TRUE(waitUntil([this] { return window->findChild<ScreenNewWidget *>() != nullptr; }));
    ScreenNewWidget *screen = window->findChild<ScreenNewWidget *>();
    // Saved unpaid before the payment opened.
    const QString orderId = order().clientOrderMainID.value_or(QString());
    ASSERT_FALSE(orderId.isEmpty());
    AppButton *twenty = paymentCashKey(screen, QStringLiteral("20"));
    ASSERT_TRUE(twenty);
    tap(twenty);
    const std::shared_ptr<PaymentViewModel> payment = ServiceLocator::get<PaymentViewModel>();
    EXPECT_EQ(payment->paymentStepIndex.value(), 1);
    ASSERT_EQ(payment->paymentActivityList.size(), 1);
    EXPECT_EQ(BrannixNum::toDigitDecimal(JsonNumbers::orZero(payment->paymentActivityList.first()->change)),
              Decimal(qint64(570), 2));

    ASSERT_TRUE(screen->confirmButton());
    tap(screen->confirmButton());
    ASSERT_TRUE(waitUntil([&] { return resultPage() != nullptr && printer.jobs().size() >= 2; }))
        << "result page " << (resultPage() != nullptr) << ", printed " << printer.jobs().size() << ", shown: "
        << shownTexts().join(u'|').toStdString();
    EXPECT_EQ(savedLines(), (QList<std::pair<QString, double>>{{"CASH", 20.0}, {"CHG", -5.7}}));
    const SalesOrderLocal stored = awaitTask(SalesOrderDataService().getByIdAsync(orderId)).data.value_or(SalesOrderLocal());
    EXPECT_EQ(stored.syncStatus.value_or(-1), 1) << "paid";
    EXPECT_EQ(sqliteCount(dbFile(), ArNeedBillLocal::tableName()), 1);

    // One kick, then the receipt of the stored bill.
    ASSERT_EQ(printer.jobs().size(), 2);
    EXPECT_EQ(printer.jobs()[0].bytes, QByteArray("\x1b\x70\x30\x33\x30"));
    const SimJob &receipt = printer.jobs()[1].decoded;
    const Json bills = sqliteCli(dbFile(), QStringLiteral("SELECT needBillCode FROM ") + ArNeedBillLocal::tableName());
    ASSERT_EQ(bills.size(), 1u);
    const QString milk = QStringLiteral("Milk x1 $3.30");
    const QString tea = QStringLiteral("Tea x1 $2.20");
    EXPECT_EQ(receipt.lines().mid(0, 7), (QStringList{PosJson::toQString(bills.at(0).at("needBillCode")), milk, milk,
                                                      milk, tea, tea, QStringLiteral("TOTAL $14.30")}));
    ASSERT_EQ(receipt.ofKind(SimEvent::cut).size(), 1);
    EXPECT_EQ(receipt.events.last().kind, SimEvent::cut);

    // The result page counts down on the clock and closes itself, once.
    const QString exit = Texts::lookup(QStringLiteral("exit"));
    EXPECT_EQ(resultPage()->exitButton()->text(), exit + QStringLiteral("(10)"));
    clock->advance(10'000);
    ASSERT_TRUE(waitUntil([&] { return paying.done(); }));
    EXPECT_EQ(resultPage(), nullptr);
    EXPECT_FALSE(payment->paymentRequestID.has_value());
    EXPECT_TRUE(order().orderItemList.isEmpty()) << "a new order after the payment";
    EXPECT_EQ(printer.jobs().size(), 2) << "nothing printed twice";

    // Paying, paid, then idle again.
    ASSERT_TRUE(display.waitForEnvelopes(3));
    QStringList codes = display.codes();
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    EXPECT_EQ(codes, (QStringList{QStringLiteral("20004"), QStringLiteral("20005"), QStringLiteral("20001")}));
}

} // namespace payment_cash_sale_test
} // namespace
