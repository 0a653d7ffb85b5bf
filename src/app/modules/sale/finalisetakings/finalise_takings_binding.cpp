/*
 * Registers a factory with the scope, so opening the route alone constructs no controller.
 */
#include "finalise_takings_binding.h"

#include "core/binding_scope.h"
#include "modules/sale/finalisetakings/finalise_takings_controller.h"

void FinaliseTakingsBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<FinaliseTakingsController>(
        [] { return std::make_shared<FinaliseTakingsController>(); });
}
