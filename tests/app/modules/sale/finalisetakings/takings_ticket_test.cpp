/*
 * Prints takings records on the printer simulator and checks what reaches the paper, and checks
 * the data model that templates are filled from. A test puts a record into the controller's state,
 * runs the print action and reads the job back as plain lines, which are compared with golden
 * files or literal texts. Reading a job also keeps its transcript, from which styledRuns() tells
 * bold and magnified text. Job numbers start at 1 in each test and rise with each ticket printed.
 */
#include "app/modules/sale/holdorder/hold_print_fixture.h"

#include "modules/sale/finalisetakings/history/finalise_takings_history_controller.h"

#include <gtest/gtest.h>

namespace {
namespace takings_ticket_test {

// Takings tickets on the printer simulator. The terminal holds no
// "pos-takings-ticket" template unless a test stores one.
class TakingsTicketTest : public HoldPrintFixture {
protected:
    void SetUp() override
    {
        HoldPrintFixture::SetUp();
        if (HasFatalFailure())
            return;
        controller = std::make_shared<FinaliseTakingsHistoryController>();
        controller->setDialogs(dialogs);
    }

    // For tests that hand the shop to the controller directly instead of storing a supplier row.
    // An empty telephone is set but blank, not absent.
    static SupplierBrief shop(const char *telephone)
    {
        return SupplierBrief::fromJson({{"supplierCode", "S-D1"},
                                        {"supplierName", "City Shop"},
                                        {"address", "1 Main St"},
                                        {"abn", "12 345"},
                                        {"telephone", telephone}});
    }

    static FinaliseTakingBillBrief takings(const char *id)
    {
        // The totals agree with the lines: 40 + 20 = 60 counted, 35.5 + 30 = 65.5 recorded, and 70
        // / 3 sales = 23.333333. IDLE has no amounts and no payments, so that tests can check that
        // such a line is left out.
        return FinaliseTakingBillBrief::fromJson(
            Json{{"clientID", id},
                 {"localEndTime", "2024-03-05T17:08:09.120"},
                 {"machineID", "T1"},
                 {"createByName", "Ann"},
                 {"totalCountedAmount", 60.0},
                 {"totalRecordedAmount", 65.5},
                 {"numberOfSales", 3},
                 {"refundNumber", 1},
                 {"refundAmount", -4.5},
                 {"discountAmount", 1.0},
                 {"salesAmount", 70.0},
                 {"salesAverage", 23.333333},
                 {"gst", 6.36},
                 {"items",
                  Json::array({{{"ssCode", "CASH"},
                                {"ssName", "Cash"},
                                {"countedAmount", 40.0},
                                {"recordedAmount", 35.5},
                                {"paymentCount", 2},
                                {"refundCount", 1},
                                {"refundAmount", -4.5}},
                               {{"ssCode", "CARD"},
                                {"ssName", "Card"},
                                {"countedAmount", 20.0},
                                {"recordedAmount", 30.0},
                                {"paymentCount", 1},
                                {"refundCount", 0}},
                               {{"ssCode", "IDLE"}, {"ssName", "Idle"}, {"paymentCount", 0}}})}});
    }

    // The job's lines as the simulator reads them, once its cut is in.
    QStringList printedJob(int job)
    {
        // The transcript grows while the job's bytes arrive, so it is read again until the cut is
        // in; stopping sooner could give half a ticket. The last reading stays in m_transcript for
        // styledRuns(). EXPECT is used because ASSERT cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(spinUntil([&] {
            m_transcript = printer->awaitJob(job);
            for (const Json &event : m_transcript.value("events", Json::array()))
                if (event.value("kind", std::string()) == "cut")
                    return true;
            return false;
        }));
        QStringList lines =
            m_transcript.is_null() ? QStringList() : PrinterSimProcess::linesOf(m_transcript);
        // Blank lines before the cut are dropped, so the last entry is printed text and the amount
        // of paper feed does not matter to a comparison.
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        return lines;
    }

    // Each text run of the last job read: "text" with "*" around a bold one
    // and "{w x h}" before a magnified one.
    QStringList styledRuns() const
    {
        QStringList runs;
        for (const Json &event : m_transcript.value("events", Json::array())) {
            // Only "line" events are asked for runs; others, such as the cut, are passed over.
            if (event.value("kind", std::string()) != "line")
                continue;
            for (const Json &run : event.at("runs")) {
                QString part = QString::fromStdString(run.at("text").get<std::string>()).trimmed();
                // Runs that are nothing but padding are skipped, so index 0 is the first visible
                // text on the ticket.
                if (part.isEmpty())
                    continue;
                if (run.at("width").get<int>() > 1 || run.at("height").get<int>() > 1)
                    part = QStringLiteral("{%1x%2}")
                               .arg(run.at("width").get<int>())
                               .arg(run.at("height").get<int>()) +
                           part;
                // Added after the size mark, so the asterisks enclose both: a bold title at double
                // size reads "*{2x2}Takings*".
                if (run.at("bold").get<bool>())
                    part = u'*' + part + u'*';
                runs.append(part);
            }
        }
        return runs;
    }

    // The job number must be the count of tickets printed so far in the test, this one included.
    // print() moves the fake clock on through the printer's pauses; the job is read only after the
    // action has finished.
    QStringList printSelected(const FinaliseTakingBillBrief &record, int job)
    {
        controller->state.selectedRecord = record;
        print(controller->doPrintAction());
        return printedJob(job);
    }

    void storeTemplate()
    {
        // The text is a raw string, so its quotes need no escapes, but it must never contain a
        // closing parenthesis followed directly by a quote, which would end it.
        const char *text = R"({"pageWidth": "80mm", "commands": [
  {"type": "text", "content": "{{supplierName}} {{localEndTime}} {{machineID}}"},
  {"type": "loop", "dataPath": "paymentItems", "template": [
    {"type": "text", "content": "{{item.ssName}}"}
  ]},
  {"type": "text", "content": "Sales {{numberOfSales}} {{salesAmount}} Total {{totalRecordedAmount}}"},
  {"type": "cutPaper"}
]})";
        // The identity code and type come from the controller's own constants, so the stored row
        // keeps matching them if they change.
        storeRows<TextTemplateBrief>(
            Json::array({{{"templateCode", "T-TAKINGS"},
                          {"identityCode", FinaliseTakingsHistoryController::templateCode},
                          {"templateName", "Takings"},
                          {"templateText", text},
                          {"templateType", FinaliseTakingsHistoryController::templateType}}}));
    }

    std::shared_ptr<FinaliseTakingsHistoryController> controller;
    // The last job read by printedJob(); styledRuns() is empty or out of date until that has run.
    Json m_transcript;
};

TEST_F(TakingsTicketTest, ARecordPrintsItsBuiltInLayoutTwiceTheSameWay)
{
    // Here the shop comes from the database: the row is linked to the terminal's own department
    // code, and the controller's supplier is not set by the test.
    storeRows<SupplierBrief>(
        Json::array({{{"supplierCode", "S-D1"},
                      {"supplierName", "City Shop"},
                      {"linkAsDeptCode", configXService().deptCode.toStdString()},
                      {"address", "1 Main St"},
                      {"abn", "12 345"},
                      {"telephone", "03 9000 0000"}}}));
    const QStringList first = printSelected(takings("A"), 1);
    expectGolden(first, QStringLiteral("app/modules/sale/finalisetakings/golden"), "record.txt");
    // The same controller prints again, so equal lines show that the first print left nothing
    // behind that alters the second.
    const QStringList second = printSelected(takings("A"), 2);
    EXPECT_EQ(first, second);
    // Heads: the first two columns bold only; the title at double size.
    const QStringList runs = styledRuns();
    // These runs are those of job 2, the last one read. contains() compares whole entries, so
    // "Recorded" and "Diff." without asterisks would fail if those heads turned bold.
    for (const char *run :
         {"*{2x2}Takings*", "*Payment Type*", "*Counted*", "Recorded", "Diff.", "*Cash*"})
        EXPECT_TRUE(runs.contains(QString::fromLatin1(run))) << run << "\n"
                                                             << runs.join(u'\n').toStdString();
    EXPECT_FALSE(first.join(u'\n').contains(QStringLiteral("Idle")));
}

TEST_F(TakingsTicketTest, TheSummaryHasNoTimeBlockAndAShopWithoutTelephoneNoTelLine)
{
    controller->supplier = shop("");
    // The operator's name stays set in this record, yet "Operator" must not be printed: the line
    // goes with the time block, not for want of a name.
    FinaliseTakingBillBrief summary = takings("LocationSummary");
    summary.localEndTime.reset();
    summary.machineID.reset();
    const QStringList lines = printSelected(summary, 1);
    expectGolden(lines, QStringLiteral("app/modules/sale/finalisetakings/golden"), "summary.txt");
    const QString text = lines.join(u'\n');
    for (const char *absent : {"Time", "Machine ID", "Operator", "Tel:"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(absent))) << absent;
    // Only the telephone line goes; the shop's tax number is still printed.
    EXPECT_TRUE(text.contains(QStringLiteral("Tax No.:12 345")));
}

TEST_F(TakingsTicketTest, WithoutASupplierTheTicketStartsAtItsTitleAndWithoutAPrinterNothingPrints)
{
    const QStringList lines = printSelected(takings("A"), 1);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first().trimmed(), QStringLiteral("Takings"));
    // value(0) gives an empty string when there are no runs, so the check fails cleanly instead of
    // reading past the end.
    EXPECT_EQ(styledRuns().value(0), QStringLiteral("*{2x2}Takings*"));

    configXService().defaultPrinter.reset();
    // The message has to be scripted before the action runs, and scriptDone() then proves that it
    // was shown. A plain awaitTask() is enough here, as no printer pauses need the clock moved on.
    dialogs->expect(QStringLiteral("message"), {}, QStringLiteral("should_config_printer"));
    controller->state.selectedRecord = takings("A");
    awaitTask(controller->doPrintAction());
    EXPECT_TRUE(dialogs->scriptDone());
}

TEST_F(TakingsTicketTest, TheTemplatesModelKeepsTotalsAndSalesKeysInTheirOrder)
{
    controller->supplier = shop("03 9000 0000");
    const SalesHistoryPrintModel model =
        FinaliseTakingsHistoryController::buildPrintDataModel(takings("A"), controller->supplier);
    QStringList keys;
    const Json json = model.toJson();
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    // The order counts as well as the names. The comparison relies on Json keeping its keys as
    // they were inserted; sorted keys would not begin with "supplierName".
    EXPECT_EQ(keys, (QStringList{"supplierName", "supplierAddress", "localEndTime", "supplierAbn",
                                 "supplierTelephone", "machineID", "createByName", "cashItems",
                                 "paymentItems", "totalCountedAmount", "totalRecordedAmount",
                                 "diffAmount", "numberOfSales", "refundNumber", "refundAmount",
                                 "discountAmount", "salesAmount", "salesAverage", "gst"}));
    EXPECT_EQ(json.at("supplierName"), "CITY SHOP");
    // Day and month carry no leading zero, and the 09.120 seconds of the record are dropped.
    EXPECT_EQ(json.at("localEndTime"), "5/3/2024 17:08");
    // Payments and refunds of a method are separate entries. The $40.00 fits the recorded 35.5
    // with the refund of -4.5 taken out (35.5 + 4.5), though this line's counted amount is 40.0
    // too. The minus sign follows the dollar sign.
    EXPECT_EQ(
        json.at("paymentItems").at(0).at("paymentAmounts").dump(),
        R"([{"paymentCount":"2 Payment","recordedAmount":"$40.00"},{"paymentCount":"1 Refund","recordedAmount":"$-4.50"}])");
    // Two of the three lines remain, as IDLE is left out.
    EXPECT_EQ(json.at("cashItems").size(), 2u);

    FinaliseTakingBillBrief bare = takings("LocationSummary");
    bare.items.reset();
    bare.localEndTime.reset();
    const Json summary =
        FinaliseTakingsHistoryController::buildPrintDataModel(bare, std::nullopt).toJson();
    // A record without items has no cashItems key at all. The supplierName check below is looser:
    // it accepts a null as well as a missing key.
    EXPECT_FALSE(summary.contains("cashItems"));
    // Unset keys are written as null, which the templates read as absent.
    EXPECT_TRUE(summary.value("supplierName", Json()).is_null());
    EXPECT_EQ(summary.at("totalRecordedAmount"), "$65.50");
    EXPECT_EQ(summary.at("numberOfSales"), "3");
    // The clock's now: 11:00 UTC is 12:00 in Berlin.
    EXPECT_EQ(summary.at("localEndTime"), "5/3/2024 12:00");

    // Building the models printed nothing, so this ticket is still job 1. With a template stored,
    // its layout replaces the built-in one: the loop gives one line each for Cash and Card and
    // none for Idle, and the title "Takings" is gone.
    storeTemplate();
    const QStringList lines = printSelected(takings("A"), 1);
    EXPECT_EQ(lines, (QStringList{"CITY SHOP 5/3/2024 17:08 T1", "Cash", "Card",
                                  "Sales 3 $70.00 Total $65.50"}));
}

} // namespace takings_ticket_test
} // namespace
