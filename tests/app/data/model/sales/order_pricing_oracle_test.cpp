/*
 * Compares OrderViewModel::calcPriceAndAmount() with a Python model of the same arithmetic, bit
 * for bit, on fixed and pseudo-random lines. Inputs are sent as text, one line each with price,
 * tax rate, quantity and deduct rate, and the script answers with seven results per line. The
 * order of those four inputs and seven results is a contract between the script and the C++ side,
 * so both must change together.
 */
#include "data/model/sales/order_view_model.h"

#include "plugin_infrastructure/utils/python_oracle.h"

#include <gtest/gtest.h>

#include <random>

namespace {
namespace order_pricing_oracle_test {

// Line pricing as Python's decimal module sees it: a value's decimal is its
// repr, quotients are exact fractions made floats, the tax factor is a float.
const QByteArray kScript = R"PY(
import sys
from decimal import Decimal, ROUND_HALF_UP, getcontext
from fractions import Fraction
getcontext().prec = 200

def D(x):
    return Decimal(repr(x))

def rnd(d, n):
    return float(d.quantize(Decimal(1).scaleb(-n), rounding=ROUND_HALF_UP))

def quotient(a, b):
    return float(Fraction(a) / Fraction(b))

out = []
for line in sys.stdin:
    bp, g, q, dr = (float(x) for x in line.split())
    factor = g / 100 + 1
    prime_price = rnd(D(quotient(D(bp), D(factor))), 4)
    prime_amount = rnd(D(q) * D(prime_price), 2)
    bill_amount = rnd(D(q) * D(bp), 2)
    deduct = rnd(D(quotient(D(bill_amount) * D(dr), Decimal(100))), 2)
    f = rnd(D(bill_amount) - D(deduct), 2)
    gst = rnd(D(f) - D(f / factor), 2)
    price = 0.0 if abs(q) < 0.00001 else rnd(D(quotient(D(f), D(q))), 4)
    out.append(' '.join(repr(v) for v in (prime_price, prime_amount, bill_amount, deduct, f, gst, price)))
print('\n'.join(out))
)PY";

// Holds one input row in the order in which the script unpacks it.
struct SeededLine {
    double billPrice, gstRate, quantity, deductRate;
};

// Gives the same lines on every run. The standard fixes the output of mt19937_64 for a seed, and
// plain remainders avoid the library's distributions, whose results may differ between
// implementations.
std::vector<SeededLine> seededLines()
{
    std::mt19937_64 rng(90210);
    const double rates[] = {0, 10, 15, 12.5, 8.25};
    const double deducts[] = {0, 0, 5, 10, 12.5, 33.33, 100};
    // Hand-picked cases lead the list: tax with a discount, a decimal half, a refund and a
    // quantity of zero.
    std::vector<SeededLine> lines = {{11, 10, 3, 10}, {1.005, 0, 1, 0}, {9.99, 15, -2, 0}, {4.5, 10, 0, 10}};
    for (int i = 0; i < 1500; ++i) {
        SeededLine line;
        // Prices run from 0 to 999.99 in cents. About one in four is replaced by a price with four
        // decimals, which puts more cases near a rounding edge.
        line.billPrice = double(rng() % 100000) / 100;
        if (rng() % 4 == 0)
            line.billPrice = double(rng() % 10000000) / 10000;
        line.gstRate = rates[rng() % std::size(rates)];
        // About a third of the quantities have three decimals and stay below 20, the others are
        // whole numbers from 0 to 11. A sign change on zero gives -0.0, which is a valid input
        // here.
        line.quantity = rng() % 3 == 0 ? double(rng() % 20000) / 1000 : double(rng() % 12);
        if (rng() % 8 == 0)
            line.quantity = -line.quantity;
        line.deductRate = deducts[rng() % std::size(deducts)];
        lines.push_back(line);
    }
    return lines;
}

TEST(OrderPricingOracleTest, SeededLinesArePricedAsTheDecimalOracleDoes)
{
    const std::vector<SeededLine> lines = seededLines();
    QByteArray input;
    for (const SeededLine &line : lines) {
        // Texts that read back as the same double are needed, or Python would price slightly
        // different numbers.
        input += QByteArray::fromStdString(roundTripText(line.billPrice) + " " + roundTripText(line.gstRate)
                                           + " " + roundTripText(line.quantity) + " "
                                           + roundTripText(line.deductRate) + "\n");
    }
    const QList<QByteArray> expected = runPythonOracle(kScript, input);
    // Stops before the loop indexes the answers by line number.
    ASSERT_EQ(expected.size(), qsizetype(lines.size()));
    int mismatches = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SalesOrderItemDTO item;
        item.billPrice = lines[i].billPrice;
        item.gstRate = lines[i].gstRate;
        item.quantity = lines[i].quantity;
        item.deductRate = lines[i].deductRate;
        OrderViewModel::calcPriceAndAmount(item, ChangeOrderTypeEnum::quantity);
        const QList<QByteArray> fields = expected[qsizetype(i)].split(' ');
        ASSERT_EQ(fields.size(), 7);
        // Same order as the tuple the script prints.
        const double ours[] = {JsonNumbers::orZero(item.primePrice), JsonNumbers::orZero(item.primeAmount),
                               JsonNumbers::orZero(item.billAmount), JsonNumbers::orZero(item.deductAmount),
                               JsonNumbers::orZero(item.fAmount),    JsonNumbers::orZero(item.gstAmount),
                               JsonNumbers::orZero(item.price)};
        for (int f = 0; f < 7; ++f) {
            // Exact equality with no tolerance is intended, as both sides round to decimals. It
            // still treats -0.0 and 0.0 as equal.
            if (ours[f] == fields[f].toDouble())
                continue;
            // Counts each differing field but prints just the first 20, and the final check
            // reports the full number.
            if (++mismatches <= 20)
                ADD_FAILURE() << "line " << i << " (" << input.split('\n')[qsizetype(i)].toStdString()
                              << ") field " << f << ": ours " << roundTripText(ours[f]) << ", oracle "
                              << fields[f].toStdString();
        }
    }
    EXPECT_EQ(mismatches, 0);
}

} // namespace order_pricing_oracle_test
} // namespace
