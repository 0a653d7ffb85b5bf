#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

class AppButton;
class SalesDialogs;

// The manual drawer kick of the cash screens, on the default ticket printer.
class CashDrawer {
public:
    static constexpr const char *kRight = "Pos_ManualOpenDrawer";

    // Wires a drawer button of a cash screen: greyed without the right, yet a
    // press still asks for it, so the cashier is told why nothing opens.
    static void bindButton(AppButton *button, std::shared_ptr<SalesDialogs> dialogs = nullptr);
    // The press: the right first ("no_permission" without it), then open().
    static QCoro::Task<> openWithPermission(std::shared_ptr<SalesDialogs> dialogs = nullptr);

    // Without a default printer it says so; a refused kick shows the print
    // service's message, empty when it gave none.
    static QCoro::Task<> open(std::shared_ptr<SalesDialogs> dialogs = nullptr);
};
