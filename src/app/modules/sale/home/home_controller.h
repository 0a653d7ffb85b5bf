#pragma once

#include "core/screen_controller_base.h"

#include <qcoro/qcorotask.h>

// The sales screen's controller. A stand-in until the sales screen lands:
// the shell's idle lock and navigation already call these.
class HomeController : public ScreenControllerBase {
    Q_OBJECT
public:
    using ScreenControllerBase::ScreenControllerBase;

    // Kind 2 holds the open sale for leaving the screen; false keeps it open
    // (the caller stays where it is).
    virtual QCoro::Task<bool> holdSales(int kind);

    // Hands the screen's scan input the scanner's focus again.
    virtual void requestScannerFocusNode();

signals:
    void scannerFocusRequested();
};
