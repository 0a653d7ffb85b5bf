#pragma once

#include <QString>

#include <functional>

class AppButton;
class QLabel;
class QWidget;
struct DigitKeyboardSettings;

// The pieces the sales screen's selection dialogs share.
namespace SalesDialogChrome {

bool mobile();

// The dialog's title in the large semibold style; wraps on the phone.
QLabel *title(const QString &text);

// "cancel" (closes the dialog content sits in with nothing) and "ok",
// right-aligned; object names "cancel" and "ok".
QWidget *cancelOkRow(QWidget *content, std::function<void()> onOk, const QString &cancelKey = QStringLiteral("cancel"),
                     const QString &okKey = QStringLiteral("ok"));

// The number pads' secondary "exit" and "ok" keys; ok gets the typed text.
void exitOkKeys(DigitKeyboardSettings &settings, std::function<void()> onExit,
                std::function<void(const QString &)> onOk);

// The width a full-width dialog takes on the phone.
int phoneWidth();

} // namespace SalesDialogChrome
