/*
 * Runs a cash float entry from its database row through to the bytes received by the fixture's
 * fake printer, and checks the ticket text that comes back. Each test stores its rows first, then
 * lets a CashFloatProcess build the ticket, because the process reads the entry when a ticket is
 * first asked for. Print jobs are numbered from 1 within a test, so the job passed in must match
 * how many prints have gone before. The tests cover the fixed layout, a stored template, the
 * fallback between them, repeated prints and entries with missing data.
 */
#include "app/modules/sale/cashfloat/cash_float_ticket_fixture.h"

#include "modules/sale/cashfloat/cash_float_process.h"

#include <gtest/gtest.h>

namespace {
namespace cash_float_process_test {

class CashFloatTicketTest : public CashFloatTicketFixture {
protected:
    // The process is captured by reference, so the caller keeps it alive and can look at its print
    // model afterwards. The ID is captured by value.
    QStringList printed(CashFloatProcess &process, const QString &requestID, int job)
    {
        return printedJob([&process, requestID] { return process.buildTicketCommands(requestID); }, job);
    }
    // Compares the whole job with a golden file, so a layout change shows up here even when the
    // single-line checks still pass.
    void expectTranscript(int job, const char *golden)
    {
        expectGolden(printer->transcript(job), QStringLiteral("app/modules/sale/cashfloat/golden"), golden);
    }
};

TEST_F(CashFloatTicketTest, TheFixedLayoutPrintsTheEntryItsNoteAndOneCut)
{
    struct Case {
        const char *id;
        double amount;
        const char *remark;
        const char *golden;
        const char *title;
        const char *total;
    };
    const Case cases[] = {
        {"in-1", 50.0, "Change for the day", "cash_in.txt", "Cash In", "Total:$50.00"},
        {"out-1", -20.0, "", "cash_out.txt", "Cash Out", "Total:$20.00"},
    };
    // Counts across both cases, since they print to the same printer: in-1 is job 1 and out-1 is
    // job 2.
    int job = 0;
    for (const Case &c : cases) {
        // Names the entry in failure messages, which would otherwise look the same for both
        // passes.
        SCOPED_TRACE(c.id);
        // The sign of the amount picks the direction: 50.0 prints as Cash In, while -20.0 prints
        // as Cash Out with the total shown unsigned as $20.00.
        storeEntry(QString::fromLatin1(c.id), c.amount, QString::fromLatin1(c.remark),
                   QStringLiteral("2024-03-05T12:00:05.250"));
        CashFloatProcess process;
        const QStringList lines = printed(process, QString::fromLatin1(c.id), ++job);
        expectTranscript(job, c.golden);
        const QString text = printer->transcript(job);
        EXPECT_EQ(text.count(QStringLiteral("[CUT partial]")), 1) << text.toStdString();
        // Lines are compared without their padding, so these checks hold wherever the layout
        // places a text; the golden file covers the exact position.
        const QStringList trimmed = [&] {
            QStringList all;
            for (const QString &line : lines)
                all.append(line.trimmed());
            return all;
        }();
        EXPECT_TRUE(trimmed.contains(QString::fromLatin1(c.title))) << text.toStdString();
        EXPECT_TRUE(trimmed.contains(QString::fromLatin1(c.total))) << text.toStdString();
        EXPECT_TRUE(trimmed.contains(QStringLiteral("Operator:U1")));
        // The stored 2024-03-05T12:00:05.250 prints day first, without leading zeros in day and
        // month, and without its milliseconds.
        EXPECT_TRUE(trimmed.contains(QStringLiteral("Date:5/3/2024 12:00:05")));
        // No supplier for the department: an empty first line, the tax label alone.
        ASSERT_GE(trimmed.size(), 2);
        EXPECT_EQ(trimmed.at(0), QString());
        EXPECT_EQ(trimmed.at(1), QStringLiteral("Tax No.:"));
        const qsizetype operatorLine = trimmed.indexOf(QStringLiteral("Operator:U1"));
        // Guards the lookups below, which reach back three lines. It also stops the test when the
        // operator line is missing, as indexOf then gives -1.
        ASSERT_GT(operatorLine, 2);
        EXPECT_EQ(trimmed.at(operatorLine - 1), QString()) << "one blank line before the operator";
        // An empty remark starts with its terminating zero, so this is false for out-1. With a
        // remark the order is total, blank, note, blank, operator; without one the note and its
        // blank line both go.
        if (*c.remark) {
            EXPECT_EQ(trimmed.at(operatorLine - 2), QStringLiteral("Note:") + QString::fromLatin1(c.remark));
            EXPECT_EQ(trimmed.at(operatorLine - 3), QString());
        } else {
            EXPECT_FALSE(text.contains(QStringLiteral("Note:")));
            EXPECT_TRUE(trimmed.at(operatorLine - 2).startsWith(QStringLiteral("Total:")))
                << "only one blank line before the operator";
        }
    }
}

TEST_F(CashFloatTicketTest, AShopNamedInChineseComesBackFromItsGbkBytes)
{
    // The supplier is tied to the department through linkAsDeptCode. Its name mixes Chinese and
    // Latin characters, so a wrong encoding in either direction would change the first line.
    storeRows<SupplierBrief>(Json::array({{{"supplierCode", "S-D1"},
                                           {"supplierName", "城市店 Demo"},
                                           {"linkAsDeptCode", "D1"},
                                           {"abn", "12 345 678 901"},
                                           {"telephone", "03 9000 0000"}}}));
    storeEntry(QStringLiteral("in-1"), 50.0, QString(), QStringLiteral("2024-03-05T12:00:00.000"));
    CashFloatProcess process;
    const QStringList lines = printed(process, QStringLiteral("in-1"), 1);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.at(0).trimmed(), QStringLiteral("城市店 Demo"));
    EXPECT_EQ(lines.at(1).trimmed(), QStringLiteral("Tax No.:12 345 678 901"));
    EXPECT_EQ(lines.at(2).trimmed(), QStringLiteral("Tel:03 9000 0000"));
}

TEST_F(CashFloatTicketTest, AStoredTemplatePrintsTheModelsPlaceholders)
{
    // The condition on the fourth text refers to printTime, which is null in the model, so that
    // line must be left out of the ticket.
    const char *text = R"({"pageWidth": "80mm", "commands": [
  {"type": "text", "content": "{{pageTitle}} {{totalAmount}}"},
  {"type": "text", "content": "by {{staffName}} on {{machineID}}: {{note}}"},
  {"type": "text", "content": "at {{formatedOpDate}}"},
  {"type": "text", "content": "PRINT TIME SET", "condition": "{{printTime}}"},
  {"type": "cutPaper"}
]})";
    storeRows<TextTemplateBrief>(Json::array({{{"templateCode", "T-FLOAT"},
                                               {"identityCode", CashFloatProcess::templateCode},
                                               {"templateName", "Cash in and out"},
                                               {"templateText", text},
                                               {"templateType", CashFloatProcess::templateType}}}));
    // Stored by another till: the ticket names the one that prints.
    storeEntry(QStringLiteral("out-1"), -12.5, QStringLiteral("Float to the safe"),
               QStringLiteral("2024-03-05T09:07:03.000"), QStringLiteral("M2"));
    CashFloatProcess process;
    QStringList lines = printed(process, QStringLiteral("out-1"), 1);
    // Drops only the blank lines at the end, so a blank line between the texts would still fail
    // the exact comparison.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // The amount -12.5 appears as $12.50 with the title Cash Out, and the 09 of the hour keeps its
    // leading zero.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Cash Out $12.50"), QStringLiteral("by U1 on M1: Float to the safe"),
                                  QStringLiteral("at 5/3/2024 09:07:03")}));
    // The key has to be present with a null value; a model that left it out would fail here even
    // though the ticket looks the same.
    const Json data = process.printModel()->toJson();
    ASSERT_TRUE(data.contains("printTime"));
    EXPECT_TRUE(data.at("printTime").is_null());
}

TEST_F(CashFloatTicketTest, AStoredTemplateThatCannotBeReadFallsBackToTheFixedLayout)
{
    storeEntry(QStringLiteral("out-1"), -12.5, QString(), QStringLiteral("2024-03-05T09:07:03.000"));
    int job = 0;
    // Three ways to be unreadable: valid JSON that is an array instead of an object, JSON cut off
    // in the middle, and blank text.
    for (const char *text : {"[]", "{\"commands\": [", "  "}) {
        SCOPED_TRACE(text);
        // Clears the template of the previous pass, so the text under test is the one row in the
        // table.
        awaitTask(dbDataProvider().executeSql(QStringLiteral("DELETE FROM ") + TextTemplateBrief::tableName()));
        storeRows<TextTemplateBrief>(Json::array({{{"templateCode", "T-FLOAT"},
                                                   {"identityCode", CashFloatProcess::templateCode},
                                                   {"templateText", text},
                                                   {"templateType", CashFloatProcess::templateType}}}));
        // A new process for each pass, so nothing held from the previous template can affect the
        // result.
        CashFloatProcess process;
        const QStringList lines = printed(process, QStringLiteral("out-1"), ++job);
        for (const char *line : {"Cash Out", "Total:$12.50", "Operator:U1"})
            EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << "\n" << lines.join(u'\n').toStdString();
    }
}

TEST_F(CashFloatTicketTest, ASecondPrintReadsTheEntryOnceAndAnUnknownIdPrintsNothing)
{
    storeEntry(QStringLiteral("in-1"), 50.0, QStringLiteral("Till top-up"), QStringLiteral("2024-03-05T12:00:00.000"));
    CashFloatProcess process;
    const QStringList first = printed(process, QStringLiteral("in-1"), 1);
    // Taken as a copy, because the second print changes the date in the model.
    const std::optional<QString> firstDate = process.printModel()->formatedPrintDate;
    // A change to the row after the first print shows in no later one.
    awaitTask(dbDataProvider().executeSql(QStringLiteral("UPDATE gy_cashfloat SET cashIn = 1, remark = 'x'")));
    // Sixty-one seconds moves the clock into another minute, so the print date changes even if it
    // were shown without seconds.
    clock->advance(61000);
    const QStringList second = printed(process, QStringLiteral("in-1"), 2);
    // Equal sizes are required before the loop, which uses one index for both lists.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_NE(process.printModel()->formatedPrintDate, firstDate);
    int differing = 0;
    for (int i = 0; i < first.size(); ++i) {
        if (first[i] != second[i]) {
            ++differing;
            EXPECT_TRUE(second[i].trimmed().startsWith(QStringLiteral("Print:"))) << second[i].toStdString();
        }
    }
    // Exactly one line may differ, the print date. Had the row been read again, the total and the
    // note would differ as well.
    EXPECT_EQ(differing, 1);

    // A separate process, since the first one already holds the entry in-1. For an unknown ID the
    // commands, the content and the model all stay empty.
    CashFloatProcess unknown;
    const PrintCommands nothing = awaitTask(unknown.buildTicketCommands(QStringLiteral("no-such-id")));
    EXPECT_TRUE(nothing.chunks.isEmpty());
    EXPECT_TRUE(awaitTask(unknown.buildTicketContent(QStringLiteral("no-such-id"))).isEmpty());
    EXPECT_FALSE(unknown.printModel());
}

TEST_F(CashFloatTicketTest, AnEntryWithoutAnOutAmountIsACashIn)
{
    storeEntry(QStringLiteral("in-1"), 50.0, QString(), QStringLiteral("2024-03-05T12:00:00.000"));
    // Replaces the stored out amount with NULL before the process reads the row, so the direction
    // has to be decided without it.
    awaitTask(dbDataProvider().executeSql(QStringLiteral("UPDATE gy_cashfloat SET cashOut = NULL")));
    CashFloatProcess process;
    // Builds the model directly, with no print job. With no supplier stored, the name must be
    // absent rather than an empty string.
    const std::optional<CashFloatPrintModel> model = awaitTask(process.buildPrintDataModel(QStringLiteral("in-1")));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->pageTitle, QStringLiteral("Cash In"));
    EXPECT_EQ(model->totalAmount, QStringLiteral("$50.00"));
    EXPECT_EQ(model->supplierName, std::nullopt);
}

} // namespace cash_float_process_test
} // namespace
