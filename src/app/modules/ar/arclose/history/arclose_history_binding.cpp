/*
 * Hands the scope a factory for the history controller instead of a finished object.
 */
#include "arclose_history_binding.h"

#include "core/binding_scope.h"
#include "modules/ar/arclose/history/arclose_history_controller.h"

void ArCloseHistoryBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<ArCloseHistoryController>([] { return std::make_shared<ArCloseHistoryController>(); });
}
