/*
 * Registers a factory for the history controller with the scope; the controller is built on
 * lookup, not here.
 */
#include "finalise_takings_history_binding.h"

#include "core/binding_scope.h"
#include "modules/sale/finalisetakings/history/finalise_takings_history_controller.h"

void FinaliseTakingsHistoryBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<FinaliseTakingsHistoryController>(
        [] { return std::make_shared<FinaliseTakingsHistoryController>(); });
}
