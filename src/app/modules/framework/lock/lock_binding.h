/*
 * Declares the function that registers the lock screen's controller in a scope.
 */
#pragma once

class BindingScope;

namespace LockBinding {
void dependencies(BindingScope &scope);
}
