#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

// How the content builders tell the cashier about a failure: a message
// dialog, or a toast that does not wait. The application's dialogs unless a
// test puts its own in.
struct PrintNotices {
    std::function<QCoro::Task<>(QString)> message;
    std::function<void(QString)> toast;

    // The notices in force.
    static const PrintNotices &current();
    // Empty members fall back to the application's dialogs; a default
    // PrintNotices restores them.
    static void set(PrintNotices notices);

    [[nodiscard]] static QCoro::Task<> showMessage(QString text);
    static void showToast(QString text);
};
