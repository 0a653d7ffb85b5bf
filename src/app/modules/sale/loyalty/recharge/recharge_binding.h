#pragma once

class BindingScope;

// "/recharge": the top-up controller, made when the page looks it up.
namespace RechargeBinding {
void dependencies(BindingScope &scope);
}
