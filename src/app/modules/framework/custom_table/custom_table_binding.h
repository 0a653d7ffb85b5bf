#pragma once

class BindingScope;

// "/customTable": the layout editor's controller, made when the page looks it up.
namespace CustomTableBinding {
void dependencies(BindingScope &scope);
}
