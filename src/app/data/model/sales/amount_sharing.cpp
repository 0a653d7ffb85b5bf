/*
 * Splits an amount over weighted parts by one of two rules, with the last part taking up whatever
 * the others leave. shareAmount works on doubles and picks the rule: the unrounded one goes to
 * shareUnroundedAmount, while the money one turns amount, weights and caps into decimals for
 * shareMoneyAmount and its shares back into doubles. Callers that already hold decimals can enter
 * below it. Nothing is kept between calls.
 */
#include "amount_sharing.h"

#include "utils/number_extensions.h"

#include <algorithm>

namespace {

QList<double> toDoubles(const QList<Decimal> &values)
{
    QList<double> result;
    result.reserve(values.size());
    for (const Decimal &value : values)
        result.append(value.toDouble());
    return result;
}

QList<Decimal> toDecimals(const QList<double> &values)
{
    QList<Decimal> result;
    result.reserve(values.size());
    for (double value : values)
        result.append(BrannixNum::toDigitDecimal(value));
    return result;
}

} // namespace

QList<double> shareUnroundedAmount(double amount, std::span<const Decimal> weights)
{
    Decimal base;
    for (const Decimal &weight : weights)
        base += weight;
    return shareUnroundedAmount(amount, weights, base);
}

QList<double> shareUnroundedAmount(double amount, std::span<const Decimal> weights,
                                   const Decimal &base)
{
    const Decimal total = BrannixNum::toDigitDecimal(amount);
    QList<double> shares;
    shares.reserve(qsizetype(weights.size()));
    double running = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (i + 1 == weights.size()) {
            shares.append(amount - running);
            break;
        }
        // A zero base makes every share but the last 0, so the last one receives the whole amount
        // instead of a division by zero.
        const double share = base.isZero() ? 0 : (total * weights[i]) / base;
        shares.append(share);
        running += share;
    }
    return shares;
}

QList<double> shareAmount(double amount, const QList<double> &weights,
                          const std::optional<QList<double>> &caps, ShareRounding rounding)
{
    if (weights.isEmpty())
        return {};
    // Each weight's decimal once: the sum and the shares take the same ones.
    if (rounding == ShareRounding::unrounded) {
        const QList<Decimal> decimals = toDecimals(weights);
        return shareUnroundedAmount(amount,
                                    std::span(decimals.constData(), std::size_t(decimals.size())));
    }
    std::optional<QList<Decimal>> limits;
    if (caps)
        limits = toDecimals(*caps);
    return toDoubles(shareMoneyAmount(BrannixNum::toDigitDecimal(amount), toDecimals(weights), limits));
}

QList<Decimal> shareMoneyAmount(const Decimal &total, const QList<Decimal> &weights,
                                const std::optional<QList<Decimal>> &caps)
{
    const qsizetype count = weights.size();
    if (count == 0)
        return {};
    // Caps whose count differs from the weights are ignored altogether, not applied in part.
    const bool capped = caps && caps->size() == count;
    Decimal base;
    for (const Decimal &weight : weights)
        base += weight;
    const bool baseIsZero = consideredAsZero(base.toDouble());

    QList<Decimal> shares(count);
    Decimal placed;
    for (qsizetype i = 0; i + 1 < count; ++i) {
        Decimal share;
        // 10.00 over weights 1, 1, 1 gives 3.33 and 3.33 here; the last share becomes 3.34. With a
        // zero base the share stays 0.
        if (!baseIsZero)
            share = (total * weights[i]).roundedQuotient(base, 2);
        if (capped)
            share = std::min(share, (*caps)[i]);
        shares[i] = share;
        placed += share;
    }
    Decimal rest = total - placed;
    const qsizetype last = count - 1;
    if (capped) {
        const QList<Decimal> &limit = *caps;
        // Only what the last share cannot hold goes back over the others.
        const Decimal lastShare = std::clamp(rest, Decimal(), std::max(limit[last], Decimal()));
        // Positive when the last cap is too small, negative when the roundings placed too much:
        // 0.03 over five equal weights with caps of 0.01 or more places 0.04 on the first four, so
        // over is -0.01 and the fourth share drops to 0.
        Decimal over = rest - lastShare;
        for (qsizetype i = last - 1; i >= 0 && !over.isZero(); --i) {
            if (over.sign() > 0) {
                const Decimal moved = std::min(over, std::max(limit[i] - shares[i], Decimal()));
                shares[i] += moved;
                over -= moved;
            } else {
                const Decimal moved = std::min(-over, std::max(shares[i], Decimal()));
                shares[i] -= moved;
                over += moved;
            }
        }
        // What found no room is added here, which keeps the sum equal to total even beyond the
        // caps.
        rest = lastShare + over;
    }
    shares[last] = rest;
    return shares;
}
