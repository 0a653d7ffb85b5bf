/*
 * Gives the scope a factory without arguments; the tender's values reach the controller through
 * start().
 */
#include "aroutstanding_binding.h"

#include "core/binding_scope.h"
#include "modules/ar/aroutstanding/aroutstanding_controller.h"

void ArOutstandingBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<ArOutstandingController>([] { return std::make_shared<ArOutstandingController>(); });
}
