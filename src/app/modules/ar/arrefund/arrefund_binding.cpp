/*
 * Gives the scope a factory; the invoice's ids reach the controller through start().
 */
#include "arrefund_binding.h"

#include "core/binding_scope.h"
#include "modules/ar/arrefund/arrefund_controller.h"

void ArRefundBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<ArRefundController>([] { return std::make_shared<ArRefundController>(); });
}
