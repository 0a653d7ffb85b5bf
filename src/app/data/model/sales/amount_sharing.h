#pragma once

#include "utils/decimal.h"

#include <QList>

#include <optional>
#include <span>

// How the shares of an amount are figured.
enum class ShareRounding {
    // Binary quotients and running total, the last share the binary rest.
    unrounded,
    // Each share but the last rounded to money on the exact decimals; the
    // last takes the exact rest.
    money,
};

// Shares `amount` over `weights` in proportion (their sum is the base). With
// money rounding and caps (one per weight), no share goes above its cap or
// below 0 while the amount lies between 0 and the sum of the caps: a rest
// beyond the last cap, or a rest below 0, is moved back over the earlier
// shares from the last backwards; what still cannot be placed stays on the
// last share. The money shares always sum to `amount` exactly. Caps are not
// used by the unrounded rule.
QList<double> shareAmount(double amount, const QList<double> &weights,
                          const std::optional<QList<double>> &caps, ShareRounding rounding);

// The unrounded rule on the weights' decimals (each weight's
// BrannixNum::toDigitDecimal), for callers that share over the same weights
// more than once.
QList<double> shareUnroundedAmount(double amount, std::span<const Decimal> weights);
// The same with the weights' sum known already.
QList<double> shareUnroundedAmount(double amount, std::span<const Decimal> weights,
                                   const Decimal &base);

// The money rule on decimals, for callers that hold them already.
QList<Decimal> shareMoneyAmount(const Decimal &amount, const QList<Decimal> &weights,
                                const std::optional<QList<Decimal>> &caps);
