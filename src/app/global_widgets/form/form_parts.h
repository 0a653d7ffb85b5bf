#pragma once

#include <QString>

#include <functional>

class AppButton;
class QHBoxLayout;
class QLabel;
class QWidget;

// The pieces small verification dialogs share.
namespace FormParts {

// A hidden, wrapping label in the error colour.
QLabel *errorLabel(const QString &objectName);

// Cancel (closes the dialog content sits in) and confirm, right-aligned;
// their object names are prefix + "Cancel" and confirmName.
struct CancelConfirmRow {
    QHBoxLayout *row = nullptr;
    AppButton *cancel = nullptr;
    AppButton *confirm = nullptr;
};
CancelConfirmRow cancelConfirmRow(QWidget *content, const QString &prefix, const QString &confirmName,
                                  std::function<void()> onConfirm);

} // namespace FormParts
