/*
 * Hands the scope factories rather than finished objects; each call of a factory makes a new
 * controller with state of its own.
 */
#include "switchuser_binding.h"

#include "core/binding_scope.h"
#include "modules/framework/login/login_controller.h"
#include "modules/framework/switchuser/switchuser_controller.h"

void SwitchuserBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<SwitchuserController>([] { return std::make_shared<SwitchuserController>(); });
    scope.putLazy<LoginController>([] { return std::make_shared<LoginController>(); });
}
