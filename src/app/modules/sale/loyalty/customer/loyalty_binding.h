#pragma once

class BindingScope;

// "/loyalty": the loyalty controller, made when the page looks it up.
namespace LoyaltyBinding {
void dependencies(BindingScope &scope);
}
