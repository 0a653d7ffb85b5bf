#pragma once

class BindingScope;

// "/downpaymentorder": the lay-by controller, made when the page looks it up.
namespace UnPaidSaleOrderBinding {
void dependencies(BindingScope &scope);
}
