#pragma once

#include "screen_lock.h"

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

struct PinValidateOptions {
    // Unset: the translation of "enter_pin_title".
    QString title{};
    QWidget *keyPadFooter = nullptr;
    bool autoValidate = true;
    PinWaitFunction waitFunction{};
};

// The application's look for the PIN pad and its two openers.
class AppPin {
public:
    static ScreenLockConfig getScreenLockConfig();
    static SecretsConfig getSecretsConfig();
    static KeyPadConfig getKeyPadConfig(const QWidget *context);

    // A validate-mode pad over the blurred page; its left key reads "back"
    // and cancels. Completes when the pad's page is closed; the callbacks
    // close it through close().
    static QCoro::Task<> showValidatePin(std::function<void()> onCancel,
                                         std::function<void()> onAccepted,
                                         InputController::ValidationCallback validate,
                                         PinValidateOptions options = {});
    // A create-mode pad: the entry, then its repeat under "confirm_pin_title";
    // "reset" drops the first entry and the footer text closes the pad.
    static QCoro::Task<> showCreatePin(QString footerText, std::function<void()> onCancel,
                                       std::function<QCoro::Task<>(QString)> onPinConfirmed,
                                       QString title);

    // The open page, if any; close() ends it.
    static ScreenLockPage *current();
    static void close();

private:
    static QCoro::Task<> open(ScreenLockSettings settings);
};
