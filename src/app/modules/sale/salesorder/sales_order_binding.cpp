/*
 * Registers a lazy factory, so no sales-order controller is built until one is looked up.
 */
#include "sales_order_binding.h"

#include "core/binding_scope.h"
#include "modules/sale/salesorder/sales_order_controller.h"

void SalesOrderBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<SalesOrderController>([] { return std::make_shared<SalesOrderController>(); });
}
