// Building a receipt: the print model's data document laid out by a JSON
// print template, against the same bytes written by straight-line calls of
// the generator with the already formatted texts (the price of the template
// language).

#include "data/model/print/sales_order_print_model.h"
#include "modules/ar/arneed/invoice_process.h"
#include "services/print/escpos/code_pictures.h"
#include "services/print/escpos/esc_pos_generator.h"
#include "services/print/template_helper/esc_template_helper.h"
#include "support/run_on_loop.h"
#include "utils/time/local_zone.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

// A receipt template like "pos-invoice-ticket": header, an item loop of six
// commands with conditions, one two-column row, one wrapped remark, totals.
const char *const s_template = R"({"pageDelay": 20, "commands": [
    {"type": "text", "content": "{{pageTitle}}", "align": "center", "bold": true},
    {"type": "text", "content": "{{supplierName}}", "align": "center"},
    {"type": "text", "parts": [{"content": "No: {{billNumber}}", "width": 6}, {"content": "{{billDate}}", "width": 6, "align": "right"}]},
    {"type": "divider"},
    {"type": "loop", "dataPath": "items", "template": [
        {"type": "text", "content": "{{item.desc}}", "bold": true},
        {"type": "text", "parts": [{"content": "{{item.pricePrint}}", "width": 8}, {"content": "{{item.fAmount}}", "width": 4, "align": "right"}]},
        {"type": "text", "content": "Discount {{item.discountAmount}}", "condition": "item.discountAmount != null"},
        {"type": "text", "content": "Weighed by hand", "condition": "item.weightChanged == true"},
        {"type": "text", "content": "{{item.remark}}", "condition": "item.remark != null"},
        {"type": "text", "content": "S/N {{item.hsUnitQty}}", "condition": "item.hsUnitQty != null"}]},
    {"type": "divider"},
    {"type": "text", "parts": [{"content": "TOTAL", "width": 6, "bold": true}, {"content": "{{totalFAmount}}", "width": 6, "align": "right", "bold": true}]},
    {"type": "text", "parts": [{"content": "GST", "width": 6}, {"content": "{{totalGSTAmount}}", "width": 6, "align": "right"}]},
    {"type": "text", "content": "{{notes}}"},
    {"type": "cutPaper"}]})";

// Fixed notation with two decimals, so 3.5 becomes "$3.50" and large sums never turn into
// exponents.
QString money(double value)
{
    return QStringLiteral("$") + QString::number(value, 'f', 2);
}

// A seeded bill: Latin and Chinese names, a weighed line, discounts, long
// remarks and serial notes on some lines.
SalesOrderPrintModel makeModel(int lines, quint64 seed)
{
    // The output of this engine is fixed by the C++ standard, and taking remainders avoids the
    // library distributions, whose results may differ between implementations. The same seed
    // therefore gives the same bill everywhere. The draws for a line do not depend on the number
    // of lines, so the 1000-line bill begins with the same 100 lines as the short one.
    std::mt19937_64 rng(seed);
    SalesOrderPrintModel model;
    model.pageTitle = QStringLiteral("TAX INVOICE");
    model.supplierName = QStringLiteral("Harbour Kitchen 港湾厨房");
    model.billNumber = QStringLiteral("INV-26122800042");
    model.billDate = QStringLiteral("28/12/2026");
    model.notes = QStringLiteral("Thank you for shopping with us. Goods may be returned within thirty days with "
                                 "this receipt; perishable goods excepted. 多谢惠顾，欢迎再次光临。");
    QList<SalesOrderItemPrintModel> items;
    double total = 0;
    for (int i = 0; i < lines; ++i) {
        SalesOrderItemPrintModel line;
        line.lineNo = i + 1;
        // Names alternate between Chinese on even indexes and Latin on odd ones, so both kinds of
        // text are laid out in equal number.
        line.materialDescription = i % 2 ? QStringLiteral("Jasmine green tea %1").arg(i) : QStringLiteral("茉莉花茶 %1号").arg(i);
        line.subModel = i % 5 == 0 ? std::optional<QString>(QStringLiteral("Large")) : std::nullopt;
        // Index 7 alone is weighed, so a bill of 100 lines and one of 1000 each hold a single such
        // line.
        line.weightChanged = i == 7;
        // The remainder runs from 0 to 9899, which gives prices from 1.00 to 99.99.
        const double price = double(100 + rng() % 9900) / 100;
        // The weighed line skips this draw. Adding or dropping a draw anywhere in the loop shifts
        // the prices, quantities and discounts of what follows.
        const double quantity = line.weightChanged ? 0.735 : double(1 + rng() % 4);
        line.unitName = line.weightChanged ? QStringLiteral("kg") : QStringLiteral("ea");
        line.price = money(price);
        line.normalPrice = money(price);
        line.quantity = QString::number(quantity);
        line.normaAmount = money(price * quantity);
        double amount = price * quantity;
        // About one line in four gets ten percent off: an amount of 20.00 prints a discount of
        // $2.00 and a line amount of $18.00, while normaAmount keeps $20.00. Other lines leave
        // discountAmount unset, which is what the template's condition tests.
        if (rng() % 4 == 0) {
            line.discountAmount = money(amount * 0.1);
            amount *= 0.9;
        }
        line.fAmount = money(amount);
        // In 100 lines this gives 12 remarks, at indexes 0, 9 and so on to 99, and the serial
        // notes below come to 15. Index 0 gets both.
        if (i % 9 == 0)
            line.remark = QStringLiteral("No sugar, less ice, served hot in a take-away cup with a lid, please 少糖");
        if (i % 7 == 0)
            line.hsUnitQty = QStringLiteral("SN%1").arg(100000 + i);
        total += amount;
        items.append(std::move(line));
    }
    model.items = std::move(items);
    model.totalFAmount = money(total);
    // The tax is already inside the total: at ten percent, a total of 110.00 contains 10.00, which
    // is one eleventh.
    model.totalGSTAmount = money(total / 11);
    // These amounts are ready-made texts, and the template above has no command that prints them.
    // The plain ticket replaces the list with numeric amounts.
    model.payActivityList = Json::parse(R"([{"ssName": "Cash", "amount": "$20.00"}, {"ssName": "Card", "amount": "$50.00"},
                                            {"ssName": "Gift card", "amount": "$5.00"}])");
    return model;
}

// Both bills are built on the first call, whichever size is asked for, and live until the program
// ends, so the reference stays valid. A count other than 100 gets the 1000-line bill.
const SalesOrderPrintModel &model(int lines)
{
    static const SalesOrderPrintModel s_100 = makeModel(100, 42);
    static const SalesOrderPrintModel s_1000 = makeModel(1000, 42);
    return lines == 100 ? s_100 : s_1000;
}

// Parsed once, on first use. That use falls inside the first timed template build, and taking the
// median keeps this one slow sample out of the reported figure.
const Json &templateDocument()
{
    static const Json s_document = Json::parse(s_template);
    return s_document;
}

// Turning the bill into its JSON document and setting up the helper and generator are part of the
// measured work, not just the layout. The byte count returned gives the caller a result to hold on
// to, so the build cannot be optimised away.
qsizetype buildWithTemplate(const SalesOrderPrintModel &bill)
{
    EscTemplateHelper helper(templateDocument(), bill.toJson());
    auto generator = std::make_shared<EscPosGenerator>(6);
    // No picture: the build ends without waiting on the loop.
    const PrintCommands commands = BenchLoop::runOnLoop(helper.buildCommands(generator));
    qsizetype size = 0;
    for (const QByteArray &chunk : commands.chunks)
        size += chunk.size();
    return size;
}

// The same layout written directly.
qsizetype buildStraight(const SalesOrderPrintModel &bill)
{
    // Follows the commands of s_template one by one. A change to the template has to be repeated
    // here, or the ratio compares two different receipts.
    EscPosGenerator generator(6);
    QList<QByteArray> out;
    EscTextStyle title;
    title.align = EscAlign::center;
    title.bold = true;
    // Texts are dereferenced without a check, here and below, so makeModel must fill each field
    // that is printed unconditionally.
    out.append(generator.text(*bill.pageTitle, title));
    EscTextStyle centred;
    centred.align = EscAlign::center;
    out.append(generator.text(*bill.supplierName, centred));
    EscTextStyle right;
    right.align = EscAlign::right;
    // The column widths repeat those of the template and add up to 12 in each row: 6 + 6 here, 8 +
    // 4 for an item.
    out.append(generator.row({{QStringLiteral("No: ") + *bill.billNumber, 6, {}}, {*bill.billDate, 6, right}}));
    out.append(generator.divider());
    EscTextStyle bold;
    bold.bold = true;
    for (const SalesOrderItemPrintModel &line : *bill.items) {
        out.append(generator.text(line.desc(), bold));
        out.append(generator.row({{line.pricePrint(), 8, {}}, {*line.fAmount, 4, right}}));
        // These four tests stand for the template's conditions: an unset optional is its null, and
        // weightChanged its comparison with true.
        if (line.discountAmount)
            out.append(generator.text(QStringLiteral("Discount ") + *line.discountAmount));
        if (line.weightChanged)
            out.append(generator.text(QStringLiteral("Weighed by hand")));
        if (line.remark)
            out.append(generator.text(*line.remark));
        if (line.hsUnitQty)
            out.append(generator.text(QStringLiteral("S/N ") + *line.hsUnitQty));
    }
    out.append(generator.divider());
    EscTextStyle boldRight = right;
    boldRight.bold = true;
    out.append(generator.row({{QStringLiteral("TOTAL"), 6, bold}, {*bill.totalFAmount, 6, boldRight}}));
    out.append(generator.row({{QStringLiteral("GST"), 6, {}}, {*bill.totalGSTAmount, 6, right}}));
    out.append(generator.text(*bill.notes));
    out.append(generator.cut(false));
    qsizetype size = 0;
    for (const QByteArray &chunk : out)
        size += chunk.size();
    return size;
}

// The 100-line bill as the plain ticket prints it: names on, the bill
// number's barcode and the loyalty QR code, payments with their amounts.
const SalesOrderPrintModel &plainModel()
{
    // Built once, on first use, including the drawing of both codes as SVG. main does not prepare
    // this bill ahead, so the first plain ticket sample bears the cost and the median leaves it
    // out.
    static const SalesOrderPrintModel s_model = [] {
        // A copy, so the fields set below do not reach the bill shared by the template benchmarks.
        SalesOrderPrintModel bill = model(100);
        bill.showDesc = true;
        bill.showTicketQrCode = true;
        bill.supplierAbn = QStringLiteral("51 824 753 556");
        bill.makerName = QStringLiteral("Una");
        bill.makeTime = QStringLiteral("28/12/2026 10:15");
        bill.cusName = QStringLiteral("Ann Lee");
        bill.subTotalFAmount = bill.totalFAmount;
        bill.totalBillAmount = bill.totalFAmount;
        bill.totalDeductAmount = money(0);
        bill.totalPaidAmount = bill.totalFAmount;
        bill.balance = money(0);
        bill.itemsQty = QStringLiteral("250");
        // Kept as SVG text; turning it into dots is left to the ticket build and so is timed.
        bill.barCodeStr = QString::fromUtf8(CodePictures::barcodeSvg(*bill.billNumber));
        bill.qrCodeSvgStr =
            QString::fromUtf8(CodePictures::qrSvg(QStringLiteral("https://shop.example/loyalty/guide?merchantId=M1")));
        // The amounts are numbers under payAmount, which the straight version reads as doubles and
        // formats itself; the integer 20 and the 50.0 both convert. They are fixed sample payments
        // and do not add up to the bill's total.
        bill.payActivityList = Json::parse(R"([{"ssName": "Cash", "payAmount": 20}, {"ssName": "Card", "payAmount": 50.0},
                                                {"ssName": "Gift card", "payAmount": 5}])");
        return bill;
    }();
    return s_model;
}

// The unnamed parameter is there to fit the signature that measure expects; the bill printed is
// plainModel.
qsizetype buildPlainTicket(const SalesOrderPrintModel &)
{
    InvoiceProcessor processor(std::nullopt, QString());
    // Handing over the bill happens inside the timed run and counts towards the result.
    processor.mainData = plainModel();
    return BenchLoop::runOnLoop(processor.buildTicketContent()).size();
}

// The plain ticket's bytes written directly with its texts.
qsizetype buildPlainStraight(const SalesOrderPrintModel &)
{
    // Writes the same sequence of texts, rows and dividers as the plain ticket, with labels and
    // styles spelled out here. When that ticket's layout changes, this has to change with it to
    // remain a fair baseline.
    const SalesOrderPrintModel &bill = plainModel();
    EscPosGenerator g(6);
    EscTextStyle b;
    b.align = EscAlign::center;
    b.bold = true;
    b.width = 2;
    EscTextStyle c;
    c.align = EscAlign::center;
    EscTextStyle d;
    d.bold = true;
    EscTextStyle f;
    f.align = EscAlign::right;
    // Starts from the right-aligned style, so the TOTAL line keeps its alignment and adds bold and
    // double width.
    EscTextStyle gStyle = f;
    gStyle.bold = true;
    gStyle.width = 2;
    QByteArray out;
    out += g.text(*bill.supplierName, b);
    out += g.text(QStringLiteral("Tax No.:") + *bill.supplierAbn, c);
    out += g.emptyLines(1);
    out += g.text(*bill.pageTitle, b);
    out += g.text(QStringLiteral("Invoice No.:") + *bill.billNumber, c);
    out += g.text(*bill.billDate, c);
    out += g.text(QStringLiteral("Cashier:") + *bill.makerName, c);
    out += g.divider();
    out += g.emptyLines(1);
    // Unlike the template receipt, an item here is a name, a price row and a blank line, with no
    // discount, remark or serial line even where the bill has one.
    for (const SalesOrderItemPrintModel &line : *bill.items) {
        out += g.text(line.desc(), d);
        out += g.row({{line.pricePrint(), 8, {}}, {*line.fAmount, 4, f}});
        out += g.emptyLines(1);
    }
    out += g.divider();
    out += g.text(QStringLiteral("SUBTOTAL:") + *bill.subTotalFAmount, f);
    out += g.text(QStringLiteral("ITEM(S):") + *bill.itemsQty, f);
    out += g.text(QStringLiteral("TOTAL:") + *bill.totalFAmount, gStyle);
    out += g.text(QStringLiteral("GST INCLUDES IN TOTAL:") + *bill.totalGSTAmount, f);
    out += g.text(QStringLiteral("PAID:") + *bill.totalPaidAmount, f);
    out += g.text(QStringLiteral("Due Amount:") + *bill.balance, f);
    out += g.divider();
    // The numeric amount is formatted here, so 20 is printed as "$20.00".
    for (const Json &payment : *bill.payActivityList)
        out += g.row({{QString::fromStdString(payment.at("ssName").get<std::string>()), 6, {}},
                      {money(payment.at("payAmount").get<double>()), 6, f}});
    out += g.emptyLines(1);
    out += g.text(QStringLiteral("Transaction:") + *bill.makeTime);
    out += g.divider();
    out += g.text(QStringLiteral("Customer: ") + *bill.cusName);
    // The bill sets no telephone or address, so the labels stand alone.
    out += g.text(QStringLiteral("Telephone: "));
    out += g.text(QStringLiteral("Address: "));
    out += g.divider();
    out += g.text(QStringLiteral("# Weight quantity is manually entered"));
    out += g.divider();
    out += g.text(QStringLiteral("Note: ") + *bill.notes);
    out += g.divider();
    // Both pictures are rasterised anew on each run, so the baseline carries that cost as well and
    // the ratio does not blame it on the ticket builder.
    out += g.image(CodePictures::rasterise(bill.barCodeStr->toUtf8(), CodePictures::barcodeWidth, CodePictures::barcodeHeight));
    out += g.divider();
    out += g.image(CodePictures::rasterise(bill.qrCodeSvgStr->toUtf8(), CodePictures::qrSize, CodePictures::qrSize));
    out += g.emptyLines(1);
    out += g.feed(2);
    out += g.cut(false);
    return out.size();
}

// Samples in milliseconds, one vector per benchmark. They live at namespace scope because main
// hands their addresses to the registered benchmarks and reads them after the run. Nothing clears
// them, so repeated runs of a benchmark add to the same vector.
std::vector<double> s_ours100, s_raw100, s_ours1000, s_raw1000, s_plain, s_plainRaw;

// One measurement feeds two readers: the library takes seconds as the manual time of the
// iteration, and the vector takes milliseconds. A build of 2.5 ms is passed on as 0.0025 and
// stored as 2.5.
void record(benchmark::State &state, std::vector<double> &samples, SteadyClock::duration elapsed)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    state.SetIterationTime(seconds);
    samples.push_back(seconds * 1000);
}

// The builder and the line count are template arguments, so one loop serves all six benchmarks and
// leaves the sample vector as the sole run-time argument.
template<qsizetype (*Build)(const SalesOrderPrintModel &), int Lines>
void measure(benchmark::State &state, std::vector<double> *samples)
{
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        benchmark::DoNotOptimize(Build(model(Lines)));
        // The second clock reading is taken while the arguments are evaluated, before record runs,
        // so growing the vector is not timed.
        record(state, *samples, SteadyClock::now() - start);
    }
}

// Takes a copy because sorting would reorder the caller's samples. For an even count it returns
// the upper of the two middle values: 1, 2, 3, 4 give 3. An empty list, as left by a benchmark
// that a command-line filter skipped, gives 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(const char *name, const std::vector<double> &ours, const std::vector<double> &raw)
{
    const double o = median(ours);
    const double r = median(raw);
    // The ratio says how many times longer the real path takes: 1.2 ms against 0.4 ms prints 3.0.
    // Without raw samples it prints 0.0 instead of dividing by zero.
    std::printf("RESULT %s ours=%.3fms raw=%.3fms ratio=%.1f\n", name, o, r, r > 0 ? o / r : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    LocalZone::pinSystemZone();
    // The code pictures' human-readable lines need a GUI application's fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen while this object is constructed, so the variable has to be set
    // before it; a value already in the environment is kept.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the bills ahead of the timed loops, so that generating them does not land in a
    // sample.
    model(100);
    model(1000);
    // The iteration counts are fixed so that the medians rest on a known number of samples: 300
    // for the short bill and 30 for the tenfold one. The vector's address is passed through to
    // measure.
    benchmark::RegisterBenchmark("receipt_100_build", measure<&buildWithTemplate, 100>, &s_ours100)
        ->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("receipt_100_raw", measure<&buildStraight, 100>, &s_raw100)
        ->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("receipt_1000_build", measure<&buildWithTemplate, 1000>, &s_ours1000)
        ->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("receipt_1000_raw", measure<&buildStraight, 1000>, &s_raw1000)
        ->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("plain_ticket_100", measure<&buildPlainTicket, 100>, &s_plain)
        ->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("plain_ticket_100_raw", measure<&buildPlainStraight, 100>, &s_plainRaw)
        ->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    report("receipt_100_build", s_ours100, s_raw100);
    report("receipt_1000_build", s_ours1000, s_raw1000);
    report("plain_ticket_100", s_plain, s_plainRaw);
    // Shows how the template build scales with ten times the lines. Medians of 0.5 ms and 4.5 ms
    // give 9.0x; a figure well above 10 means the cost per line rises with the length of the bill.
    // It is 0.0 when the short benchmark did not run.
    const double growth = median(s_ours100) > 0 ? median(s_ours1000) / median(s_ours100) : 0.0;
    std::printf("RESULT receipt_1000_growth ours=%.1fx\n", growth);
    return 0;
}
