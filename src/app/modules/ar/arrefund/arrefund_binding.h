#pragma once

class BindingScope;

// "/arrefund": the refund controller, made when the page looks it up and
// dropped with the route.
namespace ArRefundBinding {
void dependencies(BindingScope &scope);
}
