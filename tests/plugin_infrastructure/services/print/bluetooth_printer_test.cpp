/*
 * Runs Bluetooth printing from the print service down to the link, with the printer's end replaced
 * by scripts held in memory. The links that a channel's factory makes share one LinkScript, so a
 * test sets the answers before a print and afterwards reads which addresses were opened and which
 * bytes were written. The connect decision of BluetoothPrinterHelper is tested by itself through
 * ScriptedChannel, and the paired list and adapter query run against a fake BlueZ on a private
 * D-Bus. Coroutines are driven to their result with awaitTask before the checks that follow.
 */
#include "services/print/channels/bluetooth_helper.h"
#include "services/print/channels/rfcomm_bluetooth_channel.h"
#include "services/print/print_x_service.h"
#include "services/print/template_helper/esc_template_helper.h"
#include "services/print/transport/printer_access.h"

#include "common/pos_error.h"
#include "esc_pos_decoder.h"
#include "support/await_task.h"
#include "support/private_dbus.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

namespace {
namespace bluetooth_printer_test {

// What the printer's end of the RFCOMM links did, across links.
struct LinkScript {
    bool answers = true;
    // Counted down by each write on an open link. With 1, the first write passes and leaves 0, and
    // the second is refused.
    int writesAllowed = INT_MAX;
    // Holds refused attempts too, so its size is the number of tries and not of successful links.
    QStringList opened;
    QList<QByteArray> written;
};

// Open state belongs to the single link, while the record belongs to the script and survives a
// replaced link. The script is not owned and must outlive the link's use.
class ScriptedLink : public BluetoothLink {
public:
    explicit ScriptedLink(LinkScript *script)
        : m_script(script)
    {
    }
    QCoro::Task<bool> open(QString address) override
    {
        m_script->opened.append(address);
        m_open = m_script->answers;
        co_return m_open;
    }
    bool isOpen() const override { return m_open; }
    QCoro::Task<bool> write(QByteArray bytes) override
    {
        // The order matters: a closed link fails before the countdown is touched, so only writes
        // on an open link use up the allowance.
        if (!m_open || m_script->writesAllowed-- <= 0)
            co_return false;
        m_script->written.append(bytes);
        co_return true;
    }
    void close() override { m_open = false; }

private:
    LinkScript *m_script;
    bool m_open = false;
};

TicketPrinter bluetoothPrinter(PrinterModeTypes mode = PrinterModeTypes::ESC)
{
    TicketPrinter printer;
    printer.deviceName = QStringLiteral("Printer 58");
    printer.address = QStringLiteral("66:22:B1:09:3A:7C");
    printer.typePrinter = ExtraPrinterType::bluetooth;
    printer.mode = mode;
    printer.isBle = true;
    return printer;
}

// The helper is a local of this coroutine, so it stays alive in the coroutine frame while
// buildCommands is awaited. The title goes through the template data and the second text is
// literal, which puts both kinds of content on the ticket.
QCoro::Task<PrintCommands> receiptCommands()
{
    EscTemplateHelper helper(Json::parse(R"({"commands": [
        {"type": "text", "content": "{{title}}", "align": "center"},
        {"type": "text", "content": "打印完成"},
        {"type": "cutPaper"}]})"),
                             Json::parse(R"({"title": "TAX INVOICE"})"));
    co_return co_await helper.buildCommands(std::make_shared<EscPosGenerator>(6));
}

// The access object is declared before the service that is given its address, so it is destroyed
// after it.
class BluetoothPrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_service.setPrinterAccess(&m_access);
        // Both lambdas read the fixture when they are called. Each new link therefore reports to
        // the same script, and a test can change m_adapter between two prints without building a
        // new channel.
        m_service.setBluetoothChannel(std::make_shared<RfcommBluetoothChannel>(
            m_access, [this] { return std::make_unique<ScriptedLink>(&m_script); }, [this] { return adapter(); }));
    }

    QCoro::Task<bool> adapter() { co_return m_adapter; }

    PrintResult printReceipt() { return awaitTask(m_service.printTicketCommand(bluetoothPrinter(), receiptCommands)); }

    PrinterAccess m_access;
    PrintXService m_service;
    LinkScript m_script;
    bool m_adapter = true;
};

TEST_F(BluetoothPrinterTest, APrinterThatNeverAnswersIsTriedElevenTimes)
{
    m_script.answers = false;
    const PrintResult silent = printReceipt();
    EXPECT_FALSE(silent.success);
    EXPECT_EQ(silent.message, QStringLiteral("connect fail"));
    // Comparing with eleven copies of the address checks the number of tries and the target of
    // each in one step.
    EXPECT_EQ(m_script.opened, QStringList(11, QStringLiteral("66:22:B1:09:3A:7C")));
    EXPECT_TRUE(m_script.written.isEmpty());

    // Without an adapter no link is tried at all.
    m_adapter = false;
    // The eleven earlier entries must go first, or the empty check below would see them.
    m_script.opened.clear();
    EXPECT_EQ(printReceipt().message, QStringLiteral("connect fail"));
    EXPECT_TRUE(m_script.opened.isEmpty());
}

TEST_F(BluetoothPrinterTest, TheLinkStaysOpenBetweenPrintsUntilASendFails)
{
    const PrintResult printed = printReceipt();
    ASSERT_TRUE(printed.success) << printed.message.toStdString();
    // Fatal, because the lines below index into the list: one write for the reset and one for the
    // whole ticket.
    ASSERT_EQ(m_script.written.size(), 2);
    // The printer is reset before the ticket.
    EXPECT_EQ(m_script.written[0], QByteArray("\x1b\x40", 2));
    // Both writes are joined so that the decoder sees the byte stream in the order the printer
    // would get it.
    const SimJob ticket = EscPosDecoder::decode(m_script.written.join());
    EXPECT_EQ(ticket.lines().mid(0, 2), (QStringList{QStringLiteral("TAX INVOICE"), QStringLiteral("打印完成")}));
    ASSERT_EQ(ticket.ofKind(SimEvent::cut).size(), 1);
    EXPECT_EQ(ticket.events.last().kind, SimEvent::cut);

    // The open link is found by the check: no second link; the printer is
    // reset before each print.
    EXPECT_TRUE(awaitTask(m_service.openDrawer(bluetoothPrinter())).success);
    EXPECT_EQ(m_script.opened.size(), 1);
    // The first two entries belong to the receipt, so the comparison starts at index 2. The reset
    // bytes are written apart from the drawer command here as well.
    EXPECT_EQ(m_script.written.mid(2), (QList<QByteArray>{QByteArray("\x1b\x40", 2), QByteArray("\x1b\x70\x30\x33\x30")}));

    // A failed send drops the link; the next print opens a new one.
    m_script.writesAllowed = 0;
    EXPECT_FALSE(printReceipt().success);
    // The refused write has taken the counter below zero, so it has to be set again before another
    // write can pass.
    m_script.writesAllowed = INT_MAX;
    m_script.written.clear();
    EXPECT_TRUE(printReceipt().success);
    // One link from the first receipt and one more for the failed print and its successor
    // together.
    EXPECT_EQ(m_script.opened.size(), 2);
    ASSERT_FALSE(m_script.written.isEmpty());
    EXPECT_EQ(m_script.written[0], QByteArray("\x1b\x40", 2));
}

// Unlike the ESC case, no link is reused and no reset is sent: the single write of each print is
// the label itself.
TEST_F(BluetoothPrinterTest, ACpclPrinterIsConnectedEachTimeAndGetsOnlyItsLabel)
{
    for (int print = 1; print <= 2; ++print) {
        m_script.written.clear();
        const PrintResult result = awaitTask(m_service.printTicket(QString(), bluetoothPrinter(PrinterModeTypes::CPCL),
                                                                   QStringLiteral("Tea 7"), ProviderTypes::local, {}));
        EXPECT_TRUE(result.success);
        // The opened list is not cleared between rounds, so it must hold 1 entry after the first
        // print and 2 after the second.
        EXPECT_EQ(m_script.opened.size(), print);
        ASSERT_EQ(m_script.written.size(), 1);
        const SimJob label = EscPosDecoder::decode(m_script.written[0]);
        ASSERT_EQ(label.ofKind(SimEvent::label).size(), 1);
        EXPECT_EQ(label.ofKind(SimEvent::label)[0]->language, QStringLiteral("CPCL"));
        EXPECT_EQ(label.lines(), QStringList{QStringLiteral("Tea 7")});
    }
}

// The link as BluetoothPrinterHelper sees it, answering from a script.
class ScriptedChannel : public EscBluetoothChannel {
public:
    QList<bool> checkAnswers;
    bool connectAnswer = false;
    int checks = 0;
    int connects = 0;
    int initialised = 0;
    QCoro::Task<bool> connect(QString, bool) override
    {
        ++connects;
        co_return connectAnswer;
    }
    QCoro::Task<bool> checkConnection() override
    {
        // Answers are used up in order, and a call past the end gives false without raising the
        // counter. For {false, true} the calls give false, true, then false, and checks stops at
        // 2.
        co_return checks < checkAnswers.size() && checkAnswers[checks++];
    }
    QCoro::Task<> printInitialize() override
    {
        ++initialised;
        co_return;
    }
};

TEST(BluetoothPrinterHelperTest, ATrueCheckCountsAsConnectedWhicheverCheckGivesIt)
{
    struct Case {
        const char *name;
        PrinterModeTypes mode;
        QList<bool> checkAnswers;
        bool connectAnswer;
        bool connected;
        int connects;
        int initialised;
    };
    // For ESC, a true answer from either check skips connect, and printInitialize runs once
    // whenever the result is connected. For CPCL, connect alone decides and printInitialize is not
    // called.
    const Case cases[] = {
        {"first check true", PrinterModeTypes::ESC, {true}, false, true, 0, 1},
        {"second check true", PrinterModeTypes::ESC, {false, true}, false, true, 0, 1},
        {"both false, connect true", PrinterModeTypes::ESC, {false, false}, true, true, 1, 1},
        {"both false, connect false", PrinterModeTypes::ESC, {false, false}, false, false, 1, 0},
        {"CPCL answers its connect", PrinterModeTypes::CPCL, {true}, true, true, 1, 0},
        {"CPCL refused", PrinterModeTypes::CPCL, {true}, false, false, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto channel = std::make_shared<ScriptedChannel>();
        channel->checkAnswers = c.checkAnswers;
        channel->connectAnswer = c.connectAnswer;
        EXPECT_EQ(awaitTask(BluetoothPrinterHelper::connect(bluetoothPrinter(c.mode), channel)), c.connected);
        EXPECT_EQ(channel->connects, c.connects);
        EXPECT_EQ(channel->initialised, c.initialised);
        if (c.mode == PrinterModeTypes::CPCL) {
            // The CPCL cases carry one unused true answer for this: with an empty list the counter
            // would stay at 0 even if a check were made.
            EXPECT_EQ(channel->checks, 0);
        }
    }
    TicketPrinter noAddress = bluetoothPrinter();
    // A missing address is reported by an exception, not by a false result.
    noAddress.address.reset();
    EXPECT_THROW(awaitTask(BluetoothPrinterHelper::connect(noAddress, std::make_shared<ScriptedChannel>())), PosError);
}

TEST(BluetoothPairedTest, ThePairedListAndTheAdapterComeFromBluez)
{
    if (!PrivateDbus::available())
        GTEST_SKIP() << "dbus-daemon is missing (scripts/install-deps.sh installs it)";
    // These texts are object members without outer braces, so the cases below can join them with
    // commas and wrap the result once.
    const QByteArray adapter = R"("/org/bluez/hci0": {"org.bluez.Adapter1": {"Address": "00:1A:7D:DA:71:13", "Powered": true}})";
    const QByteArray phone = R"("/org/bluez/hci0/dev_11_22_33_44_55_66": {"org.bluez.Device1":
        {"Address": "11:22:33:44:55:66", "Name": "Phone", "Paired": false}})";
    // Listed against path order on purpose of the ordering case. The second device has an Alias
    // but no Name, and an extra interface ahead of its Device1 entry.
    const QByteArray printers = R"("/org/bluez/hci0/dev_66_22_B1_09_3A_7C": {"org.bluez.Device1":
        {"Address": "66:22:B1:09:3A:7C", "Name": "Printer 58", "Paired": true}},
        "/org/bluez/hci0/dev_00_0E_0E_12_34_56": {"org.freedesktop.DBus.Properties": {},
        "org.bluez.Device1": {"Address": "00:0E:0E:12:34:56", "Alias": "HM-A300", "Paired": true}})";
    struct Case {
        const char *name;
        // No objects: nothing owns "org.bluez" on the bus.
        std::optional<QByteArray> objects;
        // No value means there is no adapter to ask, while an empty list means an adapter with
        // nothing paired.
        std::optional<QList<QVariantMap>> paired;
    };
    // The 00:0E device comes first although it is listed last above, and its name is taken from
    // the Alias.
    const QList<QVariantMap> both{
        {{QStringLiteral("name"), QStringLiteral("HM-A300")}, {QStringLiteral("address"), QStringLiteral("00:0E:0E:12:34:56")}},
        {{QStringLiteral("name"), QStringLiteral("Printer 58")}, {QStringLiteral("address"), QStringLiteral("66:22:B1:09:3A:7C")}}};
    const Case cases[] = {
        {"no BlueZ", std::nullopt, std::nullopt},
        {"BlueZ without an adapter", "{" + printers + "}", std::nullopt},
        {"an adapter, nothing paired", "{" + adapter + "," + phone + "}", QList<QVariantMap>{}},
        {"paired printers, in path order", "{" + adapter + "," + phone + "," + printers + "}", both},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        // A new bus for each case keeps the fake BlueZ of one case from answering in the next.
        PrivateDbus bus;
        ASSERT_TRUE(bus.start());
        if (c.objects) {
            ASSERT_TRUE(bus.startFakeBluez(*c.objects, folder.path()));
        }
        const std::optional<QList<QVariantMap>> paired = awaitTask(BluetoothHelper::getPaired(bus.address()));
        EXPECT_EQ(paired, c.paired);

        // The channel asks the same BlueZ for an adapter before any link.
        PrinterAccess access;
        LinkScript script;
        const QString address = bus.address();
        RfcommBluetoothChannel channel(
            access, [&script] { return std::make_unique<ScriptedLink>(&script); },
            [address] { return BluetoothHelper::hasAdapter(address); });
        // The expected list doubles as the adapter flag, since it has a value exactly in the cases
        // whose objects include the adapter.
        const bool hasAdapter = c.paired.has_value();
        EXPECT_EQ(awaitTask(channel.connect(QStringLiteral("66:22:B1:09:3A:7C"), false)), hasAdapter);
        // The script answers by default, so the first try succeeds and a single link is opened.
        EXPECT_EQ(script.opened.size(), hasAdapter ? 1 : 0);
    }
    // No bus at that address: nothing, not an empty list.
    EXPECT_EQ(awaitTask(BluetoothHelper::getPaired(QStringLiteral("unix:path=/nonexistent/bus"))), std::nullopt);
}

} // namespace bluetooth_printer_test
} // namespace
