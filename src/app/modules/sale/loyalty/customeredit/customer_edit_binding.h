#pragma once

class BindingScope;

// "/customereidt": the customer edit controller, made when the page looks it up.
namespace CustomerEditBinding {
void dependencies(BindingScope &scope);
}
