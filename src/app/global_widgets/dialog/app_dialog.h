#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class OverlayLayer;

// The alert-frame dialogs over the cashier window.
class AppDialog {
public:
    // Closes the loading overlay, shows the message with one "ok" button and
    // completes when the dialog is closed (at once without a window).
    static QCoro::Task<> showMessageDialog(QString message, QString title = {});

    // The layer the dialogs open on: the primary window's.
    static OverlayLayer *layer();
};
