#pragma once

#include <QString>

#include <functional>

class AppButton;
class QVBoxLayout;
class QWidget;

// What the three gift-card dialogs share: the title over a divider, and the
// cancel and confirm buttons at the right under one.
namespace GiftCardDialogParts {

QVBoxLayout *titledColumn(QWidget *dialog);
// The width given, narrowed on a phone to what the dialog layer leaves.
int fitWidth(int width);

struct Buttons {
    AppButton *cancel = nullptr;
    AppButton *confirm = nullptr;
};
// Object names prefix + "Cancel" and prefix + "Confirm"; 140 by 48 (100 by
// 40 on a phone) unless the confirm button is given a wider width.
Buttons buttonRow(QVBoxLayout *column, const QString &prefix, const QString &confirmKey,
                  int confirmWidth, std::function<void()> onCancel, std::function<void()> onConfirm);

} // namespace GiftCardDialogParts
