/*
 * Registers the factory from which the scope makes the closing controller when first needed.
 */
#include "arclose_binding.h"

#include "core/binding_scope.h"
#include "modules/ar/arclose/arclose_controller.h"

void ArCloseBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<ArCloseController>([] { return std::make_shared<ArCloseController>(); });
}
