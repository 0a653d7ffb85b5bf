#pragma once

#include "support/sales/sales_home_fixture.h"

#include "config/deployment_config.h"
#include "data/application/data_sync/sync_basic_data_service.h"
#include "data/basic/dept_brief.h"
#include "data/basic/supplier_brief.h"
#include "data/basic/text_template_brief.h"
#include "dataservices/application/image_data_service.h"
#include "utils/number_extensions.h"
#include "dataservices/sales_order_data_service.h"
#include "dataservices/text_template_data_service.h"
#include "modules/sale/holdorder/hold_print_process.h"
#include "services/print/print_x_service.h"
#include "services/print/transport/printer_access.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/cloud_sim/pull_text_templates.h"
#include "support/event_loop_wait.h"
#include "support/golden_text.h"
#include "support/printer_sim/printer_sim_process.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

// The simulator as the terminal's default ticket printer.
inline void printOnSimulator(const PrinterSimProcess &simulator, PrinterAccess &printerAccess)
{
    const auto print = ServiceLocator::put<PrintXService>(std::make_shared<PrintXService>());
    print->setPrinterAccess(&printerAccess);
    print->setTransportSettings({simulator.port(), QString()});
    TicketPrinter ticketPrinter;
    ticketPrinter.address = QStringLiteral("127.0.0.1");
    ticketPrinter.port = QString::number(simulator.port());
    ticketPrinter.typePrinter = ExtraPrinterType::network;
    ticketPrinter.mode = PrinterModeTypes::ESC;
    configXService().defaultPrinter = ticketPrinter;
}

// A held order of the small shop printed on the printer simulator through
// the demo catalogue's "pos-hold-ticket", pulled from the cloud simulator as
// a terminal pulls its templates.
class HoldPrintFixture : public SalesHomeFixture {
protected:
    void SetUp() override
    {
        extraTableDefines.push_back(TextTemplateBrief::tableDefine());
        SalesHomeFixture::SetUp();
        if (HasFatalFailure())
            return;
        numberOrders();
        pullTemplates();
        printer = std::make_unique<PrinterSimProcess>(path(QStringLiteral("jobs")));
        ASSERT_TRUE(printer->start());
        printOnSimulator(*printer, access);
    }

    void TearDown() override
    {
        printer.reset();
        SalesHomeFixture::TearDown();
    }

    void pullTemplates()
    {
        CloudSimProcess::instance().resetDemo();
        pullTextTemplates(options());
        ASSERT_EQ(sqliteCount(dbFile(), TextTemplateBrief::tableName()), 1);
    }

    static QString decoded(const QString &picture)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            return QStringLiteral("zbarimg is not installed (scripts/install-deps.sh)");
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), picture});
        zbar.waitForFinished(20000);
        return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
    }

    // Holds an order of a weighed line of 0.456 kg, a carton of milk and a
    // voided tea; answers the stored order.
    SalesOrderMainDTO holdSampleOrder()
    {
        dialogs->expect(QStringLiteral("weight"), std::optional<QString>(QStringLiteral("0.456")));
        EXPECT_TRUE(scan(QStringLiteral("9300000000042")));
        EXPECT_TRUE(scan(QStringLiteral("9300000000028")));
        EXPECT_TRUE(scan(QStringLiteral("0930000000035")));
        awaitTask(home->removeItem(lines().last()));
        EXPECT_EQ(lines().size(), 4);
        EXPECT_TRUE(awaitTask(home->holdSales(1)));
        SalesOrderDataService orders;
        const ApiResponse<QList<SalesOrderMainDTO>> held =
            awaitTask(orders.querySalesOrdersAsync(home->heldOrderQuery(1)));
        EXPECT_TRUE(held.isSuccess() && held.data && held.data->size() == 1) << held.message.toStdString();
        return held.data && !held.data->isEmpty() ? held.data->first() : SalesOrderMainDTO();
    }

    PrinterAccess access;
    // The printer's pause between chunks runs on the fake clock: it is moved
    // on whenever nothing but timers is left, until done() holds.
    void driveUntil(const std::function<bool()> &done)
    {
        for (int turn = 0; turn < 5000 && !done(); ++turn) {
            spinUntil([&] { return done() || clock.clock().pendingTimers() > 0; });
            if (!done())
                clock.clock().advance(PrintCommands::defaultDelayMs);
        }
        ASSERT_TRUE(done());
    }
    void print(QCoro::Task<> task)
    {
        bool finished = false;
        QCoro::Task<> running = finishing(std::move(task), &finished);
        driveUntil([&] { return finished; });
    }
    static QCoro::Task<> finishing(QCoro::Task<> task, bool *finished)
    {
        co_await std::move(task);
        *finished = true;
    }

    // Prints on the default printer and answers the lines the simulator read
    // from job number job, once its cut has arrived.
    QStringList printedJob(PrintCommandsBuilder commands, int job)
    {
        std::optional<PrintResult> result;
        print(printInto(*configXService().defaultPrinter, std::move(commands), &result));
        EXPECT_TRUE(result && result->success) << (result ? result->message.toStdString() : "");
        EXPECT_TRUE(awaitCut(job)) << "job " << job;
        return PrinterSimProcess::linesOf(printer->awaitJob(job));
    }
    // The job's file is written as its bytes arrive: true once it holds its cut.
    bool awaitCut(int job)
    {
        return spinUntil([&] {
            for (const Json &event : printer->awaitJob(job).value("events", Json::array()))
                if (event.value("kind", std::string()) == "cut")
                    return true;
            return false;
        });
    }
    static QCoro::Task<> printInto(TicketPrinter target, PrintCommandsBuilder commands,
                                   std::optional<PrintResult> *result)
    {
        *result = co_await printXService().printTicketCommand(std::move(target), std::move(commands));
    }
    static void expectGolden(const QString &text, const QString &folder, const char *name)
    {
        expectGoldenText(text, folder, name);
    }
    static void expectGolden(const QStringList &lines, const QString &folder, const char *name)
    {
        expectGoldenText(lines, folder, name);
    }

    std::unique_ptr<PrinterSimProcess> printer;
};
