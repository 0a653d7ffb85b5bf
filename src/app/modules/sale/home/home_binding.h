#pragma once

class BindingScope;

namespace HomeBinding {
// Beside a route's sales controller: the idle lock's hold of its open sale.
void putSaleHold(BindingScope &scope);
} // namespace HomeBinding
