#pragma once

class BindingScope;

// "/payment" and "/couponpayment": the payment controller, made at its first lookup.
namespace PaymentBinding {
void dependencies(BindingScope &scope);
}
