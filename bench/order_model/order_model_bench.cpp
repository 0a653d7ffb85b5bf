// Adding to a long cart: every add recomputes the totals and the shares over
// all lines, so its cost grows with the cart. Compared with the same sums
// done on the decimals alone.

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "data/model/sales/order_view_model.h"
#include "utils/number_extensions.h"
#include "utils/time/local_zone.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Builds one seeded cart and measures how long the order model takes to add a line, share out
// promotions and change a quantity on it. The recipe is made once and only copied from; fill()
// turns it into a model with voided lines, an order discount and, if asked, rewards. Each
// benchmark times just its own step and passes it to record(), which keeps the sample in
// microseconds for the medians main prints. rawSums200 works on the recipe's lines without a model
// and is the yardstick for the add.
constexpr int s_cartLines = 200;
constexpr int s_rewards = 20;
constexpr int s_rewardRows = 10;

// Two-decimal prices, whole and weighed three-decimal quantities, GST 0, 10
// or 15 %, some line discounts; every tenth line is voided (with its copy).
struct CartRecipe {
    std::vector<SalesOrderItemDTO> lines;
    std::vector<bool> voided;
    QList<SellPromotionRewardItemDTO> rewards;
};

// The same seed gives the same cart on each run, as the generator's sequence is fixed by the C++
// standard and plain remainders are used instead of library distributions. The draws depend on
// their order: adding, removing or moving one changes all that follow and makes results
// incomparable with earlier ones.
CartRecipe makeRecipe(quint64 seed)
{
    std::mt19937_64 rng(seed);
    CartRecipe recipe;
    const double rates[] = {0, 10, 15};
    for (int i = 0; i < s_cartLines; ++i) {
        SalesOrderItemDTO line;
        // Draws 1 to 20000 cents, so prices run from 0.01 to 200.00.
        line.billPrice = double(1 + rng() % 20000) / 100;
        line.scalable = rng() % 4 == 0;
        // About one line in four is weighed, from 0.001 to 3.000; the others hold 1 to 6 pieces.
        line.quantity = line.scalable ? double(1 + rng() % 3000) / 1000 : double(1 + rng() % 6);
        line.gstRate = rates[rng() % 3];
        if (rng() % 5 == 0)
            line.deductRate = 10.0;
        // Numbered from 1 to match the row ids drawn for the rewards below, which run from 1 to
        // 200.
        line.orderSubID = i + 1;
        // Comes after price, quantity, rate and discount are set, as it works from them.
        // rawSums200 later reads the amounts straight off these stored lines.
        OrderViewModel::calcPriceAndAmount(line, ChangeOrderTypeEnum::quantity);
        recipe.lines.push_back(line);
        // Marks indexes 9, 19 and so on up to 199, which is 20 of the 200 lines.
        recipe.voided.push_back(i % 10 == 9);
    }
    for (int r = 0; r < s_rewards; ++r) {
        SellPromotionRewardItemDTO reward;
        reward.sellPromotionID = r + 1;
        // Gives 0.50 to 5.49 per reward.
        reward.amountDiscounted = double(50 + rng() % 500) / 100;
        QList<qint64> rows;
        // Rows are drawn with replacement, so a reward can name a row twice and several rewards
        // can share one.
        for (int k = 0; k < s_rewardRows; ++k)
            rows.append(qint64(1 + rng() % s_cartLines));
        reward.resetMatchRewardRowIDs(rows);
        recipe.rewards.append(reward);
    }
    return recipe;
}

// Built on the first call and constant afterwards. main makes that call before any benchmark runs,
// so the cost of building falls outside every timing.
const CartRecipe &recipe()
{
    static const CartRecipe s_recipe = makeRecipe(8086);
    return s_recipe;
}

// Expects at most 200 lines, since it indexes the recipe directly. Rewards go in before the first
// line, so the recalculation after each add already has them. Each line is a new copy, which keeps
// the model's changes out of the shared recipe.
void fill(OrderViewModel &model, int lines, bool withRewards)
{
    if (withRewards) {
        model.rewardResult = SellPromotionRewardResult();
        model.rewardResult->rewards = recipe().rewards;
    }
    for (int i = 0; i < lines; ++i) {
        auto line = std::make_shared<SalesOrderItemDTO>(recipe().lines[std::size_t(i)]);
        model.orderItemList.append(line);
        model.afterAddOrderItem();
        // Voiding goes through the model once the line has been added, as a cashier's removal
        // would, and not by leaving the line out.
        if (recipe().voided[std::size_t(i)])
            model.removeOrderItem(line);
    }
    model.setOrderDiscount(5);
}

double micros(SteadyClock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

std::vector<double> s_add200;
std::vector<double> s_raw200;
std::vector<double> s_addMean;
std::vector<double> s_share200;
std::vector<double> s_changeQty200;

// The library takes seconds while the vectors hold microseconds: 2500 us is stored as 2500 and
// reported as 0.0025.
void record(benchmark::State &state, std::vector<double> &into, SteadyClock::duration elapsed)
{
    const double us = micros(elapsed);
    into.push_back(us);
    state.SetIterationTime(us / 1e6);
}

// The model starts with the first 199 recipe lines, so each timed add brings in the 200th.
void addLine200(benchmark::State &state)
{
    OrderViewModel model;
    fill(model, s_cartLines - 1, true);
    const SalesOrderItemDTO last = recipe().lines.back();
    for (auto _ : state) {
        // A new copy for each iteration, made before the clock starts, so nothing the model writes
        // to the line carries over to the next one.
        auto line = std::make_shared<SalesOrderItemDTO>(last);
        const auto start = SteadyClock::now();
        model.orderItemList.append(line);
        model.afterAddOrderItem();
        record(state, s_add200, SteadyClock::now() - start);
        // Takes the line off the list directly, outside the timing and without the model's own
        // removal, so the cart does not grow from one iteration to the next.
        model.orderItemList.removeLast();
    }
}

// Sums all 200 recipe lines, including those marked as voided, and applies neither rewards nor an
// order discount.
void rawSums200(benchmark::State &state)
{
    const std::vector<SalesOrderItemDTO> &lines = recipe().lines;
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        Decimal amount;
        Decimal discount;
        Decimal tax;
        for (const SalesOrderItemDTO &line : lines) {
            amount += BrannixNum::toDigitDecimal(JsonNumbers::orZero(line.billAmount));
            discount += BrannixNum::toDigitDecimal(JsonNumbers::orZero(line.deductAmount));
            tax += BrannixNum::toDigitDecimal(JsonNumbers::orZero(line.gstAmount));
        }
        // The sums are not used otherwise, so without these calls the compiler could drop the work
        // being measured.
        benchmark::DoNotOptimize(amount);
        benchmark::DoNotOptimize(discount);
        benchmark::DoNotOptimize(tax);
        record(state, s_raw200, SteadyClock::now() - start);
    }
}

// Grows a cart from empty to 200 lines in each iteration and records the average add, so short and
// long carts both count. A whole cart in 10 ms is recorded as 50 us. It builds the model itself
// instead of calling fill(), so no line is voided and no order discount is set.
void addLineMean(benchmark::State &state)
{
    for (auto _ : state) {
        OrderViewModel model;
        model.rewardResult = SellPromotionRewardResult();
        model.rewardResult->rewards = recipe().rewards;
        std::vector<OrderLine> lines;
        // The copies are made up front to keep their allocation out of the timed loop.
        for (const SalesOrderItemDTO &line : recipe().lines)
            lines.push_back(std::make_shared<SalesOrderItemDTO>(line));
        const auto start = SteadyClock::now();
        for (const OrderLine &line : lines) {
            model.orderItemList.append(line);
            model.afterAddOrderItem();
        }
        record(state, s_addMean, (SteadyClock::now() - start) / s_cartLines);
    }
}

void sharePromotion200(benchmark::State &state)
{
    OrderViewModel model;
    // Filled without rewards, so the first timed pass is also the first to see any.
    fill(model, s_cartLines, false);
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        // Starts each pass from a new result holding the recipe's rewards, so nothing left by the
        // previous pass is reused. QList shares its data until written to, so the assignment is
        // cheap and the recipe stays as it was.
        model.rewardResult = SellPromotionRewardResult();
        model.rewardResult->rewards = recipe().rewards;
        model.calcOrderingSummaryInfo();
        record(state, s_share200, SteadyClock::now() - start);
    }
}

void changeQuantity200(benchmark::State &state)
{
    OrderViewModel model;
    fill(model, s_cartLines, true);
    const OrderLine line = model.showOrderItemList()[50];
    double quantity = 2;
    for (auto _ : state) {
        // Alternates 3, 2, 3 and so on, so each call after the first asks for a different quantity
        // from the one before and cannot be a repeat of the same value.
        quantity = quantity == 2 ? 3 : 2;
        const auto start = SteadyClock::now();
        model.changeOrderItem(line, ChangeOrderTypeEnum::quantity, OrderViewModel::LineChange().withQty(quantity));
        record(state, s_changeQty200, SteadyClock::now() - start);
    }
}

// Sorts its own copy. With 20 samples it returns index 10, the 11th smallest; with none it returns
// 0, so a benchmark left out by a filter prints 0.00.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    LocalZone::pinSystemZone();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Registered before recipe() runs the first price calculation and before any model is built,
    // so the service is in place for both.
    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    recipe();

    // A fixed count means the library makes no trial runs, whose samples would otherwise land in
    // the same vectors.
    benchmark::RegisterBenchmark("order_add_line_200", addLine200)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("raw_sums_200", rawSums200)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("order_add_line_mean", addLineMean)->Iterations(20)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("order_promotion_share_200", sharePromotion200)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("order_change_qty_200", changeQuantity200)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Read only after the benchmarks have run, since the vectors are filled by them.
    const double ours = median(s_add200);
    const double raw = median(s_raw200);
    std::printf("RESULT order_add_line_200 ours=%.2fus raw=%.2fus ratio=%.1f\n", ours, raw,
                raw > 0 ? ours / raw : 0.0);
    std::printf("RESULT order_add_line_mean ours=%.2fus\n", median(s_addMean));
    std::printf("RESULT order_promotion_share_200 ours=%.2fus\n", median(s_share200));
    std::printf("RESULT order_change_qty_200 ours=%.2fus\n", median(s_changeQty200));
    return 0;
}
