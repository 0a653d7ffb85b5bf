/*
 * Stores a bill, runs JobListProcess over it and checks which printers get which lines, how each
 * line's texts read and how the model is written as JSON. The fixture first fills in print points,
 * printers, assignments and templates; storedProcess then saves a bill and returns a process that
 * is given just the client id, so the bill reaches it through the store. The routing tests decode
 * the printed chunks back to text, while the others look at the model before a template is
 * applied.
 */
#include "modules/ar/arneed/joblist_process.h"

#include "app/modules/ar/arneed/arneed_print_fixture.h"
#include "data/printer/printer_device_brief.h"
#include "data/printer/printer_location_brief.h"
#include "data/printer/printer_location_category_brief.h"
#include "data/printer/printer_location_product_brief.h"

#include <gtest/gtest.h>

namespace {
namespace joblist_process_test {

// Both points with a template print this same text, so their tickets differ by paper width and
// lines alone. The conditional line must stay out of the tickets of bills not yet marked as
// printed.
const char *const s_jobTemplate = R"({"commands": [
    {"type": "text", "content": "{{pageTitle}} {{orderDisplayNo}}"},
    {"type": "text", "content": "printed before", "condition": "printed == true"},
    {"type": "divider"},
    {"type": "loop", "dataPath": "items", "template": [
        {"type": "text", "content": "{{item.itemIndexNo}} {{item.materialDescription}} x{{item.quantity}}"}]},
    {"type": "cutPaper"}]})";

// An aggregate, so a case can stop after the category and take defaults for the rest. extra holds
// JSON members without the outer braces, and is empty when a line needs none.
struct Line {
    const char *product;
    const char *category;
    const char *name = "Tea";
    double quantity = 1;
    const char *extra = "";
};

ArNeedBillItemDTO lineOf(const Line &l, qint64 id)
{
    // The extra members are parsed first and the fixed ones written over them, so extra can add
    // keys but cannot change the price, quantity or remark. An empty extra still parses, as an
    // empty object.
    Json line = PosJson::parse(QByteArray("{") + l.extra + "}");
    line["needBillSubID"] = id;
    line["materialCode"] = l.product;
    line["materialIdentityCode"] = l.product;
    line["materialSortCode"] = l.category;
    line["materialSortName"] = std::string("Sort ") + l.category;
    line["materialName"] = l.name;
    line["quantity"] = l.quantity;
    // The one default that yields to extra: the second units case needs its 0 to survive.
    if (!line.contains("unitRatio"))
        line["unitRatio"] = 1;
    line["price"] = 4.5;
    // The amount follows the quantity: 2 gives 9.00 and 0.5 gives 2.25, the figures the text cases
    // expect.
    line["fAmount"] = 4.5 * l.quantity;
    line["remarkSub"] = "no ice";
    return ArNeedBillItemDTO::fromJson(line);
}

class JobListProcessTest : public ArNeedPrintFixture {
protected:
    void SetUp() override
    {
        ArNeedPrintFixture::SetUp();
        // K: the kitchen, 58 mm paper (code 2); B: the bar, 80 mm (code 0);
        // X: switched off; N: no template.
        for (const auto &[code, templateCode, width, active] :
             {std::tuple{"K", "job-k", 2, true}, std::tuple{"B", "job-b", 0, true}, std::tuple{"X", "job-x", 0, false},
              std::tuple{"N", "", 0, true}}) {
            PrinterLocationBrief location;
            location.pid = ++m_pid;
            location.locationCode = QString::fromLatin1(code);
            location.templateIdentityCode = QString::fromLatin1(templateCode);
            location.printCount = 1;
            location.paperWidth = width;
            location.active = active;
            add(location);
        }
        // All four printers are active, so when P-X gets nothing it is because its point is off,
        // not the device.
        for (const auto &[device, location] :
             {std::pair{"P-K", "K"}, std::pair{"P-B", "B"}, std::pair{"P-X", "X"}, std::pair{"P-N", "N"}}) {
            PrinterDeviceBrief printer;
            printer.deviceId = QString::fromLatin1(device);
            printer.name = QString::fromLatin1(device);
            printer.port = QStringLiteral("network");
            printer.settings = QStringLiteral("127.0.0.1");
            printer.instructionSet = QStringLiteral("ESC");
            printer.location = QString::fromLatin1(location);
            printer.active = true;
            add(printer);
        }
        // M1 and M4 also fall under category CA in the routing test, which shows whether product
        // or category wins and what happens when the product's point is off.
        assignProduct("M1", "K");
        assignProduct("M4", "X");
        assignCategory("CA", "B");
        assignCategory("CB", "B");
        assignCategory("CN", "N");
        storeTemplate(QStringLiteral("job-k"), 5, QString::fromUtf8(s_jobTemplate));
        storeTemplate(QStringLiteral("job-b"), 5, QString::fromUtf8(s_jobTemplate));
    }

    void assignProduct(const char *product, const char *location)
    {
        PrinterLocationProductBrief row;
        row.pid = ++m_pid;
        row.productCode = QString::fromLatin1(product);
        row.locationCode = QString::fromLatin1(location);
        add(row);
    }

    void assignCategory(const char *category, const char *location)
    {
        PrinterLocationCategoryBrief row;
        row.pid = ++m_pid;
        row.categoryCode = QString::fromLatin1(category);
        row.locationCode = QString::fromLatin1(location);
        add(row);
    }

    JobListProcess storedProcess(const QString &clientId, const QList<Line> &lines, qint64 needType = 1,
                                 const QString &number = QString())
    {
        ArNeedBillDTO bill;
        bill.clientNeedBillID = clientId;
        // Without a number the id ends the bill code: 42 gives 0210-0042, shown as 0042, and the
        // id "same" gives 0210-00same, shown as "same". The display number is the last four
        // characters.
        bill.needBillCode = number.isEmpty() ? QStringLiteral("0210-00") + clientId : number;
        bill.needType = needType;
        bill.billCode = needType == 3 ? QStringLiteral("0220") : QStringLiteral("0210");
        bill.referBillCode = QStringLiteral("0200");
        bill.deptCode = QStringLiteral("D1");
        bill.cusCode = QStringLiteral("C1");
        bill.makerName = QStringLiteral("Una");
        bill.makeTime = QStringLiteral("2025-01-06T21:30:00");
        QList<ArNeedBillItemDTO> items;
        qint64 id = 0;
        for (const Line &l : lines)
            items.append(lineOf(l, ++id));
        bill.items = items;
        storeBill(bill);
        return JobListProcess(std::nullopt, clientId, false);
    }

    // One counter serves the location, product and category rows, so a pid never repeats among
    // them. SetUp uses 1 to 9, and the first row added in a test gets 10.
    qint64 m_pid = 0;
};

TEST_F(JobListProcessTest, LinesGoToTheirPointsPrintersAndAreNumberedAgainOnEach)
{
    // The routes: M1 by product to K, M2 and M3 by category to B, M4 past the inactive X to B
    // through CA, M5 to N, and M6 nowhere, since CZ is assigned to no point.
    JobListProcess process = storedProcess(QStringLiteral("42"), {{"M1", "CA", "Flat white"},
                                                                  {"M2", "CA", "Latte"},
                                                                  {"M3", "CB", "Beer"},
                                                                  {"M4", "CA", "Juice"},
                                                                  {"M5", "CN", "Bread"},
                                                                  {"M6", "CZ", "Cake"}});
    const QList<PrintFullContent> contents = awaitTask(process.buildFullTemplateTicketContent());
    // The product's point before its category's; an inactive point's line
    // falls back to its category; a point without template prints nothing.
    ASSERT_EQ(contents.size(), 2);
    EXPECT_EQ(contents[0].id, "P-K");
    EXPECT_EQ(contents[1].id, "P-B");
    EXPECT_EQ(contents[0].port, "network");
    EXPECT_EQ(contents[0].settings, "127.0.0.1");
    EXPECT_EQ(contents[0].printCount, 1);

    const QStringList kitchen = decodedLines(contents[0].printCommands->chunks.join());
    const QStringList bar = decodedLines(contents[1].printCommands->chunks.join());
    // Code 2 is 58 mm paper with 32 characters; code 0 is 80 mm with 48.
    EXPECT_EQ(kitchen.join(QLatin1Char('|')).toStdString(),
              "JOB LIST 0042|" + std::string(32, '-') + "|1/1 Flat white x1");
    // The bar's ticket keeps the order of the bill, with Beer between the two CA lines, although
    // the model groups by category. Numbers count within the printer: Latte is second of six on
    // the bill and 1/3 here.
    EXPECT_EQ(bar.join(QLatin1Char('|')).toStdString(),
              "JOB LIST 0042|" + std::string(48, '-') + "|1/3 Latte x1|2/3 Beer x1|3/3 Juice x1");

    // Three groups stand against two contents, so a group alone does not mean a ticket. Group 1 is
    // the bar: CA holds Latte and Juice, CB holds Beer.
    ASSERT_EQ(process.deviceGroups.size(), 3);
    const QList<JobListPrintCategoryModel> &categories = process.deviceGroups[1].categories;
    ASSERT_EQ(categories.size(), 2);
    EXPECT_EQ(categories[0].categoryCode, "CA");
    EXPECT_EQ(categories[0].categoryName, "Sort CA");
    EXPECT_EQ(categories[0].items->size(), 2);
    EXPECT_EQ(categories[1].categoryCode, "CB");
    // The bill keeps its own numbering.
    EXPECT_EQ(process.model->items->at(3).itemIndexNo, "4/6");
}

TEST_F(JobListProcessTest, APrinterReachedTwiceForALineGetsItOnce)
{
    // The category is assigned to the bar a second time.
    assignCategory("CA", "B");
    // CA now has two rows pointing at B. Counting both would give a second content or a second
    // Latte line, so the single content and the 1/1 together show that the duplicate is dropped.
    JobListProcess process = storedProcess(QStringLiteral("same"), {{"M2", "CA", "Latte"}});
    const QList<PrintFullContent> contents = awaitTask(process.buildFullTemplateTicketContent());
    ASSERT_EQ(contents.size(), 1);
    EXPECT_EQ(decodedLines(contents[0].printCommands->chunks.join()).join(QLatin1Char('|')).toStdString(),
              "JOB LIST same|" + std::string(48, '-') + "|1/1 Latte x1");
}

TEST_F(JobListProcessTest, LineTextsFollowTheBill)
{
    // Quantity and amount turn negative for needType 3, a scalable line shows three decimals, and
    // a model follows the name in brackets. remark is optional because a refund is expected to
    // have none, although lineOf gives every line one. perSecondUnit divides primeAmount by the
    // second units: 8 over 2 gives $4.00.
    const struct {
        const char *name;
        Line line;
        qint64 needType;
        const char *quantity;
        std::optional<QString> remark;
        const char *description;
        const char *amount;
        const char *perSecondUnit;
    } cases[] = {
        {"refund", {"M2", "CA", "Tea", 2, R"("primeAmount": 8)"}, 3, "-2", std::nullopt, "Tea", "$-9.00", "$4.00"},
        {"weighed", {"M2", "CA", "Beef", 0.5, R"("scalable": true)"}, 1, "0.500", QStringLiteral("no ice"), "Beef",
         "$2.25", "$0.00"},
        {"custom name", {"M2", "CA", "Tea", 1, R"("customeMaterialName": "Special Tea", "model": "L")"}, 1, "1",
         QStringLiteral("no ice"), "Special Tea(L)", "$4.50", "$0.00"},
        // No second units: nothing per second unit, not a division by zero.
        {"second units", {"M2", "CA", "Tea", 1, R"("unitRatio": 0, "primeAmount": 4)"}, 1, "1", QStringLiteral("no ice"),
         "Tea", "$4.50", ""},
    };
    // The cases share one store, so n gives each bill its own id, texts-1 to texts-4.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        JobListProcess process = storedProcess(QStringLiteral("texts-%1").arg(++n), {c.line}, c.needType);
        const std::optional<JobListPrintModel> model = awaitTask(process._buildPrintDataModel());
        ASSERT_TRUE(model && model->items && model->items->size() == 1);
        const JobListPrintItemModel &item = model->items->first();
        EXPECT_EQ(item.quantity.value_or("<none>").toStdString(), c.quantity);
        EXPECT_EQ(item.remark, c.remark);
        EXPECT_EQ(item.materialDescription.value_or("<none>").toStdString(), c.description);
        if (QLatin1String(c.name) == QLatin1String("custom name"))
            EXPECT_EQ(item.materialDescription4, c.description);
        else
            EXPECT_EQ(item.materialDescription4, "");
        EXPECT_EQ(item.fAmount.value_or("<none>").toStdString(), c.amount);
        EXPECT_EQ(item.hsUnitPrimePrice.value_or("<none>").toStdString(), c.perSecondUnit);
    }
}

TEST_F(JobListProcessTest, AShortBillNumberIsShownWholeAndAPrintIsRemembered)
{
    // AB1 has three characters, fewer than the four kept of a longer code, so there is nothing to
    // cut off.
    JobListProcess process = storedProcess(QStringLiteral("short"), {{"M1", "CA"}}, 1, QStringLiteral("AB1"));
    const std::optional<JobListPrintModel> first = awaitTask(process._buildPrintDataModel());
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->orderDisplayNo, "AB1");
    EXPECT_EQ(first->printed, false);
    EXPECT_EQ(first->formatedPrintDate, "23:05:00");
    awaitTask(process.markJobListAsPrinted());
    // A second process for the same bill shows that the mark is in the store and not just in the
    // first object.
    JobListProcess again(std::nullopt, QStringLiteral("short"), false);
    const std::optional<JobListPrintModel> second = awaitTask(again._buildPrintDataModel());
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->printed, true);
}

TEST_F(JobListProcessTest, ModelMatchesItsGoldenKeyForKeyInOrder)
{
    JobListProcess process = storedProcess(QStringLiteral("golden"), {{"M1", "CA", "Flat white", 2},
                                                                      {"M3", "CB", "Beer", 1, R"("weightChanged": true)"}});
    const std::optional<JobListPrintModel> model = awaitTask(process._buildPrintDataModel());
    ASSERT_TRUE(model.has_value());
    const Json written = model->toJson();
    // Setting the variable rewrites the golden from the current output before the comparison. The
    // file is flushed and closed when out leaves this block.
    if (qEnvironmentVariableIsSet("POS_WRITE_GOLDENS")) {
        QFile out(QStringLiteral(POS_TEST_SOURCE_DIR "/app/modules/ar/arneed/golden/joblist.json"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(PosJson::dumpUtf8(written, 1) + '\n');
    }
    // Text is compared rather than values, so a number written in another way counts as a
    // difference too. Both dumps must use the same indent.
    EXPECT_EQ(PosJson::dump(written, 1), PosJson::dump(goldenOf(QStringLiteral("joblist.json")), 1));
}

} // namespace joblist_process_test
} // namespace
