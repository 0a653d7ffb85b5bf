#pragma once

class BindingScope;

namespace SwitchuserBinding {
// A login controller of its own, apart from the one of "/login".
void dependencies(BindingScope &scope);
} // namespace SwitchuserBinding
