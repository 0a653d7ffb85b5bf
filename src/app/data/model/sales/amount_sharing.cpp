#include "amount_sharing.h"

#include "utils/number_extensions.h"

#include <algorithm>

namespace {

QList<double> shareUnrounded(double amount, const QList<double> &weights)
{
    Decimal base;
    for (double weight : weights)
        base += BrannixNum::toDigitDecimal(weight);
    const Decimal total = BrannixNum::toDigitDecimal(amount);
    QList<double> shares;
    shares.reserve(weights.size());
    double running = 0;
    for (qsizetype i = 0; i < weights.size(); ++i) {
        if (i + 1 == weights.size()) {
            shares.append(amount - running);
            break;
        }
        const double share =
            base.isZero() ? 0 : (total * BrannixNum::toDigitDecimal(weights[i])) / base;
        shares.append(share);
        running += share;
    }
    return shares;
}

QList<double> shareMoney(double amount, const QList<double> &weights,
                         const std::optional<QList<double>> &caps)
{
    const qsizetype count = weights.size();
    QList<Decimal> limit;
    if (caps) {
        for (double cap : *caps)
            limit.append(BrannixNum::toDigitDecimal(cap));
    }
    const bool capped = limit.size() == count;
    Decimal base;
    for (double weight : weights)
        base += BrannixNum::toDigitDecimal(weight);
    const Decimal total = BrannixNum::toDigitDecimal(amount);
    const bool baseIsZero = consideredAsZero(base.toDouble());

    QList<Decimal> shares(count);
    Decimal placed;
    for (qsizetype i = 0; i + 1 < count; ++i) {
        Decimal share;
        if (!baseIsZero)
            share = BrannixNum::toDigitDecimal(NumberRounding::toMoney(
                (total * BrannixNum::toDigitDecimal(weights[i])) / base));
        if (capped)
            share = std::min(share, limit[i]);
        shares[i] = share;
        placed += share;
    }
    Decimal rest = total - placed;
    const qsizetype last = count - 1;
    if (capped) {
        // Only what the last share cannot hold goes back over the others.
        Decimal lastShare = std::clamp(rest, Decimal(), std::max(limit[last], Decimal()));
        Decimal over = rest - lastShare;
        for (qsizetype i = last - 1; i >= 0 && !over.isZero(); --i) {
            if (over.sign() > 0) {
                const Decimal room = limit[i] - shares[i];
                const Decimal moved = std::min(over, std::max(room, Decimal()));
                shares[i] += moved;
                over -= moved;
            } else {
                const Decimal moved = std::min(-over, std::max(shares[i], Decimal()));
                shares[i] -= moved;
                over += moved;
            }
        }
        rest = lastShare + over;
    }
    shares[last] = rest;

    QList<double> result;
    result.reserve(count);
    for (const Decimal &share : shares)
        result.append(share.toDouble());
    return result;
}

} // namespace

QList<double> shareAmount(double amount, const QList<double> &weights,
                          const std::optional<QList<double>> &caps, ShareRounding rounding)
{
    if (weights.isEmpty())
        return {};
    if (rounding == ShareRounding::unrounded)
        return shareUnrounded(amount, weights);
    return shareMoney(amount, weights, caps);
}
