#pragma once

class BindingScope;

// "/configuration": the screen's controller, made when the page looks it up.
namespace ConfigurationBinding {
void dependencies(BindingScope &scope);
}
