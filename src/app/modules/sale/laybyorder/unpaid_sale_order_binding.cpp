/*
 * Gives the scope a factory rather than a controller, so dependencies() itself constructs none.
 */
#include "unpaid_sale_order_binding.h"

#include "core/binding_scope.h"
#include "modules/sale/laybyorder/unpaid_sale_order_controller.h"

void UnPaidSaleOrderBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<UnPaidSaleOrderController>([] { return std::make_shared<UnPaidSaleOrderController>(); });
}
