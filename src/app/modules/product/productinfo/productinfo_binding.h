#pragma once

class BindingScope;

// "/productinfo": the product information's controller, made when the page
// looks it up.
namespace ProductInfoBinding {
void dependencies(BindingScope &scope);
}
