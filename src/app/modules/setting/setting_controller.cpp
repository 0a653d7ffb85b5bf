/*
 * Registers a factory with the given scope that makes the SettingController.
 */
#include "setting_controller.h"

#include "core/binding_scope.h"

void SettingBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<SettingController>([] { return std::make_shared<SettingController>(); });
}
