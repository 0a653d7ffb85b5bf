#pragma once

class BindingScope;

// "/sales": the sales-order controller, made when the page looks it up;
// "/order" finds the same one.
namespace SalesOrderBinding {
void dependencies(BindingScope &scope);
}
