/*
 * Registers the payment controller with the scope, as a shared object made lazily.
 */
#include "payment_binding.h"

#include "core/binding_scope.h"
#include "modules/sale/payment/payment_controller.h"

void PaymentBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<PaymentController>([] { return std::make_shared<PaymentController>(); });
}
