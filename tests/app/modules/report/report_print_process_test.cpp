/*
 * Checks the daily report's ticket line by line as the printer simulator received it, both with
 * the built-in layout and with a stored template. Each test prepares its data through the fixture,
 * prints and then waits for job 1 before reading its lines. Whole results are compared with golden
 * files from the source tree, the rest with looked-up label texts. The failure cases check where
 * the user is told: a dialog without a printer, a toast when the printer hangs up.
 */
#include "app/modules/report/report_print_fixture.h"

#include "utils/text_tables.h"
#include "utils/time/brannix_date_time.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
namespace report_print_process_test {

QString golden(const char *name)
{
    QFile file(QStringLiteral(POS_TEST_SOURCE_DIR "/app/modules/report/data/") + QString::fromLatin1(name));
    // A file that can't be opened is a non-fatal failure; the test goes on with an empty text.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// Cuts are events of the job and not text, so they are counted apart from the lines.
int cutsOf(const Json &job)
{
    int cuts = 0;
    for (const Json &event : job.at("events"))
        cuts += event.at("kind") == "cut" ? 1 : 0;
    return cuts;
}

// The lines from the first one that starts with the text.
QStringList from(const QStringList &lines, const QString &start)
{
    // Leading blanks are ignored in the search, but the lines returned keep them. Without a match
    // the list is empty, so callers check the size before indexing.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).trimmed().startsWith(start))
            return lines.mid(i);
    return {};
}

class ReportPrintProcessTest : public ReportPrintFixture {};

TEST_F(ReportPrintProcessTest, TheBuiltInTicketMatchesItsGolden)
{
    storeCompany();
    print(sampleReport(QStringLiteral("M1")));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u',').toStdString();
    // The job has to arrive before its transcript is read.
    const Json job = printer->awaitJob(1);
    ASSERT_FALSE(job.is_null());
    EXPECT_EQ(printer->transcript(1), golden("builtin_ticket.txt"));
    EXPECT_EQ(cutsOf(job), 1);
}

TEST_F(ReportPrintProcessTest, WithoutCompanyOrCategoriesTheTicketStartsAtTheCategoryHeader)
{
    ReportPrintProcess::Report report = sampleReport();
    // Makes the list absent, which is not the same as an empty list.
    report.dailySummary.materialSorts.reset();
    print(report);
    const QStringList lines = PrinterSimProcess::linesOf(printer->awaitJob(1));
    ASSERT_FALSE(lines.isEmpty());
    const QString header = lines.first();
    EXPECT_TRUE(header.startsWith(Texts::lookup(QStringLiteral("product_category")))) << header.toStdString();
    // Straight on to the payments: no category total, no note.
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("Cash"))) << lines.at(1).toStdString();
    const QString text = lines.join(u'\n');
    EXPECT_FALSE(text.contains(QStringLiteral("globle"))) << text.toStdString();
    // No machine: three footer lines after the summary's closing rule.
    const QStringList footer = from(lines, Texts::lookup(QStringLiteral("report_date")));
    ASSERT_GE(footer.size(), 3);
    EXPECT_TRUE(footer.at(2).startsWith(Texts::lookup(QStringLiteral("print_time")))) << footer.at(2).toStdString();
}

TEST_F(ReportPrintProcessTest, NoPrinterAsksForOneAndARefusingPrinterGivesAToast)
{
    // With no default printer the report ends in a dialog, which print() closes and records.
    configXService().defaultPrinter.reset();
    print(sampleReport());
    EXPECT_EQ(m_messages, (QStringList{Texts::lookup(QStringLiteral("should_config_printer"))}));

    m_messages.clear();
    HangingUpPrinter hangingUp;
    ASSERT_TRUE(hangingUp.start());
    // Tickets now go to the port of the printer that hangs up, no longer to the simulator.
    printTicketsOn(hangingUp.port(), access);
    // The ticket waits at its first pause until the printer has hung up.
    print(sampleReport(), [&] { return hangingUp.hungUp(); });
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u',').toStdString();
    // Only asks that the toast says something; its wording is not fixed here.
    EXPECT_FALSE(toastTexts().join(QString()).trimmed().isEmpty());
}

TEST_F(ReportPrintProcessTest, AStoredTemplateGetsTheDataMapAndItsPaperWidth)
{
    pullTemplate(QStringLiteral(R"({"pageWidth": "mm58_384dot", "commands": [
        {"type": "text", "content": "{{pageTitle}}", "align": "center"},
        {"type": "divider"},
        {"type": "text", "parts": [{"content": "Total", "width": 8}, {"content": "{{totalSales}}", "width": 4, "align": "right"}]},
        {"type": "text", "content": "{{displayMachineID}}", "condition": "{{displayMachineID}}"},
        {"type": "cutPaper"}]})"));
    // Builds the data map directly first, so that a wrong value is found apart from the template's
    // layout.
    ReportPrintProcess process;
    process.report = sampleReport();
    const DailyReportPrintModel model = awaitTask(process.buildPrintDataModel());
    Json data = model.toJson();
    // The print time is the fake clock's; checked apart from the golden.
    EXPECT_EQ(data.at("displayPrintTime"), Json(Texts::lookup(QStringLiteral("print_time")).toStdString() + ":" +
                                                 BrannixDateTime::getDetailString(clock->nowLocal()).toStdString()));
    // Removed before the comparison, so the golden file has no print time and the 58 entries below
    // don't count it.
    data.erase("displayPrintTime");
    EXPECT_EQ(data, Json::parse(golden("template_data.json").toStdString()));
    EXPECT_EQ(data.size(), 58u);
    // Without a machine the key is still there with a null value; the template uses it as the
    // condition of a line.
    EXPECT_TRUE(data.at("displayMachineID").is_null());

    print(sampleReport());
    const QStringList lines = PrinterSimProcess::linesOf(printer->awaitJob(1));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.at(0).trimmed(), Texts::lookup(QStringLiteral("daily_report")));
    // 58 mm paper holds 32 characters a line.
    EXPECT_EQ(lines.at(1).size(), 32) << lines.at(1).toStdString();
    // The template gets the plain number and not a money text, and right alignment puts it at the
    // end of the line.
    EXPECT_TRUE(lines.at(2).endsWith(QStringLiteral("1234.5"))) << lines.at(2).toStdString();
}

} // namespace report_print_process_test
} // namespace
