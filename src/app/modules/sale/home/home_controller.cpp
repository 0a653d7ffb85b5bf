#include "home_controller.h"

QCoro::Task<bool> HomeController::holdSales(int kind)
{
    Q_UNUSED(kind);
    co_return true;
}

void HomeController::requestScannerFocusNode()
{
    emit scannerFocusRequested();
}
