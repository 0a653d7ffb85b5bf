#pragma once

class BindingScope;

// "/productsku": the SKU list's controller, made when the page looks it up.
namespace ProductSkuBinding {
void dependencies(BindingScope &scope);
}
