/*
 * Covers the printing of a held order at two depths. HoldPrintProcessTest sends jobs to a printer
 * simulator and reads back the lines, cut events and code pictures it recorded, while
 * HoldTicketModelTest stops earlier and looks at the data handed to the template. In the first
 * group an order is held, doHoldPrint() turns it into a job, and scripted dialogs answer for the
 * user, so their expectations are set before the call that needs them. In the second group a
 * stored order goes through modelOf() into JSON, after SetUp has filled the supplier and
 * department rows and the settings the data draws on.
 */
#include "app/modules/sale/holdorder/hold_print_fixture.h"
#include "support/sales/sales_home_fixture.h"

#include "config/deployment_config.h"
#include "data/application/data_sync/sync_basic_data_service.h"
#include "data/basic/dept_brief.h"
#include "data/basic/supplier_brief.h"
#include "data/basic/text_template_brief.h"
#include "dataservices/application/image_data_service.h"
#include "utils/number_extensions.h"
#include "dataservices/sales_order_data_service.h"
#include "dataservices/text_template_data_service.h"
#include "modules/sale/holdorder/hold_print_process.h"
#include "services/print/print_x_service.h"
#include "services/print/transport/printer_access.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/event_loop_wait.h"
#include "support/printer_sim/printer_sim_process.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {
namespace hold_print_process_test {

class HoldPrintProcessTest : public HoldPrintFixture {};

TEST_F(HoldPrintProcessTest, AHeldOrderPrintsItsLinesTotalsAndCodes)
{
    AccInformationSetting settings;
    settings.printQRCode = true;
    configXService().accSettings = settings;
    // The space and the ampersand would both break a query string if put in raw; the QR check at
    // the end expects %20 and %26.
    configXService().merchantID = QStringLiteral("M 1&2");
    DeploymentConfig deployment;
    // The address ends in a slash, yet the expected QR text has a single slash before
    // loyalty/guide, so joining the two must not double it.
    deployment.webSiteAddress = QStringLiteral("https://loyalty.demo.invalid/");
    DeploymentConfig::write(deployment);
    const SalesOrderMainDTO held = holdSampleOrder();
    const QString bill = held.orderCode.value_or(QString());
    // With an empty bill number the text check below would match any "Bill " on the ticket.
    ASSERT_FALSE(bill.isEmpty());

    print(doHoldPrint(bill, held.clientOrderMainID, dialogs));
    EXPECT_TRUE(dialogs->toasts().isEmpty()) << dialogs->toasts().join(u',').toStdString();
    EXPECT_EQ(dialogs->loadingDepth(), 0);
    const Json job = printer->awaitJob(1);
    ASSERT_FALSE(job.is_null());
    const QStringList printed = PrinterSimProcess::linesOf(job);
    const QString text = printed.join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("Bill ") + bill)) << text.toStdString();
    // The lines in order, the void pair as two rows.
    QStringList descs;
    // Only the start of a line is matched, and the lines are walked in print order, so the list
    // shows the sequence as well as repeats.
    for (const QString &line : printed)
        for (const char *name : {"Apples", "Milk", "Tea"})
            if (line.startsWith(QLatin1String(name)))
                descs.append(QString::fromLatin1(name));
    EXPECT_EQ(descs, (QStringList{"Apples", "Milk", "Tea", "Tea"})) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("0.456 x"))) << text.toStdString();
    // The pair leaves the totals as they were.
    const QString total = NumberDisplay::toMoneyString(JsonNumbers::orZero(held.totalFAmount));
    // The last line starting with TOTAL is kept. If there is none, the string stays empty and the
    // check below fails.
    QString totalLine;
    for (const QString &line : printed)
        if (line.startsWith(QLatin1String("TOTAL")))
            totalLine = line;
    EXPECT_TRUE(totalLine.endsWith(total)) << totalLine.toStdString() << " / " << total.toStdString();
    int cuts = 0;
    for (const Json &event : job.at("events"))
        cuts += event.at("kind") == "cut" ? 1 : 0;
    EXPECT_EQ(cuts, 1);

    const QString barcode = path(QStringLiteral("jobs/job-1-img-1.png"));
    const QString qr = path(QStringLiteral("jobs/job-1-img-2.png"));
    // The wait names only the second picture, so decoding the first one right after it relies on
    // the pictures being written in number order.
    ASSERT_TRUE(spinUntil([&] { return QFileInfo::exists(qr); }));
    EXPECT_EQ(decoded(barcode), bill);
    // The merchant id reaches the guide address encoded.
    EXPECT_EQ(decoded(qr), QStringLiteral("https://loyalty.demo.invalid/loyalty/guide?merchantId=M%201%262"));
}

TEST_F(HoldPrintProcessTest, NoPrinterOrNoTemplateIsShownAndNothingPrints)
{
    const SalesOrderMainDTO held = holdSampleOrder();
    const QString bill = held.orderCode.value_or(QString());

    configXService().defaultPrinter.reset();
    // Scripted before the call, because the message comes up while awaitTask() is still running
    // the print.
    dialogs->expect(QStringLiteral("message"), {}, QStringLiteral("should_config_printer"));
    awaitTask(doHoldPrint(bill, held.clientOrderMainID, dialogs));
    EXPECT_TRUE(dialogs->scriptDone());
    EXPECT_EQ(dialogs->loadingDepth(), 0);

    // From the held-orders screen: a printer, but the template is gone.
    TicketPrinter ticketPrinter;
    // This points at the running simulator, so a job sent by mistake would be recorded and caught
    // by the file check at the end.
    ticketPrinter.address = QStringLiteral("127.0.0.1");
    ticketPrinter.port = QString::number(printer->port());
    ticketPrinter.typePrinter = ExtraPrinterType::network;
    ticketPrinter.mode = PrinterModeTypes::ESC;
    sqliteCli(dbFile(), QStringLiteral("DELETE FROM ") + TextTemplateBrief::tableName());
    // doPrintAction() is given its printer, so the default printer, still unset from the first
    // half, plays no part. The order is named by its bill number alone.
    HoldPrintProcess process(bill, std::nullopt, dialogs);
    awaitTask(process.doPrintAction(ticketPrinter));
    EXPECT_EQ(dialogs->toasts().size(), 1);
    EXPECT_EQ(dialogs->loadingDepth(), 0);
    // Nothing reached the printer: the next job is number 1.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("jobs/job-1.json"))));
}

// After a manual hold the phone layout asks whether to print the ticket; the
// hold does not wait for the answer.
TEST_F(HoldPrintProcessTest, OnThePhoneAManualHoldOffersTheTicket)
{
    home->initLayout(QSize(390, 844), true);
    struct Case {
        const char *name;
        int kind;
        bool answer;
        bool asked;
        bool printed;
    };
    // Counts the tickets printed so far and so names the next job file; only a case that prints
    // raises it.
    int jobs = 0;
    // Kind 1 is the manual hold and kind 2 the automatic one. The answer of the last case goes
    // unused, as no question is expected there.
    for (const Case &c : {Case{"yes", 1, true, true, true}, Case{"no", 1, false, true, false},
                          Case{"an automatic hold", 2, true, false, false}}) {
        SCOPED_TRACE(c.name);
        dialogs->clearAsks();
        ASSERT_TRUE(scan(QStringLiteral("9300000000011")));
        if (c.asked)
            dialogs->expect(QStringLiteral("confirm"), c.answer, QStringLiteral("need_bill_print_tips"));
        ASSERT_TRUE(awaitTask(home->holdSales(c.kind)));
        // Checked before settle() gives the question and the print time to run, so the hold itself
        // has to clear the sale.
        EXPECT_TRUE(lines().isEmpty());
        settle();
        EXPECT_TRUE(dialogs->scriptDone());
        EXPECT_EQ(dialogs->asks().size(), c.asked ? 1 : 0);
        if (c.printed) {
            const QString file = path(QStringLiteral("jobs/job-%1.json").arg(++jobs));
            driveUntil([&] { return QFileInfo::exists(file); });
            const Json job = printer->awaitJob(jobs);
            ASSERT_FALSE(job.is_null());
            // The bill number is read back from the held orders, as the screen is already cleared.
            // The printing case comes first, so the first order listed is the one just held.
            SalesOrderDataService orders;
            const ApiResponse<QList<SalesOrderMainDTO>> held =
                awaitTask(orders.querySalesOrdersAsync(home->heldOrderQuery(1)));
            ASSERT_TRUE(held.data && !held.data->isEmpty());
            EXPECT_TRUE(PrinterSimProcess::linesOf(job).join(u'\n').contains(
                QStringLiteral("Bill ") + held.data->first().orderCode.value_or(QStringLiteral("?"))));
        }
    }
    // Only the one ticket was asked for.
    settle();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("jobs/job-2.json"))));
}

// The data handed to the template, built from a stored order of the fixture
// file: the shop's supplier record and department beside it.
class HoldTicketModelTest : public SalesHomeFixture {
protected:
    void SetUp() override
    {
        // Named before the base SetUp runs, so that both tables exist by the time storeRows()
        // fills them.
        extraTableDefines = {DeptBrief::tableDefine(), SupplierBrief::tableDefine()};
        SalesHomeFixture::SetUp();
        // A failed ASSERT inside the base SetUp leaves only that function; without this check the
        // rows would go into a half-built fixture.
        if (HasFatalFailure())
            return;
        // Both functions of the hook answer 0 for these tests; TearDown puts an empty hook back so
        // nothing carries over.
        setCurrencyHook({[] { return 0; }, [] { return 0; }});
        storeRows<SupplierBrief>(Json::array({{{"supplierCode", "S-D1"},
                                               {"supplierName", "Demo Shop City"},
                                               {"linkAsDeptCode", "D1"},
                                               {"abn", "12 345 678 901"},
                                               {"telephone", "03 9000 0000"},
                                               {"email", ""}}}));
        storeRows<DeptBrief>(Json::array(
            {{{"deptCode", "D1"}, {"deptName", "City"}, {"replyTo", "d1@demo.invalid"}, {"logoPath", "logo/d1.png"}}}));
        // The logo's address is this value, a slash and the department's logoPath; the logo test
        // spells out the result.
        configXService().bucketUrl = QStringLiteral("http://127.0.0.1:9");
        configXService().merchantID = QStringLiteral("M1");
        DeploymentConfig deployment;
        deployment.webSiteAddress = QStringLiteral("https://loyalty.demo.invalid");
        DeploymentConfig::write(deployment);
    }
    void TearDown() override
    {
        setCurrencyHook({});
        SalesHomeFixture::TearDown();
    }

    static SalesOrderMainDTO storedOrder()
    {
        QFile file(QStringLiteral(POS_TEST_SOURCE_DIR "/app/modules/sale/holdorder/data/held_order.json"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return SalesOrderMainDTO::fromJson(Json::parse(file.readAll().toStdString()));
    }
    static Json modelOf(const SalesOrderMainDTO &order)
    {
        // No dialogs are handed over, as the data is only built and not printed. An order that
        // gives no model comes back as null JSON.
        HoldPrintProcess process(order.orderCode.value_or(QString()), order.clientOrderMainID);
        const std::optional<SalesOrderPrintModel> model = awaitTask(process.buildPrintDataModel(order));
        return model ? model->toJson() : Json();
    }
};

TEST_F(HoldTicketModelTest, TheDataMatchesItsGoldenKeyForKeyInOrder)
{
    Json data = modelOf(storedOrder());
    ASSERT_TRUE(data.is_object());
    // The code pictures and the local time are checked elsewhere.
    for (const char *key : {"barCodeStr", "qrCodeSvgStr", "makeTime"}) {
        // Each value only has to be a string and then gives way to a fixed text, since a golden
        // file cannot hold a time that changes from run to run.
        EXPECT_TRUE(data.at(key).is_string()) << key;
        data[key] = "...";
    }
    const QString goldenPath =
        QStringLiteral(POS_TEST_SOURCE_DIR "/app/modules/sale/holdorder/data/hold_ticket_data.json");
    // With the variable set, the golden file is rewritten from the current data and then read
    // back, so such a run compares the data with itself.
    if (qEnvironmentVariableIsSet("POS_WRITE_GOLDENS")) {
        QFile out(goldenPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(data.dump(1)) + '\n');
    }
    QFile golden(goldenPath);
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Both sides are dumped with the same indent and compared as text, so the spacing used in the
    // golden file does not matter.
    EXPECT_EQ(data.dump(1), Json::parse(golden.readAll().toStdString()).dump(1));
}

TEST_F(HoldTicketModelTest, TheKeysFollowTheOrder)
{
    const SalesOrderMainDTO stored = storedOrder();
    struct Case {
        const char *name;
        std::function<void(SalesOrderMainDTO &)> change;
        std::function<void(const Json &)> check;
    };
    // Each case changes a copy of the stored order and reads only the keys it is about. For the
    // saving, the single milk normally comes to 39.60, so a normal price of 42.00 puts it 2.40
    // above the bill. With a quantity of 0 no unit price can be had by division, and $0.00 is
    // expected instead.
    const QList<Case> cases = {
        {"no saving without a normal price above the bill", [](SalesOrderMainDTO &) {},
         [](const Json &data) { EXPECT_TRUE(data.at("totalSavingAmount").is_null()); }},
        {"a saving",
         [](SalesOrderMainDTO &order) { (*order.items)[1].normalPrice = JsonNumber(42.0); },
         [](const Json &data) { EXPECT_EQ(data.at("totalSavingAmount"), "$2.40"); }},
        {"a line of no quantity has a unit price of 0",
         [](SalesOrderMainDTO &order) { (*order.items)[0].quantity = JsonNumber(0.0); },
         [](const Json &data) { EXPECT_EQ(data.at("items")[0].at("hsUnitPrimePrice"), "$0.00"); }},
        {"a custom name with a model in all four descriptions", [](SalesOrderMainDTO &) {},
         [](const Json &data) {
             for (const char *key : {"materialDescription", "materialDescription2", "materialDescription3",
                                     "materialDescription4"})
                 EXPECT_EQ(data.at("items")[2].at(key), "Green tea(50 bags)") << key;
             EXPECT_EQ(data.at("items")[0].at("materialDescription2"), "Pommes");
         }},
        {"a refund negates the amounts and drops the remarks",
         [](SalesOrderMainDTO &order) { order.orderType = 5; },
         [](const Json &data) {
             // The minus stands after the currency sign, as in $-39.60. Item 3 comes out as plus
             // 1, which shows that the sign is flipped and not just forced to minus.
             const Json &milk = data.at("items")[1];
             EXPECT_EQ(milk.at("quantity"), "-1");
             EXPECT_EQ(milk.at("fAmount"), "$-39.60");
             EXPECT_EQ(milk.at("primeAmount"), "$-36.00");
             EXPECT_EQ(milk.at("normaAmount"), "$-39.60");
             EXPECT_TRUE(milk.at("remark").is_null());
             EXPECT_EQ(data.at("items")[3].at("quantity"), "1");
         }},
        {"sums of three decimals round their exact half cent up",
         [](SalesOrderMainDTO &order) {
             // One line is left so the sums can be followed by hand: 1.5 x 1.49 = 2.235 gives
             // $2.24, 10 percent of 1.45 = 0.145 gives $0.15, and the saving over the bill of 2.00
             // is shown as $0.24. Neither 2.235 nor 0.145 has an exact binary form, so rounding a
             // plain double could land a cent too low.
             SalesOrderItemDTO beef = order.items->first();
             beef.quantity = JsonNumber(1.5);
             beef.normalPrice = JsonNumber(1.49);
             beef.primeAmount = JsonNumber(1.45);
             beef.gstRate = JsonNumber(10.0);
             order.items = QList<SalesOrderItemDTO>{beef};
             order.totalBillAmount = JsonNumber(2.0);
             order.orderDiscount = JsonNumber(0.0);
         },
         [](const Json &data) {
             EXPECT_EQ(data.at("totalPrimeGstAmount"), "$0.15");
             EXPECT_EQ(data.at("totalSavingAmount"), "$0.24");
             EXPECT_EQ(data.at("items")[0].at("normaAmount"), "$2.24") << "the line the saving adds";
         }},
        {"an empty remark gives no notes", [](SalesOrderMainDTO &order) { order.remark = QString(); },
         [](const Json &data) { EXPECT_TRUE(data.at("notes").is_null()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SalesOrderMainDTO order = stored;
        c.change(order);
        const Json data = modelOf(order);
        ASSERT_TRUE(data.is_object());
        c.check(data);
    }
    // With the item list unset there is no model at all, rather than a ticket without lines.
    SalesOrderMainDTO headerOnly = stored;
    headerOnly.items.reset();
    EXPECT_TRUE(modelOf(headerOnly).is_null());
}

TEST_F(HoldTicketModelTest, TheLogoPrintsOnlyWhenAskedForAndAlreadyCached)
{
    auto images = std::make_shared<ImageDataService>();
    ServiceLocator::put<ImageDataService>(images);
    const QString logoUrl = QStringLiteral("http://127.0.0.1:9/logo/d1.png");
    const auto withLogo = [](bool print) {
        AccInformationSetting settings;
        settings.printCompanyLogo = print;
        configXService().accSettings = settings;
    };
    withLogo(true);
    // Nothing is cached yet, so the address is filled in but neither the picture data nor a local
    // path.
    Json data = modelOf(storedOrder());
    EXPECT_EQ(data.at("companyLogo"), logoUrl.toStdString());
    EXPECT_TRUE(data.at("companyLogoBase64").is_null());
    EXPECT_TRUE(data.at("companyLogoLocalPath").is_null());

    // The folder has to be there first, as QImage::save() does not create it.
    awaitTask(images->createImageDirectory());
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    // Saving under the name the service derives from the address is what makes the picture count
    // as cached.
    const QString cached = ImageDataService::cacheFilePath(logoUrl);
    ASSERT_TRUE(logo.save(cached, "PNG"));
    data = modelOf(storedOrder());
    EXPECT_FALSE(data.at("companyLogoBase64").is_null());
    EXPECT_EQ(data.at("companyLogoLocalPath"), cached.toStdString());
    EXPECT_TRUE(data.at("companyLogoImage").is_null());

    // The cached file is still there, so the setting alone must keep the logo out.
    withLogo(false);
    data = modelOf(storedOrder());
    EXPECT_TRUE(data.at("companyLogoBase64").is_null());
    EXPECT_TRUE(data.at("companyLogoLocalPath").is_null());
}

} // namespace hold_print_process_test
} // namespace
