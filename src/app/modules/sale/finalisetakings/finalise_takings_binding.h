#pragma once

class BindingScope;

// "/finalisetakings": the takings controller, made when the page looks it up.
namespace FinaliseTakingsBinding {
void dependencies(BindingScope &scope);
}
