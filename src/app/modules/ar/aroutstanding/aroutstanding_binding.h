#pragma once

class BindingScope;

// "/aroutstanding": the matching controller, made when the page looks it up.
namespace ArOutstandingBinding {
void dependencies(BindingScope &scope);
}
