/*
 * Stores cash declarations in the test database, renders them as receipts and checks what the
 * printer simulator read back, against golden files or single expected lines. Rows must be stored
 * before the process builds its content, because a process loads its print model once and later
 * prints reuse it. Jobs are numbered from 1 within a test, so a second print has to ask for job 2.
 * Two tests call the builders directly and look at the result without the printer.
 */
#include "app/modules/sale/holdorder/hold_print_fixture.h"

#include "dataservices/cash_declaration_data_service.h"
#include "modules/sale/cashdeclaration/cash_declaration_process.h"
#include "modules/sale/cashfloat/cash_denominations.h"

#include <gtest/gtest.h>

namespace {
namespace cash_declaration_process_test {

// Declarations of till M1 printed on the printer simulator; the terminal
// holds no "pos-cash-declaration" template, so the fixed layout prints.
class CashDeclarationTicketTest : public HoldPrintFixture {
protected:
    void SetUp() override
    {
        HoldPrintFixture::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        configXService().machineID = QStringLiteral("M1");
        options().authSettings.userName = QStringLiteral("Ada");
    }

    // Stores one declaration and returns the row. The total is passed separately and is not worked
    // out from the note count: the default of two hundreds matches a total of 200, but a caller
    // may store 195 beside the same two notes. Opening rows pass an empty start, since they have a
    // moment and no period.
    CashDeclarationReq declaration(const char *id, bool opening, double total, const char *start,
                                   const char *end, qint64 syncStatus, double openingAmount = 0,
                                   qint64 hundreds = 2)
    {
        CashDeclarationReq row;
        row.requestID = QString::fromLatin1(id);
        row.deptCode = configXService().deptCode;
        row.machineID = QStringLiteral("M1");
        row.userCode = QStringLiteral("U1");
        row.isOpening = opening;
        row.startDateTime = QString::fromLatin1(start);
        row.endDateTime = QString::fromLatin1(end);
        row.totalAmount = JsonNumber(total);
        row.opening = JsonNumber(openingAmount);
        row.hundredDollar = hundreds;
        row.syncStatus = syncStatus;
        CashDeclarationDataService service;
        const ApiResponse<int> stored = awaitTask(service.addAsync(row, true));
        // A non-fatal check: the helper returns a value, and ASSERT macros can only be used in
        // functions returning void.
        EXPECT_TRUE(stored.isSuccess()) << stored.message.toStdString();
        return row;
    }

    // The lines the simulator read from the job.
    QStringList printed(CashDeclarationProcess &process, const QString &requestID, int job)
    {
        // The process is captured by reference and must outlive the print; the id is copied into
        // the closure.
        const PrintCommandsBuilder commands = [&process, requestID] {
            return process.buildTemplateTicketContent(requestID);
        };
        // Stays empty unless the print coroutine runs to its end, which separates a print that
        // never finished from one that finished and reported failure.
        std::optional<PrintResult> result;
        print(printInto(*configXService().defaultPrinter, commands, &result));
        EXPECT_TRUE(result && result->success) << (result ? result->message.toStdString() : "");
        // The ticket ends with its cut: the whole job has arrived.
        Json transcript;
        // The print result can be there before the simulator has read everything, so the
        // transcript is fetched again until it holds a cut event. If none ever comes, the
        // expectation fails and the last transcript is still turned into lines, or into an empty
        // list when it is null.
        EXPECT_TRUE(spinUntil([&] {
            transcript = printer->awaitJob(job);
            for (const Json &event : transcript.value("events", Json::array()))
                if (event.value("kind", std::string()) == "cut")
                    return true;
            return false;
        }));
        return transcript.is_null() ? QStringList() : PrinterSimProcess::linesOf(transcript);
    }

    // Target and builder are taken by value so that they live in the coroutine frame across the
    // suspension. The result is a bare pointer, so the caller's variable must stay alive until the
    // task has finished.
    static QCoro::Task<> printInto(TicketPrinter target, PrintCommandsBuilder commands,
                                   std::optional<PrintResult> *result)
    {
        *result = co_await printXService().printTicketCommand(std::move(target), std::move(commands));
    }
};

TEST_F(CashDeclarationTicketTest, AnOpeningPrintsItsCountsMomentAndTotalOnly)
{
    declaration("open-1", true, 200.0, "", "2024-03-01T08:30:00.000", 1);
    CashDeclarationProcess process;
    const QStringList lines = printed(process, QStringLiteral("open-1"), 1);
    expectGolden(lines, QStringLiteral("app/modules/sale/cashdeclaration/golden"), "opening.txt");
    const Json job = printer->awaitJob(1);
    int cuts = 0;
    // Waiting stops at the first cut, so the cuts are counted here to prove that the ticket has
    // exactly one.
    for (const Json &event : job.at("events"))
        cuts += event.at("kind") == "cut" ? 1 : 0;
    EXPECT_EQ(cuts, 1) << job.dump();
    const QString text = lines.join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("Cash Openning Declaration"))) << text.toStdString();
    // These labels belong to the closing layout; an opening must leave the lines out altogether,
    // not print them with empty or zero values.
    for (const char *absent : {"End Time:", "Expected:", "Openning:", "Diff.:"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(absent))) << absent;
    // No supplier for the department: an empty first line, the tax label alone.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first().trimmed(), QString());
    EXPECT_TRUE(lines.contains(QStringLiteral("Tax No.:")) || text.contains(QStringLiteral("Tax No.:")));
}

TEST_F(CashDeclarationTicketTest, AClosingPrintsItsPeriodExpectedOpeningAndTheShortfall)
{
    declaration("open-1", true, 200.0, "", "2024-03-01T08:30:00.000", 1);
    // The period starts at the opening's moment and carries its 200.00. The two default hundreds
    // would add up to 200.00, so the expected total of 195.00 shows that the ticket prints the
    // stored total and not the sum of the counts.
    declaration("close-1", false, 195.0, "2024-03-01T08:30:00.000", "2024-03-01T17:45:00.000", 1, 200.0);
    CashDeclarationProcess process;
    const QStringList lines = printed(process, QStringLiteral("close-1"), 1);
    expectGolden(lines, QStringLiteral("app/modules/sale/cashdeclaration/golden"), "closing.txt");
    const QString text = lines.join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("Cash Closing Declaration"))) << text.toStdString();
    // Expected minus counted: five short prints as 5.00.
    for (const char *row : {"Start Time:1/3/2024 08:30", "End Time:1/3/2024 17:45", "Total:$195.00",
                            "Expected:$200.00", "Openning:$200.00", "Diff.:$5.00"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(row))) << row << "\n" << text.toStdString();
}

TEST_F(CashDeclarationTicketTest, AShopNamedInChineseComesBackFromItsGbkBytes)
{
    // The supplier is tied to the shop through linkAsDeptCode, which must equal the terminal's
    // department code for its name, tax number and telephone to head the ticket.
    storeRows<SupplierBrief>(Json::array({{{"supplierCode", "S-D1"},
                                           {"supplierName", "城市店 Demo"},
                                           {"linkAsDeptCode", configXService().deptCode.toStdString()},
                                           {"abn", "12 345 678 901"},
                                           {"telephone", "03 9000 0000"}}}));
    declaration("open-1", true, 200.0, "", "2024-03-01T08:30:00.000", 1);
    CashDeclarationProcess process;
    const QStringList lines = printed(process, QStringLiteral("open-1"), 1);
    // Fatal, because the indexed reads below need three lines.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.at(0).trimmed(), QStringLiteral("城市店 Demo"));
    EXPECT_EQ(lines.at(1).trimmed(), QStringLiteral("Tax No.:12 345 678 901"));
    EXPECT_EQ(lines.at(2).trimmed(), QStringLiteral("Tel:03 9000 0000"));
}

TEST_F(CashDeclarationTicketTest, AStoredTemplatePrintsTheCountsHundredFirst)
{
    // The loop prints one line for each count, and the conditional line appears only when
    // cashCounted is true.
    const char *text = R"({"pageWidth": "80mm", "commands": [
  {"type": "text", "content": "{{pageTitle}}"},
  {"type": "loop", "dataPath": "cashCountItems", "template": [
    {"type": "text", "content": "{{item.titleName}} x {{item.counted}} = {{item.countedAmount}}"}
  ]},
  {"type": "text", "content": "COUNTED", "condition": "{{cashCounted}}"},
  {"type": "text", "content": "Diff {{differenceAmount}}"},
  {"type": "cutPaper"}
]})";
    storeRows<TextTemplateBrief>(Json::array({{{"templateCode", "T-CASH"},
                                               {"identityCode", CashDeclarationProcess::templateCode},
                                               {"templateName", "Cash declaration"},
                                               {"templateText", text},
                                               {"templateType", CashDeclarationProcess::templateType}}}));
    declaration("open-1", true, 200.0, "", "2024-03-01T08:30:00.000", 1);
    // No notes and a zero total, which makes cashCounted false.
    declaration("open-0", true, 0.0, "", "2024-03-01T08:31:00.000", 1, 0, 0);
    CashDeclarationProcess counted;
    QStringList lines = printed(counted, QStringLiteral("open-1"), 1);
    // The cut's own feed.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // One title, eleven counts, COUNTED and the difference make 14 lines, with the counts at
    // indexes 1 to 11.
    ASSERT_EQ(lines.size(), 14) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("Cash Openning Declaration"));
    EXPECT_EQ(lines.at(1), QStringLiteral("$100.00 x 2 = $200.00"));
    EXPECT_EQ(lines.at(2), QStringLiteral("$50.00 x 0 = $0.00"));
    EXPECT_EQ(lines.at(11), QStringLiteral("$0.05 x 0 = $0.00"));
    EXPECT_EQ(lines.at(12), QStringLiteral("COUNTED"));
    // Nothing is expected for this opening, so 0 minus the counted 200 gives -200, with the minus
    // sign after the dollar sign. The fixed layout hides this line for openings, but a template
    // can still print the value.
    EXPECT_EQ(lines.at(13), QStringLiteral("Diff $-200.00"));
    // A new process, because the first one already holds the model of the other declaration.
    CashDeclarationProcess empty;
    const QStringList none = printed(empty, QStringLiteral("open-0"), 2);
    EXPECT_FALSE(none.contains(QStringLiteral("COUNTED"))) << none.join(u'\n').toStdString();
}

TEST_F(CashDeclarationTicketTest, AStoredTemplateThatIsNoJsonObjectFailsThePrintWithItsReason)
{
    declaration("open-1", true, 200.0, "", "2024-03-01T08:30:00.000", 1);
    // The first text is valid JSON but an array; the second breaks off in the middle.
    for (const char *text : {"[]", "{\"commands\": ["}) {
        SCOPED_TRACE(text);
        // Removes the template of the previous round, so that the text under test is the only one
        // stored.
        awaitTask(dbDataProvider().executeSql(QStringLiteral("DELETE FROM ") + TextTemplateBrief::tableName()));
        storeRows<TextTemplateBrief>(Json::array({{{"templateCode", "T-CASH"},
                                                   {"identityCode", CashDeclarationProcess::templateCode},
                                                   {"templateText", text},
                                                   {"templateType", CashDeclarationProcess::templateType}}}));
        CashDeclarationProcess process;
        const PrintCommandsBuilder commands = [&process] {
            return process.buildTemplateTicketContent(QStringLiteral("open-1"));
        };
        std::optional<PrintResult> result;
        print(printInto(*configXService().defaultPrinter, commands, &result));
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->success);
        EXPECT_FALSE(result->message.isEmpty());
    }
    // A broken stored template does not fall back to the fixed layout: the print fails before any
    // job reaches the simulator.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("jobs/job-1.json")))) << "nothing printed";
}

TEST_F(CashDeclarationTicketTest, ASecondPrintReusesTheModelAndAnUnknownIdPrintsNothing)
{
    declaration("open-1", true, 200.0, "", "2024-03-01T08:30:00.000", 1);
    CashDeclarationProcess process;
    const QStringList first = printed(process, QStringLiteral("open-1"), 1);
    // Copied out now, because the second print puts a new date into the same model.
    const std::optional<QString> firstDate = process.printModel()->formatedPrintDate;
    // A change to the row after the first print shows in no later one.
    awaitTask(dbDataProvider().executeSql(QStringLiteral("UPDATE gy_cashdeclaration SET totalAmount = 1")));
    // Without this step both prints could carry the same date and the inequality below would fail.
    clock->advance(61000);
    const QStringList second = printed(process, QStringLiteral("open-1"), 2);
    // Equal sizes are required first, since the loop indexes both lists by the length of the
    // first.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_NE(process.printModel()->formatedPrintDate, firstDate);
    for (int i = 0; i < first.size(); ++i) {
        // The line with the print date is the only kind allowed to differ. A total read again from
        // the changed row would show up in the comparison.
        if (!first[i].contains(QStringLiteral("Print:"))) {
            EXPECT_EQ(first[i], second[i]);
        }
    }

    CashDeclarationProcess unknown;
    // An unknown id gives empty content and no error, from the template builder and the ticket
    // builder alike.
    const PrintCommands nothing = awaitTask(unknown.buildTemplateTicketContent(QStringLiteral("no-such-id")));
    EXPECT_TRUE(nothing.chunks.isEmpty());
    EXPECT_TRUE(awaitTask(unknown.buildTicketContent(QStringLiteral("no-such-id"))).isEmpty());
}

TEST_F(CashDeclarationTicketTest, TheModelListsElevenCountsHundredFirst)
{
    declaration("open-1", true, 200.0, "", "2024-03-01T08:30:00.000", 1);
    CashDeclarationProcess process;
    const std::optional<CashDeclarationPrintModel> model =
        awaitTask(process.buildPrintDataModel(QStringLiteral("open-1")));
    ASSERT_TRUE(model);
    ASSERT_EQ(model->cashCountItems.size(), CashDenominations::count);
    EXPECT_EQ(model->cashCountItems.first().titleName, QStringLiteral("$100.00"));
    EXPECT_EQ(model->cashCountItems.first().counted, 2);
    EXPECT_EQ(model->cashCountItems.first().countedAmount, QStringLiteral("$200.00"));
    EXPECT_EQ(model->cashCountItems.last().titleName, QStringLiteral("$0.05"));
    EXPECT_TRUE(model->cashCounted);
    const Json data = model->toJson();
    // The model was built but not printed, so its print time must be either missing from the JSON
    // or null.
    EXPECT_FALSE(data.contains("printTime") && !data.at("printTime").is_null());
}

} // namespace cash_declaration_process_test
} // namespace
