/*
 * Registers with the scope a factory that makes the shared InitialController.
 */
#include "initial_binding.h"

#include "core/binding_scope.h"
#include "modules/framework/initial/initial_controller.h"

void InitialBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<InitialController>([] { return std::make_shared<InitialController>(); });
}
