#pragma once

// What the payment screen holds of a payment channel; the channel service
// is its one kind.
class PaymentCenterService {
public:
    virtual ~PaymentCenterService() = default;
};
