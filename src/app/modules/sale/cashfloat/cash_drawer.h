#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

class SalesDialogs;

// The manual drawer kick of the cash screens, on the default ticket printer.
// Rights are the buttons' business: this only opens.
class CashDrawer {
public:
    // Without a default printer it says so; a refused kick shows the print
    // service's message, empty when it gave none.
    static QCoro::Task<> open(std::shared_ptr<SalesDialogs> dialogs = nullptr);
};
