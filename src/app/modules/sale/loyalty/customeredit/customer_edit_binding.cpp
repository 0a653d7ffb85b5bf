/*
 * Registers a factory without arguments; the customer to edit reaches the controller later through
 * start().
 */
#include "customer_edit_binding.h"

#include "core/binding_scope.h"
#include "modules/sale/loyalty/customeredit/customer_edit_controller.h"

void CustomerEditBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<CustomerEditController>([] { return std::make_shared<CustomerEditController>(); });
}
