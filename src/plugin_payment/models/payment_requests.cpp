/*
 * Adds the chosen extras to a request's amount in Decimal and converts to double only at the end,
 * so 0.1 + 0.2 gives 0.3 with no binary rounding error from the additions.
 */
#include "models/payment_requests.h"

#include "utils/decimal.h"

namespace {

double transAmountOf(double amount, double surcharge, double tip, bool includeSurcharge,
                     bool includeTip)
{
    Decimal total = Decimal::fromDouble(amount);
    if (includeSurcharge)
        total += Decimal::fromDouble(surcharge);
    if (includeTip)
        total += Decimal::fromDouble(tip);
    return total.toDouble();
}

} // namespace

double PurchaseRequest::getTransAmount(bool includeSurcharge, bool includeTip) const
{
    return transAmountOf(amount, surcharge, tip, includeSurcharge, includeTip);
}

double RefundRequest::getTransAmount(bool includeSurcharge, bool includeTip) const
{
    // A refund keeps surcharge and tip as integers, so they are converted to fit the shared
    // helper.
    return transAmountOf(amount, double(surcharge), double(tip), includeSurcharge, includeTip);
}
