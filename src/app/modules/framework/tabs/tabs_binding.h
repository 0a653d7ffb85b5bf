#pragma once

class BindingScope;

namespace TabsBinding {
// The frame's controller outlives the route; each opening gets a sales
// controller of its own.
void dependencies(BindingScope &scope);
} // namespace TabsBinding
