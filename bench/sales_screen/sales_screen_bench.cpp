// Painting the order column after a priced line lands in the order model:
// the line list, the totals and the header must be drawn within half a
// 60 Hz frame, so a burst of scans never waits on the screen. Compared with
// a plain list view over a string list painting the same change.

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/screen_units.h"
#include "modules/sale/home/home_controller.h"
#include "modules/sale/home/order_widgets/order_summary_widgets.h"
#include "modules/sale/home/widgets/home_screen_widget.h"
#include "utils/time/local_zone.h"

#include <QApplication>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Samples in milliseconds, one per timed iteration; main reads them once the run is over.
std::vector<double> s_append;
std::vector<double> s_appendRaw;
std::vector<double> s_select;
std::vector<double> s_selectRaw;

// SetIterationTime takes seconds and counts because the benchmarks are registered with
// UseManualTime, while the vector keeps milliseconds for the RESULT lines: 4 ms is passed on as
// 0.004 and stored as 4.0.
void record(benchmark::State &state, std::vector<double> &into, SteadyClock::duration elapsed)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    state.SetIterationTime(seconds);
    into.push_back(seconds * 1000);
}

// Prices run from 2.5 to 8.5 and repeat every seven lines: index 199 gives 199 % 7 = 3, so 5.5.
// The price calculation comes last because it works on the fields set before it.
OrderLine pricedLine(int index)
{
    auto line = std::make_shared<SalesOrderItemDTO>();
    line->materialName = QStringLiteral("Product %1").arg(index);
    line->unitName = QStringLiteral("EA");
    line->quantity = 1;
    line->billPrice = 2.5 + index % 7;
    line->gstRate = 10.0;
    line->orderSubID = index + 1;
    OrderViewModel::calcPriceAndAmount(*line, ChangeOrderTypeEnum::quantity);
    return line;
}

// One pass may leave work that its own handlers queued, so a second pass follows.
void drain()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The wide layout's order column and header on the controller's own model.
struct OrderColumn {
    // Declared before window, so it is destroyed after it: the header and the panel get a bare
    // pointer to the controller and are deleted with the window that parents them.
    std::shared_ptr<HomeController> controller = std::make_shared<HomeController>();
    QWidget window;
    PanelOrderWidget *panel;

    explicit OrderColumn(int lines)
    {
        window.resize(546, 834);
        auto *column = new QVBoxLayout(&window);
        column->addWidget(new OrderHeaderWidget(controller.get(), {}, &window));
        panel = new PanelOrderWidget(controller.get(), {}, &window);
        column->addWidget(panel, 1);
        for (int i = 0; i < lines; ++i)
            controller->orderModel->orderItemList.append(pricedLine(i));
        controller->orderModel->afterAddOrderItem();
        window.show();
        drain();
        // Painting once during set-up keeps one-time layout and font work out of the first timed
        // iteration.
        window.grab();
    }
};

void lineAppend200(benchmark::State &state)
{
    // 199 lines, so that the timed append makes the 200th.
    OrderColumn column(199);
    OrderViewModel &order = *column.controller->orderModel;
    int next = 199;
    for (auto _ : state) {
        // Built and priced before the clock starts; next keeps rising, so the added line differs
        // from the one before.
        const OrderLine line = pricedLine(next++);
        const auto start = SteadyClock::now();
        order.orderItemList.append(line);
        order.afterAddOrderItem();
        drain();
        benchmark::DoNotOptimize(column.window.grab());
        record(state, s_append, SteadyClock::now() - start);
        // Outside the clock, the list goes back to 199 lines and the column settles, so that
        // iterations start alike.
        order.orderItemList.removeLast();
        order.afterAddOrderItem();
        drain();
    }
}

void rawAppend200(benchmark::State &state)
{
    QStringList rows;
    for (int i = 0; i < 199; ++i)
        rows.append(QStringLiteral("Product %1   1   3.50   $3.85").arg(i));
    QStringListModel model(rows);
    QListView view;
    view.resize(546, 834);
    view.setModel(&model);
    view.show();
    drain();
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        model.insertRows(model.rowCount(), 1);
        model.setData(model.index(model.rowCount() - 1), QStringLiteral("Product 199   1   3.50   $3.85"));
        // The new row lies below the visible part; without the scroll the grab would paint a view
        // that looks unchanged.
        view.scrollToBottom();
        drain();
        benchmark::DoNotOptimize(view.grab());
        record(state, s_appendRaw, SteadyClock::now() - start);
        model.removeRows(model.rowCount() - 1, 1);
        drain();
    }
}

void lineSelect1000(benchmark::State &state)
{
    OrderColumn column(1000);
    OrderViewModel &order = *column.controller->orderModel;
    int row = 990;
    for (auto _ : state) {
        // Alternates 995, 990, 995 and so on, so that each iteration is a real change of
        // selection.
        row = row == 990 ? 995 : 990;
        const auto start = SteadyClock::now();
        order.orderItemSelectedIndex = row;
        drain();
        benchmark::DoNotOptimize(column.window.grab());
        record(state, s_select, SteadyClock::now() - start);
    }
}

void rawSelect1000(benchmark::State &state)
{
    QStringList rows;
    for (int i = 0; i < 1000; ++i)
        rows.append(QStringLiteral("Product %1   1   3.50   $3.85").arg(i));
    QStringListModel model(rows);
    QListView view;
    view.resize(546, 834);
    view.setModel(&model);
    view.show();
    // Brings the end of the list into view before timing, so the first selection does not pay for
    // a long scroll.
    view.scrollToBottom();
    drain();
    int row = 990;
    for (auto _ : state) {
        row = row == 990 ? 995 : 990;
        const auto start = SteadyClock::now();
        view.setCurrentIndex(model.index(row));
        drain();
        benchmark::DoNotOptimize(view.grab());
        record(state, s_selectRaw, SteadyClock::now() - start);
    }
}

// Taken by value, since the sort would otherwise reorder the caller's samples. An even count gives
// the upper of the two middle values: with 200 samples, index 100, the 101st smallest.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(const char *name, const std::vector<double> &ours, const std::vector<double> &raw)
{
    const double a = median(ours);
    const double b = median(raw);
    // A raw median of 0, as when a command-line filter leaves that benchmark out, prints a ratio
    // of 0.0 instead of dividing by zero.
    std::printf("RESULT %s ours=%.3fms raw=%.3fms ratio=%.1f\n", name, a, b, b > 0 ? a / b : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    LocalZone::pinSystemZone();
    // Qt reads this while QApplication is constructed, so it has to be set before that line.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The services and the screen size are in place before a benchmark builds the first
    // HomeController and its widgets.
    ServiceLocator::put<InfrastructureOptions>(std::make_shared<InfrastructureOptions>());
    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    ScreenUnits::instance()->update(QSize(1194, 834));

    // A fixed count gives each vector 200 samples; without manual time the clean-up between
    // iterations would enter the framework's figures.
    benchmark::RegisterBenchmark("line_append_200", lineAppend200)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("raw_append_200", rawAppend200)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("line_select_1000", lineSelect1000)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("raw_select_1000", rawSelect1000)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    report("line_append_200", s_append, s_appendRaw);
    report("line_select_1000", s_select, s_selectRaw);
    return 0;
}
