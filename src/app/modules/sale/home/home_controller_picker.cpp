/*
 * Opens the product picker, then gives the scanner its focus back.
 */
#include "home_controller.h"

#include "modules/sale/home/sales_dialogs.h"

QCoro::Task<> HomeController::orderItemAddAction()
{
    co_await dialogs().productPicker(*this);
    requestScannerFocusNode();
}
