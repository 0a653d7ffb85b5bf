/*
 * Sends tickets, templates and drawer kicks through the print service and compares what a
 * simulated printer received with what was asked for. The fixture starts a simulator on loopback
 * and hands the service its port, a connection holder and a scripted Bluetooth link before a test
 * body runs. A test then awaits one service call at a time and reads the result, the simulator's
 * decoded jobs or the link's counters. Jobs and counters add up over a test, so a second ticket is
 * read at the next index.
 */
#include "services/print/print_x_service.h"

#include "printer_sim_server.h"
#include "services/print/template_helper/esc_template_helper.h"
#include "services/print/transport/printer_access.h"
#include "support/await_task.h"
#include "support/event_loop_wait.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace {
namespace print_x_service_test {

// A Bluetooth link whose answers the test sets.
class ScriptedBluetooth : public EscBluetoothChannel {
public:
    // Starts false, so the link is unreachable until a test sets it; connect() reads it afresh on
    // each call.
    bool answers = false;
    int connects = 0;
    int checks = 0;
    int initialised = 0;
    QCoro::Task<bool> connect(QString, bool) override
    {
        ++connects;
        co_return answers;
    }
    QCoro::Task<bool> checkConnection() override
    {
        ++checks;
        // Never reports a live link, so the service cannot skip connect() on the strength of an
        // earlier success.
        co_return false;
    }
    QCoro::Task<> printInitialize() override
    {
        ++initialised;
        co_return;
    }
};

// Binding to port 0 lets the system choose a free number. It is read before the probe is
// destroyed; the destructor then closes the listener, so a later connection to that number is
// refused.
quint16 unusedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Only Bluetooth gets a hardware address; the built-in kind carries the loopback address too,
// though it is not reached by it.
TicketPrinter printerOf(ExtraPrinterType kind, PrinterModeTypes mode = PrinterModeTypes::ESC)
{
    TicketPrinter printer;
    printer.address = kind == ExtraPrinterType::bluetooth ? QStringLiteral("00:11:22:33:44:55")
                                                          : QStringLiteral("127.0.0.1");
    printer.port = QStringLiteral("9101");
    printer.typePrinter = kind;
    printer.mode = mode;
    return printer;
}

class PrintXServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Listening comes first because the port is read from the simulator two lines down; a
        // failed assert here also keeps the test body from running.
        ASSERT_TRUE(m_sim.listen());
        m_service.setPrinterAccess(&m_access);
        // The second field, the built-in printer's port, stays empty, which the connect-fail test
        // relies on.
        m_service.setTransportSettings({m_sim.port(), {}});
        m_service.setBluetoothChannel(m_bluetooth);
    }

    // The job the simulator decoded once the terminal closed it.
    const PrinterSimServer::Job &job(int index)
    {
        // The service can finish before the simulator has seen the connection close, so the job
        // list is polled with the event loop running instead of being read at once.
        EXPECT_TRUE(spinUntil([&] { return m_sim.jobs().size() > index; }));
        return m_sim.jobs().at(index);
    }

    // Members are destroyed in reverse order, so the service goes before the access object it
    // holds a plain pointer to.
    PrinterSimServer m_sim;
    PrinterAccess m_access;
    PrintXService m_service;
    std::shared_ptr<ScriptedBluetooth> m_bluetooth = std::make_shared<ScriptedBluetooth>();
};

QCoro::Task<PrintCommands> receiptCommands()
{
    EscTemplateHelper helper(Json::parse(R"({"commands": [
        {"type": "text", "content": "{{title}}", "align": "center", "bold": true},
        {"type": "loop", "dataPath": "items", "template": [
            {"type": "text", "parts": [{"content": "{{item.name}}", "width": 8}, {"content": "{{item.amount}}", "width": 4, "align": "right"}]}]},
        {"type": "text", "content": "打印完成"},
        {"type": "cutPaper"}]})"),
                             Json::parse(R"({"title": "TAX INVOICE", "items": [{"name": "Tea", "amount": "$3.50"},
                                                                               {"name": "Cake", "amount": "$5.00"}]})"));
    // Awaiting here keeps the helper alive in this coroutine's frame until the commands are built;
    // returning the inner task directly would destroy the helper first.
    co_return co_await helper.buildCommands(std::make_shared<EscPosGenerator>(6));
}

TEST_F(PrintXServiceTest, ATemplateReachesTheNetworkPrinterOnTheConfiguredPort)
{
    // The record says 9101; the settings' port decides.
    const PrintResult result = awaitTask(m_service.printTicketCommand(printerOf(ExtraPrinterType::network), receiptCommands));
    EXPECT_TRUE(result.success) << result.message.toStdString();
    const SimJob &decoded = job(0).decoded;
    // Columns are placed by print position, not by spaces, so a row decodes as "Tea$3.50". Only
    // four lines are taken because the cut command feeds blank lines before it cuts.
    EXPECT_EQ(decoded.lines().mid(0, 4), (QStringList{QStringLiteral("TAX INVOICE"), QStringLiteral("Tea$3.50"),
                                                      QStringLiteral("Cake$5.00"), QStringLiteral("打印完成")}));
    const auto cuts = decoded.ofKind(SimEvent::cut);
    ASSERT_EQ(cuts.size(), 1);
    EXPECT_FALSE(cuts[0]->full);
    EXPECT_EQ(decoded.events.last().kind, SimEvent::cut);
    // Checked on the raw bytes as well: 1C 26 opens two-byte characters, four GBK pairs spell the
    // text, and 1C 2E closes the mode.
    EXPECT_TRUE(job(0).bytes.contains(QByteArray::fromHex("1c26b4f2d3a1cdeab3c91c2e")));
}

TEST_F(PrintXServiceTest, TheDrawerGetsExactlyOneKick)
{
    const PrintResult result = awaitTask(m_service.openDrawer(printerOf(ExtraPrinterType::network)));
    EXPECT_TRUE(result.success);
    // Comparing the whole job shows that nothing surrounds the kick, not even a printer reset. The
    // last two bytes, 0x33 and 0x30, are the on and off times 51 and 48.
    EXPECT_EQ(job(0).bytes, QByteArray("\x1b\x70\x30\x33\x30"));
}

TEST_F(PrintXServiceTest, APrinterThatIsNotReachedGivesConnectFail)
{
    m_service.setTransportSettings({unusedPort(), {}});
    const PrintResult refused = awaitTask(m_service.printTicketCommand(printerOf(ExtraPrinterType::network), receiptCommands));
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.message, QStringLiteral("connect fail"));

    // A Bluetooth printer that never answers: one try and ten more, no pause.
    const PrintResult silent = awaitTask(m_service.openDrawer(printerOf(ExtraPrinterType::bluetooth)));
    EXPECT_EQ(silent.message, QStringLiteral("connect fail"));
    EXPECT_EQ(m_bluetooth->connects, 11);
    // The link never reports itself connected, so the 11 tries make two checks each: 22.
    EXPECT_EQ(m_bluetooth->checks, 22);

    // Without a port the built-in printer says so.
    const PrintResult builtIn = awaitTask(m_service.printTicketCommand(printerOf(ExtraPrinterType::buildin), receiptCommands));
    EXPECT_EQ(builtIn.message, QStringLiteral("built-in printer is not configured"));
}

TEST_F(PrintXServiceTest, AJobReportedPrintedWhoseBytesFailIsReportedFailedAgain)
{
    struct Report {
        int code;
        QString message;
    };
    QList<Report> reports;
    bool owns = true;
    // Captures by reference, so the test can change the answer between jobs. A request without a
    // code is recorded as 0, which matches neither code expected below.
    PrintedCallBack callback = [&reports, &owns](PrintCompleteReq req, ProviderTypes) -> QCoro::Task<BooleanResult> {
        reports.append({int(req.printResult.value_or(0)), req.printMessage.value_or(QString())});
        BooleanResult result;
        result.result = owns;
        co_return result;
    };

    // Printed on the network printer: one report of 4 before the bytes.
    PrintResult result = awaitTask(m_service.printTicket(QStringLiteral("job-1"), printerOf(ExtraPrinterType::network),
                                                         QStringLiteral("Signature"), ProviderTypes::local, callback));
    EXPECT_TRUE(result.success);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].code, 4);
    EXPECT_TRUE(job(0).decoded.lines().contains(QStringLiteral("Signature")));

    // The Bluetooth link comes up but no connection takes the bytes.
    m_bluetooth->answers = true;
    reports.clear();
    result = awaitTask(m_service.printTicket(QStringLiteral("job-2"), printerOf(ExtraPrinterType::bluetooth),
                                             QStringLiteral("Signature"), ProviderTypes::local, callback));
    EXPECT_FALSE(result.success);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0].code, 4);
    // The 4 was sent before the bytes, so the failure has to be followed by a 3 that carries the
    // same text as the returned result.
    EXPECT_EQ(reports[1].code, 3);
    EXPECT_EQ(reports[1].message, result.message);
    EXPECT_EQ(m_bluetooth->initialised, 1);

    // Another run owns the job: nothing is printed.
    owns = false;
    reports.clear();
    result = awaitTask(m_service.printTicket(QStringLiteral("job-3"), printerOf(ExtraPrinterType::network),
                                             QStringLiteral("Other"), ProviderTypes::local, callback));
    // A job owned elsewhere counts as success, so the single report and the job order below are
    // what show that it was not printed.
    EXPECT_TRUE(result.success);
    EXPECT_EQ(reports.size(), 1);
    // Without a job id the callback is not asked.
    result = awaitTask(m_service.printTicket(QString(), printerOf(ExtraPrinterType::network), QStringLiteral("Plain"),
                                             ProviderTypes::local, callback));
    EXPECT_TRUE(result.success);
    // Still the one report from job-3. The callback would answer false here, so consulting it
    // would have kept "Plain" from printing.
    EXPECT_EQ(reports.size(), 1);
    EXPECT_TRUE(job(1).decoded.lines().contains(QStringLiteral("Plain")));
    // One connection for each of the three network tickets. Job-3 connected without leaving a job,
    // which is why "Plain" is found at index 1.
    EXPECT_EQ(m_sim.connectionCount(), 3);
}

// Takes the first writes it is allowed, then fails.
class CountedConnection : public PrinterConnection {
public:
    // The list is borrowed and must outlive the last write; the connection itself is handed over
    // to the access object.
    explicit CountedConnection(int allowed, QList<QByteArray> *written)
        : m_allowed(allowed)
        , m_written(written)
    {
    }
    QCoro::Task<bool> write(QByteArray bytes) override
    {
        // The count is tested before it drops: with 1 allowed, the first call sees 1 and succeeds,
        // the second sees 0 and fails, and later calls keep failing.
        if (m_allowed-- <= 0)
            co_return false;
        m_written->append(bytes);
        co_return true;
    }
    void close() override {}

private:
    int m_allowed;
    QList<QByteArray> *m_written;
};

TEST_F(PrintXServiceTest, AJobListStopsAtTheFailingCopy)
{
    // The service gets the coroutine itself, not its result, so the same lambda yields a fresh
    // list for both runs below.
    auto contents = [this]() -> QCoro::Task<QList<PrintFullContent>> {
        QList<PrintFullContent> list;
        for (const char *name : {"Kitchen", "Bar"}) {
            PrintFullContent content;
            content.name = QString::fromLatin1(name);
            content.port = QStringLiteral("bluetooth");
            content.settings = QStringLiteral("00:11:22:33:44:55");
            content.instructionSet = QStringLiteral("esc"); // no such name: ESC
            content.printCount = 2;
            content.printCommands = PrintCommands::oneCommand(m_service.generator().text(content.name));
            list.append(content);
        }
        co_return list;
    };
    m_bluetooth->answers = true;
    QList<QByteArray> written;
    // One write covers the first Kitchen copy. The second copy is refused, the whole call fails
    // and no Bar ticket is recorded.
    m_access.setConnection(ExtraPrinterType::bluetooth, std::make_unique<CountedConnection>(1, &written));
    const PrintResult result = awaitTask(m_service.printTicketFullCommand(contents));
    EXPECT_FALSE(result.success);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(EscPosDecoder::decode(written[0]).lines(), QStringList{QStringLiteral("Kitchen")});

    // All copies printed: the job list's own success text.
    m_access.setConnection(ExtraPrinterType::bluetooth, std::make_unique<CountedConnection>(4, &written));
    const PrintResult printed = awaitTask(m_service.printTicketFullCommand(contents));
    EXPECT_EQ(printed.message, QStringLiteral("打印完成"));
    // Two contents with two copies each need the four allowed writes. The list was not cleared, so
    // the one from the failed run makes five.
    EXPECT_EQ(written.size(), 5);

    auto missing = []() -> QCoro::Task<QList<PrintFullContent>> { co_return QList<PrintFullContent>{PrintFullContent{}}; };
    // An entry with no fields set throws, unlike a printer failure, which comes back as an
    // unsuccessful result.
    EXPECT_THROW(awaitTask(m_service.printTicketFullCommand(missing)), PosError);
}

TEST_F(PrintXServiceTest, ALabelPrinterGetsATsplLabel)
{
    const PrintResult result = awaitTask(m_service.printTicket(QString(), printerOf(ExtraPrinterType::network, PrinterModeTypes::TSPL),
                                                               QStringLiteral("Tea 打印\nNo. 7"), ProviderTypes::local, {}));
    EXPECT_TRUE(result.success);
    // The line break splits the text into two TEXT commands, at heights 10 and 40. The Chinese
    // characters go out as bare GBK bytes, without the mode switch that the ESC receipt needs.
    const QByteArray expected = QByteArray("CLS\r\nSIZE 40 mm,30 mm\r\nTEXT 10,10,\"TSS24.BF2\",0,1,1,\"Tea ")
                                + QByteArray::fromHex("b4f2d3a1") + "\"\r\nTEXT 10,40,\"TSS24.BF2\",0,1,1,\"No. 7\"\r\nPRINT 1\r\n";
    EXPECT_EQ(job(0).bytes, expected);
    EXPECT_EQ(job(0).decoded.lines(), (QStringList{QStringLiteral("Tea 打印"), QStringLiteral("No. 7")}));
}

} // namespace print_x_service_test
} // namespace
