// The closing screen's controller and table model with 1,000 open items of
// which 500 are ticked, offscreen: one more tick (the write-off fill, the
// sums and the model update) and one typed pay amount, against the same
// sums in a plain loop over decimals.
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "modules/ar/arclose/arclose_controller.h"
#include "modules/ar/arclose/widgets/arclose_screen_widget.h"
#include "utils/decimal.h"
#include "utils/time/local_zone.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Rows run from 0 to 999. The fixture ticks rows 0 to 499 and leaves the rest free for the tick
// benchmark.
constexpr int s_items = 1000;
constexpr int s_ticked = 500;

// Samples in milliseconds, one list for each benchmark. record appends to them while the
// benchmarks run, and main reads them only afterwards.
std::vector<double> s_tick;
std::vector<double> s_tickRaw;
std::vector<double> s_edit;
std::vector<double> s_editRaw;

// Invoices and credits mixed, balances to the cent, the same every run.
QList<ArCloseItemDTO> makeItems()
{
    // The seed is fixed and the values come from plain modulo arithmetic, not from a distribution,
    // whose results may differ between standard libraries.
    std::mt19937 rng(1000);
    QList<ArCloseItemDTO> items;
    for (int i = 0; i < s_items; ++i) {
        // Rows 2, 5, 8 and so on are credits, which makes 333 credits among the 1,000 items.
        const bool credit = i % 3 == 2;
        // Between 100 and 50,099 cents, so a balance is never zero and its sign alone tells an
        // invoice from a credit: 12345 becomes 123.45, or -123.45 on a credit row.
        const double cents = double(100 + rng() % 50000);
        ArCloseItemDTO item;
        item.needBillID = 1 + i;
        item.itemType = credit ? ArCloseItemTypes::credit : ArCloseItemTypes::invoice;
        item.needBalance = JsonNumber((credit ? -cents : cents) / 100.0);
        item.payAmount = JsonNumber(0);
        // Nothing is paid yet, so the whole balance is still left to close.
        item.closeBalance = item.needBalance;
        items.append(item);
    }
    return items;
}

// Built once and shared by the benchmarks, so what one of them leaves changed is seen by the next.
// The controller is declared before the model and therefore outlives it.
struct Fixture {
    std::shared_ptr<ArCloseController> controller = std::make_shared<ArCloseController>();
    std::unique_ptr<ArCloseItemModel> model;
    std::vector<Decimal> balances;

    Fixture()
    {
        controller->closeItems = makeItems();
        controller->state.itemCount = s_items;
        // The model exists before the first toggle, so the ticks below and the timed ones run with
        // a model attached to the controller.
        model = std::make_unique<ArCloseItemModel>(controller);
        emit controller->state.itemsReloaded();
        for (int i = 0; i < s_ticked; ++i)
            controller->onItemToggle(i);
        // The raw loops read these copies and never touch the records, so ticks and typed amounts
        // do not change what they add up.
        for (const ArCloseItemDTO &item : controller->closeItems)
            balances.push_back(Decimal::fromDouble(JsonNumbers::orZero(item.needBalance)));
    }
};

Fixture &fixture()
{
    // Built on the first call. main makes that call after the application object and the config
    // service are in place.
    static Fixture s_fixture;
    return s_fixture;
}

// Keeps the sample for the median and hands the same time to the library, which counts in seconds:
// 2.5 ms is stored as 2.5 and reported as 0.0025.
void record(benchmark::State &state, std::vector<double> &into, SteadyClock::duration elapsed)
{
    const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
    into.push_back(ms);
    state.SetIterationTime(ms / 1e3);
}

// Each run starts from the same 500 ticked rows and times the tick of a 501st.
void tick1000(benchmark::State &state)
{
    Fixture &f = fixture();
    int row = s_ticked;
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        f.controller->onItemToggle(row);
        record(state, s_tick, SteadyClock::now() - start);
        // Unticks the row again outside the timed span. Without this the ticked set would grow by
        // one each run and later samples would measure more work.
        f.controller->onItemToggle(row);
        // Moves on through rows 500 to 999 and then starts again at 500, so the rows ticked by the
        // fixture are never toggled here.
        row = row + 1 < s_items ? row + 1 : s_ticked;
    }
}

// The fill and the sums over the ticked decimals, without records or model.
void tickRaw1000(benchmark::State &state)
{
    const std::vector<Decimal> &balances = fixture().balances;
    // 501 places, the 500 ticked rows and the one being ticked. Allocated once, outside the timed
    // span.
    std::vector<Decimal> pays(std::size_t(s_ticked + 1));
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        // The first pass adds up the positive balances, since the credits in the second pass may
        // use no more than this sum.
        Decimal open;
        for (int i = 0; i <= s_ticked; ++i)
            if (balances[std::size_t(i)].toDouble() > 0)
                open += balances[std::size_t(i)];
        Decimal paid;
        Decimal credited;
        for (int i = 0; i <= s_ticked; ++i) {
            Decimal pay = balances[std::size_t(i)];
            if (pay.toDouble() < 0) {
                // A credit takes at most what is still open. With 100 open, a credit of -30 is
                // used whole and leaves 70; a credit of -80 then gets only -70 and leaves 0;
                // further credits get 0.
                pay = open.toDouble() <= 0 ? Decimal() : ((pay + open).toDouble() > 0 ? pay : -open);
                open += pay;
            }
            pays[std::size_t(i)] = pay;
            if (pay.toDouble() >= 0)
                paid += pay;
            else
                credited += pay;
        }
        // Uses the sums, so that the compiler cannot drop the loops as dead code.
        benchmark::DoNotOptimize(paid + credited);
        record(state, s_tickRaw, SteadyClock::now() - start);
    }
}

void edit1000(benchmark::State &state)
{
    Fixture &f = fixture();
    bool high = false;
    for (auto _ : state) {
        // The typed text switches between 1.25 and 0.75, so a call never repeats the amount of the
        // call before it. The text is built before the clock starts.
        high = !high;
        const QString typed = high ? QStringLiteral("1.25") : QStringLiteral("0.75");
        const auto start = SteadyClock::now();
        f.controller->editPayAmount(0, typed);
        record(state, s_edit, SteadyClock::now() - start);
    }
}

// Only the two sums over the 500 ticked balances. There is no fill here and no typed amount, so
// this is the bare adding that an edit is compared with.
void editRaw1000(benchmark::State &state)
{
    const std::vector<Decimal> &balances = fixture().balances;
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        Decimal paid;
        Decimal credited;
        for (int i = 0; i < s_ticked; ++i) {
            const Decimal &pay = balances[std::size_t(i)];
            if (pay.toDouble() >= 0)
                paid += pay;
            else
                credited += pay;
        }
        benchmark::DoNotOptimize(paid + credited);
        record(state, s_editRaw, SteadyClock::now() - start);
    }
}

// Takes its own copy because it sorts. With an even count it returns the upper of the two middle
// values: for 300 samples that is index 150. No samples give 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(const char *measure, const std::vector<double> &ours, const std::vector<double> &raw)
{
    const double o = median(ours);
    const double r = median(raw);
    // The ratio is printed as 0 when there is no raw time, for example when a filter on the
    // command line left that benchmark out.
    std::printf("RESULT %s ours=%.3fms raw=%.3fms ratio=%.1f\n", measure, o, r, r > 0 ? o / r : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    LocalZone::pinSystemZone();
    // Qt picks its platform plugin while QApplication is constructed, so this must be set before
    // that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    fixture();

    // Manual time makes the library report what record passed in, which leaves out the untick
    // between two samples. The fixed count gives 300 samples for each list.
    benchmark::RegisterBenchmark("ar_close_tick_1000", tick1000)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ar_close_tick_raw_1000", tickRaw1000)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ar_close_edit_1000", edit1000)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ar_close_edit_raw_1000", editRaw1000)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    report("ar_close_tick_1000", s_tick, s_tickRaw);
    report("ar_close_edit_1000", s_edit, s_editRaw);
    return 0;
}
