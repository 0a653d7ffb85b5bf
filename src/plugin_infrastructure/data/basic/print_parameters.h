#pragma once

// The switches of the payment-terminal receipts for the department in force.
struct PrintParameters {};
