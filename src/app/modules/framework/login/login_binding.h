#pragma once

class BindingScope;

namespace LoginBinding {
// The controller is made at once, with the route.
void dependencies(BindingScope &scope);
} // namespace LoginBinding
