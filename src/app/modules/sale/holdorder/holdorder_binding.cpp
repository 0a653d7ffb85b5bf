#include "holdorder_binding.h"

#include "core/binding_scope.h"
#include "modules/sale/holdorder/holdorder_controller.h"

void HoldorderBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<HoldorderController>([] { return std::make_shared<HoldorderController>(); });
}
