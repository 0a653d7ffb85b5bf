#pragma once

class BindingScope;

// "/arclosehistory": the close history's controller, made when the page looks it up.
namespace ArCloseHistoryBinding {
void dependencies(BindingScope &scope);
}
