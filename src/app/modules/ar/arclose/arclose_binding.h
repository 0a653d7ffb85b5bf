#pragma once

class BindingScope;

// "/arclose": the closing controller, made when the page looks it up.
namespace ArCloseBinding {
void dependencies(BindingScope &scope);
}
