/*
 * Registers in the given scope a factory that makes a LoyaltyController when needed.
 */
#include "loyalty_binding.h"

#include "core/binding_scope.h"
#include "modules/sale/loyalty/customer/loyalty_controller.h"

void LoyaltyBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<LoyaltyController>([] { return std::make_shared<LoyaltyController>(); });
}
