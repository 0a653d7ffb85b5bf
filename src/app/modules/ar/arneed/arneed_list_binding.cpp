/*
 * Registers a factory for ArNeedListController in the given scope; registering alone builds no
 * controller.
 */
#include "arneed_list_binding.h"

#include "core/binding_scope.h"
#include "modules/ar/arneed/arneed_list_controller.h"

void ArNeedListBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<ArNeedListController>([] { return std::make_shared<ArNeedListController>(); });
}
