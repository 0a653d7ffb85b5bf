/*
 * Registers a factory that builds the configuration controller with its default, on-screen
 * dialogs.
 */
#include "configuration_binding.h"

#include "core/binding_scope.h"
#include "modules/framework/configuration/configuration_controller.h"

void ConfigurationBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<ConfigurationController>([] { return std::make_shared<ConfigurationController>(); });
}
