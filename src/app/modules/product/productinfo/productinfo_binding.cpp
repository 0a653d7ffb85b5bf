/*
 * Hands the scope a lazy factory, so registering the binding builds no controller by itself.
 */
#include "productinfo_binding.h"

#include "core/binding_scope.h"
#include "modules/product/productinfo/productinfo_controller.h"

void ProductInfoBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<ProductInfoController>([] { return std::make_shared<ProductInfoController>(); });
}
