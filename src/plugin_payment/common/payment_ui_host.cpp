/*
 * Keeps a single process-wide host pointer, not owned here and null until set.
 */
#include "payment_ui_host.h"

namespace payment {

namespace {
PaymentUiHost *s_host = nullptr;
} // namespace

void setPaymentUiHost(PaymentUiHost *host)
{
    s_host = host;
}

PaymentUiHost *paymentUiHost()
{
    return s_host;
}

} // namespace payment
