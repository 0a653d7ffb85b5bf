// The daily report of a large shop: 1,000 categories (Latin and Chinese
// names) and 20 payment methods. The ticket is built from the summary and
// compared with writing the same finished rows straight through the
// generator; the dashboard takes a new summary into its three lists and 38
// rows, compared with the list models' reset alone.

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/screen_units.h"
#include "modules/report/report_controller.h"
#include "modules/report/report_page.h"
#include "modules/report/report_print_process.h"
#include "modules/report/report_rows.h"
#include "modules/report/widgets/report_rows_model.h"
#include "utils/number_extensions.h"
#include "utils/time/local_zone.h"

#include <QApplication>

#include "support/manual_timing.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using ManualTiming::record;
using ManualTiming::SteadyClock;

// Each benchmark fills its own list, and main compares them in pairs at the end: the ticket with
// the finished rows, the page with the bare models.
std::vector<double> s_ticket;
std::vector<double> s_ticketRaw;
std::vector<double> s_view;
std::vector<double> s_viewRaw;

// The variant shifts the amounts, so two summaries have the same shape but different figures:
// category 10 has 30.25 in variant 0 and 31.25 in variant 1.
DailySummaryDTO largeSummary(int variant)
{
    DailySummaryDTO summary;
    QList<MaterialSorts> sorts;
    for (int i = 0; i < 1000; ++i) {
        MaterialSorts sort;
        sort.materialSortCode = QStringLiteral("C%1").arg(i);
        // Every second name is Chinese, so the ticket has to handle wide characters as well as
        // Latin ones.
        sort.materialSortName = i % 2 ? QStringLiteral("新鲜乳制品类别%1").arg(i) : QStringLiteral("Category number %1").arg(i);
        // Quantities repeat every 17 categories, from 0.5 to 16.5. None is whole, so the
        // formatting always has a fraction to deal with.
        sort.quantity = JsonNumber(double(i % 17) + 0.5);
        sort.amount = JsonNumber(double(i * 3 + variant) + 0.25);
        sorts.append(sort);
    }
    summary.materialSorts = sorts;
    summary.rootMaterialSorts = sorts.mid(0, 50);
    QList<Payments> payments;
    for (int i = 0; i < 20; ++i) {
        Payments payment;
        payment.ssCode = QStringLiteral("P%1").arg(i);
        payment.ssName = QStringLiteral("Method %1").arg(i);
        payment.payAmount = JsonNumber(double(100 * i + variant) + 0.5);
        payment.orderCount = qint64(i + 1);
        payments.append(payment);
    }
    summary.payments = payments;
    // Each rule points to the summary field it shows, so this loop fills whatever the screen
    // lists, and a new rule gets a value without a change here. Dividers have no value to fill.
    for (const ReportRowRule &rule : ReportRows::screenRules())
        if (!rule.isDivider())
            summary.*rule.field = JsonNumber(12.5 + variant);
    // Set after the loop, so the order count is a whole number even if a rule has just given it
    // 12.5.
    summary.periodOrderCnt = JsonNumber(qint64(42 + variant));
    return summary;
}

// Covers one full day, from 00:00:00 to 23:59:59, with variant 0 of the summary.
ReportPrintProcess::Report largeReport()
{
    ReportPrintProcess::Report report;
    report.dailySummary = largeSummary(0);
    report.startDate = QDateTime(QDate(2026, 12, 20), QTime(0, 0));
    report.endDate = QDateTime(QDate(2026, 12, 20), QTime(23, 59, 59));
    report.machineID = QStringLiteral("M1");
    return report;
}

// Joins the parts in the order they are printed: categories, payments, summary fields, footer.
// Each part returns its own bytes, so their formatting is all part of the measured time.
QByteArray ticketBody(const ReportPrintProcess &process, const EscPosGenerator &generator)
{
    QByteArray bytes = process.buildMaterialSortPrintContent(generator);
    bytes += process.buildPaymentsPrintContent(generator);
    bytes += process.buildSummaryFieldsPrintContent(generator);
    bytes += process.buildFooterPrintContent(generator);
    return bytes;
}

void reportTicket1000(benchmark::State &state)
{
    ReportPrintProcess process;
    // The report is filled once before the loop, so only building the ticket from it is timed.
    process.report = largeReport();
    const EscPosGenerator generator(6);
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        benchmark::DoNotOptimize(ticketBody(process, generator));
        record(state, s_ticket, SteadyClock::now() - start);
    }
}

void rawTicket1000(benchmark::State &state)
{
    // The same rows, already formatted.
    const ReportPrintProcess::Report report = largeReport();
    // Holds the rows in ticket order: 1,000 categories, 20 payments, then the summary fields. All
    // number formatting happens here, before the clock starts, which leaves only the generator's
    // work in the loop.
    QList<QList<EscColumn>> rows;
    for (const MaterialSorts &sort : *report.dailySummary.materialSorts)
        rows.append(ReportPrintProcess::threeColRow(*sort.materialSortName, DoubleDisplay::toPrecisionString(sort.quantity->toDouble()),
                                                    DoubleDisplay::toPrecisionString(sort.amount->toDouble())));
    for (const Payments &payment : *report.dailySummary.payments)
        rows.append(ReportPrintProcess::threeColRow(*payment.ssName, QString::number(*payment.orderCount),
                                                    DoubleDisplay::toPrecisionString(payment.payAmount->toDouble())));
    // Uses the ticket's own rules and value function, so labels, values and emphasis come from the
    // same source as the report.
    for (const ReportRow &row : ReportRows::walk(ReportRows::ticketRules(), report.dailySummary, &ReportRows::ticketValue))
        rows.append(ReportPrintProcess::twoColumnRow(row.label, row.value, row.emphasis));
    // Made with the same argument as in reportTicket1000, since the two times are compared.
    const EscPosGenerator generator(6);
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        QByteArray bytes;
        for (const QList<EscColumn> &row : rows)
            bytes += generator.row(row);
        benchmark::DoNotOptimize(bytes);
        record(state, s_ticketRaw, SteadyClock::now() - start);
    }
}

// The second pass picks up events that are still queued after the first, such as those posted
// while it ran.
void drain()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void reportView1000(benchmark::State &state)
{
    auto controller = std::make_shared<ReportController>();
    ReportPage page(controller);
    page.resize(1194, 834);
    // The page is shown and its first events are handled before the loop, so opening it is not
    // measured.
    page.show();
    drain();
    // Both summaries are made in advance and used in turn, so every iteration brings figures that
    // differ from those on screen.
    const DailySummaryDTO summaries[] = {largeSummary(0), largeSummary(1)};
    int turn = 0;
    for (auto _ : state) {
        const DailySummaryDTO &next = summaries[turn++ % 2];
        const auto start = SteadyClock::now();
        // Both summaries have lists of the same length, so the counts alone would not change from
        // one to the next. Setting them to 0 first makes the payment count go from 20 to 0 and
        // back to 20.
        controller->state.categoryCount = 0;
        controller->state.paymentCount = 0;
        controller->state.dailySummary = next;
        controller->switchCategoryData();
        // Set only after the new summary is in place, so the rows it announces can be read from
        // that summary.
        controller->state.paymentCount = int(next.payments->size());
        // Inside the measured time, so the work the page has queued for these changes counts too.
        drain();
        record(state, s_view, SteadyClock::now() - start);
    }
}

void rawView1000(benchmark::State &state)
{
    const DailySummaryDTO summaries[] = {largeSummary(0), largeSummary(1)};
    // Both models read through this pointer, which their functions capture by reference. Pointing
    // it at the other summary changes what every row returns. It is declared before the models and
    // so outlives them.
    const DailySummaryDTO *current = &summaries[0];
    ReportRowsModel categories(3, [&current](int row) {
        const MaterialSorts &sort = current->materialSorts->at(row);
        return QStringList{*sort.materialSortName, NumberDisplay::toQuantityString(sort.quantity->toDouble()),
                           NumberDisplay::toMoneyString(sort.amount->toDouble())};
    });
    ReportRowsModel payments(3, [&current](int row) {
        const Payments &payment = current->payments->at(row);
        return QStringList{payment.displayName(), QString::number(payment.orderCount.value_or(0)),
                           NumberDisplay::toMoneyString(payment.payAmount->toDouble())};
    });
    int turn = 0;
    for (auto _ : state) {
        // Moved before the clock starts. No view is attached to these models, so the time is that
        // of the two resets alone.
        current = &summaries[turn++ % 2];
        const auto start = SteadyClock::now();
        categories.reset(int(current->materialSorts->size()));
        payments.reset(int(current->payments->size()));
        record(state, s_viewRaw, SteadyClock::now() - start);
    }
}

} // namespace

int main(int argc, char **argv)
{
    LocalZone::pinSystemZone();
    // Set before the application object is made, and replaces any platform the caller had chosen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The shared services are registered before any benchmark creates a controller, a page or a
    // print process.
    ServiceLocator::put<InfrastructureOptions>(std::make_shared<InfrastructureOptions>());
    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    // The same size that reportView1000 gives its page, so the units fit the window being
    // measured.
    ScreenUnits::instance()->update(QSize(1194, 834));

    // All four run 50 times on the times they record themselves, which keeps the preparation
    // inside each function out of the result.
    benchmark::RegisterBenchmark("report_ticket_1000", reportTicket1000)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("raw_ticket_1000", rawTicket1000)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("report_view_1000", reportView1000)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("raw_view_1000", rawView1000)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The raw list comes second as the baseline. Both lists of a pair are filled only once the
    // benchmarks have run.
    ManualTiming::report("report_ticket_1000", s_ticket, s_ticketRaw);
    ManualTiming::report("report_view_1000", s_view, s_viewRaw);
    return 0;
}
