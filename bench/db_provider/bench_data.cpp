/*
 * Builds the benchmark's rows in memory from one seeded generator, so the same count and seed give
 * the same rows with the same standard library. Row i takes its key from keyOf(i), and later
 * lookups call keyOf too, so both sides agree on the format. The random fields share that one
 * generator, which makes the order of the draws part of the result.
 */
#include "bench_data.h"

#include <random>

namespace BenchData {

namespace {

QString randomText(std::mt19937_64 &random, int minLength, int maxLength)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
    std::uniform_int_distribution<int> length(minLength, maxLength);
    // sizeof counts the closing zero: 63 characters make 64, so the highest index drawn is 62, the
    // space.
    std::uniform_int_distribution<int> letter(0, int(sizeof letters) - 2);
    QString text;
    const int n = length(random);
    text.reserve(n);
    for (int i = 0; i < n; ++i)
        text.append(QLatin1Char(letters[letter(random)]));
    return text;
}

} // namespace

QString keyOf(int index)
{
    // Pads with zeros to six digits: 42 gives K000042.
    return QStringLiteral("K%1").arg(index, 6, 10, QLatin1Char('0'));
}

QList<BenchItem> generate(int count, quint64 seed)
{
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<qint64> smallInt(0, 10000);
    std::uniform_real_distribution<double> real(0.01, 999.99);
    std::bernoulli_distribution coin(0.5);
    // Rounds to two decimals: 12.3456 becomes 1234.56, then 1235, then 12.35.
    const auto cents = [&] { return std::round(real(random) * 100) / 100; };

    QList<BenchItem> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        BenchItem item;
        item.code = keyOf(i);
        for (std::optional<QString> BenchItem::*text :
             {&BenchItem::name, &BenchItem::shortName, &BenchItem::spec, &BenchItem::brand,
              &BenchItem::origin, &BenchItem::barcode, &BenchItem::unitName,
              &BenchItem::categoryName, &BenchItem::supplierName, &BenchItem::colour,
              &BenchItem::remark, &BenchItem::description})
            item.*text = randomText(random, 8, 60);
        // Ids beyond 2^53, so a trip through a double would show.
        item.productId = 1700000000000000000LL + i;
        item.supplierId = 1700000000001000000LL + smallInt(random);
        item.categoryId = 1700000000002000000LL + smallInt(random);
        // Integer division: rows 0 to 99 get group 0, row 250 gets group 2.
        item.groupNo = i / rowsPerGroup;
        item.stockQty = smallInt(random);
        item.sortIndex = i;
        item.shelfLife = smallInt(random) % 365;
        item.createdAtMs = 1709283600000LL + i;
        item.price = cents();
        item.costPrice = cents();
        item.memberPrice = cents();
        item.taxRate = 0.07;
        item.weight = cents();
        item.discount = cents();
        item.isActive = coin(random);
        item.isWeighed = coin(random);
        item.allowDiscount = coin(random);
        items.append(std::move(item));
    }
    return items;
}

} // namespace BenchData
