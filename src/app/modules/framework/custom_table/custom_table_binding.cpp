/*
 * Registers the layout editor's controller in a scope, built with its default dialogs and service.
 */
#include "custom_table_binding.h"

#include "core/binding_scope.h"
#include "modules/framework/custom_table/custom_table_controller.h"

void CustomTableBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<CustomTableController>([] { return std::make_shared<CustomTableController>(); });
}
