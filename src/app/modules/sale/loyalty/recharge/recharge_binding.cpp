/*
 * Registers a factory for the top-up controller, which runs when the controller is first
 * requested.
 */
#include "recharge_binding.h"

#include "core/binding_scope.h"
#include "modules/sale/loyalty/recharge/recharge_controller.h"

void RechargeBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<RechargeController>([] { return std::make_shared<RechargeController>(); });
}
