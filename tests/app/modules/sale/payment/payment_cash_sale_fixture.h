/*
 * Builds the shop, printer and routes that a test needs to take a cash sale through the real
 * payment screen. SetUp lets the sales window fixture start with some more tables, then stores
 * payment methods, a supplier and a receipt template, starts the printer simulator and gives the
 * navigator a plain start page and the real payment page. The helpers read the outcome back from
 * the open widgets and from the database file. TearDown runs the base clean-up first and then
 * clears the print service and the currency hook, which are global.
 */
#pragma once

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

#include <gtest/gtest.h>


// A cash sale from the shop's cart to the printed receipt: the sales
// controller opens the real payment screen, its save books the order in the
// database, the receipt is built from the stored bill and decoded by the
// printer simulator, and the customer display listens on its channel.
class PaymentCashSaleFixture : public SalesWindowFixture {
public:
    void SetUp() override
    {
        // The extra tables are listed before the base SetUp runs, so that they are known when it
        // prepares the database. The rows stored further down need them.
        for (const TableDefine &define :
             {TextTemplateBrief::tableDefine(), SupplierBrief::tableDefine(), DeptBrief::tableDefine(),
              ChannelPaymentTransaction::tableDefine(), PrintLogBrief::tableDefine(), CustomerBrief::tableDefine()})
            extraTableDefines.push_back(define);
        SalesWindowFixture::SetUp();
        // A failed ASSERT inside the base SetUp returns only from that function. Without this
        // check the rest would go on with a half-built window.
        if (HasFatalFailure())
            return;
        numberOrders();
        // The tender and its change are separate lines, so both methods must exist: 20.00 paid for
        // 14.30 is stored as CASH 20.00 and CHG -5.70. The kind gives the role, 3 for cash and 1
        // for change.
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
        // The simulator has to listen before its port is handed to the print service on the next
        // line.
        ASSERT_TRUE(printer.listen());
        print = usePaymentReceiptPrinter(config, printer.port(), access);

        std::vector<RouteEntry> routes;
        routes.push_back(makeRouteEntry(Route<>{"/tabs"}, [](const NoArguments &) -> QWidget * {
            return new QLabel(QStringLiteral("sales"));
        }));
        // The builder runs when the route is opened and takes the controller from the locator,
        // which is why the binding is listed with the route.
        routes.push_back(makeRouteEntry(
            AppRoutes::payment,
            [](const PaymentArgs &args) -> QWidget * {
                return new PaymentWidget(ServiceLocator::find<PaymentController>(), args);
            },
            {&PaymentBinding::dependencies}));
        window->navigator()->setRoutes(std::move(routes));
        // The routes must be set before this call, because it opens a page by its name.
        window->navigator()->offAllNamed(RouteSettings{QStringLiteral("/tabs"), {}});
        home->setNavigator(window->navigator());
    }
    void TearDown() override
    {
        SalesWindowFixture::TearDown();
        // The locator outlives the fixture, so a service left in it would reach the next test with
        // the port of a simulator that is gone.
        ServiceLocator::remove<PrintXService>();
        // The start-up the sale ran hooked the currency to the options just removed.
        setCurrencyHook({});
    }

    QStringList shownTexts() const
    {
        QStringList texts;
        // Hidden labels are skipped, so a failure message lists only what a user would see at that
        // moment.
        for (QLabel *label : window->overlays()->findChildren<QLabel *>())
            if (label->isVisible())
                texts << label->text();
        return texts;
    }

    // Searched anew on each call and null when no page is open, so a test can use it to see the
    // page appear and close.
    PrintInvoiceAfterPaymentWidget *resultPage() const { return window->findChild<PrintInvoiceAfterPaymentWidget *>(); }

    // The lines of the stored payment, as (method, amount).
    QList<std::pair<QString, double>> savedLines() const
    {
        QList<std::pair<QString, double>> lines;
        for (const Json &row : sqliteCli(dbFile(), QStringLiteral("SELECT jsonContent FROM ") + SalesPaymentLocal::tableName())) {
            // The column holds the whole request as JSON text inside the row's own JSON, so it is
            // parsed a second time. A missing key throws instead of giving an empty list.
            const Json request = PosJson::parse(QByteArray::fromStdString(row.at("jsonContent").get<std::string>()));
            for (const Json &item : request.at("paymentReq").at("paymentItems"))
                lines.append({PosJson::toQString(item.at("ssCode")), item.at("payAmount").get<double>()});
        }
        return lines;
    }

    // Members are destroyed in reverse order, so this handle to the print service is released
    // before the access object and the simulator.
    PrinterSimServer printer;
    PrinterAccess access;
    std::shared_ptr<PrintXService> print;
};
