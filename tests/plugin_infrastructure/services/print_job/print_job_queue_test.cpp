/*
 * Follows the terminal's own print queue from the database row to the paper: jobs are stored
 * through PrintJobService, picked up by a PrintJobProcessor and sent to a printer simulator, and
 * the row then shows what was reported. The fixtures build on each other: the first has the
 * database and a fake clock, the second adds the printer and the print switches, the third a node
 * that answers the print routes. A job must be more than a second old to be picked up, so tests
 * move the clock between adding and running. A held processor is used to check that scheduled runs
 * do not overlap.
 */
#include "common/id_generator.h"
#include "data/basic/acc_information_setting.h"
#include "data/basic/dept_brief_dto.h"
#include "data/printer/printer_device_brief.h"
#include "plugin_infrastructure/dataservices/data_service_fixture.h"
#include "printer_sim_server.h"
#include "dataservices/printer_device_data_service.h"
#include "services/print/print_x_service.h"
#include "services/print/stored_printers.h"
#include "services/print/transport/printer_access.h"
#include "services/print_job/data/print_job_service.h"
#include "services/print_job/print_api_handler.h"
#include "services/print_job/print_job_processor.h"
#include "services/print_job/print_job_schedule.h"
#include "services/print_job/print_job_x_service.h"
#include "startup/infrastructure_startup.h"
#include "support/event_loop_wait.h"
#include "support/loopback_node.h"

#include <QTcpServer>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

namespace {
namespace print_job_queue_test {

// The moment at which the clock starts in each queue test. Other times are offsets from it, so for
// a job added at the start the offset is its age.
const QDateTime kAdded(QDate(2026, 7, 1), QTime(9, 5, 0), Qt::UTC);

// Gives a job that becomes due once the clock moves on: invokeType 0 and no retries used. Tests
// then change single fields, for example invokeType to 1 for a job that must not be listed.
PrintJobDTO jobFor(const QString &machine, qint64 kind = PrintJobDTO::kindSignatureSlip,
                   const QString &text = QStringLiteral("SIGN HERE\n"))
{
    PrintJobDTO job;
    job.invokeType = 0;
    job.jobKind = kind;
    job.machineID = machine;
    job.businessAttach = text;
    job.retryTimes = 0;
    return job;
}

PrintCompleteReq reportOf(const QString &jobId, qint64 result, const QString &message = QStringLiteral("m"))
{
    PrintCompleteReq report;
    report.jobId = jobId;
    report.printResult = result;
    report.printMessage = message;
    return report;
}

// The terminal's own store on its database file, on a fake clock.
class PrintJobQueueTest : public DataServiceFixture {
protected:
    // The table settings and the id generator are in place before the base SetUp runs, so that it
    // can use them; the clock and the machine id are set after it.
    void SetUp() override
    {
        registerTestTable = false;
        // Jobs may name a stored printer device.
        moreTableDefines = {PrinterDeviceBrief::tableDefine()};
        IdGenerator::setInstance(&m_ids);
        DataServiceFixture::SetUp();
        m_clock->setNow(kAdded);
        options().deviceSettings.machineID = QStringLiteral("M-1");
    }
    void TearDown() override
    {
        // The base is torn down while the generator is still set. The global pointer is cleared
        // afterwards because m_ids dies with this fixture, and a later test would otherwise reach
        // a dead object.
        DataServiceFixture::TearDown();
        IdGenerator::setInstance(nullptr);
    }

    QString add(PrintJobDTO job)
    {
        const ApiResponse<BooleanResult> answer = awaitTask(m_service.addPrintJob(std::move(job)));
        EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
        EXPECT_EQ(answer.data->result, true);
        // The service answers only true or false, so the new id is read from the table as the row
        // with the highest rowid. This works because the add has been awaited and jobs are added
        // one at a time.
        const Json rows = sqliteCli(dbFile(), QStringLiteral("SELECT jobId FROM gy_printjob ORDER BY rowid DESC LIMIT 1"));
        return PosJson::toQString(rows.at(0).at("jobId"));
    }

    QStringList dueIds(const QString &machine = QStringLiteral("M-1"), bool unified = false)
    {
        PrintJobActiveQuery query;
        query.machineID = machine;
        query.forUnifiedScheduling = unified;
        const ApiResponse<QList<PrintJobDTO>> answer = awaitTask(m_service.listActivePrintJobs(query));
        EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
        QStringList ids;
        for (const PrintJobDTO &job : answer.data.value_or(QList<PrintJobDTO>{}))
            ids.append(job.jobId.value_or(QString()));
        // Sorted because the order of generated ids says nothing about the order of adding; a
        // caller expecting several ids must sort its own list too.
        ids.sort();
        return ids;
    }

    Json row(const QString &jobId)
    {
        return sqliteCli(dbFile(), QStringLiteral("SELECT printResult, retryTimes, printMessage FROM gy_printjob "
                                                  "WHERE jobId = '%1'")
                                       .arg(jobId))
            .at(0);
    }

    SeededIdGenerator m_ids{7};
    ScopedFakeClock m_clock;
    PrintJobService m_service;
};

// Tries both ends of the window on one job by setting the clock, not by waiting. At 1000 ms it is
// not yet due and at 1001 it is; at 599999 it still is and at 600000 no more.
TEST_F(PrintJobQueueTest, AnAddedJobIsFilledInAndDueOnlyBetweenOneSecondAndTenMinutes)
{
    const QString id = add(jobFor(QStringLiteral("M-1")));
    EXPECT_EQ(id.size(), 36);
    const Json stored = sqliteCli(dbFile(), QStringLiteral("SELECT createAt, updateAt, printResult, printer, "
                                                           "printerJson FROM gy_printjob"));
    EXPECT_EQ(stored, Json::parse(R"([{"createAt":"2026-07-01T09:05:00.000Z","updateAt":"2026-07-01T09:05:00.000Z",)"
                                  R"("printResult":0,"printer":null,"printerJson":null}])"));
    const struct {
        qint64 ageMs;
        bool due;
    } ages[] = {{500, false}, {1000, false}, {1001, true}, {599999, true}, {600000, false}, {601000, false}};
    for (const auto &age : ages) {
        SCOPED_TRACE(age.ageMs);
        m_clock->setNow(kAdded.addMSecs(age.ageMs));
        EXPECT_EQ(dueIds(), age.due ? QStringList{id} : QStringList{});
    }
}

// Begins one short of the limit: with 59 retries the job is still due, and the next failure makes
// it 60 and takes it off the list, although its age is well inside the time window.
TEST_F(PrintJobQueueTest, ReportsCountRetriesAndRefuseWhatTheyMust)
{
    PrintJobDTO tired = jobFor(QStringLiteral("M-1"));
    tired.printResult = PrintCompleteReq::failed;
    tired.retryTimes = 59;
    const QString id = add(tired);
    m_clock->setNow(kAdded.addSecs(2));
    EXPECT_EQ(dueIds(), QStringList{id});

    struct ReportCase {
        const char *name;
        qint64 result;
        const char *code;
        // Left empty when the call is refused; the answer's data is then not looked at.
        std::optional<bool> answer;
        Json rowAfter;
    };
    // The rows run in this order on the same job, so each starts from what the one before left.
    // Only the first changes the row: a result of 4 after the sixtieth failure is answered with
    // true, yet printResult stays 3.
    const ReportCase cases[] = {
        {"a sixtieth failure", 3, "1000", true, Json::parse(R"({"printResult":3,"retryTimes":60,"printMessage":"m"})")},
        {"printed after the last retry", 4, "1000", true, Json::parse(R"({"printResult":3,"retryTimes":60,"printMessage":"m"})")},
        {"an unknown result", 7, "1000", false, Json::parse(R"({"printResult":3,"retryTimes":60,"printMessage":"m"})")},
        {"no result", 0, "1001", std::nullopt, Json::parse(R"({"printResult":3,"retryTimes":60,"printMessage":"m"})")},
    };
    for (const ReportCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ApiResponse<BooleanResult> answer = awaitTask(m_service.printedCallBack(reportOf(id, c.result)));
        EXPECT_EQ(answer.code, c.code);
        if (c.answer) {
            EXPECT_EQ(answer.data->result, *c.answer);
        }
        EXPECT_EQ(row(id), c.rowAfter);
    }
    EXPECT_EQ(dueIds(), QStringList{});
    EXPECT_EQ(awaitTask(m_service.printedCallBack(reportOf(id, 0))).message, "PrintJob invalid");
    EXPECT_EQ(awaitTask(m_service.printedCallBack(reportOf(QStringLiteral("nope"), 4))).message,
              "PrintJob not found");

    // A fresh job reported printed is no longer due.
    const QString fresh = add(jobFor(QStringLiteral("M-1")));
    // This job was added with the clock at two seconds, so it is now two seconds old and would be
    // due; it is the report of 4 that takes it off the list.
    m_clock->setNow(kAdded.addSecs(4));
    EXPECT_EQ(awaitTask(m_service.printedCallBack(reportOf(fresh, 4, QStringLiteral("success")))).data->result, true);
    EXPECT_EQ(row(fresh), Json::parse(R"({"printResult":4,"retryTimes":0,"printMessage":"success"})"));
    EXPECT_EQ(dueIds(), QStringList{});
}

// With a machine and unified set, the read gives that machine's jobs and the shared jobs of the
// other machine as well; with unified and no machine, the shared ones alone. Without unified,
// shared jobs are left out, and an empty machine means the unshared jobs of both machines.
TEST_F(PrintJobQueueTest, TheMachineConditionFollowsTheQuery)
{
    PrintJobDTO mineShared = jobFor(QStringLiteral("M-1"));
    mineShared.isUnifiedScheduling = true;
    PrintJobDTO otherShared = jobFor(QStringLiteral("M-2"));
    otherShared.isUnifiedScheduling = true;
    PrintJobDTO skipped = jobFor(QStringLiteral("M-1"));
    // The machine and the age would fit, but invokeType 1 keeps this job out of all four answers.
    skipped.invokeType = 1;
    const QString mine = add(jobFor(QStringLiteral("M-1")));
    const QString other = add(jobFor(QStringLiteral("M-2")));
    const QString a = add(mineShared);
    const QString b = add(otherShared);
    add(skipped);
    m_clock->setNow(kAdded.addSecs(5));
    const struct {
        const char *machine;
        bool unified;
        QStringList due;
    } cases[] = {
        {"M-1", true, {mine, a, b}},
        {"", true, {a, b}},
        {"M-1", false, {mine}},
        {"", false, {mine, other}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.machine) + (c.unified ? " unified" : " own"));
        QStringList expected = c.due;
        expected.sort();
        EXPECT_EQ(dueIds(QString::fromLatin1(c.machine), c.unified), expected);
    }
    // The queue's read has an index of its own.
    const Json indexes = sqliteCli(dbFile(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                                                            "tbl_name = 'gy_printjob' AND name LIKE 'ix_%' ORDER BY name"));
    EXPECT_EQ(indexes, Json::parse(R"([{"name":"ix_printjob_jobkind"},{"name":"ix_printjob_machine_createat"},)"
                                   R"({"name":"ix_printjob_printresult"}])"));
}

// The printer record is not written under its own name: it goes into printerJson and is built
// again from there. A job without a printer must not gain that key on a round trip.
TEST_F(PrintJobQueueTest, APrinterRecordTravelsAsPrinterJson)
{
    PrintJobDTO job = jobFor(QStringLiteral("M-1"));
    TicketPrinter printer;
    printer.address = QStringLiteral("10.0.0.9");
    printer.typePrinter = ExtraPrinterType::network;
    printer.mode = PrinterModeTypes::ESC;
    job.printer = printer;
    job.printAll = true;
    const Json written = job.toJson();
    EXPECT_FALSE(written.contains("printer"));
    EXPECT_EQ(written.at("printAll"), true);
    EXPECT_EQ(written.at("isUnifiedScheduling"), false);
    const PrintJobDTO back = PrintJobDTO::fromJson(written);
    ASSERT_TRUE(back.printer);
    EXPECT_EQ(back.printer->address, QStringLiteral("10.0.0.9"));
    EXPECT_FALSE(PrintJobDTO::fromJson(jobFor(QStringLiteral("M-1")).toJson()).toJson().contains("printerJson"));
    // A flag sent as the number 1 reads as true, but one sent as the text "true" reads as false,
    // without an error.
    EXPECT_EQ(PrintJobDTO::fromJson(Json::parse(R"({"isUnifiedScheduling":1,"printAll":"true"})")).isUnifiedScheduling,
              true);
    EXPECT_EQ(PrintJobDTO::fromJson(Json::parse(R"({"printAll":"true"})")).printAll, false);
}

QCoro::Task<std::optional<DeptBriefDTO>> departmentWith(qint64 merchant, qint64 declined)
{
    DeptBriefDTO dept;
    dept.eftposMerchantReceipt = merchant;
    dept.eftposDeclinedPrint = declined;
    co_return dept;
}

// The queue printed for real: a network printer on the printer simulator.
class PrintJobRunTest : public PrintJobQueueTest {
protected:
    // The simulator must listen before its port can be given to the print service. The printer
    // records here carry just an address, so the port in the transport settings decides where a
    // job goes, and a test can make the printer unreachable by changing that alone.
    void SetUp() override
    {
        PrintJobQueueTest::SetUp();
        ASSERT_TRUE(m_sim.listen());
        m_print = ServiceLocator::put<PrintXService>(std::make_shared<PrintXService>());
        m_print->setPrinterAccess(&m_access);
        m_print->setTransportSettings({m_sim.port(), {}});
        options().printSettings.machinePrinter = [] {
            TicketPrinter printer;
            printer.address = QStringLiteral("127.0.0.1");
            printer.typePrinter = ExtraPrinterType::network;
            printer.mode = PrinterModeTypes::TSPL;
            return std::optional<TicketPrinter>(printer);
        };
        setSwitches(1, 1);
    }

    void setSwitches(qint64 merchant, qint64 declined)
    {
        options().parameterSettings.accInformation = [] { return std::optional<AccInformationSetting>(AccInformationSetting()); };
        // The captures are passed by value into departmentWith, so the returned task has its own
        // copies and does not depend on the lambda staying alive.
        options().parameterSettings.department = [merchant, declined] { return departmentWith(merchant, declined); };
    }

    // Each call uses a new processor and waits for its end, so the rows may be read right after.
    // The simulator can get the bytes a little later, which is why callers wait for its job list.
    ApiResponse<QString> run()
    {
        PrintJobProcessor processor;
        return awaitTask(processor.printData());
    }

    // Gives one text per print job with its lines joined by a bar, so two lines A and B read as
    // A|B.
    QStringList printedTexts()
    {
        QStringList texts;
        for (const PrinterSimServer::Job &job : m_sim.jobs()) {
            QStringList lines = job.decoded.lines();
            // The paper fed out before the cut.
            while (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast();
            texts.append(lines.join(u'|'));
        }
        return texts;
    }

    PrinterSimServer m_sim;
    PrinterAccess m_access;
    std::shared_ptr<PrintXService> m_print;
};

TEST_F(PrintJobRunTest, ADueJobPrintsOnceInEscModeAndIsReportedPrinted)
{
    const QString id = add(jobFor(QStringLiteral("M-1")));
    m_clock->setNow(kAdded.addSecs(2));
    const ApiResponse<QString> answer = run();
    EXPECT_TRUE(spinUntil([&] { return m_sim.jobs().size() == 1; }));
    EXPECT_EQ(printedTexts(), QStringList{QStringLiteral("SIGN HERE")});
    // The report of 4 is what keeps the next run from printing the slip again.
    EXPECT_EQ(row(id).at("printResult"), 4);
    // The next run finds nothing due.
    (void)run();
    FakeClock::drainEvents();
    EXPECT_EQ(m_sim.jobs().size(), 1);
    (void)answer;
}

TEST_F(PrintJobRunTest, AJobNamingAStoredPrinterReachesItUntilTheDeviceIsDeleted)
{
    // The data services as the application registers them, with this test's print service.
    InfrastructureStartup::registerServices({});
    ServiceLocator::put<PrintXService>(m_print);
    // The application's list: the stored devices, then the default printer.
    options().printSettings.printers = [] { return StoredPrinters::withDefault(std::nullopt); };
    // The device's texts become the printer record checked below: port "network" gives
    // ExtraPrinterType::network, and settings gives the address.
    PrinterDeviceBrief device;
    device.deviceId = QStringLiteral("P-9");
    device.name = QStringLiteral("Bar");
    device.port = QStringLiteral("network");
    device.settings = QStringLiteral("127.0.0.1");
    device.instructionSet = QStringLiteral("ESC");
    device.active = true;
    PrinterDeviceDataService devices;
    const ApiResponse<BooleanResult> added = awaitTask(devices.addPrinterDevice(device));
    ASSERT_TRUE(added.isSuccess()) << added.message.toStdString();

    PrintJobDTO byId = jobFor(QStringLiteral("M-1"), PrintJobDTO::kindSignatureSlip, QStringLiteral("BAR SLIP\n"));
    byId.printerId = QStringLiteral("P-9");
    const QString first = add(byId);
    m_clock->setNow(kAdded.addSecs(2));
    (void)run();
    EXPECT_TRUE(spinUntil([&] { return m_sim.jobs().size() == 1; }));
    EXPECT_EQ(printedTexts(), QStringList{QStringLiteral("BAR SLIP")});
    EXPECT_EQ(row(first).at("printResult"), 4);
    const std::optional<TicketPrinter> found = options().printSettings.getPrinterById(QStringLiteral("P-9"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->typePrinter, ExtraPrinterType::network);
    EXPECT_EQ(found->address, QStringLiteral("127.0.0.1"));

    // Deleted: the next job by that id finds no printer (not even the
    // terminal's own) and stays due.
    ASSERT_TRUE(awaitTask(devices.deletePrinterDevice(QStringLiteral("P-9"))).isSuccess());
    // The second job is added at ten seconds and run at twelve, which puts it inside the window;
    // only the deleted device keeps it from printing.
    m_clock->setNow(kAdded.addSecs(10));
    const QString second = add(byId);
    m_clock->setNow(kAdded.addSecs(12));
    (void)run();
    FakeClock::drainEvents();
    EXPECT_EQ(m_sim.jobs().size(), 1);
    // A job whose printer is not found is not reported as failed: the result stays 0, so later
    // runs can still pick it up.
    EXPECT_EQ(row(second).at("printResult"), 0);
    EXPECT_EQ(dueIds(), QStringList{second});
}

// A skipped job is still reported with 4; otherwise it would stay due and be looked at again by
// the next runs.
TEST_F(PrintJobRunTest, TheSwitchesSkipJobsAsPrinted)
{
    setSwitches(0, 0);
    // With both switches at 0 the terminal receipt and the slip with DECLINED are skipped. The
    // word is matched by case, so "TXN DECLINED" is held back and "Txn Declined" prints.
    const struct {
        const char *name;
        qint64 kind;
        const char *text;
        bool prints;
    } cases[] = {
        {"merchant receipt while off", PrintJobDTO::kindTerminalReceipt, "MERCHANT COPY", false},
        {"declined slip while off", PrintJobDTO::kindSignatureSlip, "TXN DECLINED", false},
        {"the case of DECLINED counts", PrintJobDTO::kindSignatureSlip, "Txn Declined", true},
    };
    QStringList ids;
    for (const auto &c : cases)
        ids.append(add(jobFor(QStringLiteral("M-1"), c.kind, QString::fromUtf8(c.text))));
    m_clock->setNow(kAdded.addSecs(2));
    (void)run();
    EXPECT_TRUE(spinUntil([&] { return m_sim.jobs().size() == 1; }));
    EXPECT_EQ(printedTexts(), QStringList{QStringLiteral("Txn Declined")});
    for (qsizetype i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(row(ids[i]).at("printResult"), 4);
    }
}

TEST_F(PrintJobRunTest, AnUnreachablePrinterCountsARetryAndNoSettingsPrintNothing)
{
    // Listening on port 0 lets the system choose a free port. Once the probe is closed, nothing is
    // expected to listen there and the connection fails.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 closed = probe.serverPort();
    probe.close();
    m_print->setTransportSettings({closed, {}});
    const QString id = add(jobFor(QStringLiteral("M-1")));
    m_clock->setNow(kAdded.addSecs(2));
    (void)run();
    EXPECT_EQ(row(id), Json::parse(R"({"printResult":3,"retryTimes":1,"printMessage":"connect fail"})"));

    // Still due; without department settings the run stops before asking.
    options().parameterSettings.department = nullptr;
    // The printer can be reached again, so the empty job list below comes from the missing
    // department settings and not from the connection; retryTimes stays at 1 because nothing was
    // tried.
    m_print->setTransportSettings({m_sim.port(), {}});
    const ApiResponse<QString> answer = run();
    EXPECT_EQ(answer.code, "1000");
    EXPECT_EQ(answer.data, QStringLiteral("init_first"));
    EXPECT_EQ(row(id).at("retryTimes"), 1);
    EXPECT_TRUE(m_sim.jobs().isEmpty());
}

// A processor whose run lasts until the test lets it end.
class HeldProcessor : public PrintJobProcessor {
public:
    explicit HeldProcessor(int &runs, bool &release)
        : m_runs(runs)
        , m_release(release)
    {
    }
    QCoro::Task<ApiResponse<QString>> printData() override
    {
        // Counted before the first wait, so a run shows in the counter as soon as it starts. The
        // short sleeps give control back to the event loop; a blocking loop would never let the
        // test set the release flag.
        ++m_runs;
        while (!m_release)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return ApiResponse<QString>::success(QStringLiteral("done"));
    }

private:
    int &m_runs;
    bool &m_release;
};

TEST(PrintJobScheduleTest, ARunStillGoingSkipsEveryTickUntilItEnds)
{
    int runs = 0;
    bool release = false;
    const PrintJobSchedule schedule([&] { return std::make_unique<HeldProcessor>(runs, release); });
    const ScheduleTaskList tasks = schedule.listScheduleTasks();
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].name, "printJob");
    EXPECT_EQ(tasks[0].expression, "*/5 * * * * *");
    EXPECT_TRUE(tasks[0].needLogin);

    // A QCoro task starts running when it is called, so the first run is already waiting in its
    // loop here. The task is kept to be awaited later; awaiting it now would never end, as release
    // is still false.
    QCoro::Task<> first = tasks[0].action();
    // Three ticks while the first run is held: none starts a run.
    for (int tick = 0; tick < 3; ++tick)
        awaitTask(tasks[0].action());
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(PrintJobSchedule::isBusy());
    release = true;
    awaitTask(std::move(first));
    EXPECT_FALSE(PrintJobSchedule::isBusy());
    // A schedule made anew runs at the next tick.
    awaitTask(PrintJobSchedule([&] { return std::make_unique<HeldProcessor>(runs, release); })
                  .listScheduleTasks()[0]
                  .action());
    // The three skipped ticks are not made up for: the held run and this one make two. release is
    // still true, so the second ends without waiting.
    EXPECT_EQ(runs, 2);
}

// One process is the node and its client terminal.
class PrintApiHandlerTest : public PrintJobRunTest {
protected:
    void SetUp() override
    {
        PrintJobRunTest::SetUp();
        options().merchantID = QStringLiteral("M1");
        options().deptCode = QStringLiteral("D1");
        m_node.start({std::make_shared<PrintApiHandler>()});
    }
    LoopbackNode m_node;
};

TEST_F(PrintApiHandlerTest, AClientsJobIsStoredOnTheNodeAndPrintsThroughIt)
{
    // From here the options point at the node, so the add below goes through its handler. Node and
    // client share one process and one database file, which is why the row can be read straight
    // from the table.
    m_node.useAsRemote(options());
    PrintJobXService queue;
    const ApiResponse<BooleanResult> added = awaitTask(queue.addPrintJob(jobFor(QStringLiteral("M-1"))));
    ASSERT_EQ(added.code, "1000") << added.message.toStdString();
    const Json rows = sqliteCli(dbFile(), QStringLiteral("SELECT jobId, printResult FROM gy_printjob"));
    ASSERT_EQ(rows.size(), 1u);
    const QString id = PosJson::toQString(rows.at(0).at("jobId"));

    m_clock->setNow(kAdded.addSecs(2));
    (void)run();
    EXPECT_TRUE(spinUntil([&] { return m_sim.jobs().size() == 1; }));
    EXPECT_EQ(printedTexts(), QStringList{QStringLiteral("SIGN HERE")});
    EXPECT_EQ(row(id).at("printResult"), 4);
}

TEST_F(PrintApiHandlerTest, TheRoutesAnswerEnvelopesWithoutCachingAndRefuseBadBodies)
{
    const QString id = add(jobFor(QStringLiteral("M-1")));
    m_clock->setNow(kAdded.addSecs(2));
    const LoopbackNode::Answer listed =
        m_node.send("POST", "/api/print/machine-active-jobs/query-list", LoopbackNode::shopHeaders(),
                    R"({"machineID":"M-1","forUnifiedScheduling":0})");
    EXPECT_EQ(listed.status, 200);
    EXPECT_EQ(listed.header("Cache-Control"), "no-store");
    EXPECT_EQ(listed.json().at("code"), "1000");
    ASSERT_EQ(listed.json().at("data").size(), 1u);
    EXPECT_EQ(PosJson::toQString(listed.json().at("data").at(0).at("jobId")), id);

    // A report that the service refuses comes back as an envelope with its message, whereas a body
    // that is valid JSON but no object gets status 500 on all three routes.
    const LoopbackNode::Answer reported =
        m_node.send("POST", "/api/print/callback", LoopbackNode::shopHeaders(),
                    PosJson::dumpUtf8(reportOf(id, 0).toJson()));
    EXPECT_EQ(reported.json().at("message"), "PrintJob invalid");
    for (const char *path : {"/api/print/callback", "/api/print/add-print-job", "/api/print/machine-active-jobs/query-list"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(m_node.send("POST", QString::fromLatin1(path), LoopbackNode::shopHeaders(), "[1]").status, 500);
    }
    // Neither the refused report nor the bad bodies may have touched the stored job.
    EXPECT_EQ(row(id).at("printResult"), 0);
}

} // namespace print_job_queue_test
} // namespace
