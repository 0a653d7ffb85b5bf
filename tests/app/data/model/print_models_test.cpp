/*
 * Checks the JSON written by the cash, takings, daily summary and small request models, above all
 * which keys appear, in what order, and what an unset value turns into. One test goes further and
 * sends a filled declaration through the template builder and a TCP socket to a simulated printer,
 * then compares the decoded lines. The daily summary tests share one sample reply, which is parsed
 * into a DTO, written again and, for the report, parsed a second time into the print model. Key
 * lists are compared through a common helper.
 */
#include "data/model/gy/cash_print_models.h"
#include "data/business/sales_order_req.h"
#include "data/model/report/daily_summary.h"
#include "data/model/app_info.h"
#include "printer_sim_server.h"
#include "services/print/template_builders/esc_printer_template_builder.h"
#include "support/await_task.h"
#include "support/event_loop_wait.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {
namespace print_models_test {

// Collects the keys in the order the object iterates them. Comparing two QStringLists is sensitive
// to order, so a moved key fails just like a missing one.
QStringList keysOf(const Json &object)
{
    QStringList keys;
    for (const auto &item : object.items())
        keys.append(QString::fromStdString(item.key()));
    return keys;
}

TEST(CashPrintModels, WriteTheirKeysInTheTemplatesOrder)
{
    CashDeclarationPrintModel declaration;
    declaration.pageTitle = QStringLiteral("Cash Closing Declaration");
    declaration.isClosed = true;
    const Json written = declaration.toJson();
    // Fields that were never set are listed too: the model writes its full set of keys whether or
    // not they hold a value.
    EXPECT_EQ(keysOf(written),
              (QStringList{"pageTitle",        "supplierAbn",      "supplierName",
                           "supplierAddress",  "supplierTelephone", "supplierFax",
                           "supplierEmail",    "startTime",        "endTime",
                           "staffName",        "machineID",        "totalAmount",
                           "expectedAmount",   "openingAmount",    "differenceAmount",
                           "cashInAmount",     "printTime",        "isClosed",
                           "formatedPrintDate", "cashCounted",     "cashCountItems",
                           "notes"}));
    // Unset fields differ by kind: texts become null, cashCounted becomes false and the item list
    // becomes an empty array, so a loop over the list still finds an array.
    EXPECT_TRUE(written["printTime"].is_null());
    EXPECT_TRUE(written["supplierFax"].is_null());
    EXPECT_EQ(written["isClosed"], true);
    EXPECT_EQ(written["cashCounted"], false);
    EXPECT_EQ(written["cashCountItems"], Json::array());

    // counted is written as a number and the two others as texts. The amount is supplied, not
    // computed, so the test has to keep 3 x $50.00 = $150.00 consistent itself.
    CashCountItemModel note;
    note.titleName = QStringLiteral("$50.00");
    note.counted = 3;
    note.countedAmount = QStringLiteral("$150.00");
    declaration.cashCountItems = {note};
    EXPECT_EQ(declaration.toJson()["cashCountItems"],
              Json::parse(R"([{"titleName":"$50.00","counted":3,"countedAmount":"$150.00"}])"));

    // Default-built models are enough here, since the keys don't depend on the values.
    EXPECT_EQ(keysOf(CashFloatPrintModel().toJson()),
              (QStringList{"pageTitle", "supplierAbn", "supplierName", "supplierAddress",
                           "supplierTelephone", "supplierFax", "opDate", "staffName", "note",
                           "machineID", "totalAmount", "printTime", "formatedOpDate",
                           "formatedPrintDate"}));
    EXPECT_EQ(keysOf(CashItem().toJson()),
              (QStringList{"ssName", "recordedAmount", "diffAmount", "countedAmount"}));
}

// A closing declaration filled into a cash-declaration template prints, as
// a network printer decodes it, and the template's own page delay holds.
TEST(CashPrintModels, ADeclarationFilledIntoItsTemplateDecodesOnThePrinter)
{
    // The sample adds up: 3 x $50.00 plus 2 x $10.00 is the $170.00 in totalAmount. Nothing in the
    // template calculates it, so the three figures must be changed together.
    CashDeclarationPrintModel declaration;
    declaration.pageTitle = QStringLiteral("Cash Closing Declaration");
    declaration.staffName = QStringLiteral("Mia");
    declaration.machineID = QStringLiteral("M1");
    declaration.totalAmount = QStringLiteral("$170.00");
    declaration.isClosed = true;
    declaration.cashCounted = true;
    CashCountItemModel fifties;
    fifties.titleName = QStringLiteral("$50.00");
    fifties.counted = 3;
    fifties.countedAmount = QStringLiteral("$150.00");
    CashCountItemModel tens;
    tens.titleName = QStringLiteral("$10.00");
    tens.counted = 2;
    tens.countedAmount = QStringLiteral("$20.00");
    declaration.cashCountItems = {fifties, tens};

    // Just the commands member, without the braces of an object, so that a case can put it into a
    // template with or without pageDelay. Inside the loop, item. refers to the current entry of
    // the array named by dataPath; the other placeholders name keys of the declaration itself.
    const char *commands = R"("commands": [
        {"type": "text", "content": "{{pageTitle}}"},
        {"type": "text", "content": "Staff {{staffName}} on {{machineID}}"},
        {"type": "loop", "dataPath": "cashCountItems", "template": [
            {"type": "text", "content": "{{item.titleName}} x {{item.counted}} = {{item.countedAmount}}"}]},
        {"type": "text", "content": "Total {{totalAmount}}"}])";
    // The same commands run twice. With pageDelay 40 the builder must report 40, and without the
    // key it falls back to its own 20.
    const struct {
        const char *name;
        QString templateText;
        int delayMs;
    } cases[] = {
        {"its own delay", QStringLiteral(R"({"pageDelay": 40, %1})").arg(QLatin1String(commands)), 40},
        {"the builder's delay", QStringLiteral(R"({%1})").arg(QLatin1String(commands)), 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new printer for each case keeps the job count at one, which the wait and the jobs()[0]
        // access below rely on.
        PrinterSimServer printer;
        ASSERT_TRUE(printer.listen());
        // The builder sees the declaration only as JSON, so a placeholder is resolved by the
        // written key and not by the C++ member.
        ESCPrinterTemplateBuilder builder(declaration.toJson(),
                                          Json::parse(c.templateText.toStdString()));
        // Building is asynchronous; awaitTask waits for the result, so the delay and the chunks
        // can be read right after it.
        const PrintCommands built = awaitTask(builder.buildCommands());
        EXPECT_EQ(built.delayMs, c.delayMs);

        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, printer.port());
        ASSERT_TRUE(socket.waitForConnected(20000));
        // Chunks are sent in the order they were built, because together they form one byte stream
        // for the printer.
        for (const QByteArray &chunk : built.chunks)
            socket.write(chunk);
        // Closing sends what is left, then ends the job.
        socket.disconnectFromHost();
        // Writing and closing the socket finish in the event loop, so the test keeps it turning
        // until the job has arrived. A plain sleep would leave unsent data in the socket. The
        // assert also guards the index into jobs() that follows.
        ASSERT_TRUE(spinUntil([&] { return printer.jobs().size() == 1; }));
        QStringList lines = printer.jobs()[0].decoded.lines();
        // Drops blank lines at the end only. A blank line between two texts would still fail the
        // comparison.
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        // The loop command turns into one line per cash item, in list order, so five lines come
        // from four commands.
        EXPECT_EQ(lines, (QStringList{QStringLiteral("Cash Closing Declaration"),
                                      QStringLiteral("Staff Mia on M1"),
                                      QStringLiteral("$50.00 x 3 = $150.00"),
                                      QStringLiteral("$10.00 x 2 = $20.00"),
                                      QStringLiteral("Total $170.00")}));
    }
}

TEST(CashPrintModels, TakingsListsAreWrittenOnlyWhenSet)
{
    SalesHistoryPrintModel takings;
    // Kept in two halves because the optional lists are written between them: without lists the
    // keys are head plus totals, and with them the lists follow createByName and precede
    // totalCountedAmount.
    const QStringList totals{"totalCountedAmount", "totalRecordedAmount", "diffAmount",
                             "numberOfSales",      "refundNumber",        "refundAmount",
                             "discountAmount",     "salesAmount",         "salesAverage",
                             "gst"};
    const QStringList head{"supplierName", "supplierAddress", "localEndTime", "supplierAbn",
                           "supplierTelephone", "machineID", "createByName"};
    EXPECT_EQ(keysOf(takings.toJson()), head + totals);

    // An empty list counts as set and is written as [], unlike the unset list checked just before.
    takings.cashItems = QList<CashItem>();
    PaymentItems card;
    card.ssName = QStringLiteral("EFTPOS");
    takings.paymentItems = QList<PaymentItems>{card};
    const Json written = takings.toJson();
    EXPECT_EQ(keysOf(written), (head + QStringList{"cashItems", "paymentItems"} + totals));
    EXPECT_EQ(written["cashItems"], Json::array());
    // A method without its counts writes no "paymentAmounts".
    EXPECT_EQ(written["paymentItems"], Json::parse(R"([{"ssName":"EFTPOS"}])"));
    // The count is a finished text, "3 Payment", which the model writes as it stands. Setting the
    // list is what makes the paymentAmounts key appear.
    PaymentAmount count;
    count.paymentCount = QStringLiteral("3 Payment");
    count.recordedAmount = QStringLiteral("$30.00");
    card.paymentAmounts = QList<PaymentAmount>{count};
    EXPECT_EQ(card.toJson(), Json::parse(R"({"ssName":"EFTPOS","paymentAmounts":)"
                                         R"([{"paymentCount":"3 Payment","recordedAmount":"$30.00"}]})"));
}

// Sample reply shared by two tests. Its three payments differ in how they can be named: by code
// alone, by name and code, or by neither. The first also carries a displayName, to show that an
// incoming one is not kept.
Json summaryReply()
{
    return Json::parse(R"({"totalSales":100,"salesSubtotal":100,"averageSales":12.5,
        "cashPayment":40,"voidItemQty":2,"voidItemFAmount":3.5,
        "rootMaterialSorts":[{"materialSortCode":"A","amount":100}],
        "materialSorts":[{"materialSortCode":"A1","materialSortName":"Drinks","quantity":3,"amount":100}],
        "payments":[{"ssCode":"01","payAmount":40,"orderCount":2,"displayName":"ignored"},
                    {"ssName":"Card","ssCode":"02","payAmount":60,"orderCount":3},
                    {"payAmount":0}],
        "giftCardSales":5})");
}

TEST(DailySummary, ListsAreAbsentUnlessTheReplyHasThem)
{
    // Parsing an empty object must succeed. Its output still has 41 keys, with plain values such
    // as totalSales as null, while the unset lists add none. A new scalar key in the summary
    // changes that number.
    const DailySummaryDTO none = DailySummaryDTO::fromJson(Json::object());
    EXPECT_FALSE(none.payments.has_value());
    const Json noneWritten = none.toJson();
    EXPECT_FALSE(noneWritten.contains("payments"));
    EXPECT_FALSE(noneWritten.contains("materialSorts"));
    EXPECT_EQ(noneWritten.size(), 41u);
    EXPECT_TRUE(noneWritten["totalSales"].is_null());

    // A list that is present but empty survives the round trip, so "no payments" and "not
    // reported" stay distinct.
    const DailySummaryDTO empty = DailySummaryDTO::fromJson(Json{{"payments", Json::array()}});
    EXPECT_EQ(empty.toJson()["payments"], Json::array());
}

TEST(DailySummary, APaymentRowNamesItselfByNameThenCode)
{
    const DailySummaryDTO summary = DailySummaryDTO::fromJson(summaryReply());
    ASSERT_TRUE(summary.payments);
    const Json payments = summary.toJson()["payments"];
    ASSERT_EQ(payments.size(), 3u);
    // The name is worked out on writing: ssName if there is one, else ssCode, else an empty text.
    // The first row gives "01" despite the reply's "ignored", and "Card" wins over code "02".
    EXPECT_EQ(payments[0]["displayName"], "01");
    EXPECT_EQ(payments[1]["displayName"], "Card");
    EXPECT_EQ(payments[2]["displayName"], "");
    EXPECT_EQ(keysOf(payments[1]),
              (QStringList{"ssCode", "ssName", "payAmount", "orderCount", "displayName"}));
    // "displayName" must still be a text.
    EXPECT_THROW(Payments::fromJson(Json{{"displayName", 3}}), PosError);
    // Types are strict as well: the text "100" is not converted to a number for totalSales but
    // rejected.
    EXPECT_THROW(DailySummaryDTO::fromJson(Json{{"totalSales", "100"}}), PosError);
}

TEST(DailySummary, ThePrintModelDropsTheSubtotalAndMovesTheVoids)
{
    const DailySummaryDTO summary = DailySummaryDTO::fromJson(summaryReply());
    const QStringList summaryKeys = keysOf(summary.toJson());
    // States the summary's own order first, so that the different place of voidItemQty in the
    // report below is shown to be a move.
    EXPECT_EQ(summaryKeys.indexOf("voidItemQty"), summaryKeys.indexOf("cashPayment") + 1);
    EXPECT_TRUE(summaryKeys.contains("salesSubtotal"));

    // The report is filled from the summary's written JSON, not from the reply. It therefore takes
    // over values the summary derived, such as the payment's displayName, and depends on the key
    // names the summary writes.
    DailyReportPrintModel report = DailyReportPrintModel::fromJson(summary.toJson());
    report.pageTitle = QStringLiteral("Daily Report");
    report.totalPaidAmount = 100.0;
    const Json written = report.toJson();
    const QStringList keys = keysOf(written);
    // Counts the keys of the whole report, so adding or removing one fails here even if the
    // relative positions below still hold.
    EXPECT_EQ(keys.size(), 59);
    EXPECT_FALSE(keys.contains("salesSubtotal"));
    EXPECT_FALSE(keys.contains("rootMaterialSorts"));
    // The two void figures sit together between averageSales and totalReceived, whereas the
    // summary has voidItemQty after cashPayment. Checking neighbours by index + 1 also catches a
    // key slipped in between.
    EXPECT_EQ(keys.indexOf("voidItemQty"), keys.indexOf("averageSales") + 1);
    EXPECT_EQ(keys.indexOf("voidItemFAmount"), keys.indexOf("voidItemQty") + 1);
    EXPECT_EQ(keys.indexOf("totalReceived"), keys.indexOf("voidItemFAmount") + 1);
    EXPECT_EQ(keys.first(), "totalSales");
    EXPECT_EQ(keys.indexOf("pageTitle"), keys.indexOf("giftCardSales") + 1);
    EXPECT_EQ(keys.last(), "displayPrintTime");
    EXPECT_EQ(written["voidItemQty"], 2);
    EXPECT_EQ(written["payments"][1]["displayName"], "Card");
    EXPECT_EQ(written["totalPaidAmount"], 100.0);
}

TEST(SmallRecords, SerialLinesUpdatesAndTheirFixedValues)
{
    SalesSerialSubReq serial;
    serial.serialNumber = QStringLiteral("SN-1");
    serial.serialNumberQuantity = 2;
    // warrantyPeriod was never set and is still written, as 0 and not as null.
    EXPECT_EQ(serial.toJson(),
              Json::parse(R"({"serialNumber":"SN-1","warrantyPeriod":0,"serialNumberQuantity":2})"));

    // The size arrives with a fraction and is cut, not rounded: 1048576.9 becomes 1048576.
    const AppInfo info = AppInfo::fromJson(Json::parse(
        R"({"hasUpdate":true,"isForce":false,"versionCode":"2.1.0","apkSize":1048576.9})"));
    EXPECT_EQ(info.apkSize, 1048576);
    // In memory the flag is a real false. It turns into null only on writing, so the written form
    // no longer tells false from unset.
    EXPECT_EQ(info.isForce, false);
    const Json written = info.toJson();
    EXPECT_EQ(keysOf(written), (QStringList{"isForce", "hasUpdate", "isIgnorable", "versionCode",
                                            "versionName", "updateLog", "apkUrl", "apkSize"}));
    // A false flag is written as nothing.
    EXPECT_TRUE(written["isForce"].is_null());
    EXPECT_EQ(written["hasUpdate"], true);
}

} // namespace print_models_test
} // namespace
