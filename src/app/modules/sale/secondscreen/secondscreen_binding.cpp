/*
 * Hands the scope a factory for the customer display's controller; no controller is made here.
 */
#include "secondscreen_binding.h"

#include "core/binding_scope.h"
#include "modules/sale/secondscreen/secondscreen_controller.h"

void SecondscreenBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<SecondscreenController>(
        [] { return std::make_shared<SecondscreenController>(); });
}
