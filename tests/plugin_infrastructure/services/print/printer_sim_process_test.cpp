/*
 * Prints through the service to a simulator running as a separate process, once over TCP and once
 * over a pseudo-terminal. The fixture starts the process and passes its port and terminal path to
 * the service, since both are known only once it runs. The single test sends a receipt and then a
 * drawer kick on each channel and reads both back as JSON. Jobs are fetched by a number that
 * starts at 1 and runs on across the channels, so the sending order matters.
 */
#include "services/print/print_x_service.h"
#include "services/print/template_builders/esc_printer_template_builder.h"
#include "services/print/transport/printer_access.h"
#include "support/await_task.h"
#include "support/printer_sim/printer_sim_process.h"
#include "support/temp_folder_fixture.h"

#include <gtest/gtest.h>

namespace {
namespace printer_sim_process_test {

// The terminal and the printer simulator as two processes on loopback.
class PrinterSimProcessTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, as the job folder passed to the simulator is a path inside
        // its temporary folder.
        TempFolderFixture::SetUp();
        m_sim = std::make_unique<PrinterSimProcess>(path(QStringLiteral("jobs")), QStringLiteral("accept"), true);
        ASSERT_TRUE(m_sim->start());
        // With an empty path the built-in printer would count as not configured, so the fixture
        // stops here instead of failing later.
        ASSERT_FALSE(m_sim->ptyPath().isEmpty());
        m_service.setPrinterAccess(&m_access);
        m_service.setTransportSettings({m_sim->port(), m_sim->ptyPath()});
        m_printer.address = QStringLiteral("127.0.0.1");
        m_printer.port = QStringLiteral("9101");
        m_printer.typePrinter = ExtraPrinterType::network;
        m_printer.mode = PrinterModeTypes::ESC;
    }

    // Expects the receipt as job number first and the kick as first + 1. It returns void because
    // the fatal gtest asserts need that.
    void checkReceiptAndKick(int first);

    std::unique_ptr<PrinterSimProcess> m_sim;
    PrinterAccess m_access;
    PrintXService m_service;
    TicketPrinter m_printer;
};

QCoro::Task<PrintCommands> invoiceCommands()
{
    // The Chinese name takes 8 places and its 8-unit column holds 32 on 80 mm paper, so the row
    // stays on one line.
    ESCPrinterTemplateBuilder builder(Json::parse(R"({"pageTitle": "TAX INVOICE", "items": [
                                          {"desc": "Tea", "fAmount": "$3.50"}, {"desc": "茉莉花茶", "fAmount": "$5.00"}]})"),
                                      Json::parse(R"({"commands": [
        {"type": "text", "content": "{{pageTitle}}", "align": "center", "bold": true},
        {"type": "loop", "dataPath": "items", "template": [
            {"type": "text", "parts": [{"content": "{{item.desc}}", "width": 8}, {"content": "{{item.fAmount}}", "width": 4, "align": "right"}]}]},
        {"type": "text", "content": "打印完成"},
        {"type": "cutPaper"}]})"));
    co_return co_await builder.buildCommands();
}

struct ChannelCase {
    const char *name;
    ExtraPrinterType kind;
};

// Over TCP as a network printer, and over the pseudo-terminal as the
// built-in printer and drawer.
TEST_F(PrinterSimProcessTest, AReceiptAndADrawerKickReachTheSimulator)
{
    const ChannelCase channels[] = {{"network", ExtraPrinterType::network}, {"built-in", ExtraPrinterType::buildin}};
    int job = 0;
    for (const ChannelCase &channel : channels) {
        SCOPED_TRACE(channel.name);
        m_printer.typePrinter = channel.kind;
        // The network channel uses jobs 1 and 2. The second increment steps over the kick, so the
        // built-in channel starts at 3 and kicks at 4.
        checkReceiptAndKick(++job);
        ++job;
    }
}

void PrinterSimProcessTest::checkReceiptAndKick(int first)
{
    const PrintResult printed = awaitTask(m_service.printTicketCommand(m_printer, invoiceCommands));
    // A fatal assert leaves only this helper; the loop in the test still goes on to the next
    // channel.
    ASSERT_TRUE(printed.success) << printed.message.toStdString();
    const Json job = m_sim->awaitJob(first);
    const QStringList lines = PrinterSimProcess::linesOf(job);
    // Then only the paper fed out before the cut.
    for (const QString &fed : lines.mid(4))
        EXPECT_TRUE(fed.isEmpty()) << fed.toStdString();
    EXPECT_EQ(lines.mid(0, 4),
              (QStringList{QStringLiteral("TAX INVOICE"), QStringLiteral("Tea$3.50"), QStringLiteral("茉莉花茶$5.00"),
                           QStringLiteral("打印完成")}));
    const Json &events = job.at("events");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().at("kind"), "cut");
    EXPECT_EQ(events.back().at("full"), false);
    int cuts = 0;
    for (const Json &event : events)
        cuts += event.at("kind") == "cut" ? 1 : 0;
    // Together with the check on the last event, this rules out an extra cut earlier in the
    // receipt.
    EXPECT_EQ(cuts, 1);
    EXPECT_TRUE(m_sim->transcript(first).contains(QStringLiteral("[CUT partial]")));

    // Sent only after the receipt has been read back, so the two jobs cannot swap numbers.
    ASSERT_TRUE(awaitTask(m_service.openDrawer(m_printer)).success);
    const Json kick = m_sim->awaitJob(first + 1);
    ASSERT_EQ(kick.at("events").size(), 1u);
    EXPECT_EQ(kick.at("events").at(0).at("kind"), "drawer");
    EXPECT_EQ(kick.at("events").at(0).at("on"), 51);
    EXPECT_EQ(kick.at("events").at(0).at("off"), 48);
}

} // namespace printer_sim_process_test
} // namespace
