/*
 * Gives the scope a factory for a LockController that has no navigator of its own.
 */
#include "lock_binding.h"

#include "core/binding_scope.h"
#include "modules/framework/lock/lock_controller.h"

void LockBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<LockController>([] { return std::make_shared<LockController>(); });
}
