#pragma once

class BindingScope;

// "/holdorder": the held-orders controller, made when the page looks it up.
namespace HoldorderBinding {
void dependencies(BindingScope &scope);
}
