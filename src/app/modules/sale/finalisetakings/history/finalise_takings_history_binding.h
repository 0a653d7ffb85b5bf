#pragma once

class BindingScope;

// "/finalisehistory": the history controller, made when the page looks it up.
namespace FinaliseTakingsHistoryBinding {
void dependencies(BindingScope &scope);
}
