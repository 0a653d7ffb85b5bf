#pragma once

// The switches of the payment-terminal receipts for the department in force.
struct PrintParameters {
    bool printCustomerCopy = false;
    bool printMerchantReceipt = false;
    bool printDeclinedReceipt = false;

    bool operator==(const PrintParameters &) const = default;
};
