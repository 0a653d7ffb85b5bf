/*
 * Declares the function that registers the initial screen's controller.
 */
#pragma once

class BindingScope;

namespace InitialBinding {
void dependencies(BindingScope &scope);
}
