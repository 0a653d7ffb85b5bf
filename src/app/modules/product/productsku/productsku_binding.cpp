/*
 * Registers a factory for ProductSkuController with the given scope; no controller is built here.
 */
#include "productsku_binding.h"

#include "core/binding_scope.h"
#include "modules/product/productsku/productsku_controller.h"

void ProductSkuBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<ProductSkuController>([] { return std::make_shared<ProductSkuController>(); });
}
