#pragma once

class BindingScope;

// "/arneed": the receivables list's controller, made when the page looks it
// up and removed when the page leaves.
namespace ArNeedListBinding {
void dependencies(BindingScope &scope);
}
