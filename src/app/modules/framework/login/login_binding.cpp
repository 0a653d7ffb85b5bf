/*
 * Registers a freshly built LoginController, without a navigator, in the given scope.
 */
#include "login_binding.h"

#include "core/binding_scope.h"
#include "modules/framework/login/login_controller.h"

void LoginBinding::dependencies(BindingScope &scope)
{
    scope.put<LoginController>(std::make_shared<LoginController>());
}
