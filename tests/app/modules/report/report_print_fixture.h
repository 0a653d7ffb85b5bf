/*
 * Prints the daily report on a simulated printer and collects the messages shown on the way. A
 * test first stores what the ticket needs, a company or a template, then calls print(), which runs
 * the printing coroutine to its end. It does so by turns: wait for something to happen, close a
 * message dialog or move the fake clock on. Dialog texts gather in m_messages, and the finished
 * job is read from the printer.
 */
#pragma once

#include "app/modules/sale/sales_window_fixture.h"

#include "data/basic/supplier_brief.h"
#include "data/basic/text_template_brief.h"
#include "global_widgets/loading/app_loading.h"
#include "modules/report/report_print_process.h"
#include "services/print/print_x_service.h"
#include "utils/number_extensions.h"
#include "services/print/transport/printer_access.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/cloud_sim/pull_text_templates.h"
#include "support/event_loop_wait.h"
#include "support/printer_sim/hanging_up_printer.h"
#include "support/printer_sim/printer_sim_tickets.h"

#include <QLabel>

#include <gtest/gtest.h>

// The daily report printed on the printer simulator from the small shop's
// database (department D1), its templates pulled from the cloud simulator.
class ReportPrintFixture : public SalesWindowFixture {
protected:
    void SetUp() override
    {
        // Set before the base SetUp, so that the list is complete when that runs.
        extraTableDefines = {TextTemplateBrief::tableDefine(), SupplierBrief::tableDefine()};
        SalesWindowFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so this one has to
        // stop by itself.
        if (HasFatalFailure())
            return;
        setCurrencyHook({[] { return 0; }, [] { return 0; }});
        CloudSimProcess::instance().resetDemo();
        startPrinter(QStringLiteral("accept"));
    }

    void TearDown() override
    {
        printer.reset();
        // Replaces the callbacks given in SetUp, which return 0, with an empty hook.
        setCurrencyHook({});
        SalesWindowFixture::TearDown();
    }

    void startPrinter(const QString &mode)
    {
        // Ends the running simulator before the next one starts. The mode also names the job
        // folder, so "accept" writes to jobs-accept.
        printer.reset();
        printer = std::make_unique<PrinterSimProcess>(path(QStringLiteral("jobs-") + mode), mode);
        ASSERT_TRUE(printer->start());
        printTicketsOn(*printer, access);
    }

    // Stores a company linked to department D1. Tests that skip this call get a ticket without the
    // company's lines.
    void storeCompany()
    {
        storeRows<SupplierBrief>(Json::array({{{"supplierCode", "S-D1"},
                                               {"supplierName", "Demo Shop City"},
                                               {"linkAsDeptCode", "D1"},
                                               {"address", "1 Market Lane"},
                                               {"abn", "12 345 678 901"},
                                               {"telephone", "03 9000 0000"}}}));
    }

    // Puts the template into the simulator's text templates, then pulls them
    // as a terminal of the demo's city shop does.
    void pullTemplate(const QString &templateText)
    {
        CloudSimProcess &sim = CloudSimProcess::instance();
        // The codes come from ReportPrintProcess itself, so the stored row follows if they change.
        // The row must be in the simulator before the pull below.
        sim.admin("POST", QStringLiteral("rows/text-templates"),
                  Json{{"templateCode", "T-DAILY"},
                       {"identityCode", ReportPrintProcess::templateCode},
                       {"templateName", "Daily report"},
                       {"templateText", templateText},
                       {"templateType", ReportPrintProcess::templateType}});
        pullTextTemplates(options());
    }

    // A day of the shop: a Chinese category name too long for its column,
    // a rounding too small to print and a shortfall that does.
    static ReportPrintProcess::Report sampleReport(const QString &machine = {})
    {
        ReportPrintProcess::Report report;
        // The figures agree with each other, so keep them in step when changing one. The
        // categories add up to the sales, 1200.25 + 34.25 = 1234.5; the payments to the amount
        // received, 400.01 + 764.5 - 0.01 = 1164.5; and the drawer holds 400.01 + 100 - 30.5 =
        // 469.51. The third category has only a code and the second payment has no name, to cover
        // missing fields.
        report.dailySummary = DailySummaryDTO::fromJson(Json::parse(R"({
            "totalSales": 1234.5, "layBySales": 100.0, "gstCollected": 112.23, "excludeGSTTotalSales": 1122.27,
            "salesRefund": -20.0, "redeemPoints": 1.0, "itemDiscount": 3.5, "dollorDiscount": 0.5,
            "voucherDiscount": 2.0, "totalNetSales": 1211.5, "salesSubtotal": 1214.5, "totalTransactions": 12.7,
            "averageSales": 102.88, "settledSales": 1164.5, "labySettledAmount": 30.0, "salesBalance": 70.0,
            "voidItemQty": 3, "voidItemFAmount": 7.5, "totalReceived": 1164.5, "roundingPayment": 0.000004,
            "otherPayment": -0.01, "cashPayment": 400.01, "eftPOSPayment": 764.5, "cashReceived": 400.01,
            "cashFloatIn": 100.0, "cashFloatOut": 30.5, "cashInDrawer": 469.51,
            "materialSorts": [
                {"materialSortCode": "MILK", "materialSortName": "新鲜牛奶和乳制品每日配送到家", "quantity": 12, "amount": 1200.25},
                {"materialSortCode": "TEA", "materialSortName": "Tea", "quantity": 2.5, "amount": 34.25},
                {"materialSortCode": "X"}],
            "payments": [
                {"ssCode": "CASH", "ssName": "Cash", "payAmount": 400.01, "orderCount": 7},
                {"ssCode": "CARD", "payAmount": 764.5}]
        })"));
        report.startDate = QDateTime(QDate(2026, 12, 20), QTime(0, 0));
        report.endDate = QDateTime(QDate(2026, 12, 20), QTime(23, 59, 59));
        report.machineID = machine;
        return report;
    }

    // The printer's pause between chunks runs on the fake clock; it moves on
    // once clockMayMove holds.
    void print(ReportPrintProcess::Report report, const std::function<bool()> &clockMayMove = {})
    {
        bool finished = false;
        // A QCoro task starts at once, so printing has already run to its first wait when the loop
        // begins.
        QCoro::Task<> running = finishing(printDailyReport(std::move(report)), &finished);
        // The bound makes a print that never ends fail the test instead of hanging it.
        for (int turn = 0; turn < 5000 && !finished; ++turn) {
            // Waits for whichever comes first: the end, a timer on the fake clock or a message
            // dialog.
            spinUntil([&] { return finished || clock.clock().pendingTimers() > 0 || openDialog(); });
            if (QWidget *dialog = openDialog()) {
                m_messages << messageOf(dialog);
                // Closing the dialog lets the code that waits for it go on. The clock stands still
                // in this turn.
                qobject_cast<OverlayEntry *>(dialog)->finish();
            } else if (!finished) {
                if (clockMayMove)
                    spinUntil([&] { return finished || clockMayMove(); });
                // Moves on by one default pause a turn, so a long ticket takes many turns.
                clock.clock().advance(PrintCommands::defaultDelayMs);
            }
        }
        ASSERT_TRUE(finished);
    }

    // Takes the task by value, which keeps it alive in this coroutine's frame until it ends; only
    // then is the flag set.
    static QCoro::Task<> finishing(QCoro::Task<> task, bool *finished)
    {
        co_await std::move(task);
        *finished = true;
    }

    QWidget *openDialog() const
    {
        // Looks at the topmost overlay alone and skips a finished one, so a message is not
        // recorded twice while its dialog is closing.
        OverlayEntry *top = window->overlays()->topmost();
        return top && top->objectName() == QStringLiteral("messageDialog") && !top->isFinished() ? top : nullptr;
    }

    static QString messageOf(QWidget *dialog)
    {
        const auto *label = dialog->findChild<QLabel *>(QStringLiteral("message"));
        return label ? label->text() : QString();
    }

    // The texts of the toast shown, if one is up.
    static QStringList toastTexts()
    {
        // Labels with an empty text are included, so join and trim the list before testing for
        // emptiness.
        QStringList texts;
        if (OverlayEntry *toast = AppLoading::current())
            for (const QLabel *label : toast->findChildren<QLabel *>())
                texts << label->text();
        return texts;
    }

    PrinterAccess access;
    std::unique_ptr<PrinterSimProcess> printer;
    // In the order shown. print() only appends, so a test that prints twice clears the list in
    // between.
    QStringList m_messages;
};
